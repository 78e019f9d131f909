/*
 * Checks how the date dialogs turn year, month, quarter and calendar choices into dates, first in
 * the plain date functions and then in the forms. The forms' handlers are mostly called directly,
 * while a dialog that runs modally is answered by a function queued beforehand in the scripted
 * modal. The forms and the launch functions meet in shared state: the session's year and open
 * month, and the global dialog handles. That state has to be set before the dialog that reads it
 * is opened.
 */
#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/dialogdates.h"
#include "common/evho.h"
#include "common/inputdlg1_tapkalk.h"
#include "common/launch.h"
#include "common/settings.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The three overloads bring every kind of result to one string, with "none" for a missing value,
// so that one table can hold ranges, keys and single days.
QString show(const std::optional<dialogdates::Range>& r) {
    return r ? r->from + " - " + r->to : "none";
}
QString show(const std::optional<QString>& s) {
    return s.value_or("none");
}
QString show(const std::optional<QDate>& d) {
    return d ? d->toString("yyyy.MM.dd") : "none";
}

TEST(DialogDates, PeriodsFromTheBoxes) {
    using namespace dialogdates;
    // Months and quarters given as numbers are positions in a box and count from 0: month 1 is
    // February, quarter 3 begins in October, and month 12 is the empty item behind December.
    // Months given as text count from 1, so "03" is March. A week runs to the same weekday, 28
    // June to 5 July, and daysBetween leaves out one end: 1 to 10 June is 9.
    const struct {
        const char* name;
        std::function<QString()> actual;
        const char* expected;
    } cases[] = {
        {"february of a leap year", [] { return show(monthRange("2020", 1)); }, "2020.02.01 - 2020.02.29"},
        {"february of a common year", [] { return show(monthRange("2019", 1)); }, "2019.02.01 - 2019.02.28"},
        {"december", [] { return show(monthRange("2019", 11)); }, "2019.12.01 - 2019.12.31"},
        {"empty thirteenth month item", [] { return show(monthRange("2019", 12)); }, "none"},
        {"first quarter", [] { return show(quarterRange("2019", 0)); }, "2019.01.01 - 2019.03.31"},
        {"second quarter", [] { return show(quarterRange("2019", 1)); }, "2019.04.01 - 2019.06.30"},
        {"fourth quarter", [] { return show(quarterRange("2019", 3)); }, "2019.10.01 - 2019.12.31"},
        {"whole year", [] { return show(wholeYear("2019")); }, "2019.01.01 - 2019.12.31"},
        {"calendar week", [] { return show(std::optional(weekFrom(QDate(2019, 6, 28)))); },
         "2019.06.28 - 2019.07.05"},
        {"open month", [] { return show(monthOfKey("2026.12")); }, "2026.12.01 - 2026.12.31"},
        {"open month of a leap february", [] { return show(monthOfKey("2024.02")); },
         "2024.02.01 - 2024.02.29"},
        {"no month key", [] { return show(monthOfKey("2026.13")); }, "none"},
        {"first of march", [] { return show(monthStart("2019", 2)); }, "2019.03.01"},
        {"quarter start", [] { return show(quarterStart("2019", 2)); }, "2019.07.01"},
        {"two-digit year", [] { return show(monthStart("19", 2)); }, "none"},
        {"closed day before march", [] { return show(lastDayBefore("2019", "03")); }, "2019.02.28"},
        {"closed day before january", [] { return show(lastDayBefore("2019", "01")); }, "2018.12.31"},
        {"closed day in a leap year", [] { return show(lastDayBefore("2020", "03")); }, "2020.02.29"},
        {"month 13", [] { return show(lastDayBefore("2019", "13")); }, "none"},
        {"month key", [] { return show(monthKey("2019", "05 Május")); }, "2019.05"},
        {"month key of the empty item", [] { return show(monthKey("2019", "")); }, "none"},
        {"days 1st to 10th",
         [] { return QString::number(daysBetween(QDate(2019, 6, 1), QDate(2019, 6, 10))); }, "9"},
        {"equal days", [] { return QString::number(daysBetween(QDate(2019, 6, 1), QDate(2019, 6, 1))); },
         "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call is made here and not while the table is built, so a failure is reported under
        // the name of its case.
        EXPECT_EQ(c.actual(), QString::fromUtf8(c.expected));
    }
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The current year is set for each test anew; the dates expected below, such as 2019.01.01
        // after a change of year, rest on it.
        session::current().aktualisev = "2019";
        datumtol.set(new Tdatumtol);
    }
    void TearDown() override { delete datumtol(); }
    ScriptedModal modal;
};

TEST_F(DialogTest, DayDialogYearSnapsBackAndMonthAndQuarterGiveFirstDays) {
    datumtol()->dDatumtol->setDate(QDate(2019, 6, 2));
    datumtol()->ev->setCurrentText("2021"); // a year picked from the list does not stick
    // Two effects in one call: the box goes back to the session's 2019, and the date moves from 2
    // June to the first day of that year.
    datumtol()->evChange();
    EXPECT_EQ(datumtol()->ev->currentText(), "2019");
    EXPECT_EQ(datumtol()->dDatumtol->text(), "2019.01.01");
    datumtol()->honapok->setCurrentIndex(2);
    datumtol()->honapokChange();
    EXPECT_EQ(datumtol()->dDatumtol->text(), "2019.03.01");
    // Quarters count from 0, so position 3 starts in month 3 * 3 + 1 = 10.
    datumtol()->negyedev->setCurrentIndex(3);
    datumtol()->negyedevChange();
    EXPECT_EQ(datumtol()->dDatumtol->text(), "2019.10.01");
    datumtol()->honapok->setCurrentIndex(12); // the empty item changes nothing
    datumtol()->honapokChange();
    EXPECT_EQ(datumtol()->dDatumtol->text(), "2019.10.01");
}

TEST_F(DialogTest, DayPreambleProposesTodayHidesTheFieldAndStopsOnCancel) {
    datumtol()->dDatumtol->clear();
    bool fieldHidden = false;
    // The queued function plays the user: it runs while the dialog is open, and its return value
    // is the dialog's result. The field's visibility has to be read in here, because the preamble
    // shows the field again before it returns. isVisibleTo() asks about the widget's own state
    // inside the form, whether or not the form is on screen.
    modal.dialogs.push_back([&](QDialog&) {
        fieldHidden =
            !datumtol()->mkorcsoport->isVisibleTo(datumtol()) && datumtol()->Button2->isVisibleTo(datumtol());
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(launch::dayDialog(launch::Hide::Field));
    EXPECT_TRUE(fieldHidden);
    EXPECT_TRUE(datumtol()->mkorcsoport->isVisibleTo(datumtol()));
    EXPECT_EQ(datumtol()->dDatumtol->date(), QDate::currentDate());

    modal.dialogs.push_back([&](QDialog&) {
        datumtol()->BitBtn3->click(); // "Mégse" empties the date
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(launch::plainDayDialog());
    // An emptied date field still returns a text, with a blank where the year would start. Code
    // that looks for a missing date has to look for that blank and not for an empty string.
    EXPECT_TRUE(datumtol()->dDatumtol->text().startsWith(' '));
}

TEST_F(DialogTest, RangeDialogMonthCalendarPickersAndCancel) {
    Tdatumtolig d;
    d.ev->setCurrentText("2020");
    d.honapok->setCurrentIndex(1);
    d.honapokChange();
    EXPECT_EQ(d.Datumtol->text() + " " + d.Datumig->text(), "2020.02.01 2020.02.29");
    d.MonthCalendar1->setSelectedDate(QDate(2019, 6, 28));
    // The calendar gives a start day, and the range ends seven days later, as weekFrom does.
    d.MonthCalendar1Pick();
    EXPECT_EQ(d.Datumtol->text() + " " + d.Datumig->text(), "2019.06.28 2019.07.05");

    bool cancel = false;
    // The picker reads the flag when it is called, so setting it later turns the next pick into a
    // cancelled one. The row is filled even then, which shows that the dialog has to go by
    // "chosen" and not by the presence of a row.
    launch::addPicker("Fmunkaszamok", [&](const QString&) {
        launch::PickResult r;
        r.chosen = !cancel;
        r.row = {{"KOD", "00012"}, {"NEV", "Konyha"}};
        return r;
    });
    launch::addPicker("hetek", [](const QString&) {
        launch::PickResult r;
        r.chosen = true;
        // The picked dates end in a dot; the date fields show them without it.
        r.row = {{"CDATUMTOL", "2019.09.02."}, {"CDATUMIG", "2019.09.08."}};
        return r;
    });
    // The same picked row gives two texts: this handler shows a code of three characters, "000",
    // while mkorcsoportClick shows the whole "00012".
    d.Button3Click();
    EXPECT_EQ(d.mkorcsoport->text(), "000 Konyha");
    d.mkorcsoportClick();
    EXPECT_EQ(d.mkorcsoport->text(), "00012 Konyha");
    cancel = true;
    // A text of its own, so that the check can tell a field left alone from one filled again with
    // the earlier pick.
    d.mkorcsoport->setText("01");
    d.Button3Click();
    EXPECT_EQ(d.mkorcsoport->text(), "01");
    d.Button1Click();
    EXPECT_EQ(d.Datumtol->text() + " " + d.Datumig->text(), "2019.09.02 2019.09.08");

    // "Mégse" leaves no sign of its own in the dates: without a range shown
    // at opening they become the open month.
    session::current().akthonap = "2019.05";
    d.BitBtn3Click();
    EXPECT_EQ(d.Datumtol->text() + " " + d.Datumig->text(), "2019.05.01 2019.05.31");
}

TEST_F(DialogTest, RangeDialogShowsItsLastRangeAgainUntilTheYearBoxIsEntered) {
    Tdatumtolig d;
    d.setRange("2019.03.01", "2019.03.31");
    QString shown, entered;
    modal.dialogs.push_back([&](QDialog&) {
        // Lets the events of the opening run before the dates are read, so what is read is the
        // state the user would see.
        QApplication::processEvents();
        shown = d.Datumtol->text() + " " + d.Datumig->text();
        // Entering the year box alone, without choosing anything, replaces March by the whole
        // year.
        d.ev->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        entered = d.Datumtol->text() + " " + d.Datumig->text();
        return int(QDialog::Accepted);
    });
    d.showModal();
    EXPECT_EQ(shown, "2019.03.01 2019.03.31");
    EXPECT_EQ(entered, "2019.01.01 2019.12.31");

    // The stock card's preamble always proposes the whole current year.
    d.setRange("2019.03.01", "2019.03.31");
    // The preamble finds its dialog through this global handle. It points to a local object here,
    // so it is set back to null before the object goes out of scope.
    datumtolig.set(&d);
    modal.dialogs.push_back([&](QDialog&) {
        shown = d.Datumtol->text() + " " + d.Datumig->text();
        return int(QDialog::Accepted);
    });
    launch::yearRangeDialog();
    datumtolig.set(nullptr);
    EXPECT_EQ(shown, "2019.01.01 2019.12.31");
}

TEST_F(DialogTest, NutrientPeriodCountsDaysAndKeepsChosenDates) {
    inputdlg1_tapkalk.set(new Tinputdlg1_tapkalk);
    launch::nutrientPeriodDialog(30, "30", "30");
    const QDate today = QDate::currentDate();
    EXPECT_EQ(inputdlg1_tapkalk()->dDatumtol->date(), today);
    EXPECT_EQ(inputdlg1_tapkalk()->dDatumig->date(), today.addDays(30));
    EXPECT_EQ(inputdlg1_tapkalk()->Ed_napokszama->text(), "30");

    inputdlg1_tapkalk()->dDatumtol->setDate(QDate(2019, 6, 1));
    // Changing a date counts the days again without a further call: 1 to 10 June gives 9.
    inputdlg1_tapkalk()->dDatumig->setDate(QDate(2019, 6, 10));
    EXPECT_EQ(inputdlg1_tapkalk()->Ed_napokszama->text(), "9");
    // Had the 10 been counted from the start day, the end would become 11 June; it stays at 10
    // June because the dates were already chosen.
    launch::nutrientPeriodDialog(10); // a chosen start stays
    EXPECT_EQ(inputdlg1_tapkalk()->dDatumig->date(), QDate(2019, 6, 10));
    // The start day goes into the dialog behind datumtol(), which the fixture has created.
    inputdlg1_tapkalk()->bitbtn1Click(); // OK hands the start day on
    EXPECT_EQ(datumtol()->dDatumtol->text(), "2019.06.01");
    delete inputdlg1_tapkalk();
}

TEST_F(DialogTest, ExaminedMonthOpensOnTheMonthAndOkStoresIt) {
    Tevho d;
    // The list of years ends with the one after the current year.
    EXPECT_EQ(d.sev->itemText(d.sev->count() - 1), QString::number(QDate::currentDate().year() + 1));
    session::current().akthonap = "2019.05";
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(d.sev->currentText(), "2019");
        EXPECT_EQ(d.sho->currentText(), QString::fromUtf8("05 Május"));
        // Only the year is changed. The month stays at "05 Május", so OK has to store "2018.05",
        // made from both boxes.
        d.sev->setCurrentIndex(d.sev->findText("2018"));
        d.honapValtozas();
        d.bitbtn1Click();
        return int(QDialog::Accepted);
    });
    d.showModal();
    EXPECT_EQ(session::current().akthonap, "2018.05");
}

} // namespace
