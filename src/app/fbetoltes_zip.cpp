#include "app/fbetoltes_zip.h"

#include "app/backuppending.h"
#include "app/dolgozom.h"
#include "app/settings.h"
#include "app/widgetevents.h"
#include "app/shared_routines.h"
#include "app/zipbackup.h"
#include "platform/ui/filenameedit.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TFbetoltes_zip* Fbetoltes_zip = nullptr;

TFbetoltes_zip::TFbetoltes_zip(QWidget* parent)
    : BackupFormBase(parent), workDir(QDir::currentPath()), database(ufooldal::adatbazisnev),
      variant(ufooldal::prgvaltozat) {
    setObjectName(QStringLiteral("Fbetoltes_zip"));
    setCaption(QStringLiteral("Adatmentések visszatöltése zip rendszerből"));
    tartalom = new ui::FileNameEdit;
    tartalom->setObjectName(QStringLiteral("tartalom"));
    tartalom->setFilter(QStringLiteral("Zip adatmentés (*.zip)"));
    tartalom->setDialogTitle(QStringLiteral("Keresett,betöltendő adatmentés"));
    tartalom->lineEdit()->installEventFilter(this);
    Mdomuinfo = new QPlainTextEdit;
    Mdomuinfo->setReadOnly(true);
    Mdomuinfo->setFixedHeight(60);
    btnBeolvasas = addButton(this, QStringLiteral("Beolvasás"));
    btnVissza = addButton(this, QStringLiteral("Vissza a fömenübe"));

    auto* box = clientLayout();
    box->addWidget(new QLabel(QStringLiteral("Keresett,betöltendő adatmentés")));
    box->addWidget(tartalom);
    box->addWidget(buildProgressPanel(QStringLiteral("A betöltött adatáblák száma ")));
    box->addWidget(Mdomuinfo);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnBeolvasas);
    actions->addWidget(btnVissza);
    box->addLayout(actions);

    connect(btnBeolvasas, &QPushButton::clicked, this, &TFbetoltes_zip::beolvasasClick);
    connect(btnVissza, &QPushButton::clicked, this, &QDialog::reject);
}

void TFbetoltes_zip::activate() {
    tartalom->setFileName(workDir + QStringLiteral("/mentes/*.zip"));
    tartalom->setInitialDir(workDir + QStringLiteral("/mentes"));
    folyamatjelzo->setValue(10);
    rollUp();
    if (!ufooldal::mentesutvonal.isEmpty()) tartalom->setFileName(ufooldal::mentesutvonal);
    folyamatjelzo->setMaximum(ufooldal::folyamatmax);
}

void TFbetoltes_zip::tartalomExit() {
    const QString name = routines::idezojel_vagas(tartalom->fileName());
    tartalom->setFileName(name);
    warnAboutRestoreName(name, variant);
}

void TFbetoltes_zip::beolvasasClick() {
    const QString file = routines::idezojel_vagas(tartalom->fileName().trimmed());
    if (!QFileInfo(file).isFile() || file.contains(QLatin1Char('*'))) {
        ui::showMessage(QStringLiteral("Ismeretlen adatmentés.\n") + file);
        return;
    }
    try {
        const int n = zipbackup::stageRestore(file, workDir, database, [this](int done, int total) {
            mostmasolom->setText(QStringLiteral("A betöltött adatáblák száma: %1\\%2").arg(done).arg(total));
            folyamatjelzo->setMaximum(qMax(1, total));
            folyamatjelzo->setValue(done);
            processPaintEvents();
        });
        m_staged = true;
        ui::showMessage(backuppending::preparedMessage(n));
    } catch (const zipbackup::BackupError& e) {
        ui::showMessage(QStringLiteral("A betöltés nem sikerült.\n") + e.reason());
    }
    rollDown();
    done(m_staged ? Accepted : Rejected);
}

void TFbetoltes_zip::formClose(CloseAction& action) {
    if (coverUp()) rollDown();
    BackupFormBase::formClose(action);
}

bool TFbetoltes_zip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tartalom->lineEdit() && wevents::leavesControl(event)) tartalomExit();
    return BackupFormBase::eventFilter(watched, event);
}

bool TFbetoltes_zip::launch() {
    TFbetoltes_zip form;
    Fbetoltes_zip = &form;
    const auto forget = qScopeGuard([] { Fbetoltes_zip = nullptr; });
    form.showModal();
    return form.staged();
}
