#pragma once
// The month check of the line editors' OK: a document dated in a month
// before the open month is refused, one dated later is let through after a
// notice. Months compare as the first seven characters of the short date.
#include <QDate>
#include <QList>
#include <QString>

namespace stock {

enum class MonthCheck { Ok, Later, Earlier };

MonthCheck checkMonth(const QDate& datum, const QString& openMonth);

// "A bizonylat kiállítási dátuma, a tárgyhón túlra mutat. …": shown, then the editor goes on.
QString laterMonthNotice();
// "Hibás a bizonylat kiállitási dátuma. " and why (the date's month is
// closed, which month is open): the editor stays open.
QString earlierMonthError(const QDate& datum, const QString& openMonth);

// The posting's own refusal of a date in a closed month (on or before the
// last closed day); empty when the date may be posted.
QString closedMonthError(const QDate& datum, const QDate& lastClosedDay);

// A stored document's change or removal also moves what it posted before:
// its stored date and its lines' dates must be open as well as the new
// date. Empty when none of them falls on or before the last closed day.
QString closedStoredError(const QDate& storedDay, const QList<QDate>& lineDays, const QDate& lastClosedDay);

// The month the program examines, against the open month: while an earlier
// month is examined, no document is posted. Both empty (the start) or equal:
// postings go on.
void setExaminedMonth(const QString& examined, const QString& open);
// The posting's refusal while an earlier month is examined; empty otherwise.
QString examinedMonthError();

} // namespace stock
