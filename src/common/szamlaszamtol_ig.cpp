/*
 * A modal dialog that lets the user choose a first and a last account, each as a code with its
 * name. The constructor builds the controls, formCreate proposes the two ends of the ledger table,
 * and the ">" buttons replace one end through pickInto. The line edits are the only state:
 * setValue writes them and value reads them back, so whatever the user typed is what the caller
 * gets.
 */
#include "common/szamlaszamtol_ig.h"

#include "common/launch.h"
#include "platform/db/connection.h"

using namespace paramdialog;

Tszamlaszamtol_ig::Tszamlaszamtol_ig(QWidget* parent) : ui::Form(parent) {
    setObjectName(szamlaszamtol_ig.name());
    setCaption(QStringLiteral("Állitsa be a kezdő és záró számlaszámot"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    GradPan1 = background(this, QSize(460, 170));
    Label1 = label(GradPan1, QStringLiteral("Számlaszámtól"), QRect(10, 10, 150, 18));
    Button1 = button(GradPan1, QStringLiteral(">"), QRect(10, 28, 28, 24));
    edszamlaszamtol = edit(GradPan1, QString(), QRect(44, 28, 90, 24));
    Edszamlaszamtolnev = edit(GradPan1, QString(), QRect(140, 28, 300, 24));
    Label2 = label(GradPan1, QStringLiteral("Számlaszámig"), QRect(10, 62, 150, 18));
    Button2 = button(GradPan1, QStringLiteral(">"), QRect(10, 80, 28, 24));
    Edszamlaszamig = edit(GradPan1, QString(), QRect(44, 80, 90, 24));
    Edszamlaszamignev = edit(GradPan1, QString(), QRect(140, 80, 300, 24));
    bitbtn1 = button(GradPan1, QStringLiteral("OK"), QRect(360, 132, 90, 28));
    setModalResult(bitbtn1, Accepted);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

Tszamlaszamtol_ig::~Tszamlaszamtol_ig() = default;

void Tszamlaszamtol_ig::formCreate() {
    db::Connection& conn = db::Connection::main();
    // Without the ledger table the dialog still opens, with its four boxes left empty.
    if (!conn.tableExists(QStringLiteral("fokszamok"))) return;
    // The two queries sort in opposite directions, by id where codes are equal, so they take the
    // two ends of one and the same order. With a single row both ends show the same account.
    auto first = conn.select(QStringLiteral("SELECT KOD, NEV FROM fokszamok ORDER BY KOD, id LIMIT 1"));
    auto last =
        conn.select(QStringLiteral("SELECT KOD, NEV FROM fokszamok ORDER BY KOD DESC, id DESC LIMIT 1"));
    if (first->rowCount()) {
        edszamlaszamtol->setText(first->value(0, 0).toString());
        Edszamlaszamtolnev->setText(first->value(0, 1).toString());
    }
    if (last->rowCount()) {
        Edszamlaszamig->setText(last->value(0, 0).toString());
        Edszamlaszamignev->setText(last->value(0, 1).toString());
    }
}

void Tszamlaszamtol_ig::Button1Click() {
    pickInto(edszamlaszamtol, Edszamlaszamtolnev);
}
void Tszamlaszamtol_ig::Button2Click() {
    pickInto(Edszamlaszamig, Edszamlaszamignev);
}

AccountRange Tszamlaszamtol_ig::value() const {
    // Returns the texts as they stand; neither the order of the two codes nor their existence is
    // checked here.
    return {edszamlaszamtol->text(), Edszamlaszamtolnev->text(), Edszamlaszamig->text(),
            Edszamlaszamignev->text()};
}

void Tszamlaszamtol_ig::confirm() {
    // Goes through the OK button so that a confirmation from code takes the same path as a user's
    // click, including the modal result tied to the button.
    bitbtn1->click();
}

void Tszamlaszamtol_ig::setValue(const AccountRange& v) {
    edszamlaszamtol->setText(v.from);
    Edszamlaszamtolnev->setText(v.fromName);
    Edszamlaszamig->setText(v.to);
    Edszamlaszamignev->setText(v.toName);
}

void Tszamlaszamtol_ig::pickInto(QLineEdit* code, QLineEdit* name) {
    // The ledger-code form has no cancel sign here: its current row is taken.
    launch::PickResult r = launch::pick(QStringLiteral("fokszamok"));
    // An empty row means nothing was picked: code and name both keep their old text, so the pair
    // stays matched.
    if (r.row.isEmpty()) return;
    code->setText(r.kod());
    name->setText(r.nev());
}

#include "moc_szamlaszamtol_ig.cpp"
