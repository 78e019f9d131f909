#include "common/stepped_delete.h"

#include <QElapsedTimer>

#include <algorithm>

namespace stepped {

namespace {

// A range's length in ids grows while a range takes less than the lower
// bound and shrinks above the upper one: a few paints a second, and few
// statements more than the whole one.
constexpr qint64 kFirstRange = 256;
constexpr qint64 kLeastRange = 16;
constexpr qint64 kMostRange = qint64(1) << 22;
constexpr qint64 kFastMs = 60;
constexpr qint64 kSlowMs = 250;

} // namespace

int run(db::Connection& conn, const Delete& d, const Tell& tell) {
    const QString id = d.table + QStringLiteral(".id");
    const db::ResultPtr bounds =
        conn.select(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2").arg(id, d.table));
    if (bounds->rowCount() == 0 || bounds->value(0, 0).isNull()) return 0;
    const qint64 first = bounds->value(0, 0).toLongLong(), last = bounds->value(0, 1).toLongLong();
    constexpr int maximum = 1000;
    const auto position = [&](qint64 at) { return int((at - first + 1) * maximum / (last - first + 1)); };
    qint64 length = kFirstRange;
    qint64 at = first - 1; // the ids up to here are done
    int deleted = 0;
    while (at < last) {
        // The next range begins at the next row: gaps in the ids cost no statement.
        const db::ResultPtr next = conn.select(
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 > ? ORDER BY %1 LIMIT 1").arg(id, d.key, d.table),
            {at});
        if (next->rowCount() == 0) break;
        at = next->value(0, 0).toLongLong() - 1;
        if (tell) tell(next->value(0, 1).toString(), position(at), maximum);
        const qint64 to = std::min(at + length, last);
        QElapsedTimer clock;
        clock.start();
        conn.exec(d.statement + QStringLiteral(" AND %1 > ? AND %1 <= ?").arg(id), {at, to});
        deleted += int(conn.affectedRows());
        at = to;
        const qint64 ms = clock.elapsed();
        if (ms < kFastMs) length = std::min(length * 2, kMostRange);
        if (ms > kSlowMs) length = std::max(length / 2, kLeastRange);
    }
    return deleted;
}

} // namespace stepped
