#pragma once
// Zip backups of the database's table files and their restore. A backup
// copies the table files into "mentes_work" while the tables are flushed and
// read-locked, and packs the copies into one zip (one deflated entry per file
// under its bare name) in "mentes"; a restore checks an archive and stages it
// for the next start (backuppending.h).
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace zipbackup {

// A failure with the reason for the operator (Hungarian) and, where the
// library or the system said more, its own words (often English).
class BackupError : public std::runtime_error {
  public:
    explicit BackupError(const QString& reason, const QString& detail = QString())
        : std::runtime_error(reason.toStdString()), m_reason(reason), m_detail(detail) {}
    const QString& reason() const { return m_reason; }
    const QString& detail() const { return m_detail; }

  private:
    QString m_reason;
    QString m_detail;
};

// The operator's sentence for a zip library error code (Hungarian).
QString zipErrorReason(int code);

// FLUSH TABLES WITH READ LOCK for the life of the guard: the table files are
// closed and complete, and no statement changes them meanwhile.
class TableReadLock {
  public:
    explicit TableReadLock(db::Connection& conn);
    ~TableReadLock();
    TableReadLock(const TableReadLock&) = delete;
    TableReadLock& operator=(const TableReadLock&) = delete;

  private:
    db::Connection& m_conn;
};

// The three roads to a backup, each with its own archive name.
enum class Road {
    Form,  // "m" yymmdd "_" HHMM id "_pelvar" variant ".zip"
    Quick, // "A" yymmdd "_" HHMM id "_pelvar" variant ".zip"
    Daily, // "A" yymmdd id "_pelvar" variant ".zip": one a day
};

// The customer id as it may stand in a file name: blanks trimmed, only [A-Za-z0-9_-] kept.
QString sanitizeCustomerId(const QString& id);
QString archiveName(Road road, const QDateTime& now, const QString& customerId, const QString& variant);

// Where a backup reads and writes.
struct Site {
    QString workDir;     // holds "mentes" and "mentes_work"
    QString databaseDir; // the database's table files
    QString customerId;
    QString variant = QStringLiteral("222");

    // The running program's: working directory and the session settings.
    static Site fromSettings();
    QString backupDir() const { return workDir + QStringLiteral("/mentes"); }
    QString stagingDir() const { return workDir + QStringLiteral("/mentes_work"); }
};

// The developer machine's flag file: while it exists the daily backup is not written.
QString developerFlagFile(const QString& workDir);

// (files done, files in all)
using Progress = std::function<void(int, int)>;

// Table files of a folder (names only, sorted).
QStringList tableFiles(const QString& dir);

// Empties the staging folder and copies the table files into it while every
// table is flushed and read-locked on conn. Returns the copies' paths.
// Throws BackupError (a file that does not copy fails the whole staging).
QStringList stageTables(db::Connection& conn, const QString& databaseDir, const QString& stagingDir);

// Writes the files into the zip target (replacing one of that name) through a
// temporary name; a failure leaves no archive behind. Throws BackupError.
void writeZip(const QStringList& files, const QString& target, const Progress& progress = {});

struct Outcome {
    enum Status {
        Written, // the archive is in place
        Exists,  // an archive of that name was already there; nothing written
        Skipped, // the daily backup does not apply (developer machine, no database)
        Failed,
    } status = Failed;
    QString path;   // the archive
    QString reason; // why it failed (Hungarian)
    QString detail; // the library's or the system's own words, when there are any
    int files = 0;
};

// Stages and writes one archive named name into targetDir.
Outcome writeBackup(db::Connection& conn, const Site& site, const QString& targetDir, const QString& name,
                    const Progress& progress = {});
// The quick backup: the archive of this minute, unless it exists.
Outcome quickBackup(db::Connection& conn, const Site& site, const QDateTime& now,
                    const Progress& progress = {});
// The backup on close: at most one a day, none on a developer machine or
// without the database's "system" table.
Outcome dailyBackup(db::Connection& conn, const Site& site, const QDateTime& now,
                    const Progress& progress = {});

// Restore: the archive's table-file entries, checked without extracting:
// only bare *.frm, *.MYD, *.MYI names, unencrypted, stored or deflated, at
// least one. Throws BackupError.
QStringList checkArchive(const QString& zipPath);
// Checks the archive and extracts it into the pending-restore staging folder
// of workDir for the named database; any bad entry drops the staging. Returns
// the number of files. Throws BackupError.
int stageRestore(const QString& zipPath, const QString& workDir, const QString& database,
                 const Progress& progress = {});

} // namespace zipbackup
