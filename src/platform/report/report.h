#pragma once
// A banded report declared as data: page setup, bands with their elements,
// groups that break on a field or expression, sub-details over detail
// datasets, aggregates and events. prepare() walks the data once, fires the
// events once per printed band (once per row for the detail) and produces
// the page model that the preview, the printer and the exports share.
//
// Positions are millimetres: an element's box is relative to its band's
// top-left corner, and a band starts at the page's left margin.
#include "platform/report/pagemodel.h"

#include <QDateTime>
#include <QMarginsF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSet;
}

namespace report {

class Band;
class Report;

enum class ElementKind {
    Label,      // fixed text
    DataText,   // a field of the band's dataset or a computed value, through a format
    Memo,       // multi-line text; grows with autoStretch, else clipped to its box
    RichText,   // runs of styled text
    Picture,    // stretched to its box
    Line,       // horizontal when its box has no height, vertical when it has no width
    Rect,       // a frame, optionally filled
    SystemData, // page number, print date and time, detail number, report title
    Aggregate   // sum, count, average, minimum or maximum over the rows of its scope
};

enum class SystemData { PageNumber, Date, Time, DateTime, DetailNumber, ReportTitle };
enum class AggregateFunc { Sum, Count, Average, Min, Max };

// What an element is about to print; onPrint handlers may change it.
struct PrintEvent {
    class Element& element;
    QVariant value;            // the raw value (data, system and aggregate elements)
    QString text;              // the text that will print
    std::vector<TextRun> runs; // rich text
    QColor color;              // font colour
    QColor background;         // invalid = transparent
    bool visible = true;
    // Set by a handler that cut the text itself to fit a fixed box: the
    // item is marked clipped although what is left fits.
    bool clipped = false;
};

class Element {
  public:
    ElementKind kind = ElementKind::Label;
    QString name;
    QRectF box;                      // mm within the band
    bool enabled = true;             // a disabled element prints nothing (aggregates still count)
    QString text;                    // label and memo text; prefix of system data ("Készült: ")
    QString field;                   // data field
    db::DataSet* dataSet = nullptr;  // null = the band's dataset; an aggregate over a
                                     // sub-detail's dataset counts that sub-detail's rows
    std::function<QVariant()> value; // computed value, instead of a field
    QString format;                  // display mask or format string (see formatter.h)
    TextStyle font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;    // memos wrap by default
    bool autoStretch = false; // grows downwards to show all its text; the band grows too
    // A one-line data text wider than its box shrinks, down to a floor size;
    // a number or a code (one word with a digit) that still does not fit
    // prints "###" and its column is named under the print's last band; a
    // name is cut by its box.
    bool shrinkToFit = true;
    // Ends at the band's bottom (rules of ruled rows); a horizontal rule
    // keeps its distance from the band's bottom when the band grows.
    bool stretchToBand = false;
    QColor background;                               // invalid = transparent
    std::vector<TextRun> runs;                       // rich text
    std::function<std::vector<TextRun>()> richValue; // computed rich text
    QImage picture;
    QColor penColor = Qt::black;
    double penWidth = 0.2; // mm
    QColor fill;           // rectangles; invalid = empty
    SystemData system = SystemData::PageNumber;
    AggregateFunc func = AggregateFunc::Sum;
    std::function<void(PrintEvent&)> onPrint;

    // The current value of an aggregate (before its reset).
    double result() const;

  private:
    friend class Report;
    friend class Band;
    Band* m_band = nullptr;
    double m_sum = 0, m_min = 0, m_max = 0;
    long long m_count = 0;
    void accumulate(double v);
    void resetAggregate();
};

class Band {
  public:
    BandKind kind() const { return m_kind; }
    QString name;
    double height = 0;         // mm; grows with stretching elements
    double stretchGap = 0;     // mm kept free under an element that grew past the band
    bool enabled = true;       // a disabled band does not print (its aggregates still count)
    bool forceNewPage = false; // starts on a new page (may be set by beforePrint)
    // Held back until the band after it prints, and placed on that band's
    // page, so it never ends a page alone (group headers keep it on).
    bool keepWithNext = false;
    QColor background;
    // Called before each printing of the band; setting print to false skips
    // this printing (a skipped detail row is not counted by aggregates).
    std::function<void(Band&, bool& print)> beforePrint;
    std::function<void(Band&)> afterPrint;

    // Elements, in drawing order. The returned element may be adjusted.
    Element& label(const QString& text, const QRectF& box, Qt::Alignment alignment = Qt::AlignLeft);
    Element& dataText(const QString& field, const QRectF& box, const QString& format = QString(),
                      Qt::Alignment alignment = Qt::AlignLeft);
    Element& expression(std::function<QVariant()> value, const QRectF& box, const QString& format = QString(),
                        Qt::Alignment alignment = Qt::AlignLeft);
    Element& memo(const QString& text, const QRectF& box, bool autoStretch = true);
    Element& richText(std::vector<TextRun> runs, const QRectF& box, Qt::Alignment alignment = Qt::AlignLeft);
    Element& picture(const QImage& image, const QRectF& box);
    Element& hLine(double x, double y, double width, double penWidth = 0.2);
    Element& vLine(double x, double y, double height, double penWidth = 0.2);
    Element& rect(const QRectF& box, double penWidth = 0.2);
    Element& systemData(SystemData what, const QRectF& box, const QString& prefix = QString(),
                        Qt::Alignment alignment = Qt::AlignLeft);
    // Aggregate over a field of the scope's dataset, or over value() when field is empty.
    Element& aggregate(AggregateFunc func, const QString& field, const QRectF& box,
                       const QString& format = QString(), Qt::Alignment alignment = Qt::AlignRight);

    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }
    Element* element(const QString& name) const;
    Report& report() const { return *m_report; }

  private:
    friend class Report;
    friend class Group;
    friend class SubDetail;
    Band(Report* report, BandKind kind) : m_report(report), m_kind(kind) {}
    Element& add(ElementKind kind, const QRectF& box);
    Report* m_report;
    BandKind m_kind;
    std::vector<std::unique_ptr<Element>> m_elements;
    db::DataSet* m_dataSet = nullptr; // sub-detail bands: the sub-detail's rows
};

// Breaks when its key changes from one row to the next (the rows are never
// sorted: a key that comes back later starts a new group).
class Group {
  public:
    QString name;
    QString field;                 // key field of the report's dataset
    std::function<QVariant()> key; // key expression, instead of a field
    bool enabled = true;           // a disabled group neither breaks nor prints
    Band& header() { return *m_header; }
    Band& footer() { return *m_footer; }

  private:
    friend class Report;
    std::unique_ptr<Band> m_header, m_footer;
};

// Rows of a detail dataset printed under each row of the report's dataset.
// The dataset follows the master row (a master-detail link, or beforeRows).
class SubDetail {
  public:
    QString name;
    db::DataSet* dataSet = nullptr;
    bool enabled = true;
    bool printIfEmpty = true;         // header and footer also print when there are no rows
    std::function<void()> beforeRows; // positions the detail rows for the current master row
    Band& header() { return *m_header; }
    Band& band() { return *m_band; }
    Band& footer() { return *m_footer; }

  private:
    friend class Report;
    std::unique_ptr<Band> m_header, m_band, m_footer;
};

class Report {
  public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString name;
    QString title; // document title (preview caption, PDF title)
    bool landscape = false;
    QSizeF paperSize{210, 297}; // A4
    QMarginsF margins{10, 10, 10, 10};
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    bool printIfEmpty = true;       // an empty dataset still gives a page with its header and footer
    TextStyle font;                 // style of new elements
    db::DataSet* dataSet = nullptr; // rows of the detail band; none = the detail prints once

    // Called once at the start of prepare(); returning false cancels it.
    std::function<bool(Report&)> beforePrint;
    std::function<void(Report&)> afterPrint;

    // The single bands, created on first use.
    Band& titleBand() { return band(BandKind::Title); }
    Band& pageHeader() { return band(BandKind::PageHeader); }
    Band& columnHeader() { return band(BandKind::ColumnHeader); }
    Band& detail() { return band(BandKind::Detail); }
    Band& summary() { return band(BandKind::Summary); }
    Band& pageFooter() { return band(BandKind::PageFooter); }
    Band& band(BandKind kind);
    bool hasBand(BandKind kind) const;

    // Groups nest in the order they are added (the first is the outermost).
    Group& addGroup(const QString& name, const QString& keyField);
    Group& addGroup(const QString& name, std::function<QVariant()> key);
    Group* group(const QString& name) const;
    SubDetail& addSubDetail(const QString& name, db::DataSet* dataSet);
    SubDetail* subDetail(const QString& name) const;

    // Looks an element or band up by name across the report.
    Element* element(const QString& name) const;
    Band* bandNamed(const QString& name) const;

    // Renders the report into its page model; events run here and only
    // here. Returns false when beforePrint cancelled. Exceptions of the data
    // layer or of handlers propagate.
    bool prepare();
    bool isPrepared() const { return m_prepared; }
    const Document& document() const { return m_doc; }
    Document takeDocument();

    // State while preparing, for handlers and expressions.
    int pageNumber() const { return m_page; }
    int detailNumber() const { return m_detailNo; }
    QDateTime printTime() const { return m_printTime; }
    // The current value of the named aggregate element.
    double aggregate(const QString& elementName) const;

    // Overrides the print time (tests); invalid = the clock.
    void setPrintTime(const QDateTime& t) { m_fixedTime = t; }

  private:
    struct Placed;
    Band* newBand(BandKind kind);
    void forEachBand(const std::function<void(Band&)>& f) const;
    Placed layoutBand(Band& band);
    void printValue(Element& e, PrintEvent& ev, PageItem& it);
    void placeText(Element& e, PrintEvent& ev, const QString& computed, PageItem& it, const Band& band,
                   double& h);
    bool emitBand(Band& band, bool beforePrintDone = false);
    void startPage();
    void finishPage(bool last);
    void placeItems(const Placed& placed, double top);
    void takeItems(Placed& placed, double top); // moves the items onto the page
    void placeBody(Placed& placed);
    void flushPending();
    void renumberPages(Placed& placed);
    double bodyBottom() const;
    void feedAggregates(Band* scopeOwner, db::DataSet* ds, bool masterScope);
    void resetAggregates(Band& band);
    void printRow();
    void printGroupFooter(Group& g);
    std::vector<QVariant> groupKeys(const std::vector<Group*>& groups);
    bool printRows(const std::vector<Group*>& groups);
    QVariant elementValue(Element& e);
    QVariant groupKey(Group& g);
    void fitText(PageItem& item, const Element& e);
    QString columnCaption(const Element& e) const;
    void placeOverflowNote();

    std::vector<std::unique_ptr<Band>> m_single;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<SubDetail>> m_subs;

    Document m_doc;
    bool m_prepared = false;
    int m_page = 0;
    int m_detailNo = 0;
    int m_row = 0;
    double m_y = 0;
    double m_footerHeight = 0;
    bool m_pageHasBody = false;
    std::unique_ptr<Placed> m_footer;
    std::vector<Placed> m_pending; // keep-with-next bands waiting for the next band
    QDateTime m_printTime, m_fixedTime;
};

} // namespace report
