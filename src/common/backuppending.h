#pragma once
// A restore that waits for the next start. The server keeps the table files
// open while it runs, so a restore only stages the checked files with a
// marker; before the server starts, applyPendingRestore() puts them into the
// database directory. The replaced files are kept in "betoltes_elozo".
#include <QString>
#include <QStringList>

namespace backuppending {

// Folders under the working directory.
QString stagingDir(const QString& workDir);  // "betoltes_work": the files waiting to be applied
QString previousDir(const QString& workDir); // "betoltes_elozo": the files the last restore replaced

// A bare table-file name as the server stores it: *.frm, *.MYD, *.MYI.
bool isTableFileName(const QString& name);
// The first data or index file of the list whose table definition (.frm) is
// not in the list (empty when there is none). Restoring it would move the
// table's current files aside and leave a table the server cannot open.
QString fileWithoutDefinition(const QStringList& names);

// Empties the staging folder (dropping any pending restore) and returns its path.
QString beginStaging(const QString& workDir);
// Marks the staged files complete: they replace the named database's files at the next start.
void commitStaging(const QString& workDir, const QString& database, const QStringList& files,
                   const QString& source);
// Drops a pending restore and its staged files.
void discardStaging(const QString& workDir);
bool hasPendingRestore(const QString& workDir);
// What a restore form says once the files wait for the next start.
QString preparedMessage(int files);

struct PendingRestoreStatus {
    enum State { None, Applied, Failed } state = None;
    int files = 0;
    QString message; // what the start-up shows (empty for None)
};

// Runs before the embedded server starts. dataDir is the server's data
// directory, database the folder in it whose files are replaced. Applying is
// resumable: a start interrupted halfway applies again from the same files.
PendingRestoreStatus applyPendingRestore(const QString& dataDir, const QString& database,
                                         const QString& workDir = QString());

} // namespace backuppending
