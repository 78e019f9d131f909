/*
 * Lets the user pick a year and a month and stores them as the session's akthonap. Activation
 * fills the boxes, each change of a box goes through honapValtozas into the label, and OK copies
 * the label into the session. The label is thus the value in waiting, and the session stays
 * untouched until OK.
 */
#include "common/evho.h"

#include "common/dialogdates.h"
#include "common/shell.h"
#include "common/settings.h"
#include "common/widgetevents.h"

#include <QDate>
#include <QKeyEvent>

using namespace paramdialog;

Tevho::Tevho(QWidget* parent) : ui::Form(parent) {
    setObjectName(evho.name());
    setCaption(QStringLiteral("Tárgév és hó kiválasztása"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    setKeyPreview(true);
    GradPan1 = background(this, QSize(340, 140));
    Label1 = label(GradPan1, QStringLiteral("Vizsgált év "), QRect(10, 10, 100, 18));
    // Up to next year: the list must not run out before the data does.
    sev =
        combo(GradPan1, dialogdates::yearItems(1999, QDate::currentDate().year() + 1), QRect(10, 28, 90, 24));
    Label2 = label(GradPan1, QStringLiteral("Hónap"), QRect(120, 10, 100, 18));
    // Leaves out the empty thirteenth item.
    sho = combo(GradPan1, dialogdates::monthItems().mid(0, 12), QRect(120, 28, 150, 24));
    mostfoakthonap = label(GradPan1, QString(), QRect(10, 64, 150, 22));
    bitbtn1 = button(GradPan1, QStringLiteral("OK"), QRect(240, 102, 90, 28));
    connect(sev, &QComboBox::activated, this, [this] { honapValtozas(); });
    connect(sho, &QComboBox::activated, this, [this] { honapValtozas(); });
    wevents::onLeave(sho, [this] { honapValtozas(); });
    connect(bitbtn1, &QPushButton::clicked, this, [this] { bitbtn1Click(); });
}

Tevho::~Tevho() = default;

void Tevho::formActivate() {
    mostfoakthonap->setText(session::current().akthonap);
    // The label shows the stored month, while the boxes start from the main window's open month if
    // there is a window. Setting an index in code does not emit activated, so the two may differ
    // until a box is used or OK is pressed.
    const QString month = shell::window() ? shell::window()->openMonth() : session::current().akthonap;
    // For "2024.05" this looks up "2024", and the loop below matches "05". A year not in the list
    // leaves the box without a choice.
    sev->setCurrentIndex(sev->findText(month.left(4)));
    sho->setCurrentIndex(-1);
    for (int i = 0; i < sho->count(); ++i)
        if (sho->itemText(i).left(2) == month.mid(5, 2)) sho->setCurrentIndex(i);
}

void Tevho::honapValtozas() {
    // Without a valid year and month the label keeps its last text, so OK then stores that.
    if (const auto key = dialogdates::monthKey(sev->currentText(), sho->currentText()))
        mostfoakthonap->setText(*key);
}

void Tevho::bitbtn1Click() {
    // The month the boxes show, however they were left.
    honapValtozas();
    session::current().akthonap = mostfoakthonap->text();
    done(Accepted);
}

bool Tevho::formKeyDown(QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!enter) return false;
    QWidget* f = focusWidget();
    if (!wevents::within(f, sev) && !wevents::within(f, sho)) return false;
    // Enter in either box refreshes the label and leaves the dialog open.
    honapValtozas();
    return true;
}

#include "moc_evho.cpp"
