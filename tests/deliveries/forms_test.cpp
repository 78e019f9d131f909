// The delivery forms from their launchers: a new place through its dialog,
// the planner's grid saved, a document corrected in the line editor.
#include "common/datumtol.h"
#include "common/datumtol_etktip_kisz.h"
#include "common/launch.h"
#include "common/registry.h"
#include "deliveryfixture.h"
#include "lists/deliveries/fkiszallitas_szerkesztes.h"
#include "lists/deliveries/fmunkaszamra_kia_kiszal.h"
#include "lists/deliveries/kiszallitasok.h"
#include "lists/deliveries/mszkiimp_kiszal.h"
#include "lists/deliveries/register_deliveries.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

using namespace deliverytest;

namespace {

class Forms : public DeliveryDb {
  protected:
    void SetUp() override {
        DeliveryDb::SetUp();
        datumtol.set(new Tdatumtol);
        datumtol_etktip_kisz.set(new Tdatumtol_etktip_kisz);
        static bool registered = false;
        if (!registered) {
            registerDeliveriesForms();
            registered = true;
        }
    }
    void TearDown() override {
        delete datumtol();
        delete datumtol_etktip_kisz();
        DeliveryDb::TearDown();
    }
    ScriptedModal modal;
};

TEST_F(Forms, EveryLauncherIsRegistered) {
    for (const char* h : {"N118Lehetsgeskiszlltsoktblzata1Click", "Button7Click", "Button_kisz_1vClick",
                          "Button_kisz_2vClick", "Button_kiszallitas_szerkeszteseClick"})
        EXPECT_TRUE(registry::hasLauncher(h)) << h;
}

TEST_F(Forms, NewPlaceGetsTheNextNumberAndADoubledNumberIsRefused) {
    place("00001");
    place("00007");
    QString proposed;
    modal.dialogs.push_back([&](QDialog& d) {
        auto* form = qobject_cast<Tkiszallitasok*>(&d);
        EXPECT_NE(form, nullptr);
        if (!form) return 0;
        form->Table1->first(); // the cursor on the first row: the proposal still follows the highest
        modal.dialogs.push_back([&](QDialog& dialog) {
            auto* imp = qobject_cast<TKiszallitasimp*>(&dialog);
            EXPECT_NE(imp, nullptr);
            if (!imp) return 0;
            proposed = imp->edkod->text();
            imp->ednev->setText("Új óvoda");
            emit imp->ednev->textEdited("Új óvoda");
            imp->BitBtn1->click();
            return int(QDialog::Accepted);
        });
        form->BitBtn3->click();
        // The same number typed again is refused with a message.
        modal.dialogs.push_back([&](QDialog& dialog) {
            auto* imp = qobject_cast<TKiszallitasimp*>(&dialog);
            if (!imp) return 0;
            imp->edkod->setText("00001");
            emit imp->edkod->textEdited("00001");
            imp->BitBtn1->click();
            return int(QDialog::Accepted);
        });
        form->BitBtn3->click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(registry::runLauncher("Button7Click"));
    EXPECT_EQ(proposed, "00008");
    EXPECT_EQ(num("SELECT COUNT(*) FROM kiszallitasok"), 3);
    EXPECT_EQ(str("SELECT NEV FROM kiszallitasok WHERE KOD = '00008'"), "Új óvoda");
    EXPECT_TRUE(modal.saw("már szerepel")) << modal.texts().join('|').toStdString();
}

TEST_F(Forms, PlannerSavesTheGridOfTheChosenDayAndMeals) {
    workNumber("001", "Óvoda");
    place("00001");
    place("00002");
    recipe("R1", "Gulyás", 0.5);
    menuLine("2018.01.08", "001", "3 Ebéd ", "R1", "Gulyás", 20);
    modal.dialogs.push_back([](QDialog&) {
        datumtol_etktip_kisz()->dDatumtol->setDate(QDate(2018, 1, 8));
        datumtol_etktip_kisz()->Checkr->setChecked(false);
        return int(QDialog::Accepted);
    });
    modal.dialogs.push_back([&](QDialog& d) {
        auto* planner = qobject_cast<TFkiszallitas_szerkesztes*>(&d);
        EXPECT_NE(planner, nullptr);
        if (!planner) return 0;
        EXPECT_TRUE(planner->caption().contains("2018.01.08."));
        QAbstractItemModel* grid = planner->SGrid1->model();
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->columnCount(), 2);
        EXPECT_FALSE(grid->setData(grid->index(1, 0), "x")); // the place labels stay
        EXPECT_TRUE(grid->setData(grid->index(1, 1), "12"));
        EXPECT_EQ(planner->plan().dishes[0].delivered, 12);
        planner->BitBtn_kiiras->click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(registry::runLauncher("Button_kiszallitas_szerkeszteseClick"));
    EXPECT_EQ(
        num("SELECT KESZLET FROM szerkesztett_kiszallitasok WHERE KISZALLITO = '00002' AND ETK_TIP = 'TEUV'"),
        12);
    EXPECT_EQ(datumtol()->dDatumtol->date(), QDate(2018, 1, 8));
}

TEST_F(Forms, CorrectingInTheEditorRecomputesTheTotalAndSavesTheLines) {
    place("00001", "Napsugár");
    recipe("R1", "Gulyás", 0.25, 1);
    headV2("18.01.0800001E-1402");
    lineV2("18.01.0800001E-1402", "R1", 5);
    modal.dialogs.push_back([&](QDialog& d) {
        auto* browser = qobject_cast<Tfmunkaszamra_kia_kiszal*>(&d);
        EXPECT_NE(browser, nullptr);
        if (!browser) return 0;
        EXPECT_EQ(browser->DBGrid2->rowCount(), 1);
        modal.dialogs.push_back([](QDialog& e) {
            auto* editor = qobject_cast<Tmszkiimp_kiszal*>(&e);
            EXPECT_NE(editor, nullptr);
            if (!editor) return 0;
            EXPECT_EQ(editor->DBGrid1->rowCount(), 40);
            editor->DBGrid1->item(0, 6)->setText("40");
            editor->DBGrid1->item(0, 7)->setText("0,25");
            editor->DBGrid1->item(0, 12)->setText("1");
            editor->enterInCell(0, 6);
            EXPECT_EQ(editor->DBGrid1->item(0, 9)->text(), "10");
            editor->BitBtrendben->click();
            return int(QDialog::Accepted);
        });
        browser->BitBtn3->click();
        EXPECT_EQ(browser->DBGrid2->item(0, 5)->text(), "10");
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(registry::runLauncher("Button_kisz_2vClick"));
    EXPECT_EQ(num("SELECT KESZLET FROM mktet_kiszal2"), 10);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal2"), 1);
    EXPECT_TRUE(modal.saw("1 tétel"));
}

} // namespace
