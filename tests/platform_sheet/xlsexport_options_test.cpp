// The export's options read back from the written workbook: frozen titles,
// the auto-filter over titles and records, window zoom and print scale,
// row heights, pictures anchored in their cells, number formats, and the
// sheet's table printed through the program's own print path.
#include "components/controls/xlsexport.h"
#include "components/rdlg.h"
#include "platform/db/memtable.h"
#include "platform/report/report.h"
#include "platform/sheet/workbook.h"
#include "support/scripted_modal.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QByteArray png(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class XlsOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        t.addField("KOD", db::FieldType::String, 5);
        t.addField("MEGJ", db::FieldType::Memo);
        t.addField("AR", db::FieldType::Float);
        t.addField("KEP", db::FieldType::Blob);
        t.open();
        t.field("AR").def().displayFormat = "# ##0.00";
        // A wide picture, a damaged one, none, a tall one.
        const struct {
            const char* kod;
            const char* megj;
            double ar;
            QByteArray kep;
        } rows[] = {{"1", "egy", 1.5, png(400, 100, Qt::red)},
                    {"2", "két\nsor", 2, QByteArray("nem kép")},
                    {"3", "1\n2\n3\n4\n5", 3.25, QByteArray()},
                    {"4", "négy", 10, png(60, 300, Qt::blue)}};
        for (const auto& r : rows) {
            t.append();
            t.field("KOD").setValue(r.kod);
            t.field("MEGJ").setValue(QString::fromUtf8(r.megj));
            t.field("AR").setValue(r.ar);
            if (!r.kep.isEmpty()) t.field("KEP").setValue(r.kep);
            t.post();
        }
        x.ActionAfter = aaNone;
        x.PrintReport = [this](report::Report& r) {
            EXPECT_TRUE(r.prepare());
            for (const report::Page& page : r.document().pages)
                for (const report::PageItem& item : page.items)
                    printed << item.text;
            landscape = r.landscape;
            return true;
        };
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir work;
    QString previous;
    db::MemTable t;
    TrXLSExport x;
    ScriptedModal modal;
    QStringList printed;
    bool landscape = false;
};

TEST_F(XlsOptions, EveryOptionReadsBackFromTheWorkbook) {
    x.Options |= xleFreezeTitles | xleSetAutoFilter | xleSetPageSetup | xleExportPictures | xleWrapMemoField;
    x.PageZoom = 80;
    x.WindowZoom = 125;
    x.PictureUseShadow = true;
    x.ExportFile = "minden.xlsx";
    ASSERT_TRUE(x.ExportDBTable(&t, true)) << modal.texts().join('|').toStdString();
    EXPECT_EQ(x.PicExported(), 2);

    sheet::Workbook wb("minden.xlsx");
    EXPECT_EQ(wb.frozenPanes(), (sheet::FrozenPanes{1, 0}));
    // Titles and records; the sum row in 6 stays outside, so a sort cannot move it.
    EXPECT_EQ(wb.autoFilter().ref(), "A1:D5");
    EXPECT_EQ(wb.formula(6, 3), "SUM(C2:C5)");
    EXPECT_EQ(wb.windowZoom(), 125);
    EXPECT_EQ(wb.pageSetup().scale, 80);
    EXPECT_EQ(wb.numberFormat(2, 3), "#,##0.00");
    EXPECT_TRUE(wb.wrapsText(3, 2));

    // The pictures sit in their cells with the margin, shrunk into 200 × 200.
    const std::vector<sheet::Picture> pictures = wb.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    const struct { int row, width, height; } expected[] = {{2, 200, 50}, {5, 40, 200}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[i].row, expected[i].row);
        EXPECT_EQ(pictures[i].column, 4);
        EXPECT_EQ(pictures[i].offsetX, 5);
        EXPECT_EQ(pictures[i].offsetY, 5);
        EXPECT_EQ(pictures[i].width, expected[i].width);
        EXPECT_EQ(pictures[i].height, expected[i].height);
        EXPECT_TRUE(pictures[i].shadow);
        EXPECT_EQ(QImage::fromData(pictures[i].data).size(), QSize(expected[i].width, expected[i].height));
        // The row holds the picture with its margins: 1 point is 4/3 pixels.
        EXPECT_GE(wb.rowHeight(expected[i].row).value_or(0) * 4 / 3, expected[i].height + 10);
    }
    // The first picture sets its column's width: 7 pixels a character.
    EXPECT_GE(wb.columnWidth(4) / 256.0 * 7, 210);
    EXPECT_EQ(wb.text(3, 4), QString::fromUtf8("Rossz képformátum."));
    EXPECT_TRUE(wb.text(4, 4).isEmpty());
    // With pictures no row is fitted to its lines: the rows without one keep
    // the sheet's height.
    EXPECT_FALSE(wb.rowHeight(3));
    EXPECT_FALSE(wb.rowHeight(4));
}

TEST_F(XlsOptions, TheStreamedAndTheFormattedSheetHoldTheSameView) {
    // Borders need the workbook in memory; the defaults stream the sheet.
    const TXLSExportOptions paths[] = {TXLSExportOptions(), xleSetCellBorders};
    for (const TXLSExportOptions extra : paths) {
        SCOPED_TRACE(int(extra));
        x.Options = TrXLSExport().Options | xleFreezeTitles | xleSetAutoFilter | xleSetPageSetup | extra;
        x.WindowZoom = 90;
        x.PageZoom = 0; // the print scale stays unset
        x.SetStartRow(3);
        x.ExportFile = QStringLiteral("nezet%1.xlsx").arg(int(extra));
        ASSERT_TRUE(x.ExportDBTable(&t, true));
        sheet::Workbook wb(x.ExportFile);
        EXPECT_EQ(wb.frozenPanes(), (sheet::FrozenPanes{3, 0})); // down to the title row
        EXPECT_EQ(wb.autoFilter().ref(), "A3:C7");
        EXPECT_EQ(wb.windowZoom(), 90);
        EXPECT_EQ(wb.pageSetup().scale, 0);
        EXPECT_TRUE(wb.pictures().empty()); // the picture field is left out without the option
    }
    // Without titles nothing is frozen; without the option no filter.
    x.Options = TrXLSExport().Options | xleFreezeTitles;
    x.Options &= ~TXLSExportOptions(xleExportTitles);
    x.ExportFile = "cim_nelkul.xlsx";
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    sheet::Workbook wb("cim_nelkul.xlsx");
    EXPECT_EQ(wb.frozenPanes(), sheet::FrozenPanes());
    EXPECT_TRUE(wb.autoFilter().isEmpty());
}

TEST_F(XlsOptions, RowsFitTheirLinesUpToMaxRowHeight) {
    x.Options |= xleWrapMemoField;
    x.ExportFile = "sorok.xlsx";
    const struct {
        int maxRowHeight;
        double two, five; // heights of the two- and five-line rows
    } cases[] = {{30, 25.5, 30}, {100, 25.5, 63.75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxRowHeight);
        x.MaxRowHeight = c.maxRowHeight;
        ASSERT_TRUE(x.ExportDBTable(&t, true));
        sheet::Workbook wb("sorok.xlsx");
        EXPECT_FALSE(wb.rowHeight(1));
        EXPECT_FALSE(wb.rowHeight(2));
        EXPECT_DOUBLE_EQ(wb.rowHeight(3).value_or(0), c.two);
        EXPECT_DOUBLE_EQ(wb.rowHeight(4).value_or(0), c.five);
    }
    // Switched off, the rows keep the sheet's own height.
    x.Options &= ~TXLSExportOptions(xleSetRowHeight);
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    sheet::Workbook wb("sorok.xlsx");
    EXPECT_FALSE(wb.rowHeight(4));
}

TEST_F(XlsOptions, PicturesFromOtherFieldsComeThroughTheEvents) {
    x.Options |= xleExportPictures;
    x.ExportFile = "esemeny.xlsx";
    // The code field is a picture field too: its picture comes from the event.
    x.GetFieldType = [](QObject*, const db::FieldDef& f, int& type) {
        if (f.name == "KOD") type = 3;
    };
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    {
        sheet::Workbook wb("esemeny.xlsx");
        EXPECT_EQ(wb.text(2, 1), "Use OnPreparePictureEvent to define picture");
        EXPECT_EQ(wb.pictures().size(), 2u); // the blob field's own
    }
    QStringList asked;
    x.OnPreparePictureEvent = [&](QObject*, int row, int col, const db::FieldDef& f, const QVariant& v,
                                  TPicture& picture) {
        asked << QStringLiteral("%1:%2:%3:%4").arg(row).arg(col).arg(f.name, v.toString());
        if (f.name == "KOD" && v.toString() == "3")
            picture.assign(QImage::fromData(png(30, 20, Qt::green)), TrGraphicType::gtPNG);
    };
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    sheet::Workbook wb("esemeny.xlsx");
    EXPECT_TRUE(wb.text(2, 1).isEmpty());
    EXPECT_EQ(asked.filter("KOD").join(','), "2:1:KOD:1,3:1:KOD:2,4:1:KOD:3,5:1:KOD:4");
    // The damaged picture is not offered to the event.
    EXPECT_EQ(asked.filter("KEP").size(), 3);
    const std::vector<sheet::Picture> pictures = wb.pictures();
    ASSERT_EQ(pictures.size(), 3u);
    const auto code =
        std::find_if(pictures.begin(), pictures.end(), [](const sheet::Picture& p) { return p.column == 1; });
    ASSERT_NE(code, pictures.end());
    EXPECT_EQ(code->row, 4);
    EXPECT_EQ(code->width, 30);
    EXPECT_EQ(code->height, 20);
}

TEST_F(XlsOptions, PrintingPrintsTheSheetsTable) {
    x.ActionAfter = aaPrint;
    x.ExportFile = "nyomtat.xlsx";
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    EXPECT_TRUE(QFile::exists("nyomtat.xlsx")); // saved as well
    for (const char* text : {"KOD", "MEGJ", "AR", "1,50", "3,25", "10,00", "Sum:", "16,75"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text)))
            << text << " in " << printed.join('|').toStdString();
    EXPECT_FALSE(landscape);
    // Nothing is printed when the export fails.
    printed.clear();
    EXPECT_FALSE(x.ExportDBTable(&t, true, "Nincsilyen"));
    EXPECT_TRUE(printed.isEmpty());
}

// The message naming the workbook the export chose comes once the progress
// window is gone, not over it.
struct ProgressAtMessage : ScriptedModal {
    QList<bool> progressShown;
    int message(const ui::MessageRequest& request) override {
        progressShown << (rlib::ProgressForm() && rlib::ProgressForm()->isVisible());
        return ScriptedModal::message(request);
    }
};

TEST_F(XlsOptions, TheWorkbooksNameIsToldAfterTheProgressWindowWent) {
    ProgressAtMessage told;
    x.ShowProgressBar = true;
    ASSERT_TRUE(x.ExportDBTable(&t, true));
    EXPECT_TRUE(x.WrittenFile().startsWith("excelbe/"));
    EXPECT_EQ(told.progressShown, QList<bool>{false});
}

} // namespace
