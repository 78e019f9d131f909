#include "lists/work_columns.h"

#include "master/recipe_calc.h"
#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

#include <QByteArray>
#include <QSet>

namespace precalc {

void CodeSums::add(const QString& code, double value) {
    const QString key = recipes::codeKey(code);
    auto it = m_index.constFind(key);
    if (it == m_index.constEnd()) {
        m_index.insert(key, m_rows.size());
        m_rows.emplace_back(code, value);
        m_keys.push_back(key);
    } else {
        m_rows[*it].second += value;
    }
}

double CodeSums::value(const QString& code) const {
    return valueOfKey(recipes::codeKey(code));
}

double CodeSums::valueOfKey(const QString& key) const {
    auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? 0.0 : m_rows[*it].second;
}

QStringList writeWorkColumn(db::Connection& conn, const QString& table, const QString& column,
                            const CodeSums& sums) {
    const QString t = db::Connection::quoteIdent(table), c = db::Connection::quoteIdent(column);
    return db::DbThread::instance().call([&] {
        // The rows that hold a value and the rows of the summed codes: what
        // each must hold is worked out first (the sum of its code in the
        // code's first row, 0 elsewhere; an empty value counts as 0), and
        // only the rows whose value changes are written.
        // Read are the rows that hold a value (the index alone answers),
        // every row of a code that has more than one, and the rows of the
        // summed codes not found so far (all of them on a first run, none
        // when the list is made again for the same day).
        const db::ResultPtr held =
            conn.selectBinary(QStringLiteral("SELECT id, KOD, %1 FROM %2 WHERE %1 <> 0").arg(c, t));
        const db::ResultPtr doubledCodes =
            conn.select(QStringLiteral("SELECT KOD FROM %1 GROUP BY KOD HAVING COUNT(*) > 1").arg(t));
        QVariantList doubledParams;
        QString doubledMarks;
        for (size_t i = 0; i < doubledCodes->rowCount(); ++i) {
            doubledParams << doubledCodes->value(i, 0);
            doubledMarks += doubledMarks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        }
        struct Row {
            qint64 id;
            QString key;
            double value;
        };
        std::vector<Row> rows;
        QHash<QString, qint64> first; // the first row (by id) of each code
        QSet<qint64> seen;
        auto take = [&](const db::ResultPtr& r) {
            for (size_t i = 0; i < r->rowCount(); ++i) {
                Row row{r->integer(i, 0),
                        recipes::codeKey(QString::fromUtf8(r->raw(i, 1), qsizetype(r->length(i, 1)))),
                        r->number(i, 2)};
                if (seen.contains(row.id)) continue;
                seen.insert(row.id);
                auto it = first.find(row.key);
                if (it == first.end())
                    first.insert(row.key, row.id);
                else if (row.id < *it)
                    *it = row.id;
                rows.push_back(std::move(row));
            }
        };
        take(held);
        if (!doubledParams.isEmpty())
            take(conn.selectBinary(
                db::Connection::statisticsOnly(
                    QStringLiteral("SELECT id, KOD, %1 FROM %2 WHERE KOD IN (%3)").arg(c, t, doubledMarks)),
                doubledParams));
        QString codes;
        QVariantList params;
        for (size_t i = 0; i < sums.rows().size(); ++i) {
            if (first.contains(sums.key(i))) continue;
            codes += codes.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            params << sums.rows()[i].first;
        }
        if (!codes.isEmpty())
            take(conn.selectBinary(
                db::Connection::statisticsOnly(
                    QStringLiteral("SELECT id, KOD, %1 FROM %2 WHERE KOD IN (%3)").arg(c, t, codes)),
                params));
        std::vector<std::pair<qint64, double>> changes;
        for (const Row& row : rows) {
            const double target = first.value(row.key) == row.id ? sums.valueOfKey(row.key) : 0.0;
            if (row.value != target) changes.emplace_back(row.id, target);
        }
        QStringList missing;
        for (size_t i = 0; i < sums.rows().size(); ++i)
            if (!first.contains(sums.key(i))) missing << sums.rows()[i].first;
        if (changes.empty()) return missing;

        // The changed rows by id, through a session table, with the table locked.
        conn.exec(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS munkaoszlop_valtozas "
                                 "(id BIGINT PRIMARY KEY, v DOUBLE) ENGINE=MEMORY"));
        conn.exec(QStringLiteral("DELETE FROM munkaoszlop_valtozas"));
        const size_t chunk = 1000;
        for (size_t from = 0; from < changes.size(); from += chunk) {
            QString values;
            for (size_t i = from; i < std::min(changes.size(), from + chunk); ++i) {
                if (i > from) values += QLatin1Char(',');
                values += QStringLiteral("(%1,%2)").arg(conn.quote(changes[i].first),
                                                        conn.quote(changes[i].second));
            }
            conn.exec(QStringLiteral("INSERT INTO munkaoszlop_valtozas (id, v) VALUES ") + values);
        }
        {
            db::TableLock lock(conn, {table});
            conn.exec(QStringLiteral("UPDATE munkaoszlop_valtozas JOIN %1 ON %1.id = munkaoszlop_valtozas.id "
                                     "SET %1.%2 = munkaoszlop_valtozas.v")
                          .arg(t, c));
        }
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE munkaoszlop_valtozas"));
        return missing;
    });
}

} // namespace precalc
