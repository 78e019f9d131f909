// The nutrient menu items: cancelled dialogs, bad day counts, the chart
// form, and the day editor's nutrient summary.
#include "common/datumtol.h"
#include "common/inputdlg1_tapkalk.h"
#include "common/registry.h"
#include "lists/nutrition/nutrition_launch.h"
#include "lists/nutrition/tdiagram.h"
#include "listfixture.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"

#include <QMessageBox>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

class NutritionLaunchers : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        datumtol.set(new Tdatumtol);
        inputdlg1_tapkalk.set(new Tinputdlg1_tapkalk);
        registerNutritionListsForms();
        menuLine("2019.06.03", "100", "3 Ebéd", "R1", "Főzelék", 10);
        menuLine("2019.06.04", "100", "3 Ebéd", "R1", "Főzelék", 10);
        conn->exec("UPDATE etlaptet SET ENERGIA = 8360, CUKOR = 20");
        conn->exec(
            "INSERT INTO munkaszamok (kod, nev, ener_tol, ener_ig) VALUES ('100', 'Óvoda', 1500, 2500)");
    }
    void TearDown() override {
        delete datumtol();
        datumtol.set(nullptr);
        delete inputdlg1_tapkalk();
        inputdlg1_tapkalk.set(nullptr);
        ListDb::TearDown();
    }
    // The period dialog is closed with OK after its start, end and counts are set.
    void acceptPeriod(const QDate& from, const QDate& to, const QString& count) {
        modal.dialogs.push_back([from, to, count](QDialog&) {
            inputdlg1_tapkalk()->dDatumtol->setDate(from);
            inputdlg1_tapkalk()->dDatumig->setDate(to);
            inputdlg1_tapkalk()->bitbtn1Click();
            inputdlg1_tapkalk()->Ed_napokszama->setText(count);
            inputdlg1_tapkalk()->inputdlg1->setText(count);
            return int(QDialog::Accepted);
        });
    }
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

TEST_F(NutritionLaunchers, CancelledOrBadInputOpensNothing) {
    for (const char* h : {"tlapnyomtatsatpanyagenergia1Click", "Napitpanaygbevitellistja1Click",
                          "N10napitpanaygbevitellistja1Click", "N10napitpanaygbevitellistja3Click",
                          "N26210napitpanyagbevitellistja1Click",
                          "N26430napitpanyagbevitellistjadiagram1Click", "N261Napitpanyagbevitellistja1Click",
                          "N267Napitpanyagbevitellistjatktipbontsban1Click", "Napitpanaygbevitellistja2Click",
                          "N10napitpanaygbevitellistja2Click", "Napitpanyagbevitellistja1Click"})
        EXPECT_TRUE(registry::hasLauncher(h)) << h;

    // A cancelled period dialog: no question, no list.
    modal.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(registry::runLauncher("N10napitpanaygbevitellistja1Click"));
    EXPECT_EQ(modal.dialogCount, 1);
    EXPECT_TRUE(modal.messages.empty());

    // A day count that is no number is named; nothing follows.
    acceptPeriod(QDate(2019, 6, 3), QDate(2019, 6, 13), "tíz");
    EXPECT_TRUE(registry::runLauncher("N10napitpanaygbevitellistja1Click"));
    EXPECT_TRUE(modal.saw("Hibás napszám: tíz"));
    EXPECT_EQ(modal.dialogCount, 2);
    EXPECT_EQ(previews, 0);

    // A good range: the question, then the preview of the averaged list.
    acceptPeriod(QDate(2019, 6, 3), QDate(2019, 6, 13), "10");
    modal.answer(QMessageBox::No);
    expectPreview();
    EXPECT_TRUE(registry::runLauncher("N10napitpanaygbevitellistja1Click"));
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(previewTexts.contains("összesen, 2 napra átlagolva")); // the served days
    EXPECT_TRUE(previewTexts.contains("2019.06.03. - 2019.06.13."));
}

// A period list over days without menu lines (or issues) says so instead
// of an empty page; with lines it previews, the totals alone too.
TEST_F(NutritionLaunchers, APeriodWithoutLinesIsSaid) {
    issue("19-00001", "2019.06.03", "R1", 10, "100");
    issueLine("19-00001", "A1", 2.0, 100);
    const struct {
        const char* handler;
        int questions; // the totals question
    } lists[] = {
        {"N10napitpanaygbevitellistja1Click", 1},
        {"N10napitpanaygbevitellistja3Click", 1},
        {"N267Napitpanyagbevitellistjatktipbontsban1Click", 0},
        {"N10napitpanaygbevitellistja2Click", 1},
    };
    for (const auto& l : lists)
        for (const bool totalsOnly : {false, true})
            for (const bool empty : {true, false}) {
                SCOPED_TRACE(std::string(l.handler) + (totalsOnly ? " totals" : "") +
                             (empty ? " empty" : ""));
                const QDate from = empty ? QDate(2019, 7, 1) : QDate(2019, 6, 3);
                acceptPeriod(from, from.addDays(10), "10");
                if (l.questions) modal.answer(totalsOnly ? QMessageBox::Yes : QMessageBox::No);
                if (!empty) expectPreview();
                previews = 0;
                modal.messages.clear();
                EXPECT_TRUE(registry::runLauncher(l.handler));
                EXPECT_EQ(previews, empty ? 0 : 1);
                EXPECT_EQ(modal.saw("Nincs nyomtatható sor."), empty)
                    << modal.texts().join('|').toStdString();
                EXPECT_EQ(modal.messages.size(), size_t(l.questions + (empty ? 1 : 0)));
            }
}

// The chart opens drawn for the work number whose lines its table shows
// (a work number without lines comes first in the grid): a point for every
// day of the range, 0 on the days without lines; another category redraws it.
TEST_F(NutritionLaunchers, TheChartDrawsTheRowsOfItsTable) {
    conn->exec("UPDATE munkaszamok SET id = 5 WHERE kod = '100'");
    conn->exec("INSERT INTO munkaszamok (id, kod, nev) VALUES (1, '050', 'Bölcsőde')");
    const struct {
        const char* name;
        QDate from;
        std::vector<QPointF> days; // (day, kcal) of the green line on the served days
    } cases[] = {
        {"two served days", QDate(2019, 6, 3), {{0, 2000}, {1, 2000}}},
        {"a single day", QDate(2019, 6, 4), {{0, 2000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        acceptPeriod(c.from, c.from.addDays(10), "10");
        QString workNumber, average, title, sugarTitle, lineHeads, firstName;
        int kcalColumn = -1, idColumn = -1;
        std::vector<QPointF> points;
        modal.dialogs.push_back([&](QDialog& d) {
            auto* f = qobject_cast<Tdiagram10*>(&d);
            EXPECT_NE(f, nullptr);
            if (!f) return 0;
            workNumber = f->Table2->field("KOD").asString();
            title = f->Chart1->chart().title;
            points = f->Chart1->chart().series.at(0).points;
            average = f->Ed_atlag->text();
            EXPECT_EQ(f->Chart1->chart().series.at(1).points.front().y(), 2500);
            // The lines' grid: their fields in the table's order, the calculated ones after.
            const QAbstractItemModel* m = f->DBGrid2->model();
            QStringList heads;
            for (int col = 0; col < 5; ++col)
                heads << m->headerData(col, Qt::Horizontal).toString();
            lineHeads = heads.join(',');
            firstName = m->index(0, f->DBGrid2->columnOfField("NEV")).data().toString();
            kcalColumn = f->DBGrid2->columnOfField("energia_kcal");
            idColumn = f->DBGrid2->columnOfField("id");
            f->StringGrid1Click(7);
            sugarTitle = f->Chart1->chart().title;
            return 1;
        });
        EXPECT_TRUE(registry::runLauncher("N26210napitpanyagbevitellistja1Click"));
        EXPECT_EQ(workNumber, "100");
        EXPECT_EQ(lineHeads, "DATUM,MUNKASZAM,ETKNAPSZAK,RECEPTKOD,NEV");
        EXPECT_EQ(firstName, conn->scalar("SELECT NEV FROM etlaptet WHERE DATUM BETWEEN ? AND ? ORDER BY "
                                          "MUNKASZAM, id LIMIT 1",
                                          {c.from, c.from.addDays(10)})
                                 .toString());
        EXPECT_FALSE(firstName.isEmpty());
        EXPECT_GT(kcalColumn, idColumn);
        EXPECT_GE(idColumn, 5);
        EXPECT_EQ(title, "10 napi energia felhasználás");
        std::vector<QPointF> expected;
        for (int d = 0; d <= 10; ++d)
            expected.emplace_back(d, d < int(c.days.size()) ? c.days[size_t(d)].y() : 0);
        EXPECT_EQ(points, expected);
        EXPECT_EQ(average, "2000 (Kcal)"); // over the served days
        EXPECT_EQ(sugarTitle, "10 napi cukor felhasználás");
    }
    // A period without menu lines says so; no chart opens.
    modal.dialogCount = 0;
    acceptPeriod(QDate(2019, 7, 1), QDate(2019, 7, 11), "10");
    EXPECT_TRUE(registry::runLauncher("N26430napitpanyagbevitellistjadiagram1Click"));
    EXPECT_EQ(modal.dialogCount, 1);
    EXPECT_TRUE(modal.saw("nincs étlapsor")) << modal.texts().join('|').toStdString();
}

TEST_F(NutritionLaunchers, TheEditorsSummaryListsTheWorkingDay) {
    modal.answer(QMessageBox::No);
    expectPreview();
    nutrition::previewDayIntake(QDate(2019, 6, 3), "100", "Óvoda");
    EXPECT_EQ(datumtol()->mkorcsoport->text(), "100 Óvoda");
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(previewTexts.contains("Napi energia és tápanyag összesités listája receptúra alapján"));
    EXPECT_TRUE(previewTexts.contains("2000,00"));
    EXPECT_TRUE(previewTexts.contains("1500,00-2500,00"));

    // No working day: nothing.
    nutrition::previewDayIntake(QDate(), "100", "Óvoda");
    EXPECT_EQ(previews, 1);
}

} // namespace
