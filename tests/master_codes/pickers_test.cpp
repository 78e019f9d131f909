// Pickers used by other forms: the city picker from a partner-like dialog,
// the work-number picker from the weeks form; the weeks and calendar forms.
#include "common/launch.h"
#include "fixtures/gen_codes.h"
#include "helpers.h"
#include "master/code_tables.h"
#include "master/fnaptar.h"
#include "master/hetek.h"

#include <gtest/gtest.h>

using namespace codetest;

namespace {

// A dialog that fills a postcode and a settlement from the city picker, as
// the partner dialog does.
class AddressDialog : public ui::Form {
  public:
    AddressDialog() {
        irszam = new QLineEdit(this);
        varos = new QLineEdit(this);
        button = new QPushButton(QStringLiteral(">"), this);
        connect(button, &QPushButton::clicked, this, [this] {
            // The current postcode goes along as the starting code, so the picker opens on the
            // settlement already entered. The call returns only after the picker has closed, which
            // is why the result can be used on the next lines.
            const launch::PickResult r = launch::pick(QStringLiteral("Fvarosok"), irszam->text());
            // A cancelled pick returns before either field is written, so postcode and settlement
            // change together or not at all.
            if (!r.chosen) return;
            irszam->setText(r.kod());
            varos->setText(r.nev());
        });
    }
    QLineEdit* irszam;
    QLineEdit* varos;
    QPushButton* button;
};

} // namespace

TEST_F(CodeFormTest, CityPickerFillsAnotherDialogAndItsCancelKeepsIt) {
    ScriptedModal modal;
    insertRows(*conn, "varosok",
               {{"7100", "Szekszárd"}, {"7200", "Dombóvár"}, {"6720", "Szeged"}, {"1011", "Budapest"}});
    std::unique_ptr<TCodeTable> cities(codetables::create(codetables::Fvarosok()));
    ASSERT_TRUE(cities->runCreate());
    AddressDialog address;
    address.irszam->setText("7100");
    address.varos->setText("Szekszárd");

    // Handlers are taken in the order the dialogs open. This one runs for the address dialog, and
    // its click opens the picker while it is still running, so the picker takes the second
    // handler. Swapping the two pushes would break the test.
    modal.dialogs.push_back([&](QDialog&) {
        address.button->click();
        return 0;
    });
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, cities.get());
        EXPECT_EQ(cities->currentCode(), "7100"); // opened on the dialog's postcode
        // The record filter alone: no row carries a stored flag.
        cities->mszuro->setText(" sze ");
        key(cities->mszuro, Qt::Key_Return);
        // The filter text has blanks around it and a small initial, yet matches both names.
        // Dombóvár and Budapest drop out. Szeged (6720) comes before Szekszárd (7100) by code as
        // well as by name.
        EXPECT_EQ(column(*cities->Table1, "NEV"), QStringList({"Szeged", "Szekszárd"}));
        cities->mszuro->clear();
        // Applied directly in place of Return, so that all four rows are back before the search
        // for a town the filter had hidden.
        cities->applyFilter();
        cities->betuk->clear(); // the postcode the picker was opened with
        // No code starts with these letters, so the hit on 7200 comes from the name Dombóvár,
        // whatever the case of the typed text.
        typeText(cities->DBGrid1, "dom");
        EXPECT_EQ(cities->currentCode(), "7200");
        cities->BitBtn7->click();
        return 0;
    });
    address.showModal();
    EXPECT_EQ(address.irszam->text(), "7200");
    EXPECT_EQ(address.varos->text(), "Dombóvár");
    EXPECT_EQ(Fooldal()->mkodverem, ""); // the city picker leaves it alone

    modal.dialogs.push_back([&](QDialog&) {
        address.button->click();
        return 0;
    });
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(cities->currentCode(), "7200");
        // The search is disturbed before the cancel, so the unchanged fields below show that
        // nothing of the picker's state is handed back.
        typeText(cities->DBGrid1, "1");
        cities->BitBtn9->click(); // "Mégse"
        return 0;
    });
    address.showModal();
    EXPECT_EQ(address.irszam->text(), "7200");
    EXPECT_EQ(address.varos->text(), "Dombóvár");
}

TEST_F(CodeFormTest, WeeksShowTheDatesOfTheChosenYearAndTakeAWorkNumber) {
    ScriptedModal modal;
    // Set before the form is created, because the first dates it shows are those of this year.
    session::current().aktualisev = "2019";
    conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('00105', 'Óvoda'), ('00207', 'Iskola')");
    CodeTableSpec ws;
    ws.name = "Fmunkaszamok";
    ws.table = "munkaszamok";
    ws.keyField = "kod";
    ws.nameField = "nev";
    std::unique_ptr<TCodeTable> workNumbers(new TCodeTable(ws));
    ASSERT_TRUE(workNumbers->runCreate());
    registry::setForm(ws.name, workNumbers.get()); // the picker is found by its registry name
    hetek.set(new Thetek);
    // The unique_ptr owns the form that the global holder points to. Being declared after
    // workNumbers, the form is destroyed before the picker it uses.
    std::unique_ptr<Thetek> form(hetek());
    ASSERT_TRUE(form->runCreate());
    EXPECT_EQ(form->Table1->recordCount(), 53); // filled on the first creation
    // The work number is shown by its first three characters and its name: 00105 gives "001
    // Óvoda", and 00207 later gives "002 Iskola".
    EXPECT_EQ(form->mkorcsoport->text(), "001 Óvoda");

    // Moves the form's table to the given week and joins its two dates with a blank, so a week
    // without dates yields a single blank. The table stays on that week afterwards.
    auto dates = [&](const char* week) {
        EXPECT_TRUE(form->Table1->locateExact("KOD", QString::fromUtf8(week)));
        return form->field("cdatumtol").asString() + ' ' + form->field("cdatumig").asString();
    };
    // Week 01 is the one holding 4 January, as in ISO 8601. In 2019 that is a Friday, so the week
    // starts on 31 December 2018; in 2021 it is a Monday, so the week starts on that very day.
    EXPECT_EQ(dates("01 hét"), "2018.12.31. 2019.01.06.");
    form->aktev->setEditText("2021");
    // Called directly, standing for the focus leaving the year field; the new dates are expected
    // after it.
    form->aktevExit();
    EXPECT_EQ(form->currentCode(), "01 hét");
    EXPECT_EQ(dates("01 hét"), "2021.01.04. 2021.01.10.");
    EXPECT_EQ(dates("53 hét"), " "); // 2021 has 52 weeks

    modal.dialogs.push_back([&](QDialog&) {
        // The activation search found the week and emptied the long code.
        EXPECT_EQ(form->currentCode(), "12 hét");
        EXPECT_EQ(form->betuk->text(), "");
        key(form->DBGrid1, Qt::Key_Insert);                  // rows are neither added …
        key(form->DBGrid1, Qt::Key_Delete, Qt::AltModifier); // … nor deleted here
        // Opens the work-number picker inside this handler, so the next handler in the queue must
        // be the picker's.
        form->Button2->click();
        EXPECT_EQ(form->mkorcsoport->text(), "002 Iskola");
        EXPECT_EQ(form->currentCode(), "12 hét");
        key(form->DBGrid1, Qt::Key_Return);
        return 0;
    });
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, workNumbers.get());
        typeText(workNumbers->DBGrid1, "002");
        workNumbers->BitBtn7->click();
        return 0;
    });
    EXPECT_TRUE(form->pick("12 hét"));
    // Still the year 2021 set above: 4 January plus 11 weeks is 22 March.
    EXPECT_EQ(form->field("cdatumtol").asString(), "2021.03.22.");
    // Counted in the database, not in the grid, so Insert and Alt+Delete left no trace there
    // either. The empty message list shows they were ignored silently.
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM hetek"), 53);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(CodeFormTest, WeeksFilterTheirCodesAndRefuseAWeekTheYearLacks) {
    ScriptedModal modal;
    session::current().aktualisev = "2021";
    hetek.set(new Thetek);
    std::unique_ptr<Thetek> form(hetek());
    ASSERT_TRUE(form->runCreate());
    modal.dialogs.push_back([&](QDialog& d) {
        // The table has no name column: the filter works on the week codes.
        form->mszuro->setText("5");
        key(form->mszuro, Qt::Key_Return);
        // The digit may stand anywhere in the code: five weeks end in 5 and four start with it,
        // which makes nine rows.
        EXPECT_EQ(column(*form->Table1, "KOD"), QStringList({"05 hét", "15 hét", "25 hét", "35 hét", "45 hét",
                                                             "50 hét", "51 hét", "52 hét", "53 hét"}));
        form->msturomezonev->setEditText("Név");
        form->chooseFilterField();
        form->applyFilter();
        EXPECT_EQ(form->Table1->recordCount(), 9);
        EXPECT_TRUE(modal.messages.empty());
        // 2021 has no week 53: it gives no dates and cannot be chosen.
        form->Table1->last();
        key(form->DBGrid1, Qt::Key_Return);
        // Return and this button are two ways to accept. Each is refused with its own message,
        // hence the count of two.
        form->BitBtn7->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(modal.messages.size(), 2u);
        EXPECT_TRUE(modal.saw("nincs 53. hete"));
        // One row up in the filtered list is week 52, which 2021 does have, so the same key now
        // closes the form.
        form->Table1->prior();
        key(form->DBGrid1, Qt::Key_Return);
        return 0;
    });
    EXPECT_TRUE(form->pick());
    EXPECT_EQ(form->betuk->text(), "52 hét");
    EXPECT_EQ(form->field("cdatumig").asString(), "2022.01.02.");
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(form->currentCode(), "52 hét");
        // The filter of the previous opening is gone, while the chosen week is still the current
        // row.
        EXPECT_EQ(form->Table1->recordCount(), 53);
        form->BitBtn9->click();
        return 0;
    });
    form->pick();
    // The fixture's own TearDown resets hangkell but not the year, so the test clears it itself.
    session::current().aktualisev.clear();
}

TEST_F(CodeFormTest, CalendarShowsWeekdaysAndSetsTheYearOnlyOnOk) {
    ScriptedModal modal;
    fixtures::generateCodes(*conn, 7);
    session::current().aktualisev = "2019";
    fnaptar.set(new Tfnaptar);
    std::unique_ptr<Tfnaptar> form(fnaptar());
    ASSERT_TRUE(form->runCreate());
    EXPECT_EQ(form->caption(), "Naptár  ");
    // The codes are month and day without a year, so the leap day has its row even though 2019 has
    // 365 days.
    EXPECT_EQ(form->Table1->recordCount(), 366);
    QStringList popup;
    for (QAction* a : form->PopupMenu1->actions())
        if (!a->isSeparator()) popup << a->text() + " " + a->shortcut().toString();
    EXPECT_EQ(popup, QStringList({"Névnapok,események módósitása Alt+M", "Ablak bezárása II. Return",
                                  "Ablak bezárása Esc"}));

    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(form->cmbaktev->currentText(), "2019");
        EXPECT_EQ(form->currentCode(), "06.03"); // opened on the given day
        EXPECT_EQ(form->field("milyennap").asString(), "Hétfő");
        form->cmbaktev->setEditText("2020");
        // The weekday follows the edited year at once, without leaving the field: 3 June is a
        // Monday in 2019 and a Wednesday in 2020.
        EXPECT_EQ(form->field("milyennap").asString(), "Szerda");
        // Emptied so that the typed "03" starts a new search and lands on the first day of March.
        form->betuk->clear();
        typeText(form->DBGrid1, "03");
        EXPECT_EQ(form->currentCode(), "03.01");
        // The name days of the day: Alt+M, type, Enter.
        key(form->DBGrid1, Qt::Key_M, Qt::AltModifier);
        EXPECT_TRUE(form->dbmnev->hasFocus());
        form->dbmnev->selectAll();
        typeText(form->dbmnev, "Albin");
        key(form->dbmnev, Qt::Key_Return);
        key(form->DBGrid1, Qt::Key_Escape); // "Mégse": the year stays
        return 0;
    });
    EXPECT_FALSE(form->pick("06.03"));
    EXPECT_EQ(session::current().aktualisev, "2019");
    // The name day was stored by its own Enter, so it survives the cancel that discards the year
    // 2020.
    EXPECT_EQ(conn->scalar("SELECT NEV FROM naptar1 WHERE KOD = '03.01'").toString(), "Albin");

    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(form->cmbaktev->currentText(), "2019"); // the current year again
        form->cmbaktev->setEditText("20x0");
        form->BitBtn7->click(); // not a year: refused, the form stays
        EXPECT_TRUE(form->isVisible());
        form->cmbaktev->setEditText("2010");
        // Return in the grid accepts like the OK button, and only now does the session take over
        // the edited year.
        key(form->DBGrid1, Qt::Key_Return);
        return 0;
    });
    EXPECT_TRUE(form->pick());
    EXPECT_EQ(session::current().aktualisev, "2010");
    EXPECT_TRUE(modal.saw("20x0"));
    EXPECT_EQ(Fooldal()->mkodverem, ""); // the calendar leaves it alone
    session::current().aktualisev.clear();
}
