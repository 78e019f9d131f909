// The menu register's day commands and its issue of menu lines: new keys,
// a day's lines through the work table and back without losing a line or a
// column, copies, the refresh from the recipes, the issue rules and the
// one-work-number rewrite.
#include "data/schema.h"
#include "fixtures/gen_register_days.h"
#include "fixtures/generator.h"
#include "master/articles_error.h"
#include "menufixture.h"
#include "menus/menu_save.h"
#include "menus/register_days.h"
#include "menus/register_issue.h"
#include "platform/base/huformat.h"

using namespace menutest;

namespace {

// Drives the menu register through a test database: rows are inserted, a `menus` function is
// called, and its result or the stored rows are compared. The day editor's path runs in a fixed
// order, defineWorkTable, loadDayLines, finishWorkRows, writeDayLines, where the ids from the load
// tell the write which stored rows it replaces. The issue path takes line ids, mostly from
// unissuedLines, into issueMenuLines, which books documents, stock and the day's summary and
// writes the document number back to the menu line. This date is shared by the inserted heads and
// lines and lies just after the month that SetUp marks as closed.
const QDate kRegisterDay(2019, 6, 3);

class Register : public MenuDb {
  protected:
    // The base fixture goes first because `conn` is used right after it. The default rows must be
    // there before the UPDATE, which would otherwise match nothing. BIZELOSZAM '19' is the prefix
    // seen in numbers such as 19-00001, and LEZARTHO makes 2019-05-31 a closed day.
    void SetUp() override {
        MenuDb::SetUp();
        schema::insertDefaultRows(*conn, kRegisterDay);
        conn->exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
    }
    void head(const QString& kod, const QDate& d = kRegisterDay) {
        conn->exec("INSERT INTO etlapok (KOD, DATUM, NEV) VALUES (?, ?, 'Nap')", {kod, d});
    }
    // A line with every column filled, distinct per n.
    void fullLine(const QString& kod, int n, const QString& munkaszam = "001", const QString& bizszam = "") {
        // The portions are n + 1, so n = 0 still gives 1 portion; a row of 0 would be dropped by
        // finishWorkRows. The recipe code is n % 100 padded to five digits, so n = 7 gives 00007,
        // and 107 gives the same code again.
        conn->exec(
            "INSERT INTO etlaptet (KOD, DATUM, NEV, MUNKASZAM, ETKNAPSZAK, SORSZAM, KESZLET, BESZAR, "
            "EGYSEGAR, MEGYSEG, RECEPTKOD, ERTEK, SZURO, RAKTARSZAM, IDOKOD, ZSIR, KOLESZTERI, ENERGIA, "
            "FEHERJE, SZENHIDRAT, BIZSZAM, CUKOR, SO, T1, T2, T3, TELE_ZSIR, TRAN_ZSIR, HULLADAEK, "
            "ALER1, ALER2, ALER3, ALER4, ALER5, ALER6, ALER7, ALER8, ALER9) VALUES (?, ?, ?, ?, "
            "'3 Ebéd ', ?, ?, 1.5, 2.25, 'adag', ?, 3.5, 1, '00001', '123456', 4.1, 5.2, ?, 6.3, 7.4, ?, "
            "8.5, 9.6, ?, 11.25, 12.5, 13.75, 14.125, 15.5, '1', '2', '3', '4', '5', '6', '7', '8', "
            "'14')",
            {kod, kRegisterDay, QStringLiteral("Étel %1").arg(n), munkaszam, QString::number(n % 1000), n + 1,
             QStringLiteral("%1").arg(n % 100, 5, 10, QLatin1Char('0')), 1000 + n, bizszam, n * 0.5});
    }
    // Every column of the day's lines but id, in stored order.
    QStringList dayRows(const QString& kod, const QString& extra = QString()) {
        // The columns are read from the table itself, so a column added later joins the comparison
        // without a change here. COALESCE is needed because CONCAT_WS skips NULL together with its
        // separator, which would blur which column lost its value. The id is left out as a rewrite
        // may give new ones, but it still sets the order.
        QStringList cols;
        for (const db::ColumnInfo& c : conn->columns("etlaptet"))
            if (c.name.compare("id", Qt::CaseInsensitive) != 0) cols << "COALESCE(" + c.name + ", 'NULL')";
        return column("SELECT CONCAT_WS('|', " + cols.join(", ") + ") FROM etlaptet WHERE KOD = ? " + extra +
                          " ORDER BY id",
                      {kod});
    }
    void article(const QString& kod, double keszlet, double price, double kiadMe = 0, double hulladek = 0) {
        // Stock and value agree from the start: 100 units at a price of 10 give ERTEK 1000. A test
        // can then work out the stock after an issue by plain subtraction.
        conn->exec(
            "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, ERTEK, OERTEK, EGYSEGAR, "
            "KIAD_ME, HULLADEK, KALORIA, FEHERJE) VALUES (?, ?, 'kg', '27', ?, ?, ?, ?, ?, ?, ?, 500, 20)",
            {kod, "Anyag " + kod, keszlet, keszlet, keszlet * price, keszlet * price, price, kiadMe,
             hulladek});
    }
    void recipe(const QString& kod, int adagszam, const QStringList& allergens = {}) {
        // The energy of 900 is deliberately unlike what the article's own nutrients yield, so a
        // test can tell which source a document's figures came from.
        Recipe r{kod, "Étel " + kod, adagszam};
        r.energia = 900;
        r.egysegar = 300;
        r.allergens = allergens;
        addRecipe(r);
    }
    void recipeLine(const QString& kod, const QString& cikkszam, double q) {
        // The quantity q is for the whole recipe, not for a portion. The article number need not
        // exist in cikktorzs; the tests use that for an ingredient that is gone.
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, MEGYSEG, KESZLET, ENERGIA) "
                   "VALUES (?, ?, ?, 'kg', ?, 100)",
                   {kod, cikkszam, "Sor " + cikkszam, q});
    }
    // The day key is fixed to 2019.06.03, the key the tests later pass to unissuedLines. An empty
    // `bizszam` makes the line count as not yet issued.
    qint64 menuLine(const QString& recept, double portions, const QString& munkaszam = "001-A",
                    const QString& bizszam = "") {
        conn->exec(
            "INSERT INTO etlaptet (KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET, BIZSZAM) "
            "VALUES (?, ?, ?, '3 Ebéd ', ?, ?, ?, ?)",
            {"2019.06.03", kRegisterDay, munkaszam, recept, "Étel " + recept, portions, bizszam});
        // This must follow the insert directly, since another insert on the connection would
        // replace the id.
        return qint64(conn->lastInsertId());
    }
    QString checksums() {
        // Covers the issue documents, their daily summary, the stock and the register itself.
        // Equal strings before and after a call are taken as proof that it wrote nothing to these
        // tables.
        return checksum("mszkifej, mktet, mszkifej_ossz, mktet_ossz, cikktorzs, etlapok, etlaptet");
    }
};

TEST_F(Register, NewDayKeyIsTheHighestSequenceKeyPlusOne) {
    struct Case {
        const char* name;
        QStringList heads, lineKeys;
        const char* expected;
    } cases[] = {
        {"empty register", {}, {}, "00001"},
        {"after 00012", {"00003", "00012"}, {}, "00013"},
        {"a date key sorts last", {"00012", "2016.03.04"}, {}, "00013"},
        {"only date keys", {"2016.03.04", "2019.06.03"}, {}, "00001"},
        {"lines of a day never saved", {"00012"}, {"00014"}, "00015"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn->exec("DELETE FROM etlapok");
        conn->exec("DELETE FROM etlaptet");
        for (const QString& k : c.heads)
            head(k);
        for (const QString& k : c.lineKeys)
            fullLine(k, 1);
        // Asking for a key does not reserve it. The checksums show that the call leaves the
        // register as it was, so two calls without a save between them give the same key.
        const QString before = checksums();
        EXPECT_EQ(menus::nextDayKey(*conn), c.expected);
        EXPECT_EQ(checksums(), before);
    }
    conn->exec("DELETE FROM etlapok");
    head("99999");
    EXPECT_THROW(menus::nextDayKey(*conn), articles::Refused);
}

TEST_F(Register, ModifyRoundTripKeepsEveryLineAndColumn) {
    // With 250 lines the recipe codes repeat, for instance at n = 0, 100 and 200, so rows that
    // were matched by recipe instead of by id would show up in the comparison.
    for (int n = 0; n < 250; ++n)
        fullLine("00007", n);
    fullLine("00008", 7); // another day stays
    const QStringList before = dayRows("00007");
    const QStringList other = dayRows("00008");
    ASSERT_EQ(before.size(), 250);

    db::MemTable work;
    // The work table must have its columns before the load can fill it; the same definition then
    // serves for the second load below.
    menus::defineWorkTable(*conn, work);
    const menus::StoredDay stored = menus::loadDayLines(*conn, work, "00007");
    EXPECT_EQ(work.recordCount(), 250);
    EXPECT_EQ(stored.ids.size(), 250u);
    // The lines already carry this date and have at least 1 portion, so finishing must change and
    // drop nothing here.
    menus::finishWorkRows(work, "00007", kRegisterDay);
    menus::writeDayLines(*conn, work, stored.ids);

    EXPECT_EQ(dayRows("00007"), before);
    EXPECT_EQ(dayRows("00008"), other);
    // 250 rewritten lines and the one of day 00008 make 251. A higher count would mean that the
    // old rows stayed beside the new ones.
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet"), 251);

    // A row of 0 portions is dropped on closing; the others take the head's date.
    menus::loadDayLines(*conn, work, "00008");
    // The table still held the 250 rows of day 00007 before this load. The final count of 0
    // therefore also shows that loading replaces the earlier contents; if it appended, dropping
    // the one edited row would leave 250.
    work.first();
    work.edit();
    work.field("KESZLET").setAsFloat(0);
    work.post();
    menus::finishWorkRows(work, "00008", kRegisterDay);
    EXPECT_EQ(work.recordCount(), 0);
}

TEST_F(Register, CopyIsRefusedOntoADayThatHasAMenu) {
    head("2019.06.03");
    fullLine("2019.06.04", 1); // lines without a head
    struct Case {
        const char* name;
        QDate target;
        bool refused;
    } cases[] = {
        {"no date", QDate(), true},
        {"a day with a head", QDate(2019, 6, 3), true},
        {"a day with lines", QDate(2019, 6, 4), true},
        {"an empty day", QDate(2019, 6, 5), false},
    };
    // An empty text means that the copy may go ahead. The line for 4 June carries the DATUM of 3
    // June, so that day can be recognised as taken by its key 2019.06.04, not by the date column.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!menus::copyRefusal(*conn, c.target).isEmpty(), c.refused);
    }
    EXPECT_EQ(hu::dayKey(QDate(2019, 6, 5)), "2019.06.05");
}

// ETKNAPSZAK becomes the day's place in key order, padded to ten digits. The heads go in with the
// highest key first and share one date, so neither id order nor date order would give the expected
// numbers.
TEST_F(Register, RenumberingFollowsTheKeyOrder) {
    for (const char* k : {"2016.03.04", "00002", "00001"})
        head(k);
    menus::renumberDays(*conn);
    EXPECT_EQ(column("SELECT CONCAT(KOD, '=', ETKNAPSZAK) FROM etlapok ORDER BY KOD"),
              QStringList({"00001=0000000001", "00002=0000000002", "2016.03.04=0000000003"}));
}

TEST_F(Register, RefreshCopiesRecipeValuesAndSumsTheDays) {
    Recipe r{"00010", "Leves", 10};
    r.energia = 800;
    r.egysegar = 120;
    r.so = 1.5;
    r.t2 = 300;
    r.t3 = 40;
    r.allergens = {"1", "14"};
    addRecipe(r);
    conn->exec("UPDATE receptfej SET TRAN_ZSIR = 0.25, CUKOR = 3");
    for (const char* k : {"00001", "00002", "00003"})
        head(k);
    fullLine("00001", 1); // before the current day: untouched
    // Without a WHERE this is right only here, while the table holds the single line of day 00001.
    // The lines added below get their recipe one at a time through LAST_INSERT_ID(), which points
    // to the row fullLine has just inserted.
    conn->exec("UPDATE etlaptet SET RECEPTKOD = '00010'");
    for (const char* k : {"00002", "00003"}) {
        fullLine(k, 2);
        conn->exec(
            "UPDATE etlaptet SET RECEPTKOD = '00010', KESZLET = 4 WHERE KOD = ? AND id = LAST_INSERT_ID()",
            {k});
    }
    fullLine("00002", 3);
    // No recipe has this code. The line must keep its stored values, energy 1003 and price 2.25
    // among them, and still count in the day's totals.
    conn->exec("UPDATE etlaptet SET RECEPTKOD = '77777', KESZLET = 2 WHERE id = LAST_INSERT_ID()");
    const QStringList first = dayRows("00001");
    const QStringList gone = dayRows("00002", "AND RECEPTKOD = '77777'");

    // With false the refresh starts at the given key and goes on to the later days, here 00002 and
    // 00003, which makes two.
    const menus::RefreshResult res = menus::refreshDays(*conn, "00002", false);
    EXPECT_EQ(res.days, 2);
    EXPECT_EQ(dayRows("00001"), first);
    EXPECT_EQ(dayRows("00002", "AND RECEPTKOD = '77777'"), gone);
    ASSERT_EQ(res.missing.size(), 1);
    EXPECT_TRUE(res.missing[0].contains("77777"));
    EXPECT_TRUE(res.message().startsWith("A számitás befejeződött."));
    // Multiplying by 1e0 turns a DECIMAL into a double, so 800.0000 prints as 800. The recipe's T3
    // of 40 lands in the line's T1. The closing slash shows that ALER3, filled with '3' before,
    // was emptied and not set to NULL, which CONCAT_WS would skip.
    EXPECT_EQ(text("SELECT CONCAT_WS('/', ENERGIA * 1e0, EGYSEGAR * 1e0, SO * 1e0, T1 * 1e0, T2 * 1e0, "
                   "TRAN_ZSIR * 1e0, ALER1, ALER2, ALER3) FROM etlaptet WHERE KOD = '00003'"),
              "800/120/1.5/40/300/0.25/1/14/");
    // Head: plain sums of the per-portion values; the day's value weighs the portions.
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM etlapok WHERE KOD = '00002'"), 800 + 1003);
    EXPECT_DOUBLE_EQ(num("SELECT TRAN_ZSIR FROM etlapok WHERE KOD = '00002'"), 0.25 + 14.125);
    // The refreshed line gives 120 × 4 = 480 and the line without a recipe 2.25 × 2 = 4.5, so the
    // day is worth 484.5.
    EXPECT_DOUBLE_EQ(num("SELECT egysegar FROM etlapok WHERE KOD = '00002'"), 120 * 4 + 2.25 * 2);

    // One day only.
    conn->exec("UPDATE receptfej SET ENERGIA = 10");
    // True limits the refresh to the given day. Day 00002 comes to 10 + 1003 = 1013, while 00003
    // keeps the 800 of the first refresh.
    menus::refreshDays(*conn, "00002", true);
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM etlapok WHERE KOD = '00002'"), 10 + 1003);
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM etlapok WHERE KOD = '00003'"), 800);
}

TEST_F(Register, OneWorkNumberRewriteLeavesTheOthersAlone) {
    for (int n = 0; n < 6; ++n)
        fullLine("2019.06.03", n, n % 3 == 0 ? "001" : n % 3 == 1 ? "002" : "");
    const QStringList others = dayRows("2019.06.03", "AND LEFT(MUNKASZAM, 3) <> '001'");
    ASSERT_EQ(others.size(), 4);

    db::MemTable work;
    menus::defineWorkTable(*conn, work);
    // The last argument narrows the load to work number 001, so `stored.ids` names just those two
    // rows. The write gets the same filter; the other four lines of the day are never in the work
    // table.
    const menus::StoredDay stored = menus::loadDayLines(*conn, work, "2019.06.03", "001");
    ASSERT_EQ(work.recordCount(), 2);
    work.first();
    work.edit();
    work.field("KESZLET").setAsFloat(77);
    work.post();
    work.append(); // a row without a work number is not written
    work.field("RECEPTKOD").setAsString("00001");
    work.field("KESZLET").setAsFloat(5);
    work.post();
    menus::finishWorkRows(work, "2019.06.03", kRegisterDay);
    EXPECT_EQ(menus::writableRows(work, "001"), 2);
    menus::writeDayLines(*conn, work, stored.ids, "001");

    EXPECT_EQ(dayRows("2019.06.03", "AND LEFT(MUNKASZAM, 3) <> '001'"), others);
    EXPECT_EQ(column("SELECT KESZLET * 1e0 FROM etlaptet WHERE MUNKASZAM = '001' ORDER BY id"),
              QStringList({"77", "4"}));
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet"), 6);
}

// ---- issue of menu lines

TEST_F(Register, IssueOfALineFollowsTheRegistersRules) {
    article("A1", 100, 10, 0.5, 20);
    recipe("00010", 10, {"7"});
    recipeLine("00010", "A1", 1);
    const qint64 id = menuLine("00010", 25, "001-A");
    // The line's date is moved a day away from the document's date so that the two can be told
    // apart: DATUM and TELJ_DAT take 3 June from the call, TELJESITVE takes 4 June from the line.
    conn->exec("UPDATE etlaptet SET DATUM = '2019-06-04' WHERE id = ?", {id});

    const menus::RegisterIssueResult r = menus::issueMenuLines(*conn, {id}, kRegisterDay, "2019.06");
    ASSERT_TRUE(r.ok) << r.message().toStdString();
    ASSERT_EQ(r.numbers, QStringList{"19-00001"});
    // AVKOD is 001 although the line says 001-A, because the first three characters count. The
    // document's BIZSZAM holds the meal text, and UIKOD its leading digit.
    EXPECT_EQ(
        text("SELECT CONCAT_WS('/', AVKOD, ADAGSZAM, RECEPT, BIZSZAM, UIKOD, DATUM, TELJ_DAT, TELJESITVE, "
             "ALER1) FROM mszkifej"),
        "001/25/00010/3 Ebéd /3/2019-06-03/2019-06-03/2019-06-04/7");
    // 25 portions of a 10-portion recipe: × 2.5, rounded to the unit 0.5 (2.5).
    // The rows take the head's date, as the posting gives every issue's rows.
    EXPECT_EQ(text("SELECT CONCAT_WS('/', KESZLET, AVKOD, DATUM) FROM mktet"), "2.5/001/2019-06-03");
    // Nutrients from the article with its waste rate, not the recipe's.
    EXPECT_DOUBLE_EQ(num("SELECT KALORIA FROM mszkifej"), num("SELECT SUM(KALORIA) FROM mktet"));
    EXPECT_NE(num("SELECT KALORIA FROM mszkifej"), 900 * 2.5);
    // The number written back is what marks the line as issued, so a later unissuedLines passes
    // over it.
    EXPECT_EQ(text("SELECT BIZSZAM FROM etlaptet WHERE id = ?", {id}), "19-00001");
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM cikktorzs WHERE KOD = 'A1'"), 97.5);
    EXPECT_TRUE(r.message().startsWith("A kiadások elészültek."));
}

TEST_F(Register, AllIssuesTheUnissuedLinesAndRefusesUnknownRecipes) {
    article("A1", 50, 10);
    // Both recipes use A2, so its stock has to follow the sum over several documents and not just
    // the last one.
    article("A2", 3, 20);
    recipe("00001", 4);
    recipeLine("00001", "A1", 1);
    recipeLine("00001", "A2", 0.5);
    recipeLine("00001", "GONE", 1);
    recipe("00002", 0);
    recipeLine("00002", "A2", 2);
    menuLine("00001", 8, "001");
    menuLine("00002", 3, "002-X");
    menuLine("00001", 5, "001", "18-00077"); // issued before
    const qint64 unknown = menuLine("00099", 5, "001");
    menuLine("00002", 6, "003");

    // Five lines are stored and one already has a number, which leaves four. The line with the
    // unknown recipe is among them: it is refused at the issue, not filtered out here.
    const auto ids = menus::unissuedLines(*conn, "2019.06.03");
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(menus::unissuedLines(*conn, "2019.06.03", "001").size(), 2u);
    const menus::RegisterIssueResult r = menus::issueMenuLines(*conn, ids, kRegisterDay, "2019.06");
    ASSERT_TRUE(r.ok) << r.message().toStdString();
    // The refused line uses up no number. The line after it gets 19-00003, so the sequence has no
    // gap.
    EXPECT_EQ(r.numbers, QStringList({"19-00001", "19-00002", "19-00003"}));
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_TRUE(r.refused[0].contains("00099"));
    EXPECT_TRUE(r.skippedText.contains("GONE"));
    EXPECT_TRUE(text("SELECT BIZSZAM FROM etlaptet WHERE id = ?", {unknown}).isEmpty());
    EXPECT_EQ(column("SELECT BIZSZAM FROM etlaptet ORDER BY id"),
              QStringList({"19-00001", "19-00002", "18-00077", "", "19-00003"}));
    EXPECT_EQ(column("SELECT AVKOD FROM mszkifej ORDER BY KOD"), QStringList({"001", "002", "003"}));

    // The invariants of the day's issue.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej h WHERE ABS(h.SZAMLFT - (SELECT COALESCE(SUM(l.KESZLET * "
                  "l.EGYSEGAR), 0) FROM mktet l WHERE l.KOD = h.KOD)) > 1e-6"),
              0);
    const double before[] = {50, 3};
    int i = 0;
    for (const char* a : {"A1", "A2"}) {
        SCOPED_TRACE(a);
        const double issued = num("SELECT SUM(KESZLET) FROM mktet WHERE CIKKSZAM = ?", {a});
        EXPECT_GT(issued, 0);
        EXPECT_NEAR(num("SELECT KESZLET FROM cikktorzs WHERE KOD = ?", {a}), before[i] - issued, 1e-9);
        // GROUP_CONCAT yields a single figure only if the article has one row in the day's
        // summary. Two rows would read like "1,2" and fail the comparison, so this checks the
        // merging as well as the sum.
        EXPECT_EQ(
            text("SELECT GROUP_CONCAT(l.KESZLET) FROM mszkifej_ossz h JOIN mktet_ossz l ON l.KOD = h.KOD "
                 "WHERE l.CIKKSZAM = ?",
                 {a}),
            QString::number(issued));
        ++i;
    }
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_ossz"), 1);

    // Again: nothing left but the refused line.
    const QString after = checksums();
    // The refused line is still without a number and is offered again. Refusing it leaves `ok`
    // true, since a refused line is not a failure of the call.
    const auto again =
        menus::issueMenuLines(*conn, menus::unissuedLines(*conn, "2019.06.03"), kRegisterDay, "2019.06");
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.numbers.isEmpty());
    EXPECT_EQ(checksums(), after);
}

TEST_F(Register, IssueRefusalsWriteNothing) {
    article("A1", 50, 10);
    recipe("00001", 4);
    recipeLine("00001", "A1", 1);
    // This line could be issued as it stands, so in the first case the closed date alone causes
    // the refusal.
    const qint64 line = menuLine("00001", 8, "001");
    const qint64 oddPortions = menuLine("00001", 2.5, "001");
    const qint64 noWorkNumber = menuLine("00001", 2, "");
    struct Case {
        const char* name;
        std::vector<qint64> ids;
        QDate head;
        bool error; // the whole call refused; else the lines refused one by one
    } cases[] = {
        {"a closed month", {line}, QDate(2019, 5, 31), true},
        {"portions that are no whole number", {oddPortions}, kRegisterDay, false},
        {"no work number", {noWorkNumber}, kRegisterDay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = checksums();
        const auto r = menus::issueMenuLines(*conn, c.ids, c.head, "2019.06");
        // A closed head date stops the call with `error`. A bad line goes into `refused` instead,
        // with `error` empty, so good lines beside it could still be issued.
        EXPECT_EQ(!r.error.isEmpty(), c.error);
        if (!c.error) {
            EXPECT_EQ(r.refused.size(), 1);
        }
        EXPECT_TRUE(r.numbers.isEmpty());
        EXPECT_EQ(checksums(), before);
    }
}

} // namespace

namespace {

TEST_F(Register, GeneratedRegisterDaysFollowTheSequenceAmongTheDateKeys) {
    fixtures::KitchenSize size;
    size.articles = 60;
    size.partners = 2;
    size.recipes = 20;
    size.workNumbers = 5;
    fixtures::generateKitchen(*conn, size, 3);
    // One date key and one sequence key are there before the generator runs. It must go on from
    // 00007, so its 30 days take 00008 to 00037 and the next free key is 00038.
    head("2019.06.03");
    head("00007");
    const fixtures::RegisterDayCounts counts =
        fixtures::generateRegisterDays(*conn, {30, kRegisterDay, 4, 14}, 5);
    EXPECT_EQ(counts.days, 30);
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet"), counts.lines);
    EXPECT_EQ(column("SELECT MIN(KOD) FROM etlapok WHERE KOD > '00007'"), QStringList{"00008"});
    EXPECT_EQ(menus::nextDayKey(*conn), "00038");
    // Every line under its head, with a recipe that exists and the day's date.
    EXPECT_EQ(
        num("SELECT COUNT(*) FROM etlaptet l LEFT JOIN etlapok h ON h.KOD = l.KOD AND h.DATUM = l.DATUM "
            "WHERE h.id IS NULL"),
        0);
    // An empty list means that the refresh found the recipe of each generated line it went
    // through.
    EXPECT_TRUE(menus::refreshDays(*conn, "00008", false).missing.isEmpty());
}

} // namespace
