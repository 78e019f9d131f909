// Document numbers: the highest counter of the prefix + 1, in every head table.
#include "stock/numbering.h"
#include "stockfixture.h"

using namespace stocktest;

namespace {

// Checks how the next document number is derived from the stored heads, first by asking for it
// directly and then through posting, where the number is taken as part of the write.
class Numbering : public StockTest {};

TEST_F(Numbering, TableOfStoredNumbersAndTheNextOne) {
    struct Case {
        const char* name;
        QStringList stored;
        const char* prefix;
        const char* next; // empty: refused
    } cases[] = {
        {"empty table", {}, "19", "19-00001"},
        {"after the last", {"19-00040", "19-00041"}, "19", "19-00042"},
        {"the highest, not the last stored", {"19-00041", "19-00007"}, "19", "19-00042"},
        {"year seed among the old year's numbers", {"19-00041", "19-00042", "20-00000"}, "20", "20-00001"},
        {"another prefix does not count", {"18-00500"}, "19", "19-00001"},
        {"past 10000 (no restart)", {"19-09999", "19-10000"}, "19", "19-10001"},
        {"a malformed number does not count", {"19-0004", "19 00090", "19-00003"}, "19", "19-00004"},
        {"the counter is full", {"19-99999"}, "19", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same rows go into each head table in turn, so the rule is shown to hold for every
        // table and not just for one.
        for (const char* table : {"kulbefej", "helyfej", "mszkifej", "mszkifej_ossz", "mszkifej_kiszal"}) {
            conn->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            for (const QString& k : c.stored)
                conn->exec(QStringLiteral("INSERT INTO %1 (KOD) VALUES (?)").arg(QLatin1String(table)), {k});
            const auto r = stock::nextDocumentNumber(*conn, QLatin1String(table), QLatin1String(c.prefix));
            EXPECT_EQ(r.number, QString::fromLatin1(c.next)) << table;
            // An empty expected number stands for a refusal, so its first character decides
            // whether ok() must be true.
            EXPECT_EQ(r.ok(), *c.next != 0) << table;
            if (!r.ok()) {
                EXPECT_TRUE(r.error.contains("19-99999")) << r.error.toStdString();
            }
        }
    }
}

TEST_F(Numbering, PostingNumbersUnderItsLockAndRefusesAFullCounter) {
    addArticle({"A1", 10, 100});
    conn->exec("INSERT INTO kulbefej (KOD) VALUES ('19-00041')");
    // Several new documents in one posting take consecutive numbers.
    const auto two =
        stock::PostingService(*conn).post({receipt({line("A1", 1, 10)}), receipt({line("A1", 1, 10)})});
    ASSERT_TRUE(two.ok) << two.error.toStdString();
    // From the stored 19-00041 the batch takes 42 and 43, so the second document already counts
    // the first one of the same call.
    EXPECT_EQ(two.numbers, QStringList({"19-00042", "19-00043"}));

    // Only the counter of helyfej is full; the receipts above were numbered from kulbefej.
    conn->exec("INSERT INTO helyfej (KOD) VALUES ('19-99999')");
    const auto full = post(correction("101", {line("A1", 1, 10)}));
    EXPECT_FALSE(full.ok);
    EXPECT_TRUE(full.error.contains("Elfogytak"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM helytet"), 0);
    // The opening 10 plus two receipts of 1 give 12. The refused correction must leave no line and
    // no stock change.
    EXPECT_EQ(article("A1", "OKESZLET"), 12);
}

} // namespace
