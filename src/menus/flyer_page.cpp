/*
 * Holds the page on which a user prepares the two-week menu flyer: picking a first week and a work
 * number, collecting the lunches, writing the spreadsheets and opening them. The widgets are the
 * page's state. Picking a week fills the date, text and file name fields, and the later steps read
 * their input back from those fields. Collecting stores its rows in the work tables, and both
 * writing steps load them from there, so a newly picked week or work number reaches the dishes
 * only after another collection. Writing and opening derive the file paths from the same name
 * field and folder.
 */
#include "menus/flyer_page.h"

#include "common/dolgozom.h"
#include "common/launch.h"
#include "common/settings.h"
#include "master/hetek.h"
#include "master/weeks.h"
#include "menus/flyer.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "master/fmunkaszamok.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace menus {

namespace {

// Shown by both writing handlers, and only when everything they were asked to write succeeded.
const QString kReady = QStringLiteral("Az étlap xls formátumban elkészült.");

} // namespace

// Builds the grid from top to bottom with one running row counter; the last widget placed in a row
// carries the `row++`, so a widget added after it would land in the next row. The fields made
// read-only here change only through the click handlers, which lets the collection rely on the
// form of the date in Ed_kezdodatum.
FlyerPage::FlyerPage(QWidget* parent) : QWidget(parent), m_folder(kSheetFolder) {
    setObjectName(QStringLiteral("TabSheet_etlap_excelbe"));
    auto* g = new QGridLayout(this);
    int row = 0;
    // The page is the parent of each field and so deletes it; the object name repeats the member
    // name, which lets a field be found by that name from outside.
    auto edit = [this](const char* name, bool readOnly = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        return e;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto label = [this](const QString& text) { return new QLabel(text, this); };

    BitBtn_hetkeres = button("BitBtn_hetkeres", QStringLiteral("Melyik hét ? ->"));
    Ed_het = edit("Ed_het", true);
    Label13 = label(QStringLiteral("Kezdő és záró dátum ( 14 nap, 2x5 étk )"));
    Label13->setObjectName(QStringLiteral("Label13"));
    Ed_kezdodatum = edit("Ed_kezdodatum", true);
    Ed_zarodatum = edit("Ed_zarodatum", true);
    g->addWidget(BitBtn_hetkeres, row, 0);
    g->addWidget(Ed_het, row, 1);
    g->addWidget(Label13, row, 2);
    g->addWidget(Ed_kezdodatum, row, 3);
    g->addWidget(Ed_zarodatum, row++, 4);

    BitBtn_munkaszamkeres = button("BitBtn_munkaszamkeres", QStringLiteral(" ? ->"));
    Ed_mszkod = edit("Ed_mszkod", true);
    Ed_msznev = edit("Ed_msznev", true);
    BitBtn_korcsoport = button("BitBtn_korcsoport", QStringLiteral("Receptek kigyüjtése"));
    g->addWidget(label(QStringLiteral("Munkaszám")), row, 0);
    g->addWidget(BitBtn_munkaszamkeres, row, 1);
    g->addWidget(Ed_mszkod, row, 2);
    g->addWidget(Ed_msznev, row, 3);
    g->addWidget(BitBtn_korcsoport, row++, 4);

    Ed_tulajdonos = edit("Ed_tulajdonos");
    g->addWidget(label(QStringLiteral("Étlapot kiállitó megnevezése")), row, 0);
    g->addWidget(Ed_tulajdonos, row++, 1, 1, 4);
    Edit_hetolig1 = edit("Edit_hetolig1");
    Edit_hetolig2 = edit("Edit_hetolig2");
    g->addWidget(label(QStringLiteral("Étlap érvényeségi sora ( bal oldal )")), row, 0);
    g->addWidget(Edit_hetolig1, row++, 1, 1, 4);
    g->addWidget(label(QStringLiteral("Étlap érvényeségi sora ( jobb oldal )")), row, 0);
    g->addWidget(Edit_hetolig2, row++, 1, 1, 4);

    // Edit6 and Edit8 only show the fixed words around the deadline on the page. texts() does not
    // read them, so changing them here leaves the written files as they are.
    Edit6 = edit("Edit6", true);
    Edit6->setText(QStringLiteral("menü igényét legkésőbb "));
    Ed_rendelesi_hatarido = edit("Ed_rendelesi_hatarido");
    Edit8 = edit("Edit8", true);
    Edit8->setText(QStringLiteral("-ig jelzi felénk ! Amennyiben ennek"));
    g->addWidget(label(QStringLiteral("Rendelési határidő")), row, 0);
    g->addWidget(Edit6, row, 1, 1, 2);
    g->addWidget(Ed_rendelesi_hatarido, row, 3);
    g->addWidget(Edit8, row++, 4);
    Ed_telefon1 = edit("Ed_telefon1");
    Ed_telefon2 = edit("Ed_telefon2");
    g->addWidget(label(QStringLiteral("Rendelési telefonszám 1")), row, 0);
    g->addWidget(Ed_telefon1, row, 1, 1, 2);
    g->addWidget(label(QStringLiteral("Rendelési telefonszám 2")), row, 3);
    g->addWidget(Ed_telefon2, row++, 4);

    Ed_xlsnev = edit("Ed_xlsnev");
    // A usable name before any week is picked; BitBtn_hetkeresClick() replaces it with one that
    // carries the year and the weeks.
    Ed_xlsnev->setText(kFlyerDefaultName + QStringLiteral(".xlsx"));
    g->addWidget(label(QStringLiteral("Étlap XLS megnevezése")), row, 0);
    g->addWidget(Ed_xlsnev, row++, 1, 1, 4);

    BitBtn_etlap_1lapos = button("BitBtn_etlap_1lapos", QStringLiteral("XLS készítése ( 1 A4 lapra )"));
    BitBtn_2lapos = button("BitBtn_2lapos", QStringLiteral("XLS készítése ( 2 A4 lapra )"));
    BitBtn_etlap_nezes = button("BitBtn_etlap_nezes", QStringLiteral("Étlap megtekintése"));
    BitBtn_1oldal = button("BitBtn_1oldal", QStringLiteral("Étlap oldal"));
    BitBtn_2oldal = button("BitBtn_2oldal", QStringLiteral("Táp/alerg. old."));
    g->addWidget(BitBtn_etlap_1lapos, row, 0, 1, 2);
    g->addWidget(BitBtn_etlap_nezes, row++, 2);
    g->addWidget(BitBtn_2lapos, row, 0, 1, 2);
    g->addWidget(BitBtn_1oldal, row, 2);
    g->addWidget(BitBtn_2oldal, row++, 3);
    // The empty row below the last one takes the spare height and keeps the fields together at the
    // top; column 3 takes the spare width.
    g->setRowStretch(row, 1);
    g->setColumnStretch(3, 1);

    // Connects a button to a member function through ui::guarded. The handlers have no try blocks
    // of their own, so a db::DbError from collecting or storing leaves them and arrives there.
    auto click = [this](QPushButton* b, void (FlyerPage::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { ui::guarded([this, handler] { (this->*handler)(); }); });
    };
    click(BitBtn_hetkeres, &FlyerPage::BitBtn_hetkeresClick);
    click(BitBtn_munkaszamkeres, &FlyerPage::BitBtn_munkaszamkeresClick);
    click(BitBtn_korcsoport, &FlyerPage::BitBtn_korcsoportClick);
    click(BitBtn_etlap_1lapos, &FlyerPage::BitBtn_etlap_1laposClick);
    click(BitBtn_2lapos, &FlyerPage::BitBtn_2laposClick);
    click(BitBtn_etlap_nezes, &FlyerPage::BitBtn_etlap_nezesClick);
    click(BitBtn_1oldal, &FlyerPage::BitBtn_1oldalClick);
    click(BitBtn_2oldal, &FlyerPage::BitBtn_2oldalClick);
    // Must come after the fields are created, since it writes into three of them.
    fillFromSettings();
}

FlyerPage::~FlyerPage() = default;

// Joins owner name, town and address with single blanks. Calling it again overwrites what the user
// has typed into these three fields.
void FlyerPage::fillFromSettings() {
    Ed_tulajdonos->setText(session::current().tulajnev + QLatin1Char(' ') + session::current().tulajvaros +
                           QLatin1Char(' ') + session::current().tulajcim);
    Ed_telefon1->setText(session::current().telefon1);
    Ed_telefon2->setText(session::current().telefon2);
}

// Fills the page from one picked week; the second week is worked out from the first and not
// picked. For a Monday of 2016.05.30 the closing date is 2016.06.12 (+13 days) and the order
// deadline 2016.05.23 (−7 days). Cancelling, or a week without a start day, returns before any
// field is touched.
void FlyerPage::BitBtn_hetkeresClick() {
    const QString thisWeek = weeks::weekCode(QDate::currentDate().weekNumber());
    const launch::PickResult picked = launch::pick(hetek, thisWeek);
    if (!picked.chosen) return;
    FlyerWeek first;
    first.code = picked.kod().trimmed();
    const auto from = hu::parseDate(picked.text(QStringLiteral("CDATUMTOL")));
    const auto to = hu::parseDate(picked.text(QStringLiteral("CDATUMIG")));
    if (!from) {
        ui::showWarning(QStringLiteral("A(z) „%1” hétnek nincs kezdőnapja.").arg(first.code));
        return;
    }
    first.from = *from;
    // A week without a readable end runs to the Sunday: 2016.05.30 + 6 days is 2016.06.05.
    first.to = to ? *to : from->addDays(6);
    const FlyerWeekFields f = flyerWeekFields(first, followingWeek(first), session::current().aktualisev);
    Ed_het->setText(f.het);
    Ed_kezdodatum->setText(f.kezdodatum);
    Ed_zarodatum->setText(f.zarodatum);
    Edit_hetolig1->setText(f.hetolig1);
    Edit_hetolig2->setText(f.hetolig2);
    Ed_xlsnev->setText(f.xlsnev);
    Ed_rendelesi_hatarido->setText(f.rendelesiHatarido);
    // The week picker's work number: three characters, a blank, the name.
    if (const QString box = hetek() ? hetek()->value().workNumberBox : QString(); !box.trimmed().isEmpty()) {
        // The whole text goes into the code field, name included. That does no harm to the
        // collection, which compares only the first three characters.
        Ed_mszkod->setText(box);
        // Position 4 is the first character after the code and the blank: "123 Konyha" gives
        // "Konyha".
        Ed_msznev->setText(box.mid(4, 80));
    }
}

// Replaces a work number taken over from the week picker; here the code field gets the three
// characters alone.
void FlyerPage::BitBtn_munkaszamkeresClick() {
    const launch::PickResult picked = launch::pick(Fmunkaszamok);
    if (!picked.chosen) return;
    Ed_mszkod->setText(picked.kod().left(3));
    Ed_msznev->setText(picked.nev());
}

// Collects the rows and replaces the work tables with them. The date is read back from the page,
// so an unpicked week shows up as an unreadable date and ends in a warning.
void FlyerPage::BitBtn_korcsoportClick() {
    const auto first = hu::parseDate(Ed_kezdodatum->text());
    if (!first) {
        ui::showWarning(QStringLiteral("Előbb válassza ki a hetet („Melyik hét ? ->”)."));
        return;
    }
    if (Ed_mszkod->text().trimmed().isEmpty()) {
        ui::showWarning(QStringLiteral("Előbb válassza ki a munkaszámot („ ? ->”)."));
        return;
    }
    FlyerCollection collected;
    {
        // The block ends the life of the wait box before the warnings and the closing message
        // appear, also when an error is thrown.
        WaitBox wait;
        db::Connection& conn = db::Connection::main();
        collected =
            collectFlyer(conn, *first, Ed_mszkod->text(), [&wait](const QString& t) { wait.progress(t); });
        // Reached only when the collection has finished; if that throws, the work tables keep
        // their earlier rows.
        storeFlyer(conn, collected.weeks);
    }
    collected.warnings.show();
    ui::showMessage(QStringLiteral("Az étlap elemeinek kigyüjtése befejeződött."));
}

// Takes the texts as they stand at the click, so changes typed by the user after picking the week
// go into the files.
FlyerTexts FlyerPage::texts() const {
    FlyerTexts t;
    t.hetolig1 = Edit_hetolig1->text();
    t.hetolig2 = Edit_hetolig2->text();
    t.tulajdonos = Ed_tulajdonos->text();
    t.rendelesiHatarido = Ed_rendelesi_hatarido->text();
    t.telefon1 = Ed_telefon1->text();
    t.telefon2 = Ed_telefon2->text();
    t.xlsnev = Ed_xlsnev->text();
    t.folder = m_folder;
    return t;
}

// Writes from the stored rows without reading the menu again, so a corrected text needs only
// another click here.
void FlyerPage::BitBtn_etlap_1laposClick() {
    SheetResult result;
    {
        WaitBox wait;
        result = writeFlyerOneSheet(texts(), loadFlyer(db::Connection::main()));
    }
    if (result.ok)
        ui::showMessage(kReady);
    else
        ui::showError(QStringLiteral("Az étlap nem készült el.\n") + result.failureText());
}

void FlyerPage::BitBtn_2laposClick() {
    std::array<SheetResult, 2> results;
    {
        WaitBox wait;
        results = writeFlyerTwoSheets(texts(), loadFlyer(db::Connection::main()));
    }
    // The two files succeed or fail separately. Unless both are done, the message names the
    // outcome of each, so the user can tell which side is usable.
    if (results[0].ok && results[1].ok) {
        ui::showMessage(kReady);
        return;
    }
    QStringList lines{QStringLiteral("Az étlap nem készült el teljesen.")};
    for (const SheetResult& r : results)
        lines << (r.ok ? r.path + QStringLiteral(": elkészült.") : r.failureText());
    ui::showError(lines.join(QLatin1Char('\n')));
}

// This handler and the two below work out the path from the name now in the field; after the name
// is changed they look for a file of the new name, not the one written before.
void FlyerPage::BitBtn_etlap_nezesClick() {
    openWrittenFile(flyerFiles(Ed_xlsnev->text(), m_folder).oneSheet);
}

void FlyerPage::BitBtn_1oldalClick() {
    openWrittenFile(flyerFiles(Ed_xlsnev->text(), m_folder).front);
}

void FlyerPage::BitBtn_2oldalClick() {
    openWrittenFile(flyerFiles(Ed_xlsnev->text(), m_folder).back);
}

} // namespace menus

#include "moc_flyer_page.cpp"
