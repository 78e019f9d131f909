// The library's small controls: the numeric edit (what can be typed, limits,
// snapping, arrows, and that a text that is no number keeps the focus), the combo box's
// columns, list width and reload timer, the scalable image list with its
// external file, the image button and the check list's item height.
#include "components/controls/rbutton.h"
#include "components/controls/rchecklistbox.h"
#include "components/controls/rcomboboxex.h"
#include "components/controls/reditnum.h"
#include "components/controls/rimagelistex.h"
#include "components/liberror.h"
#include "components/propsave/zcompress.h"
#include "components/controls/rdlgbaseform.h"
#include "components/rtools.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <climits>
#include <gtest/gtest.h>

namespace {

// Sends keys and settings to the small controls and compares their text, focus, sizes and images
// with known results. Keys go to the widget as press events without a release, so focus matters
// only in the test that is about leaving the field. The image list follows a fixed order: images
// are added, Loaded is called, and only then is the size changed. That test also redirects the
// program's path, which is shared state, to a temporary folder and puts it back at the end.
void key(QWidget* w, int k, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

// The key code comes from the upper-case character, which is how Qt numbers Latin letters and
// digits, while the event's text keeps the character as typed.
void type(QWidget* w, const QString& text) {
    for (QChar c : text)
        key(w, c.toUpper().unicode(), QString(c));
}

} // namespace

TEST(EditNum, TypingLimitsSnappingAndArrows) {
    struct Case {
        const char* name;
        enStyle style;
        // Two zeros mean no limits, as -12345 passes. If the maximum is below the minimum, the
        // minimum wins: 7 with limits 10 and 5 is first cut to 5 and then raised to 10.
        double min, max, step;
        bool stepOnly;
        const char* format;
        const char* typed;
        int keyAfter; // Enter, Up or Down
        const char* shown;
    };
    // Snapping rounds the number of steps: 1,3 / 0,5 = 2,6 gives 3 steps, so 1,5, while 1,25 / 0,5
    // = 2,5 goes to the even 2, so 1. A character that is not accepted is dropped and typing goes
    // on, so "2.5" becomes 25. An arrow step is cut to the limits too: 4 - 2 = 2 becomes 3.
    const Case cases[] = {
        {"above the maximum", enInteger, 1, 10, 0, false, "", "25", Qt::Key_Return, "10"},
        {"below the minimum", enInteger, 1, 10, 0, false, "", "0", Qt::Key_Return, "1"},
        {"maximum below the minimum", enInteger, 10, 5, 0, false, "", "7", Qt::Key_Return, "10"},
        {"no limits", enInteger, 0, 0, 0, false, "", "-12345", Qt::Key_Return, "-12345"},
        {"snapped up", enFloat, 0, 0, 0.5, true, "", "1,3", Qt::Key_Return, "1,5"},
        {"a half snaps to even", enFloat, 0, 0, 0.5, true, "", "1,25", Qt::Key_Return, "1"},
        {"whole numbers take no comma", enInteger, 0, 0, 0, false, "", "1,5", Qt::Key_Return, "15"},
        {"exponent", enFloat, 0, 0, 0, false, "", "1e3", Qt::Key_Return, "1000"},
        {"a point is no decimal sign", enFloat, 0, 0, 0, false, "", "2.5", Qt::Key_Return, "25"},
        {"empty is zero", enFloat, 0, 0, 0, false, "0.00", "", Qt::Key_Return, "0,00"},
        {"a minus only leads", enFloat, 0, 0, 0, false, "", "1-2", Qt::Key_Return, "12"},
        {"no exponent without digits", enFloat, 0, 0, 0, false, "", "e", Qt::Key_Return, "0"},
        {"no infinity", enFloat, 0, 0, 0, false, "", "inf", Qt::Key_Return, "0"},
        {"format", enFloat, 0, 0, 0, false, "0.00", "2", Qt::Key_Return, "2,00"},
        {"up", enInteger, 0, 0, 1, false, "", "4", Qt::Key_Up, "5"},
        {"down within the limits", enInteger, 3, 9, 2, false, "", "4", Qt::Key_Down, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrEditNum e;
        e.SetStyle(c.style);
        e.MinValue = c.min;
        e.MaxValue = c.max;
        e.StepValue = c.step;
        e.StepOnly = c.stepOnly;
        e.SetFormat(QString::fromLatin1(c.format));
        // Typing must start from an empty text, or the row that types nothing would not test the
        // empty case.
        e.clear();
        type(&e, QString::fromLatin1(c.typed));
        key(&e, c.keyAfter);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.shown));
        // The whole text is selected after Enter and after an arrow, so the next key typed
        // replaces it.
        EXPECT_EQ(e.selectedText(), e.text());
    }
}

TEST(EditNum, ValuesAndTheFocusThatStaysOnABadText) {
    TrEditNum e;
    e.SetStyle(enFloat);
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values beyond the int
    // range are held at its ends instead of overflowing.
    e.SetValue(2.5);
    EXPECT_EQ(e.AsInteger(), 2);
    e.SetValue(3.5);
    EXPECT_EQ(e.AsInteger(), 4);
    e.SetValue(1e12);
    EXPECT_EQ(e.AsInteger(), INT_MAX);
    e.SetValue(-1e12);
    EXPECT_EQ(e.AsInteger(), INT_MIN);
    e.SetValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(e.Value(), -1e12) << "not finite: refused";
    // Setting the text directly goes round the key filter. The number is too large for a double,
    // and the value is then 0, not infinity and not the last good value.
    e.setText("1e999");
    EXPECT_EQ(e.Value(), 0);
    EXPECT_EQ(e.AsInteger(), 0);

    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* edit = new TrEditNum(&w);
    auto* other = new QLineEdit(&w);
    lay->addWidget(edit);
    lay->addWidget(other);
    edit->SetStyle(enFloat);
    w.show();
    QApplication::setActiveWindow(&w);
    edit->setFocus();
    edit->clear();
    // Gives the edit a good value first. If leaving brought back the last good value, the rows
    // below would show 7 instead of the bad text.
    type(edit, "7");
    key(edit, Qt::Key_Return);
    // Leaving with a text that is no number: the text stays and the focus
    // comes back; a number (or nothing) lets it go.
    const struct {
        const char* typed;
        bool leaves;
        const char* after;
    } leaving[] = {{"1e", false, "1e"},
                   {"-", false, "-"},
                   {"1e999", false, "1e999"},
                   {"-3", true, "-3"},
                   {"", true, "0"}};
    for (const auto& c : leaving) {
        SCOPED_TRACE(c.typed);
        // Rounds that let the focus go end in the other edit, so each round first takes it back.
        edit->setFocus();
        edit->clear();
        type(edit, QString::fromLatin1(c.typed));
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(edit, &tab);
        // Lets focus changes that were put off to the event loop happen before they are checked.
        QApplication::processEvents();
        EXPECT_EQ(edit->hasFocus(), !c.leaves);
        EXPECT_EQ(other->hasFocus(), c.leaves);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.after));
    }
    // Another window taking the focus is no leaving.
    edit->setFocus();
    edit->clear();
    // The same "-" held the focus above, when Tab stayed within one window. Here the focus goes to
    // a separate window, and the control must neither pull it back nor change its text.
    type(edit, "-");
    QWidget second;
    auto* secondEdit = new QLineEdit(&second);
    second.show();
    QApplication::setActiveWindow(&second);
    secondEdit->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(secondEdit->hasFocus());
    EXPECT_EQ(edit->text(), "-");
}

TEST(ComboBoxEx, ColumnsListWidthAndReloadTimer) {
    TrComboBoxEx c;
    c.resize(40, 22);
    c.addItems({"A", "BB"});
    // A tab separates the columns. Each column is as wide as its widest text plus 4 pixels, and
    // the item width adds 8 to their sum but does not go below the width of the box, 40.
    c.DisplayedItems().SetListItems({"A\talma", "BB\tkörte"});
    const QFontMetrics fm = c.fontMetrics();
    const auto widths = c.DisplayedItems().ColumnWidths();
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0], fm.horizontalAdvance("BB") + 4);
    EXPECT_EQ(widths[1], std::max(fm.horizontalAdvance("alma"), fm.horizontalAdvance("körte")) + 4);
    const int columns = widths[0] + widths[1] + 8;
    EXPECT_EQ(c.DisplayedItems().GetMaxItemWidth(8), std::max(columns, 40));
    for (int i = 0; i < 8; ++i)
        c.addItem(QStringLiteral("X%1").arg(i));
    // The items have changed since the widths were last asked for, so they are invalidated before
    // the next query. The argument of GetMaxItemWidth is the number of rows the list shows at
    // once.
    c.DisplayedItems().Invalidate();
    const int bar = c.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &c);
    EXPECT_EQ(c.DisplayedItems().GetMaxItemWidth(8), c.DisplayedItems().GetMaxItemWidth(10) + bar)
        << "ten items over eight rows take a scroll bar";
    // A and BB take the indexes 0 and 1, so index 5 is X3.
    EXPECT_EQ(c.DisplayedItems().DisplayText(5), "X3") << "items beyond the column texts show their own";

    // The list widens to its content up to DropDownMaxWidth, unless the box is wider.
    c.DropDownMaxWidth = 30;
    c.showPopup();
    // The content is cut to the maximum of 30, and then the box's own width of 40 takes over as
    // the lower bound.
    EXPECT_EQ(c.view()->minimumWidth(), 40);
    c.hidePopup();

    // Reload timer: typing restarts it, Enter does not, a choice reloads at once.
    TrComboBoxEx t;
    t.SetEditable(true);
    t.UpdateTimerDelay = 300;
    int reloads = 0;
    // The handler receives the text typed so far and may offer a longer one through newText, which
    // the control then puts in the box.
    t.OnUpdateLoadItems = [&](QObject*, const QString& cur, QString& newText) {
        ++reloads;
        if (cur == "al") newText = "alma";
    };
    type(t.lineEdit(), "al");
    EXPECT_TRUE(t.UpdateTimer().isActive());
    EXPECT_EQ(t.UpdateTimer().interval(), 300);
    EXPECT_EQ(reloads, 0);
    // Called directly, so the test does not wait 300 ms. It also stops the timer, as checked
    // below.
    t.UpdateTimerElapsed();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(t.currentText(), "alma");
    EXPECT_EQ(t.lineEdit()->selectedText(), "ma") << "the typed part stays, the rest is selected";
    EXPECT_FALSE(t.UpdateTimer().isActive());
    key(t.lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(t.UpdateTimer().isActive());

    // Three calls leave one item: "x" is not taken in, and " körte " counts as a repeat of "körte"
    // in spite of its spaces.
    t.AddTextToItems("x");
    t.AddTextToItems("körte");
    t.AddTextToItems(" körte ");
    EXPECT_EQ(t.count(), 1);
}

TEST(ImageListEx, RescalesFromTheLoadedImagesAndKeepsAnExternalFile) {
    QWidget owner;
    owner.setObjectName("rDlgForm");
    TrImageListEx list(&owner, 16, 16);
    list.setObjectName("ImgDlgEna");
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // The painter is a temporary and ends with this statement, so the drawing is complete before
    // the image is added. The small square in the middle shows up any shift or scaling.
    QPainter(&img).fillRect(6, 6, 4, 4, Qt::red);
    list.Add(img);
    list.Loaded();

    list.ResizeImages(1.5);
    EXPECT_EQ(list.Size(), QSize(24, 24));
    // A 16 pixel image in a 24 pixel cell leaves a margin of (24 - 16) / 2 = 4 on each side.
    EXPECT_EQ(list.Image(0).copy(4, 4, 16, 16), img) << "below 1.75 the image stays as loaded, centred";
    int changes = 0;
    QObject::connect(&list, &TrImageList::changed, [&] { ++changes; });
    list.ResizeImages(1.5);
    EXPECT_EQ(changes, 0) << "the same size changes nothing";
    list.ResizeImages(2);
    EXPECT_EQ(list.Size(), QSize(32, 32));
    // Doubling moves the square from 6..9 to 12..19, so the pixel at 16 is red and the corner
    // stays transparent.
    EXPECT_EQ(QColor(list.Image(0).pixel(16, 16)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(list.Image(0).pixel(1, 1)), 0);
    list.ResizeImages(1);
    // Getting the exact original back shows that each size is made from the loaded image and not
    // from the last scaled one.
    EXPECT_EQ(list.Image(0), img);

    QTemporaryDir dir;
    const QString exeBefore = rlib::GetExeFilePath();
    rlib::SetExeFilePathOverride(dir.filePath("pelvar"));
    EXPECT_EQ(list.ExternalFilePath(), dir.filePath("rDlgForm_ImgDlgEna.rsc"));
    list.SaveExternalFile();
    // The same owner and object name lead to the same file path. This list starts empty at 8 by 8,
    // so its size and image can only come from the file that Loaded reads.
    TrImageListEx back(&owner, 8, 8);
    back.setObjectName("ImgDlgEna");
    back.StoreToExternalFile = true;
    back.Loaded();
    EXPECT_EQ(back.Size(), QSize(16, 16));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Image(0), img);

    // A file that holds no image list is an error; a missing one is not.
    for (const QByteArray& bad :
         {QByteArray("not zlib"), rlib::zcompressBytes(QByteArray("\xff\xff\xff\x7f", 4))}) {
        // The first content cannot be unpacked; the second unpacks well but is no image list. Both
        // must end in the same error message.
        QFile f(list.ExternalFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
        f.close();
        try {
            back.LoadExternalFile();
            ADD_FAILURE() << "no error";
        } catch (const ELibError& e) {
            EXPECT_EQ(e.message(), "Failed to read ImageList data from stream");
        }
    }
    QFile::remove(list.ExternalFilePath());
    EXPECT_NO_THROW(back.LoadExternalFile());
    // Neither the failed loads nor the missing file took away the image loaded before.
    EXPECT_EQ(back.Count(), 1);
    rlib::SetExeFilePathOverride(exeBefore);
}

TEST(SmallControls, ButtonImagesWhileDisabledAndCheckListScaling) {
    TrImageList images(nullptr, 16, 16);
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::green);
    images.Add(img);
    TrButton b("OK");
    b.SetImages(&images);
    b.SetImageIndex(0);
    b.Loaded();
    EXPECT_FALSE(b.icon().isNull());
    b.setEnabled(false);
    EXPECT_TRUE(b.icon().isNull()) << "no disabled images: no image";
    TrImageList grey(nullptr, 16, 16);
    grey.Add(img);
    b.SetImagesDisabled(&grey);
    // Images() gives the list for the present state, so it changes with enabling and disabling.
    EXPECT_EQ(b.Images(), &grey);
    b.setEnabled(true);
    EXPECT_EQ(b.Images(), &images);
    EXPECT_FALSE(b.icon().isNull());

    TrCheckListBox l;
    EXPECT_EQ(l.ItemHeight(), 16);
    // The item height grows with the ratio: 144 / 96 = 1.5, and 16 * 1.5 = 24.
    l.ChangeScale(144, 96);
    EXPECT_EQ(l.ScaleRatio(), 1.5);
    EXPECT_EQ(l.ItemHeight(), 24);

    TrDlgBaseForm dlg;
    // The base dialog has its button images as soon as it is constructed, without being shown.
    EXPECT_FALSE(dlg.btOk->icon().isNull());
    EXPECT_EQ(dlg.btCancel->Images(), dlg.ImgDlgEna);
    EXPECT_EQ(dlg.ImgDlgEna->Count(), 9);
}
