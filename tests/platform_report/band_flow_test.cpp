// Where bands land on the pages: a group header never ends a page without
// its first row, and fixed text boxes too small for their text are marked.
#include "platform/db/memtable.h"
#include "platform/report/report.h"

#include <gtest/gtest.h>

using report::Document;
using report::Report;

namespace {

int pageOf(const Document& doc, const report::PageItem* item) {
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const auto& it : doc.pages[size_t(p)].items)
            if (&it == item) return p;
    return -1;
}

// Rows of 40 mm on a 277 mm body: a group header of 10 mm after six rows
// (250 mm) still fits, its first row does not.
TEST(BandFlow, GroupHeaderMovesToThePageOfItsFirstRow) {
    db::MemTable t;
    t.addField("CSOPORT", db::FieldType::String, 5);
    t.addField("N", db::FieldType::Integer);
    t.open();
    for (int i = 1; i <= 9; ++i) {
        t.append();
        t.field("CSOPORT").setValue(i <= 6 ? "A" : "B");
        t.field("N").setValue(i);
        t.post();
    }
    Report r;
    r.dataSet = &t;
    auto& g = r.addGroup("csoport", "CSOPORT");
    g.header().dataText("CSOPORT", {0, 0, 20, 10}).name = "fej";
    g.header().systemData(report::SystemData::PageNumber, {30, 0, 20, 10}, "oldal ").name = "fejoldal";
    auto& d = r.detail();
    d.dataText("N", {0, 0, 20, 40}).name = "n";
    ASSERT_TRUE(r.prepare());
    const Document& doc = r.document();
    const auto heads = doc.findAll("fej");
    const auto rows = doc.findAll("n");
    ASSERT_EQ(heads.size(), 2u);
    ASSERT_EQ(rows.size(), 9u);
    // Group A: 10 + 6 × 40 = 250 mm, the B header would fit at 260 but row 7 not.
    EXPECT_EQ(pageOf(doc, heads[1]), 1);
    EXPECT_EQ(pageOf(doc, rows[6]), 1);
    EXPECT_LT(heads[1]->rect.top(), rows[6]->rect.top());
    EXPECT_NEAR(heads[1]->rect.bottom(), rows[6]->rect.top(), 1e-6);
    EXPECT_EQ(doc.findAll("fejoldal")[1]->text, "oldal 2");

    // Switched off, the header stays at the bottom of the first page.
    g.header().keepWithNext = false;
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(pageOf(r.document(), r.document().findAll("fej")[1]), 0);
    EXPECT_EQ(pageOf(r.document(), r.document().findAll("n")[6]), 1);
}

// A header followed by nothing (its rows skipped) still prints, and a
// header whose group footer follows at once keeps with that footer.
TEST(BandFlow, HeldBackHeaderPrintsWhenNoRowFollows) {
    db::MemTable t;
    t.addField("CSOPORT", db::FieldType::String, 5);
    t.open();
    t.append();
    t.field("CSOPORT").setValue("A");
    t.post();
    Report r;
    r.dataSet = &t;
    auto& g = r.addGroup("csoport", "CSOPORT");
    g.header().dataText("CSOPORT", {0, 0, 20, 10}).name = "fej";
    r.detail().label("sor", {0, 0, 20, 10}).name = "sor";
    r.detail().beforePrint = [](report::Band&, bool& print) { print = false; };
    ASSERT_TRUE(r.prepare());
    ASSERT_EQ(r.document().findAll("fej").size(), 1u);
    EXPECT_TRUE(r.document().findAll("sor").empty());

    g.footer().label("láb", {0, 0, 20, 10}).name = "lab";
    ASSERT_TRUE(r.prepare());
    const auto head = r.document().findAll("fej");
    const auto foot = r.document().findAll("lab");
    ASSERT_EQ(head.size(), 1u);
    ASSERT_EQ(foot.size(), 1u);
    EXPECT_NEAR(head[0]->rect.bottom(), foot[0]->rect.top(), 1e-6);
}

TEST(BandFlow, FixedTextBoxesTooSmallForTheirTextAreMarkedClipped) {
    const QString longText = QStringLiteral("Rakott krumpli kolbásszal és tejföllel ").repeated(6);
    struct Case {
        const char* name;
        report::ElementKind kind;
        QString text;
        double height;
        bool autoStretch;
        bool clipped;
    };
    const Case cases[] = {
        {"memo fits", report::ElementKind::Memo, QStringLiteral("Bableves"), 5, false, false},
        {"memo overflows", report::ElementKind::Memo, longText, 5, false, true},
        {"memo grows", report::ElementKind::Memo, longText, 5, true, false},
        {"two lines in a one-line box", report::ElementKind::Memo, QStringLiteral("Bableves\rkenyér"), 5,
         false, true},
        {"rich text fits", report::ElementKind::RichText, QStringLiteral("Bableves (G)"), 5, false, false},
        {"rich text overflows", report::ElementKind::RichText, longText, 5, false, true},
        {"empty memo", report::ElementKind::Memo, QString(), 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        auto& d = r.detail();
        if (c.kind == report::ElementKind::Memo) {
            d.memo(c.text, {0, 0, 40, c.height}, c.autoStretch).name = "doboz";
        } else {
            report::TextStyle bold;
            bold.bold = true;
            d.richText({{c.text, bold}}, {0, 0, 40, c.height}).name = "doboz";
        }
        ASSERT_TRUE(r.prepare());
        const report::PageItem* item = r.document().find(0, "doboz");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->clipped, c.clipped);
    }
}

} // namespace
