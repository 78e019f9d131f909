#pragma once
// "Receptura és anyagtörzs mentése mágneslemezre, merevlemezre": the recipe
// transfer, an archive of the tables of the ticked boxes.
#include "app/backupfile.h"
#include "app/backupform.h"
#include "app/backuplegacy.h"
#include "common/zipbackup.h"

#include <QDateTime>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class Tfmentes1 : public BackupFormBase {
    Q_OBJECT
  public:
    explicit Tfmentes1(QWidget* parent = nullptr);

    TBackupFile Bmentes;
    QLineEdit* mentesnev;
    QLineEdit* Edceldrv;
    QComboBox* tartalom;
    QCheckBox* cbCikktorzs;    // "Cikktörzs"
    QCheckBox* cbEtlapok;      // "Étlapok"
    QCheckBox* cbReceptura;    // "Receptúra"
    QCheckBox* cbOszlopos;     // "Receptúra oszlopos "
    QCheckBox* cbBeszallitok;  // "Beszállítók"
    QPushButton* btnHdd;       // "Mentés HDD-re"
    QPushButton* SpeedButton1; // "Mentés"
    QPushButton* btnVissza;    // "Vissza"

    zipbackup::Site site = zipbackup::Site::fromSettings();
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    backuplegacy::TransferChoice choice() const;
    // Rebuilds the file list and the archive name from the ticked boxes.
    void rebuildList();
    void activate();
    void mentesHddClick();
    void SpeedButton1Click();
    void visszaClick();

    QString transferDir() const { return site.workDir + QStringLiteral("/recept_mentes"); }

    // Menu "Receptfeladás készitése lemezre".
    static void launch();

  protected:
    void formShow() override { activate(); }
};
