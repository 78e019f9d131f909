#pragma once
// A prepared report: pages of positioned texts, lines, rectangles and
// pictures in millimetres from the paper's top-left corner. The report is
// rendered into this model once; the preview, the printer and every export
// draw or read the same model, so no event runs again.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

struct TextStyle {
    QString family = QStringLiteral("Arial"); // design name; see fontFor()
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

// A run of rich text: a piece of text in its own style. "\r" or "\n" starts
// a new paragraph.
struct TextRun {
    QString text;
    TextStyle style;
};

enum class BandKind {
    Title,           // first page only, under the page header
    PageHeader,      // every page (the first one too with firstPageHeader)
    ColumnHeader,    // every page, under the page header (and the title)
    GroupHeader,     // when its group starts
    Detail,          // once per row of the report's dataset
    SubDetailHeader, // before the rows of a sub-detail
    SubDetail,       // once per row of a sub-detail's dataset
    SubDetailFooter, // after the rows of a sub-detail
    GroupFooter,     // when its group ends
    Summary,         // once after the last row
    PageFooter       // bottom of every page (the last one too with lastPageFooter)
};

enum class ItemKind { Text, Line, Rect, Picture };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;  // mm; for a line, from top-left to bottom-right
    QString name; // the element's name ("" for anonymous)
    int row = -1; // the printed band this item belongs to (its order)
    BandKind band = BandKind::Detail;
    // Text
    QString text;              // plain text (also the joined text of runs)
    std::vector<TextRun> runs; // rich text; empty = plain text in `style`
    TextStyle style;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    // A memo or rich text of fixed size whose text needs more height than
    // its box, or a name too wide for its box at the smallest size: the
    // rest is cut off when drawn.
    bool clipped = false;
    QColor background; // invalid = transparent
    // What a data text shows, for the exports: the number or date that the
    // text prints (invalid for labels and for texts a handler rewrote into
    // something else), and the format it printed with.
    QVariant value;
    QString format;
    bool pageNumber = false;
    // A number or a code too wide for its box even at the smallest size: it prints "###".
    bool overflow = false;
    // Line and rectangle
    QColor penColor = Qt::black;
    double penWidth = 0.2; // mm
    QColor fill;           // invalid = no fill
    // Picture, stretched to rect
    QImage image;
};

struct Page {
    std::vector<PageItem> items;
};

struct Document {
    QSizeF paperSize{210, 297}; // mm, portrait A4; landscape swaps
    bool landscape = false;
    QString title;
    std::vector<Page> pages;
    // Captions of the columns where a number or a code did not fit and printed "###";
    // the print names them once, under its last band.
    QStringList overflowColumns;

    int pageCount() const { return int(pages.size()); }
    QSizeF pageSize() const { return landscape ? paperSize.transposed() : paperSize; }
    // Texts of one page in reading order (top to bottom, left to right).
    QStringList texts(int page) const;
    // All texts of the document in page and reading order.
    QStringList allTexts() const;
    // The first item of a page with the given name, or null.
    const PageItem* find(int page, const QString& name) const;
    // Every text item with the given name, in page order.
    std::vector<const PageItem*> findAll(const QString& name) const;
};

} // namespace report
