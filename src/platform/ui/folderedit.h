#pragma once
// Folder edit with a browse button; the folder dialog goes through the modal seam.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ui {

class FolderEdit : public QWidget {
    Q_OBJECT
  public:
    explicit FolderEdit(QWidget* parent = nullptr);

    QString folder() const;
    void setFolder(const QString& folder);
    void setDialogTitle(const QString& title) { m_title = title; }
    QLineEdit* lineEdit() const { return m_edit; }

    // Runs the folder dialog; returns false on cancel.
    bool browse();

  signals:
    void folderChanged(const QString& folder); // typed or chosen
    void editingFinished();

  private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QString m_title;
};

} // namespace ui
