// The fixed-grid weekly prints, read from their page models, and their
// launchers.
#include "common/datumtol.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "fixture.h"
#include "menuprint/etlapnyomkulsomsz.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"

#include <map>
#include <memory>

using namespace menuprint;

namespace {

// The text of the first item of that name; "(none)" when nothing of that name printed.
QString fixedCellText(const report::Document& doc, const QString& name) {
    const auto all = doc.findAll(name);
    // Keeps a cell that the layout does not have apart from one that printed empty, which the
    // expected values below need.
    return all.empty() ? QStringLiteral("(none)") : all.front()->text;
}

// Work number "1", the week of Monday 2019.06.03: every meal on Monday (two
// lunches, lunch B, Utóvacsora, Ebéd C, a meal "x"), a missing recipe on
// Tuesday, lunch on Saturday, breakfast on Sunday and lunch on the next
// Monday; work number "10" has a lunch on Monday.
class FixedGridPrint : public SchemaTest {
  protected:
    // Stores a week in which each line serves a rule of the grid. Codes "1" and "10" are there to
    // show that a short work number is not matched as the beginning of a longer one.
    void SetUp() override {
        SchemaTest::SetUp();
        mptest::addWorkNumber(*conn, "1", "Napsugár Óvoda");
        mptest::addWorkNumber(*conn, "10", "Másik Óvoda");
        // Recipes 00015 and 00099 are left out on purpose. The lines that use them can be named
        // only by the dish name stored in the line.
        const std::map<QString, QString> recipes = {{"00001", "Bableves"},      {"00002", "Rakott krumpli"},
                                                    {"00003", "Gulyás"},        {"00010", "Kakaó"},
                                                    {"00011", "Alma"},          {"00012", "Kifli"},
                                                    {"00013", "Zsíros kenyér"}, {"00014", "Rántott hús"},
                                                    {"00016", "Főzelék"},       {"00017", "Pizza"}};
        for (const auto& [kod, nev] : recipes)
            mptest::addRecipe(*conn, kod, nev);
        // A stored name of "x" means the print must take the name from the recipe. The energy
        // 1234.4 shows the rounding, as it prints as "1 234". The meal "x" has no number at all
        // and is left out like meals 7 and 8.
        mptest::addLines(*conn, {{"2019.06.03", "1", "1 Reggeli", "00010", "x", 400},
                                 {"2019.06.03", "1", "2 Tizórai", "00011", "x", 200},
                                 {"2019.06.03", "1", "3 Ebéd ", "00001", "x", 1234.4},
                                 {"2019.06.03", "1", "3 Ebéd ", "00002", "x", 1000},
                                 {"2019.06.03", "1", "6 Ebéd B ", "00014", "x", 900},
                                 {"2019.06.03", "1", "4 Uzsonna", "00012", "x", 300},
                                 {"2019.06.03", "1", "5 Vacsora", "00013", "x", 500},
                                 {"2019.06.03", "1", "7 Utóvacsora ", "00015", "Joghurt", 250},
                                 {"2019.06.03", "1", "8 Ebéd C", "00016", "x", 600},
                                 {"2019.06.03", "1", "x", "00002", "x", 100},
                                 {"2019.06.04", "1", "3 Ebéd ", "00099", "Tárolt főzelék", 700},
                                 {"2019.06.08", "1", "3 Ebéd ", "00003", "x", 1100},
                                 {"2019.06.09", "1", "1 Reggeli", "00010", "x", 350},
                                 {"2019.06.10", "1", "3 Ebéd ", "00017", "x", 999},
                                 {"2019.06.03", "10", "3 Ebéd ", "00003", "Idegen", 999}});
        // Session settings outlast a test, so TearDown empties the same four again.
        session::current().tulajnev = "Próba Konyha";
        session::current().tulajvaros = "1111 Budapest";
        session::current().lablecszoveg = "Pelvar lábléc";
        session::current().etlapszoveg = "Az étlapváltoztatás jogát fenntartjuk.";
    }
    void TearDown() override {
        session::current().tulajnev.clear();
        session::current().tulajvaros.clear();
        session::current().lablecszoveg.clear();
        session::current().etlapszoveg.clear();
        SchemaTest::TearDown();
    }
};

// Builds a print for each case and compares chosen cells, then the warning. The same week is used
// throughout, so a difference between two cases comes from the layout, the energy answer, the day
// or the work number.
TEST_F(FixedGridPrint, CellsOfEachLayout) {
    struct Case {
        const char* name;
        const char* form;
        bool energy;
        const char* day;
        const char* box;
        std::map<QString, QString> cells; // cell name → printed text ("(none)": not printed)
        QStringList warned;               // fragments of the one warning ({} = no warning)
    };
    // The warning shows the first ten characters of the stored meal, so "7 Utóvacsora " appears as
    // "7 Utóvacso". The dish is named from the recipe where there is one, and from the line for
    // "Joghurt".
    const QStringList skipped = {"3 menüsor kimaradt", "2019.06.03. „7 Utóvacso” Joghurt",
                                 "2019.06.03. „8 Ebéd C” Főzelék", "2019.06.03. „x” Rakott krumpli"};
    // The base prints the number four wide and straight before "Kj": 400 becomes "[ 400Kj]", and 1
    // 234 with its blank simply takes more room. The _teu and five day layouts use a wider field
    // and a blank before "Kj". Each bracket is followed by a blank that stays in the text, even at
    // the end of a cell.
    const Case cases[] = {
        {"energy on in the base: \"%4.0N\"; lunch B in its own row; Sunday printed; a missing recipe "
         "prints its stored name and is named; meals 7, 8 and \"x\" are left out and named",
         "Tetlapnyomkulsomsz",
         true,
         "2019.06.03",
         "1",
         {{"QRMemo11", "Kakaó. [ 400Kj] "},
          {"QRMemo12", "Alma. [ 200Kj] "},
          {"QRMemo13a", "Bableves. [1 234Kj] \rRakott krumpli. [1 000Kj] "},
          {"QRMemo13b", "Rántott hús. [ 900Kj] "},
          {"QRMemo14", "Kifli. [ 300Kj] "},
          {"QRMemo15", "Zsíros kenyér. [ 500Kj] "},
          {"QRMemo23a", "Tárolt főzelék. [ 700Kj] "},
          {"QRMemo63a", "Gulyás. [1 100Kj] "},
          {"QRMemo71", "Kakaó. [ 350Kj] "},
          {"QRMemo33a", ""}},
         skipped + QStringList{"00099 Tárolt főzelék"}},
        {"energy on in _teu: \"%9.0N\"; no breakfast or dinner row, and no word about them",
         "Tetlapnyomkulsomsz_teu",
         true,
         "2019.06.03",
         "1",
         {{"QRMemo13a", "Bableves. [     1 234 Kj] \rRakott krumpli. [     1 000 Kj] "},
          {"QRMemo13b", "Rántott hús. [       900 Kj] "},
          {"QRMemo12", "Alma. [       200 Kj] "},
          {"QRMemo11", "(none)"},
          {"QRMemo15", "(none)"}},
         skipped},
        {"energy off: names only, one per line",
         "Tetlapnyomkulsomsz",
         false,
         "2019.06.03",
         "1",
         {{"QRMemo13a", "Bableves\rRakott krumpli"}, {"QRMemo71", "Kakaó"}},
         skipped},
        {"_rev has breakfast, both lunches and dinner",
         "Tetlapnyomkulsomsz_rev",
         false,
         "2019.06.03",
         "1",
         {{"QRMemo11", "Kakaó"},
          {"QRMemo13b", "Rántott hús"},
          {"QRMemo15", "Zsíros kenyér"},
          {"QRMemo12", "(none)"},
          {"QRMemo14", "(none)"}},
         skipped},
        {"five days: no Saturday or Sunday",
         "Tetlapnyomkulsomsz5",
         true,
         "2019.06.03",
         "1",
         {{"QRMemo13a", "Bableves. [     1 234 Kj] \rRakott krumpli. [     1 000 Kj] "},
          {"QRMemo53a", ""},
          {"QRMemo63a", "(none)"},
          {"QRMemo71", "(none)"}},
         skipped},
        {"a day later in the week prints its week from Monday: Monday's lunches under \"Hétfő\", "
         "never the next Monday's",
         "Tetlapnyomkulsomsz5",
         false,
         "2019.06.05",
         "1",
         {{"QRMemo13a", "Bableves\rRakott krumpli"},
          {"QRMemo11", "Kakaó"},
          {"QRMemo23a", "Tárolt főzelék"},
          {"QRLabel2", "2019.06.03"},
          {"QRLabel12", "2019.06.07."},
          {"QRdatumtoldatumig", "2019.06.03 -  2019.06.07."}},
         skipped + QStringList{"00099 Tárolt főzelék"}},
        {"a one-character code is not the start of a longer one; \"10\" has its own lunch",
         "Tetlapnyomkulsomsz",
         false,
         "2019.06.03",
         "10",
         {{"QRMemo13a", "Gulyás"}, {"QRMemo11", ""}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case, so the message counts below start from zero.
        ScriptedModal modal;
        // Queued before the print is built, because its constructor puts the question. The answer
        // decides whether the cells carry the energy.
        modal.answer(c.energy ? QMessageBox::Yes : QMessageBox::No);
        Tetlapnyomkulsomsz print(*fixedGridMember(c.form), DayChoice{c.day, c.box});
        EXPECT_EQ(print.energy(), c.energy);
        // The first message is read on the next line, so the test must stop here if nothing was
        // asked.
        ASSERT_GE(modal.messages.size(), 1u);
        EXPECT_EQ(modal.messages.front().text, " Kell az energiatartalom a listában ?");
        const report::Document& doc = print.szamlanyomtatas.document();
        // The print joins the blanks inside a bracket, so the expected text goes through the same
        // function. Names without a bracket pass through it unchanged and can be written as they
        // print.
        for (const auto& [cell, text] : c.cells)
            EXPECT_EQ(fixedCellText(doc, cell), unbrokenBrackets(text)) << cell.toStdString();
        if (c.warned.isEmpty()) {
            EXPECT_EQ(modal.messages.size(), 1u);
        } else {
            // Exactly two messages: the question and one warning. Everything that went wrong,
            // left-out lines and missing recipes alike, is collected there and not shown in boxes
            // of its own.
            ASSERT_EQ(modal.messages.size(), 2u);
            EXPECT_EQ(modal.messages[1].icon, ui::MsgIcon::Warning);
            for (const QString& w : c.warned)
                EXPECT_TRUE(modal.messages[1].text.contains(w)) << w.toStdString();
        }
    }
}

// Goes through the four layouts and checks the parts around the cells as well: captions, dates,
// alignment, footer, and the warning for a cell that is too full.
TEST_F(FixedGridPrint, EveryLayoutOnItsPage) {
    struct Expect {
        const char* form;
        QStringList captions;
        QStringList leftRows; // cell name suffixes; the other rows are centred
        int days;
        const char* period;
        // A null pointer stands for the general footer of the session; the other layouts print the
        // text set for this test.
        const char* footer;
        const char* detailDate;
    };
    const Expect layouts[] = {
        {"Tetlapnyomkulsomsz",
         {"Reggeli", "Tizórai", "Ebéd A menü", "Ebéd B menü", "Uzsonna", "Vacsora"},
         {"2", "3a"},
         7,
         "2019.06.03 -  2019.06.09.",
         "Pelvar lábléc",
         "2019.06.03."},
        {"Tetlapnyomkulsomsz_teu",
         {"Tizórai", "Ebéd A menü", "Ebéd B menü", "Uzsonna"},
         {},
         7,
         "2019.06.03 -  2019.06.09.",
         "Pelvar lábléc",
         "2019.06.03."},
        {"Tetlapnyomkulsomsz_rev",
         {"Reggeli", "Ebéd A menü", "Ebéd B menü", "Vacsora"},
         {},
         7,
         "2019.06.03 -  2019.06.09.",
         "Pelvar lábléc",
         "2019.06.03."},
        {"Tetlapnyomkulsomsz5",
         {"Reggeli", "Tizórai", "Ebéd A menü", "Ebéd B menü", "Uzsonna", "Vacsora"},
         {},
         5,
         "2019.06.03 -  2019.06.07.",
         nullptr,
         "2019.06.08."},
    };
    // Sixteen lunches on Wednesday: more than that cell holds.
    for (int i = 0; i < 16; ++i)
        mptest::addLines(*conn, {{"2019.06.05", "1", "3 Ebéd ", "00002", "x", 100}});
    // A layout added to the program fails here until it gets a row in the table above.
    ASSERT_EQ(fixedGridMembers().size(), 4u);
    for (const Expect& e : layouts) {
        SCOPED_TRACE(e.form);
        ScriptedModal modal;
        modal.answer(QMessageBox::No);
        const FixedGridMember& member = *fixedGridMember(e.form);
        Tetlapnyomkulsomsz print(member, DayChoice{"2019.06.03", "1"});
        const report::Document& doc = print.szamlanyomtatas.document();
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_TRUE(doc.landscape);
        EXPECT_EQ(fixedCellText(doc, "QRLabel5"), "Étlap ( Napsugár Óvoda )");
        EXPECT_EQ(fixedCellText(doc, "QRdatumtoldatumig"), e.period);
        EXPECT_EQ(fixedCellText(doc, "QRLtulajnev"), "Próba Konyha");
        EXPECT_EQ(fixedCellText(doc, "QRLtulajvaros"), "1111 Budapest");
        EXPECT_EQ(fixedCellText(doc, "QRLabel2"), "2019.06.03");
        EXPECT_EQ(fixedCellText(doc, "QRLabel9"), "2019.06.04.");
        // Checks the width from both sides: the last column has the right day name, and the column
        // after it does not exist.
        EXPECT_EQ(fixedCellText(doc, QStringLiteral("napnev%1").arg(e.days)),
                  e.days == 7 ? "Vasárnap" : "Péntek");
        EXPECT_EQ(fixedCellText(doc, QStringLiteral("napnev%1").arg(e.days + 1)), "(none)");
        // The captions are looked up through the rows of the layout itself, so the comparison
        // checks their order and number as well as their words.
        QStringList captions;
        for (const FixedRow& row : member.rows)
            captions << fixedCellText(doc, "sorfelirat" + row.memo);
        EXPECT_EQ(captions, e.captions);
        for (const FixedRow& row : member.rows)
            for (int day = 1; day <= e.days; ++day) {
                // The day comes first and then the row's suffix: day 3 with "3a" is "QRMemo33a",
                // Wednesday's first lunch.
                const QString cell = QStringLiteral("QRMemo%1%2").arg(day).arg(row.memo);
                const report::PageItem* it = doc.find(0, cell);
                // Every combination of row and day has to be on the page, even with no dish in it.
                // The test stops at a gap because the next lines read the item.
                ASSERT_NE(it, nullptr) << cell.toStdString();
                EXPECT_EQ(bool(it->alignment & Qt::AlignHCenter), !e.leftRows.contains(row.memo))
                    << cell.toStdString();
                // Just the cell with the sixteen lunches may be cut; a mark on any other cell is a
                // failure.
                EXPECT_EQ(it->clipped, cell == "QRMemo33a") << cell.toStdString();
            }
        EXPECT_EQ(fixedCellText(doc, "QRLabel35"),
                  e.footer ? QString::fromUtf8(e.footer) : session::footerText());
        EXPECT_EQ(fixedCellText(doc, "QRMemo2"), "Az étlapváltoztatás jogát fenntartjuk.");
        EXPECT_EQ(fixedCellText(doc, "QRDBText1"), e.detailDate);
        // The cut cell is named once, in the same warning as the left-out lines.
        ASSERT_EQ(modal.messages.size(), 2u);
        // The cell is named by its day and its row caption, and counted to make sure that sixteen
        // dishes do not name it sixteen times.
        EXPECT_EQ(modal.texts()[1].count("Szerda, Ebéd A menü"), 1);
        EXPECT_TRUE(modal.messages[1].text.contains("„7 Utóvacso”"));
    }
}

// A week without lines is no error: the grid, its empty cells and the menu text still print, and
// there is nothing to warn about.
TEST_F(FixedGridPrint, AnEmptyWeekPrintsTheGridAndTheMenuText) {
    ScriptedModal modal;
    modal.answer(QMessageBox::Yes);
    Tetlapnyomkulsomsz print(*fixedGridMember("Tetlapnyomkulsomsz"), DayChoice{"2019.07.01", "1"});
    const report::Document& doc = print.szamlanyomtatas.document();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(fixedCellText(doc, "QRMemo11"), "");
    EXPECT_EQ(fixedCellText(doc, "QRDBText1"), "");
    EXPECT_EQ(fixedCellText(doc, "QRMemo2"), "Az étlapváltoztatás jogát fenntartjuk.");
    EXPECT_EQ(modal.messages.size(), 1u); // the question only
}

TEST_F(FixedGridPrint, AnUnreadableMenuIsReportedAndNothingPreviewed) {
    // Without its table the menu cannot be read, which forces the failure that this test is about.
    conn->exec("DROP TABLE etlaptet");
    ScriptedModal modal;
    modal.answer(QMessageBox::No);
    // The false result tells the caller that no preview was opened, and the dialog count confirms
    // it. The error is the second message, after the energy question.
    EXPECT_FALSE(previewTeuWeek(QDate(2019, 6, 5), "1"));
    EXPECT_EQ(modal.dialogCount, 0);
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_EQ(modal.messages[1].icon, ui::MsgIcon::Error);
    EXPECT_TRUE(modal.messages[1].text.startsWith("Az étlap sorait nem sikerült beolvasni."));
}

TEST_F(FixedGridPrint, LaunchersAndTheEditorsEntries) {
    // Has to come before the handlers are looked up, since they are found by name in the registry.
    registerMenuprintForms();
    // The launchers read the day and the work number from this dialog. The scripted steps below
    // fill in its fields through the pointer taken on the next line.
    datumtol.set(new Tdatumtol);
    std::unique_ptr<Tdatumtol> dialog(datumtol());
    ScriptedModal modal;
    QStringList periods;
    // Stands in for the user at the preview: it notes the period and Monday's first lunch, then
    // closes the window. EXPECT is used with an if because ASSERT cannot be used in a function
    // that returns a value.
    auto preview = [&](QDialog& d) {
        auto* p = qobject_cast<report::PreviewDialog*>(&d);
        EXPECT_NE(p, nullptr);
        if (p)
            periods << fixedCellText(p->document(), "QRdatumtoldatumig") + " " +
                           fixedCellText(p->document(), "QRMemo13a");
        return 0;
    };
    // The order of the queue is the order in which the launcher opens its windows: first the day
    // dialog, then the preview. The energy question has its own queue.
    for (const char* handler : {"tlapnyomtatsa1Click", "tlapnyomtatsa5napos1Click"}) {
        SCOPED_TRACE(handler);
        ASSERT_TRUE(registry::hasLauncher(handler));
        // Fills in the day and the work number and returns 1, which a Qt dialog gives for
        // accepted.
        modal.dialogs.push_back([&](QDialog&) {
            dialog->dDatumtol->setDate(QDate(2019, 6, 3));
            dialog->mkorcsoport->setText("1");
            return 1;
        });
        modal.dialogs.push_back(preview);
        modal.answer(QMessageBox::No);
        EXPECT_TRUE(registry::runLauncher(handler));
    }
    // The editor's entries take the Monday on or before the day.
    modal.dialogs.push_back(preview);
    modal.answer(QMessageBox::No);
    // Thursday 2019.06.06 is given and the week from 06.03 is expected.
    EXPECT_TRUE(previewTeuWeek(QDate(2019, 6, 6), "1"));
    modal.dialogs.push_back(preview);
    modal.answer(QMessageBox::No);
    // Sunday 2019.06.09 is the edge: it still belongs to the week that began on 06.03 and must not
    // open the next one.
    EXPECT_TRUE(previewRevWeek(QDate(2019, 6, 9), "1"));
    // One entry for each preview in the order they were opened. Only the second, from the five day
    // launcher, ends on 06.07.
    EXPECT_EQ(periods, QStringList({"2019.06.03 -  2019.06.09. Bableves\rRakott krumpli",
                                    "2019.06.03 -  2019.06.07. Bableves\rRakott krumpli",
                                    "2019.06.03 -  2019.06.09. Bableves\rRakott krumpli",
                                    "2019.06.03 -  2019.06.09. Bableves\rRakott krumpli"}));

    // A cancelled day dialog prints nothing.
    const int shown = modal.dialogCount;
    // Both counts are noted before the cancelled run, because the script still holds the dialogs
    // and messages of the runs above.
    const size_t asked = modal.messages.size();
    modal.dialogs.push_back([&](QDialog&) {
        dialog->dDatumtol->setText("");
        return 0;
    });
    // Cancelling is not a failure: the launcher still returns true. One more dialog, the day
    // dialog, and no new message show that it stopped before the energy question and the preview.
    EXPECT_TRUE(registry::runLauncher("tlapnyomtatsa1Click"));
    EXPECT_EQ(modal.dialogCount, shown + 1);
    EXPECT_EQ(modal.messages.size(), asked);
}

} // namespace
