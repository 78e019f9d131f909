// The material issue of menu cells: the plan's quantities and fields, the
// numbers, the invariants of a whole day, the refusals and failures that
// leave every table as it was, and the editor's T before a whole-day issue.
#include "data/schema.h"
#include "menufixture.h"
#include "menus/day_issue.h"
#include "menus/etlapkiadas.h"
#include "platform/base/huformat.h"
#include "platform/ui/dateedit.h"
#include "stock/posting.h"
#include "support/scripted_modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace menutest;

namespace {

// Runs the material issue of menu cells against the test database, from planning to posting,
// take-back and repair. The fixture writes articles and recipes, planDayIssue turns cells into
// documents with scaled and rounded quantities, and postDayIssue writes these together with the
// menu lines. The tests then read the tables back and compare stock, documents, day summary and
// menu lines with each other. Refused or interrupted postings are judged by table checksums taken
// before and after. The last fixture drives the same work through the editor form, with scripted
// answers to its message boxes.
const QDate kDay(2019, 6, 3);

class DayIssue : public MenuDb {
  protected:
    // The base SetUp comes first because conn is used right after it. BIZELOSZAM gives the "19-"
    // in front of the document numbers, and LEZARTHO ends the closed period on 31 May, so kDay
    // lies in an open month until a test moves that date.
    void SetUp() override {
        MenuDb::SetUp();
        schema::insertDefaultRows(*conn, kDay);
        conn->exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
    }
    // The all-store stock OKESZLET is one more than the main-store KESZLET, so a test can tell the
    // two columns apart: 5 at price 100 gives ERTEK 500 and OERTEK 600. The VAT rate is passed as
    // text, which lets a test store one that is no number.
    void article(const QString& kod, double keszlet, double price, const QString& afa = "27",
                 double kiadMe = 0) {
        conn->exec(
            "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, ERTEK, OERTEK, EGYSEGAR, "
            "KIAD_ME) VALUES (?, ?, 'kg', ?, ?, ?, ?, ?, ?, ?)",
            {kod, "Anyag " + kod, afa, keszlet, keszlet + 1, keszlet * price, (keszlet + 1) * price, price,
             kiadMe});
    }
    // The head's own nutrients are chosen apart from those of the recipe lines, so a test can see
    // which of them a document was built from.
    void recipe(const QString& kod, int adagszam, double energia = 1000) {
        Recipe r{kod, "Étel " + kod, adagszam};
        r.energia = energia;
        r.szenhidrat = energia / 10;
        r.so = 2;
        r.t3 = 40;
        addRecipe(r);
    }
    // The quantity q is meant for the adagszam portions of the recipe head. The article is not
    // looked up here, so a line may name a cikkszam that has no row in cikktorzs.
    void recipeLine(const QString& kod, const QString& cikkszam, double q, double energia = 100) {
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, MEGYSEG, KESZLET, ENERGIA, FEHERJE, SO, T3) "
                   "VALUES (?, ?, ?, 'kg', ?, ?, ?, 0.5, 7)",
                   {kod, cikkszam, "Sor " + cikkszam, q, energia, energia / 20});
    }
    // The recipe text starts with the code, followed by the dish name. The meal is given
    // separately and defaults to lunch, whatever row the cell number n belongs to.
    static menus::IssueCell cell(int n, const QString& wn, const QString& recept, const QString& portions,
                                 const QString& meal = "3 Ebéd ") {
        return {n, wn, recept + " Étel " + recept, portions, meal};
    }
    menus::DayIssuePlan plan(std::vector<menus::IssueCell> cells, bool rounding = true) {
        return menus::planDayIssue(*conn, {kDay, rounding, std::move(cells)});
    }
    // The issue of the cells with their menu lines saved cell by cell.
    menus::DayIssueResult issue(std::vector<menus::IssueCell> cells, bool wholeDay = false) {
        // The plan gets a copy of the cells, since the loop below still needs them to build the
        // menu lines.
        const menus::DayIssuePlan p = plan(cells);
        std::map<QString, menus::MenuLineSave> saves;
        for (const menus::IssueCell& c : cells) {
            menus::MenuLineSave& s = saves[c.workNumber];
            // Assigning the whole request would drop the cells gathered so far for this work
            // number, so the old list is passed back in. The map creates an empty entry at the
            // first cell of a work number.
            s.request = {kDay, c.workNumber, "2019.06", s.request.cells};
            s.wholeDay = wholeDay;
            s.request.cells.push_back({c.cell, c.recipeText, c.portions, c.meal, QString()});
        }
        std::vector<menus::MenuLineSave> list;
        for (auto& [wn, s] : saves)
            list.push_back(s);
        return menus::postDayIssue(*conn, p, "2019.06", list);
    }
    // The recipe tables are not covered. `system` is, so a test that changes LEZARTHO must either
    // put it back before comparing or take its first checksum after the change.
    QString checksums() {
        return checksum("mszkifej, mktet, mszkifej_ossz, mktet_ossz, cikktorzs, etlapok, etlaptet, `system`");
    }
};

TEST_F(DayIssue, QuantitiesOfTheRecipeLinesScaledAndRounded) {
    // The issued quantity is q × portions ÷ adagszam, and with rounding on it goes to the nearest
    // whole number of issue units, ties to even. So 1.3 ÷ 0.5 = 2.6 units become 3, which is 1.5,
    // while 1.25 ÷ 0.5 = 2.5 units become 2, which is 1.0.
    struct Case {
        const char* name;
        int adagszam, portions;
        double q, kiadMe;
        bool rounding;
        double issued;
    } cases[] = {
        {"25 portions of a 10-portion recipe", 10, 25, 1, 0.5, false, 2.5},
        {"recipe of 0 portions: as written", 0, 25, 1.3, 0, false, 1.3},
        {"unit 0.5: 1.3 up to 1.5", 1, 1, 1.3, 0.5, true, 1.5},
        {"unit 0.5: 1.25 (2.5 units) to 1.0", 1, 1, 1.25, 0.5, true, 1.0},
        {"unit 0 counts as 0.01", 1, 1, 0.013, 0, true, 0.01},
        {"rounding off", 1, 1, 1.3, 0.5, false, 1.3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of earlier cases stay in the tables, so each case gets its own code, R0001
        // onward. The article and the recipe can share it because they live in different tables.
        const QString kod = QStringLiteral("R%1").arg(++n, 4, 10, QLatin1Char('0'));
        article(kod, 100, 10, "27", c.kiadMe);
        recipe(kod, c.adagszam);
        recipeLine(kod, kod, c.q);
        const auto p = plan({cell(11, "101", kod, QString::number(c.portions))}, c.rounding);
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        ASSERT_EQ(p.issues.size(), 1u);
        ASSERT_EQ(p.issues[0].document.lines.size(), 1u);
        EXPECT_NEAR(p.issues[0].document.lines[0].value("KESZLET").toDouble(), c.issued, 1e-9);
    }
}

TEST_F(DayIssue, HeadLinesStockAndSummaryOfOneCell) {
    // At 20 portions of a 10-portion recipe all quantities double, so the lines issue 4 and 2 of
    // A1 and 1 of A2. The first line leaves 1 of the 5 in stock, which is too little for the
    // second. That is why the second A1 line carries "[#]" and the first does not.
    article("A1", 5, 100);
    article("A2", 0.1, 40, "5");
    recipe("00010", 10, 1000);
    recipeLine("00010", "A1", 2, 300);
    recipeLine("00010", "A1", 1, 150); // the same article again: its shortage sees the first line
    recipeLine("00010", "A2", 0.5, 80);
    addLine(kDay, "101", "2 Tizórai", "00099"); // another line of the day stays

    const auto p = plan({cell(31, "101", "00010", "20", "3 Ebéd ")});
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    const stock::IssueDocument& d = p.issues[0].document;
    EXPECT_EQ(d.head.value("AVKOD").toString(), "101");
    EXPECT_EQ(d.head.value("ADAGSZAM").toInt(), 20);
    EXPECT_EQ(d.head.value("RECEPT").toString(), "00010");
    EXPECT_EQ(d.head.value("AVNEV").toString(), "Étel 00010");
    EXPECT_EQ(d.head.value("BIZSZAM").toString(), "3 Ebéd ");
    EXPECT_EQ(d.head.value("UIKOD").toString(), "3");
    // The nutrients of the 20 portions issued: the lines' (300 + 150 + 80) × 20 ÷ 10, no month rate.
    EXPECT_DOUBLE_EQ(d.head.value("KALORIA").toDouble(), 1060);
    // The protein of a line is its energy ÷ 20, so (15 + 7.5 + 4) × 2 = 53. T3 is 7 on each of the
    // three lines, and 7 × 3 × 2 = 42.
    EXPECT_DOUBLE_EQ(d.head.value("FEHERJE").toDouble(), 53);
    EXPECT_DOUBLE_EQ(d.head.value("T3").toDouble(), 42);
    EXPECT_DOUBLE_EQ(d.head.value("T1").toDouble(), 42); // calcium where the lists read it
    EXPECT_DOUBLE_EQ(d.head.value("SZAMLFT").toDouble(), 4 * 100 + 2 * 100 + 1 * 40);
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(d.lines[0].value("KALORIA").toDouble(), 600); // the line's share of the portions issued
    EXPECT_EQ(d.lines[0].value("NEV").toString(), "Sor A1");
    EXPECT_EQ(d.lines[1].value("NEV").toString(), "[#] Sor A1");
    EXPECT_EQ(d.lines[2].value("NEV").toString(), "[#] Sor A2");
    EXPECT_DOUBLE_EQ(d.lines[2].value("AFA").toDouble(), 5);
    EXPECT_EQ(p.shortages, QStringList({"A1 Anyag A1", "A2 Anyag A2"}));
    EXPECT_TRUE(
        menus::shortageMessage(p).startsWith("Valószínűleg negatív készlet fog keletkezni.\rA1 Anyag A1"));

    // The cell is planned again inside issue() and this time written. A shortage does not stop the
    // posting, so A1 ends at -1. In the day summary the two A1 lines merge into one of 4 + 2 = 6
    // under the first line's name.
    const auto r = issue({cell(31, "101", "00010", "20", "3 Ebéd ")});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.numbers, QStringList{"19-00001"});
    EXPECT_EQ(text("SELECT CONCAT(KOD, '/', AVKOD, '/', RECEPT, '/', BIZSZAM, '/', UIKOD, '/', FIZMOD, '/', "
                   "TELJESITVE, '/', SZAMLFT, '/', KALORIA) FROM mszkifej")
                  .toStdString(),
              "19-00001/101/00010/3 Ebéd /3/Készpénz/2019-06-03/640/1060");
    EXPECT_TRUE(conn->scalar("SELECT ALER1 FROM mszkifej").toString().isEmpty());
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet WHERE KOD = '19-00001'"), 3);
    // Per article: the drop of both stocks and of the all-store value; the main-store value stays.
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM cikktorzs WHERE KOD = 'A1'"), 5 - 6);
    EXPECT_DOUBLE_EQ(num("SELECT OKESZLET FROM cikktorzs WHERE KOD = 'A1'"), 6 - 6);
    EXPECT_DOUBLE_EQ(num("SELECT OERTEK FROM cikktorzs WHERE KOD = 'A1'"), 600 - 600);
    EXPECT_DOUBLE_EQ(num("SELECT ERTEK FROM cikktorzs WHERE KOD = 'A1'"), 500);
    // One summary head of the day; one line per article with the sum.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(l.CIKKSZAM, '=', l.KESZLET, ' ', l.NEV) ORDER BY l.CIKKSZAM) "
                   "FROM mszkifej_ossz h JOIN mktet_ossz l ON l.KOD = h.KOD WHERE h.cdatum = '2019.06.03.'"),
              "A1=6 Sor A1,A2=1 [#] Sor A2");
    // The cell's menu line carries the number; the other line stays.
    EXPECT_EQ(text("SELECT BIZSZAM FROM etlaptet WHERE RECEPTKOD = '00010'"), "19-00001");
    // The two lines are the one added by hand for recipe 00099 and the one saved with this issue.
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet"), 2);
}

// A recipe line that rounds to nothing stays on the document with 0: it
// moves no stock and its article has its line in the day's summary, which
// stays while an issue line of the article stays on the day.
TEST_F(DayIssue, ALineThatRoundsToNothingIsKept) {
    article("A1", 10, 100, "27", 1); // issue unit 1 kg
    article("A2", 10, 40);
    recipe("00001", 100);
    recipeLine("00001", "A1", 0.4428); // × 12 ÷ 100: 0.053 kg, rounded to 0
    recipeLine("00001", "A2", 1);
    const QString stock = "SELECT CONCAT_WS('|', KOD, KESZLET, OKESZLET, OERTEK) FROM cikktorzs ORDER BY KOD";
    const QStringList before = column(stock);
    // Adding 0 turns the stored quantity into a plain number, so the text reads 0 or 0.12 however
    // the column formats it.
    auto summary = [&] {
        return column(
            "SELECT CONCAT_WS('|', l.CIKKSZAM, l.KESZLET + 0) FROM mszkifej_ossz h JOIN mktet_ossz l "
            "ON l.KOD = h.KOD ORDER BY l.CIKKSZAM");
    };
    const auto first = issue({cell(11, "101", "00001", "12", "1 Reggeli")});
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(column("SELECT CONCAT_WS('|', CIKKSZAM, KESZLET + 0, NEV) FROM mktet ORDER BY id"),
              QStringList({"A1|0|Sor A1", "A2|0.12|Sor A2"}));
    // Only A1's row is compared, because A2 did lose 0.12 of its stock.
    EXPECT_EQ(column(stock).value(0), before.value(0));
    EXPECT_EQ(summary(), QStringList({"A1|0", "A2|0.12"}));
    EXPECT_DOUBLE_EQ(num("SELECT SZAMLFT FROM mszkifej"), 0.12 * 40);

    // Another document takes A1; taken back, A1's line comes back to 0 and stays with the first.
    recipe("00002", 1);
    // One portion of this one-portion recipe takes 2 of A1, a whole number of its 1 kg units, so
    // the rounding leaves it as it is.
    recipeLine("00002", "A1", 2);
    const auto second = issue({cell(31, "101", "00002", "1")});
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(summary(), QStringList({"A1|2", "A2|0.12"}));
    ASSERT_TRUE(menus::takeBackDayIssues(*conn, second.numbers).ok);
    EXPECT_EQ(summary(), QStringList({"A1|0", "A2|0.12"}));
    // The first taken back: no summary line, no summary head, the stock as before.
    ASSERT_TRUE(menus::takeBackDayIssues(*conn, first.numbers).ok);
    // With no issue line left on the day, even the lines standing at 0 must go.
    EXPECT_EQ(summary(), QStringList());
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_ossz"), 0);
    EXPECT_EQ(column(stock), before);
}

TEST_F(DayIssue, NumbersAreTheHighestCounterPlusOne) {
    article("A1", 100, 10);
    recipe("00001", 10);
    recipeLine("00001", "A1", 1);
    // Numbers with another prefix do not count: 18-00500 is stored, yet the next number after
    // 19-00123 is 19-00124. With 19-99998 stored one number is left, and two cells are then
    // refused together instead of one being issued.
    struct Case {
        const char* name;
        QStringList stored;
        QStringList expected; // empty: refused
    } cases[] = {
        {"empty table", {}, {"19-00001", "19-00002"}},
        {"after 19-00123", {"19-00123", "18-00500"}, {"19-00124", "19-00125"}},
        {"counter full", {"19-99999"}, {}},
        {"one left for two cells", {"19-99998"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu lines of the previous case still carry their numbers. Removing the documents
        // makes those numbers no longer live, otherwise the same dishes would be refused as
        // already issued.
        conn->exec("DELETE FROM mszkifej");
        conn->exec("DELETE FROM mktet");
        for (const QString& kod : c.stored)
            conn->exec("INSERT INTO mszkifej (KOD, DATUM) VALUES (?, '2019-06-01')", {kod});
        // Taken after the stored numbers are inserted, since mszkifej is part of the checksum.
        const QString before = checksums();
        const auto r = issue({cell(11, "101", "00001", "10"), cell(12, "101", "00001", "5", "2 Tizórai")});
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.contains("19-99999")) << r.error.toStdString();
            EXPECT_EQ(checksums(), before);
        } else {
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(r.numbers, c.expected);
        }
    }
}

TEST_F(DayIssue, WholeDayOfSeveralWorkNumbersAgreesWithItsDocuments) {
    article("A1", 50, 120);
    // The stock of 3 is far below the day's need, so A2 goes negative. Its 0.5 unit also rounds
    // some lines strongly: 0.35 × 5 ÷ 10 = 0.175 is issued as 0.
    article("A2", 3, 35.5, "18", 0.5);
    article("A3", 80, 7.25, "0");
    recipe("00001", 10);
    recipeLine("00001", "A1", 1.2);
    recipeLine("00001", "A2", 0.35);
    recipe("00002", 4);
    recipeLine("00002", "A2", 0.7);
    recipeLine("00002", "GONE", 1); // its article is gone: named, nothing else held back
    recipeLine("00002", "A3", 2.5);
    // With 0 portions in the head, the lines of this recipe are issued as written, however many
    // portions a cell asks for.
    recipe("00003", 0);
    recipeLine("00003", "A3", 0.04);
    recipeLine("00003", "A1", 0.15);
    // Main-store stocks before any issue, in the order A1, A2, A3 of the loop further down. The
    // all-store stock is one higher in each case.
    const double before[] = {50, 3, 80};
    // An earlier issue of the day: its summary head is used again.
    ASSERT_TRUE(issue({cell(11, "201", "00003", "3", "1 Reggeli")}).ok);

    // Nine cells: three work numbers with three meals each, and portions 5, 12, 19 up to 61. As n
    // % 3 equals m, a meal gets the same recipe under all three work numbers, so documents differ
    // by work number and portions.
    std::vector<menus::IssueCell> cells;
    const char* meals[] = {"1 Reggeli", "3 Ebéd ", "5 Vacsora"};
    int n = 0;
    for (const char* wn : {"101", "102", "103"})
        for (int m = 0; m < 3; ++m, ++n)
            cells.push_back(cell(10 * (m + 1) + 1, wn, QStringLiteral("0000%1").arg(n % 3 + 1),
                                 QString::number(5 + 7 * n), meals[m]));
    const auto r = issue(cells, true);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.numbers.size(), 9);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 10);
    // The line with the missing article is left out and reported, while the other lines of recipe
    // 00002 are still issued.
    EXPECT_FALSE(r.skipped.empty());
    for (const stock::SkippedLine& s : r.skipped)
        EXPECT_EQ(s.cikkszam, "GONE");
    EXPECT_TRUE(r.skippedText.contains("GONE"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet WHERE CIKKSZAM = 'GONE'"), 0);

    // SZAMLFT is the sum of its lines.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej h WHERE ABS(h.SZAMLFT - (SELECT COALESCE(SUM(l.KESZLET * "
                  "l.EGYSEGAR), 0) FROM mktet l WHERE l.KOD = h.KOD)) > 1e-6"),
              0);
    // Per article, both stocks dropped by the sum of its lines.
    int i = 0;
    for (const char* a : {"A1", "A2", "A3"}) {
        SCOPED_TRACE(a);
        // The sum includes the earlier issue for work number 201. For A1 that is 0.6 + 3.12 + 5.64
        // from recipe 00001 and 4 × 0.15 from recipe 00003, 9.96 in all, leaving 40.04 of 50.
        const double issued = num("SELECT SUM(KESZLET) FROM mktet WHERE CIKKSZAM = ?", {a});
        EXPECT_GT(issued, 0);
        EXPECT_NEAR(num("SELECT KESZLET FROM cikktorzs WHERE KOD = ?", {a}), before[i] - issued, 1e-9);
        EXPECT_NEAR(num("SELECT OKESZLET FROM cikktorzs WHERE KOD = ?", {a}), before[i] + 1 - issued, 1e-9);
        // One summary line per article: the day's sum.
        EXPECT_EQ(
            text("SELECT GROUP_CONCAT(l.KESZLET) FROM mszkifej_ossz h JOIN mktet_ossz l ON l.KOD = h.KOD "
                 "WHERE l.CIKKSZAM = ?",
                 {a}),
            QString::number(issued));
        ++i;
    }
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_ossz"), 1);
    // Every menu line of the day carries the number of its own document.
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet"), 10);
    // The join matches number, work number, recipe, meal and portions at once. A menu line holding
    // the number of another cell's document would fall out and the count would drop below 10.
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet t JOIN mszkifej h ON h.KOD = t.BIZSZAM AND h.AVKOD = "
                  "t.MUNKASZAM AND h.RECEPT = t.RECEPTKOD AND h.BIZSZAM = t.ETKNAPSZAK AND h.ADAGSZAM = "
                  "t.KESZLET"),
              10);
    // One menu head serves all four work numbers of the day.
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlapok"), 1);
}

TEST_F(DayIssue, RefusalsAndFailuresLeaveEveryTableAsItWas) {
    article("A1", 5, 100);
    article("A9", 5, 100, "x7");
    recipe("00001", 10);
    recipeLine("00001", "A1", 1);
    recipe("00009", 10);
    recipeLine("00009", "A9", 1);
    // This first issue gets 19-00001. The case of the already issued dish and the take-back at the
    // end both rely on it.
    ASSERT_TRUE(issue({cell(21, "101", "00001", "10", "2 Tizórai")}).ok);

    // The message is a part of the expected error, not the whole text. Several cases put a good
    // cell before the bad one, to show that the good one is not written either.
    struct Case {
        const char* name;
        std::vector<menus::IssueCell> cells;
        QString message;
        std::function<void()> before, after;
    } cases[] = {
        {"portions no whole number",
         {cell(11, "101", "00001", "10"), cell(12, "101", "00001", "2,5")},
         "3 Ebéd (munkaszám: 101): 00001 Étel 00001\nAz adagszám („2,5”)",
         {},
         {}},
        {"negative portions", {cell(11, "101", "00001", "-3")}, "nem 0 és", {}, {}},
        // Under the posting's lock: a dish whose menu line carries its live document is not issued again.
        {"the dish issued already",
         {cell(21, "101", "00001", "10", "2 Tizórai")},
         "Ezek a fogások ezen a napon már ki vannak adva",
         {},
         {}},
        {"recipe not there",
         {cell(11, "101", "00001", "10"), cell(13, "101", "0000", "10")},
         "(munkaszám: 101): 0000 Étel 0000\nA(z) 0000 kódú recept nincs a receptek között.",
         {},
         {}},
        {"VAT text no whole number",
         {cell(11, "101", "00001", "10"), cell(14, "101", "00009", "10")},
         "(munkaszám: 101): 00009 Étel 00009\n",
         {},
         {}},
        {"closed month",
         {cell(11, "101", "00001", "10")},
         "lezárt hónapra esik",
         [&] { conn->exec("UPDATE `system` SET LEZARTHO = '2019-06-30'"); },
         [&] { conn->exec("UPDATE `system` SET LEZARTHO = '2019-05-31'"); }},
        {"a write failing midway",
         {cell(11, "101", "00001", "10"), cell(15, "102", "00001", "4")},
         "semmi sem változott",
         [&] {
             // The hook runs after a write step of the posting. Renaming the column after step 1
             // makes a later write to etlaptet fail when some tables have already been changed.
             stock::PostingService::afterWriteStep() = [&](int step) {
                 if (step == 1) conn->exec("ALTER TABLE etlaptet RENAME COLUMN ETKNAPSZAK TO ETKNAPSZAX");
             };
         },
         [&] {
             // The hook is removed first so that it cannot rename the column again in a later
             // posting. The name must be back before the checksum is read, and the connection's
             // column data is dropped because the table changed under it.
             stock::PostingService::afterWriteStep() = nullptr;
             conn->exec("ALTER TABLE etlaptet RENAME COLUMN ETKNAPSZAX TO ETKNAPSZAK");
             conn->invalidateColumns();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = checksums();
        if (c.before) c.before();
        const auto r = issue(c.cells);
        // The undo runs before any check, so a failed expectation cannot leave a closed month or a
        // renamed column to the next case.
        if (c.after) c.after();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(c.message)) << r.error.toStdString();
        EXPECT_EQ(checksums().toStdString(), before.toStdString());
    }

    // A take-back in a closed month is refused too.
    conn->exec("UPDATE `system` SET LEZARTHO = '2019-06-30'");
    // Taken after the month is closed, because the change of LEZARTHO itself alters the checksum
    // of `system`.
    const QString before = checksums();
    const auto back = menus::takeBackDayIssues(*conn, {"19-00001"});
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(checksums(), before);
}

// Thrown from the write hook to cut a posting short. It does not derive from std::exception, so a
// handler for that type does not catch it and it reaches the test.
struct StepCrash {
    int step;
};

TEST_F(DayIssue, ACrashAfterAnyStepIsTakenBackAtTheNextStart) {
    article("A1", 5, 100);
    article("A2", 5, 30);
    recipe("00001", 10);
    recipeLine("00001", "A1", 1);
    recipeLine("00001", "A2", 0.5);
    // The day has its summary and a menu line already: the cut issue updates both (another
    // meal: the dish of an issued line is not issued again).
    ASSERT_TRUE(issue({cell(11, "101", "00001", "10", "1 Reggeli")}).ok);
    const QString before = checksums();
    // Cuts the same posting after step 1, then after step 2, and so on. The loop has no fixed end,
    // so new write steps in the posting are covered without a change here. Since the repair
    // restores the tables, each round starts from the same state.
    for (int cut = 1;; ++cut) {
        SCOPED_TRACE(cut);
        stock::PostingService::afterWriteStep() = [cut](int step) {
            if (step == cut) throw StepCrash{step};
        };
        bool crashed = false;
        try {
            issue({cell(11, "101", "00001", "20"), cell(21, "101", "00001", "5", "2 Tizórai"),
                   cell(31, "102", "00001", "7")},
                  true);
        } catch (const StepCrash&) {
            crashed = true;
        }
        // The hook outlives the call, so it is cleared before the repair and before later tests
        // use the posting.
        stock::PostingService::afterWriteStep() = nullptr;
        // If no step with this number came, the posting ran to its end uncut. The loop should have
        // stopped at the last step before that, so this counts as a failure.
        ASSERT_TRUE(crashed);
        // After its last step (the journal row removed) the posting is whole.
        if (stock::repairUnfinishedPostings(*conn).isEmpty()) break;
        EXPECT_EQ(checksums().toStdString(), before.toStdString());
        // Keeps the loop from running on without end if the repair goes on reporting work.
        ASSERT_LT(cut, 50);
    }
    // The earlier document and the three of the last round make four. Just three menu lines carry
    // a number, because the whole-day save of 101 holds its two new cells and not the earlier
    // breakfast line.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 4);
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet WHERE BIZSZAM <> ''"), 3);
}

TEST_F(DayIssue, CellsWithoutRecipeAreSkippedAndListed) {
    article("A1", 5, 100);
    recipe("00001", 10);
    recipeLine("00001", "A1", 1);
    // The second cell has portions and a meal but no recipe. This is no error: the plan stays ok,
    // issues the other cell and keeps the number 12 for the message.
    const auto p = plan({cell(11, "101", "00001", "10"), {12, "101", "", "7", "1 Reggeli"}});
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.issues.size(), 1u);
    EXPECT_EQ(p.skippedCells, std::vector<int>{12});
    EXPECT_TRUE(menus::skippedIssueCellsMessage(p).endsWith(": Reggeli 2. sor"));
}

// The editor: T takes the document back (stock and summary restored, head
// and lines gone, the menu line without its number); the whole-day issue
// then issues the cell once.
class DayIssueEditor : public DayIssue {
  protected:
    // The articles and recipes are stored before the form is created. Cell 11 takes 20 ÷ 10 × 1 =
    // 2 of A1 and cell 31 takes 10 ÷ 10 × 0.5 = 0.5, which the stock figures in the test build on.
    void SetUp() override {
        DayIssue::SetUp();
        article("A1", 10, 100);
        recipe("00001", 10);
        recipeLine("00001", "A1", 1);
        recipe("00002", 10);
        recipeLine("00002", "A1", 0.5);
        form = new Tetlapkiadas;
        etlapkiadas.set(form);
        ASSERT_TRUE(form->runCreate());
        form->aktdatum->setDate(kDay);
        form->chooseWorkNumber("101", "Bölcsőde 1");
        fill(11, "00001 Étel 00001", "20");
        fill(31, "00002 Étel 00002", "10");
    }
    // The fixture owns the form and deletes it first, while the database set up by the base is
    // still there.
    void TearDown() override {
        delete form;
        DayIssue::TearDown();
    }
    // Writes the texts straight into the boxes, without the recipe picker. The form must already
    // exist.
    void fill(int n, const QString& recept, const QString& portions) {
        form->cell(n).edit->setText(recept);
        form->cell(n).adag->setText(portions);
    }
    double stockA1() { return num("SELECT KESZLET FROM cikktorzs WHERE KOD = 'A1'"); }
    Tetlapkiadas* form = nullptr;
    // Answers the message boxes in place of a user and keeps their texts. An answer has to be set
    // before the click that opens the box.
    ScriptedModal modal;
};

TEST_F(DayIssueEditor, TakeBackThenWholeDayIssuesOnce) {
    // Issues this one cell although 31 is filled too: the stock falls by 2 to 8. From then on the
    // cell shows its number and its issue button is off, until the take-back clears both.
    form->ButClick(11);
    EXPECT_EQ(form->cell(11).kod->text(), "19-00001");
    EXPECT_FALSE(form->cell(11).but->isEnabled());
    EXPECT_DOUBLE_EQ(stockA1(), 8);
    EXPECT_EQ(text("SELECT BIZSZAM FROM etlaptet WHERE RECEPTKOD = '00001'"), "19-00001");

    // A "No" leaves everything.
    modal.answer(QMessageBox::No);
    form->TClick(11);
    EXPECT_EQ(form->cell(11).kod->text(), "19-00001");
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 1);

    modal.answer(QMessageBox::Yes);
    form->TClick(11);
    EXPECT_TRUE(modal.saw("Visszaveszi a(z) 19-00001 számú anyagkiadást?"));
    EXPECT_EQ(form->cell(11).kod->text(), "");
    EXPECT_TRUE(form->cell(11).but->isEnabled());
    EXPECT_DOUBLE_EQ(stockA1(), 10);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet"), 0);
    // SUM over no rows is NULL, so COALESCE lets the check hold whether the summary line is gone
    // or stands at 0.
    EXPECT_EQ(num("SELECT COALESCE(SUM(KESZLET), 0) FROM mktet_ossz"), 0);
    EXPECT_EQ(text("SELECT BIZSZAM FROM etlaptet WHERE RECEPTKOD = '00001'"), "");

    // Forgets the texts so far, so the check of the last two messages further down sees those of
    // the whole-day run.
    modal.messages.clear();
    // The documents table is empty here, yet the next number is 19-00002, so the counter cannot
    // rest on the stored documents alone.
    form->Button1Click();
    // A taken-back number is not given again.
    EXPECT_EQ(form->cell(11).kod->text(), "19-00002");
    EXPECT_EQ(form->cell(31).kod->text(), "19-00003");
    EXPECT_DOUBLE_EQ(stockA1(), 10 - 2 - 0.5);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 2);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(RECEPTKOD, '=', BIZSZAM) ORDER BY RECEPTKOD) FROM etlaptet"),
              "00001=19-00002,00002=19-00003");
    // The order matters: the end of the menu save is reported before the end of the issue.
    EXPECT_EQ(modal.texts().mid(modal.texts().size() - 2),
              QStringList({"Étlap kiirása befejezödött.", "Anyagkiadás befejezödött."}));

    // Again: every filled cell has its number; the lines are rewritten, nothing issued.
    form->Button1Click();
    EXPECT_DOUBLE_EQ(stockA1(), 7.5);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 2);
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet"), 2);

    // "Kiad.b. törlés mind": both back in one step.
    modal.answer(QMessageBox::Yes);
    // One Yes covers both documents. The stock gets back 2 + 0.5 and stands at 10 again.
    form->Button37Click();
    EXPECT_EQ(form->cell(11).kod->text(), "");
    EXPECT_EQ(form->cell(31).kod->text(), "");
    EXPECT_DOUBLE_EQ(stockA1(), 10);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 0);
}

} // namespace
