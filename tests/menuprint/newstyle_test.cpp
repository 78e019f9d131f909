// The nine new-style weekly prints, read from their page models, and their
// launchers from the main menu.
#include "common/launch.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "fixture.h"
#include "master/hetek.h"
#include "menuprint/etlapnyomkulsomsz_uj.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "support/scripted_modal.h"
#include "support/value_answer.h"

#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <memory>

using namespace menuprint;

namespace {

using mptest::texts;

// One week of work number "1": every meal on Monday (two lunches), lunch on
// Tuesday and Saturday, breakfast on Sunday; around it lines of another
// work number, of the next week and of an unknown meal.
class NewStylePrint : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        mptest::addAllergen(*conn, "1", "Glutén");
        mptest::addAllergen(*conn, "7", "Tej");
        mptest::addWorkNumber(*conn, "1", "Napsugár Óvoda");
        mptest::addWorkNumber(*conn, "10", "Másik Óvoda");
        // Only Bableves gets allergens, so an allergen cell with names in it can come from that
        // dish alone. The map is walked in key order, so the heads are stored by code.
        const std::map<QString, QString> recipes = {
            {"00010", "Kakaó"},          {"00011", "Alma"},    {"00001", "Bableves"},
            {"00002", "Rakott krumpli"}, {"00012", "Kifli"},   {"00013", "Zsíros kenyér"},
            {"00014", "Rántott hús"},    {"00015", "Joghurt"}, {"00016", "Főzelék"},
            {"00003", "Gulyás"},         {"00017", "Pizza"},   {"00018", "Müzli"}};
        for (const auto& [kod, nev] : recipes)
            mptest::addRecipe(*conn, kod, nev, kod == "00001" ? QStringList{"1", "7"} : QStringList{});
        // The stored names are "x" where the work number is "1", while each of those recipes has a
        // head, so a printed "x" would mean that the head was not used. Monday's lunches have
        // energies of 836 and 1000 kJ, which the sum checks below build on, and the line of meal
        // "9" is there to raise a warning.
        mptest::addLines(*conn, {{"2019.06.03", "1", "1 Reggeli", "00010", "x", 400},
                                 {"2019.06.03", "1", "2 Tizórai", "00011", "x", 200},
                                 {"2019.06.03", "1", "3 Ebéd ", "00001", "x", 836, 1.0, 400},
                                 {"2019.06.03", "1", "3 Ebéd ", "00002", "x", 1000},
                                 {"2019.06.03", "1", "4 Uzsonna", "00012", "x", 300},
                                 {"2019.06.03", "1", "5 Vacsora", "00013", "x", 500},
                                 {"2019.06.03", "1", "6 Ebéd B ", "00014", "x", 900},
                                 {"2019.06.03", "1", "7 Utóvacsora ", "00015", "x", 250},
                                 {"2019.06.03", "1", "8 Ebéd C", "00016", "x", 600},
                                 {"2019.06.03", "1", "9", "00002", "x", 100},
                                 {"2019.06.04", "1", "3 Ebéd ", "00003", "x", 1200},
                                 {"2019.06.08", "1", "3 Ebéd ", "00017", "x", 1100},
                                 {"2019.06.09", "1", "1 Reggeli", "00018", "x", 350},
                                 {"2019.06.03", "10", "3 Ebéd ", "00002", "Idegen", 999},
                                 {"2019.06.10", "1", "3 Ebéd ", "00002", "x", 999}});
        // The session outlives the test, so TearDown has to empty both texts again or later tests
        // would print this owner and footer.
        session::current().tulajnev = "Próba Konyha";
        session::current().lablecszoveg = "Pelvar lábléc";
    }
    void TearDown() override {
        session::current().tulajnev.clear();
        session::current().lablecszoveg.clear();
        SchemaTest::TearDown();
    }
    // The dates end with a dot here, as the week picker writes them, unlike the dates of the
    // stored lines. The default is the whole week from Monday to Sunday, also for the five-day
    // layouts.
    static WeekChoice week(const QString& from = "2019.06.03.", const QString& to = "2019.06.09.",
                           const QString& box = "1 Napsugár Óvoda") {
        return {from, to, box};
    }
};

// Runs one set of checks over all the layouts. What is expected is worked out from each layout's
// own meals and number of days, so a layout with other blocks or another block order needs no
// table of its own.
TEST_F(NewStylePrint, EveryLayoutPrintsItsDaysBlocksAndSums) {
    // Monday's dishes by meal. Lunch is the only meal with two, so its block has two rows and the
    // others have one.
    const std::map<int, QStringList> monday = {
        {1, {"Kakaó"}},   {2, {"Alma"}},          {3, {"Bableves", "Rakott krumpli"}},
        {4, {"Kifli"}},   {5, {"Zsíros kenyér"}}, {6, {"Rántott hús"}},
        {7, {"Joghurt"}}, {8, {"Főzelék"}}};
    // The block header prints the text stored with the line, not a fixed meal name: the trailing
    // blanks of "3 Ebéd " and "6 Ebéd B " stay, and "7 Utóvacsora " is expected as its first ten
    // characters.
    const std::map<int, QString> stored = {{1, "1 Reggeli"},  {2, "2 Tizórai"}, {3, "3 Ebéd "},
                                           {4, "4 Uzsonna"},  {5, "5 Vacsora"}, {6, "6 Ebéd B "},
                                           {7, "7 Utóvacso"}, {8, "8 Ebéd C"}};
    // Checked first, since the loop would pass without testing anything if the list were empty.
    ASSERT_EQ(newStyleMembers().size(), 9u);
    for (const NewStyleMember& m : newStyleMembers()) {
        SCOPED_TRACE(m.form.toStdString());
        // A new one for each layout, so that the message count below belongs to this print alone.
        ScriptedModal modal;
        Tetlapnyomkulsomsz_uj print(m, week());
        // The page model is read only after prepare() has succeeded; going on after a failure
        // would check pages that were not built.
        ASSERT_TRUE(print.szamlanyomtatas.prepare());
        const report::Document& doc = print.szamlanyomtatas.document();
        EXPECT_TRUE(doc.landscape);

        // One warning, naming the line of meal "9".
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_TRUE(modal.saw("„9”"));

        // Blocks: the layout's meals in its order, with their stored texts.
        QStringList blocks, names, tuesday, tuesdayKj;
        // Row k of a block holds the k-th dish of each day. Tuesday has one lunch, so Gulyás
        // stands beside Bableves and the cell beside Rakott krumpli is printed empty. These empty
        // cells are part of the expected lists, which keeps the same index on the same row in each
        // column.
        for (int meal : m.blocks) {
            blocks << stored.at(meal);
            for (int k = 0; k < monday.at(meal).size(); ++k) {
                names << monday.at(meal)[k];
                tuesday << (meal == 3 && k == 0 ? "Gulyás" : "");
                tuesdayKj << (meal == 3 && k == 0 ? "1200 Kj" : "");
            }
        }
        EXPECT_EQ(texts(doc, "ETKTIP"), blocks);
        EXPECT_EQ(texts(doc, "HETF_NEV"), names);
        EXPECT_EQ(texts(doc, "KEDD_NEV"), tuesday);
        EXPECT_EQ(texts(doc, "KEDD_ENER"), tuesdayKj);
        // The two plain layouts print dish names in Arial 8, the others in 9 pt bold.
        const bool plain = m.form == "Tetlapnyomkulsomsz_uj" || m.form == "Tetlapnyomkulsomsz_uj5";
        EXPECT_EQ(doc.findAll("HETF_NEV").front()->style.pointSize, plain ? 8 : 9);
        EXPECT_EQ(doc.findAll("HETF_NEV").front()->style.bold, !plain);

        // Columns and dates of the days printed.
        const int days = m.days;
        // The heading of the last day stands once on each page, and no heading exists for a day
        // beyond it.
        EXPECT_EQ(doc.findAll(QStringLiteral("napnev%1").arg(days)).size(), size_t(doc.pageCount()));
        EXPECT_TRUE(doc.findAll(QStringLiteral("napnev%1").arg(days + 1)).empty());
        // The chosen week runs to Sunday for both kinds of layout; the five-day ones cut it at
        // Friday by themselves.
        const QString last = days == 7 ? "2019.06.09." : "2019.06.07.";
        EXPECT_EQ(texts(doc, "QRdatumtoldatumig").value(0), "2019.06.03. -  " + last);
        EXPECT_EQ(texts(doc, "QRLabel2").value(0), "2019.06.03.");
        // The last day's date sits in a different label in the two kinds of layout.
        EXPECT_EQ(texts(doc, days == 7 ? "QRLabel16" : "QRLabel12").value(0), last);
        // The title shows the name from the work number table without the code that stands before
        // it in the box.
        EXPECT_EQ(texts(doc, "QRLabel5").value(0), "Étlap ( Napsugár Óvoda )");
        EXPECT_EQ(texts(doc, "QRLtulajnev").value(0), "Próba Konyha");
        EXPECT_EQ(texts(doc, "QRLabel35").size(), size_t(doc.pageCount()));
        EXPECT_EQ(texts(doc, "QRLabel35").value(0), "Pelvar lábléc");

        // The lunch block: cells and sums of Monday, Tuesday and Saturday.
        const qsizetype lunch = blocks.indexOf("3 Ebéd ");
        ASSERT_GE(lunch, 0);
        // Two indexes are needed: cells are counted by row, sums by block. After the lunch block
        // they drift apart, because lunch takes two rows but has only one sum.
        const qsizetype row = names.indexOf("Bableves");
        // 836 / 4.18 = 200. The cells have no decimals, while the sums below use a decimal comma.
        EXPECT_EQ(texts(doc, "hetfo_kcal").value(row), "200 Kcal");
        EXPECT_EQ(texts(doc, "HETF_ENER").value(row), "836 Kj");
        // Each name is followed by a comma, the last one too; a dish without allergens keeps the
        // empty brackets.
        EXPECT_EQ(texts(doc, "HETF_ALERG").value(row), "A:=(Glutén,Tej,)");
        EXPECT_EQ(texts(doc, "HETF_ALERG").value(row + 1), "A:=()");
        // 836 + 1000 = 1836 kJ, and 1836 / 4.18 = 439.2 kcal.
        EXPECT_EQ(texts(doc, "ossz_HETF_ENER").value(lunch), "1836,0 Kj");
        EXPECT_EQ(texts(doc, "ossz_hetfo_kcal").value(lunch), "439,2 Kcal");
        // Only Bableves has salt: 1.0 g stored and 400 mg of sodium, which count as another 1.0 g.
        EXPECT_EQ(texts(doc, "ossz_HETF_SO").value(lunch), "2,000 g");
        EXPECT_EQ(texts(doc, "ossz_KEDD_ENER").value(lunch), "1200,0 Kj");
        // value() gives an empty string past the end of the list, so this holds whether a five-day
        // layout prints the Saturday sum empty or has no such cell.
        EXPECT_EQ(texts(doc, "ossz_SZOM_ENER").value(lunch), days == 7 ? "1100,0 Kj" : "");
        // Müzli is Sunday's only breakfast, so it stands in row 0 only where breakfast is the
        // first block.
        if (m.blocks.front() == 1) {
            EXPECT_EQ(texts(doc, "VASA_NEV").value(0), days == 7 ? "Müzli" : "");
        }
    }
}

// A long allergen list wraps after its commas: no name breaks inside, and
// the lines are the ones printed (the cell grows to them).
TEST_F(NewStylePrint, AllergenListsBreakOnlyBetweenNames) {
    // Nine names fill all the allergen columns of a recipe. "Tej, laktóz" has a comma and a blank
    // inside, so a wrap that trusted any comma would split it.
    const QStringList names = {"Glutén",      "Rákfélék", "Tojás",     "Földimogyoró", "Szójabab",
                               "Tej, laktóz", "Diófélék", "Szezámmag", "Puhatestűek"};
    QStringList codes;
    for (int i = 0; i < names.size(); ++i) {
        // Codes 21 to 29 stay clear of 1 and 7, which SetUp has already named.
        codes << QString::number(21 + i);
        mptest::addAllergen(*conn, codes.back(), names[i]);
    }
    mptest::addRecipe(*conn, "00099", "Sokféle", codes);
    // Wednesday has no other line in this week, so the long list can only be in that day's column.
    mptest::addLines(*conn, {{"2019.06.05", "1", "3 Ebéd ", "00099", "x", 100}});
    ScriptedModal modal;
    Tetlapnyomkulsomsz_uj print(*newStyleMember("Tetlapnyomkulsomsz_uj"), week());
    ASSERT_TRUE(print.szamlanyomtatas.prepare());
    const report::Document& doc = print.szamlanyomtatas.document();
    // The other rows also print an allergen cell for Wednesday, so the right one is picked by its
    // text. The pointer leads into the document and must not be used after the print is gone.
    const report::PageItem* cell = nullptr;
    for (const report::PageItem* it : doc.findAll("SZER_ALERG"))
        if (it->text.contains("Glutén")) cell = it;
    ASSERT_NE(cell, nullptr);
    const QStringList lines = cell->text.split('\n');
    // At least three lines, or the checks in the loop would say little about wrapping.
    EXPECT_GT(lines.size(), 2);
    for (const QString& line : lines) {
        // The closing bracket ends the last line, a comma the others. A break inside "Tej, laktóz"
        // would pass this check, as "Tej," ends with a comma, but the next line would then start
        // with a blank and fail the one below.
        EXPECT_TRUE(line.endsWith(',') || line.endsWith(')')) << line.toStdString();
        EXPECT_FALSE(line.startsWith(' ')) << line.toStdString(); // "Tej, laktóz" stays one
    }
    // Joined without a separator the lines give the full list again, so breaking adds line breaks
    // and drops no character.
    EXPECT_EQ(lines.join(QString()), "A:=(" + names.join(',') + ",)");
    // The copy keeps the cell's width and style and changes only the text to one short line. If
    // the cell were wrapped once more when measured, its height would exceed the number of lines
    // times this height.
    report::PageItem one = *cell;
    one.text = QStringLiteral("Ág");
    EXPECT_NEAR(report::textHeight(*cell), lines.size() * report::textHeight(one), 0.01);
}

TEST_F(NewStylePrint, AnEmptyWeekPrintsHeaderAndFooterOnly) {
    ScriptedModal modal;
    // No line is stored for this July week. The title still appears because it comes from the work
    // number and not from the lines.
    Tetlapnyomkulsomsz_uj print(*newStyleMember("Tetlapnyomkulsomsz_uj"), week("2019.07.01.", "2019.07.07."));
    ASSERT_TRUE(print.szamlanyomtatas.prepare());
    const report::Document& doc = print.szamlanyomtatas.document();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.findAll("ETKTIP").empty());
    EXPECT_TRUE(doc.findAll("HETF_NEV").empty());
    EXPECT_EQ(texts(doc, "QRLabel5"), QStringList({"Étlap ( Napsugár Óvoda )"}));
    EXPECT_EQ(texts(doc, "QRLabel35"), QStringList({"Pelvar lábléc"}));
    EXPECT_TRUE(modal.messages.empty());
}

// The title names the work number found by the code in the box, whatever
// row the work-number picker was left on.
TEST_F(NewStylePrint, TitleByTheCodeOfALongWorkNumber) {
    // The box holds three characters of a longer code: "KON" must find KON01 both for the title
    // and for the lines.
    mptest::addWorkNumber(*conn, "KON01", "Konyha Iskola");
    mptest::addLines(*conn, {{"2019.06.05", "KON01", "3 Ebéd ", "00003", "x", 1200}});
    ScriptedModal modal;
    Tetlapnyomkulsomsz_uj print(*newStyleMember("Tetlapnyomkulsomsz_uj5"),
                                week("2019.06.03.", "2019.06.09.", "KON Konyha Iskola"));
    ASSERT_TRUE(print.szamlanyomtatas.prepare());
    const report::Document& doc = print.szamlanyomtatas.document();
    EXPECT_EQ(texts(doc, "QRLabel5"), QStringList({"Étlap ( Konyha Iskola )"}));
    // One row only: lunches of work number "1" in the same week would add rows of their own.
    EXPECT_EQ(texts(doc, "SZER_NEV"), QStringList({"Gulyás"}));
}

TEST_F(NewStylePrint, ABlockHeaderNeverEndsAPage) {
    // One more lunch on Wednesday at a time moves every later block down
    // until some header meets the bottom of a page: it must go over with
    // its first row.
    ScriptedModal modal;
    // The lines are not deleted between rounds, so round n has n lunches on Wednesday. Monday
    // already fills two rows of the block, so the later blocks start to move from the third round
    // on.
    for (int lunches = 1; lunches <= 14; ++lunches) {
        SCOPED_TRACE(lunches);
        mptest::addLines(*conn, {{"2019.06.05", "1", "3 Ebéd ", "00002", "x", 100}});
        Tetlapnyomkulsomsz_uj print(*newStyleMember("Tetlapnyomkulsomsz_uj"), week());
        ASSERT_TRUE(print.szamlanyomtatas.prepare());
        const report::Document& doc = print.szamlanyomtatas.document();
        // No dish may be lost where the block runs over a page. SetUp stores nothing for
        // Wednesday, so the count is exactly the number of rounds.
        EXPECT_EQ(texts(doc, "SZER_NEV").count("Rakott krumpli"), lunches);
        for (int p = 0; p < doc.pageCount(); ++p) {
            const auto& items = doc.pages[size_t(p)].items;
            for (const auto& it : items) {
                EXPECT_FALSE(it.clipped) << it.name.toStdString();
                if (it.name != "ETKTIP") continue;
                // Monday's name cell is printed in each row, empty or not, so it marks a row even
                // where Monday has no dish. The row must lie on the same page and lower than the
                // header.
                const bool rowBelow = std::any_of(items.begin(), items.end(), [&](const report::PageItem& o) {
                    return o.name == "HETF_NEV" && o.rect.top() > it.rect.top();
                });
                EXPECT_TRUE(rowBelow) << "page " << p + 1 << " ends with " << it.text.toStdString();
            }
        }
    }
}

// Goes the whole way from the menu handler through the week picker to the preview, once for each
// layout, with the dialogs answered from a queue.
TEST_F(NewStylePrint, LaunchersPickAWeekAndPreview) {
    registerMenuprintForms();
    session::current().aktualisev = "2019";
    // The launchers reach the picker through the global, while the unique_ptr deletes it when the
    // test ends. The same picker therefore serves every round.
    hetek.set(new Thetek);
    std::unique_ptr<Thetek> picker(hetek());
    ASSERT_TRUE(picker->runCreate());
    ScriptedModal modal;
    int previews = 0;
    for (const NewStyleMember& m : newStyleMembers()) {
        SCOPED_TRACE(m.form.toStdString());
        ASSERT_TRUE(registry::hasLauncher(m.handler));
        // Two answers are queued before the launcher runs, in the order the dialogs open: the
        // picker first, then the preview.
        modal.dialogs.push_back([&](QDialog&) {
            // Week 23 of 2019 runs from Monday, June 3 to Sunday, June 9; the checks after the
            // launcher confirm it.
            EXPECT_TRUE(picker->Table1->locateExact("KOD", QStringLiteral("23 hét")));
            picker->mkorcsoport->setText("1 Napsugár Óvoda");
            picker->BitBtn7->click();
            return 0;
        });
        modal.dialogs.push_back([&](QDialog& d) {
            auto* preview = qobject_cast<report::PreviewDialog*>(&d);
            EXPECT_NE(preview, nullptr);
            // A plain return is needed because the ASSERT macros cannot be used in a function that
            // returns a value.
            if (!preview) return 0;
            ++previews;
            const QStringList all = preview->document().allTexts();
            EXPECT_TRUE(all.contains("Étlap ( Napsugár Óvoda )"));
            EXPECT_TRUE(
                all.contains(m.days == 7 ? "2019.06.03. -  2019.06.09." : "2019.06.03. -  2019.06.07."));
            EXPECT_TRUE(all.contains("Bableves"));
            return 0;
        });
        EXPECT_TRUE(registry::runLauncher(m.handler));
        // The picker keeps the full week even after a five-day print, so the cut at Friday does
        // not reach back into the choice.
        EXPECT_EQ(picker->value().fromText, "2019.06.03.");
        EXPECT_EQ(picker->value().toText, "2019.06.09.");
    }
    // Counts only dialogs that really were previews, so a launcher that opened nothing or
    // something else shows up here.
    EXPECT_EQ(previews, 9);

    // A cancelled picker prints nothing.
    const int shown = modal.dialogCount;
    // Only one answer is queued, and the count may grow by one: the picker opens and no preview
    // follows. The launcher still returns true, so its result does not tell whether anything was
    // printed.
    modal.dialogs.push_back([&](QDialog&) {
        picker->BitBtn9->click();
        return 0;
    });
    EXPECT_TRUE(registry::runLauncher(newStyleMembers().front().handler));
    EXPECT_EQ(modal.dialogCount, shown + 1);
}

// The week picker answered with a week as a value: the print is of that
// week and work number, and the picker shows the week next time.
TEST_F(NewStylePrint, TheWeekAnsweredAsAValueIsPrinted) {
    registerMenuprintForms();
    // The session's year differs from the year of the answered week, so the picker has to find a
    // week outside the current year.
    session::current().aktualisev = "2018";
    hetek.set(new Thetek);
    std::unique_ptr<Thetek> picker(hetek());
    ASSERT_TRUE(picker->runCreate());
    ScriptedModal modal;
    // The end date is left empty. The picker's value at the end of the test has it filled in as
    // the Sunday, six days after the start.
    const WeekValue week{"2019.06.03.", QString(), "1 Napsugár Óvoda"};
    modal.dialogs.push_back([&](QDialog& d) { return answerWith(d, week); });
    // Filled inside the preview's answer, while that dialog is open. If no preview comes it stays
    // empty and the first checks on it fail.
    QStringList shown;
    modal.dialogs.push_back([&](QDialog& d) {
        if (auto* preview = qobject_cast<report::PreviewDialog*>(&d)) shown = preview->document().allTexts();
        return 0;
    });
    EXPECT_TRUE(registry::runLauncher(newStyleMember("Tetlapnyomkulsomsz_uj")->handler));
    EXPECT_TRUE(shown.contains("Étlap ( Napsugár Óvoda )"));
    EXPECT_TRUE(shown.contains("2019.06.03. -  2019.06.09."));
    // Saturday's dish, so the days after Friday were printed too.
    EXPECT_TRUE(shown.contains("Pizza"));
    EXPECT_FALSE(shown.contains("Idegen"));
    EXPECT_EQ(picker->value(), (WeekValue{"2019.06.03.", "2019.06.09.", "1 Napsugár Óvoda"}));
}

} // namespace
