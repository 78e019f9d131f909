// The menu items of the lists: dialogs, pickers and their cancel signs, bad
// dates, and the preview that follows.
#include "common/datumtol.h"
#include "common/datumtol_etktip.h"
#include "common/datumtolig.h"
#include "common/launch.h"
#include "common/munkaszamtolig.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "lists/rakkeszletlist_nyersanyag_excel.h"
#include "listfixture.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"
#include "support/value_answer.h"

#include <QAccessible>
#include <QElapsedTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// What the pickers answer in these tests.
std::function<launch::PickResult(const QString&)> g_calendar, g_workNumbers;

class Launchers : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        session::current().aktualisev = "2019";
        datumtol.set(new Tdatumtol);
        datumtolig.set(new Tdatumtolig);
        datumtol_etktip.set(new Tdatumtol_etktip);
        munkaszamtolig.set(new Tmunkaszamtolig);
        static bool registered = false;
        if (!registered) {
            registerListsForms();
            launch::addPicker("fnaptar", [](const QString& seed) { return g_calendar(seed); });
            launch::addPicker("Fmunkaszamok", [](const QString& seed) { return g_workNumbers(seed); });
            registered = true;
        }
        g_calendar = g_workNumbers = [](const QString&) { return launch::PickResult(); };
        article("A1", "Liszt", 100);
        recipe("R1", "Főzelék", 10);
        recipeLine("R1", "A1", "Liszt", 2.0);
        menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Főzelék", 12.5);
        menuLine("2019.06.03", "124", "5 Vacsora", "R1", "Főzelék", 12.5);
    }
    void TearDown() override {
        delete datumtol();
        delete datumtolig();
        delete datumtol_etktip();
        delete munkaszamtolig();
        ListDb::TearDown();
    }
    // The next modal form is the dialog: it is accepted as it stands after `set`.
    void acceptDialog(std::function<void()> set = {}) {
        modal.dialogs.push_back([set](QDialog&) {
            if (set) set();
            return int(QDialog::Accepted);
        });
    }
    // The next modal form is a preview: its texts are kept.
    void expectPreview() {
        modal.dialogs.push_back([this](QDialog& d) {
            auto* p = qobject_cast<report::PreviewDialog*>(&d);
            EXPECT_NE(p, nullptr);
            if (p) previewTexts = p->document().allTexts();
            ++previews;
            return 0;
        });
    }
    ScriptedModal modal;
    QStringList previewTexts;
    int previews = 0;
};

TEST_F(Launchers, EveryItemIsRegistered) {
    for (const char* h :
         {"NapianyagkiszabatII1Click", "Napianyagkiszabat1Click", "Napianyagkiszabatcikkszmsszesen1Click",
          "Napianyagkiszabatcikkszmtteles1Click", "Napianyagkiszabatkltsgkalkulci1Click",
          "Napirendelsekdtumtoligsszesitvecikkszmonknt1Click",
          "N291Napirendelsekdtumtolignapokrabontvacikkszmonknt1Click",
          "N292Aa292korbbanelkszitettkimutatsxlsbekiirsa1Click",
          "Korbbanelkszitettkimutatsxlsbekiirsa292pontllelrendezs1Click", "Fzsilap1Click",
          "Fzsilaptteles1Click", "N2103Fzsilapnvresszesitett1Click", "Napianyagkiadslistja1Click",
          "Napianyagkiadslistja2Click"})
        EXPECT_TRUE(registry::hasLauncher(h)) << h;
}

TEST_F(Launchers, CookingSheetFillsTheDayAndPreviews) {
    conn->exec("UPDATE receptfej SET FKOD = 3");
    acceptDialog([] { datumtol()->dDatumtol->setDate(QDate(2019, 6, 3)); });
    expectPreview();
    EXPECT_TRUE(registry::runLauncher("Fzsilap1Click"));
    EXPECT_EQ(num("SELECT FKOD FROM receptfej WHERE KOD = 'R1'"), 24);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(previewTexts.contains("Főzési lap"));
    EXPECT_TRUE(previewTexts.contains("24 adag"));

    // "Mégse" leaves the date empty: nothing is reset or shown.
    conn->exec("UPDATE receptfej SET FKOD = 3");
    modal.dialogs.push_back([](QDialog&) {
        datumtol()->BitBtn3->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("Fzsilap1Click"));
    EXPECT_EQ(num("SELECT FKOD FROM receptfej WHERE KOD = 'R1'"), 3);
    EXPECT_EQ(previews, 1);
}

TEST_F(Launchers, ABadDateIsNamedAndNothingIsShown) {
    g_calendar = [](const QString& seed) {
        EXPECT_EQ(seed, QDate::currentDate().toString("MM.dd"));
        launch::PickResult r;
        r.chosen = true;
        r.row = {{"KOD", "02.30"}};
        return r;
    };
    EXPECT_TRUE(registry::runLauncher("Napianyagkiadslistja2Click"));
    EXPECT_TRUE(modal.saw("Hibás dátum: 2019.02.30"));
    EXPECT_EQ(modal.dialogCount, 0);

    // A cancelled calendar shows nothing either; a chosen day previews.
    g_calendar = [](const QString&) { return launch::PickResult(); };
    EXPECT_TRUE(registry::runLauncher("Napianyagkiadslistja2Click"));
    EXPECT_EQ(modal.dialogCount, 0);
    g_calendar = [](const QString&) {
        launch::PickResult r;
        r.chosen = true;
        r.row = {{"KOD", "06.03"}};
        return r;
    };
    expectPreview();
    EXPECT_TRUE(registry::runLauncher("Napianyagkiadslistja2Click"));
    EXPECT_TRUE(previewTexts.contains("2019.06.03"));
}

TEST_F(Launchers, TheDaysIssueListOpensOnToday) {
    // Today's month and day, whatever day the last documents carry.
    issue("19-00001", "2019.05.20", "R1", 10);
    issue("19-00002", "2019.06.04", "R1", 10);
    QString seed;
    g_calendar = [&seed](const QString& s) {
        seed = s;
        return launch::PickResult();
    };
    EXPECT_TRUE(registry::runLauncher("Napianyagkiadslistja2Click"));
    EXPECT_EQ(seed, QDate::currentDate().toString("MM.dd"));
    EXPECT_EQ(previews, 0);
}

// "Mégse" (or Esc) leaves the range the dialog showed, never a sign of its
// own: the next list of the dialog opens on real dates, and a period
// without menus says so instead of ending without a word.
TEST_F(Launchers, ACancelLeavesTheShownRangeAndAnEmptyPeriodIsSaid) {
    datumtolig()->setRange("2019.06.01", "2019.06.30");
    modal.dialogs.push_back([](QDialog&) {
        datumtolig()->setRange("2019.08.01", "2019.08.31");
        datumtolig()->BitBtn3->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("Napirendelsekdtumtoligsszesitvecikkszmonknt1Click"));
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(modal.messages.empty());
    const struct {
        const char* handler;
        const char* shown; // what the dialog opens on
    } runs[] = {
        {"N291Napirendelsekdtumtolignapokrabontvacikkszmonknt1Click", "2019.06.01 2019.06.30"},
        {"Napirendelsekdtumtoligsszesitvecikkszmonknt1Click", "2019.07.01 2019.07.31"}, // the last OK
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.handler);
        QString shown;
        modal.messages.clear();
        acceptDialog([&] {
            shown = datumtolig()->Datumtol->text() + " " + datumtolig()->Datumig->text();
            datumtolig()->setRange("2019.07.01", "2019.07.31"); // no menus
        });
        EXPECT_TRUE(registry::runLauncher(run.handler));
        EXPECT_EQ(shown, run.shown);
        EXPECT_EQ(previews, 0);
        EXPECT_EQ(modal.texts(), QStringList{"Nincs nyomtatható sor."});
    }
}

// The plain day dialog opens without a date: OK without one says that no
// list is made; "Mégse" is its own answer; a day without issues prints its
// list with the total 0.
TEST_F(Launchers, TheDayIssueListNeverEndsWithoutAWord) {
    issue("19-00001", "2019.06.03", "R1", 10);
    issueLine("19-00001", "A1", 2.0, 100);
    datumtol()->dDatumtol->clear();
    acceptDialog();
    EXPECT_TRUE(registry::runLauncher("Napianyagkiadslistja1Click"));
    EXPECT_EQ(modal.texts(), QStringList{"Nincs megadva a nap; a lista nem készül el."});
    EXPECT_EQ(previews, 0);

    modal.messages.clear();
    modal.dialogs.push_back([](QDialog&) {
        datumtol()->dDatumtol->setDate(QDate(2019, 6, 3));
        datumtol()->BitBtn3->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("Napianyagkiadslistja1Click"));
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(previews, 0);

    for (const auto& [day, total] :
         {std::pair{QDate(2019, 6, 3), "200,00 Ft"}, {QDate(2019, 6, 4), "0,00 Ft"}}) {
        acceptDialog([day = day] { datumtol()->dDatumtol->setDate(day); });
        expectPreview();
        EXPECT_TRUE(registry::runLauncher("Napianyagkiadslistja1Click"));
        EXPECT_TRUE(previewTexts.contains(total)) << previewTexts.join('|').toStdString();
    }
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(Launchers, ACancelledRangeResetsNothing) {
    conn->exec("UPDATE cikktorzs SET RAKMIN = 5000");
    modal.dialogs.push_back([](QDialog&) {
        datumtolig()->BitBtn3->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("Napirendelsekdtumtoligsszesitvecikkszmonknt1Click"));
    EXPECT_EQ(num("SELECT RAKMIN FROM cikktorzs"), 5000);
    EXPECT_EQ(modal.dialogCount, 1);

    acceptDialog([] { datumtolig()->setRange("2019.06.01", "2019.06.30"); });
    expectPreview();
    EXPECT_TRUE(registry::runLauncher("Napirendelsekdtumtoligsszesitvecikkszmonknt1Click"));
    EXPECT_EQ(num("SELECT RAKMIN FROM cikktorzs"), 5000); // 2 / 10 x 25 x 1000
    EXPECT_TRUE(previewTexts.contains("2019.06.01 - 2019.06.30"));
}

TEST_F(Launchers, VoucherTakesTheTickedMealsAndTheWorkNumberRange) {
    acceptDialog([] {
        datumtol_etktip()->dDatumtol->setDate(QDate(2019, 6, 3));
        datumtol_etktip()->Checkv->setChecked(false);
    });
    acceptDialog([] { munkaszamtolig()->Edig->setText("123"); });
    expectPreview();
    EXPECT_TRUE(registry::runLauncher("Napianyagkiszabatcikkszmsszesen1Click"));
    EXPECT_DOUBLE_EQ(num("SELECT SZAM1 FROM cikktorzs WHERE KOD = 'A1'"), 2.5);
    EXPECT_TRUE(previewTexts.contains("Feldolgozott étkezések:  Reggeli Tizórai Ebéd Uzsonna"));
    EXPECT_TRUE(previewTexts.contains("000 - 123"));
}

// The voucher's day with its meals and the work-number range, answered as
// values: the list counts the meals and work numbers they chose, and both
// dialogs show the values next time.
TEST_F(Launchers, TheVoucherIsMadeOfTheDayAndWorkNumberRangeAnswered) {
    DayValue day = DayValue::of(QDate(2019, 6, 3));
    day.meals.lunch = false;
    const WorkNumberRange workNumbers{"123", "124"};
    modal.dialogs.push_back([day](QDialog& d) { return answerWith(d, day); });
    modal.dialogs.push_back([workNumbers](QDialog& d) { return answerWith(d, workNumbers); });
    expectPreview();
    EXPECT_TRUE(registry::runLauncher("Napianyagkiszabatcikkszmsszesen1Click"));
    EXPECT_DOUBLE_EQ(num("SELECT SZAM1 FROM cikktorzs WHERE KOD = 'A1'"), 2.5); // the dinner of 124 only
    EXPECT_TRUE(previewTexts.contains("Feldolgozott étkezések:  Reggeli Tizórai Uzsonna Vacsora"))
        << previewTexts.join('|').toStdString();
    EXPECT_TRUE(previewTexts.contains("123 - 124"));
    EXPECT_EQ(datumtol_etktip()->value().day, QDate(2019, 6, 3));
    EXPECT_FALSE(datumtol_etktip()->value().meals.lunch);
    EXPECT_EQ(munkaszamtolig()->value(), workNumbers);

    // A work-number range that leaves out the day's work numbers counts nothing.
    modal.dialogs.push_back([day](QDialog& d) { return answerWith(d, day); });
    modal.dialogs.push_back([](QDialog& d) { return answerWith(d, WorkNumberRange{"200", "300"}); });
    modal.dialogs.push_back([](QDialog&) { return 0; });
    EXPECT_TRUE(registry::runLauncher("Napianyagkiszabatcikkszmsszesen1Click"));
    EXPECT_DOUBLE_EQ(num("SELECT SZAM1 FROM cikktorzs WHERE KOD = 'A1'"), 0);
}

// A range answered as a value is the period of the list; closed without OK,
// the dialog shows that range again.
TEST_F(Launchers, TheRangeAnsweredIsThePeriodAndShownAgainAfterACancel) {
    const RangeValue june = RangeValue::of(QDate(2019, 6, 1), QDate(2019, 6, 30));
    modal.dialogs.push_back([june](QDialog& d) { return answerWith(d, june); });
    expectPreview();
    EXPECT_TRUE(registry::runLauncher("Napirendelsekdtumtoligsszesitvecikkszmonknt1Click"));
    EXPECT_TRUE(previewTexts.contains("2019.06.01 - 2019.06.30"));
    RangeValue shown;
    modal.dialogs.push_back([&shown](QDialog&) {
        shown = datumtolig()->value();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("N291Napirendelsekdtumtolignapokrabontvacikkszmonknt1Click"));
    EXPECT_EQ(shown, june);
    EXPECT_EQ(datumtolig()->value(), june);
    EXPECT_EQ(previews, 1);
}

TEST_F(Launchers, LandscapeSheetAlwaysCoversSeventeenDays) {
    acceptDialog([] { datumtolig()->setRange("2019.06.01", "2019.06.05"); });
    modal.dialogs.push_back([](QDialog& d) {
        auto* form = dynamic_cast<NeedSheetForm*>(&d);
        EXPECT_NE(form, nullptr);
        if (form) {
            form->BitBtn1Click();
            EXPECT_EQ(form->StringGrid1->columnCount(), 17 + 7);
            EXPECT_EQ(form->StringGrid1->item(2, 0)->text(), "2019.06.01 - 2019.06.17");
        }
        return 0;
    });
    EXPECT_TRUE(registry::runLauncher("Korbbanelkszitettkimutatsxlsbekiirsa292pontllelrendezs1Click"));
    EXPECT_EQ(datumtolig()->Datumig->text(), "2019.06.17");
}

TEST_F(Launchers, AMonthSheetThatAScreenReaderWalkedClosesAtOnce) {
    // The landscape sheet holds 1000 rows of 17 day columns and 7 more.
    acceptDialog([] { datumtolig()->setRange("2019.06.01", "2019.06.30"); });
    QElapsedTimer clock;
    modal.dialogs.push_back([&clock](QDialog& d) {
        auto* form = dynamic_cast<NeedSheetForm*>(&d);
        EXPECT_NE(form, nullptr);
        if (!form) return 0;
        form->BitBtn1Click();
        form->show();
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->StringGrid1);
        EXPECT_NE(grid, nullptr);
        int cells = 0;
        for (int i = 0; grid && i < grid->childCount(); ++i)
            if (QAccessibleInterface* cell = grid->child(i)) {
                cell->text(QAccessible::Name);
                ++cells;
            }
        EXPECT_GE(cells, 1000 * 24);
        clock.start();
        return 0;
    });
    EXPECT_TRUE(registry::runLauncher("Korbbanelkszitettkimutatsxlsbekiirsa292pontllelrendezs1Click"));
    ASSERT_TRUE(clock.isValid());
    // Well under a second here; a grid that drops its cells before its model
    // takes minutes. The bound leaves room for a slow, busy machine.
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace
