/*
 * Runs the code table on naptar1 as a calendar whose weekdays are worked out for the year in
 * cmbaktev. activate() copies the session's year into the box, a change of the box refreshes the
 * table, and the calculated field milyennap reads the box again for each row it fills. The year
 * goes back to the session in okExit(), after a check, and returnExit() ends there too.
 */
#include "master/fnaptar.h"

#include "common/shell.h"
#include "common/settings.h"
#include "master/calendar.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <optional>

namespace {

CodeTableSpec spec() {
    CodeTableSpec s;
    s.name = fnaptar.name();
    s.caption = QStringLiteral("Éves naptár");
    s.table = QStringLiteral("naptar1");
    s.edit = CodeTableSpec::Edit::None;
    s.pageRows = 7; // a week of rows
    s.columns = {{QStringLiteral("KOD"), QString(), 60, true},
                 {QStringLiteral("NEV"), QString(), 250},
                 {QStringLiteral("milyennap"), QString(), 90, true}};
    s.memoHint = QStringLiteral("Adott naphoz rendelt szabad tartalmú informácó.");
    s.searchLabel = QStringLiteral("Dátum - név");
    s.filterLabel = QStringLiteral("Szűkítés");
    s.chooserItems = {QStringLiteral("Dátum"), QStringLiteral("Névnap"), QStringLiteral("Információ")};
    // The keys repeat the labels of chooserItems letter for letter; a label renamed in one list
    // has to be renamed in the other.
    s.chooserMap = {{QStringLiteral("Dátum"), QStringLiteral("kod")},
                    {QStringLiteral("Névnap"), QStringLiteral("nev")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    s.navHints = {QStringLiteral("Ugrás az év elso napjára,HOME bill,"),
                  QStringLiteral("Elozo tétel,CRSR fel bill,"),
                  QStringLiteral("Következo nap,CRSR le,"),
                  QStringLiteral("Ugrás az év utolsó napjára,END bill,"),
                  QStringLiteral("Elozo hét, PGUP bill,"),
                  QStringLiteral("Következo hét, PGDN bill,")};
    s.search.codeLimit = 5;
    s.search.nameLimit = 20;
    s.search.resetAfterFive = false;
    s.activationSearch = CodeTableSpec::ActivationSearch::Locate;
    s.writesMkodverem = false;
    s.popupModify = true;
    s.modifyCaption = QStringLiteral("Névnapok,események módósitása");
    s.returnCaption = QStringLiteral("Ablak bezárása II.");
    s.cancelCaption = QStringLiteral("Ablak bezárása");
    return s;
}

} // namespace

Tfnaptar::Tfnaptar(QWidget* parent) : TCodeTable(spec(), parent) {
    extraRow()->addWidget(new QLabel(QStringLiteral("Aktuális év"), this));
    cmbaktev = new QComboBox(this);
    cmbaktev->setObjectName(QStringLiteral("cmbaktev"));
    // Years outside the listed 2000 to 2010 can be typed; okExit() checks what was entered.
    cmbaktev->setEditable(true);
    for (int y = 2000; y <= 2010; ++y)
        cmbaktev->addItem(QString::number(y));
    extraRow()->addWidget(cmbaktev);
    extraRow()->addSpacing(16);
    extraRow()->addWidget(new QLabel(QStringLiteral("Keresett dátum"), this));
    dkeresett = new ui::DateEdit(this);
    extraRow()->addWidget(dkeresett);
    extraRow()->addStretch(1);
    BitBtn8 = new QPushButton(QStringLiteral("Név Javítása"), this);
    buttonRow()->insertWidget(buttonRow()->indexOf(BitBtn9), BitBtn8);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::guarded([this] { modifyRow(); }); });
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this] { ui::guarded([this] { modifyRow(); }); });
    // The weekdays follow the year box.
    connect(cmbaktev, &QComboBox::currentTextChanged, this,
            [this] { ui::guarded([this] { refreshTable(); }); });
    // The calendar's popup closes the window or edits the name days; it adds and deletes no days.
    for (QAction* a : PopupMenu1->actions())
        if (a->text() == QStringLiteral("Törlés") || a->text() == QStringLiteral("Uj tétel ")) {
            // actions() returns a list of its own, so the removal does not upset the loop.
            // removeAction() only takes the action off the menu, hence the delete.
            PopupMenu1->removeAction(a);
            delete a;
        }
    itjsztjimp->setObjectName(QStringLiteral("naptarimp"));
    // The code of a row is its day, from which the weekday is worked out and which okExit() hands
    // over.
    dbmkod->setReadOnly(true);
}

Tfnaptar::~Tfnaptar() = default;

void Tfnaptar::prepareTable() {
    Table1->addCalcField(QStringLiteral("milyennap"), db::FieldType::String, 10);
    // The weekday depends on the year box as well as on KOD, so the same row can show another day
    // after the year changes.
    Table1->onCalcFields = [this](db::DataSet& ds) {
        ds.field(QStringLiteral("milyennap"))
            .setValue(calendar::dayName(cmbaktev->currentText(), ds.field(QStringLiteral("KOD")).asString()));
    };
}

void Tfnaptar::formCreate() {
    // A new database has no days yet: without them no day could be chosen.
    calendar::fillDays(db::Connection::main());
    TCodeTable::formCreate();
    setCaption(QStringLiteral("Naptár  "));
    dbmkod->link().setReadOnly(true);
}

void Tfnaptar::activate() {
    {
        // Setting a different text would fire currentTextChanged and refresh the table here as
        // well. With the signal blocked, the refresh below runs once, whether the year differs or
        // not.
        const QSignalBlocker block(cmbaktev);
        cmbaktev->setEditText(session::current().aktualisev);
    }
    refreshTable();
    TCodeTable::activate();
}

void Tfnaptar::modifyRow() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    {
        const ui::StatusLine::Trail trail(shell::window() ? shell::window()->statusLine() : nullptr,
                                          QStringLiteral("Naptár adatmódosítás ->"));
    }
    // The row is in edit state before the editor opens; this method does not post it itself.
    Table1->edit();
    openInlineEditor(false);
}

void Tfnaptar::okExit() {
    // Spaces around the year are dropped, so " 2005 " is kept as "2005". A wrong year leaves the
    // window open and the session untouched.
    const QString year = cmbaktev->currentText().trimmed();
    // The current year steers every later date of the run: only a year is taken.
    if (!calendar::validYear(year)) {
        ui::showWarning(QStringLiteral("Hibás év: %1").arg(year));
        cmbaktev->setFocus();
        return;
    }
    playSound(QStringLiteral("bezar"));
    session::current().aktualisev = year;
    // With no rows there is no day to give, so the code handed over is "xxx", though the window
    // still closes as accepted.
    closeWith(Table1->isEmpty() ? QStringLiteral("xxx") : currentCode(), QDialog::Accepted);
}

#include "moc_fnaptar.cpp"
