/*
 * Describes a family of stock lists as data: a ListDecl holds titles, columns, groups and totals,
 * an SQL text selects the rows, and both travel as a ListSource to the list classes at the end.
 * Many lists first gather: they empty zarotetgyujto_uj or zarotetgyujto, refill it with the
 * period's lines, and their SELECT then reads that table. Gathering must therefore run before the
 * SELECT, and since the lists share these two tables, each gathering replaces the one before it.
 * The other lists read their source tables directly. Field names in a declaration have to match
 * the column names of its SELECT.
 */
#include "lists/stock/closing_lists.h"

#include "platform/db/connection.h"

namespace lists {

namespace {

const QString kAmount = QStringLiteral("###,###,##0.00");
const QString kGroupTotal = QStringLiteral("# ### ##0.00 Ft");

// The helpers below fix one alias per table: c for the article, f for the account, m for the work
// number, h for the document head. A statement can therefore use each helper only once, and its
// other parts rely on these letters.
QString join(const QString& table, const QString& key, const QString& alias, const QString& on) {
    return sql::firstRowJoin(table, key, alias, on);
}
QString articleJoin(const QString& on) {
    return join(QStringLiteral("cikktorzs"), QStringLiteral("KOD"), QStringLiteral("c"), on);
}
// When `on` is c.SZAMLASZAM, this join has to stand after articleJoin() in the statement, because
// an ON condition can only refer to tables already joined.
QString accountJoin(const QString& on) {
    return join(QStringLiteral("fokszamok"), QStringLiteral("KOD"), QStringLiteral("f"), on);
}
// The work number of an issue is the AVKOD of its head, so with h.AVKOD as `on` this join must
// follow issueHeadJoin().
QString workNumberJoin(const QString& on) {
    return join(QStringLiteral("munkaszamok"), QStringLiteral("kod"), QStringLiteral("m"), on);
}
// Expects the line table under the alias l, with the document number in l.KOD.
QString issueHeadJoin() {
    return join(QStringLiteral("mszkifej"), QStringLiteral("KOD"), QStringLiteral("h"),
                QStringLiteral("l.KOD"));
}
// A missing VAT rate becomes 0. Left NULL, it would turn every gross price computed from it into
// NULL; with 0 the gross price equals the net one.
QString lineVat() {
    return QStringLiteral("COALESCE(ROUND(l.AFA), 0)");
}
QString monthText(const ListParams& p) {
    return p.akthonap + QStringLiteral(" hónap");
}
// Written into the SQL text as the condition of an IF(), so it takes up no bind parameter.
QString bool01(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The net or gross unit price of the closing lists: `bruttoar` decides.
QString actualPrice(const ListParams& p, const QString& price, const QString& vat) {
    // A net price of 200 at 27 percent VAT gives 200 * (27 + 100) / 100 = 254. The outer
    // parentheses keep the expression whole where a caller multiplies it by a quantity. `vat` must
    // not be NULL, or the price is lost as well.
    return p.bruttoar ? QStringLiteral("(%1 * (%2 + 100) / 100)").arg(price, vat) : price;
}

// Reads the same flag as actualPrice(), so the column heading and the figures under it change
// together.
QString netOrGross(const ListParams& p) {
    return p.bruttoar ? QStringLiteral("Bruttó") : QStringLiteral("Nettó");
}

// The issue lines of the month into zarotetgyujto_uj, with names.
QString usageGathering() {
    // The work number is stored twice: whole in MUNKASZAM, which the lists sort and group by, and
    // cut to five characters in AVKOD. A head code of 1234567 gives 1234567 and 12345. ERTEK is
    // the net value; gross figures are left to the SELECTs. The two placeholders are the start of
    // the month and an end that is itself excluded, so a line dated exactly on the end does not
    // count.
    return QStringLiteral(
               "INSERT INTO zarotetgyujto_uj (KOD, CIKKSZAM, KESZLET, EGYSEGAR, ERTEK, AFA, MUNKASZAM, "
               "AVKOD, AVNEV, CIKKNEV, MEGYSEG, SZAMLASZAM, SZAMLANEV) "
               "SELECT l.KOD, l.CIKKSZAM, l.KESZLET, l.EGYSEGAR, l.KESZLET * l.EGYSEGAR, %1, h.AVKOD, "
               "LEFT(h.AVKOD, 5), LEFT(m.nev, 80), c.NEV, c.MEGYSEG, c.SZAMLASZAM, f.NEV "
               "FROM mktet l %2 %3 %4 %5 WHERE l.DATUM >= ? AND l.DATUM < ? ORDER BY l.id")
        .arg(lineVat(), issueHeadJoin(), workNumberJoin(QStringLiteral("h.AVKOD")),
             articleJoin(QStringLiteral("l.CIKKSZAM")), accountJoin(QStringLiteral("c.SZAMLASZAM")));
}

} // namespace

// Runs the statements in their given order, which puts the DELETE before the INSERT. The answer is
// true even when the period had no lines and the table stays empty.
bool GatheredList::gather() {
    db::Connection& conn = db::Connection::main();
    // The DELETE has no placeholder and gets an empty list; a statement with a question mark gets
    // all of m_params. Each such statement must therefore have exactly as many placeholders as
    // there are parameters, in the same order. The test looks at the bare text, so a question mark
    // inside a quoted string would count too.
    for (const QString& statement : m_gathering)
        conn.exec(statement, statement.contains(QLatin1Char('?')) ? m_params : QVariantList{});
    return true;
}

// Three of the lists share one gathering and differ only in the SELECT that closingList() gives
// them. The parameters of the period are not used here; they are bound later from
// closingGatheringParams().
QStringList closingGathering(ClosingMember member, const ListParams&) {
    switch (member) {
    case ClosingMember::Receipts:
        // The receipts are selected straight from kbtet, so there is nothing to gather.
        return {};
    case ClosingMember::Usage:
    case ClosingMember::ByWorkNumber:
    case ClosingMember::WorkNumberTotals:
        return {QStringLiteral("DELETE FROM zarotetgyujto_uj"), usageGathering()};
    case ClosingMember::Corrections:
        // The corrections use the other work table. The quantity expression is inserted twice,
        // once as KESZLET and once as a factor of ERTEK, so the stored value agrees with the
        // stored quantity. The account is stored as well, which lets the list sort by it without
        // going back to the article.
        return {QStringLiteral("DELETE FROM zarotetgyujto"),
                QStringLiteral(
                    "INSERT INTO zarotetgyujto (KOD, CIKKSZAM, EGYSEGAR, KESZLET, AVKOD, ERTEK, SZAMLASZAM) "
                    "SELECT l.KOD, l.CIKKSZAM, l.EGYSEGAR, %1, LEFT(l.AVKOD, 5), %1 * l.EGYSEGAR, "
                    "c.SZAMLASZAM FROM helytet l %2 WHERE l.DATUM >= ? AND l.DATUM < ? ORDER BY l.id")
                    .arg(sql::correctionQuantity(QStringLiteral("l")),
                         articleJoin(QStringLiteral("l.CIKKSZAM")))};
    }
    // Reached only by a value outside the enumeration; such a list gathers nothing.
    return {};
}

// The order follows the placeholders of the gathering statements: first the inclusive start, then
// the exclusive end.
QVariantList closingGatheringParams(ClosingMember, const ListParams& p) {
    return {p.monthStart(), p.monthEnd()};
}

namespace {

// A closing list: the kitchen's street address in its head.
ListDecl closingDecl() {
    ListDecl d;
    d.address = ListFrame::Address::Street;
    return d;
}

QString byAccountText(const ListParams& p) {
    return QStringLiteral("Fökönyvi számlaszám bontásaban ") + monthText(p);
}

const QString kUsageTitle = QStringLiteral("Munkaszámos felhasználások listája elszámolói egységáron");

// The queries of the lists using this group sort by SZAMLASZAM first, which keeps the rows of an
// account together under one total. They must also supply SZAMLANEV and akt_ertek. The mask
// applies to the group total only.
GroupDecl accountGroup(const QString& mask) {
    return GroupDecl{QStringLiteral("QRGroup1"),
                     QStringLiteral("SZAMLASZAM"),
                     {QStringLiteral("SZAMLASZAM"), QStringLiteral("SZAMLANEV")},
                     QStringLiteral("Fökönyvi kód szerinti összértéke"),
                     {{QStringLiteral("akt_ertek"), mask}}};
}

// The VAT, quantity and unit columns, then the price and value at the
// chosen (net or gross) price, of the receipt and usage lists.
void appendActualValueColumns(ListDecl& d, const ListParams& p) {
    // Added after the caller's own columns, so it has to be called once d.cols is filled; an
    // assignment afterwards would drop these five. The query must name its price akt_egysegar and
    // its value akt_ertek, already net or gross, since only the headings are chosen here.
    d.cols.insert(d.cols.end(),
                  {{QStringLiteral("ÁFA"), QStringLiteral("AFA"), 7, QStringLiteral("0")},
                   {QStringLiteral("Mennyiség"), QStringLiteral("KESZLET"), 15, QStringLiteral("0.00")},
                   {QStringLiteral("m.e."), QStringLiteral("MEGYSEG"), 8},
                   {netOrGross(p), QStringLiteral("akt_egysegar"), 19, kAmount, QStringLiteral("egységár")},
                   {netOrGross(p), QStringLiteral("akt_ertek"), 22, kAmount, QStringLiteral("érték")}});
}

// The month's receipts by account, at their purchase price.
ListSource closingReceipts(const ListParams& p) {
    ListDecl d = closingDecl();
    d.reportName = QStringLiteral("hozarbevlista");
    d.title = QStringLiteral("Beszerzések listája beszerzési egységáron");
    d.subtitles = {byAccountText(p)};
    d.cols = {{QStringLiteral("Bizszám"), QStringLiteral("KOD"), 17},
              {QStringLiteral("Száll."), QStringLiteral("AVKOD"), 10},
              {QStringLiteral("Szállító neve"), QStringLiteral("AVNEV"), 26},
              {QStringLiteral("Anyagkód"), QStringLiteral("CIKKSZAM"), 19},
              {QStringLiteral("Megnevezése"), QStringLiteral("CIKKNEV"), 38}};
    appendActualValueColumns(d, p);
    d.groups = {accountGroup(kGroupTotal)};
    d.summaryLabel = QStringLiteral("Mindösszesen:");
    d.summary = {{QStringLiteral("akt_ertek"), kGroupTotal}};
    // The same expression serves as unit price and as factor of the value, so the two columns
    // cannot drift apart. The VAT goes through lineVat(), so a receipt without a rate is shown at
    // its net price even in the gross list.
    const QString price = actualPrice(p, QStringLiteral("l.EGYSEGAR"), lineVat());
    // With 3 units at 200 and 27 percent VAT, the gross list shows 254 as price and 762 as value,
    // the net list 200 and 600. The account comes from the article, not from the receipt line,
    // hence the account join after the article join. Sorting by account comes first for the group
    // totals; the line id last keeps the order fixed within a document.
    const QString sql =
        QStringLiteral("SELECT l.KOD, l.AVKOD, u.NEV1 AS AVNEV, l.CIKKSZAM, c.NEV AS CIKKNEV, %1 AS AFA, "
                       "l.KESZLET, c.MEGYSEG, l.EGYSEGAR, %2 AS akt_egysegar, l.KESZLET * %2 AS akt_ertek, "
                       "c.SZAMLASZAM, f.NEV AS SZAMLANEV FROM kbtet l %3 %4 %5 "
                       "WHERE l.DATUM >= ? AND l.DATUM < ? ORDER BY c.SZAMLASZAM, l.KOD, l.id")
            .arg(lineVat(), price,
                 join(QStringLiteral("ugyfelek"), QStringLiteral("KOD"), QStringLiteral("u"),
                      QStringLiteral("l.AVKOD")),
                 articleJoin(QStringLiteral("l.CIKKSZAM")), accountJoin(QStringLiteral("c.SZAMLASZAM")));
    // Without a gathering step the month's bounds belong to the SELECT itself, in the order of its
    // two placeholders.
    return {d, sql, {p.monthStart(), p.monthEnd()}};
}

// The month's issues by account (gathered into zarotetgyujto_uj).
ListSource closingUsage(const ListParams& p) {
    // Relies on usageGathering() having filled the work table for the same month; the SELECT below
    // has no date condition of its own.
    ListDecl d = closingDecl();
    d.title = kUsageTitle;
    d.subtitles = {byAccountText(p)};
    d.cols = {{QStringLiteral("Bizszám"), QStringLiteral("KOD"), 17},
              {QStringLiteral("Munkasz."), QStringLiteral("MUNKASZAM"), 15},
              {QStringLiteral("Munkaszám neve"), QStringLiteral("AVNEV"), 24},
              {QStringLiteral("Anyagkód"), QStringLiteral("CIKKSZAM"), 19},
              {QStringLiteral("Megnevezése"), QStringLiteral("CIKKNEV"), 34}};
    appendActualValueColumns(d, p);
    d.groups = {accountGroup(kGroupTotal)};
    d.summaryLabel = QStringLiteral("Mindösszesen");
    d.summary = {{QStringLiteral("akt_ertek"), kGroupTotal}};
    // z.AFA was already rounded and cleared of NULL when the row was gathered, so it can be used
    // here without lineVat().
    const QString price = actualPrice(p, QStringLiteral("z.EGYSEGAR"), QStringLiteral("z.AFA"));
    // The value is computed again from quantity and chosen price because the stored ERTEK is net.
    // Names of articles, accounts and work numbers were copied during gathering, so no join is
    // needed.
    const QString sql =
        sql::sortedWhole(QStringLiteral("SELECT z.*, %1 AS akt_egysegar, z.KESZLET * %1 AS akt_ertek "
                                        "FROM zarotetgyujto_uj z ORDER BY z.SZAMLASZAM, z.KOD, z.id")
                             .arg(price));
    return {d, sql};
}

// The month's issues by work number, net and gross.
ListSource closingUsageByWorkNumber(const ListParams& p) {
    // Always shows net and gross side by side, so bruttoar has no effect here; of the parameters
    // only the month's text is used.
    ListDecl d = closingDecl();
    d.title = kUsageTitle;
    d.subtitles = {QStringLiteral("munkaszám szerinti bontásban") + QLatin1Char(' ') + monthText(p)};
    const QString m = QStringLiteral("0.00");
    d.cols = {{QStringLiteral("Bizszám"), QStringLiteral("KOD"), 17},
              {QStringLiteral("Anyagkód"), QStringLiteral("CIKKSZAM"), 19},
              {QStringLiteral("Megnevezése"), QStringLiteral("CIKKNEV"), 40},
              {QStringLiteral("ÁFA"), QStringLiteral("AFA"), 7, QStringLiteral("0")},
              {QStringLiteral("Mennyiség"), QStringLiteral("KESZLET"), 15, m},
              {QStringLiteral("m.e."), QStringLiteral("MEGYSEG"), 8},
              {QStringLiteral("Nettó egységár"), QStringLiteral("EGYSEGAR"), 20, m},
              {QStringLiteral("Nettó érték"), QStringLiteral("ERTEK"), 20, m},
              {QStringLiteral("Bruttó egységár"), QStringLiteral("brutto_egysegar"), 20, m},
              {QStringLiteral("Bruttó érték"), QStringLiteral("brutto_ertek"), 20, m}};
    // Each total carries its own caption, one for net and one for gross, so the common label of
    // the group is left empty.
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("MUNKASZAM"),
                 {QStringLiteral("MUNKASZAM"), QStringLiteral("AVNEV")},
                 QString(),
                 {{QStringLiteral("ERTEK"), kGroupTotal, {}, QStringLiteral("Nettó össsesen:")},
                  {QStringLiteral("brutto_ertek"), kGroupTotal, {}, QStringLiteral("Bruttó összesen")}}}};
    d.summary = {{QStringLiteral("ERTEK"), kGroupTotal, {}, QStringLiteral("Nettó mindösssesen:")},
                 {QStringLiteral("brutto_ertek"), kGroupTotal, {}, QStringLiteral("Bruttó mindösszesen")}};
    // For 2.5 units at 400 and 27 percent VAT, the stored ERTEK is 1000, brutto_egysegar is 508
    // and brutto_ertek 1270. Sorting by work number first keeps each group in one piece, and by
    // article within it.
    const QString sql =
        sql::sortedWhole(QStringLiteral("SELECT z.*, z.EGYSEGAR * (z.AFA + 100) / 100 AS brutto_egysegar, "
                                        "z.KESZLET * z.EGYSEGAR * (z.AFA + 100) / 100 AS brutto_ertek "
                                        "FROM zarotetgyujto_uj z ORDER BY z.MUNKASZAM, z.CIKKSZAM, z.id"));
    return {d, sql};
}

// The month's issue totals of each work number.
ListSource closingWorkNumberTotals(const ListParams& p) {
    ListDecl d = closingDecl();
    d.title = kUsageTitle;
    d.subtitles = {QStringLiteral("Munkaszám szerinti bontásban, csak az összesen sorok ") + monthText(p)};
    d.footer = ListFrame::Footer::MakerLine;
    d.cols = {{QStringLiteral("Munkaszám"), QStringLiteral("MUNKASZAM"), 30},
              {QStringLiteral("Munkaszám megnevezése"), QStringLiteral("AVNEV"), 90},
              {QStringLiteral("Érték"), QStringLiteral("ERTEK"), 40, QStringLiteral("0.00 Ft")}};
    // No line is printed, but the query still returns every one of them, because the totals are
    // added up from the lines.
    d.detail = false;
    // The work number and its name stand in a later place than in the lists with lines, where they
    // come right after the group field. The columns above serve as headings for these two and the
    // total.
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("MUNKASZAM"),
                 {},
                 QString(),
                 {{QStringLiteral("ERTEK"), QStringLiteral("0.00 Ft")}},
                 {QStringLiteral("MUNKASZAM"), QStringLiteral("AVNEV")},
                 false}};
    d.summaryLabel = QStringLiteral("Összértéke ");
    d.summary = {{QStringLiteral("ERTEK"), QStringLiteral("0.00 Ft")}};
    // There is no GROUP BY here; the rows of one work number only have to follow each other. ERTEK
    // is the net value whatever bruttoar says.
    return {
        d, sql::sortedWhole(QStringLiteral("SELECT z.* FROM zarotetgyujto_uj z ORDER BY z.MUNKASZAM, z.id"))};
}

// The month's stock corrections by account (gathered into zarotetgyujto).
ListSource closingCorrections(const ListParams& p) {
    // Prices and values are shown as gathered, net, without a look at bruttoar.
    ListDecl d = closingDecl();
    d.title = QStringLiteral("Készlet helyesbitések");
    d.subtitles = {byAccountText(p)};
    d.footer = ListFrame::Footer::MakerLine;
    const QString m = QStringLiteral("###,###,###0.00 Ft");
    d.cols = {{QStringLiteral("Bizszám"), QStringLiteral("KOD"), 17},
              {QStringLiteral("Mozgásnem"), QStringLiteral("AVKOD"), 16},
              {QStringLiteral("Megnevezése"), QStringLiteral("avnev"), 27},
              {QStringLiteral("Anyagkód"), QStringLiteral("CIKKSZAM"), 19},
              {QStringLiteral("Anyag neve"), QStringLiteral("cikknev"), 36},
              {QStringLiteral("Mennyiség"), QStringLiteral("KESZLET"), 17, QStringLiteral("0.00")},
              {QStringLiteral("m.e."), QStringLiteral("megyseg"), 8},
              {QStringLiteral("Egységár"), QStringLiteral("EGYSEGAR"), 22, m},
              {QStringLiteral("Érték"), QStringLiteral("ERTEK"), 26, m}};
    const QString total = QStringLiteral("###,###,###,##0.00 Ft");
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("SZAMLASZAM"),
                 {QStringLiteral("SZAMLASZAM"), QStringLiteral("szamlanev")},
                 QStringLiteral("Fökönyvi kód szerinti összértéke"),
                 {{QStringLiteral("ERTEK"), total}}}};
    d.summaryLabel = QStringLiteral("Teljes készlet nyilvántartási összértéke ");
    d.summary = {{QStringLiteral("ERTEK"), total}};
    // The account is the one stored on the gathered row, so its name is joined through z and not
    // through the article. The article join supplies only name and unit, and the movement's name
    // is looked up by the AVKOD that gathering cut to five characters. The lower-case names given
    // here are the ones the columns and the group ask for.
    const QString sql =
        QStringLiteral("SELECT z.KOD, z.AVKOD, b.NEV AS avnev, z.CIKKSZAM, c.NEV AS cikknev, z.KESZLET, "
                       "c.MEGYSEG AS megyseg, z.EGYSEGAR, z.ERTEK, z.SZAMLASZAM, f.NEV AS szamlanev "
                       "FROM zarotetgyujto z %1 %2 %3 ORDER BY z.SZAMLASZAM, z.id")
            .arg(join(QStringLiteral("belsomozgasok"), QStringLiteral("KOD"), QStringLiteral("b"),
                      QStringLiteral("z.AVKOD")),
                 articleJoin(QStringLiteral("z.CIKKSZAM")), accountJoin(QStringLiteral("z.SZAMLASZAM")));
    return {d, sql};
}

} // namespace

// Only builds the description and the SQL text, without touching the database. For every member
// but Receipts the matching closingGathering() has to run before the SELECT is used.
ListSource closingList(ClosingMember member, const ListParams& p) {
    switch (member) {
    case ClosingMember::Receipts:
        return closingReceipts(p);
    case ClosingMember::Usage:
        return closingUsage(p);
    case ClosingMember::ByWorkNumber:
        return closingUsageByWorkNumber(p);
    case ClosingMember::WorkNumberTotals:
        return closingWorkNumberTotals(p);
    case ClosingMember::Corrections:
        return closingCorrections(p);
    }
    // Only for a value outside the enumeration: an empty list declaration without a query.
    return {closingDecl(), QString()};
}

ListSource egymszlistaossz(const ListParams& p) {
    ListDecl d;
    d.title = QStringLiteral("Munkaszámos felhasználás lista");
    d.subtitles = {
        QStringLiteral("Azonos anyagok esetén  összesített, anyagkód szerint növekvő, elszámolói áron "
                       "számított. ") +
            monthText(p),
        ListFrame::rangeText(p.fromText, p.toText)};
    const QString m = QStringLiteral("###,###,##0.00");
    d.cols = {{QStringLiteral("Anyagkód"), QStringLiteral("CIKKSZAM"), 20},
              {QStringLiteral("Megnevezése"), QStringLiteral("cikknev"), 60},
              {QStringLiteral("ÁFA"), QStringLiteral("afa"), 8, QStringLiteral("0")},
              {QStringLiteral("Mennyiség"), QStringLiteral("KESZLET"), 18, QStringLiteral("0.00")},
              {QStringLiteral("m.e."), QStringLiteral("megyseg"), 10},
              {netOrGross(p), QStringLiteral("EGYSEGAR"), 24, m, QStringLiteral("egységár")},
              {netOrGross(p), QStringLiteral("ERTEK"), 28, m, QStringLiteral("érték")}};
    // MUNKASZAM is the same bound value on every row, so there is one group and its total is the
    // total of the list; no separate summary is declared.
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("MUNKASZAM"),
                 {QStringLiteral("MUNKASZAM"), QStringLiteral("msznev")},
                 QStringLiteral("Munkaszám összértéke"),
                 {{QStringLiteral("ERTEK"), QStringLiteral("### ### ##0.00 Ft")}}}};
    // The lines of the chosen work number (its whole code) summed per article;
    // the average price is the summed value over the summed quantity.
    const QString articleVat = sql::vatInt(QStringLiteral("c.AFA"));
    // Lines are summed per article first and joined to the article master afterwards, so the join
    // sees one row per article. With 10 units at 100 and 5 at 130 the quantity is 15, the net
    // value 1650 and the price 110; gross at 27 percent it is 2095.50 and 139.70. A quantity that
    // is 0 to six decimals gives a price of 0 instead of a division by zero. The VAT rate is the
    // article's, not the line's, and both ends of the date range count.
    const QString sql =
        QStringLiteral(
            "SELECT y.*, IF(ROUND(y.KESZLET, 6) <> 0, y.ERTEK / y.KESZLET, 0) AS EGYSEGAR FROM ("
            "SELECT g.CIKKSZAM, c.NEV AS cikknev, c.MEGYSEG AS megyseg, %1 AS afa, g.KESZLET, "
            "g.NERTEK * IF(%2, (%1 + 100) / 100, 1) AS ERTEK, ? AS MUNKASZAM, "
            "(SELECT nev FROM munkaszamok WHERE kod = ? ORDER BY id LIMIT 1) AS msznev FROM ("
            "SELECT l.CIKKSZAM, SUM(l.KESZLET) AS KESZLET, SUM(l.EGYSEGAR * l.KESZLET) AS NERTEK "
            "FROM mktet l %3 WHERE l.DATUM >= ? AND l.DATUM <= ? AND h.AVKOD = ? GROUP BY l.CIKKSZAM) g "
            "%4) y ORDER BY y.CIKKSZAM")
            .arg(articleVat, bool01(p.bruttoar), issueHeadJoin(), articleJoin(QStringLiteral("g.CIKKSZAM")));
    // The placeholders are filled by position: the work number shown on the rows, the one its name
    // is looked up by, the first and last day, and the one the heads are filtered by. Moving a
    // part of the SQL text means reordering this list.
    return {d, sql, {p.workNumber, p.workNumber, p.from, p.to, p.workNumber}};
}

// Works on what egymszlistaGathering() left in zarotetgyujto, which holds the lines of a single
// work number; neither period nor work number is tested again. Values are net, independent of
// bruttoar.
ListSource egymszlista(const ListParams& p) {
    ListDecl d;
    d.title = QStringLiteral("Munkaszámos felhasználások listája elszámolói egységáron");
    d.subtitles = {QStringLiteral("Tételes, anyagkód szerint növekvő, elszámolói áron számitott. ") +
                       monthText(p),
                   ListFrame::rangeText(p.fromText, p.toText)};
    d.footer = ListFrame::Footer::MakerLine;
    d.groupCaption = QStringLiteral("Munkaszám");
    d.cols = {{QStringLiteral("Bizszám"), QStringLiteral("KOD"), 18},
              {QStringLiteral("Anyagkód és megnevezése"), QStringLiteral("CIKKSZAM"), 20},
              {QString(), QStringLiteral("cikknev"), 60},
              {QStringLiteral("mennyiség"), QStringLiteral("KESZLET"), 18, QStringLiteral("0.00")},
              {QString(), QStringLiteral("megyseg"), 10},
              {QStringLiteral("egységár"), QStringLiteral("EGYSEGAR"), 24, QStringLiteral("0,00 Ft")},
              {QStringLiteral("értéke"), QStringLiteral("ERTEK"), 28, QStringLiteral("0.00 Ft")}};
    const QString total = QStringLiteral("### ### ##0.00 Ft");
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("MUNKASZAM"),
                 {QStringLiteral("MUNKASZAM"), QStringLiteral("msznev")},
                 QStringLiteral("Munkaszám szerinti összértéke"),
                 {{QStringLiteral("ERTEK"), total}}}};
    d.summaryLabel = QStringLiteral("Mindösszesen:");
    d.summary = {{QStringLiteral("ERTEK"), total}};
    // Sorted by article and not by work number, which is enough because the gathered rows all
    // belong to the same one. The work number's name is joined here, as the gathering stores only
    // the code.
    const QString sql =
        QStringLiteral("SELECT z.KOD, z.CIKKSZAM, c.NEV AS cikknev, z.KESZLET, c.MEGYSEG AS megyseg, "
                       "z.EGYSEGAR, z.ERTEK, z.MUNKASZAM, m.nev AS msznev FROM zarotetgyujto z %1 %2 "
                       "ORDER BY z.CIKKSZAM, z.id")
            .arg(articleJoin(QStringLiteral("z.CIKKSZAM")), workNumberJoin(QStringLiteral("z.MUNKASZAM")));
    return {d, sql};
}

// MUNKASZAM comes from the head of the issue while AVKOD comes from the line, cut to five
// characters. Unlike the monthly gatherings, the last day is included. The placeholders expect the
// first day, the last day and the work number, in that order.
QStringList egymszlistaGathering() {
    return {QStringLiteral("DELETE FROM zarotetgyujto"),
            QStringLiteral(
                "INSERT INTO zarotetgyujto (KOD, CIKKSZAM, KESZLET, EGYSEGAR, ERTEK, MUNKASZAM, AVKOD) "
                "SELECT l.KOD, l.CIKKSZAM, l.KESZLET, l.EGYSEGAR, l.KESZLET * l.EGYSEGAR, h.AVKOD, "
                "LEFT(l.AVKOD, 5) FROM mktet l %1 WHERE l.DATUM >= ? AND l.DATUM <= ? AND h.AVKOD = ? "
                "ORDER BY l.id")
                .arg(issueHeadJoin())};
}

// One description serves receipts and issues; the flag changes the title and the article group.
// The same flag has to go to datumlistaGathering(), since the SELECT cannot tell which of the two
// kinds the work table holds.
ListSource datumlista(bool receipts, const ListParams& p) {
    ListDecl d;
    d.title = receipts ? QStringLiteral("Bevételezések listája elszámolói egységáron.")
                       : QStringLiteral("Munkaszámos felhasználások listája elszámolói egységáron.");
    d.subtitles = {QStringLiteral("Napi bontásban. ") + monthText(p)};
    d.stampPrefix = QStringLiteral("Készült:");
    const QString net = QStringLiteral("Nettó"), gross = QStringLiteral("Bruttó");
    d.cols = {{QStringLiteral("Bizszám"), QStringLiteral("KOD"), 17},
              {QStringLiteral("Anyagkód és megnevezése"), QStringLiteral("CIKKSZAM"), 18},
              {QString(), QStringLiteral("CIKKNEV"), 40},
              {QStringLiteral("ÁFA"), QStringLiteral("AFA"), 7, QStringLiteral("0")},
              {QStringLiteral("Mennyiség"), QStringLiteral("KESZLET"), 15, QStringLiteral("0.00")},
              {QString(), QStringLiteral("MEGYSEG"), 8},
              {net, QStringLiteral("EGYSEGAR"), 19, kAmount, QStringLiteral("egységár Ft")},
              {net, QStringLiteral("ERTEK"), 21, kAmount, QStringLiteral("érték Ft")},
              {gross, QStringLiteral("brutto_egysegar"), 19, kAmount, QStringLiteral("egységár Ft")},
              {gross, QStringLiteral("brutto_ertek"), 21, kAmount, QStringLiteral("érték Ft")}};
    // In this list MUNKASZAM holds the day as text, written there by datumlistaGathering(), so
    // grouping by it gives one net and one gross total per day.
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("MUNKASZAM"),
                 {QStringLiteral("MUNKASZAM")},
                 QString(),
                 {{QStringLiteral("ERTEK"), kGroupTotal, {}, QStringLiteral("Nettó össsesen:")},
                  {QStringLiteral("brutto_ertek"), kGroupTotal, {}, QStringLiteral("Bruttó összesen")}}}};
    if (!receipts)
        // The per-article group of the issue list, switched off by its launcher.
        d.groups.push_back(
            {QStringLiteral("QRGroup2"),
             QStringLiteral("CIKKSZAM"),
             {QStringLiteral("CIKKSZAM"), QStringLiteral("CIKKNEV")},
             QString(),
             {{QStringLiteral("ERTEK"), kGroupTotal}, {QStringLiteral("brutto_ertek"), kGroupTotal}}});
    d.summary = {{QStringLiteral("ERTEK"), kGroupTotal, {}, QStringLiteral("Nettó mindösssesen:")},
                 {QStringLiteral("brutto_ertek"), kGroupTotal, {}, QStringLiteral("Bruttó mindösszesen")}};
    // Day first, then article, because the inner group of the issue list needs the rows of an
    // article together within each day. The stored ERTEK supplies the net column; the gross price
    // and value are computed here from the gathered rate.
    const QString sql =
        sql::sortedWhole(QStringLiteral("SELECT z.*, (z.AFA + 100) / 100 * z.EGYSEGAR AS brutto_egysegar, "
                                        "(z.AFA + 100) / 100 * z.EGYSEGAR * z.KESZLET AS brutto_ertek "
                                        "FROM zarotetgyujto_uj z ORDER BY z.MUNKASZAM, z.CIKKSZAM, z.id"));
    return {d, sql};
}

QStringList datumlistaGathering(bool receipts) {
    // A line whose head is missing is filed under its own day.
    const QString heads = receipts ? QStringLiteral("kulbefej") : QStringLiteral("mszkifej");
    // The month is chosen by the date of the line, but the row is filed under the date of its
    // head: a line of 31 March whose head says 30 March appears under the 30th. For issues LEFT(?,
    // 5) adds a placeholder in front of the two dates, so they need three parameters and receipts
    // only two.
    return {QStringLiteral("DELETE FROM zarotetgyujto_uj"),
            QStringLiteral(
                "INSERT INTO zarotetgyujto_uj (KOD, CIKKSZAM, KESZLET, EGYSEGAR, ERTEK, AFA, MUNKASZAM, "
                "AVKOD, CIKKNEV, MEGYSEG, SZAMLASZAM, SZAMLANEV) "
                "SELECT l.KOD, l.CIKKSZAM, l.KESZLET, l.EGYSEGAR, l.KESZLET * l.EGYSEGAR, %1, %2, %3, "
                "c.NEV, c.MEGYSEG, c.SZAMLASZAM, f.NEV FROM %4 l %5 %6 %7 "
                "WHERE l.DATUM >= ? AND l.DATUM < ? ORDER BY l.id")
                .arg(lineVat(), sql::shortDate(QStringLiteral("COALESCE(h.DATUM, l.DATUM)")),
                     receipts ? QStringLiteral("NULL") : QStringLiteral("LEFT(?, 5)"),
                     receipts ? QStringLiteral("kbtet") : QStringLiteral("mktet"),
                     join(heads, QStringLiteral("KOD"), QStringLiteral("h"), QStringLiteral("l.KOD")),
                     articleJoin(QStringLiteral("l.CIKKSZAM")), accountJoin(QStringLiteral("c.SZAMLASZAM")))};
}

// The yearly counterpart of the work-number totals. The year is the first four characters of
// akthonap, so 2024.03 gives "2024 év". Values are net.
ListSource osszmszlistaEves(const ListParams& p) {
    ListDecl d;
    d.title = QStringLiteral("Munkaszámos felhasználások listája elszámolói egységáron");
    d.subtitles = {QStringLiteral("Munkaszám szerinti bontásban, csak az összesen sorok ") +
                   p.akthonap.left(4) + QStringLiteral(" év")};
    d.footer = ListFrame::Footer::MakerLine;
    d.cols = {
        {QStringLiteral("Munkaszám"), QStringLiteral("MUNKASZAM"), 30},
        {QStringLiteral("Munkaszám és megnevezése"), QStringLiteral("msznev"), 90},
        {QStringLiteral("anyagfelhasználás érték"), QStringLiteral("ERTEK"), 40, QStringLiteral("0.00 Ft")}};
    // As in the monthly totals, the lines are fetched but not printed; they only feed the sum of
    // their group.
    d.detail = false;
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("MUNKASZAM"),
                 {},
                 QString(),
                 {{QStringLiteral("ERTEK"), QStringLiteral("0.00 Ft")}},
                 {QStringLiteral("MUNKASZAM"), QStringLiteral("msznev")},
                 false}};
    d.summaryLabel = QStringLiteral("Összértéke ");
    d.summary = {{QStringLiteral("ERTEK"), QStringLiteral("0.00 Ft")}};
    // The name is joined at this point because the yearly gathering stores only the code of the
    // work number. Sorting by that code keeps its lines in one group.
    const QString sql = QStringLiteral("SELECT z.MUNKASZAM, m.nev AS msznev, z.ERTEK FROM zarotetgyujto z %1 "
                                       "ORDER BY z.MUNKASZAM, z.id")
                            .arg(workNumberJoin(QStringLiteral("z.MUNKASZAM")));
    return {d, sql};
}

// The first placeholder fills AVKOD with the same value on every row and the other two bound the
// year, with the end excluded. The parameters must come in that order.
QStringList osszmszlistaEvesGathering() {
    // The article's account comes from the whole article master, whatever a form filters.
    return {QStringLiteral("DELETE FROM zarotetgyujto"),
            QStringLiteral(
                "INSERT INTO zarotetgyujto (KOD, CIKKSZAM, KESZLET, EGYSEGAR, ERTEK, MUNKASZAM, AVKOD, "
                "SZAMLASZAM) SELECT l.KOD, l.CIKKSZAM, l.KESZLET, l.EGYSEGAR, l.KESZLET * l.EGYSEGAR, "
                "h.AVKOD, LEFT(?, 5), c.SZAMLASZAM FROM mktet l %1 %2 "
                "WHERE l.DATUM >= ? AND l.DATUM < ? ORDER BY l.id")
                .arg(issueHeadJoin(), articleJoin(QStringLiteral("l.CIKKSZAM")))};
}

// Reads a table that is already computed and gathers nothing. Unlike the other builders it queries
// the database itself, so the month in the heading is fixed when the list is built.
ListSource cikkszammatrixKeszlet(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("matrixnyom");
    d.title = QStringLiteral("Készlet mátrix ");
    d.landscape = true;
    d.footer = ListFrame::Footer::MakerLine;
    // The month the matrix was computed for: the one stored on its rows.
    QString month = db::Connection::main()
                        .scalar(QStringLiteral("SELECT EVHO FROM cikkmatrix_keszlet ORDER BY id LIMIT 1"))
                        .toString()
                        .trimmed();
    // With no row in the matrix, or a blank month on the first one, the heading falls back to the
    // current akthonap.
    if (month.isEmpty()) month = p.akthonap;
    d.subtitles = {QStringLiteral("Aktuális időszak: ") + month + QStringLiteral(" hónap")};
    // The closing table (7.4) writes the matrix; before it ran there is nothing to print.
    d.emptyMessage = QStringLiteral("Előbb készítse el a zárótáblát (7.4).");
    const QString q = QStringLiteral("0.00");
    d.cols = {{QStringLiteral("Számlaszám"), QStringLiteral("SZAMLASZAM"), 16},
              {QStringLiteral("Anyagkód"), QStringLiteral("CIKKSZAM"), 18},
              {QStringLiteral("Megnevezése"), QStringLiteral("cikknev"), 52},
              {QString(), QStringLiteral("megyseg"), 9},
              {QStringLiteral("Nyitókészlet"), QStringLiteral("NYITO"), 22, q},
              {QStringLiteral("Beszerzés"), QStringLiteral("M111"), 22, q},
              {QStringLiteral("értékesités"), QStringLiteral("M251"), 22, q},
              {QStringLiteral("Felhasználás"), QStringLiteral("M231"), 22, q},
              {QStringLiteral("Készlet.helyesb."), QStringLiteral("M999"), 22, q},
              {QStringLiteral("Elteres"), QStringLiteral("ELTERES"), 22, q},
              {QStringLiteral("zárókészlet"), QStringLiteral("ZARO"), 22, q}};
    d.summaryLabel = QStringLiteral("Oszlopok összesen: ");
    // These are the seven quantity columns declared above, each totalled with the mask its column
    // uses. A new quantity column needs its name added here too, or it is printed without a total.
    for (const char* f : {"NYITO", "M111", "M251", "M231", "M999", "ELTERES", "ZARO"})
        d.summary.push_back({QString::fromLatin1(f), q});
    // All figures are shown as stored; nothing is recomputed, not even the difference. The rows
    // run by article, and the account is only a column, so there are no subtotals per account.
    const QString sql =
        QStringLiteral("SELECT k.SZAMLASZAM, k.CIKKSZAM, c.NEV AS cikknev, c.MEGYSEG AS megyseg, "
                       "k.NYITO, k.M111, k.M251, k.M231, k.M999, k.ELTERES, k.ZARO "
                       "FROM cikkmatrix_keszlet k %1 ORDER BY k.CIKKSZAM, k.id")
            .arg(articleJoin(QStringLiteral("k.CIKKSZAM")));
    return {d, sql};
}

} // namespace lists

using lists::ClosingMember;

// Passes no statements and no parameters, so gather() has nothing to run and simply answers true.
Thozarbevlista::Thozarbevlista(const lists::ListParams& p)
    : GatheredList(lists::closingList(ClosingMember::Receipts, p), {}, {}) {}
// The same member has to go into all three calls: the statements fill the table that the SELECT
// reads, and the parameters fit the placeholders of those statements. The next constructors follow
// this pattern.
Thozarfelhlista::Thozarfelhlista(const lists::ListParams& p)
    : GatheredList(lists::closingList(ClosingMember::Usage, p),
                   lists::closingGathering(ClosingMember::Usage, p),
                   lists::closingGatheringParams(ClosingMember::Usage, p)) {}
Thozarmszlista::Thozarmszlista(const lists::ListParams& p)
    : GatheredList(lists::closingList(ClosingMember::ByWorkNumber, p),
                   lists::closingGathering(ClosingMember::ByWorkNumber, p),
                   lists::closingGatheringParams(ClosingMember::ByWorkNumber, p)) {}
Thozarosszmszlista::Thozarosszmszlista(const lists::ListParams& p)
    : GatheredList(lists::closingList(ClosingMember::WorkNumberTotals, p),
                   lists::closingGathering(ClosingMember::WorkNumberTotals, p),
                   lists::closingGatheringParams(ClosingMember::WorkNumberTotals, p)) {}
Thozaregyeblista::Thozaregyeblista(const lists::ListParams& p)
    : GatheredList(lists::closingList(ClosingMember::Corrections, p),
                   lists::closingGathering(ClosingMember::Corrections, p),
                   lists::closingGatheringParams(ClosingMember::Corrections, p)) {}
// Needs no gathering, as its SELECT carries all of its parameters.
Tegymszlistaossz::Tegymszlistaossz(const lists::ListParams& p) : DeclaredList(lists::egymszlistaossz(p)) {}
// The parameters follow the gathering's placeholders: both days, then the work number. The SELECT
// itself binds nothing.
Tegymszlista::Tegymszlista(const lists::ListParams& p)
    : GatheredList(lists::egymszlista(p), lists::egymszlistaGathering(), {p.from, p.to, p.workNumber}) {}
// Both calls get true. Two parameters are enough, since the receipt gathering writes a plain NULL
// where the issue gathering binds a value.
Thozardatumlista_bev::Thozardatumlista_bev(const lists::ListParams& p)
    : GatheredList(lists::datumlista(true, p), lists::datumlistaGathering(true),
                   {p.monthStart(), p.monthEnd()}) {}
// Here foraktarszam comes first, because its placeholder stands in the select list, ahead of the
// date conditions.
Thozardatumlista::Thozardatumlista(const lists::ListParams& p)
    : GatheredList(lists::datumlista(false, p), lists::datumlistaGathering(false),
                   {p.foraktarszam, p.monthStart(), p.monthEnd()}) {
    // The group exists only because datumlista() was called with false; with true there would be
    // no QRGroup2 to look up. The footer is renamed here, once the base class has been
    // constructed.
    report().group(QStringLiteral("QRGroup2"))->footer().name = QStringLiteral("QRBand2");
}
// Same parameter order as the issue list by day, with the bounds of the year in place of the
// month.
Thozarosszmszlista_eves::Thozarosszmszlista_eves(const lists::ListParams& p)
    : GatheredList(lists::osszmszlistaEves(p), lists::osszmszlistaEvesGathering(),
                   {p.foraktarszam, p.yearStart(), p.yearEnd()}) {}
Thozarascikkszammatrixnyom_keszlet::Thozarascikkszammatrixnyom_keszlet(const lists::ListParams& p)
    : DeclaredList(lists::cikkszammatrixKeszlet(p)) {}
