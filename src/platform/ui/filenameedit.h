#pragma once
// File-name edit with a browse button. The filter may be written the old way
// ("Wave files|*.wav|All files|*.*") or Qt's way ("Wave files (*.wav)");
// the open-file dialog goes through the modal seam.
#include "platform/ui/pathedit.h"

namespace ui {

class FileNameEdit : public PathEdit {
    Q_OBJECT
  public:
    explicit FileNameEdit(QWidget* parent = nullptr);

    QString fileName() const { return path(); }
    void setFileName(const QString& name) { setPath(name); }
    void setFilter(const QString& filter) { m_filter = filter; }
    QString filter() const { return m_filter; }
    void setInitialDir(const QString& dir) { m_initialDir = dir; }

    // The filter in Qt's form: "desc|pattern" pairs become "desc (pattern)",
    // ";" between patterns becomes a blank.
    static QString qtFilter(const QString& filter);

  signals:
    void fileNameChanged(const QString& name); // typed or chosen

  protected:
    QString choose() const override;

  private:
    QString m_filter, m_initialDir;
};

} // namespace ui
