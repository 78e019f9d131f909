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
#include "support/grid_cells.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

using namespace deliverytest;
using deliveries::lineTable;
using deliveries::Version;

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

// Portions typed into the planner's grid make the documents' lines: the
// generation saves them first. Where nothing can be made, the message says
// why, and no document without lines is written.
TEST_F(Forms, ThePlannersTypedPortionsMakeLinesOrTheMessageSaysWhy) {
    workNumber("001", "Óvoda");
    for (const char* p : {"00001", "00002", "00003"})
        place(p);
    recipe("R1", "Gulyás", 0.5);
    recipe("R2", "Főzelék", 0.25);
    menuLine("2018.01.08", "001", "3 Ebéd ", "R1", "Gulyás", 20);
    menuLine("2018.01.08", "001", "1 Reggeli", "R2", "Főzelék", 20);
    // The day's saved portions belong to lunch alone.
    for (const char* p : {"00001", "00002", "00003"})
        conn->exec(
            "INSERT INTO szerkesztett_kiszallitasok (DATUM, KISZALLITO, RECEPTKOD, KESZLET, DATUM_ETK, "
            "ETK_TIP) VALUES ('2018.01.08', ?, 'R1', 5, '2018.01.08E', 'E')",
            {p});
    TFkiszallitas_szerkesztes planner({QDate(2018, 1, 8), "RE", "00000", "", ""}, "Reggeli,Ebéd,");
    ASSERT_TRUE(planner.runCreate());
    const QString before = checksums();
    modal.answer(QMessageBox::Yes);
    planner.generate();
    EXPECT_TRUE(modal.saw("nincs mentett adag")) << modal.texts().join('|').toStdString();
    EXPECT_TRUE(modal.saw("más étkezés-választással vannak mentve: „E” (Ebéd)."));
    EXPECT_EQ(checksums(), before);

    QAbstractItemModel* grid = planner.SGrid1->model();
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_TRUE(grid->setData(grid->index(0, 1), "12"));
    EXPECT_TRUE(grid->setData(grid->index(0, 2), "3"));
    EXPECT_TRUE(grid->setData(grid->index(2, 1), "7"));
    modal.messages.clear();
    modal.answer(QMessageBox::Yes);
    planner.generate();
    EXPECT_TRUE(modal.saw("mentve: 3 adat")) << modal.texts().join('|').toStdString();
    EXPECT_TRUE(modal.saw("2 bizonylat, 3 tétel"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_kiszal2"), 2);
    EXPECT_EQ(str("SELECT GROUP_CONCAT(CONCAT(AVKOD, ':', CIKKSZAM, '=', ADAGSZAM) ORDER BY AVKOD, CIKKSZAM) "
                  "FROM mktet_kiszal2"),
              "00001:R1=12,00001:R2=3,00003:R1=7");
}

// The line editor of both versions as a cook types into it: a typed recipe
// code is the list's choice (a whole code needs no list, a begun one opens it
// on what was typed, an unknown one is refused by name and the line stays as
// it was), and leaving a cell by Enter, Tab or a click recomputes the line at
// once; the saved lines hold what was typed.
TEST_F(Forms, TheLineEditorTakesWhatWasTypedInBothVersions) {
    using namespace gridcells;
    using Ed = Tmszkiimp_kiszal;
    place("00001", "Napsugár");
    workNumber("001", "Óvoda");
    recipe("00180", "Gulyás", 4.5, 0.01);
    recipe("00181", "Főzelék", 2, 1);
    headV2("18.01.0800001E-1402");
    conn->exec("INSERT INTO mszkifej_kiszal (KOD, AVKOD, DATUM) VALUES ('19-00001', '00001', '2019-06-03')");
    QStringList seeds;
    // The recipe list as the real one behaves: it opens on the first recipe its text begins.
    launch::addPicker(QStringLiteral("receptek"), [&seeds, this](const QString& seed) {
        seeds << seed;
        launch::PickResult r;
        r.row.insert("KOD",
                     str("SELECT KOD FROM receptfej WHERE KOD LIKE ? ORDER BY KOD LIMIT 1", {seed + "%"}));
        r.chosen = !r.kod().isEmpty();
        return r;
    });
    for (Version v : {Version::Second, Version::First})
        for (Leave how : {Leave::Enter, Leave::Tab, Leave::Click}) {
            const bool second = v == Version::Second;
            SCOPED_TRACE(std::string(second ? "second" : "first") + " version, " + name(how));
            conn->exec(QStringLiteral("DELETE FROM %1").arg(lineTable(v)));
            modal.messages.clear();
            seeds.clear();
            modal.dialogs.push_back([&](QDialog& d) {
                auto* browser = qobject_cast<Tfmunkaszamra_kia_kiszal*>(&d);
                EXPECT_NE(browser, nullptr);
                if (!browser) return 0;
                modal.dialogs.push_back([&](QDialog& dialog) {
                    auto* e = qobject_cast<Ed*>(&dialog);
                    EXPECT_NE(e, nullptr);
                    if (!e) return 0;
                    dialog.activateWindow();
                    QApplication::processEvents();
                    db::MemTable& rows = *e->Table1;
                    EXPECT_EQ(rows.recordCount(), 40);
                    rows.first();
                    // A whole code: its recipe without the list, the cursor on the portions.
                    typeCell(*e->DBGrid1, Ed::ColCikkszam, "00180", how);
                    EXPECT_TRUE(seeds.isEmpty());
                    rows.first();
                    EXPECT_EQ(rows.field("NEV").asString(), "Gulyás");
                    if (how != Leave::Click) {
                        EXPECT_EQ(e->column(), int(Ed::ColAdag));
                    }
                    if (!second) {
                        // The first version leaves one portion and the factor to the cook.
                        typeCell(*e->DBGrid1, Ed::ColEgyadag, "4,5", how);
                        rows.first();
                        typeCell(*e->DBGrid1, Ed::ColValto, "0,01", how);
                        rows.first();
                    }
                    typeCell(*e->DBGrid1, Ed::ColAdag, "40", how);
                    // The total at once, and the cursor on the next row's portions.
                    EXPECT_EQ(rows.recNo(), 2);
                    if (how != Leave::Click) {
                        EXPECT_EQ(e->column(), int(Ed::ColAdag));
                    }
                    rows.first();
                    EXPECT_NEAR(rows.field("KESZLET").asFloat(), 1.8, 1e-9);
                    EXPECT_EQ(e->DBGrid1->model()->index(0, Ed::ColKeszlet).data().toString(), "1,8");

                    // An unknown code is refused by name; the line stays as it was.
                    rows.setRecNo(2);
                    typeCell(*e->DBGrid1, Ed::ColCikkszam, "99999", how);
                    EXPECT_TRUE(modal.saw("A(z) „99999” kódú recept nincs a receptek között."));
                    rows.setRecNo(2);
                    EXPECT_EQ(rows.field("CIKKSZAM").asString(), "");
                    EXPECT_EQ(rows.field("NEV").asString(), "");
                    EXPECT_EQ(e->column(), int(Ed::ColCikkszam));
                    // A begun code opens the list on what was typed.
                    typeCell(*e->DBGrid1, Ed::ColCikkszam, "0018", how);
                    EXPECT_EQ(seeds, QStringList{"0018"});
                    rows.setRecNo(2);
                    EXPECT_EQ(rows.field("CIKKSZAM").asString(), "00180");
                    e->okClick();
                    return int(QDialog::Accepted);
                });
                browser->BitBtn3->click();
                return int(QDialog::Accepted);
            });
            EXPECT_TRUE(registry::runLauncher(second ? "Button_kisz_2vClick" : "Button_kisz_1vClick"));
            EXPECT_EQ(
                str(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, '=', ADAGSZAM, '/', ROUND(KESZLET, "
                                   "4)) ORDER BY id) FROM %1")
                        .arg(lineTable(v))),
                // The first version's recipe sets the total to 1: the begun code's line stays.
                second ? "00180=40/1.8000" : "00180=40/1.8000,00180=0/1.0000")
                << modal.texts().join('|').toStdString();
            EXPECT_TRUE(modal.saw("A bizonylat mentve"));
        }
}

} // namespace
