/*
 * Builds the dialog window that message and input routines fill with labels and buttons. A button
 * click ends the dialog through done() with the button's own result, while Esc and the close box
 * end it with the cancel result. The icons exist from construction on and stay hidden until one is
 * asked for.
 */
#include "components/controls/rdlgform.h"

#include "components/controls/dlgimages.h"
#include "components/controls/rbutton.h"
#include "components/controls/rimagelistex.h"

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
    m_images = new TrImageListEx(this);
    m_images->setObjectName(QStringLiteral("ImgDlgEna"));
    FillDialogImages(*m_images);
    m_images->Loaded();
    setClientSize(295, 89);
}

QIcon TrDlgForm::glyph(int index) const {
    return index >= 0 && index <= 2 ? m_images->Icon(index) : QIcon();
}

int TrDlgForm::showIcon(int kind, const QPoint& at) {
    // In the order of the kinds 1 to 4, which differs from the order of the members.
    QLabel* const icons[] = {imgI, imgQ, imgW, imgE};
    if (kind < 1 || kind > 4) return 0;
    QLabel* icon = icons[kind - 1];
    icon->move(at);
    icon->show();
    return icon->width();
}

QPushButton* TrDlgForm::addButton(const QString& caption, int glyphIndex, int modalResult) {
    auto* button = new TrButton(caption, this);
    button->setAutoDefault(false);
    if (glyphIndex >= 0 && glyphIndex <= 2) {
        button->SetImages(m_images);
        button->SetImageIndex(glyphIndex);
    }
    button->Loaded();
    button->setProperty("modalResult", modalResult);
    connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
    return button;
}

void TrDlgForm::setCancelResult(int result) {
    m_cancelResult = result;
    // setWindowFlags hides a window that is already shown, so the cancel result has to be set
    // before the dialog runs.
    if (result == 0) setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
}

void TrDlgForm::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TrDlgForm::reject() {
    // Ends with the chosen cancel result instead of QDialog's Rejected, so callers get the same
    // value as from a button.
    if (m_cancelResult != 0) done(m_cancelResult);
}

void TrDlgForm::closeEvent(QCloseEvent* event) {
    if (m_cancelResult == 0) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

#include "moc_rdlgform.cpp"
