/*
 * Shows the restore form for .bck archives and stages the chosen one for the next start. The
 * button takes the checked file name from the base form and passes it to stage, which runs the
 * restore, tells the outcome and closes the form.
 */
#include "app/fbetoltes.h"

#include "app/backuplegacy.h"
#include "common/backuppending.h"
#include "common/settings.h"
#include "platform/ui/modal.h"

#include <QLabel>
#include <QProgressBar>

TFbetoltes::TFbetoltes(QWidget* parent)
    : TFbetoltes({QStringLiteral("Adatmentések visszatöltése "), QStringLiteral("mentes"),
                  QStringLiteral(" A programot újra kell indítani."), true},
                 parent) {}

TFbetoltes::TFbetoltes(const Design& design, QWidget* parent)
    : RestoreFormBase(
          {QStringLiteral("Adatmentés (*.bck)"), design.folder, QStringLiteral("bck"), design.checksName},
          parent),
      m_design(design) {
    setCaption(design.caption);
    setUpArchiver(BackupFile1);
    BackupFile1.OnProgress = [this](TBackupFile& sender, const QString&, int, bool&) {
        mostmasolom->setText(QStringLiteral("A betöltött adatáblák száma: %1/%2")
                                 .arg(sender.FilesProcessed())
                                 .arg(session::current().folyamatmax));
        // QProgressBar ignores a value above its maximum, so the count is capped to keep the gauge
        // full instead of stuck.
        folyamatjelzo->setValue(qMin(sender.FilesProcessed(), folyamatjelzo->maximum()));
    };
    layOut(nullptr);
}

void TFbetoltes::beolvasasClick() {
    const std::optional<QString> file = fileToLoad();
    // fileToLoad has already told the operator why; the form stays open for another choice.
    if (!file) return;
    stage(*file);
}

void TFbetoltes::stage(const QString& file) {
    const backuplegacy::Result r = backuplegacy::stageArchiveRestore(BackupFile1, file, workDir, database);
    m_staged = r.ok;
    if (r.ok)
        ui::showMessage(backuppending::preparedMessage(BackupFile1.FilesProcessed()));
    else
        ui::showError(restoreFailedText(r.reason, r.detail));
    rollDown();
    // Nothing staged: nothing waits for a new start.
    if (r.ok) ui::showMessage(m_design.restartText);
    // Closes after a failure as well; the result code tells the two apart.
    done(m_staged ? Accepted : Rejected);
}

bool TFbetoltes::launch() {
    TFbetoltes form;
    form.showModal();
    // The form is modal, so this is read after it has closed.
    return form.staged();
}

#include "moc_fbetoltes.cpp"
