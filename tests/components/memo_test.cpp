// Memos: the highlight function, page-break columns, format commands, the
// text search, and the data-aware memos with their caption labels.
#include "components/controls/memohighlight.h"
#include "components/controls/rdbmemo.h"
#include "components/controls/rmemoex.h"
#include "platform/db/memtable.h"
#include "platform/ui/fieldflags.h"
#include "shown_texts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Spans = std::vector<THighlightSpan>;
// The first two are the colours a highlight gets when the settings name none. memoFont differs
// from both, so a span that takes the memo's own text colour can be told apart.
const TColor defFont = clWindowText, defBack = clMoneyGreen, memoFont = 0x111111;

THighlightSpan span(int line, int start, int length, TColor font = defFont, TColor back = defBack) {
    return THighlightSpan{line, start, length, font, back};
}

TEST(MemoHighlight, StretchesAndWords) {
    struct Case {
        const char* name;
        QStringList lines;
        THighlightSettings settings;
        Spans expected;
    };
    auto range = [](const char* from, const char* to) {
        THighlightSettings s;
        s.FromStr = QString::fromUtf8(from);
        s.ToStr = QString::fromUtf8(to);
        s.MemoFontColor = memoFont;
        return s;
    };
    // An entry is the word, optionally followed by a tab and the text colour, then a tab and the
    // background.
    auto words = [](QStringList w, bool whole = false) {
        THighlightSettings s;
        s.Words = w;
        s.WholeWords = whole;
        s.MemoFontColor = memoFont;
        return s;
    };
    THighlightSettings ex;
    // Each entry holds four parts separated by tabs: start, end, text colour and background. "#9"
    // stands for the tab character, "-" gives the memo's text colour or no background, and an
    // empty colour gives the default.
    ex.FromToEx = {"#9\t;\tVörös\t-", "<\t>\t\t$00FF0000", "[\t\t\t"};
    ex.MemoFontColor = memoFont;
    // Spans count lines and characters from 0 and include both delimiters. In "d} e {f}" the open
    // range ends with the 2 characters "d}" and a new one covers 3 from position 5. An empty line
    // inside a range gives no span. With whole words, "alma" at 0 and at 13 match, as a bracket
    // ends a word, but the start of "almafa" doesn't.
    const Case cases[] = {
        {"a range over three lines",
         {"a {b", "c", "d} e {f}"},
         range("{", "}"),
         {span(0, 2, 2), span(1, 0, 1), span(2, 0, 2), span(2, 5, 3)}},
        {"an open range runs to the line end and an empty line",
         {"x {", "", "y"},
         range("{", "}"),
         {span(0, 2, 1), span(2, 0, 1)}},
        {"#EOL# never passes its line",
         {"kód // megjegyzés", "tovább"},
         range("//", "#EOL#"),
         {span(0, 4, 13)}},
        {"ranges ignore case, accented letters too",
         {QString::fromUtf8("ÁRAK ár")},
         range("ár", "K"),
         {span(0, 0, 4), span(0, 5, 2)}},
        {"every occurrence, overlapping", {"aaa"}, words({"aa"}), {span(0, 0, 2), span(0, 1, 2)}},
        {"whole words only", {"alma almafa (alma)"}, words({"ALMA"}, true), {span(0, 0, 4), span(0, 13, 4)}},
        {"accented words match across case",
         {QString::fromUtf8("ŐSZ ősz Ősz")},
         words({QString::fromUtf8("ősz")}),
         {span(0, 0, 3), span(0, 4, 3), span(0, 8, 3)}},
        {"\"-\" colours: own text colour, no background",
         {"x szó"},
         words({QString::fromUtf8("szó\t-\t-")}),
         {span(0, 2, 3, memoFont, clNone)}},
        {"named and numbered colours",
         {"a\tb; <c>"},
         ex,
         {span(0, 1, 3, 0x0000FF, clNone), span(0, 5, 3, defFont, 0xFF0000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rlib::ComputeHighlights(c.lines, c.settings), c.expected);
    }
}

TEST(MemoHighlight, PageBreakColumnsAndSearch) {
    EXPECT_EQ(rlib::PageBreakColumns("80;132"), (QList<int>{80, 132}));
    // Text that isn't a number and 0 are passed over, and the 9 after the empty entry isn't taken
    // either.
    EXPECT_EQ(rlib::PageBreakColumns("x;0;7;;9"), (QList<int>{7}));
    // The third argument is the position to start from and the last one makes the search ignore
    // case. "Árvíztűrő " is 10 characters long, so the match is at 10.
    EXPECT_EQ(rlib::MemoTextSearch(QString::fromUtf8("Árvíztűrő TÜKÖRFÚRÓGÉP"), QString::fromUtf8("tükör"), 0,
                                   true),
              10);
    EXPECT_EQ(rlib::MemoTextSearch(QString::fromUtf8("TÜKÖR"), QString::fromUtf8("tükör"), 0, false), -1);
    // Starting at 1 skips the match at 0; the result is counted from the start of the text, not
    // from the starting position.
    EXPECT_EQ(rlib::MemoTextSearch("abcabc", "abc", 1, false), 3);
}

TEST(MemoFormat, Commands) {
    struct Case {
        const char* name;
        QString text;
        int selStart, selLength, command;
        TFormatType type;
        QString expected;
        int caret;
    };
    const QString list = "a\nb\n";
    // The caret ends up after the inserted code and nothing stays selected. For bold, the
    // selection "alma " loses its trailing blank, and "x <B>alma</B>" is 2 + 3 + 4 + 4 = 13
    // characters. An RTF code brings a closing blank of its own, so "a\page " puts the caret at 7.
    // Clearing RTF removes "\b " and "\b0 " but keeps "\bz ", which merely begins like a known
    // code.
    const Case cases[] = {
        {"bold word, the blank stays outside", "x alma y", 2, 5, 1, ftHTML, "x <B>alma</B> y", 13},
        {"RTF italic without a selection", "ab", 1, 0, 2, ftRTF, "a\\i \\i0 b", 8},
        {"several lines become a list", list, 0, 4, 11, ftHTML, "<UL>\n<LI>a</LI>\n<LI>b</LI>\n</UL>\n", 33},
        {"one line becomes an item", "xy", 0, 2, 12, ftHTML, "<LI>xy</LI>", 11},
        {"line break at the caret", "ab", 1, 0, 22, ftHTML, "a<br>b", 5},
        {"page end after the selection", "ab", 0, 1, 21, ftRTF, "a\\page b", 7},
        {"line breaks once per line", "a<BR>\nb", 0, 0, 23, ftHTML, "a<BR>\nb<br>", 0},
        {"clearing HTML ignores case", "<b>x</B><A href=...>text</A>", 0, 0, 99, ftHTML, "x", 0},
        {"clearing RTF leaves a control word without blank", "x\\b y\\bz \\b0 ", 0, 0, 99, ftRTF, "xy\\bz ",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rlib::TMemoEdit r = rlib::MemoFormat(c.text, c.selStart, c.selLength, c.command, c.type);
        EXPECT_EQ(r.text, c.expected);
        EXPECT_EQ(r.selStart, c.caret);
        EXPECT_EQ(r.selLength, 0);
    }
    // Lines that already end in a break are left alone, so running the command a second time
    // changes nothing.
    const QString once = rlib::MemoFormat("a\nb", 0, 0, 23, ftHTML).text;
    EXPECT_EQ(rlib::MemoFormat(once, 0, 0, 23, ftHTML).text, once);
}

TEST(MemoEx, SearchAndMenu) {
    ShownTexts modal;
    TrMemoEx memo;
    memo.setPlainText(QString::fromUtf8("Első sor\nŐSZI alma, őszi körte"));
    EXPECT_TRUE(memo.SearchText(QString::fromUtf8("őszi"), true, true));
    // The first line and its line break take 9 characters, so "ŐSZI" starts at 9. "ŐSZI alma, "
    // takes 11 more, which puts the second match at 20.
    EXPECT_EQ(memo.textCursor().selectionStart(), 9);
    EXPECT_TRUE(memo.SearchNext());
    EXPECT_EQ(memo.textCursor().selectionStart(), 20);
    // The search doesn't start over from the top: after the last match it fails and shows a
    // message.
    EXPECT_FALSE(memo.SearchNext());
    EXPECT_TRUE(modal.showed(QString::fromUtf8("Nem található")));

    // The menu's find asks for a new text and starts at the first character.
    modal.dialogs.push_back([](QDialog& d) {
        // "sor" stands in the first line, before the match last selected, so it is found only if
        // the search goes back to the start.
        d.findChild<QLineEdit*>()->setText("sor");
        d.findChildren<QPushButton*>().first()->click();
        return d.result();
    });
    memo.Tools().MenuCommand(11);
    EXPECT_EQ(memo.textCursor().selectedText(), "sor");
    memo.Tools().MenuPopup();
    QMenu* menu = memo.Tools().PopupMenu();
    EXPECT_EQ(menu->objectName(), "pmSearch");
    for (QAction* a : menu->actions()) {
        if (a->property("tag").toInt() == 12) {
            EXPECT_TRUE(a->isEnabled());
        }
    }
}

TEST(MemoEx, HighlightsVisibleLinesAndPageBreaks) {
    TrMemoEx memo;
    memo.resize(300, 200);
    // Only lines on view are highlighted, so the memo needs a size and has to be shown. The range
    // covers "{b", "c" and "d}", one span for each line.
    memo.show();
    memo.setPlainText("a {b\nc\nd} e");
    memo.Tools().setHighlightFromStr("{");
    memo.Tools().setHighlightToStr("}");
    EXPECT_EQ(memo.Tools().VisibleHighlights().size(), 3u);
    EXPECT_EQ(memo.extraSelections().size(), 3);
    memo.Tools().setHighlightFromStr("");
    EXPECT_TRUE(memo.extraSelections().isEmpty());

    const int o = QFontMetrics(memo.font()).horizontalAdvance(u'o');
    // The last column is chosen from the font: with an "o" 8 pixels wide it is 300 / 8 + 5 = 42,
    // which lies at 336 pixels, outside the 300 wide memo.
    memo.Tools().setPageBreaksCharNumber(QStringLiteral("%1;%2;%3").arg(5).arg(10).arg(300 / o + 5));
    EXPECT_EQ(memo.Tools().PageBreakPositions().size(), 2); // the one wider than the memo is left out
}

class BoundMemo : public ::testing::Test {
  protected:
    // The table is declared before the form, so it is destroyed after it, and the memos on the
    // form never outlive the table they are bound to.
    db::MemTable t;
    QWidget form;
    void SetUp() override {
        t.addField("NEV", db::FieldType::String, 30);
        t.addField("LEIRAS", db::FieldType::Memo);
        t.open();
        // Leaves one posted record with the table browsing, so a test that needs editing has to
        // start it, or check that the memo does.
        t.append();
        t.field("NEV").setValue("alma");
        t.field("LEIRAS").setValue("piros alma");
        t.post();
        t.field("LEIRAS").def().displayLabel = QString::fromUtf8("Leírás");
        form.resize(600, 400);
    }
};

TEST_F(BoundMemo, ColourLabelAndEditing) {
    auto* memo = new TrDBMemo(&form);
    memo->setGeometry(50, 60, 200, 100);
    memo->SetDataSource(&t, "LEIRAS");
    form.show();
    EXPECT_EQ(memo->toPlainText(), "piros alma");
    EXPECT_EQ(memo->DBEditLabel()->text(), QString::fromUtf8("Leírás:"));
    const QColor grey = toQColor(clBtnFace);
    EXPECT_EQ(memo->palette().color(QPalette::Base), grey); // browsing
    t.edit();
    EXPECT_NE(memo->palette().color(QPalette::Base), grey);
    // Back to browsing, so that the typing below has to start the editing itself.
    t.cancel();
    memo->setReadOnly(true);
    EXPECT_FALSE(memo->CanChangeText());
    memo->setReadOnly(false);
    // Typing writes the field.
    memo->setFocus();
    typeText(memo, "x");
    EXPECT_TRUE(t.isEditing());
    // Only the presence of the letter is checked, because the place of the caret isn't set here.
    EXPECT_TRUE(t.field("LEIRAS").asString().contains("x"));
}

TEST_F(BoundMemo, FormatCommandsWriteTheField) {
    auto* memo = new TrDBMemoEx(&form);
    memo->setGeometry(50, 60, 200, 100);
    memo->setFormatType(ftHTML);
    memo->SetDataSource(&t, "LEIRAS");
    QTextCursor c(memo->document());
    // Characters 6 to 10 of "piros alma" are "alma".
    c.setPosition(6);
    c.setPosition(10, QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
    // The table is only browsing at this point, so the command has to start the editing as well as
    // write the text.
    memo->FormatBold();
    EXPECT_EQ(t.field("LEIRAS").asString(), "piros <B>alma</B>");
    memo->FormatClear();
    EXPECT_EQ(t.field("LEIRAS").asString(), "piros alma");
    t.post();

    QStringList captions;
    for (QAction* a : memo->FormatPopupMenu()->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Száozatlan lista")));
    EXPECT_FALSE(captions.contains(QString::fromUtf8("Beszúrás az oldal végére")));
    // The entries depend on the format type, so the menu is asked for again after the change and
    // the captions are gathered anew.
    memo->setFormatType(ftRTF);
    captions.clear();
    for (QAction* a : memo->FormatPopupMenu()->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions.size(), 6);

    // A field that cannot be written takes no codes.
    t.field("LEIRAS").def().readOnly = true;
    memo->FormatBold();
    EXPECT_EQ(t.field("LEIRAS").asString(), "piros alma");
}

TEST_F(BoundMemo, ButtonsAndEditingWindow) {
    ScriptedModal modal;
    auto* memo = new TrDBMemoEx(&form);
    memo->setGeometry(50, 60, 200, 100);
    memo->SetDataSource(&t, "LEIRAS");
    form.show();
    EXPECT_TRUE(memo->ButtonEdit()->isVisible());
    EXPECT_FALSE(memo->ButtonFrm()->isVisible());
    EXPECT_EQ(memo->ButtonEdit()->geometry().right(), memo->geometry().right());
    // bottom() is the last row inside the button, so with + 1 the button stands directly on the
    // memo's top edge.
    EXPECT_EQ(memo->ButtonEdit()->geometry().bottom() + 1, memo->y());
    memo->setShowButtonFrm(true);
    // right() is the last column inside the button, so + 3 leaves a gap of 2 pixels between the
    // two.
    EXPECT_EQ(memo->ButtonFrm()->geometry().right() + 3, memo->ButtonEdit()->x());
    // The buttons and the label lie outside the memo's own area, so hiding the memo must hide them
    // separately.
    memo->hide();
    EXPECT_FALSE(memo->ButtonEdit()->isVisible());
    EXPECT_FALSE(memo->DBEditLabel()->isVisible());
    memo->show();
    EXPECT_TRUE(memo->DBEditLabel()->isVisible());

    // Typed in the editing window, closed with Esc: the field keeps the text.
    modal.dialogs.push_back([](QDialog& d) {
        auto* inner = d.findChild<TrDBMemoEx*>("EditWinMemo");
        // The memo inside the window has no button for opening yet another window.
        EXPECT_FALSE(inner->ButtonEdit()->isVisible());
        inner->setFocus();
        // The caret is put at the end so that the typed text follows "piros alma".
        inner->moveCursor(QTextCursor::End);
        typeText(inner, " zamatos");
        typeKey(inner, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    memo->ShowEditWin();
    // The checks inside the scripted answer run only if the window really opens, which this
    // confirms.
    EXPECT_EQ(modal.dialogCount, 1);
    EXPECT_EQ(t.field("LEIRAS").asString(), "piros alma zamatos");
    EXPECT_EQ(memo->toPlainText(), "piros alma zamatos");
}

TEST_F(BoundMemo, CaptionLabel) {
    QWidget edit(&form);
    edit.setGeometry(100, 100, 80, 21);
    TDBBoundLabel label(&edit);
    form.show();
    ui::setFieldRequired(&t, "NEV", true);
    t.field("NEV").def().displayLabel = QString::fromUtf8("Név");
    label.SetField(&t, "NEV");
    EXPECT_EQ(label.text(), QString::fromUtf8("Név:"));
    const QRect star = label.RequiredMarkRect();
    EXPECT_FALSE(star.isEmpty());
    // The label is as wide as its text, a gap of 2 pixels and the required mark together.
    EXPECT_EQ(label.width(),
              QFontMetrics(label.font()).horizontalAdvance(QString::fromUtf8("Név:")) + 2 + star.width());
    label.setShowRequiredMark(false);
    EXPECT_TRUE(label.RequiredMarkRect().isEmpty());
    // An own caption is shown as it is, without the colon; emptying it brings back the field's
    // label with its suffix.
    label.setOwnCaption("Saját");
    EXPECT_EQ(label.text(), "Saját");
    label.setOwnCaption("");
    label.setFieldCaptionSuffix("");
    EXPECT_EQ(label.text(), QString::fromUtf8("Név"));

    label.resize(40, 13);
    struct Case {
        TLabelPos pos;
        QPoint expected;
    };
    // The edit is 80 x 21 at (100, 100) and the label 40 x 13. Above the edit a gap of 1 gives y =
    // 100 - 13 - 1 = 86, and x is 100, 100 + (80 - 40) / 2 = 120 or 100 + 80 - 40 = 140. To the
    // left a gap of 3 gives x = 100 - 40 - 3 = 57, and y is 100, 104 or 100 + 21 - 13 = 108.
    const Case cases[] = {{lpTopLeft, {100, 86}}, {lpTopCenter, {120, 86}},  {lpTopRight, {140, 86}},
                          {lpLeftTop, {57, 100}}, {lpLeftCenter, {57, 104}}, {lpLeftBottom, {57, 108}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pos));
        label.setPosition(c.pos);
        EXPECT_EQ(label.pos(), c.expected);
    }
    // The position is still lpLeftBottom from the last row, so x becomes 200 - 40 - 3 = 157 and y
    // stays at 108.
    edit.move(200, 100); // the label follows
    EXPECT_EQ(label.pos(), QPoint(157, 108));

    label.hide();
    edit.hide();
    edit.show();
    EXPECT_FALSE(label.isVisible()); // it was hidden before its control
    // Shown again by itself first: a label that goes away together with its control also comes
    // back with it.
    label.show();
    edit.hide();
    EXPECT_FALSE(label.isVisible());
    edit.show();
    EXPECT_TRUE(label.isVisible());
}

TEST(DataAwareNames, NamedAfterTheField) {
    QWidget form;
    auto* taken = new QWidget(&form);
    taken->setObjectName("memLEIRAS");
    auto* a = new QWidget(&form);
    rlib::NameAfterDataField(a, "mem", "LEIRAS");
    // Another child of the form already has the name "memLEIRAS", so a number is added to keep the
    // names distinct.
    EXPECT_EQ(a->objectName(), "memLEIRAS1");
    auto* b = new QWidget(&form);
    b->setObjectName("keep");
    // An empty prefix leaves the present name alone, whereas an empty field name still renames the
    // widget, with a fixed ending.
    rlib::NameAfterDataField(b, "", "LEIRAS");
    EXPECT_EQ(b->objectName(), "keep");
    rlib::NameAfterDataField(b, "mem", "");
    EXPECT_EQ(b->objectName(), "memNoDataField");
}

} // namespace
