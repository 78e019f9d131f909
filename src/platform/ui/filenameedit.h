#pragma once
// File-name edit with a browse button. The filter may be written the old way
// ("Wave files|*.wav|All files|*.*") or Qt's way ("Wave files (*.wav)");
// the browse dialog goes through the modal seam.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ui {

class FileNameEdit : public QWidget {
    Q_OBJECT
  public:
    explicit FileNameEdit(QWidget* parent = nullptr);

    QString fileName() const;
    void setFileName(const QString& name);
    void setFilter(const QString& filter) { m_filter = filter; }
    QString filter() const { return m_filter; }
    void setInitialDir(const QString& dir) { m_initialDir = dir; }
    void setDialogTitle(const QString& title) { m_title = title; }
    QLineEdit* lineEdit() const { return m_edit; }

    // Runs the open-file dialog; returns false on cancel.
    bool browse();

    // The filter in Qt's form: "desc|pattern" pairs become "desc (pattern)",
    // ";" between patterns becomes a blank.
    static QString qtFilter(const QString& filter);

  signals:
    void fileNameChanged(const QString& name); // typed or chosen
    void editingFinished();

  private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QString m_filter, m_initialDir, m_title;
};

} // namespace ui
