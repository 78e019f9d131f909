#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/testdb.h"

using db::DbError;
using db::Query;
using db::Table;

namespace {

class QueryTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn->exec(
            "CREATE TABLE tet (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(8), CIKKSZAM VARCHAR(11), "
            "EGYSEGAR DOUBLE) ENGINE=MyISAM");
        conn->exec("CREATE TABLE cikk (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(11), NEV VARCHAR(20)) "
                   "ENGINE=MyISAM");
        conn->exec(
            "INSERT INTO tet (KOD, CIKKSZAM, EGYSEGAR) VALUES ('19-00001', 'a', 1), ('19-00001', 'b', 2), "
            "('19-00002', 'a', 3)");
        conn->exec("INSERT INTO cikk (KOD, NEV) VALUES ('a', 'Alma'), ('b', 'Bab')");
    }
};

TEST_F(QueryTest, RowsOfOneTableAreWrittenBackById) {
    Query q("SELECT * FROM tet WHERE KOD = ?", {"19-00001"});
    q.open();
    ASSERT_TRUE(q.updatable());
    ASSERT_EQ(q.recordCount(), 2);
    const qint64 id = conn->scalar("SELECT id FROM tet WHERE KOD='19-00001' AND CIKKSZAM='b'").toLongLong();
    ASSERT_TRUE(q.locateExact("id", id));
    q.edit();
    q.field("EGYSEGAR").setAsFloat(9.5);
    q.post();
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT EGYSEGAR FROM tet WHERE id = ?", {id}).toDouble(), 9.5);
    // The other document's line with the same article is untouched.
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT EGYSEGAR FROM tet WHERE KOD='19-00002'").toDouble(), 3);
    q.first();
    q.deleteRecord();
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM tet").toInt(), 2);

    // A join has no one table to write to: the post is refused, nothing written.
    Query j("SELECT t.id, t.EGYSEGAR, c.NEV FROM tet t JOIN cikk c ON c.KOD = t.CIKKSZAM", {});
    j.open();
    EXPECT_FALSE(j.updatable());
    j.edit();
    j.field("EGYSEGAR").setAsFloat(100);
    EXPECT_THROW(j.post(), DbError);
    j.cancel();
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM tet WHERE EGYSEGAR = 100").toInt(), 0);
}

TEST_F(QueryTest, TableNameChangesAtRunTimeAndRefreshKeepsTheRow) {
    Table t;
    t.setTableName("cikk");
    t.open();
    EXPECT_GE(t.fieldIndex("NEV"), 0);
    t.close();
    t.setTableName("tet");
    t.open();
    EXPECT_EQ(t.fieldIndex("NEV"), -1); // fields follow the new table
    EXPECT_EQ(t.recordCount(), 3);

    t.setIndexFieldNames("cikkszam; kod");
    ASSERT_TRUE(t.locateExact("CIKKSZAM;KOD", {"b", "19-00001"}));
    conn->exec("INSERT INTO tet (KOD, CIKKSZAM) VALUES ('19-00000', 'a')"); // lands before the current row
    t.refresh();
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.field("CIKKSZAM").asString(), "b");

    // Nearest: the first row at or after the key; past the end is eof.
    t.findNearest({"a", "19-00002"});
    EXPECT_EQ(t.field("KOD").asString(), "19-00002");
    t.findNearest({"aa"});
    EXPECT_EQ(t.field("CIKKSZAM").asString(), "b");
    t.findNearest({"z"});
    EXPECT_TRUE(t.eof());

    t.setTableName("nincs");
    EXPECT_THROW(t.open(), DbError);
    EXPECT_FALSE(t.isActive());
}

TEST_F(QueryTest, RowWritesBindEveryTypeAndSurviveRefusalsAndSchemaChanges) {
    conn->exec(
        "CREATE TABLE sor (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(5), DATUM DATE, JO TINYINT(1), "
        "AR DOUBLE, DB INT, KEP BLOB, UNIQUE KEY (KOD)) ENGINE=MyISAM");
    Table t("sor");
    t.open();
    t.append();
    t.field("KOD").setAsString("ő'\\?");
    t.field("DATUM").setAsDate(QDate(2019, 6, 2));
    t.field("JO").setAsBoolean(true);
    t.field("AR").setAsFloat(12.25);
    t.field("DB").setAsInteger(-7);
    t.field("KEP").setValue(QByteArray("\0\xff", 2));
    t.post();
    auto r = conn->select("SELECT KOD, DATUM, JO, AR, DB, KEP FROM sor");
    ASSERT_EQ(r->rowCount(), 1u);
    EXPECT_EQ(r->value(0, 0).toString(), "ő'\\?");
    EXPECT_EQ(r->value(0, 1).toDate(), QDate(2019, 6, 2));
    EXPECT_EQ(r->value(0, 2).toBool(), true);
    EXPECT_DOUBLE_EQ(r->value(0, 3).toDouble(), 12.25);
    EXPECT_EQ(r->value(0, 4).toInt(), -7);
    EXPECT_EQ(r->value(0, 5).toByteArray(), QByteArray("\0\xff", 2));
    t.edit();
    t.field("DATUM").clear();
    t.post();
    EXPECT_TRUE(conn->scalar("SELECT DATUM FROM sor").isNull());

    // A refused write names the key's column in Hungarian and keeps the server's text;
    // the next write still works.
    t.append();
    t.field("KOD").setAsString("ő'\\?");
    try {
        t.post();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(),
                  "A(z) „KOD” oszlopban már szerepel ez az érték: „ő'\\?”. Semmi sem került mentésre.");
        EXPECT_TRUE(e.serverText().contains("Duplicate")) << e.serverText().toStdString();
    }
    t.cancel();
    t.append();
    t.field("KOD").setAsString("b");
    t.post();
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM sor").toInt(), 2);

    // A column added while the cursor's statements are kept.
    conn->exec("ALTER TABLE sor ADD COLUMN MEGJ VARCHAR(10)");
    conn->invalidateColumns("sor");
    t.close();
    t.open();
    ASSERT_TRUE(t.locateExact("KOD", "b"));
    t.edit();
    t.field("MEGJ").setAsString("új");
    t.post();
    EXPECT_EQ(conn->scalar("SELECT MEGJ FROM sor WHERE KOD = 'b'").toString(), "új");
}

} // namespace

namespace {

// Bound texts reach the table as given: every character the escaping
// touches, at the ends and in runs, accents and characters beyond the BMP.
TEST_F(QueryTest, BoundTextsRoundTripWithEveryEscapedCharacter) {
    conn->exec("CREATE TABLE szoveg (id INT AUTO_INCREMENT PRIMARY KEY, T TEXT) ENGINE=MyISAM");
    const QString texts[] = {QString(),
                             QStringLiteral("'"),
                             QStringLiteral("a'b''c'"),
                             QStringLiteral("\\x\\\\"),
                             QStringLiteral("\"idéző\" \"\""),
                             QStringLiteral("sor\nvége\r\n"),
                             QStringLiteral("nulla") + QChar(0) + QStringLiteral("után") + QChar(0),
                             QString(QChar(0x1a)) + QStringLiteral("Z"),
                             QStringLiteral("Őrült Ű ✓ \U0001F600 ?"),
                             QStringLiteral("{\"a\":[1,\"b\\\\\"],\"c\":null}")};
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        conn->exec("DELETE FROM szoveg");
        conn->exec("INSERT INTO szoveg (T) VALUES (?)", {t});
        EXPECT_EQ(conn->scalar("SELECT T FROM szoveg").toString(), t);
        EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM szoveg WHERE T = ?", {t}).toInt(), 1);
    }
}

// Literal rows go in by slices of the statement's row count, each value as
// quote() wrote it: every slice arrives whole and in order, and texts the
// escaping touches arrive as given. No rows write nothing.
TEST_F(QueryTest, LiteralRowsGoInBySlicesWithTheirTextsEscaped) {
    conn->exec("CREATE TABLE sorok (id INT AUTO_INCREMENT PRIMARY KEY, T TEXT, `KEY` DOUBLE) ENGINE=MyISAM");
    const QStringList texts{QStringLiteral("'"),         QStringLiteral("a'b''c'"), QStringLiteral("\\x\\\\"),
                            QStringLiteral("sor\nvége"), QStringLiteral("Őrült Ű"), QString()};
    conn->insertLiteralRows("sorok", {"T", "KEY"}, {});
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM sorok").toInt(), 0);
    for (const int perStatement : {2000, 4, 1}) {
        SCOPED_TRACE(perStatement);
        conn->exec("TRUNCATE TABLE sorok");
        QStringList rows;
        for (int i = 0; i < 10; ++i)
            rows << QStringLiteral("(%1,%2)").arg(conn->quote(texts[i % texts.size()]),
                                                  QString::number(i * 0.5));
        conn->insertLiteralRows("sorok", {"T", "KEY"}, rows, perStatement);
        const db::ResultPtr r = conn->select("SELECT T, `KEY` FROM sorok ORDER BY id");
        ASSERT_EQ(r->rowCount(), 10u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(r->value(size_t(i), 0).toString(), texts[i % texts.size()]);
            EXPECT_DOUBLE_EQ(r->value(size_t(i), 1).toDouble(), i * 0.5);
        }
    }
}

TEST_F(QueryTest, BoundDatesRoundTripOnEveryYearAndMonthBoundary) {
    conn->exec("CREATE TABLE nap (id INT AUTO_INCREMENT PRIMARY KEY, D DATE) ENGINE=MyISAM");
    const QDate dates[] = {QDate(2019, 6, 2), QDate(2000, 1, 1),   QDate(1999, 12, 31), QDate(2024, 2, 29),
                           QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(999, 12, 31),  QDate(1, 1, 1)};
    for (const QDate& d : dates) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(conn->quote(d), QStringLiteral("'%1'").arg(d.toString(QStringLiteral("yyyy-MM-dd"))));
        conn->exec("DELETE FROM nap");
        conn->exec("INSERT INTO nap (D) VALUES (?)", {d});
        EXPECT_EQ(conn->scalar("SELECT D FROM nap").toDate(), d);
    }
    // No date is written as an empty text, not as a date of its own.
    EXPECT_EQ(conn->quote(QDate()), QStringLiteral("''"));
}

// A binary read gives every cell select()'s text: doubles on both sides of
// where the server turns to an exponent, whole numbers of every width and
// sign, dates, decimals, texts longer than a first fetch takes, binary
// bytes and NULLs; a statement without rows, and one the server refuses.
TEST_F(QueryTest, BinaryReadsGiveTheTextsOfAPlainRead) {
    conn->exec("CREATE TABLE minden (id INT AUTO_INCREMENT PRIMARY KEY, D DOUBLE, N DECIMAL(14,4), "
               "S SMALLINT, U INT UNSIGNED, B TINYINT(1), BI BIGINT, NAP DATE, T VARCHAR(80), M MEDIUMTEXT, "
               "BL BLOB) ENGINE=MyISAM");
    const char* doubles[] = {"0",
                             "-0.5",
                             "0.1",
                             "1e14",
                             "1e15",
                             "123456789012345.67",
                             "1234567890123456.8",
                             "1.2345678901234567e19",
                             "1e-15",
                             "9.9e-16",
                             "1.25e-100",
                             "5e-324",
                             "1.7976931348623157e308",
                             "-1e21",
                             "2948.0794",
                             "0.30000000000000004",
                             "12.34",
                             "-7.5",
                             "0.05",
                             "1234567.8912",
                             "0.0001",
                             "-0.0009",
                             "0.00001",
                             "999999999999999.9",
                             "1125899906842.6245",
                             "4503599627370495.5"};
    for (const QString d : doubles) // a double literal has an exponent
        conn->exec(QStringLiteral("INSERT INTO minden (D) VALUES (%1)").arg(d.contains('e') ? d : d + "e0"));
    conn->exec("INSERT INTO minden (N, S, U, B, BI, NAP, T, M, BL) VALUES (-12.5, -32768, 4294967295, 1, "
               "-9223372036854775808, '2019-06-28', 'Őrült ű \"x\"', REPEAT('árvíz', 3000), X'00FF27'), "
               "(0.0001, 32767, 0, 0, 9223372036854775807, '0000-00-00', '', '', ''), "
               "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    const QString all = QStringLiteral("SELECT * FROM minden ORDER BY id");
    const db::ResultPtr plain = conn->select(all), binary = conn->selectBinary(all);
    ASSERT_EQ(binary->rowCount(), plain->rowCount());
    ASSERT_EQ(binary->columns().size(), plain->columns().size());
    for (size_t i = 0; i < plain->rowCount(); ++i)
        for (int c = 0; c < int(plain->columns().size()); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(i).arg(c).toStdString());
            ASSERT_EQ(binary->raw(i, c) == nullptr, plain->raw(i, c) == nullptr);
            if (!plain->raw(i, c)) continue;
            EXPECT_EQ(QByteArray(binary->raw(i, c), binary->length(i, c)),
                      QByteArray(plain->raw(i, c), plain->length(i, c)));
            EXPECT_EQ(binary->raw(i, c)[binary->length(i, c)], '\0');
            EXPECT_EQ(binary->value(i, c), plain->value(i, c));
        }
    EXPECT_EQ(binary->columns()[1].type, db::FieldType::Float);
    EXPECT_EQ(conn->selectBinary("SELECT * FROM minden WHERE id < 0")->rowCount(), 0u);
    EXPECT_THROW(conn->selectBinary("SELECT nincs FROM minden"), DbError);
}

// Rows put in order by a whole-number column: by value, not by text, a
// NULL as 0, and equal values in the order fetched.
TEST_F(QueryTest, RowsComeInTheOrderOfAWholeNumberColumn) {
    conn->exec("CREATE TABLE szamok (id INT AUTO_INCREMENT PRIMARY KEY, N INT) ENGINE=MyISAM");
    conn->exec("INSERT INTO szamok (N) VALUES (10), (9), (NULL), (-3), (9), (100)");
    const db::ResultPtr r = conn->select("SELECT id, N FROM szamok ORDER BY id");
    std::vector<std::pair<qint64, size_t>> expected{{-3, 3}, {0, 2}, {9, 1}, {9, 4}, {10, 0}, {100, 5}};
    EXPECT_EQ(r->rowsByInteger(1), expected);
}

// Columns read on demand: a window of rows, or the rows asked for, in one
// statement each; the values are the table's, and a row edited, filtered or
// gone is handled as with the columns the statement reads.
TEST_F(QueryTest, ColumnsOnDemandAreReadForTheRowsAsked) {
    conn->exec("CREATE TABLE sorok (id INT AUTO_INCREMENT PRIMARY KEY, G VARCHAR(4), NEV VARCHAR(20), "
               "ERTEK DECIMAL(10,3)) ENGINE=MyISAM");
    QStringList rows;
    for (int i = 0; i < 150; ++i)
        rows << QStringLiteral("('%1', 'Sor %2', %3)").arg(i % 3).arg(i).arg(i * 1.5, 0, 'f', 1);
    conn->exec("INSERT INTO sorok (G, NEV, ERTEK) VALUES " + rows.join(','));
    auto selects = [&] { return conn->select("SHOW SESSION STATUS LIKE 'Com_select'")->value(0, 1).toInt(); };
    const int counted = -selects() + selects(); // what asking the counter adds to it

    Query q("SELECT G, id FROM sorok ORDER BY G, id", {});
    q.setColumnsOnDemand({"NEV", "ERTEK"});
    q.open();
    ASSERT_EQ(q.recordCount(), 150);
    const int nev = q.fieldIndex("NEV"), ertek = q.fieldIndex("ERTEK"), id = q.fieldIndex("id");
    ASSERT_EQ(nev, 2);
    EXPECT_EQ(q.fieldDefs()[size_t(ertek)].type, db::FieldType::Float);

    // The rows asked for in one statement, then read without another.
    int before = selects();
    q.readOnDemand({0, 1, 2, 3, 4, 140, 149});
    EXPECT_EQ(selects() - before, 1 + counted);
    before = selects();
    for (int r : {0, 4, 140, 149}) {
        const qint64 key = q.rowValue(r, id).toLongLong();
        EXPECT_EQ(q.rowValue(r, nev).toString(), QStringLiteral("Sor %1").arg(key - 1));
        EXPECT_DOUBLE_EQ(q.rowValue(r, ertek).toDouble(), (key - 1) * 1.5);
    }
    EXPECT_EQ(selects() - before, counted);
    // A row not read yet brings its window; every row agrees with the table.
    const db::ResultPtr all = conn->select("SELECT NEV, ERTEK FROM sorok ORDER BY G, id");
    for (int r = 0; r < 150; ++r) {
        EXPECT_EQ(q.rowValue(r, nev).toString(), all->value(size_t(r), 0).toString()) << r;
        EXPECT_DOUBLE_EQ(q.rowValue(r, ertek).toDouble(), all->value(size_t(r), 1).toDouble()) << r;
    }

    // A filter on such a column; an edit writes it by id.
    q.setFilter("NEV = 'Sor 7'");
    q.setFiltered(true);
    ASSERT_EQ(q.recordCount(), 1);
    q.edit();
    q.field("ERTEK").setAsFloat(99.5);
    q.post();
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT ERTEK FROM sorok WHERE NEV = 'Sor 7'").toDouble(), 99.5);
    EXPECT_EQ(q.field("G").asString(), "1");
    q.setFiltered(false);

    // Reopened: read again; a row deleted meanwhile has none of them.
    q.close();
    q.open();
    conn->exec("DELETE FROM sorok WHERE NEV = 'Sor 0'");
    EXPECT_EQ(q.rowValue(0, id).toLongLong(), 1);
    EXPECT_TRUE(q.rowValue(0, nev).isNull());
    EXPECT_EQ(q.rowValue(1, nev).toString(), "Sor 3");
    EXPECT_DOUBLE_EQ(q.rowValue(2, ertek).toDouble(), 6 * 1.5);

    // Only one table's rows by their id can be read so; a column it lacks is named.
    for (const char* sql :
         {"SELECT G FROM sorok", "SELECT t.id, c.NEV AS G FROM tet t JOIN cikk c ON c.KOD = t.CIKKSZAM"}) {
        Query bad(sql, {});
        bad.setColumnsOnDemand({"NEV"});
        EXPECT_THROW(bad.open(), DbError) << sql;
    }
    Query unknown("SELECT id FROM sorok", {});
    unknown.setColumnsOnDemand({"NINCS"});
    try {
        unknown.open();
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), "A(z) sorok táblának nincs NINCS oszlopa.");
    }
}

} // namespace
