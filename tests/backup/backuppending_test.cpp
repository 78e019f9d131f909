// Applying a staged restore to a database directory before the server starts.
#include "common/backuppending.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using backuppending::PendingRestoreStatus;

namespace {

void put(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A database folder "konyha" with table t (replaced by the restore), table
// u (not in the restore) and the server's db.opt; a staged restore of t and
// of a new table v.
class PendingRestoreTest : public ::testing::Test {
  public:
    QTemporaryDir tmp;
    QString work() const { return tmp.filePath("work"); }
    QString data() const { return tmp.filePath("data"); }
    QString db(const QString& f) const { return data() + "/konyha/" + f; }
    const QStringList staged = {"t.frm", "t.MYD", "t.MYI", "v.frm"};

    void SetUp() override {
        for (const char* f : {"t.frm", "t.MYD", "t.MYI", "u.frm", "u.MYD", "u.MYI", "db.opt"})
            put(db(f), QByteArray("old ") + f);
        const QString dir = backuppending::beginStaging(work());
        for (const QString& f : staged)
            put(dir + "/" + f, "new " + f.toUtf8());
        backuppending::commitStaging(work(), "konyha", staged, "/mentes/m.zip");
    }
    void expectUntouched() {
        for (const char* f : {"t.frm", "t.MYD", "t.MYI", "u.frm", "db.opt"})
            EXPECT_EQ(get(db(f)), QByteArray("old ") + f) << f;
        EXPECT_FALSE(QFileInfo::exists(db("v.frm")));
    }
    void expectRestored() {
        for (const QString& f : staged)
            EXPECT_EQ(get(db(f)), "new " + f.toUtf8()) << f.toStdString();
        for (const char* f : {"u.frm", "u.MYD", "u.MYI", "db.opt"})
            EXPECT_EQ(get(db(f)), QByteArray("old ") + f);
    }
};

TEST_F(PendingRestoreTest, ReplacesTheTablesOfTheArchiveAndKeepsTheOldFiles) {
    ASSERT_TRUE(backuppending::hasPendingRestore(work()));
    const PendingRestoreStatus s = backuppending::applyPendingRestore(data(), "konyha", work());
    EXPECT_EQ(s.state, PendingRestoreStatus::Applied);
    EXPECT_EQ(s.message, QStringLiteral("Betöltés sikeresen befejeződött. 4 adatfile, a  4 adatfile-ből."));
    expectRestored();
    const QString prev = backuppending::previousDir(work());
    EXPECT_EQ(QDir(prev).entryList(QDir::Files, QDir::Name), QStringList({"t.MYD", "t.MYI", "t.frm"}));
    EXPECT_EQ(get(prev + "/t.MYD"), "old t.MYD");
    EXPECT_FALSE(backuppending::hasPendingRestore(work()));
    // Applied once: the next start finds nothing to do.
    EXPECT_EQ(backuppending::applyPendingRestore(data(), "konyha", work()).state, PendingRestoreStatus::None);
}

TEST_F(PendingRestoreTest, AMarkerNeverNamesAFileThatIsNotOnTheDisk) {
    // The staged files are put on the disk before the marker; one that cannot
    // be leaves the restore unmarked, so the next start applies nothing.
    backuppending::discardStaging(work());
    const QString dir = backuppending::beginStaging(work());
    put(dir + "/t.frm", "new t.frm");
    EXPECT_THROW(backuppending::commitStaging(work(), "konyha", {"t.frm", "t.MYD"}, "/m.zip"),
                 std::runtime_error);
    EXPECT_FALSE(backuppending::hasPendingRestore(work()));
}

TEST_F(PendingRestoreTest, AStartThatStoppedHalfwayAppliesAgain) {
    // As a crash leaves it: old files kept aside, one new file copied, the
    // marker saying "applying".
    const QString prev = backuppending::previousDir(work());
    for (const char* f : {"t.frm", "t.MYD", "t.MYI"}) {
        put(prev + "/" + f, QByteArray("old ") + f);
        QFile::remove(db(f));
    }
    put(db("t.frm"), "new t.frm");
    const QString marker = backuppending::stagingDir(work()) + "/betoltes.txt";
    QByteArray text = get(marker);
    text.replace("state=staged", "state=applying");
    put(marker, text);

    EXPECT_EQ(backuppending::applyPendingRestore(data(), "konyha", work()).state,
              PendingRestoreStatus::Applied);
    expectRestored();
    EXPECT_EQ(get(prev + "/t.MYD"), "old t.MYD"); // the kept originals survived the second run
}

TEST_F(PendingRestoreTest, FailuresLeaveTheDatabaseAsItWas) {
    struct Case {
        const char* name;
        std::function<void(PendingRestoreTest&)> spoil;
        QString database = "konyha";
    };
    const QString stagingDir = backuppending::stagingDir(work());
    const Case cases[] = {
        {"another database's restore", [](PendingRestoreTest&) {}, "masik"},
        {"index file without its definition",
         [&](PendingRestoreTest& t) {
             QFile::remove(stagingDir + "/t.frm");
             backuppending::commitStaging(t.work(), "konyha", {"t.MYD", "t.MYI", "v.frm"}, "/m.zip");
         }},
        {"staged file missing", [&](PendingRestoreTest&) { QFile::remove(stagingDir + "/t.MYD"); }},
        {"copy fails halfway",
         [](PendingRestoreTest& t) {
             // A folder under the last file's name: the earlier files are
             // already copied when this one fails.
             put(t.db("v.frm/inside"), "x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data()).removeRecursively();
        SetUp();
        c.spoil(*this);
        const PendingRestoreStatus s = backuppending::applyPendingRestore(data(), c.database, work());
        EXPECT_EQ(s.state, PendingRestoreStatus::Failed);
        EXPECT_TRUE(s.message.startsWith("A betöltés nem sikerült.\n")) << s.message.toStdString();
        if (c.database == "konyha") {
            for (const char* f : {"t.frm", "t.MYD", "t.MYI", "u.frm", "db.opt"})
                EXPECT_EQ(get(db(f)), QByteArray("old ") + f) << f;
        } else {
            expectUntouched();
        }
        EXPECT_FALSE(backuppending::hasPendingRestore(work()));
    }
}

TEST(PendingRestore, TableFileNames) {
    for (const char* ok : {"cikktorzs.frm", "cikktorzs.MYD", "receptfej_oszlop.MYI", "t@0151.frm"})
        EXPECT_TRUE(backuppending::isTableFileName(ok)) << ok;
    for (const char* bad : {"../x.frm", "/tmp/x.frm", "sub/x.frm", "x.FRM", "x.myd", "x.MYD.bak", "x.myd.bak",
                            "db.opt", ".frm", "#sql-1.frm", "a b.frm", "x.txt", "..\\x.frm"})
        EXPECT_FALSE(backuppending::isTableFileName(bad)) << bad;
}

} // namespace
