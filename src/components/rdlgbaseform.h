#pragma once
// Base of the library's designed dialogs: a bottom panel with "Rendben" and
// "Mégsem", the dialog font of the configuration, a property saver that keeps
// the dialog's placement and standard controls (the caller sets its file),
// and the library-wide events 1001 (shown), 1002 (activated), 1009 (closed).
#include <QDialog>

class QPushButton;
class TPropSaveMain;

class TrDlgBaseForm : public QDialog {
    Q_OBJECT
  public:
    explicit TrDlgBaseForm(QWidget* parent = nullptr);

    QWidget* pBottom;
    QWidget* pBottomRight;
    QPushButton* btOk;
    QPushButton* btCancel;
    TPropSaveMain* DlgPropSave;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void done(int result) override;

  private:
    bool m_closedSent = false;
};
