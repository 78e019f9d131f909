/*
 * Checks small helpers for text, rounding, column letters and dates against fixed inputs, then
 * routines that work on database rows. The first group calls the functions directly and needs no
 * database. The second runs on a fixture that builds two small tables before each test; its
 * counter test passes the fixture's connection to the routines and reads the stored value back
 * through it.
 */
#include "common/alap.h"
#include "common/settings_load.h"
#include "common/shared_routines.h"
#include "support/testdb.h"

#include <cmath>

namespace {

TEST(Alap, ZeroFillAndCodeSlices) {
    // The width is a minimum, so 123456 at width 5 stays whole. Zeros go before the finished text,
    // sign included: -5 at width 4 gives "00-5".
    struct {
        qint64 value;
        int width;
        const char* text;
    } fills[] = {{7, 5, "00007"}, {123456, 5, "123456"}, {-5, 4, "00-5"}, {0, 1, "0"}, {42, 0, "42"}};
    for (const auto& c : fills) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(nullakkal_kiegeszites(c.value, c.width), c.text);
    }
    // The start position counts from 1, so 4 skips "19-". The slice is five characters long:
    // shorter text is filled with spaces, longer text is cut.
    EXPECT_EQ(kodresz_vagas("19-00012", 4), "00012");
    EXPECT_EQ(kodresz_vagas("AB", 1), "AB   ");
    EXPECT_EQ(kodresz_vagas("ABCDEFGH", 1), "ABCDE");
}

TEST(SharedRoutines, RoundingToZeroOrFive) {
    // Results are the nearest multiple of five: 17.4 gives 15, 17.9 gives 20. The midpoints 2.5
    // and 12.5 go down, to 0 and 10, and negative values mirror positive ones.
    struct {
        double in, out;
    } cases[] = {{12, 10},   {13, 15}, {17.4, 15}, {17.9, 20}, {18, 20}, {20, 20},     {12.5, 10},
                 {13.5, 15}, {0.4, 0}, {-13, -15}, {-18, -20}, {0, 0},   {1237, 1235}, {2.5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(routines::otrekerekites(c.in), c.out);
    }
}

TEST(SharedRoutines, ColumnLettersAndQuotes) {
    // Two letters count in base 26: AQ is 1 * 26 + 17 = 43. AR, lower case and empty text give 0,
    // which is no column number.
    struct {
        const char* letters;
        int n;
    } cols[] = {{"A", 1}, {"Z", 26}, {"AA", 27}, {"AQ", 43}, {"AR", 0}, {"a", 0}, {"", 0}};
    for (const auto& c : cols) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(routines::od(c.letters), c.n);
    }
    EXPECT_EQ(routines::idezojel_vagas("\"C:\\mentes\\a.zip\""), "C:\\mentes\\a.zip");
    EXPECT_EQ(routines::idezojel_vagas("a.zip"), "a.zip");
    EXPECT_EQ(routines::vagas("\"abc\""), "abc");
}

TEST(SettingsLoad, OpenMonthFromLastClosedDay) {
    // The open month follows the month of the closed day, so December 2018 opens 2019.01. A null
    // date behaves like a closing in December 1899.
    struct {
        QDate lezartho;
        const char* open;
        const char* closed;
    } cases[] = {{QDate(2019, 4, 30), "2019.05", "2019.04"},
                 {QDate(2019, 1, 31), "2019.02", "2019.01"},
                 {QDate(2018, 12, 31), "2019.01", "2018.12"},
                 {QDate(2020, 2, 29), "2020.03", "2020.02"},
                 {QDate(), "1900.01", "1899.12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        const auto m = settingsload::deriveMonths(c.lezartho);
        EXPECT_EQ(m.akthonap, c.open);
        EXPECT_EQ(m.lezarthonap, c.closed);
    }
}

TEST(SharedRoutines, DateFormatCheck) {
    EXPECT_TRUE(routines::datumforma_uzenetek("2019.06.02.").isEmpty());
    EXPECT_EQ(routines::datumforma_uzenetek("2019.06.02").size(), 1);  // 10 characters
    EXPECT_EQ(routines::datumforma_uzenetek("2019-06-02.").size(), 1); // wrong separator
    // Ten characters and no dots break both rules, so both messages come, the one on the format
    // first.
    const QStringList both = routines::datumforma_uzenetek("02/06/2019");
    ASSERT_EQ(both.size(), 2);
    EXPECT_TRUE(both[0].startsWith("Hibás az operációs rendszer dátum formátuma."));
    EXPECT_TRUE(both[1].startsWith("Hibás az operációs rendszer dátum formátumában az elválasztó jel (.)"));
}

class RoutinesDb : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn->exec(
            "CREATE TABLE cikktorzs (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(11), HULLADEK DOUBLE, "
            "SZAR03 DOUBLE, SZAR04 DOUBLE)");
        // Code 101 is the beginning of 1011, so a lookup by prefix would show up. The NULL in
        // SZAR04 makes 101 the case of a month without its own rate.
        conn->exec("INSERT INTO cikktorzs (KOD, HULLADEK, SZAR03, SZAR04) VALUES ('101', 10, 12.5, NULL), "
                   "('1011', 30, 40, 50)");
        conn->exec("CREATE TABLE `system` (id INT AUTO_INCREMENT PRIMARY KEY, OSTERMKOD VARCHAR(5), IDOKOD "
                   "VARCHAR(5))");
        conn->exec("INSERT INTO `system` (OSTERMKOD, IDOKOD) VALUES ('00041', '00009')");
    }
};

TEST_F(RoutinesDb, WasteRateOfTheOpenMonth) {
    EXPECT_EQ(routines::szarkereso(*conn, "101", "2019.03"), 12.5);
    EXPECT_EQ(routines::szarkereso(*conn, "101", "2019.04"), 10.0); // empty month: HULLADEK
    EXPECT_EQ(routines::szarkereso(*conn, "10", "2019.03"), 0.0);   // no prefix match
    EXPECT_EQ(routines::szarkereso(*conn, "1011", "2019.04"), 50.0);
}

TEST_F(RoutinesDb, CountersInTheSettingsRow) {
    // The routine raises the stored number, writes it back and returns it.
    EXPECT_EQ(routines::ostermkodker(*conn), "00042");
    EXPECT_EQ(conn->scalar("SELECT OSTERMKOD FROM `system`").toString(), "00042");
    // The returned code has one more character than the stored one: 00009 becomes "00010" in the
    // row and "000100" for the caller.
    EXPECT_EQ(routines::idokodker(*conn), "000100");
    EXPECT_EQ(conn->scalar("SELECT IDOKOD FROM `system`").toString(), "00010");
    // NULL counts as zero, so numbering starts at 00001.
    conn->exec("UPDATE `system` SET OSTERMKOD = NULL");
    EXPECT_EQ(routines::ostermkodker(*conn), "00001");
    conn->exec("UPDATE `system` SET OSTERMKOD = 'x1'");
    // Text that is not a number raises an error, and the row keeps its value.
    EXPECT_THROW(routines::ostermkodker(*conn), db::DbError);
    EXPECT_EQ(conn->scalar("SELECT OSTERMKOD FROM `system`").toString(), "x1");
}

} // namespace
