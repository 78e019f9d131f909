#pragma once
// An .xlsx workbook held in memory: a new one (one sheet) or one opened from
// a template whose styles, shared strings and other parts are kept as they
// are. Cells are addressed by row and column from 1. Text is always written
// as a string cell, never read as a formula; formulas only go through
// setFormula. Saving replaces the target file only when the new one is
// complete. Large exports use StreamWriter instead.
#include "platform/sheet/sheetlook.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sheet {

// Changes to the look of cells; unset members keep what the cell has.
struct CellFormat {
    std::optional<bool> bold, italic, underline;
    QString numberFormat; // spreadsheet format code ("#,##0.00"); empty = unchanged
    QString fontName;     // empty = unchanged
    double fontSize = 0;  // 0 = unchanged
    std::optional<bool> wrap;
    enum class VAlign { Unchanged, Top, Center, Bottom } vertical = VAlign::Unchanged;
    bool thinBorders = false; // thin lines on every side
    // A line of a side: a style of the spreadsheet's ("thin", "medium",
    // "dashed", ...; empty: no line) in a colour ("FF0000FF"; empty: automatic).
    struct Line {
        QString style, rgb;
    };
    // Sides set here replace the cell's own; the others stay.
    std::optional<Line> left, right, top, bottom, diagonalDown, diagonalUp;
    bool hasBorders() const {
        return thinBorders || left || right || top || bottom || diagonalDown || diagonalUp;
    }
    QString bordersKey() const {
        QString key;
        for (const auto* l : {&left, &right, &top, &bottom, &diagonalDown, &diagonalUp})
            key += *l ? QStringLiteral("|%1/%2").arg((*l)->style, (*l)->rgb) : QStringLiteral("|-");
        return key;
    }
};

enum class CellType { Empty, Text, Number, Boolean, Formula, Error };

// A cell as a list fills it: the text a grid shows, and what the workbook
// stores: a number, or a date (QDate, QDateTime), with its format code; a
// cell without such a value is a string cell of its text.
struct Cell {
    QString text;
    QVariant value;
    QString format;
    bool isEmpty() const { return text.isEmpty() && !value.isValid(); }
};

// The spreadsheet serial of a day and time (day 1 = 1900-01-01, as 1899-12-30 is day 0).
double dateSerial(const QDateTime& dt);

// A sheet name that spreadsheet programs accept (they drop a sheet with a bad
// name, and its data): each of [ ] : * ? / \ becomes "_", apostrophes at the
// ends go, at most 31 characters; an empty name gives `fallback`. A name that
// `taken` holds (any case) gets a number: "Lista (2)", "Lista (3)".
QString sheetNameFor(const QString& wanted, const QStringList& taken = {},
                     const QString& fallback = QStringLiteral("Munka1"));

class Workbook {
  public:
    Workbook();                             // new workbook, one sheet "Munka1"
    explicit Workbook(const QString& path); // opens a file; throws SheetError
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    QString fileName() const { return m_path; } // the file opened or last saved

    // --- sheets (index from 0)
    int sheetCount() const;
    QString sheetName(int index) const;
    int findSheet(const QString& name) const; // case-insensitive; -1 when absent
    // Becomes the active sheet; the name is made acceptable (sheetNameFor),
    // an empty one gives "Munka<n>".
    int addSheet(const QString& name = QString());
    int activeSheet() const { return m_active; }
    void setActiveSheet(int index);
    // Removes a worksheet; the sheet after it (or the one before the last)
    // becomes active when it was. Names local to the sheet go with it. The
    // last worksheet cannot go. Throws SheetError.
    void deleteSheet(int index);

    // --- cells of the active sheet
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);
    void setBoolean(int row, int column, bool value); // a logical cell (TRUE, FALSE)
    // A list's cell: its number or date with the cell's format code, else its text.
    void setCell(int row, int column, const Cell& cell);
    // A1 formula without "=" ("SUM(B2:B5)"); a leading "=" is dropped.
    void setFormula(int row, int column, const QString& formula);
    void clearCell(int row, int column);
    void clearSheet(); // removes every cell, keeping column widths

    CellType cellType(int row, int column) const;
    // Text of a cell: the string, a number as stored ("12.5"), a formula's
    // cached value; "" when empty.
    QString text(int row, int column) const;
    std::optional<double> number(int row, int column) const;
    std::optional<bool> boolean(int row, int column) const; // none unless a logical cell
    QString formula(int row, int column) const;
    int styleIndex(int row, int column) const; // the cell's style (0 = default)
    bool isBold(int row, int column) const;
    QString numberFormat(int row, int column) const; // format code of the cell's style
    double fontSize(int row, int column) const;      // points of the cell's font
    bool wrapsText(int row, int column) const;
    // The line of a side ("left", "right", "top", "bottom", "diagonal") of the cell's border.
    CellFormat::Line border(int row, int column, const QString& side) const;
    std::vector<int> columnsOfRow(int row) const; // the columns holding a cell, in order

    // The block of used cells: last row and column holding a cell (0 = none).
    int lastRow() const;
    int lastColumn() const;
    // From the first to the last row and column holding a cell; empty when none does.
    CellRange usedRange() const;
    // Whether a cell holds a value (a number, a formula, a text that is not empty).
    bool isFilled(int row, int column) const;
    // The block of filled cells around a cell, bounded by empty rows and
    // columns on every side, as the spreadsheet's current region is.
    CellRange currentRegion(int row, int column) const;
    // A reference ("B2:D5", "$B$2", "'Munka 2'!A1") or a defined name of the
    // workbook (one of the active sheet first): its sheet and block. False
    // when it names no block of a worksheet.
    bool resolveRange(const QString& name, int* sheet, CellRange* range) const;

    // --- layout
    void format(int row, int column, int rowCount, int columnCount, const CellFormat& format);
    void setColumnWidth(int column, int width256);  // width in 1/256 of a character
    int columnWidth(int column) const;              // 1/256 character; 0 = default width
    void setRowHeight(int row, double points);      // 0 gives the row back its default height
    std::optional<double> rowHeight(int row) const; // points; none = the default height

    // --- view and print of the active sheet
    void freezePanes(const FrozenPanes& frozen); // {0, 0} unfreezes
    FrozenPanes frozenPanes() const;
    void setWindowZoom(int percent); // 10 to 400; 0 = the reader's default
    int windowZoom() const;          // 0 when not set
    void setPageSetup(const PageSetup& page);
    PageSetup pageSetup() const;
    // The filter buttons over a block's first row; an empty block removes them.
    void setAutoFilter(const CellRange& range);
    CellRange autoFilter() const;

    // --- pictures of the active sheet (PNG or JPEG), anchored in their cells
    void addPicture(const Picture& picture); // throws SheetError
    // Removes the pictures whose corner lies in the block.
    void removePictures(const CellRange& area);
    std::vector<Picture> pictures() const;

    // Writes the workbook; an existing file is overwritten. Throws SheetError.
    void save(const QString& path);

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_active = 0;
    QString m_path;
};

} // namespace sheet
