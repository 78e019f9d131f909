/*
 * Collects the article need of a date range by day and prints it grouped by article.
 * collectNeedByDay folds the expanded menu lines into one row per article, day key and date, and
 * sorts them by article and then day. The constructor copies those rows into the in-memory Table1,
 * which the report walks, and keeps the stock on hand apart in m_stock for the group header. The
 * sort matters to the report, because its groups break whenever the article code changes from one
 * row to the next.
 */
#include "lists/napikiadaslistaelokalk_naponta.h"

#include "common/dolgozom.h"
#include "common/list_support.h"
#include "master/recipe_calc.h"
#include "platform/base/huformat.h"

#include <algorithm>

using lists::kRow;
using report::Band;
using report::Element;

namespace precalc {

// Builds the rows in order of first use while a hash maps each key to its row's position.
// Positions are stored instead of pointers because push_back may move the rows. Sorting comes
// last, since it makes those positions invalid.
NeedByDay collectNeedByDay(db::Connection& conn, const QDate& from, const QDate& to) {
    NeedByDay out;
    const Expansion e = expand(conn, Selection::range(from, to), variants::needByDay);
    QHash<QString, size_t> index; // whole article code + day key + date
    for (const MenuNeed& m : e.menuLines) {
        if (m.lines.empty()) out.problems.unknownRecipe(m);
        // The separator keeps the key parts apart: without it "A1" followed by "2" and "A"
        // followed by "12" would give the same key.
        const QString day =
            QLatin1Char('\x1f') + m.dayKey + QLatin1Char('\x1f') + m.date.toString(Qt::ISODate);
        for (const NeedLine& n : m.lines) {
            const QString key = recipes::codeKey(n.article) + day;
            auto it = index.constFind(key);
            if (it == index.constEnd()) {
                // The size before push_back is the position the new row will get, so the index
                // entry has to be made first.
                it = index.insert(key, out.rows.size());
                out.rows.push_back({n.article, m.dayKey, m.date, n.name, n.unit, 0, QString()});
            }
            DayNeed& row = out.rows[*it];
            // The comma goes in only when there is text already, giving "A(10),B(5)". Past 160
            // characters further dishes are cut off, but their quantity is still added in full. A
            // recipe that lists the article on two lines names its dish twice.
            if (!row.dishes.trimmed().isEmpty()) row.dishes += QLatin1Char(',');
            row.dishes = (row.dishes + m.dish + QLatin1Char('(') + hu::number(m.portions) + QLatin1Char(')'))
                             .left(160);
            row.quantity += *n.quantity;
        }
    }
    // The sort keys are worked out once per row, not at each comparison. They are tied to the
    // original row positions, which is why the sort below moves positions and not the rows.
    std::vector<QString> keys;
    keys.reserve(out.rows.size());
    for (const DayNeed& r : out.rows)
        keys.push_back(hu::sortKey(r.article));
    std::vector<size_t> order(out.rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Day keys compare as texts, which for yyyy.MM.dd is date order. Rows equal in both keys, such
    // as one day key with two dates, keep their order of first use.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (keys[a] != keys[b]) return keys[a] < keys[b];
        return out.rows[a].dayKey < out.rows[b].dayKey;
    });
    std::vector<DayNeed> sorted;
    sorted.reserve(order.size());
    // Each position occurs exactly once in order, so every row is moved out once and none is read
    // after its move.
    for (size_t i : order)
        sorted.push_back(std::move(out.rows[i]));
    out.rows = std::move(sorted);
    return out;
}

} // namespace precalc

Tnapikiadaslistaelokalk_naponta::Tnapikiadaslistaelokalk_naponta(const QDate& from, const QDate& to,
                                                                 const QString& fromText,
                                                                 const QString& toText) {
    setTitle(QStringLiteral("Nyersanyag szükséglet elökalkuláció alapján"));
    setDayText(rangeText(fromText, toText));
    setFooter(Footer::MakerLine);
    db::Connection& c = db::Connection::main();
    {
        WaitBox wait;
        wait.progress(QStringLiteral("Előkészítés"));
        m_need = precalc::collectNeedByDay(c, from, to);
        const db::ResultPtr stock =
            c.select(QStringLiteral("SELECT KOD, KESZLET FROM cikktorzs ORDER BY id"));
        for (size_t i = 0; i < stock->rowCount(); ++i) {
            const QString key = recipes::codeKey(stock->value(i, 0).toString());
            // Rows come in id order and the first one is kept, so a code found twice in cikktorzs
            // shows the stock of its lowest id. A null stock reads as 0.
            if (!m_stock.contains(key)) m_stock.insert(key, stock->value(i, 1).toDouble());
        }
    }
    m_need.problems.show();

    using db::FieldType;
    // 21 is the article code's 11 characters plus the day key's 10, which are joined in this
    // field.
    Table1.addField(QStringLiteral("DATCIKK"), FieldType::String, 21);
    Table1.addField(QStringLiteral("DATUM"), FieldType::String, 10);
    Table1.addField(QStringLiteral("CIKKSZAM"), FieldType::String, 11);
    Table1.addField(QStringLiteral("NEV"), FieldType::String, 80);
    Table1.addField(QStringLiteral("KESZLET"), FieldType::Float);
    Table1.addField(QStringLiteral("MEGYSEG"), FieldType::String, 10);
    // Same length as the cut in collectNeedByDay; raise both together.
    Table1.addField(QStringLiteral("RECODNEV"), FieldType::String, 160);
    Table1.open();
    for (const precalc::DayNeed& n : m_need.rows) {
        Table1.append();
        Table1.field(QStringLiteral("DATCIKK")).setAsString(n.article + n.dayKey);
        // This is the day key as text, not the row's date member.
        Table1.field(QStringLiteral("DATUM")).setAsString(n.dayKey);
        Table1.field(QStringLiteral("CIKKSZAM")).setAsString(n.article);
        Table1.field(QStringLiteral("NEV")).setAsString(n.name);
        // In Table1 KESZLET holds the day's need. The stock on hand is not in the table; it comes
        // from m_stock.
        Table1.field(QStringLiteral("KESZLET")).setAsFloat(n.quantity);
        Table1.field(QStringLiteral("MEGYSEG")).setAsString(n.unit);
        Table1.field(QStringLiteral("RECODNEV")).setAsString(n.dishes);
        Table1.post();
    }

    report::Report& r = report();
    r.dataSet = &Table1;
    const double y = captionTop();
    const double w = pageWidth();
    r.pageHeader()
        .label(QStringLiteral("Cikkszámra összesitve, napokra bontva"), {0, y, w, kRow}, Qt::AlignHCenter)
        .name = QStringLiteral("alcim");
    caption(QStringLiteral("Agnyagkód és megnevezése"), {0, y + kRow + 1, 100, kRow});
    lists::captions(*this,
                    {{"Dátum", "", 5, 20},
                     {"Recept kódja és megnevezése", "", 27, 110},
                     {"Szükséges mennyiség", "", 139, 51}},
                    y + 2 * kRow + 1);
    // The page header stacks the subtitle, the article caption and the column captions, so the
    // rule sits three rows down. Another caption row would have to shift this and the height
    // below.
    captionRule(y + 3 * kRow + 1.5);
    r.pageHeader().height = y + 3 * kRow + 2.5;

    // The article with its stock on hand.
    report::Group& g = r.addGroup(QStringLiteral("cikkszam"), QStringLiteral("CIKKSZAM"));
    Band& gh = g.header();
    gh.height = kRow + 1;
    gh.keepWithNext = true;
    lists::fields(gh, {{"", "CIKKSZAM", 0, 25}, {"", "NEV", 26, 80}});
    gh.label(QStringLiteral("Készleten van:"), {108, 0, 25, kRow}).name = QStringLiteral("keszletszo");
    // The function runs when the header is printed, not here, so it reads the article of the row
    // Table1 is on by then. It captures this, so the list must stay at its address while the
    // report is in use. An article without a stock entry gives an empty value, which keeps it
    // distinct from a stock of 0.
    Element& stock = gh.expression(
        [this]() -> QVariant {
            auto it =
                m_stock.constFind(recipes::codeKey(Table1.field(QStringLiteral("CIKKSZAM")).asString()));
            return it == m_stock.constEnd() ? QVariant() : QVariant(*it);
        },
        {134, 0, 30, kRow}, QStringLiteral("%9.2N"), Qt::AlignRight);
    stock.name = QStringLiteral("raktarkeszlet");
    gh.dataText(QStringLiteral("MEGYSEG"), {166, 0, 14, kRow}).name = QStringLiteral("gmegyseg");
    // Runs after the last header element is added, so stock and unit become bold too.
    for (const auto& e : gh.elements())
        e->font.bold = true;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    lists::fields(d,
                  {{"", "DATUM", 5, 20}, {"", "KESZLET", 139, 25, "0.00", true}, {"", "MEGYSEG", 166, 14}});
    Element& dishes = d.memo(QString(), {27, 0, 110, kRow});
    // The memo is created without text and takes each row's dish list from this field.
    dishes.field = QStringLiteral("RECODNEV");
    dishes.name = QStringLiteral("recodnev");

    Band& gf = g.footer();
    gf.height = kRow + 1.5;
    // Spans the quantity and unit columns: 139 + 41 = 180, where the unit column (166 + 14) ends.
    gf.hLine(139, 0.3, 41, 0.1);
    gf.label(QStringLiteral("Mennyiség összesen:"), {90, 0.5, 47, kRow}, Qt::AlignRight).font.bold = true;
    // Adds up the article's need over its days, since KESZLET is the need here; it can be compared
    // with the stock in the group header.
    Element& total = gf.aggregate(report::AggregateFunc::Sum, QStringLiteral("KESZLET"), {139, 0.5, 25, kRow},
                                  QStringLiteral("0.00"));
    total.name = QStringLiteral("cikkossz");
    total.font.bold = true;
    gf.dataText(QStringLiteral("MEGYSEG"), {166, 0.5, 14, kRow}).name = QStringLiteral("fmegyseg");
}
