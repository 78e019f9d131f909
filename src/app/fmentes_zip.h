#pragma once
// "Adatok mentése merevlemezre zip formátumban": the zip backup form, and
// the main window's two roads that write the same archive without it.
#include "app/backupform.h"

class Tfmentes_zip : public SaveFormBase {
    Q_OBJECT
  public:
    explicit Tfmentes_zip(QWidget* parent = nullptr);

    // Prepares the form each time it is shown: default name, file list, folders.
    void prepare();
    void mentesHddClick() override;
    void valasztottHelyClick() override;
    void SpeedButton1Click() override;

    // Menu "Adatmentés készítése".
    static void launch();

  protected:
    void formShow() override { prepare(); }

  private:
    QString m_chosenDir; // empty: the backup folder "mentes"
};

// Main window "Gyors adatmentés most": the archive of this minute, unless it exists.
void quickBackup();
// Main window "Automatikus mentés &bekapcsolva": flips session::current().automentes
// and returns the button's caption, which names the state after the click.
QString toggleAutoBackup();
// Main window close: the daily archive, at most one a day. Never throws;
// nothing happens while the flag file zipbackup::developerFlagFile() exists.
void dailyBackupOnClose();
