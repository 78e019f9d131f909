// Range lists take their range, work number and day count from the dialog
// they show, never from what an earlier list left in a dialog.
#include "common/datumtol.h"
#include "common/inputdlg1_tapkalk.h"
#include "common/launch.h"
#include "common/registry.h"
#include "lists/norms/register_norms.h"
#include "lists/nutrition/nutrition_launch.h"
#include "listfixture.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"

#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

class PeriodDialogLists : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        datumtol.set(new Tdatumtol);
        inputdlg1_tapkalk.set(new Tinputdlg1_tapkalk);
        registerNutritionListsForms();
        registerNormListsForms();
        conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('100', 'Óvoda'), ('200', 'Iskola')");
        menuLine("2019.06.03", "100", "3 Ebéd", "R1", "Főzelék", 10);
        menuLine("2019.06.04", "100", "3 Ebéd", "R1", "Főzelék", 10);
        menuLine("2019.06.20", "200", "3 Ebéd", "R1", "Főzelék", 10);
        conn->exec("UPDATE etlaptet SET ENERGIA = 4180");
        // What an earlier list left in the dialogs.
        datumtol()->dDatumtol->setDate(QDate(2019, 6, 20));
        inputdlg1_tapkalk()->dDatumtol->setDate(QDate(2019, 6, 20));
        inputdlg1_tapkalk()->dDatumig->setDate(QDate(2019, 7, 19));
        inputdlg1_tapkalk()->mkorcsoport->setText("200");
        inputdlg1_tapkalk()->inputdlg1->setText("30");
        inputdlg1_tapkalk()->Ed_napokszama->setText("30");
        modal.onDialog = [this](QDialog& d) {
            if (auto* p = qobject_cast<report::PreviewDialog*>(&d)) {
                shown << p->document().allTexts();
                return 0;
            }
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override {
        delete datumtol();
        datumtol.set(nullptr);
        delete inputdlg1_tapkalk();
        inputdlg1_tapkalk.set(nullptr);
        ListDb::TearDown();
    }
    // Whichever dialog the list shows is closed with OK on the days and work
    // number the user gives it (a day dialog takes the first day).
    void acceptPeriod(const QDate& from, const QDate& to, const QString& workNumber) {
        modal.dialogs.push_back([=](QDialog& d) {
            if (&d == datumtol()) {
                datumtol()->dDatumtol->setDate(from);
                datumtol()->mkorcsoport->setText(workNumber);
                return int(QDialog::Accepted);
            }
            inputdlg1_tapkalk()->dDatumtol->setDate(from);
            inputdlg1_tapkalk()->dDatumig->setDate(to);
            inputdlg1_tapkalk()->mkorcsoport->setText(workNumber);
            inputdlg1_tapkalk()->bitbtn1Click();
            return int(QDialog::Accepted);
        });
    }
    ScriptedModal modal;
    QStringList shown;
};

TEST_F(PeriodDialogLists, TenDaysByMealTypeListTheShownDialogsRangeAndWorkNumber) {
    acceptPeriod(QDate(2019, 6, 3), QDate(2019, 6, 4), "100");
    ASSERT_TRUE(registry::runLauncher("N267Napitpanyagbevitellistjatktipbontsban1Click"));
    EXPECT_EQ(modal.dialogCount, 2); // the period dialog, the preview
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.contains("2019.06.03. - 2019.06.04.")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("Óvoda")) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.contains("Iskola"));
}

TEST_F(PeriodDialogLists, MaterialUseOverTenDaysIsTitledTenDays) {
    struct Case {
        const char* handler;
        const char* title;
    } cases[] = {
        {"Napianyagkiadsanyagcoportszerint2Click", "10 Napi élelmiszer felhasználás"},
        {"N10napianyagkiadsanyagcoportszerint2Click", "30 Napi élelmiszer felhasználás"},
        {"Napianyagkiadsanyagcoportszerint2Click", "10 Napi élelmiszer felhasználás"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        shown.clear();
        acceptPeriod(QDate(2019, 6, 3), QDate(2019, 6, 4), QString());
        ASSERT_TRUE(registry::runLauncher(QString::fromLatin1(c.handler)));
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.title))) << shown.join('|').toStdString();
    }
}

// The nutrient-period dialog of the material-group lists: its close box (or
// Esc) cancels, OK lists.
TEST_F(PeriodDialogLists, AClosedPeriodDialogListsNothing) {
    for (const char* handler :
         {"Napianyagkiadsanyagcoportszerint2Click", "N272A10napilelmiszerfelhasznlsrtke1Click",
          "N10napianyagkiadsanyagcoportszerint2Click", "N10napianyagkiadsanyagcoportszerint1Click",
          "N442aXnapianyagkiadsanyagcsoportszerintrtkben1Click"}) {
        SCOPED_TRACE(handler);
        shown.clear();
        modal.dialogCount = 0;
        ASSERT_TRUE(registry::runLauncher(QString::fromLatin1(handler)));
        EXPECT_EQ(modal.dialogCount, 1);
        EXPECT_TRUE(shown.isEmpty());
        acceptPeriod(QDate(2019, 6, 3), QDate(2019, 6, 4), QString());
        ASSERT_TRUE(registry::runLauncher(QString::fromLatin1(handler)));
        EXPECT_FALSE(shown.isEmpty());
    }
}

// A work number typed into the period dialog's box counts as the picker's
// choice (its name filled in, its list only); an unknown code is refused by
// name and the dialog comes back.
TEST_F(PeriodDialogLists, ATypedWorkNumberIsThePickersChoiceAndAnUnknownOneIsRefused) {
    inputdlg1_tapkalk()->mkorcsoport_nev->setText("Iskola"); // left by an earlier pick
    acceptPeriod(QDate(2019, 6, 3), QDate(2019, 6, 4), " 100 ");
    modal.answer(QMessageBox::No);
    ASSERT_TRUE(registry::runLauncher("N10napitpanaygbevitellistja1Click"));
    EXPECT_EQ(inputdlg1_tapkalk()->mkorcsoport->text(), "100");
    EXPECT_EQ(inputdlg1_tapkalk()->mkorcsoport_nev->text(), "Óvoda");
    EXPECT_TRUE(shown.contains("Óvoda")) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.contains("Iskola"));

    shown.clear();
    modal.dialogCount = 0;
    acceptPeriod(QDate(2019, 6, 3), QDate(2019, 6, 4), "999");
    ASSERT_TRUE(registry::runLauncher("N10napitpanaygbevitellistja1Click"));
    EXPECT_TRUE(modal.saw("Nincs ilyen munkaszám: 999"));
    EXPECT_EQ(modal.dialogCount, 2); // the dialog again, closed without OK
    EXPECT_TRUE(shown.isEmpty());
}

// Every nutrient list with a work-number box takes a code typed there, or
// picked with ">", as the picker's choice (its name filled in, its list
// only); an unknown code is refused by name, the dialog comes back and
// nothing is asked or printed.
TEST_F(PeriodDialogLists, EveryNutrientDialogTakesAKnownWorkNumberOnly) {
    menuLine("2019.06.03", "200", "3 Ebéd", "R1", "Főzelék", 10);
    issue("19-00001", "2019.06.03", "R1", 10, "100");
    issue("19-00002", "2019.06.03", "R1", 10, "200");
    launch::addPicker("Fmunkaszamok", [](const QString&) {
        launch::PickResult p;
        p.chosen = true;
        p.row.insert("KOD", "100");
        p.row.insert("NEV", "Óvoda");
        return p;
    });
    const struct {
        const char* name;
        const char* handler;
        bool dayDialog;
        bool question; // " Csak az összesen sorokra kiváncsi ?"
    } lists[] = {
        {"2.6.1", "Napitpanaygbevitellistja1Click", true, true},
        {"2.6.2", "N10napitpanaygbevitellistja1Click", false, true},
        {"2.6.3", "N10napitpanaygbevitellistja3Click", false, true},
        {"2.6.6", "N261Napitpanyagbevitellistja1Click", true, false},
        {"2.6.7", "N267Napitpanyagbevitellistjatktipbontsban1Click", false, false},
        {"4.5.1", "Napitpanaygbevitellistja2Click", true, true},
        {"4.5.2", "N10napitpanaygbevitellistja2Click", false, true},
    };
    enum class Way { Typed, Picked, Unknown };
    for (const auto& l : lists)
        for (const Way way : {Way::Typed, Way::Picked, Way::Unknown}) {
            SCOPED_TRACE(std::string(l.name) + (way == Way::Typed    ? " typed"
                                                : way == Way::Picked ? " picked"
                                                                     : " unknown"));
            QLineEdit* box = l.dayDialog ? datumtol()->mkorcsoport : inputdlg1_tapkalk()->mkorcsoport;
            QLineEdit* name =
                l.dayDialog ? datumtol()->mkorcsoport_nev : inputdlg1_tapkalk()->mkorcsoport_nev;
            name->setText("Iskola"); // left by an earlier pick
            acceptPeriod(QDate(2019, 6, 3), QDate(2019, 6, 4),
                         way == Way::Typed     ? " 100 "
                         : way == Way::Unknown ? "999"
                                               : "");
            if (way == Way::Picked) {
                // ">" in the dialog, then OK.
                auto typedOk = std::move(modal.dialogs.back());
                modal.dialogs.back() = [typedOk, l](QDialog& d) {
                    const int result = typedOk(d);
                    if (l.dayDialog)
                        datumtol()->Button2Click();
                    else
                        inputdlg1_tapkalk()->Button2Click();
                    return result;
                };
            }
            if (l.question && way != Way::Unknown) modal.answer(QMessageBox::No);
            shown.clear();
            modal.messages.clear();
            modal.dialogCount = 0;
            ASSERT_TRUE(registry::runLauncher(QString::fromLatin1(l.handler)));
            if (way == Way::Unknown) {
                EXPECT_EQ(modal.texts(), QStringList{"Nincs ilyen munkaszám: 999"});
                EXPECT_EQ(modal.dialogCount, 2); // the dialog again, closed without OK
                EXPECT_TRUE(shown.isEmpty());
                continue;
            }
            EXPECT_EQ(box->text(), "100");
            EXPECT_EQ(name->text(), "Óvoda");
            EXPECT_EQ(modal.messages.size(), l.question ? 1u : 0u) << modal.texts().join('|').toStdString();
            EXPECT_TRUE(shown.contains("Óvoda")) << shown.join('|').toStdString();
            EXPECT_FALSE(shown.contains("Iskola")) << shown.join('|').toStdString();
        }
}

} // namespace
