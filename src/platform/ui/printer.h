#pragma once
// The application's one printer. It starts on the desktop's default printer
// (or PDF output when the machine has none); the printer dialog changes it
// for every later report. Printing into a PDF file, once chosen, stays the
// choice until the program ends; the file does not: each print asks for its
// own (report::printOnAppPrinter). The index and name are for display only.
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
// The PDF file the last print into a file went into (or goes into while it
// prints); empty before the first.
QString printFile();
// Prints go into a PDF file, this one for the print under way.
void setPrintFile(const QString& path);
QStringList printerNames();
// Position of the current printer among printerNames(), -1 when it is none of them.
int printerIndex();
// The printer's name; "PDF" when the output is a PDF file, with the file's name once there is one.
QString printerName();
// Index, a blank and the name: "0 HP LaserJet".
QString printerDisplayText();

} // namespace ui
