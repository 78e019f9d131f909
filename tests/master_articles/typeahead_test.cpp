// The browsers' type-ahead gives what the code tables' search step gives.
#include "master/code_rules.h"
#include "master/typeahead.h"
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

namespace {

void fill(db::MemTable& t) {
    t.addField("KOD", db::FieldType::String, 11);
    t.addField("NEV", db::FieldType::String, 50);
    t.open();
    const char* rows[][2] = {{"12", "Sárgarépa"}, {"11", "alma"}, {"121", "Alma, jonatán"},
                             {"2", "szilva"},     {"AB", "Sajt"}, {"3", "Só"},
                             {"13", "bab"},       {"130", "Bors"}};
    for (const auto& r : rows) {
        t.append();
        t.field("KOD").setAsString(QString::fromUtf8(r[0]));
        t.field("NEV").setAsString(QString::fromUtf8(r[1]));
        t.post();
    }
    t.first();
}

TEST(TypeAhead, SameOutcomeAsTheSearchStep) {
    const char* typed[] = {"12a", "s", "sa", "sáx", "al", "alma,", "ab", "1301", "b", "3", "zz", "AB"};
    for (const char* keys : typed) {
        SCOPED_TRACE(keys);
        db::MemTable a, b;
        fill(a);
        fill(b);
        coderules::SearchRules rules;
        rules.codeLimit = 0;
        rules.nameLimit = 0;
        rules.resetAfterFive = false;
        rules.keepFoundOrder = true;
        QString ta, tb;
        for (QChar c : QString::fromUtf8(keys)) {
            ta += c;
            tb += c;
            const auto fa = coderules::searchStep(a, ta, rules, "kod");
            const auto fb = articles::guardedTypeAhead(b, tb, "kod", "nev", "kod");
            EXPECT_EQ(int(fa), int(fb));
            EXPECT_EQ(ta, tb);
            EXPECT_EQ(a.field("KOD").asString(), b.field("KOD").asString());
            EXPECT_EQ(a.indexFieldNames().toLower(), b.indexFieldNames().toLower());
        }
    }
}

} // namespace
