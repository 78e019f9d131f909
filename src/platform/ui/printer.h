#pragma once
// The application's one printer. It starts on the desktop's default printer
// (or PDF output when the machine has none); the printer dialog changes it
// for every later report. A PDF file, once chosen (in the dialog, or asked
// by the first print into a file), stays the output until the program ends.
// The index and name are for display only.
#include <QString>
#include <QStringList>

class QPrinter;

namespace ui {

QPrinter& appPrinter();
// Runs the printer dialog through the modal seam; false when cancelled.
bool choosePrinter();
// Back to the default printer (a chosen PDF file is forgotten).
void resetPrinter();
// Whether prints go into a PDF file (no printer, or "print to file" chosen).
bool printsToFile();
// The PDF file prints go into; empty until one is chosen.
QString printFile();
// Prints go into this PDF file from now on.
void setPrintFile(const QString& path);
QStringList printerNames();
// Position of the current printer among printerNames(), -1 when it is none of them.
int printerIndex();
// The printer's name; "PDF" when the output is a PDF file, with the file's name once there is one.
QString printerName();
// Index, a blank and the name: "0 HP LaserJet".
QString printerDisplayText();

} // namespace ui
