// The stock tables of an older database: the modification counter widened,
// the keys of the line tables and the posting journal added.
#include "data/schema.h"
#include "support/testdb.h"

namespace {

class StockSchema : public DbTest {};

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
        EXPECT_GT(
            conn->scalar("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                         "AND TABLE_NAME = ? AND INDEX_NAME = ?",
                         {parts[0], parts[1]})
                .toInt(),
            0)
            << key;
    }
    EXPECT_TRUE(conn->tableExists("konyvnaplo"));
    EXPECT_TRUE(schema::ensureSchema(*conn).isEmpty()); // a second run changes nothing
}

} // namespace
