// The fixed Hungarian formats every layer converts with.
#include "platform/base/huformat.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(Regional, DatesInTheHungarianShortAndEditForms) {
    EXPECT_EQ(hu::shortDate(QDate(2019, 6, 2)), "2019.06.02.");
    EXPECT_EQ(hu::shortDate(QDate()), "1899.12.30."); // an empty date is day 0
    EXPECT_EQ(hu::editDate(QDate(2019, 6, 2)), "2019.06.02");
    EXPECT_EQ(hu::editDate(QDate()), "");
    struct {
        const char* text;
        QDate date; // null = refused
    } cases[] = {{"2019.06.02", QDate(2019, 6, 2)}, {"2019.06.02.", QDate(2019, 6, 2)},
                 {" 2019-06-02 ", QDate(2019, 6, 2)}, {"2019.02.29", QDate()},
                 {"2019.6.2", QDate()},                {"2019.06-02", QDate()},
                 {"", QDate()},                        {"abcd.ef.gh", QDate()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = hu::parseDate(QString::fromUtf8(c.text));
        EXPECT_EQ(d.has_value(), c.date.isValid());
        if (d) {
            EXPECT_EQ(*d, c.date);
        }
    }
    // Month and day keys are prefixes of the short date, which sorts by time.
    EXPECT_LT(hu::shortDate(QDate(2019, 9, 30)), hu::shortDate(QDate(2019, 10, 1)));
}

TEST(Regional, NumbersWithDecimalCommaAndBlankThousands) {
    EXPECT_EQ(hu::number(12.5), "12,5");
    EXPECT_EQ(hu::number(3), "3");
    EXPECT_EQ(hu::number(-0.25), "-0,25");
    EXPECT_EQ(hu::fixed(2.5, 2), "2,50");
    EXPECT_EQ(hu::grouped(1234567.5, 2), "1 234 567,50");
    EXPECT_EQ(hu::grouped(-1234, 0), "-1 234");
    struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"12,5", 12.5}, {"12.5", 12.5}, {"1 234,5", 1234.5}, {"-3", -3.0},
                 {"", std::nullopt}, {"abc", std::nullopt}, {"1,2,3", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hu::parseNumber(QString::fromUtf8(c.text)), c.value);
    }
    for (const auto& [in, out] : {std::pair{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {-2.5, -2.0}, {2.6, 3.0}}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(hu::roundHalfEven(in), out);
    }
}

TEST(Regional, KeysIgnoreCaseAndTrailingBlanksAndSortInHungarian) {
    EXPECT_TRUE(hu::sameKey("A1  ", "a1"));
    EXPECT_FALSE(hu::sameKey("A", "A1"));
    EXPECT_FALSE(hu::sameKey(" a1", "a1")); // leading blanks count
    EXPECT_LT(hu::sortKey("Alma"), hu::sortKey("árpa"));
    EXPECT_LT(hu::sortKey("Ostya"), hu::sortKey("Öntet"));
    EXPECT_LT(hu::sortKey("Öntet"), hu::sortKey("Pite"));
    EXPECT_LT(hu::sortKey("Uborka"), hu::sortKey("Üröm"));
}

} // namespace
