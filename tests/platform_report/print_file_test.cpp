// Printing on a machine without a printer: the prints go into a PDF file.
// The first print asks for it, every later print of the run writes it
// without asking, and each says which file it wrote; a cancelled question
// prints nothing and says nothing.
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/printer.h"
#include "support/scripted_modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

class PrintToFile : public testing::Test {
  protected:
    void SetUp() override {
        // The machine's own printer aside: the run starts on "print to file" without a file.
        ui::setPrintFile(QString());
        ASSERT_TRUE(ui::printsToFile());
    }
    void TearDown() override { ui::resetPrinter(); }
    static void fill(report::Report& r, const QString& text) {
        r.title = "Kiszállítási jegy";
        r.detail().label(text, {0, 0, 120, 6});
    }
};

TEST_F(PrintToFile, TheChosenPdfFileIsWrittenByEveryPrintOfTheRun) {
    ScriptedModal modal;
    report::Report first;
    fill(first, "Első nyomtatás");
    modal.files.push_back(""); // the question cancelled
    EXPECT_FALSE(report::printReport(first));
    EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
    EXPECT_TRUE(ui::printFile().isEmpty());

    modal.files.push_back("jegyek"); // no extension: a PDF all the same
    ASSERT_TRUE(report::printReport(first)) << modal.texts().join('|').toStdString();
    const QString file = QDir::current().absoluteFilePath("jegyek.pdf");
    EXPECT_EQ(ui::printFile(), file);
    EXPECT_GT(QFileInfo(file).size(), 500);
    EXPECT_TRUE(modal.saw("A nyomtatás elkészült: " + QDir::toNativeSeparators(file)));
    EXPECT_EQ(ui::printerName(), "PDF: jegyek.pdf");

    // The next print, from a list's preview too, goes into the same file without a question.
    QFile::remove(file);
    report::Report second;
    fill(second, "Második nyomtatás");
    ASSERT_TRUE(second.prepare());
    report::PreviewDialog preview(second.document());
    EXPECT_TRUE(preview.print());
    EXPECT_TRUE(modal.files.empty());
    EXPECT_GT(QFileInfo(file).size(), 500);

    // The printer dialog accepted without a file keeps the one chosen.
    EXPECT_TRUE(ui::choosePrinter());
    EXPECT_EQ(ui::printFile(), file);

    // A file that cannot be written is named, and the next print asks again.
    ui::setPrintFile(QDir::current().absoluteFilePath("nincs-ilyen-mappa/jegyek.pdf"));
    modal.messages.clear();
    EXPECT_FALSE(report::printReport(first));
    EXPECT_TRUE(modal.saw("nem írható")) << modal.texts().join('|').toStdString();
    EXPECT_TRUE(ui::printFile().isEmpty());
}

} // namespace
