// The stock and closing prints on paper: captions and values in their
// columns, the day lists' totals clear of their captions, what a print says
// when the closing step that fills it has not run, and one ledger header per
// account group.
#include "lists/stock/closing_lists.h"
#include "lists/stock/closing_prints.h"
#include "lists/stock/period_lists.h"
#include "lists/stock/stock_lists.h"
#include "page_fit.h"
#include "stock_listsfixture.h"
#include "support/scripted_modal.h"

#include <QRegularExpression>

#include <functional>

using stocklisttest::StockListsTest;
using stocklisttest::texts;

namespace {

// Narrows the page faults to those that matter here. Only a "cut" fault on a plain figure is
// dropped; any other kind of fault is kept, even when its text is a number.
std::vector<pagefit::Fault> stockTextFaults(const report::Document& doc) {
    // Figures are fitted by the report layer; here the captions, codes and names.
    static const QRegularExpression figure(
        QStringLiteral("^(?!0[0-9])[-+0-9 ,.%]+( ?(Ft|fő|%|,-|-))*( Ft)?$"));
    std::vector<pagefit::Fault> out;
    for (const pagefit::Fault& f : pagefit::faults(doc))
        if (f.what != QLatin1String("cut") || !figure.match(f.text.trimmed()).hasMatch()) out.push_back(f);
    return out;
}

// Adds to the shared kitchen what the prints need: an article whose code and name strain the
// column widths, and filled closing tables. Tests that want a table empty delete its rows
// themselves.
class StockPrints : public StockListsTest {
  protected:
    void SetUp() override {
        StockListsTest::SetUp();
        // An 11-character code with a long name, and the closing tables of June as 7.4 leaves them.
        conn->exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, EGYSEGAR, SZAMLASZAM) "
                   "VALUES ('00100000281', 'Darált sertéshús fagyasztott, csont nélkül 1', 'kg', '27', 3, 3, "
                   "1234.5, '261')");
        conn->exec(
            "INSERT INTO zkeszlet (EVHO, CIKKSZAM, KESZLET, EGYSEGAR, SZAMLASZAM) VALUES "
            "('2019.05', '00100000281', 3, 1234.5, '261'), ('2019.06', '00100000281', 3, 1234.5, '261')");
        // The row balances: opening 100, plus 50, minus 2, gives the closing 148. KERKULCS is the
        // month and the account written together.
        conn->exec("INSERT INTO matrix (EVHO, SZAMLASZAM, KERKULCS, NYITO, M111, M999, ZARO) VALUES "
                   "('2019.06', '261', '2019.06261', 100, 50, -2, 148)");
        // Both article matrices get the same row, as 7.7 and 7.7/a read one table each. ELTERES is
        // not zero, unlike the faultless row that a later test inserts.
        for (const char* t : {"cikkmatrix", "cikkmatrix_keszlet"})
            conn->exec(
                QStringLiteral("INSERT INTO %1 (EVHO, SZAMLASZAM, CIKKSZAM, NYITO, M999, ELTERES, ZARO) "
                               "VALUES ('2019.06', '261', '00100000281', 3, -1, 0.5, 2)")
                    .arg(QLatin1String(t)));
        conn->exec(
            "INSERT INTO dr_tet (CIKKSZAM, SZAMLASZAM, IDOKOD, KESZLET, EGYSEGAR, ALLOMANY, RAKTARSZAM) "
            "VALUES ('00100000281', '261', '20190601', 2, 10, 'nyito', '00001')");
    }
    // Fixes the print time before preparing, so the page does not depend on the clock. The
    // document belongs to the list's report, so the list must outlive the returned reference. A
    // failed prepare is recorded but does not stop the test, because ASSERT cannot be used in a
    // function that returns a value.
    const report::Document& prepared(lists::DeclaredList& list) {
        list.report().setPrintTime(QDateTime(QDate(2019, 6, 14), QTime(10, 0)));
        EXPECT_TRUE(list.report().prepare());
        return list.report().document();
    }
};

TEST_F(StockPrints, CaptionsValuesAndTotalsKeepToTheirColumns) {
    const lists::ListParams p = params();
    struct Case {
        const char* name;
        // A factory instead of a finished list, so that each list is built inside its own trace
        // and is gone before the next one starts.
        std::function<std::unique_ptr<lists::DeclaredList>()> make;
    };
    // The lambdas hold p by reference, so p has to stay alive and unchanged until the loop is
    // over.
    const Case cases[] = {
        {"purchases by day", [&] { return std::make_unique<Thozardatumlista_bev>(p); }},
        {"usage by day", [&] { return std::make_unique<Thozardatumlista>(p); }},
        {"usage by work number", [&] { return std::make_unique<Thozarmszlista>(p); }},
        {"7.5", [&] { return std::make_unique<Thozarasmatrixnyom>(p); }},
        {"7.6", [&] { return std::make_unique<Thozarasalmatrixnyom>(p); }},
        {"7.7", [&] { return std::make_unique<Thozarascikkszammatrixnyom>(false, p); }},
        {"7.7/a", [&] { return std::make_unique<Thozarascikkszammatrixnyom_keszlet>(p); }},
        {"closing stock", [&] { return std::make_unique<Thozarasfokszamlista>(p); }},
        {"check list", [&] { return std::make_unique<Thozarelllista>(p); }},
        {"check list by account", [&] { return std::make_unique<Thozarellfoklista>(p); }},
        {"5.2.1", [&] { return std::make_unique<Tcikktorzslista>(p); }},
        {"5.3.2", [&] { return std::make_unique<Trakkeszletlistfokszam>(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is kept in a variable because doc below refers into it; a temporary would leave
        // that reference dangling.
        std::unique_ptr<lists::DeclaredList> list = c.make();
        const report::Document& doc = prepared(*list);
        const std::vector<pagefit::Fault> faults = stockTextFaults(doc);
        EXPECT_TRUE(faults.empty()) << pagefit::describe(faults).toStdString();
        // value(0) gives an empty string when the item is missing, so a lost print time fails the
        // check instead of reading past the end.
        EXPECT_TRUE(texts(doc, "nyomtatva").value(0).startsWith("Készült:"));
    }
    // The day lists print each gross total on a line of its own, under its column.
    Thozardatumlista_bev byDay(p);
    const report::Document& doc = prepared(byDay);
    // The three searches are compared by index, which holds only if each day group prints one item
    // of each kind. That is why the sizes are asserted before anything is read at [0].
    const auto net = doc.findAll("QRGroup1_ossz_ertek"), gross = doc.findAll("QRGroup1_ossz_brutto_ertek");
    const auto grossCaption = doc.findAll("QRGroup1_felirat_brutto_ertek");
    ASSERT_FALSE(net.empty());
    ASSERT_EQ(gross.size(), net.size());
    ASSERT_EQ(grossCaption.size(), net.size());
    EXPECT_EQ(grossCaption[0]->text, "Bruttó összesen");
    // Tops grow down the page, so a greater top means the gross total stands below the net one.
    // The next check puts its caption on the same line.
    EXPECT_GT(gross[0]->rect.top(), net[0]->rect.top());
    EXPECT_EQ(grossCaption[0]->rect.top(), gross[0]->rect.top());
    EXPECT_EQ(doc.findAll("osszesen_felirat_brutto_ertek").at(0)->text, "Bruttó mindösszesen");
}

// Each case empties the table its print is filled from and expects prepare to fail with exactly
// one message naming the step to run first. The deletions add up from case to case, and the last
// part of the test relies on that.
TEST_F(StockPrints, AClosingPrintBeforeItsStepSaysWhatToDo) {
    const lists::ListParams p = params();
    struct Case {
        const char* name;
        const char* emptied;
        std::function<std::unique_ptr<lists::DeclaredList>()> make;
        const char* message;
    };
    const QString closingTable = QStringLiteral("Előbb készítse el a zárótáblát (7.4).");
    // 7.5 and 7.6 share the table matrix, so the second deletion finds it already empty. The
    // message column holds only the telling part: 7.4 for the matrices, 7.2 for the check lists.
    const Case cases[] = {
        {"7.5", "matrix", [&] { return std::make_unique<Thozarasmatrixnyom>(p); }, "zárótáblát (7.4)"},
        {"7.6", "matrix", [&] { return std::make_unique<Thozarasalmatrixnyom>(p); }, "zárótáblát (7.4)"},
        {"7.7", "cikkmatrix", [&] { return std::make_unique<Thozarascikkszammatrixnyom>(false, p); },
         "zárótáblát (7.4)"},
        {"7.7/a", "cikkmatrix_keszlet",
         [&] { return std::make_unique<Thozarascikkszammatrixnyom_keszlet>(p); }, "zárótáblát (7.4)"},
        {"check list", "dr_tet", [&] { return std::make_unique<Thozarelllista>(p); },
         "árak ellenőrzését (7.2)"},
        {"check list by account", "dr_tet", [&] { return std::make_unique<Thozarellfoklista>(p); },
         "árak ellenőrzését (7.2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.emptied)));
        // A fresh modal for each case, so the count of one covers this case alone. It stands
        // before the list is built, so a message raised during construction would be counted too.
        ScriptedModal modal;
        std::unique_ptr<lists::DeclaredList> list = c.make();
        EXPECT_FALSE(list->report().prepare());
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_TRUE(modal.messages[0].text.startsWith("Előbb ")) << modal.messages[0].text.toStdString();
        // The expected text has accented letters, so it is read as UTF-8 to match.
        EXPECT_TRUE(modal.messages[0].text.contains(QString::fromUtf8(c.message)));
    }
    // The article matrix of a month without faulty rows: nothing to print, and it says so.
    conn->exec(
        "INSERT INTO cikkmatrix (EVHO, SZAMLASZAM, CIKKSZAM, ELTERES) VALUES ('2019.06', '261', 'A011', 0)");
    ScriptedModal modal;
    // The first argument asks for the faulty rows only; the same list is built with false for 7.7
    // above.
    Thozarascikkszammatrixnyom faulty(true, p);
    EXPECT_FALSE(faulty.report().prepare());
    EXPECT_TRUE(modal.saw("Nincs nyomtatható sor."));
}

// Three of the four articles belong to account 261 and one to 262, so two headers prove that they
// follow the account and not the article. In name order the accounts would mix, and no header is
// expected.
TEST_F(StockPrints, TheArticleMasterHasOneHeaderPerLedgerAccountAndNoneInNameOrder) {
    lists::ListParams p = params();
    for (bool abc : {false, true}) {
        SCOPED_TRACE(abc);
        p.abc = abc;
        // The list is built anew in each pass, after abc is set, so that it starts from the right
        // order.
        Tcikktorzslista master(p);
        const report::Document& doc = prepared(master);
        EXPECT_EQ(texts(doc, "QRGroup1_szamlaszam"), abc ? QStringList() : QStringList({"261", "262"}));
        // The three articles of the shared kitchen and the long-named one; the order chosen must
        // not lose any of them.
        EXPECT_EQ(texts(doc, "kod").size(), 4);
    }
}

TEST_F(StockPrints, TheOpeningStockNamesTheOpenMonth) {
    lists::ListParams p = params();
    // The filter normally holds the store "00001"; here it takes the closed month "2019.05"
    // instead. This, together with the title below, makes the closing stock list serve as the
    // opening stock.
    p.listaszuro = p.lastClosed;
    p.stockTitle = QStringLiteral("Nyitókészlet elszámolói áron");
    Thozarasfokszamlista opening(p);
    const report::Document& doc = prepared(opening);
    // The heading names the month after the last closed one: 2019.05 is closed, so 2019.06 is
    // printed although May was asked for.
    EXPECT_EQ(texts(doc, "QRLabel2"), QStringList{"Aktuális hónap 2019.06"});
    EXPECT_TRUE(texts(doc, "cikkszam").contains("00100000281")); // the rows of May
}

} // namespace
