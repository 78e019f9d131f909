// A printed number is never cut: it prints to its format (or to the print's
// three decimals), shrinks where its column is too narrow, and past a floor
// size prints "###" while the print names the column once, under its last band.
#include "platform/db/memtable.h"
#include "platform/report/formatter.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"

#include <gtest/gtest.h>

using report::Document;
using report::Report;

namespace {

const report::PageItem* only(const Document& doc, const QString& name) {
    const auto items = doc.findAll(name);
    return items.size() == 1 ? items.front() : nullptr;
}

TEST(NumberFit, NumbersAndCodesPrintWholeOrSayThatTheyDoNot) {
    const struct {
        const char* name;
        QVariant value;
        const char* format;
        double width; // mm
        const char* printed;
        bool shrinks;
        bool overflows;
        bool byHandler = false; // the text comes from a print handler in the general format
        bool cut = false;       // a name past the floor: its box cuts it
    } cases[] = {
        {"an unrounded total without a format", 5.58286666666667, "", 17, "5,583", false, false},
        {"a column quantity without a format", 2.49444, "", 9, "2,494", false, false},
        {"a total to its mask", 1234.5678, "0.000", 17, "1234,568", false, false},
        {"a wide number one size smaller", 1234567.891, "0.000", 13, "1234567,891", true, false},
        {"a number past the floor", 123456789.123, "0.000", 6, "###", false, true},
        {"an eleven-character code", QStringLiteral("00100000281"), "", 14, "00100000281", true, false},
        {"a code past the floor", QStringLiteral("00100000281"), "", 8, "###", false, true},
        {"a long money amount", -8535912.0, "### ### ##0..-", 14, "-8 535 912,-", true, false},
        {"a handler's number with all its digits", 1.3683866666667, "", 17, "1,368", false, false, true},
        {"a name past the floor", QStringLiteral("Darált sertéshús fagyasztott 1"), "", 20,
         "Darált sertéshús fagyasztott 1", true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        r.font.pointSize = 8;
        r.columnHeader().label("Összesen", {20, 0, c.width, 5}, Qt::AlignRight);
        r.columnHeader().label("Cikk", {0, 0, 19, 5});
        report::Element& e = r.detail().expression([v = c.value] { return v; }, {20, 0, c.width, 5},
                                                   QString::fromUtf8(c.format), Qt::AlignRight);
        e.name = "szam";
        if (c.byHandler)
            e.onPrint = [](report::PrintEvent& ev) {
                ev.text = report::formatFloat(QString(), ev.value.toDouble());
            };
        ASSERT_TRUE(r.prepare());
        const Document& doc = r.document();
        const report::PageItem* it = only(doc, "szam");
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->text, QString::fromUtf8(c.printed));
        if (!c.cut) {
            EXPECT_LE(report::textWidth(*it), it->rect.width() + 0.01);
        }
        EXPECT_NEAR(report::quickTextWidth(*it), report::textWidth(*it), 0.05); // the quick check agrees
        EXPECT_EQ(it->style.pointSize < 8, c.shrinks) << it->style.pointSize;
        EXPECT_GE(it->style.pointSize, 5);
        EXPECT_EQ(it->clipped, c.cut);
        EXPECT_EQ(it->overflow, c.overflows);
        EXPECT_EQ(doc.overflowColumns, c.overflows ? QStringList{"Összesen"} : QStringList());
        EXPECT_EQ(doc.allTexts().filter("nem fértek el").size(), c.overflows ? 1 : 0);
    }
}

// Many rows overflowing in two columns: each column is named once, in a
// note under the summary on the last page.
TEST(NumberFit, TheOverflowingColumnsAreNamedOnceAtTheEnd) {
    db::MemTable t;
    t.addField("KESZLET3", db::FieldType::Float);
    t.addField("KESZLET", db::FieldType::Float);
    t.open();
    for (int i = 0; i < 120; ++i) {
        t.append();
        t.field("KESZLET3").setValue(i % 2 ? 1e9 + i : 1.5);
        t.field("KESZLET").setValue(i % 3 ? 2.0 : 1e12);
        t.post();
    }
    Report r;
    r.dataSet = &t;
    auto& head = r.pageHeader();
    head.label("kiadott me.", {20, 0, 60, 4}, Qt::AlignHCenter);
    head.label("[ 3 ]", {40, 4, 10, 4}, Qt::AlignHCenter);
    head.label("Összesen", {80, 0, 12, 8}, Qt::AlignRight);
    head.height = 8;
    r.detail().dataText("KESZLET3", {40, 0, 10, 4}, "", Qt::AlignRight).name = "k3";
    r.detail().dataText("KESZLET", {80, 0, 12, 4}, "0.000", Qt::AlignRight).name = "k";
    r.summary().label("Vége", {0, 0, 20, 4}).name = "vege";
    ASSERT_TRUE(r.prepare());
    const Document& doc = r.document();
    ASSERT_GT(doc.pageCount(), 1);
    EXPECT_EQ(doc.overflowColumns, QStringList({"Összesen", "[ 3 ]"})); // as they first overflowed
    const QStringList notes = doc.allTexts().filter("nem fértek el");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.front(), "A \"###\" jelű értékek nem fértek el az oszlopukban: Összesen, [ 3 ].");
    const int last = doc.pageCount() - 1;
    EXPECT_TRUE(doc.texts(last).contains(notes.front()));
    EXPECT_GT(doc.find(last, "tulcsordulas")->rect.top(), doc.find(last, "vege")->rect.top());
    // The rows that fit print their numbers.
    EXPECT_EQ(doc.findAll("k3").front()->text, "1,5");
    EXPECT_EQ(doc.findAll("k3")[1]->text, "###");
}

// A text that grows its band: the rule under it moves down with the band.
TEST(NumberFit, AGrowingTextTakesTheRowRuleAlong) {
    Report r;
    auto& d = r.detail();
    report::Element& allergens =
        d.label("Tartalmazott alegének ( Glutén,Rák,Tojás,Hal,Földimogyoró,Szója,Tej,Diófélék,Zeller )",
                {4, 5, 40, 4});
    allergens.name = "alergenek";
    allergens.wordWrap = true;
    allergens.autoStretch = true;
    d.label("Egy adag mennyisége = 3 dkg", {50, 5, 60, 4}).name = "adag";
    d.hLine(0, 9.5, 190, 0.1).stretchToBand = true;
    d.height = 10;
    d.stretchGap = 1;
    ASSERT_TRUE(r.prepare());
    const auto& items = r.document().pages[0].items;
    const auto rule = std::find_if(items.begin(), items.end(), [](const report::PageItem& it) {
        return it.kind == report::ItemKind::Line;
    });
    ASSERT_NE(rule, items.end());
    const report::PageItem* text = r.document().find(0, "alergenek");
    EXPECT_GT(text->rect.height(), 4);
    EXPECT_GE(rule->rect.top(), text->rect.bottom());
    EXPECT_EQ(rule->rect.height(), 0);
}

} // namespace
