// Weeks of a year and the days of the calendar as tables of cases.
#include "helpers.h"
#include "master/calendar.h"
#include "master/weeks.h"

#include <gtest/gtest.h>

// Checks the conversions between years, weeks, days and their text codes, first as plain functions
// over tables of cases and then through the database tables filled from them. The week and day
// codes are zero-padded, so their text order is also their calendar order, which the database
// checks at the end rely on.
TEST(Weeks, IsoMondayOfAWeek) {
    struct Case {
        int year, week;
        QDate monday; // null: the year has no such week
    } cases[] = {
        {2019, 1, QDate(2018, 12, 31)}, // week 1 may begin in the old year
        {2021, 1, QDate(2021, 1, 4)},   // … or after New Year
        {2019, 22, QDate(2019, 5, 27)},
        {2020, 53, QDate(2020, 12, 28)},
        {2019, 53, QDate()}, // 2019 has 52 weeks
        {2019, 0, QDate()},
        {2019, 54, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.year).arg(c.week).toStdString());
        const auto m = weeks::isoMonday(c.year, c.week);
        // A missing result becomes a null date, which equals the null date in the table, so weeks
        // that exist and weeks that do not share one comparison.
        EXPECT_EQ(m.value_or(QDate()), c.monday);
    }
    EXPECT_EQ(weeks::weekCode(7), "07 hét");
    EXPECT_EQ(weeks::weekOf("53 hét"), 53);
}

// The same day code is tried in two years: 06.03 is a Monday in 2019 and a Wednesday in 2020,
// since 2020's leap day shifts it by two weekdays.
TEST(Calendar, WeekdayNamesOfDaysInAYear) {
    struct Case {
        const char* year;
        const char* code;
        const char* name;
    } cases[] = {
        {"2019", "06.03", "Hétfő"},    {"2020", "06.03", "Szerda"},
        {"2019", "06.04", "Kedd"},     {"2019", "06.06", "Csütörtök"},
        {"2019", "06.07", "Péntek"},   {"2019", "06.08", "Szombat"},
        {"2019", "06.09", "Vasárnap"}, {"2020", "02.29", "Szombat"},
        {"2019", "02.29", ""}, // not a day of a common year
        {"abc", "01.01", ""},  // a year box that is no year
        {"19", "01.01", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(calendar::dayName(QString::fromLatin1(c.year), QString::fromLatin1(c.code)),
                  QString::fromUtf8(c.name));
    }
    // The list takes no year, so it has to hold 02.29 as well: 366 codes. Whether that day exists
    // in a given year is left to dayName.
    const QStringList codes = calendar::yearDayCodes();
    EXPECT_EQ(codes.size(), 366);
    EXPECT_EQ(codes.first(), "01.01");
    EXPECT_EQ(codes.last(), "12.31");
    EXPECT_TRUE(codes.contains("02.29"));
    EXPECT_EQ(calendar::fullDate("2019", "06.03"), "2019.06.03.");
    EXPECT_EQ(calendar::dayCode(QDate(2019, 6, 3)), "06.03");
}

using WeekTable = SchemaTest;

TEST_F(WeekTable, EmptyWeekAndDayTablesAreFilledOnce) {
    EXPECT_EQ(calendar::fillDays(*conn), 366);
    // A second fill must add nothing; the return value is the number of rows added.
    EXPECT_EQ(calendar::fillDays(*conn), 0);
    // The underscore stands for exactly one character, so the pattern picks the ten codes 02.20 to
    // 02.29.
    EXPECT_EQ(conn->scalar("SELECT GROUP_CONCAT(KOD ORDER BY KOD) FROM naptar1 WHERE KOD LIKE '02.2_' OR "
                           "KOD = '12.31'")
                  .toString(),
              "02.20,02.21,02.22,02.23,02.24,02.25,02.26,02.27,02.28,02.29,12.31");
    EXPECT_EQ(weeks::fillWeeks(*conn), 53);
    EXPECT_EQ(weeks::fillWeeks(*conn), 0);
    EXPECT_EQ(codetest::count(*conn, "SELECT COUNT(*) FROM hetek"), 53);
    EXPECT_EQ(conn->scalar("SELECT MIN(KOD) FROM hetek").toString(), "01 hét");
    // MAX compares text; without the leading zero "9 hét" would come out above "53 hét".
    EXPECT_EQ(conn->scalar("SELECT MAX(KOD) FROM hetek").toString(), "53 hét");
}
