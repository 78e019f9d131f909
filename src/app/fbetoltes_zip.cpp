/*
 * Lets the user choose a zip backup and stages it for the next start, with progress shown
 * meanwhile. beolvasasClick passes the chosen file to zipbackup::stageRestore, which reports
 * through a callback, and the form then closes whether or not the staging worked.
 */
#include "app/fbetoltes_zip.h"

#include "common/backuppending.h"
#include "common/dolgozom.h"
#include "common/zipbackup.h"
#include "platform/ui/filenameedit.h"
#include "platform/ui/modal.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

TFbetoltes_zip::TFbetoltes_zip(QWidget* parent)
    : RestoreFormBase(
          {QStringLiteral("Zip adatmentés (*.zip)"), QStringLiteral("mentes"), QStringLiteral("zip"), true},
          parent) {
    setObjectName(Fbetoltes_zip.name());
    setCaption(QStringLiteral("Adatmentések visszatöltése zip rendszerből"));
    tartalom->setDialogTitle(QStringLiteral("Keresett,betöltendő adatmentés"));
    Mdomuinfo = new QPlainTextEdit;
    Mdomuinfo->setReadOnly(true);
    Mdomuinfo->setFixedHeight(60);
    layOut(Mdomuinfo);
}

void TFbetoltes_zip::beolvasasClick() {
    const std::optional<QString> file = fileToLoad();
    if (!file) return;
    try {
        // The call holds up the event loop until it returns, so the callback has to have the label
        // and the bar repainted itself.
        const int n = zipbackup::stageRestore(*file, workDir, database, [this](int done, int total) {
            mostmasolom->setText(QStringLiteral("A betöltött adatáblák száma: %1/%2").arg(done).arg(total));
            // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, so the
            // maximum is kept at 1 or more.
            folyamatjelzo->setMaximum(qMax(1, total));
            folyamatjelzo->setValue(done);
            processPaintEvents();
        });
        // Reached only when stageRestore did not throw, so a BackupError cannot close the form as
        // Accepted through this step.
        m_staged = true;
        ui::showMessage(backuppending::preparedMessage(n));
    } catch (const zipbackup::BackupError& e) {
        ui::showError(restoreFailedText(e.reason(), e.detail()));
    }
    rollDown();
    done(m_staged ? Accepted : Rejected);
}

bool TFbetoltes_zip::launch() {
    TFbetoltes_zip form;
    Fbetoltes_zip.set(&form); // read as null again once the form is gone
    form.showModal();
    return form.staged();
}

#include "moc_fbetoltes_zip.cpp"
