// The stock tables of an older database: the modification counter widened,
// the keys of the line tables and the posting journal added.
#include "data/schema.h"
#include "support/testdb.h"

namespace {

class StockSchema : public DbTest {
  protected:
    // The names of a table's indexes, in order.
    QStringList keysOf(const QString& table) {
        QStringList keys;
        auto r =
            conn->select("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA "
                         "= DATABASE() AND TABLE_NAME = ? ORDER BY INDEX_NAME",
                         {table});
        for (size_t i = 0; i < r->rowCount(); ++i)
            keys << r->value(i, 0).toString();
        return keys;
    }
};

TEST_F(StockSchema, OlderDatabaseGetsItsKeysAndWiderCounter) {
    conn->exec(
        "CREATE TABLE kulbefej (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(8), UTTORES VARCHAR(1)) "
        "ENGINE=MyISAM");
    conn->exec("INSERT INTO kulbefej (KOD, UTTORES) VALUES ('19-00001', '9')");
    schema::ensureSchema(*conn);
    EXPECT_EQ(
        conn->scalar("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                     "DATABASE() AND TABLE_NAME = 'kulbefej' AND COLUMN_NAME = 'UTTORES'")
            .toInt(),
        3);
    conn->exec("UPDATE kulbefej SET UTTORES = '10'");
    EXPECT_EQ(conn->scalar("SELECT UTTORES FROM kulbefej").toString(), "10");
    for (const char* key : {"kbtet.kod_id", "kbtet.cikkszam_datum", "helytet.kod_id", "mktet.cikkszam_datum",
                            "mktet_ossz.kod_id", "mszkifej_ossz.cdatum"}) {
        const QStringList parts = QString::fromLatin1(key).split('.');
        EXPECT_TRUE(keysOf(parts[0]).contains(parts[1], Qt::CaseInsensitive)) << key;
    }
    EXPECT_TRUE(conn->tableExists("konyvnaplo"));
    EXPECT_TRUE(schema::ensureSchema(*conn).isEmpty()); // a second run changes nothing
}

// The journal of an older database holds images of more than 16 MB (a
// month's issue lines repriced), whole, its rows kept.
TEST_F(StockSchema, TheJournalTakesImagesOfMoreThanSixteenMegabytes) {
    conn->exec("CREATE TABLE konyvnaplo (id INT AUTO_INCREMENT PRIMARY KEY, MUVELET VARCHAR(80), HOSSZ INT, "
               "LEPESEK MEDIUMTEXT) ENGINE=MyISAM");
    conn->exec("INSERT INTO konyvnaplo (MUVELET, HOSSZ, LEPESEK) VALUES ('régi', 2, '[]')");
    schema::ensureSchema(*conn);
    EXPECT_EQ(
        conn->scalar("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                     "TABLE_NAME = 'konyvnaplo' AND COLUMN_NAME = 'LEPESEK'")
            .toString(),
        "longtext");
    const QString big(17 * 1024 * 1024, QChar(u'é'));
    conn->execPrepared("INSERT INTO konyvnaplo (MUVELET, HOSSZ, LEPESEK) VALUES ('új', ?, ?)",
                       {int(big.size()), big});
    EXPECT_EQ(
        conn->scalar("SELECT GROUP_CONCAT(CONCAT(MUVELET, ':', CHAR_LENGTH(LEPESEK) = HOSSZ) ORDER BY id) "
                     "FROM konyvnaplo")
            .toString(),
        "régi:1,új:1");
}

// The line tables' keys over several columns answer the look-ups by document,
// article and date: the single-column keys an earlier version kept beside
// them go, the rows stay, and the look-ups still find an index.
TEST_F(StockSchema, LineTablesKeepNoSingleColumnKeysBesideTheirLongerOnes) {
    conn->exec("CREATE TABLE mktet (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(8), CIKKSZAM VARCHAR(11), "
               "DATUM DATE, KESZLET DOUBLE, KEY KOD (KOD), KEY CIKKSZAM (CIKKSZAM), KEY DATUM (DATUM)) "
               "ENGINE=MyISAM");
    conn->exec(
        "INSERT INTO mktet (KOD, CIKKSZAM, DATUM, KESZLET) VALUES ('19-00001', 'A1', '2019-06-03', 2), "
        "('19-00001', 'A2', '2019-06-03', 1), ('19-00002', 'A1', '2019-06-04', 3)");
    schema::ensureSchema(*conn);
    EXPECT_EQ(keysOf("mktet"),
              (QStringList{"cikkszam_datum", "datum_cikkszam_keszlet", "kod_id", "PRIMARY"}));
    // Made new: the same keys.
    EXPECT_EQ(keysOf("kbtet"),
              (QStringList{"cikkszam_datum", "datum_cikkszam_keszlet", "kod_id", "PRIMARY"}));
    EXPECT_EQ(keysOf("mktet_ossz"), (QStringList{"DATUM", "kod_id", "PRIMARY"}));
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM mktet WHERE KOD = '19-00001' AND CIKKSZAM = 'A1'").toInt(),
              1);
    for (const char* where : {"KOD = 'x'", "CIKKSZAM = 'x'", "DATUM BETWEEN '2019-06-01' AND '2019-06-30'"}) {
        auto plan =
            conn->select(QStringLiteral("EXPLAIN SELECT * FROM mktet WHERE %1").arg(QLatin1String(where)));
        int keys = -1;
        for (size_t c = 0; c < plan->columns().size(); ++c)
            if (plan->columns()[c].name == QLatin1String("possible_keys")) keys = int(c);
        ASSERT_GE(keys, 0);
        EXPECT_FALSE(plan->value(0, keys).toString().isEmpty()) << where;
    }
    EXPECT_TRUE(schema::ensureSchema(*conn).isEmpty());
    EXPECT_EQ(keysOf("mktet").size(), 4);
}

// The daily summary's lines keep no key on their article: an older
// database's (alone or leading) go, the rows stay, and a second start finds
// nothing to change.
TEST_F(StockSchema, DailySummaryLinesLoseTheirArticleKeys) {
    conn->exec(
        "CREATE TABLE mktet_ossz (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(8), CIKKSZAM VARCHAR(11), "
        "DATUM DATE, KESZLET DOUBLE, KEY KOD (KOD), KEY CIKKSZAM (CIKKSZAM), KEY cikkszam_datum "
        "(CIKKSZAM, DATUM), KEY DATUM (DATUM)) ENGINE=MyISAM");
    conn->exec("INSERT INTO mktet_ossz (KOD, CIKKSZAM, KESZLET) VALUES ('19-00001', 'A1', 2), ('19-00001', "
               "'A2', 1), ('19-00002', 'A1', 3)");
    EXPECT_FALSE(schema::ensureSchema(*conn).contains("mktet_ossz"));
    EXPECT_EQ(keysOf("mktet_ossz"), (QStringList{"DATUM", "kod_id", "PRIMARY"}));
    EXPECT_EQ(conn->scalar("SELECT SUM(KESZLET) FROM mktet_ossz WHERE CIKKSZAM = 'A1'").toInt(), 5);
    EXPECT_TRUE(schema::ensureSchema(*conn).isEmpty());
    EXPECT_EQ(keysOf("mktet_ossz"), (QStringList{"DATUM", "kod_id", "PRIMARY"}));
}

} // namespace
