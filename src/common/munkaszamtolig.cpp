/*
 * Asks for a first and a last work number and passes them on as a WorkNumberRange of plain texts.
 * A press on either edit opens the work-number picker and writes the chosen code there; setValue
 * and value move both texts in and out exactly as they stand.
 */
#include "common/munkaszamtolig.h"

#include "common/launch.h"
#include "common/widgetevents.h"

using namespace paramdialog;

Tmunkaszamtolig::Tmunkaszamtolig(QWidget* parent) : ui::Form(parent) {
    setObjectName(munkaszamtolig.name());
    setCaption(QStringLiteral("Adja meg a kezdő és záró munkaszámot.   "));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    GradPan1 = background(this, QSize(340, 130));
    Label1 = label(GradPan1, QStringLiteral("Kezdő munkaszám"), QRect(10, 10, 150, 18));
    Edtol = edit(GradPan1, QStringLiteral("000"), QRect(10, 28, 140, 24));
    Label2 = label(GradPan1, QStringLiteral("Záró munkaszám"), QRect(180, 10, 150, 18));
    Edig = edit(GradPan1, QStringLiteral("999"), QRect(180, 28, 140, 24));
    BitBtn1 = button(GradPan1, QStringLiteral("Rendben"), QRect(230, 92, 90, 28));
    setModalResult(BitBtn1, Accepted);
    wevents::onPress(Edtol, [this] { pickInto(Edtol); });
    wevents::onPress(Edig, [this] { pickInto(Edig); });
}

Tmunkaszamtolig::~Tmunkaszamtolig() = default;

WorkNumberRange Tmunkaszamtolig::value() const {
    return {Edtol->text(), Edig->text()};
}

void Tmunkaszamtolig::confirm() {
    // Clicks the button instead of closing the form, so a confirmation from code takes the user's
    // own path and ends in Accepted.
    BitBtn1->click();
}

void Tmunkaszamtolig::setValue(const WorkNumberRange& v) {
    Edtol->setText(v.from);
    Edig->setText(v.to);
}

void Tmunkaszamtolig::pickInto(QLineEdit* target) {
    const launch::PickResult r = launch::pick(QStringLiteral("Fmunkaszamok"));
    // A cancelled pick leaves the edit's text as it was.
    if (r.chosen) target->setText(r.kod());
}

#include "moc_munkaszamtolig.cpp"
