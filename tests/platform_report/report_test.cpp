#include "platform/db/memtable.h"
#include "platform/db/table.h"
#include "platform/report/exporters.h"
#include "platform/report/report.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using report::AggregateFunc;
using report::BandKind;
using report::Document;
using report::Report;

namespace {

// Items of a page that lie inside the body (between the header bands and
// the page footer) must not overlap the footer.
double footerTop(const Document& doc, int page) {
    double top = doc.pageSize().height();
    for (const auto& it : doc.pages[size_t(page)].items)
        if (it.name == "footerText") top = std::min(top, it.rect.top());
    return top;
}

QStringList texts(const Document& doc, const QString& name) {
    QStringList out;
    for (const auto* it : doc.findAll(name))
        out << it->text;
    return out;
}

// A list grouped by work number over a real table: the rows are not sorted,
// so a work number that comes back starts a new group.
class GroupedReport : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn->exec("CREATE TABLE tetel (id INT AUTO_INCREMENT PRIMARY KEY, MUNKASZAM VARCHAR(11), "
                   "NEV VARCHAR(40), ERTEK DOUBLE) ENGINE=MyISAM");
        QStringList values;
        for (int i = 1; i <= 60; ++i) {
            const char* msz = i <= 30 ? "A01" : i <= 55 ? "B02" : "A01";
            values << QStringLiteral("('%1', 'név %2', 1.5)").arg(msz).arg(i);
        }
        conn->exec("INSERT INTO tetel (MUNKASZAM, NEV, ERTEK) VALUES " + values.join(','));
        table.setTableName("tetel");
        table.open();

        r.title = "Próba lista";
        r.dataSet = &table;
        r.setPrintTime(QDateTime(QDate(2019, 6, 2), QTime(14, 5, 0)));
        auto& ph = r.pageHeader();
        ph.label("Tulajdonos", {0, 0, 80, 6}).name = "owner";
        ph.systemData(report::SystemData::PageNumber, {90, 0, 10, 6}).name = "pageNo";
        ph.height = 12;
        r.titleBand().label("Próba lista címe", {0, 0, 190, 8}).name = "title";
        r.columnHeader().label("Megnevezés", {20, 0, 60, 5}).name = "colCaption";
        r.columnHeader().hLine(0, 5.5, 190);
        auto& g = r.addGroup("msz", "MUNKASZAM");
        g.header().dataText("MUNKASZAM", {0, 0, 30, 6}).name = "groupKey";
        g.footer().label("Összesen:", {0, 0, 30, 6});
        g.footer().dataText("NEV", {30, 0, 40, 6}).name = "groupLast";
        g.footer().aggregate(AggregateFunc::Sum, "ERTEK", {120, 0, 30, 6}, "0.00").name = "groupSum";
        g.footer().aggregate(AggregateFunc::Count, QString(), {150, 0, 20, 6}, "0").name = "groupCount";
        // A ratio of two sums, read while the footer prints.
        g.footer()
            .expression([this] { return r.aggregate("groupSum") / r.aggregate("groupCount"); },
                        {170, 0, 20, 6}, "0.00")
            .name = "ratio";
        auto& inner = r.addGroup("perName", "NEV");
        inner.header().label("nem látszik", {0, 0, 30, 5}).name = "innerHeader";
        inner.enabled = false;
        auto& d = r.detail();
        d.dataText("NEV", {20, 0, 60, 8}).name = "name";
        auto& value = d.dataText("ERTEK", {120, 0, 30, 8}, "0.00 Ft", Qt::AlignRight);
        value.name = "value";
        value.onPrint = [this](report::PrintEvent& ev) {
            ++onPrintCalls;
            if (table.field("NEV").asString() == "név 7") {
                ev.text = "módosítva";
                ev.color = Qt::red;
            }
        };
        d.label("rejtett", {160, 0, 20, 8}).enabled = false;
        d.height = 10;
        r.summary().label("Mindösszesen:", {0, 0, 40, 6});
        r.summary().aggregate(AggregateFunc::Sum, "ERTEK", {120, 0, 30, 6}, "0.00").name = "grandSum";
        r.summary().aggregate(AggregateFunc::Average, "ERTEK", {150, 0, 20, 6}, "0.000").name = "average";
        r.pageFooter().systemData(report::SystemData::DateTime, {0, 0, 80, 5}, "Készült: ").name =
            "footerText";
    }
    db::Table table;
    Report r;
    int onPrintCalls = 0;
};

TEST_F(GroupedReport, GroupsPagesAndEvents) {
    ASSERT_TRUE(r.prepare());
    const Document& doc = r.document();
    ASSERT_GE(doc.pageCount(), 3);

    // Groups break on every change, sums reset after each footer.
    EXPECT_EQ(texts(doc, "groupKey"), QStringList({"A01", "B02", "A01"}));
    EXPECT_EQ(texts(doc, "groupSum"), QStringList({"45,00", "37,50", "7,50"}));
    EXPECT_EQ(texts(doc, "groupCount"), QStringList({"30", "25", "5"}));
    EXPECT_EQ(texts(doc, "ratio"), QStringList({"1,50", "1,50", "1,50"}));
    // A footer shows the last row of its group, not the first of the next.
    EXPECT_EQ(texts(doc, "groupLast"), QStringList({"név 30", "név 55", "név 60"}));
    EXPECT_EQ(texts(doc, "grandSum"), QStringList({"90,00"}));
    EXPECT_EQ(texts(doc, "average"), QStringList({"1,500"}));
    EXPECT_TRUE(doc.findAll("innerHeader").empty());       // disabled group
    EXPECT_EQ(doc.allTexts().filter("rejtett").size(), 0); // disabled element

    // Every page has its header, column header and footer; the title only the first.
    EXPECT_EQ(doc.findAll("title").size(), 1u);
    ASSERT_NE(doc.find(0, "title"), nullptr);
    for (int p = 0; p < doc.pageCount(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_NE(doc.find(p, "owner"), nullptr);
        ASSERT_NE(doc.find(p, "colCaption"), nullptr);
        EXPECT_EQ(doc.find(p, "pageNo")->text, QString::number(p + 1));
        ASSERT_NE(doc.find(p, "footerText"), nullptr);
        EXPECT_EQ(doc.find(p, "footerText")->text, "Készült: 2019.06.02. 14:05:00");
        // No body item runs into the footer or off the page.
        const double limit = footerTop(doc, p);
        for (const auto& it : doc.pages[size_t(p)].items) {
            if (it.name == "footerText") continue;
            EXPECT_LE(it.rect.bottom(), limit + 1e-6) << it.text.toStdString();
        }
        // The column caption sits under the page header.
        EXPECT_GT(doc.find(p, "colCaption")->rect.top(), doc.find(p, "owner")->rect.top());
    }
    // All 60 detail rows, in order, each once.
    const QStringList names = texts(doc, "name");
    ASSERT_EQ(names.size(), 60);
    EXPECT_EQ(names.first(), "név 1");
    EXPECT_EQ(names.last(), "név 60");

    // The print handler changed one text and its colour.
    const auto values = doc.findAll("value");
    ASSERT_EQ(values.size(), 60u);
    EXPECT_EQ(values[6]->text, "módosítva");
    EXPECT_EQ(values[6]->style.color, QColor(Qt::red));
    EXPECT_EQ(values[5]->text, "1,50 Ft");
    EXPECT_EQ(values[5]->style.color, QColor(Qt::black));
    EXPECT_EQ(onPrintCalls, 60);

    // Exports read the model: no event runs again.
    const QString csv = report::toCsv(doc);
    EXPECT_TRUE(csv.contains("név 7,módosítva\r\n"));
    EXPECT_TRUE(report::writePdf(doc, "grouped.pdf"));
    EXPECT_EQ(onPrintCalls, 60);
}

TEST_F(GroupedReport, BandControlAtRunTime) {
    // A caller switches the detail off: a totals-only list whose sums still count every row.
    r.detail().enabled = false;
    // A group header that starts every group on a new page.
    r.group("msz")->header().forceNewPage = true;
    int beforePrintRuns = 0;
    r.beforePrint = [&](Report& rep) {
        ++beforePrintRuns;
        rep.element("title")->text = "Átírt cím";
        return true;
    };
    ASSERT_TRUE(r.prepare());
    const Document& doc = r.document();
    EXPECT_TRUE(doc.findAll("name").empty());
    EXPECT_EQ(texts(doc, "groupSum"), QStringList({"45,00", "37,50", "7,50"}));
    EXPECT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_NE(doc.find(p, "groupKey"), nullptr) << p;
    EXPECT_EQ(doc.find(0, "title")->text, "Átírt cím");
    EXPECT_EQ(beforePrintRuns, 1);

    // A cancelling beforePrint gives no document.
    r.beforePrint = [](Report&) { return false; };
    EXPECT_FALSE(r.prepare());
    EXPECT_FALSE(r.isPrepared());
}

TEST(ReportLayout, EmptyDataPrintsOnePageWithHeaderAndFooter) {
    db::MemTable t;
    t.addField("NEV", db::FieldType::String, 20);
    t.open();
    Report r;
    r.dataSet = &t;
    r.pageHeader().label("Fej", {0, 0, 40, 6}).name = "head";
    r.detail().dataText("NEV", {0, 0, 40, 6});
    r.pageFooter().label("Láb", {0, 0, 40, 6}).name = "foot";
    ASSERT_TRUE(r.prepare());
    ASSERT_EQ(r.document().pageCount(), 1);
    EXPECT_NE(r.document().find(0, "head"), nullptr);
    ASSERT_NE(r.document().find(0, "foot"), nullptr);
    // The footer sits at the bottom margin.
    EXPECT_NEAR(r.document().find(0, "foot")->rect.bottom(), 297 - 10, 1e-6);

    r.printIfEmpty = false;
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(r.document().pageCount(), 0);
}

// Master rows with their detail rows: the sub-detail footer sums the lines
// of its master row and starts again for the next.
TEST(ReportLayout, SubDetailWithFooterAndStretchingMemo) {
    db::MemTable menu, lines;
    menu.addField("KOD", db::FieldType::String, 5);
    menu.addField("INFO", db::FieldType::Memo);
    menu.open();
    lines.addField("KOD", db::FieldType::String, 5);
    lines.addField("NERTEK", db::FieldType::Float);
    lines.setMasterSource(&menu, "KOD", "KOD");
    lines.open();
    const QString longText = QString("hosszú szöveg ").repeated(40);
    for (auto [kod, info] : {std::pair{"R1", QString("rövid")}, {"R2", longText}, {"R3", QString("x")}}) {
        menu.append();
        menu.field("KOD").setValue(kod);
        menu.field("INFO").setValue(info);
        menu.post();
    }
    for (auto [kod, v] : {std::pair{"R1", 1.0}, {"R1", 2.0}, {"R3", 4.0}, {"R3", 0.5}}) {
        lines.append();
        lines.field("KOD").setValue(kod);
        lines.field("NERTEK").setValue(v);
        lines.post();
    }
    Report r;
    r.dataSet = &menu;
    auto& d = r.detail();
    d.dataText("KOD", {0, 0, 20, 5}).name = "kod";
    auto& memo = d.memo(QString(), {30, 0, 60, 5});
    memo.field = "INFO";
    memo.name = "info";
    auto& sub = r.addSubDetail("lines", &lines);
    sub.printIfEmpty = false;
    sub.band().dataText("NERTEK", {40, 0, 20, 5}, "0.00").name = "line";
    sub.footer().aggregate(AggregateFunc::Sum, "NERTEK", {40, 0, 20, 5}, "0.00").name = "subSum";
    // Grand totals of the lines in the summary count line rows, not menu rows.
    auto& grand = r.summary().aggregate(AggregateFunc::Sum, "NERTEK", {40, 0, 20, 5}, "0.00");
    grand.name = "grandLines";
    grand.dataSet = &lines;
    auto& count = r.summary().aggregate(AggregateFunc::Count, QString(), {60, 0, 20, 5}, "0");
    count.name = "lineCount";
    count.dataSet = &lines;
    r.summary().aggregate(AggregateFunc::Count, QString(), {80, 0, 20, 5}, "0").name = "menuCount";
    ASSERT_TRUE(r.prepare());
    const Document& doc = r.document();
    EXPECT_EQ(texts(doc, "line"), QStringList({"1,00", "2,00", "4,00", "0,50"}));
    EXPECT_EQ(texts(doc, "subSum"), QStringList({"3,00", "4,50"})); // R2 has no lines: no footer
    EXPECT_EQ(texts(doc, "grandLines"), QStringList({"7,50"}));
    EXPECT_EQ(texts(doc, "lineCount"), QStringList({"4"}));
    EXPECT_EQ(texts(doc, "menuCount"), QStringList({"3"}));
    // The long memo grew and pushed the next row down.
    const auto kods = doc.findAll("kod");
    const auto infos = doc.findAll("info");
    ASSERT_EQ(kods.size(), 3u);
    EXPECT_GT(infos[1]->rect.height(), 20.0);
    EXPECT_GE(kods[2]->rect.top(), infos[1]->rect.bottom() - 1e-6);
    EXPECT_NEAR(infos[0]->rect.height(), 5.0, 1e-6); // a short text keeps its box
}

// Three tickets per page: the band itself decides before printing whether
// it starts a new page.
TEST(ReportLayout, BandForcesNewPageFromItsEvent) {
    db::MemTable t;
    t.addField("N", db::FieldType::Integer);
    t.open();
    for (int i = 1; i <= 7; ++i) {
        t.append();
        t.field("N").setValue(i);
        t.post();
    }
    Report r;
    r.dataSet = &t;
    auto& d = r.detail();
    d.dataText("N", {0, 0, 20, 5}).name = "n";
    // A page number in a band that moves to the next page shows that page.
    d.systemData(report::SystemData::PageNumber, {30, 0, 20, 5}, "oldal ").name = "page";
    d.height = 30;
    int onPage = 0;
    d.beforePrint = [&](report::Band& b, bool&) {
        b.forceNewPage = onPage == 3;
        if (onPage == 3) onPage = 0;
    };
    d.afterPrint = [&](report::Band&) { ++onPage; };
    ASSERT_TRUE(r.prepare());
    const Document& doc = r.document();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.texts(0), QStringList({"1", "oldal 1", "2", "oldal 1", "3", "oldal 1"}));
    EXPECT_EQ(doc.texts(1), QStringList({"4", "oldal 2", "5", "oldal 2", "6", "oldal 2"}));
    EXPECT_EQ(doc.texts(2), QStringList({"7", "oldal 3"}));
}

} // namespace
