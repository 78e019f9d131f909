/*
 * Builds a dialog frame with a right-anchored pair of buttons and reports its showing, activation
 * and closing to the global configuration object. The constructor creates the children, and
 * resizeEvent alone places the bottom panels. Both buttons end in done(), which shares the
 * m_closedSent flag with closeEvent so that one showing reports its closing once.
 */
#include "components/controls/rdlgbaseform.h"

#include "components/controls/dlgimages.h"
#include "components/controls/rbutton.h"
#include "components/controls/rimagelistex.h"
#include "components/propsave/propsavemain.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"

#include <QEvent>

TrDlgBaseForm::TrDlgBaseForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(413, 217);
    setMinimumSize(300, 200);
    const TrDBToolCfg& cfg = GlobalCfg().rDBToolCfg;
    QFont f(cfg.rDlg_DefaultFont, cfg.rDlg_DefaultSize);
    rlib::SetDefaultFontHeight(f);
    setFont(f);

    // The image lists are filled before the buttons below are given a list and an index into it.
    ImgDlgEna = new TrImageListEx(this);
    ImgDlgEna->setObjectName(QStringLiteral("ImgDlgEna"));
    FillDialogImages(*ImgDlgEna);
    ImgDlgEna->Loaded();
    ImgZoomEna = new TrImageListEx(this);
    ImgZoomEna->setObjectName(QStringLiteral("ImgZoomEna"));
    FillZoomImages(*ImgZoomEna);
    ImgZoomEna->Loaded();

    pBottom = new QWidget(this);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottomRight = new QWidget(pBottom);
    pBottomRight->setObjectName(QStringLiteral("pBottomRight"));
    btOk = new TrButton(QStringLiteral("Rendben"), pBottomRight);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->SetImages(ImgDlgEna);
    btOk->SetImageIndex(0);
    btOk->setGeometry(4, 8, 97, 25);
    btOk->setDefault(true);
    btOk->Loaded();
    btCancel = new TrButton(QString::fromUtf8("Mégsem"), pBottomRight);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->SetImages(ImgDlgEna);
    btCancel->SetImageIndex(1);
    btCancel->setGeometry(108, 8, 97, 25);
    btCancel->Loaded();
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    DlgPropSave = new TPropSaveMain(this);
    DlgPropSave->setObjectName(QStringLiteral("DlgPropSave"));
    DlgPropSave->PropSaveEvents = pseFormShowHide;
    DlgPropSave->loaded();
}

void TrDlgBaseForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Qt holds back resize events until a hidden widget is shown, so the constructor's early
    // resize() does not get here before pBottom exists. At 413 x 217 the panel starts at y = 176
    // and the button area at x = 196.
    pBottom->setGeometry(0, height() - 41, width(), 41);
    pBottomRight->setGeometry(pBottom->width() - 217, 0, 217, 41);
}

void TrDlgBaseForm::showEvent(QShowEvent* event) {
    // Rearms the closing event, so a dialog that is shown again reports its next closing too.
    m_closedSent = false;
    QDialog::showEvent(event);
    GlobalCfg().DoZelkCompGeneralEventSimple(this, 1001);
}

bool TrDlgBaseForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) GlobalCfg().DoZelkCompGeneralEventSimple(this, 1002);
    return QDialog::event(event);
}

void TrDlgBaseForm::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // For a visible dialog the base closeEvent calls reject(), which runs done(); the event has
    // then already gone out and the flag stops a second one.
    if (!m_closedSent) GlobalCfg().DoZelkCompGeneralEventSimple(this, 1009);
    m_closedSent = true;
}

void TrDlgBaseForm::done(int result) {
    // Sent before QDialog::done hides the dialog and emits its result signals.
    if (!m_closedSent) GlobalCfg().DoZelkCompGeneralEventSimple(this, 1009);
    m_closedSent = true;
    QDialog::done(result);
}

#include "moc_rdlgbaseform.cpp"
