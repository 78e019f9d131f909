#pragma once
// What the day menu editor's print panel and print buttons decide before an
// output opens: the week of the working date, the meal count check, the
// values left in the shared date dialogs and the request of the weekly
// spreadsheet.
#include "common/print_options.h"
#include "menus/week_sheet.h"

#include <QDate>
#include <QString>

namespace menus {

// The Monday on or before the day (a Monday is its own week start).
QDate weekStart(const QDate& day);
// "Több mint öt." for more than five meals, "Kevesebb háromnál." for fewer
// than three; "" for three to five.
QString mealCountProblem(int mealCount);
// Leaves the week and the work number in the date dialogs, where the
// outputs and the next user of the dialogs find them: the range dialog gets
// the Monday, the Sunday and the code, the day dialog the Monday and the code.
void presetWeekDialogs(const QDate& monday, const QString& workNumber);
// The weekly spreadsheet of the options' week in the given layout.
WeekSheetRequest weekSheetRequest(const PrintOptions& options, const QString& layout);

} // namespace menus
