/*
 * Turns the day codes of the calendar table into dates and weekdays, and fills that table when it
 * is empty. yearDayCodes walks a leap year to produce the codes that fillDays inserts; dayName
 * joins a code with the year typed on the form.
 */
#include "master/calendar.h"

#include "platform/base/huformat.h"

#include <QRegularExpression>

namespace calendar {

QString weekdayName(const QDate& date) {
    static const char* const names[] = {"Hétfő",  "Kedd",    "Szerda",  "Csütörtök",
                                        "Péntek", "Szombat", "Vasárnap"};
    if (!date.isValid()) return QString();
    // Qt numbers the days 1 (Monday) to 7 (Sunday), hence the minus one; an invalid date gives 0
    // and would index before the array.
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

QString dayCode(const QDate& date) {
    return date.toString(QStringLiteral("MM.dd"));
}

QStringList yearDayCodes() {
    QStringList codes;
    // A leap year gives every day, 29 February too.
    for (QDate d(2000, 1, 1); d.year() == 2000; d = d.addDays(1))
        codes << dayCode(d);
    return codes;
}

QString dayName(const QString& yearText, const QString& code) {
    if (!validYear(yearText.trimmed())) return QString();
    // "2019" and "06.03" are parsed as "2019.06.03".
    const auto date = hu::parseDate(yearText.trimmed() + QLatin1Char('.') + code.trimmed());
    return date ? weekdayName(*date) : QString();
}

QString fullDate(const QString& year, const QString& code) {
    return year + QLatin1Char('.') + code + QLatin1Char('.');
}

bool validYear(const QString& text) {
    static const QRegularExpression four(QStringLiteral("^\\d{4}$"));
    return four.match(text).hasMatch();
}

int fillDays(db::Connection& conn) {
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM naptar1")).toLongLong() > 0) return 0;
    QStringList rows;
    QVariantList codes;
    for (const QString& code : yearDayCodes()) {
        rows << QStringLiteral("(?, '', 0)");
        codes << code;
    }
    // One statement carries a "(?, '', 0)" group per day, so the codes must be bound in the same
    // number.
    conn.exec(QStringLiteral("INSERT INTO naptar1 (KOD, NEV, SZURO) VALUES ") + rows.join(','), codes);
    return int(codes.size());
}

} // namespace calendar
