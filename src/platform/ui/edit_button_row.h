// A line edit with its button at its right, laid out as one control of its
// owner: no margins, the edit taking the width, the owner's focus given to
// the edit and the button never taking it.
#pragma once

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace ui {

inline void layEditAndButton(QWidget* owner, QLineEdit* edit, QToolButton* button) {
    button->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit, 1);
    row->addWidget(button);
    owner->setFocusProxy(edit);
    owner->setFocusPolicy(Qt::StrongFocus);
}

} // namespace ui
