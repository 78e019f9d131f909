#pragma once
// The ".bck" roads: the data backup and the recipe transfer. Both archive the
// MyISAM files of the database while the tables are flushed and read-locked;
// their restores stage the files for the next start like the zip restore.
#include <QDateTime>
#include <QString>
#include <QStringList>

class TBackupFile;
namespace db {
class Connection;
}

namespace backuplegacy {

// "m" yymmdd "_" HHMM id "_pelvar" variant ".bck"
QString backupName(const QDateTime& now, const QString& customerId, const QString& variant);

// The boxes of the recipe transfer, in the order of their content codes.
struct TransferChoice {
    bool cikktorzs = false;         // "-C"
    bool etlapok = false;           // "-E"
    bool receptura = false;         // "-R"
    bool recepturaOszlopos = false; // "-RO"
    bool beszallitok = false;       // "-B"
};
QString contentCode(const TransferChoice& c);
// "receptek-" yymmdd content code ".bck"
QString transferName(const QDateTime& now, const TransferChoice& c);
// The tables the ticked boxes carry, in box order.
QStringList transferTables(const TransferChoice& c);
// The existing table files (.frm, .MYD, .MYI) of the tables, as paths.
QStringList tableFilePaths(const QString& databaseDir, const QStringList& tables);
// Every table file of the database directory, as paths.
QStringList allTableFilePaths(const QString& databaseDir);

struct Result {
    bool ok = false;
    QString reason; // why it failed (Hungarian)
    QString detail; // the component's, server's or system's own words
};

// The operator's sentence for an error code of the archive component (Hungarian).
QString componentErrorReason(int code);

// Archives the files into target with the component while the tables are
// flushed and read-locked. The archive is written under a temporary name and
// renamed when complete. Nothing to archive is a failure. An error of the
// component comes back in the result instead of a box of its own.
Result writeArchive(db::Connection& conn, TBackupFile& archiver, const QStringList& files,
                    const QString& target);

// Extracts the archive's table files into dir under their bare names and
// lists them in names. An archive holding anything but table files, none, or
// a data file without its definition is refused.
Result extractTableFiles(TBackupFile& archiver, const QString& source, const QString& dir,
                         QStringList& names);

// Restores the archive's table files into the pending-restore staging of
// workDir for the database. An archive holding anything but table files is
// refused. The component's counters tell the files processed and in all.
Result stageArchiveRestore(TBackupFile& archiver, const QString& source, const QString& workDir,
                           const QString& database);

} // namespace backuplegacy
