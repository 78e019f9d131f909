/*
 * Deletes rows by id in batches; an empty list sends no statement, which matters because SQL does
 * not accept an empty IN list.
 */
#include "master/recipe_rows.h"

#include <QStringList>

namespace recipes {

void deleteIds(db::Connection& conn, const QString& table, const std::vector<qint64>& ids) {
    // 1200 ids make three statements.
    constexpr size_t kSlice = 500;
    for (size_t from = 0; from < ids.size(); from += kSlice) {
        QStringList list;
        for (size_t i = from; i < std::min(ids.size(), from + kSlice); ++i)
            list << QString::number(ids[i]);
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE id IN (%2)")
                      .arg(db::Connection::quoteIdent(table), list.join(QLatin1Char(','))));
    }
}

} // namespace recipes
