// Printing on a machine without a printer: the prints go into PDF files.
// Each print asks for its own file, offering a new name made of its title
// (never the last file); a file that exists is replaced only after Yes to
// the question; each print says which file it wrote; a cancelled question
// prints nothing and says nothing.
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/printer.h"
#include "support/scripted_modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PrintToFile : public testing::Test {
  protected:
    void SetUp() override {
        // The machine's own printer aside: the run starts on "print to file" without a file.
        ui::setPrintFile(QString());
        ASSERT_TRUE(ui::printsToFile());
        ASSERT_TRUE(folder.isValid());
        QDir::setCurrent(folder.path());
    }
    void TearDown() override {
        QDir::setCurrent(home);
        ui::resetPrinter();
    }
    // One page, or two: the summary on a page of its own.
    static void fill(report::Report& r, const QString& title, int pages) {
        r.title = title;
        r.detail().label(QStringLiteral("Részletek"), {0, 0, 120, 6});
        if (pages == 1) return;
        r.summary().label(QStringLiteral("Összesen"), {0, 0, 120, 6});
        r.summary().forceNewPage = true;
    }
    static int pageCount(const report::Report& r) { return int(r.document().pages.size()); }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString home = QDir::currentPath();
    QTemporaryDir folder;
};

TEST_F(PrintToFile, EachPrintAsksForItsOwnFileAndLeavesTheOneBeforeIntact) {
    ScriptedModal modal;
    report::Report first;
    fill(first, "Ebéd nyomtatás", 1);
    modal.files.push_back(""); // the question cancelled
    EXPECT_FALSE(report::printReport(first));
    EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
    EXPECT_TRUE(ui::printFile().isEmpty());

    modal.files.push_back("jegyek"); // no extension: a PDF all the same
    ASSERT_TRUE(report::printReport(first)) << modal.texts().join('|').toStdString();
    const QString tickets = QDir::current().absoluteFilePath("jegyek.pdf");
    EXPECT_EQ(ui::printFile(), tickets);
    const QByteArray written = contents(tickets);
    EXPECT_GT(written.size(), 500);
    EXPECT_TRUE(modal.saw("A nyomtatás elkészült: " + QDir::toNativeSeparators(tickets)));
    EXPECT_EQ(ui::printerName(), "PDF: jegyek.pdf");

    // The next print, from a list's preview, asks again and offers its own title's name.
    report::Report second;
    fill(second, "Napi kiszállítás", 1);
    ASSERT_TRUE(second.prepare());
    report::PreviewDialog preview(second.document());
    modal.files.push_back("lista.pdf");
    modal.messages.clear();
    EXPECT_TRUE(preview.print());
    EXPECT_TRUE(modal.files.empty());
    const QString list = QDir::current().absoluteFilePath("lista.pdf");
    EXPECT_GT(QFileInfo(list).size(), 500);
    EXPECT_EQ(contents(tickets), written); // the first file intact
    EXPECT_TRUE(modal.saw("A nyomtatás elkészült: " + QDir::toNativeSeparators(list)));
    EXPECT_EQ(ui::printFile(), list);

    // The printer dialog keeps printing into files.
    EXPECT_TRUE(ui::choosePrinter());
    EXPECT_TRUE(ui::printsToFile());

    // A file that cannot be written is named, and nothing else is touched.
    modal.files.push_back(QDir::current().absoluteFilePath("nincs-ilyen-mappa/jegyek.pdf"));
    modal.messages.clear();
    EXPECT_FALSE(report::printReport(first));
    EXPECT_TRUE(modal.saw("nem írható")) << modal.texts().join('|').toStdString();
    EXPECT_EQ(contents(tickets), written);
}

TEST_F(PrintToFile, AnExistingFileIsReplacedOnlyAfterYes) {
    ScriptedModal modal;
    report::Report longer, shorter;
    fill(longer, "Jegyek", 2);
    fill(shorter, "Jegyek", 1);
    modal.files.push_back("jegyek.pdf");
    ASSERT_TRUE(report::printReport(longer));
    ASSERT_GE(pageCount(longer), 2);
    const QString file = QDir::current().absoluteFilePath("jegyek.pdf");
    const QByteArray before = contents(file);

    // No asks for the file again; a cancel there writes nothing.
    modal.messages.clear();
    modal.files = {"jegyek", ""};
    modal.answer(QMessageBox::No);
    EXPECT_FALSE(report::printReport(shorter));
    ASSERT_EQ(modal.messages.size(), 1u) << modal.texts().join('|').toStdString();
    EXPECT_EQ(modal.messages[0].text,
              "A(z) \"" + QDir::toNativeSeparators(file) + "\" fájl már létezik. Felülírja?");
    EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(contents(file), before);

    modal.messages.clear();
    modal.files = {"jegyek"};
    modal.answer(QMessageBox::Yes);
    ASSERT_TRUE(report::printReport(shorter));
    EXPECT_TRUE(modal.saw("A nyomtatás elkészült: " + QDir::toNativeSeparators(file)));
    EXPECT_NE(contents(file), before);
    EXPECT_LT(contents(file).size(), before.size());
}

// The name offered is new: the title's, numbered past the files that exist.
TEST_F(PrintToFile, TheOfferedNameIsANewFileNamedByTheTitle) {
    const QDir here = QDir::current();
    EXPECT_EQ(report::newPrintFileName("Ebéd nyomtatás"), here.filePath("Ebéd nyomtatás.pdf"));
    EXPECT_EQ(report::newPrintFileName("  "), here.filePath("nyomtatas.pdf"));
    EXPECT_EQ(report::newPrintFileName("2026/12: jegyek"), here.filePath("2026_12_ jegyek.pdf"));
    for (const char* name : {"Ebéd nyomtatás.pdf", "Ebéd nyomtatás (2).pdf"}) {
        QFile f(here.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(report::newPrintFileName("Ebéd nyomtatás"), here.filePath("Ebéd nyomtatás (3).pdf"));
}

} // namespace
