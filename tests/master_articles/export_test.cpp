// The processing grid's texts and the article workbook written from them.
#include "master/article_export.h"
#include "master/fforaktar.h"
#include "master/fugyfelek.h"
#include "master/panyagok.h"
#include "master/pugyfelek.h"
#include "platform/db/table.h"
#include "platform/sheet/workbook.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Needs nothing beyond the schema. The workbooks go to the relative folder excelbe, so these tests
// depend on the current directory being writable.
class ArticleExport : public SchemaTest {};

// Follows one article from its table row through the grid texts to the workbook, which is then
// read back from disk. The grid is made of texts with a decimal comma, so the numeric cells show
// that the texts were turned back into numbers.
TEST_F(ArticleExport, GridRowsAndWorkbookRoundTrip) {
    conn->exec(
        "INSERT INTO cikktorzs (KOD, NEV, AFA, KESZLET, EGYSEGAR, MEGYSEG, SO, SZAM, ALERG1, ALERG9) VALUES "
        "('00100000020', 'Liszt', '27', 2.5, 123.456789, 'kg', 0.1, NULL, '1', '14')");
    // articleGridRow reads the record the table stands on, so the table must be open and on the
    // article first.
    db::Table t("cikktorzs");
    t.open();
    const QStringList header = articles::articleGridHeader();
    const QStringList row = articles::articleGridRow(t);
    // Header and row are matched by position, so both need the same 35 columns. A column added to
    // one has to be added to the other.
    ASSERT_EQ(header.size(), 35);
    ASSERT_EQ(row.size(), 35);
    EXPECT_EQ(header.indexOf("Só"), 20);
    EXPECT_EQ(row[3], "2,5");
    EXPECT_EQ(row[6], "123,456789");
    EXPECT_EQ(row[7], "kg");
    EXPECT_EQ(row[20], "0,1");
    // SZAM was inserted as NULL.
    EXPECT_EQ(row[25], "0"); // an empty number reads 0
    // The nine allergen columns run from 26 to 34, so checking ALERG1 and ALERG9 covers both ends.
    EXPECT_EQ(row[26], "1");
    EXPECT_EQ(row[34], "14");

    // Rows stop at the first one without a code; the sheet holds columns up to "Só".
    const std::vector<QStringList> rows = {header, row, QStringList{"", "left out"}, row};
    // The third row has no code, so writing stops there and the complete row after it is left out
    // too. With the header that leaves two rows. The returned path has a forward slash and the
    // ending .xlsx, whatever the caller passed.
    const QString path = articles::writeArticleSheet(rows, "excelbe\\cikktorzs.xls");
    EXPECT_EQ(path, "excelbe/cikktorzs.xlsx");
    ASSERT_TRUE(QFileInfo::exists(path));
    sheet::Workbook book(path);
    EXPECT_EQ(book.lastRow(), 2);
    // Sheet columns count from 1 and grid columns from 0, so "Só" at grid index 20 is the 21st and
    // last column.
    EXPECT_EQ(book.lastColumn(), 21);
    EXPECT_EQ(book.text(1, 1), "Cikkszám");
    EXPECT_EQ(book.text(1, 21), "Só");
    EXPECT_EQ(book.text(2, 1), "00100000020");
    // Numbers are numbers, so that the sheet sums them; codes, names and units stay text.
    const struct {
        int column;
        sheet::CellType type;
        double number;
    } cells[] = {{1, sheet::CellType::Text, 0},     {3, sheet::CellType::Number, 27},
                 {4, sheet::CellType::Number, 2.5}, {7, sheet::CellType::Number, 123.456789},
                 {8, sheet::CellType::Text, 0},     {21, sheet::CellType::Number, 0.1}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(book.cellType(2, c.column), c.type);
        // Only numeric cells are read as numbers. A cell without a number gives -1, which equals
        // none of the expected values.
        if (c.type == sheet::CellType::Number) {
            EXPECT_DOUBLE_EQ(book.number(2, c.column).value_or(-1), c.number);
        }
    }
    EXPECT_EQ(book.cellType(1, 4), sheet::CellType::Text); // the heading
    EXPECT_EQ(book.columnWidth(1), 3000);
    EXPECT_EQ(book.columnWidth(2), 12000);
}

// The rows go in against their code order, so a list that does not sort would show 00002 first.
TEST_F(ArticleExport, PartnerListsPrintInTheOrderTheirTitleNames) {
    conn->exec("INSERT INTO ugyfelek (KOD, NEV1, PENZ_INTEZ) VALUES ('00002', 'Béta', 'OTP'), ('00001', "
               "'Alfa', 'K&H')");
    auto codes = [](ListFrame& list) {
        QStringList out;
        for (const report::PageItem* it : list.report().document().findAll("kod"))
            out << it->text;
        return out;
    };
    // The argument chooses the order: false sorts by name, true by code, and the title has to say
    // the same.
    Tpugyfelek portrait(false);
    ASSERT_TRUE(portrait.report().prepare());
    EXPECT_EQ(portrait.reportName(), "ugyfellista");
    EXPECT_EQ(portrait.title(), "Eladó - vásárló ügyfelek listája NÉV szerint rendezve");
    EXPECT_EQ(codes(portrait), QStringList({"00001", "00002"}));
    // Only the landscape form has room for the bank column; the portrait one must not print it.
    EXPECT_TRUE(portrait.report().document().findAll("penz_intez").empty());

    // The rows come in the order the title names.
    Tpugyfelek_fekvo landscape(true);
    ASSERT_TRUE(landscape.report().prepare());
    EXPECT_EQ(landscape.title(), "Eladó - vásárló ügyfelek listája kódszám szerint rendezve II.");
    EXPECT_EQ(codes(landscape), QStringList({"00001", "00002"}));
    // With Alfa and Béta both orders give the same codes. Renaming 00001 to Cecil puts it after
    // Béta, so name order now differs from code order.
    conn->exec("UPDATE ugyfelek SET NEV1 = 'Cecil' WHERE KOD = '00001'");
    Tpugyfelek_fekvo byName(false);
    ASSERT_TRUE(byName.report().prepare());
    EXPECT_EQ(byName.title(), "Eladó - vásárló ügyfelek listája NÉV szerint rendezve II.");
    EXPECT_EQ(codes(byName), QStringList({"00002", "00001"}));
    // The landscape list was prepared before the renaming, and its document still holds one bank
    // item for each partner.
    EXPECT_EQ(landscape.report().document().findAll("penz_intez").size(), 2u);
}

// Writing depends on the grid having been filled by feldolgozas, not on the tables having rows:
// both tables have data here, yet the first attempts give an empty path.
TEST_F(ArticleExport, ExportGridsOfTheFormsAreWrittenOnlyWhenFilled) {
    for (int i = 1; i <= 10; ++i)
        conn->exec("INSERT INTO ugyfelek (KOD, NEV1, VADOMOD) VALUES (?, ?, 'Általányadózás')",
                   {QStringLiteral("%1").arg(i, 5, 10, QChar('0')), QStringLiteral("Partner %1").arg(i)});
    conn->exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00100000020', 'Liszt')");
    ScriptedModal modal;
    Tfugyfelek partners;
    fugyfelek.set(&partners);
    ASSERT_TRUE(partners.runCreate());
    Tfforaktar browser;
    fforaktar.set(&browser);
    ASSERT_TRUE(browser.runCreate());

    // Before processing there is nothing to write, and no file is made.
    EXPECT_EQ(partners.irdKiExcelbe(), "");
    EXPECT_EQ(browser.irdKiExcelbe(), "");
    // One message from each form, so neither refuses in silence.
    EXPECT_EQ(modal.messages.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists("excelbe/ugyfelek.xlsx"));

    // Sorting by code before the grid is filled puts partner n in grid row n. By name, "Partner
    // 10" would come right after "Partner 1".
    partners.Table1->setIndexFieldNames("kod");
    partners.feldolgozas();
    // The heading is row 0 and the ten partners follow, so the last partner is grid row 10 and
    // sheet row 11.
    ASSERT_EQ(partners.StringGrid1->model()->rowCount(), 11);
    EXPECT_EQ(partners.StringGrid1->text(10, 1), "Partner 10");
    const QString path = partners.irdKiExcelbe();
    EXPECT_EQ(path, "excelbe/ugyfelek.xlsx");
    sheet::Workbook book(path);
    EXPECT_EQ(book.lastRow(), 11);
    EXPECT_EQ(book.lastColumn(), 14);
    EXPECT_EQ(book.text(1, 14), "Vál.adó mód.");
    EXPECT_EQ(book.text(11, 14), "Általányadózás");
    EXPECT_TRUE(modal.saw(" Az excel tábla elkészült"));
}

TEST_F(ArticleExport, BrowserPrintsTheArticlesInItsOrder) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, EGYSEGAR, HELYSEG) VALUES "
               "('00200000010', 'Alma', 'kg', '27', 2.5, 1234.4, 'B'), "
               "('00100000010', 'Zab', 'kg', '5', 0, 80, 'A')");
    ScriptedModal modal;
    Tfforaktar browser;
    fforaktar.set(&browser);
    ASSERT_TRUE(browser.runCreate());
    // The order is set before printing, because the print follows the order of the browser.
    browser.setOrder(2);
    browser.print(); // previewed through the modal seam
    EXPECT_EQ(modal.dialogCount, 1);

    // The order is given as index fields, and the title is chosen from it. Code order and
    // stock-taking order give the same codes here, since place A holds 00100000010, so only the
    // title tells these two apart.
    struct Case {
        const char* order;
        const char* title;
        QStringList codes;
    } cases[] = {{"nev", "Alapanyagok listája NÉV szerint rendezve", {"00200000010", "00100000010"}},
                 {"kod", "Alapanyagok listája kódszám szerint rendezve", {"00100000010", "00200000010"}},
                 {"helyseg; polc; sorszama",
                  "Alapanyagok listája leltári sorrendben",
                  {"00100000010", "00200000010"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        Tpanyagok list(c.order);
        ASSERT_TRUE(list.report().prepare());
        EXPECT_EQ(list.title(), c.title);
        QStringList codes, prices;
        for (const report::PageItem* it : list.report().document().findAll("kod"))
            codes << it->text;
        for (const report::PageItem* it : list.report().document().findAll("egysegar"))
            prices << it->text;
        EXPECT_EQ(codes, c.codes);
        // 1234.4 is printed in whole forints with a space between the thousands. The price is
        // searched for among all rows, because its place changes with the order.
        EXPECT_TRUE(prices.contains("1 234,- Ft")) << prices.join('|').toStdString();
    }
}

} // namespace
