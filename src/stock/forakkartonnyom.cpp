/*
 * Lays out the card as a header, a detail and a summary band, and calculates nothing about stock
 * itself beyond two column sums. The constructor only places elements and installs callbacks;
 * these run during printing and read the current record of the caller's data set. After each
 * detail row the running balance is kept in m_lastBalance, and the summary prints that value as
 * the closing stock. beforePrint must therefore clear it and rewind the rows before each run.
 */
#include "stock/forakkartonnyom.h"

#include "common/list_support.h"

using report::Band;
using report::Element;

namespace {

// Height of one text line; the article line, the captions, the detail row and the summary lines
// are all spaced by it.
constexpr double kCardLine = 4.5;
const QColor kIncoming(232, 232, 232);

// One field of the detail row: x and w are its left edge and width, number selects right
// alignment, and mask stays empty for text.
struct Column {
    const char* field;
    double x, w;
    const char* mask;
    bool number;
};

// Columns are mostly one unit apart: kod starts at 9 and is 17 wide, so it ends at 26 and datum
// starts at 27. The captions and the summary repeat some of these positions as their own literals
// (111, 167 and 223), so a moved column has to be moved there too.
const Column kColumns[] = {
    {"ssz", 0, 8, "0", true},
    {"kod", 9, 17, "", false},
    {"datum", 27, 18, "", false},
    {"mozgnem", 46, 9, "", false},
    {"avkod", 60, 10, "", false},
    {"avnev", 71, 39, "", false},
    {"be_keszlet", 111, 17, "0.000", true},
    {"beszar", 129, 17, "###,###,##0.00", true},
    {"be_ertek", 147, 19, "###,###,##0.00", true},
    {"ki_keszlet", 167, 17, "0.000", true},
    {"eladar", 185, 17, "###,###,##0.00", true},
    {"ki_ertek", 203, 19, "###,###,##0.00", true},
    {"egyenleg", 223, 16, "0.000", true},
    {"egysegar", 240, 17, "###,###,##0.00", true},
    {"ertekegyenleg", 258, 19, "###,###,##0.00", true},
};

} // namespace

QString Tforakkartonnyom::subtitle(const CardPrintInfo& info) {
    QString lead;
    if (info.forgszuro == QLatin1String("be_keszlet"))
        lead = QStringLiteral("Csak a készlet nővelő bejegyzések láthatóak.");
    else if (info.forgszuro == QLatin1String("ki_keszlet"))
        lead = QStringLiteral("Csak a készlet csökkentő bejegyzések láthatóak.");
    else if (info.forgszuro == QLatin1String("egyugyfel"))
        lead = info.partnerKod + QLatin1Char(' ') + info.partnerNev +
               QStringLiteral("beszállitó/vevő forgalma ");
    // With an empty or unknown mode lead stays empty and the subtitle is just the range in
    // brackets.
    return lead + QStringLiteral("( ") + info.fromText + QStringLiteral(" - ") + info.toText +
           QStringLiteral(" )");
}

// The data set is held by reference and must outlive the report, while info is copied.
Tforakkartonnyom::Tforakkartonnyom(db::DataSet& rows, const CardPrintInfo& info)
    : ListFrame(QStringLiteral("kartonnyom")), m_rows(rows), m_info(info) {
    setTitle(QStringLiteral("Anyagkarton"));
    report().title = QStringLiteral("Föraktár készlet nyomtatása");
    setLandscape(true);
    setAddress(Address::Town);
    setFooter(Footer::FooterLine, QStringLiteral("Készült:"), Stamp::Date);
    setDayText(subtitle(info));
    report::Report& r = report();
    r.dataSet = &rows;
    const double y = captionTop();
    Band& head = r.pageHeader();
    Element& article = head.label(info.cikkszam + QLatin1Char(' ') + info.nev, {0, y, 200, kCardLine});
    article.name = QStringLiteral("cikk");
    article.font.bold = true;
    // The captions start one line and one unit below the article. The rule is drawn 5 units under
    // their top and the band ends 6 under it, which leaves one unit free before the first row.
    const double cy = y + kCardLine + 1;
    const struct {
        const char* text;
        double x, w;
    } captions[] = {{"Ssz", 0, 8},
                    {"Bizszám", 9, 17},
                    {"Dátum", 27, 18},
                    {"Mozgásnem", 46, 14},
                    {"Ügyfél kódja és neve", 60, 50},
                    {"bev.készlet,egységár,érték", 111, 55},
                    {"kia.készlet,egységár,érték", 167, 55},
                    {"egyenleg,elszámolóár.érték", 223, 54}};
    for (const auto& c : captions)
        caption(QString::fromUtf8(c.text), {c.x, cy, c.w, kCardLine});
    captionRule(cy + kCardLine + 0.5);
    head.height = cy + kCardLine + 1.5;

    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kCardLine;
    for (const Column& c : kColumns) {
        const Qt::Alignment a = c.number ? Qt::AlignRight : Qt::AlignLeft;
        Element& e = detail.dataText(QString::fromLatin1(c.field), {c.x, 0, c.w, kCardLine},
                                     QString::fromLatin1(c.mask), a);
        e.name = QString::fromLatin1(c.field);
    }
    // Purchase price and value print only on incoming rows.
    for (const char* name : {"beszar", "be_ertek"})
        detail.element(QString::fromLatin1(name))->onPrint = [this](report::PrintEvent& ev) {
            // The quantity decides, not the price: a row with be_keszlet 0 prints both cells blank
            // even if it carries a price. A negative quantity is not zero, so it still counts as
            // incoming.
            if (m_rows.field(QStringLiteral("be_keszlet")).asFloat() == 0) ev.text.clear();
        };
    detail.beforePrint = [this](Band& band, bool&) {
        // The same band serves row after row, so the colour is set both ways; without the empty
        // QColor the grey would stay on for the rows after an incoming one.
        band.background = m_rows.field(QStringLiteral("be_keszlet")).asFloat() != 0 ? kIncoming : QColor();
    };
    // Overwritten by each printed row, so after the last one it holds the balance the summary
    // needs.
    detail.afterPrint = [this](Band&) { m_lastBalance = m_rows.field(QStringLiteral("egyenleg")).asFloat(); };
    // A partner's name longer than its column wraps (after the row's own preparation).
    lists::growingRow(detail, {detail.element(QStringLiteral("avnev"))});

    Band& sum = r.summary();
    sum.name = QStringLiteral("osszesito");
    sum.height = 2 * kCardLine + 2;
    sum.hLine(0, 0.5, pageWidth(), 0.2);
    Element& opening = sum.label(QString(), {0, 1, 150, kCardLine});
    opening.name = QStringLiteral("nyitosor");
    // Set at print time; in the partner view the sentence appears without a figure, in the other
    // views openingText follows it.
    opening.onPrint = [this](report::PrintEvent& ev) {
        ev.text = QStringLiteral("A nyitókészlet  ") + m_info.fromText +
                  QStringLiteral(" napig ősszesítve:   ") +
                  (m_info.forgszuro == QLatin1String("egyugyfel") ? QString() : m_info.openingText);
    };
    Element& totals = sum.label(QStringLiteral("Be és kiadások összesen, zárókészlet :"),
                                {0, 1 + kCardLine, 110, kCardLine});
    totals.name = QStringLiteral("osszesen");
    totals.font.bold = true;
    // Shares x 111 and width 17 with the be_keszlet column, so the sum stands under its figures;
    // the outgoing sum does the same at 167.
    Element& in = sum.aggregate(report::AggregateFunc::Sum, QStringLiteral("be_keszlet"),
                                {111, 1 + kCardLine, 17, kCardLine}, QStringLiteral("0.000"));
    in.name = QStringLiteral("be_osszesen");
    Element& out = sum.aggregate(report::AggregateFunc::Sum, QStringLiteral("ki_keszlet"),
                                 {167, 1 + kCardLine, 17, kCardLine}, QStringLiteral("0.000"));
    out.name = QStringLiteral("ki_osszesen");
    // The closing stock is the last balance and not a sum: balances of 10, 15 and 12 print 12. It
    // has to be an expression evaluated in the summary, because the value is known only after the
    // detail rows.
    Element& closing = sum.expression([this] { return m_lastBalance; }, {223, 1 + kCardLine, 16, kCardLine},
                                      QStringLiteral("0.000"), Qt::AlignRight);
    closing.name = QStringLiteral("zarokeszlet");
}

// Without the reset, a run with no rows would print the closing balance of the run before it.
// Rewinding moves the cursor of the caller's own data set.
bool Tforakkartonnyom::beforePrint() {
    m_lastBalance = 0;
    m_rows.first();
    return true;
}
