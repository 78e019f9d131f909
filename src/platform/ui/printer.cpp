/*
 * Keeps one printer object, made on first use and shared by the functions here. Its output format
 * tells two states apart: PdfFormat prints into a file, NativeFormat on a named printer.
 * choosePrinter, setPrintFile and resetPrinter change that state; the index and name functions
 * read it afresh at each call.
 */
#include "platform/ui/printer.h"

#include "platform/ui/modal.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace ui {

namespace {

std::unique_ptr<QPrinter> g_printer;

void toDefault(QPrinter& p) {
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (!def.isNull()) {
        p.setOutputFormat(QPrinter::NativeFormat);
        p.setPrinterName(def.printerName());
    } else {
        // The name goes first: clearing it turns the output to the native printer, so the PDF
        // format has to be set afterwards.
        p.setOutputFileName(QString());
        p.setOutputFormat(QPrinter::PdfFormat);
    }
}

} // namespace

QPrinter& appPrinter() {
    if (!g_printer) {
        g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        toDefault(*g_printer);
    }
    return *g_printer;
}

bool choosePrinter() {
    QPrinter& p = appPrinter();
    // Read before the dialog runs, since the dialog works on this same printer object.
    const QString file = p.outputFileName();
    if (!modal().printerDialog(p)) return false;
    // "Print to file" without a name keeps the name of the last file shown.
    if (p.outputFormat() == QPrinter::PdfFormat && p.outputFileName().isEmpty() && !file.isEmpty())
        p.setOutputFileName(file);
    return true;
}

bool printsToFile() {
    return appPrinter().outputFormat() == QPrinter::PdfFormat;
}

QString printFile() {
    return printsToFile() ? appPrinter().outputFileName() : QString();
}

void setPrintFile(const QString& path) {
    QPrinter& p = appPrinter();
    // An empty name alone would turn to the machine's printer.
    p.setOutputFileName(path);
    // Set after the name, so that a path without a .pdf ending gives a PDF too.
    p.setOutputFormat(QPrinter::PdfFormat);
}

void resetPrinter() {
    toDefault(appPrinter());
}

QStringList printerNames() {
    return QPrinterInfo::availablePrinterNames();
}

int printerIndex() {
    QPrinter& p = appPrinter();
    if (p.outputFormat() != QPrinter::NativeFormat) return -1;
    // indexOf gives -1 for a name that is not in the list, the same answer as for PDF output.
    return int(printerNames().indexOf(p.printerName()));
}

QString printerName() {
    QPrinter& p = appPrinter();
    if (p.outputFormat() != QPrinter::PdfFormat) return p.printerName();
    // With "out/report.pdf" chosen this gives "PDF: report.pdf".
    return p.outputFileName().isEmpty() ? QStringLiteral("PDF")
                                        : QStringLiteral("PDF: ") + QFileInfo(p.outputFileName()).fileName();
}

// PDF output without a file reads "-1 PDF".
QString printerDisplayText() {
    return QString::number(printerIndex()) + QLatin1Char(' ') + printerName();
}

} // namespace ui
