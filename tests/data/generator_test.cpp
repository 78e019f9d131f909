/*
 * Generates a kitchen of a given small size into the test database and checks it with plain
 * counts: the sizes asked for come out exactly, the returned counts agree with the stored rows,
 * and joins between the tables leave no orphans.
 */
#include "fixtures/generator.h"
#include "support/testdb.h"

namespace {

class GeneratorTest : public SchemaTest {};

TEST_F(GeneratorTest, MakesAConsistentKitchen) {
    fixtures::KitchenSize size;
    size.articles = 120;
    size.partners = 10;
    size.recipes = 30;
    size.years = 1;
    const auto counts = fixtures::generateKitchen(*conn, size, 3);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM cikktorzs").toInt(), 120);
    // Equal to the plain row count above, so no two articles share a KOD.
    EXPECT_EQ(conn->scalar("SELECT COUNT(DISTINCT KOD) FROM cikktorzs").toInt(), 120);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM recepttet").toInt(), counts.recipeLines);
    EXPECT_GT(counts.issueLines, 1000);
    // Every line names an existing article and every document line a head.
    for (const char* sql :
         {"SELECT COUNT(*) FROM recepttet t LEFT JOIN cikktorzs a ON a.KOD = t.CIKKSZAM "
          "WHERE a.id IS NULL",
          "SELECT COUNT(*) FROM mktet t LEFT JOIN cikktorzs a ON a.KOD = t.CIKKSZAM WHERE a.id IS NULL",
          "SELECT COUNT(*) FROM mktet t LEFT JOIN mszkifej h ON h.KOD = t.KOD WHERE h.id IS NULL",
          "SELECT COUNT(*) FROM kbtet t LEFT JOIN kulbefej h ON h.KOD = t.KOD WHERE h.id IS NULL",
          "SELECT COUNT(*) FROM cikktorzs a LEFT JOIN cikkfej g ON g.KOD = LEFT(a.KOD, 3) "
          "WHERE g.id IS NULL"}) {
        SCOPED_TRACE(sql);
        // A LEFT JOIN gives NULL for the right side's id where no partner row exists, so the query
        // counts orphans.
        EXPECT_EQ(conn->scalar(sql).toInt(), 0);
    }
    // Document numbers restart each year and never repeat.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) - COUNT(DISTINCT KOD) FROM mszkifej").toInt(), 0);
}

} // namespace
