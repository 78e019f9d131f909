/*
 * These tests build one small prepared document and send it through the PDF, HTML, CSV and XLSX
 * writers and the preview dialog, then compare the results with the document's own texts. Output
 * goes to relative paths, so the tests write into the current directory and read their files back
 * from there. The replacement test works in its own folder, which it empties first because it
 * compares the exact file list. Save dialogs are answered from queues of file names and filter
 * entries, one of each per save, while the last two tests drive a shown preview window directly.
 */
#include "platform/report/exporters.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/sheet/workbook.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QToolBar>
#include <QScrollArea>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// One page with the kinds of items a list prints.
report::Document sampleDocument() {
    report::Report r;
    r.title = "Export próba";
    auto& d = r.detail();
    d.label("Árvíztűrő tükörfúrógép ő ű Ő Ű", {0, 0, 120, 6}).name = "hu";
    d.label("1,5 kg", {130, 0, 30, 6});
    // Tags, an ampersand and quotes in one text make both the HTML escaping and the CSV quote
    // doubling visible.
    d.label("<b>nem félkövér</b> & \"idézet\"", {0, 8, 120, 6}).name = "markup";
    auto& times = d.label("Times betűk: őű", {0, 16, 120, 8});
    times.font.family = "Times New Roman";
    times.font.pointSize = 14;
    times.font.bold = true;
    // Two runs with different fonts and colours make one item: the exports must join them to
    // "Rántott hús (1, 3, 7)", and the red run must appear in the HTML as #ff0000.
    d.richText({{"Rántott hús ", {"Times New Roman", 8, true, false, false, Qt::black}},
                {"(1, 3, 7)", {"Times New Roman", 7, false, false, false, QColor(255, 0, 0)}}},
               {0, 26, 120, 6});
    d.hLine(0, 34, 190);
    d.rect({0, 36, 50, 10}).fill = QColor(220, 220, 220);
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    d.picture(img, {60, 36, 10, 10});
    // ASSERT_TRUE cannot be used here, since it returns without a value and this function returns
    // a document.
    EXPECT_TRUE(r.prepare());
    return r.takeDocument();
}

TEST(Export, PdfKeepsHungarianLettersWithEmbeddedFonts) {
    const report::Document doc = sampleDocument();
    ASSERT_TRUE(report::writePdf(doc, "minta.pdf"));
    QFile f("minta.pdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/FontFile2")); // TrueType fonts embedded
    // The items ask for Times New Roman, so this holds only where that family resolves to
    // Liberation Serif.
    EXPECT_TRUE(pdf.contains("LiberationSerif-Bold"));

    const QString tool = QStandardPaths::findExecutable("pdftotext");
    // The skip leaves the test here; the byte checks above have already run.
    if (tool.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    // The final "-" sends the extracted text to standard output, and the encoding must match the
    // fromUtf8 call that decodes it.
    p.start(tool, {"-enc", "UTF-8", "minta.pdf", "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Árvíztűrő tükörfúrógép ő ű Ő Ű")) << text.toStdString();
    EXPECT_TRUE(text.contains("Times betűk: őű"));
    EXPECT_TRUE(text.contains("Rántott hús (1, 3, 7)"));
}

TEST(Export, HtmlCsvAndXlsxFromThePageModel) {
    const report::Document doc = sampleDocument();
    const QString html = report::toHtml(doc);
    EXPECT_TRUE(html.contains("&lt;b&gt;nem félkövér&lt;/b&gt; &amp; &quot;idézet&quot;"));
    // Bold items must not bring in a tag either, so their weight has to be expressed another way.
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_TRUE(html.contains("color:#ff0000"));
    EXPECT_TRUE(html.contains("data:image/png;base64,"));

    // One band: its texts in reading order, one CSV line.
    EXPECT_EQ(report::toCsv(doc).toStdString(),
              "Árvíztűrő tükörfúrógép ő ű Ő Ű,\"1,5 kg\",\"<b>nem félkövér</b> & "
              "\"\"idézet\"\"\",Times betűk: őű,\"Rántott hús (1, 3, 7)\"\r\n");
    ASSERT_TRUE(report::writeCsv(doc, "minta.csv"));
    QFile csv("minta.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, which the toCsv string lacks. C3 81 is "Á",
    // and the escape ends before "rv" because r is no hex digit.
    EXPECT_TRUE(csv.readAll().startsWith("\xEF\xBB\xBF\xC3\x81rv"));

    ASSERT_TRUE(report::exportDocument(doc, "minta.xlsx", report::formatOfFile("minta.xlsx")));
    sheet::Workbook wb("minta.xlsx");
    EXPECT_EQ(wb.text(1, 1), "Árvíztűrő tükörfúrógép ő ű Ő Ű");
    EXPECT_EQ(wb.text(1, 2), "1,5 kg");
    // Cells count from 1 and follow the CSV order, so the fifth text of the band is in column 5.
    EXPECT_EQ(wb.text(1, 5), "Rántott hús (1, 3, 7)");
    EXPECT_GT(wb.columnWidth(1), 20 * 256);

    QString error;
    EXPECT_FALSE(report::writePdf(doc, "nincs/ilyen/mappa.pdf", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(report::formatOfFile("a.HTML"), report::ExportFormat::Html);
    EXPECT_EQ(report::formatOfFile("lista"), report::ExportFormat::Pdf);
}

// A PDF written over an older one replaces it whole, keeps its rights and
// leaves nothing beside it; a PDF that cannot be written leaves the old one.
TEST(Export, PdfReplacesTheOldFileWhole) {
    const report::Document doc = sampleDocument();
    // Leftovers of an earlier run would break the exact directory listings below.
    QDir("csere").removeRecursively();
    QDir().mkpath("csere");
    QFile old("csere/lista.pdf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("régi tartalom");
    old.close();
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions("csere/lista.pdf", rights));
    ASSERT_TRUE(report::writePdf(doc, "csere/lista.pdf"));
    QFile f("csere/lista.pdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    // On Unix, Qt also reports the current user's rights as the User flags. They were not part of
    // the value set, so they are masked out before comparing.
    EXPECT_EQ(QFile::permissions("csere/lista.pdf") & ~(QFile::ReadUser | QFile::WriteUser), rights);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir("csere").entryList(QDir::Files | QDir::Hidden), QStringList{"lista.pdf"});

    // Written through a link: the link stays, its target is replaced.
    ASSERT_TRUE(QFile::link("lista.pdf", "csere/link.pdf"));
    // The link now points at nothing, so the writer must follow it and create the target, not put
    // a file in the link's place.
    QFile::remove("csere/lista.pdf");
    ASSERT_TRUE(report::writePdf(doc, "csere/link.pdf"));
    EXPECT_TRUE(QFileInfo("csere/link.pdf").isSymLink());
    EXPECT_TRUE(QFileInfo("csere/lista.pdf").isFile());
    QFile::remove("csere/link.pdf");

    // A folder in the file's place: nothing is written, nothing is left.
    QDir().mkpath("csere/mappa.pdf");
    QString error;
    EXPECT_FALSE(report::writePdf(doc, "csere/mappa.pdf", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo("csere/mappa.pdf").isDir());
    EXPECT_EQ(QDir("csere").entryList(QDir::Files | QDir::Hidden), QStringList{"lista.pdf"});
}

// The save dialog of the preview: the format chosen in its filter list
// holds for a name that has none of the four extensions.
struct FilterChoosingModal : ScriptedModal {
    std::deque<QString> chosen; // filter entry per dialog; "" keeps the preselected one
    QString file(const ui::FileRequest& request) override {
        EXPECT_NE(request.selectedFilter, nullptr);
        // EXPECT_NE does not stop the function, so the pointer is tested again before use.
        if (request.selectedFilter) {
            EXPECT_TRUE(request.selectedFilter->startsWith("PDF")); // PDF is preselected
            if (!chosen.empty() && !chosen.front().isEmpty()) *request.selectedFilter = chosen.front();
        }
        // An empty entry is removed as well; otherwise the filters would fall out of step with the
        // queued file names.
        if (!chosen.empty()) chosen.pop_front();
        return ScriptedModal::file(request);
    }
};

TEST(Export, PreviewSavesInTheChosenFormat) {
    FilterChoosingModal modal;
    report::PreviewDialog preview(sampleDocument());
    // Only known extensions count: "napi 2019.06.02" ends in ".02", which stays part of the name,
    // and ".csv" is appended.
    const struct {
        const char* typed;
        const char* filter;
        const char* written;
    } cases[] = {
        {"napi 2019.06.02", "CSV fájl (*.csv)", "napi 2019.06.02.csv"},
        {"napi 2019.06.03", "", "napi 2019.06.03.pdf"},
        {"heti", "Excel munkafüzet (*.xlsx)", "heti.xlsx"},
        {"havi.html", "CSV fájl (*.csv)", "havi.html"}, // a typed extension wins
        {"kivonat.xls", "", "kivonat.pdf"},             // another document's extension is replaced
        {"jegyzek.txt", "CSV fájl (*.csv)", "jegyzek.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        modal.files.push_back(QString::fromUtf8(c.typed));
        modal.chosen.push_back(QString::fromUtf8(c.filter));
        ASSERT_TRUE(preview.save());
        ASSERT_TRUE(QFile::exists(QString::fromUtf8(c.written)));
    }
    EXPECT_FALSE(QFile::exists("kivonat.xls.pdf"));
    // Case is ignored and only the last extension is replaced, so the inner dot of "a.b.XLS"
    // survives.
    EXPECT_EQ(report::exportPathFor("a.b.XLS", "Excel munkafüzet (*.xlsx)"), "a.b.xlsx");
    // The contents are checked too, because a right name could still hold another format.
    QFile csv("napi 2019.06.02.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().startsWith("\xEF\xBB\xBF"));
    QFile pdf("napi 2019.06.03.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    EXPECT_EQ(sheet::Workbook("heti.xlsx").text(1, 2), "1,5 kg");
    QFile html("havi.html");
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().startsWith("<!DOCTYPE html>"));
}

} // namespace

TEST(Export, PreviewFitsThePageToTheRoomItGets) {
    // The page's room can change after the window's own resize (on a desktop,
    // a maximised window's layout settles after it): the fit follows the room.
    report::PreviewDialog preview(sampleDocument());
    preview.resize(900, 700);
    preview.show();
    QApplication::processEvents();
    auto* area = preview.findChild<QScrollArea*>();
    // Resizing the scroll area alone gives the page more room without a resize of the window.
    area->resize(area->width(), area->height() + 300);
    QApplication::processEvents();
    const QSize room = area->viewport()->size();
    // Height in pixels of a 297 mm page: at zoom 1 and 96 dpi, 297 * 96 / 25.4 is about 1123.
    const double h = preview.zoom() * 297 * preview.logicalDpiY() / 25.4;
    EXPECT_LE(h, room.height());
    // If the window keeps its 700 pixels, a fit from before the extra 300 fills at most 700 / 1000
    // of the new room, so the 0.85 limit tells it from a fresh one.
    EXPECT_GT(h, 0.85 * room.height());
    preview.close();
}

TEST(Export, PreviewKeepsPrintSaveAndCloseInSightAndEscCloses) {
    for (int width : {640, 900, 1280}) {
        SCOPED_TRACE(width);
        report::PreviewDialog preview(sampleDocument());
        // A maximised window would not keep the width under test.
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(width, 600);
        preview.show();
        QApplication::processEvents();
        auto* bar = preview.findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        for (const char* name : {"print", "save", "close"}) {
            SCOPED_TRACE(name);
            QWidget* button = bar->widgetForAction(preview.action(name));
            ASSERT_NE(button, nullptr);
            // A toolbar that is too narrow hides the buttons that do not fit, so visibility is
            // checked as well as the right edge.
            EXPECT_TRUE(button->isVisible());
            EXPECT_LE(button->geometry().right(), bar->width());
        }
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the focused widget, as a real key press would, and must reach the dialog
        // from there; without a focused widget it goes to the dialog itself.
        QApplication::sendEvent(preview.focusWidget() ? preview.focusWidget() : &preview, &esc);
        QApplication::processEvents();
        EXPECT_FALSE(preview.isVisible());
        EXPECT_EQ(preview.result(), QDialog::Rejected);
    }
}
