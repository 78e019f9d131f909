// The month's boundary: accept and unlock with their head locks, a failing
// head that stops the accept, the examined month's refusal of postings,
// and the year change's three steps with their guards, a purge cut short
// and a failed backup.
#include "stock/closing_stock.h"
#include "stock/month_check.h"
#include "stock/month_close.h"
#include "stockfixture.h"

using namespace stocktest;

namespace {

// Runs the month and year closing against a test database and compares text snapshots taken before
// and after each call. The base fixture seeds the locked head tables and the settings row and
// reads both back as strings, so one comparison covers several columns or tables. The year fixture
// adds closing stock and documents of two years, on which carry-over, purge and opening must run
// in that order. Write failures come from a global step hook, which outlives a test and has to be
// cleared, as does the examined month.
class MonthClose : public StockTest {
  protected:
    // The hook and the examined month are process-wide, so a test that leaves early on a failed
    // ASSERT would pass them on to the next one. A hook left behind could also hold references to
    // that test's dead locals.
    void TearDown() override {
        stock::closingWriteStep() = nullptr;
        stock::setExaminedMonth(QString(), QString());
        StockTest::TearDown();
    }
    // A head in each of the four tables, dated d (invalid: undated), flagged.
    void heads(const QString& kod, const QDate& d, const QString& flag) {
        // A null QString is stored as SQL NULL while "" is stored as an empty string, so callers
        // can seed NULL, empty and blank as three different forms of an unlocked flag.
        for (const QString& t : stock::lockedHeadTables())
            conn->exec(
                QStringLiteral("INSERT INTO %1 (KOD, DATUM, LEZARVA) VALUES (?, ?, ?)").arg(t),
                {kod, d.isValid() ? QVariant(d) : QVariant(), flag.isNull() ? QVariant() : QVariant(flag)});
    }
    // "KOD=flag" of one table's heads, flags of the four tables alike.
    QString flags() {
        QStringList per;
        for (const QString& t : stock::lockedHeadTables())
            per << text(
                QStringLiteral("SELECT GROUP_CONCAT(CONCAT(KOD, '=', IFNULL(LEZARVA, '~')) ORDER BY KOD) "
                               "FROM %1")
                    .arg(t));
        // Four equal tables collapse into one string. If one table differs, a " / " stays in the
        // result and the comparison with a single list fails.
        per.removeDuplicates();
        return per.join(" / ");
    }
    void settings(const QString& aktev, const QString& aktho, const QDate& closed) {
        conn->exec("UPDATE `system` SET AKTEV = ?, AKTHO = ?, LEZARTHO = ?, BIZELOSZAM = ?",
                   {aktev, aktho, closed, aktev.right(2)});
    }
    // CONCAT gives NULL as soon as one argument is NULL, so SZAMLASZAM, which settings() does not
    // fill, is replaced by '~'.
    QString settingsRow() {
        return text(
            "SELECT CONCAT(AKTEV, '|', AKTHO, '|', LEZARTHO, '|', BIZELOSZAM, '|', IFNULL(SZAMLASZAM, '~')) "
            "FROM `system`");
    }
};

// The heads sit around the boundary: 31 March is still locked with month 03, 1 April stays open,
// and the undated head is locked too. LEZARTHO moves to the last day of the accepted month and
// AKTHO from 03 to 04.
TEST_F(MonthClose, AcceptLocksTheOpenMonthAndEarlierAndMovesToTheNextMonth) {
    settings("2024", "03", QDate(2024, 2, 29));
    heads("24-00001", QDate(2024, 2, 10), " ");
    heads("24-00002", QDate(2024, 3, 31), QString());
    heads("24-00003", QDate(2024, 4, 1), " ");
    heads("24-00000", QDate(), "");
    const auto r = stock::acceptMonth(*conn, "2024.03");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, "Az hózárás megtörtént.A programot ujre kell inditani.");
    EXPECT_EQ(flags(), "24-00000=L,24-00001=L,24-00002=L,24-00003= ");
    EXPECT_EQ(settingsRow(), "2024|04|2024-03-31|24|~");

    // Unlocking opens every head up to the open month and keeps the later ones.
    conn->exec("UPDATE mszkifej SET LEZARVA = 'L' WHERE KOD = '24-00003'");
    ASSERT_TRUE(stock::unlockMonths(*conn, "2024.03").ok);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(KOD, '=', LEZARVA) ORDER BY KOD) FROM mszkifej"),
              "24-00000= ,24-00001= ,24-00002= ,24-00003=L");
}

TEST_F(MonthClose, AcceptRefusalsAndAFailingWriteAdvanceNothing) {
    // The first two cases are refused by the check in advance. The other three pass it and fail
    // while writing; steps 3 and 4 belong to the third and fourth head table, whose name the
    // message must contain.
    struct Case {
        const char* name;
        const char* aktho;
        int failAtStep;        // 0: none
        bool breakSettingsRow; // the settings row's write fails for real
        const char* message;
    } cases[] = {
        {"December", "12", 0, false, "December hónapban az évváltás funkcióval kell a hónapot lezárni."},
        {"settings of another month", "05", 0, false, "nem a nyitott hónap"},
        {"third table fails", "03", 3, false, "mszkifej_ossz"},
        {"fourth table fails", "03", 4, false, "helyfej"},
        {"settings row fails", "03", 0, true, "system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings("2024", c.aktho, QDate(2024, 2, 29));
        // The cases share one database, so the heads of the previous case have to go before the
        // same numbers are inserted again.
        for (const QString& t : stock::lockedHeadTables())
            conn->exec("DELETE FROM " + t);
        heads("24-00001", QDate(2024, 3, 5), " ");
        heads("24-00002", QDate(2024, 1, 5), QString());
        const QString before = flags(), row = settingsRow();
        // Renaming the column makes the real settings write fail without the hook. The snapshot is
        // taken before this and the name is put back before the comparison, because settingsRow()
        // reads LEZARTHO itself.
        if (c.breakSettingsRow) conn->exec("ALTER TABLE `system` CHANGE LEZARTHO LEZARTHO_X DATE");
        stock::closingWriteStep() = [&](int step) {
            if (step == c.failAtStep) throw db::DbError("Table is marked as crashed");
        };
        const QString refusal = stock::acceptRefusal(*conn, "2024.03");
        const auto r = stock::acceptMonth(*conn, "2024.03");
        stock::closingWriteStep() = nullptr;
        if (c.breakSettingsRow) conn->exec("ALTER TABLE `system` CHANGE LEZARTHO_X LEZARTHO DATE");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
        // The check in advance cannot foresee a failing write, so it is empty exactly in the cases
        // that break during the accept.
        EXPECT_EQ(refusal.isEmpty(), c.failAtStep > 0 || c.breakSettingsRow);
        // The accept is all or nothing: when the fourth table fails, the tables before it must not
        // keep their 'L' while the settings still name month 03 as open.
        EXPECT_EQ(flags(), before);
        EXPECT_EQ(settingsRow(), row);
    }
}

// Posting is refused while the two months differ and passes once both are 2019.06. The refusal
// must leave neither a head nor a stock change, so KESZLET stays 10.
TEST_F(MonthClose, PostingsAreRefusedWhileAnEarlierMonthIsExamined) {
    addArticle({"A1", 10, 100});
    stock::setExaminedMonth("2019.05", "2019.06");
    const auto refused = post(receipt({line("A1", 1, 10)}));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("2019.05"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM kulbefej"), 0);
    EXPECT_EQ(article("A1", "KESZLET"), 10);
    stock::setExaminedMonth("2019.06", "2019.06");
    EXPECT_TRUE(post(receipt({line("A1", 1, 10)})).ok);
}

// ---- the year change

class YearChange : public MonthClose {
  protected:
    // The 'OLD' row shows whether the carry-over replaces lastrk, and the November row whether it
    // takes December only.
    void SetUp() override {
        MonthClose::SetUp();
        settings("2024", "12", QDate(2024, 11, 30));
        conn->exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET) VALUES ('OLD', '00001', 1)");
        conn->exec(
            "INSERT INTO zkeszlet (EVHO, RAKTARSZAM, CIKKSZAM, AVCIKKSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES "
            "('2024.12', '00001', 'A1', '00001A1', 4, 10, 40), "
            "('2024.12', '00002', 'A1', '00002A1', 1, 10, 10), "
            "('2024.11', '00001', 'A1', '00001A1', 9, 10, 90)");
        // Documents of 2024 (one head without lines, one undated) and of 2025.
        for (const auto& [head, line] :
             {std::pair{"kulbefej", "kbtet"}, std::pair{"mszkifej", "mktet"},
              std::pair{"mszkifej_ossz", "mktet_ossz"}, std::pair{"helyfej", "helytet"}}) {
            conn->exec(
                QStringLiteral("INSERT INTO %1 (KOD, DATUM) VALUES ('24-00001', '2024-03-01'), ('24-00002', "
                               "'2024-12-31'), ('24-00003', '2024-05-05'), ('24-00000', NULL), ('25-00001', "
                               "'2025-01-02')")
                    .arg(head));
            // Each line table starts with four rows, three of them of 2024, and each head table
            // with five. The counts after the interrupted purge rest on these numbers.
            conn->exec(QStringLiteral("INSERT INTO %1 (KOD, CIKKSZAM, KESZLET) VALUES ('24-00001', 'A1', 1), "
                                      "('24-00001', 'A1', 2), ('24-00002', 'A1', 3), ('25-00001', 'A1', 4)")
                           .arg(line));
        }
    }
    // Head and line tables alternate, and a number repeats once per line. GROUP_CONCAT over an
    // empty table is NULL, hence the IFNULL.
    QString documents() {
        QStringList out;
        for (const char* t :
             {"kulbefej", "kbtet", "mszkifej", "mktet", "mszkifej_ossz", "mktet_ossz", "helyfej", "helytet"})
            out << text(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(KOD ORDER BY KOD), '') FROM %1").arg(t));
        return out.join(" / ");
    }
};

TEST_F(YearChange, StepsRunInOrderAndOnce) {
    // Steps 2 and 1 refused while their conditions are missing.
    EXPECT_FALSE(stock::purgeRefusal(*conn, "2024").isEmpty());
    EXPECT_FALSE(stock::purgeYear(*conn, "2024", {}).ok);
    EXPECT_FALSE(stock::carryOverRefusal(*conn, "2023").isEmpty());
    EXPECT_TRUE(stock::carryOverRefusal(*conn, "2024").isEmpty());
    EXPECT_FALSE(stock::carryOverClosingStock(*conn, "2023").ok);
    // A refused carry-over must not have emptied lastrk already.
    EXPECT_EQ(text("SELECT CIKKSZAM FROM lastrk"), "OLD");

    ASSERT_TRUE(stock::carryOverClosingStock(*conn, "2024").ok);
    EXPECT_EQ(
        text("SELECT GROUP_CONCAT(CONCAT(RAKTARSZAM, CIKKSZAM, '=', KESZLET, '@', EGYSEGAR, '/', ERTEK) "
             "ORDER BY RAKTARSZAM) FROM lastrk"),
        "00001A1=4@10/40,00002A1=1@10/10");
    EXPECT_TRUE(stock::closingStockCarried(*conn, "2024"));

    int backups = 0;
    // The backup callback reports success with an empty string; any other text is its error. The
    // counter proves that it runs exactly once.
    const auto purged = stock::purgeYear(*conn, "2024", [&] {
        ++backups;
        return QString();
    });
    ASSERT_TRUE(purged.ok) << purged.message.toStdString();
    EXPECT_EQ(backups, 1);
    const QString only2025 =
        "25-00001 / 25-00001 / 25-00001 / 25-00001 / 25-00001 / 25-00001 / 25-00001 / 25-00001";
    EXPECT_EQ(documents(), only2025);

    ASSERT_TRUE(stock::newYearRefusal(*conn, "2024").isEmpty());
    const auto opened = stock::openNewYear(*conn, "2024");
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.message, "Az 2025 év megnyitása megtörtént.");
    EXPECT_EQ(settingsRow(), "2025|01|2024-12-31|25|00000");
    // The seed head with counter 0 goes into these three tables but not into mszkifej_ossz.
    for (const char* t : {"kulbefej", "mszkifej", "helyfej"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KOD = '25-00000'").arg(t)), 1) << t;
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_ossz WHERE KOD = '25-00000'"), 0);
    // Run again in the same session: refused, nothing advances.
    const auto again = stock::openNewYear(*conn, "2024");
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(settingsRow(), "2025|01|2024-12-31|25|00000");
    EXPECT_EQ(num("SELECT COUNT(*) FROM kulbefej WHERE KOD = '25-00000'"), 1);
    // After the restart, January of the new year does not open the next one.
    EXPECT_TRUE(stock::newYearRefusal(*conn, "2025").contains("december"));
    EXPECT_FALSE(stock::openNewYear(*conn, "2025").ok);
    EXPECT_EQ(settingsRow(), "2025|01|2024-12-31|25|00000");
    // The seed alone also refuses (the settings put back by hand).
    conn->exec("UPDATE `system` SET AKTEV = '2024'");
    EXPECT_TRUE(stock::newYearRefusal(*conn, "2024").contains("25-00000"));
}

// A number that a later head carries too (legacy data): the purge takes the
// year's head by its date, and the lines stay with the later head.
TEST_F(YearChange, PurgeKeepsTheLinesOfANumberALaterHeadCarries) {
    ASSERT_TRUE(stock::carryOverClosingStock(*conn, "2024").ok);
    // Only two of the four table pairs get the doubled number, so the other two show the normal
    // purge in the same run.
    for (const auto& [head, line] : {std::pair{"kulbefej", "kbtet"}, std::pair{"helyfej", "helytet"}}) {
        conn->exec(QStringLiteral("INSERT INTO %1 (KOD, DATUM) VALUES ('24-00001', '2025-01-03')").arg(head));
        conn->exec(
            QStringLiteral("INSERT INTO %1 (KOD, CIKKSZAM, KESZLET) VALUES ('24-00001', 'A1', 5)").arg(line));
    }
    const auto purged = stock::purgeYear(*conn, "2024", [] { return QString(); });
    ASSERT_TRUE(purged.ok) << purged.message.toStdString();
    EXPECT_TRUE(
        purged.message.startsWith("Törlés befejeződött. \nMegmaradtak a(z) 24-00001 számú bizonylatok "
                                  "tételei"))
        << purged.message.toStdString();
    // All three lines of 24-00001 stay, the two old ones and the new one, while the line of
    // 24-00002 goes.
    EXPECT_EQ(documents(), "24-00001,25-00001 / 24-00001,24-00001,24-00001,25-00001 / 25-00001 / 25-00001 / "
                           "25-00001 / 25-00001 / 24-00001,25-00001 / 24-00001,24-00001,24-00001,25-00001");
    // The list of numbers cannot tell which of the two heads survived; the date can.
    EXPECT_EQ(text("SELECT DATUM FROM kulbefej WHERE KOD = '24-00001'"), "2025-01-03");
}

TEST_F(YearChange, PurgeCutShortCompletesOnReRunAndAFailedBackupDeletesNothing) {
    ASSERT_TRUE(stock::carryOverClosingStock(*conn, "2024").ok);
    const QString all = documents();
    const auto noBackup = stock::purgeYear(*conn, "2024", [] { return QStringLiteral("a lemez megtelt"); });
    EXPECT_FALSE(noBackup.ok);
    EXPECT_TRUE(noBackup.message.contains("a lemez megtelt"));
    EXPECT_EQ(documents(), all);

    // Killed after the issue lines went and before their heads.
    stock::closingWriteStep() = [](int step) {
        if (step == 3) throw db::DbError("Lost connection to server during query");
    };
    const auto cut = stock::purgeYear(*conn, "2024", [] { return QString(); });
    EXPECT_FALSE(cut.ok);
    // Three of the four issue lines are gone and all five heads are still there: the interrupted
    // purge is not rolled back, and the second run has to finish from this state.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet"), 1);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 5);
    // With the hook still set, the second run would stop at the same step.
    stock::closingWriteStep() = nullptr;
    ASSERT_TRUE(stock::purgeYear(*conn, "2024", [] { return QString(); }).ok);
    EXPECT_EQ(documents(),
              "25-00001 / 25-00001 / 25-00001 / 25-00001 / 25-00001 / 25-00001 / 25-00001 / 25-00001");
}

} // namespace
