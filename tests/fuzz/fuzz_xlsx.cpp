// Feeds arbitrary bytes to the workbook reader used for templates. With the
// first byte even the rest is taken as the zip file itself; with it odd, the
// rest holds the package's parts one after another (separated by "\0PART\0"),
// which this target packs into a zip, so that the XML is fuzzed past the
// zip's checksums. A workbook that opens is read, written into (a new sheet
// too), saved and read again: the new sheet must come back with its text.
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/zippackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const char* const kParts[] = {
    "[Content_Types].xml",       "_rels/.rels",     "xl/workbook.xml",      "xl/_rels/workbook.xml.rels",
    "xl/worksheets/sheet1.xml",  "xl/styles.xml",   "xl/sharedStrings.xml", "xl/worksheets/sheet2.xml",
    "xl/chartsheets/sheet1.xml", "xl/calcChain.xml"};

void writeParts(const QByteArray& bytes, const QString& path) {
    const QByteArray separator("\0PART\0", 6);
    sheet::ZipWriter z(path);
    qsizetype from = 0;
    for (const char* name : kParts) {
        const qsizetype at = bytes.indexOf(separator, from);
        const QByteArray part = bytes.mid(from, at < 0 ? -1 : at - from);
        if (!part.isEmpty()) z.add(QString::fromLatin1(name), part, 1);
        if (at < 0) break;
        from = at + separator.size();
    }
    z.commit();
}

void exercise(const QString& path, const QString& copy, const QString& newName) {
    sheet::Workbook wb(path);
    const int sheets = wb.sheetCount();
    for (int i = 0; i < sheets; ++i) {
        wb.setActiveSheet(i);
        wb.lastRow();
        wb.lastColumn();
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                wb.text(r, c);
                wb.number(r, c);
                wb.cellType(r, c);
                wb.isBold(r, c);
                wb.numberFormat(r, c);
            }
        wb.columnWidth(2);
    }
    wb.setActiveSheet(0);
    wb.setText(1, 1, QStringLiteral("első"));
    wb.setNumber(2, 2, 1.5);
    sheet::CellFormat f;
    f.bold = true;
    f.numberFormat = QStringLiteral("0.000");
    f.thinBorders = true;
    wb.format(1, 1, 2, 2, f);
    wb.setColumnWidth(3, 2560);
    wb.setRowHeight(4, 20);
    const int added = wb.addSheet(newName);
    const QString name = wb.sheetName(added);
    wb.setText(1, 1, QStringLiteral("új lap"));
    wb.save(copy);
    sheet::Workbook back(copy);
    const int found = back.findSheet(name);
    if (found < 0) __builtin_trap();
    back.setActiveSheet(found);
    if (back.text(1, 1) != QStringLiteral("új lap")) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir scratch(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/fuzz_xlsx-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/fuzz_xlsx-XXXXXX"));
    if (size == 0) return 0;
    const QString path = scratch.filePath(QStringLiteral("in.xlsx"));
    const QString copy = scratch.filePath(QStringLiteral("out.xlsx"));
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // Names the spreadsheet accepts, whatever is asked for.
    const QString wanted = QString::fromUtf8(bytes.left(40));
    const QString made = sheet::sheetNameFor(wanted, {wanted.left(10)});
    if (made.isEmpty() || made.size() > 31 || made.compare(wanted.left(10), Qt::CaseInsensitive) == 0)
        __builtin_trap();
    for (QChar c : made)
        if (QStringLiteral("[]:*?/\\").contains(c)) __builtin_trap();
    try {
        if (data[0] & 1) {
            writeParts(bytes, path);
        } else {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
            f.write(bytes);
        }
        exercise(path, copy, wanted.left(12));
    } catch (const sheet::SheetError&) {
    }
    QFile::remove(path);
    QFile::remove(copy);
    return 0;
}
