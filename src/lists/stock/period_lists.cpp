/*
 * Builds the sources of the period's printed lists: a function fills a ListDecl with titles,
 * columns and totals and returns it with its SQL and, where needed, the bound values. A column
 * names its field in its second entry, so the declaration and the query's aliases must change
 * together. The article totals and the turnover print the range but don't filter by it; they read
 * amounts that must already stand in `cikktorzs` and `ugyfelek` for that period. The usage and
 * receipt lists select by DATUM themselves, with both ends included.
 */
#include "lists/stock/period_lists.h"

namespace lists {

// The code alone decides: a name without a code still gives an empty line.
QString supplierLine(const ListParams& p) {
    return p.supplier.isEmpty() ? QString() : p.supplier + QLatin1Char(' ') + p.supplierName;
}

// Dates, supplier and `gyujtesmod` shape only the headings here; none of them reaches the query.
// MKESZLET and MERTEK must therefore have been collected with the same answers before this list is
// made, or the headings describe other figures than the rows.
ListSource rakkeszletlistGyujtes(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("raktarkodlista");
    d.title = p.gyujtesmod == QLatin1String("beszerzes")
                  ? QStringLiteral("Beszerzések összesítése cikkszám alapján")
                  : QStringLiteral("Felhasználások összesítése cikkszám alapján.");
    // Without a supplier the third subtitle is an empty string, so the list of subtitles has three
    // entries either way.
    d.subtitles = {
        QStringLiteral("Anyag föcsoport szerinti bontásban "), ListFrame::rangeText(p.fromText, p.toText),
        p.supplier.isEmpty() ? QString() : QStringLiteral("Vizsgált beszállitó: ") + supplierLine(p)};
    d.address = ListFrame::Address::Town;
    d.groupCaption = QStringLiteral("Anyagcsoport kód és megnevezése");
    const QString m = QStringLiteral("###,###,##0.00 Ft");
    d.cols = {{QStringLiteral("Anyagkód"), QStringLiteral("KOD"), 20},
              {QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 44},
              {QStringLiteral("Átlagolt  egységár"), QStringLiteral("cegysegar"), 28, m},
              {QStringLiteral("Mennyiség"), QStringLiteral("MKESZLET"), 17, QStringLiteral("0.00")},
              {QString(), QStringLiteral("megyseg"), 8},
              {QStringLiteral("Értéke"), QStringLiteral("MERTEK"), 26, m},
              {QStringLiteral("ÁFA %"), QStringLiteral("AFA"), 10, QStringLiteral("0")},
              {QStringLiteral("Bruttó értéke"), QStringLiteral("brutto_ertek"), 26, m}};
    const QString total = QStringLiteral("###,###,###.00- Ft");
    // The group changes with `focsoport`, the first three characters of the article code:
    // "0123456" and "0129999" both fall under "012". The query's order by KOD keeps such rows
    // together; another order would split a group and its total into pieces.
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("focsoport"),
                 {QStringLiteral("focsoport"), QStringLiteral("focsoportnev")},
                 QStringLiteral("Anyag föcsoport összesen:"),
                 {{QStringLiteral("MERTEK"), total}}}};
    d.summaryLabel = QStringLiteral("Mindösszesen: ");
    d.summary = {{QStringLiteral("MERTEK"), total}};
    // The average price is value divided by quantity: MERTEK 1000 with MKESZLET 4 gives 250.
    // Articles whose quantity is 0 or NULL drop out at the WHERE, and `c.id` fixes the order of
    // rows with equal codes. Both fragments go in with one arg call, so a percent sign inside the
    // first is not taken for a placeholder.
    const QString sql =
        QStringLiteral("SELECT c.KOD, c.NEV, IF(c.MKESZLET <> 0, c.MERTEK / c.MKESZLET, 0) AS cegysegar, "
                       "c.MKESZLET, c.MEGYSEG AS megyseg, c.MERTEK, c.AFA, %1 AS brutto_ertek, "
                       "LEFT(c.KOD, 3) AS focsoport, g.NEV AS focsoportnev FROM cikktorzs c %2 "
                       "WHERE c.MKESZLET <> 0 ORDER BY c.KOD, c.id")
            .arg(sql::grossOrNull(QStringLiteral("c.AFA"), QStringLiteral("c.MERTEK")),
                 sql::firstRowJoin(QStringLiteral("cikkfej"), QStringLiteral("KOD"), QStringLiteral("g"),
                                   QStringLiteral("LEFT(c.KOD, 3)")));
    return {d, sql};
}

// SZAM is printed as it stands in `ugyfelek`, so it has to be filled for the printed range
// beforehand. There is no WHERE: partners without turnover are listed too, with NULL shown as 0,
// in the order of `id` and not of name or amount.
ListSource beszforgnyom(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("ugyfellista");
    d.title = QStringLiteral("Beszerzések ügyfelek szerint öszesítve");
    d.subtitles = {ListFrame::rangeText(p.fromText, p.toText)};
    d.address = ListFrame::Address::Street;
    d.stampPrefix = QStringLiteral("Készült:");
    d.cols = {{QStringLiteral("Kód"), QStringLiteral("KOD"), 12},
              {QStringLiteral("Ügyfél neve"), QStringLiteral("NEV1"), 55},
              {QStringLiteral("IR.szám"), QStringLiteral("IRSZAM"), 12},
              {QStringLiteral("Város"), QStringLiteral("VAROS"), 30},
              {QStringLiteral("Cime:"), QStringLiteral("CIM"), 45},
              {QStringLiteral("Forgalom (Ft)"), QStringLiteral("SZAM"), 30, QStringLiteral("%9.0N")}};
    d.summaryLabel = QStringLiteral("Forgalom mindösszesen ");
    d.summary = {{QStringLiteral("SZAM"), QStringLiteral("%9.0N")}};
    return {d,
            QStringLiteral(
                "SELECT KOD, NEV1, IRSZAM, VAROS, CIM, COALESCE(SZAM, 0) AS SZAM FROM ugyfelek ORDER BY id")};
}

// Two names are printed beside the code: `avnevmsz` is looked up in `munkaszamok` by AVKOD, while
// AVNEV is the one stored on the document itself.
ListSource felhasznalasoknyom(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("szamlaknyomtatas");
    d.title = QStringLiteral("Kiállitott felhasználások, bizonylatszám szerint növekvő sorrendben");
    d.subtitles = {ListFrame::rangeText(p.fromText, p.toText)};
    d.address = ListFrame::Address::Street;
    d.cols = {{QStringLiteral("Sorszám"), QStringLiteral("KOD"), 18},
              {QStringLiteral("Munkaszám kódja és neve"), QStringLiteral("AVKOD"), 20},
              {QString(), QStringLiteral("avnevmsz"), 45},
              {QString(), QStringLiteral("AVNEV"), 45},
              {QStringLiteral("Nettó érték"), QStringLiteral("SZAMLFT"), 34,
               QStringLiteral("###,###,###,##0.00 Ft")},
              {QStringLiteral("Kiáll.dátuma"), QStringLiteral("DATUM"), 20}};
    d.summaryLabel = QStringLiteral("Nyomtatott számlaérték összesen");
    d.summary = {{QStringLiteral("SZAMLFT"), QStringLiteral("###,###,###.- Ft")}};
    const QString sql =
        QStringLiteral("SELECT h.KOD, h.AVKOD, m.nev AS avnevmsz, h.AVNEV, h.SZAMLFT, h.DATUM "
                       "FROM mszkifej h %1 WHERE h.DATUM >= ? AND h.DATUM <= ? ORDER BY h.KOD, h.id")
            .arg(sql::firstRowJoin(QStringLiteral("munkaszamok"), QStringLiteral("kod"), QStringLiteral("m"),
                                   QStringLiteral("h.AVKOD")));
    // The values fill the two question marks by position: first the lower bound, then the upper. A
    // document dated on either day is included.
    return {d, sql, {p.from, p.to}};
}

// One query serves both page layouts; `landscape` changes the title, the columns and the totals,
// but not which documents are selected.
ListSource fpbeveteleknyom(bool landscape, const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("szamlaknyomtatas");
    d.landscape = landscape;
    d.address = ListFrame::Address::Street;
    d.subtitles = {ListFrame::rangeText(p.fromText, p.toText), supplierLine(p)};
    const QString total = QStringLiteral("###,###,###.- Ft");
    // The wide form adds RENDMOD, TELJ_DAT and the gross amount and totals three columns; the
    // narrow one prints DATUM instead and totals the net amount alone. The range tests DATUM in
    // both, so the wide form can show a TELJ_DAT outside the printed range.
    if (landscape) {
        d.title = QStringLiteral("Kiállitott bevételezések, számlaszám szerint növekvő sorrendben II.");
        d.footer = ListFrame::Footer::MakerLine;
        d.cols = {{QStringLiteral("Sorszám"), QStringLiteral("KOD"), 18},
                  {QStringLiteral("Köt.váll.sz."), QStringLiteral("RENDMOD"), 20},
                  {QStringLiteral("Vevő kódja és neve"), QStringLiteral("AVKOD"), 12},
                  {QString(), QStringLiteral("AVNEV"), 45},
                  {QStringLiteral("Eredet bsz."), QStringLiteral("BIZSZAM"), 26},
                  {QStringLiteral("Fizmód"), QStringLiteral("FIZMOD"), 17},
                  {QStringLiteral("Telj.dat."), QStringLiteral("TELJ_DAT"), 19},
                  {QStringLiteral("Fiz.határidő"), QStringLiteral("FIZ_HAT"), 19},
                  {QStringLiteral("Bruttó összesen"), QStringLiteral("mind"), 30,
                   QStringLiteral("###,###,##0.00 Ft")},
                  {QStringLiteral("Nettó összesen"), QStringLiteral("SZAMLFT"), 30, total},
                  {QStringLiteral("ÁFA Érték"), QStringLiteral("AFA_ERTEK"), 26, total}};
        d.summary = {{QStringLiteral("mind"), total},
                     {QStringLiteral("SZAMLFT"), total},
                     {QStringLiteral("AFA_ERTEK"), total}};
    } else {
        d.title = QStringLiteral("Kiállitott bevételezések, számlaszám szerint növekvő sorrendben");
        d.footer = ListFrame::Footer::MakerLine;
        const QString m = QStringLiteral("###,###,##0.00");
        d.cols = {{QStringLiteral("Sorszám"), QStringLiteral("KOD"), 17},
                  {QStringLiteral("Vevő kódja és neve"), QStringLiteral("AVKOD"), 10},
                  {QString(), QStringLiteral("AVNEV"), 38},
                  {QStringLiteral("Eredet bsz."), QStringLiteral("BIZSZAM"), 22},
                  {QStringLiteral("Nettó összesen"), QStringLiteral("SZAMLFT"), 23, m},
                  {QStringLiteral("ÁFA Érték"), QStringLiteral("AFA_ERTEK"), 20, m},
                  {QStringLiteral("Fizmód"), QStringLiteral("FIZMOD"), 17},
                  {QStringLiteral("Kiáll.dátuma"), QStringLiteral("DATUM"), 18},
                  {QStringLiteral("fiz.határidő"), QStringLiteral("FIZ_HAT"), 18}};
        d.summaryLabel = QStringLiteral("Nyomtatott érték összesen");
        d.summary = {{QStringLiteral("SZAMLFT"), total}};
    }
    // COALESCE keeps the gross sum usable when one part is missing: SZAMLFT 1000 with a NULL
    // AFA_ERTEK gives 1000, where a plain addition would give NULL.
    QString sql =
        QStringLiteral("SELECT h.KOD, h.RENDMOD, h.AVKOD, h.AVNEV, h.BIZSZAM, h.FIZMOD, h.DATUM, h.TELJ_DAT, "
                       "h.FIZ_HAT, h.SZAMLFT, h.AFA_ERTEK, COALESCE(h.SZAMLFT, 0) + COALESCE(h.AFA_ERTEK, 0) "
                       "AS mind FROM kulbefej h WHERE h.DATUM >= ? AND h.DATUM <= ?");
    QVariantList params{p.from, p.to};
    // The condition and its value are added together, so the question marks and `params` stay
    // equal in number and order: two without a supplier, three with one. The supplier goes last
    // because its mark comes last in the text.
    if (!p.supplier.isEmpty()) {
        sql += QStringLiteral(" AND h.AVKOD = ?");
        params << p.supplier;
    }
    // Added only now because ORDER BY has to follow the optional supplier condition.
    sql += QStringLiteral(" ORDER BY h.KOD, h.id");
    return {d, sql, params};
}

} // namespace lists
