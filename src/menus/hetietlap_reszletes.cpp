/*
 * Prints the detailed menu list: for each dish of a date range and work number, its nutrients,
 * energy shares, allergens and portion, grouped by day and meal. The constructor does the work in
 * a fixed order: it gathers the menu lines, turns them into rows of an in-memory table, then lays
 * out bands that read the table's current row while printing. The functions in `menus` work out
 * the values and texts of one line and touch neither database nor report. A value that cannot be
 * calculated travels as an empty optional, becomes a null field and prints as a blank.
 */
#include "menus/hetietlap_reszletes.h"

#include "common/datumtolig.h"
#include "master/fmunkaszamok.h"
#include "master/recipe_calc.h"
#include "common/allergen_names.h"
#include "menuprint/print_parts.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"

#include <QSet>

using report::Element;

namespace menus {

// Takes the range and work number from the date range window and the name from the work number
// picker, if these exist. A choice without a name is completed by the report's constructor.
DetailChoice DetailChoice::current() {
    DetailChoice c;
    if (datumtolig()) {
        const RangeValue r = datumtolig()->value();
        c.fromText = r.fromText;
        c.toText = r.toText;
        c.workNumber = r.workNumber;
    }
    if (Fmunkaszamok())
        if (const auto standing = Fmunkaszamok()->current()) c.workNumberName = standing->nev;
    return c;
}

// Works out the energy each nutrient gives as a percentage of the line's kcal, then rescales it to
// the sum of protein, fat and carbohydrate. With 500 kcal, 20 g protein, 20 g fat and 60 g
// carbohydrate the first step gives 16.4, 37.2 and 49.2, together 102.8; the shares are then about
// 15.95, 36.19 and 47.86, which add up to 100.
DetailValues detailValues(const menuprint::MenuLine& l) {
    DetailValues v;
    // Without energy there is nothing to divide by, so the percentages and shares stay empty
    // instead of becoming infinite.
    if (l.energia == 0) return v;
    const double kcal = recipes::kcal(l.energia);
    v.kcal = kcal;
    v.feherjeEnergia = l.feherje * 4.1 / kcal * 100;
    v.zsirEnergia = l.zsir * 9.3 / kcal * 100;
    v.szenhidratEnergia = l.szenhidrat * 4.1 / kcal * 100;
    v.cukorEnergia = l.cukor * 4.1 / kcal * 100;
    // Sugar is left out of the sum because it is already part of the carbohydrate; adding it would
    // count it twice.
    v.szEnergia = *v.feherjeEnergia + *v.zsirEnergia + *v.szenhidratEnergia;
    // The sum is 0 when the line has energy but no protein, fat or carbohydrate; the shares then
    // stay empty.
    if (*v.szEnergia != 0) {
        v.feherjeShare = *v.feherjeEnergia / *v.szEnergia * 100;
        v.zsirShare = *v.zsirEnergia / *v.szEnergia * 100;
        v.szenhidratShare = *v.szenhidratEnergia / *v.szEnergia * 100;
        v.cukorShare = *v.cukorEnergia / *v.szEnergia * 100;
    }
    v.salt = l.so; // the line's salt holds its sodium's already
    return v;
}

// Lists each known allergen of the line once by its short name. Codes without a name are passed
// over here and reported as warnings by fill().
QString detailAllergenText(const menuprint::MenuLine& l, const menuprint::AllergenNames& names) {
    if (!l.recipeFound) return QString();
    QString text = QStringLiteral("Tartalmazott alegének ( ");
    for (const QString& code : menuprint::AllergenNames::distinct(l.allergenCodes))
        if (names.knows(code)) text += names.shortName(code) + QLatin1Char(',');
    // Removes the last comma: "( Glutén,Tej," becomes "( Glutén,Tej )". If no name was added, it
    // takes the blank after the bracket instead, and the result ends in "( )".
    text.chop(1);
    return text + QStringLiteral(" )");
}

// Gives an empty text, and so no portion on the page, unless the recipe was found with both an
// amount and a unit.
QString portionText(const menuprint::MenuLine& l) {
    if (!l.recipeFound || l.portionAmount == 0 || l.portionUnit.isEmpty()) return QString();
    return QStringLiteral("Egy adag mennyisége = ") + hu::number(l.portionAmount) + QLatin1Char(' ') +
           l.portionUnit;
}

} // namespace menus

namespace {

// The number columns: field, the two caption lines, and whether it is a share.
struct Column {
    // Has to be one of the names in kStored or kCalculated, since fill() creates the number fields
    // from those lists.
    const char* field;
    const char* top;
    const char* bottom;
    // Shares print with three decimals, the other columns with two.
    bool share;
};
// The order here is the order on the page, for captions and values alike. The 14 columns end at 61
// + 14 × 15.4 = 276.6, so a further column has to be checked against the page width.
const Column kColumns[] = {
    {"energia_kcal", "Energia", "( Kcal )", false},
    {"ENERGIA", "Energia", "( Kjoule )", false},
    {"FEHERJE", "Összes", "fehérje ( g )", false},
    {"feherjeenergia_sz", "fehérje", "ener. ( % )", true},
    {"ZSIR", "Ö. zsir", "( g )", false},
    {"zsirenergia_sz", "Zsir energia", "( % )", true},
    {"SZENHIDRAT", "Ö.szénh.", "( g )", false},
    {"szenhidratenergia_sz", "Szénhidr.", "energia ( % )", true},
    {"cukorenergia_sz", "H.cukor ", "energia ( % )", true},
    {"KOLESZTERI", "Koleszterin", "( mg )", false},
    {"cso", "Só", "( g )", false},
    {"T2", "Na", "( mg )", false},
    {"TELE_ZSIR", "Telít.zsír", "( g )", false},
    {"T1", "Kalcium", "( mg )", false},
};
constexpr double kNameColumnWidth = 61;
constexpr double kColumnWidth = 15.4;
constexpr double kLine = 4;

// Fields filled from detailValues(). The columns print only some of them; the plain percentages
// and their sum are kept in the table but not shown.
const char* const kCalculated[] = {
    "energia_kcal", "feherjeenergia",    "zsirenergia",    "szenhidratenergia",    "cukorenergia",
    "szenergia",    "feherjeenergia_sz", "zsirenergia_sz", "szenhidratenergia_sz", "cukorenergia_sz",
    "cso"};
// Fields copied from the menu line. A name added here or above also needs its own set() call in
// fill(), or the field gets no value.
const char* const kStored[] = {"ENERGIA",    "FEHERJE", "ZSIR", "SZENHIDRAT", "CUKOR",
                               "KOLESZTERI", "T1",      "T2",   "TELE_ZSIR"};

// Turns an empty optional into a null value, which the detail band recognises and prints as blank.
QVariant optional(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}

} // namespace

// Throws db::DbError when either date is unreadable, before the database is used, or when the menu
// or the allergen names cannot be read.
Thetietlap_reszletes::Thetietlap_reszletes(const menus::DetailChoice& choice)
    : m_rows(std::make_unique<db::MemTable>()), m_choice(choice) {
    // A plain pointer to the table that m_rows owns; it is valid for as long as this object lives.
    biztet = m_rows.get();
    const auto from = hu::parseDate(choice.fromText);
    const auto to = hu::parseDate(choice.toText);
    if (!from || !to)
        throw db::DbError(QStringLiteral("A kezdő és a záró dátum („%1”, „%2”) nem érvényes dátum.")
                              .arg(choice.fromText.trimmed(), choice.toText.trimmed()));
    db::Connection& conn = db::Connection::main();
    std::vector<menuprint::MenuLine> lines;
    menuprint::AllergenNames names;
    try {
        menuprint::WeekRequest request;
        request.from = *from;
        request.to = *to;
        request.workNumber = choice.workNumber;
        // Only the first three characters of the work number have to match, so lines whose numbers
        // differ after that appear together.
        request.match = menuprint::WorkNumberMatch::Prefix3;
        // The groups start anew when the day or the meal changes, so the lines must arrive sorted
        // by these; in another order the same heading would be printed several times.
        request.order = menuprint::LineOrder::DateMealId;
        lines = menuprint::gatherWeek(conn, request);
        names = menuprint::AllergenNames::load(conn);
    } catch (const db::DbError& e) {
        // Adds what was being read to the message and keeps the database's own code for the
        // caller.
        throw db::DbError(QStringLiteral("Az étlap sorait nem sikerült beolvasni.\n%1").arg(e.text()),
                          e.code());
    }
    // Has to be settled before build(), which puts the name into the meal heading as fixed text.
    if (m_choice.workNumberName.isEmpty()) m_choice.workNumberName = workNumberName(choice.workNumber);
    fill(lines, names);
    build();
}

Thetietlap_reszletes::~Thetietlap_reszletes() = default;

// Creates the table's fields, opens it and adds one row per menu line, in the order received.
// Doubtful data is noted in m_warnings and does not stop the list.
void Thetietlap_reszletes::fill(const std::vector<menuprint::MenuLine>& lines,
                                const menuprint::AllergenNames& names) {
    db::MemTable& t = *m_rows;
    t.addField(QStringLiteral("DATUM"), db::FieldType::Date);
    t.addField(QStringLiteral("MUNKASZAM"), db::FieldType::String, 11);
    t.addField(QStringLiteral("ETKNAPSZAK"), db::FieldType::String, 10);
    t.addField(QStringLiteral("RECEPTKOD"), db::FieldType::String, 5);
    t.addField(QStringLiteral("NEV"), db::FieldType::String, 50);
    for (const char* f : kStored)
        t.addField(QString::fromLatin1(f), db::FieldType::Float);
    for (const char* f : kCalculated)
        t.addField(QString::fromLatin1(f), db::FieldType::Float);
    t.addField(QStringLiteral("alergenek"), db::FieldType::Memo);
    t.addField(QStringLiteral("adag"), db::FieldType::String, 80);
    t.open();
    for (const menuprint::MenuLine& l : lines) {
        // A line without a recipe still gets its row, with allergens and portion left empty. For a
        // found recipe each code without a known name is reported, since the printed allergen text
        // leaves it out.
        if (!l.recipeFound)
            m_warnings.add(menuprint::GatherWarnings::kMissingRecipeName,
                           menuprint::GatherWarnings::recipeText(l));
        else
            for (const QString& code : l.allergenCodes)
                if (!names.knows(code))
                    m_warnings.add(
                        QStringLiteral("Ismeretlen allergénkód, kimaradt:"),
                        QStringLiteral("%1 (%2)").arg(code, menuprint::GatherWarnings::recipeText(l)));
        const menus::DetailValues v = menus::detailValues(l);
        t.append();
        // Writes one field of the row just appended. ENERGIA is the exception among the stored
        // values: a 0 goes in as null and prints blank, whereas a 0 in FEHERJE or ZSIR stays a
        // number.
        auto set = [&t](const char* f, const QVariant& value) {
            t.field(QString::fromLatin1(f)).setValue(value);
        };
        set("DATUM", l.date);
        set("MUNKASZAM", l.workNumber);
        set("ETKNAPSZAK", l.mealText);
        set("RECEPTKOD", l.recipeCode);
        set("NEV", l.storedName);
        set("ENERGIA", l.energia == 0 ? QVariant() : QVariant(l.energia));
        set("FEHERJE", l.feherje);
        set("ZSIR", l.zsir);
        set("SZENHIDRAT", l.szenhidrat);
        set("CUKOR", l.cukor);
        set("KOLESZTERI", l.koleszteri);
        set("T1", l.kalcium);
        set("T2", l.natrium);
        set("TELE_ZSIR", l.teleZsir);
        set("energia_kcal", optional(v.kcal));
        set("feherjeenergia", optional(v.feherjeEnergia));
        set("zsirenergia", optional(v.zsirEnergia));
        set("szenhidratenergia", optional(v.szenhidratEnergia));
        set("cukorenergia", optional(v.cukorEnergia));
        set("szenergia", optional(v.szEnergia));
        set("feherjeenergia_sz", optional(v.feherjeShare));
        set("zsirenergia_sz", optional(v.zsirShare));
        set("szenhidratenergia_sz", optional(v.szenhidratShare));
        set("cukorenergia_sz", optional(v.cukorShare));
        set("cso", optional(v.salt));
        set("alergenek", menus::detailAllergenText(l, names));
        set("adag", menus::portionText(l));
        t.post();
    }
    // Appending leaves the table at its last row; reading has to begin at the first.
    t.first();
}

// Switches off elements by name just before printing; a name that the report does not have is
// skipped.
bool Thetietlap_reszletes::beforePrint() {
    // No owner, address or header words on this list.
    for (const char* name : {"QRLabel6", "QRLabel16", "QRLabel8", "QRLprcim", "QRLverzio"})
        if (Element* e = report().element(QString::fromLatin1(name))) e->enabled = false;
    return true;
}

// Lays out the page. The texts given as lambdas are worked out during printing from the row then
// current, so they capture `this` and need the object to outlive the print.
void Thetietlap_reszletes::build() {
    using menuprint::textStyle;
    setLandscape(true);
    setTitle(QStringLiteral("Étlap"));
    setDayText(rangeText(m_choice.fromText, m_choice.toText));
    report::Report& r = report();
    r.dataSet = biztet;
    r.pageFooter().enabled = false;
    r.lastPageFooter = false;
    // Read after the switch to landscape, because the right-aligned date, the halves of the second
    // line and the closing rule are all measured from this width.
    const double w = pageWidth();
    const double top = captionTop();

    // ---- captions
    caption(QStringLiteral("Naptári nap"), {0, top, kNameColumnWidth, kLine});
    caption(QStringLiteral("Receptkód és megnevezése"), {0, top + kLine, kNameColumnWidth, kLine});
    for (size_t i = 0; i < std::size(kColumns); ++i) {
        // The detail band uses the same formula, which keeps values under their captions: column 3
        // starts at 61 + 3 × 15.4 = 107.2. A change here must be made there too.
        const double x = kNameColumnWidth + double(i) * kColumnWidth;
        for (const auto& [text, y] :
             {std::pair{kColumns[i].top, top}, std::pair{kColumns[i].bottom, top + kLine}}) {
            Element& c = caption(QString::fromUtf8(text), {x, y, kColumnWidth, kLine}, Qt::AlignRight);
            c.font.pointSize = 6;
        }
    }
    captionRule(top + 2 * kLine + 1);

    // ---- groups: the day, then the meal
    report::Group& day = r.addGroup(QStringLiteral("QRGroup1"), QStringLiteral("DATUM"));
    report::Band& dh = day.header();
    dh.name = QStringLiteral("QRGroup1");
    Element& dayText = dh.expression(
        [this] { return hu::shortDate(biztet->field(QStringLiteral("DATUM")).asDate()); }, {0, 1, 60, 5});
    dayText.name = QStringLiteral("napdatum");
    dayText.font = textStyle("Arial", 10, true);
    dh.height = 7;

    report::Group& meal = r.addGroup(QStringLiteral("QRGroup2"), QStringLiteral("ETKNAPSZAK"));
    report::Band& mh = meal.header();
    mh.name = QStringLiteral("QRGroup2");
    Element& mealText = mh.dataText(QStringLiteral("ETKNAPSZAK"), {4, 0.5, 50, kLine});
    mealText.name = QStringLiteral("etkezes");
    mealText.font = textStyle("Arial", 9, true, true);
    Element& name = mh.label(m_choice.workNumberName, {56, 0.5, 120, kLine});
    name.name = QStringLiteral("munkaszamnev");
    name.font = textStyle("Arial", 8);
    // Repeats the day beside the meal. The box starts 40 before the right edge and is 40 wide, so
    // the date ends exactly at the edge.
    Element& again =
        mh.expression([this] { return hu::shortDate(biztet->field(QStringLiteral("DATUM")).asDate()); },
                      {w - 40, 0.5, 40, kLine}, QString(), Qt::AlignRight);
    again.name = QStringLiteral("etkezesnap");
    again.font = textStyle("Arial", 8);
    mh.height = 5.5;

    // ---- one block per line
    report::Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    Element& dish = d.expression(
        [this] {
            // The outer trim removes the joining blank when the code or the name is empty.
            return (biztet->field(QStringLiteral("RECEPTKOD")).asString().trimmed() + QLatin1Char(' ') +
                    biztet->field(QStringLiteral("NEV")).asString().trimmed())
                .trimmed();
        },
        {0, 0.5, kNameColumnWidth, kLine});
    dish.name = QStringLiteral("receptnev");
    dish.font = textStyle("Arial", 8, true);
    for (size_t i = 0; i < std::size(kColumns); ++i) {
        // Copied into the print handler below by value, because the handler runs long after this
        // loop has ended.
        const QString field = QString::fromLatin1(kColumns[i].field);
        Element& e =
            d.dataText(field, {kNameColumnWidth + double(i) * kColumnWidth, 0.5, kColumnWidth, kLine},
                       kColumns[i].share ? QStringLiteral("0.000") : QStringLiteral("0.00"), Qt::AlignRight);
        e.name = field;
        e.font = textStyle("Arial", 8);
        // An empty value prints nothing.
        e.onPrint = [this, field](report::PrintEvent& ev) {
            if (biztet->field(field).isNull()) ev.text.clear();
        };
    }
    // Allergens are never cut: a long list wraps in its half and the row grows.
    Element& allergens = d.dataText(QStringLiteral("alergenek"), {4, kLine + 1, w / 2 - 6, kLine});
    allergens.name = QStringLiteral("alergenek");
    allergens.font = textStyle("Arial", 7);
    allergens.wordWrap = true;
    allergens.autoStretch = true;
    Element& portion = d.dataText(QStringLiteral("adag"), {w / 2, kLine + 1, w / 2, kLine});
    portion.name = QStringLiteral("adag");
    portion.font = textStyle("Arial", 7);
    // At normal height the rule lies at 9.5 in a band of 10. stretchToBand is set because a
    // wrapped allergen list can make the band taller.
    d.hLine(0, 2 * kLine + 1.5, w, 0.1).stretchToBand = true;
    d.height = 2 * kLine + 2;
    d.stretchGap = 1;
}
