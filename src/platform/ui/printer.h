#pragma once
// The application's one printer. It starts on the desktop's default printer
// (or PDF output when the machine has none); the printer dialog changes it
// for every later report. The index and name are for display only.
#include <QString>
#include <QStringList>

class QPrinter;

namespace ui {

QPrinter& appPrinter();
// Runs the printer dialog through the modal seam; false when cancelled.
bool choosePrinter();
// Back to the default printer.
void resetPrinter();
QStringList printerNames();
// Position of the current printer among printerNames(), -1 when it is none of them.
int printerIndex();
// The printer's name, or "PDF" when the output is a PDF file.
QString printerName();
// Index, a blank and the name: "0 HP LaserJet".
QString printerDisplayText();

} // namespace ui
