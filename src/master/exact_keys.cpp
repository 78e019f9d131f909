/*
 * Finds and rewrites rows by a key that must match as a whole. The server's equality test only
 * preselects; hu::sameKey then confirms each row, and the ids that pass are what updateRows takes.
 * No lock is taken here, so one that has to span both the search and the update must be held by
 * the caller.
 */
#include "master/exact_keys.h"

#include "platform/base/huformat.h"

namespace articles {

std::vector<qint64> rowsWithKey(db::Connection& conn, const QString& table, const QString& column,
                                const QString& code, const QString& extraCondition,
                                const QVariantList& extraParams) {
    QString sql = QStringLiteral("SELECT id, %1 FROM %2 WHERE %1 = ?")
                      .arg(db::Connection::quoteIdent(column), db::Connection::quoteIdent(table));
    QVariantList params{code};
    if (!extraCondition.isEmpty()) {
        // The brackets keep an OR inside extraCondition from bypassing the key test; its
        // parameters follow code, in placeholder order.
        sql += QStringLiteral(" AND (") + extraCondition + QLatin1Char(')');
        params += extraParams;
    }
    sql += QStringLiteral(" ORDER BY id");
    const auto rows = conn.select(sql, params);
    std::vector<qint64> ids;
    for (size_t r = 0; r < rows->rowCount(); ++r)
        if (hu::sameKey(rows->value(r, 1).toString(), code)) ids.push_back(rows->value(r, 0).toLongLong());
    return ids;
}

void updateRows(db::Connection& conn, const QString& table, const QString& assignments,
                const QVariantList& params, const std::vector<qint64>& ids) {
    // 1200 ids give three statements of 500, 500 and 200 ids; an empty list gives none.
    constexpr size_t kSlice = 500;
    for (size_t from = 0; from < ids.size(); from += kSlice) {
        QStringList list;
        for (size_t i = from; i < std::min(ids.size(), from + kSlice); ++i)
            list << QString::number(ids[i]);
        conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id IN (%3)")
                      .arg(db::Connection::quoteIdent(table), assignments, list.join(QLatin1Char(','))),
                  params);
    }
}

// An unknown column, a non-text type or a size of zero returns the text uncut.
QString fitColumn(db::Connection& conn, const QString& table, const QString& column, const QString& text) {
    for (const auto& c : conn.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.size > 0 && (c.type == db::FieldType::String) ? text.left(c.size) : text;
    return text;
}

} // namespace articles
