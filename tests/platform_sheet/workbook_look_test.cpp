// What a sheet holds besides its cells: deleting a sheet keeps the other
// sheets' names and drawings right, range names resolve as the spreadsheet
// resolves them, panes and filters replace what a template had, and the
// clipboard's tab-separated text reads back what was copied.
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/tabtext.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/zippackage.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Encodes a plain image in memory, because addPicture takes the bytes of a finished picture file.
QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(WorkbookLook, DeletingASheetKeepsTheOthersNamesAndPictures) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lapok.xlsx");
    {
        sheet::Workbook wb;
        for (const char* name : {"Második", "Harmadik"})
            wb.addSheet(name);
        // Filter width and picture column both grow with the index, so a mix-up between sheets
        // shows. The third sheet gets the filter A1:C2 and a picture in column 3.
        for (int i = 0; i < 3; ++i) {
            wb.setActiveSheet(i);
            wb.setText(1, 1, wb.sheetName(i));
            wb.setAutoFilter({1, 1, 2, i + 1});
            wb.addPicture({2, i + 1, 0, 0, 10, 10, png(10, 10), false, QString()});
        }
        // Deleting a sheet before the active one must shift the active index from 2 to 1, or it
        // would point past the end.
        wb.setActiveSheet(2);
        wb.deleteSheet(1);
        EXPECT_EQ(wb.activeSheet(), 1); // the active sheet moved up with its place
        wb.save(path);
    }
    sheet::ZipReader zip(path);
    // The deleted sheet's drawing went with it.
    EXPECT_EQ(zip.names().filter(QRegularExpression("^xl/drawings/drawing\\d+\\.xml$")).size(), 2);
    EXPECT_EQ(zip.names().filter(QRegularExpression("^xl/drawings/_rels/drawing\\d+\\.xml\\.rels$")).size(),
              2);
    // localSheetId is a position in the sheet list, so the third sheet's filter name has to be
    // renumbered from 2 to 1 when the middle sheet goes. Left at 2, it would belong to no sheet.
    const QString names = QString::fromUtf8(zip.read("xl/workbook.xml"));
    EXPECT_TRUE(names.contains("localSheetId=\"1\" hidden=\"1\">'Harmadik'!$A$1:$C$2"))
        << names.toStdString();
    EXPECT_FALSE(names.contains("Második"));

    sheet::Workbook wb(path);
    ASSERT_EQ(wb.sheetCount(), 2);
    EXPECT_EQ(wb.sheetName(wb.activeSheet()), "Harmadik");
    EXPECT_EQ(wb.autoFilter().ref(), "A1:C2");
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(wb.pictures().size(), 1u);
    EXPECT_EQ(wb.pictures()[0].column, 3);
    wb.setActiveSheet(0);
    EXPECT_EQ(wb.text(1, 1), "Munka1");
    EXPECT_EQ(wb.pictures()[0].column, 1);
    // After this a single sheet is left. The refused second deletion must leave its cells
    // readable.
    wb.deleteSheet(0);
    EXPECT_THROW(wb.deleteSheet(0), sheet::SheetError); // the last one stays
    EXPECT_EQ(wb.text(1, 1), "Harmadik");
}

TEST(WorkbookLook, RangeNamesResolveLikeTheSpreadsheets) {
    sheet::Workbook wb;
    wb.addSheet("Bér lap");
    // A range is first row, first column, row count, column count, so {2, 2, 3, 3} means B2:D4.
    // The filter is stored as the name _xlnm._FilterDatabase, local to "Bér lap", which addSheet
    // made active.
    wb.setAutoFilter({2, 2, 3, 3}); // a name local to this sheet
    wb.setActiveSheet(0);
    // A reference without a sheet belongs to the active one, here index 0. Dollar signs and letter
    // case do not matter, and reversed corners are put in order: $b$2:$a$1 is A1:B2. XFE and row
    // 1048577 lie one past the sheet's edge.
    const struct {
        const char* name;
        int sheet; // -1: no block
        const char* ref;
    } cases[] = {
        {"B2", 0, "B2"},
        {"$b$2:$a$1", 0, "A1:B2"},
        {"'Bér lap'!C3:D4", 1, "C3:D4"},
        {"bér lap!C3", 1, "C3"},
        {"Nincs!A1", -1, ""},
        {"XFD1048576", 0, "XFD1048576"},
        {"XFE1", -1, ""},
        {"A1048577", -1, ""},
        {"A1:B2:C3", -1, ""},
        {"Összeg", -1, ""},
        {"_xlnm._FilterDatabase", -1, ""}, // local to the other sheet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh results for each case, so a value left from the one before cannot pass for an
        // answer.
        int sheetIndex = -1;
        sheet::CellRange r;
        const bool found = wb.resolveRange(QString::fromUtf8(c.name), &sheetIndex, &r);
        EXPECT_EQ(found, c.sheet >= 0);
        if (!found) continue;
        EXPECT_EQ(sheetIndex, c.sheet);
        EXPECT_EQ(r.ref().toStdString(), c.ref);
    }
    // The name refused in the table resolves once its own sheet is active, in any letter case.
    wb.setActiveSheet(1);
    int sheetIndex = -1;
    sheet::CellRange r;
    ASSERT_TRUE(wb.resolveRange("_XLNM._FILTERDATABASE", &sheetIndex, &r));
    EXPECT_EQ(sheetIndex, 1);
    EXPECT_EQ(r.ref(), "B2:D4");

    // Names of a template: a block, a formula, and one that names itself.
    QTemporaryDir dir;
    const QString path = dir.filePath("nevek.xlsx");
    wb.save(path);
    {
        // Copies the package part by part to a second file, slipping in three names on the way.
        // The tag to replace is present because the filter saved above is itself a defined name;
        // without it the replacement would do nothing.
        sheet::ZipReader zip(path);
        sheet::ZipWriter out(path + "x");
        for (const QString& part : zip.names()) {
            QByteArray bytes = zip.read(part);
            if (part == "xl/workbook.xml")
                bytes.replace("<definedNames>",
                              "<definedNames><definedName name=\"Adatok\">'Bér lap'!$A$1:$B$3"
                              "</definedName><definedName name=\"Keplet\">SUM(A1:A2)</definedName>"
                              "<definedName name=\"Hurok\">Hurok</definedName>");
            out.add(part, bytes);
        }
        out.commit();
    }
    sheet::Workbook named(path + "x");
    named.setActiveSheet(0);
    ASSERT_TRUE(named.resolveRange("adatok", &sheetIndex, &r));
    EXPECT_EQ(sheetIndex, 1);
    EXPECT_EQ(r.ref(), "A1:B3");
    // A formula is no block of cells, and a name that leads back to itself has to end in a
    // refusal, not in endless recursion.
    EXPECT_FALSE(named.resolveRange("Keplet", &sheetIndex, &r));
    EXPECT_FALSE(named.resolveRange("Hurok", &sheetIndex, &r));
}

TEST(WorkbookLook, PanesZoomAndFilterReplaceWhatTheSheetHad) {
    QTemporaryDir dir;
    const QString path = dir.filePath("minta.xlsx");
    sheet::Workbook wb;
    wb.freezePanes({2, 1});
    // 500 is brought down to 400, not refused, as the reading after the save shows.
    wb.setWindowZoom(500); // past the spreadsheet's limit
    wb.setPageSetup({0, 1, 0, sheet::PageSetup::Orientation::Portrait});
    wb.setAutoFilter({1, 1, 5, 2});
    wb.save(path);
    sheet::Workbook again(path);
    EXPECT_EQ(again.frozenPanes(), (sheet::FrozenPanes{2, 1}));
    EXPECT_EQ(again.windowZoom(), 400);
    EXPECT_EQ(again.pageSetup(), (sheet::PageSetup{0, 1, 0, sheet::PageSetup::Orientation::Portrait}));
    // The second round changes a file that already has these settings. Each must be replaced or
    // removed: a second pane element beside the first would be an error in the sheet.
    again.freezePanes({0, 3});
    again.setWindowZoom(0);
    // Unchanged leaves the orientation the file had, so Portrait is read back below although it is
    // not given here. The zeros also switch off fitting to pages.
    again.setPageSetup({75, 0, 0, sheet::PageSetup::Orientation::Unchanged});
    // An empty range removes the filter, and its hidden name must leave the workbook part with it.
    again.setAutoFilter({});
    again.save(path);
    sheet::Workbook last(path);
    EXPECT_EQ(last.frozenPanes(), (sheet::FrozenPanes{0, 3}));
    EXPECT_EQ(last.windowZoom(), 0);
    EXPECT_EQ(last.pageSetup(), (sheet::PageSetup{75, 0, 0, sheet::PageSetup::Orientation::Portrait}));
    EXPECT_TRUE(last.autoFilter().isEmpty());
    const QString book = QString::fromUtf8(sheet::ZipReader(path).read("xl/workbook.xml"));
    EXPECT_FALSE(book.contains("_FilterDatabase"));
    const QString ws = QString::fromUtf8(sheet::ZipReader(path).read("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(ws.count("<pane"), 1);
    EXPECT_FALSE(ws.contains("fitToPage=\"1\""));
}

TEST(TabText, CellsComeBackAsTheyWereCopied) {
    // The cells hold what the format itself uses: tabs, quotes, CR, LF. "007" and "=A1" need no
    // quoting and must come back as the same text.
    const QList<QStringList> rows = {
        {"007", "=A1", ""},
        {"Első\r\nmásodik", "Idézet \"x\"", "fül\tközte"},
        {"\"", "CR\ragyban", "vég"},
    };
    QString text;
    for (const QStringList& r : rows)
        text += sheet::tabTextLine(r);
    // Cells with special characters are quoted and their quotes doubled. A CR LF inside a cell
    // goes out as a bare LF and is read back as CR LF; outside quotes CR LF ends the row.
    EXPECT_TRUE(text.startsWith("007\t=A1\t\r\n\"Első\nmásodik\"\t\"Idézet \"\"x\"\"\"\t\"fül\tközte\"\r\n"))
        << text.toStdString();
    EXPECT_EQ(sheet::readTabText(text), rows);
    // A bare LF also ends a row, the last row needs no line end, and rows may differ in length.
    EXPECT_EQ(sheet::readTabText("a\tb\nc"), (QList<QStringList>{{"a", "b"}, {"c"}}));
    EXPECT_TRUE(sheet::readTabText("").isEmpty());
    // A quote left open and text after a closing quote are refused, not guessed at.
    for (const char* bad : {"\"nyitva", "a\t\"zárt\"után"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(sheet::readTabText(QString::fromUtf8(bad)), sheet::SheetError);
    }
}

} // namespace
