/*
 * Holds two headcount editors that share a caption, a day picker and a grid over Table1. The first
 * works on a one-day table: its buttons settle the row being edited, let a norms function change
 * or read the data by SQL, and reopen Table1 where its rows have changed. The second shows the
 * register's rows of the chosen day through a range on DATUM and reloads them whenever the day is
 * changed. Settling before and reopening after matter in both, since the SQL works beside the open
 * dataset and the grid would otherwise show old rows.
 */
#include "lists/norms/mszdatumletszam.h"

#include "common/datumtolig.h"
#include "common/launch.h"
#include "lists/norms/norm_lists.h"
#include "lists/norms/table_forms.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

// The parent widget owns the button, and the object name is set to the member's name so that it
// can be looked up.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QBoxLayout* layout) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}

// Indexed by meal in the same order as norms::mealFields(); the two must stay in step, or a
// heading lands over another meal's figures.
const char* const kMealTitles[norms::kMeals] = {"Reg.fő", "Tizórai fő", "Ebéd fő", "Uzsonna fő",
                                                "Vacsora fő"};

// What both editors begin with: the caption, and the examined day's row above the grid.
ui::DateEdit* headcountForm(ui::Form* form, QVBoxLayout* outer) {
    // Builds into the caller's layout and returns the day picker, which each form keeps as its own
    // aktdatum.
    form->setCaption(QStringLiteral("Munkaszám -> dátum -> létszám"));
    form->setPosition(ui::Form::Position::ScreenCenter);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Vizsgált nap"), form));
    auto* day = new ui::DateEdit(form);
    day->setObjectName(QStringLiteral("aktdatum"));
    top->addWidget(day);
    top->addStretch(1);
    outer->addLayout(top);
    return day;
}

} // namespace

using norms::keepOpen;
using norms::reopen;
using norms::settle;

Tmszdatumletszam::Tmszdatumletszam(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("mszdatumletszam"));
    // A typed headcount is posted on the way out (formClose keeps a refused one open).
    setTypedOnClose(TypedOnClose::Store);
    Table1 = norms::workNumberTable(this, QStringLiteral("munkaszam_letszam_elok_uj"));
    auto* outer = new QVBoxLayout(this);
    aktdatum = headcountForm(this, outer);

    auto* middle = new QHBoxLayout;
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    std::vector<ui::GridColumn> cols{
        ui::GridColumn(QStringLiteral("MUNKASZAM"), QStringLiteral("Msz"), 40, true),
        ui::GridColumn(QStringLiteral("msznev"), QString(), 180, true),
        ui::GridColumn(QStringLiteral("DATUM"), QString(), 80, true)};
    // Each meal adds two columns, the headcount field ending in _FO and beside it the lower-case
    // field ending in _bsz.
    for (int m = 0; m < norms::kMeals; ++m) {
        const QString f = norms::mealFields()[size_t(m)];
        cols.emplace_back(f + QStringLiteral("_FO"), QString::fromUtf8(kMealTitles[m]), 70);
        cols.emplace_back(f.toLower() + QStringLiteral("_bsz"), QString(), 70, true);
    }
    DBGrid1->setColumns(cols);
    DBGrid1->setDataSet(Table1);
    middle->addWidget(DBGrid1, 1);
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(Table1);
    // Rows are neither added nor deleted from the navigator; they come and go through the buttons
    // that fill or clear the whole table.
    DBNavigator1->setButtonVisible(ui::DBNavigator::Insert, false);
    DBNavigator1->setButtonVisible(ui::DBNavigator::Delete, false);
    middle->addWidget(DBNavigator1);
    outer->addLayout(middle, 1);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Vizsgált nap adagszámainak összesítése"), this));
    for (int m = 0; m < norms::kMeals; ++m) {
        // The boxes start at "0" and are filled by showTotals, which datumClick and
        // osszesitesClick call; they are read-only because nothing reads them back.
        osszesen[size_t(m)] = new QLineEdit(QStringLiteral("0"), this);
        osszesen[size_t(m)]->setObjectName(QStringLiteral("osszesen%1").arg(m + 1));
        osszesen[size_t(m)]->setAlignment(Qt::AlignRight);
        osszesen[size_t(m)]->setReadOnly(true);
        totals->addWidget(osszesen[size_t(m)]);
    }
    outer->addLayout(totals);

    auto* row1 = new QHBoxLayout;
    Button_datum = button(this, "Button_datum", QStringLiteral("Dátum szerinti nap beolvasása"), row1);
    Button_osszesites = button(this, "Button_osszesites", QStringLiteral("Összesítés"), row1);
    Button_nyomtatas = button(this, "Button_nyomtatas", QStringLiteral("Ell. nyomtatás"), row1);
    Button_visszairas = button(this, "Button_visszairas", QStringLiteral("Visszaírás a bizonylatra"), row1);
    outer->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    Button_torles = button(this, "Button_torles", QStringLiteral("Táblázat tőrlése"), row2);
    Button_alapertek = button(this, "Button_alapertek", QStringLiteral("Feltöltés alapértékekkel"), row2);
    Button_beolvasas = button(this, "Button_beolvasas", QStringLiteral("Beolvasás a kiadásokból"), row2);
    row2->addStretch(1);
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("OK"), row2);
    outer->addLayout(row2);

    connect(Button_datum, &QPushButton::clicked, this, [this] { datumClick(); });
    connect(Button_osszesites, &QPushButton::clicked, this, [this] { osszesitesClick(); });
    connect(Button_nyomtatas, &QPushButton::clicked, this, [this] { nyomtatasClick(); });
    connect(Button_visszairas, &QPushButton::clicked, this, [this] { visszairasClick(); });
    connect(Button_torles, &QPushButton::clicked, this, [this] { torlesClick(); });
    connect(Button_alapertek, &QPushButton::clicked, this, [this] { alapertekClick(); });
    connect(Button_beolvasas, &QPushButton::clicked, this, [this] { beolvasasClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
    resize(1100, 600);
}

Tmszdatumletszam::~Tmszdatumletszam() = default;

void Tmszdatumletszam::formCreate() {
    // The examined day is the day of the table's rows, else today.
    const db::ResultPtr r =
        db::Connection::main().select(QStringLiteral("SELECT DATUM FROM munkaszam_letszam_elok_uj WHERE "
                                                     "DATUM IS NOT NULL ORDER BY MUNKASZAM, id LIMIT 1"));
    // With an empty table, or one whose rows all lack a date, there is no row here and the picker
    // starts at today.
    aktdatum->setDate(r->rowCount() ? r->value(0, 0).toDate() : QDate::currentDate());
}

void Tmszdatumletszam::formActivate() {
    // The form can be activated again and again; opening only a closed table leaves the current
    // row and a running edit alone.
    if (!Table1->isActive()) Table1->open();
}

void Tmszdatumletszam::formClose(CloseAction& action) {
    keepOpen(action, Table1);
}

// Guards the actions that need a day. The day is checked first, so a missing one is reported
// before the edited row is touched; a false result from either check makes the caller stop without
// changing anything.
bool Tmszdatumletszam::dayChosen() {
    if (aktdatum->isEmpty()) {
        ui::showError(QStringLiteral("Adja meg a vizsgált napot."));
        return false;
    }
    return settle(Table1);
}

void Tmszdatumletszam::showTotals(const std::array<qint64, norms::kMeals>& totals) {
    for (int m = 0; m < norms::kMeals; ++m)
        osszesen[size_t(m)]->setText(norms::totalText(totals[size_t(m)]));
}

void Tmszdatumletszam::datumClick() {
    if (!dayChosen()) return;
    // readDay both fills the table and returns the totals, so the boxes are set from its result
    // and the grid needs only the reopen.
    showTotals(norms::readDay(db::Connection::main(), aktdatum->date()));
    reopen(Table1);
}

void Tmszdatumletszam::osszesitesClick() {
    // Totals are taken from the stored rows, so a headcount still being typed has to be settled
    // first. No day is needed, because dayTotals works on the table as it stands.
    if (!settle(Table1)) return;
    showTotals(norms::dayTotals(db::Connection::main()));
}

void Tmszdatumletszam::nyomtatasClick() {
    if (!dayChosen()) return;
    // The range picker may not exist, hence the test; when it does, it is set to the same single
    // day that is printed.
    if (datumtolig()) datumtolig()->showRange(aktdatum->date(), aktdatum->date());
    launch::status(QStringLiteral("Normaösszesítő"));
    const QString text = aktdatum->text();
    // The list takes one day as both ends of its range, and the picker's text twice for the
    // printed heading.
    std::unique_ptr<Tnormaszamitas_lista_msz> list(
        new Tnormaszamitas_lista_msz(aktdatum->date(), aktdatum->date(), text, text));
    // Declared after list, so it is destroyed before the list is.
    launch::ReportOffer offer(nullptr);
    list->preview();
}

void Tmszdatumletszam::visszairasClick() {
    if (!dayChosen()) return;
    const norms::WriteBack w = norms::writeBack(db::Connection::main(), aktdatum->date());
    const QString text = w.text();
    // An empty text means there is nothing to tell, and the write-back then ends without a
    // message.
    if (!text.isEmpty()) ui::showMessage(text);
}

void Tmszdatumletszam::torlesClick() {
    // Clearing needs no examined day, so only the edited row is settled and an empty picker does
    // not stop it.
    if (!settle(Table1)) return;
    norms::clearDayTable(db::Connection::main());
    reopen(Table1);
}

void Tmszdatumletszam::alapertekClick() {
    if (!dayChosen()) return;
    // Works for the examined day and leaves the totals boxes as they are; osszesitesClick brings
    // them up to date.
    norms::fillDayDefaults(db::Connection::main(), aktdatum->date());
    reopen(Table1);
}

void Tmszdatumletszam::beolvasasClick() {
    // The day is needed here because the headcounts are read from that day's issues.
    if (!dayChosen()) return;
    norms::readFromIssues(db::Connection::main(), aktdatum->date());
    reopen(Table1);
}

Tmszdatumletszam_d6::Tmszdatumletszam_d6(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("mszdatumletszam_d6"));
    // A typed headcount is posted on the way out (formClose keeps a refused one open).
    setTypedOnClose(TypedOnClose::Store);
    Table1 = norms::workNumberTable(this, QStringLiteral("munkaszam_letszam_elok"));
    auto* outer = new QVBoxLayout(this);
    aktdatum = headcountForm(this, outer);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    std::vector<ui::GridColumn> cols{ui::GridColumn(QStringLiteral("MUNKASZAM"), QString(), 80),
                                     ui::GridColumn(QStringLiteral("DATUM"), QString(), 80)};
    for (int m = 0; m < norms::kMeals; ++m) {
        const QString f = norms::mealFields()[size_t(m)];
        // In the register each meal's headcount stands beside its _FT field, which
        // collectFromRegister multiplies by that headcount.
        cols.emplace_back(f + QStringLiteral("_FO"), QString::fromUtf8(kMealTitles[m]), 70);
        cols.emplace_back(f + QStringLiteral("_FT"), QStringLiteral("Ft"), 60);
    }
    DBGrid1->setColumns(cols);
    DBGrid1->setDataSet(Table1);
    outer->addWidget(DBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(Table1);
    bottom->addWidget(DBNavigator1);
    Button_beolvasas = button(this, "Button_beolvasas", QStringLiteral("Adatok beolvasása"), bottom);
    Button_alaphelyzet = button(this, "Button_alaphelyzet", QStringLiteral("Alaphelyzetbe állítás"), bottom);
    bottom->addStretch(1);
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("OK"), bottom);
    outer->addLayout(bottom);
    connect(Button_beolvasas, &QPushButton::clicked, this, [this] { beolvasasClick(); });
    connect(Button_alaphelyzet, &QPushButton::clicked, this, [this] { alaphelyzetClick(); });
    // Leaving the picker loads the day just as the button does, so the rows shown follow the date
    // without a further click.
    connect(aktdatum, &ui::DateEdit::editingFinished, this, [this] { beolvasasClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
    resize(1000, 560);
}

Tmszdatumletszam_d6::~Tmszdatumletszam_d6() = default;

void Tmszdatumletszam_d6::formActivate() {
    // Once per showing: today's rows.
    if (m_activated) return;
    // Set before loading, so that coming back to the form later does not replace the day the user
    // has picked with today.
    m_activated = true;
    aktdatum->setDate(QDate::currentDate());
    beolvasasClick();
}

// The order matters: the edited row is settled while the old range still holds, openRegisterDay
// then prepares the day in the database, and only after that is the range moved and the table
// reopened. An empty picker or a row that cannot be settled leaves the former day on screen.
void Tmszdatumletszam_d6::beolvasasClick() {
    if (aktdatum->isEmpty()) return;
    if (!settle(Table1)) return;
    const QDate day = aktdatum->date();
    norms::openRegisterDay(db::Connection::main(), day);
    Table1->setRange(QStringLiteral("DATUM = ?"), {day});
    reopen(Table1);
}

void Tmszdatumletszam_d6::alaphelyzetClick() {
    if (aktdatum->isEmpty()) return;
    // The edit is dropped, not posted: its row is about to be reset, and posting it could fail and
    // block the reset.
    if (Table1->isActive()) Table1->cancel();
    norms::resetRegisterDay(db::Connection::main(), aktdatum->date());
    // Reloads the reset day; with the edit cancelled above, there is no pending row left to hold
    // it up.
    beolvasasClick();
    ui::showMessage(norms::kRegisterReset);
}

void Tmszdatumletszam_d6::formClose(CloseAction& action) {
    keepOpen(action, Table1);
}

#include "moc_mszdatumletszam.cpp"
