/*
 * Takes a code and a name in a small modal strip and hands them back. ask() fills the edits, shows
 * the strip and then reads the outcome from the code edit itself, where "xxx" stands for a cancel.
 * BitBtokClick() raises m_confirmed, and formClose() writes "xxx" on a close without it, so the
 * edits are worth reading only after the close has run.
 */
#include "master/finsmod.h"

#include "master/keytap.h"
#include "platform/ui/columnlimit.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>

Tfinsmod::Tfinsmod(QWidget* parent) : ui::Form(parent) {
    setObjectName(finsmod.name());
    setBorder(Border::None);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    Edkod = new QLineEdit(this);
    Edkod->setObjectName(QStringLiteral("Edkod"));
    Edkod->setFixedWidth(110);
    Ednev = new QLineEdit(this);
    Ednev->setObjectName(QStringLiteral("Ednev"));
    Ednev->setMinimumWidth(280);
    Spdbno = new QPushButton(QStringLiteral("X"), this);
    Spdbno->setFixedWidth(28);
    BitBtok = new QPushButton(QStringLiteral("OK"), this);
    BitBtok->setFixedWidth(60);
    row->addWidget(Edkod);
    row->addWidget(Ednev, 1);
    row->addWidget(Spdbno);
    row->addWidget(BitBtok);
    // Enter walks code -> name -> OK; only Enter on OK closes.
    master::onEnter(Edkod, [this] { Ednev->setFocus(); });
    master::onEnter(Ednev, [this] { BitBtok->setFocus(); });
    connect(BitBtok, &QPushButton::clicked, this, &Tfinsmod::BitBtokClick);
    connect(Spdbno, &QPushButton::clicked, this, &Tfinsmod::SpdbnoClick);
    addShortcut(QKeySequence(Qt::Key_Escape), [this] { escape(); });
}

Tfinsmod::~Tfinsmod() = default;

void Tfinsmod::formActivate() {
    m_confirmed = false;
    Edkod->setFocus();
}

std::optional<Tfinsmod::Entry> Tfinsmod::ask(const QString& code, const QString& name, int codeWidth,
                                             int nameWidth) {
    ui::limitToWidth(Edkod, codeWidth);
    ui::limitToWidth(Ednev, nameWidth);
    Edkod->setText(code);
    Ednev->setText(name);
    // The starting point that typed() compares with: a strip opened with "12" and an empty name
    // asks before it drops the text once either edit differs, and stops asking when the old text
    // is typed back.
    m_asked = {code, name};
    showModal();
    if (Edkod->text() == QLatin1String("xxx")) return std::nullopt;
    // An empty code left with OK still gives an Entry; judging it is up to the caller.
    return Entry{Edkod->text(), Ednev->text()};
}

void Tfinsmod::BitBtokClick() {
    // Raised before done(), since formClose() overwrites the typed code when it finds the flag
    // down.
    m_confirmed = true;
    done(QDialog::Accepted);
}

void Tfinsmod::SpdbnoClick() {
    Edkod->setText(QStringLiteral("xxx"));
    done(QDialog::Rejected);
}

bool Tfinsmod::typed() const {
    return Edkod->text() != m_asked.code || Ednev->text() != m_asked.name;
}

void Tfinsmod::escape() {
    // "Nem" keeps the strip with what was typed.
    if (closeAllowed()) SpdbnoClick();
}

bool Tfinsmod::formCloseQuery() {
    return !typed() || ui::askYesNoDefaultNo(dropQuestion());
}

void Tfinsmod::formClose(CloseAction& action) {
    Q_UNUSED(action)
    // Closed any other way than by OK: nothing was entered.
    if (!m_confirmed) Edkod->setText(QStringLiteral("xxx"));
    m_confirmed = false;
}

#include "moc_finsmod.cpp"
