// Bringing ordinary recipes into the columns of a column recipe.
#include "colfixture.h"
#include "master/oszlop_import.h"
#include "platform/db/table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds the two targets of an import, the open head and the work rows. Neither is posted to the
// stored column recipe here; the tests read the fields directly, and several imports in a row
// build on each other.
class Import : public ColRecipeTest {
  protected:
    void SetUp() override {
        ColRecipeTest::SetUp();
        // An empty name and 0 portions mark a head not filled yet, so the first import can supply
        // both.
        addHead("00001", "", 0);
        head = std::make_unique<db::Table>("receptfej_oszlop");
        head->open();
        // The import writes into the head's fields, which needs the table in edit state
        // beforehand.
        head->edit();
        colrecipes::defineWorkTable(work);
        work.open();
        // The rows are padded first, as in the editor, so imported articles meet empty rows to
        // fill.
        colrecipes::padRows(work, "00001", QString());
    }
    void recipe(const QString& kod, const QString& korcsoport, int adagszam, const QString& orvEttip,
                const std::vector<std::tuple<QString, QString, double, double>>& lines) {
        // Name, portion size, unit, category and T1 are the same for each recipe; only the
        // arguments can make two imports differ.
        conn->exec("INSERT INTO receptfej (KOD, NEV, KORCSOPORT, ADAGSZAM, ME_1ADAG, MEGYSEG, KATEGORIA, T1, "
                   "ORV_ETTIP) VALUES (?, ?, ?, ?, 0.35, 'dl', '02 Leves', 4, ?)",
                   {kod, "Bableves", korcsoport, adagszam, orvEttip});
        for (const auto& [cikkszam, nev, keszlet, hulladek] : lines)
            conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, MEGYSEG, KESZLET, HULLADEK) "
                       "VALUES (?, ?, ?, 'kg', ?, ?)",
                       {kod, cikkszam, nev, keszlet, hulladek});
    }
    colrecipes::ImportResult import(const QString& kod) {
        return colrecipes::importRecipe(*conn, kod, *head, work);
    }
    // The quantities of the row holding the article, by column.
    double quantity(const QString& cikkszam, int nn) {
        // The search moves the work table's cursor, so a test that needs a certain row must locate
        // it afterwards.
        for (work.first(); !work.eof(); work.next())
            if (work.field("CIKKSZAM").asString() == cikkszam)
                return work.field(colrecipes::quantityField(nn)).asFloat();
        // No stored quantity is negative, so -1 makes a missing article fail the comparison, where
        // 0 could pass for an empty column.
        return -1;
    }
    int filledRows() {
        int n = 0;
        // Padded rows have KESZLET 0 and rows with an article do not, so this counts articles; the
        // comparison adds 1 or 0.
        for (work.first(); !work.eof(); work.next())
            n += work.field("KESZLET").asFloat() != 0;
        return n;
    }
    std::unique_ptr<db::Table> head;
    db::MemTable work;
};

TEST(AgeGroupColumn, OnlyCodesOneToTenAreColumns) {
    // The code must be two digits from 01 to 10. "1 Bölcsi" fails for its single digit, "11" and
    // "99" for their range, and 0 is the answer for no column.
    const struct {
        const char* text;
        int column;
    } cases[] = {{"01 Bölcsi", 1}, {"10 Felnőtt", 10}, {"03", 3}, {"11 Diéta", 0}, {"00 Általános", 0},
                 {"1 Bölcsi", 0},  {"ab", 0},          {"", 0},   {"-1", 0},       {"99", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colrecipes::ageGroupColumn(QString::fromUtf8(c.text)), c.column);
    }
}

TEST_F(Import, TwoAgeGroupsSharingAnArticleFillOneLine) {
    recipe("00010", "01 Bölcsi", 10, "", {{"A1", "Bab", 1.5, 0}, {"A2", "Hagyma", 0.2, 10}});
    recipe("00011", "03 Iskola", 10, "Diabetikus", {{"A1", "Bab", 2.5, 0}});

    auto r = import("00010");
    EXPECT_TRUE(r.imported);
    EXPECT_EQ(r.column, 1);
    // The second recipe has the same 10 portions as the head by now, so nothing is scaled and no
    // message is due.
    r = import("00011");
    EXPECT_EQ(r.column, 3);
    EXPECT_TRUE(r.messages.isEmpty());

    // Three imported lines make two rows: A1 is found again and gets its second quantity in column
    // 03 of the same row.
    EXPECT_EQ(filledRows(), 2);
    EXPECT_DOUBLE_EQ(quantity("A1", 1), 1.5);
    EXPECT_DOUBLE_EQ(quantity("A1", 3), 2.5);
    EXPECT_DOUBLE_EQ(quantity("A2", 1), 0.2);
    EXPECT_EQ(head->field("NEV").asString(), "Bableves");
    EXPECT_EQ(head->field("ADAGSZAM").asInteger(), 10);
    EXPECT_EQ(head->field("RECKOD01").asString(), "00010");
    EXPECT_EQ(head->field("RECKOD03").asString(), "00011");
    // A recipe without a diet type gets the general one in its column; a given type is carried
    // over as it is.
    EXPECT_EQ(head->field("DIETA01").asString(), "00 Általános.");
    EXPECT_EQ(head->field("DIETA03").asString(), "Diabetikus");
    EXPECT_DOUBLE_EQ(head->field("ME_1ADAG03").asFloat(), 0.35);
    ASSERT_TRUE(work.locateExact("CIKKSZAM", "A2"));
    EXPECT_DOUBLE_EQ(work.field("HULLADEK").asFloat(), 10);
}

TEST_F(Import, AnAgeGroupOutsideTheColumnsChangesNothing) {
    recipe("00010", "11 Diéta", 10, "", {{"A1", "Bab", 1.5, 0}});
    const auto r = import("00010");
    EXPECT_FALSE(r.imported);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].contains("11 Diéta"));
    // The refusal comes before the first write, so neither the rows nor the head's name have
    // changed.
    EXPECT_EQ(filledRows(), 0);
    EXPECT_EQ(head->field("NEV").asString(), "");
    EXPECT_EQ(import("00099").messages.size(), 1); // no such recipe
}

TEST_F(Import, QuantitiesFollowThePortionsOfTheColumnsAlreadyThere) {
    recipe("00010", "01 Bölcsi", 10, "", {{"A1", "Bab", 1.0, 0}});
    recipe("00011", "02 Óvoda", 20, "", {{"A1", "Bab", 3.0, 0}});
    import("00010");
    const auto r = import("00011");
    // The first import set 10 portions. The second recipe is for 20, so its quantities are
    // multiplied by 10 / 20 = 0.5 and 3.0 becomes 1.5, with one message to say so.
    EXPECT_DOUBLE_EQ(r.scale, 0.5);
    EXPECT_EQ(r.messages.size(), 1);
    EXPECT_EQ(head->field("ADAGSZAM").asInteger(), 10);
    EXPECT_DOUBLE_EQ(quantity("A1", 2), 1.5);
}

TEST_F(Import, MoreArticlesThanRowsAreAllKept) {
    std::vector<std::tuple<QString, QString, double, double>> lines;
    // Five articles more than the padded rows can hold, so the import has to append rows of its
    // own.
    for (int i = 0; i < colrecipes::kWorkRows + 5; ++i)
        lines.emplace_back(QStringLiteral("B%1").arg(i), "Anyag", 1.0 + i, 0);
    recipe("00010", "02 Óvoda", 10, "", lines);
    import("00010");
    EXPECT_EQ(filledRows(), colrecipes::kWorkRows + 5);
    // The last article, with index 44, carries 1.0 + 44 = 45, which shows that the appended rows
    // have their own quantities.
    EXPECT_DOUBLE_EQ(quantity("B44", 2), 45);
}

} // namespace
