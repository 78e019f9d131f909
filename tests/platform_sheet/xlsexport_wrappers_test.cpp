// The export's wrappers over the workbook in memory: ranges, the value
// array, the clipboard's tab-separated text, sheets, view and sizes, and
// their errors (reported as the spreadsheet's, or thrown to the caller).
#include "components/controls/xlsexport.h"
#include "components/html/rhtmllabel.h"
#include "platform/db/memtable.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "support/scripted_modal.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The texts of each error box the library shows.
struct ErrorBoxes : ScriptedModal {
    QStringList boxes;
    ErrorBoxes() {
        onDialog = [this](QDialog& d) {
            QString text;
            // A box may spread its message over several labels; joined into one entry, they let
            // boxes.size() count dialogs and not labels.
            for (TrHTMLLabel* l : d.findChildren<TrHTMLLabel*>())
                text += l->Caption() + u'\n';
            boxes << text;
            return 0;
        };
    }
};

// Each test starts with a new exporter that has no workbook open, and with a temporary directory
// as the current one, so relative names and excelbe/ end up there.
class XlsWrappers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        x.OpenWorkbook = [this](const QString& path) {
            shown << path;
            return true;
        };
    }
    // Runs before the members are destroyed, so the process has left the directory by the time
    // QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previous); }

    // One error box was shown, holding the text.
    void expectOneError(const QString& text) {
        // A failed ASSERT_EQ leaves only this helper, before boxes[0] is read; the calling test
        // goes on.
        ASSERT_EQ(modal.boxes.size(), 1) << modal.boxes.join('|').toStdString();
        EXPECT_TRUE(modal.boxes[0].contains(QString::fromUtf8("MSExcel applikáció hiba.")))
            << modal.boxes[0].toStdString();
        EXPECT_TRUE(modal.boxes[0].contains(text)) << modal.boxes[0].toStdString();
        // Emptied so that the next call can count from zero again; a test may check several errors
        // in a row this way.
        modal.boxes.clear();
    }

    QTemporaryDir work;
    QString previous;
    TrXLSExport x;
    ErrorBoxes modal;
    QStringList shown;
};

TEST_F(XlsWrappers, WithoutAWorkbookTheyReportOrThrow) {
    // Each call is reduced to a bool so that one loop can check them all; for GetCellValue,
    // failure is an invalid QVariant.
    const struct {
        const char* name;
        std::function<bool()> call;
    } reported[] = {
        {"SelectSheet", [&] { return x.SelectSheet(false, "Munka1", 0); }},
        {"DeleteSheet", [&] { return x.DeleteSheet(true, QString()); }},
        {"SetCurrentRange", [&] { return x.SetCurrentRange(1, 1, 1, 1); }},
        {"SetStartPos", [&] { return x.SetStartPos(true, false); }},
        {"SetCellValue", [&] { return x.SetCellValue(1, 1, 5); }},
        {"SetRangeValue", [&] { return x.SetRangeValue("A1", 5); }},
        {"GetCellValue", [&] { return x.GetCellValue(1, 1).isValid(); }},
        {"CopyCellsToData", [&] { return x.CopyCellsToData(); }},
        {"CopyCellsToClipboard", [&] { return x.CopyCellsToClipboard(); }},
        {"PasteDataToCells", [&] { return x.PasteDataToCells(); }},
        {"PasteClipboardToCells", [&] { return x.PasteClipboardToCells(); }},
        {"CopyUsedRangeToData", [&] { return x.CopyUsedRangeToData(); }},
        {"CopyUsedRangeToClipboard", [&] { return x.CopyUsedRangeToClipboard(); }},
        {"CopyCurrentRegionToData", [&] { return x.CopyCurrentRegionToData(); }},
        {"CopyCurrentRegionToClipboard", [&] { return x.CopyCurrentRegionToClipboard(); }},
        {"FreezePanes", [&] { return x.FreezePanes(1, 0); }},
        {"FormatCells", [&] { return x.FormatCells(1, 1, 1, 1, "0.00", QString(), 0, cfNone); }},
        {"SetPageZoom", [&] { return x.SetPageZoom(80, 1, 1, 0); }},
    };
    for (const auto& c : reported) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call());
        expectOneError("Nincs megnyitott munkafüzet.");
    }
    // These show no box: the error reaches the caller as a SheetError, so code using them needs
    // its own handling.
    const struct {
        const char* name;
        std::function<void()> call;
    } thrown[] = {
        {"SetVisibility", [&] { x.SetVisibility(true); }},
        {"SetDataSizeFromRange", [&] { x.SetDataSizeFromRange("A1:B2"); }},
        {"SetColumnWidth", [&] { x.SetColumnWidth(1, 10); }},
        {"SetRowHeight", [&] { x.SetRowHeight(1, 20); }},
        {"ColumnAutoFit", [&] { x.ColumnAutoFit(1, 10); }},
        {"RowAutoFit", [&] { x.RowAutoFit(1, 30); }},
        {"SetWindowZoom", [&] { x.SetWindowZoom(120); }},
        {"UsedRangeAutoFit", [&] { x.UsedRangeAutoFit(100, 30, true, true); }},
    };
    for (const auto& c : thrown) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.call(), sheet::SheetError);
    }
    // The first loop left the list empty, so this shows that none of the throwing calls opened a
    // box as well.
    EXPECT_TRUE(modal.boxes.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(XlsWrappers, RangesAndTheValueArray) {
    ASSERT_TRUE(x.OpenFile(true, QString(), false));
    // Each value is row * 10 + column, so it tells where it came from: 32 is row 3, column 2.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            ASSERT_TRUE(x.SetCellValue(r, c, r * 10 + c));
    // A block apart from the first, and one cell off its corner that joins it.
    ASSERT_TRUE(x.SetRangeValue("$C$10:D11", "blokk"));
    ASSERT_TRUE(x.SetCellValue(12, 5, "sarok"));

    // The reference may be in lower case. It sets both the start cell and the size of the array,
    // here two rows by two columns from A2.
    x.SetDataSizeFromRange("a2:B3");
    EXPECT_EQ(x.StartRow(), 2);
    EXPECT_EQ(x.StartCol(), 1);
    EXPECT_EQ(x.Range().ref(), "A2:B3");
    ASSERT_EQ(x.DataRowCount(), 2);
    ASSERT_EQ(x.DataColCount(), 2);
    ASSERT_TRUE(x.CopyCellsToData());
    // Data counts from 1 inside the range, not the sheet: (2, 2) of A2:B3 is B3, which holds 32.
    EXPECT_EQ(x.Data(2, 2).toInt(), 32);

    // The region grows over diagonal neighbours too, and always holds its cell.
    const struct {
        const char* start; // the cell the current region grows from
        // E12 touches the block C10:D11 only at D11's corner and still joins it. C4 is empty but
        // touches B3 the same way, so its region is A1:C4. H20 has no neighbours and stays alone.
        const char* region;
        const char* first; // its first value
    } regions[] = {
        {"D11", "C10:E12", "blokk"}, {"B2", "A1:B3", "11"}, {"H20", "H20", ""}, {"C4", "A1:C4", "11"}};
    for (const auto& c : regions) {
        SCOPED_TRACE(c.start);
        x.SetDataSizeFromRange(c.start);
        ASSERT_TRUE(x.CopyCurrentRegionToData());
        EXPECT_EQ(x.Range().ref().toStdString(), c.region);
        // Copying a region moves the start and the size to the region found, so later calls work
        // on that and not on the cell given before.
        EXPECT_EQ(x.StartRow(), x.Range().row);
        EXPECT_EQ(x.DataRowCount() * x.DataColCount(), x.Range().rows * x.Range().columns);
        EXPECT_EQ(x.Data(1, 1).toString().toStdString(), c.first);
    }
    // The used range spans both blocks and the empty cells between them; as it starts at A1, Data
    // has the sheet's own row and column numbers here.
    ASSERT_TRUE(x.CopyUsedRangeToData());
    EXPECT_EQ(x.Range().ref(), "A1:E12");
    EXPECT_EQ(x.Data(12, 5).toString(), "sarok");

    // The array written back somewhere else, with a filter over it.
    x.SetDataSizeFromRange("A1:B3");
    ASSERT_TRUE(x.CopyCellsToData());
    // Only the start moves; the copied 3 × 2 array stays, so the paste fills A20:B22 and its value
    // 32 lands in B22.
    x.SetStartRow(20);
    ASSERT_TRUE(x.PasteDataToCells(true));
    EXPECT_EQ(x.GetCellValue(22, 2).toInt(), 32);
    EXPECT_EQ(x.Workbook()->autoFilter().ref(), "A20:B22");

    // A sheet's name in front selects it.
    ASSERT_TRUE(x.SelectSheet(true, "Második lap", 0));
    // Going back to the first sheet makes sure that the switch to index 1 below is the work of
    // ActivateRangeSheet.
    ASSERT_TRUE(x.SelectSheet(false, "Munka1", 0));
    // The name is changed in place: the sheet part, its quotes and the "!" are cut off, leaving a
    // plain reference for the range calls.
    QString name = "'Második lap'!B3";
    EXPECT_TRUE(x.ActivateRangeSheet(name));
    EXPECT_EQ(name, "B3");
    EXPECT_EQ(x.Worksheet(), 1);
    // A sheet that is not there: false, and the range after the "!" all the same.
    name = "Nincs!C4";
    EXPECT_FALSE(x.ActivateRangeSheet(name));
    EXPECT_EQ(name, "C4");
    EXPECT_EQ(x.Worksheet(), 1);
    // Without a "!" there is no sheet to look for, so the call succeeds and the current sheet
    // stays.
    name = "C4";
    EXPECT_TRUE(x.ActivateRangeSheet(name));
    EXPECT_EQ(name, "C4");
    EXPECT_TRUE(modal.boxes.isEmpty());

    EXPECT_FALSE(x.SetRangeValue("Sehol", 1));
    expectOneError("Nincs ilyen tartomány: Sehol");
    // Rows count from 1, so A0 is no cell. This call throws, while the range calls around it
    // report in a box.
    EXPECT_THROW(x.SetDataSizeFromRange("A0"), sheet::SheetError);
    EXPECT_FALSE(x.SetCurrentRange(0, 1, 1, 1));
    expectOneError("Hibás tartomány");
    EXPECT_FALSE(x.GetCellValue(1, 0).isValid());
    expectOneError("Nincs ilyen cella");
}

TEST_F(XlsWrappers, TheClipboardCarriesTabSeparatedTextBothWays) {
    ASSERT_TRUE(x.OpenFile(true, QString(), false));
    // The cells cover what text can lose: leading zeros, a line break, a formatted number, a date,
    // a formula look-alike, quotes with a tab, and an empty cell.
    const QVariant cells[3][4] = {
        {"Kód", "Név", "Ár", "Nap"},
        {"007", "Első\r\nmásodik", 1234.5, QDate(2026, 12, 20)},
        {"=A1", "Idézet \"x\"\tfül", 3, QVariant()},
    };
    // Only 1234.5 gets a number format, so the clipboard must carry it as shown, "1 234,50", and
    // the paste must turn that back into the number.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(x.SetCellValue(r + 1, c + 1, cells[r][c], r == 1 && c == 2 ? "#,##0.00" : QString()));
    x.SetDataSizeFromRange("A1:D3");
    ASSERT_TRUE(x.CopyCellsToClipboard());
    // A text with a line break, quote or tab is put in quotes and its inner quotes are doubled.
    // The break inside a cell becomes a single \n, because \r\n ends a row, the last one too. An
    // empty cell leaves nothing after its tab.
    const QString expected = QString::fromUtf8("Kód\tNév\tÁr\tNap\r\n"
                                               "007\t\"Első\nmásodik\"\t1 234,50\t2026.12.20.\r\n"
                                               "=A1\t\"Idézet \"\"x\"\"\tfül\"\t3\t\r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected.toStdString());

    // Pasted back at F1: numbers and dates are values again, codes and texts stay texts.
    x.SetDataSizeFromRange("F1");
    // One target cell is enough: the text's three rows and four columns set the size, so F1 grows
    // to F1:I3, the range of the filter checked below.
    ASSERT_TRUE(x.PasteClipboardToCells(true));
    // The first true also closes the workbook, which is why OpenFile is called again further down;
    // with false it stays open.
    ASSERT_TRUE(x.SaveCloseFile(true, true, "vagolap.xlsx"));
    sheet::Workbook wb("vagolap.xlsx");
    EXPECT_EQ(wb.cellType(2, 6), sheet::CellType::Text);
    EXPECT_EQ(wb.text(2, 6), "007");
    // The clipboard held \n here, and the paste made it the cell's \r\n again.
    EXPECT_EQ(wb.text(2, 7), QString::fromUtf8("Első\r\nmásodik"));
    EXPECT_EQ(wb.number(2, 8), 1234.5);
    // A date is stored as its serial number; the format checked next is what makes it show as a
    // date.
    EXPECT_EQ(wb.number(2, 9), sheet::dateSerial(QDateTime(QDate(2026, 12, 20), QTime(0, 0))));
    EXPECT_EQ(wb.numberFormat(2, 9), "yyyy.mm.dd");
    EXPECT_EQ(wb.cellType(3, 6), sheet::CellType::Text);
    EXPECT_EQ(wb.text(3, 6), "=A1");
    EXPECT_EQ(wb.text(3, 7), QString::fromUtf8("Idézet \"x\"\tfül"));
    EXPECT_EQ(wb.number(3, 8), 3);
    EXPECT_EQ(wb.cellType(3, 9), sheet::CellType::Empty);
    EXPECT_EQ(wb.autoFilter().ref(), "F1:I3");

    // Nothing on the clipboard, or text a copy never gives: the spreadsheet's error.
    ASSERT_TRUE(x.OpenFile(true, QString(), false));
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(x.PasteClipboardToCells());
    expectOneError("A vágólapon nincs beilleszthető szöveg.");
    // The quote opened here is never closed, so the end of the cell cannot be told and the whole
    // paste is refused.
    QGuiApplication::clipboard()->setText("\"nyitva\tmarad");
    EXPECT_FALSE(x.PasteClipboardToCells());
    expectOneError("idézőjele nincs lezárva");
    // A size of 0 × 0 leaves no cell to copy, which is an error and not an empty text.
    x.SetDataSize(0, 0);
    EXPECT_FALSE(x.CopyCellsToClipboard());
    expectOneError("a tartomány üres");
}

TEST_F(XlsWrappers, SheetsViewAndSizes) {
    ASSERT_TRUE(x.OpenFile(true, QString(), false));
    ASSERT_TRUE(x.SelectSheet(true, "Második", 0));
    // The sheet added last is the current one, so the cells, view and sizes set below all belong
    // to "Harmadik".
    ASSERT_TRUE(x.SelectSheet(true, "Harmadik", 0));
    ASSERT_TRUE(x.SetCellValue(3, 1, "egy\ntwo\nhárom"));
    sheet::CellFormat wrap;
    wrap.wrap = true;
    x.Workbook()->format(3, 1, 1, 1, wrap);
    ASSERT_TRUE(x.SetCellValue(4, 1, "egy sor"));
    ASSERT_TRUE(x.FreezePanes(1, 2));
    x.SetWindowZoom(150);
    // With a zoom of 0 the sheet is fitted to page counts instead; the file read back below has
    // scale 0 and landscape pages.
    ASSERT_TRUE(x.SetPageZoom(0, 2, 1, 2));
    x.SetColumnWidth(2, 20);
    x.SetRowHeight(5, 40);
    // Cell A3 has three lines of 12.75 points, 38.25 in all. A maximum of 0 sets no limit, while
    // 20 cuts the row to 20.
    const struct {
        int maximum;
        double height;
    } fits[] = {{0, 38.25}, {20, 20}};
    for (const auto& f : fits) {
        x.RowAutoFit(3, f.maximum);
        EXPECT_DOUBLE_EQ(x.Workbook()->rowHeight(3).value_or(0), f.height);
    }
    x.RowAutoFit(5, 30); // a set height fits its one-line row again
    EXPECT_FALSE(x.Workbook()->rowHeight(5));
    x.RowAutoFit(4, 30);
    EXPECT_FALSE(x.Workbook()->rowHeight(4));
    // The fit above dropped row 5's height, so it is set once more for the saved file to have one.
    x.SetRowHeight(5, 40);
    ASSERT_TRUE(x.SaveCloseFile(false, true, "lapok.xlsx"));
    {
        sheet::Workbook wb("lapok.xlsx");
        EXPECT_EQ(wb.sheetName(wb.activeSheet()), "Harmadik");
        EXPECT_EQ(wb.frozenPanes(), (sheet::FrozenPanes{1, 2}));
        EXPECT_EQ(wb.windowZoom(), 150);
        EXPECT_EQ(wb.pageSetup(), (sheet::PageSetup{0, 1, 2, sheet::PageSetup::Orientation::Landscape}));
        // SetColumnWidth takes characters, and the workbook answers in 1/256 of a character.
        EXPECT_EQ(wb.columnWidth(2), 20 * 256);
        EXPECT_EQ(wb.rowHeight(5), 40);
    }
    ASSERT_TRUE(x.FreezePanes(0, 0));
    EXPECT_EQ(x.Workbook()->frozenPanes(), sheet::FrozenPanes());

    // Named sheets go (the name in any case), then all but the one in use; the last one stays.
    EXPECT_TRUE(x.DeleteSheet(false, "második"));
    EXPECT_EQ(x.GetSheetsCount(), 2);
    // A name that is not there gives false without a box, unlike the refusal to delete the last
    // sheet, which is reported.
    EXPECT_FALSE(x.DeleteSheet(false, "második"));
    EXPECT_TRUE(modal.boxes.isEmpty());
    // With true the name plays no part: "Munka1" goes and the current sheet stays.
    EXPECT_TRUE(x.DeleteSheet(true, QString()));
    ASSERT_EQ(x.GetSheetsCount(), 1);
    EXPECT_EQ(x.Workbook()->sheetName(0), "Harmadik");
    EXPECT_FALSE(x.DeleteSheet(false, "Harmadik"));
    expectOneError("utolsó munkalapja nem törölhető");
    ASSERT_TRUE(x.SaveCloseFile(true, true, "lapok.xlsx"));
    EXPECT_EQ(sheet::Workbook("lapok.xlsx").sheetCount(), 1);
}

// The lines each edge choice leaves on a 2 × 2 block (B2:C3): the sides of
// its top-left and bottom-right cells.
TEST_F(XlsWrappers, BordersGoOnTheEdgesAsked) {
    // Border 0 draws every side of every cell. 7, 8, 9 and 10 draw the block's left, top, bottom
    // and right edge, and 11 and 12 the inner lines between its columns and rows. With style 1 the
    // weight chooses hair, thin, medium or thick; the dashed and double styles override it.
    const struct {
        int border, weight, style;
        const char* topLeft;     // left, top, right, bottom of B2
        const char* bottomRight; // of C3
    } cases[] = {
        {0, 2, 1, "thin thin thin thin", "thin thin thin thin"},
        {7, -4138, 1, "medium - - -", "- - - -"},
        {8, 4, 1, "- thick - -", "- - - -"},
        {9, 2, -4115, "- - - -", "- - - dashed"},
        {10, 1, 1, "- - - -", "- - hair -"},
        {11, 2, -4119, "- - double -", "double - - -"},
        {12, 2, 1, "- - - thin", "- thin - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.border);
        // A new workbook for each case, since lines add up and those of the case before would be
        // read too.
        ASSERT_TRUE(x.OpenFile(true, QString(), false));
        x.BorderCells(2, 2, 2, 2, c.border, c.border == 0 ? clNone : clRed, c.weight, c.style);
        auto sides = [&](int row, int col) {
            QStringList out;
            for (const char* side : {"left", "top", "right", "bottom"}) {
                const sheet::CellFormat::Line l = x.Workbook()->border(row, col, side);
                out << (l.style.isEmpty() ? QStringLiteral("-") : l.style);
                if (!l.style.isEmpty()) {
                    // No colour is expected with clNone; red comes back as ARGB, with full opacity
                    // in front.
                    EXPECT_EQ(l.rgb, c.border == 0 ? "" : "FFFF0000");
                }
            }
            return out.join(' ').toStdString();
        };
        EXPECT_EQ(sides(2, 2), c.topLeft);
        EXPECT_EQ(sides(3, 3), c.bottomRight);
    }
    // A side set later keeps the ones set before.
    x.BorderCells(2, 2, 1, 1, 7);
    EXPECT_EQ(x.Workbook()->border(2, 2, "left").style, "thin");
    // This line is from the last case, 12, whose workbook is still open.
    EXPECT_EQ(x.Workbook()->border(2, 2, "bottom").style, "thin");
    x.BorderCells(2, 2, 1, 1, 5);
    EXPECT_EQ(x.Workbook()->border(2, 2, "diagonal").style, "thin");
}

TEST_F(XlsWrappers, ShowingSavesTheWorkbookFirst) {
    ASSERT_TRUE(x.OpenFile(true, QString(), false));
    ASSERT_TRUE(x.SetCellValue(1, 1, "látható"));
    x.SetVisibility(false); // nothing to hide: nothing happens
    EXPECT_TRUE(shown.isEmpty());
    // The workbook has no file yet, so it is saved under a name made for it in excelbe/ before the
    // path goes to OpenWorkbook.
    x.SetVisibility(true);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("excelbe/tablazat ")) << shown[0].toStdString();
    // Reading the file from disk shows that the cell was saved, not only held in memory.
    EXPECT_EQ(sheet::Workbook(shown[0]).text(1, 1), QString::fromUtf8("látható"));
    // Once it has a file, it is saved there.
    ASSERT_TRUE(x.SetCellValue(1, 1, "újra"));
    x.SetVisibility(true);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(sheet::Workbook(shown[0]).text(1, 1), QString::fromUtf8("újra"));
}

// A window zoom out of 10–400 stops the export with its error; a print
// scale out of it is reported and left unset, the export goes on.
TEST_F(XlsWrappers, AZoomOutOfRangeIsAnError) {
    db::MemTable t;
    t.addField("KOD", db::FieldType::String, 5);
    t.addField("AR", db::FieldType::Float);
    t.open();
    t.append();
    t.field("KOD").setValue("1");
    t.field("AR").setValue(2.5);
    t.post();
    x.ActionAfter = aaNone;
    const struct {
        const char* name;
        int window, page;
        bool exported;
        const char* headline;
        const char* error;
        // What the saved file must read back; 0 stands for a zoom left unset and is not looked at
        // when the export fails.
        int windowRead, pageRead;
    } cases[] = {
        {"window 1000", 1000, 0, false, "Hiba: Nem exportálható az adat.", "1000 százalék", 0, 0},
        {"window 5", 5, 80, false, "Hiba: Nem exportálható az adat.", "5 százalék", 0, 0},
        {"page 1000", 100, 1000, true, "MSExcel applikáció hiba.", "1000 százalék", 100, 0},
        {"page 9", 0, 9, true, "MSExcel applikáció hiba.", "9 százalék", 0, 0},
        {"the limits", 10, 400, true, nullptr, nullptr, 10, 400},
    };
    // Both ways of writing are run, since each has to refuse the same values with the same error.
    for (const TXLSExportOptions extra : {TXLSExportOptions(), TXLSExportOptions(xleSetCellBorders)})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + std::string(extra ? " in memory" : " streamed"));
            x.Options = TrXLSExport().Options | xleSetPageSetup | extra;
            x.WindowZoom = c.window;
            x.PageZoom = c.page;
            x.ExportFile = "nagyitas.xlsx";
            // The name is the same in every round, so a file left from the round before would hide
            // that a failed export wrote nothing.
            QFile::remove(x.ExportFile);
            modal.boxes.clear();
            EXPECT_EQ(x.ExportDBTable(&t, true), c.exported);
            if (c.error) {
                ASSERT_EQ(modal.boxes.size(), 1);
                EXPECT_TRUE(modal.boxes[0].contains(QString::fromUtf8(c.headline)))
                    << modal.boxes[0].toStdString();
                EXPECT_TRUE(modal.boxes[0].contains(QString::fromUtf8("Hibás nagyítás: ") + c.error))
                    << modal.boxes[0].toStdString();
            } else {
                EXPECT_TRUE(modal.boxes.isEmpty());
            }
            EXPECT_EQ(QFile::exists(x.ExportFile), c.exported);
            EXPECT_FALSE(x.AppOpened()); // a failed export's workbook is closed too
            // A refused window zoom leaves no file to open.
            if (!c.exported) continue;
            sheet::Workbook wb(x.ExportFile);
            EXPECT_EQ(wb.windowZoom(), c.windowRead);
            EXPECT_EQ(wb.pageSetup().scale, c.pageRead);
        }
    // The wrappers: SetPageZoom reports and answers false, SetWindowZoom throws.
    ASSERT_TRUE(x.OpenFile(true, QString(), false));
    modal.boxes.clear();
    EXPECT_FALSE(x.SetPageZoom(401, 1, 1, 0));
    expectOneError("Hibás nagyítás: 401 százalék");
    // 0 lies outside 10–400 but is accepted, as it asks for no scale at all.
    EXPECT_TRUE(x.SetPageZoom(0, 1, 1, 0)); // fitted to pages
    EXPECT_THROW(x.SetWindowZoom(1000), sheet::SheetError);
    EXPECT_THROW(x.SetWindowZoom(-5), sheet::SheetError);
    // The upper limit itself is valid, and the workbook can still be used after the two throws.
    x.SetWindowZoom(400);
    EXPECT_EQ(x.Workbook()->windowZoom(), 400);
    EXPECT_TRUE(modal.boxes.isEmpty());
}

} // namespace
