#include "platform/report/formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct MaskCase {
    const char* mask;
    double value;
    const char* expected;
};

// The masks and format strings of the lists, with Hungarian separators.
TEST(Formatter, MasksAndFormatStrings) {
    const MaskCase cases[] = {
        {"0.000", 1.23456, "1,235"},
        {"0.000", 0, "0,000"},
        {"0.00", 2.675, "2,68"},  // half away from zero on 15 digits
        {"0.00", -0.001, "0,00"}, // no negative zero
        {"0.0", 0.05, "0,1"},
        {"0.00-", 5, "5,00"}, // no amount ends in a bare minus
        {"0.00-", -6.73, "-6,73"},
        {"0.00 Ft", 12.5, "12,50 Ft"},
        {"###,###.- Ft", 12345.6, "12 346,- Ft"}, // whole forints
        {"###,###.- Ft", 1234567, "1 234 567,- Ft"},
        {"###,###,###.- Ft", 0, "0,- Ft"}, // no forced digit, yet the suffix needs one
        {"###,###,##0.00 Ft", 1234.5, "1 234,50 Ft"},
        {"###,###,##0.00 Ft", 0.5, "0,50 Ft"},
        {"###,###,###.##- Ft", 1234.5, "1 234,5 Ft"},
        {"# ### ##0.00 Ft", 1234567.5, "1 234 567,50 Ft"},
        {"# ### ##0.00 Ft", 12.5, "  12,50 Ft"}, // blanks of the mask are literal
        {"########.##-", 1234.5, "1234,5"},
        {"########.##-", 3, "3,-"},
        {"### ### ##0..-", 1234567, "1 234 567,-"},
        {"### ### ##0..-", -8535912, "-8 535 912,-"},
        {"00.00 %", 5.25, "05,25 %"},
        {"0. adag", 4, "4 adag"},
        {"0. adag", 4.5, "5 adag"},
        {"#### fő", 25, "25 fő"},
        {"##0.", 3.4, "3"},
        {"#.##", 0, ""},
        {"0,00 Ft", 5.25, "005 Ft"}, // "," groups, it is no decimal point
        {"#,##0", 1234567.8, "1 234 568"},
        {".00", 12.5, "12,50"},
        {"0;(0);nulla", -5, "(5)"},
        {"0;(0);nulla", 0.2, "nulla"},
        {"0.00;;-", -5, "-5,00"}, // an empty section prints as the first
        {"0.00;;-", 0, "-"},
        {"\"Ft \"0", 7, "Ft 7"},
        {"", 0.1 + 0.2, "0,3"},
        {"", 1234.5, "1234,5"},
        {"###,###,##0.00 Ft", 1e300, "1E+300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + std::to_string(c.value));
        EXPECT_EQ(report::formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected));
    }

    struct SpecCase {
        const char* format;
        QVariant value;
        const char* expected;
    };
    const SpecCase specs[] = {
        {"%9.2N", 1234.5, " 1 234,50"},
        {"%9.0N", 1234567.4, "1 234 567"},
        {"%4.0N", 5000.0, "5 000"},
        {"%4.0N", 52.5, "  53"},
        {"%3.2N", 0.5, "0,50"},
        {"%3.0N", -12.0, "-12"},
        {"%7d", 42, "     42"},
        {"%-5d|", 42, "42   |"},
        {"%.3d", 7, "007"},
        {"%.2f", 3.14159, "3,14"},
        {"%m", 1500.0, "1 500,00 Ft"},
        {"%.3s", QStringLiteral("abcdef"), "abc"},
        {"%x", 255, "FF"},
        {"E:%4.0N(Kj)", 830.4, "E: 830(Kj)"},
        {"100%%", 1, "100%"},
        {"%q", 1, "%q"},
    };
    for (const auto& c : specs) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(report::formatText(QString::fromUtf8(c.format), {c.value}), QString::fromUtf8(c.expected));
    }
}

TEST(Formatter, ValuesByType) {
    EXPECT_EQ(report::formatValue(QString(), QDate(2019, 6, 2)), QStringLiteral("2019.06.02."));
    EXPECT_EQ(report::formatValue(QStringLiteral("yyyy.mm.dd"), QDate(2019, 6, 2)),
              QStringLiteral("2019.06.02"));
    EXPECT_EQ(report::formatValue(QStringLiteral("hh:nn"), QDateTime(QDate(2019, 6, 2), QTime(7, 5))),
              QStringLiteral("07:05"));
    EXPECT_EQ(report::formatValue(QStringLiteral("0.00"), QVariant(3)), QStringLiteral("3,00"));
    EXPECT_EQ(report::formatValue(QStringLiteral("%7d"), QVariant(3)), QStringLiteral("      3"));
    EXPECT_EQ(report::formatValue(QStringLiteral("0.00"), QVariant()), QString());
    EXPECT_EQ(report::formatValue(QString(), QStringLiteral("szöveg")), QStringLiteral("szöveg"));
}

// The number format an exported column gets for a mask: it must show what
// the mask shows (no bare "5." for "0. adag", no 1000-fold scaling by a
// trailing ",", sections kept).
TEST(Formatter, SpreadsheetFormats) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.000", "0.000"},
        {"###,###.- Ft", "###,###\",- Ft\""},
        {"0.00-", "0.00"},
        {"0. adag", "0\" adag\""},
        {"### ### ##0..-", "###,###,##0\",-\""}, // blanks between digits group
        {"# ### ##0.00 Ft", "#,###,##0.00\" Ft\""},
        {"00.00 %", "00.00\" %\""}, // a quoted "%" does not multiply by 100
        {"#,##0.00 Ft", "#,##0.00\" Ft\""},
        {"0,", "#,0"},
        {"0;(0);nulla", "0;\"(\"0\")\";\"nulla\""},
        {"0.00;;-", "0.00;-0.00;\"-\""},
        {"#### fő", "####\" fő\""},
        {"szöveg", ""},
    };
    for (const auto& [mask, code] : cases) {
        SCOPED_TRACE(mask);
        EXPECT_EQ(report::spreadsheetFormat(QString::fromUtf8(mask)), QString::fromUtf8(code));
    }
}

// A figure kept as a mask prints it: the same text, and 0 for what prints as zero.
TEST(Formatter, RoundedAsPrinted) {
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {3.7e-7, 2, 0},    {-5.6e-17, 2, 0}, {0.004999, 2, 0},   {-0.0049, 2, 0}, // no negative zero
        {2.675, 2, 2.68},  {1.005, 2, 1.01}, {-6.725, 2, -6.73}, {0.0005, 3, 0.001},
        {1234.5, 0, 1235}, {12.5, 2, 12.5},  {1e300, 2, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.decimals));
        const double r = report::roundAsPrinted(c.value, c.decimals);
        EXPECT_EQ(r, c.expected);
        EXPECT_FALSE(std::signbit(r) && r == 0);
        const QString mask = c.decimals == 0 ? QStringLiteral("0") : "0." + QString(c.decimals, '0');
        EXPECT_EQ(report::formatFloat(mask, r), report::formatFloat(mask, c.value));
    }
    // Values at and beside the halves of the last place, of every size: the
    // rounded value is the number the print shows.
    std::mt19937_64 random(96);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = int(random() % 4);
        const double scale = std::pow(10.0, decimals);
        const double half =
            (double(random() % 100000000) + 0.5) / std::pow(10.0, double(random() % 9)) / scale;
        const double beside = random() % 2 ? std::nextafter(half, random() % 2 ? 1e300 : -1e300)
                                           : half + (double(random() % 1000) / 1000 - 0.5) / scale;
        const double value = random() % 2 ? beside : -beside;
        const QString mask = decimals == 0 ? QStringLiteral("0") : "0." + QString(decimals, '0');
        const QString printed = report::formatFloat(mask, value);
        ASSERT_EQ(report::roundAsPrinted(value, decimals), QString(printed).replace(',', '.').toDouble())
            << printed.toStdString() << " " << value;
    }
}

// What a list prints without a format, and what the exports read back
// from a printed text: the number and the look of its column.
TEST(Formatter, PrintTextsAndTheirNumbers) {
    EXPECT_EQ(report::printText(QString(), 5.58286666666667), "5,583");
    EXPECT_EQ(report::printText(QString(), 2.0), "2");
    EXPECT_EQ(report::printText(QString(), -0.0004), "0");
    EXPECT_EQ(report::printText(QString(), QVariant(qlonglong(12345678901))), "12345678901");
    EXPECT_EQ(report::printText(QStringLiteral("0.00"), 2.675), "2,68");

    const struct {
        const char* text;
        double value;
        const char* format; // "" = not a number
    } cases[] = {
        {"1 234,50", 1234.5, "#,##0.00"},
        {"  12,50 Ft", 12.5, "0.00\" Ft\""},
        {"-13 172,28 Ft", -13172.28, "#,##0.00\" Ft\""},
        {"11 160,-", 11160, "#,##0\",-\""},
        {"05,25 %", 5.25, "0.00\" %\""},
        {"-5", -5, "0"},
        {"0010000028", 10000028, "0"}, // the caller decides whether digits are a code
        {"1,5 kg", 0, ""},
        {"12.5", 0, ""},
        {"###", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto n = report::readPrintedNumber(QString::fromUtf8(c.text));
        ASSERT_EQ(n.has_value(), *c.format != 0);
        if (!n) continue;
        EXPECT_DOUBLE_EQ(n->value, c.value);
        EXPECT_EQ(report::spreadsheetFormat(*n), QString::fromUtf8(c.format));
    }
}

} // namespace
