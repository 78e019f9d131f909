#include "app/fbetoltes.h"

#include "app/backuplegacy.h"
#include "app/backuppending.h"
#include "app/settings.h"
#include "app/widgetevents.h"
#include "app/shared_routines.h"
#include "platform/ui/filenameedit.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFbetoltes::TFbetoltes(QWidget* parent)
    : TFbetoltes({QStringLiteral("Adatmentések visszatöltése "), QStringLiteral("mentes"),
                  QStringLiteral(" A programot újra kell indítani."), true},
                 parent) {}

TFbetoltes::TFbetoltes(const Design& design, QWidget* parent)
    : BackupFormBase(parent), workDir(QDir::currentPath()), database(ufooldal::adatbazisnev),
      variant(ufooldal::prgvaltozat), m_design(design) {
    setCaption(design.caption);
    BackupFile1.setBackupMode(bmAll);
    BackupFile1.CompressionLevel = TCompressionLevel::clFastest;
    BackupFile1.RestoreMode = rmAll;
    BackupFile1.OnProgress = [this](TBackupFile& sender, const QString&, int, bool&) {
        mostmasolom->setText(QStringLiteral("A betöltött adatáblák száma: %1\\%2")
                                 .arg(sender.FilesProcessed())
                                 .arg(ufooldal::folyamatmax));
        folyamatjelzo->setValue(qMin(sender.FilesProcessed(), folyamatjelzo->maximum()));
    };
    tartalom = new ui::FileNameEdit;
    tartalom->setObjectName(QStringLiteral("tartalom"));
    tartalom->setFilter(QStringLiteral("Adatmentés (*.bck)"));
    tartalom->lineEdit()->installEventFilter(this);
    btnBeolvasas = addButton(this, QStringLiteral("Beolvasás"));
    btnVissza = addButton(this, QStringLiteral("Vissza a fömenübe"));
    auto* box = clientLayout();
    box->addWidget(new QLabel(QStringLiteral("Keresett,betöltendő adatmentés")));
    box->addWidget(tartalom);
    box->addWidget(buildProgressPanel(QStringLiteral("A betöltött adatáblák száma ")));
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnBeolvasas);
    actions->addWidget(btnVissza);
    box->addLayout(actions);
    connect(btnBeolvasas, &QPushButton::clicked, this, &TFbetoltes::beolvasasClick);
    connect(btnVissza, &QPushButton::clicked, this, &QDialog::reject);
}

void TFbetoltes::activate() {
    const QString dir = workDir + QLatin1Char('/') + m_design.folder;
    tartalom->setFileName(dir + QStringLiteral("/*.bck"));
    tartalom->setInitialDir(dir);
    folyamatjelzo->setValue(10);
    rollUp();
    if (m_design.checksName) {
        if (!ufooldal::mentesutvonal.isEmpty()) tartalom->setFileName(ufooldal::mentesutvonal);
        folyamatjelzo->setMaximum(ufooldal::folyamatmax);
    }
}

void TFbetoltes::tartalomExit() {
    if (!m_design.checksName) return;
    const QString name = routines::idezojel_vagas(tartalom->fileName());
    tartalom->setFileName(name);
    warnAboutRestoreName(name, variant);
}

void TFbetoltes::beolvasasClick() {
    const QString file = routines::idezojel_vagas(tartalom->fileName().trimmed());
    if (m_design.checksName && (!QFileInfo(file).isFile() || file.contains(QLatin1Char('*')))) {
        ui::showMessage(QStringLiteral("Ismeretlen adatmentés.\n") + file);
        return;
    }
    const backuplegacy::Result r = backuplegacy::stageArchiveRestore(BackupFile1, file, workDir, database);
    m_staged = r.ok;
    if (r.ok)
        ui::showMessage(backuppending::preparedMessage(BackupFile1.FilesProcessed()));
    else
        ui::showMessage(withReason(QStringLiteral("A betöltés nem sikerült."), r.reason));
    rollDown();
    ui::showMessage(m_design.restartText);
    done(m_staged ? Accepted : Rejected);
}

void TFbetoltes::formClose(CloseAction& action) {
    if (coverUp()) rollDown();
    BackupFormBase::formClose(action);
}

bool TFbetoltes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tartalom->lineEdit() && wevents::leavesControl(event)) tartalomExit();
    return BackupFormBase::eventFilter(watched, event);
}

bool TFbetoltes::launch() {
    TFbetoltes form;
    form.showModal();
    return form.staged();
}
