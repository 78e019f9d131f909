// Mini-HTML: normalisation, tags, colours, anchors, line breaking and tab
// stops with fake metrics of 10 pixels per character; the label's
// parameters and the hint window's geometry.
#include "components/html/htmllayout.h"
#include "components/html/rhtmlhintwindow.h"
#include "components/html/rhtmlhint.h"
#include "components/html/rhtmllabel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// 10 pixels per character; a line is twice the point size high.
class FakeMetrics : public HtmlFontMetrics {
  public:
    // The font is ignored, so bold text is as wide as plain text and the expected positions can be
    // added up from the character counts.
    int textWidth(const HtmlFont&, const QString& text) const override { return 10 * int(text.size()); }
    int textHeight(const HtmlFont& font) const override { return 2 * font.pointSize; }
};

// Text and top left corner of a drawn run. The comparison serves EXPECT_EQ on whole vectors, and
// PrintTo below makes their differences readable.
struct Piece {
    QString text;
    int x, y;
    bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& r, std::ostream* os) {
    *os << '"' << r.text.toStdString() << "\"@" << r.x << ',' << r.y;
}

HtmlLayoutParams params(const QString& text, int width = 200) {
    HtmlLayoutParams p;
    p.text = text;
    p.rect = {0, 0, width, 100};
    p.collectAnchors = true;
    p.font.pointSize = 8;
    p.font.color = clBlack;
    return p;
}

std::vector<Piece> runs(const HtmlLayoutResult& r) {
    std::vector<Piece> out;
    for (const HtmlRun& run : r.runs)
        if (!run.text.trimmed().isEmpty()) out.push_back({run.text, run.rect.Left, run.rect.Top});
    return out;
}

HtmlLayoutResult layout(const HtmlLayoutParams& p) {
    return rlib::layoutHtml(p, FakeMetrics());
}

TEST(MiniHtml, Normalisation) {
    struct Case {
        const char* name;
        const char* text;
        THTMLDrawMode mode;
        const char* expected;
        bool wrap;
    };
    // A carriage return is the line break in the result, whether it came from BR or from the text.
    // Breaks that would leave an empty line get a blank in it: "a\r\r\rb" becomes "a\r \r \rb".
    const Case cases[] = {
        {"BR breaks", "a<br>b", hdmNormal, "a\rb", true},
        {"LF dropped, CR breaks", "a\r\nb", hdmNormal, "a\rb", true},
        {"skip-enter turns CR into a blank", "a\r\nb", hdmSkipEnter, "a b", true},
        {"skip-enter keeps BR", "a<BR>\r\nb", hdmHintSkipEnter, "a\rb", true},
        {"no empty line", "a\r\r\rb", hdmNormal, "a\r \r \rb", true},
        {"leading break", "<BR>b", hdmNormal, " \rb", true},
        {"trailing blanks cut", "x \t\r\n  ", hdmNormal, "x", true},
        {"tab becomes a tag", "a\tb", hdmNormal, "a<TAB>b", true},
        {"no word wrap", "a<NoWordWrap>b", hdmNormal, "ab", false},
        {"plain mode still breaks", "a<BR>b", hdmPlainText, "a\rb", true},
        {"plain mode shows a tab as a blank", "a\tb", hdmPlainText, "a b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true for each case, so a false afterwards can come only from the call, which
        // reports the NoWordWrap tag this way.
        bool wrap = true;
        EXPECT_EQ(rlib::normalizeHtml(QString::fromUtf8(c.text), c.mode, wrap),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(wrap, c.wrap);
    }
}

TEST(MiniHtml, TagsAndLines) {
    struct Case {
        const char* name;
        const char* text;
        THTMLDrawMode mode;
        std::vector<Piece> expected;
    };
    // Text starts at x = 1 and each piece begins where the last one ended: "ab" ends at 21, "cd"
    // at 41. The tab rows fit stops every 30 pixels: "abc" ends at 31 and moves to 60, and two
    // tabs go from 1 to 30 and then to 60.
    const Case cases[] = {
        {"pieces follow each other", "ab<B>cd</B>e", hdmNormal, {{"ab", 1, 0}, {"cd", 21, 0}, {"e", 41, 0}}},
        {"tags ignore case", "a<b>b</b>", hdmNormal, {{"a", 1, 0}, {"b", 11, 0}}},
        {"unknown tags are text", "<P>x", hdmNormal, {{"<P>x", 1, 0}}},
        {"break", "one<BR>two", hdmNormal, {{"one", 1, 0}, {"two", 1, 16}}},
        {"empty line keeps its height", "a\r\rb", hdmNormal, {{"a", 1, 0}, {"b", 1, 32}}},
        {"plain mode draws tags", "<B>x</B>", hdmPlainText, {{"<B>x</B>", 1, 0}}},
        {"escaped text draws its tags",
         "\xEE\x80\xBC"
         "B>x",
         hdmNormal,
         {{"<B>x", 1, 0}}},
        {"tab stops", "abc<TAB>d", hdmNormal, {{"abc", 1, 0}, {"d", 60, 0}}},
        {"a stop reached exactly moves on", "<TAB><TAB>x", hdmNormal, {{"x", 60, 0}}},
        {"colour without closing bracket is text", "<COLOR=red x", hdmNormal, {{"red x", 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlLayoutParams p = params(QString::fromUtf8(c.text));
        p.mode = c.mode;
        EXPECT_EQ(runs(layout(p)), c.expected);
    }
    const HtmlLayoutResult bold = layout(params("ab<B>cd</B>e"));
    EXPECT_FALSE(bold.runs[0].font.bold);
    EXPECT_TRUE(bold.runs[1].font.bold);
    EXPECT_FALSE(bold.runs[2].font.bold);
    // In plain mode the B tag is drawn as text and must not make the run bold either.
    EXPECT_FALSE(layout([] {
                     HtmlLayoutParams p = params("<B>x</B>");
                     p.mode = hdmPlainText;
                     return p;
                 }())
                     .runs[0]
                     .font.bold);
}

TEST(MiniHtml, WordWrapAlignmentAndIndent) {
    struct Case {
        const char* name;
        const char* text;
        int width;
        TAlignment align;
        std::vector<Piece> expected;
    };
    // With a width of 65, six characters end at 61 and a seventh would end at 71, so it goes to
    // the next line. In the indent row "cdef" starts at 21, and the wrapped "ghij" at 20. Right
    // alignment gives 100 - 20 - 1 = 79, centring (100 - 20) / 2 = 40.
    const Case cases[] = {
        // Room for "abcd e": the break falls after the blank.
        {"break after the blank", "abcd efgh", 65, taLeftJustify, {{"abcd", 1, 0}, {"efgh", 1, 16}}},
        {"too wide a character is drawn whole", "W", 5, taLeftJustify, {{"W", 1, 0}}},
        {"no break character: cut at the edge",
         "abcdefgh",
         65,
         taLeftJustify,
         {{"abcdef", 1, 0}, {"gh", 1, 16}}},
        {"a blank after a tag survives the cut",
         "ab<B> cd ef",
         65,
         taLeftJustify,
         {{"ab", 1, 0}, {" cd", 21, 0}, {"ef", 1, 16}}},
        {"a break after a tag moves the word",
         "abcd<B>efgh",
         65,
         taLeftJustify,
         {{"abcd", 1, 0}, {"efgh", 1, 16}}},
        {"hanging indent",
         "ab<INDENT>cdef ghij",
         80,
         taLeftJustify,
         {{"ab", 1, 0}, {"cdef", 21, 0}, {"ghij", 20, 16}}},
        {"right", "ab", 100, taRightJustify, {{"ab", 79, 0}}},
        {"centre", "ab", 100, taCenter, {{"ab", 40, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlLayoutParams p = params(QString::fromUtf8(c.text), c.width);
        p.alignment = c.align;
        EXPECT_EQ(runs(layout(p)), c.expected);
    }
}

TEST(MiniHtml, MeasuringAndPlacement) {
    HtmlLayoutParams p = params("abc<BR>de");
    p.calcOnly = true;
    p.wordWrap = false;
    // Without wrapping the rectangle shrinks to the text: "abc" is 30 wide plus one pixel on each
    // side, and two lines of 16 make 32.
    EXPECT_EQ(layout(p).rect, (TRect{0, 0, 32, 32}));
    p.innerSpace = 5;
    // The inner space is added on both sides, so 32 + 2 * 5 = 42 each way. It stays set for the
    // next check, where only the width goes back to the given 200.
    EXPECT_EQ(layout(p).rect, (TRect{0, 0, 42, 42}));
    p.wordWrap = true; // the given width stays
    EXPECT_EQ(layout(p).rect, (TRect{0, 0, 200, 42}));
    p.text = "  \r\n";
    // Text of blanks and line ends alone is reported as empty rather than as one blank line.
    EXPECT_TRUE(layout(p).empty);

    HtmlLayoutParams centred = params("a");
    centred.layout = tlCenter;
    // Centred in the height of 100: (100 - 16) / 2 = 42.
    EXPECT_EQ(runs(layout(centred)), (std::vector<Piece>{{"a", 1, 42}}));

    HtmlLayoutParams disabled = params("a<COLOR=Red>b");
    disabled.enabled = false;
    const HtmlLayoutResult d = layout(disabled);
    // Disabled text is drawn twice, so the two pieces make four runs. The highlight copy comes
    // first, one pixel off, and the shadow copy is drawn over it.
    ASSERT_EQ(d.runs.size(), 4u);
    EXPECT_EQ(d.runs[0].rect.Left, 2); // highlight copy one pixel right and down
    EXPECT_EQ(d.runs[0].font.color, clBtnHighlight);
    EXPECT_EQ(d.runs[3].font.color, clBtnShadow); // colour tags are off
}

TEST(MiniHtml, Colours) {
    struct Case {
        const char* value;
        std::optional<TColor> expected;
    };
    // A short hexadecimal value fills up from the right, so "#FF" is blue, and one that is not a
    // number gives black. Names are matched in any case but without the "cl" prefix, and an
    // unknown one gives no colour at all.
    const Case cases[] = {
        {"#FF0000", clRed}, {"#00ff00", clLime},    {"#FF", clBlue},         {"#ZZ", clBlack},
        {"Red", clRed},     {"btnface", clBtnFace}, {"clRed", std::nullopt}, {"Bogus", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(rlib::parseHtmlColor(c.value), c.expected);
    }
    const HtmlLayoutResult r =
        layout(params("<COLOR=#00FF00>g</COLOR>h<FONT COLOR=Navy>n</FONT><BGCOLOR=Yellow>y"));
    // A closing tag brings back the colour from before it, here the black base colour for "h". The
    // background stays clNone until a BGCOLOR tag sets it.
    EXPECT_EQ(r.runs[0].font.color, clLime);
    EXPECT_EQ(r.runs[1].font.color, clBlack);
    EXPECT_EQ(r.runs[2].font.color, clNavy);
    EXPECT_EQ(r.runs[3].background, clYellow);
    EXPECT_EQ(r.runs[0].background, clNone);
}

TEST(MiniHtml, Anchors) {
    const HtmlLayoutResult r =
        layout(params("<a href=page.htm>link</a> x<A target>t</A><A HREF=\"mailto:a@b.hu\">m</A>"));
    ASSERT_EQ(r.anchors.size(), 3u);
    // The attribute name comes back in capitals however it was written.
    EXPECT_EQ(r.anchors[0].LinkType, "HREF");
    EXPECT_EQ(r.anchors[0].LinkName, "page.htm");
    EXPECT_EQ(r.anchors[0].Rect, (TRect{1, 0, 41, 16}));
    // An anchor without an equals sign has no link type; its whole content is the name. Quotes
    // around a value are removed, as the next anchor shows.
    EXPECT_EQ(r.anchors[1].LinkType, "");
    EXPECT_EQ(r.anchors[1].LinkName, "target");
    EXPECT_EQ(r.anchors[2].LinkName, "mailto:a@b.hu");
    EXPECT_TRUE(r.runs[0].font.underline);
    EXPECT_EQ(r.runs[0].font.color, clHighlight);
    EXPECT_FALSE(r.runs[1].font.underline); // " x" after the anchor

    HtmlLayoutParams hot = params("<A HREF=a>a</A><A HREF=b>b</A>");
    // The index counts anchors from 0, so the second one is drawn as hot. With clNone as the
    // anchor colour the other one still gets clHighlight.
    hot.activeAnchor = 1;
    hot.anchorColor = clNone;
    const HtmlLayoutResult h = layout(hot);
    EXPECT_EQ(h.runs[0].font.color, clHighlight);
    EXPECT_EQ(h.runs[1].font.color, clHotLight);

    HtmlLayoutParams hint = params("<A HREF=a>a</A>");
    // In hint mode an anchor looks like ordinary text, with neither underline nor colour.
    hint.mode = hdmHint;
    EXPECT_FALSE(layout(hint).runs[0].font.underline);
    EXPECT_EQ(layout(hint).runs[0].font.color, clBlack);

    // An anchor wrapped over two lines is recorded (and drawn) on both.
    const HtmlLayoutResult wrapped = layout(params("<A HREF=x>abcd efgh</A>", 65));
    ASSERT_EQ(wrapped.anchors.size(), 2u);
    // At a width of 65 "efgh" falls to the second line, so this rectangle starts again at x = 1
    // and is one line lower.
    EXPECT_EQ(wrapped.anchors[1].Rect, (TRect{1, 16, 41, 32}));
    EXPECT_TRUE(runs(wrapped).size() == 2 && wrapped.runs[1].font.underline);
}

TEST(HtmlLabel, ParametersAreFilledAsPlainText) {
    TrHTMLLabel label;
    label.resize(300, 20);
    label.setCaption("Név: <VAR>nev</VAR>, <VAR>kod</VAR>!");
    EXPECT_EQ(label.GetLabelText(), QString::fromUtf8("Név: , !")); // no handler: empty values

    QStringList asked;
    // The handler gets the parameter's name in p and overwrites it with the value.
    label.OnGetParameter = [&](QObject*, QString& p) {
        asked << p;
        // The second value looks like a parameter itself. It must not be expanded again, so the
        // handler is asked just twice.
        p = p == "nev" ? QStringLiteral("<B>Kiss</B>") : QStringLiteral("<VAR>x</VAR>");
    };
    const HtmlLayoutResult r = label.layoutCaption(false, FakeMetrics());
    EXPECT_EQ(asked, (QStringList{"nev", "kod"}));
    // One run for the whole caption shows that the B tags inside the value were not read as tags;
    // otherwise the text would be split and partly bold.
    ASSERT_EQ(r.runs.size(), 1u);
    EXPECT_EQ(r.runs[0].text, QString::fromUtf8("Név: <B>Kiss</B>, <VAR>x</VAR>!"));
    EXPECT_FALSE(r.runs[0].font.bold);

    label.setCaption("<VAR>open only");
    // A VAR tag that is never closed is no parameter and stays in the text as written.
    EXPECT_EQ(label.GetLabelText(), "<VAR>open only");
}

TEST(HtmlHint, CutAndGeometry) {
    TrHTMLHintWindow::Settings s;
    s.hasComponent = true;
    s.font.pointSize = 8;
    const QSize screen(1600, 1200);
    const FakeMetrics m;

    const QString exact(1000, u'x');
    // 1000 characters still fit uncut. One more, and the first 1000 are kept with three dots after
    // them.
    EXPECT_EQ(TrHTMLHintWindow::computeGeometry(s, exact, m, screen).textHint, exact);
    const QString longer = exact + u'y';
    EXPECT_EQ(TrHTMLHintWindow::computeGeometry(s, longer, m, screen).textHint, exact + "...");

    const auto g = TrHTMLHintWindow::computeGeometry(s, "abc", m, screen);
    EXPECT_EQ(g.labelRect.Left, 18); // left bar 16 + border 2
    // The text measures 3 * 10 + 2 = 32; to its left are 18 pixels and to its right 4, with 2
    // above and 2 below the line of 16.
    EXPECT_EQ(g.window, QSize(18 + 32 + 4, 2 + 16 + 2));

    s.maxW = 450;
    s.maxH = 450;
    // 100 characters would need about 1000 pixels, so the window stops at the 450 limit and the
    // label wraps, ending 4 pixels before the window's edge. The 60 lines below need 960 and are
    // cut at 450 in the same way.
    const auto wide = TrHTMLHintWindow::computeGeometry(s, QString(100, u'w'), m, screen);
    EXPECT_EQ(wide.window.width(), 450);
    EXPECT_TRUE(wide.labelWrap);
    EXPECT_EQ(wide.labelRect.Right, 446);
    const auto tall = TrHTMLHintWindow::computeGeometry(s, QStringList(60, "l").join("<BR>"), m, screen);
    EXPECT_EQ(tall.window.height(), 450);

    s.picture = QSize(50, 30);
    const auto above = TrHTMLHintWindow::computeGeometry(s, "<<HINTIMG>>text", m, screen);
    // The tag at the start puts the picture above the text and is removed from it. The label then
    // begins under the picture: 2 + 30 + 2 = 34.
    EXPECT_EQ(above.imagePos, 1);
    EXPECT_EQ(above.textHint, "text");
    EXPECT_EQ(above.labelRect.Top, 2 + 30 + 2);
    const auto below = TrHTMLHintWindow::computeGeometry(s, "text<<hintimg>>", m, screen);
    EXPECT_EQ(below.imagePos, 0); // the tag is matched in its exact case only
    const auto after = TrHTMLHintWindow::computeGeometry(s, "text<<HINTIMG>>", m, screen);
    // With the tag at the end the picture goes under the single line of text: 2 + 16 + 2 = 20.
    EXPECT_EQ(after.imageRect.Top, 2 + 16 + 2);

    s.plainText = true;
    EXPECT_EQ(TrHTMLHintWindow::computeGeometry(s, "<B>x", m, screen).mode, hdmPlainText);
}

TEST(HtmlHint, ShowsControlAndItemHints) {
    QWidget form;
    form.resize(300, 200);
    TrHTMLHint hint(&form);
    auto* button = new QPushButton("Mentés", &form);
    button->setToolTip("Menti az <B>adatokat</B>");
    auto* list = new QListWidget(&form);
    list->setGeometry(0, 40, 200, 100);
    list->addItem("alma");
    list->item(0)->setToolTip("Alma cikk");
    form.show();
    // Sends the tooltip event that Qt would send after the mouse rests, then returns the text of
    // the visible hint window. An empty result means that no hint came up.
    auto shown = [](QWidget* target, QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TrHTMLHintWindow*>(w); window && window->isVisible())
                return window->geometryInfo().textHint;
        return QString();
    };
    EXPECT_EQ(shown(button, QPoint(2, 2)), "Menti az <B>adatokat</B>");
    const QRect item = list->visualItemRect(list->item(0));
    // A list gets its mouse and help events on its viewport, and visualItemRect is in viewport
    // coordinates too, so the event has to go there and not to the list.
    EXPECT_EQ(shown(list->viewport(), item.center()), "Alma cikk");
}

TEST(HtmlHint, OneComponentPerFormAndNoDanglingGlobal) {
    QWidget form;
    QWidget child(&form);
    // The owner has to be the form itself; a widget inside it is refused.
    EXPECT_THROW(TrHTMLHint{&child}, ErHTMLHintError);
    {
        TrHTMLHint hint(&form);
        // A second hint on the same form is refused while the first one lives.
        EXPECT_THROW(TrHTMLHint{&form}, ErHTMLHintError);
        hint.setUseAsGlobalHint(true);
        EXPECT_EQ(TrHTMLHint::globalHintPicture(), &hint.HintImage);
    }
    // The block has destroyed the hint, whose destructor must also clear the global entry, or the
    // picture pointer would lead to freed memory.
    EXPECT_EQ(TrHTMLHint::globalHintPicture(), nullptr);
}

} // namespace
