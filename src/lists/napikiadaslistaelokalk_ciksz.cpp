/*
 * Prints two article lists from the planned menus: a voucher for one day and a purchase list by
 * supplier for a range. Each constructor does the whole job: it expands the menus into need lines,
 * sums them by article, writes the sums into a work column of cikktorzs, and then sets up a query
 * that picks its articles by that column. The column is the link between collecting and printing,
 * so the write has to come before the query, and the sums must stay in place until the rows are
 * read. The query is a member because the report keeps only a plain pointer to it.
 */
#include "lists/napikiadaslistaelokalk_ciksz.h"

#include "common/dolgozom.h"
#include "common/list_support.h"
#include "platform/base/huformat.h"
#include "platform/db/query.h"

using lists::kRow;
using report::Band;
using report::Element;

// ---- 2.8.3 the withdrawal voucher

Tnapikiadaslistaelokalk_ciksz::Tnapikiadaslistaelokalk_ciksz(const Choice& choice) {
    setTitle(QStringLiteral("Raktári kivételezési bizonylat"));
    setDayText(choice.dayText);
    setFooter(Footer::FooterLine, QStringLiteral("Készült:"));
    db::Connection& c = db::Connection::main();
    WaitBox wait;
    wait.progress(QStringLiteral("Előkészítés"));
    precalc::Selection sel = precalc::Selection::day(choice.day);
    // Both calls narrow sel in place; their result is not kept. Work numbers compare as texts, so
    // a range from "1" to "2" also takes in "10".
    sel.workNumberRange(choice.fromWorkNumber, choice.toWorkNumber).onlyMeals(choice.meals);
    const precalc::Expansion e = precalc::expand(c, sel, precalc::variants::voucher);
    for (const precalc::MenuNeed& m : e.menuLines) {
        // Dishes are matched by name with a linear search, which keeps them in order of first use
        // for the printed text.
        auto dish =
            std::find_if(m_dishes.begin(), m_dishes.end(), [&](const Dish& d) { return d.name == m.dish; });
        // insert returns the position of the new element, so dish stays valid even when the vector
        // has to reallocate.
        if (dish == m_dishes.end()) dish = m_dishes.insert(m_dishes.end(), Dish{m.dish, 0});
        // Each menu line is rounded before it is added, halves going to the even number: two lines
        // of 10.5 portions count 10 + 10 = 20, not 21.
        dish->portions += qint64(hu::roundHalfEven(m.portions));
        // A menu line without recipe lines is reported, but its dish and portions still appear in
        // the dish text; it only adds nothing to the sums.
        if (m.lines.empty()) m_problems.unknownRecipe(m);
        for (const precalc::NeedLine& n : m.lines)
            m_sums.add(n.article, *n.quantity);
    }
    wait.progress(QStringLiteral("Éltapkiadás feldolgozás:"));
    // An article missing from the master adds nothing; its lines are named.
    m_problems.unknownArticles(
        e, precalc::writeWorkColumn(c, QStringLiteral("cikktorzs"), QStringLiteral("SZAM1"), m_sums));
    // The sequence number of the day's menu head.
    QString sorszam;
    // back() needs at least one menu line, so an empty day leaves the number blank. If several
    // heads share the day key, the one with the lowest id is used.
    if (!e.menuLines.empty())
        sorszam = c.scalar(QStringLiteral("SELECT ETKNAPSZAK FROM etlapok WHERE KOD = ? ORDER BY id LIMIT 1"),
                           {e.menuLines.back().dayKey})
                      .toString();
    // Shown only now because unknown recipes come from the loop and unknown articles from the
    // column write; one call covers both.
    m_problems.show();

    // One row per code is printed, the lowest id among those with a sum. The filter is repeated
    // inside the subquery for a reason: if ids 5 and 9 share a code and only 9 has a sum, an
    // unfiltered MIN(id) would give 5 and the article would drop out of the voucher.
    tcikktorzs = std::make_unique<db::Query>(
        QStringLiteral("SELECT KOD, NEV, MEGYSEG, SZAM1 FROM cikktorzs WHERE SZAM1 <> 0 AND id IN "
                       "(SELECT MIN(id) FROM cikktorzs WHERE SZAM1 <> 0 GROUP BY KOD) ORDER BY KOD, id"),
        QVariantList());
    report::Report& r = report();
    r.dataSet = tcikktorzs.get();
    const double y = captionTop();
    const double w = pageWidth();
    Band& head = r.pageHeader();
    head.label(QStringLiteral("Feldolgozott étkezések: ") + choice.meals, {0, y, 90, kRow}).name =
        QStringLiteral("etkezesek");
    head.label(QStringLiteral("Sorszáma: ") + sorszam, {92, y, 50, kRow}).name = QStringLiteral("sorszam");
    head.label(ListFrame::rangeText(choice.fromWorkNumber, choice.toWorkNumber), {w - 45, y, 45, kRow},
               Qt::AlignRight)
        .name = QStringLiteral("munkaszamok");
    lists::captions(*this,
                    {{"Anyagkód és megnevezése", "", 0, 90},
                     {"kiadott me.", "", 92, 38},
                     {"Pótvételezés", "", 132, 28},
                     {"Visszavételezés", "", 162, 28}},
                    y + kRow + 1);
    captionRule(y + 2 * kRow + 1.5);
    head.height = y + 2 * kRow + 2.5;

    // The dishes, on the first page only.
    Band& title = r.titleBand();
    title.name = QStringLiteral("cimsav");
    // The text is built here once, so m_dishes must be complete by this point.
    Element& memo = title.memo(dishText(), {0, 0.5, w, kRow});
    memo.name = QStringLiteral("etelek");
    title.height = kRow + 1.5;
    title.stretchGap = 2;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = 6;
    lists::fields(d, {{"", "KOD", 0, 22},
                      {"", "NEV", 23, 67},
                      {"", "SZAM1", 92, 22, "0.000", true},
                      {"", "MEGYSEG", 116, 14}});
    // The last two captions have no field under them, only ruled boxes: 132 to 160 and 162 to 190,
    // matching the caption widths of 28. The lines run the full band height of 6, so they join
    // from row to row; change both together.
    for (double x : {132.0, 160.0, 162.0, 190.0})
        d.vLine(x, 0, 6);
    d.hLine(132, 5.8, 28);
    d.hLine(162, 5.8, 28);

    r.summary().height = 2;
    r.summary().hLine(0, 1, w, 0.3);

    // Signatures above the print stamp and the footer line.
    Band& foot = r.pageFooter();
    foot.height = 24;
    const char* signers[] = {"Utalványozta", "Átadó", "Átvevő"};
    for (int i = 0; i < 3; ++i) {
        const double x = i * (w / 3) + 5;
        foot.hLine(x, 14, w / 3 - 15, 0.2);
        foot.label(QString::fromUtf8(signers[i]), {x, 15, w / 3 - 15, kRow}, Qt::AlignHCenter).name =
            QStringLiteral("alairo%1").arg(i + 1);
    }
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
Tnapikiadaslistaelokalk_ciksz::~Tnapikiadaslistaelokalk_ciksz() = default;

QString Tnapikiadaslistaelokalk_ciksz::dishText() const {
    QString s;
    for (const Dish& d : m_dishes)
        s += d.name + QStringLiteral(" (") + QString::number(d.portions) + QStringLiteral("),");
    // The comma after the last dish stays, as in "A (12),B (30),"; with no dishes the text is
    // empty.
    return s;
}

// ---- 2.9.1 the purchase list by supplier

Tnapikiadaslistaelokalk_szallito::Tnapikiadaslistaelokalk_szallito(const QDate& from, const QDate& to,
                                                                   const QString& fromText,
                                                                   const QString& toText) {
    setTitle(QStringLiteral("Nyersanyag szükséglet elökalkuláció alapján"));
    setDayText(rangeText(fromText, toText));
    setFooter(Footer::MakerLine);
    db::Connection& c = db::Connection::main();
    precalc::CodeSums sums;
    {
        // The block destroys the wait box before the problems are shown.
        WaitBox wait;
        wait.progress(QStringLiteral("Előkészítés"));
        const precalc::Expansion e =
            precalc::expand(c, precalc::Selection::range(from, to), precalc::variants::purchase);
        for (const precalc::MenuNeed& m : e.menuLines) {
            if (m.lines.empty()) m_problems.unknownRecipe(m);
            // RAKMIN takes the need times 1000 and the query below divides by 1000 again, so the
            // factor must change in both places. A need of 3 is stored as 3000 and read back as 3;
            // at a UTBESZAR of 400 its bertek is 1200.
            for (const precalc::NeedLine& n : m.lines)
                sums.add(n.article, *n.quantity * 1000);
        }
        m_problems.unknownArticles(
            e, precalc::writeWorkColumn(c, QStringLiteral("cikktorzs"), QStringLiteral("RAKMIN"), sums));
    }
    m_problems.show(QStringLiteral("Ismeretlen,elveszett receptkód"));

    // IFNULL puts articles with a null supplier code and those with an empty one into the same
    // group, sorted first. A missing price counts as 0 in the value. The supplier name comes from
    // a subquery limited to one row, so a code used twice in ugyfelek cannot double an article,
    // and an unknown code leaves the name null.
    Table2 = std::make_unique<db::Query>(
        QStringLiteral(
            "SELECT a.KOD, a.NEV, a.MEGYSEG, a.KESZLET, a.UTBESZAR, IFNULL(a.AVKOD, '') AS AVKOD, "
            "a.RAKMIN / 1000 AS nszam, IFNULL(a.UTBESZAR, 0) * (a.RAKMIN / 1000) AS bertek, "
            "(SELECT u.NEV1 FROM ugyfelek u WHERE u.KOD = a.AVKOD ORDER BY u.id LIMIT 1) AS vevonev "
            "FROM cikktorzs a WHERE a.RAKMIN <> 0 AND a.id IN "
            "(SELECT MIN(b.id) FROM cikktorzs b WHERE b.RAKMIN <> 0 GROUP BY b.KOD) "
            "ORDER BY IFNULL(a.AVKOD, ''), a.id"),
        QVariantList());
    report::Report& r = report();
    r.dataSet = Table2.get();
    const double y = captionTop();
    const double w = pageWidth();
    r.pageHeader()
        .label(QStringLiteral("Cikkszámra összesitve szállitó szerint bontva"), {0, y, w, kRow},
               Qt::AlignHCenter)
        .name = QStringLiteral("alcim");
    lists::captions(*this,
                    {{"Agnyagkód és megnevezése", "", 0, 80},
                     {"Rendelendő me. ", "", 82, 32, "", true},
                     {"Értéke", "", 116, 24, "", true},
                     {"készleten van", "", 142, 30, "", true},
                     {"Beszállító", "", 174, 16}},
                    y + kRow + 1);
    captionRule(y + 2 * kRow + 1.5);
    r.pageHeader().height = y + 2 * kRow + 2.5;

    // The group breaks when AVKOD changes, so it relies on the query ordering by supplier first.
    report::Group& g = r.addGroup(QStringLiteral("szallito"), QStringLiteral("AVKOD"));
    Band& gh = g.header();
    gh.height = kRow + 1.5;
    gh.keepWithNext = true;
    lists::fields(gh, {{"", "AVKOD", 0, 15}, {"", "vevonev", 16, 120}});
    // Makes bold what the header holds so far; elements added after this loop keep their own font.
    for (const auto& e : gh.elements())
        e->font.bold = true;
    gh.hLine(0, kRow + 0.7, w, 0.1);
    Band& gf = g.footer();
    gf.height = kRow + 1;
    gf.label(QStringLiteral("Érték összesen:"), {82, 0.5, 32, kRow}, Qt::AlignRight).font.bold = true;
    // Same position and width as the bertek column of the detail, so the total stands under the
    // values it sums.
    Element& total =
        gf.aggregate(report::AggregateFunc::Sum, QStringLiteral("bertek"), {116, 0.5, 24, kRow}, "0.00 Ft");
    total.name = QStringLiteral("szallitoertek");
    total.font.bold = true;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    lists::fields(d, {{"", "KOD", 0, 22},
                      {"", "NEV", 23, 57},
                      {"", "nszam", 82, 22, "", true},
                      {"", "MEGYSEG", 105, 9},
                      {"", "bertek", 116, 24, "0.00 Ft", true},
                      {"", "KESZLET", 142, 20, "0.000", true}});
    // The unit is printed a second time, here beside the stock, under its own element name.
    d.dataText(QStringLiteral("MEGYSEG"), {163, 0, 9, kRow}).name = QStringLiteral("kmegyseg");
    d.dataText(QStringLiteral("AVKOD"), {174, 0, 16, kRow}).name = QStringLiteral("avkod");
}

Tnapikiadaslistaelokalk_szallito::~Tnapikiadaslistaelokalk_szallito() = default;
