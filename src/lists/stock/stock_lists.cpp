/*
 * Each list is built as data: a function fills a ListDecl with captions, columns, groups and
 * totals, and returns it with one SELECT over cikktorzs and the values for its placeholders.
 * Columns, groups and totals name the fields or aliases of that SELECT, so declaration and query
 * have to change together. Where a group is active, its field also leads the ORDER BY, since a
 * group whose rows are not adjacent would be printed in pieces. The day list reads the scratch
 * columns MKESZLET and MERTEK, so computeDayStock has to run before its query does.
 */
#include "lists/stock/stock_lists.h"

#include "lists/stock/article_scratch.h"
#include "platform/db/connection.h"

namespace lists {

namespace {

const QString kMoney = QStringLiteral("###,###,###0.00 Ft");

// The text relies on the article master standing under the alias c in the query around it, and it
// brings in the alias f, from which the callers select f.NEV as focsoportnev.
QString accountJoin() {
    return sql::firstRowJoin(QStringLiteral("fokszamok"), QStringLiteral("KOD"), QStringLiteral("f"),
                             QStringLiteral("c.SZAMLASZAM"));
}

// The quantity a stock list shows: the main store's when the list is of
// the main store, else every store's.
QString shownQuantity(const ListParams& p) {
    return p.mainStoreOnly() ? QStringLiteral("c.KESZLET") : QStringLiteral("c.OKESZLET");
}

} // namespace

ListSource cikktorzslista(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("cikktorzslista");
    d.title = p.stockTitleByFilter();
    d.address = ListFrame::Address::Street;
    d.footer = ListFrame::Footer::MakerLine;
    const QString m = QStringLiteral("### ### ##0.00 Ft");
    d.cols = {{QStringLiteral("Anyagkód"), QStringLiteral("KOD"), 20},
              {QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 46},
              {QStringLiteral("ÁFA %"), QStringLiteral("AFA"), 9, QStringLiteral("0")},
              {QStringLiteral("Kalk.eár"), QStringLiteral("BESZAR"), 21, m},
              {QStringLiteral("Elszámolói eár"), QStringLiteral("EGYSEGAR"), 21, m},
              {QStringLiteral("Utolsó b.ár"), QStringLiteral("UTBESZAR"), 21, m},
              {QStringLiteral("Max.besz.ár"), QStringLiteral("MAXBESZAR"), 21, m},
              {QStringLiteral("Bruttó eár"), QStringLiteral("brutto_ear"), 21, m}};
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("SZAMLASZAM"),
                 {QStringLiteral("SZAMLASZAM"), QStringLiteral("focsoportnev")}}};
    // In name order the accounts follow no order of their own: a ledger header
    // would stand over almost every article.
    d.groups.front().enabled = !p.abc;
    // The gross price is worked out in the query: a price of 200 with a VAT value of 27 gives 200
    // * (27 + 100) / 100 = 254. The id at the end of either order fixes the sequence of rows with
    // equal names or accounts, so that repeated runs print alike.
    const QString sql =
        QStringLiteral("SELECT c.KOD, c.NEV, c.AFA, c.BESZAR, c.EGYSEGAR, c.UTBESZAR, c.MAXBESZAR, "
                       "c.EGYSEGAR * (%1 + 100) / 100 AS brutto_ear, c.SZAMLASZAM, f.NEV AS focsoportnev "
                       "FROM cikktorzs c %2 ORDER BY %3")
            .arg(sql::vatInt(QStringLiteral("c.AFA")), accountJoin(),
                 p.abc ? QStringLiteral("c.NEV, c.id") : QStringLiteral("c.SZAMLASZAM, c.id"));
    return {d, sql};
}

namespace {

// The two current-stock lists of 3 columns of figures, grouped by main group or by account.
ListSource currentStock(const ListParams& p, bool byAccount) {
    ListDecl d;
    d.reportName = QStringLiteral("raktarkodlista");
    d.title = p.stockTitleByFilter();
    d.subtitles = {byAccount ? QStringLiteral("Fökönyvi számlaszám bontásaban")
                             : QStringLiteral("Anyag föcsoport szerinti bontásban ")};
    d.address = ListFrame::Address::Town;
    d.footer = ListFrame::Footer::MakerLine;
    d.cols = {{QStringLiteral("Anyagkód"), QStringLiteral("KOD"), 22},
              {QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 62},
              {QStringLiteral("Elszámolói ár"), QStringLiteral("EGYSEGAR"), 28, kMoney},
              {QStringLiteral("Mennyiség"), QStringLiteral("aktkeszlet"), 20, QStringLiteral("0.00")},
              {QStringLiteral("m.e."), QStringLiteral("megyseg"), 10},
              {QStringLiteral("Érték"), QStringLiteral("ertek"), 40, kMoney}};
    // The same name serves as the field that breaks the group and as the first field of its
    // header. The SELECT below returns both SZAMLASZAM and focsoport whichever is chosen, so only
    // the join and the order depend on byAccount.
    const QString group = byAccount ? QStringLiteral("SZAMLASZAM") : QStringLiteral("focsoport");
    d.groups = {{QStringLiteral("QRGroup1"),
                 group,
                 {group, QStringLiteral("focsoportnev")},
                 byAccount ? QStringLiteral("Fökönyvi kód szerinti összértéke")
                           : QStringLiteral("Anyag föcsoport nyilvántartási összértéke "),
                 {{QStringLiteral("ertek"), kMoney}}}};
    d.summaryLabel = QStringLiteral("Teljes készlet nyilvántartási összértéke ");
    d.summary = {{QStringLiteral("ertek"), kMoney}};
    // The lists value all stores' stock (OKESZLET) and show the rows whose
    // main-store stock and all stores' stock are both not 0.
    const QString q = QStringLiteral("c.OKESZLET");
    // Both joins use the alias f, so the SELECT can take f.NEV without knowing which table it
    // comes from. By account it is the name in fokszamok; otherwise it is the cikkfej row whose
    // KOD equals the first three characters of the article code, so 00100000020 looks up 001.
    const QString names = byAccount
                              ? accountJoin()
                              : sql::firstRowJoin(QStringLiteral("cikkfej"), QStringLiteral("KOD"),
                                                  QStringLiteral("f"), QStringLiteral("LEFT(c.KOD, 3)"));
    // The value is quantity times price, so 4 pieces at 150 give an ertek of 600, which the group
    // and the summary add up. Sorting by c.KOD is enough for the main groups, because codes with
    // the same first three characters then stand together.
    const QString sql =
        QStringLiteral(
            "SELECT c.KOD, c.NEV, c.EGYSEGAR, %1 AS aktkeszlet, c.MEGYSEG AS megyseg, "
            "%1 * c.EGYSEGAR AS ertek, c.SZAMLASZAM, LEFT(c.KOD, 3) AS focsoport, "
            "f.NEV AS focsoportnev FROM cikktorzs c %2 WHERE c.KESZLET <> 0 AND %1 <> 0 ORDER BY %3")
            .arg(q, names,
                 byAccount ? QStringLiteral("c.SZAMLASZAM, c.KOD, c.id") : QStringLiteral("c.KOD, c.id"));
    return {d, sql};
}

} // namespace

ListSource rakkeszletlist(const ListParams& p) {
    return currentStock(p, false);
}

ListSource rakkeszletlistfokszam(const ListParams& p) {
    return currentStock(p, true);
}

// Only accounts from accountFrom to accountTo are listed, both ends included. If the first lies
// after the second no row qualifies, and an article whose account is NULL never does. Unlike
// currentStock, the quantity here follows the store chosen in the parameters.
ListSource rakkeszletlistfokszamEladaron(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("raktarkodlista");
    d.title = p.stockTitleByFilter();
    d.subtitles = {QStringLiteral("Fökönyvi számlaszám bontásaban"),
                   ListFrame::rangeText(p.accountFrom, p.accountTo)};
    d.address = ListFrame::Address::Town;
    d.footer = ListFrame::Footer::MakerLine;
    d.groupCaption = QStringLiteral("Számlaszám és megnevezése");
    const QString price = QStringLiteral("###,###,###.##- Ft");
    const QString total = QStringLiteral("###,###,###.- Ft");
    d.cols = {{QStringLiteral("Anyagkód"), QStringLiteral("KOD"), 22},
              {QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 62},
              {QStringLiteral("Eszámolói eár"), QStringLiteral("EGYSEGAR"), 28, price},
              {QStringLiteral("mennyiség"), QStringLiteral("aktkeszlet"), 22, QStringLiteral("########.##-")},
              {QString(), QStringLiteral("MEGYSEG"), 10},
              {QStringLiteral("készletérték"), QStringLiteral("ertek"), 38, price}};
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("SZAMLASZAM"),
                 {QStringLiteral("SZAMLASZAM"), QStringLiteral("focsoportnev")},
                 QStringLiteral("Fökönyvi kód szerinti összértéke"),
                 {{QStringLiteral("ertek"), total}}}};
    d.summaryLabel = QStringLiteral("Teljes készlet nyilvántartási összértéke ");
    d.summary = {{QStringLiteral("ertek"), total}};
    // One expression fills the quantity column, the value and the WHERE condition. If they used
    // different columns, a row could be printed with quantity 0 or be dropped although it has
    // stock to show.
    const QString q = shownQuantity(p);
    const QString sql =
        QStringLiteral(
            "SELECT c.KOD, c.NEV, c.EGYSEGAR, %1 AS aktkeszlet, c.MEGYSEG, %1 * c.EGYSEGAR AS ertek, "
            "c.SZAMLASZAM, f.NEV AS focsoportnev FROM cikktorzs c %2 "
            "WHERE %1 <> 0 AND c.SZAMLASZAM >= ? AND c.SZAMLASZAM <= ? ORDER BY c.SZAMLASZAM, c.KOD, c.id")
            .arg(q, accountJoin());
    // The values are bound by position: the lower account belongs to the first question mark and
    // the upper one to the second.
    return {d, sql, {p.accountFrom, p.accountTo}};
}

// Groups and their totals follow HELYSEG alone; POLC and SORSZAMA only order the articles within a
// place and are not printed as columns. HELYSEG has to stay first in the ORDER BY, or one place
// would appear as several groups with partial totals.
ListSource rakkeszletlistTarolas(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("raktarkodlista");
    d.title = p.stockTitleByFilter();
    d.subtitles = {QStringLiteral("Tárolási hely szerint rendezve"),
                   QStringLiteral("Számlaszám : ") + p.szamlaszamszuro};
    d.address = ListFrame::Address::Town;
    d.footer = ListFrame::Footer::FooterLine;
    const QString price = QStringLiteral("###,###,###.##- Ft");
    const QString total = QStringLiteral("###,###,###.- Ft");
    d.cols = {{QStringLiteral("Anyagkód"), QStringLiteral("KOD"), 22},
              {QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 62},
              {QStringLiteral("egységár"), QStringLiteral("EGYSEGAR"), 28, price},
              {QStringLiteral("mennyiség"), QStringLiteral("aktkeszlet"), 22, QStringLiteral("0.00")},
              {QString(), QStringLiteral("MEGYSEG"), 10},
              {QStringLiteral("készletérték"), QStringLiteral("ertek"), 38, price}};
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("HELYSEG"),
                 {QStringLiteral("HELYSEG")},
                 QStringLiteral("Anyag nyilvántartási összértéke "),
                 {{QStringLiteral("ertek"), total}}}};
    d.summaryLabel = QStringLiteral("Teljes készlet nyilvántartási összértéke ");
    d.summary = {{QStringLiteral("ertek"), total}};
    const QString q = shownQuantity(p);
    // This flag steers the SQL text and the bound values alike. With all accounts there is neither
    // a question mark nor a value, otherwise exactly one of each; changing only one side would
    // leave the statement with a wrong number of parameters.
    const bool all = p.allAccounts();
    const QString sql =
        QStringLiteral(
            "SELECT c.KOD, c.NEV, c.EGYSEGAR, %1 AS aktkeszlet, c.MEGYSEG, %1 * c.EGYSEGAR AS ertek, "
            "c.HELYSEG, c.POLC, c.SORSZAMA FROM cikktorzs c WHERE %1 <> 0%2 "
            "ORDER BY c.HELYSEG, c.POLC, c.SORSZAMA, c.id")
            .arg(q, all ? QString() : QStringLiteral(" AND c.SZAMLASZAM = ?"));
    return {d, sql, all ? QVariantList{} : QVariantList{p.szamlaszamszuro}};
}

// The query has no date in it: p.dayText is only printed, and the day's figures come from whatever
// MKESZLET and MERTEK hold when the query runs.
ListSource cikktorzslistaEgynapra(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("cikktorzslista");
    d.title = QStringLiteral("Adott napra kiszámitott raktári készlet");
    d.subtitles = {QStringLiteral("Vizsgált naptári nap: ") + p.dayText};
    d.address = ListFrame::Address::Street;
    d.footer = ListFrame::Footer::FooterLine;
    d.stampPrefix = QStringLiteral("Készült: ");
    const QString m = QStringLiteral("###,###,##0.00 Ft");
    d.cols = {{QStringLiteral("Anyagkód"), QStringLiteral("KOD"), 22},
              {QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 58},
              {QStringLiteral("ÁFA %"), QStringLiteral("AFA"), 10, QStringLiteral("0")},
              {QStringLiteral("Készleten"), QStringLiteral("MKESZLET"), 20, QStringLiteral("0.00")},
              {QString(), QStringLiteral("MEGYSEG"), 10},
              {QStringLiteral("Elszámolói eár"), QStringLiteral("negysegar"), 28, m},
              {QStringLiteral("Értéke"), QStringLiteral("MERTEK"), 34, m}};
    d.summaryLabel = QStringLiteral("Összértéke");
    d.summary = {{QStringLiteral("MERTEK"), QStringLiteral("###,###,###.- Ft")}};
    // The price shown is the average that results from the day's value and quantity: a MERTEK of
    // 1200 with an MKESZLET of 8 gives 150. Articles with quantity 0 are left out, so a value
    // remaining on such an article is missing from the total as well.
    const QString sql = QStringLiteral("SELECT c.KOD, c.NEV, c.AFA, c.MKESZLET, c.MEGYSEG, "
                                       "IF(c.MKESZLET <> 0, c.MERTEK / c.MKESZLET, 0) AS negysegar, c.MERTEK "
                                       "FROM cikktorzs c WHERE c.MKESZLET <> 0 ORDER BY %1")
                            .arg(p.abc ? QStringLiteral("c.NEV, c.id") : QStringLiteral("c.KOD, c.id"));
    return {d, sql};
}

// The movements are gathered as one union of code, quantity and value, summed per article and then
// handed on to be stored. The day itself counts, because the date conditions use <=.
void computeDayStock(db::Connection& conn, const QDate& day) {
    // Every line counts with its own price; corrections by the one sign rule.
    const QString lines =
        QStringLiteral("SELECT CIKKSZAM AS k, KESZLET AS q, KESZLET * EGYSEGAR AS v FROM lastrk "
                       "UNION ALL SELECT CIKKSZAM, KESZLET, KESZLET * EGYSEGAR FROM kbtet WHERE DATUM <= ? "
                       "UNION ALL SELECT CIKKSZAM, -KESZLET, -KESZLET * EGYSEGAR FROM mktet WHERE DATUM <= ? "
                       "UNION ALL SELECT h.CIKKSZAM, %1, %1 * h.EGYSEGAR FROM helytet h WHERE h.DATUM <= ?")
            .arg(sql::correctionQuantity(QStringLiteral("h")));
    // The day is passed three times, once for each dated part of the union; a further dated part
    // needs a further value here.
    writeArticleScratch(conn, sumPerArticle(conn, groupedPerCode(lines), {day, day, day}));
}

} // namespace lists

// The base class receives the declaration and the SQL text first, and the scratch columns are
// filled afterwards in the body. The query must therefore not run before this constructor has
// finished, or it would read the figures of an earlier calculation.
Tcikktorzslista_egynapra::Tcikktorzslista_egynapra(const lists::ListParams& p)
    : lists::DeclaredList(lists::cikktorzslistaEgynapra(p)) {
    // Making the list writes to the article master through the main connection, so constructing it
    // is not a read-only step. The columns belong to the table and not to this object: a list made
    // later for another day changes what this one's query would read.
    lists::computeDayStock(db::Connection::main(), p.day);
}
