#pragma once
// "Adatmentések visszatöltése ": restores a ".bck" data backup. The table
// files are checked and staged; they replace the database's at the next start.
#include "app/backupfile.h"
#include "app/backupform.h"

class QPushButton;
namespace ui {
class FileNameEdit;
}

class TFbetoltes : public BackupFormBase {
    Q_OBJECT
  public:
    explicit TFbetoltes(QWidget* parent = nullptr);

    TBackupFile BackupFile1;
    ui::FileNameEdit* tartalom;
    QPushButton* btnBeolvasas; // "Beolvasás"
    QPushButton* btnVissza;    // "Vissza a fömenübe"

    QString workDir;  // holds the backup folder and the restore staging
    QString database; // whose files the restore replaces
    QString variant;

    void activate();
    void tartalomExit();
    void beolvasasClick();
    bool staged() const { return m_staged; }

    // Returns whether a restore waits for the next start; the program must end then.
    static bool launch();

  protected:
    // What the recipe-transfer restore does differently.
    struct Design {
        QString caption;
        QString folder;      // under the working directory
        QString restartText; // shown after the load
        bool checksName;     // warns about names of other programs, refuses patterns
    };
    TFbetoltes(const Design& design, QWidget* parent);
    void formShow() override { activate(); }
    void formClose(CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Design m_design;
    bool m_staged = false;
};
