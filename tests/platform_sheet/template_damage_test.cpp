// Templates that are damaged or unusual: sizes the zip directory lies about,
// ids and row numbers at the integer limit, sheets whose part is missing,
// chart sheets. Each is refused with a Hungarian message or written into the
// right sheet; none crashes or allocates without bound.
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/zippackage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

using sheet::SheetError;
using sheet::Workbook;

namespace {

// rels() puts this in front of a short type word, so "worksheet" becomes the full relationship
// type ending in /relationships/worksheet.
const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The rows go in as they stand, unescaped and unchecked, so a test can hand the reader damaged
// XML. With no argument the sheet has an empty sheetData.
QByteArray sheetXml(const QByteArray& rows = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// The sheets text is pasted in verbatim and may use r:id because the r prefix is declared here.
// activeTab counts from 0 over the listed sheets, chart sheets included.
QByteArray workbookXml(const QByteArray& sheets, int activeTab = 0) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab=")" +
           QByteArray::number(activeTab) + R"("/></bookViews><sheets>)" + sheets + "</sheets></workbook>";
}

// Ids follow the place in the list: the first pair becomes rId1, the second rId2. Reordering the
// pairs therefore changes which part a sheet's r:id leads to.
QByteArray rels(const std::vector<std::pair<QByteArray, QByteArray>>& typeAndTarget) {
    QByteArray x =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    int n = 1;
    for (const auto& [type, target] : typeAndTarget)
        x += "<Relationship Id=\"rId" + QByteArray::number(n++) + "\" Type=\"" + kRel + type +
             "\" Target=\"" + target + "\"/>";
    return x + "</Relationships>";
}

// A small package; `parts` replaces or adds parts (an empty text leaves one out).
void writePackage(const QString& path, std::map<QString, QByteArray> parts) {
    // The content types name no part, just defaults by extension, so a part added by a test needs
    // no entry here.
    std::map<QString, QByteArray> all = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>)"},
        {"_rels/.rels", rels({{"officeDocument", "xl/workbook.xml"}})},
        {"xl/workbook.xml", workbookXml(R"(<sheet name="Lap" sheetId="1" r:id="rId1"/>)")},
        {"xl/_rels/workbook.xml.rels", rels({{"worksheet", "worksheets/sheet1.xml"}})},
        {"xl/worksheets/sheet1.xml", sheetXml()},
    };
    // Merged before anything is written, so a replaced part goes into the zip once, under one
    // name.
    for (auto& [name, data] : parts)
        all[name] = data;
    sheet::ZipWriter z(path);
    for (const auto& [name, data] : all)
        if (!data.isEmpty()) z.add(name, data);
    z.commit();
}

// Opens the package anew on each call, so it shows what is on disk at that moment.
QString entry(const QString& path, const QString& name) {
    return QString::fromUtf8(sheet::ZipReader(path).read(name));
}

// Rewrites the uncompressed size of every entry in the zip's directories.
void claimSize(const QString& path, quint32 size) {
    QFile f(path);
    // A failed ASSERT leaves this helper alone; the calling test would carry on with the sizes
    // still true.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // Zip numbers are little-endian: 300 is 0x012C and is stored as 2C 01 00 00.
    auto put = [&](int at) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    // 46 bytes is the fixed part of a central directory header, and the bound keeps both writes
    // inside the array. The shorter local headers are not missed, since the central directory
    // follows them.
    for (int i = 0; i + 46 <= b.size(); ++i) {
        // The uncompressed size lies 24 bytes into a central header and 22 into a local one. Both
        // copies get the same false value, so comparing one with the other reveals nothing; the
        // compressed size and checksum stay true.
        if (b.mid(i, 4) == QByteArray("PK\x01\x02", 4)) put(i + 24);
        if (b.mid(i, 4) == QByteArray("PK\x03\x04", 4)) put(i + 22);
    }
    // readAll left the position at the end, where a write would append a second copy. The length
    // has not changed, so writing from the start replaces the whole file.
    f.seek(0);
    f.write(b);
}

TEST(TemplateDamage, SizesTheDirectoryClaimsAreNotTrusted) {
    // The claims run from just under 4 GiB through 70 MiB (70 << 20 is 73,400,320) down to 300
    // bytes, so an upper limit on the size alone would not refuse them all.
    for (quint32 claimed : {0xFFFFFFF0u, 0x7FFFFFFFu, 70u << 20, 300u}) {
        SCOPED_TRACE(claimed);
        writePackage("hazug.xlsx", {});
        claimSize("hazug.xlsx", claimed);
        try {
            Workbook wb("hazug.xlsx");
            ADD_FAILURE() << "opened";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.text().startsWith("A munkafüzet")) << e.text().toStdString();
        }
    }
}

// The workbook is opened outside the try: a bad row number has to surface when a cell is read, not
// on opening. Reading A1 is enough, even where the bad row is a different one.
TEST(TemplateDamage, RowNumbersOutsideTheSheetAreRefused) {
    // In the first case the second row has no number of its own, so counting on from 2147483647
    // would overflow an int. The others are zero, negative, too long for 32 bits, and one past the
    // last row, 1048576.
    const char* rows[] = {R"(<row r="2147483647"><c r="A1"><v>1</v></c></row><row><c><v>2</v></c></row>)",
                          R"(<row r="0"/>)", R"(<row r="-5"/>)", R"(<row r="99999999999"/>)",
                          R"(<row r="1048577"/>)"};
    for (const char* r : rows) {
        SCOPED_TRACE(r);
        writePackage("sorok.xlsx", {{"xl/worksheets/sheet1.xml", sheetXml(r)}});
        Workbook wb("sorok.xlsx");
        try {
            wb.text(1, 1);
            ADD_FAILURE() << "read";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.text().startsWith("A munkafüzet sérült")) << e.text().toStdString();
        }
    }
    Workbook wb;
    // The writing side keeps the same limits: one past the last row and one past the last column,
    // 16384, are refused, while the corner cell itself must work.
    EXPECT_THROW(wb.setText(1048577, 1, "x"), SheetError);
    EXPECT_THROW(wb.setText(1, 16385, "x"), SheetError);
    wb.setText(1048576, 16384, "utolsó");
    EXPECT_EQ(wb.text(1048576, 16384), "utolsó");
}

// With both ids at 2147483647, "highest plus one" would overflow. The new sheet is expected to get
// the free id 1, and the new number format 164, the first id open to custom formats.
TEST(TemplateDamage, IdsAtTheIntegerLimitGiveFreeIds) {
    writePackage(
        "idk.xlsx",
        {{"xl/workbook.xml", workbookXml(R"(<sheet name="Lap" sheetId="2147483647" r:id="rId1"/>)")},
         {"xl/_rels/workbook.xml.rels",
          rels({{"worksheet", "worksheets/sheet1.xml"}, {"styles", "styles.xml"}})},
         {"xl/styles.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="2147483647" formatCode="0.0"/></numFmts><fonts count="1"><font><sz val="10"/></font></fonts><fills count="1"><fill/></fills><borders count="1"><border/></borders><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellXfs></styleSheet>)"}});
    {
        Workbook wb("idk.xlsx");
        // The added sheet becomes the active one, so the number and its format land there and not
        // in "Lap".
        wb.addSheet("Második");
        wb.setNumber(1, 1, 2.5);
        sheet::CellFormat f;
        f.numberFormat = "0.000";
        wb.format(1, 1, 1, 1, f);
        wb.save("idk.xlsx");
    }
    const QString book = entry("idk.xlsx", "xl/workbook.xml");
    EXPECT_TRUE(book.contains(R"(name="Második" sheetId="1")")) << book.toStdString();
    const QString styles = entry("idk.xlsx", "xl/styles.xml");
    EXPECT_TRUE(styles.contains(R"(numFmtId="164" formatCode="0.000")")) << styles.toStdString();
    Workbook back("idk.xlsx");
    back.setActiveSheet(back.findSheet("Második"));
    EXPECT_EQ(back.numberFormat(1, 1), "0.000");
}

TEST(TemplateDamage, SheetsWithoutTheirPartAndChartSheetsAreNeverWrittenInto) {
    // Each case lists one usable sheet, "Lap", and one entry that leads to no worksheet. activeTab
    // is passed on to workbookXml.
    const struct {
        const char* what;
        QByteArray sheets;
        QByteArray workbookRels;
        int activeTab;
    } cases[] = {
        {"second sheet's part missing",
         R"(<sheet name="Lap" sheetId="1" r:id="rId1"/><sheet name="Hiányzó" sheetId="2" r:id="rId2"/>)",
         rels({{"worksheet", "worksheets/sheet1.xml"}, {"worksheet", "worksheets/sheet2.xml"}}), 0},
        {"second sheet's relationship missing",
         R"(<sheet name="Lap" sheetId="1" r:id="rId1"/><sheet name="Hiányzó" sheetId="2" r:id="rId2"/>)",
         rels({{"worksheet", "worksheets/sheet1.xml"}}), 0},
        {"a chart sheet first and active",
         R"(<sheet name="Grafikon" sheetId="1" r:id="rId2"/><sheet name="Lap" sheetId="2" r:id="rId1"/>)",
         rels({{"worksheet", "worksheets/sheet1.xml"}, {"chartsheet", "chartsheets/sheet1.xml"}}), 0},
    };
    const QByteArray chart =
        R"(<?xml version="1.0" encoding="UTF-8"?><chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetViews><sheetView workbookViewId="0"/></sheetViews></chartsheet>)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No case supplies worksheets/sheet2.xml, so a relationship to it dangles. The chart part
        // is in the package each time, even where nothing refers to it.
        writePackage("lapok.xlsx", {{"xl/workbook.xml", workbookXml(c.sheets, c.activeTab)},
                                    {"xl/_rels/workbook.xml.rels", c.workbookRels},
                                    {"xl/chartsheets/sheet1.xml", chart}});
        {
            Workbook wb("lapok.xlsx");
            ASSERT_EQ(wb.sheetCount(), 1);
            EXPECT_EQ(wb.sheetName(0), "Lap");
            // Sheet indexes skip entries that cannot be written: in the chart case tab 0 is the
            // chart, yet index 0 is "Lap".
            EXPECT_EQ(wb.activeSheet(), 0);
            wb.setText(1, 1, "első");
            wb.addSheet("Új");
            wb.setText(1, 1, "új lap");
            wb.save("lapok.xlsx");
        }
        EXPECT_EQ(entry("lapok.xlsx", "xl/chartsheets/sheet1.xml"), QString::fromUtf8(chart));
        // rId2 is spoken for in each case, once merely by a sheet entry whose relationship is
        // absent. If the new sheet took that id, "Hiányzó" would suddenly open the new sheet's
        // part.
        const QString relsText = entry("lapok.xlsx", "xl/_rels/workbook.xml.rels");
        // The new sheet's relationship and part are its own.
        EXPECT_FALSE(relsText.contains(
            R"(Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet3)"));
        Workbook back("lapok.xlsx");
        ASSERT_EQ(back.sheetCount(), 2);
        back.setActiveSheet(back.findSheet("Lap"));
        EXPECT_EQ(back.text(1, 1), "első");
        back.setActiveSheet(back.findSheet("Új"));
        EXPECT_EQ(back.text(1, 1), "új lap");
    }
}

TEST(SheetNames, MadeAcceptableAndUnique) {
    // Characters a sheet name cannot hold become underscores, outer apostrophes go, and a blank
    // name gets the default. A number is added to the whole name, so "lista (2)" turns into "lista
    // (2) (2)". The last case is 31 characters long and is cut to 27 to make room for " (2)".
    const struct {
        const char* wanted;
        const char* name;
    } cases[] = {
        {"Cikktörzs", "Cikktörzs"},
        {"Lista", "Lista (3)"}, // taken, any case, and so is its first number
        {"lista (2)", "lista (2) (2)"},
        {"2019/06: [napi]*?", "2019_06_ _napi___"},
        {"a\\b", "a_b"},
        {"'idézett'", "idézett"},
        {"", "Munka1"},
        {"   ", "Munka1"},
        {"Nagyon hosszú lapnév, harmincegy felett", "Nagyon hosszú lapnév, harminceg"},
        {"History", "History (2)"},
        {"Harmincegy karakter pont ennyi!", "Harmincegy karakter pont en (2)"},
    };
    const QStringList taken = {"LISTA", "Lista (2)", "Harmincegy karakter pont ennyi!"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        const QString got = sheet::sheetNameFor(QString::fromUtf8(c.wanted), taken);
        EXPECT_EQ(got.toStdString(), c.name);
        EXPECT_LE(got.size(), 31);
    }
    // Through the workbook: what was asked for is what a spreadsheet can keep.
    Workbook wb;
    // A new workbook already has "Munka1", hence the added number. The blank name gives "Munka4",
    // matching its place as fourth sheet.
    wb.addSheet("Munka1");
    wb.addSheet("napi [06.02]");
    wb.addSheet("");
    EXPECT_EQ(wb.sheetName(1), "Munka1 (2)");
    EXPECT_EQ(wb.sheetName(2), "napi _06.02_");
    EXPECT_EQ(wb.sheetName(3), "Munka4");
    wb.save("lapnevek.xlsx");
    EXPECT_EQ(Workbook("lapnevek.xlsx").sheetCount(), 4);
}

} // namespace
