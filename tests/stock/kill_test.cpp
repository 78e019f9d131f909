// A program killed in the middle of a posting: a child process posts a new
// or a modified receipt and kills itself after one of the posting's write
// steps; a second child opens the database as the program does at start,
// repairs the unfinished posting, and checks that the document is wholly
// old or wholly new and the stock is what the documents say.
#include "data/database.h"
#include "platform/db/server.h"
#include "stockfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <csignal>
#include <unistd.h>

namespace {

const char* kDirVar = "PELVAR_KILL_DIR";
const QString kDatabase = QStringLiteral("killdb");

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

stock::Values line(const QString& kod, double q, double p) {
    return {{"CIKKSZAM", kod}, {"NEV", kod}, {"KESZLET", q}, {"EGYSEGAR", p}};
}

stock::DocumentChange receipt(std::vector<stock::Values> lines) {
    stock::DocumentChange c;
    c.head = {{"AVKOD", "00001"}, {"DATUM", stocktest::kToday}, {"FIZMOD", "Átutalás"}};
    c.lines = std::move(lines);
    return c;
}

// The stored lines of receipt 19-00001 as "code:quantity" in entry order.
QString storedLines(db::Connection& c) {
    return c.scalar("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', KESZLET) ORDER BY id) FROM kbtet").toString();
}

// The first child: the kitchen, then the posting that is cut.
TEST(KillChild, Post) {
    if (env(kDirVar).isEmpty()) GTEST_SKIP() << "run by KillSafety";
    QDir::setCurrent(env(kDirVar));
    db::Server::start();
    db::Connection& c = db::Connection::main();
    c.openEmbedded(kDatabase, true);
    schema::ensureSchema(c);
    schema::insertDefaultRows(c, stocktest::kToday);
    c.exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
    for (const char* a : {"A1", "A2", "A3"}) {
        c.exec("INSERT INTO cikktorzs (KOD, NEV, KESZLET, OKESZLET, ERTEK, OERTEK, EGYSEGAR) VALUES (?, ?, "
               "10, 10, "
               "100, 100, 10)",
               {a, a});
        c.exec("INSERT INTO lastrk (CIKKSZAM, KESZLET) VALUES (?, 10)", {a});
    }
    stock::PostingService service(c);
    const bool modify = env("PELVAR_KILL_OP") == "modify";
    if (modify) {
        ASSERT_TRUE(service.post(receipt({line("A1", 5, 10), line("A2", 2, 30)})).ok);
    }
    const int cut = env("PELVAR_KILL_STEP").toInt();
    stock::PostingService::afterWriteStep() = [cut](int step) {
        if (step == cut) ::kill(::getpid(), SIGKILL);
    };
    auto change = receipt({line("A1", 7, 12), line("A3", 1, 20)});
    if (modify) {
        change.op = stock::DocumentChange::Op::Modify;
        change.kod = "19-00001";
    }
    ASSERT_TRUE(service.post(change).ok);
}

// The second child: the start of the program after the kill.
TEST(KillChild, Check) {
    if (env(kDirVar).isEmpty()) GTEST_SKIP() << "run by KillSafety";
    QDir::setCurrent(env(kDirVar));
    const auto opened = database::openProgramDatabase(kDatabase, stocktest::kToday);
    ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
    db::Connection& c = db::Connection::main();
    const QStringList repaired = stock::repairUnfinishedPostings(c);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM konyvnaplo").toInt(), 0);
    const bool modify = env("PELVAR_KILL_OP") == "modify";
    const QString oldLines = modify ? "A1:5,A2:2" : "", newLines = "A1:7,A3:1";
    const QString lines = storedLines(c);
    // Repaired means taken back: the old document; otherwise the posting had finished.
    EXPECT_EQ(lines, repaired.isEmpty() ? newLines : oldLines) << repaired.join('\n').toStdString();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM kulbefej").toInt(), lines.isEmpty() ? 0 : 1);
    auto r =
        c.select("SELECT KOD, OKESZLET, KESZLET, "
                 "(SELECT SUM(KESZLET) FROM lastrk l WHERE l.CIKKSZAM = a.KOD) + "
                 "COALESCE((SELECT SUM(KESZLET) FROM kbtet t WHERE t.CIKKSZAM = a.KOD), 0) FROM cikktorzs a");
    ASSERT_EQ(r->rowCount(), 3u);
    for (size_t i = 0; i < r->rowCount(); ++i) {
        SCOPED_TRACE(r->value(i, 0).toString().toStdString());
        EXPECT_DOUBLE_EQ(r->value(i, 1).toDouble(), r->value(i, 3).toDouble());
        EXPECT_DOUBLE_EQ(r->value(i, 2).toDouble(), r->value(i, 3).toDouble());
    }
    // The repaired database takes postings again.
    EXPECT_TRUE(stock::PostingService(c).post(receipt({line("A2", 1, 10)})).ok);
}

class KillSafety : public SchemaTest {};

TEST_F(KillSafety, AProgramKilledAfterAnyWriteStepLeavesAWholeDocument) {
    // The schema's table files, copied into each child's data folder.
    conn->exec("FLUSH TABLES");
    const QDir schemaFiles(QDir(db::Server::dataDir()).filePath(conn->database()));
    struct Case {
        const char* op;
        int steps; // journal row, head, new lines, (old lines,) articles, journal removed
    } cases[] = {{"new", 5}, {"modify", 6}};
    for (const Case& k : cases) {
        for (int step = 1; step <= k.steps; ++step) {
            SCOPED_TRACE(QStringLiteral("%1 after step %2").arg(k.op).arg(step).toStdString());
            const QString dir = QDir::current().filePath(QStringLiteral("kill_%1_%2").arg(k.op).arg(step));
            const QString dbDir = dir + QStringLiteral("/data/") + kDatabase;
            ASSERT_TRUE(QDir().mkpath(dbDir));
            for (const QString& f : schemaFiles.entryList({"*.frm", "*.MYD", "*.MYI"}, QDir::Files))
                std::filesystem::copy_file(schemaFiles.filePath(f).toStdString(),
                                           (dbDir + '/' + f).toStdString());
            auto run = [&](const char* test) {
                QProcess child;
                QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
                e.insert(kDirVar, dir);
                e.insert("PELVAR_KILL_OP", k.op);
                e.insert("PELVAR_KILL_STEP", QString::number(step));
                child.setProcessEnvironment(e);
                child.setProcessChannelMode(QProcess::MergedChannels);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--gtest_filter=KillChild.%1").arg(QLatin1String(test))});
                EXPECT_TRUE(child.waitForFinished(120000));
                return std::make_pair(child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode(),
                                      QString::fromLocal8Bit(child.readAll()));
            };
            const auto posted = run("Post");
            EXPECT_EQ(posted.first, -1) << "not killed:\n" << posted.second.toStdString();
            const auto checked = run("Check");
            EXPECT_EQ(checked.first, 0) << checked.second.toStdString();
        }
    }
}

} // namespace
