/*
 * Lays out and previews a landscape list with one row per recipe head. The constructor does all
 * the building: page header, detail columns and footer, with headings and detail texts coming from
 * one column table. The report runs over the caller's data set, held by reference, which must
 * therefore outlive this object. Owner names, header words and footer text are looked up in the
 * session when they print.
 */
#include "master/receptnyom_fejsor.h"

#include "common/settings.h"
#include "platform/report/preview.h"

using report::Element;

namespace {

void bindHeadText(Element& e, std::function<QString()> text) {
    // Evaluated at print time, so the caption given to label() is just a placeholder that never
    // reaches the paper.
    e.onPrint = [text = std::move(text)](report::PrintEvent& ev) { ev.text = text(); };
}

} // namespace

Treceptnyom_fejsor::Treceptnyom_fejsor(db::DataSet& heads) : m_heads(heads) {
    report::Report& r = szamlanyomtatas;
    r.name = QStringLiteral("szamlanyomtatas");
    r.title = QStringLiteral("Receptek fejsorai");
    r.landscape = true;
    r.font.family = QStringLiteral("Arial");
    r.font.pointSize = 7;
    r.dataSet = &m_heads;
    // Starts the list at the first head wherever the cursor stood. This moves the caller's own
    // data set, and the old position is not restored here.
    r.beforePrint = [this](report::Report&) {
        m_heads.first();
        return true;
    };

    report::Band& head = r.pageHeader();
    head.name = QStringLiteral("PageHeaderBand1");
    Element& owner = head.label(QStringLiteral("tulajnev"), {0, 0, 100, 4.5});
    owner.name = QStringLiteral("tulajnev");
    owner.font.bold = true;
    owner.font.pointSize = 8;
    bindHeadText(owner, [] { return session::current().tulajnev; });
    Element& town = head.label(QStringLiteral("tulajvaros"), {0, 4.5, 100, 4.5});
    town.name = QStringLiteral("tulajvaros");
    town.font.pointSize = 8;
    bindHeadText(town, [] { return session::current().tulajvaros; });
    Element& w1 = head.label(QStringLiteral("fejlecszo1"), {177, 0, 100, 4.5}, Qt::AlignRight);
    w1.name = QStringLiteral("fejlecszo1");
    w1.font.bold = true;
    w1.font.pointSize = 8;
    bindHeadText(w1, [] { return session::current().fejlecszo1; });
    Element& w2 = head.label(QStringLiteral("fejlecszo2"), {177, 4.5, 100, 4.5}, Qt::AlignRight);
    w2.name = QStringLiteral("fejlecszo2");
    w2.font.pointSize = 8;
    bindHeadText(w2, [] { return session::current().fejlecszo2; });
    Element& title = head.label(QStringLiteral("Receptek tápanyag tartalma 1 adagra számolva"),
                                {0, 10, 277, 7}, Qt::AlignHCenter);
    title.name = QStringLiteral("cim");
    title.font.pointSize = 12;
    title.font.bold = true;

    // Columns carry a width but no position: x is summed up in the loop, so inserting or
    // reordering entries shifts the rest by itself. The widths add up to 275 and the layout is 277
    // wide, which leaves 2 to spare.
    struct Col {
        const char* caption;
        const char* unit;
        const char* field;
        double w;
        bool number;
    };
    const std::vector<Col> cols = {{"Sorszám", "", "KOD", 12, false},
                                   {"Recept megnevezése", "", "NEV", 55, false},
                                   {"Kategoria", "", "KATEGORIA", 26, false},
                                   {"Korcsoport", "", "KORCSOPORT", 26, false},
                                   {"Energia", "(KJ)", "ENERGIA", 12, true},
                                   {"Energia", "(Kcal)", "energia_kcal", 12, true},
                                   {"Zsir", "(g)", "ZSIR", 11, true},
                                   {"Koleszterin", "(g)", "KOLESZTERI", 14, true},
                                   {"Fehérje", "(g)", "FEHERJE", 11, true},
                                   {"Szénhidrát", "(g)", "SZENHIDRAT", 13, true},
                                   {"Só", "(g)", "SO", 10, true},
                                   {"Cukor", "(g)", "CUKOR", 10, true},
                                   {"Natrium", "(mg)", "T2", 11, true},
                                   {"Cacium", "(mg)", "T3", 11, true},
                                   {"Telit. zsír", "(g)", "TELE_ZSIR", 13, true},
                                   {"Transzzsír", "(g)", "TRAN_ZSIR", 13, true},
                                   {"Egységár", "(Ft)", "EGYSEGAR", 15, true}};
    report::Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = 4;
    double x = 0;
    for (const Col& c : cols) {
        // The number flag decides both alignment and format: numbers are right-aligned with one
        // decimal, texts are left-aligned and unformatted.
        const Qt::Alignment align = c.number ? Qt::AlignRight : Qt::AlignLeft;
        // Puts a shared heading above the two fat columns. It starts at TELE_ZSIR, at x 234, and
        // its width of 26 is 13 + 13, so TRAN_ZSIR must come directly after it and a changed width
        // must be carried over here. QLatin1String compares the characters, where a bare == would
        // compare pointers.
        if (QLatin1String(c.field) == QLatin1String("TELE_ZSIR")) {
            Element& fats = head.label(QStringLiteral("_Zsírok_"), {x, 18, 26, 4}, Qt::AlignHCenter);
            fats.name = QStringLiteral("zsirok");
            fats.font.bold = true;
        }
        head.label(QString::fromUtf8(c.caption), {x, 22, c.w, 4}, align).font.bold = true;
        if (*c.unit) head.label(QString::fromUtf8(c.unit), {x, 26, c.w, 4}, align);
        // The box is 0.5 narrower than the column, so a right-aligned number does not touch the
        // text that follows: ENERGIA starts at 119 and ends at 130.5, the next column at 131.
        Element& e = detail.dataText(QString::fromLatin1(c.field), {x, 0, c.w - 0.5, 4},
                                     c.number ? QStringLiteral("0.0") : QString(), align);
        // Names come from the field and not the caption, since two columns are both headed
        // Energia.
        e.name = QString::fromLatin1(c.field).toLower();
        x += c.w;
    }
    // The header has three levels, at 18, 22 and 26. The units end at 30, so the rule lies just
    // under them.
    head.hLine(0, 30.5, 277, 0.3);
    head.height = 32;

    // The summary band gets a name but no elements: this list prints no totals.
    r.summary().name = QStringLiteral("SummaryBand1");

    report::Band& foot = r.pageFooter();
    foot.name = QStringLiteral("PageFooterBand1");
    foot.hLine(0, 0, 277, 0.2);
    Element& line = foot.label(QStringLiteral("lablecszoveg"), {0, 0.8, 277, 3.5}, Qt::AlignRight);
    line.name = QStringLiteral("lablec");
    bindHeadText(line, [] { return session::current().lablecszoveg; });
    foot.height = 5;
}

bool Treceptnyom_fejsor::preview(QWidget* parent) {
    return report::preview(szamlanyomtatas, parent);
}
