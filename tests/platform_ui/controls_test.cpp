// Plain controls: the date edit's texts, the file-name and folder edits'
// dialogs and filter, the picture's missing file, the status-line trail.
#include "platform/ui/dateedit.h"
#include "platform/ui/filenameedit.h"
#include "platform/ui/folderedit.h"
#include "platform/ui/monthcalendar.h"
#include "platform/ui/picture.h"
#include "platform/ui/statusline.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
// Sends one key press per character with key code 0, so the widget has only the text to go by.
// sendEvent delivers at once, which lets a test check the outcome on the next line without running
// the event loop.
void typeInto(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}
} // namespace

TEST(DateEdit, TextsAndDates) {
    struct Case {
        const char* input;
        const char* text;
        // A null date marks a text the edit refuses or that is empty; isEmpty() is checked against
        // it too.
        QDate date;
    } cases[] = {
        {"2019.06.02", "2019.06.02", QDate(2019, 6, 2)},
        {"2019.06.02.", "2019.06.02", QDate(2019, 6, 2)}, // the short-date text
        {" 2020.12.31 ", "2020.12.31", QDate(2020, 12, 31)},
        {"", "    .  .  ", QDate()},
        {"2019.02.30", "    .  .  ", QDate()}, // no such day
        {"2019-06-02", "    .  .  ", QDate()},
        {"xxx", "    .  .  ", QDate()},
    };
    ui::DateEdit edit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Start from a valid date, so that a blank result proves setText() cleared the edit and
        // did not just leave it as it was.
        edit.setDate(QDate(2000, 1, 1));
        edit.setText(QString::fromLatin1(c.input));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(edit.date(), c.date);
        EXPECT_EQ(edit.isEmpty(), c.date.isNull());
    }
    edit.clear();
    EXPECT_EQ(edit.text().at(0), QLatin1Char(' ')); // callers test this for "no date"
    // The blank text still holds both dots: four spaces, a dot, two spaces, a dot, two spaces. It
    // is ten characters long, so testing the string for emptiness would not find a missing date.
    EXPECT_EQ(ui::DateEdit::emptyText(), edit.text());
}

TEST(DateEdit, TypingGivesTheDateAndABadDateStaysAsTyped) {
    ui::DateEdit edit;
    edit.setDate(QDate(2019, 6, 2));
    int edited = 0;
    QObject::connect(&edit, &ui::DateEdit::dateEdited, [&] { ++edited; });
    QLineEdit* line = edit.lineEdit();
    // With everything selected the first digit replaces the old date. The dots are not typed: the
    // edit adds them, so 20210315 reads 2021.03.15.
    line->selectAll();
    typeInto(line, QStringLiteral("20210315"));
    EXPECT_EQ(edit.date(), QDate(2021, 3, 15));
    EXPECT_EQ(edit.text(), QStringLiteral("2021.03.15"));
    // Eight key presses, one signal: the half-typed texts report nothing. It is an ASSERT because
    // the count at the end builds on it.
    ASSERT_EQ(edited, 1);

    // A wrong date is neither dropped nor replaced: the text stays for the
    // user to mend, the date stays the last good one.
    line->selectAll();
    typeInto(line, QStringLiteral("20211345"));
    // No Return or focus change happens here, so the end of editing is signalled by hand.
    emit line->editingFinished();
    EXPECT_EQ(edit.text(), QStringLiteral("2021.13.45"));
    EXPECT_EQ(edit.date(), QDate(2021, 3, 15));
    EXPECT_EQ(edit.inputProblem(), QStringLiteral("'2021.13.45' nem érvényes dátum."));

    // Picking in the calendar sets the date as typing does.
    edit.showCalendar();
    emit edit.calendar()->clicked(QDate(2022, 1, 31));
    EXPECT_EQ(edit.text(), QStringLiteral("2022.01.31"));
    // Up from 1 by the calendar pick alone; the wrong date typed in between was not reported as an
    // edit.
    EXPECT_EQ(edited, 2);
}

TEST(FileNameEdit, BrowsesThroughTheSeamWithAQtFilter) {
    struct Case {
        // Label and pattern alternate between the bars. In the second row the semicolon inside a
        // pattern becomes a space and the two pairs are joined by ";;"; a text without a bar
        // passes unchanged.
        const char* filter;
        const char* qt;
    } cases[] = {
        {"All files (*.*)|*.wav", "All files (*.*) (*.wav)"},
        {"Wave|*.wav;*.wave|Minden|*.*", "Wave (*.wav *.wave);;Minden (*.*)"},
        {"Zip (*.zip)", "Zip (*.zip)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ui::FileNameEdit::qtFilter(QString::fromLatin1(c.filter)), QString::fromLatin1(c.qt));
    }

    ScriptedModal modal;
    ui::FileNameEdit edit;
    edit.setFileName(QStringLiteral("regi.wav"));
    // Each browse() uses up one entry in order, and the empty string plays the cancelled dialog.
    modal.files = {QStringLiteral("/tmp/uj.wav"), QString()};
    EXPECT_TRUE(edit.browse());
    EXPECT_EQ(edit.fileName(), QStringLiteral("/tmp/uj.wav"));
    EXPECT_FALSE(edit.browse()); // cancelled: the name stays
    EXPECT_EQ(edit.fileName(), QStringLiteral("/tmp/uj.wav"));
}

// Both path edits report a typed and a chosen path under their own signal,
// once each; a cancelled dialog changes and reports nothing.
TEST(FolderEdit, ReportsTypedAndChosenPathsLikeTheFileNameEdit) {
    ScriptedModal modal;
    ui::FolderEdit folder;
    ui::FileNameEdit file;
    QStringList folders, files;
    QObject::connect(&folder, &ui::FolderEdit::folderChanged, [&](const QString& p) { folders << p; });
    QObject::connect(&file, &ui::FileNameEdit::fileNameChanged, [&](const QString& p) { files << p; });
    typeInto(folder.lineEdit(), "ab");
    typeInto(file.lineEdit(), "c");
    // A signal comes for every key press, so two letters give two entries, the first being the
    // half-typed path.
    EXPECT_EQ(folders, QStringList({"a", "ab"}));
    EXPECT_EQ(files, QStringList({"c"}));
    // Both edits draw on this one queue: the first two entries go to the folder edit, the third to
    // the file edit. Changing the order of the browse() calls below changes who gets which.
    modal.files = {QStringLiteral("/tmp/mentes"), QString(), QStringLiteral("/tmp/x.zip")};
    EXPECT_TRUE(folder.browse());
    EXPECT_FALSE(folder.browse());
    EXPECT_TRUE(file.browse());
    EXPECT_EQ(folder.folder(), QStringLiteral("/tmp/mentes"));
    EXPECT_EQ(file.fileName(), QStringLiteral("/tmp/x.zip"));
    EXPECT_EQ(folders, QStringList({"a", "ab", "/tmp/mentes"}));
    EXPECT_EQ(files, QStringList({"c", "/tmp/x.zip"}));
}

TEST(Picture, MissingFileGivesABlankPicture) {
    ui::Picture pic;
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::green);
    // Written to the working directory, where the relative name below looks for it. If saving
    // failed, the load would fail for a reason that has nothing to do with the picture.
    ASSERT_TRUE(img.save(QStringLiteral("hatterkep0.jpg")));
    EXPECT_TRUE(pic.load(QStringLiteral("hatterkep0.jpg")));
    EXPECT_FALSE(pic.isBlank());
    // Loaded over a good picture on purpose: a failed load must drop the old image too.
    EXPECT_FALSE(pic.load(QStringLiteral("hatterkep7.jpg")));
    EXPECT_TRUE(pic.isBlank());
    pic.resize(40, 30);
    // grab() renders the widget without showing it, so the paint code runs with no image. No pixel
    // is checked.
    pic.grab(); // paints without a picture
}

TEST(StatusLine, TrailRestoresNestedTexts) {
    ui::StatusLine line;
    line.setMessage(QStringLiteral("->"));
    {
        // A trail adds its text to the line when made and puts the former text back when
        // destroyed, so the braces decide when each one ends. The inner one must go first, as each
        // restores what it found.
        ui::StatusLine::Trail outer(&line, QStringLiteral("Vásárlások->"));
        EXPECT_EQ(line.message(), QStringLiteral("->Vásárlások->"));
        {
            ui::StatusLine::Trail inner(&line, QStringLiteral("Uj téteI ->"));
            EXPECT_EQ(line.message(), QStringLiteral("->Vásárlások->Uj téteI ->"));
        }
        EXPECT_EQ(line.message(), QStringLiteral("->Vásárlások->"));
    }
    EXPECT_EQ(line.message(), QStringLiteral("->"));
    line.pop(); // nothing left to restore
    EXPECT_EQ(line.message(), QStringLiteral("->"));
}
