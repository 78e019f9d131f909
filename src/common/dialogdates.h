#pragma once
// Date arithmetic of the parameter dialogs. Dates are the texts the date
// edits take ("yyyy.MM.dd"), built from the year box's text; a year that is
// not four digits or an item outside the list gives no date.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace dialogdates {

struct Range {
    QString from;
    QString to;
    bool operator==(const Range&) const = default;
};

// Items of the boxes: the twelve months and an empty thirteenth item
// ("12 Devember" in the weekly dialog), the four quarters, years from..to.
QStringList monthItems(bool weeklySpelling = false);
QStringList quarterItems();
QStringList yearItems(int from, int to);

QString yearStart(const QString& year);                                // year.01.01
std::optional<Range> wholeYear(const QString& year);                   // .01.01 - .12.31
std::optional<QString> monthStart(const QString& year, int index);     // index 0..11
std::optional<Range> monthRange(const QString& year, int index);       // first and last day
std::optional<QString> quarterStart(const QString& year, int quarter); // quarter 0..3
std::optional<Range> quarterRange(const QString& year, int quarter);
// A day chosen in the calendar and the week that follows it (day + 7).
Range weekFrom(const QDate& day);
// The first and last day of a month key "yyyy.mm" (the open month);
// nullopt for a text that is no month.
std::optional<Range> monthOfKey(const QString& key);
// Days from one date to the other, no day added (the 1st to the 10th is 9).
int daysBetween(const QDate& from, const QDate& to);
// The last day of the month before year.month (year "2019", month "03" gives
// 2019.02.28); nullopt when the texts make no date.
std::optional<QDate> lastDayBefore(const QString& year, const QString& month);
// The month key "yyyy.mm" of a year text and a month item ("05 Május");
// nullopt for the empty item or a year that is not four digits.
std::optional<QString> monthKey(const QString& year, const QString& monthItem);

} // namespace dialogdates
