/*
 * Shows a dialog that picks an article and converts it to another unit of measure by a typed
 * factor. The constructor builds the widgets and ties the two action buttons to anyagKeresese and
 * csereld. The first fills the read-only boxes from the article picker; the second confirms, hands
 * the texts to changeArticleUnit and reports the outcome. The edit boxes are the only state
 * between the two steps, so an article has to be picked before the change has a code to work on.
 */
#include "master/cikkszamcsere_megyseg.h"

#include "common/journal.h"
#include "common/dolgozom.h"
#include "common/launch.h"
#include "master/articles_error.h"
#include "master/codeswapform.h"
#include "master/codetable.h"
#include "master/fforaktar.h"
#include "master/unit_change.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QGridLayout>

Tcikkszamcsere_megyseg::Tcikkszamcsere_megyseg(QWidget* parent) : ui::Form(parent) {
    setObjectName(cikkszamcsere_megyseg.name());
    setCaption(QStringLiteral("Cikkszámok mennyiségi egység cseréje a ( cikktörzsben és receptúrában )"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    auto* grid = new QGridLayout(this);
    // A width of 0 leaves the box free to grow with the layout; Ed_nev uses that and gets only a
    // minimum width.
    auto edit = [this](const char* name, int width, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (width > 0) e->setFixedWidth(width);
        e->setReadOnly(readOnly);
        return e;
    };
    // Code, name and present unit cannot be typed over, so on this form they change together when
    // an article is picked.
    Ed_kod = edit("Ed_kod", 110, true);
    Ed_nev = edit("Ed_nev", 0, true);
    Ed_nev->setMinimumWidth(300);
    Ed_megyseg = edit("Ed_megyseg", 80, true);
    Ed_ujmegyseg = edit("Ed_ujmegyseg", 80, false);
    Ed_ujmegyseg->setMaxLength(5);
    Ed_szorzo = edit("Ed_szorzo", 110, false);
    Ed_szorzo->setToolTip(QStringLiteral("Uj mennyiség = régi mennyiség*szorzo"));
    BitBtn_mit = new QPushButton(QStringLiteral("Anyag keresése ->"), this);
    BitBtn_csereld = new QPushButton(QStringLiteral("Cseréld le !"), this);
    BitBtn7 = new QPushButton(QStringLiteral("OK"), this);
    grid->addWidget(new QLabel(QStringLiteral("Alapanyag cikkszáma és megnevezése"), this), 0, 0, 1, 3);
    grid->addWidget(BitBtn_mit, 1, 0);
    grid->addWidget(Ed_kod, 1, 1);
    grid->addWidget(Ed_nev, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Eddigi me. egység"), this), 2, 0);
    grid->addWidget(Ed_megyseg, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Új mennyiségi egyég"), this), 3, 0);
    grid->addWidget(Ed_ujmegyseg, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Alkalmazott szorzó"), this), 4, 0);
    grid->addWidget(Ed_szorzo, 4, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("Uj mennyiség = régi mennyiség*szorzo\nPl.: kg -> gramm = 1000\n"
                                  "Pl.: dl -> l = 0,1"),
                   this),
        2, 2, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn_csereld);
    buttons->addWidget(BitBtn7);
    grid->addLayout(buttons, 5, 0, 1, 3);
    // OK only closes the dialog; the change itself runs from BitBtn_csereld.
    setModalResult(BitBtn7, QDialog::Accepted);
    // The article comes from the picker: the focus walks the button and the
    // two edits that are typed, not the boxes that only show the article.
    for (QLineEdit* e : {Ed_kod, Ed_nev, Ed_megyseg})
        e->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(BitBtn_mit, Ed_ujmegyseg);
    setTabOrder(Ed_ujmegyseg, Ed_szorzo);
    setTabOrder(Ed_szorzo, BitBtn_csereld);
    setTabOrder(BitBtn_csereld, BitBtn7);
    connect(BitBtn_mit, &QPushButton::clicked, this, [this] { ui::guarded([this] { anyagKeresese(); }); });
    connect(BitBtn_csereld, &QPushButton::clicked, this, [this] { ui::guarded([this] { csereld(); }); });
}

Tcikkszamcsere_megyseg::~Tcikkszamcsere_megyseg() = default;

void Tcikkszamcsere_megyseg::anyagKeresese() {
    const launch::PickResult r = pickArticleFor(Ed_kod->text());
    // A cancelled picker or an empty row leaves the article shown before in place.
    if (!r.chosen || r.row.isEmpty()) return;
    Ed_kod->setText(r.kod());
    Ed_nev->setText(r.nev());
    Ed_megyseg->setText(r.text(QStringLiteral("MEGYSEG")));
    // The picked article has filled the three display boxes, so typing goes on at the new unit.
    Ed_ujmegyseg->setFocus();
}

void Tcikkszamcsere_megyseg::csereld() {
    if (!ui::askYesNo(QStringLiteral(" Indulhat a cikkszám mennyiségi egység cseréje  ?"))) return;
    // Declared outside the try block because the closing message needs its stock row count.
    articles::UnitChangeResult done;
    try {
        // The wait box lives only inside the try block, so it is already destroyed when a handler
        // below opens its message.
        WaitBox wait;
        done = articles::changeArticleUnit(db::Connection::main(),
                                           {Ed_kod->text(), Ed_ujmegyseg->text(), Ed_szorzo->text()},
                                           wait.reporter());
    } catch (const articles::Refused& e) {
        // A refusal is a warning about the request, a journal failure is shown as an error. Both
        // return before the boxes are touched, so the typed unit and factor stay for another
        // attempt.
        ui::showWarning(e.text());
        return;
    } catch (const journal::Failure& e) {
        ui::showError(e.text());
        return;
    }
    // The new unit is copied before its box is cleared below; in the opposite order the present
    // unit would show as empty.
    Ed_megyseg->setText(Ed_ujmegyseg->text().trimmed());
    // A second press must not scale the article again: the factor is typed anew.
    Ed_ujmegyseg->clear();
    Ed_szorzo->clear();
    // The article picker's cursor shows the article with its new unit.
    if (fforaktar()) fforaktar()->refreshTable();
    // The form cannot recompute the nutrient data of the recipes, so the message asks the user to
    // have it done, once, after the last change.
    QString text =
        QStringLiteral(" A csere befejeződött.\nA receptúra tápanyag adatait újra kell számoltatni\n"
                       "az utolsó cserét követően.");
    // The stock's rows changed too: the storekeeper should know that their
    // quantities and unit prices now read in the new unit.
    if (done.stockRows > 0)
        text += QStringLiteral(
                    "\nA készlet %1 sora (nyitó- és zárókészlet, bizonylatok, napi összesítők) is az új "
                    "egységben szerepel, értékük nem változott.")
                    .arg(done.stockRows);
    ui::showMessage(text);
}

#include "moc_cikkszamcsere_megyseg.cpp"
