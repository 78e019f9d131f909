/*
 * Streams the cells of one worksheet as XML through a memory buffer into a temporary file, then
 * packs them with the fixed parts into a workbook. Each cell method opens its element through
 * cellStart, which enforces the order and writes the row tags, then adds the value and lets flush
 * empty the buffer once it is large enough. Column widths, styles and the look are only collected
 * on the way and read by finish, so they may follow the cells. Once finish has succeeded, further
 * cells throw.
 */
#include "platform/sheet/streamwriter.h"

#include "platform/sheet/cellref.h"
#include "platform/sheet/celltext.h"
#include "platform/sheet/numbertext.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/zippackage.h"

#include <QDir>
#include <QTemporaryFile>

namespace sheet {

namespace {
constexpr qsizetype kFlushSize = 256 * 1024;

std::unique_ptr<QTemporaryFile> tempFile(const char* tag) {
    auto f =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/pelvar-%1-XXXXXX.xml").arg(tag));
    if (!f->open())
        throw SheetError(QStringLiteral("Átmeneti fájl nem hozható létre: %1").arg(f->errorString()));
    return f;
}
} // namespace

StreamWriter::StreamWriter(const QString& path, const QString& sheetName)
    : m_path(path), m_sheetName(sheetNameFor(sheetName)), m_rows(tempFile("rows")) {
    m_buf.reserve(kFlushSize + 4096);
}

StreamWriter::~StreamWriter() = default;

int StreamWriter::style(const StyleSpec& spec) {
    if (!spec.bold && spec.numberFormat.isEmpty()) return 0;
    // A linear search, meant for a handful of styles: the first distinct spec gets 1, the second
    // 2, and a repeated one its old number.
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] == spec) return int(i) + 1;
    m_styles.push_back(spec);
    return int(m_styles.size());
}

void StreamWriter::setColumnWidth(int column, int width256) {
    if (column >= 1) m_widths[column] = width256;
}

void StreamWriter::cellStart(int row, int column, int style, const char* type) {
    if (m_finished) throw SheetError(QStringLiteral("A munkafüzet már lezárult."));
    // Rows may be skipped but not revisited, and a column must exceed the last one of its row:
    // after B3, both C3 and A4 pass, while B3 and A3 throw. The check comes before any output, so
    // a refused cell leaves the buffer intact.
    if (row < 1 || column < 1 || row < m_row || (row == m_row && column <= m_col))
        throw SheetError(QStringLiteral("Cellák rossz sorrendben: %1").arg(cellRef(row, column)));
    if (row != m_row) {
        // m_row is 0 until the first cell, so no closing tag comes before the first row.
        if (m_row) m_buf += "</row>";
        m_buf += "<row r=\"" + QByteArray::number(row) + "\">";
        m_row = row;
    }
    m_col = column;
    m_buf += "<c r=\"" + cellRef(row, column).toLatin1() + '"';
    if (style) m_buf += " s=\"" + QByteArray::number(style) + '"';
    if (type) m_buf += QByteArray(" t=\"") + type + '"';
    m_buf += '>';
}

void StreamWriter::text(int row, int column, const QString& value, int style) {
    cellStart(row, column, style, "inlineStr");
    // Whether spaces need preserving is judged on the encoded text, since that is what the file
    // holds.
    const QString stored = encodeCellText(value);
    m_buf += needsPreserve(stored) ? "<is><t xml:space=\"preserve\">" : "<is><t>";
    m_buf += parts::escapeXml(stored);
    m_buf += "</t></is></c>";
    flush(false);
}

void StreamWriter::number(int row, int column, double value, int style) {
    cellStart(row, column, style, nullptr);
    m_buf += "<v>";
    m_buf += numberText(value).c_str();
    m_buf += "</v></c>";
    flush(false);
}

void StreamWriter::boolean(int row, int column, bool value, int style) {
    cellStart(row, column, style, "b");
    m_buf += value ? "<v>1</v></c>" : "<v>0</v></c>";
    flush(false);
}

void StreamWriter::formula(int row, int column, const QString& formula, int style) {
    cellStart(row, column, style, nullptr);
    m_buf += "<f>" + parts::escapeXml(formula.startsWith('=') ? formula.mid(1) : formula) + "</f></c>";
    flush(false);
}

void StreamWriter::flush(bool force) {
    // Unless forced, less than 256 KiB stays in the buffer, which spares a file write per cell.
    if (m_buf.isEmpty() || (!force && m_buf.size() < kFlushSize)) return;
    if (m_rows->write(m_buf) != m_buf.size())
        throw SheetError(QStringLiteral("Átmeneti fájl nem írható: %1").arg(m_rows->errorString()));
    m_buf.clear();
}

void StreamWriter::finish() {
    if (m_finished) return;
    // The last row is still open here; a sheet without cells has none to close.
    if (m_row) m_buf += "</row>";
    flush(true);
    m_rows->flush();

    // The column widths precede the rows in the sheet, so the sheet is put
    // together only now: head, the rows from the temporary file, tail.
    std::vector<std::pair<int, int>> widths(m_widths.begin(), m_widths.end());
    std::unique_ptr<QTemporaryFile> sheetFile = tempFile("sheet");
    sheetFile->write(parts::worksheetHead(parts::colsXml(widths), true, m_look));
    m_rows->seek(0);
    // Copied in pieces of 1 MiB, so this step does not hold the whole sheet in memory.
    QByteArray chunk;
    while (!(chunk = m_rows->read(1 << 20)).isEmpty())
        if (sheetFile->write(chunk) != chunk.size())
            throw SheetError(QStringLiteral("Átmeneti fájl nem írható: %1").arg(sheetFile->errorString()));
    sheetFile->write(parts::worksheetTail(m_look));
    if (!sheetFile->flush())
        throw SheetError(QStringLiteral("Átmeneti fájl nem írható: %1").arg(sheetFile->errorString()));
    // Destroying the object deletes its file, which frees the disk space before packing starts.
    m_rows.reset();

    ZipWriter zip(m_path);
    zip.add(QStringLiteral("[Content_Types].xml"), parts::contentTypesXml(1));
    zip.add(QStringLiteral("_rels/.rels"), parts::rootRelationships());
    // An auto-filter appears twice in the package: in the sheet's tail and as a defined name in
    // the workbook part, here for sheet 0, the only one.
    const QByteArray names = m_look.autoFilter.isEmpty()
                                 ? QByteArray()
                                 : parts::filterDatabaseName(0, m_sheetName, m_look.autoFilter);
    zip.add(QStringLiteral("xl/workbook.xml"), parts::workbookXml({m_sheetName}, names));
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), parts::workbookRelationships(1));
    zip.add(QStringLiteral("xl/styles.xml"), parts::stylesXml(m_styles));
    // A fast level: the sheet is large and repetitive, so it still shrinks well.
    zip.addFile(QStringLiteral("xl/worksheets/sheet1.xml"), sheetFile->fileName(), 1);
    zip.commit();
    m_finished = true;
}

} // namespace sheet
