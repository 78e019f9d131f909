/*
 * Asks for one text, preset to "10", and hands it back unchecked, so the caller has to convert and
 * test it.
 */
#include "common/inputdlg1.h"

#include <QKeyEvent>

Tinputdlg1::Tinputdlg1(QWidget* parent) : ui::Form(parent) {
    // The leading :: is needed, as the member edit of the same name hides the form reference here.
    setObjectName(::inputdlg1.name());
    setCaption(QStringLiteral("Összesítendo napok száma"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    setKeyPreview(true);
    GradPan1 = paramdialog::background(this, QSize(340, 120));
    // Qualified because the class's own label() would hide the helper.
    Label1 = paramdialog::label(GradPan1, QStringLiteral("Összesítendő napok száma"), QRect(10, 10, 320, 18));
    this->inputdlg1 = paramdialog::edit(GradPan1, QStringLiteral("10"), QRect(10, 30, 140, 24));
    bitbtn1 = paramdialog::button(GradPan1, QStringLiteral("OK"), QRect(240, 82, 90, 28));
    setModalResult(bitbtn1, Accepted);
}

Tinputdlg1::~Tinputdlg1() = default;

QString Tinputdlg1::value() const {
    return this->inputdlg1->text();
}

void Tinputdlg1::confirm() {
    // Goes through the button, so an answer given in code closes the dialog the way a click does.
    bitbtn1->click();
}

void Tinputdlg1::setValue(const QString& v) {
    this->inputdlg1->setText(v);
}

QString Tinputdlg1::label() const {
    return Label1->text();
}

void Tinputdlg1::setLabel(const QString& text) {
    Label1->setText(text);
}

bool Tinputdlg1::formKeyDown(QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!enter || focusWidget() != this->inputdlg1) return false;
    // The first Enter only moves from the edit to OK; with the focus there, the next one is not
    // taken here.
    bitbtn1->setFocus();
    return true;
}

#include "moc_inputdlg1.cpp"
