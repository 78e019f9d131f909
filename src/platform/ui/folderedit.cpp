#include "platform/ui/folderedit.h"

#include "platform/ui/modal.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace ui {

FolderEdit::FolderEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_edit, &QLineEdit::textEdited, this, &FolderEdit::folderChanged);
    connect(m_edit, &QLineEdit::editingFinished, this, &FolderEdit::editingFinished);
    connect(m_button, &QToolButton::clicked, this, [this] { browse(); });
}

QString FolderEdit::folder() const {
    return m_edit->text();
}

void FolderEdit::setFolder(const QString& folder) {
    m_edit->setText(folder);
}

bool FolderEdit::browse() {
    const QString start = folder().isEmpty() ? QDir::currentPath() : folder();
    const QString chosen = chooseFolder(m_title, start);
    if (chosen.isEmpty()) return false;
    setFolder(chosen);
    emit folderChanged(chosen);
    return true;
}

} // namespace ui

#include "moc_folderedit.cpp"
