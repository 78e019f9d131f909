/*
 * Checks how the database is declared, created, priced, repaired and found. The column notation is
 * parsed on its own first, then ensureSchema and insertDefaultRows are run against a live
 * database, where a second run must change nothing. The repair tests damage MyISAM files directly
 * on disk, so they flush the tables before touching or inspecting a file and go back through the
 * connection to count the rows that survived. The last tests need no server and only read small
 * configuration files written into the current directory.
 */
#include "data/adat.h"
#include "data/database.h"
#include "data/schema.h"
#include "platform/db/server.h"
#include "platform/ui/guarded.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>

namespace {

// A range is spelled out into its columns, with either a hyphen or an en dash between the ends and
// with the zero padding kept: SZAR01-SZAR12 gives SZAR01 to SZAR12. The declared id is left out of
// the result, so callers must count it separately.
TEST(Schema, ColumnNotation) {
    auto cols =
        schema::parseColumns("KOD S(8), T1–T3 F, SZAR01-SZAR12 F, ME_1ADAG01–ME_1ADAG10 F, id LW, SZURO B, "
                             "INFORMACIO M, DATUM D, ADAGSZAM SI, kod2 I");
    QStringList names;
    for (const auto& c : cols)
        names << c.name;
    // KOD is 1, the three ranges give 3, 12 and 10, and five single columns follow id. So SZAR01
    // stands at index 1 + 3 = 4 and ME_1ADAG01 at 4 + 12 = 16.
    EXPECT_EQ(names.size(), 1 + 3 + 12 + 10 + 5);
    EXPECT_EQ(names.mid(0, 4), QStringList({"KOD", "T1", "T2", "T3"}));
    EXPECT_EQ(names[4], "SZAR01");
    EXPECT_EQ(names[15], "SZAR12");
    EXPECT_EQ(names[16], "ME_1ADAG01");
    EXPECT_FALSE(names.contains("id"));
    EXPECT_EQ(cols[0].sqlType, "VARCHAR(8)");
    // An unknown type letter and a range whose two ends have different prefixes both throw instead
    // of yielding a partial list.
    EXPECT_THROW(schema::parseColumns("KOD X"), std::invalid_argument);
    EXPECT_THROW(schema::parseColumns("A1-B3 F"), std::invalid_argument);
}

class SchemaDb : public DbTest {};

TEST_F(SchemaDb, CreatesTablesAndAddsMissingColumnsOnly) {
    // An older table with a column of its own (SAJAT) and without id or HANGFILE, filled before
    // the schema is brought up to date.
    conn->exec("CREATE TABLE hang (KOD VARCHAR(8), SAJAT VARCHAR(3)) ENGINE=MyISAM");
    conn->exec("INSERT INTO hang (KOD, SAJAT) VALUES ('bezar', 'x')");
    const QStringList created = schema::ensureSchema(*conn);
    EXPECT_TRUE(created.contains("cikktorzs"));
    // The returned list names created tables only; a table that was merely extended is not in it.
    EXPECT_FALSE(created.contains("hang"));
    // The old table keeps its row and column and gains id and the missing columns.
    EXPECT_EQ(conn->scalar("SELECT SAJAT FROM hang").toString(), "x");
    // The row that was there before id existed is numbered too.
    EXPECT_EQ(conn->scalar("SELECT id FROM hang").toInt(), 1);
    EXPECT_TRUE(conn->scalar("SELECT HANGFILE FROM hang").isNull());
    EXPECT_TRUE(schema::ensureSchema(*conn).isEmpty()); // a second run changes nothing
    auto engine = conn->scalar("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                               "AND TABLE_NAME = 'mktet'");
    EXPECT_EQ(engine.toString(), "MyISAM");
    size_t declared = 0;
    for (const auto& t : schema::allTables())
        if (t.name == "cikktorzs") declared = schema::parseColumns(t.columns).size();
    // parseColumns leaves id out while the live table has it, hence the one extra column.
    EXPECT_EQ(conn->columns("cikktorzs").size(), declared + 1); // and id
}

class SchemaRows : public SchemaTest {};

TEST_F(SchemaRows, DefaultRowsOfANewDatabase) {
    schema::insertDefaultRows(*conn, QDate(2019, 6, 2));
    // The closing date is the last day of the month before the given day: 2 June 2019 gives 31
    // May. The document prefix is the two-digit year, 19.
    EXPECT_EQ(conn->scalar("SELECT LEZARTHO FROM `system`").toDate(), QDate(2019, 5, 31));
    EXPECT_EQ(conn->scalar("SELECT BIZELOSZAM FROM `system`").toString(), "19");
    EXPECT_EQ(conn->scalar("SELECT KELLJELSZO FROM `system`").toInt(), 0);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM system_plus").toInt(), 1);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM dolgozok").toInt(), 2);
    EXPECT_EQ(
        conn->scalar("SELECT COUNT(*) FROM hang WHERE KOD IN ('bezar','nincs','üdv','vége','uzenet','enter')")
            .toInt(),
        6);
    schema::insertDefaultRows(*conn, QDate(2019, 6, 2)); // filled tables stay as they are
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM dolgozok").toInt(), 2);
}

// The codes are chosen to overlap: 1 is the beginning of 11, and 001 and 0011 start alike. A
// lookup by prefix instead of by whole key would mix their prices and lines.
TEST_F(SchemaRows, RecipePricingByWholeKeys) {
    conn->exec("INSERT INTO cikktorzs (KOD, BESZAR) VALUES ('1', 100), ('11', 7), ('2', 50)");
    conn->exec("INSERT INTO receptfej (KOD, ADAGSZAM, EGYSEGAR) VALUES ('001', 4, 99), ('0011', 2, 5), "
               "('002', 0, 33), ('003', 10, 8)");
    conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, KESZLET, EGYSEGAR) VALUES ('001', '1', 2, 0), "
               "('0011', '11', 1, 0), ('002', '2', 3, 0), ('001', '2', 1, 0), ('001', '9', 5, 1.5)");
    Tadat data;
    auto r = data.recept_arkalkulacio("001");
    ASSERT_TRUE(r.found);
    // Recipe 001 costs 2 × 100 + 1 × 50 = 250 over 4 portions, so 62.5. Article 9 does not exist:
    // it is reported, adds nothing to the sum, and its line keeps the stored price of 1.5.
    EXPECT_DOUBLE_EQ(r.unitPrice, (2 * 100 + 1 * 50) / 4.0); // lines stored apart are all found
    EXPECT_EQ(r.missingArticles, QStringList({"9"}));
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT EGYSEGAR FROM recepttet WHERE CIKKSZAM = '9'").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT EGYSEGAR FROM receptfej WHERE KOD = '0011'").toDouble(),
                     5); // untouched
    // No portions: the head keeps its price, the lines are still priced.
    data.recept_arkalkulacio("002");
    // With 0 portions there is nothing to divide by, so 33 stays in the head, while the line still
    // gets 3 × 50 = 150.
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT EGYSEGAR FROM receptfej WHERE KOD = '002'").toDouble(), 33);
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT ERTEK FROM recepttet WHERE KOD = '002'").toDouble(), 150);
    // No lines: price 0. Unknown recipe: nothing changes.
    EXPECT_DOUBLE_EQ(data.recept_arkalkulacio("003").unitPrice, 0);
    // 00 is only the beginning of stored codes and must not match any of them.
    EXPECT_FALSE(data.recept_arkalkulacio("00").found);
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT EGYSEGAR FROM receptfej WHERE KOD = '001'").toDouble(), 62.5);
}

TEST_F(SchemaDb, CrashedTableIsRepairedAndReported) {
    conn->exec("CREATE TABLE torott (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(5)) ENGINE=MyISAM");
    conn->exec("INSERT INTO torott (KOD) VALUES ('a'), ('b'), ('c')");
    // Closes the table so that its index file on disk is complete before it is read and changed
    // outside the server.
    conn->exec("FLUSH TABLES");
    const QString myi = QDir(db::Server::dataDir()).filePath(conn->database() + "/torott.MYI");
    EXPECT_FALSE(db::myisamNeedsRepair(myi));
    {
        QFile f(myi);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(26);
        char changed = 0;
        f.getChar(&changed);
        // Reading the byte moved the file position on by one, so it is set back before writing.
        // The OR keeps the other bits, and the end of the block closes the file, which writes the
        // change out before the next check.
        f.seek(26);
        f.putChar(char(changed | 0x02)); // marked as crashed
    }
    EXPECT_TRUE(db::myisamNeedsRepair(myi));
    const QStringList notices = database::repairDamagedTables({"torott"});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("torott"));
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM torott").toInt(), 3);
    // The repaired state must reach the disk before the file is inspected again.
    conn->exec("FLUSH TABLES");
    EXPECT_FALSE(db::myisamNeedsRepair(myi));
}

TEST_F(SchemaDb, DataFileCutShortIsFoundAndRepaired) {
    // An undamaged neighbour: the check below must name rovid alone.
    conn->exec("CREATE TABLE ep (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(5)) ENGINE=MyISAM");
    conn->exec("CREATE TABLE rovid (id INT AUTO_INCREMENT PRIMARY KEY, NEV VARCHAR(40)) ENGINE=MyISAM");
    for (int i = 0; i < 50; ++i)
        conn->exec("INSERT INTO rovid (NEV) VALUES (?)", {QStringLiteral("Sárgarépa %1").arg(i)});
    conn->exec("INSERT INTO ep (KOD) VALUES ('a')");
    conn->exec("FLUSH TABLES");
    const QString dir = QDir(db::Server::dataDir()).filePath(conn->database());
    EXPECT_TRUE(database::tablesWithShortFiles(dir).isEmpty());
    {
        QFile myd(QDir(dir).filePath("rovid.MYD"));
        // The index file still records the full length of the data, and that no longer fits the
        // shortened file.
        ASSERT_TRUE(myd.resize(myd.size() - 100)); // the last rows are gone
    }
    EXPECT_EQ(database::tablesWithShortFiles(dir), QStringList{"rovid"});
    {
        // Read while damaged: the user is told in Hungarian what to do.
        ScriptedModal modal;
        // guarded turns the failed read into a false result and one message, so the error does not
        // reach the caller as an exception.
        EXPECT_FALSE(ui::guarded([&] { conn->select("SELECT * FROM rovid"); }));
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_TRUE(modal.texts()[0].startsWith("Sérült adattábla, a program nem tudja olvasni."));
        EXPECT_TRUE(modal.texts()[0].contains("rovid"));
    }
    const QStringList notices = database::repairDamagedTables({"rovid"});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("rovid"));
    const int left = conn->scalar("SELECT COUNT(*) FROM rovid").toInt();
    // The exact number depends on how many rows the 100 lost bytes covered, so only bounds are
    // checked.
    EXPECT_GT(left, 40); // what the file still holds comes back
    EXPECT_LT(left, 50);
    conn->exec("FLUSH TABLES");
    EXPECT_TRUE(database::tablesWithShortFiles(dir).isEmpty());
}

// A missing file is no error: the default name is usable and a notice tells of it. An existing
// file whose first line is empty or holds a path is not usable, and no default steps in for it.
TEST(LoginEmbConf, NameFromTheFirstLine) {
    QDir dir(QDir::current().filePath("conf-test"));
    dir.mkpath(".");
    auto write = [&](const QByteArray& content) {
        QFile f(dir.filePath("login_emb.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    QFile::remove(dir.filePath("login_emb.conf"));
    auto missing = database::readLoginEmbConf(dir.path());
    EXPECT_EQ(missing.name, database::kDefaultName);
    EXPECT_TRUE(missing.usable);
    EXPECT_FALSE(missing.notice.isEmpty());
    // The trailing space and the carriage return are cut off and the second line is ignored.
    write("konyha_2024 \r\nmasodik\n");
    auto good = database::readLoginEmbConf(dir.path());
    EXPECT_EQ(good.name, "konyha_2024");
    EXPECT_TRUE(good.notice.isEmpty());
    write("\n");
    EXPECT_FALSE(database::readLoginEmbConf(dir.path()).usable);
    write("../masik\n");
    EXPECT_FALSE(database::readLoginEmbConf(dir.path()).usable);
}

} // namespace

namespace {

// The lines stand for server, database, user, password and port in that order. A line left out at
// the end keeps its default, so three lines still give the default password and port.
TEST(LoginConf, ServerParametersFromUpToFiveLines) {
    QDir dir(QDir::current().filePath("loginconf-test"));
    dir.mkpath(".");
    const QString path = dir.filePath("login.conf");
    QFile::remove(path);
    const auto defaults = database::readLoginConf(dir.path());
    EXPECT_EQ(
        QStringList({defaults.server, defaults.database, defaults.user, defaults.password, defaults.port}),
        QStringList({"localhost", "pelvar_22x_2019", "root", "gorbulint", "3306"}));
    EXPECT_TRUE(defaults.error.isEmpty());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("szerver.local\nkonyha\nszakacs\n");
    }
    const auto three = database::readLoginConf(dir.path());
    EXPECT_EQ(QStringList({three.server, three.database, three.user, three.password, three.port}),
              QStringList({"szerver.local", "konyha", "szakacs", "gorbulint", "3306"}));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("h\nd\nu\np\n3307\n");
    }
    EXPECT_EQ(database::readLoginConf(dir.path()).port, "3307");
}

} // namespace
