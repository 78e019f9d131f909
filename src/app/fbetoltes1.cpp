/*
 * Loads a recipe transfer archive in three steps: the user is told what it would change and must
 * agree, a quick backup is written, and the archive is staged for the next start. A step that
 * fails or is declined ends the load, so nothing is staged without both the Yes and the backup.
 * Keep that order when changing this code.
 */
#include "app/fbetoltes1.h"

#include "app/backuplegacy.h"
#include "app/fbetoltes1_impact.h"
#include "platform/db/dberror.h"
#include "platform/db/server.h"
#include "platform/ui/modal.h"

#include <QTemporaryDir>

TFbetoltes1::TFbetoltes1(QWidget* parent)
    : TFbetoltes({QStringLiteral("Receptura és anyagtörzs adatmentésének visszatöltése "),
                  QStringLiteral("recept_mentes"), QStringLiteral(" A programot újra kell inditani."), false},
                 parent) {}

void TFbetoltes1::beolvasasClick() {
    const std::optional<QString> file = fileToLoad();
    if (!file || !confirmLoad(*file)) return;
    // The quick backup of the year-change purge: the kitchen as it is now, before it is replaced.
    const zipbackup::Outcome backup = zipbackup::quickBackup(db::Connection::main(), site, clock());
    // Written and Exists are the two outcomes that let the load go on. Any other status returns
    // here, before stage is reached, so the database is not set to be replaced.
    if (backup.status != zipbackup::Outcome::Written && backup.status != zipbackup::Outcome::Exists) {
        ui::showError(withReason(
            QStringLiteral("A gyors adatmentés nem sikerült, a betöltés elmaradt."),
            backup.reason.isEmpty() ? QStringLiteral("Mentés nem sikerült.") : backup.reason, backup.detail));
        return;
    }
    stage(*file);
}

bool TFbetoltes1::confirmLoad(const QString& file) {
    db::Connection& conn = db::Connection::main();
    // The folder must live until inspect has read the files; it is deleted with this object on
    // each return. When it cannot be created, a failed Result stands in, so both failures share
    // one message path.
    const QTemporaryDir folder(workDir + QStringLiteral("/betoltes_vizsgalat-XXXXXX"));
    QStringList names;
    const backuplegacy::Result read =
        folder.isValid() ? backuplegacy::extractTableFiles(BackupFile1, file, folder.path(), names)
                         : backuplegacy::Result{false,
                                                QStringLiteral("Nincs hely az adatmentés "
                                                               "megnyitásához."),
                                                QString()};
    if (!read.ok) {
        ui::showError(restoreFailedText(read.reason, read.detail));
        return false;
    }
    recipeload::Impact impact;
    try {
        // The name must not belong to a database in use, because inspect drops it before it
        // starts.
        impact = recipeload::inspect(conn, db::Server::dataDir(), folder.path(), names,
                                     conn.database() + QStringLiteral("_betoltes"));
    } catch (const db::DbError& e) {
        ui::showError(restoreFailedText(QStringLiteral("Az adatmentés táblái nem olvashatók."), e.text()));
        return false;
    }
    // What is lost is said first; Enter or Esc answers No.
    if (ui::askYesNoDefaultNo(impact.question(file), caption(), ui::MsgIcon::Warning)) return true;
    ui::showMessage(QStringLiteral("A betöltés elmaradt, az adatok nem változtak."));
    return false;
}

bool TFbetoltes1::launch() {
    TFbetoltes1 form;
    form.showModal();
    return form.staged();
}

#include "moc_fbetoltes1.cpp"
