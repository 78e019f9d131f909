// Numbering of articles, partners and employees, and the VAT-rate check.
#include "master/article_codes.h"
#include "master/articles_error.h"
#include "master/serial_codes.h"
#include "master/vat_check.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

// Puts the codes in the form in which nextArticleCode looks them up. Raw codes in the set would
// miss a match that differs only in case or trailing blanks.
QSet<QString> keys(const QStringList& codes) {
    QSet<QString> out;
    for (const QString& c : codes)
        out.insert(articles::codeKey(c));
    return out;
}

// A code is a group of three characters and a serial of eight digits: "00200000150" is group 002,
// serial 150. The next code adds 10 to the current serial and goes on in tens while the result is
// taken.
TEST(ArticleCodes, NextCodeFollowsTheCurrentArticle) {
    struct Case {
        const char* name;
        const char* current;
        QStringList existing;
        const char* expected;
    };
    // The last case guards the width: 9999990 + 10 = 10000000 fills all eight digits, so the
    // serial has to be joined to the group as text and not cut to seven digits.
    const Case cases[] = {
        {"empty table starts group 001 at serial 20", "", {}, "00100000020"},
        {"serial + 10 of the current row", "00200000150", {"00200000150"}, "00200000160"},
        {"taken serials are stepped over", "00200000150", {"00200000150", "00200000160"}, "00200000170"},
        {"the current row counts, not the group's highest",
         "00200000150",
         {"00200000150", "00200000900"},
         "00200000160"},
        {"existing codes match in any case and with trailing blanks",
         "A0100000010",
         {"a0100000020 ", "A0100000010"},
         "A0100000030"},
        {"a non-numeric serial continues after the group's highest number",
         "003ALMA",
         {"003ALMA", "00300000040", "00400000990"},
         "00300000050"},
        {"a group without numbered codes starts at 20", "005X", {"005X"}, "00500000020"},
        {"the serial never shrinks to the bare group: 9 999 990 + 10 keeps eight digits",
         "00109999990",
         {"00109999990"},
         "00110000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(articles::nextArticleCode(QString::fromLatin1(c.current), keys(c.existing)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(ArticleCodes, FullGroupIsRefused) {
    // 99999990 + 10 would need nine digits, so the call throws instead of running over into
    // another group or a longer code.
    EXPECT_THROW(articles::nextArticleCode("00799999990", keys({"00799999990"})), articles::Refused);
    // The last free serial is still given.
    EXPECT_EQ(articles::nextArticleCode("00799999980", keys({"00799999980"})), "00799999990");
}

// Runs the overload that takes a connection and reads the existing codes from cikktorzs itself.
class ArticleCodesDb : public SchemaTest {};

TEST_F(ArticleCodesDb, ExistingCodesComeFromTheWholeTable) {
    conn->exec("INSERT INTO cikktorzs (KOD) VALUES ('00200000150'), ('00200000160'), ('00300000170')");
    // 160 is taken in group 002, so the result is 170. The 170 of group 003 does not stand in the
    // way, because the whole code is compared.
    EXPECT_EQ(articles::nextArticleCode(*conn, "00200000150"), "00200000170");
    EXPECT_EQ(articles::nextArticleCode(*conn, ""), "00100000020");
}

// The result is the highest valid number plus one, padded with zeros to the width. Gaps are left
// alone, since a freed code must not go to someone else.
TEST(SerialCodes, HighestNumberPlusOne) {
    struct Case {
        const char* name;
        QStringList codes;
        int width;
        std::optional<QString> expected;
    };
    // " 00013 " counts despite its blanks, so 14 follows. "1234567" is longer than five characters
    // and is ignored. After 99999 the next number would need six digits, so there is no result.
    const Case cases[] = {
        {"empty table", {}, 5, QString("00001")},
        {"after 00041", {"00001", "00041", "00007"}, 5, QString("00042")},
        {"lower free codes are not reused", {"00007", "00002"}, 5, QString("00008")},
        {"text codes are passed over", {"00012", "ABC", "", " 00013 "}, 5, QString("00014")},
        {"numbers too long for the width are no codes", {"00003", "1234567"}, 5, QString("00004")},
        {"the width is never passed", {"99999"}, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(articles::nextSerialCode(c.codes, c.width), c.expected);
    }
}

// A valid rate comes back in its plain form, without blanks, plus sign or leading zeros: "007"
// gives "7". 0 is a rate, while an empty text, a fraction, a negative number and 100 are not.
TEST(VatRate, WholeNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<QString> expected;
    };
    const Case cases[] = {{"27", QString("27")},  {"8", QString("8")},   {" 5 ", QString("5")},
                          {"+18", QString("18")}, {"007", QString("7")}, {"0", QString("0")},
                          {"x", std::nullopt},    {"", std::nullopt},    {"2,5", std::nullopt},
                          {"-5", std::nullopt},   {"100", std::nullopt}, {"1 8", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(articles::checkVatRate(QString::fromLatin1(c.text)), c.expected);
    }
}

} // namespace
