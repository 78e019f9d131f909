/*
 * Settles the dates and values a print starts from. The week helper turns a working date into its
 * Monday; the request builder adds six days for the Sunday and takes the owner's name and address
 * from the session, while the dialog preset skips a dialog that does not exist.
 */
#include "menus/print_dispatch.h"

#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/settings.h"

namespace menus {

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday moves back 2 days and a Sunday
// 6.
QDate weekStart(const QDate& day) {
    return day.isValid() ? day.addDays(1 - day.dayOfWeek()) : QDate();
}

QString mealCountProblem(int mealCount) {
    if (mealCount > 5) return QStringLiteral("Több mint öt.");
    if (mealCount < 3) return QStringLiteral("Kevesebb háromnál.");
    return QString();
}

void presetWeekDialogs(const QDate& monday, const QString& workNumber) {
    if (datumtolig()) datumtolig()->setValue(RangeValue::of(monday, monday.addDays(6), workNumber));
    if (datumtol()) {
        datumtol()->showWorkNumber(workNumber, datumtol()->value().workNumberName);
        datumtol()->showDay(monday);
    }
}

WeekSheetRequest weekSheetRequest(const PrintOptions& o, const QString& layout) {
    WeekSheetRequest r;
    r.layout = layout;
    r.meals = o.meals;
    r.heading = o.heading;
    r.workNumberName = o.workNumberName;
    r.from = weekStart(o.date);
    r.to = r.from.addDays(6);
    r.workNumber = o.workNumber;
    r.ownerName = session::current().tulajnev;
    r.ownerAddress = session::current().tulajcim;
    return r;
}

} // namespace menus
