// Looks, shell-open allow-list, help pages, sound and the printer choice.
#include "platform/ui/help.h"
#include "platform/ui/printer.h"
#include "platform/ui/shellopen.h"
#include "platform/ui/sound.h"
#include "platform/ui/styles.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// The file goes under the current directory with a single "x" as content, enough to exist but no
// valid document or sound. The executable flag is added to the permissions the file already has.
void writeFile(const QString& name, bool executable = false) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// While this lives, addresses are recorded and reported as opened, and nothing reaches the
// desktop. The opener captures this object's address, so the object must stay in place until the
// destructor puts the previous opener back.
struct OpenRecorder {
    QList<QUrl> opened;
    ui::UrlOpener previous;
    OpenRecorder() {
        previous = ui::setUrlOpener([this](const QUrl& u) {
            opened << u;
            return true;
        });
    }
    ~OpenRecorder() { ui::setUrlOpener(previous); }
};

} // namespace

TEST(Styles, ApplyByNameAndKeepTheLookOnFailure) {
    const QStringList names = ui::styleNames();
    EXPECT_TRUE(names.contains(ui::defaultStyleName()));
    EXPECT_EQ(ui::defaultStyleName(), QStringLiteral("Emerald Light Slate"));

    // The name matches in any letter case, and the active name is then reported in its listed
    // spelling.
    ASSERT_TRUE(ui::applyStyle(QStringLiteral("emerald light slate")));
    EXPECT_EQ(ui::activeStyleName(), QStringLiteral("Emerald Light Slate"));
    // The highlight colour is kept as a sample of the look. A refused style must leave both the
    // name and this colour as they were.
    const QColor emerald = QApplication::palette().color(QPalette::Highlight);

    EXPECT_FALSE(ui::applyStyle(QStringLiteral("Nincs ilyen")));
    EXPECT_EQ(ui::activeStyleName(), QStringLiteral("Emerald Light Slate"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), emerald);

    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ui::applyStyle(name));
        EXPECT_EQ(ui::activeStyleName(), name);
    }
    // The style belongs to the whole application and the loop leaves the last one active, so the
    // test ends by setting a fixed one.
    ui::applyStyle(QStringLiteral("Windows"));
}

TEST(ShellOpen, OnlyWrittenFilesAndWebAndMailLinks) {
    QDir().mkpath(QStringLiteral("excelbe"));
    writeFile(QStringLiteral("excelbe/cikktorzs.xlsx"));
    writeFile(QStringLiteral("lista.pdf"));
    writeFile(QStringLiteral("futtat.sh"));
    // This file has no extension, so its permission is what marks it as a program. "setup.EXE" is
    // the opposite case: no executable permission was added, and the extension is in upper case.
    writeFile(QStringLiteral("program"), true);
    writeFile(QStringLiteral("setup.EXE"));
    const QString abs = QDir::current().absoluteFilePath(QStringLiteral("lista.pdf"));

    struct Case {
        QString target;
        bool allowed;
    } cases[] = {
        {QStringLiteral("excelbe/cikktorzs.xlsx"), true},
        {abs, true},
        {QUrl::fromLocalFile(abs).toString(), true},
        {QStringLiteral("https://www.example.hu/etlap?het=3"), true},
        {QStringLiteral("http://example.hu"), true},
        {QStringLiteral("mailto:konyha@example.hu"), true},
        {QStringLiteral("MAILTO:konyha@example.hu"), true},
        {QStringLiteral("excelbe/nincs.xlsx"), false}, // never written
        {QStringLiteral("excelbe"), false},            // a folder
        {QStringLiteral("futtat.sh"), false},          // a script
        {QStringLiteral("program"), false},            // executable
        {QStringLiteral("setup.EXE"), false},
        {QStringLiteral("ftp://example.hu/a.txt"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("file://server/share/a.pdf"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("mailto:"), false},
        {QStringLiteral("data:text/html,<b>x</b>"), false},
        {QString(), false},
    };
    OpenRecorder rec;
    int expectedOpens = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(ui::shellOpen(c.target), c.allowed);
        if (c.allowed) ++expectedOpens;
        // The count rises only with an allowed target, from 0 to 7 over the table. Checking it
        // after every case shows at which target an unexpected opening happened.
        EXPECT_EQ(rec.opened.size(), expectedOpens); // refused targets never reach the desktop
    }
}

TEST(Help, OpensTheHtmlPageOrSaysItIsMissing) {
    ScriptedModal modal;
    OpenRecorder rec;
    // The old .hlp name is turned into .html before the look-up. No such page was written, so the
    // message names the .html file and nothing is opened.
    EXPECT_FALSE(ui::showHelp(QStringLiteral("pelvarbe.hlp")));
    EXPECT_TRUE(modal.saw(QStringLiteral("pelvarbe.html")));
    EXPECT_TRUE(rec.opened.isEmpty());

    writeFile(QStringLiteral("pelvar.html"));
    // The extension is replaced in upper case too, and the page is opened by its absolute path.
    EXPECT_TRUE(ui::showHelp(QStringLiteral("pelvar.HLP")));
    ASSERT_EQ(rec.opened.size(), 1);
    EXPECT_EQ(rec.opened[0],
              QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("pelvar.html"))));
    // The one message is from the missing page above; the successful call added none.
    EXPECT_EQ(modal.messages.size(), 1u);
}

TEST(Sound, MissingOrBrokenFilesAreSilent) {
    // The file exists but holds only "x", so it gets past a check for existence and fails as a
    // sound. The test passes if none of these calls throws or crashes.
    writeFile(QStringLiteral("rossz.wav"));
    ui::playSound(QStringLiteral("nincs.wav"));
    ui::playSound(QStringLiteral("rossz.wav"));
    ui::playSound(QString());
    ui::stopSound();
    SUCCEED();
}

TEST(Printer, OneApplicationPrinterChosenThroughTheSeam) {
    ScriptedModal modal;
    QPrinter* printer = &ui::appPrinter();
    // The addresses are compared, because two equal printers would not prove that a choice made in
    // one place is seen in another.
    EXPECT_EQ(&ui::appPrinter(), printer);
    modal.printerAccept = false;
    EXPECT_FALSE(ui::choosePrinter());
    modal.printerAccept = true;
    EXPECT_TRUE(ui::choosePrinter());
    // The text is the index, a space and the name: index 2 and the name "Iroda" would give "2
    // Iroda".
    EXPECT_EQ(ui::printerDisplayText(),
              QString::number(ui::printerIndex()) + QLatin1Char(' ') + ui::printerName());
    EXPECT_FALSE(ui::printerName().isEmpty());
}
