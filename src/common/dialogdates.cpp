/*
 * Turns the year text and item positions of the dialogs' boxes into date texts, ranges and month
 * keys. The functions keep no state. Those that check the year do so through yearOf and answer
 * nullopt when it fails, so a caller tests the result before filling its edits. Month and quarter
 * ends are reckoned with QDate, which takes care of month lengths and leap years.
 */
#include "common/dialogdates.h"

#include "platform/base/huformat.h"
#include "platform/ui/dateedit.h"

namespace dialogdates {

namespace {

// Four digits and nothing else: "+999" would make dates the edits cannot show.
std::optional<int> yearOf(const QString& text) {
    if (!ui::isFourDigitYear(text)) return std::nullopt;
    return text.trimmed().toInt();
}

// Pads to two digits, 3 becoming "03", as the date texts and month keys need.
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
}

} // namespace

// An item's position is its month less one, and monthKey reads the two leading digits back, so
// both must stay in step. The empty item at position 12 fails the index checks.
QStringList monthItems(bool weeklySpelling) {
    return {QStringLiteral("01 Január"),
            QStringLiteral("02 Február"),
            QStringLiteral("03 Március"),
            QStringLiteral("04 Április "),
            QStringLiteral("05 Május"),
            QStringLiteral("06 Junius"),
            QStringLiteral("07 Julius"),
            QStringLiteral("08 Augusztus"),
            QStringLiteral("09 Szeptember"),
            QStringLiteral("10 Oktober"),
            QStringLiteral("11 November"),
            weeklySpelling ? QStringLiteral("12 Devember") : QStringLiteral("12 December"),
            QString()};
}

QStringList quarterItems() {
    return {QStringLiteral("I.   Január    - Március"), QStringLiteral("II.  Április      - Junius"),
            QStringLiteral("III. Julius      - Szeptember"), QStringLiteral("IV. Oktober  - December")};
}

QStringList yearItems(int from, int to) {
    QStringList out;
    for (int y = from; y <= to; ++y)
        out << QString::number(y);
    return out;
}

// Joins the text without checking the year, so the caller has to bring a usable one.
QString yearStart(const QString& year) {
    return year.trimmed() + QStringLiteral(".01.01");
}

std::optional<Range> wholeYear(const QString& year) {
    if (!yearOf(year)) return std::nullopt;
    const QString y = year.trimmed();
    return Range{y + QStringLiteral(".01.01"), y + QStringLiteral(".12.31")};
}

std::optional<QString> monthStart(const QString& year, int index) {
    if (!yearOf(year) || index < 0 || index > 11) return std::nullopt;
    return year.trimmed() + '.' + two(index + 1) + QStringLiteral(".01");
}

std::optional<Range> monthRange(const QString& year, int index) {
    const auto y = yearOf(year);
    if (!y || index < 0 || index > 11) return std::nullopt;
    const QDate first(*y, index + 1, 1);
    // The first of the next month less one day: index 1 of 2024 goes from 2024-02-01 to 2024-03-01
    // and back to 2024-02-29.
    return Range{hu::editDate(first), hu::editDate(first.addMonths(1).addDays(-1))};
}

std::optional<QString> quarterStart(const QString& year, int quarter) {
    if (quarter < 0 || quarter > 3) return std::nullopt;
    // Quarter 1 becomes month index 3, which is April.
    return monthStart(year, quarter * 3);
}

std::optional<Range> quarterRange(const QString& year, int quarter) {
    const auto y = yearOf(year);
    if (!y || quarter < 0 || quarter > 3) return std::nullopt;
    const QDate first(*y, quarter * 3 + 1, 1);
    return Range{hu::editDate(first), hu::editDate(first.addMonths(3).addDays(-1))};
}

Range weekFrom(const QDate& day) {
    return Range{hu::editDate(day), hu::editDate(day.addDays(7))};
}

std::optional<Range> monthOfKey(const QString& key) {
    const QString k = key.trimmed();
    if (k.size() != 7 || k.at(4) != QLatin1Char('.')) return std::nullopt;
    bool ok = false;
    const int m = k.mid(5, 2).toInt(&ok);
    if (!ok) return std::nullopt;
    // The key counts months from 1, the index from 0. "2024.00" and "2024.13" become -1 and 12,
    // which monthRange turns down.
    return monthRange(k.left(4), m - 1);
}

// Negative when the end lies before the start, and 0 when either date is invalid.
int daysBetween(const QDate& from, const QDate& to) {
    return int(from.daysTo(to));
}

std::optional<QDate> lastDayBefore(const QString& year, const QString& month) {
    const auto y = yearOf(year);
    bool ok = false;
    const int m = month.trimmed().toInt(&ok);
    if (!y || !ok || m < 1 || m > 12) return std::nullopt;
    // January steps back into the year before: "2019" and "01" give 2018-12-31.
    return QDate(*y, m, 1).addDays(-1);
}

std::optional<QString> monthKey(const QString& year, const QString& monthItem) {
    if (!yearOf(year)) return std::nullopt;
    bool ok = false;
    const int m = monthItem.left(2).toInt(&ok);
    if (!ok || m < 1 || m > 12) return std::nullopt;
    return year.trimmed() + '.' + two(m);
}

} // namespace dialogdates
