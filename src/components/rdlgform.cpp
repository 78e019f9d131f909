/*
 * A message dialog window of fixed size with four hidden icon labels and buttons added one by one.
 * A click on a button ends the dialog with the result given to addButton. Escape and the window's
 * close button come in through reject() instead and end it with m_cancelResult; when that is 0,
 * both are ignored.
 */
#include "components/rdlgform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
QLabel* iconLabel(QWidget* parent, QStyle::StandardPixmap which) {
    auto* label = new QLabel(parent);
    label->setPixmap(parent->style()->standardIcon(which).pixmap(48, 48));
    label->setFixedSize(48, 48);
    label->hide();
    return label;
}
} // namespace

TrDlgForm::TrDlgForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("rDlgForm"));
    imgI = iconLabel(this, QStyle::SP_MessageBoxInformation);
    imgW = iconLabel(this, QStyle::SP_MessageBoxWarning);
    imgQ = iconLabel(this, QStyle::SP_MessageBoxQuestion);
    imgE = iconLabel(this, QStyle::SP_MessageBoxCritical);
    setClientSize(295, 89);
}

QIcon TrDlgForm::glyph(int index) const {
    switch (index) {
    case 0:
        return style()->standardIcon(QStyle::SP_DialogOkButton);
    case 1:
        return style()->standardIcon(QStyle::SP_DialogCancelButton);
    case 2:
        return style()->standardIcon(QStyle::SP_DialogNoButton);
    default:
        return QIcon();
    }
}

QPushButton* TrDlgForm::addButton(const QString& caption, int glyphIndex, int modalResult) {
    auto* button = new QPushButton(caption, this);
    // Push buttons in a QDialog are auto-default, so without this Enter could press whichever one
    // Qt picks.
    button->setAutoDefault(false);
    if (glyphIndex >= 0) {
        button->setIcon(glyph(glyphIndex));
        button->setIconSize(QSize(24, 24));
    }
    button->setProperty("modalResult", modalResult);
    connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
    return button;
}

void TrDlgForm::setCancelResult(int result) {
    m_cancelResult = result;
    // Call this before the dialog is shown: setWindowFlags hides a visible window.
    if (result == 0) setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
}

void TrDlgForm::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TrDlgForm::reject() {
    if (m_cancelResult != 0) done(m_cancelResult);
}

void TrDlgForm::closeEvent(QCloseEvent* event) {
    if (m_cancelResult == 0) {
        event->ignore();
        return;
    }
    // The base handler calls reject(), so closing the window also ends with m_cancelResult.
    QDialog::closeEvent(event);
}
