#include "lists/work_columns.h"

#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

#include <QStringList>

namespace precalc {

void RowSums::add(qint64 rowId, double value) {
    auto it = m_index.constFind(rowId);
    if (it == m_index.constEnd()) {
        m_index.insert(rowId, m_rows.size());
        m_rows.emplace_back(rowId, value);
    } else {
        m_rows[*it].second += value;
    }
}

double RowSums::value(qint64 rowId) const {
    auto it = m_index.constFind(rowId);
    return it == m_index.constEnd() ? 0.0 : m_rows[*it].second;
}

void writeWorkColumn(db::Connection& conn, const QString& table, const QString& column, const RowSums& sums) {
    const QString t = db::Connection::quoteIdent(table), c = db::Connection::quoteIdent(column);
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {table});
        conn.exec(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE NOT (%2 <=> 0)").arg(t, c));
        // Each changed row once; a few hundred rows per statement.
        const size_t chunk = 400;
        const auto& rows = sums.rows();
        for (size_t from = 0; from < rows.size(); from += chunk) {
            const size_t to = std::min(rows.size(), from + chunk);
            QString cases, ids;
            QVariantList params, idParams;
            for (size_t i = from; i < to; ++i) {
                cases += QStringLiteral(" WHEN ? THEN ?");
                params << rows[i].first << rows[i].second;
                ids += i == from ? QStringLiteral("?") : QStringLiteral(",?");
                idParams << rows[i].first;
            }
            conn.exec(QStringLiteral("UPDATE %1 SET %2 = CASE id%3 END WHERE id IN (%4)").arg(t, c, cases, ids),
                      params + idParams);
        }
    });
}

} // namespace precalc
