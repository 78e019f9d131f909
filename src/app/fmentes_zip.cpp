/*
 * Writes zip backups of the database, either from a form or from the main window behind a wait
 * box. The form goes from prepare() through one of the two place choices to SpeedButton1Click(),
 * which writes the archive and closes the dialog; m_chosenDir carries the chosen place between
 * them. quickBackup() and dailyBackupOnClose() share writeWithWaitBox(), which runs the write they
 * hand over and turns its Outcome into messages. Each road reads the state of the write from the
 * Outcome.
 */
#include "app/fmentes_zip.h"

#include "common/dolgozom.h"
#include "common/settings.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace {

const QString kSuccess = QStringLiteral("Mentés sikeresen befejeződött.");
const QString kFailure = QStringLiteral("Mentés nem sikerült.");

QString failureText(const zipbackup::Outcome& o) {
    return BackupFormBase::withReason(kFailure, o.reason, o.detail);
}

// The road of the main window: the wait box shows while the archive is written.
// The quick road tells when this minute's archive is already there; the
// daily one says nothing then.
void writeWithWaitBox(const std::function<zipbackup::Outcome(const zipbackup::Progress&)>& write,
                      bool tellExisting = false) {
    // Declared outside the block so that it outlives the wait box: the box is destroyed first, and
    // only then do the messages appear, not covered by it.
    zipbackup::Outcome o;
    {
        WaitBox wait(QStringLiteral("Automatikus, napi egyszeri mentés folyamatban... Kérem várjon."));
        o = write([&wait](int done, int total) {
            wait.bar(done, total);
            // Control does not return to the event loop until write() ends, so without this call
            // the bar would not be redrawn on the way.
            processPaintEvents();
        });
    }
    if (o.status == zipbackup::Outcome::Written) ui::showMessage(kSuccess);
    if (o.status == zipbackup::Outcome::Failed) ui::showError(failureText(o));
    if (o.status == zipbackup::Outcome::Exists && tellExisting)
        ui::showMessage(QStringLiteral("Ebben a percben már készült gyors mentés:\n") +
                        QDir::toNativeSeparators(o.path));
}

} // namespace

Tfmentes_zip::Tfmentes_zip(QWidget* parent) : SaveFormBase(parent) {
    setObjectName(QStringLiteral("fmentes_zip"));
    setCaption(QStringLiteral("Adatok mentése merevlemezre zip formátumban"));
}

void Tfmentes_zip::prepare() {
    QDir().mkpath(site.stagingDir());
    mentesnev->setText(zipbackup::archiveName(zipbackup::Road::Form, clock(), site.customerId, site.variant));
    // The files are copied when the archive is written, under the table lock,
    // so the list shows what will be copied.
    tartalom->clear();
    // tableFiles() gives names without a folder, so the folder is put in front for display only;
    // the write receives the site, not this list.
    for (const QString& f : zipbackup::tableFiles(site.databaseDir))
        tartalom->addItem(site.databaseDir + QLatin1Char('/') + f);
    tartalom->setEditText(site.databaseDir + QStringLiteral("/*.frm, *.myd, *.myi"));
    QDir().mkpath(site.backupDir());
}

void Tfmentes_zip::mentesHddClick() {
    // Emptying the member is what sends the archive to the backup folder; without it a folder
    // chosen earlier would still win in SpeedButton1Click(), whatever the field shows.
    m_chosenDir.clear();
    Edceldrv->setText(site.backupDir() + QLatin1Char('/'));
    rollUp();
}

void Tfmentes_zip::valasztottHelyClick() {
    const QString dir = ui::chooseFolder(QStringLiteral("Mentési hely tallózó"), site.workDir);
    if (dir.isEmpty()) return;
    m_chosenDir = QDir::cleanPath(dir);
    Edceldrv->setText(m_chosenDir + QLatin1Char('/'));
    rollUp();
}

void Tfmentes_zip::SpeedButton1Click() {
    // A QProgressBar whose range is 0 to 0 turns into a busy indicator, so an empty list still
    // gets a maximum of 1. The callback below replaces this first estimate with the real total.
    folyamatjelzo->setMaximum(qMax(1, tartalom->count()));
    // A chosen folder receives the archive; otherwise the backup folder does.
    const QString dir = m_chosenDir.isEmpty() ? site.backupDir() : m_chosenDir;
    const zipbackup::Outcome o = zipbackup::writeBackup(
        db::Connection::main(), site, dir, mentesnev->text().trimmed(), [this](int done, int total) {
            mostmasolom->setText(QStringLiteral("Az elmentett adatelemek száma: %1/%2").arg(done).arg(total));
            folyamatjelzo->setMaximum(qMax(1, total));
            folyamatjelzo->setValue(done);
            processPaintEvents();
        });
    if (o.status == zipbackup::Outcome::Written)
        ui::showMessage(kSuccess + QLatin1Char('\n') + QDir::toNativeSeparators(o.path));
    else
        ui::showError(failureText(o));
    rollDown();
    // Ends the dialog, so its result tells the caller whether an archive was written; the messages
    // above must come first.
    done(o.status == zipbackup::Outcome::Written ? Accepted : Rejected);
}

void Tfmentes_zip::launch() {
    Tfmentes_zip form;
    form.showModal();
}

void quickBackup() {
    writeWithWaitBox(
        [](const zipbackup::Progress& progress) {
            return zipbackup::quickBackup(db::Connection::main(), zipbackup::Site::fromSettings(),
                                          QDateTime::currentDateTime(), progress);
        },
        true);
}

void dailyBackupOnClose() {
    // Whatever goes wrong here, the program still closes.
    try {
        // The settings are read inside the try block too, so an exception from there is caught
        // just like one from the write or from a message box.
        writeWithWaitBox([](const zipbackup::Progress& progress) {
            return zipbackup::dailyBackup(db::Connection::main(), zipbackup::Site::fromSettings(),
                                          QDateTime::currentDateTime(), progress);
        });
    } catch (...) {
    }
}

QString toggleAutoBackup() {
    // The flag is flipped first and the caption chosen from the new value; this changes only the
    // session in memory.
    session::current().automentes = !session::current().automentes;
    return session::current().automentes ? QStringLiteral("Automatikus mentés &bekapcsolva")
                                         : QStringLiteral("Automatikus mentés &kikapcsolva");
}

#include "moc_fmentes_zip.cpp"
