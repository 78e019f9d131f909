/*
 * Declares the lists drawn from the menu lines in etlaptet and builds the query behind them.
 * menuDecl starts from common texts and mostly from the one-day columns, which the other members
 * then edit in place; the menu sheet has columns of its own. menuSource chooses the dates, the
 * filter, the sort order and the Variant used for the calculated fields. The two must be given the
 * same member, since columns name fields of the query and group levels rely on its sort order.
 */
#include "lists/nutrition/menu_intake.h"

#include "lists/nutrition/intake_rows.h"
#include "platform/base/huformat.h"

namespace nutrition {

namespace {

// Decides whether menuSource binds two dates or one, so a new range member has to be listed here
// to cover more than its first day.
bool isRange(MenuMember m) {
    return m == MenuMember::Range10 || m == MenuMember::Range30 || m == MenuMember::MealTypes10;
}

Variant variantOf(MenuMember m) {
    switch (m) {
    case MenuMember::OneDay:
        return variants::oneDay;
    case MenuMember::MealTypes:
        return variants::mealTypes;
    case MenuMember::MenuSheet:
        return variants::menuSheet;
    // The three range members share this variant.
    default:
        return variants::range;
    }
}

const QString kThreeDecimals = QStringLiteral("0.000");
const QString kTwoDecimals = QStringLiteral("0.00");

// A number column whose total prints red above the limit it shows in the group header.
NumCol limited(const char* cap1, const char* cap2, const char* field, const QString& mask,
               const char* limit) {
    // The limit field is set twice, as `head` for printing and as `limit` for the colour, so a
    // member can clear the printed one and leave the other.
    NumCol c{cap1, cap2, field, mask, limit};
    c.colour = Colour::Upper;
    c.limit = limit;
    return c;
}

// A share column: its footer is the share of the summed energy in the summed szenergia.
NumCol energyShare(const char* cap1, const char* cap2, const char* field, const char* energy,
                   const char* limit) {
    NumCol c = limited(cap1, cap2, field, kThreeDecimals, limit);
    c.foot = Foot::Share;
    // Without this the footer would sum the row percentages in `field` instead of their energies.
    c.footField = energy;
    return c;
}

// The columns of the one-day list; the other members change a few.
std::vector<NumCol> oneDayCols() {
    // The header shows k_energia and a_energia as a range. With 2000 and 2400, a total of 2200
    // prints black and 2500 red.
    NumCol kcal{"Energia", "( Kcal )", "energia_kcal", kTwoDecimals, "a_energia", "k_energia"};
    kcal.colour = Colour::Energy;
    kcal.width = 17;
    NumCol kj{"Energia", "( Kjoule )", "ENERGIA", kTwoDecimals};
    kj.width = 17;
    NumCol sugar{"H.cukor ", "energia ( % )", "cukorenergia_sz", kThreeDecimals, "a_cukor"};
    // Totals come from the sums of CUKOR and ENERGIA, so this column needs no footField.
    sugar.foot = Foot::SugarMenu;
    return {kcal,
            kj,
            {"Összes", "fehérje ( g )", "FEHERJE", kTwoDecimals},
            energyShare("fehérje", "ener. ( % )", "feherjeenergia_sz", "feherjeenergia", "a_feherje"),
            {"Ö. zsir", "( g )", "ZSIR", kTwoDecimals},
            energyShare("Zsir energia", "( % )", "zsirenergia_sz", "zsirenergia", "a_zsir"),
            {"Ö.szénh.", "( g )", "SZENHIDRAT", kTwoDecimals},
            energyShare("Szénhidr.", "energia ( % )", "szenhidratenergia_sz", "szenhidratenergia",
                        "a_szenhidrat"),
            sugar,
            limited("Koleszterin", "( mg )", "KOLESZTERI", kTwoDecimals, "a_koleszterin"),
            limited("Só", "( g )", "cso", kTwoDecimals, "a_so"),
            {"Na", "( mg )", "T2", kTwoDecimals},
            {"Telít.zsír", "( g )", "TELE_ZSIR", kTwoDecimals},
            {"Kalcium", "( mg )", "T1", kTwoDecimals, "a_kalcium"}};
}

// The pointer leads into the vector and holds until that grows or is replaced. Callers use it
// directly, so a field renamed in oneDayCols must be renamed in their calls too.
NumCol* col(std::vector<NumCol>& cols, const char* field) {
    for (NumCol& c : cols)
        if (c.field.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Column 13 "Cukor" / "( g )" prints CUKOR instead of Na.
void sugarGrams(std::vector<NumCol>& cols) {
    // The Na column is overwritten whole, after which T2 is no longer found: call this once per
    // column list.
    NumCol* c = col(cols, "T2");
    *c = NumCol{"Cukor", "( g )", "CUKOR", kTwoDecimals};
}

std::vector<NumCol> menuSheetCols() {
    std::vector<NumCol> c;
    auto add = [&c](const char* cap1, const char* cap2, const char* field) {
        NumCol n{cap1, cap2, field, kTwoDecimals};
        // No totals here, in step with the menu sheet's level, which has its footer switched off.
        n.foot = Foot::None;
        c.push_back(n);
    };
    add("Energia", "( Kjoule )", "ENERGIA");
    add("Összes", "fehérje ( g )", "FEHERJE");
    add("fehérje", "ener. ( % )", "feherjeenergia");
    add("Ö. zsir", "( g )", "ZSIR");
    add("Zsir energia", "( % )", "zsirenergia");
    add("Ö.szénh.", "( g )", "SZENHIDRAT");
    add("Szénhidr.", "energia ( % )", "szenhidratenergia");
    add("H.cukor ", "energia ( % )", "cukorenergia");
    add("Koleszterin", "( mg )", "KOLESZTERI");
    add("Só", "( g )", "cso");
    add("Cukor", "( g )", "CUKOR");
    add("Telít.zsír", "( g )", "TELE_ZSIR");
    add("Transz-zsír", "( g )", "TRAN_ZSIR");
    return c;
}

// The range members' changes to the one-day columns.
void rangeCols(std::vector<NumCol>& cols, bool thirty) {
    sugarGrams(cols);
    // The header then prints a_energia alone instead of a low and high pair.
    col(cols, "energia_kcal")->headLow.clear();
    // Takes the cholesterol limit out of the header; the column's `limit` field stays set.
    col(cols, "KOLESZTERI")->head.clear();
    col(cols, "szenhidratenergia_sz")->mask = kTwoDecimals;
    col(cols, "T1")->caption1 = QStringLiteral("Kálcium");
    if (thirty) {
        // Fetched before the field is renamed, as the lookup goes by the field's name. The foot
        // remains SugarMenu, so the total still comes from CUKOR and ENERGIA.
        NumCol* s = col(cols, "cukorenergia_sz");
        s->field = QStringLiteral("cukorenergia");
        s->footField = QStringLiteral("cukorenergia_sz");
    }
}

Level workNumberLevel(const QString& footLabel, double divisor) {
    Level l;
    l.name = QStringLiteral("munkaszam");
    l.keyField = QStringLiteral("MUNKASZAM");
    l.header = QStringList{QStringLiteral("MUNKASZAM"), QStringLiteral("msznev")};
    l.limits = true;
    l.footLabel = footLabel;
    l.divisor = divisor;
    return l;
}

// Keeps the default divisor of 1 and no limits, so a meal's footer is a plain sum even inside a
// work-number group that is averaged.
Level mealLevel() {
    Level l;
    l.name = QStringLiteral("etkezes");
    l.keyField = QStringLiteral("ETKNAPSZAK");
    l.header = QStringList{QStringLiteral("ETKNAPSZAK")};
    l.headerRule = true;
    l.footLabel = QStringLiteral("Étkezés összesen ");
    return l;
}

// lastOffset counts from the first day: 9 makes a label of ten days, both ends included.
QString rangeLabel(const MenuChoice& c, int lastOffset) {
    return ListFrame::rangeText(hu::shortDate(c.first), hu::shortDate(c.first.addDays(lastOffset)));
}

} // namespace

IntakeDecl menuDecl(MenuMember m, const MenuChoice& c) {
    IntakeDecl d;
    d.caption1 = QStringLiteral("Munkaszám és megnevezése");
    d.caption2 = QStringLiteral("Receptkód és megnevezése");
    d.texts = {{QStringLiteral("KOD"), 18}, {QStringLiteral("NEV"), 38}, {QStringLiteral("ETKNAPSZAK"), 15}};
    d.detail = !c.totalsOnly;
    d.dayText = c.dayText;
    // The averaged footers divide by the days the selection covers.
    const double days = c.days + 1;
    switch (m) {
    case MenuMember::OneDay: {
        d.title = QStringLiteral("Napi energia és tápanyag összesités listája receptúra alapján");
        d.cols = oneDayCols();
        Level l = workNumberLevel(QStringLiteral("összesen és összértéke"), 1);
        // The range members inherit the columns' Colour settings through oneDayCols, but this is
        // the one level that switches colours on.
        l.colour = true;
        d.levels = {l};
        break;
    }
    case MenuMember::Range10:
    case MenuMember::Range30:
    case MenuMember::MealTypes10: {
        const bool thirty = m == MenuMember::Range30;
        d.title = thirty ? QStringLiteral("30 napi energia és tápanyag összesítés listája receptúra alapjan")
                         : QStringLiteral("10 napi energia és tápanyag összesités listája receptúra alapjan");
        d.stampPrefix = QStringLiteral("Készült:");
        d.texts.pop_back();
        // NEV takes over the width of the dropped ETKNAPSZAK column, 38 + 15 = 53, so the text
        // columns still add up to 71.
        d.texts[1].width = 53;
        d.cols = oneDayCols();
        rangeCols(d.cols, thirty);
        // The printed range follows labelDays, whereas the query's range follows days.
        d.dayText = rangeLabel(c, thirty ? c.labelDays - 1 : c.labelDays);
        // The averages are over the days the work number was served, and say so.
        if (m == MenuMember::MealTypes10) {
            d.levels = {workNumberLevel(QStringLiteral("Munkaszám összesen, %1 napra átlagolva"), days),
                        mealLevel()};
        } else {
            d.levels = {workNumberLevel(QStringLiteral("összesen, %1 napra átlagolva"), days)};
        }
        // Applies to the work-number level, which both branches put first. With menu lines on 7 of
        // 10 days, a sum of 14000 gives 2000 a day, not 1400.
        d.levels.front().perServedDay = true;
        break;
    }
    case MenuMember::MealTypes: {
        d.title = QStringLiteral("Napi energia és tápanyag összesités listája receptúra alapján");
        d.caption2 = QStringLiteral("Étkezés és megnevezése");
        d.cols = oneDayCols();
        sugarGrams(d.cols);
        col(d.cols, "energia_kcal")->headLow.clear();
        col(d.cols, "KOLESZTERI")->head.clear();
        // Work number outside, meal inside, the same order in which menuSource sorts this member's
        // rows.
        d.levels = {workNumberLevel(QStringLiteral("Munkaszám összesen "), 1), mealLevel()};
        break;
    }
    case MenuMember::MenuSheet: {
        d.title = QStringLiteral("Napi étlap tápanyag kimutatással");
        d.caption2 = QStringLiteral("Receptkód és megnevezése");
        d.texts = {{QStringLiteral("RECEPTKOD"), 12},
                   {QStringLiteral("NEV"), 50},
                   {QStringLiteral("etkjelleg"), 16}};
        d.cols = menuSheetCols();
        Level l = workNumberLevel(QString(), 1);
        // workNumberLevel switches limits on and Level has a footer by default; the menu sheet
        // prints neither, just the group header and its lines.
        l.limits = false;
        l.footer = false;
        d.levels = {l};
        break;
    }
    }
    return d;
}

IntakeSource menuSource(MenuMember m, const MenuChoice& c) {
    IntakeSource s;
    QString where;
    if (isRange(m)) {
        where = QStringLiteral("l.DATUM BETWEEN ? AND ?");
        s.params = {c.first, c.first.addDays(c.days)};
    } else {
        where = QStringLiteral("l.DATUM = ?");
        s.params = {c.first};
    }
    // The menu sheet ignores the chosen work number and covers all of them for its day.
    if (m != MenuMember::MenuSheet && !c.workNumber.trimmed().isEmpty()) {
        where += QStringLiteral(" AND LEFT(l.MUNKASZAM, 3) = LEFT(?, 3)");
        s.params << c.workNumber;
    }
    QString order;
    switch (m) {
    case MenuMember::MealTypes:
        order = QStringLiteral("l.MUNKASZAM, l.ETKNAPSZAK, l.id");
        break;
    case MenuMember::MenuSheet:
        order = QStringLiteral("l.MUNKASZAM, l.id");
        break;
    default:
        // The day comes before the meal, so in MealTypes10 two days with breakfast and lunch form
        // four meal groups, not two.
        order = QStringLiteral("l.MUNKASZAM, l.DATUM, l.ETKNAPSZAK, l.id");
    }
    // etkjelleg takes up to 8 characters of ETKNAPSZAK from the third on, so a value such as
    // "1-Ebéd" gives "Ebéd" and a missing one an empty text.
    s.sql =
        QStringLiteral("SELECT l.KOD, l.DATUM, l.MUNKASZAM, l.ETKNAPSZAK, l.RECEPTKOD, l.NEV, "
                       "SUBSTRING(IFNULL(l.ETKNAPSZAK, ''), 3, 8) AS etkjelleg, "
                       "l.ENERGIA, l.FEHERJE, l.ZSIR, l.SZENHIDRAT, l.CUKOR, l.KOLESZTERI, l.SO, l.T1, l.T2, "
                       "l.TELE_ZSIR, l.TRAN_ZSIR, %1 FROM etlaptet l %2 WHERE %3 ORDER BY %4")
            .arg(limitKeyColumn(QStringLiteral("m")),
                 limitJoin(QStringLiteral("m"), QStringLiteral("l.MUNKASZAM")), where, order);
    // Captured by value because the callback runs after this function has returned.
    const Variant v = variantOf(m);
    s.fields = [v](db::DataSet& ds) { addMenuLineFields(ds, v); };
    return s;
}

MenuIntakeList::MenuIntakeList(MenuMember m, const MenuChoice& c)
    : IntakeList(menuDecl(m, c), menuSource(m, c)) {}

} // namespace nutrition
