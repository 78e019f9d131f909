/*
 * Fills the work table napikiadas and lays out the report that prints it by article. The
 * constructor first runs one of the two fill functions, chosen by the kind, and both hand their
 * rows to replaceWorkRows. It then builds the query tetelgyujto, which reads the table back with
 * the names looked up, and adds the page header, article group, detail and summary bands over it.
 * The kind also decides captions, columns and the quantity mask. The data passes through a
 * database table, so the fill has to come before the report reads it.
 */
#include "lists/napikiadaslista.h"

#include "common/list_support.h"
#include "lists/precalc.h"
#include "platform/db/dbthread.h"
#include "platform/db/query.h"
#include "platform/db/tablelock.h"

using lists::kRow;
using report::Band;
using report::Element;

namespace precalc {

namespace {

// One row of napikiadas without ERTEK, which is worked out from keszlet and egysegar when the row
// is written.
struct WorkRow {
    QString kod, cikkszam, recept;
    double keszlet = 0, egysegar = 0;
    QString megjegyzes, megyseg;
};

// The rows are computed first; the table is then emptied and filled under its lock.
int replaceWorkRows(db::Connection& conn, const std::vector<WorkRow>& rows) {
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {QStringLiteral("napikiadas")});
        conn.exec(QStringLiteral("DELETE FROM napikiadas"));
        const QString head =
            QStringLiteral("INSERT INTO napikiadas (KOD, CIKKSZAM, RECEPT, KESZLET, EGYSEGAR, "
                           "ERTEK, MEGJEGYZES, MEGYSEG) VALUES ");
        QStringList values;
        // Does nothing on an empty batch. The closing call would otherwise send an INSERT without
        // values when there are no rows, or when their number is an exact multiple of 500.
        auto flush = [&] {
            if (values.isEmpty()) return;
            conn.exec(head + values.join(QLatin1Char(',')));
            values.clear();
        };
        for (const WorkRow& r : rows) {
            // Texts are cut before they are quoted, so a cut cannot split an escaped character or
            // drop the closing quote. The eight values go to a single arg call, which keeps a
            // percent sign inside a text from being taken for a placeholder.
            values << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8)")
                          .arg(conn.quote(r.kod.left(8)), conn.quote(r.cikkszam.left(11)),
                               conn.quote(r.recept.left(5)), conn.quote(r.keszlet), conn.quote(r.egysegar),
                               conn.quote(r.keszlet * r.egysegar), conn.quote(r.megjegyzes.left(10)),
                               conn.quote(r.megyseg.left(10)));
            // Limits the length of one statement: 1200 rows go out as 500, 500 and 200.
            if (values.size() >= 500) flush();
        }
        flush();
    });
    return int(rows.size());
}

} // namespace

// The date is tested on the first head itself. A number with heads on the 3rd and the 4th, the
// first entered for the 3rd, appears on the 3rd and not on the 4th, and its lines are not doubled
// by the second head. A document without lines gives no row.
int fillIssueRows(db::Connection& conn, const QDate& day) {
    const db::ResultPtr r = conn.select(
        QStringLiteral(
            "SELECT l.KOD, l.CIKKSZAM, h.RECEPT, l.KESZLET, l.EGYSEGAR FROM mszkifej h "
            "JOIN mktet l ON l.KOD = h.KOD "
            "WHERE h.DATUM = ? AND h.id = (SELECT MIN(h2.id) FROM mszkifej h2 WHERE h2.KOD = h.KOD) "
            "ORDER BY l.KOD, l.id"),
        {day});
    std::vector<WorkRow> rows;
    rows.reserve(r->rowCount());
    for (size_t i = 0; i < r->rowCount(); ++i)
        rows.push_back({r->value(i, 0).toString(), r->value(i, 1).toString(), r->value(i, 2).toString(),
                        r->value(i, 3).toDouble(), r->value(i, 4).toDouble(), QString(), QString()});
    return replaceWorkRows(conn, rows);
}

int fillNeedRows(db::Connection& conn, const QDate& day) {
    const Expansion e = expand(conn, Selection::headDay(day), variants::needList);
    std::vector<WorkRow> rows;
    for (const MenuNeed& m : e.menuLines) {
        // A recipe without a head adds nothing.
        if (m.headId == 0) continue;
        // The recipe code fills both KOD and RECEPT. The article's name travels in MEGJEGYZES,
        // which the article heading prints for this kind.
        for (const NeedLine& n : m.lines)
            rows.push_back({m.recipe, n.article, m.recipe, *n.quantity, n.unitPrice, n.name, n.unit});
    }
    return replaceWorkRows(conn, rows);
}

} // namespace precalc

NapikiadasList::NapikiadasList(Kind kind, const QDate& day, const QString& dayText) {
    const bool issued = kind == Kind::Issued;
    setTitle(issued ? QStringLiteral("Napi anyagkiadások listája")
                    : QStringLiteral("Napi anyagkiadások listája étlap alapján"));
    setDayText(dayText);
    setFooter(Footer::MakerLine);
    db::Connection& c = db::Connection::main();
    if (issued)
        precalc::fillIssueRows(c, day);
    else
        precalc::fillNeedRows(c, day);
    // Names come from subqueries with LIMIT 1 rather than joins, so a code held twice in receptfej
    // or cikktorzs cannot multiply rows and inflate the sums. An unknown code gives a null name
    // and the row stays. Sorting by CIKKSZAM is what keeps an article's rows together for the
    // group below.
    tetelgyujto = std::make_unique<db::Query>(
        QStringLiteral(
            "SELECT n.KOD, n.CIKKSZAM, n.RECEPT, n.KESZLET, n.EGYSEGAR, n.ERTEK, n.MEGJEGYZES, n.MEGYSEG, "
            "LEFT((SELECT r.NEV FROM receptfej r WHERE r.KOD = n.RECEPT ORDER BY r.id LIMIT 1), 40) AS "
            "receptnev, "
            "LEFT((SELECT a.NEV FROM cikktorzs a WHERE a.KOD = n.CIKKSZAM ORDER BY a.id LIMIT 1), 40) AS "
            "cikknev, "
            "(SELECT a.MEGYSEG FROM cikktorzs a WHERE a.KOD = n.CIKKSZAM ORDER BY a.id LIMIT 1) AS mennynev, "
            "n.KESZLET * n.EGYSEGAR AS szertek FROM napikiadas n ORDER BY n.CIKKSZAM, n.id"),
        QVariantList());

    report::Report& r = report();
    // The report gets a plain pointer; the member tetelgyujto owns the query and keeps it alive
    // with the list.
    r.dataSet = tetelgyujto.get();
    const double y = captionTop();
    const double w = pageWidth();
    caption(QStringLiteral("Anyagkód és neve"), {0, y, 100, kRow});
    lists::captions(*this,
                    {{"Készétel azonositó", "", 0, 30},
                     {issued ? "Recept ód és megnevezése" : "Recept megnevezése", "", 32, 66},
                     {"mennyiség", "", 100, 25, "", true},
                     {"egységár", "", 141, 22, "", true},
                     {"értéke", "", 165, 25, "", true}},
                    y + kRow);
    captionRule(y + 2 * kRow + 0.5);
    r.pageHeader().height = y + 2 * kRow + 1.5;

    report::Group& g = r.addGroup(QStringLiteral("cikkszam"), QStringLiteral("CIKKSZAM"));
    Band& gh = g.header();
    gh.height = kRow + 1;
    gh.keepWithNext = true;
    lists::fields(gh, {{"", "CIKKSZAM", 0, 25}, {"", issued ? "cikknev" : "MEGJEGYZES", 26, 100}});
    // Has to follow the fields call, as it reaches just the elements already in the band.
    for (const auto& e : gh.elements())
        e->font.bold = true;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = kRow;
    // Shared by the detail quantity and the article total, so both print with the same format.
    const char* quantityMask = issued ? "0.00" : "";
    if (issued)
        lists::fields(d, {{"", "KOD", 5, 18}, {"", "RECEPT", 24, 10}, {"", "receptnev", 35, 63}});
    else
        lists::fields(d, {{"", "KOD", 5, 18}, {"", "receptnev", 32, 66}});
    lists::fields(d, {{"", "KESZLET", 100, 25, quantityMask, true},
                      {"", issued ? "mennynev" : "MEGYSEG", 127, 12},
                      {"", "EGYSEGAR", 141, 22, "0.00 Ft", true},
                      {"", "ERTEK", 165, 25, "0.00 Ft", true}});

    Band& gf = g.footer();
    gf.name = QStringLiteral("cikklab");
    gf.height = kRow + 1.5;
    gf.hLine(100, 0.3, w - 100, 0.1);
    gf.label(QStringLiteral("Kiadott anyag összmennyisége és összértéke"), {5, 0.5, 93, kRow}).font.bold =
        true;
    // Adds KESZLET over the rows of one article: 2.5 and 1.5 print as 4.00 on the issued list.
    Element& q = gf.aggregate(report::AggregateFunc::Sum, QStringLiteral("KESZLET"), {100, 0.5, 25, kRow},
                              QString::fromLatin1(quantityMask));
    q.name = QStringLiteral("cikkmennyiseg");
    q.font.bold = true;
    // Looked up by article and therefore the same on each row of the group, so it suits the total
    // for both kinds.
    gf.dataText(QStringLiteral("mennynev"), {127, 0.5, 12, kRow}).name = QStringLiteral("cikkmegyseg");
    Element& v =
        gf.aggregate(report::AggregateFunc::Sum, QStringLiteral("szertek"), {165, 0.5, 25, kRow}, "0.00 Ft");
    v.name = QStringLiteral("cikkertek");
    v.font.bold = true;

    Band& sum = r.summary();
    sum.height = kRow + 2;
    sum.hLine(0, 0.5, w, 0.3);
    sum.label(QStringLiteral("Teljes napi kiadás összértéke "), {5, 1, 120, kRow}).font.bold = true;
    // Sums the same field as the article totals, so the day's value is their sum before rounding
    // for print.
    Element& all =
        sum.aggregate(report::AggregateFunc::Sum, QStringLiteral("szertek"), {140, 1, 50, kRow}, "0.00 Ft");
    all.name = QStringLiteral("napiertek");
    all.font.bold = true;
}

// Defined here because the header only forward-declares db::Query, and destroying the unique_ptr
// needs the complete type.
NapikiadasList::~NapikiadasList() = default;
