/*
 * Counts how often each recipe stands on a month's menus and prints the counts with a grid of the
 * days, grouped by food category. Before printing, collect reads the menu lines and recipe heads
 * into a Month, write puts its rows into the work table gyakorisag, and the report's query then
 * reads them back sorted by category. What the table cuts off or does not hold, the whole dish
 * names and the unknown codes, reaches the page through m_names and the closing note.
 */
#include "lists/matrix/gyakorisaglista.h"

#include "common/list_support.h"
#include "lists/matrix/scratch_table.h"
#include "master/recipe_calc.h"
#include "platform/db/query.h"

using lists::kRow;
using report::Band;

namespace frequency {

Month collect(db::Connection& conn, const QString& dateText) {
    Month month;
    // Thirty-one cells of three characters, 93 in all, whatever the length of the month.
    const QString emptyGrid = kEmptyCell.repeated(31);
    // "2019.06.15" gives the pattern "2019.06.%". The escaping makes a % or _ in the date text
    // count as itself and not as a wildcard.
    const db::ResultPtr lines =
        conn.select(QStringLiteral("SELECT KOD, RECEPTKOD, NEV FROM etlaptet WHERE KOD LIKE ? ORDER BY id"),
                    {db::Connection::likeEscaped(dateText.left(8)) + QLatin1Char('%')});
    // Holds positions in month.rows, not pointers, because adding a row may move the vector's
    // contents.
    QHash<QString, size_t> byRecipe;
    for (size_t i = 0; i < lines->rowCount(); ++i) {
        const QString recipe = lines->value(i, 1).toString();
        const QString key = recipes::codeKey(recipe);
        auto it = byRecipe.constFind(key);
        if (it == byRecipe.constEnd()) {
            it = byRecipe.insert(key, month.rows.size());
            month.rows.push_back({recipe, lines->value(i, 2).toString(), QString(), 0, emptyGrid});
        }
        Row& row = month.rows[*it];
        row.count += 1;
        bool ok = false;
        // The day is taken from characters 9 and 10 of the key: "2019.06.15" gives 15, whose cell
        // starts at 3 * 14 = 42. A second line on the same day raises the count but marks the same
        // cell again. A key without a valid day is counted and leaves the grid alone.
        const int day = lines->value(i, 0).toString().mid(8, 2).toInt(&ok);
        if (ok && day >= 1 && day <= 31) row.grid.replace(3 * (day - 1), 3, kServedCell);
    }
    // Without rows the IN list below would be empty, which is not valid SQL.
    if (month.rows.empty()) return month;

    // The heads of the month's recipes, the first of each code.
    QStringList codes;
    for (const Row& r : month.rows)
        codes << conn.quote(r.recipe);
    const db::ResultPtr heads = conn.select(
        QStringLiteral("SELECT KOD, KATEGORIA, KORCSOPORT FROM receptfej WHERE KOD IN (%1) ORDER BY id")
            .arg(codes.join(QLatin1Char(','))));
    QHash<QString, std::pair<QString, QString>> found;
    for (size_t i = 0; i < heads->rowCount(); ++i) {
        const QString key = recipes::codeKey(heads->value(i, 0).toString());
        // The first head by id decides the category and age group of a code.
        if (!found.contains(key))
            found.insert(key, {heads->value(i, 1).toString(), heads->value(i, 2).toString()});
    }
    for (Row& r : month.rows) {
        auto it = found.constFind(recipes::codeKey(r.recipe));
        if (it == found.constEnd()) {
            // No head: the dish name alone, no category; the code is named on the list.
            month.unknown << r.recipe;
            continue;
        }
        r.category = it->first;
        // The head's KORCSOPORT is added to the dish name of the recipe's first menu line: "Leves"
        // with "A" becomes "Leves ( A ) ".
        r.name = r.name + QStringLiteral(" ( ") + it->second + QStringLiteral(" ) ");
    }
    return month;
}

// The values follow the order of the column names below. The category fills two columns, 5
// characters of it as KATKOD and 20 as KATNEV; since the report groups by KATKOD, categories alike
// in their first five characters share one heading. The whole names stay in month for the list.
void write(db::Connection& conn, const Month& month) {
    std::vector<QVariantList> values;
    values.reserve(month.rows.size());
    for (const Row& r : month.rows)
        values.push_back(
            {r.recipe.left(5), r.name.left(40), r.category.left(5), r.category.left(20), r.count, r.grid});
    scratch::replace(conn, QStringLiteral("gyakorisag"),
                     {QStringLiteral("RECEPTKOD"), QStringLiteral("RECEPTNEV"), QStringLiteral("KATKOD"),
                      QStringLiteral("KATNEV"), QStringLiteral("GYAKORISAG"), QStringLiteral("H01")},
                     std::move(values));
}

} // namespace frequency

Tgyakorisaglista::Tgyakorisaglista(const QString& dateText)
    : ListFrame(QStringLiteral("raktarkodlista")), m_dateText(dateText) {
    setLandscape(true);
    setTitle(QStringLiteral("Havi gyakoriság listája"));
    setDayText(QStringLiteral("Ételkategória bontásban"));
    setAddress(Address::Town);
    setFooter(Footer::MakerLine, QStringLiteral("Készült: "), Stamp::Date);
    // Only the query is set up here; its table gets the month's rows in beforePrint.
    m_rows = std::make_unique<db::Query>(
        QStringLiteral("SELECT RECEPTKOD, RECEPTNEV, KATKOD, KATNEV, GYAKORISAG, H01 FROM gyakorisag "
                       "ORDER BY KATKOD, id"),
        QVariantList());
    report::Report& r = report();
    r.dataSet = m_rows.get();
    r.printIfEmpty = true;
    const double w = pageWidth();
    const double y = captionTop() + 1;
    // The grid takes the last 150 mm of the page, and the count and name columns are placed back
    // from its left edge.
    const double gridX = w - 150;
    caption(QStringLiteral("Ételkategória  és megnevezése"), {0, y, 90, kRow});
    caption(QStringLiteral("Adott hónapban előfordulások"), {gridX, y, 150, kRow});
    lists::captions(
        *this,
        {{"Receptkód", "", 0, 16}, {"Megnevezése", "", 18, 70}, {"Gyakosiság", "", gridX - 22, 20, "", true}},
        y + kRow);
    // The day numbers and the marks under them share a font whose characters
    // are all equally wide: each three-character cell stays under its day.
    report::TextStyle grid = r.font;
    grid.family = QStringLiteral("Courier New");
    grid.bold = true;
    grid.pointSize = 7.5;
    report::Element& days = caption(
        QStringLiteral("01,02,03,04,05,06,07,08,09,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,"
                       "29,30,31"),
        {gridX, y + kRow, 150, kRow});
    days.name = QStringLiteral("napok");
    days.font = grid;
    captionRule(y + 2 * kRow + 0.5);
    r.pageHeader().height = y + 2 * kRow + 1.5;

    report::Group& g = r.addGroup(QStringLiteral("kategoria"), QStringLiteral("KATKOD"));
    Band& gh = g.header();
    gh.height = kRow + 1;
    gh.keepWithNext = true;
    report::Element& cat = gh.dataText(QStringLiteral("KATNEV"), {0, 0.5, 80, kRow});
    cat.name = QStringLiteral("katnev");
    cat.font.bold = true;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    lists::fields(
        d, {{"", "RECEPTKOD", 0, 16}, {"", "GYAKORISAG", gridX - 22, 20, "", true}, {"", "H01", gridX, 150}});
    // The whole dish name (the work table keeps 40 characters of it); a long
    // one wraps.
    db::Query* rows = m_rows.get();
    report::Element& name = d.expression(
        [this, rows]() -> QVariant {
            // The table's code is the cut one, so m_names is keyed by cut codes too. If the code
            // is not there, the stored name of at most 40 characters prints instead.
            return m_names.value(recipes::codeKey(rows->field(QStringLiteral("RECEPTKOD")).asString()),
                                 rows->field(QStringLiteral("RECEPTNEV")).asString());
        },
        {18, 0, gridX - 22 - 19, kRow});
    name.name = QStringLiteral("receptnev");
    name.font.bold = true;
    // Must come after lists::fields, which creates this element and names it "h01".
    d.element(QStringLiteral("h01"))->font = grid;
    lists::growingRow(d, {&name});

    Band& s = r.summary();
    s.name = QStringLiteral("osszesito");
    // Left empty here; beforePrint finds it by its name and sets the text for each run.
    report::Element& note = s.memo(QString(), {0, 1, w, kRow});
    note.name = QStringLiteral("ismeretlen");
    s.height = kRow + 2;
}

Tgyakorisaglista::~Tgyakorisaglista() = default;

// The order matters: the month is collected and written before the query is read, and the names
// and the note come from the same Month. A database error thrown on the way leaves this method
// before it returns true.
bool Tgyakorisaglista::beforePrint() {
    db::Connection& c = db::Connection::main();
    m_month = frequency::collect(c, m_dateText);
    frequency::write(c, m_month);
    m_names.clear();
    for (const frequency::Row& row : m_month.rows) {
        // Cut to five characters as in write, or the lookup while printing would miss longer
        // codes. If two codes become equal by the cut, the first one's name is kept.
        const QString key = recipes::codeKey(row.recipe.left(5));
        if (!m_names.contains(key)) m_names.insert(key, row.name);
    }
    // A query still open from an earlier run would go on showing the rows it read then.
    if (m_rows->isActive()) m_rows->close();
    report().element(QStringLiteral("ismeretlen"))->text =
        m_month.unknown.isEmpty()
            ? QString()
            : QStringLiteral("Ismeretlen receptkód: ") + m_month.unknown.join(QStringLiteral(", "));
    return true;
}
