/*
 * Workbooks are written, read back from disk and compared, both through the reading methods and in
 * the raw XML of the package, where an error shared by writer and reader would still show. The
 * tests work on real files in the current directory, so save() or finish() has to come before
 * anything opens the path, and the writing object mostly sits in a block of its own. Rows and
 * columns count from 1, sheets from 0. Cell reference conversion is tested without a file.
 */
#include "platform/sheet/cellref.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/streamwriter.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/zippackage.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using sheet::SheetError;
using sheet::Workbook;

namespace {

// Reads the part from disk on each call, so text taken before a save can be compared with text
// taken after it.
QString zipEntry(const QString& path, const QString& name) {
    return QString::fromUtf8(sheet::ZipReader(path).read(name));
}

// Other programs must read the package too: the system's unzip tests every
// entry and gives the same sheet XML as our reader.
void expectUnzipReads(const QString& path, const QString& name) {
    const QString tool = QStandardPaths::findExecutable("unzip");
    // Without the tool the check is skipped silently; the tests then rest on our own reader.
    if (tool.isEmpty()) return;
    QProcess test;
    // -t checks each entry against its stored checksum and -q keeps the output short; the exit
    // code carries the result.
    test.start(tool, {"-tq", path});
    ASSERT_TRUE(test.waitForFinished(20000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
    QProcess show;
    // -p prints the bare content with no file names around it, so the output can be compared
    // directly.
    show.start(tool, {"-p", path, name});
    ASSERT_TRUE(show.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(show.readAllStandardOutput()), zipEntry(path, name));
}

TEST(CellRef, LettersNumbersAndR1C1) {
    // Column letters count in 26s without a zero digit: 43 is 1 * 26 + 17, and the 17th letter is
    // Q, hence AQ. The pairs sit where a letter rolls over or is added: 26 to 27, 52 to 53, 702 to
    // 703.
    const std::pair<int, const char*> letters[] = {{1, "A"},    {26, "Z"},    {27, "AA"},
                                                   {43, "AQ"},  {52, "AZ"},   {53, "BA"},
                                                   {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [n, l] : letters) {
        SCOPED_TRACE(l);
        EXPECT_EQ(sheet::columnLetters(n), QString(l));
        EXPECT_EQ(sheet::columnNumber(QString(l).toLower()), n);
    }
    // Runs past 16384, the sheet's last column: the conversion works beyond that limit, so a
    // caller has to check it separately.
    for (int n = 1; n <= 20000; ++n)
        ASSERT_EQ(sheet::columnNumber(sheet::columnLetters(n)), n);
    // 0 stands for "no column", so a full cell reference is not taken for one. The other way
    // round, column 0 gives an empty string.
    EXPECT_EQ(sheet::columnNumber("A1"), 0);
    EXPECT_EQ(sheet::columnLetters(0), QString());

    // row and col are the cell that holds the formula, and bracketed numbers are offsets from it.
    // For row 6, column 2, R[-4]C is row 2 in the same column, B2. R[-10]C from row 2 would be row
    // -8 and becomes #REF!. A leading equals sign is dropped.
    struct Case {
        const char* formula;
        int row, col;
        const char* a1;
    } cases[] = {
        {"=SUM(R[-4]C:R[-1]C)", 6, 2, "SUM(B2:B5)"}, {"=SUM(R[-2]C:R[-1]C)", 4, 43, "SUM(AQ2:AQ3)"},
        {"R1C1+RC[-1]*2", 3, 3, "A1+B3*2"},          {"R[-10]C", 2, 1, "#REF!"},
        {"\"R1C1\"&RC", 2, 2, "\"R1C1\"&B2"}, // quoted text is no reference
        {"ROUND(R[-1]C,2)", 5, 1, "ROUND(A4,2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(sheet::r1c1ToA1(c.formula, c.row, c.col), QString(c.a1));
    }
}

// Written cells come back exactly, and text never turns into a formula.
TEST(Workbook, NewWorkbookRoundTrip) {
    // Each text is a trap: starts that a spreadsheet takes for a formula, CR alone and CR LF,
    // something that looks like an XML escape, outer spaces, markup characters and a control
    // character that XML 1.0 cannot hold.
    const QStringList texts = {"sima",       "sor1\rsor2",
                               "két\r\nsor", "=A1",
                               "+1",         "-2",
                               "@x",         "_x0041_",
                               "  szélek  ", "árvíztűrő tükörfúrógép",
                               "<b>&\"'",    QString(QChar(1)) + "vezérlő"};
    {
        Workbook wb;
        EXPECT_EQ(wb.sheetCount(), 1);
        EXPECT_EQ(wb.sheetName(0), "Munka1");
        for (int i = 0; i < texts.size(); ++i)
            wb.setText(i + 1, 1, texts[i]);
        wb.setNumber(1, 2, 12.5);
        wb.setNumber(2, 2, -0.1);
        wb.setFormula(3, 2, sheet::r1c1ToA1("=SUM(R[-2]C:R[-1]C)", 3, 2));
        // Widths are in 1/256 of a character: 20 * 256 is written as width 20, and 5 * 256 + 128
        // is five and a half characters.
        wb.setColumnWidth(1, 20 * 256);
        wb.setColumnWidth(3, 5 * 256 + 128);
        wb.save("uj.xlsx");
    }
    const QString xml = zipEntry("uj.xlsx", "xl/worksheets/sheet1.xml");
    expectUnzipReads("uj.xlsx", "xl/worksheets/sheet1.xml");
    // A raw CR would be turned into LF by an XML parser, so it is written as _x000D_. A text that
    // already looks like such an escape gets its first underscore escaped as _x005F_; otherwise
    // _x0041_ would come back as "A".
    EXPECT_TRUE(xml.contains("sor1_x000D_sor2"));
    EXPECT_TRUE(xml.contains("_x005F_x0041_"));
    EXPECT_TRUE(xml.contains("_x0001_vez"));
    // Only the one formula cell has a formula.
    EXPECT_EQ(xml.count("<f>"), 1);
    EXPECT_TRUE(xml.contains("<f>SUM(B1:B2)</f>"));
    EXPECT_TRUE(xml.contains("<col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/>"));
    // The format fixes the order of elements: column widths must precede the cell data, although
    // here they were set after the cells.
    EXPECT_LT(xml.indexOf("<cols>"), xml.indexOf("<sheetData>"));

    Workbook back("uj.xlsx");
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.cellType(i + 1, 1), sheet::CellType::Text);
        EXPECT_EQ(back.text(i + 1, 1), texts[i]);
    }
    EXPECT_EQ(back.number(1, 2), 12.5);
    EXPECT_EQ(back.number(2, 2), -0.1);
    EXPECT_EQ(back.formula(3, 2), "SUM(B1:B2)");
    EXPECT_EQ(back.columnWidth(1), 20 * 256);
    EXPECT_EQ(back.columnWidth(3), 5 * 256 + 128);
    // 0 means that the column has no width of its own.
    EXPECT_EQ(back.columnWidth(2), 0);
    // The twelve texts fill rows 1 to 12. Column 3 has a width but no cell, so it does not count
    // towards the last column.
    EXPECT_EQ(back.lastRow(), texts.size());
    EXPECT_EQ(back.lastColumn(), 2);
}

// A template as another spreadsheet writes it: shared strings, several
// styles, a column style, a calculation chain.
void writeTemplate(const QString& path) {
    sheet::ZipWriter z(path);
    z.add("[Content_Types].xml",
          R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)");
    z.add(
        "_rels/.rels",
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    // activeTab is 1, so the workbook opens on "Adatok", and calls that name no sheet act on that
    // one.
    z.add(
        "xl/workbook.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="1"/></bookViews><sheets><sheet name="Elso" sheetId="1" r:id="rId1"/><sheet name="Adatok" sheetId="2" r:id="rId2"/></sheets><calcPr calcId="0"/></workbook>)");
    // The two sheets are addressed differently on purpose: sheet1 relative to the xl folder,
    // sheet2 by an absolute path from the package root. Both forms must lead to a part.
    z.add(
        "xl/_rels/workbook.xml.rels",
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)");
    // The styles a cell can point to are the cellXfs entries, counted from 0: plain, bold, and the
    // custom number format 164. The expected style indexes 1 and 2 in the test below come from
    // here.
    z.add(
        "xl/styles.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00&quot; Ft&quot;"/></numFmts><fonts count="2"><font><sz val="10"/><name val="Arial"/></font><font><b/><sz val="12"/><name val="Times New Roman"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>)");
    // The second string is split into two formatted runs, which the reader has to join into "Két
    // futás".
    z.add(
        "xl/sharedStrings.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2"><si><t>Cikktörzs</t></si><si><r><t>Két </t></r><r><t>futás</t></r></si></sst>)");
    z.add(
        "xl/calcChain.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C3" i="2"/></calcChain>)");
    z.add(
        "xl/worksheets/sheet1.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)");
    // One range covers columns B to D with width 15 and style 2. C2 has no cell, B2 is empty but
    // styled, and rows end at 3: the gaps that the test fills.
    z.add(
        "xl/worksheets/sheet2.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews><cols><col min="2" max="4" width="15" style="2" customWidth="1"/></cols><sheetData><row r="1"><c r="A1" s="1" t="s"><v>0</v></c></row><row r="2"><c r="B2" s="2"/><c r="D2" t="s"><v>1</v></c></row><row r="3"><c r="C3"><f>B2*2</f><v>0</v></c></row></sheetData></worksheet>)");
    z.commit();
}

TEST(Workbook, TemplateKeepsStylesAndIsOverwritten) {
    writeTemplate("sablon.xlsx");
    // Taken now, because the save below overwrites this very file.
    const QString stylesBefore = zipEntry("sablon.xlsx", "xl/styles.xml");
    {
        Workbook wb("sablon.xlsx");
        ASSERT_EQ(wb.sheetCount(), 2);
        EXPECT_EQ(wb.activeSheet(), 1); // the template's active sheet
        // Sheet names are found in any letter case: the template calls it "Adatok".
        EXPECT_EQ(wb.findSheet("adatok"), 1);
        EXPECT_EQ(wb.text(1, 1), "Cikktörzs");
        EXPECT_EQ(wb.text(2, 4), "Két futás");
        EXPECT_TRUE(wb.isBold(1, 1));
        wb.setText(1, 1, "Új cím");     // styled cell keeps its bold style
        wb.setNumber(2, 2, 1234.5);     // styled cell keeps its number format
        wb.setText(2, 3, "új cella");   // new cell in a styled column takes its style
        wb.setText(5, 1, "lent");       // new row after the last one
        wb.setText(4, 1, "közbe");      // new row between existing rows
        wb.setColumnWidth(3, 30 * 256); // splits the B:D column range
        wb.save("sablon.xlsx");         // over the template itself
    }
    Workbook wb("sablon.xlsx");
    // No new format was asked for, so the styles part must come through unchanged, character for
    // character.
    EXPECT_EQ(zipEntry("sablon.xlsx", "xl/styles.xml"), stylesBefore);
    EXPECT_EQ(wb.text(1, 1), "Új cím");
    EXPECT_EQ(wb.styleIndex(1, 1), 1);
    EXPECT_TRUE(wb.isBold(1, 1));
    EXPECT_EQ(wb.number(2, 2), 1234.5);
    EXPECT_EQ(wb.numberFormat(2, 2), "#,##0.00\" Ft\"");
    // C2 did not exist, so its style 2 can only come from the column range.
    EXPECT_EQ(wb.styleIndex(2, 3), 2);
    EXPECT_EQ(wb.text(2, 4), "Két futás");
    EXPECT_EQ(wb.text(4, 1), "közbe");
    EXPECT_EQ(wb.text(5, 1), "lent");
    // Splitting B:D for column C must leave B and D at their old width of 15.
    EXPECT_EQ(wb.columnWidth(2), 15 * 256);
    EXPECT_EQ(wb.columnWidth(3), 30 * 256);
    EXPECT_EQ(wb.columnWidth(4), 15 * 256);
    const QString xml = zipEntry("sablon.xlsx", "xl/worksheets/sheet2.xml");
    expectUnzipReads("sablon.xlsx", "xl/worksheets/sheet2.xml");
    // Row 5 was written before row 4, yet rows must stand in ascending order in the file.
    EXPECT_LT(xml.indexOf("r=\"4\""), xml.indexOf("r=\"5\""));
    // The stated extent has to grow with the new rows: down to row 5, across to D because of D2.
    EXPECT_TRUE(xml.contains("<dimension ref=\"A1:D5\"/>"));
    // The stale calculation chain is gone and the formulas are recalculated on opening.
    EXPECT_FALSE(sheet::ZipReader("sablon.xlsx").contains("xl/calcChain.xml"));
    // The part's content type and its relationship must go too, or they would point to a part that
    // no longer exists.
    EXPECT_FALSE(zipEntry("sablon.xlsx", "[Content_Types].xml").contains("calcChain"));
    EXPECT_FALSE(zipEntry("sablon.xlsx", "xl/_rels/workbook.xml.rels").contains("calcChain"));
    EXPECT_EQ(wb.formula(3, 3), "B2*2");
}

TEST(Workbook, FormatsAndSheets) {
    Workbook wb;
    wb.setText(1, 1, "Cím");
    wb.setText(1, 2, "Érték");
    wb.setNumber(2, 2, 3.5);
    sheet::CellFormat bold;
    bold.bold = true;
    // The numbers are first row, first column, row count, column count: 1, 1, 1, 2 covers A1 and
    // B1, while 2, 2, 1, 1 below is the single cell B2.
    wb.format(1, 1, 1, 2, bold);
    sheet::CellFormat money;
    money.numberFormat = "#,##0.00";
    wb.format(2, 2, 1, 1, money);
    EXPECT_TRUE(wb.isBold(1, 1));
    EXPECT_TRUE(wb.isBold(1, 2));
    EXPECT_EQ(wb.styleIndex(1, 1), wb.styleIndex(1, 2)); // one style for equal formats
    EXPECT_FALSE(wb.isBold(2, 2));
    EXPECT_EQ(wb.numberFormat(2, 2), "#,##0.00");
    // addSheet returns the new sheet's index and makes it active, so the text that follows goes
    // there, leaving "Cím" in the first sheet alone.
    const int second = wb.addSheet("Összesítő");
    EXPECT_EQ(wb.activeSheet(), second);
    wb.setText(1, 1, "második");
    wb.save("lapok.xlsx");

    Workbook back("lapok.xlsx");
    EXPECT_EQ(back.sheetCount(), 2);
    EXPECT_EQ(back.activeSheet(), 1);
    EXPECT_EQ(back.sheetName(1), "Összesítő");
    EXPECT_EQ(back.text(1, 1), "második");
    back.setActiveSheet(0);
    EXPECT_TRUE(back.isBold(1, 2));
    EXPECT_EQ(back.numberFormat(2, 2), "#,##0.00");
}

TEST(Workbook, BrokenFilesAreRefused) {
    QFile f("nemzip.xlsx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ez nem munkafüzet");
    // Closed before the path is opened again, so the bytes are on disk by then.
    f.close();
    EXPECT_THROW(Workbook("nemzip.xlsx"), SheetError);
    EXPECT_THROW(Workbook("nincsilyen.xlsx"), SheetError);
    {
        // A sound zip that holds no workbook: refusing it takes more than checking the container.
        sheet::ZipWriter z("ures.xlsx");
        z.add("valami.txt", "x");
        z.commit();
    }
    EXPECT_THROW(Workbook("ures.xlsx"), SheetError);
    // A truncated workbook.
    Workbook().save("jo.xlsx");
    QFile good("jo.xlsx");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QFile cut("csonka.xlsx");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // A zip keeps its directory at the end, so the first half of the file is left without one.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    EXPECT_THROW(Workbook("csonka.xlsx"), SheetError);
    // Saving into a folder that does not exist fails and says so.
    EXPECT_THROW(Workbook().save("nincs/mappa/x.xlsx"), SheetError);
}

TEST(StreamWriter, RowsStylesWidthsAndOrder) {
    {
        sheet::StreamWriter w("folyam.xlsx");
        // style() takes bold and a number format and returns a number to pass with each cell.
        // Asking again for an equal format returns the same number, so the file does not collect
        // duplicates.
        const int bold = w.style({true, QString()});
        const int money = w.style({false, "#,##0.00"});
        EXPECT_EQ(w.style({true, QString()}), bold);
        w.text(1, 1, "Név", bold);
        w.text(1, 2, "Érték", bold);
        for (int r = 2; r <= 1001; ++r) {
            w.text(r, 1, QStringLiteral("sor %1\r").arg(r));
            w.number(r, 2, r * 0.5, money);
        }
        w.formula(1002, 2, "SUM(B2:B1001)", bold);
        // The widths may come after the rows, even though they stand before the cell data in the
        // finished part.
        w.setColumnWidth(1, 12 * 256);
        // Cells must arrive in order, row by row and left to right. Column 1 after column 2 of the
        // same row is refused, and the refusal must not spoil the file: finish() still succeeds.
        EXPECT_THROW(w.text(1002, 1, "vissza"), SheetError);
        w.finish();
    }
    const QString xml = zipEntry("folyam.xlsx", "xl/worksheets/sheet1.xml");
    expectUnzipReads("folyam.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_LT(xml.indexOf("<cols>"), xml.indexOf("<sheetData>"));
    EXPECT_TRUE(xml.contains("sor 2_x000D_"));
    Workbook back("folyam.xlsx");
    EXPECT_EQ(back.text(1, 2), "Érték");
    EXPECT_TRUE(back.isBold(1, 2));
    EXPECT_EQ(back.text(500, 1), "sor 500\r");
    // Row 500 was given 500 * 0.5, which is 250.
    EXPECT_EQ(back.number(500, 2), 250.0);
    EXPECT_EQ(back.numberFormat(500, 2), "#,##0.00");
    EXPECT_EQ(back.formula(1002, 2), "SUM(B2:B1001)");
    EXPECT_EQ(back.columnWidth(1), 12 * 256);

    // An unfinished writer leaves the old file as it was.
    {
        sheet::StreamWriter w("folyam.xlsx");
        // finish() is not called before the writer goes out of scope, so B1 must still be read
        // from the earlier file.
        w.text(1, 1, "félbehagyva");
    }
    EXPECT_EQ(Workbook("folyam.xlsx").text(1, 2), "Érték");
}

} // namespace

// A list's cells: numbers and dates are values with their format code, the
// rest text, also after a round trip through the file.
TEST(Workbook, ListCellsKeepNumbersAndDatesAsValues) {
    {
        Workbook book;
        // A cell comes as shown text, value and format code. The value is stored when there is
        // one, so the full 8.84515833333333 is kept, not the rounded "8,845".
        book.setCell(1, 1, {"8,845", 8.84515833333333, "0.000"});
        book.setCell(1, 2, {"2019.06.02.", QDate(2019, 6, 2), "yyyy.mm.dd."});
        // With no value the cell is text, which keeps the leading zeros of the number-like
        // "0010000028".
        book.setCell(1, 3, {"0010000028", QVariant(), QString()});
        book.setCell(1, 4, {"187,00", 187, "#,##0.00"});
        book.setCell(1, 5, {"2019.13.40", QDate(), "yyyy.mm.dd"}); // no day: the text
        book.setCell(1, 6, {"2019.06.03", QDate(2019, 6, 3), "yyyy.mm.dd"});
        book.save("cellak.xlsx");
    }
    const Workbook book("cellak.xlsx");
    EXPECT_EQ(book.cellType(1, 1), sheet::CellType::Number);
    // number() gives an optional, hence the star; the type check above makes sure that there is a
    // number to take.
    EXPECT_DOUBLE_EQ(*book.number(1, 1), 8.84515833333333);
    EXPECT_EQ(book.numberFormat(1, 1), "0.000");
    EXPECT_EQ(*book.number(1, 2), 43618); // days since 1899-12-30
    EXPECT_EQ(book.numberFormat(1, 2), "yyyy.mm.dd.");
    EXPECT_EQ(book.cellType(1, 3), sheet::CellType::Text);
    EXPECT_EQ(book.text(1, 3), "0010000028");
    EXPECT_EQ(*book.number(1, 4), 187);
    EXPECT_EQ(book.numberFormat(1, 4), "#,##0.00");
    EXPECT_EQ(book.text(1, 5), "2019.13.40");
    // Written out, not the built-in short date that readers show in their own locale.
    EXPECT_EQ(book.numberFormat(1, 6), "yyyy.mm.dd");
    EXPECT_TRUE(zipEntry("cellak.xlsx", "xl/styles.xml").contains("formatCode=\"yyyy.mm.dd\""));
    // The time is a fraction of the day, so noon adds 0.5 to 43618.
    EXPECT_EQ(sheet::dateSerial(QDateTime(QDate(2019, 6, 2), QTime(12, 0))), 43618.5);
}
