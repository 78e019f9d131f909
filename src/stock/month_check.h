#pragma once
// The month check of the line editors' OK: a document dated in a month
// before the open month is refused, one dated later is let through after a
// notice. Months compare as the first seven characters of the short date.
#include <QDate>
#include <QString>

namespace stock {

enum class MonthCheck { Ok, Later, Earlier };

MonthCheck checkMonth(const QDate& datum, const QString& openMonth);

// "A bizonylat kiállítási dátuma, a tárgyhón túlra mutat. …": shown, then the editor goes on.
QString laterMonthNotice();
// "Hibás a bizonylat kiállitási dátuma. ": the editor stays open.
QString earlierMonthError();

// The posting's own refusal of a date in a closed month (on or before the
// last closed day); empty when the date may be posted.
QString closedMonthError(const QDate& datum, const QDate& lastClosedDay);

// The month the program examines, against the open month: while an earlier
// month is examined, no document is posted. Both empty (the start) or equal:
// postings go on.
void setExaminedMonth(const QString& examined, const QString& open);
// The posting's refusal while an earlier month is examined; empty otherwise.
QString examinedMonthError();

} // namespace stock
