#include "platform/ui/pathedit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace ui {

PathEdit::PathEdit(QWidget* parent) : QWidget(parent) {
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
    setPath(chosen);
    emit pathChanged(chosen);
    return true;
}

} // namespace ui

#include "moc_pathedit.cpp"
