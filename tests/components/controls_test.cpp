// Gradient panel ramps, the library's dialogs through the modal seam, and
// the string routines the library's units share.
#include "components/controls/gradpan.h"
#include "components/html/drawhtmltext.h"
#include "components/html/rhtmllabel.h"
#include "components/rdlg.h"
#include "components/shellopen.h"
#include "components/strtools.h"
#include "platform/ui/shellopen.h"
#include "support/scripted_modal.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// TColor keeps red in the lowest byte and blue in the third, the reverse of QRgb. 7174980 is
// 0x6D7B44, so red is 68, green 123 and blue 109.
QRgb rgbOf(TColor c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QImage render(TGradPan& pan) {
    QImage img(pan.size(), QImage::Format_RGB32);
    // Magenta is none of the expected colours, so a pixel the panel fails to paint shows up.
    // Painting goes directly into the image, without showing a window.
    img.fill(Qt::magenta);
    QPainter p(&img);
    pan.paintPanel(p);
    return img;
}

TEST(GradPan, RampRows) {
    const TColor start = 7174980, end = clSilver;
    // The first argument is the colour at index 0. Passing end first therefore makes bdDown start
    // with the end colour in its top row.
    const TGradPan::TGrArray down = TGradPan::ramp(end, start);
    EXPECT_EQ(down[0], end);
    // Index 99 has covered 99 of 100 steps: 255 * 99 / 100 is 252.45, cut to 252.
    EXPECT_EQ(TGradPan::ramp(clBlack, clWhite)[99], rgbColor(252, 252, 252)); // one step short of white

    struct Case {
        const char* name;
        TDirection effect;
        int height;
        std::function<TColor(int y)> expected;
    };
    // The same two colours in the opposite order, as the mirrored effect starts from the start
    // colour.
    const TGradPan::TGrArray in = TGradPan::ramp(start, end);
    // At height 200, row 150 shows stripe 75. In the mirrored case row 0 takes index 1 and row 49
    // index 99, then row 50 takes 98 and row 99 takes 0: odd indexes fill the upper half, even
    // ones the lower.
    const Case cases[] = {
        {"bdDown, one stripe per row", bdDown, 100, [&](int y) { return down[size_t(y)]; }},
        {"bdDown, two rows per stripe", bdDown, 200, [&](int y) { return down[size_t(y / 2)]; }},
        {"bdHorzIn, mirrored", bdHorzIn, 100,
         [&](int y) { return y < 50 ? in[size_t(2 * y + 1)] : in[size_t(198 - 2 * y)]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGradPan pan;
        pan.resize(30, c.height);
        // A bevel would cover the outermost columns, which are the ones compared below.
        pan.BevelOuter = bvNone;
        pan.setColorStart(start);
        pan.setColorEnd(end);
        pan.setBackGroundEffect(c.effect);
        const QImage img = render(pan);
        for (int y = 0; y < c.height; ++y) {
            ASSERT_EQ(img.pixel(0, y), rgbOf(c.expected(y))) << "row " << y;
            // Comparing the first and last of the 30 columns shows that the colour does not change
            // across the width.
            ASSERT_EQ(img.pixel(29, y), img.pixel(0, y)) << "row " << y;
        }
    }

    TGradPan flat;
    flat.resize(10, 10);
    flat.BevelOuter = bvNone;
    flat.setBackGroundEffect(bdFlat);
    flat.setColorStart(clOlive);
    // Color is set last and to something else, to show that the flat background is taken from the
    // start colour.
    flat.Color = clRed;
    EXPECT_EQ(render(flat).pixel(5, 5), rgbOf(clOlive));
    flat.BevelOuter = bvRaised; // bevels are drawn over the background
    EXPECT_EQ(render(flat).pixel(0, 5), qRgb(255, 255, 255));
    EXPECT_EQ(render(flat).pixel(9, 5), qRgb(128, 128, 128));
}

TEST(GradPan, MovableBorderZones) {
    // The arguments are the point, the width, the height and the border thickness. (97, 47) lies 3
    // pixels from the right and bottom edges, within the border of 6, so it is a corner; a point
    // clear of all borders counts as the caption.
    EXPECT_EQ(TGradPan::hitTestAt(3, 3, 100, 50, 6), TGradPan::htTopLeft);
    EXPECT_EQ(TGradPan::hitTestAt(97, 47, 100, 50, 6), TGradPan::htBottomRight);
    EXPECT_EQ(TGradPan::hitTestAt(3, 25, 100, 50, 6), TGradPan::htLeft);
    EXPECT_EQ(TGradPan::hitTestAt(50, 25, 100, 50, 6), TGradPan::htCaption);
}

TEST(LibraryDialogs, MessageDialogItemsAndResult) {
    ScriptedModal modal;
    // The scripted function stands in for the user while the dialog is up.
    modal.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Cím"));
        const auto buttons = d.findChildren<QPushButton*>();
        EXPECT_EQ(buttons.size(), 2);
        // The EXPECT above does not stop the function, and ASSERT cannot be used in one that
        // returns a value, so this guards the indexing below.
        if (buttons.size() != 2) return 0;
        EXPECT_EQ(buttons[0]->text(), "Egyik");
        EXPECT_EQ(buttons[1]->text(), QString::fromUtf8("Másik"));
        EXPECT_EQ(buttons[0]->width(), buttons[1]->width());
        EXPECT_TRUE(buttons[0]->icon().isNull());
        const auto labels = d.findChildren<TrHTMLLabel*>();
        EXPECT_EQ(labels.size(), 1);
        if (!labels.empty()) {
            EXPECT_TRUE(labels[0]->font().bold());
            EXPECT_EQ(labels[0]->Caption(), QString::fromUtf8("Fejléc"));
        }
        d.reject(); // no cancel button, no close box: Esc does nothing
        EXPECT_TRUE(d.isVisible());
        buttons[1]->click();
        return d.result();
    });
    // The ^ and @ marks steer the layout and are not shown: "^C " makes the line the window title,
    // "^B^L" yields a bold label, "@1" and "@2" become the two buttons. Clicking the second gives
    // mrNo.
    EXPECT_EQ(rlib::MsgDialog(2, 4, {"^C Cím", "^B^LFejléc", "@1Egyik", "@2Másik"}, true), rlib::mrNo);
    // OK only: Esc answers OK.
    EXPECT_EQ(rlib::MsgDialog(0, 0, {"Szöveg"}, true), rlib::mrOk);
}

TEST(LibraryDialogs, ErrorTextIsShownAsPlainText) {
    ScriptedModal modal;
    // Starts with one element, so the check for an empty list can pass only if the dialog appeared
    // and its text was laid out.
    std::vector<TAnchorInfo> anchors{{}};
    QString shown;
    modal.onDialog = [&](QDialog& d) {
        for (TrHTMLLabel* l : d.findChildren<TrHTMLLabel*>()) {
            // The runs hold the text as drawn, after mark-up has been interpreted. A tag that
            // turns up there literally was therefore shown and not obeyed.
            const HtmlLayoutResult r = l->layoutCaption(false, QtHtmlFontMetrics(l));
            for (const HtmlRun& run : r.runs)
                shown += run.text;
            anchors = r.anchors;
        }
        return 0;
    };
    rlib::ShowErrorDescription(QString(), QStringLiteral("Bad <A HREF=file:///bin/sh>name</A>"), false);
    EXPECT_TRUE(anchors.empty());
    EXPECT_TRUE(shown.contains("<A HREF=file:///bin/sh>name</A>"));
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("Hibaleírás:")));
}

TEST(LibraryDialogs, IntegerInputAsksAgainAfterABadNumber) {
    ScriptedModal modal;
    QStringList offered;
    auto answer = [&](const QString& typed) {
        // The typed text is captured by value because the parameter is gone when the dialog runs;
        // the list of offered texts outlives the call and is captured by reference.
        return [&, typed](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>();
            // Read before it is overwritten, to record what the dialog offered.
            offered << edit->text();
            edit->setText(typed);
            d.findChildren<QPushButton*>().first()->click();
            return d.result();
        };
    };
    // Three dialogs follow one another: the input, the message about the bad number, and the input
    // again.
    modal.dialogs.push_back(answer("12a"));
    modal.dialogs.push_back([](QDialog&) { return 0; }); // "Rossz számformátum."
    modal.dialogs.push_back(answer("42"));
    int value = 5;
    EXPECT_TRUE(rlib::InputIntegerDlg("Adag", "Adagszám:", value));
    EXPECT_EQ(value, 42);
    // The second input starts from 5 again, so the rejected "12a" is not carried over.
    EXPECT_EQ(offered, (QStringList{"5", "5"}));
    EXPECT_EQ(modal.dialogCount, 3);
}

TEST(ShellOpen, OnlyWebAndMailLinks) {
    QList<QUrl> opened;
    // The opener is shared by the whole program. This one only records the address and reports
    // success, so no browser starts.
    ui::UrlOpener previous = ui::setUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    struct Case {
        const char* link;
        bool allowed;
    };
    // The scheme is matched without regard to case, surrounding quotes are tolerated, and "xhttp"
    // shows that the match must begin at the start of the link.
    const Case cases[] = {
        {"http://example.org", true},
        {"HTTPS://example.org/a?b=1", true},
        {"\"https://example.org\"", true},
        {"mailto:info@example.org", true},
        {"file:///bin/sh", false},
        {"/usr/bin/xterm", false},
        {"xhttp://example.org", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(rlib::shellOpenLink(c.link), c.allowed);
    }
    // Equals the number of allowed cases, so a refused link did not reach the opener at all.
    EXPECT_EQ(opened.size(), 4);
    EXPECT_FALSE(rlib::shellOpenLink("/etc/hostname")); // local files never open from a link
    // The replacement refers to the local list above, so it must not stay installed after the test
    // returns.
    ui::setUrlOpener(previous);
}

TEST(StrTools, Routines) {
    using namespace rlib;
    // Tokens are counted from 1. Index 0 also gives the first, an index past the last gives an
    // empty string, and a token of blanks comes back empty.
    EXPECT_EQ(StrToken("a;b;c", ";", 3, true), "c");
    EXPECT_EQ(StrToken("a;b;c", ";", 4, true), "");
    EXPECT_EQ(StrToken("a;b;c", ";", 0, true), "a");
    EXPECT_EQ(StrToken("   ", ";", 1, true), "");
    // Replaced text is not searched again; otherwise a replacement containing the search text
    // would keep growing.
    EXPECT_EQ(StrReplaceCase("a", "aa", "aXa", true, true), "aaXaa");
    EXPECT_EQ(StrReplaceCase("", "x", "abc", true, true), "abc"); // never loops
    const struct {
        const char *start, *end, *text;
        bool strip;
        const char* between;
    } between[] = {
        {"[", "]", "x[ab]y", false, "[ab"}, // the end delimiter is never part of it
        {"[", "]", "x[ab]y", true, "ab"},   {"<<", ">>", "a<<b>>c>>", false, "<<b"},
        {"[", "]", "x]a[b", false, ""}, // no end after the start
        {"[", "]", "xab]", false, ""},      {"[", "]", "[]", false, "["},
    };
    // The end is the first closing delimiter after the start: "a<<b>>c>>" stops at b. A closing
    // delimiter before the start does not count.
    for (const auto& c : between) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrBetween(c.start, c.end, c.text, c.strip, true), c.between);
    }
    EXPECT_TRUE(StrHasWord("AND", "x and y", " ", 0));
    EXPECT_FALSE(StrHasWord("AND", "xandy", " ", 0));
    // Positions count from 1, so the search from 3 passes over the b at 2.
    EXPECT_EQ(StrPosCase("B", "abcb", 3, false), 4);
    // The delimiters vanish with the text between them; the unclosed "<z" stays.
    EXPECT_EQ(StrReplaceBetween("<", ">", "", true, true, true, "a<x>b<y>c<z"), "abc<z");
    // The token is removed from text itself, up to the first separator only, so the second "="
    // survives.
    QString text = "k=v=w", token;
    StrCutToken(text, "=", true, token);
    EXPECT_EQ(token, "k");
    EXPECT_EQ(text, "v=w");
}

} // namespace
