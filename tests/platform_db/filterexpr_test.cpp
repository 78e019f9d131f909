// Filter expressions on hostile or odd input: wildcards that used to
// backtrack without end, nesting that used to overflow the stack.
#include "platform/db/dberror.h"
#include "platform/db/filterexpr.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// Checks the expression parser and the wildcard matcher without a database. parse() knows a single
// column, NEV in any case, as field 0 and answers -1 for other names; keeps() then evaluates the
// parsed text against one given value. The tests cover matching results, running time on patterns
// with many wildcards, the nesting depth at which parsing throws DbError, and very long chains of
// terms.
std::shared_ptr<db::FilterExpr> parse(const QString& text) {
    return db::FilterExpr::parse(text, [](const QString& name) {
        return name.compare(QLatin1String("NEV"), Qt::CaseInsensitive) == 0 ? 0 : -1;
    });
}

// The callback ignores the field number, so every field reads as nev. A text that parse() refuses
// throws from here too.
bool keeps(const QString& filter, const QString& nev) {
    return parse(filter)->eval([&](int) { return QVariant(nev); }, true);
}

TEST(FilterExpr, LikeWildcards) {
    // The pattern must cover the whole value, so Alm does not match Alma. In abcabcabd LIKE *abd
    // the first two tries at abd fail on a c, and the star has to grow to six characters before
    // the rest fits.
    struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Alma", "A*", true},
        {"Alma", "*ma", true},
        {"Alma", "*l*a", true},
        {"Alma", "A_ma", true},
        {"Alma", "A?m?", true},
        {"Alma", "alma", true},  // any case
        {"Alma  ", "*a", false}, // trailing blanks of the value count, as on the server
        {"Alma  ", "*a*", true},
        {"Alma", "A*x", false},
        {"Alma", "Alm", false},
        {"Alma", "Almak*", false},
        {"", "*", true},
        {"", "%%", true},
        {"", "_", false},
        {"abcabcabd", "*abd", true},
        {"abcabcab", "*abd", false},
        {"aXbXc", "a%b%c", true},
        {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*iss*pi*x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
        EXPECT_EQ(db::likeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), true), c.match);
    }
    // With the last argument false, case counts: the same pair matches in the table above, where
    // it is true.
    EXPECT_FALSE(db::likeMatch("Alma", "alma", false));
}

TEST(FilterExpr, ManyWildcardsOnALongValueFinishAtOnce) {
    // Tried one split after another, these took minutes.
    const QString value = QString(60, 'a');
    // Each pattern ends in a letter the value lacks, so no split can succeed. In the third, the
    // two runs of 30 use up all 60 characters and leave nothing for the b.
    const QString patterns[] = {"*a*a*a*a*a*a*a*a*a*a*a*b", "%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%c",
                                "*" + QString(30, 'a') + "*" + QString(30, 'a') + "*b"};
    QElapsedTimer clock;
    clock.start();
    for (const QString& p : patterns) {
        EXPECT_FALSE(db::likeMatch(value, p, true));
        EXPECT_FALSE(keeps("NEV LIKE '" + p + "'", value));
    }
    // Without the final b the same kind of pattern must match, so a matcher that merely gives up
    // early fails here.
    EXPECT_TRUE(db::likeMatch(value, "*a*a*a*a*a*a*a*a*a*a*a*", true));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(FilterExpr, NestingPastTheLimitIsRefusedNotCrashed) {
    // The cases fix 40 levels as accepted and 3000 as refused; the exact limit between them is
    // left open.
    struct {
        QString text;
        bool accepted;
    } cases[] = {
        {QString(40, '(') + "NEV = 'a'" + QString(40, ')'), true},
        {QString(5000, '(') + "NEV = 'a'" + QString(5000, ')'), false},
        {QString(200000, '('), false},
        {QStringLiteral("NOT ").repeated(40) + "NEV = 'a'", true},
        {QStringLiteral("NOT ").repeated(100000) + "NEV = 'a'", false},
        {QStringLiteral("(NOT ").repeated(3000) + "NEV", false},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters and the length are shown, as the longest text has over
        // 400000 characters.
        SCOPED_TRACE(c.text.left(20).toStdString() + "… " + std::to_string(c.text.size()));
        if (c.accepted) {
            EXPECT_NO_THROW(parse(c.text));
            continue;
        }
        // Caught by hand because the message is checked as well as the type: a refusal must read
        // as an ordinary expression error.
        try {
            parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Hiba a kifejezésben.")))
                << e.text().toStdString();
        }
    }
    // Evaluation has to cope with the accepted depth too, not just parsing.
    EXPECT_TRUE(keeps(QStringLiteral("NOT ").repeated(40) + "NEV = 'a'", "a")); // an even count
}

TEST(FilterExpr, LongChainsOfTermsStayFlat) {
    // A funnel with many values builds one long OR; it must neither recurse per term nor be refused.
    QStringList terms;
    for (int i = 0; i < 50000; ++i)
        terms << QStringLiteral("NEV = 'n%1'").arg(i);
    auto e = parse(terms.join(" OR "));
    // The matching value belongs to the last of the 50000 terms, and x below matches none, so
    // neither call can be settled by an early term.
    EXPECT_TRUE(e->eval([](int) { return QVariant("n49999"); }, true));
    EXPECT_FALSE(e->eval([](int) { return QVariant("x"); }, true));
    // Every LIKE holds for alma, so no false term can cut the AND chain short.
    auto all = parse(QStringList(20000, QStringLiteral("NEV LIKE 'a*'")).join(" AND "));
    EXPECT_TRUE(all->eval([](int) { return QVariant("alma"); }, true));
}

} // namespace
