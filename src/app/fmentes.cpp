/*
 * Saves all table files of the database into one archive through a save form. Showing the form
 * calls activate(), which fills in the archive name, the file list and the backup folder. The HDD
 * button or a chosen folder then sets the target and calls rollUp(), and SpeedButton1Click()
 * writes the archive, reports the result and calls rollDown(). The archive path is simply the
 * folder field plus the name field, so each method that sets the folder ends it with a slash.
 */
#include "app/fmentes.h"

#include "app/backuplegacy.h"
#include "common/settings.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

Tfmentes::Tfmentes(QWidget* parent) : SaveFormBase(parent) {
    setObjectName(QStringLiteral("fmentes"));
    setCaption(QStringLiteral("Adatok mentése merevlemezre"));
    setUpArchiver(Bmentes);
    Bmentes.OnProgress = [this](TBackupFile& sender, const QString&, int, bool&) {
        mostmasolom->setText(QStringLiteral("Az elmetett adatelemek száma: %1/%2")
                                 .arg(sender.FilesProcessed())
                                 .arg(session::current().folyamatmax));
        // The maximum comes from folyamatmax, not from the list being written, and QProgressBar
        // ignores values out of range; with a maximum of 80, file 85 still shows 80.
        folyamatjelzo->setValue(qMin(sender.FilesProcessed(), folyamatjelzo->maximum()));
    };
}

void Tfmentes::activate() {
    mentesnev->setText(backuplegacy::backupName(clock(), site.customerId, site.variant));
    // The database's own table files, not the old table format's, which no longer exists.
    tartalom->clear();
    tartalom->addItems(backuplegacy::allTableFilePaths(site.databaseDir));
    tartalom->setEditText(site.databaseDir + QStringLiteral("/*.frm, *.MYD, *.MYI"));
    Edceldrv->setText(site.backupDir() + QLatin1Char('/'));
    folyamatjelzo->setMaximum(session::current().folyamatmax);
    QDir().mkpath(site.backupDir());
}

void Tfmentes::mentesHddClick() {
    Edceldrv->setText(site.backupDir() + QLatin1Char('/'));
    Bmentes.MaxSize = 0;
    rollUp();
}

void Tfmentes::valasztottHelyClick() {
    const QString dir = ui::chooseFolder(QStringLiteral("Mentési hely tallózó"), site.workDir);
    if (dir.isEmpty()) return;
    Edceldrv->setText(QDir::cleanPath(dir) + QLatin1Char('/'));
    Bmentes.MaxSize = 0;
    rollUp();
}

void Tfmentes::SpeedButton1Click() {
    // The file list is read anew from the database folder, so the entries in tartalom do not
    // decide what is archived.
    const backuplegacy::Result r = backuplegacy::writeArchive(
        db::Connection::main(), Bmentes, backuplegacy::allTableFilePaths(site.databaseDir),
        Edceldrv->text() + mentesnev->text().trimmed());
    if (r.ok)
        ui::showMessage(QStringLiteral("Mentés sikeresen befejeződött."));
    else
        ui::showError(withReason(QStringLiteral("Mentés nem sikerült."), r.reason, r.detail));
    rollDown();
}

void Tfmentes::launch() {
    Tfmentes form;
    form.showModal();
}

#include "moc_fmentes.cpp"
