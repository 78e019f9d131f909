#include "platform/ui/printer.h"

#include "platform/ui/modal.h"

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
    return modal().printerDialog(appPrinter());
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
    return int(printerNames().indexOf(p.printerName()));
}

QString printerName() {
    QPrinter& p = appPrinter();
    return p.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : p.printerName();
}

QString printerDisplayText() {
    return QString::number(printerIndex()) + QLatin1Char(' ') + printerName();
}

} // namespace ui
