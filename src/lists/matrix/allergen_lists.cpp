/*
 * Builds three printed lists from the article master and the week's menus, with allergen codes
 * resolved through a table read once per list. For the menu list, collectWeek first rewrites the
 * work table etlapgyujto_alergen, and the report then reads its rows from there. The two article
 * lists share the query, account heading and page head of ArticlesByAccount; each passes in its
 * extra SELECT fields and then adds its own captions and detail columns. The code texts are made
 * while printing, from the row the query stands on at that moment.
 */
#include "lists/matrix/allergen_lists.h"

#include "common/list_support.h"
#include "lists/declared_list.h"
#include "lists/matrix/scratch_table.h"
#include "master/recipe_calc.h"
#include "platform/db/query.h"

#include <QSet>

using lists::kRow;
using report::Band;
using report::Element;

namespace allergens {

namespace {

// Stands in an article's text for the codes the allergen table does not hold.
const QString kUnknown = QStringLiteral("ism.");

// Reads the fields prefix1 to prefix9 of the current row, so the data set must be open and stand
// on the wanted row. Empty fields stay in the list; the text functions skip them.
QStringList codesOf(db::DataSet& rows, const char* prefix) {
    QStringList codes;
    for (int k = 1; k <= 9; ++k)
        codes << rows.field(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k)).value().toString();
    return codes;
}

// The select list for the same nine fields: "a" and "ALERG" give "a.ALERG1, a.ALERG2" and so on up
// to "a.ALERG9". The prefix must match the one later given to codesOf.
QString nineFields(const char* alias, const char* prefix) {
    QStringList f;
    for (int k = 1; k <= 9; ++k)
        f << QStringLiteral("%1.%2%3").arg(QLatin1String(alias), QLatin1String(prefix)).arg(k);
    return f.join(QStringLiteral(", "));
}

} // namespace

Names::Names(db::Connection& conn) {
    const db::ResultPtr r =
        conn.select(QStringLiteral("SELECT KOD, NEV, ROVIDITES FROM alergenek ORDER BY id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = recipes::codeKey(r->value(i, 0).toString());
        // With the rows in id order, this test keeps the first row of a code; a plain insert would
        // let the last one win.
        if (!m_names.contains(key))
            m_names.insert(key, {r->value(i, 1).toString(), r->value(i, 2).toString()});
    }
}

bool Names::contains(const QString& code) const {
    return m_names.contains(recipes::codeKey(code));
}

QString Names::name(const QString& code) const {
    // An unknown code gives an empty text here and in shortName, so callers that must tell it from
    // an empty name ask contains first.
    return m_names.value(recipes::codeKey(code)).first;
}

QString Names::shortName(const QString& code) const {
    return m_names.value(recipes::codeKey(code)).second;
}

// Works in the order of the codes, and the place of "ism." is that of the first unknown one. If
// "A" has the short name "GL" and "X" and "Y" are unknown, the codes "A", "X", "a ", "Y" give
// "GL,ism.,": "a " has the key of "A" and "Y" adds no second "ism.". The last comma stays.
QString articleText(const QStringList& codes, const Names& names) {
    QString text;
    QSet<QString> seen;
    bool unknownShown = false;
    for (const QString& code : codes) {
        if (code.trimmed().isEmpty()) continue;
        if (!names.contains(code)) {
            if (!unknownShown) text += kUnknown + QLatin1Char(',');
            unknownShown = true;
            continue;
        }
        const QString key = recipes::codeKey(code);
        if (seen.contains(key)) continue;
        seen.insert(key);
        text += names.shortName(code) + QLatin1Char(',');
    }
    return text;
}

// Unlike articleText this neither looks up nor removes repeats: "E1", "", "E1" gives "E1,E1,". The
// test is for an empty code without trimming, so a code of blanks alone still prints.
QString additiveText(const QStringList& codes) {
    QString text;
    for (const QString& code : codes)
        if (!code.isEmpty()) text += code + QLatin1Char(',');
    return text;
}

// Lines are joined, not ended, by the line break, so the text has no empty last line, and it is
// empty when no code is known. A code stored twice gives two lines.
QString recipeLines(const QStringList& codes, const Names& names) {
    QStringList lines;
    for (const QString& code : codes)
        if (!code.trimmed().isEmpty() && names.contains(code))
            lines << code + QLatin1Char(' ') + names.name(code);
    return lines.join(QLatin1Char('\n'));
}

// Fills the work table behind the menu allergen list. BETWEEN includes both ends, so today + 6
// makes seven days. The inner join drops menu lines whose recipe has no head, and it repeats a
// recipe for each of its menu lines and heads; the loop below reduces these to one row.
int collectWeek(db::Connection& conn, const QDate& today) {
    const db::ResultPtr r =
        conn.select(QStringLiteral("SELECT h.KOD, h.NEV, %1, l.RECEPTKOD FROM etlaptet l "
                                   "JOIN receptfej h ON h.KOD = l.RECEPTKOD "
                                   "WHERE l.DATUM BETWEEN ? AND ? ORDER BY l.DATUM, l.id, h.id")
                        .arg(nineFields("h", "ALER")),
                    {today, today.addDays(6)});
    QSet<QString> seen;
    std::vector<QVariantList> values;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        // The first head of a recipe code speaks for it, once.
        const QString key = recipes::codeKey(r->value(i, 11).toString());
        if (seen.contains(key)) continue;
        seen.insert(key);
        // The texts are cut before they are stored: the code to 5 characters, the name to 60 and
        // each allergen code to 2. Repeats were already judged on the uncut code.
        QVariantList v{r->value(i, 0).toString().left(5), r->value(i, 1).toString().left(60)};
        for (int k = 0; k < 9; ++k)
            v << r->value(i, 2 + k).toString().left(2);
        values.push_back(std::move(v));
    }
    // Counted before the rows are moved into the call below, after which the vector's size can no
    // longer be relied on.
    const int written = int(values.size());
    // The column names must stand in the order in which each row was built: code, name, then the
    // nine allergen codes.
    scratch::replace(conn, QStringLiteral("etlapgyujto_alergen"),
                     QStringList{QStringLiteral("RECKOD"), QStringLiteral("RECNEV")} +
                         nineFields("etlapgyujto_alergen", "ALER").split(QStringLiteral(", ")),
                     std::move(values));
    return written;
}

} // namespace allergens

// ---- 2.3.3 the menu allergen list

Talergenlista::Talergenlista(const QDate& today) : ListFrame(QStringLiteral("hozarbevlista")) {
    setTitle(QStringLiteral("Étlap szerinti alregén anyagok listája"));
    setFooter(Footer::MakerLine, QStringLiteral("Készült: "), Stamp::DateTime);
    db::Connection& c = db::Connection::main();
    // The week is collected once, at construction, and before the query on the work table is
    // created. Printing the same object again does not collect it anew.
    allergens::collectWeek(c, today);
    m_names = std::make_unique<allergens::Names>(c);
    m_rows = std::make_unique<db::Query>(
        QStringLiteral("SELECT g.RECKOD, g.RECNEV, %1 FROM etlapgyujto_alergen g ORDER BY g.RECNEV, g.id")
            .arg(allergens::nineFields("g", "ALER")),
        QVariantList());
    report::Report& r = report();
    r.dataSet = m_rows.get();
    r.printIfEmpty = true;
    const double w = pageWidth();
    const double y = captionTop();
    captionRule(y + 1);
    r.pageHeader().height = y + 2;

    report::Group& g = r.addGroup(QStringLiteral("recept"), QStringLiteral("RECKOD"));
    Band& gh = g.header();
    gh.height = kRow + 1;
    // Keeps the recipe's name from standing alone at the foot of a page, parted from its
    // allergens.
    gh.keepWithNext = true;
    lists::fields(gh, {{"", "RECKOD", 0, 16}, {"", "RECNEV", 18, 140}});
    for (const auto& e : gh.elements())
        e->font.bold = true;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    // The allergen text has from zero to nine lines, so neither the band nor the memo is given the
    // height of a text row here.
    d.height = 0.5;
    Element& memo = d.memo(QString(), {8, 0, w - 8, 0});
    memo.name = QStringLiteral("QRMemo1");
    // Evaluated while printing, for the current row of m_rows. It captures this, so the query and
    // the names are members and live as long as the list.
    memo.value = [this] {
        return QVariant(allergens::recipeLines(allergens::codesOf(*m_rows, "ALER"), *m_names));
    };
}

// Defined here because the header only declares db::Query, and unique_ptr needs the complete type
// to delete it.
Talergenlista::~Talergenlista() = default;

// ---- the articles by ledger account

ArticlesByAccount::ArticlesByAccount(const QString& title, const QString& fields)
    : ListFrame(QStringLiteral("cikktorzslistaenergia")) {
    // The constructor runs before that of the derived list, which relies on the query and the
    // first caption row being in place. The texts in fields must name the article table by its
    // alias a, as nineFields("a", ...) does. The order begins with SZAMLASZAM because the group
    // below breaks on that field: in another order one account would get several headings.
    setTitle(title);
    setLandscape(true);
    setFooter(Footer::FooterLine, QStringLiteral("Készült: "), Stamp::Date);
    m_rows = std::make_unique<db::Query>(
        QStringLiteral(
            "SELECT a.KOD AS KOD, a.NEV AS NEV, a.SZAMLASZAM AS SZAMLASZAM, %1, f.NEV AS focsoportnev "
            "FROM cikktorzs a%2 ORDER BY a.SZAMLASZAM, a.KOD, a.id")
            .arg(fields, lists::sql::firstRowJoin(QStringLiteral("fokszamok"), QStringLiteral("KOD"),
                                                  QStringLiteral("f"), QStringLiteral("a.SZAMLASZAM"))),
        QVariantList());
    report::Report& r = report();
    r.dataSet = m_rows.get();
    r.printIfEmpty = true;
    const double y = captionTop();
    // Only the first caption row is placed here. The derived constructors put their captions from
    // one kRow lower and then set the height of this band.
    Band& head = r.pageHeader();
    caption(QStringLiteral("Fökönyvi számlaszám és neve"), {0, y, 45, kRow});
    // The account of the row at the top of the page.
    auto current = [this](const char* field) {
        // Reads the field when the page head prints, not now. The test gives an empty value while
        // the query is closed or past its last row, where there is no current account. The pointer
        // field is copied into the closure, so it must outlive the report, as the string literals
        // passed below do.
        return [this, field] {
            return m_rows->isActive() && !m_rows->eof() ? m_rows->field(QLatin1String(field)).value()
                                                        : QVariant();
        };
    };
    head.expression(current("SZAMLASZAM"), {46, y, 15, kRow}).name = QStringLiteral("fejszamlaszam");
    head.expression(current("focsoportnev"), {62, y, 80, kRow}).name = QStringLiteral("fejfocsoportnev");

    report::Group& g = r.addGroup(QStringLiteral("szamlaszam"), QStringLiteral("SZAMLASZAM"));
    Band& gh = g.header();
    gh.height = kRow + 1;
    gh.keepWithNext = true;
    lists::fields(gh, {{"", "SZAMLASZAM", 0, 15}, {"", "focsoportnev", 16, 100}});
    for (const auto& e : gh.elements())
        e->font.italic = true;

    Band& s = r.summary();
    s.height = 2;
    s.hLine(0, 1, pageWidth(), 0.3);
}

ArticlesByAccount::~ArticlesByAccount() = default;

// ---- 5.2.3 allergens and additives

Tcikktorzslista_allergen::Tcikktorzslista_allergen()
    : ArticlesByAccount(QStringLiteral("Anyagok listája allergén és adalék adatokkal"),
                        allergens::nineFields("a", "ALERG") + QStringLiteral(", ") +
                            allergens::nineFields("a", "EKOD")) {
    // Read once here and used by the expression below for each printed article.
    m_names = std::make_unique<allergens::Names>(db::Connection::main());
    const double y = captionTop() + kRow;
    lists::captions(*this,
                    {{"Anyagkód", "", 0, 20},
                     {"Megnevezése", "", 21, 70},
                     {"Allergén anyagok ", "", 92, 90},
                     {"Adalék anyagok ", "", 184, 90}},
                    y);
    captionRule(y + kRow + 0.5);
    // The band ends 1 mm below the rule, so the first row does not touch it.
    report().pageHeader().height = y + kRow + 1.5;

    Band& d = report().detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    lists::fields(d, {{"", "KOD", 0, 20}, {"", "NEV", 21, 70}});
    Element& a = d.expression(
        [this] { return QVariant(allergens::articleText(allergens::codesOf(rows(), "ALERG"), *m_names)); },
        {92, 0, 90, kRow});
    a.name = QStringLiteral("QRL_allergenek");
    // Additives print as bare codes, so this column needs no name table.
    Element& e =
        d.expression([this] { return QVariant(allergens::additiveText(allergens::codesOf(rows(), "EKOD"))); },
                     {184, 0, 90, kRow});
    e.name = QStringLiteral("QRL_adalekok");
}

Tcikktorzslista_allergen::~Tcikktorzslista_allergen() = default;

// ---- 5.2.2 nutrient values

namespace {

struct NutrientColumn {
    const char* field;
    const char* first;
    const char* second;
};

// The order here is both the order of the SELECT fields and that of the printed columns. KALORIA
// has no first caption because "Energia" over the column to its left serves both units, so these
// two entries must stay neighbours.
const NutrientColumn kNutrients[] = {{"SZAM", "me", "szorzó"},
                                     {"HULLADEK", "Szár.veszt.", "(%)"},
                                     {"ZSIR", "Zsir", "(g)"},
                                     {"FEHERJE", "Fehérje", "(g)"},
                                     {"KOLESZTERI", "Koleszterin", "(mg)"},
                                     {"SZENHIDRAT", "szénhidrát", "(g)"},
                                     {"KALORIA_KK", "Energia", "(Kcal)"},
                                     {"KALORIA", "", "(KJ)"},
                                     {"TELE_ZSIR", "Telített zsir", "(g)"},
                                     {"TRAN_ZSIR", "Transz zsir", "(g)"},
                                     {"T2", "Nátrium ", "(mg)"},
                                     {"T1", "Kálcium", "(mg)"},
                                     {"SO", "Só", "(g)"},
                                     {"CUKOR", "Cukor", "(g)"}};

// A missing value is read as 0. The alias gives the result its plain field name again, for example
// "IFNULL(a.ZSIR, 0) AS ZSIR", and the detail columns find it by that name.
QString nutrientFields() {
    QStringList f;
    for (const NutrientColumn& c : kNutrients)
        f << QStringLiteral("IFNULL(a.%1, 0) AS %1").arg(QLatin1String(c.field));
    return f.join(QStringLiteral(", "));
}

} // namespace

Tcikktorzslistaenergia::Tcikktorzslistaenergia()
    : ArticlesByAccount(QStringLiteral("Anyagok listája tápanyag értékkel"), nutrientFields()) {
    const double y = captionTop() + kRow;
    const double firstX = 64;
    // The width right of the names is shared evenly: on a page 274 mm wide, (274 - 64) / 14 gives
    // 15 mm a column. A new entry in kNutrients makes all of these columns narrower.
    const double colW = (pageWidth() - firstX) / std::size(kNutrients);
    caption(QStringLiteral("Anyagkód"), {0, y + kRow, 20, kRow});
    caption(QStringLiteral("Megnevezése"), {21, y + kRow, 42, kRow});
    Band& d = report().detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    lists::fields(d, {{"", "KOD", 0, 20}, {"", "NEV", 21, 42}});
    int i = 0;
    for (const NutrientColumn& c : kNutrients) {
        // One x serves both caption rows and the value, which keeps them aligned.
        const double x = firstX + i * colW;
        // Narrow columns: the captions print a size smaller.
        if (*c.first)
            caption(QString::fromUtf8(c.first), {x, y, colW, kRow}, Qt::AlignRight).font.pointSize = 7;
        caption(QString::fromUtf8(c.second), {x, y + kRow, colW, kRow}, Qt::AlignRight).font.pointSize = 7;
        d.dataText(QString::fromLatin1(c.field), {x, 0, colW, kRow}, QStringLiteral("0"), Qt::AlignRight)
            .name = QString::fromLatin1(c.field).toLower();
        ++i;
    }
    captionRule(y + 2 * kRow + 0.5);
    report().pageHeader().height = y + 2 * kRow + 1.5;
}
