/*
 * Names the backup and transfer archives, picks the table files that go into them, writes them
 * under a read lock and stages restored files for the next start. A restore runs through
 * stageArchiveRestore, which opens a staging folder, has extractTableFiles fill it and commits it
 * only when the whole archive was accepted. Failures travel in a Result, and the component's error
 * event is redirected into it while a backup or restore runs. The caller's archiver gets its own
 * handlers and settings back afterwards.
 */
#include "app/backuplegacy.h"

#include "app/backupfile.h"
#include "common/backuppending.h"
#include "common/zipbackup.h"
#include "platform/db/dberror.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace backuplegacy {

// On 5 March 2024 at 14:07, an id that comes out as 123 and the variant 222 give
// m240305_1407123_pelvar222.bck.
QString backupName(const QDateTime& now, const QString& customerId, const QString& variant) {
    return QLatin1Char('m') + now.toString(QStringLiteral("yyMMdd_HHmm")) +
           zipbackup::sanitizeCustomerId(customerId) + QStringLiteral("_pelvar") + variant +
           QStringLiteral(".bck");
}

QString contentCode(const TransferChoice& c) {
    QString code;
    if (c.cikktorzs) code += QStringLiteral("-C");
    if (c.etlapok) code += QStringLiteral("-E");
    if (c.receptura) code += QStringLiteral("-R");
    if (c.recepturaOszlopos) code += QStringLiteral("-RO");
    if (c.beszallitok) code += QStringLiteral("-B");
    return code;
}

// Holds the day but no time, so two transfers of one day with the same boxes get the same name,
// such as receptek-240305-C-B.bck.
QString transferName(const QDateTime& now, const TransferChoice& c) {
    return QStringLiteral("receptek-") + now.toString(QStringLiteral("yyMMdd")) + contentCode(c) +
           QStringLiteral(".bck");
}

// With no box ticked the list is empty; tableFilePaths then finds no files and writeArchive
// reports that there is nothing to save.
QStringList transferTables(const TransferChoice& c) {
    QStringList t;
    if (c.cikktorzs) t << QStringLiteral("cikktorzs");
    if (c.etlapok) t << QStringLiteral("etlapfej") << QStringLiteral("etlaptet");
    if (c.receptura) t << QStringLiteral("receptfej") << QStringLiteral("recepttet");
    if (c.recepturaOszlopos) t << QStringLiteral("receptfej_oszlop") << QStringLiteral("recepttet_oszlop");
    if (c.beszallitok) t << QStringLiteral("ugyfelek");
    return t;
}

QStringList tableFilePaths(const QString& databaseDir, const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables)
        for (const char* ext : {".frm", ".MYD", ".MYI"}) {
            const QString path = databaseDir + QLatin1Char('/') + t + QLatin1String(ext);
            // A file that does not exist is left out without an error.
            if (QFileInfo(path).isFile()) out << path;
        }
    return out;
}

QStringList allTableFilePaths(const QString& databaseDir) {
    QStringList out;
    for (const QString& f : zipbackup::tableFiles(databaseDir))
        out << databaseDir + QLatin1Char('/') + f;
    return out;
}

QString componentErrorReason(int code) {
    switch (code) {
    case TBackupFile::errReadFile:
        return QStringLiteral("Egy adatfile nem olvasható vagy nem írható.");
    case TBackupFile::errOverwrite:
        return QStringLiteral("Egy adatfile nem írható felül.");
    case TBackupFile::errReadArchive:
        return QStringLiteral("Az archívum nem olvasható.");
    case TBackupFile::errWriteArchive:
        return QStringLiteral("Az archívum nem írható (megtelt a lemez, vagy nincs írási jog).");
    case TBackupFile::errInvalidArchive:
        return QStringLiteral("A fájl nem a program adatmentése, vagy sérült.");
    case TBackupFile::errCompression:
        return QStringLiteral("Sérült tömörített adat.");
    case TBackupFile::errFileIdList:
        return QStringLiteral("A fájlazonosítók listája nem menthető.");
    default:
        return QStringLiteral("Az archívum kezelése nem sikerült (hibakód: %1).").arg(code);
    }
}

namespace {

// Collects the component's error into the result for the run of the guard.
class ErrorCapture {
  public:
    // The first reason wins: later errors of the run are dropped, and so is an error that follows
    // a refusal already noted in the result. The handler holds a reference to the result, which
    // must therefore outlive this object.
    ErrorCapture(TBackupFile& archiver, Result& result) : m_archiver(archiver), m_saved(archiver.OnError) {
        archiver.OnError = [&result](TBackupFile&, int code, const QString& text) {
            if (!result.reason.isEmpty()) return;
            result.reason = componentErrorReason(code);
            result.detail = text;
        };
    }
    // Runs on an exception too, so the caller's handler comes back on every way out of the block.
    ~ErrorCapture() { m_archiver.OnError = m_saved; }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

  private:
    TBackupFile& m_archiver;
    TBackupFile::TBackupErrorEvent m_saved;
};

} // namespace

Result writeArchive(db::Connection& conn, TBackupFile& archiver, const QStringList& files,
                    const QString& target) {
    Result r;
    if (files.isEmpty()) {
        r.reason = QStringLiteral("Nincs menthető adattábla.");
        return r;
    }
    // Volumes take their names from the target, so a split archive is written in place.
    const bool viaTemp = archiver.MaxSize == 0;
    // The temporary file lies beside the target, so the rename stays within one folder. An earlier
    // archive of the same name is left alone until the new one is complete.
    const QString out = viaTemp ? target + QStringLiteral(".tmp") : target;
    try {
        ErrorCapture capture(archiver, r);
        // Held to the end of this block, so the tables are locked while the files are read but not
        // during the rename.
        zipbackup::TableReadLock lock(conn);
        r.ok = archiver.Backup(files, out);
    } catch (const db::DbError& e) {
        r.reason = QStringLiteral("Az adattáblák nem zárolhatók a mentés idejére.");
        r.detail = e.text();
    }
    if (!r.ok) {
        if (viaTemp) QFile::remove(out);
        return r;
    }
    if (viaTemp) {
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(out).toStdString(), QFile::encodeName(target).toStdString(),
                                ec);
        // The error_code form of rename reports here instead of throwing. The archive itself was
        // written, so ok has to be taken back.
        if (ec) {
            QFile::remove(out);
            r.ok = false;
            r.reason = QStringLiteral("Az archívum nem kaphatta meg a végleges nevét.");
            r.detail = QString::fromLocal8Bit(ec.message());
        }
    }
    return r;
}

// Checks each entry as the component is about to write it, then the list as a whole. After a
// refusal, files already extracted stay in dir; removing them is the caller's task.
Result extractTableFiles(TBackupFile& archiver, const QString& source, const QString& dir,
                         QStringList& names) {
    Result r;
    names.clear();
    // Only table files may come out of the archive; they land in the folder
    // under their bare names whatever the component's settings say.
    const auto savedHook = archiver.OnRestoreFile;
    const bool savedFullPath = archiver.RestoreFullPath;
    const TRestoreMode savedMode = archiver.RestoreMode;
    archiver.RestoreFullPath = false;
    archiver.RestoreMode = rmAll;
    archiver.OnRestoreFile = [&](TBackupFile& sender, QString& filename, qint32, bool& doRestore) {
        const QString bare = QFileInfo(filename).fileName();
        // Folders are dropped, so a/ugyfelek.MYD and b/ugyfelek.MYD would both land as
        // ugyfelek.MYD; the second is refused rather than written over the first.
        if (!backuppending::isTableFileName(bare) || names.contains(bare)) {
            r.reason = QStringLiteral("Nem adattábla az adatmentésben: %1").arg(bare);
            // This keeps back the present entry only; Stop is what asks the component to give up
            // the rest.
            doRestore = false;
            sender.Stop();
            return;
        }
        names << bare;
    };
    bool restored = false;
    {
        ErrorCapture capture(archiver, r);
        restored = archiver.Restore(source, dir);
    }
    // The hook refers to local variables and must not stay on the archiver after the return.
    archiver.OnRestoreFile = savedHook;
    archiver.RestoreFullPath = savedFullPath;
    archiver.RestoreMode = savedMode;
    // The component's success is not enough, since the hook may have refused an entry and left a
    // reason.
    if (restored && r.reason.isEmpty()) {
        if (names.isEmpty())
            r.reason = QStringLiteral("Az adatmentés nem tartalmaz adattáblát.");
        else if (const QString orphan = backuppending::fileWithoutDefinition(names); !orphan.isEmpty())
            r.reason = QStringLiteral("Hiányos adattábla az adatmentésben: %1").arg(orphan);
    }
    r.ok = restored && r.reason.isEmpty();
    return r;
}

// Failures after the staging was begun discard it, so no half-filled folder is left to be taken up
// at the next start.
Result stageArchiveRestore(TBackupFile& archiver, const QString& source, const QString& workDir,
                           const QString& database) {
    Result r;
    // Tested before the staging is touched, so a wrong file name changes nothing there.
    if (!QFileInfo(source).isFile()) {
        r.reason = QStringLiteral("Ismeretlen adatmentés.");
        return r;
    }
    QString dir;
    try {
        dir = backuppending::beginStaging(workDir);
    } catch (const std::exception&) {
        r.reason = QStringLiteral("A betöltés munkakönyvtára nem üríthető.");
        return r;
    }
    QStringList names;
    r = extractTableFiles(archiver, source, dir, names);
    if (!r.ok) {
        backuppending::discardStaging(workDir);
        return r;
    }
    try {
        // The source is passed as an absolute path, so it does not depend on the current directory
        // of a later start.
        backuppending::commitStaging(workDir, database, names, QFileInfo(source).absoluteFilePath());
    } catch (const std::exception&) {
        backuppending::discardStaging(workDir);
        // Still true from the extraction, so it is cleared by hand.
        r.ok = false;
        r.reason = QStringLiteral("A betöltés előkészítése nem sikerült.");
        return r;
    }
    return r;
}

} // namespace backuplegacy
