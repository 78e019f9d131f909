#pragma once
// Folder edit with a browse button; the folder dialog goes through the modal seam.
#include "platform/ui/pathedit.h"

namespace ui {

class FolderEdit : public PathEdit {
    Q_OBJECT
  public:
    explicit FolderEdit(QWidget* parent = nullptr);

    QString folder() const { return path(); }
    void setFolder(const QString& folder) { setPath(folder); }

  signals:
    void folderChanged(const QString& folder); // typed or chosen

  protected:
    QString choose() const override;
};

} // namespace ui
