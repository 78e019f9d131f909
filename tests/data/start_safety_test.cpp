// What a start does before and around opening the data: it completes a
// table repair that a kill cut short, and it runs alone on its working
// directory (a second start ends at once and touches nothing).
#include "app/startup.h"
#include "data/database.h"
#include "data/schema.h"
#include "platform/db/server.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

class StartRepair : public DbTest {};
class WorkDirLock : public SchemaTest {};
class SchemaUpkeep : public SchemaTest {};

TEST_F(StartRepair, ARepairCutShortIsCompletedBeforeTheTablesOpen) {
    conn->exec("CREATE TABLE felkesz (id INT AUTO_INCREMENT PRIMARY KEY, NEV VARCHAR(40)) ENGINE=MyISAM");
    conn->exec("CREATE TABLE ep (id INT AUTO_INCREMENT PRIMARY KEY, NEV VARCHAR(40)) ENGINE=MyISAM");
    for (int i = 0; i < 20; ++i)
        conn->exec("INSERT INTO felkesz (NEV) VALUES (?)", {QStringLiteral("Sárgarépa %1").arg(i)});
    conn->exec("INSERT INTO ep (NEV) VALUES ('Hagyma')");
    conn->exec("FLUSH TABLES");
    const QDir dir(QDir(db::Server::dataDir()).filePath(conn->database()));
    // Killed between the delete of the old data file and the rename of the new one.
    ASSERT_TRUE(QFile::rename(dir.filePath("felkesz.MYD"), dir.filePath("felkesz.TMD")));
    // Killed before the delete: the old data file stands beside a part of the new one.
    {
        QFile part(dir.filePath("ep.TMD"));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("half");
    }
    EXPECT_EQ(database::completeInterruptedRepairs(dir.path()), QStringList{"felkesz"});
    EXPECT_TRUE(dir.entryList({"*.TMD"}).isEmpty());
    const QStringList notices = database::repairDamagedTables({"felkesz"});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("felkesz")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("javítása megtörtént")) << notices[0].toStdString();
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM felkesz").toInt(), 20);
    EXPECT_EQ(conn->scalar("SELECT NEV FROM ep").toString(), "Hagyma");
    EXPECT_TRUE(database::unreadableTables(*conn).isEmpty());
}

// Marks a closed table's index file as a kill leaves it: not closed properly.
void markLeftOpen(const QDir& dir, const QString& table) {
    QFile myi(dir.filePath(table + ".MYI"));
    ASSERT_TRUE(myi.open(QIODevice::ReadWrite));
    ASSERT_TRUE(myi.seek(24));
    myi.write(QByteArray("\x00\x01", 2));
}

TEST_F(StartRepair, ATableOnlyLeftOpenIsNotCalledDamagedAndTheNextStartNamesWhatARepairDid) {
    for (const char* t : {"nyitott", "elveszett"}) {
        conn->exec(
            QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, NEV VARCHAR(40), KEY (NEV)) "
                           "ENGINE=MyISAM")
                .arg(QLatin1String(t)));
        for (int i = 0; i < 20; ++i)
            conn->exec(QStringLiteral("INSERT INTO %1 (NEV) VALUES (?)").arg(QLatin1String(t)),
                       {QStringLiteral("Sárgarépa %1").arg(i)});
    }
    conn->exec("FLUSH TABLES");
    const QDir dir(QDir(db::Server::dataDir()).filePath(conn->database()));
    // Killed under a table lock: a row in the data file that the index file does not know.
    const QString index = dir.filePath("elveszett.MYI");
    ASSERT_TRUE(QFile::copy(index, index + ".old"));
    conn->exec("INSERT INTO elveszett (NEV) VALUES ('Hagyma')");
    conn->exec("FLUSH TABLES");
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QFile::rename(index + ".old", index));
    markLeftOpen(dir, "elveszett");
    // Killed after its writes had ended: only left open.
    markLeftOpen(dir, "nyitott");

    const QStringList notices = database::repairDamagedTables({}, {"nyitott", "elveszett"});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("A(z) elveszett adattábla sérült volt")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("A(z) nyitott adattábla nyitva maradt")) << notices[0].toStdString();
    EXPECT_FALSE(notices[0].contains("nyitott adattábla sérült")) << notices[0].toStdString();
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM elveszett").toInt(), 21);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM nyitott").toInt(), 20);

    // A start that dies before its notice is shown leaves it to the next,
    // which names what the first repaired beside its own repairs.
    conn->exec("FLUSH TABLES");
    markLeftOpen(dir, "nyitott");
    const QStringList next = database::repairDamagedTables({}, {"nyitott"});
    ASSERT_EQ(next.size(), 1);
    EXPECT_TRUE(next[0].contains("A(z) elveszett adattábla sérült volt")) << next[0].toStdString();
    EXPECT_TRUE(next[0].contains("A(z) nyitott adattábla nyitva maradt")) << next[0].toStdString();
    // Once shown, nothing is told again.
    database::startNoticesShown(conn->database());
    EXPECT_TRUE(database::repairDamagedTables({}).isEmpty());
}

// The start skips the schema's upkeep while nothing changed since it last
// ran; a table whose definition changed (an older one put back by a
// restore) is brought up to date again.
TEST_F(SchemaUpkeep, RunsAgainWhenATableDefinitionChanged) {
    schema::insertDefaultRows(*conn, QDate(2019, 6, 28));
    const QString name = conn->database();
    auto hasColumn = [&] {
        return conn->scalar("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                            "AND TABLE_NAME = 'cikktorzs' AND COLUMN_NAME = 'INFORMACIO'")
                   .toInt() == 1;
    };
    ASSERT_TRUE(database::openProgramDatabase(name, QDate(2019, 6, 28)).ok());
    conn->exec("ALTER TABLE cikktorzs DROP COLUMN INFORMACIO");
    ASSERT_FALSE(hasColumn());
    ASSERT_TRUE(database::openProgramDatabase(name, QDate(2019, 6, 28)).ok());
    EXPECT_TRUE(hasColumn());
}

TEST_F(StartRepair, TheRestoreOfferAfterAFailedOpenNamesTheReason) {
    // A database without its settings row does not open.
    QFile conf("login_emb.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write(conn->database().toUtf8() + "\n");
    conf.close();
    schema::ensureSchema(*conn);
    ScriptedModal modal;
    modal.answer(QMessageBox::Ok);
    modal.answer(QMessageBox::No);
    EXPECT_FALSE(startup::start(*qApp));
    startup::closeForms();
    QFile::remove("login_emb.conf");
    ASSERT_FALSE(modal.texts().isEmpty());
    const QString offer = modal.texts().last();
    EXPECT_TRUE(offer.startsWith("Kíván most egy adatmentést visszatölteni?")) << offer.toStdString();
    EXPECT_TRUE(offer.contains("A program nem indulhat: Az adatbázis beállítási táblája (system) üres"))
        << offer.toStdString();
}

const char* kChildVar = "PELVAR_WORKDIR_CHILD";

// The child: the program started on the parent's working directory.
TEST(WorkDirChild, Start) {
    const QString what = qEnvironmentVariable(kChildVar);
    if (what.isEmpty()) GTEST_SKIP() << "run by WorkDirLock";
    QDir::setCurrent(qEnvironmentVariable("PELVAR_WORKDIR"));
    if (what == QLatin1String("hold")) {
        ASSERT_TRUE(database::lockWorkingDirectory(QDir::currentPath()));
        ::kill(::getpid(), SIGKILL);
    }
    ScriptedModal modal;
    const int rc = startup::run(*qApp);
    for (const QString& t : modal.texts())
        std::printf("MESSAGE: %s\n", qPrintable(t));
    EXPECT_EQ(rc, 1);
}

TEST_F(WorkDirLock, ASecondStartOnAWorkingDirectoryInUseEndsAtOnceAndTouchesNothing) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, KESZLET) VALUES ('A1', 'Liszt', 12)");
    const QString checksum = conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1).toString();
    auto child = [](const char* what) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kChildVar, what);
        e.insert("PELVAR_WORKDIR", QDir::currentPath());
        e.insert("TMPDIR", QDir::currentPath()); // a killed child's temporary folder stays in ours
        p->setProcessEnvironment(e);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WorkDirChild.Start"});
        // Far less than the server's own wait on a data folder in use (30 s).
        EXPECT_TRUE(p->waitForFinished(15000));
        return p;
    };
    // This process is the program running on the folder.
    ASSERT_TRUE(database::lockWorkingDirectory(QDir::currentPath()));
    const auto second = child("start");
    const QString out = QString::fromLocal8Bit(second->readAll());
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << out.toStdString();
    EXPECT_EQ(out.count("MESSAGE: "), 1) << out.toStdString(); // no restore offered
    EXPECT_TRUE(out.contains("MESSAGE: A program már fut ebben a munkakönyvtárban.")) << out.toStdString();
    EXPECT_EQ(conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1).toString(), checksum);
    EXPECT_EQ(conn->scalar("SELECT NEV FROM cikktorzs WHERE KOD = 'A1'").toString(), "Liszt");
    database::unlockWorkingDirectory();

    // The lock goes with its process: one killed while it held it leaves none behind.
    const auto killed = child("hold");
    EXPECT_EQ(killed->exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(database::lockWorkingDirectory(QDir::currentPath()));
    database::unlockWorkingDirectory();
}

} // namespace
