/*
 * Prints the cooking sheet of a day in two forms. The short form depends on stored work values:
 * writeCookingPortions puts the day's portions per recipe into `receptfej.FKOD`, and the first
 * list reads the recipes where that column is above 0, so the column has to be written beforehand.
 * The itemised form expands the day's menus itself, keeps the result in the object and prints
 * dishes as master rows. The ingredients of the current dish are loaded through a callback just
 * before they are printed.
 */
#include "lists/fozesilap_nyom.h"

#include "common/list_support.h"
#include "master/recipe_calc.h"
#include "platform/base/huformat.h"
#include "platform/db/query.h"

#include <algorithm>

using lists::kRow;
using report::Band;
using report::Element;

namespace precalc {

// Sums the day's portions by recipe code and stores the sums. Menu lines are enough here, so the
// expansion stops before the ingredients.
CodeSums writeCookingPortions(db::Connection& conn, const QDate& day) {
    const Expansion e = expand(conn, Selection::dayKey(day), variants::cookingSheet, Depth::MenuLinesOnly);
    CodeSums sums;
    // Rounding is done per line, before adding, with halves going to the even number: two lines of
    // 2.5 portions give 2 + 2 = 4, not 5. Lines with headId 0 contribute nothing.
    for (const MenuNeed& m : e.menuLines)
        if (m.headId != 0) sums.add(m.recipe, hu::roundHalfEven(m.portions));
    writeWorkColumn(conn, QStringLiteral("receptfej"), QStringLiteral("FKOD"), sums);
    return sums;
}

} // namespace precalc

// ---- 2.10.1

Tfozesilap_nyom::Tfozesilap_nyom(const QString& dayText) : ListFrame(QStringLiteral("szamlanyomtatas")) {
    setTitle(QStringLiteral("Főzési lap"));
    setDayText(dayText);
    setAddress(Address::Town);
    // A missing ME_1ADAG counts as 0, so the amount prints as 0.00 and adds nothing to the group
    // sum instead of turning null.
    Table1 = std::make_unique<db::Query>(
        QStringLiteral("SELECT KOD, NEV, KORCSOPORT, FKOD, ME_1ADAG, MEGYSEG, FKOD * IFNULL(ME_1ADAG, 0) AS "
                       "o_menyiseg FROM receptfej WHERE FKOD > 0 ORDER BY id"),
        QVariantList());
    // The group below breaks when NEV changes, so rows of one name have to be adjacent. The ORDER
    // BY id of the query alone would not ensure that.
    Table1->setIndexFieldNames(QStringLiteral("NEV"));
    report::Report& r = report();
    r.dataSet = Table1.get();
    const double y = captionTop();
    lists::captions(*this,
                    {{"Kódszám", "", 0, 15},
                     {"Recept megnevezése", "", 16, 85},
                     {"Korcsoport", "", 102, 28},
                     {"Adagszám", "", 131, 22, "", true},
                     {"Kiad.me", "", 155, 35}},
                    y);
    captionRule(y + kRow + 0.5);
    r.pageHeader().height = y + kRow + 1.5;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    lists::fields(d, {{"", "KOD", 0, 15},
                      {"", "NEV", 16, 85},
                      {"", "KORCSOPORT", 102, 28},
                      {"", "FKOD", 131, 22, "0. adag", true},
                      {"", "o_menyiseg", 155, 20, "0.00", true},
                      {"", "MEGYSEG", 177, 13}});

    // Recipes of one name (the age-group variants) are totalled together.
    report::Group& g = r.addGroup(QStringLiteral("nev"), QStringLiteral("NEV"));
    // No header is needed because the name stands in the rows; the group exists for its footer.
    g.header().height = 0;
    Band& gf = g.footer();
    gf.height = kRow + 1;
    gf.hLine(131, 0.3, 59, 0.1);
    // Two variants with 30 and 20 portions at 0.25 and 0.3 each give 50 portions here and 7.5 + 6
    // = 13.5 in the amount beside it.
    Element& portions = gf.aggregate(report::AggregateFunc::Sum, QStringLiteral("FKOD"), {131, 0.5, 22, kRow},
                                     QStringLiteral("0. adag"));
    portions.name = QStringLiteral("nevadag");
    portions.font.bold = true;
    Element& amount = gf.aggregate(report::AggregateFunc::Sum, QStringLiteral("o_menyiseg"),
                                   {155, 0.5, 20, kRow}, QStringLiteral("0.00"));
    amount.name = QStringLiteral("nevmennyiseg");
    amount.font.bold = true;

    r.summary().height = 2;
    r.summary().hLine(0, 1, pageWidth(), 0.3);
}

// Defaulted here, where db::Query is a complete type, as the unique_ptr needs for deleting it.
Tfozesilap_nyom::~Tfozesilap_nyom() = default;

// ---- 2.10.2, 2.10.3

Tfozesilap_nyom_teteles::Tfozesilap_nyom_teteles(const QDate& day, const QString& dayText) {
    setTitle(QStringLiteral("Tételes főzési lap anyagkiszabatok elökalkuláció alapján"));
    setDayText(dayText);
    setFooter(Footer::FooterLine, QStringLiteral("Készült:"));
    db::Connection& c = db::Connection::main();
    const precalc::Selection sel = precalc::Selection::day(day);
    precalc::reprice(precalc::recipeCodes(c, sel));
    m_expansion = precalc::expand(c, sel, precalc::variants::cookingSheet);

    // Dish-name order; adjacent lines of one recipe print once.
    const auto& lines = m_expansion.menuLines;
    // Positions are sorted, not the lines, since the entries refer back into m_expansion.menuLines
    // by index. That vector must not change afterwards.
    std::vector<size_t> order(lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<QString> keys;
    keys.reserve(lines.size());
    for (const auto& m : lines)
        keys.push_back(hu::sortKey(m.dish));
    // The stable sort keeps the menu order among equal dish names.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    for (size_t i : order) {
        // Merges neighbours only: lines of 30 and 20 portions become one entry of 50 that points
        // to the first. The same recipe under two names with another dish sorted between them
        // prints twice.
        if (!m_entries.empty() &&
            recipes::codeKey(lines[m_entries.back().first].recipe) == recipes::codeKey(lines[i].recipe))
            m_entries.back().madag += lines[i].portions;
        else
            m_entries.push_back({i, lines[i].portions});
    }

    using db::FieldType;
    etltet.addField(QStringLiteral("IDX"), FieldType::Integer);
    etltet.addField(QStringLiteral("RECEPTKOD"), FieldType::String, 5);
    etltet.addField(QStringLiteral("NEV"), FieldType::String, 50);
    etltet.addField(QStringLiteral("madag"), FieldType::Float);
    etltet.open();
    for (size_t k = 0; k < m_entries.size(); ++k) {
        const precalc::MenuNeed& m = lines[m_entries[k].first];
        etltet.append();
        // The row number in m_entries, by which fillRecipeLines gets from the printed row back to
        // its entry.
        etltet.field(QStringLiteral("IDX")).setAsInteger(qint64(k));
        etltet.field(QStringLiteral("RECEPTKOD")).setAsString(m.recipe);
        etltet.field(QStringLiteral("NEV")).setAsString(m.dish);
        etltet.field(QStringLiteral("madag")).setAsFloat(m_entries[k].madag);
        etltet.post();
    }
    rectet.addField(QStringLiteral("CIKKSZAM"), FieldType::String, 11);
    rectet.addField(QStringLiteral("NEV"), FieldType::String, 50);
    rectet.addField(QStringLiteral("MEGYSEG"), FieldType::String, 5);
    rectet.addField(QStringLiteral("KESZLET"), FieldType::Float);
    rectet.addField(QStringLiteral("kkeszlet"), FieldType::Float);
    // Opened without rows; fillRecipeLines fills it anew for the dish being printed.
    rectet.open();

    report::Report& r = report();
    r.dataSet = &etltet;
    const double y = captionTop();
    lists::captions(
        *this, {{"Receptkód, recept megnevezése", "", 0, 100}, {"terv.adagszám", "", 110, 30, "", true}}, y);
    lists::captions(*this,
                    {{"Anyagkód és megnevezése", "", 5, 70},
                     {"kiadott me.", "", 90, 35},
                     {"Receptura szerinti anyagkiszabat", "", 140, 50}},
                    y + kRow);
    captionRule(y + 2 * kRow + 0.5);
    r.pageHeader().height = y + 2 * kRow + 1.5;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow + 0.5;
    lists::fields(d, {{"", "RECEPTKOD", 0, 12}, {"", "NEV", 13, 90}, {"", "madag", 110, 30, "%9.0N", true}});
    d.label(QStringLiteral("adag"), {142, 0, 15, kRow}).name = QStringLiteral("adagszo");
    // Runs after the fields and the "adag" label were added, so it reaches them all. The
    // ingredient band is separate and keeps its normal weight.
    for (const auto& e : d.elements())
        e->font.bold = true;

    report::SubDetail& s = r.addSubDetail(QStringLiteral("receptsorok"), &rectet);
    s.printIfEmpty = false;
    // Captures `this`, so the report must not run its callback after this object is gone.
    s.beforeRows = [this] { fillRecipeLines(); };
    Band& sb = s.band();
    sb.height = kRow;
    lists::fields(sb, {{"", "CIKKSZAM", 5, 22},
                       {"", "NEV", 28, 58},
                       {"", "kkeszlet", 88, 22, "0.000", true},
                       {"", "MEGYSEG", 112, 15},
                       {"", "KESZLET", 140, 22, "0.000", true}});
    sb.dataText(QStringLiteral("MEGYSEG"), {164, 0, 15, kRow}).name = QStringLiteral("rmegyseg");

    r.summary().height = 2;
    r.summary().hLine(0, 1, pageWidth(), 0.3);
}

// Reloads the ingredient table for the dish on which `etltet` stands. It is emptied first, so a
// dish without ingredients does not show those of the one before.
void Tfozesilap_nyom_teteles::fillRecipeLines() {
    rectet.emptyTable();
    if (etltet.isEmpty() || etltet.eof()) return;
    const Entry& entry = m_entries[size_t(etltet.field(QStringLiteral("IDX")).asInteger())];
    // The ingredients come from the first line of a merged entry, while the portions passed to
    // quantity() below are the merged total.
    const precalc::MenuNeed& m = m_expansion.menuLines[entry.first];
    for (const precalc::NeedLine& n : m.lines) {
        rectet.append();
        rectet.field(QStringLiteral("CIKKSZAM")).setAsString(n.article);
        rectet.field(QStringLiteral("NEV")).setAsString(n.name);
        rectet.field(QStringLiteral("MEGYSEG")).setAsString(n.unit);
        rectet.field(QStringLiteral("KESZLET")).setAsFloat(n.recipeQuantity);
        const std::optional<double> q = precalc::quantity(n.recipeQuantity, m.adagszam, entry.madag,
                                                          precalc::variants::cookingSheet.rule);
        // Without a computed quantity the field is left unset, which differs from an issued amount
        // of 0.
        if (q) rectet.field(QStringLiteral("kkeszlet")).setAsFloat(*q);
        rectet.post();
    }
    // Appending leaves the cursor at the end, so it is moved back for the report to start at the
    // first ingredient.
    rectet.first();
}
