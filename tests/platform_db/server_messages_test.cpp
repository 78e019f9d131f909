// The server's refusals reach the user in Hungarian, naming the column:
// real statements the embedded server refuses, each with the text the user
// reads; the server's own text and number stay on the error.
#include "platform/db/servermessages.h"
#include "platform/db/table.h"
#include "support/printers.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using db::DbError;

namespace {

// Gives each test a table with one row and a column for each kind of refusal. Both tests end by
// counting that single row, so a refused statement that wrote something would show.
class ServerMessages : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn->exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, kod VARCHAR(2), n INT, d DATE, "
                   "k VARCHAR(2) NOT NULL DEFAULT '', UNIQUE KEY kodkulcs (kod)) ENGINE=MyISAM");
        // The row the doubled keys collide with: id 1 on the primary key, 'ab' on kodkulcs.
        conn->exec("INSERT INTO t (id, kod) VALUES (1, 'ab')");
    }
    void TearDown() override {
        // The strict mode set by a test lasts as long as the session, so it is put back to the
        // global one here, while the fixture still has its connection. TearDown() runs after a
        // failed test too.
        conn->exec("SET SESSION sql_mode = @@GLOBAL.sql_mode");
        DbTest::TearDown();
    }
};

// Strict mode makes the server refuse values it would otherwise cut or convert with a mere
// warning, such as 'abc' in a VARCHAR(2). Statements sent directly name a doubled key by the key's
// own name, here PRIMARY.
TEST_F(ServerMessages, EveryRefusalIsSaidInHungarianWithItsColumn) {
    // The checks the program's own writes leave to the cursor layer, made by the server.
    conn->exec("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    const struct {
        const char* name;
        const char* sql;
        unsigned code;
        const char* said;
    } cases[] = {
        {"doubled key", "INSERT INTO t (id) VALUES (1)", 1062,
         "Ez az érték már szerepel a táblában: „1” (kulcs: PRIMARY). Semmi sem került mentésre."},
        {"too long", "INSERT INTO t (kod) VALUES ('abc')", 1406,
         "A(z) „kod” oszlopba írt érték hosszabb, mint amennyi elfér benne. Semmi sem került mentésre."},
        {"wrong type", "INSERT INTO t (n) VALUES ('sok')", 1366,
         "A(z) „n” oszlopba nem írható ez az érték: „sok” (az oszlop egész számot vár). Semmi sem került "
         "mentésre."},
        {"wrong date", "INSERT INTO t (d) VALUES ('2019-02-30')", 1292,
         "A(z) „d” oszlopba nem írható ez az érték: „2019-02-30” (az oszlop dátumot vár). Semmi sem került "
         "mentésre."},
        {"out of range", "INSERT INTO t (n) VALUES (99999999999)", 1264,
         "A(z) „n” oszlopba írt szám kívül esik a tárolható tartományon. Semmi sem került mentésre."},
        {"empty", "INSERT INTO t (k) VALUES (NULL)", 1048,
         "A(z) „k” oszlop nem maradhat üres. Semmi sem került mentésre."},
        {"no table", "INSERT INTO nincs (a) VALUES (1)", 1146, "A(z) „nincs” adattábla nem létezik."},
        {"no column", "UPDATE t SET nincs = 1", 1054, "Ismeretlen oszlop: „nincs”."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each statement goes both as plain text and prepared, and both ways must give the same
        // code and text. The second run meets the same table, because the first was refused.
        for (bool prepared : {false, true}) {
            try {
                if (prepared)
                    conn->execPrepared(QString::fromUtf8(c.sql), {});
                else
                    conn->exec(QString::fromUtf8(c.sql));
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "not refused";
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), c.code);
                EXPECT_EQ(e.text(), QString::fromUtf8(c.said)) << e.serverText().toStdString();
                EXPECT_FALSE(e.serverText().isEmpty());
            }
        }
    }
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM t").toInt(), 1); // nothing was written
    // A number the translations do not know keeps the server's text after a Hungarian lead.
    EXPECT_EQ(db::serverMessage(9999, "Something else"),
              "Az adatbázis hibát jelzett (9999).\n(Something else)");
}

// Unlike a statement sent directly, a row posted through the cursor gets a message naming the
// column, "kod" or "id", not the key, kodkulcs or PRIMARY.
TEST_F(ServerMessages, ARowWrittenThroughTheCursorNamesTheKeysColumns) {
    db::Table t("t");
    t.open();
    for (const char* field : {"kod", "id"}) {
        SCOPED_TRACE(field);
        t.append();
        // k is NOT NULL, so it gets a text; the doubled key is then the only thing wrong with the
        // row.
        t.field("k").setAsString("");
        // Each pass breaks just one key: id 1 comes with the unused 'cd', while the doubled 'ab'
        // comes with no id set.
        if (QLatin1String(field) == QLatin1String("id")) {
            t.field("id").setAsInteger(1);
            t.field("kod").setAsString("cd");
        } else {
            t.field("kod").setAsString("ab");
        }
        try {
            t.post();
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            // The expected text takes the column and its refused value: "id" with "1", or "kod"
            // with "ab".
            EXPECT_EQ(
                e.text(),
                QStringLiteral("A(z) „%1” oszlopban már szerepel ez az érték: „%2”. Semmi sem került "
                               "mentésre.")
                    .arg(QLatin1String(field), QLatin1String(field) == QLatin1String("id") ? "1" : "ab"));
        }
        // The row waits for a correction.
        EXPECT_EQ(t.state(), db::DataSetState::Insert);
        // The refused row is still being inserted; cancelling drops it, so the next pass appends a
        // fresh one.
        t.cancel();
    }
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM t").toInt(), 1);
}

} // namespace
