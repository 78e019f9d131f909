// The fixed Hungarian formats every layer converts with.
#include "platform/base/huformat.h"
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Each case runs through parseDate(): all parts must have their full width and one kind of
// separator, with a closing point and outer blanks allowed. So "2019.6.2" and "2019.06-02" are
// refused, and "2019.02.29" too, as 2019 is no leap year.
TEST(Regional, DatesInTheHungarianShortAndEditForms) {
    EXPECT_EQ(hu::shortDate(QDate(2019, 6, 2)), "2019.06.02.");
    EXPECT_EQ(hu::shortDate(QDate()), "1899.12.30."); // an empty date is day 0
    EXPECT_EQ(hu::editDate(QDate(2019, 6, 2)), "2019.06.02");
    EXPECT_EQ(hu::editDate(QDate()), "");
    struct {
        const char* text;
        QDate date; // null = refused
    } cases[] = {{"2019.06.02", QDate(2019, 6, 2)},
                 {"2019.06.02.", QDate(2019, 6, 2)},
                 {" 2019-06-02 ", QDate(2019, 6, 2)},
                 {"2019.02.29", QDate()},
                 {"2019.6.2", QDate()},
                 {"2019.06-02", QDate()},
                 {"", QDate()},
                 {"abcd.ef.gh", QDate()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = hu::parseDate(QString::fromUtf8(c.text));
        // A null expected date is invalid, so this one comparison covers both outcomes; the value
        // is read only when there is one.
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
    // Blanks part the whole digits in threes from the right, and the second argument fixes the
    // decimals: 1234567.5 with 2 becomes "1 234 567,50".
    EXPECT_EQ(hu::grouped(1234567.5, 2), "1 234 567,50");
    EXPECT_EQ(hu::grouped(-1234, 0), "-1 234");
    struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"12,5", 12.5},     {"12.5", 12.5},        {"1 234,5", 1234.5},    {"-3", -3.0},
                 {"", std::nullopt}, {"abc", std::nullopt}, {"1,2,3", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares optionals: a refused text equals only nullopt, so a refusal read as 0 would
        // fail here.
        EXPECT_EQ(hu::parseNumber(QString::fromUtf8(c.text)), c.value);
    }
    // Ties go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2. 2.6 is no tie and goes to 3.
    // The first entry spells out std::pair because bare braces alone give the loop no type to
    // deduce.
    for (const auto& [in, out] : {std::pair{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {-2.5, -2.0}, {2.6, 3.0}}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(hu::roundHalfEven(in), out);
    }
}

TEST(Regional, OddNumbersAndDatesAreRefusedOrWrittenInFull) {
    // Typed texts that are no amounts.
    for (const char* text : {"nan", "NaN", "inf", "-inf", "+Infinity", "1e400", "--1", "0x10", "1,5e", "."}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(hu::parseNumber(QString::fromUtf8(text)).has_value());
    }
    // Large magnitudes are spelled out with all their digits.
    EXPECT_EQ(hu::number(1e63), "1" + QString(63, '0'));
    // 1.5e20 is 15 followed by 19 zeros, with no exponent and no blanks between thousands.
    EXPECT_EQ(hu::number(-1.5e20), "-15" + QString(19, '0'));
    EXPECT_EQ(hu::number(1e300).size(), 301);
    EXPECT_EQ(hu::number(123456789012345.0), "123456789012345");
    EXPECT_EQ(hu::number(0.00001), "0,00001");
    EXPECT_EQ(hu::number(5.551115123125783e-17), "0"); // the dust of float sums reads 0
    for (double v : {1e63, -2.5e40, 1e16, 123.456, -0.001}) {
        SCOPED_TRACE(v);
        const auto back = hu::parseNumber(hu::number(v));
        ASSERT_TRUE(back.has_value());
        // Writing and reading must undo each other, or a value shown and saved again would change.
        EXPECT_DOUBLE_EQ(*back, v);
    }
    // Whole numbers only within their range, and never from nan.
    EXPECT_EQ(hu::toInteger(2.5), 2);
    // A tie again goes to the even neighbour, -3.5 to -4, which lies within the given bounds of
    // -10 and 10.
    EXPECT_EQ(hu::toInteger(-3.5, -10, 10), -4);
    EXPECT_FALSE(hu::toInteger(1e19).has_value());
    // A double cannot hold 9223372036854775807; the literal becomes 2^63, one more than the
    // largest qint64. A plain "not greater than the maximum" test done in doubles would let it
    // through.
    EXPECT_FALSE(hu::toInteger(9223372036854775807.0).has_value());
    EXPECT_FALSE(hu::toInteger(std::nan("")).has_value());
    EXPECT_FALSE(hu::toInteger(40000, -32768, 32767).has_value());

    // Dates: digits only, and a date read back from its own text is the same date.
    for (const char* text : {"-201.01.01", "+201.01.01", "2019.+1.01", "2019.01.+1", "2019. 1.01",
                             "0000.01.01", "2019.01.-1", "２０１９.01.01"}) {
        SCOPED_TRACE(text);
        // Signs and blanks inside a part, which a general number conversion may accept, are
        // refused, as are full-width digits, which count as digits in Unicode. QDate has no year
        // 0.
        EXPECT_FALSE(hu::parseDate(QString::fromUtf8(text)).has_value());
    }
    for (const char* text : {"0001.01.01", "9999.12.31", "2024.02.29", "1899.12.30"}) {
        SCOPED_TRACE(text);
        const auto d = hu::parseDate(QString::fromUtf8(text));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(hu::editDate(*d), QString::fromUtf8(text));
        // The short form adds a closing point, which parseDate() must accept. 1899.12.30 is also
        // what shortDate() writes for a null date, so reading that text back gives a real date,
        // not a null one.
        EXPECT_EQ(hu::parseDate(hu::shortDate(*d)), d);
    }
}

// One appended row serves all the cases and is never posted: the range check belongs to setValue()
// itself, which throws before the field changes.
TEST(Regional, IntegerFieldsRefuseWhatDoesNotFit) {
    db::MemTable t;
    t.addField("I", db::FieldType::Integer);
    t.addField("SI", db::FieldType::SmallInt);
    t.addField("LW", db::FieldType::LongWord);
    t.open();
    t.append();
    struct {
        const char* field;
        QVariant value;
        qint64 stored; // -1 = refused
    } cases[] = {
        {"I", "2147483647", 2147483647},
        {"I", "2147483648", -1},
        {"I", "-2147483648", -2147483648LL},
        {"I", "1e300", -1},
        {"I", "nan", -1},
        {"I", 1e30, -1},
        {"I", "12,5", 12},
        {"SI", "32767", 32767},
        {"SI", "40000", -1},
        {"LW", "4294967295", 4294967295LL},
        {"LW", "-1", -1},
        {"LW", "1 000", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        // A known value goes in first, so a refused write can be seen to leave it and an accepted
        // one to replace it.
        t.field(c.field).setAsInteger(7);
        // Since -1 marks a refusal, no case here can expect -1 as a stored value.
        if (c.stored == -1) {
            EXPECT_THROW(t.field(c.field).setValue(c.value), db::DbError);
            EXPECT_EQ(t.field(c.field).asInteger(), 7); // the old value stays
        } else {
            t.field(c.field).setValue(c.value);
            EXPECT_EQ(t.field(c.field).asInteger(), c.stored);
        }
    }
}

TEST(Regional, KeysIgnoreCaseAndTrailingBlanksAndSortInHungarian) {
    EXPECT_TRUE(hu::sameKey("A1  ", "a1"));
    EXPECT_FALSE(hu::sameKey("A", "A1"));
    EXPECT_FALSE(hu::sameKey(" a1", "a1")); // leading blanks count
    EXPECT_LT(hu::sortKey("Alma"), hu::sortKey("árpa"));
    EXPECT_LT(hu::sortKey("Ostya"), hu::sortKey("Öntet"));
    // By character code Ö comes after P, so comparing the plain texts would fail here; the sort
    // key puts it between O and P.
    EXPECT_LT(hu::sortKey("Öntet"), hu::sortKey("Pite"));
    EXPECT_LT(hu::sortKey("Uborka"), hu::sortKey("Üröm"));
}

} // namespace
