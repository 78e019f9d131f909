/*
 * Lays out and prints the sheet of one recipe. The constructor sets up the report and build()
 * fixes the position of its elements; the values are fetched later, through field bindings and
 * callbacks. Two data sets feed the page: the report itself runs over the recipe's lines, which
 * fill the detail band, while elements made by headField are switched to the head. beforePrint
 * collects the allergen codes and names that the summary's allergen expression reads, then moves
 * the lines to their first row. Callbacks capture this and both data sets are held by reference,
 * so they must outlive the object.
 */
#include "master/receptnyom.h"

#include "common/settings.h"
#include "master/recipe_allergens.h"
#include "master/recipe_calc.h"
#include "master/recipe_prints.h"
#include "platform/db/connection.h"
#include "platform/report/preview.h"

using report::Element;

namespace {

// A label whose design caption is a placeholder; the text comes from a
// program-wide value when it prints.
void bindText(Element& e, std::function<QString()> text) {
    // The function is moved into the callback and called at print time, so the element shows the
    // value current then, not the one from when the layout was built.
    e.onPrint = [text = std::move(text)](report::PrintEvent& ev) { ev.text = text(); };
}

// Reads nine numbered fields: the prefix ALER gives ALER1 to ALER9. Empty fields stay in the list
// as empty strings, so the result has nine entries whatever the head holds.
QStringList headTexts(db::DataSet& head, const QString& prefix) {
    QStringList out;
    for (int i = 1; i <= 9; ++i)
        out << head.field(prefix + QString::number(i)).asString();
    return out;
}

} // namespace

Treceptnyom::Treceptnyom(db::DataSet& head, db::DataSet& lines) : m_head(head), m_lines(lines) {
    szamlanyomtatas.name = QStringLiteral("szamlanyomtatas");
    szamlanyomtatas.title = QStringLiteral("Anyaghányad nyilvántartás");
    szamlanyomtatas.font.family = QStringLiteral("Arial");
    szamlanyomtatas.font.pointSize = 8;
    szamlanyomtatas.dataSet = &m_lines;
    // The allergen data is gathered here and not in build(), because it depends on what the head
    // and the tables hold when printing starts.
    szamlanyomtatas.beforePrint = [this](report::Report&) {
        // The columns are read by position below, so KOD must stay first and ROVIDITES second.
        const auto rows =
            db::Connection::main().select(QStringLiteral("SELECT KOD, ROVIDITES FROM alergenek ORDER BY id"));
        // Parallel lists: the code and the short name of one allergen share the same index, so
        // both must grow together.
        QStringList kods, names;
        for (size_t i = 0; i < rows->rowCount(); ++i) {
            kods << rows->value(i, 0).toString();
            names << rows->value(i, 1).toString();
        }
        m_allergenNames = recipes::allergenShortNames(kods, names);
        // A full head holds nine: the rest comes from the recipe's lines.
        m_allergenCodes = headTexts(m_head, QStringLiteral("ALER"));
        // An empty QString also equals a null one, so this drops the unfilled places: a head with
        // three codes leaves a list of three, which completeFromLines then skips as not full.
        m_allergenCodes.removeAll(QString());
        // Appends to m_allergenCodes in place through the pointer, so the list has to be filled
        // and stripped of its empty entries before this call.
        recipes::completeFromLines(db::Connection::main(),
                                   {{m_head.field(QStringLiteral("KOD")).asString(), &m_allergenCodes}});
        // The caller may have left the lines on another row. The cursor is moved here and not put
        // back by this class.
        m_lines.first();
        return true;
    };
    build();
}

// Boxes are x, y, width and height, with y counted from the top of the band; the layout is 190
// wide. Bands are filled from top to bottom, and each height is set by hand to cover what was
// placed in it.
void Treceptnyom::build() {
    report::Report& r = szamlanyomtatas;
    // Adds a text bound to the head instead of the report's own data set, the lines. The fej_
    // prefix keeps names apart where both have the field: the head's NEV becomes fej_nev, the
    // detail column stays nev. The element is returned by reference so that callers can still set
    // its font.
    auto headField = [this](report::Band& band, const char* field, const QRectF& box,
                            const QString& format = {}, Qt::Alignment align = Qt::AlignLeft) -> Element& {
        Element& e = band.dataText(QString::fromLatin1(field), box, format, align);
        e.dataSet = &m_head;
        e.name = QStringLiteral("fej_") + QString::fromLatin1(field).toLower();
        return e;
    };

    // ---- page header
    report::Band& head = r.pageHeader();
    head.name = QStringLiteral("PageHeaderBand1");
    const char* owner[] = {"tulajnev", "tulajvaros", "tulajcim"};
    // Runs parallel to owner: entry i supplies the text of the label named owner[i]. An owner line
    // added to one array needs its partner in the other, and a higher loop limit.
    const std::function<QString()> ownerText[] = {[] { return session::current().tulajnev; },
                                                  [] { return session::current().tulajvaros; },
                                                  [] { return session::current().tulajcim; }};
    // The lines are stacked at y 0, 4.5 and 9; the first is bold.
    for (int i = 0; i < 3; ++i) {
        Element& e = head.label(QString::fromLatin1(owner[i]), {0, 4.5 * i, 90, 4.5});
        e.name = QString::fromLatin1(owner[i]);
        e.font.bold = i == 0;
        bindText(e, ownerText[i]);
    }
    // 110 plus a width of 80 ends at 190, so the right-aligned words finish at the edge of the
    // layout.
    Element& w1 = head.label(QStringLiteral("fejlecszo1"), {110, 0, 80, 4.5}, Qt::AlignRight);
    w1.name = QStringLiteral("fejlecszo1");
    w1.font.bold = true;
    bindText(w1, [] { return session::current().fejlecszo1; });
    Element& w2 = head.label(QStringLiteral("fejlecszo2"), {110, 4.5, 80, 4.5}, Qt::AlignRight);
    w2.name = QStringLiteral("fejlecszo2");
    bindText(w2, [] { return session::current().fejlecszo2; });
    Element& title =
        head.label(QStringLiteral("Anyaghányad nyilvántartás"), {0, 15, 190, 7}, Qt::AlignHCenter);
    title.name = QStringLiteral("cim");
    title.font.pointSize = 14;
    title.font.bold = true;
    head.label(QStringLiteral("A recept kódja és megnevezése:"), {0, 24, 48, 5}).font.bold = true;
    headField(head, "KOD", {49, 24, 14, 5}).font.bold = true;
    headField(head, "NEV", {64, 24, 126, 5}).font.bold = true;
    head.label(QStringLiteral("Diéta tipus:"), {0, 29, 48, 5});
    headField(head, "ORV_ETTIP", {49, 29, 60, 5});
    head.label(QStringLiteral("Egy  adag mennyisége"), {0, 34, 34, 5});
    headField(head, "ME_1ADAG", {35, 34, 14, 5}, QStringLiteral("0.00"), Qt::AlignRight);
    headField(head, "MEGYSEG", {50, 34, 16, 5});
    head.label(QStringLiteral("Korcsoport"), {70, 34, 20, 5});
    headField(head, "KORCSOPORT", {91, 34, 40, 5});
    head.label(QStringLiteral("Adagszám"), {135, 34, 18, 5});
    headField(head, "ADAGSZAM", {154, 34, 16, 5}, QString(), Qt::AlignRight);

    // One entry drives both the heading and the detail text, which keeps them aligned. Columns
    // leave a gap of 1: the quantity runs from 43 to 60 and the unit starts at 61. The last one
    // ends at 185 + 5 = 190, so widening a column means taking the room from others.
    struct Col {
        const char* caption;
        const char* field;
        double x, w;
        const char* mask;
        Qt::Alignment align;
    };
    const Qt::Alignment right = Qt::AlignRight;
    // Widths hold the bold titles and six-digit values of a large recipe.
    const std::vector<Col> cols = {{"Ányag megnevezése", "NEV", 0, 42, "", Qt::AlignLeft},
                                   {"Mennyisége", "KESZLET", 43, 17, "0.00", right},
                                   {"", "MEGYSEG", 61, 8, "", Qt::AlignLeft},
                                   {"Energia", "ENERGIA", 70, 14, "0.0", right},
                                   {"Zsir", "ZSIR", 85, 12, "0.0", right},
                                   {"Koleszterin", "KOLESZTERI", 98, 17, "0.0", right},
                                   {"Fehérje", "FEHERJE", 116, 12, "0.0", right},
                                   {"Szénhidrát", "SZENHIDRAT", 129, 16, "0.0", right},
                                   {"Só", "SO", 146, 10, "0.0", right},
                                   {"Cukor", "CUKOR", 157, 11, "0.0", right},
                                   {"Egységár", "EGYSEGAR", 169, 15, "###,###,##.00", right},
                                   {"V%", "HULLADEK", 185, 5, "00", right}};
    report::Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = 4.5;
    for (const Col& c : cols) {
        // The unit column has an empty caption and gets no heading. Captions contain accented
        // letters and are decoded as UTF-8; field names are plain ASCII, for which Latin-1 is
        // enough.
        if (*c.caption) head.label(QString::fromUtf8(c.caption), {c.x, 41, c.w, 5}, c.align).font.bold = true;
        Element& e = detail.dataText(QString::fromLatin1(c.field), {c.x, 0, c.w, 4.5},
                                     QString::fromLatin1(c.mask), c.align);
        e.name = QString::fromLatin1(c.field).toLower();
    }
    // The headings end at 41 + 5 = 46, so the rule falls just below them, and the height of 48
    // leaves a small space before the first line.
    head.hLine(0, 46.5, 190, 0.3);
    head.height = 48;

    // ---- summary
    report::Band& sum = r.summary();
    sum.name = QStringLiteral("SummaryBand1");
    sum.hLine(0, 0.5, 190, 0.3);
    sum.label(QStringLiteral("Étel összesen:"), {0, 2, 40, 5}).font.bold = true;
    sum.label(QStringLiteral("Egy adag egységára:"), {100, 2, 40, 5}).font.bold = true;
    // This is the head's EGYSEGAR, the price of one portion; the detail column of the same field
    // name shows that of a line.
    headField(sum, "EGYSEGAR", {141, 2, 49, 5}, QStringLiteral("###,###,##0.00 Ft"), Qt::AlignRight)
        .font.bold = true;

    struct Value {
        const char* label;
        const char* field; // null: the energy in kcal
        const char* unit;
    };
    // The loop below pairs left[i] with rightCol[i] for i from 0 to 5, so both arrays need six
    // entries. To add a row, extend both and the loop limit.
    const Value left[] = {{"Energia tartalom ( 1 adag ) ", "ENERGIA", "KJoule"},
                          {"Energia tartalom ( 1 adag ) ", nullptr, "Kcal"},
                          {"Zsir tartalom ( 1 adag ) ", "ZSIR", "(g)"},
                          {"Cukor tartalom ( 1 adag ) ", "CUKOR", "(g)"},
                          {"Telített zsír ( 1 adag ) ", "TELE_ZSIR", "(g)"},
                          {"Kalcium Ca ( 1 adag )", "T3", "(mg)"}};
    const Value rightCol[] = {{"Koleszterin tartalom ( 1 adag ) ", "KOLESZTERI", "(mg)"},
                              {"Fehérje tartalom ( 1 adag ) ", "FEHERJE", "(g)"},
                              {"Szénhidrát tartalom ( 1 adag ) ", "SZENHIDRAT", "(g)"},
                              {"Só tartalom ( 1 adag ) ", "SO", "(g)"},
                              {"Transz zsír ( 1 adag ) ", "TRAN_ZSIR", "(g)"},
                              {"Nátrium Na ( 1 adag ) ", "T2", "(mg)"}};
    double y = 9;
    // Row i stands at 9 + 4.5 * i, so the last is at 31.5 and y leaves the loop at 36. The left
    // block starts at x 0, the right one at 100.
    for (int i = 0; i < 6; ++i, y += 4.5) {
        for (int side = 0; side < 2; ++side) {
            const Value& v = side == 0 ? left[i] : rightCol[i];
            const double x = side == 0 ? 0 : 100;
            sum.label(QString::fromUtf8(v.label), {x, y, 50, 4.5});
            if (v.field) {
                headField(sum, v.field, {x + 51, y, 22, 4.5}, QStringLiteral("0.0"), Qt::AlignRight);
            } else {
                // The kcal value has no field of its own on this sheet: it is worked out from the
                // head's ENERGIA at print time. kcalText returns finished text, hence the empty
                // format.
                Element& k = sum.expression(
                    [this] { return recipes::kcalText(m_head.field(QStringLiteral("ENERGIA")).asFloat()); },
                    {x + 51, y, 22, 4.5}, QString(), Qt::AlignRight);
                k.name = QStringLiteral("kcal");
            }
            sum.label(QString::fromUtf8(v.unit), {x + 74, y, 16, 4.5});
        }
    }
    // From here y is a running position: date at 38, shelf life at 43, information at 49,
    // allergens at 55, additives at 64.5. A changed step shifts everything after it.
    y += 2;
    sum.label(QStringLiteral("Kalkuláció készitésének dátuma: "), {0, y, 55, 4.5});
    headField(sum, "DATUM", {56, y, 30, 4.5});
    y += 5;
    Element& shelf = sum.expression(
        [this] { return recipes::shelfLifeText(m_head.field(QStringLiteral("T1")).asFloat()); },
        {0, y, 190, 4.5});
    shelf.name = QStringLiteral("fogyaszthatosag");
    y += 6;
    Element& info = sum.richText({}, {0, y, 190, 4.5});
    info.name = QStringLiteral("informacio");
    info.autoStretch = true;
    // Wraps the whole INFORMACIO text in a single run, so it prints in one style throughout, at 8
    // points.
    info.richValue = [this] {
        report::TextRun run;
        run.text = m_head.field(QStringLiteral("INFORMACIO")).asString();
        run.style.pointSize = 8;
        return std::vector<report::TextRun>{run};
    };
    y += 6;
    // Reads the members filled by beforePrint, so it has to be an expression evaluated while
    // printing; at layout time both are still empty.
    Element& allergens = sum.expression(
        [this] { return recipes::allergenLine(m_allergenCodes, m_allergenNames); }, {0, y, 190, 9});
    allergens.name = QStringLiteral("alergenek");
    allergens.wordWrap = true;
    allergens.autoStretch = true;
    // Room for two lines: fourteen short names do not fit in one, and a grown
    // element does not move the line below it.
    y += 9.5;
    // Passes EKOD1 to EKOD9 as they stand, with unfilled places as empty strings, unlike the
    // allergen list, which is stripped first.
    Element& additives =
        sum.expression([this] { return recipes::additiveLine(headTexts(m_head, QStringLiteral("EKOD"))); },
                       {0, y, 190, 4.5});
    additives.name = QStringLiteral("adalekok");
    additives.wordWrap = true;
    additives.autoStretch = true;
    // Must follow the last element, since it is taken from the final y: 64.5 + 5 = 69.5.
    sum.height = y + 5;

    // ---- page footer
    report::Band& foot = r.pageFooter();
    foot.name = QStringLiteral("PageFooterBand1");
    foot.hLine(0, 0, 190, 0.2);
    Element& line = foot.label(QStringLiteral("lablecszoveg"), {0, 0.8, 190, 3.5}, Qt::AlignRight);
    line.name = QStringLiteral("lablec");
    line.font.pointSize = 7;
    bindText(line, [] { return session::current().lablecszoveg; });
    foot.height = 5;
}

bool Treceptnyom::preview(QWidget* parent) {
    return report::preview(szamlanyomtatas, parent);
}

bool Treceptnyom::print() {
    return report::printReport(szamlanyomtatas);
}
