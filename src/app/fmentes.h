#pragma once
// "Adatok mentése merevlemezre": the data backup into a ".bck" archive.
#include "app/backupfile.h"
#include "app/backupform.h"
#include "app/zipbackup.h"

#include <QDateTime>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tfmentes : public BackupFormBase {
    Q_OBJECT
  public:
    explicit Tfmentes(QWidget* parent = nullptr);

    TBackupFile Bmentes;
    QLineEdit* mentesnev;
    QLineEdit* Edceldrv;        // where the archive goes
    QComboBox* tartalom;        // the table files
    QPushButton* btnHdd;        // "Mentés HDD-re"
    QPushButton* btnValasztott; // "Mentés választott helyre"
    QPushButton* SpeedButton1;  // "Mentés indítása"
    QPushButton* btnKilepes;    // "Kilépés"

    zipbackup::Site site = zipbackup::Site::fromSettings();
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    void activate();
    void mentesHddClick();
    void valasztottHelyClick();
    void SpeedButton1Click();
    void kilepesClick();

    static void launch();

  protected:
    void formShow() override { activate(); }
};
