// The ".bck" component: exact layout, round trips over volumes and modes,
// restore rules, and damaged archives that must fail without a crash.
#include "app/backupfile.h"
#include "app/backupformat.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Seeded, so the same n and seed give the same bytes again. The layout test relies on this: it
// writes the file from one call and builds the expected archive from a second.
QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

// Appends whole sentences until at least n bytes are there, then cuts to exactly n. The cut may
// split a multi-byte character, which does no harm because the tests compare raw bytes.
QByteArray textBytes(int n) {
    QByteArray b;
    while (b.size() < n)
        b += "Rizses hús, paradicsomos káposzta; adag 120 g. ";
    return b.left(n);
}

// Creates the parent folders first, so tests can name nested paths freely. The ASSERT leaves this
// helper but not the calling test, which runs on. Without a valid date the file keeps the time of
// writing.
void writeFile(const QString& path, const QByteArray& data, const QDateTime& when = QDateTime()) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.flush(); // a write at close would move the date again
    if (when.isValid()) f.setFileTime(when, QFileDevice::FileModificationTime);
}

// A file that is missing or can't be opened reads as empty, just like a real empty file. Where the
// difference matters, QFileInfo::exists has to be asked as well.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Low byte first, whatever the byte order of the machine. The cast to unsigned keeps the shift
// free of sign bits: -5 becomes FB FF FF FF.
QByteArray le32(qint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xff);
    return b;
}

// The leading count is in 16-bit units, not bytes, and each unit follows low byte first. "t"
// becomes 01 00 00 00 74 00, and an empty string is just four zero bytes.
QByteArray utf16(const QString& s) {
    QByteArray b = le32(qint32(s.size()));
    for (QChar c : s) {
        b += char(c.unicode() & 0xff);
        b += char(c.unicode() >> 8);
    }
    return b;
}

// A component that records its errors instead of showing a box.
struct Archiver : TBackupFile {
    QList<int> errors;
    Archiver() {
        // The lambda holds this object's address and appends to its list, so an Archiver has to
        // stay where it was constructed.
        OnError = [this](TBackupFile&, int code, const QString&) { errors << code; };
    }
};

class BackupFileTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so each one starts in an empty folder that is
    // removed afterwards. src() and out() are only paths; the folders appear when something is
    // written there.
    QTemporaryDir tmp;
    QString src() const { return tmp.filePath(QStringLiteral("src")); }
    QString out() const { return tmp.filePath(QStringLiteral("out")); }
    QString archive() const { return tmp.filePath(QStringLiteral("x.bck")); }
};

TEST_F(BackupFileTest, LayoutOfASmallArchiveIsExact) {
    // The seconds are even because the archive keeps time in two-second steps; 10 seconds are
    // stored as 5.
    const QDateTime when(QDate(2019, 6, 2), QTime(11, 26, 10));
    writeFile(src() + "/a.txt", QByteArray(), when);
    writeFile(src() + "/b.bin", randomBytes(bck::kChunkSize, 7), when);
    Archiver bf;
    bf.BackupTitle = QStringLiteral("Mentés");
    ASSERT_TRUE(bf.Backup({src() + "/a.txt", src() + "/b.bin"}, archive()));

    // Date in the high half, time in the low half. The date is 39 << 9 | 6 << 5 | 2 = 0x4EC2 and
    // the time 11 << 11 | 26 << 5 | 5 = 0x5B45, together 0x4EC25B45.
    const quint32 dos = (quint32((2019 - 1980) << 9 | 6 << 5 | 2) << 16) | quint32(11 << 11 | 26 << 5 | 5);
    // After the title come the summed size of the sources, here 0 plus one chunk, and the number
    // of files.
    QByteArray expected = utf16(QStringLiteral("Mentés")) + le32(bck::kChunkSize) + le32(2);
    // An empty file has no data blocks, just the zero count that ends its block list. The
    // signature needs its explicit length, since the constructor would otherwise stop at the first
    // zero byte.
    expected += utf16(src() + "/a.txt") + le32(qint32(dos)) + QByteArray("E\0C\0", 4) + le32(0);
    // Random data does not shrink: stored raw under a negative count.
    expected += utf16(src() + "/b.bin") + le32(qint32(dos)) + QByteArray("E\0C\0", 4) +
                le32(-bck::kChunkSize) + randomBytes(bck::kChunkSize, 7) + le32(0);
    // A zero stands where the length of the next name would be, and that ends the archive.
    expected += le32(0);
    EXPECT_EQ(readFile(archive()), expected);
    EXPECT_EQ(bf.FilesProcessed(), 2);
    EXPECT_TRUE(bf.errors.isEmpty());
}

TEST_F(BackupFileTest, CompressedBlocksAreIndependentZlibStreams) {
    writeFile(src() + "/t.txt", textBytes(40000));
    Archiver bf;
    bf.CompressionLevel = TCompressionLevel::clMax;
    ASSERT_TRUE(bf.Backup({src() + "/t.txt"}, archive()));
    QFile f(archive());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bck::Reader r(&f);
    QString title, name;
    qint32 total = 0, count = 0, date = 0;
    // The && chain runs left to right and stops at the first failure, so the fields are read in
    // exactly the order in which they are stored.
    ASSERT_TRUE(r.readText(title) && r.readInt(total) && r.readInt(count) && r.readText(name) &&
                r.readInt(date));
    ASSERT_TRUE(r.readSignature());
    // Three chunks: 16384 + 16384 + 7232 bytes, each inflating on its own.
    QByteArray chunk, all;
    int blocks = 0;
    // Anything other than Data ends the loop, a failure included. The checks on ok(), the block
    // count and the joined bytes below are what tell a complete read from one that broke off.
    while (r.readBlock(&chunk) == bck::Reader::Block::Data) {
        EXPECT_LE(chunk.size(), bck::kChunkSize);
        all += chunk;
        ++blocks;
    }
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(all, textBytes(40000));
    EXPECT_GT(bf.CompressionRate(), 50);
}

TEST_F(BackupFileTest, RoundTripAcrossLevelsVolumesAndFileLists) {
    struct Case {
        const char* name;
        TCompressionLevel level;
        int maxSize;
        bool saveFileId;
        int volumes; // files in all, x.bck included
    };
    // With 16384-byte chunks the four files make 0 + 1 + 4 + 2 = 7 chunks, which is why the tiny
    // limit leads to so many volumes.
    const Case cases[] = {
        {"fastest one volume", TCompressionLevel::clFastest, 0, false, 1},
        {"none one volume", TCompressionLevel::clNone, 0, true, 1},
        {"default with id list", TCompressionLevel::clDefault, 0, true, 1},
        // Below one chunk the limit still moves on: one chunk per volume.
        {"tiny volumes", TCompressionLevel::clMax, 1000, false, 8},
        {"volumes with id list", TCompressionLevel::clDefault, 40000, true, 2},
    };
    // Even seconds again, so the restored date can be compared for equality below without a loss
    // from rounding.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 8));
    // The mix covers a file without blocks, exactly one chunk that won't shrink, text over several
    // chunks, and a name outside ASCII.
    const QList<QPair<QString, QByteArray>> files = {
        {"empty.txt", QByteArray()},
        {"random.bin", randomBytes(bck::kChunkSize, 1)},
        {"text.txt", textBytes(50000)},
        {"árvíztűrő tükörfúrógép.txt", randomBytes(20000, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case. Volumes left by an earlier case would otherwise be counted
        // by the x.* listing below.
        QTemporaryDir dir;
        QStringList list;
        for (const auto& [name, data] : files) {
            writeFile(dir.filePath("src/" + name), data, when);
            list << dir.filePath("src/" + name);
        }
        Archiver bf;
        bf.BackupTitle = QStringLiteral("Ősz ütő");
        bf.CompressionLevel = c.level;
        bf.MaxSize = c.maxSize;
        bf.SaveFileID = c.saveFileId;
        QList<int> asked;
        // Records the volume number and leaves the bool as it was passed. The first volume is not
        // asked for, so the list ends up one shorter than the number of volumes.
        bf.OnNeedDisk = [&](TBackupFile&, quint16 disk, bool&) { asked << disk; };
        const QString target = dir.filePath("x.bck");
        ASSERT_TRUE(bf.Backup(list, target));
        EXPECT_EQ(bf.FilesProcessed(), 4);
        // The listing does not descend, so the source files under src stay out of the count.
        const int volumes = int(QDir(dir.path()).entryList({"x.*"}, QDir::Files).size());
        EXPECT_EQ(volumes, c.volumes);
        EXPECT_EQ(asked.size(), c.volumes - 1);
        EXPECT_EQ(QFileInfo::exists(dir.filePath("x.002")), c.volumes > 1);

        QStringList ids;
        Archiver reader;
        EXPECT_EQ(reader.GetArchiveTitle(target, &ids), QStringLiteral("Ősz ütő"));
        // The id list is not counted as a file: the total is 4 with and without it.
        EXPECT_EQ(reader.FilesTotal(), 4);
        EXPECT_EQ(ids.size(), c.saveFileId ? 4 : 0);
        // Without an id list ids is empty, and indexing it would be out of range.
        if (c.saveFileId) {
            EXPECT_TRUE(ids[1].startsWith(list[1] + "\t"));
        }

        Archiver rs;
        QList<int> restoredAsked;
        rs.OnNeedDisk = [&](TBackupFile&, quint16 disk, bool&) { restoredAsked << disk; };
        int restoredEvents = 0;
        rs.OnFileRestored = [&](TBackupFile&, QString&, QFileDevice&) { ++restoredEvents; };
        ASSERT_TRUE(rs.Restore(target, dir.filePath("out")));
        EXPECT_EQ(rs.FilesProcessed(), 4);
        EXPECT_EQ(restoredEvents, 4); // once per file, also for one split over volumes
        // Restoring has to ask for the same volumes, in the same order, as the backup did.
        EXPECT_EQ(restoredAsked, asked);
        for (const auto& [name, data] : files) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(readFile(dir.filePath("out/" + name)), data);
            EXPECT_EQ(QFileInfo(dir.filePath("out/" + name)).lastModified(), when);
        }
        // The id list is kept in the archive, but must not come out as a file of its own.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/FILE:LIST")));
        EXPECT_TRUE(rs.errors.isEmpty());
    }
}

TEST_F(BackupFileTest, FileListExpansion) {
    writeFile(src() + "/a.frm", "a");
    writeFile(src() + "/a.MYD", "b");
    writeFile(src() + "/sub/c.frm", "c");
    writeFile(src() + "/x.bck", "old archive");
    TBackupFile bf;
    // Named twice (directly and by a wildcard) it is stored once; the
    // archive itself never; subfolders come before the folder's own files.
    const QStringList got =
        bf.expandFileList({src() + "/a.frm", src() + "/*.frm /s", src() + "/*"}, src() + "/x.bck");
    // Step by step: the first entry gives a.frm. The second descends because of /s, gives
    // sub/c.frm and meets a.frm again, which is dropped. The third has no /s, so it stays in src
    // and adds a.MYD, leaving out x.bck as the archive itself.
    EXPECT_EQ(got, QStringList({src() + "/a.frm", src() + "/sub/c.frm", src() + "/a.MYD"}));
}

TEST_F(BackupFileTest, RestoreModesDecideByExistenceAndDate) {
    const QDateTime stored(QDate(2020, 5, 5), QTime(10, 0));
    writeFile(src() + "/f.txt", "new content", stored);
    TBackupFile bf;
    ASSERT_TRUE(bf.Backup({src() + "/f.txt"}, archive()));
    struct Case {
        TRestoreMode mode;
        const char* existing; // "none", "older", "newer"
        bool restored;
    };
    const Case cases[] = {
        {rmAll, "newer", true},           {rmNoOverwrite, "none", true},
        {rmNoOverwrite, "older", false},  {rmNewer, "none", true},
        {rmNewer, "older", true},         {rmNewer, "newer", false},
        {rmExisting, "none", false},      {rmExisting, "newer", true},
        {rmExistingNewer, "older", true}, {rmExistingNewer, "newer", false},
        {rmExistingNewer, "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1, existing %2").arg(int(c.mode)).arg(c.existing).toStdString());
        // Cleared on each pass, so "none" really means no file and no earlier result can pass for
        // a restored one.
        QDir(out()).removeRecursively();
        const QString target = out() + "/f.txt";
        // Wrapped in QByteArray to compare the text; a bare != on char pointers would compare
        // addresses. The dates lie a whole day on either side of the stored one, far beyond the
        // two-second rounding.
        if (QByteArray(c.existing) != "none")
            writeFile(target, "old",
                      QByteArray(c.existing) == "older" ? stored.addDays(-1) : stored.addDays(1));
        Archiver rs;
        rs.RestoreMode = c.mode;
        // Skipping a file because of the mode still counts as success. The decision shows only in
        // the content and in FilesProcessed.
        ASSERT_TRUE(rs.Restore(archive(), out()));
        EXPECT_EQ(readFile(target) == "new content", c.restored);
        EXPECT_EQ(rs.FilesProcessed(), c.restored ? 1 : 0);
    }
}

TEST_F(BackupFileTest, RestoreHookRenamesOrVetoes) {
    writeFile(src() + "/a.txt", "A");
    writeFile(src() + "/b.txt", "B");
    TBackupFile bf;
    ASSERT_TRUE(bf.Backup({src() + "/a.txt", src() + "/b.txt"}, archive()));
    Archiver rs;
    // The name comes by reference, and what the hook leaves in it is where the file goes. A veto
    // skips that file without making the whole restore fail.
    rs.OnRestoreFile = [&](TBackupFile&, QString& name, qint32, bool& doRestore) {
        if (name.endsWith("a.txt"))
            name = out() + "/renamed.txt";
        else
            doRestore = false;
    };
    ASSERT_TRUE(rs.Restore(archive(), out()));
    EXPECT_EQ(readFile(out() + "/renamed.txt"), "A");
    EXPECT_FALSE(QFileInfo::exists(out() + "/b.txt"));
}

TEST_F(BackupFileTest, FullPathRestoreStaysInsideTheTarget) {
    // Stored names are absolute; the root is dropped below the target.
    writeFile(src() + "/deep/f.txt", "F");
    TBackupFile bf;
    ASSERT_TRUE(bf.Backup({src() + "/deep/f.txt"}, archive()));
    Archiver rs;
    rs.RestoreFullPath = true;
    ASSERT_TRUE(rs.Restore(archive(), out()));
    // mid(1) drops the leading slash, so the whole absolute path of the source is rebuilt below
    // out().
    EXPECT_EQ(readFile(out() + "/" + QString(src() + "/deep/f.txt").mid(1)), "F");

    // Crafted names: only the bare name counts unless full paths are asked
    // for, and a path that climbs out of the target is refused.
    struct Case {
        const char* stored;
        bool fullPath;
        const char* restoredAs; // below the target, or nullptr when refused
    };
    // Without full paths "../evil.txt" shrinks to its last part, while ".." has no usable file
    // name left. With full paths a backslash separates folders too and the drive is dropped, so
    // c:\kat\ok.txt lands in kat/ok.txt.
    const Case cases[] = {
        {"../evil.txt", false, "evil.txt"},      {"..", false, nullptr},
        {"c:\\..\\..\\evil.txt", true, nullptr}, {"/../evil.txt", true, nullptr},
        {"c:\\kat\\ok.txt", true, "kat/ok.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QDir(out()).removeRecursively();
        // A whole archive by hand: title, total size 1, one file, its name, a zero date, the
        // signature, one raw byte under the count -1, then one zero to end the file and one to end
        // the archive.
        QByteArray a = utf16("t") + le32(1) + le32(1) + utf16(QString::fromUtf8(c.stored)) + le32(0) +
                       QByteArray("E\0C\0", 4) + le32(-1) + "X" + le32(0) + le32(0);
        QBuffer buf(&a);
        buf.open(QIODevice::ReadOnly);
        Archiver r2;
        r2.RestoreFullPath = c.fullPath;
        // The target is one level below out(), so a name that climbs one step would land in out()
        // and one that climbs two in the temporary folder. The two checks at the end of the loop
        // look in both places.
        EXPECT_EQ(r2.RestoreFromStream(&buf, out() + "/inner"), c.restoredAs != nullptr);
        if (c.restoredAs)
            EXPECT_EQ(readFile(out() + "/inner/" + c.restoredAs), "X");
        else
            EXPECT_EQ(r2.errors, QList<int>{TBackupFile::errInvalidArchive});
        EXPECT_FALSE(QFileInfo::exists(out() + "/evil.txt"));
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("evil.txt")));
    }
}

TEST_F(BackupFileTest, DamagedArchivesFailWithoutHarm) {
    writeFile(src() + "/t.txt", textBytes(40000));
    writeFile(src() + "/r.bin", randomBytes(5000, 3));
    TBackupFile bf;
    ASSERT_TRUE(bf.Backup({src() + "/t.txt", src() + "/r.bin"}, archive()));
    const QByteArray good = readFile(archive());

    // Every truncation fails (with an error code), never crashes, and leaves
    // no half-written file behind.
    for (int len = 0; len < good.size(); len += (len < 200 ? 1 : 97)) {
        SCOPED_TRACE(len);
        QDir(out()).removeRecursively();
        QByteArray cut = good.left(len);
        QBuffer buf(&cut);
        buf.open(QIODevice::ReadOnly);
        Archiver rs;
        EXPECT_FALSE(rs.RestoreFromStream(&buf, out()));
        // ASSERT rather than EXPECT, because errors[0] is read next and must exist.
        ASSERT_EQ(rs.errors.size(), 1);
        EXPECT_TRUE(rs.errors[0] == TBackupFile::errReadArchive ||
                    rs.errors[0] == TBackupFile::errInvalidArchive);
        // t.txt is stored first, so it may already be complete when the cut falls inside r.bin.
        const QStringList left = QDir(out()).entryList(QDir::Files);
        EXPECT_TRUE(left.isEmpty() || left == QStringList{"t.txt"}) << left.join(",").toStdString();
    }

    const int nameLen = 4 + 2 * int(QString(src() + "/t.txt").size());
    const int headerLen = 4 + 8; // empty title, total size, file count
    // Offset of the first file's signature: header, name, then four bytes of date. With a path of
    // 10 characters that is 12 + 24 + 4 = 40, which puts the first block count at 44 and its data
    // at 48. This holds only while t.txt is backed up first and the title stays empty.
    const int sigPos = headerLen + nameLen + 4;
    struct Case {
        const char* name;
        int pos;
        QByteArray bytes;
        int code;
        TRestoreMode mode;
    };
    const Case cases[] = {
        {"title length negative", 0, le32(-5), TBackupFile::errReadArchive, rmAll},
        {"title length huge", 0, le32(0x7fffffff), TBackupFile::errReadArchive, rmAll},
        {"name length huge", headerLen, le32(1 << 30), TBackupFile::errInvalidArchive, rmAll},
        {"bad signature", sigPos, "XXXX", TBackupFile::errInvalidArchive, rmAll},
        // Passing over a file checks its signature too.
        {"bad signature while skipping", sigPos, "XXXX", TBackupFile::errInvalidArchive, rmNoOverwrite},
        {"block count huge", sigPos + 4, le32(1 << 30), TBackupFile::errInvalidArchive, rmAll},
        {"raw count beyond a chunk", sigPos + 4, le32(-bck::kChunkSize - 1), TBackupFile::errInvalidArchive,
         rmAll},
        {"zlib stream damaged", sigPos + 8, "\xff\xff\xff\xff", TBackupFile::errCompression, rmAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(out()).removeRecursively();
        // The existing file makes this mode pass over t.txt, which leads the reader through the
        // skipping path instead of the extracting one.
        if (c.mode == rmNoOverwrite) writeFile(out() + "/t.txt", "keep me");
        QByteArray bad = good;
        // Overwrites as many bytes as it puts in, so the length and all later offsets stay as they
        // were.
        bad.replace(c.pos, c.bytes.size(), c.bytes);
        QFile f(tmp.filePath("bad.bck"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
        // Closed first so that the bytes are on disk before Restore opens the file by name.
        f.close();
        Archiver rs;
        rs.RestoreMode = c.mode;
        EXPECT_FALSE(rs.Restore(tmp.filePath("bad.bck"), out()));
        EXPECT_EQ(rs.errors, QList<int>{c.code});
        EXPECT_EQ(rs.FilesProcessed(), 0);
        EXPECT_EQ(readFile(out() + "/t.txt"), c.mode == rmNoOverwrite ? QByteArray("keep me") : QByteArray());
        Archiver title;
        title.GetArchiveTitle(tmp.filePath("bad.bck"));
        // The same damaged title length is reported with another code here than by Restore, which
        // gives errReadArchive for it.
        if (c.pos == 0) {
            EXPECT_EQ(title.LastError(), TBackupFile::errInvalidArchive);
        }
    }
}

TEST_F(BackupFileTest, EmptyRunsAndStops) {
    Archiver bf;
    // A wildcard without a match is not an error: the backup succeeds and holds no files.
    ASSERT_TRUE(bf.Backup({src() + "/none*.txt"}, archive()));
    EXPECT_EQ(bf.CompressionRate(), 0); // nothing stored: no division by zero
    EXPECT_EQ(bf.FilesProcessed(), 0);

    // 100000 bytes make seven chunks, so there is still work left when the progress handler calls
    // Stop.
    writeFile(src() + "/t.txt", textBytes(100000));
    bf.OnProgress = [](TBackupFile& s, const QString& file, int, bool&) {
        if (!file.isEmpty()) s.Stop();
    };
    EXPECT_FALSE(bf.Backup({src() + "/t.txt"}, archive()));
    EXPECT_TRUE(bf.errors.isEmpty()); // a stop is no error

    Archiver missing;
    EXPECT_FALSE(missing.Restore(tmp.filePath("nincs.bck"), out()));
    EXPECT_FALSE(missing.RestoreFromStream(nullptr, out()));
    EXPECT_FALSE(missing.BackupToStream({}, nullptr));
    EXPECT_EQ(missing.GetArchiveTitle(tmp.filePath("nincs.bck")), QString());
    EXPECT_EQ(missing.Version(), QStringLiteral("5.00"));
}

TEST(BackupFormat, DosDateTimeAndVolumeNames) {
    const QDateTime t(QDate(2019, 6, 2), QTime(11, 26, 11));
    // The odd second is lost: 11 is stored as 5 two-second units and comes back as 10.
    EXPECT_EQ(bck::fromDosDateTime(bck::toDosDateTime(t)), QDateTime(QDate(2019, 6, 2), QTime(11, 26, 10)));
    // The year is stored as an offset from 1980, so earlier dates are raised to the first day that
    // fits.
    EXPECT_EQ(bck::fromDosDateTime(bck::toDosDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0)))),
              QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    // All bits zero would mean month 0 and day 0, which is no date.
    EXPECT_FALSE(bck::fromDosDateTime(0).isValid());
    EXPECT_EQ(bck::nextDiskName(2), QStringLiteral("NEXT:DISK002"));
    EXPECT_EQ(bck::volumeFileName(QStringLiteral("/a.b/x.bck"), 3), QStringLiteral("/a.b/x.003"));
    // Only the file's own extension is replaced. A name without one gets the number appended, and
    // the dot in the folder name stays untouched.
    EXPECT_EQ(bck::volumeFileName(QStringLiteral("/a.b/x"), 12), QStringLiteral("/a.b/x.012"));
}

} // namespace
