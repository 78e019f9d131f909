// The group box: client area, minimising and restoring, children switched
// with the box, automatic minimising, dropped files and the percentage layout.
#include "components/controls/rgroupbox.h"

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until at least ms milliseconds have gone by, so timers started by the box
// can fire. Each pass may handle events for up to 5 ms, so the real wait can be a little longer.
void waitFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(GroupBox, ClientAreaBySideAndFrame) {
    struct Case {
        const char* name;
        int h;
        TCaptionPosition pos;
        TFrameType frame;
        int clientTop;
        QRect expected;
    };
    // The caption takes its height plus one pixel, and the frame lies outside it: in the first row
    // the top is 2 + 14 + 1 = 17 and the height 100 - 17 - 2 = 81. With a caption height of 0 the
    // extra pixel goes too. A client top of 30 replaces the computed top, leaving 100 - 30 - 2 =
    // 68.
    const Case cases[] = {
        {"caption on top, 3D frame", 14, cpTop, ft3D, -1, QRect(2, 17, 196, 81)},
        {"caption below, single line", 14, cpBottom, ftSingleLine, -1, QRect(1, 1, 198, 83)},
        {"caption left, no frame", 14, cpLeft, ftNone, -1, QRect(15, 0, 185, 100)},
        {"caption right, double line", 14, cpRight, ftDoubleLine, -1, QRect(2, 2, 181, 96)},
        {"no caption bar", 0, cpTop, ftSingleLine, -1, QRect(1, 1, 198, 98)},
        {"a fixed client top", 14, cpTop, ft3D, 30, QRect(2, 30, 196, 68)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rlib::GroupBoxClientRect(QSize(200, 100), QMargins(), c.h, c.pos, c.frame, c.clientTop),
                  c.expected);
    }
}

TEST(GroupBox, MinimisedThicknessAndRestore) {
    struct Case {
        TFrameType frame;
        TCaptionPosition pos;
        int thickness;
    };
    // The thickness is 15 plus the frame on both sides: 15 + 2 * 2 = 19 for the 3D and double
    // frames, 15 + 2 * 1 = 17 for the single line, and 15 without a frame.
    const Case cases[] = {{ft3D, cpTop, 19},
                          {ftSingleLine, cpTop, 17},
                          {ftDoubleLine, cpBottom, 19},
                          {ftNone, cpTop, 15},
                          {ft3D, cpLeft, 19}};
    for (const Case& c : cases) {
        // The frame goes in the tens and the side in the units, so a failure names its row by one
        // number.
        SCOPED_TRACE(int(c.frame) * 10 + int(c.pos));
        QWidget form;
        auto* box = new TrGroupBox(&form);
        box->setGeometry(10, 10, 200, 120);
        box->setFrameType(c.frame);
        box->setCaptionPosition(c.pos);
        int changes = 0;
        box->OnMinimizeChange = [&](QObject*) { ++changes; };
        box->setMinimized(true);
        // A caption on the left makes the box shrink in width instead of height. It is the one
        // side caption in the table, so a row with cpRight would need this condition extended.
        const bool sideways = c.pos == cpLeft;
        EXPECT_EQ(sideways ? box->width() : box->height(), c.thickness);
        EXPECT_EQ(sideways ? box->height() : box->width(), sideways ? 120 : 200);
        // OriginSize keeps the size along the shrinking axis, here 200 wide or 120 high, and the
        // restore below gets the old size back from it.
        EXPECT_EQ(box->OriginSize, sideways ? 200 : 120);
        box->setMinimized(false);
        EXPECT_EQ(box->size(), QSize(200, 120));
        // One call for minimising and one for restoring.
        EXPECT_EQ(changes, 2);
    }
    // A box aligned alClient ignores the request: the flag stays false and the height stays 120.
    TrGroupBox client;
    client.Align = alClient;
    client.resize(200, 120);
    client.setMinimized(true);
    EXPECT_FALSE(client.Minimized());
    EXPECT_EQ(client.height(), 120);
}

TEST(GroupBox, ChildrenFollowMinimisingAndRestoring) {
    QWidget form;
    auto* box = new TrGroupBox(&form);
    box->setGeometry(0, 0, 200, 150);
    auto* inStrip = new QWidget(box);
    // Rows 2 to 11 lie inside the 19 pixel strip that a minimised box keeps, so this child must
    // stay visible, while the one at 40 is hidden.
    inStrip->setGeometry(150, 2, 10, 10);
    auto* below = new QLineEdit(box);
    below->setGeometry(10, 40, 100, 20);
    auto* hidden = new QLineEdit(box);
    hidden->setGeometry(10, 80, 100, 20);
    // Hidden before the box is minimised: restoring may show again just what minimising hid, so
    // this child has to stay hidden.
    hidden->hide();
    // isVisible() is false under a form that is not shown, so the checks below need the form on
    // the screen.
    form.show();
    box->setMinimized(true);
    EXPECT_TRUE(inStrip->isVisible());
    EXPECT_FALSE(below->isVisible());
    box->setMinimized(false);
    EXPECT_TRUE(below->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    // Never minimised, no origin size: sized to the children.
    TrGroupBox fresh;
    auto* child = new QWidget(&fresh);
    child->setGeometry(5, 30, 50, 70);
    fresh.resize(100, 19);
    fresh.setMinimized(true);
    // Minimising has just stored a size here; clearing it forces the restore to measure the
    // children instead. The child ends at 30 + 70 = 100, and 8 pixels are added below it.
    fresh.OriginSize = 0;
    fresh.setMinimized(false);
    EXPECT_EQ(fresh.height(), 100 + 8);
}

TEST(GroupBox, AnimatedByATimer) {
    QWidget form;
    auto* box = new TrGroupBox(&form);
    box->setGeometry(0, 0, 200, 150);
    box->MinimizeAnimate = true;
    int changes = 0;
    box->OnMinimizeChange = [&](QObject*) { ++changes; };
    form.show();
    box->setMinimized(true);
    EXPECT_EQ(box->height(), 150); // the caller goes on at once
    EXPECT_EQ(changes, 0);
    // Gives the animation roughly a second at the least to finish and leaves soon after the first
    // change is reported, so a broken timer fails the test instead of hanging it.
    for (int i = 0; i < 100 && changes == 0; ++i)
        waitFor(10);
    EXPECT_EQ(box->height(), 19);
    EXPECT_TRUE(box->Minimized());
    EXPECT_EQ(changes, 1);
}

TEST(GroupBox, ChildrenSwitchedWithTheBox) {
    QWidget form;
    auto* box = new TrGroupBox(&form);
    auto* panel = new QWidget(box);
    auto* nested = new QLineEdit(panel);
    auto* tabs = new QTabWidget(box);
    auto* page = new QWidget;
    auto* onPage = new QLineEdit(page);
    tabs->addTab(new QWidget, "egy");
    // The second page is not the current one, so its editor also proves that children on a page
    // out of sight are switched with the box.
    tabs->addTab(page, "ketto");
    auto* kept = new QWidget(box);
    kept->setProperty("tag", 5);
    auto* insideKept = new QLineEdit(kept);
    form.show();

    box->setEnabled(false);
    EXPECT_FALSE(nested->isEnabled());
    EXPECT_FALSE(onPage->isEnabled());
    box->setEnabled(true);
    EXPECT_TRUE(onPage->isEnabled());

    // The last argument is a tag: a child whose "tag" property equals it is left alone together
    // with what it contains. Hence kept and insideKept stay visible while panel and tabs go.
    box->SetAllChildren(chvSetVisibility, false, 5);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_TRUE(kept->isVisible());
    EXPECT_TRUE(insideKept->isVisible());
}

TEST(GroupBox, AutomaticMinimising) {
    QWidget form;
    auto* box = new TrGroupBox(&form);
    box->setGeometry(0, 0, 200, 150);
    // The tests pass the time in as the second argument, in the same unit as this limit, so no
    // real waiting is needed. From 1000 to 2900 only 1900 has passed, which is not enough.
    box->AutoMinimizeTime = 2000;
    form.show();
    const QPoint outside = box->mapToGlobal(QPoint(300, 300)), inside = box->mapToGlobal(QPoint(10, 10));
    box->CheckAutoMinimizeAt(outside, 1000);
    box->CheckAutoMinimizeAt(outside, 2900);
    EXPECT_FALSE(box->Minimized());
    box->CheckAutoMinimizeAt(inside, 2950); // the mouse came back: the wait ends
    box->CheckAutoMinimizeAt(outside, 3100);
    box->CheckAutoMinimizeAt(outside, 4000);
    EXPECT_FALSE(box->Minimized());
    // The wait began again at 3100, so 5101 is 2001 later and over the limit. Counted from the
    // first call at 1000, the box would already have minimised at 4000.
    box->CheckAutoMinimizeAt(outside, 5101);
    EXPECT_TRUE(box->Minimized());
    // Back inside with no restore time: restored at the next call.
    box->CheckAutoMinimizeAt(box->mapToGlobal(QPoint(5, 5)), 6000);
    EXPECT_TRUE(box->Minimized());
    // The call at 6000 only started the wait for restoring; this one, a unit later, ends it.
    box->CheckAutoMinimizeAt(box->mapToGlobal(QPoint(5, 5)), 6001);
    EXPECT_FALSE(box->Minimized());
}

TEST(GroupBox, DroppedFiles) {
    TrGroupBox box;
    box.resize(200, 100);
    auto* target = new QWidget(&box);
    target->setGeometry(50, 20, 40, 40);
    box.setEnableDropFile(true);
    // Accepting drops follows both switches: disabling the box turns it off, and enabling it again
    // brings it back without another setEnableDropFile.
    EXPECT_TRUE(box.acceptDrops());
    box.setEnabled(false);
    EXPECT_FALSE(box.acceptDrops());
    box.setEnabled(true);
    // Over 300 characters with accented letters at the end, so a shortened or badly converted name
    // would not compare equal.
    const QString longName = "/tmp/" + QString(300, u'x') + QString::fromUtf8("_őszibarack.txt");
    QPoint dropped;
    box.OnDropFiles = [&](QObject*, int x, int y) { dropped = QPoint(x, y); };
    // The web address is not a local file and is left out, so the count is 2 and the long name
    // moves up to index 1. The point (60, 30) falls inside target, which covers 50 to 89 across
    // and 20 to 59 down.
    box.DoDropFiles(
        {QUrl::fromLocalFile("/tmp/a.txt"), QUrl("http://example.org/x"), QUrl::fromLocalFile(longName)},
        QPoint(60, 30));
    EXPECT_EQ(box.DropFilesCount(), 2);
    EXPECT_EQ(box.GetDropFileNames(1), longName);
    EXPECT_EQ(dropped, QPoint(60, 30));
    EXPECT_EQ(box.DropControl(), target);
}

class BoxLayout : public ::testing::Test {
  protected:
    QWidget form;
    TrGroupBox* box = nullptr;
    QRect A;
    void SetUp() override {
        form.resize(600, 500);
        box = new TrGroupBox(&form);
        box->setGeometry(0, 0, 220, 300);
        // Taken before any layout; the tests work out their expected positions from this
        // rectangle, not from the outer size of the box.
        A = box->AdjustedClientRect();
        TAutoResizeChild& o = box->AutoResizeChild();
        o.setBorderSpacing(0);
        o.setColSpacing(4);
        o.setRowSpacing(4);
        // With no delay the positions can be checked right after activation, without running the
        // event loop. The delay test sets its own value.
        o.AutoResizeDelay = 0;
        o.setColWidthsPercent({"30", "70"});
        o.setRowHeightsPercent({"50", "50"});
    }
    // Two columns have one gap of 4 between them, and the percentages apply to what remains. The
    // border spacing is 0 here, so it takes nothing.
    int freeWidth() const { return A.width() - 4; }
};

TEST_F(BoxLayout, PercentageGridOfChildBoxes) {
    auto* first = new TrGroupBox(box);
    auto* second = new TrGroupBox(box);
    auto* both = new TrGroupBox(box);
    // Column and row indexes count from 1.
    first->AutoResizePos().setColumnIndexFrom(1);
    first->AutoResizePos().setRowIndexFrom(1);
    second->AutoResizePos().setColumnIndexFrom(2);
    second->AutoResizePos().setRowIndexFrom(1);
    both->AutoResizePos().setColumnIndexFrom(1);
    both->AutoResizePos().setColumnIndexTo(9); // beyond the grid: the last column
    both->AutoResizePos().setRowIndexFrom(2);
    box->AutoResizeChild().setAutoResizeActive(true);
    const int W = freeWidth();
    EXPECT_EQ(first->geometry().left(), A.left());
    EXPECT_EQ(first->width(), 30 * W / 100);
    EXPECT_EQ(second->x(), A.left() + 4 + 30 * W / 100);
    EXPECT_EQ(second->width(), 70 * W / 100);
    // A child across two columns also covers the gap. The shares are rounded down one by one, so
    // they need not add up to W: 212 gives 63 + 148 = 211.
    EXPECT_EQ(both->width(), 4 + 30 * W / 100 + 70 * W / 100);
    const int H = A.height() - 4;
    EXPECT_EQ(both->y(), A.top() + 4 + 50 * H / 100);

    // A minimised child keeps its thickness; the grid gives its origin size.
    second->setMinimized(true);
    // The refresh must not stretch the minimised box back to its cell; the cell's height goes to
    // OriginSize, and the restore below then uses it.
    box->RefreshAutoPosition();
    EXPECT_EQ(second->height(), 19);
    EXPECT_EQ(second->OriginSize, 50 * H / 100);
    second->setMinimized(false);
    EXPECT_EQ(second->height(), 50 * H / 100);
}

TEST_F(BoxLayout, PositionTextsOfOtherChildren) {
    auto* middle = new QLineEdit(box);
    middle->setObjectName("edMiddle");
    middle->setGeometry(0, 0, 50, 20);
    auto* corner = new QLineEdit(box);
    corner->setObjectName("edCorner");
    corner->setGeometry(0, 0, 50, 20);
    auto* margined = new QLineEdit(box);
    margined->setObjectName("edMargin");
    margined->setGeometry(0, 0, 50, 20);
    margined->setProperty("AlignWithMargins", true);
    // A margin of 1005 acts as minus 5: the x checked below is 5 pixels to the left of the border
    // spacing.
    margined->setProperty("Margins", QVariant::fromValue(QMargins(1005, 0, 0, 0)));
    box->AutoResizeChild().setBorderSpacing(8);
    // The returned text holds the arguments in order, separated by semicolons, with the alignments
    // as letters or 0 for gbhaNothing.
    EXPECT_EQ(box->SetAutoResizeChildComponentPos("edMiddle", gbvaColumn, 2, 3, 0, gbhaNothing, 0),
              "C;2;3;0;0;0");
    // Child names are matched without regard to case. The 10 moves the child away from the right
    // edge.
    box->SetAutoResizeChildComponentPos("EDCORNER", gbvaRight, 0, 0, 10, gbhaBottom, 0);
    box->SetAutoResizeChildComponentPos("edMargin", gbvaLeft, 0, 0, 0, gbhaNothing, 0);
    box->AutoResizeChild().setAutoResizeActive(true);

    // The text of edMiddle means column 2 of 3 equal ones, whatever the percentages of the fixture
    // say. Both borders of 8 and two gaps of 4 are taken off before dividing by three.
    const int W = A.width() - 16 - 4 * 2;
    EXPECT_EQ(middle->x(), A.left() + 8 + 4 + W / 3);
    EXPECT_EQ(middle->width(), W / 3);
    EXPECT_EQ(corner->x() + corner->width(), A.left() + A.width() - 8 - 10);
    EXPECT_EQ(corner->y() + corner->height(), A.top() + A.height() - 8);
    EXPECT_EQ(corner->size(), QSize(50, 20));
    EXPECT_EQ(margined->x(), A.left() + 8 - 5);

    TChildCompPos pos;
    // With a leading asterisk the argument is itself read as a position text, in either case of
    // letters; without it, it is the name of a child whose stored text is looked up.
    EXPECT_TRUE(box->GetAutoResizeChildComponentPos("*cl;1;2;3;e;4", pos));
    EXPECT_EQ(pos.vertical, gbvaColumnLeft);
    EXPECT_EQ(pos.horizontal, gbhaExpand);
    EXPECT_EQ(pos.reduceHeight, 4);
    EXPECT_TRUE(box->GetAutoResizeChildComponentPos("edmiddle", pos));
    EXPECT_EQ(pos.columnTo, 3);
    EXPECT_FALSE(box->GetAutoResizeChildComponentPos("nincs", pos));
    // An unknown letter and a bad number give no alignment instead of an error.
    EXPECT_EQ(rlib::ParseChildCompPos("X;a;2").vertical, gbvaNothing);
}

TEST_F(BoxLayout, ResizesLaidOutOnceAfterTheDelay) {
    const int delay = 300;
    box->AutoResizeChild().AutoResizeDelay = delay;
    box->AutoResizeChild().setAutoResizeActive(true);
    form.show();
    const int before = box->LayoutCount();
    // On a loaded machine a pause between two resizes can outlast the delay;
    // the count is judged exactly only where none came near it.
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    for (int i = 0; i < 10; ++i) {
        // Each width differs from the one before, as a resize to the same size would not bring a
        // resize event.
        box->resize(230 + i, 300);
        longest = std::max(longest, gap.restart());
        waitFor(5);
    }
    // The pause after the last resize counts as well, since the delay may run out there too.
    longest = std::max(longest, gap.elapsed());
    // A coarse timer may fire up to a twentieth early.
    const bool steady = longest < delay * 9 / 10;
    if (steady) {
        EXPECT_EQ(box->LayoutCount(), before);
    }
    // Read again because on a slow machine a layout may already have run. The loop below waits for
    // one more, for at most ten delays.
    const int settled = box->LayoutCount();
    QElapsedTimer t;
    t.start();
    while (box->LayoutCount() == settled && t.elapsed() < 10 * delay)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (steady)
        EXPECT_EQ(box->LayoutCount(), before + 1);
    else
        EXPECT_GT(box->LayoutCount(), before);
}

} // namespace
