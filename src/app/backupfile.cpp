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
    if (!fullPath) {
        stored = stored.mid(stored.lastIndexOf(QLatin1Char('/')) + 1);
    } else {
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
        if (drive.match(stored).hasMatch()) stored = stored.mid(3);
        while (stored.startsWith(QLatin1Char('/')))
            stored.remove(0, 1);
    }
    const QStringList parts = stored.split(QLatin1Char('/'));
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

int TBackupFile::CompressionRate() const {
    if (m_sizeTotal <= 0) return 0;
    return int(100 - m_compressedTotal * 100 / m_sizeTotal);
}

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
    if (!clock.isValid()) clock.start();
    if (!QCoreApplication::instance() || clock.elapsed() - m_lastPump < 40) return;
    m_lastPump = clock.elapsed();
    QCoreApplication::processEvents();
}

int TBackupFile::percentOf(qint64 done) const {
    if (m_sizeTotal <= 0) return 0;
    return int(std::clamp<qint64>(done * 100 / m_sizeTotal, 0, 100));
}

void TBackupFile::progress(const QString& file, int percent) {
    if (!OnProgress) return;
    bool cont = true;
    OnProgress(*this, file, percent, cont);
    if (!cont) m_continue = false;
}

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
    const QString targetAbs = target.isEmpty() ? QString() : QFileInfo(target).absoluteFilePath();
    // This file system is case-sensitive, so paths keep their case; a
    // recursive line ends in " /s" because "/s" also occurs inside paths.
    std::function<void(const QString&, bool)> expand = [&](const QString& line, bool recursive) {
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
    MaxSize = 0;
    if (!Target) return false;
    return runBackup(Filelist, Target, QString());
}

bool TBackupFile::runBackup(const QStringList& list, QIODevice* stream, const QString& target) {
    if (m_busy) return false; // events run between chunks: a second click must not start another run
    m_lastErr = 0;
    m_busy = true;
    m_filesProcessed = 0;
    m_progressSize = 0;
    m_compressedTotal = 0;
    m_currentFile.clear();
    const QStringList files = expandFileList(list, target);
    m_continue = true;
    progress(QString(), 0);

    qint64 total = 0;
    QString idText;
    for (const QString& f : files) {
        const QFileInfo fi(f);
        if (!fi.exists()) continue;
        total += fi.size();
        if (SaveFileID)
            idText += f + QLatin1Char('\t') + QString::number(bck::toDosDateTime(fi.lastModified())) +
                      QLatin1Char('=') + QString::number(fi.size()) + QStringLiteral("\r\n");
    }
    if (SaveFileID) total += idText.size();
    m_sizeTotal = total;
    m_filesTotal = int(files.size());

    QFile volumeFile;
    QIODevice* dev = stream;
    int volume = 1;
    bool written = false;
    bck::Writer w;
    w.setLevel(zlibLevel(CompressionLevel));
    QByteArray buf(bck::kChunkSize, Qt::Uninitialized);

    auto writeFailed = [&] {
        setError(w.failedInCompression() ? errCompression : errWriteArchive);
        return false;
    };
    // One run of blocks; a fresh volume always takes at least one chunk, so a
    // limit below one chunk still moves on.
    auto writeChunks = [&](QIODevice& src, const QString& name, bool freshVolume) {
        if (!w.writeSignature()) return writeFailed();
        m_compressedTotal += 4;
        bool force = freshVolume;
        while (!src.atEnd() && m_continue) {
            if (MaxSize > 0 && !force && dev->pos() >= qint64(MaxSize) - bck::kVolumeReserve) break;
            force = false;
            const qint64 n = src.read(buf.data(), bck::kChunkSize);
            if (n < 0) {
                setError(errReadFile);
                return false;
            }
            if (n == 0) break;
            const qint64 out = w.writeChunk(buf.constData(), int(n));
            if (out < 0) return writeFailed();
            m_compressedTotal += out;
            m_progressSize += n;
            pumpEvents();
            progress(name, percentOf(m_progressSize));
        }
        return w.writeInt(0) ? true : writeFailed();
    };
    auto storeEntry = [&](const QString& name, quint32 date, QIODevice& src) {
        m_currentFile = name;
        if (!w.writeText(name) || !w.writeInt(qint32(date))) return writeFailed();
        bool fresh = false;
        for (;;) {
            if (!writeChunks(src, name, fresh)) return false;
            if (src.atEnd() || !m_continue) return true;
            // The volume is full: name the next one and close this one.
            ++volume;
            if (!w.writeText(bck::nextDiskName(volume))) return writeFailed();
            volumeFile.close();
            if (volumeFile.error() != QFileDevice::NoError) {
                setError(errWriteArchive);
                return false;
            }
            if (!needDisk(volume)) return false;
            volumeFile.setFileName(bck::volumeFileName(target, volume));
            if (!volumeFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                setError(errWriteArchive);
                return false;
            }
            fresh = true;
        }
    };

    do {
        if (!stream) {
            volumeFile.setFileName(target);
            if (!volumeFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                setError(errWriteArchive);
                break;
            }
            dev = &volumeFile;
        }
        w.setDevice(dev);
        const int fileCount = int(files.size());
        if (!w.writeText(BackupTitle) ||
            !w.writeInt(qint32(qMin<qint64>(total, std::numeric_limits<qint32>::max()))) ||
            !w.writeInt(fileCount)) {
            writeFailed();
            break;
        }
        if (SaveFileID) {
            QByteArray bytes = idText.toUtf8();
            QBuffer ids(&bytes);
            ids.open(QIODevice::ReadOnly);
            if (!storeEntry(bck::kFileList, bck::toDosDateTime(QDateTime::currentDateTime()), ids)) break;
        }
        for (const QString& f : files) {
            if (!m_continue) break;
            QFile in(f);
            if (!in.exists()) continue;
            if (!in.open(QIODevice::ReadOnly)) {
                setError(errReadFile);
                break;
            }
            if (!storeEntry(f, bck::toDosDateTime(QFileInfo(in).lastModified()), in)) break;
            ++m_filesProcessed;
        }
        if (m_continue && m_lastErr == 0) {
            if (w.writeInt(0))
                written = true;
            else
                writeFailed();
        }
    } while (false);

    if (volumeFile.isOpen()) {
        volumeFile.close();
        if (volumeFile.error() != QFileDevice::NoError) {
            setError(errWriteArchive);
            written = false;
        }
    }
    progress(QString(), 100);
    m_busy = false;
    reportError();
    return written && m_lastErr == 0;
}

// ---------------------------------------------------------------- restore

bool TBackupFile::Restore(const QString& Source, const QString& TargetPath) {
    if (!QFileInfo(Source).isFile()) return false;
    return runRestore(nullptr, Source, TargetPath);
}

bool TBackupFile::RestoreFromStream(QIODevice* Source, const QString& TargetPath) {
    if (!Source) return false;
    return runRestore(Source, QString(), TargetPath);
}

bool TBackupFile::runRestore(QIODevice* stream, const QString& source, QString targetPath) {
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

    QFile volumeFile;
    QIODevice* dev = stream;
    bck::Reader r;
    bool finished = false;
    std::unique_ptr<QSaveFile> out; // the file being restored, renamed into place when complete
    qint32 outDate = 0;
    QByteArray chunk;

    auto readFailed = [&] {
        setError(readerErrorCode(r.error()));
        return false;
    };
    auto readBlocks = [&] {
        if (!r.readSignature()) return readFailed();
        for (;;) {
            const auto b = r.readBlock(out ? &chunk : nullptr);
            if (b == bck::Reader::Block::End) return true;
            if (b == bck::Reader::Block::Failed) return readFailed();
            if (out) {
                if (out->write(chunk) != chunk.size()) {
                    setError(errReadFile);
                    return false;
                }
                m_progressSize += chunk.size();
                pumpEvents();
                progress(m_currentFile, percentOf(m_progressSize));
            } else {
                pumpEvents();
            }
            if (!m_continue) return false;
        }
    };
    auto finishEntry = [&] {
        if (!out) return true;
        QString name = out->fileName();
        if (OnFileRestored) OnFileRestored(*this, name, *out);
        const QString path = out->fileName();
        if (!out->commit()) {
            out.reset();
            setError(errReadFile);
            return false;
        }
        out.reset();
        const QDateTime when = bck::fromDosDateTime(quint32(outDate));
        QFile done(path);
        if (when.isValid() && done.open(QIODevice::WriteOnly | QIODevice::Append))
            done.setFileTime(when, QFileDevice::FileModificationTime);
        ++m_filesProcessed;
        return true;
    };
    auto allowedByMode = [&](const QString& path, qint32 date) {
        const QFileInfo existing(path);
        const bool exists = existing.exists();
        const bool older = exists && bck::toDosDateTime(existing.lastModified()) < quint32(date);
        switch (RestoreMode) {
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
    };

    do {
        if (!stream) {
            volumeFile.setFileName(source);
            if (!volumeFile.open(QIODevice::ReadOnly)) {
                setError(errReadArchive);
                break;
            }
            dev = &volumeFile;
        }
        r.setDevice(dev);
        QString title;
        qint32 total = 0, count = 0;
        if (!r.readText(title) || !r.readInt(total) || !r.readInt(count)) {
            // A damaged header is an unreadable archive, whatever the reader saw.
            setError(errReadArchive);
            break;
        }
        m_sizeTotal = qMax(total, 0);
        m_filesTotal = qMax(count, 0);

        while (m_continue) {
            QString name;
            if (!r.readText(name)) {
                readFailed();
                break;
            }
            if (name.isEmpty()) {
                finished = finishEntry();
                break;
            }
            if (name.startsWith(bck::kNextDisk)) {
                const QString digits = name.mid(bck::kNextDisk.size());
                bool ok = false;
                const int k = digits.toInt(&ok);
                if (!ok || digits.size() != 3 || k < 2) {
                    setError(errInvalidArchive);
                    break;
                }
                if (stream) { // a stream is one volume
                    setError(errReadArchive);
                    break;
                }
                volumeFile.close();
                const QString next = bck::volumeFileName(source, k);
                bool cont = needDisk(k);
                while (cont && !QFileInfo(next).isFile())
                    cont = needDisk(k);
                if (!cont) break;
                volumeFile.setFileName(next);
                if (!volumeFile.open(QIODevice::ReadOnly)) {
                    setError(errReadArchive);
                    break;
                }
                // The interrupted file goes on (or keeps being passed over).
                if (!readBlocks()) break;
                continue;
            }
            if (!finishEntry()) break;
            qint32 date = 0;
            if (!r.readInt(date)) {
                readFailed();
                break;
            }
            m_currentFile = name;
            const bool isList = name == bck::kFileList;
            bool doRestore = false;
            if (!isList) {
                const QString rel = relativeStoredPath(name, RestoreFullPath || targetPath.isEmpty());
                if (rel.isEmpty()) {
                    setError(errInvalidArchive);
                    break;
                }
                QString path = targetPath.isEmpty() ? name : targetPath + rel;
                if (targetPath.isEmpty()) path.replace(QLatin1Char('\\'), QLatin1Char('/'));
                doRestore = allowedByMode(path, date);
                if (OnRestoreFile) OnRestoreFile(*this, path, date, doRestore);
                if (doRestore) {
                    const QString folder = QFileInfo(path).absolutePath();
                    QDir().mkpath(folder);
                    doRestore = QFileInfo(folder).isDir();
                }
                if (doRestore) {
                    out = std::make_unique<QSaveFile>(path);
                    outDate = date;
                    if (!out->open(QIODevice::WriteOnly)) {
                        out.reset();
                        setError(errReadFile);
                        break;
                    }
                }
            }
            if (!readBlocks()) break;
        }
    } while (false);

    if (out) out->cancelWriting(); // an unfinished file never replaces the old one
    out.reset();
    volumeFile.close();
    progress(QString(), 100);
    m_busy = false;
    reportError();
    return finished && m_lastErr == 0 && m_continue;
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
    if (!list) return title;
    QString name;
    qint32 date = 0;
    if (!r.readText(name)) {
        m_lastErr = errInvalidArchive;
        return title;
    }
    if (name != bck::kFileList) return title;
    QByteArray text, chunk;
    if (!r.readInt(date) || !r.readSignature()) {
        m_lastErr = errInvalidArchive;
        return title;
    }
    for (;;) {
        const auto b = r.readBlock(&chunk);
        if (b == bck::Reader::Block::End) break;
        if (b == bck::Reader::Block::Failed || text.size() + chunk.size() > bck::kMaxFileListBytes) {
            m_lastErr = errInvalidArchive;
            return title;
        }
        text += chunk;
    }
    *list = QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    return title;
}
