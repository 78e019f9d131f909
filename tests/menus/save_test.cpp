// Saving a day's cells as menu lines: the values a line gets, whole keys of
// work numbers, recipes and heads, repeated saves, and what a refused or
// failed save leaves.
#include "app/schemafix.h"
#include "menufixture.h"
#include "menus/menu_save.h"
#include "platform/db/dberror.h"

#include <gtest/gtest.h>

using namespace menutest;
using menus::CellEntry;

namespace {

// Feeds grid cells to the menu save and checks the lines, heads and messages that come out. A save
// has two steps: planDay or planCells reads the database and decides, then savePlan writes what
// the plan holds. Between the two a caller can look at the plan for replaced lines, cells left out
// and document numbers that were kept, dropped or displaced. planDay replaces the lines of a work
// number for the day, whereas planCells updates the stored lines of the given cells. The tests
// share this date, which lies in the open month.
const QDate kSaveDay(2019, 6, 3);

class MenuSave : public MenuDb {
  protected:
    // Recipe 00001 is for 10 portions and uses an article with waste; 00002 states 0 portions and
    // uses one article without a June rate and one that does not exist. The expected energies, 80
    // and 200, follow from these lines.
    void SetUp() override {
        MenuDb::SetUp();
        // 20 % waste in June (the open month), 5 % otherwise.
        addArticle("A1", 5, 20.0);
        addArticle("A2", 10);
        addRecipe({"00001", "Rakott krumpli", 10, "01 Bölcsőde", 300, 0, 0, 0, 0, 0, 0, 0, {"1", "7"}});
        addRecipeLine("00001", "A1", 1000, 50);
        addRecipe({"00002", "Gulyásleves", 0});
        addRecipeLine("00002", "A2", 100);
        addRecipeLine("00002", "NINCS", 100); // an article that is gone counts no waste
    }
    menus::DayPlan save(const QString& workNumber, const std::vector<CellEntry>& cells) {
        // Plans and writes at once, without looking at the plan first as a caller with a user in
        // front of it would. The plan is returned so that a test can still check what was skipped,
        // refused or replaced.
        const menus::DayPlan plan =
            menus::planDay(*conn, {kSaveDay, workNumber, session::current().akthonap, cells});
        menus::savePlan(*conn, plan);
        return plan;
    }
    // The stored lines without their ids, in entry order.
    QStringList rows() {
        // The ids are left out because saving a day again writes new lines. Two saves with the
        // same content then compare equal, while their order is still checked.
        return column(
            "SELECT CONCAT_WS('|', KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET, BIZSZAM, "
            "ENERGIA, T1, ALER1, ALER2) FROM etlaptet ORDER BY id");
    }
};

TEST_F(MenuSave, ALineCarriesThePerPortionValuesOfItsRecipeAfterTheMonthsWaste) {
    // Articles the recipe does not use: its own are looked up one by one, not read with all the others.
    for (int i = 0; i < 10; ++i)
        addArticle(QStringLiteral("X%1").arg(i), 50);
    // The cell's own issue document: of the day, the work number and the recipe.
    conn->exec("INSERT INTO mszkifej (KOD, DATUM, AVKOD, RECEPT) VALUES ('19-00007', ?, '101', '00001')",
               {kSaveDay});
    // In cell number 11 the tens give the meal and the units the row, so 32 is the second row of
    // meal 3. The first five characters of the text are the recipe code and the rest is the name.
    save("101", {{11, "00001 Rakott krumpli", "25", "1 Reggeli", "19-00007"}});
    // The checks below address the columns by their place in this list. A column added anywhere
    // but at the end shifts the indexes after it.
    const auto r =
        conn->select("SELECT KOD, DATUM, RECEPTKOD, NEV, ETKNAPSZAK, KESZLET, MUNKASZAM, BIZSZAM, MEGYSEG, "
                     "ALER1, ALER2, ALER3, ENERGIA, FEHERJE, ZSIR, SO, T2, T1, EGYSEGAR FROM etlaptet");
    ASSERT_EQ(r->rowCount(), 1u);
    EXPECT_EQ(r->value(0, 0).toString(), "2019.06.03");
    EXPECT_EQ(r->value(0, 1).toDate(), kSaveDay);
    EXPECT_EQ(r->value(0, 2).toString(), "00001");
    EXPECT_EQ(r->value(0, 3).toString(), " Rakott krumpli"); // the blank after the code stays
    EXPECT_EQ(r->value(0, 5).toDouble(), 25);
    EXPECT_EQ(r->value(0, 7).toString(), "19-00007");
    EXPECT_EQ(r->value(0, 8).toString(), "adag");
    EXPECT_EQ(r->value(0, 9).toString(), "1");
    EXPECT_EQ(r->value(0, 10).toString(), "7");
    // The recipe has two allergens, 1 and 7. They fill the columns from the first on, and the next
    // one reads as empty.
    EXPECT_EQ(r->value(0, 11).toString(), "");
    // 1000 kJ for 10 portions, 20 % waste in June in place of the line's none: 80 kJ a portion.
    EXPECT_DOUBLE_EQ(r->value(0, 12).toDouble(), 80);
    EXPECT_DOUBLE_EQ(r->value(0, 13).toDouble(), 8);
    EXPECT_DOUBLE_EQ(r->value(0, 14).toDouble(), 4);
    EXPECT_DOUBLE_EQ(r->value(0, 16).toDouble(), 1.6);
    EXPECT_DOUBLE_EQ(r->value(0, 17).toDouble(), 4); // calcium: the recipe lines' T3
    EXPECT_TRUE(r->value(0, 18).isNull());           // the price is not the editor's to write
    // The lines' save creates the day's head too, with the dotted date as its key, so a menu line
    // is not left without one.
    const auto head = conn->select("SELECT KOD, DATUM, MUNKASZAM FROM etlapok");
    ASSERT_EQ(head->rowCount(), 1u);
    EXPECT_EQ(head->value(0, 0).toString(), "2019.06.03");
    EXPECT_EQ(head->value(0, 2).toString(), "101");
}

TEST_F(MenuSave, LinesOfOddCells) {
    struct Case {
        const char* what;
        CellEntry cell;
        // Expected ETKNAPSZAK. The cut counts characters, not bytes: "7 Utóvacso" is ten
        // characters although ó takes two bytes in UTF-8.
        const char* meal;
        double keszlet;
        // Energy for one portion, so it does not grow with the cell's portions: 3 and 4 portions
        // of 00001 both give 1000 × 0.8 / 10 = 80. For 00002 the two lines of 100 are added
        // without a division, which gives 200.
        double energia;
    } cases[] = {
        {"meal 7 is cut to ten characters",
         {71, "00001 Rakott krumpli", "3", "7 Utóvacsora ", ""},
         "7 Utóvacso",
         3,
         80},
        {"meal 6 keeps its blank", {61, "00001 Rakott krumpli", " 4 ", "6 Ebéd B ", ""}, "6 Ebéd B ", 4, 80},
        // 0 portions on the recipe: its quantities are for one portion; A2 has no
        // rate for June and the gone article none: the lines count as stored.
        {"recipe for 0 portions", {31, "00002 Gulyásleves", "2", "3 Ebéd ", ""}, "3 Ebéd ", 2, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the line of the case before, so that the single row read below belongs to this
        // case.
        conn->exec("DELETE FROM etlaptet");
        const menus::DayPlan plan = save("101", {c.cell});
        const auto r = conn->select("SELECT ETKNAPSZAK, KESZLET, ENERGIA, ALER1, NEV FROM etlaptet");
        ASSERT_EQ(r->rowCount(), 1u);
        EXPECT_EQ(r->value(0, 0).toString(), QString::fromUtf8(c.meal));
        EXPECT_EQ(r->value(0, 1).toDouble(), c.keszlet);
        EXPECT_DOUBLE_EQ(r->value(0, 2).toDouble(), c.energia);
        EXPECT_TRUE(menus::missingRecipesMessage(plan).isEmpty());
    }

    // 0 portions: the dish is cancelled, its stored line goes and nothing is
    // stored for it (no made-up portion a later issue would take for typed).
    conn->exec("DELETE FROM etlaptet");
    // Stores a line first so that the next save has something to remove. Without it the test could
    // not tell a cancelled dish from one that was never there.
    save("101", {{11, "00001 Rakott krumpli", "3", "1 Reggeli", ""}});
    const menus::DayPlan zero = save("101", {{11, "00001 Rakott krumpli", "0", "1 Reggeli", ""},
                                             {12, "00002 Gulyásleves", "2", "1 Reggeli", ""}});
    EXPECT_EQ(column("SELECT CONCAT_WS('|', RECEPTKOD, KESZLET) FROM etlaptet"), QStringList{"00002|2.0000"});
    // The cancelled cell is reported apart from lost lines, because the message for the user is a
    // different one and no question is asked about it.
    EXPECT_EQ(zero.zeroCells, std::vector<int>{11});
    EXPECT_TRUE(zero.lostLines.empty()); // the grid shows the cancelled dish: nothing to ask
    EXPECT_EQ(menus::zeroCellsMessage(zero),
              "Ezeknek a fogásoknak 0 az adagszáma: nem kerültek az étlapra, és "
              "nem kerültek kiadásra:\n2019.06.03. Reggeli 1. sor: 00001 "
              "Rakott krumpli");

    // A recipe that is not there: that cell is not saved and is named; the others are.
    conn->exec("DELETE FROM etlaptet");
    // A missing recipe does not stop the save. The plan leaves that cell out and records its
    // number, from which the message derives the meal and row: 32 becomes "Ebéd 2. sor".
    const menus::DayPlan plan = save("101", {{11, "00001 Rakott krumpli", "3", "1 Reggeli", ""},
                                             {32, "00404 Nincs ilyen", "2", "3 Ebéd ", ""}});
    EXPECT_EQ(column("SELECT RECEPTKOD FROM etlaptet"), QStringList{"00001"});
    EXPECT_EQ(plan.missingRecipeCells, std::vector<int>{32});
    EXPECT_EQ(menus::missingRecipesMessage(plan),
              "2019.06.03. Ebéd 2. sor: a(z) 00404 kódú recept nincs a receptek között; a fogás nem került "
              "mentésre.");
}

TEST_F(MenuSave, ACellKeepsOnlyItsOwnIssueNumber) {
    // The first document fits the cell in day, work number and recipe. The other three differ from
    // it in exactly one of these, so each shows that the field in question is really compared.
    conn->exec(
        "INSERT INTO mszkifej (KOD, DATUM, AVKOD, RECEPT) VALUES ('19-00001', ?, '101', '00001'), "
        "('19-00002', ?, '101', '00001'), ('19-00003', ?, '102', '00001'), ('19-00004', ?, '101', '00002')",
        {kSaveDay, kSaveDay.addDays(-7), kSaveDay, kSaveDay});
    struct Case {
        const char* what;
        const char* number;
        bool givenNow; // by the posting that saves the line
        bool kept;
    } cases[] = {
        {"its own document", "19-00001", false, true},
        {"another day's", "19-00002", false, false},
        {"another work number's", "19-00003", false, false},
        {"another recipe's", "19-00004", false, false},
        {"no such document", "19-00009", false, false},
        {"given by the same posting", "19-00009", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn->exec("DELETE FROM etlaptet");
        const QString n = QString::fromLatin1(c.number);
        menus::SaveRequest request{kSaveDay,
                                   "101",
                                   session::current().akthonap,
                                   {{11, "00001 Rakott krumpli", "3", "1 Reggeli", n}}};
        // The posting that saves the line has just given this number, and no document with it can
        // be found in mszkifej yet. Listing it in `givenNow` keeps it from being dropped as
        // unknown.
        if (c.givenNow) request.givenNow = {n};
        const menus::DayPlan plan = menus::planDay(*conn, request);
        menus::savePlan(*conn, plan);
        EXPECT_EQ(text("SELECT IFNULL(BIZSZAM, '') FROM etlaptet"), c.kept ? n : QString());
        // A dropped number must be named to the user with its cell, and a kept one must not be.
        // The comparison with !c.kept checks both directions.
        EXPECT_EQ(menus::droppedNumbersMessage(plan).contains("Reggeli 1. sor: 00001 Rakott krumpli – " + n),
                  !c.kept);
    }
}

// A menu line that points to an existing issue document must not lose that link, or the dish would
// look unissued and could be issued twice. An empty cell number therefore takes over the stored
// one, unless another cell of the request already carries it.
TEST_F(MenuSave, AStoredLineNeverMovesFromItsLiveDocument) {
    conn->exec("INSERT INTO mszkifej (KOD, DATUM, AVKOD, RECEPT) VALUES ('19-00001', ?, '101', '00001')",
               {kSaveDay});
    struct Case {
        const char* what;
        std::vector<CellEntry> cells;
        // Chooses planDay or planCells below. The first two cases differ in nothing else, so both
        // ways of saving must keep the number alike.
        bool wholeDay;
        QStringList givenNow;
        QStringList lines;                         // meal=number of the stored lines after the save
        // Stays empty in the third and fourth cases, where the number comes in with a cell of the
        // request and needs no rescue from the stored line.
        std::vector<std::pair<int, QString>> kept; // cells that take the stored number
        bool displaced;                            // the posting is refused
    } cases[] = {
        {"a cell of the dish without a number takes it",
         {{11, "00001 Rakott krumpli", "25", "1 Reggeli", ""}},
         true,
         {},
         {"1 Reggeli=19-00001"},
         {{11, "19-00001"}},
         false},
        {"the same, saved cell by cell",
         {{11, "00001 Rakott krumpli", "25", "1 Reggeli", ""}},
         false,
         {},
         {"1 Reggeli=19-00001"},
         {{11, "19-00001"}},
         false},
        {"a later cell of the dish without a number keeps the earlier cell's",
         {{11, "00001 Rakott krumpli", "25", "1 Reggeli", "19-00001"},
          {12, "00001 Rakott krumpli", "25", "1 Reggeli", ""}},
         true,
         {},
         {"1 Reggeli=19-00001"},
         {},
         false},
        {"the dish moved to another meal with its number; the old meal's new cell has none",
         {{11, "00001 Rakott krumpli", "25", "2 Tizórai", "19-00001"},
          {12, "00001 Rakott krumpli", "25", "1 Reggeli", ""}},
         true,
         {},
         {"2 Tizórai=19-00001", "1 Reggeli="},
         {},
         false},
        {"a new number given by the same posting",
         {{11, "00001 Rakott krumpli", "25", "1 Reggeli", "19-00002"}},
         false,
         {"19-00002"},
         {},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn->exec("DELETE FROM etlaptet");
        addLine(kSaveDay, "101", "1 Reggeli", "00001", 25);
        // The stored line gets the number of the live document. No WHERE is needed, as the table
        // was emptied and holds just this row.
        conn->exec("UPDATE etlaptet SET BIZSZAM = '19-00001'");
        menus::SaveRequest request{kSaveDay, "101", session::current().akthonap, c.cells};
        request.givenNow = c.givenNow;
        const menus::DayPlan plan =
            c.wholeDay ? menus::planDay(*conn, request) : menus::planCells(*conn, request);
        std::vector<std::pair<int, QString>> kept;
        for (const auto& k : plan.keptNumbers)
            kept.emplace_back(k.cell, k.number);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(plan.displacedNumbers.empty(), !c.displaced);
        if (c.displaced) {
            EXPECT_TRUE(menus::displacedNumbersMessage(plan).contains(
                "Reggeli 1. sor: 00001 Rakott krumpli – 19-00001"))
                << menus::displacedNumbersMessage(plan).toStdString();
            // The new number 19-00002 would push 19-00001 off the line while its document still
            // exists. Such a plan is not to be written, so the case ends before savePlan.
            continue;
        }
        menus::savePlan(*conn, plan);
        // IFNULL keeps a line without a number visible as "1 Reggeli="; CONCAT with a NULL would
        // make the whole text NULL.
        EXPECT_EQ(column("SELECT CONCAT(ETKNAPSZAK, '=', IFNULL(BIZSZAM, '')) FROM etlaptet ORDER BY id"),
                  c.lines);
    }
}

TEST_F(MenuSave, WorkNumbersAreWholeKeys) {
    // 1015 begins with 101, and 10 is the beginning of 101. A search by prefix in either direction
    // would find a stranger's line and replace it.
    addLine(kSaveDay, "1015", "1 Reggeli", "00001", 7);
    addLine(kSaveDay, "10", "1 Reggeli", "00001", 8);
    // "101" has no lines of its own yet: nothing to replace, so no question.
    const menus::DayPlan first = menus::planDay(
        *conn,
        {kSaveDay, "101", session::current().akthonap, {{11, "00001 Rakott krumpli", "5", "1 Reggeli", ""}}});
    EXPECT_TRUE(first.replacedLines.empty());
    menus::savePlan(*conn, first);
    save("101", {{11, "00001 Rakott krumpli", "6", "1 Reggeli", ""}});
    EXPECT_EQ(
        column("SELECT CONCAT(MUNKASZAM, ':', CAST(KESZLET AS SIGNED)) FROM etlaptet ORDER BY MUNKASZAM"),
        (QStringList{"10:8", "101:6", "1015:7"}));

    // A cell's own save finds its line by whole keys too, and keeps what it does not write.
    conn->exec("UPDATE etlaptet SET EGYSEGAR = 312.6, SORSZAM = '7' WHERE MUNKASZAM = '10'");
    // The cell's number 19-00001 needs a document that fits its day, work number and recipe,
    // otherwise the plan would drop it.
    conn->exec("INSERT INTO mszkifej (KOD, DATUM, AVKOD, RECEPT) VALUES ('19-00001', ?, '10', '00001')",
               {kSaveDay});
    const menus::DayPlan cellPlan =
        menus::planCells(*conn, {kSaveDay,
                                 "10",
                                 session::current().akthonap,
                                 {{0, "00001 Rakott krumpli", "9", "1 Reggeli", "19-00001"}}});
    ASSERT_EQ(cellPlan.lines.size(), 1u);
    // A non-zero id means that the plan found the stored line and will update it in place. That is
    // why the price and SORSZAM set above survive.
    EXPECT_NE(cellPlan.lines[0].id, 0);
    menus::savePlan(*conn, cellPlan);
    EXPECT_EQ(
        column(
            "SELECT CONCAT(MUNKASZAM, ':', CAST(KESZLET AS SIGNED), ':', IFNULL(BIZSZAM, '')) FROM etlaptet "
            "ORDER BY MUNKASZAM"),
        (QStringList{"10:9:19-00001", "101:6:", "1015:7:"}));
    // EGYSEGAR has two decimals, so 312.6 reads 312.60, and the SORSZAM 7 follows directly:
    // 312.607.
    EXPECT_EQ(
        conn->scalar("SELECT CONCAT(EGYSEGAR, SORSZAM) FROM etlaptet WHERE MUNKASZAM = '10'").toString(),
        "312.607");
    // The whole day saved again: its lines are new lines, also where they take an old one's place.
    save("10", {{11, "00002 Gulyásleves", "4", "1 Reggeli", ""}});
    // A whole-day save starts from new lines, so price and SORSZAM are NULL again, shown as '-'.
    // Carrying them over would give 00002 the price of the dish it replaced.
    EXPECT_EQ(
        column("SELECT CONCAT_WS(':', RECEPTKOD, IFNULL(EGYSEGAR, '-'), IFNULL(SORSZAM, '-')) FROM etlaptet "
               "WHERE MUNKASZAM = '10'"),
        QStringList{"00002:-:-"});
    // The saves for work numbers 101 and 10 share one head, because its key is the day alone.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM etlapok").toInt(), 1);
}

TEST_F(MenuSave, SavingTwiceGivesTheSameRows) {
    const std::vector<CellEntry> cells = {
        {11, "00001 Rakott krumpli", "25", "1 Reggeli", ""},
        {12, "00002 Gulyásleves", "", "1 Reggeli", ""}, // no portions: not saved
        {13, "", "4", "1 Reggeli", ""},                 // portions without recipe: skipped and listed
        {31, "00002 Gulyásleves", "30", "3 Ebéd ", "19-00002"},
        {32, "00002 Gulyásleves", "31", "3 Ebéd ", ""}, // same recipe and meal: one line, the later cell's
    };
    const menus::DayPlan plan = save("101", cells);
    // Cell 13 is reported because portions were typed without a dish. Cell 12, a dish without
    // portions, is left out silently.
    EXPECT_EQ(plan.skippedCells, std::vector<int>{13});
    EXPECT_TRUE(menus::skippedCellsMessage(plan).contains("Reggeli 3. sor"));
    const QStringList once = rows();
    ASSERT_EQ(once.size(), 2);
    // The later cell wins with 31 portions. The two bars after it show an empty BIZSZAM: the
    // number typed in cell 31 has no document, and a NULL would have been skipped along with its
    // bar.
    EXPECT_TRUE(once[1].contains("|31.0000||")) << once[1].toStdString();
    // Planning by itself writes nothing. It finds the two lines of the first save, which a caller
    // can show before it decides to go on.
    const menus::DayPlan again = menus::planDay(*conn, {kSaveDay, "101", session::current().akthonap, cells});
    EXPECT_EQ(again.replacedLines.size(), 2u); // asks before replacing
    menus::savePlan(*conn, again);
    EXPECT_EQ(rows(), once);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM etlapok").toInt(), 1);
}

TEST_F(MenuSave, BadPortionsAreRefusedBeforeAnythingIsRead) {
    struct Case {
        const char* portions;
        bool ok;
    } cases[] = {{"12", true},  {" 0 ", true},  {"", true},        {"1,5", false},
                 {"-1", false}, {"abc", false}, {"1000000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portions);
        // The first cell is valid and the second carries the value under test, so the message has
        // to name the faulty cell, Tizórai row 3, and not simply the first one.
        const menus::SaveRequest request = {kSaveDay,
                                            "101",
                                            session::current().akthonap,
                                            {{11, "00001 Rakott krumpli", "1", "1 Reggeli", ""},
                                             {23, "00001 Rakott krumpli", c.portions, "2 Tizórai", ""}}};
        // The check takes no connection, so it works on the typed values alone. Blanks around a
        // number, an empty cell and 0 pass; a comma, a minus sign, letters and 1000000 do not.
        const QString fault = menus::checkRequest(request);
        EXPECT_EQ(fault.isEmpty(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(fault.startsWith("2019.06.03. Tizórai 3. sor: 00001 Rakott krumpli\n"))
                << fault.toStdString();
            // planDay refuses the same values by itself, so a caller that leaves out checkRequest
            // still cannot get a plan with them.
            EXPECT_THROW(menus::planDay(*conn, request), db::DbError);
        }
    }
    // With no cells at all, a missing work number or an invalid date is still a fault, since the
    // two make up the key the lines are stored under.
    EXPECT_FALSE(menus::checkRequest({kSaveDay, "", session::current().akthonap, {}}).isEmpty());
    EXPECT_FALSE(menus::checkRequest({QDate(), "101", session::current().akthonap, {}}).isEmpty());
}

TEST_F(MenuSave, AFailedWriteLeavesTheOldLines) {
    save("101", {{11, "00001 Rakott krumpli", "25", "1 Reggeli", ""}});
    const QStringList before = rows();
    // The plan is made while the table is still whole, so the failure provoked below falls into
    // savePlan and not into the planning.
    const menus::DayPlan plan = menus::planDay(
        *conn,
        {kSaveDay, "101", session::current().akthonap, {{11, "00002 Gulyásleves", "5", "1 Reggeli", ""}}});
    // The new lines cannot be written: the old ones must stay.
    conn->exec("ALTER TABLE etlaptet DROP COLUMN ALER9");
    conn->invalidateColumns("etlaptet");
    EXPECT_THROW(menus::savePlan(*conn, plan), db::DbError);
    // rows() does not read ALER9, so it still works after the column is gone. The old breakfast
    // line must be back or untouched, even though the save was meant to replace it.
    EXPECT_EQ(rows(), before);
    // And the lock is gone with the failure.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM receptfej").toInt(), 2);
}

TEST_F(MenuSave, ANewDatabaseHasTheDecimalTypesAndTheCorrectionIsHarmless) {
    // COLUMN_TYPE gives the full type in lower case with its length and scale, such as
    // decimal(14,4), so a changed scale is noticed as well as a changed type.
    auto type = [&](const char* table, const char* col) {
        return conn
            ->scalar("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                     "AND TABLE_NAME = ? AND COLUMN_NAME = ?",
                     {QString::fromLatin1(table), QString::fromLatin1(col)})
            .toString();
    };
    EXPECT_EQ(type("etlaptet", "KESZLET"), "decimal(14,4)");
    EXPECT_EQ(type("etlaptet", "EGYSEGAR"), "decimal(12,2)");
    EXPECT_EQ(type("etlaptet", "HULLADAEK"), "decimal(5,2)");
    EXPECT_EQ(type("etlaptet", "ALER9"), "varchar(2)");
    EXPECT_EQ(type("etlapok", "NORMAEAR"), "decimal(12,2)");
    EXPECT_EQ(type("etlapok", "TRAN_ZSIR"), "decimal(14,4)");
    EXPECT_EQ(type("etlapok", "EKOD9"), "varchar(10)");
    save("101", {{11, "00001 Rakott krumpli", "25", "1 Reggeli", ""}});
    const QStringList before = rows();
    // The correction is looked up by its handler's name and the result is dereferenced at once, so
    // a renamed handler breaks this test here.
    const schemafix::Fix& fix = *schemafix::fixByHandler("tlapokdecimal1Click");
    QStringList shown;
    schemafix::run(*conn, fix, [&](const QString& m) { shown << m; });
    EXPECT_EQ(shown, QStringList{"Étlapok struktúra javítása kész."});
    // Running the correction on a table that already has the right types must alter neither the
    // stored figures nor, as the next check shows, the type.
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(type("etlaptet", "KESZLET"), "decimal(14,4)");
}

} // namespace
