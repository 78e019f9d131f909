/*
 * Joins a line edit and a browse button into one path field. Typing and a successful browse both
 * end in pathChanged, while setPath changes the text silently, because textEdited reports only the
 * user's own edits.
 */
#include "platform/ui/pathedit.h"

#include "platform/ui/edit_button_row.h"

namespace ui {

PathEdit::PathEdit(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    layEditAndButton(this, m_edit, m_button);
    connect(m_edit, &QLineEdit::textEdited, this, &PathEdit::pathChanged);
    connect(m_edit, &QLineEdit::editingFinished, this, &PathEdit::editingFinished);
    connect(m_button, &QToolButton::clicked, this, [this] { browse(); });
}

QString PathEdit::path() const {
    return m_edit->text();
}

void PathEdit::setPath(const QString& path) {
    m_edit->setText(path);
}

bool PathEdit::browse() {
    const QString chosen = choose();
    if (chosen.isEmpty()) return false;
    // setText does not raise textEdited, so the signal is sent by hand below, once the field
    // already holds the new path.
    setPath(chosen);
    emit pathChanged(chosen);
    return true;
}

} // namespace ui

#include "moc_pathedit.cpp"
