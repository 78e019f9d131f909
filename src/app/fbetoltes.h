#pragma once
// "Adatmentések visszatöltése ": restores a ".bck" data backup. The table
// files are checked and staged; they replace the database's at the next start.
#include "app/backupfile.h"
#include "app/backupform.h"

class TFbetoltes : public RestoreFormBase {
    Q_OBJECT
  public:
    explicit TFbetoltes(QWidget* parent = nullptr);

    TBackupFile BackupFile1;

    void beolvasasClick() override;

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
    // Stages the archive for the next start, says how it went and closes the form.
    void stage(const QString& file);

  private:
    Design m_design;
};
