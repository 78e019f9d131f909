#pragma once
// Base of the library's designed dialogs: a bottom panel with "Rendben" and
// "Mégsem" (buttons with the dialog glyphs of ImgDlgEna), the dialog font of the configuration, a property
// saver that keeps the dialog's placement and standard controls (the caller sets its file), and the
// library-wide events 1001 (shown), 1002 (activated), 1009 (closed).
#include "components/controls/rbutton.h"

#include <QDialog>

class TPropSaveMain;

class TrDlgBaseForm : public QDialog {
    Q_OBJECT
  public:
    explicit TrDlgBaseForm(QWidget* parent = nullptr);

    TrImageListEx* ImgDlgEna;  // 0 OK, 1 Cancel, 2 No, ..., 8 period
    TrImageListEx* ImgZoomEna; // 0 in, 1 out, 2 fit, 3 actual size
    QWidget* pBottom;
    QWidget* pBottomRight;
    TrButton* btOk;
    TrButton* btCancel;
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
