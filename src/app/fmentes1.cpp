/*
 * Saves a selection of tables, picked with check boxes, into an archive in the transfer folder.
 * Ticking a box runs rebuildList(), which turns the boxes into a TransferChoice and derives both
 * the file list and the archive name from it. SpeedButton1Click() then archives the entries held
 * by the tartalom combo box, so that list is the link between choosing and writing. The folder
 * field is kept with a closing slash because the name is appended to it directly.
 */
#include "app/fmentes1.h"

#include "components/controls/gradpan.h"

#include "platform/db/connection.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tfmentes1::Tfmentes1(QWidget* parent) : BackupFormBase(parent) {
    setObjectName(QStringLiteral("fmentes1"));
    setCaption(QStringLiteral("Receptura és anyagtörzs mentése mágneslemezre, merevlemezre"));
    setUpArchiver(Bmentes);

    QGridLayout* grid = addSaveRows(mentesnev, Edceldrv, tartalom);
    auto* boxes = new QVBoxLayout;
    // Pairs hold the address of each member pointer, so the loop itself fills cbCikktorzs to
    // cbBeszallitok; a box left out here would leave its pointer unset for choice().
    for (auto [box, caption] :
         {std::pair{&cbCikktorzs, "Cikktörzs"}, std::pair{&cbEtlapok, "Étlapok"},
          std::pair{&cbReceptura, "Receptúra"}, std::pair{&cbOszlopos, "Receptúra oszlopos "},
          std::pair{&cbBeszallitok, "Beszállítók"}}) {
        *box = new QCheckBox(QString::fromUtf8(caption));
        boxes->addWidget(*box);
        // QCheckBox emits clicked only for the user's action; code that calls setChecked() must
        // call rebuildList() itself.
        connect(*box, &QCheckBox::clicked, this, &Tfmentes1::rebuildList);
    }
    btnHdd = addButton(this, QStringLiteral("Mentés HDD-re"));
    SpeedButton1 = addButton(this, QStringLiteral("Mentés"));
    btnVissza = addButton(this, QStringLiteral("Vissza"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnHdd);
    actions->addWidget(SpeedButton1);
    actions->addWidget(btnVissza);
    // The background holds the name, the list and the boxes; the progress
    // panel and the buttons lie below it.
    auto* top = new QVBoxLayout(GradPan2);
    top->addLayout(grid);
    top->addLayout(boxes);
    auto* box = new QVBoxLayout(this);
    box->addWidget(GradPan2);
    box->addWidget(buildProgressPanel(QString()));
    box->addLayout(actions);

    connect(btnHdd, &QPushButton::clicked, this, &Tfmentes1::mentesHddClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfmentes1::SpeedButton1Click);
    connect(btnVissza, &QPushButton::clicked, this, &Tfmentes1::visszaClick);
    // Comes last because choice() reads all five boxes and the list and name fields must exist.
    rebuildList();
}

backuplegacy::TransferChoice Tfmentes1::choice() const {
    backuplegacy::TransferChoice c;
    c.cikktorzs = cbCikktorzs->isChecked();
    c.etlapok = cbEtlapok->isChecked();
    c.receptura = cbReceptura->isChecked();
    c.recepturaOszlopos = cbOszlopos->isChecked();
    c.beszallitok = cbBeszallitok->isChecked();
    return c;
}

void Tfmentes1::rebuildList() {
    tartalom->clear();
    // The MyISAM files of the tables; the old table format's files no longer exist.
    tartalom->addItems(
        backuplegacy::tableFilePaths(site.databaseDir, backuplegacy::transferTables(choice())));
    // Changes only the text shown in the edit line; the items added above stay, and they are what
    // gets archived.
    tartalom->setEditText(site.databaseDir + QStringLiteral("/*.frm, *.MYD, *.MYI"));
    QDir().mkpath(transferDir());
    mentesnev->setText(backuplegacy::transferName(clock(), choice()));
}

void Tfmentes1::activate() {
    folyamatjelzo->setValue(10);
    // A folder set earlier survives another showing of the form; only an empty field gets the
    // default.
    if (Edceldrv->text().isEmpty()) Edceldrv->setText(transferDir() + QLatin1Char('/'));
    rebuildList();
}

void Tfmentes1::mentesHddClick() {
    // Run again here so that the name is made from the present time and not from the moment a box
    // was last clicked.
    rebuildList();
    Edceldrv->setText(transferDir() + QLatin1Char('/'));
    Bmentes.MaxSize = 0;
    rollUp();
}

void Tfmentes1::SpeedButton1Click() {
    QStringList files;
    for (int i = 0; i < tartalom->count(); ++i)
        files << tartalom->itemText(i);
    const backuplegacy::Result r = backuplegacy::writeArchive(db::Connection::main(), Bmentes, files,
                                                              Edceldrv->text() + mentesnev->text().trimmed());
    if (r.ok) {
        ui::showMessage(QStringLiteral("Mentés sikeresen befejeződött."));
        // After mentesHddClick() MaxSize is 0, so a save to the hard disk skips the request to put
        // back disk 1.
        if (Bmentes.MaxSize != 0)
            ui::showMessage(
                QStringLiteral("Tegye vissza az 1.sz lemezt ha most nem az lenne a lemezegységbe. A "
                               "program kiirja a mentés azonositót a lemezre."));
    } else {
        ui::showError(withReason(QStringLiteral("Mentés nem sikerült."), r.reason, r.detail));
    }
    rollDown();
}

void Tfmentes1::visszaClick() {
    if (coverUp()) rollDown();
    reject();
}

void Tfmentes1::launch() {
    {
        // The inner block destroys the form, and with it its archiver, before the closing message
        // appears.
        Tfmentes1 form;
        form.showModal();
    }
    ui::showMessage(QStringLiteral("A receptúra és cikktörzs mentése befejeződött."));
}

#include "moc_fmentes1.cpp"
