// The window-free rules of the code tables: the search step in its three
// variants, the flag and record filters, and the refusal of bad codes.
#include "helpers.h"
#include "master/code_rules.h"
#include "master/weeks.h"
#include "platform/db/table.h"

#include <gtest/gtest.h>

using namespace codetest;

namespace {

struct Step {
    QString typed;
    QString current; // code of the current row afterwards
    QString text;    // search text afterwards
    const char* why;
};

void runSteps(db::Table& t, const coderules::SearchRules& rules, const std::vector<Step>& steps,
              const QString& restore = QStringLiteral("kod")) {
    QString text;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        text += s.typed;
        coderules::searchStep(t, text, rules, restore);
        EXPECT_EQ(t.field(rules.codeField).asString(), s.current);
        EXPECT_EQ(text, s.text);
    }
}

} // namespace

using CodeRules = SchemaTest;

TEST_F(CodeRules, SearchStepFindsCodesThenNamesAndStartsAfresh) {
    insertRows(*conn, "cikkfej",
               {{"11", "Tej"}, {"12", "Kolbász"}, {"121", "Vaj"}, {"30", "sonka"}, {"40", "Sajt"}});
    db::Table t(QStringLiteral("cikkfej"));
    t.setIndexFieldNames(QStringLiteral("kod"));
    t.open();
    runSteps(t, {},
             {
                 {"1", "11", "1", "first code beginning with 1"},
                 {"2", "12", "12", "12 before 121"},
                 {"a", "12", "", "12a is no code and no name: cleared, cursor stays"},
                 {"s", "40", "s", "no code begins with s: first name in name order, any case"},
             });
    EXPECT_EQ(t.indexFieldNames(), "kod"); // the order comes back

    weeks::fillWeeks(*conn);
    db::Table w(QStringLiteral("hetek"));
    coderules::SearchRules codeOnly;
    codeOnly.nameField.clear();
    w.open();
    runSteps(w, codeOnly,
             {
                 {"01 hé", "01 hét", "01 hé", "five characters are kept"},
                 {"t", "01 hét", "", "the sixth is searched, then the text starts afresh"},
                 {"2", "20 hét", "2", "the seventh starts a new search"},
             });
}

TEST_F(CodeRules, GuardedSearchMeasuresTheCurrentRowAndMayKeepTheFoundOrder) {
    insertRows(*conn, "varosok",
               {{"7621", "Pécs"}, {"7720", "Pécsvárad"}, {"7100", "Szekszárd"}, {"1011", "Budapest"}});
    db::Table t(QStringLiteral("varosok"));
    t.setIndexFieldNames(QStringLiteral("kod"));
    t.open();
    coderules::SearchRules guarded;
    guarded.codeLimit = guarded.nameLimit = 0;
    guarded.resetAfterFive = false;
    guarded.keepFoundOrder = true;
    runSteps(t, guarded,
             {
                 {"7", "7100", "7", "postcode prefix"},
                 {"1", "7100", "71", "71 found, code order kept"},
             });
    EXPECT_EQ(t.indexFieldNames(), "kod");
    runSteps(t, guarded,
             {
                 {"bud", "1011", "bud", "names in any case; the grid stays in name order"},
             });
    EXPECT_EQ(t.indexFieldNames(), "nev");

    // "Pécsv" is longer than the current "Pécs" (and its postcode): not searched at all.
    ASSERT_TRUE(t.locateExact(QStringLiteral("kod"), QStringLiteral("7621")));
    QString text = QStringLiteral("Pécsv");
    EXPECT_EQ(coderules::searchStep(t, text, guarded, QStringLiteral("kod")), coderules::Found::Nothing);
    EXPECT_EQ(t.field("KOD").asString(), "7621");
    // From a row with a longer name the same text is found.
    ASSERT_TRUE(t.locateExact(QStringLiteral("kod"), QStringLiteral("7100")));
    text = QStringLiteral("Pécsv");
    EXPECT_EQ(coderules::searchStep(t, text, guarded, QStringLiteral("kod")), coderules::Found::Name);
    EXPECT_EQ(t.field("KOD").asString(), "7720");
}

TEST_F(CodeRules, FlagFilterIsCaseSensitiveAndReadsEmptyValuesAsEmptyText) {
    insertRows(*conn, "cikkfej",
               {{"01", "Paradicsomos", "leves"}, {"02", "SONKA", QVariant()}, {"03", "Sonka", "sós"}});
    db::Table t(QStringLiteral("cikkfej"));
    t.setIndexFieldNames(QStringLiteral("kod"));
    t.open();
    auto stored = [&] {
        QStringList out;
        auto r = conn->select(QStringLiteral("SELECT COALESCE(SZURO, -1) FROM cikkfej ORDER BY KOD"));
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 0).toString();
        return out.join(',');
    };
    EXPECT_EQ(coderules::flagRows(t, "nev", "SZURO", "so"), 1);
    EXPECT_EQ(stored(), "1,0,0");
    // A row without a description does not stop the flagging.
    EXPECT_EQ(coderules::flagRows(t, "informacio", "SZURO", "ós"), 1);
    EXPECT_EQ(stored(), "0,0,1");
    EXPECT_EQ(coderules::flagRows(t, "nev", "SZURO", ""), 0);
    EXPECT_EQ(stored(), "0,0,0");
}

TEST(CodeRulesPlain, RecordFilterFoldsOnlyUnaccentedLetters) {
    struct Case {
        const char* value;
        const char* filter;
        bool accepted;
    } cases[] = {
        {"Szekszárd", " sze ", true}, // blanks trimmed, any case
        {"SZEGED", "sze", true},
        {"Ábel", "á", false}, // an accented letter keeps its case
        {"Árpád", "á", true}, // … and matches itself
        {"", "x", false},     // an empty value is an empty text
        {"bármi", "", true},  // no filter text: every row
        {"Budapest", "pesth", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(coderules::recordFilterAccepts(QString::fromUtf8(c.value), QString::fromUtf8(c.filter)),
                  c.accepted);
    }
}

TEST_F(CodeRules, CodeRefusalRejectsEmptyAndDoubledCodes) {
    insertRows(*conn, "belsomozgasok", {{"A1", "Egy"}});
    const QVariant id = conn->scalar("SELECT id FROM belsomozgasok");
    struct Case {
        const char* code;
        QVariant ownId;
        bool refused;
    } cases[] = {
        {"", QVariant(), true},     {"   ", QVariant(), true}, {"a1", QVariant(), true}, // keys ignore case
        {"A1  ", QVariant(), true},                            // … and trailing blanks
        {"A2", QVariant(), false},  {"Á1", QVariant(), false}, // an accent makes another code
        {"A1", id, false},                                     // the row keeps its own code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString why =
            coderules::codeRefusal(*conn, "belsomozgasok", "KOD", QString::fromUtf8(c.code), c.ownId);
        EXPECT_EQ(!why.isEmpty(), c.refused) << why.toStdString();
    }
}
