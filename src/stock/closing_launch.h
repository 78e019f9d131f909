#pragma once
// The monthly closing, the year change and the inventory as the main
// window runs them: the program's months, the questions, the wait box and
// the messages around the plain commands.
#include <QString>

#include <functional>

namespace stock {

// The open month: the main window's `lakthonap`, else the month after the
// settings' last closed day.
QString programOpenMonth();

// While the examined month differs from the open month, the menus that
// change data are disabled (by position, as the main window holds them)
// and postings are refused; with the open month examined again, all is
// enabled as before.
void applyExaminedMonth(const QString& examined, const QString& open);

// The year change's backup: the quick backup of this minute; "" when it
// is in place, else why it failed. progress: (files done, files in all).
QString yearChangeBackup(const std::function<void(int, int)>& progress = {});

} // namespace stock
