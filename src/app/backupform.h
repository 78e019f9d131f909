#pragma once
// What the backup and restore forms share: the dark gradient background, the
// progress panel with its gauge and the cover `rolo` that rolls up to show
// the panel and down to hide it.
#include "app/backupfile.h"
#include "common/zipbackup.h"
#include "platform/ui/form.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TGradPan;
namespace ui {
class FileNameEdit;
}

class BackupFormBase : public ui::Form {
    Q_OBJECT
  public:
    explicit BackupFormBase(QWidget* parent = nullptr);

    TGradPan* GradPan2 = nullptr;          // the background, grey down to black
    TGradPan* GradPan1 = nullptr;          // the progress panel
    QProgressBar* folyamatjelzo = nullptr; // the gauge
    QLabel* mostmasolom = nullptr;
    QLabel* szazalek = nullptr; // the gauge's percentage
    QFrame* rolo = nullptr;     // the cover over the progress panel

    bool coverUp() const { return m_up; }
    void rollUp();
    void rollDown();
    // A click on the cover shows the panel for a moment.
    void roloClick();

    // Pause between two animation steps; tests set 0.
    static inline int animationStepMs = 1;

    // The warning shown when a restore file's name does not look like this
    // program's backup (empty when it does): names holding "konyha" and the
    // first two characters of the variant, or ending in the program's own
    // archive suffix ("_pelvar222.zip", "_pelvar222.bck"), are this program's.
    // It does not block the restore.
    static QString restoreNameWarning(const QString& fileName, const QString& variant);
    // The warning above, once for each name.
    void warnAboutRestoreName(const QString& fileName, const QString& variant);

    // A failure's text with its reason (Hungarian) on the next line and the
    // library's or system's own words, when there are any, after it.
    static QString withReason(const QString& text, const QString& reason, const QString& detail = QString());
    // A restore that staged nothing: the program goes on with its data unchanged.
    static QString restoreFailedText(const QString& reason, const QString& detail = QString());
    // The archiver's settings of every form: all files, fastest compression, all restored.
    static void setUpArchiver(TBackupFile& archiver);

  protected:
    // Spreads the background over the whole form; returns the layout of what lies on it.
    QVBoxLayout* clientLayout();
    // The progress panel under its cover, to be placed by the form.
    QWidget* buildProgressPanel(const QString& labelText);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A caption and a one-line edit in the next row of the grid.
    static QLineEdit* addEdit(QGridLayout* grid, const QString& caption, const char* name);
    // The rows of a backup: the archive's name, its read-only folder and the table files.
    static QGridLayout* addSaveRows(QLineEdit*& name, QLineEdit*& folder, QComboBox*& files);
    static QPushButton* addButton(QWidget* parent, const QString& caption);
    // The height the cover was designed with (remembered at activation).
    int m_coverHeight = 0;

  private:
    void setCoverHeight(int h);
    bool m_up = false;
    QString m_warnedName;
};

// The window both data backups share: the archive's name, where it goes, the
// table files, the two target buttons, start and exit. What the buttons do
// is the backup's own.
class SaveFormBase : public BackupFormBase {
    Q_OBJECT
  public:
    QLineEdit* mentesnev;       // "Mentési azonositó": the archive's name
    QLineEdit* Edceldrv;        // "A mentett adatok helye: "
    QComboBox* tartalom;        // the table files that will be saved
    QPushButton* btnHdd;        // "Mentés HDD-re"
    QPushButton* btnValasztott; // "Mentés választott helyre"
    QPushButton* SpeedButton1;  // "Mentés indítása"
    QPushButton* btnKilepes;    // "Kilépés"

    zipbackup::Site site = zipbackup::Site::fromSettings();
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    virtual void mentesHddClick() = 0;
    virtual void valasztottHelyClick() = 0;
    virtual void SpeedButton1Click() = 0;
    void kilepesClick();

  protected:
    explicit SaveFormBase(QWidget* parent = nullptr);
};

// The window both restores share: the backup file to load with its checks,
// the progress panel, "Beolvasás" and "Vissza a fömenübe". What the load
// does is the restore's own.
class RestoreFormBase : public BackupFormBase {
    Q_OBJECT
  public:
    ui::FileNameEdit* tartalom; // "Keresett,betöltendő adatmentés"
    QPushButton* btnBeolvasas;  // "Beolvasás"
    QPushButton* btnVissza;     // "Vissza a fömenübe"

    QString workDir;  // holds the backup folder and the restore staging
    QString database; // whose files the restore replaces
    QString variant;

    // Offers the backups of the folder each time the form is shown.
    void activate();
    // Leaving the file edit: quotes stripped, a name of another program warned about.
    void tartalomExit();
    virtual void beolvasasClick() = 0;
    // True once a backup waits for the next start.
    bool staged() const { return m_staged; }

  protected:
    struct Files {
        QString filter;    // of the file dialog
        QString folder;    // under the working directory
        QString extension; // of the backups offered
        bool checksName;   // warns about names of other programs, refuses patterns
    };
    RestoreFormBase(const Files& files, QWidget* parent);
    // The file edit, the progress panel, what goes below it (may be null) and the buttons.
    void layOut(QWidget* below);
    // The file to load without quotes, after the name warning (once); none
    // after telling that there is no such backup.
    std::optional<QString> fileToLoad();
    void formShow() override { activate(); }
    void formClose(CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_staged = false;

  private:
    Files m_files;
};
