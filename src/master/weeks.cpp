/*
 * Builds and reads week codes, works out a week's Monday from the calendar, and seeds the week
 * table with the codes weekCode makes.
 */
#include "master/weeks.h"

#include "common/alap.h"

namespace weeks {

QString weekCode(int week) {
    return nullakkal_kiegeszites(week, 2) + QStringLiteral(" hét");
}

int weekOf(const QString& code) {
    return code.left(2).trimmed().toInt();
}

std::optional<QDate> isoMonday(int year, int week) {
    if (week < 1 || week > 53) return std::nullopt;
    // 4 January always lies in week 1.
    const QDate jan4(year, 1, 4);
    if (!jan4.isValid()) return std::nullopt;
    const QDate monday = jan4.addDays(1 - jan4.dayOfWeek()).addDays(7 * (week - 1));
    // The date is checked by converting it back: week 53 of 2021 lands on 3 January 2022, which is
    // week 1 of 2022, so the result is none.
    int isoYear = 0;
    if (monday.weekNumber(&isoYear) != week || isoYear != year) return std::nullopt;
    return monday;
}

int fillWeeks(db::Connection& conn) {
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM hetek")).toLongLong() > 0) return 0;
    QStringList rows;
    QVariantList codes;
    for (int w = 1; w <= 53; ++w) {
        rows << QStringLiteral("(?, 0)");
        codes << weekCode(w);
    }
    conn.exec(QStringLiteral("INSERT INTO hetek (KOD, SZURO) VALUES ") + rows.join(','), codes);
    return 53;
}

} // namespace weeks
