#include "app/fmentes.h"

#include "app/backuplegacy.h"
#include "app/settings.h"
#include "platform/db/connection.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tfmentes::Tfmentes(QWidget* parent) : BackupFormBase(parent) {
    setObjectName(QStringLiteral("fmentes"));
    setCaption(QStringLiteral("Adatok mentése merevlemezre"));
    Bmentes.setBackupMode(bmAll);
    Bmentes.CompressionLevel = TCompressionLevel::clFastest;
    Bmentes.RestoreMode = rmAll;
    Bmentes.OnProgress = [this](TBackupFile& sender, const QString&, int, bool&) {
        mostmasolom->setText(QStringLiteral("Az elmetett adatelemek száma: %1\\%2")
                                 .arg(sender.FilesProcessed())
                                 .arg(ufooldal::folyamatmax));
        folyamatjelzo->setValue(qMin(sender.FilesProcessed(), folyamatjelzo->maximum()));
    };

    auto* grid = new QGridLayout;
    mentesnev = addEdit(grid, QStringLiteral("Mentési azonositó"), "mentesnev");
    Edceldrv = addEdit(grid, QStringLiteral("A mentett adatok helye: "), "Edceldrv");
    Edceldrv->setReadOnly(true);
    tartalom = new QComboBox;
    tartalom->setEditable(true);
    grid->addWidget(tartalom, grid->rowCount(), 0, 1, 2);
    btnHdd = addButton(this, QStringLiteral("Mentés HDD-re"));
    btnValasztott = addButton(this, QStringLiteral("Mentés választott helyre"));
    SpeedButton1 = addButton(this, QStringLiteral("Mentés indítása"));
    btnKilepes = addButton(this, QStringLiteral("Kilépés"));
    auto* targets = new QHBoxLayout;
    targets->addWidget(btnHdd);
    targets->addWidget(btnValasztott);
    auto* actions = new QHBoxLayout;
    actions->addWidget(SpeedButton1);
    actions->addWidget(btnKilepes);
    auto* box = clientLayout();
    box->addLayout(grid);
    box->addLayout(targets);
    box->addWidget(buildProgressPanel(QString()));
    box->addLayout(actions);

    connect(btnHdd, &QPushButton::clicked, this, &Tfmentes::mentesHddClick);
    connect(btnValasztott, &QPushButton::clicked, this, &Tfmentes::valasztottHelyClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfmentes::SpeedButton1Click);
    connect(btnKilepes, &QPushButton::clicked, this, &Tfmentes::kilepesClick);
}

void Tfmentes::activate() {
    mentesnev->setText(backuplegacy::backupName(clock(), site.customerId, site.variant));
    // The database's own table files, not the old table format's, which no longer exists.
    tartalom->clear();
    tartalom->addItems(backuplegacy::allTableFilePaths(site.databaseDir));
    tartalom->setEditText(site.databaseDir + QStringLiteral("/*.frm, *.MYD, *.MYI"));
    Edceldrv->setText(site.backupDir() + QLatin1Char('/'));
    folyamatjelzo->setMaximum(ufooldal::folyamatmax);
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
    const backuplegacy::Result r = backuplegacy::writeArchive(
        db::Connection::main(), Bmentes, backuplegacy::allTableFilePaths(site.databaseDir),
        Edceldrv->text() + mentesnev->text().trimmed());
    if (r.ok)
        ui::showMessage(QStringLiteral("Mentés sikeresen befejeződött."));
    else
        ui::showMessage(QStringLiteral("Mentés nem sikerült.") +
                        (r.reason.isEmpty() ? QString() : QLatin1Char('\n') + r.reason));
    rollDown();
}

void Tfmentes::kilepesClick() {
    if (coverUp()) rollDown();
    reject();
}

void Tfmentes::launch() {
    Tfmentes form;
    form.showModal();
}
