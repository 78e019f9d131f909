/*
 * Runs the article-code swap dialog: two picker buttons fill the source and target codes with
 * their names, and a third button starts the swap. Both picks go through pickArticleFor, which
 * prepares the shared fforaktar picker before opening it. csereld asks for confirmation, compares
 * the units of the two codes and hands them to the subclass's runSwap. Refusals and journal
 * failures end as message boxes, and the dialog stays open for another swap.
 */
#include "master/codeswapform.h"

#include "common/journal.h"
#include "common/launch.h"
#include "master/articles_error.h"
#include "master/codetable.h"
#include "master/fforaktar.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QGridLayout>

TCodeSwapForm::TCodeSwapForm(const QString& objectName, const QString& caption, QWidget* parent)
    : ui::Form(parent) {
    setObjectName(objectName);
    setCaption(caption);
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    auto* grid = new QGridLayout(this);
    auto edit = [this](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Width 0 leaves the edit free to stretch, as the two name fields do.
        if (width > 0) e->setFixedWidth(width);
        return e;
    };
    Ed_mit = edit("Ed_mit", 110);
    Ed_mitnev = edit("Ed_mitnev", 0);
    Ed_mire = edit("Ed_mire", 110);
    Ed_mirenev = edit("Ed_mirenev", 0);
    // The names come from the article master; only the codes are typed.
    for (QLineEdit* e : {Ed_mitnev, Ed_mirenev}) {
        e->setReadOnly(true);
        // Tab skips the name fields, yet a click still allows selecting and copying the text.
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMinimumWidth(300);
    }
    BitBtn_mit = new QPushButton(QStringLiteral("Mit keresése ->"), this);
    BitBtn_mire = new QPushButton(QStringLiteral("Mire keresése ->"), this);
    BitBtn_csereld = new QPushButton(QStringLiteral("Cseréld le !"), this);
    BitBtn7 = new QPushButton(QStringLiteral("OK"), this);
    grid->addWidget(new QLabel(QStringLiteral("Melyik cikkszámot cseréljük le"), this), 0, 0, 1, 3);
    grid->addWidget(BitBtn_mit, 1, 0);
    grid->addWidget(Ed_mit, 1, 1);
    grid->addWidget(Ed_mitnev, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Melyik cikkszámra kell lecserélni"), this), 2, 0, 1, 3);
    grid->addWidget(BitBtn_mire, 3, 0);
    grid->addWidget(Ed_mire, 3, 1);
    grid->addWidget(Ed_mirenev, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn_csereld);
    buttons->addWidget(BitBtn7);
    grid->addLayout(buttons, 4, 0, 1, 3);
    // This button only closes the dialog; the swap itself runs from csereld.
    setModalResult(BitBtn7, QDialog::Accepted);
    connect(BitBtn_mit, &QPushButton::clicked, this, [this] { ui::guarded([this] { mitKeresese(); }); });
    connect(BitBtn_mire, &QPushButton::clicked, this, [this] { ui::guarded([this] { mireKeresese(); }); });
    connect(BitBtn_csereld, &QPushButton::clicked, this, [this] { ui::guarded([this] { csereld(); }); });
}

launch::PickResult pickArticleFor(const QString& code) {
    // For a blank code positionOn returns at once and moves no row.
    const QString typed = code.trimmed();
    // The picker opens on the code typed so far, and its type-ahead starts
    // from that code: an earlier choice left in its search text would make
    // the first typed characters find nothing or the wrong article.
    TCodeTable::positionOn(fforaktar.name(), typed);
    launch::clearSearch(fforaktar);
    return launch::pick(fforaktar, typed);
}

namespace {
void pickArticle(QLineEdit* code, QLineEdit* name) {
    const launch::PickResult r = pickArticleFor(code->text());
    // A cancelled pick, or one without a row, leaves both edits as they were, so code and name
    // change together.
    if (!r.chosen || r.row.isEmpty()) return;
    code->setText(r.kod());
    name->setText(r.nev());
}
} // namespace

void TCodeSwapForm::mitKeresese() {
    pickArticle(Ed_mit, Ed_mitnev);
}
void TCodeSwapForm::mireKeresese() {
    pickArticle(Ed_mire, Ed_mirenev);
}

// The unit check sits inside the try, so a refusal or journal failure from it is shown like one
// from the swap. Other exceptions reach the ui::guarded wrapper on the button.
void TCodeSwapForm::csereld() {
    if (!ui::askYesNo(QStringLiteral(" Indulhat a cikkszámcsere  ?"))) return;
    try {
        // The lines keep their quantities: a change of unit is the user's to confirm.
        const QStringList units =
            articles::differingUnits(db::Connection::main(), {Ed_mit->text(), Ed_mire->text()});
        // An empty list means no question; with the units kg and db the text shows "kg / db".
        if (!units.isEmpty() &&
            !ui::askYesNo(
                QStringLiteral("A két anyag mennyiségi egysége eltér (%1 / %2). A tételek mennyisége "
                               "nem változik. Folytatja a cserét ?")
                    .arg(units.value(0), units.value(1))))
            return;
        const articles::CodeSwapResult r = runSwap({Ed_mit->text(), Ed_mire->text()});
        // The target code may have been typed without the picker, so its name is taken from the
        // result.
        Ed_mirenev->setText(r.toName);
    } catch (const articles::Refused& e) {
        ui::showWarning(e.text());
        return;
    } catch (const journal::Failure& e) {
        ui::showError(e.text());
        return;
    }
    ui::showMessage(QStringLiteral(" A csere befejeződött."));
}

#include "moc_codeswapform.cpp"
