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

} // namespace stock
