/*
 * Extends the common code-and-name dialog with a hint and a norm field: the constructor rearranges
 * the inherited grid, and formShow binds the new editor to the data set behind the code editor.
 */
#include "master/munkaszamimp.h"

#include <QGridLayout>

namespace {
CodeEditSpec makeSpec() {
    CodeEditSpec s;
    s.name = munkaszamimp.name();
    s.caption = QStringLiteral("Munkaszám adatainak felvitele - módositása");
    s.codeLabel = QStringLiteral("Munkaszám");
    s.nameLabel = QStringLiteral("Megnevezése");
    s.buttonCaption = QStringLiteral("&OK");
    return s;
}
} // namespace

Tmunkaszamimp::Tmunkaszamimp(QWidget* parent) : TCodeEditDialog(makeSpec(), parent) {
    // The cast is unchecked, so the base dialog must have installed a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(layout());
    Label3 = new QLabel(QStringLiteral("( Maximuum 3 jegyű  000..999 )"), this);
    Label4 = new QLabel(QStringLiteral("Norma érték"), this);
    edszam = new ui::DBEdit(this);
    edszam->setObjectName(QStringLiteral("edszam"));
    edszam->setFixedWidth(110);
    edkod->setToolTip(Label3->text());
    // The button leaves its old cell first and returns at row 5, below the added rows.
    grid->removeWidget(BitBtn1);
    grid->addWidget(Label3, 2, 0, 1, 2);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(edszam, 4, 0);
    grid->addWidget(BitBtn1, 5, 1, Qt::AlignRight);
    setEnterMovesFocus(true);
}

Tmunkaszamimp::~Tmunkaszamimp() = default;

void Tmunkaszamimp::formShow() {
    // The owner binds code and name just before showing; the norm follows the same row.
    if (db::DataSet* ds = edkod->link().dataSet()) edszam->bind(ds, QStringLiteral("SZAM"));
}

#include "moc_munkaszamimp.cpp"
