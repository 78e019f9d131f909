/*
 * Turns batches of rows into multi-row INSERT statements and lists of ids into compact DELETE
 * statements. insertRows derives the ids of what it wrote, and those ids are what it and
 * replaceRows pass to deleteIds to undo a write that fails partway. idsOf collects such an id list
 * with a query.
 */
#include "lists/deliveries/row_writer.h"

#include <algorithm>

namespace deliveries {

namespace {

// Keeps a single statement and its parameter list bounded: 1000 rows go out as 400, 400 and 200.
constexpr size_t kRowsPerStatement = 400;

} // namespace

// Returns a reference to one static function, so a caller sets the hook by assigning to the call's
// result. It stays empty until then, hence the tests before it is called.
std::function<void(int step)>& afterWriteStep() {
    static std::function<void(int)> hook;
    return hook;
}

std::vector<qint64> insertRows(db::Connection& conn, const RowBatch& batch) {
    std::vector<qint64> ids;
    if (batch.rows.empty()) return ids;
    ids.reserve(batch.rows.size());
    QStringList cols;
    for (const QString& c : batch.columns)
        cols << db::Connection::quoteIdent(c);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(db::Connection::quoteIdent(batch.table), cols.join(QLatin1Char(',')));
    // Each row must hold as many values as there are columns, since the values are bound by
    // position alone.
    const QString one = db::Connection::rowPlaceholders(batch.columns.size());
    for (size_t start = 0; start < batch.rows.size(); start += kRowsPerStatement) {
        const size_t end = std::min(batch.rows.size(), start + kRowsPerStatement);
        QStringList values;
        QVariantList params;
        params.reserve(qsizetype((end - start) * size_t(batch.columns.size())));
        for (size_t r = start; r < end; ++r) {
            values << one;
            params << batch.rows[r];
        }
        try {
            conn.exec(head + values.join(QLatin1Char(',')), params);
        } catch (...) {
            // Here ids holds the rows of the statements already finished. replaceRows learns of a
            // batch only when it returns, so they have to be removed here.
            deleteIds(conn, batch.table, ids);
            throw;
        }
        // A multi-row insert into a locked MyISAM table numbers its rows one after the other.
        const qint64 first = qint64(conn.lastInsertId());
        // The last insert id is that of the statement's first row: 51 for three rows gives 51, 52
        // and 53.
        for (size_t r = start; r < end; ++r)
            ids.push_back(first + qint64(r - start));
    }
    return ids;
}

void deleteIds(db::Connection& conn, const QString& table, const std::vector<qint64>& ids) {
    // Rows written together hold consecutive ids: a run is one range of the
    // primary key, read in order, instead of a look-up per id.
    std::vector<qint64> sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    // A repeated id would end a run early, because the next value must be exactly one higher than
    // the previous.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList terms, singles;
    auto flush = [&] {
        if (!singles.isEmpty()) terms << QStringLiteral("id IN (%1)").arg(singles.join(QLatin1Char(',')));
        singles.clear();
        // With nothing to delete no statement is sent; a WHERE without terms would be invalid.
        if (terms.isEmpty()) return;
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                      .arg(db::Connection::quoteIdent(table), terms.join(QStringLiteral(" OR "))));
        terms.clear();
    };
    // Ids 7, 3, 4, 5, 9 sort to 3, 4, 5, 7, 9 and give "id BETWEEN 3 AND 5 OR id IN (7,9)".
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j] == sorted[j - 1] + 1)
            ++j;
        if (j - i > 1)
            terms << QStringLiteral("id BETWEEN %1 AND %2").arg(sorted[i]).arg(sorted[j - 1]);
        else
            singles << QString::number(sorted[i]);
        if (terms.size() + singles.size() >= 1000) flush();
        i = j;
    }
    flush();
}

void replaceRows(db::Connection& conn, const std::vector<RowBatch>& inserts,
                 const std::vector<OldRows>& deletes, const std::function<void()>& update) {
    std::vector<std::pair<QString, std::vector<qint64>>> done;
    try {
        for (const RowBatch& b : inserts)
            done.emplace_back(b.table, insertRows(conn, b));
        if (afterWriteStep()) afterWriteStep()(1);
        // Runs inside the try, so a failing head change also takes the new rows out again.
        if (update) update();
    } catch (...) {
        for (const auto& [table, ids] : done)
            deleteIds(conn, table, ids);
        throw;
    }
    // Outside the try on purpose: once old rows start to go, the new ones must stay.
    for (const OldRows& o : deletes)
        deleteIds(conn, o.table, o.ids);
    if (afterWriteStep()) afterWriteStep()(2);
}

std::vector<qint64> idsOf(db::Connection& conn, const QString& sql, const QVariantList& params) {
    std::vector<qint64> ids;
    const db::ResultPtr r = conn.select(sql, params);
    ids.reserve(r->rowCount());
    for (size_t i = 0; i < r->rowCount(); ++i)
        ids.push_back(r->value(i, 0).toLongLong());
    return ids;
}

} // namespace deliveries
