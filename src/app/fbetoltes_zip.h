#pragma once
// "Adatmentések visszatöltése zip rendszerből": checks a zip backup and
// stages it; the files replace the database's at the next start.
#include "app/backupform.h"

class QPlainTextEdit;
class QPushButton;
namespace ui {
class FileNameEdit;
}

class TFbetoltes_zip : public BackupFormBase {
    Q_OBJECT
  public:
    explicit TFbetoltes_zip(QWidget* parent = nullptr);

    ui::FileNameEdit* tartalom; // "Keresett,betöltendő adatmentés"
    QPlainTextEdit* Mdomuinfo;
    QPushButton* btnBeolvasas; // "Beolvasás"
    QPushButton* btnVissza;    // "Vissza a fömenübe"

    QString workDir;  // holds "mentes" and the restore staging
    QString database; // whose files the restore replaces
    QString variant;

    void activate();
    // Leaving the file edit: quotes stripped, a name of another program warned about.
    void tartalomExit();
    void beolvasasClick();
    // True once an archive waits for the next start.
    bool staged() const { return m_staged; }

    // Menu "Adatmentés betőltése". The program ends afterwards, so that the
    // restore completes at the next start; returns whether one was staged.
    static bool launch();

  protected:
    void formShow() override { activate(); }
    void formClose(CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool m_staged = false;
};

extern TFbetoltes_zip* Fbetoltes_zip; // while the form is open
