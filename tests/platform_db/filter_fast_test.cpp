// The filter's fast path and its sorted column index must keep exactly the
// rows the plain evaluation keeps: over raw server rows and edited ones,
// before and after rows change under an index already built.
#include "platform/db/filterexpr.h"
#include "platform/db/table.h"
#include "support/testdb.h"

#include <QSet>

#include <random>

namespace {

// Compares two routes to the same answer over a table of 5000 generated rows: kept() puts a filter
// text on the open table and collects the ids that remain, while expected() parses the same text
// itself and evaluates it row by row with filtering off. Both return sets of ids, so row order
// plays no part. The test runs its list of texts twice on one open table, with an edit, an append
// and a delete in between, so the second pass works on rows that changed after filtering had
// begun.
class FastFilterTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn->exec("SET SESSION sql_mode = ''");
        // id has to stay the first column, because expected() and kept() both read it as field 0.
        conn->exec("CREATE TABLE fej (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(8), NEV VARCHAR(20), "
                   "AR DOUBLE, DB INT, SZURO TINYINT(1), DATUM DATE) ENGINE=MyISAM");
        // blanks, characters without weight and compatibility forms among them
        const char* const names[] = {"Alma",       "alma ",     "Árpa",       "",
                                     "Őszibarack", "körte",     "alma\u00a0", "al\u00adma",
                                     "\u00a0",     "\uff21lma", "A\u0301rpa", "alma\x01"};
        // The fixed seed gives the same draws on every run. Adding or reordering a pick() call
        // shifts all draws after it and so changes the rows.
        std::mt19937 rng(5);
        QStringList rows;
        for (int i = 0; i < 5000; ++i) {
            // Returns 0 to n-1. n must be positive, since a remainder by zero is undefined.
            auto pick = [&](int n) { return int(rng() % unsigned(n)); };
            // The offset runs from 0 to 364 days, so every date falls in 2019, from January 1 to
            // December 31.
            const QString date =
                pick(10) == 0
                    ? QStringLiteral("NULL")
                    : QStringLiteral("'%1'").arg(QDate(2019, 1, 1).addDays(pick(365)).toString(Qt::ISODate));
            // KOD gets its quotes from the template; the nullable columns bring their own, so that
            // NULL stays a bare word. AR moves in eighths from 0 to 49.875, which a double holds
            // exactly: a draw of 25 gives 3.125 and can meet AR = 3.125. DB runs from -50 to 149.
            // pick(12) has to match the length of names.
            rows << QStringLiteral("('%1', %2, %3, %4, %5, %6)")
                        .arg(pick(3) == 0 ? QStringLiteral("A%1").arg(pick(5))
                                          : QStringLiteral("a%1").arg(pick(5)))
                        .arg(pick(8) == 0 ? QStringLiteral("NULL")
                                          : QStringLiteral("'%1'").arg(QString::fromUtf8(names[pick(12)])))
                        .arg(pick(9) == 0 ? QStringLiteral("NULL") : QString::number(pick(400) / 8.0))
                        .arg(pick(9) == 0 ? QStringLiteral("NULL") : QString::number(pick(200) - 50))
                        .arg(pick(5) == 0 ? QStringLiteral("NULL") : QString::number(pick(2)))
                        .arg(date);
        }
        conn->exec("INSERT INTO fej (KOD, NEV, AR, DB, SZURO, DATUM) VALUES " + rows.join(','));
    }

    // The ids the plain evaluation keeps, over every row of the open table.
    static QSet<qint64> expected(db::Table& t, const QString& text) {
        auto e = db::FilterExpr::parse(text, [&](const QString& n) { return t.fieldIndex(n); });
        e->bindFieldTypes([&](int f) { return t.fieldDefs()[f].type; });
        QSet<qint64> ids;
        // Filtering is off during the walk, otherwise the expected ids would come from rows the
        // filter had already chosen and a wrongly dropped row would go unnoticed. The previous
        // state is put back at the end.
        const bool was = t.filtered();
        t.setFiltered(false);
        for (int r = 0; r < t.recordCount(); ++r)
            if (e->eval([&](int f) { return t.rowValue(r, f); }, false))
                ids.insert(t.rowValue(r, 0).toLongLong());
        t.setFiltered(was);
        return ids;
    }
    // Leaves the text set but filtering off, so the edits and lookups between calls see the whole
    // table.
    static QSet<qint64> kept(db::Table& t, const QString& text) {
        t.setFilter(text);
        t.setFiltered(true);
        QSet<qint64> ids;
        for (int r = 0; r < t.recordCount(); ++r)
            ids.insert(t.rowValue(r, 0).toLongLong());
        t.setFiltered(false);
        return ids;
    }
};

TEST_F(FastFilterTest, KeepsWhatThePlainEvaluationKeeps) {
    // Only agreement between the two routes is tested, so a text may keep nothing: DB > 100 AND DB
    // < 50 is an empty range, while DB >= 5 AND DB <= 5 narrows to one value.
    const char* const texts[] = {
        "(DATUM >= '2019.05.01.') AND (DATUM < '2019.06.01.')",
        "DATUM = '2019.05.31.'",
        "DATUM > '2019.05.31.' AND AR <= 20",
        "'2019.03.01.' >= DATUM AND NOT DATUM < '2019.02.27.'",
        "DATUM = NULL OR DATUM > '2019.12.20.'",
        "AR >= 10.5 AND AR < 20",
        "AR = 3 OR AR = 3.125",
        "NOT AR > 5",
        "DB >= 5 AND DB <= 5",
        "DB > 100 AND DB < 50",
        "AR <> 3 AND DB >= 0",
        "(KOD = 'a1') OR (KOD = 'A2') OR KOD = NULL",
        "NEV = 'ALMA'",
        "NEV <> 'árpa' AND NEV <> ''",
        "NEV = 'őszibarack' AND DATUM >= '2019.06.01.'",
        "SZURO AND DB > 10",
        "SZURO = false AND DATUM <= '2019.01.31.'",
        "NEV LIKE '*a*' AND DATUM >= '2019.06.01.'",
        // a blank cell (NULL, '' or blanks) is one value to every test
        "NEV <> 'alma' AND DB > 100",
        "NEV = ' ' OR NEV = 'körte'",
        "NOT (NEV = NULL) AND NEV <> 'ÁRPA'",
        "' ' = NULL AND DB > 100",
        "NOT ('  ' IS NULL) OR DB < 0",
        // a no-break space is a blank; what weighs nothing is skipped
        "NEV = 'alma' AND DB > 0",
        "NEV <> 'ÁRPA' AND NEV <> 'alma'",
        "NEV = '\u00a0' OR NEV = 'al\u00adma'",
        "NOT NEV = NULL AND AR < 5",
        "NULL = NEV OR NULL <> DATUM AND DB > 100",
    };
    db::Table t("fej");
    t.open();
    ASSERT_EQ(t.recordCount(), 5000);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(kept(t, text), expected(t, text));
    }

    // Rows change under the index built above, one change at a time: an
    // edit into the range, a new row, a deleted one.
    const QString may = QStringLiteral("(DATUM >= '2019.05.01.') AND (DATUM < '2019.06.01.') AND AR >= 0");
    const QSet<qint64> before = kept(t, may);
    // An id is taken from this set further down, which needs at least one element.
    ASSERT_FALSE(before.isEmpty());
    t.first();
    // Finds a row the filter did not keep. There is no end test; the loop relies on dates spread
    // over the whole year to supply one outside May.
    while (before.contains(t.field("id").asInteger()))
        t.next();
    const qint64 moved = t.field("id").asInteger();
    t.edit();
    // The row may have failed on its date or on a NULL in AR, so both are set to values that pass.
    t.field("DATUM").setAsDate(QDate(2019, 5, 15));
    t.field("AR").setAsFloat(1);
    t.post();
    EXPECT_TRUE(kept(t, may).contains(moved));
    t.append();
    t.field("DATUM").setAsDate(QDate(2019, 5, 2));
    t.field("AR").setAsFloat(2);
    t.post();
    const qint64 added = t.field("id").asInteger();
    EXPECT_TRUE(kept(t, may).contains(added));
    // Picks a row that was kept before the changes. It can be neither the moved nor the added one,
    // as those were not in the set.
    ASSERT_TRUE(t.locateExact("id", *before.begin()));
    const qint64 gone = t.field("id").asInteger();
    t.deleteRecord();
    const QSet<qint64> after = kept(t, may);
    EXPECT_FALSE(after.contains(gone));
    // Compares the whole set, which also shows a stale or missing entry left by the earlier edit
    // and append.
    EXPECT_EQ(after, expected(t, may));
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(kept(t, text), expected(t, text));
    }
}

} // namespace
