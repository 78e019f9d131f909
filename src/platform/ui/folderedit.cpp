/*
 * Adds a folder dialog to PathEdit, opened at the entered folder or, when that is empty, the
 * working directory.
 */
#include "platform/ui/folderedit.h"

#include "platform/ui/modal.h"

#include <QDir>

namespace ui {

FolderEdit::FolderEdit(QWidget* parent) : PathEdit(parent) {
    connect(this, &PathEdit::pathChanged, this, &FolderEdit::folderChanged);
}

QString FolderEdit::choose() const {
    return chooseFolder(dialogTitle(), folder().isEmpty() ? QDir::currentPath() : folder());
}

} // namespace ui

#include "moc_folderedit.cpp"
