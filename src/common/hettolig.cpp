/*
 * Sets up a range dialog whose year is today's and which takes its work number from a pick list.
 */
#include "common/hettolig.h"

#include "common/dialogdates.h"
#include "common/launch.h"
#include "common/widgetevents.h"

#include <QDate>

Thettolig::Thettolig(QWidget* parent)
    : RangeDialog(QStringLiteral("Állitsa be a kezdő és záró datumot. "), dialogdates::yearItems(1998, 2009),
                  true, QStringLiteral("Záró : "), parent) {
    setObjectName(hettolig.name());
    Label5 = paramdialog::label(Panel_munkaszam, QStringLiteral("Munkaszám"), QRect(4, 34, 200, 18));
    wevents::onPress(mkorcsoport, [this] { mkorcsoportClick(); });
}

Thettolig::~Thettolig() = default;

QString Thettolig::currentYear() const {
    return QString::number(QDate::currentDate().year());
}

void Thettolig::formActivate() {
    // The base activation runs first, and evEnter then works on the controls as it left them.
    RangeDialog::formActivate();
    evEnter();
}

void Thettolig::mkorcsoportClick() {
    const launch::PickResult r = launch::pick(QStringLiteral("Fmunkaszamok"));
    // Code and name share the one edit, parted by a space; a pick that was cancelled leaves the
    // edit alone.
    if (r.chosen) mkorcsoport->setText(r.kod() + ' ' + r.nev());
}

#include "moc_hettolig.cpp"
