/*
 * Packs files into a backup archive, possibly split over several volumes, and restores them from
 * it. Backup and restore each set up the shared counters and flags, let a run object (BackupRun or
 * RestoreRun) do the work, then close up and report. m_busy keeps a second run out while events
 * are processed, m_continue is the stop signal the loops test, and m_lastErr keeps the first
 * error. An archive is a title, a total size and a file count, then entries of name, date and
 * blocks, then an end mark. The writing and reading halves must change together, since they share
 * this order.
 */
#include "app/backupfile.h"

#include "app/backupformat.h"
#include "platform/ui/modal.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Errors other than a wrong format or failed decompression count as an unreadable archive.
int readerErrorCode(bck::Reader::Error e) {
    switch (e) {
    case bck::Reader::Error::Invalid:
        return TBackupFile::errInvalidArchive;
    case bck::Reader::Error::Inflate:
        return TBackupFile::errCompression;
    default:
        return TBackupFile::errReadArchive;
    }
}

int zlibLevel(TCompressionLevel level) {
    switch (level) {
    case TCompressionLevel::clFastest:
        return 1;
    case TCompressionLevel::clNone:
        return 0;
    case TCompressionLevel::clMax:
        return 9;
    default:
        // zlib takes -1 as its default level; 0 stores without compressing.
        return -1;
    }
}

// The part of a stored name that is a path below the target folder: the
// drive or root is dropped, "\" becomes "/". Empty when the name would
// leave the folder or names no file.
QString relativeStoredPath(QString stored, bool fullPath) {
    for (const QChar c : stored)
        if (c.unicode() < 0x20) return QString(); // control characters are damage, not names
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:\Data\a.db" becomes "Data/a.db" with the full path and "a.db" without. Because the
    // folders are cut off first, "..\a.db" gives "a.db" here but is refused when the full path is
    // kept.
    if (!fullPath) {
        stored = stored.mid(stored.lastIndexOf(QLatin1Char('/')) + 1);
    } else {
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
        if (drive.match(stored).hasMatch()) stored = stored.mid(3);
        // Removes all leading slashes, so "//host/share/a.db" becomes "host/share/a.db", a path
        // that can be appended to a folder.
        while (stored.startsWith(QLatin1Char('/')))
            stored.remove(0, 1);
    }
    const QStringList parts = stored.split(QLatin1Char('/'));
    // Only a whole part equal to ".." is refused; a name such as "a..b" passes.
    for (const QString& p : parts)
        if (p == QLatin1String("..")) return QString();
    const QString last = parts.last();
    if (last.isEmpty() || last == QLatin1String(".")) return QString();
    return stored;
}

} // namespace

QString TBackupFile::errorText(int code) {
    switch (code) {
    case errReadFile:
        return QStringLiteral("Cannot read file");
    case errOverwrite:
        return QStringLiteral("Overwriting file failed");
    case errReadArchive:
        return QStringLiteral("Cannot read archive");
    case errWriteArchive:
        return QStringLiteral("Cannot write to archive");
    case errInvalidArchive:
        return QStringLiteral("Invalid archive type");
    case errCompression:
        return QStringLiteral("Compression error");
    case errFileIdList:
        return QStringLiteral("Cannot create temporary file to save the file IDs");
    default:
        return QString();
    }
}

TBackupFile::TBackupFile() = default;
TBackupFile::~TBackupFile() = default;

void TBackupFile::setBackupMode(TBackupMode mode) {
    m_backupMode = mode;
    if (mode == bmIncremental) SetArchiveFlag = true;
}

// The percentage saved: 1000 bytes stored in 250 give 100 - 25 = 75. Data that grows gives a
// negative value, 1040 bytes for 1000 giving -4. Without a known size the result is 0.
int TBackupFile::CompressionRate() const {
    if (m_sizeTotal <= 0) return 0;
    return int(100 - m_compressedTotal * 100 / m_sizeTotal);
}

// The first error is kept, since later ones are often its consequences. Clearing m_continue makes
// the loops of the running backup or restore stop.
void TBackupFile::setError(int code) {
    if (m_lastErr == 0) m_lastErr = code;
    m_continue = false;
}

void TBackupFile::reportError() {
    if (m_lastErr == 0) return;
    if (OnError)
        OnError(*this, m_lastErr, errorText(m_lastErr));
    else
        ui::showError(errorText(m_lastErr));
}

void TBackupFile::pumpEvents() {
    // Keeps a progress display and a stop button alive without paying an
    // event round per 16 KB chunk.
    static QElapsedTimer clock;
    // The clock is shared by all objects while m_lastPump belongs to one. With at least 40 ms
    // between rounds, events run at most about 25 times a second.
    if (!clock.isValid()) clock.start();
    if (!QCoreApplication::instance() || clock.elapsed() - m_lastPump < 40) return;
    m_lastPump = clock.elapsed();
    QCoreApplication::processEvents();
}

// The clamp matters for large archives: the header holds at most 2147483647 as total, so after
// 3000000000 restored bytes the plain result would be 139.
int TBackupFile::percentOf(qint64 done) const {
    if (m_sizeTotal <= 0) return 0;
    return int(std::clamp<qint64>(done * 100 / m_sizeTotal, 0, 100));
}

// The handler can stop the run by clearing cont. A true value does not revive a run that was
// already stopped.
void TBackupFile::progress(const QString& file, int percent) {
    if (!OnProgress) return;
    bool cont = true;
    OnProgress(*this, file, percent, cont);
    if (!cont) m_continue = false;
}

// A refusal stops the run without setting an error, so reportError stays silent and the caller
// just gets false.
bool TBackupFile::needDisk(int volume) {
    bool cont = true;
    if (OnNeedDisk)
        OnNeedDisk(*this, quint16(volume), cont);
    else
        cont = ui::askOkCancel(QStringLiteral("Please insert disk %1 and click OK to continue.").arg(volume),
                               QString(), ui::MsgIcon::Information);
    if (!cont) m_continue = false;
    return cont;
}

QStringList TBackupFile::expandFileList(const QStringList& Filelist, const QString& target) const {
    QStringList out;
    QSet<QString> seen;
    // The archive being written may lie in a folder it backs up, so its own path is left out of
    // the list. A stream has no path and excludes nothing.
    const QString targetAbs = target.isEmpty() ? QString() : QFileInfo(target).absoluteFilePath();
    // This file system is case-sensitive, so paths keep their case; a
    // recursive line ends in " /s" because "/s" also occurs inside paths.
    std::function<void(const QString&, bool)> expand = [&](const QString& line, bool recursive) {
        // Splits the line into a folder and a name pattern. A line ending in "/" has no pattern
        // and adds nothing; a pattern without matches adds nothing either and is no error.
        const QFileInfo fi(line);
        const QDir dir(fi.absolutePath());
        const QString pattern = fi.fileName();
        if (pattern.isEmpty()) return;
        if (recursive)
            for (const QString& sub :
                 dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
                expand(dir.filePath(sub) + QLatin1Char('/') + pattern, true);
        const QStringList names =
            dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name);
        for (const QString& name : names) {
            const QString path = dir.absoluteFilePath(name);
            // Overlapping lines may name a file twice; it is stored once, at its first place.
            if (seen.contains(path) || path == targetAbs) continue;
            // There is no archive attribute here: every file counts as changed,
            // so bmIncremental stores what bmAll stores.
            seen.insert(path);
            out << path;
        }
    };
    for (QString line : Filelist) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        bool recursive = false;
        if (line.endsWith(QLatin1String(" /s"), Qt::CaseInsensitive)) {
            recursive = true;
            line = line.left(line.size() - 3).trimmed();
        }
        expand(line, recursive);
    }
    return out;
}

// ---------------------------------------------------------------- backup

bool TBackupFile::Backup(const QStringList& Filelist, const QString& Target) {
    return runBackup(Filelist, nullptr, Target);
}

bool TBackupFile::BackupToStream(const QStringList& Filelist, QIODevice* Target) {
    // A stream cannot be split: changing volumes means opening a file named after the target, and
    // here there is none. The limit stays 0 for later backups until it is set again.
    MaxSize = 0;
    if (!Target) return false;
    return runBackup(Filelist, Target, QString());
}

namespace {

// The bytes a backup of the files stores, and the list of their ids when it
// is stored too.
qint64 archiveSizes(const QStringList& files, bool withIds, QString& idText) {
    qint64 total = 0;
    for (const QString& f : files) {
        const QFileInfo fi(f);
        // A file that has vanished is left out here, as writeArchive leaves it out later.
        if (!fi.exists()) continue;
        total += fi.size();
        // One line per file: path, tab, date number, "=", size. readTitle splits the stored text
        // at these line ends.
        if (withIds)
            idText += f + QLatin1Char('\t') + QString::number(bck::toDosDateTime(fi.lastModified())) +
                      QLatin1Char('=') + QString::number(fi.size()) + QStringLiteral("\r\n");
    }
    if (withIds) total += idText.size();
    return total;
}

} // namespace

// One backup's writing: the archive writer, the volume it writes into.
struct TBackupFile::BackupRun {
    TBackupFile& f;
    QIODevice* const stream;
    const QString& target;
    QFile volumeFile;
    // Initialised from stream, so it must stay declared after it. For a file target it is null
    // until writeArchive points it at volumeFile.
    QIODevice* dev = stream;
    int volume = 1;
    bck::Writer w;
    QByteArray buf;

    BackupRun(TBackupFile& file, QIODevice* s, const QString& t)
        : f(file), stream(s), target(t), buf(bck::kChunkSize, Qt::Uninitialized) {
        w.setLevel(zlibLevel(f.CompressionLevel));
    }

    // Returns false in every case, so that callers can record the error and leave in one
    // statement.
    bool writeFailed() {
        f.setError(w.failedInCompression() ? errCompression : errWriteArchive);
        return false;
    }

    // One run of blocks; a fresh volume always takes at least one chunk, so a
    // limit below one chunk still moves on.
    bool writeChunks(QIODevice& src, const QString& name, bool freshVolume) {
        if (!w.writeSignature()) return writeFailed();
        // The signature's four bytes, which writeChunk's results do not include.
        f.m_compressedTotal += 4;
        bool force = freshVolume;
        while (!src.atEnd() && f.m_continue) {
            // Tested before a chunk is read, so nothing already taken from src is lost when the
            // volume ends. The reserve leaves room for what still follows in this volume, such as
            // the end of the blocks and the name of the next disk.
            if (f.MaxSize > 0 && !force && dev->pos() >= qint64(f.MaxSize) - bck::kVolumeReserve) break;
            force = false;
            const qint64 n = src.read(buf.data(), bck::kChunkSize);
            if (n < 0) {
                f.setError(errReadFile);
                return false;
            }
            if (n == 0) break;
            const qint64 out = w.writeChunk(buf.constData(), int(n));
            if (out < 0) return writeFailed();
            f.m_compressedTotal += out;
            f.m_progressSize += n;
            f.pumpEvents();
            f.progress(name, f.percentOf(f.m_progressSize));
        }
        // The zero ends this run of blocks, whether the file is done, the volume is full or the
        // user stopped.
        return w.writeInt(0) ? true : writeFailed();
    }

    bool storeEntry(const QString& name, quint32 date, QIODevice& src) {
        f.m_currentFile = name;
        if (!w.writeText(name) || !w.writeInt(qint32(date))) return writeFailed();
        // Stays false on the first volume: if that is already full, an empty run of blocks is
        // written and the file starts on the next one.
        bool fresh = false;
        for (;;) {
            if (!writeChunks(src, name, fresh)) return false;
            // A stop by the user returns true as well; writeArchive tests m_continue itself and
            // ends the backup.
            if (src.atEnd() || !f.m_continue) return true;
            // The volume is full: name the next one and close this one.
            ++volume;
            // Written in the place of a file name, where readArchive recognises it. The next
            // volume then begins directly with a signature and blocks, without repeating the name
            // and date.
            if (!w.writeText(bck::nextDiskName(volume))) return writeFailed();
            volumeFile.close();
            // Closing writes out buffered data, so a full disk may show only now.
            if (volumeFile.error() != QFileDevice::NoError) {
                f.setError(errWriteArchive);
                return false;
            }
            if (!f.needDisk(volume)) return false;
            // The same QFile object is given the new name, so the device set in the writer and dev
            // remain valid.
            volumeFile.setFileName(bck::volumeFileName(target, volume));
            if (!volumeFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.setError(errWriteArchive);
                return false;
            }
            fresh = true;
        }
    }

    // The title and counts, the list of file ids, every file, the end mark;
    // true when all of it is written.
    bool writeArchive(const QStringList& files, qint64 total, const QString& idText) {
        if (!stream) {
            volumeFile.setFileName(target);
            if (!volumeFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.setError(errWriteArchive);
                return false;
            }
            dev = &volumeFile;
        }
        w.setDevice(dev);
        const int fileCount = int(files.size());
        if (!w.writeText(f.BackupTitle) ||
            !w.writeInt(qint32(qMin<qint64>(total, std::numeric_limits<qint32>::max()))) ||
            !w.writeInt(fileCount)) {
            writeFailed();
            return false;
        }
        // The list goes ahead of the files, so readTitle finds it right behind the header without
        // passing any file data.
        if (f.SaveFileID) {
            QByteArray bytes = idText.toUtf8();
            QBuffer ids(&bytes);
            ids.open(QIODevice::ReadOnly);
            if (!storeEntry(bck::kFileList, bck::toDosDateTime(QDateTime::currentDateTime()), ids))
                return false;
        }
        for (const QString& file : files) {
            if (!f.m_continue) break;
            QFile in(file);
            // A file deleted since the list was made is skipped, while one that exists but cannot
            // be opened ends the backup with an error.
            if (!in.exists()) continue;
            if (!in.open(QIODevice::ReadOnly)) {
                f.setError(errReadFile);
                break;
            }
            if (!storeEntry(file, bck::toDosDateTime(QFileInfo(in).lastModified()), in)) break;
            ++f.m_filesProcessed;
        }
        // The end mark is written only when nothing failed and nobody stopped. Without it a
        // restore of this archive does not count as finished.
        if (f.m_continue && f.m_lastErr == 0) {
            if (w.writeInt(0)) return true;
            writeFailed();
        }
        return false;
    }
};

bool TBackupFile::runBackup(const QStringList& list, QIODevice* stream, const QString& target) {
    if (m_busy) return false; // events run between chunks: a second click must not start another run
    m_lastErr = 0;
    m_busy = true;
    m_filesProcessed = 0;
    m_progressSize = 0;
    m_compressedTotal = 0;
    m_currentFile.clear();
    const QStringList files = expandFileList(list, target);
    // Set before the first progress call, so that a handler can already stop the backup there.
    m_continue = true;
    progress(QString(), 0);

    QString idText;
    const qint64 total = archiveSizes(files, SaveFileID, idText);
    m_sizeTotal = total;
    m_filesTotal = int(files.size());

    BackupRun run(*this, stream, target);
    bool written = run.writeArchive(files, total, idText);

    // The last volume is closed here and not left to the destructor, because errors in writing out
    // buffered data would go unnoticed there and the backup would be reported as good.
    if (run.volumeFile.isOpen()) {
        run.volumeFile.close();
        if (run.volumeFile.error() != QFileDevice::NoError) {
            setError(errWriteArchive);
            written = false;
        }
    }
    progress(QString(), 100);
    // Cleared before reportError, whose handler or message box runs code outside this class.
    m_busy = false;
    reportError();
    return written && m_lastErr == 0;
}

// ---------------------------------------------------------------- restore

bool TBackupFile::Restore(const QString& Source, const QString& TargetPath) {
    // A source that is no file returns false without a report and leaves the last error code as it
    // was.
    if (!QFileInfo(Source).isFile()) return false;
    return runRestore(nullptr, Source, TargetPath);
}

bool TBackupFile::RestoreFromStream(QIODevice* Source, const QString& TargetPath) {
    if (!Source) return false;
    return runRestore(Source, QString(), TargetPath);
}

// One restore's reading: the archive reader, the volume it reads and the
// file being restored.
struct TBackupFile::RestoreRun {
    TBackupFile& f;
    QIODevice* const stream;
    const QString& source;
    const QString& targetPath;
    QFile volumeFile;
    QIODevice* dev = stream;
    bck::Reader r;
    bool finished = false;
    // A null pointer means that the current entry is being passed over.
    std::unique_ptr<QSaveFile> out; // the file being restored, renamed into place when complete
    qint32 outDate = 0;
    QByteArray chunk;

    RestoreRun(TBackupFile& file, QIODevice* s, const QString& src, const QString& target)
        : f(file), stream(s), source(src), targetPath(target) {}

    bool readFailed() {
        f.setError(readerErrorCode(r.error()));
        return false;
    }

    bool readBlocks() {
        if (!r.readSignature()) return readFailed();
        for (;;) {
            // Without an output file the blocks are still read, since the next name can be found
            // only behind them.
            const auto b = r.readBlock(out ? &chunk : nullptr);
            if (b == bck::Reader::Block::End) return true;
            if (b == bck::Reader::Block::Failed) return readFailed();
            if (out) {
                if (out->write(chunk) != chunk.size()) {
                    f.setError(errReadFile);
                    return false;
                }
                f.m_progressSize += chunk.size();
                f.pumpEvents();
                f.progress(f.m_currentFile, f.percentOf(f.m_progressSize));
            } else {
                f.pumpEvents();
            }
            // The events or the progress handler may have stopped the run; that sets no error.
            if (!f.m_continue) return false;
        }
    }

    // Called when the next name or the end mark arrives, not when a run of blocks ends: the file
    // may go on in another volume, and only what follows shows that it is complete.
    bool finishEntry() {
        if (!out) return true;
        QString name = out->fileName();
        if (f.OnFileRestored) f.OnFileRestored(f, name, *out);
        // The handler was given the open file itself, so the path is read again after it.
        const QString path = out->fileName();
        if (!out->commit()) {
            out.reset();
            f.setError(errReadFile);
            return false;
        }
        out.reset();
        const QDateTime when = bck::fromDosDateTime(quint32(outDate));
        QFile done(path);
        // Setting the time needs an open file, and Append keeps WriteOnly from truncating it. This
        // comes after the commit, when the file has its final name. A date that is not valid
        // leaves the time of the restore.
        if (when.isValid() && done.open(QIODevice::WriteOnly | QIODevice::Append))
            done.setFileTime(when, QFileDevice::FileModificationTime);
        ++f.m_filesProcessed;
        return true;
    }

    bool allowedByMode(const QString& path, qint32 date) const {
        const QFileInfo existing(path);
        const bool exists = existing.exists();
        // Both dates are compared in the DOS format, so its coarse two-second steps affect both
        // alike. The cast to unsigned matters because years from 2044 on set the top bit and would
        // be negative as qint32.
        const bool older = exists && bck::toDosDateTime(existing.lastModified()) < quint32(date);
        switch (f.RestoreMode) {
        case rmNoOverwrite:
            return !exists;
        case rmNewer:
            return !exists || older;
        case rmExisting:
            return exists;
        case rmExistingNewer:
            return exists && older;
        default:
            return true;
        }
    }

    // The mark of the next volume: that volume opened and the interrupted
    // file read on. False when the restore stops.
    bool nextVolume(const QString& name) {
        const QString digits = name.mid(bck::kNextDisk.size());
        bool ok = false;
        const int k = digits.toInt(&ok);
        // The mark must end in exactly three digits and name volume 2 or later: "002" gives 2,
        // while "2" or "001" makes the archive invalid.
        if (!ok || digits.size() != 3 || k < 2) {
            f.setError(errInvalidArchive);
            return false;
        }
        if (stream) { // a stream is one volume
            f.setError(errReadArchive);
            return false;
        }
        volumeFile.close();
        const QString next = bck::volumeFileName(source, k);
        bool cont = f.needDisk(k);
        // Asked again until the volume's file exists or the answer is no, so a handler has to
        // refuse when it cannot supply the file.
        while (cont && !QFileInfo(next).isFile())
            cont = f.needDisk(k);
        if (!cont) return false;
        volumeFile.setFileName(next);
        if (!volumeFile.open(QIODevice::ReadOnly)) {
            f.setError(errReadArchive);
            return false;
        }
        // The interrupted file goes on (or keeps being passed over).
        return readBlocks();
    }

    // A stored file: the one before it finished, this one restored under the
    // rule or passed over. False when the restore stops.
    bool restoreEntry(const QString& name) {
        // A new name proves the previous file complete, so that one is put in place before
        // anything of this entry is read.
        if (!finishEntry()) return false;
        qint32 date = 0;
        if (!r.readInt(date)) {
            readFailed();
            return false;
        }
        f.m_currentFile = name;
        // The list of file ids is read past like an unwanted file; readTitle is what uses it.
        const bool isList = name == bck::kFileList;
        bool doRestore = false;
        if (!isList) {
            // Without a target folder the stored name itself is the path, and rel serves only as a
            // check of it. A name that fails the check ends the whole restore, not just this
            // entry.
            const QString rel = relativeStoredPath(name, f.RestoreFullPath || targetPath.isEmpty());
            if (rel.isEmpty()) {
                f.setError(errInvalidArchive);
                return false;
            }
            QString path = targetPath.isEmpty() ? name : targetPath + rel;
            if (targetPath.isEmpty()) path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            doRestore = allowedByMode(path, date);
            // The handler comes after the mode's decision and before the folder is made and the
            // file opened.
            if (f.OnRestoreFile) f.OnRestoreFile(f, path, date, doRestore);
            if (doRestore) {
                const QString folder = QFileInfo(path).absolutePath();
                QDir().mkpath(folder);
                // If the folder cannot be made, the file is passed over and the restore goes on.
                doRestore = QFileInfo(folder).isDir();
            }
            if (doRestore) {
                out = std::make_unique<QSaveFile>(path);
                outDate = date;
                if (!out->open(QIODevice::WriteOnly)) {
                    out.reset();
                    f.setError(errReadFile);
                    return false;
                }
            }
        }
        // Needed for entries passed over too, to bring the reader to the next name.
        return readBlocks();
    }

    // The head, then the stored files up to the end mark.
    void readArchive() {
        if (!stream) {
            volumeFile.setFileName(source);
            if (!volumeFile.open(QIODevice::ReadOnly)) {
                f.setError(errReadArchive);
                return;
            }
            dev = &volumeFile;
        }
        r.setDevice(dev);
        QString title;
        qint32 total = 0, count = 0;
        if (!r.readText(title) || !r.readInt(total) || !r.readInt(count)) {
            // A damaged header is an unreadable archive, whatever the reader saw.
            f.setError(errReadArchive);
            return;
        }
        // A negative number in a damaged header counts as 0.
        f.m_sizeTotal = qMax(total, 0);
        f.m_filesTotal = qMax(count, 0);

        while (f.m_continue) {
            QString name;
            if (!r.readText(name)) {
                readFailed();
                break;
            }
            if (name.isEmpty()) {
                // The empty name is the end mark. The restore is finished only if the last file
                // can be put in place as well.
                finished = finishEntry();
                break;
            }
            // Tested before the name is taken for a file. nextVolume reads the rest of the
            // interrupted file, so the loop goes on with the next name.
            if (name.startsWith(bck::kNextDisk)) {
                if (!nextVolume(name)) break;
                continue;
            }
            if (!restoreEntry(name)) break;
        }
    }
};

bool TBackupFile::runRestore(QIODevice* stream, const QString& source, QString targetPath) {
    // The path is later joined as targetPath + rel: without the slash, "/tmp/out" and "a.db" would
    // give "/tmp/outa.db".
    if (!targetPath.isEmpty() && !targetPath.endsWith(QLatin1Char('/')) &&
        !targetPath.endsWith(QLatin1Char('\\')))
        targetPath += QLatin1Char('/');
    if (m_busy) return false;
    m_lastErr = 0;
    m_filesProcessed = 0;
    m_progressSize = 0;
    m_currentFile.clear();
    m_continue = true;
    m_busy = true;

    RestoreRun run(*this, stream, source, targetPath);
    run.readArchive();

    // Still set only when the run stopped before the file's end was confirmed.
    if (run.out) run.out->cancelWriting(); // an unfinished file never replaces the old one
    run.out.reset();
    run.volumeFile.close();
    progress(QString(), 100);
    m_busy = false;
    reportError();
    return run.finished && m_lastErr == 0 && m_continue;
}

// ---------------------------------------------------------------- title

QString TBackupFile::GetArchiveTitle(const QString& Source, QStringList* Filelist) {
    m_filesTotal = 0;
    m_sizeTotal = 0;
    m_filesProcessed = 0;
    m_lastErr = 0;
    if (!QFileInfo(Source).isFile()) return QString();
    QFile f(Source);
    if (!f.open(QIODevice::ReadOnly)) {
        m_lastErr = errReadArchive;
        return QString();
    }
    return readTitle(&f, Filelist);
}

QString TBackupFile::GetArchiveTitleFromStream(QIODevice* Source, QStringList* Filelist) {
    m_filesTotal = 0;
    m_sizeTotal = 0;
    m_filesProcessed = 0;
    m_lastErr = 0;
    if (!Source) return QString();
    return readTitle(Source, Filelist);
}

QString TBackupFile::readTitle(QIODevice* dev, QStringList* list) {
    bck::Reader r(dev);
    QString title;
    qint32 total = 0, count = 0;
    if (!r.readText(title) || !r.readInt(total) || !r.readInt(count)) {
        m_lastErr = errInvalidArchive;
        return QString();
    }
    m_sizeTotal = qMax(total, 0);
    m_filesTotal = qMax(count, 0);
    // Without a list to fill, reading ends at the header.
    if (!list) return title;
    QString name;
    qint32 date = 0;
    if (!r.readText(name)) {
        m_lastErr = errInvalidArchive;
        return title;
    }
    // An archive made without SaveFileID has a file or the end mark here; the caller's list is
    // then left untouched.
    if (name != bck::kFileList) return title;
    QByteArray text, chunk;
    if (!r.readInt(date) || !r.readSignature()) {
        m_lastErr = errInvalidArchive;
        return title;
    }
    for (;;) {
        const auto b = r.readBlock(&chunk);
        if (b == bck::Reader::Block::End) break;
        // The limit bounds the memory a damaged or foreign archive can take. The title is still
        // returned, with the error in m_lastErr and the list unchanged.
        if (b == bck::Reader::Block::Failed || text.size() + chunk.size() > bck::kMaxFileListBytes) {
            m_lastErr = errInvalidArchive;
            return title;
        }
        text += chunk;
    }
    *list = QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    return title;
}
