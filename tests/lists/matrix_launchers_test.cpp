// The menu items of the material matrices and quality lists: dialogs, their
// cancel signs and bad dates, and the previews that follow.
#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/launch.h"
#include "common/munkaszamtolig.h"
#include "common/registry.h"
#include "listfixture.h"
#include "lists/matrix/register_matrix.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// The launchers work on dialogs kept in global holders, so each test gets new ones and a kitchen
// with one menu line. Modal forms don't wait for a user: queued handlers answer the parameter
// dialogs and onDialog answers whatever comes after them.
class MatrixLaunchers : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        datumtol.set(new Tdatumtol);
        datumtolig.set(new Tdatumtolig);
        munkaszamtolig.set(new Tmunkaszamtolig);
        registerMatrixListsForms();
        article("A1", "Liszt", 100);
        recipe("R1", "Főzelék", 10);
        recipeLine("R1", "A1", "Liszt", 2.0);
        // 12.5 portions of a recipe written for 10, on the day that the tests below enter in the
        // dialogs.
        menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Főzelék", 12.5);
    }
    void TearDown() override {
        // The delete needs the pointer still in its holder, so the holders are cleared afterwards;
        // without that the next user would find a deleted dialog.
        delete datumtol();
        delete datumtolig();
        delete munkaszamtolig();
        datumtol.set(nullptr);
        datumtolig.set(nullptr);
        munkaszamtolig.set(nullptr);
        ListDb::TearDown();
    }
    // Queues the answer to one dialog. The callback is copied into the handler, which runs only
    // later, when the launcher opens the dialog.
    void acceptDialog(std::function<void()> set = {}) {
        modal.dialogs.push_back([set](QDialog&) {
            if (set) set();
            return int(QDialog::Accepted);
        });
    }
    // Every further modal form is a preview: its day is kept.
    void countPreviews() {
        modal.onDialog = [this](QDialog& d) {
            auto* p = qobject_cast<report::PreviewDialog*>(&d);
            // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
            // return an int. A form of another kind fails here but is still counted.
            EXPECT_NE(p, nullptr);
            if (p) previewTexts << p->document().allTexts();
            ++previews;
            return 0;
        };
    }
    ScriptedModal modal;
    QStringList previewTexts;
    int previews = 0;
};

// One launcher run opens one preview per day of the range, up to eleven: from 2019.06.01 to
// 2019.06.20 the last one shown is 2019.06.11. A range that ends before it starts opens none.
TEST_F(MatrixLaunchers, DayByDayIssueMatricesFollowTheRange) {
    struct Case {
        const char* what;
        QString from, to;
        int previews;
        QString lastDay;
    };
    const Case cases[] = {
        {"three days", "2019.06.01", "2019.06.03", 3, "2019.06.03"},
        {"twenty days stop at eleven", "2019.06.01", "2019.06.20", 11, "2019.06.11"},
        {"a start after 2019", "2021.03.01", "2021.03.02", 2, "2021.03.02"},
        {"the end before the start", "2019.06.05", "2019.06.01", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        previews = 0;
        previewTexts.clear();
        // Emptied so that a day left by the case before can't satisfy the check of the last day.
        datumtol()->dDatumtol->clear();
        acceptDialog([&] { datumtolig()->setRange(c.from, c.to); });
        countPreviews();
        EXPECT_TRUE(registry::runLauncher("N443ANapianyagkiadsoktblzatosformban1Click"));
        EXPECT_EQ(previews, c.previews);
        if (c.previews) {
            EXPECT_TRUE(previewTexts.contains(c.lastDay));
            EXPECT_EQ(datumtol()->dDatumtol->text(), c.lastDay); // the dialog keeps the last day
        }
    }
    // "Mégse" shows nothing.
    previews = 0;
    // Presses the dialog's own button as well as returning Rejected, so a launcher that looks at
    // either one sees the cancel. The preview counter set in the loop is still in place and would
    // catch a preview.
    modal.dialogs.push_back([](QDialog&) {
        datumtolig()->BitBtn3->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("N443ANapianyagkiadsoktblzatosformban1Click"));
    EXPECT_EQ(previews, 0);
}

// Each handler has to open exactly its number of parameter dialogs and then one preview holding
// the given text.
TEST_F(MatrixLaunchers, EveryItemPreviewsItsList) {
    struct Case {
        const char* handler;
        int dialogs; // parameter dialogs before the preview
        QString text;
    };
    const Case cases[] = {
        {"xxxxx1Click", 1, "Napi anyagkiadások elökalkuláció alapján"},
        {"Napianyagkiszabatsszesitoszloperndezs1Click", 1, "Élelmezési anyagkiszabat"},
        {"N287aNapianyagkiszabatsszestmunkaszmalapjntblzatoselrendezsmax20munkaszm1Click", 2,
         "Munkaszám tartomány: 000 - 999"},
        {"Napianyagkiadsoktblzatosformban1Click", 1,
         "Élelmezési, anyagforgalmazási és kivételezési összesítő cikkszámra összesitve"},
        {"N443Napianyagkiadsoktblzatosformban1Click", 1, "2019.06.03."},
        {"N444Napianyagkiadslistjanapszerint1Click", 1, "[ Reggeli]"},
        {"N212Vltozatossgijellemz1Click", 1, "Havi gyakoriság listája"},
        {"N233Aktulistlapalergnjeineklistja1Click", 0, "Étlap szerinti alregén anyagok listája"},
        {"N9Click", 0, "Anyagok listája tápanyag értékkel"},
        {"N522Teljesanyagtrzslistjatpanyagtartalommal1Click", 0,
         "Anyagok listája allergén és adalék adatokkal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        previews = 0;
        previewTexts.clear();
        // The number queued has to match. With one too few, a parameter dialog reaches the preview
        // handler and fails its cast; with one too many, the preview itself is answered from the
        // queue and never counted. The item with two dialogs gets only a day from these handlers,
        // so its range prints as it stood, 000 - 999.
        for (int i = 0; i < c.dialogs; ++i)
            acceptDialog([] { datumtol()->dDatumtol->setDate(QDate(2019, 6, 3)); });
        countPreviews();
        EXPECT_TRUE(registry::runLauncher(c.handler));
        EXPECT_EQ(previews, 1);
        EXPECT_TRUE(previewTexts.contains(c.text));
    }
}

TEST_F(MatrixLaunchers, AnEmptyDayDialogBuildsNothing) {
    // A marker row: building a list replaces the rows of this table, so finding it at the end
    // proves that no list was built, which the preview count alone wouldn't show.
    conn->exec("INSERT INTO napikiadas_matrix (CIKKSZAM, KESZLET) VALUES ('ELOZO', 1)");
    countPreviews();
    for (const char* handler :
         {"Napianyagkiadsoktblzatosformban1Click", "N443Napianyagkiadsoktblzatosformban1Click",
          "N444Napianyagkiadslistjanapszerint1Click"}) {
        SCOPED_TRACE(handler);
        // The dialog is accepted, not cancelled, so it is the empty day that has to stop the
        // launcher.
        acceptDialog([] { datumtol()->dDatumtol->clear(); });
        EXPECT_TRUE(registry::runLauncher(handler));
    }
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM napikiadas_matrix WHERE CIKKSZAM = 'ELOZO'"), 1);
}

} // namespace
