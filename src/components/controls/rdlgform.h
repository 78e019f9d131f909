#pragma once
// The form of the library's run-time message and input dialogs: four hidden
// 48 x 48 icons and the button glyphs (0 OK/Yes, 1 Cancel, 2 No). The
// dialog routines (rdlg.h) place labels and buttons on it by hand.
#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;
class TrImageListEx;

class TrDlgForm : public QDialog {
    Q_OBJECT
  public:
    explicit TrDlgForm(QWidget* owner = nullptr);

    QLabel* imgI;
    QLabel* imgW;
    QLabel* imgQ;
    QLabel* imgE;

    QIcon glyph(int index) const;
    // Shows the icon of a kind (1 information, 2 question, 3 warning, 4 error)
    // with its top left corner at `at`; its width, 0 for no such kind.
    int showIcon(int kind, const QPoint& at);
    // A button that closes the dialog with the given modal result.
    QPushButton* addButton(const QString& caption, int glyphIndex, int modalResult);
    // Result of Esc and of the close box; 0 = Esc does nothing and the dialog
    // has no close box.
    void setCancelResult(int result);
    int cancelResult() const { return m_cancelResult; }
    void setClientSize(int width, int height);

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    int m_cancelResult = 0;
    TrImageListEx* m_images;
};
