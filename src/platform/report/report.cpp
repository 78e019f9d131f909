/*
 * Turns a banded report into a Document of positioned page items. prepare() resets the state of
 * the run, opens the first page and walks the master data set; printRow feeds the aggregates for a
 * row and then emits its bands. A body band goes from emitBand through layoutBand, which makes
 * page items with y relative to the band, to placeBody, which chooses the page, and to takeItems,
 * which shifts the items into m_doc. These steps share m_y, m_pageHasBody, m_footerHeight and
 * m_pending. Fields are read from the current row at layout time, so the cursor must stand on the
 * right row before a band is emitted.
 */
#include "platform/report/report.h"

#include "platform/base/huformat.h"
#include "platform/db/dataset.h"
#include "platform/report/formatter.h"
#include "platform/report/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

// ---------------------------------------------------------------- Element

double Element::result() const {
    switch (func) {
    case AggregateFunc::Sum:
        return m_sum;
    case AggregateFunc::Count:
        return double(m_count);
    case AggregateFunc::Average:
        // With nothing accumulated the average is 0 instead of a division by zero; minimum and
        // maximum fall back to 0 in the same way.
        return m_count ? m_sum / double(m_count) : 0.0;
    case AggregateFunc::Min:
        return m_count ? m_min : 0.0;
    case AggregateFunc::Max:
        return m_count ? m_max : 0.0;
    }
    return 0;
}

// The count goes up last, because a zero count marks the first value, which replaces m_min and
// m_max instead of being compared with their reset value. After 5 and 8 the minimum is 5; compared
// with the initial 0 it would have stayed 0.
void Element::accumulate(double v) {
    m_sum += v;
    m_min = m_count ? std::min(m_min, v) : v;
    m_max = m_count ? std::max(m_max, v) : v;
    ++m_count;
}

// The zeros in m_min and m_max are not bounds; the zero count makes the next accumulate()
// overwrite them.
void Element::resetAggregate() {
    m_sum = m_min = m_max = 0;
    m_count = 0;
}

// ---------------------------------------------------------------- Band

Element& Band::add(ElementKind kind, const QRectF& box) {
    // Elements are held by pointer, so a reference returned here stays valid while more elements
    // are added to the band. The font is the report's at the time of this call, so set the report
    // font before building the bands.
    auto e = std::make_unique<Element>();
    e->kind = kind;
    e->box = box;
    e->font = m_report->font;
    e->m_band = this;
    m_elements.push_back(std::move(e));
    return *m_elements.back();
}

Element& Band::label(const QString& text, const QRectF& box, Qt::Alignment alignment) {
    Element& e = add(ElementKind::Label, box);
    e.text = text;
    e.alignment = alignment;
    return e;
}

Element& Band::dataText(const QString& field, const QRectF& box, const QString& format,
                        Qt::Alignment alignment) {
    Element& e = add(ElementKind::DataText, box);
    e.field = field;
    e.format = format;
    e.alignment = alignment;
    return e;
}

// elementValue() prefers this function to a field and calls it anew each time the band is laid
// out.
Element& Band::expression(std::function<QVariant()> value, const QRectF& box, const QString& format,
                          Qt::Alignment alignment) {
    Element& e = add(ElementKind::DataText, box);
    e.value = std::move(value);
    e.format = format;
    e.alignment = alignment;
    return e;
}

// The fixed text is printed only while the element has neither a value function nor a field; see
// printValue().
Element& Band::memo(const QString& text, const QRectF& box, bool autoStretch) {
    Element& e = add(ElementKind::Memo, box);
    e.text = text;
    e.wordWrap = true;
    e.autoStretch = autoStretch;
    return e;
}

Element& Band::richText(std::vector<TextRun> runs, const QRectF& box, Qt::Alignment alignment) {
    Element& e = add(ElementKind::RichText, box);
    e.runs = std::move(runs);
    e.wordWrap = true;
    e.alignment = alignment;
    return e;
}

Element& Band::picture(const QImage& image, const QRectF& box) {
    Element& e = add(ElementKind::Picture, box);
    e.picture = image;
    return e;
}

// The zero height matters: layoutBand() recognises a horizontal rule by it and moves such a rule
// in a stretched band instead of lengthening it.
Element& Band::hLine(double x, double y, double width, double penWidth) {
    Element& e = add(ElementKind::Line, QRectF(x, y, width, 0));
    e.penWidth = penWidth;
    return e;
}

// A vertical rule has a real height, so with stretchToBand its lower end is pulled down to the
// band's bottom.
Element& Band::vLine(double x, double y, double height, double penWidth) {
    Element& e = add(ElementKind::Line, QRectF(x, y, 0, height));
    e.penWidth = penWidth;
    return e;
}

Element& Band::rect(const QRectF& box, double penWidth) {
    Element& e = add(ElementKind::Rect, box);
    e.penWidth = penWidth;
    return e;
}

Element& Band::systemData(SystemData what, const QRectF& box, const QString& prefix,
                          Qt::Alignment alignment) {
    Element& e = add(ElementKind::SystemData, box);
    e.system = what;
    e.text = prefix;
    e.alignment = alignment;
    return e;
}

// For Count the field is not read: each row fed adds one, whatever the field holds.
Element& Band::aggregate(AggregateFunc func, const QString& field, const QRectF& box, const QString& format,
                         Qt::Alignment alignment) {
    Element& e = add(ElementKind::Aggregate, box);
    e.func = func;
    e.field = field;
    e.format = format;
    e.alignment = alignment;
    return e;
}

// Returns the first match when names repeat, and null when there is none.
Element* Band::element(const QString& name) const {
    for (const auto& e : m_elements)
        if (e->name == name) return e.get();
    return nullptr;
}

// ---------------------------------------------------------------- Report

struct Report::Placed {
    Band* band = nullptr;
    bool print = false;
    // The final height after stretching, which may exceed the band's design height; page breaks
    // are decided with it.
    double height = 0;
    std::vector<PageItem> items; // y relative to the band's top
    // Page numbers that a handler left alone: they follow the band when it
    // moves to the next page.
    std::vector<std::pair<size_t, const Element*>> pageNumbers;
};

// Constructor and destructor are defined here because Placed is complete only from this point on,
// and deleting m_footer, a unique_ptr to it, needs the full type.
Report::Report() = default;
Report::~Report() = default;

// The caller takes ownership of the returned pointer.
Band* Report::newBand(BandKind kind) {
    return new Band(this, kind);
}

// Creates the band on first request, so a mere question whether the report has one must go through
// hasBand(), as the layout code does.
Band& Report::band(BandKind kind) {
    for (auto& b : m_single)
        if (b->m_kind == kind) return *b;
    m_single.emplace_back(newBand(kind));
    return *m_single.back();
}

bool Report::hasBand(BandKind kind) const {
    return std::any_of(m_single.begin(), m_single.end(), [kind](const auto& b) { return b->m_kind == kind; });
}

// The order of the calls is the nesting: printRows() treats the first group as the outermost. The
// header is kept with the next band so that it does not stand alone at the foot of a page.
Group& Report::addGroup(const QString& name, const QString& keyField) {
    auto g = std::make_unique<Group>();
    g->name = name;
    g->field = keyField;
    g->m_header.reset(newBand(BandKind::GroupHeader));
    g->m_header->keepWithNext = true;
    g->m_footer.reset(newBand(BandKind::GroupFooter));
    m_groups.push_back(std::move(g));
    return *m_groups.back();
}

// The field stays empty; groupKey() asks the key function first.
Group& Report::addGroup(const QString& name, std::function<QVariant()> key) {
    Group& g = addGroup(name, QString());
    g.key = std::move(key);
    return g;
}

Group* Report::group(const QString& name) const {
    for (const auto& g : m_groups)
        if (g->name == name) return g.get();
    return nullptr;
}

// All three bands get the sub-detail's data set, so an element without a set of its own reads the
// sub-detail's row and not the master row.
SubDetail& Report::addSubDetail(const QString& name, db::DataSet* ds) {
    auto s = std::make_unique<SubDetail>();
    s->name = name;
    s->dataSet = ds;
    s->m_header.reset(newBand(BandKind::SubDetailHeader));
    s->m_band.reset(newBand(BandKind::SubDetail));
    s->m_footer.reset(newBand(BandKind::SubDetailFooter));
    for (Band* b : {s->m_header.get(), s->m_band.get(), s->m_footer.get()})
        b->m_dataSet = ds;
    m_subs.push_back(std::move(s));
    return *m_subs.back();
}

SubDetail* Report::subDetail(const QString& name) const {
    for (const auto& s : m_subs)
        if (s->name == name) return s.get();
    return nullptr;
}

// The order is fixed: single bands, then groups, then sub-details. element() and bandNamed()
// depend on it when a name occurs twice, since they keep the first match.
void Report::forEachBand(const std::function<void(Band&)>& f) const {
    for (const auto& b : m_single)
        f(*b);
    for (const auto& g : m_groups) {
        f(*g->m_header);
        f(*g->m_footer);
    }
    for (const auto& s : m_subs) {
        f(*s->m_header);
        f(*s->m_band);
        f(*s->m_footer);
    }
}

Element* Report::element(const QString& name) const {
    Element* found = nullptr;
    forEachBand([&](Band& b) {
        // forEachBand() cannot be stopped early, so the test keeps a later band from replacing the
        // match.
        if (!found) found = b.element(name);
    });
    return found;
}

Band* Report::bandNamed(const QString& name) const {
    Band* found = nullptr;
    forEachBand([&](Band& b) {
        if (!found && b.name == name) found = &b;
    });
    return found;
}

// An unknown name gives 0. Group and sub-detail totals are reset once their footer has been
// emitted, so asking for one after that also gives 0.
double Report::aggregate(const QString& elementName) const {
    const Element* e = element(elementName);
    return e ? e->result() : 0.0;
}

// The document is moved out, so the report no longer counts as prepared and prepare() has to run
// again for another one.
Document Report::takeDocument() {
    m_prepared = false;
    return std::move(m_doc);
}

// The source is chosen from the nearest outwards: the value function, then the field in the
// element's own data set, the band's, and last the report's. Without a source the result is an
// invalid QVariant.
QVariant Report::elementValue(Element& e) {
    if (e.value) return e.value();
    if (e.field.isEmpty()) return QVariant();
    db::DataSet* ds = e.dataSet ? e.dataSet : (e.m_band->m_dataSet ? e.m_band->m_dataSet : dataSet);
    if (!ds) return QVariant();
    return ds->field(e.field).value();
}

// Without a key function, a field or a data set the key is an invalid QVariant. Two of these
// compare equal, so such a group never causes a break itself and closes only with an outer group
// or at the end.
QVariant Report::groupKey(Group& g) {
    if (g.key) return g.key();
    if (!dataSet || g.field.isEmpty()) return QVariant();
    return dataSet->field(g.field).value();
}

namespace {

// A band with a height but no elements is not empty: it is laid out and takes up its space.
bool isEmptyBand(const Band& b) {
    return b.elements().empty() && b.height <= 0;
}

// The number or date that a data text shows, for the exports. A handler
// may have rewritten the text: a number it still shows is read back from
// it. Text values stay text unless they hold a date ("2019.06.02") or a
// number with a decimal comma ("-70,44"), which codes never do.
QVariant shownValue(const QVariant& value, const QString& text, const QString& computed) {
    if (text.trimmed().isEmpty()) return QVariant();
    // After a rewrite the original value no longer describes the print. A number is read back from
    // the new text, so 5 rewritten to a printed 7 exports 7; a date or a string exports no value.
    if (text != computed) {
        if (!isNumeric(value)) return QVariant();
        const std::optional<PrintedNumber> n = readPrintedNumber(text);
        return n ? QVariant(n->value) : QVariant();
    }
    if (isNumeric(value) || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value;
    if (value.typeId() != QMetaType::QString) return QVariant();
    const QString t = value.toString().trimmed();
    // "2019.06.02" has 10 characters and 11 with a closing dot; other lengths are not tried as
    // dates.
    if (t.size() >= 10 && t.size() <= 11)
        if (const std::optional<QDate> d = hu::parseDate(t)) return *d;
    // Digits alone are not enough to make a string a number: "1500" has no decimals and stays
    // text, since it may be a code.
    const std::optional<PrintedNumber> n = readPrintedNumber(t);
    if (n && (n->decimals > 0 || n->suffix.contains(QLatin1Char(',')))) return n->value;
    return QVariant();
}

// A code ("00100000281", "19-00001", "A011") is one word holding a digit;
// names have blanks or no digits.
bool isCode(const QString& text) {
    // fitText() relies on this to decide what may be cut: "A011" becomes "###" when it does not
    // fit, while a name is clipped.
    const QString t = text.trimmed();
    return !t.isEmpty() && !t.contains(QLatin1Char(' ')) &&
           std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// These kinds are completed by placeText(); pictures, lines and rectangles are already complete
// after printValue().
bool isTextKind(ElementKind k) {
    return k == ElementKind::Label || k == ElementKind::DataText || k == ElementKind::Memo ||
           k == ElementKind::RichText || k == ElementKind::SystemData || k == ElementKind::Aggregate;
}

} // namespace

// What an element prints: its value and text by kind; a picture or a rule
// goes into the item as it is.
void Report::printValue(Element& e, PrintEvent& ev, PageItem& it) {
    switch (e.kind) {
    case ElementKind::Label:
        ev.text = e.text;
        break;
    case ElementKind::DataText:
        ev.value = elementValue(e);
        ev.text = printText(e.format, ev.value);
        break;
    case ElementKind::Memo:
        // A memo bound to a function or a field prints that value even when it is empty; its fixed
        // text is no fallback.
        if (e.value || !e.field.isEmpty()) {
            ev.value = elementValue(e);
            ev.text = printText(e.format, ev.value);
        } else {
            ev.text = e.text;
        }
        break;
    case ElementKind::RichText:
        ev.runs = e.richValue ? e.richValue() : e.runs;
        break;
    case ElementKind::SystemData:
        switch (e.system) {
        case SystemData::PageNumber:
            // This is the page open during layout. If the band moves on to a new page,
            // renumberPages() writes the text again.
            ev.value = m_page;
            break;
        case SystemData::DetailNumber:
            // printRow() raises the number before it emits the bands of the row, so the first row
            // shows 1.
            ev.value = m_detailNo;
            break;
        case SystemData::Date:
            ev.value = m_printTime.date();
            break;
        case SystemData::Time:
            ev.value = m_printTime.time();
            break;
        case SystemData::DateTime:
            ev.value = m_printTime;
            break;
        case SystemData::ReportTitle:
            ev.value = title;
            break;
        }
        // renumberPages() rebuilds this text from the same prefix and format; the two must stay
        // alike.
        ev.text = e.text + formatValue(e.format, ev.value);
        break;
    case ElementKind::Aggregate:
        // The total as it stands now. In a detail band it is a running total that includes the
        // current row, because printRow() feeds the aggregates before it emits the band.
        ev.value = e.result();
        ev.text = printText(e.format, ev.value);
        break;
    case ElementKind::Picture:
        it.kind = ItemKind::Picture;
        it.image = e.picture;
        break;
    case ElementKind::Line:
    case ElementKind::Rect:
        it.kind = e.kind == ElementKind::Line ? ItemKind::Line : ItemKind::Rect;
        it.penColor = e.penColor;
        it.penWidth = e.penWidth;
        it.fill = e.fill;
        break;
    }
}

// A text element's item: its text or runs, colours, value and format; shrunk
// to fit, stretched (the band's height h with it) or marked clipped.
void Report::placeText(Element& e, PrintEvent& ev, const QString& computed, PageItem& it, const Band& band,
                       double& h) {
    it.kind = ItemKind::Text;
    it.runs = std::move(ev.runs);
    // For rich text the plain text is joined from the runs, so the tests on it.text below work for
    // both forms.
    if (it.runs.empty()) {
        it.text = ev.text;
    } else {
        for (const TextRun& r : it.runs)
            it.text += r.text;
    }
    it.style.color = ev.color;
    it.background = ev.background;
    it.pageNumber = e.kind == ElementKind::SystemData && e.system == SystemData::PageNumber;
    if (e.kind != ElementKind::Label && e.kind != ElementKind::RichText) {
        // The value has to be set before fitText(), which uses it to tell numbers from names. The
        // format is passed on only while the text is still the computed one.
        it.value = shownValue(ev.value, ev.text, computed);
        if (ev.text == computed) it.format = e.format;
    }
    if (e.shrinkToFit && !ev.clipped && !e.autoStretch && !e.wordWrap && it.runs.empty() &&
        (e.kind == ElementKind::DataText || e.kind == ElementKind::Aggregate ||
         e.kind == ElementKind::SystemData))
        fitText(it, e);
    if (e.autoStretch) {
        // The box only grows; a short text keeps its design height. With a box top at 2, a needed
        // height of 11 and a stretchGap of 1 the band becomes at least 14 high.
        const double needed = textHeight(it);
        if (needed > it.rect.height()) {
            it.rect.setHeight(needed);
            h = std::max(h, it.rect.bottom() + band.stretchGap);
        }
    } else if ((e.kind == ElementKind::Memo || e.kind == ElementKind::RichText) && !it.text.isEmpty()) {
        // The margin of 0.01 keeps rounding in the measured height from marking a text that just
        // fits.
        it.clipped = textHeight(it) > it.rect.height() + 0.01;
    }
    // A handler can add the clipped mark but cannot take away one that was found by measuring.
    it.clipped = it.clipped || ev.clipped;
}

// Runs the onPrint handlers and reads the current row, so it is called once per printed band and
// not to try out a height. The items get their final x here, while y stays relative to the band
// until takeItems().
Report::Placed Report::layoutBand(Band& band) {
    Placed pl;
    pl.band = &band;
    pl.items.reserve(band.m_elements.size() + 1);
    double h = band.height;
    std::vector<size_t> toBand; // items that end at the band's bottom
    // The background goes in first so that it comes before the other items; its rectangle is
    // filled in at the end, when the height is known.
    if (band.background.isValid()) {
        PageItem bg;
        bg.kind = ItemKind::Rect;
        bg.penWidth = 0;
        bg.fill = band.background;
        pl.items.push_back(bg);
    }
    for (const auto& ep : band.m_elements) {
        Element& e = *ep;
        if (!e.enabled) continue;
        PageItem it;
        it.name = e.name;
        // Only the left margin is added; the vertical position is not known before the band is
        // placed.
        it.rect = e.box.translated(margins.left(), 0);
        it.style = e.font;
        it.alignment = e.alignment;
        it.wordWrap = e.wordWrap;
        PrintEvent ev{e, QVariant(), QString(), {}, e.font.color, e.background, true};
        printValue(e, ev, it);
        const QString computed = ev.text;
        if (e.onPrint) {
            e.onPrint(ev);
            // A handler that wrote a number with all its digits leaves its scale to the print.
            if (ev.text != computed && e.format.isEmpty() &&
                (e.kind == ElementKind::DataText || e.kind == ElementKind::Aggregate))
                if (const std::optional<PrintedNumber> n = readPrintedNumber(ev.text);
                    n && n->decimals > kPrintDecimals && !n->grouped && n->suffix.isEmpty())
                    ev.text = printText(QString(), n->value);
        }
        if (!ev.visible) continue;
        if (e.kind == ElementKind::SystemData && e.system == SystemData::PageNumber && ev.text == computed &&
            ev.runs.empty())
            pl.pageNumbers.emplace_back(pl.items.size(), &e);
        if (isTextKind(e.kind)) placeText(e, ev, computed, it, band, h);
        if (e.stretchToBand) toBand.push_back(pl.items.size());
        // A rule at the band's edge keeps its whole pen inside the band.
        const double pen = it.kind == ItemKind::Line ? it.penWidth / 2 : 0;
        // The band grows to hold every visible element. A rule at 10 with a pen of 0.4 needs 10.2,
        // as half the pen lies below its line.
        h = std::max(h, it.rect.bottom() + pen);
        pl.items.push_back(std::move(it));
    }
    // A second pass is needed because h is final only after all elements have been laid out. In a
    // band of height 10 that grew to 14, a horizontal rule at 9.5 moves to 13.5; other items get
    // their bottom at 14.
    for (size_t index : toBand) {
        QRectF& r = pl.items[index].rect;
        // A rule across the band keeps its distance from the band's bottom.
        if (pl.items[index].kind == ItemKind::Line && r.height() == 0)
            r.moveTop(r.top() + h - band.height);
        else
            r.setBottom(h);
    }
    if (band.background.isValid()) {
        const QSizeF page = landscape ? paperSize.transposed() : paperSize;
        // The front item is the background only because it was added before the loop over the
        // elements.
        pl.items.front().rect = QRectF(margins.left(), 0, page.width() - margins.left() - margins.right(), h);
    }
    pl.height = h;
    pl.print = true;
    return pl;
}

// Smallest size a shrinking text may take: a share of its design size,
// never below what still reads on paper.
constexpr double kFloorPoints = 5;
// Both limits meet in fitText(): the larger of the two applies, but never more than the design
// size.
constexpr double kFloorShare = 0.6;

void Report::fitText(PageItem& it, const Element& e) {
    if (it.text.isEmpty() || it.text.contains(QLatin1Char('\n')) || it.text.contains(QLatin1Char('\r')))
        return;
    // The quick width may be off by a hundredth of a millimetre, so the early exit below asks for
    // 0.2 to spare; closer cases are measured exactly.
    const double room = it.rect.width() + 0.01;
    // Most texts fit by far: the font's advances tell them apart quickly.
    if (quickTextWidth(it) < room - 0.2) return;
    const double width = textWidth(it);
    if (width <= room) return;
    const double design = it.style.pointSize;
    // A design size of 10 may shrink to 6, one of 7 only to 5, and one of 4 stays at 4, since the
    // floor is never above the design size.
    const double floor = std::min(design, std::max(kFloorPoints, design * kFloorShare));
    // Widths grow with the size: start from the proportional size and step down.
    for (double size = std::floor(design * room / width * 10) / 10; size >= floor - 1e-9; size -= 0.1) {
        // The first size tried is rounded down to a tenth: at design size 10, with 30 of room and
        // a width of 36, it is 8.3. The loop then steps down by 0.1, as text need not scale
        // exactly with its size; the 1e-9 lets the floor itself be tried despite rounding.
        it.style.pointSize = size;
        if (textWidth(it) <= room) return;
    }
    // The value tells a number even if its text holds blanks, such as grouped digits; isCode()
    // covers codes that are plain strings.
    if (!isNumeric(it.value) && !isCode(it.text)) {
        // A name keeps what fits at the floor size; its box clips the rest.
        it.style.pointSize = floor;
        it.clipped = true;
        return;
    }
    // A number or a code is never cut: it says that it did not fit, and the print says where.
    it.text = QStringLiteral("###");
    it.overflow = true;
    // The marks are short, so they return to the design size and drop to the floor size only if
    // they are still too wide.
    it.style.pointSize = design;
    if (textWidth(it) > room) it.style.pointSize = floor;
    const QString column = columnCaption(e);
    // Each caption is listed once, in the order of first overflow, however many rows are affected;
    // placeOverflowNote() prints the list.
    if (!m_doc.overflowColumns.contains(column)) m_doc.overflowColumns << column;
}

// The caption over an element: the header label that shares the most of
// its width (a caption over several columns shares little with each).
QString Report::columnCaption(const Element& e) const {
    const Element* best = nullptr;
    double bestShare = 0;
    forEachBand([&](Band& b) {
        // Labels in the element's own band stand beside it, not over it, so they are no
        // candidates.
        if (&b == e.m_band) return;
        switch (b.kind()) {
        case BandKind::PageHeader:
        case BandKind::ColumnHeader:
        case BandKind::Title:
        case BandKind::GroupHeader:
        case BandKind::SubDetailHeader:
            break;
        default:
            return;
        }
        for (const auto& c : b.m_elements) {
            // Labels whose text a handler supplies are the frame's, not captions.
            if (c->kind != ElementKind::Label || !c->enabled || c->onPrint || c->text.trimmed().isEmpty())
                continue;
            const double overlap =
                std::min(c->box.right(), e.box.right()) - std::max(c->box.left(), e.box.left());
            if (overlap <= 0) continue;
            // The share is the common width over the total width covered by both boxes. For an
            // element from 20 to 40, a caption from 18 to 42 scores 20/24, about 0.83, while one
            // from 0 to 60 scores 20/60, about 0.33, and loses.
            const double span =
                std::max(c->box.right(), e.box.right()) - std::min(c->box.left(), e.box.left());
            const double share = overlap / span;
            // On an equal share the label with the greater top in its band wins, which of two
            // stacked captions is the one nearer to the data.
            if (share > bestShare + 1e-9 ||
                (best && std::fabs(share - bestShare) <= 1e-9 && c->box.top() > best->box.top())) {
                best = c.get();
                bestShare = share;
            }
        }
    });
    // A caption broken over several lines is joined into one, so that it reads well in the note.
    if (best) return best->text.simplified();
    return e.name.isEmpty() ? e.field : e.name;
}

// The columns where a number or a code printed "###", named once under the last band.
void Report::placeOverflowNote() {
    if (m_doc.overflowColumns.isEmpty()) return;
    // placeBody() and takeItems() read the page-break flag and the kind from the band, so the note
    // needs one; it must live until placeBody() returns.
    const std::unique_ptr<Band> note(newBand(BandKind::Summary));
    const QSizeF page = landscape ? paperSize.transposed() : paperSize;
    Placed pl;
    pl.band = note.get();
    PageItem it;
    it.name = QStringLiteral("tulcsordulas");
    it.text = QStringLiteral("A \"###\" jelű értékek nem fértek el az oszlopukban: ") +
              m_doc.overflowColumns.join(QStringLiteral(", ")) + QLatin1Char('.');
    it.style = font;
    it.style.pointSize = 7;
    it.style.italic = true;
    it.wordWrap = true;
    // The height of 1 is provisional: textHeight() needs the width to break the lines, and then
    // gives the real height.
    it.rect = QRectF(margins.left(), 1, page.width() - margins.left() - margins.right(), 1);
    it.rect.setHeight(textHeight(it));
    pl.height = it.rect.bottom() + 0.5;
    pl.print = true;
    pl.items.push_back(std::move(it));
    placeBody(pl);
}

// Works on a copy because takeItems() empties what it is given; the caller's Placed keeps its
// items.
void Report::placeItems(const Placed& placed, double top) {
    Placed copy = placed;
    takeItems(copy, top);
}

// Adds to the last page of m_doc, so startPage() must have run. The items are moved out and the
// list is cleared, which means that a Placed can be taken only once.
void Report::takeItems(Placed& placed, double top) {
    Page& page = m_doc.pages.back();
    // All items of one band share a row number, which counts on over the pages from 0.
    const int row = m_row++;
    for (PageItem& it : placed.items) {
        it.rect.translate(0, top);
        it.row = row;
        it.band = placed.band->kind();
        page.items.push_back(std::move(it));
    }
    placed.items.clear();
}

// The lowest y a body band may reach. On a page 297 high with a bottom margin of 10 and a footer
// of 12 it is 275. It holds only after startPage() has laid out the footer.
double Report::bodyBottom() const {
    const QSizeF page = landscape ? paperSize.transposed() : paperSize;
    return page.height() - margins.bottom() - m_footerHeight;
}

// The page number goes up first, so that the bands laid out here already print the new one. These
// bands do not set m_pageHasBody: a page with only headers still counts as fresh for placeBody().
void Report::startPage() {
    ++m_page;
    m_doc.pages.emplace_back();
    m_y = margins.top();
    m_pageHasBody = false;
    m_footer.reset();
    m_footerHeight = 0;
    auto pageBand = [&](BandKind kind) {
        if (!hasBand(kind)) return;
        Band& b = band(kind);
        if (!b.enabled || isEmptyBand(b)) return;
        bool print = true;
        if (b.beforePrint) b.beforePrint(b, print);
        if (!print) return;
        Placed pl = layoutBand(b);
        // Page bands go straight onto the page and not through placeBody(), which could start
        // another page from within this one.
        takeItems(pl, m_y);
        m_y += pl.height;
        if (b.afterPrint) b.afterPrint(b);
    };
    if (m_page > 1 || firstPageHeader) pageBand(BandKind::PageHeader);
    if (m_page == 1) pageBand(BandKind::Title);
    pageBand(BandKind::ColumnHeader);
    // The footer is laid out now so that its height is kept free; it is
    // placed at the bottom when the page is finished.
    if (hasBand(BandKind::PageFooter)) {
        Band& f = band(BandKind::PageFooter);
        if (f.enabled && !isEmptyBand(f)) {
            bool print = true;
            if (f.beforePrint) f.beforePrint(f, print);
            if (print) {
                // The footer's values and handlers see the data as it stands when the page opens,
                // not when it closes; only afterPrint waits until the footer is placed.
                m_footer = std::make_unique<Placed>(layoutBand(f));
                m_footerHeight = m_footer->height;
            }
        }
    }
}

// Without lastPageFooter the last page gets no footer, though its height was kept free. Dropping
// m_footer at the end keeps it from being placed twice.
void Report::finishPage(bool last) {
    if (m_footer && (!last || lastPageFooter)) {
        const QSizeF page = landscape ? paperSize.transposed() : paperSize;
        placeItems(*m_footer, page.height() - margins.bottom() - m_footerHeight);
        if (m_footer->band->afterPrint) m_footer->band->afterPrint(*m_footer->band);
    }
    m_footer.reset();
}

// Must run before takeItems(), while the stored indexes still point into placed.items. Texts
// changed by a handler are not in the list and stay as they are.
void Report::renumberPages(Placed& placed) {
    for (const auto& [index, e] : placed.pageNumbers)
        placed.items[index].text = e->text + formatValue(e->format, m_page);
}

// Places a band of the body (with the keep-with-next bands held back for
// it) on the current page, or on a new one when they do not fit together.
void Report::placeBody(Placed& placed) {
    double height = placed.height;
    bool newPage = placed.band->forceNewPage;
    for (const Placed& p : m_pending) {
        height += p.height;
        newPage = newPage || p.band->forceNewPage;
    }
    // A page without body content is never left: a band taller than the page is placed on it
    // anyway, and a forced break leaves no blank page. With the limit at 275 and m_y at 250, a
    // held header of 8 and a band of 15 end at 273 and fit; with a band of 20 they would reach
    // 278, so both move.
    if (m_pageHasBody && (newPage || m_y + height > bodyBottom() + 1e-6)) {
        finishPage(false);
        startPage();
        for (Placed& p : m_pending)
            renumberPages(p);
        renumberPages(placed);
    }
    for (Placed& p : m_pending) {
        takeItems(p, m_y);
        m_y += p.height;
    }
    m_pending.clear();
    takeItems(placed, m_y);
    m_y += placed.height;
    m_pageHasBody = true;
}

// Keep-with-next bands that no band followed are placed on their own.
void Report::flushPending() {
    // The last held band is taken off the list first and placed as the main one; placeBody() then
    // puts the remaining ones before it, so the order is kept and they break together.
    if (m_pending.empty()) return;
    Placed last = std::move(m_pending.back());
    m_pending.pop_back();
    placeBody(last);
}

// Pass beforePrintDone when the caller has already run the band's beforePrint, so that it does not
// run twice. The result is false when the band is disabled, empty or refused by its handler.
bool Report::emitBand(Band& band, bool beforePrintDone) {
    if (!band.enabled) return false;
    if (isEmptyBand(band)) {
        flushPending();
        // An empty band prints nothing but may still start a new page.
        if (band.forceNewPage && m_pageHasBody) {
            finishPage(false);
            startPage();
        }
        return false;
    }
    if (!beforePrintDone && band.beforePrint) {
        bool print = true;
        band.beforePrint(band, print);
        if (!print) return false;
    }
    Placed pl = layoutBand(band);
    if (band.keepWithNext)
        m_pending.push_back(std::move(pl));
    else
        placeBody(pl);
    // For a keep-with-next band this runs right after layout, while the band may still be waiting
    // in m_pending without a page.
    if (band.afterPrint) band.afterPrint(band);
    return true;
}

void Report::feedAggregates(Band* scopeOwner, db::DataSet* ds, bool masterScope) {
    // An aggregate named on a sub-detail's dataset counts that sub-detail's
    // rows wherever it sits (a grand total of lines in a group footer or the
    // summary), not the master rows.
    auto subDetailSet = [this](db::DataSet* set) {
        return set && std::any_of(m_subs.begin(), m_subs.end(),
                                  [set](const auto& s) { return s->enabled && s->dataSet == set; });
    };
    auto feed = [&](Band& b, bool onlyOfThisSet) {
        for (const auto& e : b.m_elements) {
            if (e->kind != ElementKind::Aggregate) continue;
            // On a master row, aggregates that name an enabled sub-detail's set are skipped; on a
            // sub-detail row, the master bands feed only those naming that set. A grand total of
            // lines in the summary thus grows once per line and not once more per master row.
            if (onlyOfThisSet ? e->dataSet != ds : masterScope && subDetailSet(e->dataSet)) continue;
            double v = 0;
            // Count needs no value; the zero passed on only raises the counter.
            if (e->func != AggregateFunc::Count) {
                if (e->value)
                    v = e->value().toDouble();
                else if (!e->field.isEmpty()) {
                    db::DataSet* src = e->dataSet ? e->dataSet : ds;
                    if (src) v = src->field(e->field).asFloat();
                }
            }
            e->accumulate(v);
        }
    };
    auto feedMasterBands = [&](bool onlyOfThisSet) {
        for (const auto& b : m_single)
            feed(*b, onlyOfThisSet);
        for (const auto& g : m_groups) {
            feed(*g->m_header, onlyOfThisSet);
            feed(*g->m_footer, onlyOfThisSet);
        }
    };
    if (masterScope) {
        feedMasterBands(false);
    } else {
        // A sub-detail's own bands take every aggregate for its row, with or without a named data
        // set; the master bands follow with the filtered pass.
        for (const auto& s : m_subs)
            if (s->m_band.get() == scopeOwner) {
                feed(*s->m_header, false);
                feed(*s->m_band, false);
                feed(*s->m_footer, false);
            }
        feedMasterBands(true);
    }
}

void Report::resetAggregates(Band& band) {
    for (const auto& e : band.m_elements)
        if (e->kind == ElementKind::Aggregate) e->resetAggregate();
}

// One row of the data set: the detail band, then each sub-detail with its rows.
void Report::printRow() {
    // The detail handler decides about the whole row: when it refuses, the row is not numbered,
    // feeds no totals and prints no sub-details. This is why it runs here and not inside
    // emitBand().
    Band* detailBand = hasBand(BandKind::Detail) ? &band(BandKind::Detail) : nullptr;
    bool print = true;
    if (detailBand && detailBand->enabled && detailBand->beforePrint)
        detailBand->beforePrint(*detailBand, print);
    if (!print) return;
    ++m_detailNo;
    // Feeding comes before printing, so that totals shown in the detail band include this row.
    feedAggregates(nullptr, dataSet, true);
    if (detailBand) emitBand(*detailBand, true);
    for (const auto& s : m_subs) {
        if (!s->enabled) continue;
        if (s->beforeRows) s->beforeRows();
        db::DataSet* sds = s->dataSet;
        if (!sds) continue;
        if (!sds->isActive()) sds->open();
        // The rows are walked from the start for every master row. When there are none, header and
        // footer are skipped too, unless printIfEmpty is set.
        sds->first();
        if (sds->eof() && !s->printIfEmpty) continue;
        emitBand(*s->m_header);
        for (; !sds->eof(); sds->next()) {
            bool sprint = true;
            // As with the master row, a refused line must not reach the totals, so the handler
            // runs before the aggregates are fed.
            if (s->m_band->enabled && s->m_band->beforePrint) s->m_band->beforePrint(*s->m_band, sprint);
            if (!sprint) continue;
            feedAggregates(s->m_band.get(), sds, false);
            emitBand(*s->m_band, true);
        }
        emitBand(*s->m_footer);
        // The reset follows the footer, which still shows the totals, and makes them start afresh
        // for the next master row.
        resetAggregates(*s->m_header);
        resetAggregates(*s->m_band);
        resetAggregates(*s->m_footer);
    }
}

// Emit first, then reset: the footer is laid out from totals that the reset clears for the next
// group.
void Report::printGroupFooter(Group& g) {
    emitBand(*g.m_footer);
    resetAggregates(*g.m_header);
    resetAggregates(*g.m_footer);
}

// The keys are in the order of the groups, so an index into the result is also a group level.
std::vector<QVariant> Report::groupKeys(const std::vector<Group*>& groups) {
    std::vector<QVariant> k;
    for (Group* g : groups)
        k.push_back(groupKey(*g));
    return k;
}

// Every row of the data set (one without a data set), with the headers and
// footers of the groups it opens and closes. False when there was no row.
bool Report::printRows(const std::vector<Group*>& groups) {
    bool any = false;
    if (!dataSet) {
        any = true;
        printRow();
    } else {
        if (!dataSet->isActive()) dataSet->open();
        dataSet->first();
        if (!dataSet->eof()) {
            any = true;
            std::vector<QVariant> current = groupKeys(groups);
            for (Group* g : groups)
                emitBand(g->header());
            for (;;) {
                printRow();
                dataSet->next();
                if (dataSet->eof()) break;
                std::vector<QVariant> next = groupKeys(groups);
                size_t level = 0;
                // Finds the outermost group whose key changed; every group inside it breaks too,
                // even with an equal key. From keys A, 1 to B, 1 the level is 0, so both groups
                // close and open again.
                while (level < next.size() && next[level] == current[level])
                    ++level;
                if (level < next.size()) {
                    // Footers show the last row of their group: step back for them.
                    dataSet->prior();
                    // Footers close from the innermost group outwards. The index is tested before
                    // it is lowered, so the unsigned count ends properly at level 0.
                    for (size_t i = groups.size(); i-- > level;)
                        printGroupFooter(*groups[i]);
                    // Undoes the step back, so that the new headers, from the outermost inwards,
                    // read the first row of their group.
                    dataSet->next();
                    for (size_t i = level; i < groups.size(); ++i)
                        emitBand(groups[i]->header());
                }
                current = std::move(next);
            }
            // At the end of the data every group is still open and closes here, the innermost
            // first.
            for (size_t i = groups.size(); i-- > 0;)
                printGroupFooter(*groups[i]);
        }
    }
    return any;
}

bool Report::prepare() {
    m_prepared = false;
    m_doc = Document();
    m_pending.clear();
    // Totals may be left from an earlier run; those of the summary and other single bands are
    // cleared nowhere else.
    forEachBand([this](Band& b) { resetAggregates(b); });
    m_page = 0;
    m_detailNo = 0;
    m_row = 0;
    // The time is taken once, so every page shows the same one even when a long run passes
    // midnight.
    m_printTime = m_fixedTime.isValid() ? m_fixedTime : QDateTime::currentDateTime();
    // A refusal leaves an empty document and returns false. Paper, orientation and title are
    // copied only after this call, so the handler may still change them.
    if (beforePrint && !beforePrint(*this)) return false;

    m_doc.paperSize = paperSize;
    m_doc.landscape = landscape;
    m_doc.title = title;

    std::vector<Group*> groups;
    for (const auto& g : m_groups)
        if (g->enabled) groups.push_back(g.get());

    // The first page's header sees the first row, as every later page's
    // header sees the row that opens its page.
    if (dataSet) {
        if (!dataSet->isActive()) dataSet->open();
        dataSet->first();
    }
    startPage();
    const bool any = printRows(groups);
    // No rows is not a failure: the page begun above is dropped and the document has no pages, but
    // prepare() still returns true.
    if (!any && !printIfEmpty) {
        m_doc.pages.clear();
        m_footer.reset();
    } else {
        if (hasBand(BandKind::Summary)) emitBand(band(BandKind::Summary));
        // The order matters here: a band still held back, the summary included, has to be placed
        // before the overflow note, and the last footer comes after all body bands.
        flushPending();
        placeOverflowNote();
        finishPage(true);
    }
    // Set before the handler runs, so that afterPrint already finds the report prepared.
    m_prepared = true;
    if (afterPrint) afterPrint(*this);
    return true;
}

} // namespace report
