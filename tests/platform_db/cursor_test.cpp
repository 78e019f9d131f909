/*
 * Checks the data set layer through its cursors: tables and queries on a database, and in-memory
 * tables, share the same calls for moving, ordering, filtering, locating and editing. Most tests
 * open a cursor on the small cikk table, act on it and compare the rows it then shows; where a
 * write matters, the database is asked directly through conn, past the cursor. A field can be set
 * after edit, insert or append, and the change is stored by post or by moving away. Master and
 * lookup links are made before the dependent table is opened.
 */
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/testdb.h"

using db::DataSetState;
using db::DbError;
using db::FieldType;
using db::Table;

namespace {

// The five rows are chosen for their clashes: codes where one begins another (1 and 10, A1 and
// A12), a lower-case code, accented names, and NULL next to 0. Stored order differs from code
// order, so a test can tell which one a cursor follows.
class CursorTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // NEV holds 10 characters and KOD 11; the tests of cut texts and the left(11) keys rely on
        // these lengths.
        conn->exec("CREATE TABLE cikk (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(11), NEV VARCHAR(10), "
                   "KESZLET DOUBLE, SZURO TINYINT(1), DATUM DATE, INFORMACIO TEXT) ENGINE=MyISAM");
        conn->exec("INSERT INTO cikk (KOD, NEV, KESZLET, SZURO, DATUM) VALUES "
                   "('10', 'Tej', 5, 1, '2019-06-02'), ('1', 'Liszt', 0, 0, NULL), "
                   "('A12', 'Alma', 3, 1, '2019-05-31'), ('b2', 'Öntet', NULL, NULL, NULL), "
                   "('A1', 'Árpa', 2, 0, '2019-06-01')");
    }
    // Moves the cursor: it starts from the first row whatever the position was, and leaves the
    // cursor at the end. A test that needs a certain row must locate it again afterwards.
    QStringList walk(db::DataSet& ds, const char* field = "KOD") {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(field).asString();
        return out;
    }
};

TEST_F(CursorTest, StoredOrderAndIndexOrders) {
    Table t("cikk");
    t.open();
    EXPECT_EQ(walk(t), QStringList({"10", "1", "A12", "b2", "A1"}));
    // Field names are parted by semicolons, with blanks and case ignored.
    t.setIndexFieldNames(" kod ; id ");
    EXPECT_EQ(walk(t), QStringList({"1", "10", "A1", "A12", "b2"}));
    // Names sort in Hungarian order: accents of a, o ignored at first; ö after o.
    t.setIndexFieldNames("NEV");
    EXPECT_EQ(walk(t, "NEV"), QStringList({"Alma", "Árpa", "Liszt", "Öntet", "Tej"}));
    // A refused order leaves the one before in force.
    EXPECT_THROW(t.setIndexFieldNames("nincsilyen"), DbError);
    EXPECT_EQ(t.indexFieldNames(), "NEV");
}

TEST_F(CursorTest, LocateModes) {
    Table t("cikk");
    t.setIndexFieldNames("kod");
    t.open();
    struct Case {
        const char* key;
        // The first flag ignores case, the second accepts a key that is just the beginning of the
        // value; kPrefixLookup acts as both together.
        db::LocateOptions opt;
        const char* found; // nullptr = miss
    } cases[] = {
        {"1", db::kPrefixLookup, "1"},   // first in order among 1 and 10
        {"a1", db::kPrefixLookup, "A1"}, // A1 before A12
        {"a12", db::kPrefixLookup, "A12"}, {"B", db::kPrefixLookup, "b2"},
        {"c", db::kPrefixLookup, nullptr}, {"a1", {true, false}, "A1"}, // whole key, any case
        {"A1  ", {true, false}, "A1"},                                  // trailing blanks ignored
        {"A", {true, false}, nullptr},                                  // no prefix for whole keys
        {"a1", {false, false}, nullptr},                                // case-sensitive whole key
        {"A1", {false, true}, "A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts all cases from the same row, b2, so that a miss can be seen to leave the cursor
        // where it was. Among several matches the index order decides: "a1" as a prefix finds A1,
        // though A12 is stored before it.
        t.last();
        const QString before = t.field("KOD").asString();
        bool ok = t.locate("KOD", QString(c.key), c.opt);
        EXPECT_EQ(ok, c.found != nullptr);
        EXPECT_EQ(t.field("KOD").asString(), c.found ? QString(c.found) : before);
    }
    // Multi-field and non-text keys.
    EXPECT_TRUE(t.locate("SZURO;KESZLET", {true, 3.0}));
    EXPECT_EQ(t.field("KOD").asString(), "A12");
    EXPECT_TRUE(t.locateExact("DATUM", QDate(2019, 6, 1)));
    EXPECT_EQ(t.field("KOD").asString(), "A1");
    EXPECT_EQ(t.lookup("KOD", {"10"}, "NEV").toString(), "Tej");
    EXPECT_EQ(t.field("KOD").asString(), "A1"); // lookup does not move
}

TEST_F(CursorTest, FiltersExpressionAndCallback) {
    Table t("cikk");
    t.setIndexFieldNames("kod");
    t.open();
    // A yes/no field alone is a whole condition; the NULL of b2 counts as no.
    t.setFilter("szuro");
    EXPECT_EQ(t.recordCount(), 5); // not yet switched on
    t.setFiltered(true);
    EXPECT_EQ(walk(t), QStringList({"10", "A12"}));
    t.setFilter("keszlet <> 0");
    EXPECT_EQ(walk(t), QStringList({"10", "A1", "A12"}));
    // The bracket keeps 10 and A12 by stock and A1 by its name; the NOT then takes A12 out.
    t.setFilter("(KESZLET >= 3 OR NEV LIKE 'Á*') AND NOT [KOD] = 'A12'");
    EXPECT_EQ(walk(t), QStringList({"10", "A1"}));
    // Unlike in SQL, = NULL finds the empty cell. The 0 of code 1 is not taken for NULL.
    t.setFilter("KESZLET = NULL");
    EXPECT_EQ(walk(t), QStringList({"b2"}));
    // A bad text is refused and the old filter stays.
    EXPECT_THROW(t.setFilter("KESZLET = = 1"), DbError);
    EXPECT_THROW(t.setFilter("nincs = 1"), DbError);
    EXPECT_EQ(walk(t), QStringList({"b2"}));
    // Filtering stays switched on, so from here the callback decides alone.
    t.setFilter("");
    int threshold = 2;
    // With threshold 2 the stocks 5 and 3 pass, 2 does not, and the NULL of b2 reads as 0. Code 1
    // is kept because its callback throws.
    t.onFilterRecord = [&](db::DataSet& ds) {
        if (ds.field("KOD").asString() == "1") throw std::runtime_error("boom"); // kept
        return ds.field("KESZLET").asFloat() > threshold;
    };
    t.refilter();
    EXPECT_EQ(walk(t), QStringList({"1", "10", "A12"}));
    threshold = 4; // callbacks read their globals live
    // The cursor cannot notice that a captured variable changed, so the rows have to be tested
    // again on request.
    t.refilter();
    EXPECT_EQ(walk(t), QStringList({"1", "10"}));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 5);
}

TEST_F(CursorTest, EditPostCancelDeleteAndStates) {
    Table t("cikk");
    t.setIndexFieldNames("kod");
    t.open();
    EXPECT_THROW(t.field("NEV").setAsString("x"), DbError); // not in edit mode
    ASSERT_TRUE(t.locateExact("KOD", "A1"));
    t.edit();
    // The cut counts characters, not bytes: "Árpadara-n" is ten characters though Á takes two
    // bytes in UTF-8.
    t.field("NEV").setAsString("Árpadara-nagyon-hosszú"); // cut to 10 on post
    t.field("KOD").setAsString("0A1");                    // moves in the order
    t.next();                                             // a pending edit posts on scroll
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(conn->scalar("SELECT NEV FROM cikk WHERE KOD='0A1'").toString(), "Árpadara-n");
    EXPECT_EQ(walk(t).first(), "0A1");

    // An untouched new row is dropped on scroll; a touched one is posted.
    t.append();
    t.first();
    EXPECT_EQ(t.recordCount(), 5);
    t.append();
    t.field("KOD").setAsString("Z9");
    t.post();
    // The server gives the id, so the cursor must have read it back after the post. It also stays
    // on the new row.
    EXPECT_GT(t.field("id").asInteger(), 5);
    EXPECT_EQ(t.field("KOD").asString(), "Z9");
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM cikk").toInt(), 6);

    t.edit();
    t.field("NEV").setAsString("Más");
    t.cancel();
    // Z9 never had a name, so cancel brings back NULL, which reads as an empty text but is still
    // told apart by isNull.
    EXPECT_EQ(t.field("NEV").asString(), "");
    EXPECT_TRUE(t.field("NEV").isNull());

    // Delete moves to the next row; a "delete while key matches" loop works.
    ASSERT_TRUE(t.locate("KOD", "A", db::kPrefixLookup));
    // A1 was renamed to 0A1 above, which leaves A12 as the first code with this prefix.
    EXPECT_EQ(t.field("KOD").asString(), "A12");
    t.deleteRecord();
    EXPECT_EQ(t.field("KOD").asString(), "b2");
    // The loop starts in the middle of the order, so after the last row is deleted the cursor has
    // to fall back to the rows before it, or the table would never become empty.
    while (!t.isEmpty())
        t.deleteRecord();
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM cikk").toInt(), 0);
    try {
        t.deleteRecord();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), "Üres adattáblán ez a művelet nem végezhető el.");
    }
}

TEST_F(CursorTest, NullsReadAsZeroAndDayZero) {
    Table t("cikk");
    t.open();
    ASSERT_TRUE(t.locateExact("KOD", "b2"));
    EXPECT_TRUE(t.field("KESZLET").isNull());
    EXPECT_EQ(t.field("KESZLET").asFloat(), 0.0);
    EXPECT_EQ(t.field("SZURO").asBoolean(), false);
    // Day zero of the date count, 1899-12-30, stands for NULL as a date, while as text it is
    // empty.
    EXPECT_EQ(t.field("DATUM").asDate(), QDate(1899, 12, 30));
    EXPECT_EQ(t.field("DATUM").asString(), "");
    t.edit();
    t.field("KESZLET").setAsString("12,5");
    t.field("DATUM").setAsString("2019.06.02.");
    // The refused text leaves the 12.5 set above in place, and that is what the post stores.
    EXPECT_THROW(t.field("KESZLET").setAsString("abc"), DbError);
    t.post();
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT KESZLET FROM cikk WHERE KOD='b2'").toDouble(), 12.5);
    EXPECT_EQ(t.field("DATUM").asString(), "2019.06.02.");
    t.edit();
    // clear stores NULL, not 0.
    t.field("KESZLET").clear();
    t.post();
    EXPECT_TRUE(conn->scalar("SELECT KESZLET FROM cikk WHERE KOD='b2'").isNull());
}

TEST_F(CursorTest, AwkwardTextsRoundTrip) {
    const QStringList texts = {"O'Brien \"idéző\"", "back\\slash\\",   "100% _x_",
                               "őŐűŰáéíóöúü",       "semi;colon`tick", "?",
                               "line\nbreak"};
    Table t("cikk");
    t.open();
    for (const QString& s : texts) {
        t.append();
        t.field("INFORMACIO").setAsString(s);
        t.field("KOD").setAsString(s.left(11));
        t.post();
    }
    db::Query q("SELECT INFORMACIO FROM cikk WHERE INFORMACIO = ?", {});
    for (const QString& s : texts) {
        SCOPED_TRACE(s.toStdString());
        // The same query is run again for the next text: closed, given its new parameter and
        // opened.
        q.close();
        q.setParams({s});
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.field("INFORMACIO").asString(), s);
        // "%" and "_" are not wildcards for a whole-key locate.
        EXPECT_TRUE(t.locateExact("KOD", s.left(11)));
    }
    // As a LIKE pattern this key would match "100% _x_", so a hit here would mean that the
    // underscore was read as a wildcard.
    EXPECT_FALSE(t.locateExact("KOD", "100_ _x_"));
}

TEST_F(CursorTest, MasterDetailFollowsMaster) {
    conn->exec("CREATE TABLE fej (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(8)) ENGINE=MyISAM");
    conn->exec("CREATE TABLE tet (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(8), CIKKSZAM VARCHAR(11)) "
               "ENGINE=MyISAM");
    conn->exec("INSERT INTO fej (KOD) VALUES ('19-00001'), ('19-00002'), ('19-00003')");
    conn->exec("INSERT INTO tet (KOD, CIKKSZAM) VALUES ('19-00001','a'), ('19-00002','b'), ('19-00001','c')");
    // lines keeps a pointer to head. Locals are destroyed in reverse order, so the master outlives
    // its detail.
    Table head("fej"), lines("tet");
    head.setIndexFieldNames("KOD");
    lines.setMasterSource(&head, "KOD");
    head.open();
    lines.open();
    EXPECT_EQ(walk(lines, "CIKKSZAM"), QStringList({"a", "c"}));
    // Moving the master is enough; the detail is not reopened by hand.
    head.next();
    EXPECT_EQ(walk(lines, "CIKKSZAM"), QStringList({"b"}));
    head.next();
    EXPECT_TRUE(lines.isEmpty());
    // A new detail row takes the master's key.
    lines.append();
    lines.field("CIKKSZAM").setAsString("d");
    lines.post();
    EXPECT_EQ(conn->scalar("SELECT KOD FROM tet WHERE CIKKSZAM='d'").toString(), "19-00003");

    // In-memory master with a database detail.
    db::MemTable sum;
    sum.addField("CIKKSZAM", FieldType::String, 11);
    sum.open();
    for (const char* k : {"c", "b"}) {
        sum.append();
        sum.field("CIKKSZAM").setAsString(k);
        sum.post();
    }
    Table byArticle("tet");
    byArticle.setMasterSource(&sum, "CIKKSZAM");
    byArticle.open();
    // After the posts the cursor stands on "b", so the walk over the details begins by going back
    // to "c", whose line belongs to 19-00001.
    sum.first();
    EXPECT_EQ(walk(byArticle), QStringList({"19-00001"}));
    sum.next();
    EXPECT_EQ(walk(byArticle), QStringList({"19-00002"}));
}

TEST_F(CursorTest, CalculatedAndLookupFields) {
    conn->exec("CREATE TABLE sor (id INT AUTO_INCREMENT PRIMARY KEY, CIKKSZAM VARCHAR(11), MENNY DOUBLE)");
    conn->exec("INSERT INTO sor (CIKKSZAM, MENNY) VALUES ('a1', 2), ('10 ', 4), ('zz', 1)");
    Table art("cikk");
    art.open();
    Table lines("sor");
    lines.addCalcField("dupla", FieldType::Float);
    // For each line, CIKKSZAM is looked up in KOD of art and NEV is returned. "a1" finds A1 in
    // spite of case, "10 " finds 10 in spite of the blank, and "zz" finds nothing and gives an
    // empty text.
    lines.addLookupField("cikknev", FieldType::String, 10, "CIKKSZAM", &art, "KOD", "NEV");
    // Calculated fields may be set here although the table is not in edit mode. The callback runs
    // again after a post, so a MENNY of 5 gives 10 below.
    lines.onCalcFields = [](db::DataSet& ds) {
        ds.field("dupla").setAsFloat(ds.field("MENNY").asFloat() * 2);
    };
    lines.open();
    QStringList names;
    QList<double> doubled;
    for (lines.first(); !lines.eof(); lines.next()) {
        names << lines.field("cikknev").asString();
        doubled << lines.field("dupla").asFloat();
    }
    EXPECT_EQ(names, QStringList({"Árpa", "Tej", ""})); // whole key: "1" never matches "10"
    EXPECT_EQ(doubled, QList<double>({4, 8, 2}));
    lines.first();
    lines.edit();
    lines.field("MENNY").setAsFloat(5);
    lines.post();
    EXPECT_EQ(lines.field("dupla").asFloat(), 10);
}

TEST_F(CursorTest, ServerErrorsCarryTheServerText) {
    Table t("nincs_ilyen_tabla");
    try {
        t.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("nincs_ilyen_tabla")) << e.text().toStdString();
        EXPECT_NE(e.code(), 0u);
    }
    EXPECT_FALSE(t.isActive());
    EXPECT_THROW(conn->exec("UPDATE cikk SET nincs = 1"), DbError);
    // Stocks 5, 3 and 2 are above 1; 0 and NULL are not, so three rows change.
    conn->exec("UPDATE cikk SET KESZLET = 7 WHERE KESZLET > 1");
    EXPECT_EQ(conn->affectedRows(), 3u);
    // Two placeholders and one value: the call is refused.
    EXPECT_THROW(conn->exec("SELECT ? + ?", {1}), DbError);
}

TEST(MemTableTest, InsertAtCursorIndexesAndEmpty) {
    db::MemTable m;
    m.addField("SOR", FieldType::Integer);
    m.addField("NEV", FieldType::String, 5);
    m.open();
    for (int i : {1, 2, 3}) {
        m.append();
        m.field("SOR").setAsInteger(i);
        m.field("NEV").setAsString(QString("sor%1-hosszu").arg(i));
        m.post();
    }
    // Record numbers start at 1, so this is the row with SOR 2, and insert puts the new row in
    // front of it.
    m.setRecNo(2);
    m.insert();
    m.field("SOR").setAsInteger(9);
    m.post();
    QList<qint64> order;
    for (m.first(); !m.eof(); m.next())
        order << m.field("SOR").asInteger();
    EXPECT_EQ(order, QList<qint64>({1, 9, 2, 3}));
    // The walk above ended on the last stored row, whose text "sor3-hosszu" is cut to five
    // characters.
    EXPECT_EQ(m.field("NEV").asString(), "sor3-"); // cut on post
    m.setIndexFieldNames("SOR");
    m.first();
    // In SOR order the rows are 1, 2, 3, 9, so three steps from the first reach the inserted row.
    m.moveBy(3);
    EXPECT_EQ(m.field("SOR").asInteger(), 9);
    m.close();
    m.open(); // rows survive closing
    EXPECT_EQ(m.recordCount(), 4);
    m.emptyTable();
    EXPECT_TRUE(m.isEmpty());
}

} // namespace
