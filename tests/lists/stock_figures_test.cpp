// The figures the stock, closing and period lists print, read from their page model.
#include "lists/stock/closing_lists.h"
#include "lists/stock/closing_prints.h"
#include "lists/stock/collections.h"
#include "lists/stock/period_lists.h"
#include "lists/stock/rakkeszletlist_gyujtes_excel.h"
#include "lists/stock/stock_lists.h"
#include "stock/closing_table.h"
#include "stock_listsfixture.h"

using stocklisttest::StockListsTest;
using stocklisttest::texts;

namespace {

const report::Document& preparedDeclared(lists::DeclaredList& list) {
    EXPECT_TRUE(list.report().prepare());
    return list.report().document();
}

} // namespace

TEST_F(StockListsTest, GrossPricesOfTheReceiptAndUsageLists) {
    // A line of 2 at 100 with 27 % VAT: 127 and 254 gross, 100 and 200 net.
    for (bool gross : {false, true}) {
        SCOPED_TRACE(gross);
        lists::ListParams p = params();
        p.bruttoar = gross;
        Thozarbevlista receipts(p);
        const report::Document& doc = preparedDeclared(receipts);
        EXPECT_EQ(texts(doc, "akt_egysegar"), QStringList{gross ? "127,00" : "100,00"});
        EXPECT_EQ(texts(doc, "akt_ertek"), QStringList{gross ? "254,00" : "200,00"});
        EXPECT_EQ(texts(doc, "cim_akt_ertek"), QStringList{gross ? "Bruttó" : "Nettó"});
        EXPECT_EQ(texts(doc, "avnev"), QStringList{"Kiss Ödön"}); // the line's supplier
        EXPECT_EQ(texts(doc, "QRLabel2").value(0), "Fökönyvi számlaszám bontásaban 2019.06 hónap");
    }
    conn->exec("UPDATE mktet SET KESZLET = 2, EGYSEGAR = 100 WHERE KOD = '19-00011'");
    lists::ListParams p = params();
    p.bruttoar = true;
    Thozarfelhlista usage(p);
    const report::Document& doc = preparedDeclared(usage);
    const QStringList prices = texts(doc, "akt_egysegar");
    const QStringList values = texts(doc, "akt_ertek");
    ASSERT_EQ(prices.size(), 5);
    EXPECT_TRUE(prices.contains("127,00"));
    EXPECT_TRUE(values.contains("254,00"));
    // The work table holds the month's lines with their names.
    EXPECT_EQ(num("SELECT COUNT(*) FROM zarotetgyujto_uj"), 5);
    EXPECT_EQ(conn->scalar("SELECT AVNEV FROM zarotetgyujto_uj WHERE KOD = '19-00011'").toString(),
              "Bölcsőde");

    // The member by work number shows net and gross side by side whatever bruttoar says.
    Thozarmszlista byWorkNumber(p);
    const report::Document& w = preparedDeclared(byWorkNumber);
    EXPECT_TRUE(texts(w, "ertek").contains("200,00"));
    EXPECT_TRUE(texts(w, "brutto_ertek").contains("254,00"));
    EXPECT_EQ(texts(w, "QRGroup1_munkaszam"), QStringList({"001", "0011"}));
}

TEST_F(StockListsTest, OneWorkNumberSummedPerArticle) {
    // 2 at 10 and 3 at 20 of the same article (one spelt "a011 "): 5, 80, 16;
    // the work number sharing three characters is not taken.
    lists::ListParams p = params();
    p.workNumber = "001";
    p.setRange(QDate(2019, 6, 10), QDate(2019, 6, 11));
    Tegymszlistaossz list(p);
    const report::Document& doc = preparedDeclared(list);
    EXPECT_EQ(texts(doc, "cikkszam"), QStringList{"A011"});
    EXPECT_EQ(texts(doc, "keszlet"), QStringList{"5,00"});
    EXPECT_EQ(texts(doc, "ertek"), QStringList{"80,00"});
    EXPECT_EQ(texts(doc, "egysegar"), QStringList{"16,00"});
    EXPECT_EQ(texts(doc, "QRGroup1_msznev"), QStringList{"Óvoda"});
    EXPECT_EQ(texts(doc, "alcim1"), QStringList{"2019.06.10 - 2019.06.11"});

    // Line by line, through zarotetgyujto: both lines, the range's ends included.
    Tegymszlista lines(p);
    const report::Document& l = preparedDeclared(lines);
    EXPECT_EQ(texts(l, "ertek"), QStringList({"20,00 Ft", "60,00 Ft"}));
    EXPECT_EQ(texts(l, "ossz_ertek").value(0).trimmed(), "80,00 Ft");
    EXPECT_EQ(num("SELECT COUNT(*) FROM zarotetgyujto"), 2);
}

TEST_F(StockListsTest, CorrectionsFollowTheOneSignRule) {
    // Kind "101" of −3 lowers the stock: −3; kind "201" of 3: −3.
    Thozaregyeblista list(params());
    const report::Document& doc = preparedDeclared(list);
    EXPECT_EQ(texts(doc, "keszlet"), QStringList({"-3,00", "-3,00"}));
    EXPECT_EQ(texts(doc, "avnev"), QStringList({"Többlet", "Selejt"}));
    EXPECT_EQ(texts(doc, "ossz_ertek"), QStringList{"-60,00 Ft"});
}

TEST_F(StockListsTest, ArticleMasterGrossPriceAndStockFilters) {
    lists::ListParams p = params();
    Tcikktorzslista master(p);
    const report::Document& doc = preparedDeclared(master);
    // VAT "27" → 127; "" and a text that is no whole number count 0.
    QStringList gross = texts(doc, "brutto_ear");
    for (QString& t : gross)
        t = t.trimmed();
    EXPECT_EQ(gross, QStringList({"127,00 Ft", "100,00 Ft", "10,00 Ft"}));
    EXPECT_EQ(texts(doc, "QRGroup1_focsoportnev"), QStringList({"Élelmiszer", "Fűszer"}));
    EXPECT_EQ(texts(doc, "afa").value(0), "27");
    EXPECT_EQ(texts(doc, "afa").last(), "x5");
    EXPECT_EQ(texts(doc, "mraktarszam"), QStringList{"Főraktár aktuális készlete elszámolói áron."});

    // The current-stock lists show all stores' stock of the rows where both the
    // main store's and all stores' stock is not 0: A012 has none in the main
    // store, B001 none in all stores.
    Trakkeszletlist byGroup(p);
    const report::Document& g = preparedDeclared(byGroup);
    EXPECT_EQ(texts(g, "kod"), QStringList({"A011"}));
    EXPECT_EQ(texts(g, "aktkeszlet"), QStringList({"2,00"}));
    EXPECT_EQ(texts(g, "QRGroup1_focsoportnev"), QStringList{"Hús"});
    EXPECT_EQ(texts(g, "ossz_ertek"), QStringList{"200,00 Ft"});
    conn->exec("UPDATE cikktorzs SET KESZLET = 1 WHERE KOD = 'A012'");
    Trakkeszletlistfokszam byAccount(p);
    const report::Document& a = preparedDeclared(byAccount);
    EXPECT_EQ(texts(a, "kod"), QStringList({"A011", "A012"}));
    EXPECT_EQ(texts(a, "aktkeszlet"), QStringList({"2,00", "5,00"}));
    conn->exec("UPDATE cikktorzs SET KESZLET = 0 WHERE KOD = 'A012'");

    // By account range, the main store's stock: only the account "262" with its main-store row.
    p.accountFrom = "262";
    p.accountTo = "262";
    Trakkeszletlistfokszam_eladaron range(p);
    const report::Document& r = preparedDeclared(range);
    EXPECT_EQ(texts(r, "kod"), QStringList{"B001"});
    EXPECT_EQ(texts(r, "alcim1"), QStringList{"262 - 262"});

    // By storage place, all accounts: the filter is printed as it stands.
    p.szamlaszamszuro = "xxx";
    Trakkeszletlist_tarolas places(p);
    const report::Document& s = preparedDeclared(places);
    EXPECT_EQ(texts(s, "alcim1"), QStringList{"Számlaszám : xxx"});
    EXPECT_EQ(texts(s, "kod"), QStringList({"A011", "B001"}));
}

TEST_F(StockListsTest, DayStock) {
    struct Case {
        const char* name;
        QDate day;
        QStringList codes, quantities;
    } cases[] = {
        // Before every movement: the opening stock alone.
        {"before", QDate(2019, 5, 1), {"A011"}, {"10,00"}},
        // The issues of the 10th count on the 10th: 10 − 5 (the code spelt "a011 " too).
        {"issue day", QDate(2019, 6, 10), {"A011"}, {"5,00"}},
        // The correction of kind "101" of −3 lowers, of kind "201" of 3 lowers too.
        {"corrections", QDate(2019, 6, 15), {"A011", "A012", "B001"}, {"-2,00", "-4,00", "-1,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lists::ListParams p = params();
        p.setDay(c.day);
        Tcikktorzslista_egynapra list(p);
        const report::Document& doc = preparedDeclared(list);
        EXPECT_EQ(texts(doc, "kod"), c.codes);
        EXPECT_EQ(texts(doc, "mkeszlet"), c.quantities);
        EXPECT_EQ(texts(doc, "QRLabel2"), QStringList{"Vizsgált naptári nap: " + p.dayText});
    }
    // The figures stay in the article master.
    EXPECT_EQ(num("SELECT MKESZLET FROM cikktorzs WHERE KOD = 'A011'"), -2);
}

TEST_F(StockListsTest, ClosingStockPrintsAndMonthLabels) {
    // A closing row of 2 at 50 with VAT "27": 100 net, 127 gross.
    conn->exec("UPDATE zkeszlet SET KESZLET = 2 WHERE EVHO = '2019.06' AND CIKKSZAM = 'A011'");
    lists::ListParams p = params();
    p.listaszuro = "2019.06";
    Thozarasfokszamlista closing(p);
    const report::Document& doc = preparedDeclared(closing);
    EXPECT_EQ(texts(doc, "szertek").value(0), "100,- Ft");
    EXPECT_EQ(texts(doc, "brertek").value(0), "127,00 Ft");
    EXPECT_EQ(texts(doc, "QRLabel2"), QStringList{"Aktuális hónap 2019.06"});
    EXPECT_EQ(texts(doc, "mraktarszam"), QStringList{"Zárókészlet súlyozott átlagáron."});

    // The opening stock of the open month lists the closing rows of the month before it.
    p.listaszuro = "2019.05";
    p.stockTitle = "Nyitókészlet elszámolói áron";
    Thozarasfokszamlista opening(p);
    const report::Document& o = preparedDeclared(opening);
    EXPECT_EQ(texts(o, "QRLabel2"), QStringList{"Aktuális hónap 2019.06"});
    EXPECT_EQ(texts(o, "mraktarszam"), QStringList{"Nyitókészlet elszámolói áron"});
    EXPECT_EQ(texts(o, "keszlet"), QStringList{"2,00"});

    // The article matrix names the month stored on its rows, whatever the examined month is.
    conn->exec("INSERT INTO cikkmatrix (EVHO, SZAMLASZAM, CIKKSZAM, ELTERES, ZARO) VALUES "
               "('2019.04', '261', 'A011', 0, 5), ('2019.04', '261', 'A012', 1.5, 2)");
    Thozarascikkszammatrixnyom all(false, p);
    const report::Document& a = preparedDeclared(all);
    EXPECT_EQ(texts(a, "QRLabel2"), QStringList{"Aktuális időszak: 2019.04 hónap"});
    EXPECT_EQ(texts(a, "cikkszam"), QStringList({"A011", "A012"}));
    Thozarascikkszammatrixnyom faulty(true, p);
    const report::Document& f = preparedDeclared(faulty);
    EXPECT_EQ(texts(f, "cikkszam"), QStringList{"A012"});
    EXPECT_EQ(texts(f, "mraktarszam"), QStringList{"Ellenörző anyagkód mátrix - összesitő"});
}

// August's matrix, computed by the closing table: a difference that the sums'
// arithmetic leaves below a shown fillér is no fault; one that shows is.
TEST_F(StockListsTest, FaultyMatrixListsTheDifferencesThatShow) {
    struct Case {
        const char* kod;
        double openingPrice, receiptPrice, closingPrice; // 1 each, 1 received: 2 closed
        const char* shown;                               // "" when not listed
    } cases[] = {{"R1", 0.1, 0.2, 0.15, ""},             // 0.1 + 0.2 is 0.3 and 6e-17 to the server
                 {"R2", 0.7, 0.1, 0.4, ""},
                 {"R3", 10, 10, 10.002, ""}, // 0,004 Ft prints 0,00
                 {"R4", 10, 10, 10.005, "0,01 Ft"},
                 {"R5", 10, 10, 8.75, "-2,50 Ft"}};
    QStringList listed, shown;
    for (const Case& c : cases) {
        conn->exec("INSERT INTO cikktorzs (KOD, NEV, SZAMLASZAM) VALUES (?, 'x', '261')", {c.kod});
        conn->exec("INSERT INTO zkeszlet (EVHO, CIKKSZAM, KESZLET, EGYSEGAR) VALUES ('2019.07', ?, 1, ?), "
                   "('2019.08', ?, 2, ?)",
                   {c.kod, c.openingPrice, c.kod, c.closingPrice});
        conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, KESZLET, EGYSEGAR, DATUM) VALUES ('19-00003', ?, 1, ?, "
                   "'2019-08-05')",
                   {c.kod, c.receiptPrice});
        if (*c.shown) {
            listed << c.kod;
            shown << c.shown;
        }
    }
    const stock::ClosingTableResult r = stock::buildClosingTable(*conn, "2019.08");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(num("SELECT COUNT(*) FROM cikkmatrix WHERE ELTERES <> 0"), listed.size());
    EXPECT_DOUBLE_EQ(r.summary.elteres, 2.49); // the summary's, as its window shows it
    lists::ListParams p = params();
    Thozarascikkszammatrixnyom faulty(true, p);
    const report::Document& f = preparedDeclared(faulty);
    EXPECT_EQ(texts(f, "cikkszam"), listed);
    EXPECT_EQ(texts(f, "elteres"), shown);
    // A matrix stored with the rests of the sums lists no more.
    conn->exec("UPDATE cikkmatrix SET ELTERES = 3.7e-7 WHERE CIKKSZAM = 'R1'");
    Thozarascikkszammatrixnyom stored(true, p);
    EXPECT_EQ(texts(preparedDeclared(stored), "cikkszam"), listed);
}

TEST_F(StockListsTest, PurchaseTotalsLeaveTheGrossOfAVatTextThatIsNoNumberEmpty) {
    conn->exec("UPDATE cikktorzs SET MKESZLET = 2, MERTEK = 200");
    lists::ListParams p = params();
    p.gyujtesmod = "beszerzes";
    Trakkeszletlist_gyujtes list(p);
    const report::Document& doc = preparedDeclared(list);
    EXPECT_EQ(texts(doc, "kod"), QStringList({"A011", "A012", "B001"}));
    QStringList gross = texts(doc, "brutto_ertek");
    for (QString& t : gross)
        t = t.trimmed();
    // VAT "27", "" and "x5": the net value stands, the gross only where the VAT is a number.
    EXPECT_EQ(gross, QStringList({"254,00 Ft", "", ""}));
    QStringList net = texts(doc, "mertek");
    for (QString& t : net)
        t = t.trimmed();
    EXPECT_EQ(net, QStringList({"200,00 Ft", "200,00 Ft", "200,00 Ft"}));
    // The spreadsheet copy writes 0 for them.
    const std::vector<lists::SheetRow> rows = lists::purchaseTotalsRows(*conn);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][7].value.toDouble(), 254);
    EXPECT_EQ(rows[1][7].value.toDouble(), 0);
    EXPECT_EQ(rows[2][7].value.toDouble(), 0);
}

TEST_F(StockListsTest, SupplierTurnoverSumsItsRows) {
    lists::collectSupplierTurnover(*conn, QDate(2019, 6, 1), QDate(2019, 6, 30));
    lists::ListParams p = params();
    Tbeszforgnyom list(p);
    const report::Document& doc = preparedDeclared(list);
    // Every partner, the one without receipts with 0; the July receipt is outside.
    QStringList rows = texts(doc, "szam");
    for (QString& t : rows)
        t = t.trimmed();
    EXPECT_EQ(rows, QStringList({"200", "0", "0"}));
    EXPECT_EQ(texts(doc, "ossz_szam").value(0).trimmed(), "200");
}

TEST_F(StockListsTest, ByDayListsFileLinesUnderTheirHeadsDay) {
    // A receipt line of June whose head carries July.
    conn->exec("UPDATE kulbefej SET DATUM = '2019-07-02' WHERE KOD = '19-00001'");
    lists::ListParams p = params();
    Thozardatumlista_bev receipts(p);
    const report::Document& doc = preparedDeclared(receipts);
    EXPECT_EQ(texts(doc, "QRGroup1_munkaszam"), QStringList{"2019.07.02."});
    EXPECT_EQ(texts(doc, "brutto_ertek"), QStringList{"254,00"});
    EXPECT_EQ(texts(doc, "QRLabel2"), QStringList{"Napi bontásban. 2019.06 hónap"});

    // The year's usage per work number: one row per work number.
    Thozarosszmszlista_eves year(p);
    const report::Document& y = preparedDeclared(year);
    EXPECT_EQ(texts(y, "QRGroup1lab_munkaszam"), QStringList({"001", "0011"}));
    EXPECT_EQ(texts(y, "QRGroup1lab_msznev"), QStringList({"Óvoda", "Bölcsőde"}));
    EXPECT_TRUE(texts(y, "cikkszam").isEmpty());
    EXPECT_EQ(texts(y, "QRLabel2"),
              QStringList{"Munkaszám szerinti bontásban, csak az összesen sorok 2019 év"});
}

TEST_F(StockListsTest, ReceiptListOfAPeriod) {
    lists::ListParams p = params();
    p.setRange(QDate(2019, 6, 30), QDate(2019, 7, 1));
    for (const QString& supplier : {QString(), QStringLiteral("00002")}) {
        SCOPED_TRACE(supplier.toStdString());
        p.supplier = supplier;
        p.supplierName = supplier.isEmpty() ? QString() : QStringLiteral("Kiss Ödön");
        Tfpbeveteleknyom list(p);
        const report::Document& doc = preparedDeclared(list);
        EXPECT_EQ(texts(doc, "kod"),
                  supplier.isEmpty() ? QStringList({"19-00001", "19-00002"}) : QStringList{"19-00002"});
        EXPECT_EQ(texts(doc, "alcim1").value(0), supplier.isEmpty() ? "" : "00002 Kiss Ödön");
        Tfpbeveteleknyom_fekvo wide(p);
        const report::Document& w = preparedDeclared(wide);
        EXPECT_EQ(texts(w, "ossz_mind"), QStringList{supplier.isEmpty() ? "318,- Ft" : "64,- Ft"});
    }
}

TEST_F(StockListsTest, ClosingMatricesAndCheckLists) {
    conn->exec("INSERT INTO matrix (EVHO, SZAMLASZAM, KERKULCS, NYITO, M111, ELTERES, ZARO, SZ_ZARO) VALUES "
               "('2019.06', '261', '2019.06261', 100, 50, 2.5, 152.5, 150), "
               "('2019.05', '261', '2019.05261', 80, 20, 0, 100, 100)");
    lists::ListParams p = params();
    // The month's matrix: "Egyéb" is the account's ELTERES.
    Thozarasmatrixnyom month(p);
    const report::Document& m = preparedDeclared(month);
    EXPECT_EQ(texts(m, "elteres"), QStringList{"2,50 Ft"});
    EXPECT_EQ(texts(m, "szamlanev"), QStringList{"Élelmiszer"});
    EXPECT_EQ(texts(m, "QRLabel2"), QStringList{"Aktuális időszak: 2019.06 hónap"});
    // The check matrix: every month, the closing difference stored minus computed.
    Thozarellmatrixnyom check(p);
    const report::Document& c = preparedDeclared(check);
    EXPECT_EQ(texts(c, "melteres"), QStringList({"0,00 Ft", "2,50 Ft"}));
    EXPECT_EQ(texts(c, "ossz_zaro"), QStringList{"252,50 Ft"});

    // The check lists print whatever the journal holds, summed per article.
    conn->exec("INSERT INTO dr_tet (CIKKSZAM, SZAMLASZAM, IDOKOD, KESZLET, EGYSEGAR, ALLOMANY) VALUES "
               "('A011', '261', '20190601', 2, 10, 'nyito'), ('A011', '261', '20190610', -1, 10, 'mktet'), "
               "('B001', '262', '20190601', 3, 5, 'nyito')");
    for (bool byAccount : {false, true}) {
        SCOPED_TRACE(byAccount);
        lists::DeclaredList list(lists::checkList(byAccount, p));
        const report::Document& d = preparedDeclared(list);
        EXPECT_EQ(texts(d, "QRGroup1_cikkszam"), QStringList({"A011", "B001"}));
        EXPECT_EQ(texts(d, "QRGroup1_ossz_ertek_sz"), QStringList({"10,00 Ft", "15,00 Ft"}));
        EXPECT_EQ(texts(d, "ossz_ertek_sz"), QStringList{"25,00 Ft"});
        EXPECT_EQ(texts(d, "QRLabel2"), QStringList{"Aktuális hónap 2019.06"});
    }
}
