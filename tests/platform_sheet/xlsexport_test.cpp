/*
 * Exports a small in-memory table with TrXLSExport, from a grid or from the dataset itself, then
 * opens the written workbook and checks titles, records, the sum row, cell types and number
 * formats. The fixture builds a new table and exporter for each test and collects the paths handed
 * over for opening, so no spreadsheet program starts. Inside a test the exporter keeps its options
 * and file name from one export to the next, so later exports build on the settings and files of
 * earlier ones. Relative file names land in the process's current directory, which the fixture
 * leaves alone.
 */
#include "components/controls/xlsexport.h"
#include "platform/db/memtable.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbgrid.h"
#include "support/scripted_modal.h"

#include <QFile>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

using sheet::Workbook;

namespace {

// With titles in row 1, the four records fill rows 2 to 5 and the sum row is 6; the row numbers in
// the tests rest on this.
class XlsExport : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order of the fields gives the columns of a dataset export: KOD is A, ERTEK is C, JO
        // is D.
        t.addField("KOD", db::FieldType::String, 5);
        t.addField("NEV", db::FieldType::String, 20);
        t.addField("ERTEK", db::FieldType::Float);
        t.addField("JO", db::FieldType::Boolean);
        t.addField("REJTETT", db::FieldType::String, 5);
        t.open();
        // Two names begin with "=" and "+" as a formula would, and one holds accented letters and
        // a bare carriage return; all must come back unchanged.
        const struct {
            const char* kod;
            const char* nev;
            double v;
        } rows[] = {{"1", "Tej", 1.5}, {"2", "=A1", 2}, {"3", "+1 @x", 3.25}, {"4", "Árvíztűrő\rtükör", 10}};
        for (const auto& r : rows) {
            t.append();
            t.field("KOD").setValue(r.kod);
            t.field("NEV").setValue(QString::fromUtf8(r.nev));
            t.field("ERTEK").setValue(r.v);
            t.field("JO").setValue(true);
            t.field("REJTETT").setValue("x");
            t.post();
        }
        // Answering true means that a program took the workbook; the path is kept so the test can
        // read the file.
        x.OpenWorkbook = [this](const QString& path) {
            opened << path;
            return true;
        };
    }
    db::MemTable t;
    TrXLSExport x;
    QStringList opened;
    ScriptedModal modal;
};

// A grid with three visible columns and four records, default options.
TEST_F(XlsExport, GridWithDefaultsGivesTitlesRowsAndSumRow) {
    ui::DBGrid grid;
    grid.setDataSet(&t);
    // The width 0 hides REJTETT, so the sheet gets NEV, ERTEK and KOD as columns 1 to 3, in the
    // grid's order and not the table's.
    grid.setColumns({{"NEV", "Megnevezés"}, {"REJTETT", "Rejtett", 0}, {"ERTEK", "Érték"}, {"KOD", "Kód"}});
    // Record 3 is neither first nor last, so a cursor left at either end by the export would show.
    t.setRecNo(3);
    ASSERT_TRUE(x.ExportDBTable(&grid, true));
    ASSERT_EQ(opened.size(), 1); // shown from a temporary file
    EXPECT_EQ(x.WrittenFile(), opened[0]);
    EXPECT_EQ(t.recNo(), 3); // the cursor is back where it was

    Workbook wb(opened[0]);
    EXPECT_EQ(wb.text(1, 1), "Megnevezés");
    EXPECT_EQ(wb.text(1, 2), "Érték");
    EXPECT_EQ(wb.text(1, 3), "Kód");
    EXPECT_TRUE(wb.isBold(1, 1));
    EXPECT_EQ(wb.text(2, 1), "Tej");
    // Texts that look like formulas stay texts.
    EXPECT_EQ(wb.cellType(3, 1), sheet::CellType::Text);
    EXPECT_EQ(wb.text(3, 1), "=A1");
    EXPECT_EQ(wb.text(4, 1), "+1 @x");
    EXPECT_EQ(wb.text(5, 1), "Árvíztűrő\rtükör");
    EXPECT_EQ(wb.number(4, 2), 3.25);
    EXPECT_EQ(wb.text(6, 1), "Sum:");
    // ERTEK is the second exported column, and the range starts at row 2 to keep the title out of
    // the sum.
    EXPECT_EQ(wb.formula(6, 2), "SUM(B2:B5)");
    EXPECT_TRUE(wb.isBold(6, 2));
    EXPECT_TRUE(wb.text(6, 3).isEmpty()); // later text columns stay empty
    EXPECT_FALSE(wb.isBold(2, 1));
    EXPECT_EQ(wb.lastColumn(), 3);
    EXPECT_GT(wb.columnWidth(1), 0);
    // Widths count 1/256 of a character, so the limit here is 100 characters.
    EXPECT_LE(wb.columnWidth(1), 100 * 256);
    QFile::remove(opened[0]);
}

TEST_F(XlsExport, SelectedRowsOnly) {
    ui::DBGrid grid;
    grid.setDataSet(&t);
    grid.setColumns({{"KOD", "Kód"}, {"ERTEK", "Érték"}});
    grid.setRowSelect(true);
    auto* sel = grid.selectionModel();
    // Model rows count from 0: rows 1 and 3 are the records with KOD 2 and 4.
    sel->select(grid.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(grid.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    x.Options |= xleOnlySelectedRows;
    x.ExportFile = "kivalasztott.xlsx";
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.ExportDBTable(&grid, true));
    EXPECT_TRUE(opened.isEmpty());
    Workbook wb("kivalasztott.xlsx");
    EXPECT_EQ(wb.text(2, 1), "2");
    EXPECT_EQ(wb.text(3, 1), "4");
    // The two chosen records close up into rows 2 and 3, so the sum row moves up to 4.
    EXPECT_EQ(wb.formula(4, 2), "SUM(B2:B3)");
    EXPECT_EQ(x.RecExported(), 2);
}

// The steps depend on their order: the first export creates the file, the hand edit lengthens it,
// the second export appends to it, and the refused one must leave that result alone.
TEST_F(XlsExport, DatasetIntoFilesAndSheets) {
    // A display mask becomes the column's number format.
    t.field("ERTEK").def().displayFormat = "###,###,##0.00 Ft";
    // A dataset export skips invisible fields, which makes JO in column 4 the last one.
    t.field("REJTETT").def().visible = false;
    x.ExportFile = "adatok.xls"; // spreadsheets are written as .xlsx under the same base name
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    ASSERT_TRUE(QFile::exists("adatok.xlsx"));
    {
        Workbook wb("adatok.xlsx");
        EXPECT_EQ(wb.text(1, 4), "JO");
        EXPECT_EQ(wb.text(6, 1), "Sum:");
        EXPECT_TRUE(wb.text(6, 2).isEmpty()); // a later text column
        EXPECT_EQ(wb.formula(6, 3), "SUM(C2:C5)");
        EXPECT_EQ(wb.formula(6, 4), "SUM(D2:D5)"); // the Boolean column's too
        EXPECT_EQ(wb.numberFormat(2, 3), "###,###,##0.00\" Ft\"");
        EXPECT_EQ(wb.lastColumn(), 4);
        // Add ten rows to it; the next export with AddToExistingRows starts under them.
        for (int r = 7; r <= 10; ++r)
            wb.setText(r, 1, "kézi");
        // Rows 7 to 10 now follow the sum row in 6, so the sheet ends at row 10 and the next
        // export has to start at 11.
        wb.save("adatok.xlsx");
    }
    x.ExportFile = "adatok.xlsx";
    x.Options |= xleAddToExistingRows;
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    {
        Workbook wb("adatok.xlsx");
        EXPECT_EQ(wb.text(10, 1), "kézi");
        EXPECT_EQ(wb.text(11, 1), "KOD");
        EXPECT_EQ(wb.text(12, 1), "1");
        // The appended block has its own titles in 11 and records in 12 to 15; its sum leaves out
        // the earlier block.
        EXPECT_EQ(wb.formula(16, 3), "SUM(C12:C15)");
    }

    // A sheet the workbook lacks: a warning, no export, the file untouched.
    const QByteArray before = [] {
        QFile f("adatok.xlsx");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    x.Options &= ~TXLSExportOptions(xleAddToExistingRows);
    const int dialogs = modal.dialogCount;
    EXPECT_FALSE(x.ExportDBTable(&t, true, "Nincsilyen"));
    EXPECT_EQ(modal.dialogCount, dialogs + 1);
    QFile f("adatok.xlsx");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing bytes rather than cells also catches a file that was saved again with the same
    // contents.
    EXPECT_EQ(f.readAll(), before);

    // A closed dataset: nothing happens.
    t.close();
    EXPECT_FALSE(x.ExportDBTable(&t, true));
    EXPECT_EQ(modal.dialogCount, dialogs + 1);
}

TEST_F(XlsExport, NewSheetAndStructureOnly) {
    x.ExportFile = "ket_lap.xlsx";
    x.ActionAfter = aaNone;
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    x.Options |= xleAddAsNewSheet;
    x.ExportStructureOnly = true;
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    Workbook wb("ket_lap.xlsx");
    ASSERT_EQ(wb.sheetCount(), 2);
    // Sheets count from 0, so the added sheet is the one in front when the file is opened.
    EXPECT_EQ(wb.activeSheet(), 1);
    EXPECT_EQ(wb.text(1, 1), "KOD");
    // Structure only means the title row alone, with neither records nor a sum row.
    EXPECT_EQ(wb.lastRow(), 1);
    wb.setActiveSheet(0);
    EXPECT_EQ(wb.lastRow(), 6);
}

// Boolean fields are logical cells, whatever texts the grid shows for them.
TEST_F(XlsExport, YesNoFieldsAreLogicalCells) {
    // Record 2 is written to sheet row 3, the only false cell expected below.
    t.setRecNo(2);
    t.edit();
    t.field("JO").setValue(false);
    t.post();
    x.ActionAfter = aaNone;
    for (const char* texts : {"", "Van;Nincs"}) {
        SCOPED_TRACE(texts);
        t.field("JO").def().booleanTexts = texts;
        x.ExportFile = "igen_nem.xlsx";
        ASSERT_TRUE(x.ExportDBTable(&t, true));
        Workbook wb("igen_nem.xlsx");
        EXPECT_EQ(wb.cellType(2, 4), sheet::CellType::Boolean);
        EXPECT_EQ(wb.boolean(2, 4), true);
        EXPECT_EQ(wb.boolean(3, 4), false);
        EXPECT_EQ(wb.formula(6, 4), "SUM(D2:D5)");
    }
}

// The sum row under every column that is no text, ids and Booleans too, in
// the column's format; the field's display format is its column's number
// format. Streamed, and through the workbook in memory (borders).
TEST_F(XlsExport, TheSumRowAndTheFormatsOfEveryKindOfColumn) {
    // A table of its own, with an integer first, so that "Sum:" cannot simply go into column 1.
    db::MemTable m;
    m.addField("id", db::FieldType::Integer);
    m.addField("DATUM", db::FieldType::Date);
    m.addField("KOD", db::FieldType::String, 8);
    m.addField("LEZARVA", db::FieldType::Boolean);
    m.addField("mindosszesen", db::FieldType::Float);
    m.addField("ADAG", db::FieldType::SmallInt);
    m.open();
    // No digit place follows the mask's ".", so it is expected inside the quoted text as a comma,
    // together with "- Ft".
    m.field("mindosszesen").def().displayFormat = "###,###.- Ft";
    const struct {
        int id;
        const char* kod;
        bool closed;
        double total;
    } rows[] = {{7, "26-00001", true, 112934.0476}, {9, "26-00002", false, 1000.5}};
    for (const auto& r : rows) {
        m.append();
        m.field("id").setValue(r.id);
        m.field("DATUM").setValue(QDate(2026, 12, 20));
        m.field("KOD").setValue(r.kod);
        m.field("LEZARVA").setValue(r.closed);
        m.field("mindosszesen").setValue(r.total);
        m.field("ADAG").setValue(10);
        m.post();
    }
    x.ActionAfter = aaNone;
    for (const TXLSExportOptions extra : {TXLSExportOptions(), TXLSExportOptions(xleSetCellBorders)}) {
        SCOPED_TRACE(int(extra));
        // Starting from a new exporter's defaults keeps options of the round before out of this
        // one.
        x.Options = TrXLSExport().Options | extra;
        x.ExportFile = QStringLiteral("fejsor%1.xlsx").arg(int(extra));
        ASSERT_TRUE(x.ExportDBTable(&m, true));
        Workbook wb(x.ExportFile);
        EXPECT_EQ(wb.formula(4, 1), "SUM(A2:A3)");
        EXPECT_EQ(wb.text(4, 2), "Sum:"); // under the first date or text column
        EXPECT_TRUE(wb.text(4, 3).isEmpty());
        EXPECT_EQ(wb.formula(4, 4), "SUM(D2:D3)");
        EXPECT_EQ(wb.formula(4, 5), "SUM(E2:E3)");
        EXPECT_EQ(wb.formula(4, 6), "SUM(F2:F3)");
        for (int col : {1, 2, 4, 5, 6})
            EXPECT_TRUE(wb.isBold(4, col)) << col;
        EXPECT_EQ(wb.boolean(2, 4), true);
        EXPECT_EQ(wb.boolean(3, 4), false);
        // The cell holds the value unrounded, although its format shows no decimals.
        EXPECT_EQ(wb.number(2, 5), 112934.0476);
        // "112 934,- Ft", as the program shows it.
        EXPECT_EQ(wb.numberFormat(2, 5), "###,###\",- Ft\"");
        EXPECT_EQ(wb.numberFormat(4, 5), "###,###\",- Ft\"");
        EXPECT_EQ(wb.numberFormat(2, 2), "yyyy.mm.dd");
    }
}

} // namespace
