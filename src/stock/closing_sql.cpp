#include "stock/closing_sql.h"

#include "stock/movement_journal.h"

namespace stock {

void replaceRows(db::Connection& conn, const QString& table, const QString& where, const QVariantList& params,
                 const QStringList& columns, const QStringList& rows, const QString& index,
                 const QStringList& lookup, const std::function<void()>& afterDelete) {
    const QString t = db::Connection::quoteIdent(table);
    const QString work = QStringLiteral("zaras_uj");
    // The new rows go into a session table of the table's columns, each
    // marked with the id of the stored row identical to it (0: none).
    const db::ResultPtr shape = conn.select(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(t));
    QStringList all, same;
    for (const db::ColumnInfo& c : shape->columns()) {
        if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) continue;
        const QString q = db::Connection::quoteIdent(c.name);
        all << q;
        // Texts byte for byte, trailing blanks included; other values by value.
        same << (c.type == db::FieldType::String || c.type == db::FieldType::Memo
                     ? QStringLiteral("BINARY %1.%2 <=> BINARY %3.%2").arg(work, q, t)
                     : QStringLiteral("%1.%2 <=> %3.%2").arg(work, q, t));
    }
    for (const QString& c : lookup) {
        const QString q = db::Connection::quoteIdent(c);
        same.prepend(QStringLiteral("%1.%2 = %3.%2").arg(work, q, t));
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(work));
    // zaras_sor keeps the rows' order: new rows take their ids in it.
    conn.exec(
        QStringLiteral("CREATE TEMPORARY TABLE %1 (zaras_sor INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                       "zaras_talalt INT NOT NULL DEFAULT 0, KEY USING BTREE (zaras_talalt)) ENGINE=MEMORY "
                       "SELECT %2 FROM %3 LIMIT 0")
            .arg(work, all.join(QLatin1Char(',')), t));
    conn.insertLiteralRows(work, columns, rows);
    conn.exec(QStringLiteral("UPDATE %1 STRAIGHT_JOIN %2 FORCE INDEX (%3) ON %4 SET %1.zaras_talalt = %2.id "
                             "WHERE %5")
                  .arg(work, t, db::Connection::quoteIdent(index), same.join(QStringLiteral(" AND ")), where),
              params);
    // Stored rows without an identical new row are deleted (none when every
    // stored row found its own).
    const qint64 unmatched =
        conn.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE %2) - (SELECT COUNT(DISTINCT "
                                   "zaras_talalt) FROM %3 WHERE zaras_talalt <> 0)")
                        .arg(t, where, work),
                    params)
            .toLongLong();
    if (unmatched != 0)
        conn.exec(QStringLiteral("DELETE %1 FROM %1 LEFT JOIN %2 ON %2.zaras_talalt = %1.id WHERE %3 AND "
                                 "%2.zaras_talalt IS NULL")
                      .arg(t, work, where),
                  params);
    if (afterDelete) afterDelete();
    // The new rows as literals, in their order, not INSERT ... SELECT (see common/journal.h).
    const db::ResultPtr fresh = conn.select(
        QStringLiteral("SELECT zaras_sor FROM %1 WHERE zaras_talalt = 0 ORDER BY zaras_sor").arg(work));
    QStringList inserted;
    inserted.reserve(qsizetype(fresh->rowCount()));
    for (size_t i = 0; i < fresh->rowCount(); ++i)
        inserted << rows.at(fresh->value(i, 0).toInt() - 1);
    conn.insertLiteralRows(table, columns, inserted);
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE %1").arg(work));
}

QString textLiteral(const db::Connection& conn, const QString& text, int width) {
    if (text.isNull()) return QStringLiteral("NULL");
    return conn.quote(text.left(width));
}

QString chopTrailing(const QString& text) {
    QString s = text;
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString storeArticleKey(const QString& store, const QString& code) {
    return articleKey(store) + QChar(0x1f) + articleKey(code);
}

} // namespace stock
