// Zip backups: names, the round trip through a real database, the daily and
// quick roads, and crafted archives that the restore must refuse.
#include "common/backuppending.h"
#include "common/zipbackup.h"
#include "fixtures/generator.h"
#include "platform/db/server.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

using zipbackup::Outcome;
using zipbackup::Road;

namespace {

// Names built from this time carry 190602 and, with a time part, 1126; the 40 seconds are dropped.
// Adding 10 seconds gives 11:26:50 and the same name.
const QDateTime kBackupNow(QDate(2019, 6, 2), QTime(11, 26, 40));

// Creates the parent folders first, so a test may name a file in a folder that does not exist yet.
// The ASSERT leaves only this helper: on a failed open the calling test runs on.
void writeBytes(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a comparison can
// tell a missing file from an empty one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Entries (name, data) written with libzip as they stand, names unchecked.
void makeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries, bool stored = false) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the byte arrays in entries must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t idx = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(idx, 0);
        // Stored data appears byte for byte in the archive, which lets a test find a run of known
        // bytes in the file and change one of them.
        if (stored) zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    // The archive is written here, not by the calls above. libzip writes no file for an archive
    // without entries, so an empty list cannot be used to make an empty zip.
    ASSERT_EQ(zip_close(za), 0);
}

// Names come in archive order, so a caller can check the order too. If the archive cannot be
// opened, the list is empty and allDeflated is not touched; callers start it as false so that this
// counts as a failure.
QStringList zipEntries(const QString& path, bool* allDeflated = nullptr) {
    QStringList out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) return out;
    if (allDeflated) *allDeflated = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        out << QString::fromUtf8(st.name);
        if (allDeflated && st.comp_method != ZIP_CM_DEFLATE) *allDeflated = false;
    }
    // Discarding closes the archive without writing anything back.
    zip_discard(za);
    return out;
}

} // namespace

// Gives each test a small live database and a Site pointing at its folder on disk. The `system`
// table made in SetUp matters: the daily backup is skipped without it, and it adds three files to
// a full backup.
class ZipBackupTest : public DbTest {
  protected:
    // The backup and staging folders lie below this directory, which is deleted together with the
    // fixture.
    QTemporaryDir tmp;
    zipbackup::Site site;

    void SetUp() override {
        // Has to come first, because the lines below already use the connection.
        DbTest::SetUp();
        site.workDir = tmp.path();
        // The backup reads table files straight from the server's data directory, so the test must
        // run where that directory can be reached as a local path.
        site.databaseDir = db::Server::dataDir() + "/" + conn->database();
        site.customerId = "K01";
        conn->exec(
            "CREATE TABLE `system` (id INT AUTO_INCREMENT PRIMARY KEY, ADOSZAM VARCHAR(20)) ENGINE=MyISAM");
        conn->exec("INSERT INTO `system` (ADOSZAM) VALUES ('12345678-1-12')");
    }
    // A table of generated rows.
    void fill(const QString& table, int rows) {
        // The recursive query below takes one step per row, so the session's limit must lie above
        // the largest row count asked for, which is 3000 here.
        conn->exec("SET SESSION max_recursive_iterations = 1000000");
        conn->exec(QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, CIKKSZAM VARCHAR(12), "
                                  "NEV VARCHAR(40), KESZLET DECIMAL(12,3), KEY (CIKKSZAM)) ENGINE=MyISAM")
                       .arg(table));
        // Row 7 becomes '000007', 'Anyag ő 7' and 10.5. The recursion ends once n reaches the
        // requested count, and the ő puts a multi-byte character into every row.
        conn->exec(QStringLiteral("INSERT INTO %1 (CIKKSZAM, NEV, KESZLET) WITH RECURSIVE s(n) AS (SELECT 1 "
                                  "UNION ALL SELECT n + 1 FROM s WHERE n < %2) SELECT LPAD(n, 6, '0'), "
                                  "CONCAT('Anyag ő ', n), n * 1.5 FROM s")
                       .arg(table)
                       .arg(rows));
    }
    // The statement returns the table name in column 0 and the checksum in column 1. The name goes
    // in unquoted, so a caller passes `system` with its backticks, and may pass a name qualified
    // with a database.
    QString checksum(const QString& table) {
        return conn->select("CHECKSUM TABLE " + table)->value(0, 1).toString();
    }
    // QDir sorts by name by default, so the result can be compared with a fixed list. A backup
    // folder that does not exist yet gives an empty list.
    QStringList backupFiles() const { return QDir(site.backupDir()).entryList(QDir::Files); }
};

TEST(ZipBackupNames, EachRoadHasItsOwnName) {
    // An hour and a minute below ten, to show the leading zeros: 9:05 becomes 0905.
    const QDateTime newYearsEve(QDate(2019, 12, 31), QTime(9, 5));
    struct Case {
        const char* name;
        Road road;
        QDateTime now;
        QString id;
        QString expected;
    };
    // Form and quick names go down to the minute, while a daily name holds only the date, so a
    // second daily backup on one day meets the same name. In the sanitised id the dots, slashes,
    // blank and é drop out, while letters, digits, the underscore and the hyphen stay: "../K
    // 0/1é_x-y" becomes "K01_x-y".
    const Case cases[] = {
        {"backup form", Road::Form, kBackupNow, "K01", "m190602_1126K01_pelvar222.zip"},
        {"quick", Road::Quick, kBackupNow, "K01", "A190602_1126K01_pelvar222.zip"},
        {"daily", Road::Daily, kBackupNow, "K01", "A190602K01_pelvar222.zip"},
        {"form, empty id", Road::Form, newYearsEve, "", "m191231_0905_pelvar222.zip"},
        {"daily, empty id", Road::Daily, newYearsEve, "", "A191231_pelvar222.zip"},
        {"id with blanks", Road::Quick, kBackupNow, "  K01 ", "A190602_1126K01_pelvar222.zip"},
        // The id comes from the database: it never adds a folder or a dot.
        {"id sanitised", Road::Daily, kBackupNow, "../K 0/1é_x-y", "A190602K01_x-y_pelvar222.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zipbackup::archiveName(c.road, c.now, c.id, "222"), c.expected);
    }
}

TEST_F(ZipBackupTest, RoundTripRestoresTheTablesAsBackedUp) {
    fill("cikktorzs", 3000);
    fill("mktet", 500);
    writeBytes(site.databaseDir + "/x.myd.bak", "not a table"); // only real table files are staged
    writeBytes(site.stagingDir() + "/regi.MYD", "a copy of an earlier backup"); // never archived again
    const QStringList tables = {"`system`", "cikktorzs", "mktet"};
    // Checksums taken before the backup are the reference for the restored copy, since the source
    // tables are changed later on.
    QMap<QString, QString> before;
    for (const QString& t : tables)
        before[t] = checksum(t);

    QList<int> steps;
    // Each progress call is packed into one number, done * 100 + total, so the final 909 means 9
    // files done out of 9.
    const Outcome o = zipbackup::writeBackup(*conn, site, site.backupDir(), "m.zip",
                                             [&](int done, int total) { steps << done * 100 + total; });
    ASSERT_EQ(o.status, Outcome::Written) << o.reason.toStdString();
    bool deflated = false;
    const QStringList entries = zipEntries(o.path, &deflated);
    // Three MyISAM tables, `system`, cikktorzs and mktet, with a .frm, a .MYD and a .MYI file
    // each.
    EXPECT_EQ(entries.size(), 9);
    EXPECT_TRUE(deflated);
    EXPECT_TRUE(entries.contains("cikktorzs.MYD") && entries.contains("system.frm"));
    EXPECT_FALSE(entries.contains("x.myd.bak") || entries.contains("db.opt") || entries.contains("regi.MYD"));
    EXPECT_EQ(steps.last(), 909);
    EXPECT_FALSE(QFileInfo::exists(o.path + ".tmp"));
    // The lock is released: the database takes writes again.
    conn->exec("UPDATE cikktorzs SET KESZLET = 0 WHERE id < 100");
    conn->exec("DELETE FROM mktet WHERE id > 10");
    // Makes sure the update really altered the table; otherwise equal checksums after the restore
    // would prove nothing about the archive.
    ASSERT_NE(checksum("cikktorzs"), before["cikktorzs"]);

    // Restore into a second database folder of the same server.
    const QString copy = conn->database() + "_r";
    // Staging only needs the name of the target database, which is not created until below. It
    // returns the number of files unpacked; the data directory changes only when the pending
    // restore is applied.
    EXPECT_EQ(zipbackup::stageRestore(o.path, site.workDir, copy), 9);
    // A copy left by an interrupted run would make the CREATE DATABASE fail.
    conn->exec("DROP DATABASE IF EXISTS " + copy);
    conn->exec("CREATE DATABASE " + copy);
    const auto status = backuppending::applyPendingRestore(db::Server::dataDir(), copy, site.workDir);
    EXPECT_EQ(status.state, backuppending::PendingRestoreStatus::Applied) << status.message.toStdString();
    for (const QString& t : tables)
        EXPECT_EQ(checksum(copy + "." + t), before[t]) << t.toStdString();
    // The source table is down to 10 rows by now, so 500 can only come from the archive.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM " + copy + ".mktet").toInt(), 500);
    conn->exec("DROP DATABASE " + copy);
}

// The kitchen of the dataset generator: every table backed up, changed
// (rows updated, deleted and added, a table dropped), restored into the same
// database once the server has let go of its files.
class ZipKitchenTest : public SchemaTest {};

TEST_F(ZipKitchenTest, RestoreBringsBackEveryTableAsBackedUp) {
    // The sizes are small to keep the run short, yet must yield more than 50 tables and more than
    // 1000 mktet rows, as asserted below.
    fixtures::KitchenSize size;
    size.articles = 150;
    size.partners = 10;
    size.recipes = 40;
    size.years = 1;
    size.issueLinesPerDay = 10;
    fixtures::generateKitchen(*conn, size, 5);
    QTemporaryDir tmp;
    zipbackup::Site site;
    site.workDir = tmp.path();
    site.databaseDir = db::Server::dataDir() + "/" + conn->database();

    // Asks the server anew on each call, so the call after the restore shows whether the dropped
    // table is back and whether a stray one has appeared.
    auto tableNames = [&] {
        QStringList out;
        const auto r = conn->select("SHOW TABLES");
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 0).toString();
        return out;
    };
    const QStringList tables = tableNames();
    ASSERT_GT(tables.size(), 50);
    // Walks the table list taken at the start, not the current one, so both calls cover the same
    // tables, including the one dropped in between.
    auto checksums = [&] {
        QMap<QString, QString> out;
        for (const QString& t : tables)
            out[t] = conn->select("CHECKSUM TABLE `" + t + "`")->value(0, 1).toString();
        return out;
    };
    const QMap<QString, QString> before = checksums();
    ASSERT_GT(conn->scalar("SELECT COUNT(*) FROM mktet").toInt(), 1000);

    // A table marked crashed is saved as it stands: its rows are still there.
    conn->exec("FLUSH TABLES");
    const QString crashedMyi = site.databaseDir + "/ugyfelek.MYI";
    {
        // The inner block closes the file, which writes the buffered byte to disk before the
        // repair check and the backup read it.
        QFile f(crashedMyi);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(26);
        char changed = 0;
        f.getChar(&changed);
        // Reading moved the position on by one, so it is set back to overwrite the same byte. Only
        // bit 0x02 is added: 0x01 would become 0x03.
        f.seek(26);
        f.putChar(char(changed | 0x02));
    }
    ASSERT_TRUE(db::myisamNeedsRepair(crashedMyi));
    // Written just before the backup: these files are still open.
    conn->exec("UPDATE cikktorzs SET KESZLET = KESZLET + 1 WHERE id <= 20");
    // Takes back the update before it. The files have been written to, but the content still
    // matches the checksums in before.
    conn->exec("UPDATE cikktorzs SET KESZLET = KESZLET - 1 WHERE id <= 20");

    const Outcome o = zipbackup::writeBackup(*conn, site, site.backupDir(), "m.zip");
    ASSERT_EQ(o.status, Outcome::Written) << o.reason.toStdString();
    // Holds for the crashed table as well: its three files are archived, not left out.
    EXPECT_EQ(o.files, 3 * int(tables.size()));

    conn->exec("UPDATE cikktorzs SET KESZLET = 0, NEV = 'x'");
    // The changes differ in kind on purpose: rows updated, deleted and inserted, and a whole table
    // gone. A restore that merely added missing rows or files would fail the final comparison.
    conn->exec("DELETE FROM mktet WHERE id % 3 = 0");
    conn->exec("INSERT INTO receptfej (KOD, NEV) VALUES ('99999', 'Új recept')");
    conn->exec("DROP TABLE kbtet");
    ASSERT_NE(conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1).toString(), before["cikktorzs"]);

    EXPECT_EQ(zipbackup::stageRestore(o.path, site.workDir, conn->database()), o.files);
    // Flushed for the copy: only the table that was marked crashed needs a repair.
    const QString staged = backuppending::stagingDir(site.workDir);
    // Comparing two booleans checks both directions: an unexpected mark on another table fails,
    // and so does a missing mark on ugyfelek.
    for (const QString& f : QDir(staged).entryList({"*.MYI"}, QDir::Files))
        EXPECT_EQ(db::myisamNeedsRepair(staged + "/" + f), f == "ugyfelek.MYI") << f.toStdString();
    // As at the next start: the server holds none of the files.
    conn->exec("FLUSH TABLES");
    // Must follow the flush. A server that still had tables open could go on working with their
    // old files and cached state after the files are replaced.
    const auto status =
        backuppending::applyPendingRestore(db::Server::dataDir(), conn->database(), site.workDir);
    ASSERT_EQ(status.state, backuppending::PendingRestoreStatus::Applied) << status.message.toStdString();
    EXPECT_EQ(tableNames(), tables);
    EXPECT_EQ(checksums(), before); // the crashed table is repaired as it is opened
}

TEST_F(ZipBackupTest, DailyBackupOnceADayAndNotOnADeveloperMachine) {
    // The mere presence of the file counts, as it is empty. Once it is removed, the same call with
    // the same time writes an archive.
    writeBytes(zipbackup::developerFlagFile(site.workDir), "");
    EXPECT_EQ(zipbackup::dailyBackup(*conn, site, kBackupNow).status, Outcome::Skipped);
    EXPECT_TRUE(backupFiles().isEmpty());
    QFile::remove(zipbackup::developerFlagFile(site.workDir));

    EXPECT_EQ(zipbackup::dailyBackup(*conn, site, kBackupNow).status, Outcome::Written);
    // An hour later the date part is unchanged, so the archive's name is taken and no second one
    // is written.
    EXPECT_EQ(zipbackup::dailyBackup(*conn, site, kBackupNow.addSecs(3600)).status, Outcome::Exists);
    EXPECT_EQ(zipbackup::dailyBackup(*conn, site, kBackupNow.addDays(1)).status, Outcome::Written);
    EXPECT_EQ(backupFiles(), QStringList({"A190602K01_pelvar222.zip", "A190603K01_pelvar222.zip"}));

    // The quick backup: one per minute.
    EXPECT_EQ(zipbackup::quickBackup(*conn, site, kBackupNow).status, Outcome::Written);
    // 11:26:50 falls into the same minute as the first quick backup.
    EXPECT_EQ(zipbackup::quickBackup(*conn, site, kBackupNow.addSecs(10)).status, Outcome::Exists);
    EXPECT_EQ(backupFiles().size(), 3);

    // Without the database's system table there is nothing to back up.
    conn->exec("DROP TABLE `system`");
    // Two days on, no archive has this date yet, so the result cannot be confused with Exists.
    EXPECT_EQ(zipbackup::dailyBackup(*conn, site, kBackupNow.addDays(2)).status, Outcome::Skipped);
    EXPECT_EQ(backupFiles().size(), 3);
}

TEST_F(ZipBackupTest, AFailedBackupLeavesNoArchive) {
    // A name the file system refuses, and a table file that cannot be read.
    const Outcome badName = zipbackup::writeBackup(*conn, site, site.backupDir(), "../kint.zip");
    EXPECT_EQ(badName.status, Outcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("kint.zip")));

    const QString target = tmp.filePath("mentes/f.zip");
    // The first file is readable and the second is missing, so the failure comes with part of the
    // work possible. Neither the target nor its .tmp file may remain.
    EXPECT_THROW(zipbackup::writeZip({site.databaseDir + "/system.frm", tmp.filePath("nincs.MYD")}, target),
                 zipbackup::BackupError);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".tmp"));
    EXPECT_THROW(zipbackup::writeZip({}, target), zipbackup::BackupError);
}

// Small files are deflated ahead on worker threads, large ones by the
// archive as it closes: each entry holds its file's bytes, size and time,
// whichever way it went, and in the order given.
TEST(ZipWrite, EveryEntryHoldsItsFileWhicheverWayItWasDeflated) {
    QTemporaryDir tmp;
    QByteArray large;
    // Grows past 33 MiB with varied digits: 0, 7919, 15838 and so on. From i = 271182 the product
    // exceeds the int range and some numbers turn negative; the multiplication is unsigned because
    // signed overflow would be undefined.
    for (int i = 0; large.size() <= 33 * 1024 * 1024; ++i)
        large += QByteArray::number(int(unsigned(i) * 7919u) % 100003) + ','; // the product wraps
    // The large file stands between small ones and an empty one, so an archive filled in order of
    // completion instead of list order would show up.
    QList<QPair<QString, QByteArray>> files = {{"a.MYD", large.left(70000)},
                                               {"b.frm", QByteArray()},
                                               {"c.MYD", large},
                                               {"d.MYI", QByteArray(3000, 'x')}};
    // Sizes run from 5000 bytes for t0 to 10700 for t19, each cut from another offset, so swapped
    // contents are noticed.
    for (int i = 0; i < 20; ++i)
        files.append({QStringLiteral("t%1.MYD").arg(i), large.mid(i * 1000, 5000 + i * 300)});
    QStringList paths;
    for (const auto& [name, data] : files) {
        paths << tmp.filePath(name);
        writeBytes(paths.last(), data);
    }
    // Zip's classic time field counts in steps of two seconds; an even second survives the round
    // trip unchanged.
    const QDateTime mtime(QDate(2019, 6, 2), QTime(10, 0, 0));
    {
        QFile first(paths.first());
        ASSERT_TRUE(first.open(QIODevice::ReadWrite));
        // Qt sets a file time only on an open file, and it has to happen after the data is
        // written, as writing renews the time.
        ASSERT_TRUE(first.setFileTime(mtime, QFileDevice::FileModificationTime));
    }

    const QString target = tmp.filePath("w.zip");
    zipbackup::writeZip(paths, target);
    bool deflated = false;
    QStringList names;
    for (const auto& f : files)
        names << f.first;
    EXPECT_EQ(zipEntries(target, &deflated), names);
    EXPECT_TRUE(deflated);
    int err = 0;
    // ZIP_CHECKCONS makes libzip check the archive's structure more strictly on opening, so
    // inconsistent headers fail here.
    zip_t* za = zip_open(QFile::encodeName(target).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : files) {
        SCOPED_TRACE(name.toStdString());
        zip_stat_t st;
        ASSERT_EQ(zip_stat(za, name.toUtf8().constData(), 0, &st), 0);
        EXPECT_EQ(st.size, zip_uint64_t(data.size()));
        // Deflated data can be slightly longer than its input: an empty file still takes a few
        // bytes. The margin allows for that, yet catches an entry that grew noticeably.
        EXPECT_LT(st.comp_size, zip_uint64_t(data.size()) + 16);
        if (name == "a.MYD") {
            EXPECT_EQ(QDateTime::fromSecsSinceEpoch(st.mtime), mtime);
        }
        zip_file_t* zf = zip_fopen(za, name.toUtf8().constData(), 0);
        ASSERT_NE(zf, nullptr);
        // One byte more than expected: an entry that is too long then shows in the comparison, and
        // the read runs to the end of the data, where libzip checks the CRC.
        QByteArray back(data.size() + 1, '\0');
        const zip_int64_t n = zip_fread(zf, back.data(), zip_uint64_t(back.size()));
        EXPECT_EQ(zip_fclose(zf), 0); // the checksum holds
        // A failed read returns -1, which is taken as no bytes.
        back.truncate(qsizetype(std::max<zip_int64_t>(n, 0)));
        // A plain boolean check, since EXPECT_EQ would print both arrays on a mismatch, over 33
        // MiB for the large file.
        EXPECT_TRUE(back == data);
    }
    zip_discard(za);
}

TEST(ZipRestore, CraftedArchivesAreRefusedBeforeAnythingChanges) {
    QTemporaryDir tmp;
    const QString work = tmp.filePath("work"), data = tmp.filePath("data");
    // An existing table in the target database; each case must leave it as it is.
    writeBytes(data + "/konyha/t.frm", "old");
    const QByteArray longData(5000, 'A');
    struct Case {
        const char* name;
        QList<QPair<QByteArray, QByteArray>> entries;
        // Changes the finished archive's bytes; an empty function leaves them alone.
        std::function<void(QByteArray&)> spoil;
    };
    // Several cases put a valid t.frm first, so a refusal must also discard what was accepted
    // before the bad entry. The corrupt case changes one byte inside the stored data, leaving
    // names and sizes intact, so only the checksum gives it away. Cutting the file in half loses
    // the directory a zip keeps at its end.
    const Case cases[] = {
        {"climbs out", {{"t.frm", "x"}, {"../t.frm", "evil"}}, {}},
        {"absolute name", {{"/tmp/t.frm", "evil"}}, {}},
        {"in a folder", {{"sub/t.frm", "x"}}, {}},
        {"not a table file", {{"t.frm", "x"}, {"autoexec.sh", "x"}}, {}},
        {"extension in other case", {{"t.FRM", "x"}}, {}},
        {"backslash path", {{"..\\t.frm", "x"}}, {}},
        {"corrupt entry",
         {{"t.frm", "x"}, {"t.MYD", longData}},
         [](QByteArray& zip) { zip[zip.indexOf(QByteArray(100, 'A')) + 50] = 'B'; }},
        {"truncated",
         {{"t.frm", "x"}, {"t.MYD", longData}, {"t.MYI", "x"}},
         [](QByteArray& zip) { zip.truncate(zip.size() / 2); }},
        {"data without its table definition", {{"t.MYD", "x"}, {"t.MYI", "x"}}, {}},
        {"no entries", {}, [](QByteArray& zip) { zip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'); }},
        {"not a zip", {}, [](QByteArray& zip) { zip = "hello"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tmp.filePath("a.zip");
        // Cases without entries build no archive, so the one from the case before must not be left
        // under this name.
        QFile::remove(path);
        if (!c.entries.isEmpty()) makeZip(path, c.entries, /*stored=*/true);
        if (c.spoil) {
            QByteArray bytes = fileBytes(path);
            c.spoil(bytes);
            QFile::remove(path);
            writeBytes(path, bytes);
        }
        EXPECT_THROW(zipbackup::stageRestore(path, work, "konyha"), zipbackup::BackupError);
        EXPECT_FALSE(backuppending::hasPendingRestore(work));
        // With nothing pending, applying must be a no-op, as at a start without a requested
        // restore.
        EXPECT_EQ(backuppending::applyPendingRestore(data, "konyha", work).state,
                  backuppending::PendingRestoreStatus::None);
        EXPECT_EQ(fileBytes(data + "/konyha/t.frm"), "old");
        EXPECT_EQ(QDir(data + "/konyha").entryList(QDir::Files), QStringList{"t.frm"});
        // This folder lies above the work folder, where a climbing name could come out.
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("t.frm")));
    }
}
