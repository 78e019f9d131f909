/*
 * Builds the daily cut lists from in-memory tables. For three of them CutListBase expands the
 * day's menus into m_expansion, the derived constructor copies the menu lines into etltet in its
 * chosen order, and the bands are laid out over that table. Where recipe lines print, a sub-detail
 * refills rectet from m_expansion for the current menu line, found through IDX. The fourth list
 * reads issue documents from the database instead and sets them in pairs, side by side, in a table
 * of its own layout. Fields are declared before a table is opened, and rows are added after that.
 */
#include "lists/napikiadaslistaelokalk.h"

#include "common/code_key.h"
#include "common/list_support.h"
#include "master/recipe_calc.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"

#include <QHash>

#include <algorithm>
#include <string_view>

using lists::Column;
using lists::kRow;
using report::Band;
using report::Element;

namespace {

using db::FieldType;

// IDX is the line's position in m_expansion.menuLines and the way back from a printed row to its
// recipe lines. ERTEK and nertek are both values of the whole line, the first from the portion
// price and the second from the recipe cost.
void menuLineFields(db::MemTable& t) {
    t.addField(QStringLiteral("IDX"), FieldType::Integer);
    t.addField(QStringLiteral("MUNKASZAM"), FieldType::String, 11);
    t.addField(QStringLiteral("DATUM"), FieldType::Date);
    t.addField(QStringLiteral("RECEPTKOD"), FieldType::String, 5);
    t.addField(QStringLiteral("NEV"), FieldType::String, 50);
    t.addField(QStringLiteral("EGYSEGAR"), FieldType::Float);
    t.addField(QStringLiteral("KESZLET"), FieldType::Float);
    t.addField(QStringLiteral("ERTEK"), FieldType::Float);
    t.addField(QStringLiteral("recegysegar"), FieldType::Float);
    t.addField(QStringLiteral("nertek"), FieldType::Float);
}

// Three quantities stand side by side: KESZLET is the recipe's own, kkeszlet the one worked out
// for the menu line, and vnkeszlet the net one. ADAGSZAM repeats the recipe's adagszam on each
// row, so it can print beside KESZLET.
void recipeLineFields(db::MemTable& t) {
    t.addField(QStringLiteral("CIKKSZAM"), FieldType::String, 11);
    t.addField(QStringLiteral("NEV"), FieldType::String, 50);
    t.addField(QStringLiteral("MEGYSEG"), FieldType::String, 5);
    t.addField(QStringLiteral("KESZLET"), FieldType::Float);
    t.addField(QStringLiteral("EGYSEGAR"), FieldType::Float);
    t.addField(QStringLiteral("HULLADEK"), FieldType::Float);
    t.addField(QStringLiteral("ADAGSZAM"), FieldType::Float);
    t.addField(QStringLiteral("kkeszlet"), FieldType::Float);
    t.addField(QStringLiteral("nertek"), FieldType::Float);
    t.addField(QStringLiteral("vnkeszlet"), FieldType::Float);
}

// A band's text from a computed value.
Element& computed(Band& band, const QString& name, std::function<QVariant()> value, const QRectF& box,
                  const QString& format = QString(), Qt::Alignment a = Qt::AlignLeft) {
    // The band receives the function and not a result, so the text can follow the current row.
    // Whatever the function captures must live as long as the report.
    Element& e = band.expression(std::move(value), box, format, a);
    e.name = name;
    return e;
}

} // namespace

// ---- the shared part

CutListBase::CutListBase(const QDate& day, const QString& dayText, const QString& workNumber,
                         const precalc::Variant& variant) {
    setDayText(dayText);
    setFooter(Footer::MakerLine);
    db::Connection& c = db::Connection::main();
    precalc::Selection sel = precalc::Selection::day(day);
    sel.wholeWorkNumber(workNumber);
    // Each printed recipe is repriced once, before its lines are read.
    if (variant.reprice) precalc::reprice(precalc::recipeCodes(c, sel));
    // A variant priced by recipe cost is expanded to menu lines alone. A list built on such a
    // variant must not count on fillRecipeLines for rows.
    m_expansion =
        precalc::expand(c, sel, variant,
                        variant.price == precalc::Price::RecipeCost ? precalc::Depth::MenuLinesOnly
                                                                    : precalc::Depth::WithRecipeLines);
    // Both tables are opened empty here. The derived constructor still has to call fillMenuLines,
    // or the report has no rows to print.
    menuLineFields(etltet);
    recipeLineFields(rectet);
    etltet.open();
    rectet.open();
    report().dataSet = &etltet;
}

// Takes positions in m_expansion.menuLines, each of which must be below its size, and appends the
// lines in that sequence.
void CutListBase::fillMenuLines(const std::vector<size_t>& order) {
    for (size_t i : order) {
        const precalc::MenuNeed& m = m_expansion.menuLines[i];
        etltet.append();
        // Stores the position in menuLines, not the row's place in the table. With the order 2, 0,
        // 1 the first row holds 2, so its recipe lines are still found after sorting.
        etltet.field(QStringLiteral("IDX")).setAsInteger(qint64(i));
        etltet.field(QStringLiteral("MUNKASZAM")).setAsString(m.workNumber);
        etltet.field(QStringLiteral("DATUM")).setAsDate(m.date);
        etltet.field(QStringLiteral("RECEPTKOD")).setAsString(m.recipe);
        etltet.field(QStringLiteral("NEV")).setAsString(m.dish);
        etltet.field(QStringLiteral("EGYSEGAR")).setAsFloat(m.portionPrice);
        etltet.field(QStringLiteral("KESZLET")).setAsFloat(m.portions);
        // With 40 portions, a portion price of 250 and a recipe cost of 180, ERTEK is 10000 and
        // nertek, set below, is 7200.
        etltet.field(QStringLiteral("ERTEK")).setAsFloat(m.portions * m.portionPrice);
        etltet.field(QStringLiteral("recegysegar")).setAsFloat(m.recipeCost);
        etltet.field(QStringLiteral("nertek")).setAsFloat(m.recipeCost * m.portions);
        etltet.post();
    }
}

report::Group& CutListBase::workNumberGroup(double headerHeight,
                                            const std::function<QString(const QString&)>& name) {
    report::Group& g = report().addGroup(QStringLiteral("munkaszam"), QStringLiteral("MUNKASZAM"));
    Band& gh = g.header();
    gh.height = headerHeight;
    gh.keepWithNext = true;
    Element& code = gh.dataText(QStringLiteral("MUNKASZAM"), {0, 0.5, 25, kRow});
    code.name = QStringLiteral("munkaszam");
    code.font.bold = true;
    // The name function is captured by copy because the parameter is a reference that may be gone
    // once this call returns. The work number is read from etltet at the time of printing, so the
    // heading belongs to the group's current row.
    computed(gh, QStringLiteral("msznev"),
             [this, name] { return name(etltet.field(QStringLiteral("MUNKASZAM")).asString()); },
             {26, 0.5, 120, kRow})
        .font.bold = true;
    return g;
}

// Runs from a sub-detail's beforeRows, when etltet stands on the menu line being printed. It
// replaces the content of rectet with that line's recipe lines, so rectet holds one recipe at a
// time.
void CutListBase::fillRecipeLines() {
    // Emptied ahead of the check below, so that a call without a current menu line leaves no rows
    // of the previous recipe.
    rectet.emptyTable();
    if (etltet.eof() || etltet.isEmpty()) return;
    const auto idx = size_t(etltet.field(QStringLiteral("IDX")).asInteger());
    const precalc::MenuNeed& m = m_expansion.menuLines[idx];
    for (const precalc::NeedLine& n : m.lines) {
        rectet.append();
        rectet.field(QStringLiteral("CIKKSZAM")).setAsString(n.article);
        rectet.field(QStringLiteral("NEV")).setAsString(n.name);
        rectet.field(QStringLiteral("MEGYSEG")).setAsString(n.unit);
        rectet.field(QStringLiteral("KESZLET")).setAsFloat(n.recipeQuantity);
        rectet.field(QStringLiteral("EGYSEGAR")).setAsFloat(n.unitPrice);
        rectet.field(QStringLiteral("HULLADEK")).setAsFloat(n.waste);
        rectet.field(QStringLiteral("ADAGSZAM")).setAsFloat(m.adagszam);
        // A line without a quantity leaves the field unset, which keeps it apart from a computed
        // quantity of 0.
        if (n.quantity) rectet.field(QStringLiteral("kkeszlet")).setAsFloat(*n.quantity);
        rectet.field(QStringLiteral("nertek")).setAsFloat(n.value);
        rectet.field(QStringLiteral("vnkeszlet")).setAsFloat(n.net);
        rectet.post();
    }
    // Appending has moved the cursor, and the sub-detail has to start from the first recipe line.
    rectet.first();
}

namespace {

// Gives 0, 1, 2 and so on up to n - 1, which keeps the lines as the expansion delivered them; for
// n = 0 the result is empty.
std::vector<size_t> naturalOrder(size_t n) {
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    return order;
}

} // namespace

// ---- 2.8.2 with prices

Tnapikiadaslistaelokalk::Tnapikiadaslistaelokalk(const QDate& day, const QString& dayText,
                                                 const QString& workNumber)
    : CutListBase(day, dayText, workNumber, precalc::variants::cutListPrices) {
    setTitle(QStringLiteral("Napi anyagkiszabatok és tényleges kiadások"));
    fillMenuLines(naturalOrder(m_expansion.menuLines.size()));
    report::Report& r = report();
    const double y = captionTop();
    caption(QStringLiteral("Munkaszám és megnevezése"), {0, y, 100, kRow});
    lists::captions(*this,
                    {{"Receptkód, recept megnevezése", "", 0, 90},
                     {"Egységár", "", 95, 25, "", true},
                     {"Értéke", "", 122, 25, "", true},
                     {"Terv.adagszám", "", 152, 38}},
                    y + kRow);
    lists::captions(*this,
                    {{"Anyagkód és megnevezése", "", 5, 70},
                     {"Kiadott me.", "", 78, 30},
                     {"Egységár", "", 110, 22, "", true},
                     {"Értéke", "", 133, 22, "", true}},
                    y + 2 * kRow);
    // The last caption is long: it takes two lines.
    Element& recipeCaption =
        caption(QStringLiteral("Receptúra szerinti anyagkiszabat"), {157, y + 2 * kRow, 33, 2 * kRow});
    recipeCaption.wordWrap = true;
    // The two-line caption starts at y + 2 * kRow and ends at y + 4 * kRow, so the rule goes half
    // a unit below that and the page header ends one unit lower still.
    captionRule(y + 4 * kRow + 0.5);
    r.pageHeader().height = y + 4 * kRow + 1.5;

    report::Group& g =
        workNumberGroup(kRow + 1, [this](const QString& code) { return workNumberName(code); });
    g.footer().name = QStringLiteral("munkaszamlab");
    g.footer().height = 1;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow + 0.5;
    lists::fields(d, {{"", "RECEPTKOD", 0, 12},
                      {"", "NEV", 13, 80},
                      {"", "EGYSEGAR", 95, 25, "###,###,##0. Ft", true},
                      {"", "ERTEK", 122, 25, "###,###,##0. Ft", true}});
    computed(d, QStringLiteral("adag"),
             [this] {
                 // In etltet KESZLET is the number of portions, while the column of the same name
                 // in rectet is a recipe quantity.
                 return hu::number(etltet.field(QStringLiteral("KESZLET")).asFloat()) +
                        QStringLiteral(" adag");
             },
             {152, 0, 38, kRow});
    // Makes bold what the detail band holds at this point. The recipe lines are in a band of their
    // own and keep the normal weight.
    for (const auto& e : d.elements())
        e->font.bold = true;

    // Prints the recipe lines under each menu line. The beforeRows hook is what loads rectet for
    // the current line; without it the rows would not follow the menu line. A dish with no recipe
    // lines prints no sub-detail.
    report::SubDetail& s = r.addSubDetail(QStringLiteral("receptsorok"), &rectet);
    s.printIfEmpty = false;
    s.beforeRows = [this] { fillRecipeLines(); };
    Band& sb = s.band();
    sb.height = kRow;
    // Both kkeszlet and KESZLET are shown: the issued quantity on the left and the recipe's own
    // under the wrapped caption on the right. The unit applies to both, so MEGYSEG is placed a
    // second time below, under another element name.
    lists::fields(sb, {{"", "CIKKSZAM", 5, 22},
                       {"", "NEV", 28, 48},
                       {"", "kkeszlet", 78, 18, "0.000", true},
                       {"", "MEGYSEG", 98, 10},
                       {"", "EGYSEGAR", 110, 22, "0.00 Ft", true},
                       {"", "nertek", 133, 22, "0.00 Ft", true},
                       {"", "KESZLET", 157, 17, "0.000", true}});
    sb.dataText(QStringLiteral("MEGYSEG"), {176, 0, 14, kRow}).name = QStringLiteral("rmegyseg");
    Band& sf = s.footer();
    sf.height = kRow + 1.5;
    sf.label(QStringLiteral("Recept számitott alapanyag értéke összesen "), {60, 0.3, 70, kRow}).font.bold =
        true;
    Element& total = sf.aggregate(report::AggregateFunc::Sum, QStringLiteral("nertek"), {133, 0.3, 22, kRow},
                                  "###,###,###.- Ft");
    // Both tables have a field called nertek. Bound to rectet, the total adds up the recipe lines
    // just printed; over the report's own data set it would take the values of the menu lines.
    total.dataSet = &rectet;
    total.name = QStringLiteral("receptertek");
    total.font.bold = true;
    sf.hLine(0, kRow + 1, pageWidth(), 0.2);
}

// ---- 2.8.1 the raw-material cut sheet

Tnapikiadaslistaelokalk_keszlet::Tnapikiadaslistaelokalk_keszlet(const QDate& day, const QString& dayText,
                                                                 const QString& workNumber)
    : CutListBase(day, dayText, workNumber, precalc::variants::cutSheet) {
    setTitle(QStringLiteral("Nyersanyag kiszabati ív"));
    // Work number, then day, then entry order.
    std::vector<size_t> order = naturalOrder(m_expansion.menuLines.size());
    const auto& lines = m_expansion.menuLines;
    // Sorts positions and leaves menuLines untouched, so IDX stays valid. Comparing the work
    // number first brings its lines together, which the group needs to print one heading for each.
    // Two lines equal in work number, day and id keep the expansion's order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const QString ka = hu::sortKey(lines[a].workNumber), kb = hu::sortKey(lines[b].workNumber);
        if (ka != kb) return ka < kb;
        if (lines[a].date != lines[b].date) return lines[a].date < lines[b].date;
        return lines[a].id < lines[b].id;
    });
    fillMenuLines(order);
    // Shared ownership, because the group heading's function uses the names after this constructor
    // has returned. The copy captured in that function keeps them alive.
    auto names = std::make_shared<lists::WorkNumberNames>(db::Connection::main());

    report::Report& r = report();
    const double y = captionTop();
    caption(QStringLiteral("Munkaszám és megnevezése"), {0, y, 100, kRow});
    lists::captions(*this, {{"Receptkód, recept megnevezése", "", 0, 90}, {"Főzött adag", "", 120, 40}},
                    y + kRow);
    lists::captions(*this,
                    {{"Anyagkód és megnevezése", "", 0, 60},
                     {"Mennyiségi", "", 72, 16},
                     {"Raktárból", "", 88, 22, "", true},
                     {"Receptura", "", 112, 40},
                     {"Elfogyasztott", "", 152, 22, "", true},
                     {"Veszt.", "", 176, 14, "", true}},
                    y + 2 * kRow);
    // Second line of the split captions: each has the same left edge and width as its upper half,
    // so a change to one row has to be made in the other too.
    lists::captions(*this,
                    {{"egység", "", 72, 16},
                     {"kiadva", "", 88, 22, "", true},
                     {"szerinti", "", 112, 40},
                     {"mennyiség", "", 152, 22, "", true},
                     {"%", "", 176, 14, "", true}},
                    y + 3 * kRow);
    captionRule(y + 4 * kRow + 0.5);
    r.pageHeader().height = y + 4 * kRow + 1.5;

    workNumberGroup(kRow + 1.5, [names](const QString& code) { return names->name(code); });

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow + 2;
    d.rect({0, 0.3, pageWidth(), kRow + 1.2}, 0.3).name = QStringLiteral("keret");
    lists::fields(d, {{"", "RECEPTKOD", 1, 12}, {"", "NEV", 14, 100}});
    d.label(QStringLiteral("adag"), {120, 0.8, 12, kRow}).name = QStringLiteral("adagszo");
    Element& portions =
        d.dataText(QStringLiteral("KESZLET"), {133, 0.8, 25, kRow}, QString(), Qt::AlignRight);
    portions.name = QStringLiteral("keszlet");
    // The fields call sets no vertical position, so the data texts are moved down to 0.8 to stand
    // level with the label inside the frame. The frame and the label are not data texts and keep
    // their boxes.
    for (const auto& e : d.elements()) {
        e->font.bold = true;
        if (e->kind == report::ElementKind::DataText) e->box.moveTop(0.8);
    }

    report::SubDetail& s = r.addSubDetail(QStringLiteral("receptsorok"), &rectet);
    s.printIfEmpty = false;
    s.beforeRows = [this] { fillRecipeLines(); };
    Band& sb = s.band();
    sb.height = kRow;
    // The caption over 112 to 152 covers two fields, KESZLET and ADAGSZAM, which read together:
    // 12.000 beside 100 adag is the quantity the recipe gives for 100 portions. The quantity for
    // the planned portions is kkeszlet, to the left of them.
    lists::fields(sb, {{"", "CIKKSZAM", 0, 20},
                       {"", "NEV", 21, 50},
                       {"", "MEGYSEG", 72, 16},
                       {"", "kkeszlet", 88, 22, "0.000", true},
                       {"", "KESZLET", 112, 18, "0.000", true},
                       {"", "ADAGSZAM", 131, 19, "0. adag", true},
                       {"", "vnkeszlet", 152, 22, "0.000", true},
                       {"", "HULLADEK", 176, 14, "00.00 %", true}});
    r.summary().height = 2;
    r.summary().hLine(0, 1, pageWidth(), 0.3);
}

// ---- 2.8.5 the cost calculation

Tnapikiadaslistaelokalk_klsg::Tnapikiadaslistaelokalk_klsg(const QDate& day, const QString& dayText)
    : CutListBase(day, dayText, QString(), precalc::variants::costCalculation) {
    setTitle(QStringLiteral("Napi anyagkiszabatok elökalkuláció alapján"));
    // No recipe lines are printed here, so this list sets up no sub-detail and rectet stays empty.
    // One row for each menu line is the whole detail.
    fillMenuLines(naturalOrder(m_expansion.menuLines.size()));
    auto names = std::make_shared<lists::WorkNumberNames>(db::Connection::main());

    report::Report& r = report();
    const double y = captionTop();
    caption(QStringLiteral("Munkaszám"), {0, y, 100, kRow});
    lists::captions(*this,
                    {{"Receptkód, recept megnevezése", "", 0, 90},
                     {"terv.adagszám", "", 100, 30, "", true},
                     {"egységár", "", 135, 25, "", true},
                     {"értéke", "", 162, 28, "", true}},
                    y + kRow);
    captionRule(y + 2 * kRow + 0.5);
    r.pageHeader().height = y + 2 * kRow + 1.5;

    // A new group at every change of the work number in the lines' order.
    report::Group& g = workNumberGroup(kRow + 1, [names](const QString& code) { return names->name(code); });
    Band& gf = g.footer();
    gf.name = QStringLiteral("munkaszamlab");
    gf.height = kRow + 1.5;
    gf.label(QStringLiteral("Munkaszám összesen:"), {100, 0.5, 50, kRow}).font.bold = true;
    // Adds recipe cost times portions over the group. The box runs from 152 to 190 and the
    // detail's nertek from 162 to 190, so the right edges meet while the larger sum has more room.
    Element& sub =
        gf.aggregate(report::AggregateFunc::Sum, QStringLiteral("nertek"), {152, 0.5, 38, kRow}, "0.00 Ft");
    sub.name = QStringLiteral("munkaszamossz");
    sub.font.bold = true;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    lists::fields(d, {{"", "RECEPTKOD", 0, 12},
                      {"", "NEV", 13, 80},
                      {"", "KESZLET", 100, 22, "", true},
                      {"", "recegysegar", 135, 25, "0.00", true},
                      {"", "nertek", 162, 28, "0.00 Ft", true}});
    d.label(QStringLiteral("adag"), {123, 0, 10, kRow}).name = QStringLiteral("adagszo");

    Band& sum = r.summary();
    sum.height = kRow + 2;
    sum.hLine(0, 0.5, pageWidth(), 0.3);
    sum.label(QStringLiteral("Mindösszesen:"), {100, 1, 50, kRow}).font.bold = true;
    // Sums over the whole table, independently of the groups. A work number that comes up in two
    // separate groups has two subtotals, and both are in this total.
    Element& all =
        sum.aggregate(report::AggregateFunc::Sum, QStringLiteral("nertek"), {152, 1, 38, kRow}, "0.00 Ft");
    all.name = QStringLiteral("mindosszesen");
    all.font.bold = true;
}

// ---- 4.4.4 the issued materials of a day

namespace {

// An issue document of the day with its lines.
struct IssuedDoc {
    // The recipe text is the code, a blank and the name, joined when the document is read.
    QString number, recipe;
    double portions = 0;
    struct Line {
        QString article;
        double quantity;
        QString unit;
    };
    std::vector<Line> lines;
};

// The day's documents (a number's first head) with their lines, in number order.
// The heads and the lines are read apart: the heads' look-ups run once a head,
// not once a line.
std::vector<IssuedDoc> issuedDocuments(db::Connection& conn, const QDate& day) {
    std::vector<IssuedDoc> docs;
    // Both statements in one visit of the database thread.
    db::DbThread::instance().call([&] {
        // The first head of each number (none of it with a lower id), by
        // joins rather than a subquery per head; a head joins every recipe
        // of its code, the first one by id counts.
        const db::ResultPtr heads = conn.select(
            QStringLiteral("SELECT h.KOD, h.RECEPT, h.ADAGSZAM, h.AVNEV, r.NEV, h.id FROM mszkifej h "
                           "LEFT JOIN mszkifej h2 ON h2.KOD = h.KOD AND h2.id < h.id "
                           "LEFT JOIN receptfej r ON r.KOD = h.RECEPT "
                           "WHERE h.DATUM = ? AND h.KOD IS NOT NULL AND h2.id IS NULL "
                           "ORDER BY h.KOD, h.id, r.id"),
            {day});
        docs.reserve(heads->rowCount());
        // Holds positions in docs instead of pointers, because docs is still growing while the map
        // is filled. The number goes through codeKey both here and at the look-up, so the two
        // statements' spellings are compared in the same form.
        QHash<QString, size_t> byNumber;
        // Views into the memory of heads, so no text is copied; they are valid as long as that
        // result lives, which is to the end of this function.
        std::string_view lastId;
        for (size_t i = 0; i < heads->rowCount(); ++i) {
            const std::string_view id(heads->raw(i, 5), heads->length(i, 5));
            // Rows of one head are adjacent and sorted by recipe id. A head whose recipe code
            // exists under ids 4 and 9 comes back twice; the row of 4 makes the document and the
            // row of 9 is passed over.
            if (id == lastId) continue; // the head's later recipes
            lastId = id;
            IssuedDoc d;
            d.number = heads->text(i, 0);
            // A recipe that is not known shows the document's own text.
            d.recipe = heads->text(i, 1) + QLatin1Char(' ') +
                       (heads->raw(i, 4) ? heads->text(i, 4) : heads->text(i, 3));
            d.portions = heads->value(i, 2).toDouble();
            byNumber.insert(codes::codeKey(d.number), docs.size());
            docs.push_back(std::move(d));
        }
        // Without documents there is nothing to attach lines to, so the second query is spared.
        if (docs.empty()) return;
        // IN rather than a join, so a number with two heads on the same day still returns each of
        // its lines once. It also lets in numbers that have just a later head on this day; the
        // look-up below drops their lines.
        const db::ResultPtr lines =
            conn.select(QStringLiteral("SELECT l.KOD, l.CIKKSZAM, l.NEV, l.KESZLET, l.MEGYSEG FROM mktet l "
                                       "WHERE l.KOD IN (SELECT h.KOD FROM mszkifej h WHERE h.DATUM = ?) "
                                       "ORDER BY l.KOD, l.id"),
                        {day});
        QString lastNumber;
        // Points into docs, which is no longer growing, so the address stays valid through the
        // loop. It is null while the lines of a number without a document go by.
        IssuedDoc* doc = nullptr;
        for (size_t i = 0; i < lines->rowCount(); ++i) {
            const QString number = lines->text(i, 0);
            // Lines are sorted by number, so the map is asked once for each run of equal numbers.
            // The test on i covers a first number that is empty and would equal the initial
            // lastNumber.
            if (i == 0 || number != lastNumber) {
                // A number whose first head is of another day has no document here.
                const auto it = byNumber.constFind(codes::codeKey(number));
                doc = it == byNumber.constEnd() ? nullptr : &docs[*it];
                lastNumber = number;
            }
            if (doc)
                doc->lines.push_back({lines->text(i, 1) + QLatin1Char(' ') + lines->text(i, 2),
                                      lines->value(i, 3).toDouble(), lines->text(i, 4)});
        }
    });
    return docs;
}

// The documents two by two side by side: a row per line of the longer one,
// each half with its own line (empty past its last), the first row with the
// documents' heads.
void fillPairs(db::MemTable& t, const std::vector<IssuedDoc>& docs) {
    using db::FieldType;
    // The group key of a pair. The other fields exist twice, prefixed L_ and R_, and layOut builds
    // the same names, so a change here has to be made there as well.
    t.addField(QStringLiteral("PAR"), FieldType::Integer);
    for (const char* side : {"L", "R"}) {
        const QString s = QString::fromLatin1(side);
        t.addField(s + QStringLiteral("_BIZ"), FieldType::String, 8);
        t.addField(s + QStringLiteral("_RECEPT"), FieldType::String, 60);
        t.addField(s + QStringLiteral("_ADAG"), FieldType::Float);
        t.addField(s + QStringLiteral("_CIKK"), FieldType::String, 64);
        t.addField(s + QStringLiteral("_KESZLET"), FieldType::Float);
        t.addField(s + QStringLiteral("_MEGYSEG"), FieldType::String, 5);
    }
    t.open();
    // The fields by name once, not on every row.
    struct Side {
        db::Field biz, recept, adag, cikk, keszlet, megyseg;
    };
    Side sides[2];
    for (int side = 0; side < 2; ++side) {
        const QString s = side == 0 ? QStringLiteral("L") : QStringLiteral("R");
        // Taken after the table is opened and then used for each row: the fields follow the
        // table's current record, so a value set after append lands in the new row.
        sides[side] = {t.field(s + QStringLiteral("_BIZ")),     t.field(s + QStringLiteral("_RECEPT")),
                       t.field(s + QStringLiteral("_ADAG")),    t.field(s + QStringLiteral("_CIKK")),
                       t.field(s + QStringLiteral("_KESZLET")), t.field(s + QStringLiteral("_MEGYSEG"))};
    }
    const db::Field par = t.field(QStringLiteral("PAR"));
    // Takes two documents at a time. Five documents give the pairs 0, 1 and 2, the last with its
    // left half alone.
    for (size_t p = 0; p < docs.size(); p += 2) {
        const IssuedDoc* pair[2] = {&docs[p], p + 1 < docs.size() ? &docs[p + 1] : nullptr};
        // Starts at 1 so that a pair without any lines still gets a row to carry its heads.
        // Documents with 3 and 5 lines give 5 rows, the last two with the left half's line fields
        // unset.
        size_t count = 1;
        for (const IssuedDoc* d : pair)
            if (d) count = std::max(count, d->lines.size());
        for (size_t k = 0; k < count; ++k) {
            t.append();
            par.setAsInteger(qint64(p / 2));
            for (int side = 0; side < 2; ++side) {
                const IssuedDoc* d = pair[side];
                // The missing partner of an odd last document leaves the right half of the row
                // unset.
                if (!d) continue;
                const Side& f = sides[side];
                // The pair's head prints once, from its first row.
                if (k == 0) {
                    f.biz.setAsString(d->number);
                    f.recept.setAsString(d->recipe);
                    f.adag.setAsFloat(d->portions);
                }
                if (k < d->lines.size()) {
                    f.cikk.setAsString(d->lines[k].article);
                    f.keszlet.setAsFloat(d->lines[k].quantity);
                    f.megyseg.setAsString(d->lines[k].unit);
                }
            }
            t.post();
        }
    }
}

} // namespace

Tnapikiadaslistautokalk::Tnapikiadaslistautokalk(const QDate& day, const QString& dayText) {
    setTitle(QStringLiteral("Napi anyagkiszabat utókalkuláció alapján"));
    setDayText(dayText);
    setFooter(Footer::MakerLine);
    // Declares the fields, opens etltet and fills it, which has to be done before layOut ties the
    // bands to it by field name. The day selects the documents; dayText is just for printing.
    fillPairs(etltet, issuedDocuments(db::Connection::main(), day));
    layOut();
}

// Each half of the page: the document's recipe and portions over its lines.
void Tnapikiadaslistautokalk::layOut() {
    report::Report& r = report();
    r.dataSet = &etltet;
    const double y = captionTop();
    const double half = pageWidth() / 2;
    for (int side = 0; side < 2; ++side) {
        // On a page 190 wide half is 95, so the left side starts at 0 and the right one at 97.
        // Each side is 93 wide, which leaves a gap of 4 between them and ends the right side
        // exactly at the page edge.
        const double x = side * (half + 2);
        caption(QStringLiteral("Recept kódja és megnevezése"), {x, y, 60, kRow});
        caption(QStringLiteral("terv.adagszám"), {x + 60, y, half - 62, kRow}, Qt::AlignRight);
        caption(QStringLiteral("Anyagkód és megnevezése"), {x + 3, y + kRow, 57, kRow});
        caption(QStringLiteral("kiadott me."), {x + 60, y + kRow, half - 62, kRow}, Qt::AlignRight);
    }
    captionRule(y + 2 * kRow + 0.5);
    r.pageHeader().height = y + 2 * kRow + 1.5;

    // A change of PAR starts a new pair, so the recipes and portions in the group header print
    // once above the lines of both documents.
    report::Group& g = r.addGroup(QStringLiteral("bizonylatpar"), QStringLiteral("PAR"));
    Band& gh = g.header();
    gh.height = kRow + 1;
    gh.keepWithNext = true;
    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    // A recipe or an article with a long name wraps in its half of the page.
    std::vector<Element*> recipes, articles;
    for (int side = 0; side < 2; ++side) {
        const double x = side * (half + 2);
        const QString s = side == 0 ? QStringLiteral("L") : QStringLiteral("R");
        Element& recipe = gh.dataText(s + QStringLiteral("_RECEPT"), {x, 0.5, 60, kRow});
        recipes.push_back(&recipe);
        recipe.name = s.toLower() + QStringLiteral("_recept");
        recipe.font.bold = true;
        // Starts where the recipe's box of 60 ends and takes the remaining width of the half,
        // under the portions caption, which uses the same figures.
        Element& portions = gh.dataText(s + QStringLiteral("_ADAG"), {x + 60, 0.5, half - 62, kRow},
                                        QString(), Qt::AlignRight);
        portions.name = s.toLower() + QStringLiteral("_adag");
        portions.font.bold = true;
        Element& article = d.dataText(s + QStringLiteral("_CIKK"), {x + 3, 0, 57, kRow});
        article.name = s.toLower() + QStringLiteral("_cikk");
        articles.push_back(&article);
        // With half at 95 the quantity runs from x + 60 to x + 80 and the unit from x + 81 to x +
        // 93, so the two do not overlap. Both depend on half and need more than 75 of it to leave
        // the quantity any width.
        d.dataText(s + QStringLiteral("_KESZLET"), {x + 60, 0, half - 75, kRow}, QStringLiteral("0.000"),
                   Qt::AlignRight)
            .name = s.toLower() + QStringLiteral("_keszlet");
        d.dataText(s + QStringLiteral("_MEGYSEG"), {x + half - 14, 0, 12, kRow}).name =
            s.toLower() + QStringLiteral("_megyseg");
    }
    // Called after the loop with the elements of both halves, since left and right share one band
    // and a name that wraps on either side affects the same printed row.
    lists::growingRow(gh, recipes);
    lists::growingRow(d, articles);
    g.footer().height = 1.5;
    g.footer().hLine(0, 0.7, pageWidth(), 0.1);
}
