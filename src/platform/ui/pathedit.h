#pragma once
// A path typed in a line or chosen with its browse button: the shared part of
// the file-name edit and the folder edit. The browse dialog goes through the
// modal seam.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ui {

class PathEdit : public QWidget {
    Q_OBJECT
  public:
    QString path() const;
    void setPath(const QString& path);
    void setDialogTitle(const QString& title) { m_title = title; }
    QString dialogTitle() const { return m_title; }
    QLineEdit* lineEdit() const { return m_edit; }

    // Runs the browse dialog; returns false on cancel (the path stays).
    bool browse();

  signals:
    void pathChanged(const QString& path); // typed or chosen
    void editingFinished();

  protected:
    explicit PathEdit(QWidget* parent = nullptr);
    // The path the browse dialog chose; "" when it was cancelled.
    virtual QString choose() const = 0;

  private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QString m_title;
};

} // namespace ui
