// TrXLSExport's wrappers over the workbook in memory: the workbook and its
// sheets, ranges and cell values, the value array, the clipboard, sizes,
// formats and the view.
#include "components/controls/xlsexport.h"
#include "components/controls/xlsexportfiles.h"
#include "components/rdlg.h"
#include "platform/base/huformat.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/tabtext.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Carries out cell, range, clipboard and layout work on one open workbook, m_book, which OpenFile
// creates and Disconnect drops. Work that reports its failures runs inside guarded(), which turns
// a missing workbook or a SheetError into a message and false; the rest calls book() and lets the
// error reach the caller. The block copies share state: StartRow, StartCol and the value array's
// size say which cells move, so one of the calls that set the block has to come before a copy or
// paste of the array. Cell calls carry no sheet of their own, so the sheet must be selected first.
const char* const kNoWorkbook = "Nincs megnyitott munkafüzet.";

QString fromUtf8(const char* s) {
    return QString::fromUtf8(s);
}

// A number format shows dates when it has day or year codes outside its quoted literals.
bool isDateFormat(const QString& code) {
    // Quoted and bracketed parts go first because their letters are no date codes: the "d" of the
    // unit in 0 "db" or of the colour in [Red]0.00 would otherwise make a plain number a date.
    QString bare = code;
    bare.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]")));
    return bare.contains('y', Qt::CaseInsensitive) || bare.contains('d', Qt::CaseInsensitive);
}

// A number as its format shows it, in the program's way of writing
// numbers: decimal comma, blanks between digit groups.
QString numberText(double v, const QString& code) {
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return hu::number(v);
    // Only the first section of the code counts, also for negative values.
    // "#,##0.00;[Red]-#,##0.00" gives "#,##0.00": the point is at index 5, two places follow it,
    // and the comma before it asks for grouping.
    const QString first = code.section(';', 0, 0);
    const qsizetype point = first.indexOf('.');
    int decimals = 0;
    // Without a decimal point indexOf gives -1, and the point >= 0 test ends the loop at once, so
    // the digits of a code such as "000" are not counted as decimals.
    for (qsizetype i = point + 1; point >= 0 && i < first.size() && (first[i] == '0' || first[i] == '#'); ++i)
        ++decimals;
    // A percent cell holds the fraction, so 0.125 under "0.0%" becomes 12,5%. This returns before
    // the grouping test, so percentages are written without digit groups.
    if (first.contains('%')) return hu::fixed(v * 100, decimals) + '%';
    const bool grouped = first.left(point < 0 ? first.size() : point).contains(',');
    return grouped ? hu::grouped(v, decimals) : hu::fixed(v, decimals);
}

// Day 0 is 1899.12.30 and the fraction is the part of the day: 43618.5 gives 2019.06.02 at
// 12:00:00. Rounding to whole milliseconds keeps a binary fraction just under a second from
// showing as the second before.
QString serialText(double serial, const QString& code) {
    const QDateTime dt =
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(std::llround(serial * 86400000.0)));
    // A time other than midnight is written even when the code shows only the date, so it is still
    // there when the text is pasted; a code with an "h" writes midnight too.
    const bool withTime = code.contains('h', Qt::CaseInsensitive) || dt.time() != QTime(0, 0);
    return withTime ? hu::shortDate(dt.date()) + dt.toString(QStringLiteral(" HH:mm:ss"))
                    : hu::shortDate(dt.date());
}

// What a copy puts on the clipboard for a cell: the text it shows; a
// formula without a computed value as the formula, which a spreadsheet
// computes when the text is pasted there.
QString cellClipText(const sheet::Workbook& b, int row, int col) {
    switch (b.cellType(row, col)) {
    case sheet::CellType::Number: {
        const QString code = b.numberFormat(row, col);
        // The dereference relies on the workbook giving a value for each cell it types as Number.
        const double v = *b.number(row, col);
        return isDateFormat(code) ? serialText(v, code) : numberText(v, code);
    }
    case sheet::CellType::Formula: {
        const QString cached = b.text(row, col);
        return cached.isEmpty() ? '=' + b.formula(row, col) : cached;
    }
    case sheet::CellType::Empty:
        return QString();
    default:
        return b.text(row, col);
    }
}

// A pasted date ("2019.06.02.", with a time after a blank or not).
std::optional<QDateTime> pastedDate(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(' ');
    // The text is split at its first blank: in "2019.06.02. 8:30" the part before it is the day
    // and the rest is tried as H:mm:ss, then as H:mm.
    const auto day = hu::parseDate(blank < 0 ? t : t.left(blank));
    if (!day) return std::nullopt;
    if (blank < 0) return QDateTime(*day, QTime(0, 0));
    const QString rest = t.mid(blank + 1).trimmed();
    QTime time = QTime::fromString(rest, QStringLiteral("H:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(rest, QStringLiteral("H:mm"));
    // A date followed by something that is no time is refused as a whole, so the cell keeps the
    // full text instead of losing its end.
    if (!time.isValid()) return std::nullopt;
    return QDateTime(*day, time);
}

// A pasted number written the program's way ("-1 234,5"); a code with
// leading zeros ("007") or more digits than a number keeps stays text.
std::optional<double> pastedNumber(const QString& text) {
    // The shape needs a digit first and takes plain and no-break blanks between digits, with an
    // optional decimal comma. A decimal point does not match, so "3.5" stays text.
    static const QRegularExpression shape(QStringLiteral("^-?[0-9][0-9 \\x{00A0}\\x{202F}]*(,[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch()) return std::nullopt;
    const QString digits = QString(t).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const QString whole = t.section(',', 0, 0).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // The zero test looks at the whole part alone: "0,5" has the one-digit whole part "0" and is a
    // number, while "007" is refused. The 15-digit limit counts decimals as well, because a double
    // holds no more decimal digits reliably.
    if ((whole.size() > 1 && whole.startsWith('0')) || digits.size() > 15) return std::nullopt;
    return hu::parseNumber(t);
}

// An empty field clears its cell rather than skipping it. The date is tried before the number, so
// text that both parsers accept becomes a date; its format is set along with the serial, which
// would otherwise show as a bare number.
void pasteCell(sheet::Workbook& b, int row, int col, const QString& text) {
    if (text.isEmpty()) {
        b.clearCell(row, col);
    } else if (const auto dt = pastedDate(text)) {
        b.setNumber(row, col, sheet::dateSerial(*dt));
        sheet::CellFormat f;
        f.numberFormat =
            dt->time() == QTime(0, 0) ? QStringLiteral("yyyy.mm.dd") : QStringLiteral("yyyy.mm.dd hh:mm:ss");
        b.format(row, col, 1, 1, f);
    } else if (const auto n = pastedNumber(text)) {
        b.setNumber(row, col, *n);
    } else {
        // Text stays text, also one that begins with "=".
        b.setText(row, col, text);
    }
}

// Rows a cell's text takes: its lines, each wrapped at the column's width
// when the cell wraps.
int shownLines(const sheet::Workbook& b, int row, int col, double size) {
    // Without wrapping the cell counts as one line, even when its text has line breaks.
    if (!b.wrapsText(row, col)) return 1;
    const double width = b.columnWidth(col) > 0 ? b.columnWidth(col) / 256.0 : 8.43;
    // Column width is counted in characters of a 10 point font, so it is scaled to the cell's
    // size: 20 characters at 12 points leave 16 a line, and a 40-character line takes (40 + 15) /
    // 16 = 3 rows. Both max calls matter: the first prevents a division by zero in a very narrow
    // column, the one in the loop lets an empty line take its row.
    const int perLine = std::max(1, int(width * 10.0 / size));
    int lines = 0;
    for (const QString& line : b.text(row, col).split('\n'))
        lines += std::max(1, int((line.size() + perLine - 1) / perLine));
    return lines;
}

// The spreadsheet's line style and weight as a line of the workbook.
sheet::CellFormat::Line borderLine(int style, int weight, TColor color) {
    // A weight matching none of these three, such as BorderCells' default 2, is drawn thin in a
    // continuous line and counts as not heavy in the dashed styles.
    constexpr int hairline = 1, medium = -4138, thick = 4;
    const bool heavy = weight == medium || weight == thick;
    QString name;
    switch (style) {
    case -4142: // none
        break;
    case -4115:
        name = heavy ? QStringLiteral("mediumDashed") : QStringLiteral("dashed");
        break;
    case -4118:
        name = weight == hairline ? QStringLiteral("hair") : QStringLiteral("dotted");
        break;
    case -4119:
        name = QStringLiteral("double");
        break;
    case 4:
        name = heavy ? QStringLiteral("mediumDashDot") : QStringLiteral("dashDot");
        break;
    case 5:
        name = heavy ? QStringLiteral("mediumDashDotDot") : QStringLiteral("dashDotDot");
        break;
    case 13:
        name = QStringLiteral("slantDashDot");
        break;
    default: // continuous
        name = weight == hairline ? QStringLiteral("hair")
               : weight == medium ? QStringLiteral("medium")
               : weight == thick  ? QStringLiteral("thick")
                                  : QStringLiteral("thin");
    }
    // The colour is written as eight hex digits, an opaque FF and then six zero-padded ones, so
    // pure blue is FF0000FF. The mask removes the alpha of rgb(), which would make the number too
    // long; clNone leaves the colour out.
    const QString rgb =
        color == clNone
            ? QString()
            : QStringLiteral("FF%1").arg(toQColor(color).rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    return {name, rgb};
}

// Points a line of text takes at a font size (12.75 for Arial 10).
double lineHeight(double size) {
    return size * 1.275;
}

// The block a range name gives, on its sheet, which becomes the active one.
sheet::CellRange namedRange(sheet::Workbook& b, const QString& name) {
    int sheetIndex = -1;
    sheet::CellRange r;
    if (!b.resolveRange(name, &sheetIndex, &r))
        throw sheet::SheetError(QStringLiteral("Nincs ilyen tartomány: %1").arg(name));
    // The switch has to happen here because callers such as SetRangeValue go on with row and
    // column numbers only, which would otherwise land on the sheet that was active before.
    if (sheetIndex != b.activeSheet()) b.setActiveSheet(sheetIndex);
    return r;
}

// The used range; an empty sheet's is its first cell, as the spreadsheet's.
sheet::CellRange usedOrFirst(const sheet::Workbook& b) {
    // The one-cell answer keeps an empty sheet from giving a 0 × 0 block, which copyToClipboard
    // would refuse with an error.
    const sheet::CellRange r = b.usedRange();
    return r.isEmpty() ? sheet::CellRange{1, 1, 1, 1} : r;
}

} // namespace

void TrXLSExport::ReportError(const QString& headline, const QString& message) {
    rlib::ShowErrorDescription(headline, message, false);
}

// Reports a missing workbook itself, so a caller that gets null only has to return and must not
// report again.
sheet::Workbook* TrXLSExport::reportedBook() {
    if (!m_book) ReportError(fromUtf8(xlsfiles::kAppError), fromUtf8(kNoWorkbook));
    return m_book.get();
}

sheet::Workbook& TrXLSExport::book() {
    if (!m_book) throw sheet::SheetError(fromUtf8(kNoWorkbook));
    return *m_book;
}

// Only SheetError is caught; other exceptions pass through. Nothing is rolled back, so what f
// changed before it threw stays in the workbook. A plain false from f, as when SelectSheet finds
// no match, is passed on without a message.
bool TrXLSExport::guarded(const std::function<bool(sheet::Workbook&)>& f) {
    sheet::Workbook* b = reportedBook();
    if (!b) return false;
    try {
        return f(*b);
    } catch (const sheet::SheetError& e) {
        ReportError(fromUtf8(xlsfiles::kAppError), e.text());
        return false;
    }
}

// A file that does not exist is no error: it gives an empty workbook, to which OpenFileName is not
// passed, so the name has to be given again when saving. When an existing file cannot be read, the
// workbook open until then is dropped as well.
bool TrXLSExport::OpenFile(bool NewFile, const QString& OpenFileName, bool CanReadOnly) {
    Q_UNUSED(CanReadOnly);
    try {
        if (NewFile || OpenFileName.isEmpty() || !QFileInfo::exists(OpenFileName))
            m_book = std::make_unique<sheet::Workbook>();
        else
            m_book = std::make_unique<sheet::Workbook>(OpenFileName);
    } catch (const sheet::SheetError& e) {
        m_book.reset();
        ReportError(fromUtf8(xlsfiles::kAppError), e.text());
        return false;
    }
    // Makes SelectRememberSheet valid from the start: without another RememberActiveSheet it
    // returns to the sheet that was active on opening.
    RememberActiveSheet();
    return true;
}

bool TrXLSExport::SaveCloseFile(bool CloseApp, bool SaveFile, const QString& SaveFileName, int FileFormat) {
    Q_UNUSED(FileFormat); // 51, 52 and -4143 all become .xlsx
    if (!m_book) return false;
    if (SaveFile) {
        // Without a name the workbook goes back to the file it came from. If that is empty too,
        // the throw below uses the same report as a failed save.
        const QString name = xlsfiles::xlsxName(SaveFileName.isEmpty() ? m_book->fileName() : SaveFileName);
        try {
            if (name.isEmpty()) throw sheet::SheetError(QStringLiteral("Nincs fájlnév."));
            m_book->save(name);
        } catch (const sheet::SheetError& e) {
            ReportError(fromUtf8(xlsfiles::kAppError), e.text());
            // Leaving before Disconnect keeps the workbook open after a failed save, even with
            // CloseApp, so the caller can try again under another name.
            return false;
        }
    }
    if (CloseApp) Disconnect();
    return true;
}

// Unsaved changes are lost here. The value array, StartRow and StartCol stay, so values copied
// from one workbook can be pasted into the next one opened.
void TrXLSExport::Disconnect() {
    m_book.reset();
    m_range = sheet::CellRange();
}

void TrXLSExport::SetVisibility(bool Visible) {
    if (!Visible) return;
    // No guard is used, so a missing workbook throws to the caller. m_written is set only after
    // the save has returned, and therefore names a file that was written.
    sheet::Workbook& b = book();
    QString path = b.fileName();
    if (path.isEmpty())
        path = xlsfiles::excelbeTarget(m_baseName.isEmpty() ? xlsfiles::readableBase(QString(), nullptr)
                                                            : m_baseName);
    b.save(path);
    m_written = path;
    if (OpenWorkbook) OpenWorkbook(path);
}

int TrXLSExport::GetSheetsCount() const {
    return m_book ? m_book->sheetCount() : 0;
}

void TrXLSExport::RememberActiveSheet() {
    m_remembered = m_book ? m_book->activeSheet() : 0;
}

void TrXLSExport::SelectRememberSheet() {
    if (m_book) m_book->setActiveSheet(m_remembered);
}

bool TrXLSExport::SelectSheet(bool NewSheet, const QString& SheetName, int SheetIndex) {
    return guarded([&](sheet::Workbook& b) {
        if (NewSheet) {
            b.addSheet(SheetName);
            return true;
        }
        // SheetIndex counts from 1 and 0 matches no sheet. Name and index are alternatives: with
        // index 2 and the name of the third sheet, the loop first sets match to 1, then to 2, and
        // the third sheet is chosen.
        int match = -1;
        for (int i = 0; i < b.sheetCount(); ++i)
            if ((!SheetName.isEmpty() && b.sheetName(i).compare(SheetName, Qt::CaseInsensitive) == 0) ||
                i + 1 == SheetIndex)
                match = i; // the last match wins
        if (match < 0) return false;
        b.setActiveSheet(match);
        return true;
    });
}

bool TrXLSExport::DeleteSheet(bool AllUnselected, const QString& SheetName) {
    return guarded([&](sheet::Workbook& b) {
        bool deleted = false;
        // Going down keeps the indexes still to be visited valid, since a deletion only moves the
        // sheets after it. The active sheet is asked for again at each step because its index can
        // move as well.
        for (int i = b.sheetCount() - 1; i >= 0; --i) {
            const bool named =
                !SheetName.isEmpty() && b.sheetName(i).compare(SheetName, Qt::CaseInsensitive) == 0;
            if (!named && !(AllUnselected && i != b.activeSheet())) continue;
            b.deleteSheet(i);
            // The remembered index follows its sheet: with 2 remembered, deleting sheet 0 makes it
            // 1. The min below covers the case when the remembered sheet was itself the last one
            // and went.
            if (i < m_remembered) --m_remembered;
            deleted = true;
        }
        m_remembered = std::min(m_remembered, b.sheetCount() - 1);
        return deleted;
    });
}

bool TrXLSExport::SetCurrentRange(int Row, int Col, int RowCount, int ColCount) {
    return guarded([&](sheet::Workbook&) {
        const sheet::CellRange r{Row, Col, RowCount, ColCount};
        // The limits are the size of an .xlsx sheet. The last row and column are tested, not the
        // counts: from row 1048576 one row fits and two do not. A refused range leaves the current
        // one as it was.
        if (Row < 1 || Col < 1 || r.isEmpty() || r.lastRow() > 1048576 || r.lastColumn() > 16384)
            throw sheet::SheetError(QStringLiteral("Hibás tartomány: %1. sor, %2. oszlop, %3 × %4 cella.")
                                        .arg(Row)
                                        .arg(Col)
                                        .arg(RowCount)
                                        .arg(ColCount));
        m_range = r;
        return true;
    });
}

bool TrXLSExport::SetStartPos(bool ClearExistingRows, bool AddToExistingRows) {
    // Set before the guard, so the start row goes back to 1 even when no workbook is open.
    // StartCol is left alone.
    m_startRow = 1;
    return guarded([&](sheet::Workbook& b) {
        // The used range is read before clearSheet, so Range() still tells which block the sheet
        // held. When rows are added to a sheet filled down to row 10, StartRow becomes 11.
        m_range = b.usedRange();
        if (ClearExistingRows) b.clearSheet();
        if (AddToExistingRows && !m_range.isEmpty()) m_startRow = m_range.lastRow() + 1;
        return true;
    });
}

// The number is tried before the text, and an empty cell gives a null QVariant. A date is stored
// as a number, so one written by SetCellValue comes back as its serial, not as a QDate. A bad
// position is reported and also gives null.
QVariant TrXLSExport::GetCellValue(int Row, int Col) {
    QVariant value;
    guarded([&](sheet::Workbook& b) {
        if (Row < 1 || Col < 1)
            throw sheet::SheetError(
                QStringLiteral("Nincs ilyen cella: %1. sor, %2. oszlop.").arg(Row).arg(Col));
        if (auto n = b.number(Row, Col))
            value = *n;
        else if (const QString t = b.text(Row, Col); !t.isEmpty())
            value = t;
        return true;
    });
    return value;
}

bool TrXLSExport::SetCellValue(int Row, int Col, const QVariant& Value, const QString& NumberFormat) {
    return guarded([&](sheet::Workbook& b) {
        if (Row < 1 || Col < 1)
            throw sheet::SheetError(
                QStringLiteral("Nincs ilyen cella: %1. sor, %2. oszlop.").arg(Row).arg(Col));
        // A copy, because dates fill in a format of their own when the caller gives none; without
        // it their serial would show as a plain number.
        QString format = NumberFormat;
        switch (Value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            b.setNumber(Row, Col, Value.toDouble());
            break;
        case QMetaType::QDate:
            b.setNumber(Row, Col, sheet::dateSerial(QDateTime(Value.toDate(), QTime(0, 0))));
            if (format.isEmpty()) format = QStringLiteral("yyyy.mm.dd");
            break;
        case QMetaType::QDateTime:
            b.setNumber(Row, Col, sheet::dateSerial(Value.toDateTime()));
            if (format.isEmpty()) format = QStringLiteral("yyyy.mm.dd hh:mm:ss");
            break;
        default:
            // Null clears the cell, while an empty but non-null string is written as text. A type
            // without a case above, such as bool, is stored as its toString text.
            if (Value.isNull())
                b.clearCell(Row, Col);
            else
                b.setText(Row, Col, Value.toString());
        }
        if (!format.isEmpty()) {
            sheet::CellFormat f;
            f.numberFormat = format;
            b.format(Row, Col, 1, 1, f);
        }
        return true;
    });
}

bool TrXLSExport::ActivateRangeSheet(QString& RangeName) {
    // The last "!" is the separator, since a quoted sheet name may contain one itself. A name
    // without any refers to the active sheet and succeeds at once.
    const qsizetype bang = RangeName.lastIndexOf('!');
    if (bang < 0) return true;
    QString name = RangeName.left(bang);
    // A quoted name loses its outer quotes and its doubled quotes become single: 'Q1 ''A''' turns
    // into Q1 'A'.
    if (name.size() >= 2 && name.startsWith('\'') && name.endsWith('\''))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    RangeName = RangeName.mid(bang + 1);
    // Index 0 matches no sheet, so the name alone decides. RangeName has lost its sheet part by
    // now, even if the sheet is not found.
    return SelectSheet(false, name, 0);
}

bool TrXLSExport::SetRangeValue(const QString& RangeName, const QVariant& Value,
                                const QString& NumberFormat) {
    sheet::CellRange r;
    if (!guarded([&](sheet::Workbook& b) {
            r = namedRange(b, RangeName);
            return true;
        }))
        return false;
    // Each cell is written through its own guard, so the first failure is reported once and ends
    // the loops; cells written before it keep the new value.
    for (int row = r.row; row <= r.lastRow(); ++row)
        for (int col = r.column; col <= r.lastColumn(); ++col)
            if (!SetCellValue(row, col, Value, NumberFormat)) return false;
    return true;
}

void TrXLSExport::SetDataSizeFromRange(const QString& RangeName) {
    m_range = namedRange(book(), RangeName);
    m_startRow = m_range.row;
    m_startCol = m_range.column;
    SetDataSize(m_range.rows, m_range.columns);
}

// Each call empties the array, even at an unchanged size, and invalidates references obtained from
// Data. The factors are widened before multiplying because a full sheet, 1048576 × 16384 cells,
// does not fit in an int.
void TrXLSExport::SetDataSize(int RowCount, int ColCount) {
    m_dataRows = std::max(RowCount, 0);
    m_dataCols = std::max(ColCount, 0);
    m_data.assign(size_t(m_dataRows) * size_t(m_dataCols), QVariant());
}

// Values lie row after row: with 3 columns, Data(2, 1) is element 3. A position outside the array
// gives a shared dummy that is emptied on each such call, so a value written there is gone at the
// next one.
QVariant& TrXLSExport::Data(int Row, int Col) {
    static QVariant outside;
    if (Row < 1 || Col < 1 || Row > m_dataRows || Col > m_dataCols) return outside = QVariant();
    return m_data[size_t(Row - 1) * size_t(m_dataCols) + size_t(Col - 1)];
}

bool TrXLSExport::CopyCellsToData() {
    // Asked once up front, so a missing workbook gives one message instead of one for each cell.
    if (!reportedBook()) return false;
    for (int r = 1; r <= m_dataRows; ++r)
        for (int c = 1; c <= m_dataCols; ++c)
            Data(r, c) = GetCellValue(m_startRow + r - 1, m_startCol + c - 1);
    return true;
}

bool TrXLSExport::copyToClipboard(const sheet::CellRange& range) {
    return guarded([&](sheet::Workbook& b) {
        if (range.isEmpty()) throw sheet::SheetError(QStringLiteral("Nincs mit másolni: a tartomány üres."));
        QString text;
        for (int r = range.row; r <= range.lastRow(); ++r) {
            QStringList cells;
            for (int c = range.column; c <= range.lastColumn(); ++c)
                cells << cellClipText(b, r, c);
            text += sheet::tabTextLine(cells);
        }
        // The clipboard is set only when the whole text is ready; an error while reading the cells
        // leaves its former content.
        QGuiApplication::clipboard()->setText(text);
        return true;
    });
}

bool TrXLSExport::CopyCellsToClipboard() {
    return copyToClipboard({m_startRow, m_startCol, m_dataRows, m_dataCols});
}

bool TrXLSExport::PasteDataToCells(bool SetAutoFilter) {
    if (!reportedBook()) return false;
    // A null element clears its cell, so an array fresh from SetDataSize blanks the block. Writing
    // stops at the first cell that fails.
    for (int r = 1; r <= m_dataRows; ++r)
        for (int c = 1; c <= m_dataCols; ++c)
            if (!SetCellValue(m_startRow + r - 1, m_startCol + c - 1, Data(r, c))) return false;
    if (SetAutoFilter && m_dataRows > 0 && m_dataCols > 0)
        m_book->setAutoFilter({m_startRow, m_startCol, m_dataRows, m_dataCols});
    return true;
}

bool TrXLSExport::PasteClipboardToCells(bool SetAutoFilter) {
    return guarded([&](sheet::Workbook& b) {
        const QString text = QGuiApplication::clipboard()->text();
        if (text.isEmpty())
            throw sheet::SheetError(QStringLiteral("A vágólapon nincs beilleszthető szöveg."));
        const QList<QStringList> lines = sheet::readTabText(text);
        int width = 0;
        for (int r = 0; r < lines.size(); ++r) {
            // Rows may differ in length, and the filter spans the widest: with rows of 3 and 5
            // fields it covers 5 columns. Cells beyond a shorter row's end are not touched, unlike
            // those of its empty fields, which are cleared.
            width = std::max(width, int(lines[r].size()));
            for (int c = 0; c < lines[r].size(); ++c)
                pasteCell(b, m_startRow + r, m_startCol + c, lines[r][c]);
        }
        if (SetAutoFilter && !lines.isEmpty())
            b.setAutoFilter({m_startRow, m_startCol, int(lines.size()), width});
        return true;
    });
}

// The block becomes the start and the size of the value array.
void TrXLSExport::takeBlock(const sheet::CellRange& range) {
    m_range = range;
    m_startRow = range.row;
    m_startCol = range.column;
    SetDataSize(range.rows, range.columns);
}

bool TrXLSExport::CopyUsedRangeToData() {
    // The block must be taken before the copy, because CopyCellsToData reads only the start and
    // size that takeBlock sets.
    if (!guarded([&](sheet::Workbook& b) {
            takeBlock(usedOrFirst(b));
            return true;
        }))
        return false;
    return CopyCellsToData();
}

bool TrXLSExport::CopyUsedRangeToClipboard() {
    return guarded([&](sheet::Workbook& b) {
               takeBlock(usedOrFirst(b));
               return true;
           }) &&
           CopyCellsToClipboard();
}

bool TrXLSExport::CopyCurrentRegionToData() {
    return guarded([&](sheet::Workbook& b) {
               // The old start is only the cell to search from; takeBlock then moves it to the
               // region's corner. Starting from C4 inside a region B2:D9, StartRow becomes 2 and
               // StartCol 2. When this step fails, the copy is not run.
               takeBlock(b.currentRegion(m_startRow, m_startCol));
               return true;
           }) &&
           CopyCellsToData();
}

bool TrXLSExport::CopyCurrentRegionToClipboard() {
    return guarded([&](sheet::Workbook& b) {
               takeBlock(b.currentRegion(m_startRow, m_startCol));
               return true;
           }) &&
           CopyCellsToClipboard();
}

bool TrXLSExport::FreezePanes(int Row, int Col) {
    return guarded([&](sheet::Workbook& b) {
        b.freezePanes({std::max(Row, 0), std::max(Col, 0)});
        return true;
    });
}

void TrXLSExport::SetColumnWidth(int Index, double Size) {
    // The workbook counts width in 1/256 of a character, so 8.43 is stored as 2158.
    book().setColumnWidth(Index, int(std::lround(Size * 256)));
}

void TrXLSExport::SetRowHeight(int Index, double Size) {
    book().setRowHeight(Index, Size);
}

// Measures the text as a copy would write it, and only its first line. Maximum limits the text
// before two characters of padding are added: a longest text of 14 with Maximum 10 gives 12
// characters, and an empty column gets 2.
void TrXLSExport::ColumnAutoFit(int Index, int Maximum) {
    sheet::Workbook& b = book();
    int chars = 0;
    for (int r = 1; r <= b.lastRow(); ++r)
        chars = std::max(chars, int(cellClipText(b, r, Index).section('\n', 0, 0).size()));
    if (Maximum > 0) chars = std::min(chars, Maximum);
    b.setColumnWidth(Index, (chars + 2) * 256);
}

void TrXLSExport::RowAutoFit(int Index, int Maximum) {
    sheet::Workbook& b = book();
    const double plain = lineHeight(b.fontSize(0, 0)); // an empty row's height
    // Starting from the plain height means small fonts cannot shrink the row; only Maximum can
    // bring it below that. Three lines at 10 points need 3 × 12.75 = 38.25 points.
    double height = plain;
    for (const int col : b.columnsOfRow(Index)) {
        if (!b.isFilled(Index, col)) continue;
        const double size = b.fontSize(Index, col);
        height = std::max(height, shownLines(b, Index, col, size) * lineHeight(size));
    }
    if (Maximum > 0) height = std::min(height, double(Maximum));
    // A row of the default height needs none of its own.
    b.setRowHeight(Index, qFuzzyCompare(height, plain) ? 0.0 : height);
}

void TrXLSExport::UsedRangeAutoFit(int MaxColWidth_, int MaxRowHeight_, bool SetColumnWidth_,
                                   bool SetRowHeight_) {
    const sheet::CellRange used = book().usedRange();
    if (used.isEmpty()) return;
    // Columns have to be fitted before rows, because RowAutoFit wraps text at the column's current
    // width. The parameters end in "_" since SetColumnWidth and the others are also members of the
    // class.
    if (SetColumnWidth_)
        for (int c = used.column; c <= used.lastColumn(); ++c)
            ColumnAutoFit(c, MaxColWidth_);
    if (SetRowHeight_)
        for (int r = used.row; r <= used.lastRow(); ++r)
            RowAutoFit(r, MaxRowHeight_);
}

bool TrXLSExport::FormatCells(int Row, int Col, int RowCount, int ColCount, const QString& NumberFormat,
                              const QString& FontName, int FontSize, TXLSCellFormats Frm) {
    return guarded([&](sheet::Workbook& b) {
        sheet::CellFormat f;
        f.numberFormat = NumberFormat;
        f.fontName = FontName;
        f.fontSize = FontSize;
        // With cfNone the three styles are not assigned at all. Without it each one is set on or
        // off, so cfBold alone also assigns false to italic and underline, and 0 assigns false to
        // all three.
        if (!(Frm & cfNone)) {
            f.bold = bool(Frm & cfBold);
            f.italic = bool(Frm & cfItalic);
            f.underline = bool(Frm & cfUnderline);
        }
        b.format(Row, Col, RowCount, ColCount, f);
        return true;
    });
}

bool TrXLSExport::BorderCells(int Row, int Col, int RowCount, int ColCount, int Border, TColor LineColor,
                              int LineWidth, int LineStyle) {
    sheet::Workbook& b = book();
    const sheet::CellFormat::Line line = borderLine(LineStyle, LineWidth, LineColor);
    const int lastRow = Row + RowCount - 1, lastCol = Col + ColCount - 1;
    // Each cell gets only the sides that Border asks for at its place. For 11 on three columns the
    // first gets its right side, the middle both and the last its left, so the outer edges stay
    // free. An inner line is thus set from both neighbours.
    for (int r = Row; r <= lastRow; ++r)
        for (int c = Col; c <= lastCol; ++c) {
            sheet::CellFormat f;
            const bool all = Border == 0;
            if (all || (Border == 7 && c == Col) || (Border == 11 && c > Col)) f.left = line;
            if (all || (Border == 10 && c == lastCol) || (Border == 11 && c < lastCol)) f.right = line;
            if (all || (Border == 8 && r == Row) || (Border == 12 && r > Row)) f.top = line;
            if (all || (Border == 9 && r == lastRow) || (Border == 12 && r < lastRow)) f.bottom = line;
            if (Border == 5) f.diagonalDown = line;
            if (Border == 6) f.diagonalUp = line;
            // Cells on which no line falls, such as the inner ones when only an edge is drawn, are
            // not formatted at all.
            if (f.hasBorders()) b.format(r, c, 1, 1, f);
        }
    return true;
}

bool TrXLSExport::SetPageZoom(int Zoom, int FitToPagesTall, int FitToPagesWide, int Orientation) {
    return guarded([&](sheet::Workbook& b) {
        if (Zoom >= 1 && !xlsfiles::zoomInRange(Zoom)) throw sheet::SheetError(xlsfiles::zoomError(Zoom));
        // Starts from the present setup, so settings not touched here are kept. Scale and fitting
        // exclude each other: Zoom 80 stores scale 80 and no page counts, while Zoom 0 with one
        // page wide stores scale 0 and fitWide 1.
        sheet::PageSetup page = b.pageSetup();
        page.scale = Zoom >= 1 ? Zoom : 0;
        page.fitTall = Zoom >= 1 ? 0 : std::max(FitToPagesTall, 0);
        page.fitWide = Zoom >= 1 ? 0 : std::max(FitToPagesWide, 0);
        if (Orientation == 1) page.orientation = sheet::PageSetup::Orientation::Portrait;
        if (Orientation == 2) page.orientation = sheet::PageSetup::Orientation::Landscape;
        b.setPageSetup(page);
        return true;
    });
}

void TrXLSExport::SetWindowZoom(int Zoom) {
    // The workbook is asked for first, so a missing one throws even when Zoom is 0 and nothing
    // would change.
    sheet::Workbook& b = book();
    if (Zoom == 0) return;
    if (!xlsfiles::zoomInRange(Zoom)) throw sheet::SheetError(xlsfiles::zoomError(Zoom));
    b.setWindowZoom(Zoom);
}
