// A printed list saved as a spreadsheet or CSV from its preview: the header
// in its own rows, captions over their own columns, numbers and dates as
// values with the look they printed with, so that a column sums to the
// list's own total.
#include "platform/db/memtable.h"
#include "platform/report/exporters.h"
#include "platform/report/report.h"
#include "platform/sheet/workbook.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using report::AggregateFunc;

namespace {

// A stock list in two ledger groups over two pages: frame, captions,
// rows of code, name, day, quantity and value, group and grand totals.
class StockList : public ::testing::Test {
  protected:
    void SetUp() override {
        t.addField("SZAMLA", db::FieldType::String, 6);
        t.addField("KOD", db::FieldType::String, 11);
        t.addField("NEV", db::FieldType::String, 40);
        t.addField("DATUM", db::FieldType::Date);
        t.addField("KESZLET", db::FieldType::Float);
        t.addField("ERTEK", db::FieldType::Float);
        t.open();
        // 70 rows of 4.2 mm need 294 mm, which with the 29.5 mm page header is more than one page
        // holds. That gives the tests a repeated header to look for.
        for (int i = 0; i < 70; ++i) {
            t.append();
            // The rows of one ledger stay together, because a group breaks on each change of its
            // key: rows 0 to 39 and 40 to 69 make exactly two groups.
            t.field("SZAMLA").setValue(i < 40 ? "211" : "212");
            // Eleven digits with leading zeros, as wide as the field: a code read as a number
            // would lose its zeros.
            t.field("KOD").setValue(QStringLiteral("00100000%1").arg(i, 3, 10, QLatin1Char('0')));
            t.field("NEV").setValue(QStringLiteral("Anyag %1").arg(i));
            t.field("DATUM").setValue(QDate(2026, 12, 1).addDays(i % 10));
            t.field("KESZLET").setValue(i / 3.0);
            // Each seventh row, row 0 included, is negative. Row 1 is 13172.28 + 1/7 =
            // 13172.422857..., so the stored value has more decimals than the two that print.
            t.field("ERTEK").setValue(i % 7 ? 13172.28 + i / 7.0 : -70.44);
            t.post();
        }

        r.title = "Raktárkészlet";
        r.dataSet = &t;
        r.font.pointSize = 8;
        auto& ph = r.pageHeader();
        ph.label("Konyha Kft.", {0, 0, 63, 4.5}).name = "tulaj";
        ph.systemData(report::SystemData::PageNumber, {63, 0, 64, 4.5}, QString(), Qt::AlignHCenter);
        ph.label("Konyhák anyagprogramja", {127, 0, 63, 4.5}, Qt::AlignRight);
        // Titles often carry blanks that only placed them on paper.
        ph.label("Pillanatnyi készlet ", {0, 10, 190, 7}, Qt::AlignHCenter).name = "cim";
        ph.label("2026.12.10", {0, 17, 190, 5}, Qt::AlignHCenter);
        // The x and width of each caption repeat those of the detail box below it; move one and
        // the other has to follow.
        const struct {
            const char* text;
            double x, w;
            bool right;
        } caps[] = {{"Cikkszám", 0, 22, false},
                    {"Megnevezés", 23, 60, false},
                    {"Dátum", 84, 22, false},
                    {"Készlet", 107, 25, true},
                    {"Érték", 140, 40, true}};
        for (const auto& c : caps)
            ph.label(QString::fromUtf8(c.text), {c.x, 24, c.w, 4.2}, c.right ? Qt::AlignRight : Qt::AlignLeft)
                .font.bold = true;
        ph.hLine(0, 28.7, 190, 0.3);
        ph.height = 29.5;
        auto& g = r.addGroup("szamla", "SZAMLA");
        g.header().dataText("SZAMLA", {0, 0, 20, 4.2}).font.bold = true;
        // This label starts at 23 mm, where the names do, so in the exports it falls into the
        // second column and leaves the first empty.
        g.footer().label("Főkönyvi szám összesen:", {23, 0, 60, 4.2});
        g.footer().aggregate(AggregateFunc::Sum, "ERTEK", {140, 0, 40, 4.2}, "# ### ##0.00 Ft").name =
            "csoport";
        auto& d = r.detail();
        d.dataText("KOD", {0, 0, 22, 4.2}).name = "kod";
        d.dataText("NEV", {23, 0, 60, 4.2});
        d.dataText("DATUM", {84, 0, 22, 4.2});
        // No format is given here: 1/3 prints as 0,333 and zero as plain 0.
        d.dataText("KESZLET", {107, 0, 25, 4.2}, QString(), Qt::AlignRight);
        d.dataText("ERTEK", {140, 0, 40, 4.2}, "# ### ##0.00 Ft", Qt::AlignRight);
        d.height = 4.2;
        r.summary().label("Mindösszesen:", {23, 1, 60, 4.2}).font.bold = true;
        r.summary().aggregate(AggregateFunc::Sum, "ERTEK", {140, 1, 40, 4.2}, "# ### ##0.00 Ft").name =
            "vegosszeg";
        r.pageFooter().systemData(report::SystemData::DateTime, {0, 0, 80, 4}, "Készült: ");
        // Runs last, when the rows and bands are in place: both tests export the document it
        // makes.
        ASSERT_TRUE(r.prepare());
        ASSERT_GE(r.document().pageCount(), 2);
    }
    // Declared before the report, which keeps a pointer to it, so the table is destroyed after the
    // report.
    db::MemTable t;
    report::Report r;
};

TEST_F(StockList, TheSpreadsheetHoldsValuesUnderTheirCaptionsAndSumsToTheTotal) {
    ASSERT_TRUE(report::writeXlsx(r.document(), "keszlet.xlsx"));
    sheet::Workbook book("keszlet.xlsx");

    // The header takes its own rows above the captions, once.
    int captions = 0;
    for (int row = 1; row <= book.lastRow() && !captions; ++row)
        if (book.text(row, 1) == "Cikkszám") captions = row;
    // Texts at 0, 10 and 17 mm fill rows 1 to 3, so the captions at 24 mm come fourth. Zero would
    // mean they were not found.
    ASSERT_EQ(captions, 4);
    EXPECT_EQ(book.text(1, 1), "Konyha Kft.");
    EXPECT_EQ(book.text(2, 1), "Pillanatnyi készlet");
    EXPECT_EQ(book.text(3, 1), "2026.12.10"); // the frame's day, as the dialog gave it
    for (int row = captions + 1; row <= book.lastRow(); ++row)
        EXPECT_NE(book.text(row, 1), "Konyha Kft.") << row;
    const QStringList heads = {book.text(captions, 1), book.text(captions, 2), book.text(captions, 3),
                               book.text(captions, 4), book.text(captions, 5)};
    EXPECT_EQ(heads, QStringList({"Cikkszám", "Megnevezés", "Dátum", "Készlet", "Érték"}));

    // Every record: code and name text, day a date, quantity and value numbers.
    double sum = 0;
    int records = 0;
    double total = 0;
    for (int row = captions + 1; row <= book.lastRow(); ++row) {
        // Tested before the filter on codes below, which would skip this row because its first
        // column holds no code.
        if (book.text(row, 2) == "Mindösszesen:") {
            ASSERT_EQ(book.cellType(row, 5), sheet::CellType::Number);
            total = *book.number(row, 5);
            continue;
        }
        // Leaves out the ledger headings and group totals, so that no amount is added twice.
        if (!book.text(row, 1).startsWith("0010")) continue;
        SCOPED_TRACE(row);
        ++records;
        EXPECT_EQ(book.cellType(row, 1), sheet::CellType::Text);
        EXPECT_EQ(book.cellType(row, 2), sheet::CellType::Text);
        EXPECT_EQ(book.cellType(row, 3), sheet::CellType::Number);
        EXPECT_EQ(book.numberFormat(row, 3), "yyyy.mm.dd.");
        ASSERT_EQ(book.cellType(row, 4), sheet::CellType::Number);
        ASSERT_EQ(book.cellType(row, 5), sheet::CellType::Number);
        // The print format's blanks between digits become thousands separators, and the currency
        // becomes quoted text.
        EXPECT_EQ(book.numberFormat(row, 5), "#,###,##0.00\" Ft\"");
        sum += *book.number(row, 5);
    }
    EXPECT_EQ(records, 70);
    EXPECT_NEAR(total, r.aggregate("vegosszeg"), 1e-6);
    EXPECT_NEAR(sum, total, 1e-6);
    // The first ledger heading takes the row right after the captions, so record 0 is at +2 and
    // record 1 at +3.
    EXPECT_EQ(book.text(captions + 2, 1), "00100000000");
    // A day is stored as the count of days since 30 December 1899: 46358 for record 1.
    EXPECT_NEAR(*book.number(captions + 3, 3), QDate(1899, 12, 30).daysTo(QDate(2026, 12, 2)), 1e-9);
    // The quantity keeps its digits; it shows the print's three decimals.
    EXPECT_DOUBLE_EQ(*book.number(captions + 3, 4), 1 / 3.0);
    EXPECT_EQ(book.numberFormat(captions + 3, 4), "0.000");
}

TEST_F(StockList, TheCsvFollowsThePrintsColumns) {
    // Empty lines are dropped, so the indexes below count only lines with text.
    const QStringList lines = report::toCsv(r.document()).split("\r\n", Qt::SkipEmptyParts);
    const qsizetype caption = lines.indexOf("Cikkszám,Megnevezés,Dátum,Készlet,Érték");
    // indexOf gives -1 when the line is missing; stopping here keeps the offsets below within the
    // list.
    ASSERT_EQ(caption, 3);
    EXPECT_EQ(lines.count("Cikkszám,Megnevezés,Dátum,Készlet,Érték"), 1); // not again on page 2
    EXPECT_EQ(lines[caption - 2], "Pillanatnyi készlet");
    EXPECT_EQ(lines[caption + 1], "211");
    EXPECT_EQ(lines[caption + 2], "00100000000,Anyag 0,2026.12.01.,0,\"-70,44\"");
    // The CSV carries the rounded print, 0,333 and 13172,42, where the spreadsheet keeps the full
    // values. The decimal comma is why these fields are quoted.
    EXPECT_EQ(lines[caption + 3], "00100000001,Anyag 1,2026.12.02.,\"0,333\",\"13172,42\"");
    // One line for each ledger. The grand total has another label and does not match.
    EXPECT_EQ(lines.filter(QRegularExpression("^,Főkönyvi szám összesen:,,,\"\\d+,\\d\\d\"$")).size(), 2)
        << lines.join('\n').toStdString();
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith("Készült")) << line.toStdString();
}

} // namespace
