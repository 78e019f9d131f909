/*
 * Builds the printable closing lists: the ledger matrix in its three variants, the article matrix,
 * the closing stock by ledger account and the check lists of the price check. Each builder fills a
 * ListDecl with titles, columns, groups and totals, writes one SELECT whose result columns carry
 * the field names used there, and returns both as a ListSource together with the values to bind.
 * The figures come from tables filled beforehand (matrix, cikkmatrix, zkeszlet, dr_tet), so the
 * earlier closing step must have run for a list to have rows. Account and article names are joined
 * in from the master tables.
 */
#include "lists/stock/closing_prints.h"

#include "platform/db/connection.h"

#include <algorithm>

namespace lists {

namespace {

// One mask for the matrix figures, in the columns and in the totals below them, so both show two
// decimals.
const QString kMatrix = QStringLiteral("0.00- Ft");
// The closing table (7.4) writes the matrices; before it ran they hold nothing to print.
const QString kNoMatrix = QStringLiteral("Előbb készítse el a zárótáblát (7.4).");

// The alias f is fixed here and the queries read f.NEV through it, so a query may use this join
// once and must not give its own table that alias. The argument is the column that holds the
// account number.
QString accountNameJoin(const QString& on) {
    return sql::firstRowJoin(QStringLiteral("fokszamok"), QStringLiteral("KOD"), QStringLiteral("f"), on);
}
// Works like accountNameJoin, with the fixed alias c; stockByAccount also reads the VAT text and
// the unit of measure through it.
QString articleNameJoin(const QString& on) {
    return sql::firstRowJoin(QStringLiteral("cikktorzs"), QStringLiteral("KOD"), QStringLiteral("c"), on);
}

// Holds bare pointers and owns nothing; the tables below pass string literals, which live as long
// as the program.
struct Figure {
    const char* caption;
    const char* field;
};

// Appends one column and one total per figure, so a figure cannot get a column without its total
// by oversight. It adds to what is there: d.cols has to be assigned its text columns before the
// call, as a later assignment would drop the figures. Captions are read as UTF-8 because of their
// accented letters, while field names are plain ASCII.
void addFigures(ListDecl& d, std::initializer_list<Figure> figures, double width, const QString& mask) {
    for (const Figure& f : figures) {
        d.cols.push_back({QString::fromUtf8(f.caption), QString::fromLatin1(f.field), width, mask});
        d.summary.push_back({QString::fromLatin1(f.field), mask});
    }
}

} // namespace

// The variants share one SELECT and differ in title, figures, address and month filter. A new
// variant needs its own case below and a field in the SELECT for each of its figures.
ListSource matrixPrint(MatrixPrint which, const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("matrixnyom");
    d.landscape = true;
    d.footer = ListFrame::Footer::MakerLine;
    d.address = which == MatrixPrint::Check ? ListFrame::Address::Street : ListFrame::Address::Town;
    d.summaryLabel = QStringLiteral("Oszlopok összesen: ");
    d.cols = {{QStringLiteral("Számlaszám"), QStringLiteral("SZAMLASZAM"), 18},
              {QStringLiteral("Megnevezése"), QStringLiteral("szamlanev"), 50}};
    // The leading space matters: the clause is put straight after the join text, with nothing
    // between %1 and %2 in the statement.
    QString where = QStringLiteral(" WHERE x.EVHO = ?");
    QVariantList params{p.akthonap};
    switch (which) {
    case MatrixPrint::Ledger:
        d.title = QStringLiteral("Fökönyvi mátrix - összesítő");
        addFigures(d,
                   {{"Nyitókészlet", "NYITO"},
                    {"Beszerzés", "M111"},
                    {"Értékesités", "M251"},
                    {"Felhasználás", "M231"},
                    {"Msz.visszavétel", "M131"},
                    {"Készlet helyesbítés", "M999"},
                    {"Egyéb", "ELTERES"},
                    {"Zárókészlet", "ZARO"}},
                   24, kMatrix);
        break;
    // M999 is read as stored, the same field the ledger variant prints among its figures; nothing
    // is added up here from the columns before it.
    case MatrixPrint::SubLedger:
        d.title = QStringLiteral("Fökönyvi mátrix - összesitő - egyedi mozgások");
        addFigures(d,
                   {{"Helyesbités ( - )", "MSELEJT"},
                    {"Helyesbités (+)", "MATMIN"},
                    {"Leltár eltérés", "MLELTAR"},
                    {"Egyéb", "ures"},
                    {"Összesítve", "M999"},
                    {"Árkorrekció", "ELTERES"}},
                   26, kMatrix);
        // The column "Egyéb" is never computed: it prints empty, without a total.
        d.summary.erase(std::remove_if(d.summary.begin(), d.summary.end(),
                                       [](const Sum& s) { return s.field == QLatin1String("ures"); }),
                        d.summary.end());
        break;
    case MatrixPrint::Check:
        d.title = QStringLiteral("Ellenörző fökönyvi mátrix - összesitő");
        addFigures(d,
                   {{"nyitókészlet", "NYITO"},
                    {"zárókéeszlet", "ZARO"},
                    {"Sz.zárókészlet", "SZ_ZARO"},
                    {"Záró eltérés", "melteres"}},
                   30, kMatrix);
        where.clear();
        // Goes together with the cleared WHERE: without the placeholder there must be no bound
        // value left. The check variant therefore lists the matrix rows of every month.
        params.clear();
        break;
    }
    // The check variant is not limited to a month, so a period line would be misleading there.
    if (which != MatrixPrint::Check)
        d.subtitles = {QStringLiteral("Aktuális időszak: ") + p.akthonap + QStringLiteral(" hónap")};
    d.emptyMessage = kNoMatrix;
    // Two fields exist only in this result: ures is a NULL that feeds the empty column, and
    // melteres is the closing value less SZ_ZARO, so 1000.00 against 999.50 gives 0.50. They are
    // selected for every variant, though only one of them uses each.
    const QString sql =
        QStringLiteral("SELECT x.*, f.NEV AS szamlanev, NULL AS ures, x.ZARO - x.SZ_ZARO AS melteres "
                       "FROM matrix x %1%2 ORDER BY x.KERKULCS, x.id")
            .arg(accountNameJoin(QStringLiteral("x.SZAMLASZAM")), where);
    return {d, sql, params};
}

// Unlike the other builders it queries the database while the list is being declared, to learn the
// month, so the main connection must be open by then. The rows themselves are not filtered by
// month.
ListSource articleMatrix(bool faultyOnly, const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("matrixnyom");
    d.landscape = true;
    d.footer = ListFrame::Footer::MakerLine;
    d.address = ListFrame::Address::Street;
    d.title = faultyOnly ? QStringLiteral("Ellenörző anyagkód mátrix - összesitő")
                         : QStringLiteral("Cikkszám matrix");
    // The matrix holds the last computed month: its period line names that month.
    QString month = db::Connection::main()
                        .scalar(QStringLiteral("SELECT EVHO FROM cikkmatrix ORDER BY id LIMIT 1"))
                        .toString()
                        .trimmed();
    // Without rows the closing table has not run; with rows but none faulty the
    // filtered print has nothing to say.
    d.emptyMessage = month.isEmpty() ? kNoMatrix : QStringLiteral("Nincs nyomtatható sor.");
    // Must stay after the choice of the empty message: once the fallback is in, month no longer
    // tells whether the matrix had rows.
    if (month.isEmpty()) month = p.akthonap;
    d.subtitles = {QStringLiteral("Aktuális időszak: ") + month + QStringLiteral(" hónap")};
    d.summaryLabel = QStringLiteral("Oszlopok összesen: ");
    d.cols = {{QStringLiteral("Számlaszám"), QStringLiteral("SZAMLASZAM"), 16},
              {QStringLiteral("Anyagkód"), QStringLiteral("CIKKSZAM"), 18},
              {QStringLiteral("Megnevezése"), QStringLiteral("cikknev"), 50}};
    addFigures(d,
               {{"Nyitókészlet", "NYITO"},
                {"Beszerzés", "M111"},
                {"értékesités", "M251"},
                {"Felhasználás", "M231"},
                {"Készlet.helyesb.", "M999"},
                {"Elteres", "ELTERES"},
                {"zárókészlet", "ZARO"}},
               24, kMatrix);
    // A faulty row shows a difference of at least 0,01 Ft; the closing table
    // stores it so, and a matrix stored before it did may hold rests below that.
    const QString sql =
        QStringLiteral("SELECT k.*, c.NEV AS cikknev FROM cikkmatrix k %1%2 ORDER BY k.CIKKSZAM, k.id")
            .arg(articleNameJoin(QStringLiteral("k.CIKKSZAM")),
                 faultyOnly ? QStringLiteral(" WHERE ABS(k.ELTERES) >= 0.005") : QString());
    // No values to bind, since the optional filter has its limit written into the statement. ABS
    // lets negative differences through too: -0.01 is listed, 0.004 is not.
    return {d, sql};
}

// Prints the zkeszlet rows of one month, grouped and totalled by ledger account. The month shown
// is p.akthonap, but the rows are chosen by p.listaszuro, so the caller has to set both.
ListSource stockByAccount(const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("raktarkodlista");
    d.title = p.stockTitle.isEmpty() ? QStringLiteral("Zárókészlet súlyozott átlagáron.") : p.stockTitle;
    // The examined month: the opening stock of a month lists the closing rows
    // of the month before it.
    d.subtitles = {QStringLiteral("Aktuális hónap ") + p.akthonap};
    d.address = ListFrame::Address::Town;
    d.footer = ListFrame::Footer::MakerLine;
    const QString net = QStringLiteral("###,###,###.- Ft");
    const QString gross = QStringLiteral("###,###,###.00- Ft");
    d.cols = {{QStringLiteral("Anyagkód"), QStringLiteral("CIKKSZAM"), 20},
              {QStringLiteral("Megnevezése"), QStringLiteral("cikknev"), 50},
              {QStringLiteral("ÁFA %"), QStringLiteral("afa"), 9, QStringLiteral("0")},
              {QStringLiteral("Készleten"), QStringLiteral("KESZLET"), 17, QStringLiteral("0.00")},
              {QStringLiteral("m.e."), QStringLiteral("megyseg"), 9},
              {QStringLiteral("Elszámolói ár"), QStringLiteral("EGYSEGAR"), 22, QStringLiteral("0.00 Ft")},
              {QStringLiteral("Nettó érték"), QStringLiteral("szertek"), 27, net},
              {QStringLiteral("Brtuttó érték"), QStringLiteral("brertek"), 29, gross}};
    // The group changes with SZAMLASZAM, which is why the statement sorts by it first; with
    // another leading sort key one account would break into several groups with partial totals.
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("SZAMLASZAM"),
                 {QStringLiteral("SZAMLASZAM"), QStringLiteral("szamlaszamnev")},
                 QStringLiteral("Fökönyvi kód szerinti összértéke"),
                 {{QStringLiteral("szertek"), net}, {QStringLiteral("brertek"), gross}}}};
    d.summaryLabel = QStringLiteral("Teljes készlet nyilvántartási összértéke ");
    d.summary = {{QStringLiteral("szertek"), net}, {QStringLiteral("brertek"), gross}};
    // Net value is quantity times price, and gross adds the article's VAT: 10 pieces at 250 Ft are
    // 2500 net, and with 27 % VAT 2500 * (27 + 100) / 100 = 3175 gross. Both are computed in the
    // query so that the columns, the group totals and the grand total use the same fields.
    const QString sql =
        QStringLiteral("SELECT z.CIKKSZAM, c.NEV AS cikknev, c.AFA AS afa, z.KESZLET, c.MEGYSEG AS megyseg, "
                       "z.EGYSEGAR, z.KESZLET * z.EGYSEGAR AS szertek, "
                       "z.KESZLET * z.EGYSEGAR * (%1 + 100) / 100 AS brertek, z.SZAMLASZAM, "
                       "f.NEV AS szamlaszamnev FROM zkeszlet z %2 %3 WHERE z.EVHO = ? "
                       "ORDER BY z.SZAMLASZAM, z.CIKKSZAM, z.id")
            .arg(sql::vatInt(QStringLiteral("c.AFA")), articleNameJoin(QStringLiteral("z.CIKKSZAM")),
                 accountNameJoin(QStringLiteral("z.SZAMLASZAM")));
    return {d, sql, {p.listaszuro}};
}

// Both variants read the same rows in the same order; byAccount changes only the title, the
// columns and the group heading.
ListSource checkList(bool byAccount, const ListParams& p) {
    ListDecl d;
    d.reportName = QStringLiteral("raktarkodlista");
    d.title = byAccount ? QStringLiteral("Zárás ellenőrző tábla ( számlaszám alapján )")
                        : QStringLiteral("Zárás ellenőrző tábla");
    d.subtitles = {QStringLiteral("Aktuális hónap ") + p.akthonap};
    // The price check (7.2) leaves its movement journal for these lists.
    d.emptyMessage = QStringLiteral("Előbb futtassa az árak ellenőrzését (7.2).");
    d.footer = ListFrame::Footer::MakerLine;
    const QString total = QStringLiteral("###,###,###.00- Ft");
    const QString n = QStringLiteral("0.00");
    if (byAccount)
        d.cols = {
            {QStringLiteral("Kód"), QStringLiteral("CIKKSZAM"), 20},
            {QStringLiteral("VTSZ,"), QStringLiteral("ALLOMANY"), 20},
            {QStringLiteral("Megnevezése"), QStringLiteral("cikknev"), 44},
            {QStringLiteral("Készleten"), QStringLiteral("KESZLET"), 17, n},
            {QStringLiteral("elszámolóiár"), QStringLiteral("EGYSEGAR"), 22, QStringLiteral("0.0000 Ft")},
            {QStringLiteral("értéke"), QStringLiteral("ERTEK"), 22, n},
            {QStringLiteral("G.készlet"), QStringLiteral("GKESZLET"), 17, n},
            {QStringLiteral("G.értek"), QStringLiteral("GERTEK"), 22, n}};
    else
        d.cols = {{QStringLiteral("Cikkszám"), QStringLiteral("CIKKSZAM"), 20},
                  {QStringLiteral("állomány"), QStringLiteral("ALLOMANY"), 20},
                  {QStringLiteral("Időkód"), QStringLiteral("IDOKOD"), 17},
                  {QStringLiteral("Raktár"), QStringLiteral("RAKTARSZAM"), 11},
                  {QStringLiteral("Készleten"), QStringLiteral("KESZLET"), 17, n},
                  {QStringLiteral("Eszámolói eár"), QStringLiteral("EGYSEGAR"), 22, n},
                  {QStringLiteral("elsz.ár.sz.értéke"), QStringLiteral("ERTEK"), 24, n},
                  {QStringLiteral("G.készlet"), QStringLiteral("GKESZLET"), 17, n},
                  {QStringLiteral("G.értkék"), QStringLiteral("GERTEK"), 22, n}};
    // These fields form the heading of each article group; the account variant adds the account
    // number and name, which are not among its columns.
    QStringList head{QStringLiteral("CIKKSZAM"), QStringLiteral("cikknev")};
    if (byAccount) head << QStringLiteral("SZAMLASZAM") << QStringLiteral("szamlanev");
    d.groups = {{QStringLiteral("QRGroup1"),
                 QStringLiteral("CIKKSZAM"),
                 head,
                 QStringLiteral("Fökönyvi kód szerinti összértéke"),
                 {{QStringLiteral("ertek_sz"), total}}}};
    d.summaryLabel = QStringLiteral("Teljes készlet nyilvántartási összértéke ");
    // The totals add up ertek_sz, price times quantity worked out in the query, and not the stored
    // ERTEK shown in the column: 4 pieces at 12.50 add 50.00 whatever ERTEK holds.
    d.summary = {{QStringLiteral("ertek_sz"), total}};
    // Every row the price check left in the journal.
    const QString sql = QStringLiteral("SELECT r.*, r.EGYSEGAR * r.KESZLET AS ertek_sz, c.NEV AS cikknev, "
                                       "f.NEV AS szamlanev FROM dr_tet r %1 %2 "
                                       "ORDER BY r.SZAMLASZAM, r.CIKKSZAM, r.IDOKOD, r.id")
                            .arg(articleNameJoin(QStringLiteral("r.CIKKSZAM")),
                                 accountNameJoin(QStringLiteral("r.SZAMLASZAM")));
    return {d, sql};
}

} // namespace lists
