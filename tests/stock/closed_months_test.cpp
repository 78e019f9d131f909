// Closed months stay closed and the year changes only in order:
// - a receipt, issue or correction of a closed month that "6.5 Előző
//   időszakok feloldása" unlocked cannot be modified (not even into the open
//   month) nor taken back: the posting refuses it by its old date and lines,
//   the browsers before the editor opens, and no table changes;
// - the year change's third step refuses, naming the missing step, until the
//   December closing stock was carried into the opening stock and the year's
//   documents were taken out, and then changes nothing;
// - the inventory's count form takes counts on a sheet with negative stocks.
#include "common/settings.h"
#include "stock/bevetelek.h"
#include "stock/fbevetelimp.h"
#include "stock/inventory.h"
#include "stock/leltarjav.h"
#include "stock/month_check.h"
#include "stock/month_close.h"
#include "stockfixture.h"
#include "support/scripted_modal.h"

using namespace stocktest;

namespace {

const QDate may20(2019, 5, 20);

class ClosedMonths : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        session::current().akthonap = "2019.06";
        session::current().aktbizeloszam = "19";
        conn->exec("INSERT INTO munkaszamok (KOD, NEV) VALUES ('001', 'Óvoda')");
        addArticle({"A1", 100, 10000});
        // May's documents, posted while May was open; May closed, then unlocked.
        conn->exec("UPDATE `system` SET LEZARTHO = '2019-04-30'");
        receiptNo = posted(receipt({line("A1", 5, 100)}, may20));
        stock::DocumentChange i;
        i.kind = stock::DocKind::Issue;
        i.head = {{"AVKOD", "001"}, {"DATUM", may20}};
        i.lines = {line("A1", 2, 100)};
        issueNo = posted(i);
        correctionNo = posted(correction("201", {line("A1", 1, 100)}, "00001", may20));
        conn->exec("UPDATE `system` SET LEZARTHO = '2019-05-31'");
        ASSERT_TRUE(stock::setHeadLocks(*conn, "2019.05", "L").ok);
        ASSERT_TRUE(stock::unlockMonths(*conn, "2019.06").ok);
        ASSERT_EQ(num("SELECT COUNT(*) FROM kulbefej WHERE LEZARVA = 'L'"), 0);
    }
    void TearDown() override {
        delete Bevetelek();
        delete fbevetelimp();
        StockTest::TearDown();
    }
    QString checksums() {
        auto r = conn->select(
            "CHECKSUM TABLE kulbefej, kbtet, mszkifej, mktet, mszkifej_ossz, mktet_ossz, helyfej, "
            "helytet, cikktorzs, `system`");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    }
    QString receiptNo, issueNo, correctionNo;
};

TEST_F(ClosedMonths, AnUnlockedDocumentOfAClosedMonthStaysInIt) {
    const QString before = checksums();
    auto issueChange = [](const QDate& d) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", "001"}, {"DATUM", d}};
        c.lines = {line("A1", 3, 100)};
        return c;
    };
    const struct {
        const char* name;
        stock::DocumentChange change;
    } cases[] = {
        {"receipt into the open month", modify(receipt({line("A1", 5, 100)}, kToday), receiptNo)},
        {"receipt within its month", modify(receipt({line("A1", 6, 100)}, may20), receiptNo)},
        {"issue into the open month", modify(issueChange(kToday), issueNo)},
        {"correction into the open month",
         modify(correction("201", {line("A1", 1, 100)}, "00001", kToday), correctionNo)},
        {"issue taken back",
         [&] {
             stock::DocumentChange c;
             c.kind = stock::DocKind::Issue;
             c.op = stock::DocumentChange::Op::Remove;
             c.kod = issueNo;
             return c;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const stock::PostResult r = post(c.change);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("lezárt")) << r.error.toStdString();
        EXPECT_EQ(checksums(), before);
    }

    // The browser refuses before its editor opens, and says why.
    ScriptedModal modal;
    fbevetelimp.set(new Tfbevetelimp);
    Bevetelek.set(new TBevetelek);
    ASSERT_TRUE(fbevetelimp()->runCreate());
    ASSERT_TRUE(Bevetelek()->runCreate());
    ASSERT_TRUE(Bevetelek()->locateNumber(receiptNo));
    Bevetelek()->javitas();
    EXPECT_EQ(modal.dialogCount, 0);
    EXPECT_TRUE(modal.saw("2019.05.20.")) << modal.texts().join('\n').toStdString();
    EXPECT_EQ(checksums(), before);
}

TEST_F(ClosedMonths, TheEditorsMonthCheckSaysWhy) {
    const QString e = stock::earlierMonthError(may20, "2019.06");
    EXPECT_TRUE(e.startsWith("Hibás a bizonylat kiállitási dátuma. "));
    EXPECT_TRUE(e.contains("2019.05.20.") && e.contains("2019.06")) << e.toStdString();
}

class YearChangeOrder : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        conn->exec("UPDATE `system` SET AKTEV = '2019', AKTHO = '12', LEZARTHO = '2019-11-30'");
        conn->exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET) VALUES ('A1', '00001', 7)");
        conn->exec("INSERT INTO kulbefej (KOD, DATUM) VALUES ('19-00001', '2019-12-02')");
        conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, KESZLET) VALUES ('19-00001', 'A1', 3)");
    }
    QString checksums() {
        auto r = conn->select("CHECKSUM TABLE `system`, kulbefej, mszkifej, helyfej, lastrk");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    }
};

TEST_F(YearChangeOrder, TheNewYearOpensOnlyAfterTheClosingAndThePurge) {
    EXPECT_FALSE(stock::carryOverQuestion("2019").contains("lastrk"));
    const struct {
        const char* state;
        std::function<void()> reach;
        const char* refusal; // nullptr: step 3 may run
    } cases[] = {
        {"December never closed", [] {}, "Évzáró - évnyitó készlet forditása"},
        {"December closed, not carried",
         [&] {
             conn->exec(
                 "INSERT INTO zkeszlet (EVHO, RAKTARSZAM, CIKKSZAM, AVCIKKSZAM, KESZLET, EGYSEGAR, ERTEK) "
                 "VALUES ('2019.12', '00001', 'A1', '00001A1', 10, 5, 50)");
         },
         "Évzáró - évnyitó készlet forditása"},
        {"carried, the year's documents still there",
         [&] { ASSERT_TRUE(stock::carryOverClosingStock(*conn, "2019").ok); },
         "Előző év bizonylatainak kiemelése"},
        {"purged", [&] { ASSERT_TRUE(stock::purgeYear(*conn, "2019", [] { return QString(); }).ok); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        c.reach();
        const QString refusal = stock::newYearRefusal(*conn, "2019");
        if (!c.refusal) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        const QString before = checksums();
        const stock::StepResult r = stock::openNewYear(*conn, "2019");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, refusal);
        EXPECT_EQ(checksums(), before);
    }
    EXPECT_TRUE(stock::openNewYear(*conn, "2019").ok);
}

class CountEntry : public StockTest {};

TEST_F(CountEntry, NegativeBookStocksNeverBlockTheCounts) {
    addArticle({"N1", -6.73, -673});
    addArticle({"P1", 4, 400});
    ASSERT_TRUE(stock::buildInventorySheet(*conn, true).ok);
    // Only the book quantities not below zero are pre-filled.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, '=', IFNULL(LKESZLET, '-')) ORDER BY CIKKSZAM) FROM "
                   "leltar"),
              "N1=-,P1=4");
    // A sheet of an earlier program with the negative book quantity pre-filled.
    conn->exec("UPDATE leltar SET LKESZLET = KESZLET");
    ScriptedModal modal;
    Tleltarjav form;
    ASSERT_TRUE(form.runCreate());
    form.show();
    form.Table1->first();
    form.Table1->edit(); // the form opens with the first row in edit state
    form.Table1->next(); // leaving it is no refusal
    EXPECT_TRUE(modal.messages.empty());
    form.Table1->edit();
    form.Table1->field("LKESZLET").setAsFloat(5);
    form.Table1->prior();
    form.Table1->edit();
    form.Table1->field("LKESZLET").setAsFloat(-1); // a typed negative count is
    form.okClick();
    EXPECT_TRUE(modal.saw("nem lehet negatív"));
    form.Table1->field("LKESZLET").setAsFloat(0);
    form.okClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(text("SELECT GROUP_CONCAT(LKESZLET ORDER BY CIKKSZAM) FROM leltar"), "0,5");
}

} // namespace
