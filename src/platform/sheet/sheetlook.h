#pragma once
// What a worksheet holds besides its cells: frozen panes, the window's zoom,
// the print setup, an auto-filter and pictures anchored in cells. Workbook
// and StreamWriter write them alike.
#include <QByteArray>
#include <QString>

namespace sheet {

// A block of cells from (row, column), rows × columns of them; empty when
// either count is 0.
struct CellRange {
    int row = 0, column = 0, rows = 0, columns = 0;
    bool isEmpty() const { return rows <= 0 || columns <= 0; }
    int lastRow() const { return row + rows - 1; }
    int lastColumn() const { return column + columns - 1; }
    // "B2:D5", "B2" for a single cell, "" when empty.
    QString ref() const;
    bool operator==(const CellRange&) const = default;
};

// Reads "B2:D5", "$B$2", "b2:d5"; false for anything else.
bool parseRangeRef(const QString& ref, CellRange* range);

// Rows above and columns left of the scrolling part of the window.
struct FrozenPanes {
    int rows = 0, columns = 0;
    bool operator==(const FrozenPanes&) const = default;
};

// How the sheet prints: a scale in per cent, or (scale 0) fitted into so
// many pages across and down; the orientation when not Unchanged.
struct PageSetup {
    int scale = 0;
    int fitWide = 0, fitTall = 0;
    enum class Orientation { Unchanged, Portrait, Landscape } orientation = Orientation::Unchanged;
    bool fitsToPages() const { return scale <= 0 && (fitWide > 0 || fitTall > 0); }
    bool isEmpty() const { return scale <= 0 && !fitsToPages() && orientation == Orientation::Unchanged; }
    bool operator==(const PageSetup&) const = default;
};

// A picture whose top-left corner lies in a cell, offset from the cell's
// corner; sizes and offsets in pixels at 96 per inch.
struct Picture {
    int row = 0, column = 0;
    int offsetX = 0, offsetY = 0;
    int width = 0, height = 0;
    QByteArray data;     // PNG or JPEG bytes
    bool shadow = false; // a soft shadow to the lower right
    QString name;        // shown by the spreadsheet; empty = "Kép <n>"
};

// The view and print settings of one sheet as a new workbook writes them.
struct SheetLook {
    FrozenPanes frozen;
    int zoom = 0; // per cent of the window; 0 = the reader's default
    PageSetup page;
    CellRange autoFilter;
};

} // namespace sheet
