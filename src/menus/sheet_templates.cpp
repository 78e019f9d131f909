/*
 * Builds the empty spreadsheet templates in code, the weekly layouts and the two-week flyers. Each
 * layout function fills a Builder: texts, looks and sizes go straight into its workbook, while
 * merged blocks and page settings collect in its PageSpec. save() then writes the workbook to a
 * scratch file and copies it part by part to the target, and pagedSheet adds the collected
 * settings to the sheet's XML on the way. writeTemplate picks the layout by file name, and
 * writeAllTemplates runs it for each name that templateNames gives.
 */
#include "menus/sheet_templates.h"

#include "menus/week_sheet.h"
#include "platform/sheet/cellref.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/zippackage.h"

#include <QDir>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace menus {

namespace {

using sheet::CellFormat;
using VAlign = sheet::CellFormat::VAlign;

// UTF-8 bytes, so they are read with QString::fromUtf8. Index 0 is Monday; the flyers use the
// first six.
const char* const kDayNames[7] = {"Hétfő", "Kedd", "Szerda", "Csütörtök", "Péntek", "Szombat", "Vasárnap"};
const char* const kMenuLabels[3] = {"A menü", "B menü", "C menü"};
constexpr int kWidthUnit = 256; // column widths in 1/256 character

// What the workbook layer does not write itself: merged blocks, the page.
struct PageSpec {
    // row and column count from 1 (column 1 is A), while rows and columns are sizes: the last row
    // of the block is row + rows - 1.
    struct Merge {
        int row, column, rows, columns;
    };
    std::vector<Merge> merges;
    bool landscape = true;
    int fitHeight = 1;                // pages down; 0 = as many as needed
    std::vector<int> breaksAfterRows; // manual page breaks
};

// A book under construction, with the blocks to merge.
struct Builder {
    sheet::Workbook book;
    PageSpec page;

    // A width of 13 characters is stored as 13 × 256 = 3328; a fraction of a unit is cut off.
    void width(int column, double characters) { book.setColumnWidth(column, int(characters * kWidthUnit)); }
    void text(int row, int column, const QString& t, const CellFormat& f = {}) {
        book.setText(row, column, t);
        look(row, column, 1, 1, f);
    }
    void look(int row, int column, int rows, int columns, const CellFormat& f) {
        book.format(row, column, rows, columns, f);
    }
    // A merged block holding the look (and the text, when given) of its first cell.
    void block(int row, int column, int rows, int columns, const CellFormat& f,
               const QString& t = QString()) {
        // Without a text the block still gets its look and its merge, and its first cell stays
        // empty.
        if (!t.isEmpty()) book.setText(row, column, t);
        // The look goes to every cell of the block, because a spreadsheet draws the border of a
        // merged block from its outer cells.
        look(row, column, rows, columns, f);
        // A block of one cell is not recorded as a merge; the menu labels of flyerFront, one row
        // high, are such blocks.
        if (rows > 1 || columns > 1) page.merges.push_back({row, column, rows, columns});
    }
};

CellFormat font(double size, bool bold = false) {
    CellFormat f;
    f.fontName = QStringLiteral("Arial");
    f.fontSize = size;
    f.bold = bold;
    return f;
}
// Works on a copy of the format, so calls can be nested around font() without changing a shared
// one.
CellFormat boxed(CellFormat f, bool wrap = true, VAlign v = VAlign::Top) {
    f.thinBorders = true;
    f.wrap = wrap;
    f.vertical = v;
    return f;
}

// ---- the weekly landscape layouts

void weeklyLayout(Builder& b, const SheetLayout& layout) {
    // Column 1 holds the row labels and day d stands in column 1 + d, so seven days end in column
    // 8.
    const int last = 1 + layout.days;
    b.width(1, 13);
    // Fewer days get wider columns, which keeps the sheet about equally wide: 7 × 26 = 182, 6 × 30
    // = 180, 5 × 36 = 180 characters.
    for (int c = 2; c <= last; ++c)
        b.width(c, layout.days == 7 ? 26 : layout.days == 6 ? 30 : 36);
    b.look(1, 2, 1, 1, font(10, true));         // owner
    b.look(2, 2, 1, 1, font(9));                // address
    // Heading and period run from column 3 to the last one, last - 2 columns: with seven days,
    // columns 3 to 8.
    b.block(1, 3, 1, last - 2, font(14, true)); // heading
    b.block(2, 3, 1, last - 2, font(11, true)); // period
    b.book.setRowHeight(1, 20);
    b.text(4, 1, QStringLiteral("Nap"), boxed(font(9, true), false, VAlign::Center));
    b.text(5, 1, QStringLiteral("Dátum"), boxed(font(9, true), false, VAlign::Center));
    for (int d = 1; d <= layout.days; ++d) {
        b.text(4, 1 + d, QString::fromUtf8(kDayNames[d - 1]), boxed(font(10, true), false, VAlign::Center));
        b.look(5, 1 + d, 1, 1, boxed(font(9, true), false, VAlign::Center));
    }
    for (int i = 1; i <= layout.blocks; ++i) {
        // Each block takes two rows from row 6 on: block 1 has rows 6 and 7, block 2 rows 8 and 9.
        // The label in column 1 is merged over both; the day cells stay separate, bold in the
        // upper row and small in the lower.
        const int row = 4 + 2 * i;
        b.block(row, 1, 2, 1, boxed(font(10, true), true, VAlign::Center));
        b.look(row, 2, 1, layout.days, boxed(font(9, true)));
        b.look(row + 1, 2, 1, layout.days, boxed(font(7)));
        b.book.setRowHeight(row, 52);
        b.book.setRowHeight(row + 1, 62);
    }
    b.page.landscape = true;
    b.page.fitHeight = 1;
}

// ---- the two-week flyer

// One side of a week: `left` is the first column of the half (A or L/I),
// days from `firstRow`, `rowsPerMenu` rows for each of the three menus.
void menuRows(Builder& b, int left, int lastColumn, int firstRow, int rowsPerMenu, bool nutrients) {
    const int dishColumn = left + 2;
    // With two rows per menu a day takes 6 rows, so six days from row 8 fill rows 8 to 43; with
    // one row per menu they fill 8 to 25. What the callers place below must start after that.
    const int dayRows = 3 * rowsPerMenu;
    for (int day = 0; day < 6; ++day) {
        const int top = firstRow + day * dayRows;
        b.block(top, left, dayRows, 1, boxed(font(10, true), true, VAlign::Center),
                QString::fromUtf8(kDayNames[day]));
        for (int m = 0; m < 3; ++m) {
            const int row = top + m * rowsPerMenu;
            b.block(row, left + 1, rowsPerMenu, 1, boxed(font(8, true), true, VAlign::Center),
                    QString::fromUtf8(kMenuLabels[m]));
            // This branch writes row and row + 1 whatever rowsPerMenu is, so it needs rowsPerMenu
            // to be 2, as both callers with nutrients pass; any other value would leave gaps or
            // make merges overlap.
            if (nutrients) {
                // The nutrient line, and the allergens under it.
                b.block(row, dishColumn, 1, lastColumn - dishColumn + 1, boxed(font(7)));
                b.block(row + 1, dishColumn, 1, lastColumn - dishColumn + 1, boxed(font(7)));
                b.book.setRowHeight(row, 22);
                b.book.setRowHeight(row + 1, 22);
            } else {
                // The dish text is one merged cell over all rows of the menu. Its height stays
                // about the same either way: one row of 30 or two of 16.
                b.block(row, dishColumn, rowsPerMenu, lastColumn - dishColumn + 1, boxed(font(9, true)));
                for (int r = row; r < row + rowsPerMenu; ++r)
                    b.book.setRowHeight(r, rowsPerMenu == 1 ? 30 : 16);
            }
        }
    }
}

// The head of a side: title, validity line at `validityColumn`, issuer.
void sideHead(Builder& b, int left, int lastColumn, int row, int validityColumn, const QString& title) {
    b.text(row, left, title, font(14, true));
    // The validity and issuer blocks are laid out without text. The validity block starts at
    // validityColumn, so the title to its left must keep clear of that column.
    b.block(row, validityColumn, 1, lastColumn - validityColumn + 1, font(9, true));
    b.block(row + 1, left + 1, 1, lastColumn - left, font(10, true));
}

void captions(Builder& b, int left, int row, const QString& dishCaption, int lastColumn) {
    b.text(row, left, QStringLiteral("Nap"), boxed(font(8, true), false, VAlign::Center));
    b.text(row, left + 1, QStringLiteral("Menü"), boxed(font(8, true), false, VAlign::Center));
    // Spans the same columns as the dish cells in menuRows, from left + 2 to lastColumn; with left
    // 1 and last 11 that is nine columns.
    b.block(row, left + 2, 1, lastColumn - left - 1, boxed(font(8, true), false, VAlign::Center),
            dishCaption);
}

// Columns of a half: day, menu, text, then narrow columns up to the last.
void halfWidths(Builder& b, int left, int lastColumn) {
    // The fifth column, left + 4, is wider because the validity line starts there in the sheets
    // that use these widths.
    b.width(left, 10);
    b.width(left + 1, 7);
    b.width(left + 2, 30);
    b.width(left + 3, 4);
    b.width(left + 4, 14);
    for (int c = left + 5; c <= lastColumn; ++c)
        b.width(c, 3);
}

const QString kDishes = QStringLiteral("Ételek");
const QString kValues = QStringLiteral("Tápérték és allergének ( egy adag )");
const QString kFront = QStringLiteral("ÉTLAP");
const QString kBack = QStringLiteral("TÁPÉRTÉK");

void flyerOneSheet(Builder& b) {
    // Two equal halves side by side, columns 1 to 11 (A to K) and 12 to 22 (L to V), one for each
    // week.
    for (int left : {1, 12}) {
        const int last = left + 10;
        halfWidths(b, left, last);
        // Front: rows 1 – 53.
        sideHead(b, left, last, 2, left + 4, kFront);
        captions(b, left, 7, kDishes, last);
        menuRows(b, left, last, 8, 2, false);
        // The menu rows end at 43, so the notice in rows 45 to 50 is clear of them and of the
        // closing line in row 53.
        b.block(45, left + 1, 6, last - left, boxed(font(8), true, VAlign::Top));
        b.block(53, left + 2, 1, last - left - 1, font(9, true));
        // Back: rows 63 – 114.
        sideHead(b, left, last, 63, left + 4, kBack);
        captions(b, left, 69, kValues, last);
        menuRows(b, left, last, 70, 2, true);
        // The nutrient rows run from 70 to 105, and this block follows directly in row 106. Merged
        // blocks must not overlap, so a change of firstRow or rowsPerMenu has to move it too.
        b.block(106, left + 1, 6, last - left, boxed(font(8), true, VAlign::Top));
        b.block(114, left + 2, 1, last - left - 1, font(9, true));
    }
    b.page.landscape = true;
    b.page.fitHeight = 2;
    // The break falls in the empty rows between the front (up to 53) and the back (from 63).
    // Together with two pages down, each side gets its own page.
    b.page.breaksAfterRows = {60};
}

void flyerFront(Builder& b) {
    const QString before = QStringLiteral(
        "A változás jogát fenntartjuk. Felhívjuk figyelmét, hogy ételrendelését abban az esetben tudjuk "
        "biztosítani, ha a tiszta ételhordó időben a rendelkezésünkre áll,");
    const QString middle = QStringLiteral(
        "illetve nem tesz eleget, úgy étel igénylése alapján csak \"A\" menüt tudunk biztosítani! Az "
        "ételrendelés csak a kiszállítást megelőző nap 11 óráig mondható le személyesen,");
    for (int left : {1, 9}) {
        const int last = left + 7;
        b.width(left, 10);
        b.width(left + 1, 7);
        b.width(left + 2, 34);
        for (int c = left + 3; c <= last; ++c)
            b.width(c, 5);
        sideHead(b, left, last, 2, left + 4, kFront);
        captions(b, left, 7, kDishes, last);
        // One row per menu ends the days at row 25, which leaves rows 27 to 30 for the notice and
        // row 32 for the closing line.
        menuRows(b, left, last, 8, 1, false);
        const CellFormat notice = boxed(font(8), true, VAlign::Top);
        b.block(27, left + 1, 1, last - left, notice, before);
        b.block(28, left + 1, 1, last - left, notice);
        b.block(29, left + 1, 1, last - left, notice, middle);
        b.block(30, left + 1, 1, last - left, notice);
        // Rows 27 and 29 carry the fixed texts and are 34 high; rows 28 and 30 have only the look
        // and are 22 high.
        for (int r = 27; r <= 30; ++r)
            b.book.setRowHeight(r, r % 2 ? 34 : 22);
        b.block(32, left + 2, 1, last - left - 1, font(9, true));
    }
    b.page.landscape = true;
}

void flyerBack(Builder& b) {
    // Same columns as flyerOneSheet, but the rows start at the top again, as this side is a
    // workbook of its own: days in rows 8 to 43, closing line in row 53.
    for (int left : {1, 12}) {
        const int last = left + 10;
        halfWidths(b, left, last);
        sideHead(b, left, last, 2, left + 4, kBack);
        captions(b, left, 7, kValues, last);
        menuRows(b, left, last, 8, 2, true);
        b.block(53, left + 2, 1, last - left - 1, font(9, true));
    }
    b.page.landscape = true;
}

// ---- the page and the merged blocks, into the sheet's XML

pugi::xml_node childBefore(pugi::xml_node parent, const char* name, const char* before) {
    // The sheet format prescribes the order of a worksheet's children, so a new node goes in front
    // of the one that must follow it; if that one is absent, the new node goes to the end.
    if (pugi::xml_node next = parent.child(before)) return parent.insert_child_before(name, next);
    return parent.append_child(name);
}

// Adds the parts in the order the format demands: sheetPr, mergeCells, pageMargins, pageSetup,
// rowBreaks. Spreadsheet programs may report a file with another order as damaged. Apart from
// pageMargins no existing node is looked for, so the XML passed in must not already hold the
// others.
QByteArray pagedSheet(const QByteArray& xml, const PageSpec& page) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
        throw sheet::SheetError(QStringLiteral("A munkalap nem olvasható vissza."));
    pugi::xml_node ws = doc.child("worksheet");
    pugi::xml_node pr = ws.prepend_child("sheetPr");
    // Without fitToPage the fitToWidth and fitToHeight values of pageSetup have no effect.
    pr.append_child("pageSetUpPr").append_attribute("fitToPage").set_value("1");
    // The format does not allow an empty mergeCells, so it is left out when there is nothing to
    // merge.
    if (!page.merges.empty()) {
        pugi::xml_node merges = childBefore(ws, "mergeCells", "pageMargins");
        merges.append_attribute("count").set_value(int(page.merges.size()));
        for (const PageSpec::Merge& m : page.merges) {
            // A block at row 8, column 1 with 6 rows and 1 column gives "A8:A13".
            const QString ref = sheet::cellRef(m.row, m.column) + QLatin1Char(':') +
                                sheet::cellRef(m.row + m.rows - 1, m.column + m.columns - 1);
            merges.append_child("mergeCell").append_attribute("ref").set_value(ref.toUtf8().constData());
        }
    }
    pugi::xml_node margins = ws.child("pageMargins");
    if (!margins) margins = ws.append_child("pageMargins");
    for (const char* side : {"left", "right", "top", "bottom"}) {
        // Removed first, because append_attribute would add a second attribute of the same name
        // and make the XML invalid. The header and footer margins are left as they are.
        margins.remove_attribute(side);
        margins.append_attribute(side).set_value("0.4");
    }
    pugi::xml_node setup = ws.insert_child_after("pageSetup", margins);
    setup.append_attribute("paperSize").set_value("9");
    setup.append_attribute("orientation").set_value(page.landscape ? "landscape" : "portrait");
    setup.append_attribute("fitToWidth").set_value("1");
    setup.append_attribute("fitToHeight").set_value(page.fitHeight);
    if (!page.breaksAfterRows.empty()) {
        pugi::xml_node breaks = ws.insert_child_after("rowBreaks", setup);
        breaks.append_attribute("count").set_value(int(page.breaksAfterRows.size()));
        breaks.append_attribute("manualBreakCount").set_value(int(page.breaksAfterRows.size()));
        for (int r : page.breaksAfterRows) {
            pugi::xml_node brk = breaks.append_child("brk");
            // The id of a break is the row above it: 60 starts the new page with row 61.
            brk.append_attribute("id").set_value(r);
            brk.append_attribute("max").set_value("16383");
            brk.append_attribute("man").set_value("1");
        }
    }
    std::string out;
    struct Writer : pugi::xml_writer {
        std::string* s;
        void write(const void* data, size_t size) override {
            s->append(static_cast<const char*>(data), size);
        }
    } writer;
    // Must be set before doc.save, which calls write() with the output in pieces; each piece is
    // appended to out.
    writer.s = &out;
    // Raw format adds no indentation or line breaks to the sheet.
    doc.save(writer, "", pugi::format_raw);
    return QByteArray::fromStdString(out);
}

void save(Builder& b, const QString& path) {
    // Declared before the reader, so it is destroyed after it, and the scratch folder is removed
    // only once the reader is gone.
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw sheet::SheetError(QStringLiteral("Nincs hely az ideiglenes fájlnak."));
    const QString plain = scratch.filePath(QStringLiteral("plain.xlsx"));
    b.book.save(plain);
    const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    sheet::ZipReader in(plain);
    sheet::ZipWriter out(path);
    for (const QString& name : in.names()) {
        // Folder entries of the archive carry no data and are not copied.
        if (name.endsWith(QLatin1Char('/'))) continue;
        const QByteArray data = in.read(name);
        // The other parts are copied with their content unchanged; the Builder fills a single
        // sheet, so sheet1.xml is the one to complete.
        out.add(name, name == sheetPart ? pagedSheet(data, b.page) : data);
    }
    out.commit();
}

} // namespace

// writeAllTemplates relies on this list, so each name here must be one that writeTemplate can
// resolve: a weekly layout's own name or one of the three flyers.
QStringList templateNames() {
    QStringList names;
    for (const SheetLayout& l : sheetLayouts())
        names << l.templateName();
    names << kFlyerOneSheetTemplate << kFlyerFrontTemplate << kFlyerBackTemplate;
    return names;
}

void writeTemplate(const QString& name, const QString& folder) {
    Builder b;
    if (name == kFlyerOneSheetTemplate) {
        flyerOneSheet(b);
    } else if (name == kFlyerFrontTemplate) {
        flyerFront(b);
    } else if (name == kFlyerBackTemplate) {
        flyerBack(b);
    } else {
        QString code = name;
        code.chop(5); // ".xlsx"
        // The ending is checked before the lookup, so a name without ".xlsx" is refused even if
        // its shortened form happens to match a layout.
        const SheetLayout* layout = name.endsWith(QLatin1String(".xlsx")) ? sheetLayout(code) : nullptr;
        // Thrown before the folder is made, so an unknown name leaves nothing on disk.
        if (!layout) throw std::invalid_argument("no such template: " + name.toStdString());
        weeklyLayout(b, *layout);
    }
    if (!QDir().mkpath(folder))
        throw sheet::SheetError(QStringLiteral("A mappa nem hozható létre: %1").arg(folder));
    save(b, folder + QLatin1Char('/') + name);
}

void writeAllTemplates(const QString& folder) {
    // The first failure ends the run; templates written before it stay in the folder.
    for (const QString& name : templateNames())
        writeTemplate(name, folder);
}

} // namespace menus
