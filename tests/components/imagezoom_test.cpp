// The picture view's zoom, scrolling and menu, and the picture editor dialog.
#include "components/html/rurllabel.h"
#include "components/controls/rimageedit.h"
#include "components/controls/rimagezoom.h"
#include "shown_texts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using G = TrGraphicType;

// The colour encodes the position: red is x, green is y (both modulo 256) and blue is a constant
// 100, so pixel (3, 2) is (3, 2, 100). The colour checks in the editor tests rely on this. The
// kind only tags the picture; the pixels are the same for each type.
TPicture picture(int w, int h, G kind = G::gtBMP) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, 100));
    return TPicture(img, kind);
}

TEST(ImageZoom, ZoomMath) {
    struct Case {
        const char* name;
        int w, h;
        bool reduce, enlarge, lock;
        TRotateType turn;
        double zoom;
        QPoint dstOffset;
    };
    // The offsets are half the space left over, cut to whole pixels. 200 x 100 in a 105 x 105 view
    // gives 105 / 200 = 52.5 %, so about 52 rows are drawn and (105 - 52.5) / 2 gives 26. At 100 %
    // a 20 x 10 picture leaves 42.5 and 47.5, hence 42 and 47. The quarter turn swaps the sides,
    // so the 26 moves to x.
    const Case cases[] = {
        {"wide picture reduced to the width, centred vertically",
         200,
         100,
         true,
         false,
         false,
         rt0,
         52.5,
         {0, 26}},
        {"small picture enlarged", 20, 10, false, true, false, rt0, 525, {0, 26}},
        {"small picture at 100 % in the middle", 20, 10, false, false, false, rt0, 100, {42, 47}},
        {"locked at 100 % whatever fits", 200, 100, true, true, true, rt0, 100, {0, 0}},
        {"turned picture fits as 100 x 200", 200, 100, true, false, false, rt090, 52.5, {26, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrImageZoom view;
        // The numbers in the table are worked out from this default size, so a different one ends
        // the test here.
        ASSERT_EQ(view.size(), QSize(105, 105));
        view.setReduceToFit(c.reduce);
        view.setEnlargeToFit(c.enlarge);
        view.setLockOriginalZoom(c.lock);
        view.setRotateType(c.turn);
        view.setPicture(picture(c.w, c.h));
        EXPECT_DOUBLE_EQ(view.InternalZoom(), c.zoom);
        // The locked row checks the zoom alone; its offset in the table is only a filler.
        if (!c.lock) {
            EXPECT_EQ(view.ScaleInfo().DstOffset, c.dstOffset);
        }
    }
    TrImageZoom view;
    view.setPicture(picture(200, 100));
    view.ZoomIn(25);
    EXPECT_EQ(view.Zoom(), 125);
    // Back to 100 first, so that zooming out by 25 starts there and not from 125.
    view.setZoom(100);
    view.ZoomOut(25);
    EXPECT_EQ(view.Zoom(), 75);
    view.ZoomOut(100); // 0 is ignored
    EXPECT_EQ(view.Zoom(), 75);
    view.setRotateType(rt090);
    // The size in the text is that of the stored picture: a quarter turn doesn't make it 100 x
    // 200.
    EXPECT_TRUE(view.PictureInfo().startsWith("BMP: 200 x 100;"));
    view.setRotateType(rt0);
    view.Fit();
    // Zoom() is a whole number, unlike InternalZoom(), which gave 52.5 for the same picture and
    // view size above.
    EXPECT_EQ(view.Zoom(), 52); // trunc(105 x 100 / 200)
    EXPECT_EQ(view.PictureInfo(), QString::fromUtf8("BMP: 200 x 100; Méretezés: 52%"));
}

TEST(ImageZoom, ScrollingAndDragging) {
    TrImageZoom view;
    view.resize(200, 150);
    view.setScrollBar(true);
    view.setPicture(picture(1000, 800));
    EXPECT_TRUE(view.CanDrag());
    EXPECT_EQ(view.TypeScrollBar(), tsBoth);
    // Read after the picture is set, because scroll bars take room from the client area and the
    // limits below are measured from it.
    const QSize client = view.ClientSize();
    QScrollBar* h = view.horizontalScrollBar();
    // At the last position the right edge of the picture meets the right edge of the client area.
    EXPECT_EQ(h->maximum(), 1000 - client.width());
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.ZoomOffset().x(), client.width() / 2); // half the client width, not a page
    // Twenty more half-width steps go well past the end for a view at most 200 wide, so the offset
    // has to stop at the limit.
    for (int i = 0; i < 20; ++i)
        h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.ZoomOffset().x(), 1000 - client.width()); // clamped
    view.SetZoomOffset(QPoint(5000, 5000));
    EXPECT_EQ(view.ZoomOffset(), QPoint(1000 - client.width(), 800 - client.height()));

    // Shown whole: no bars, nothing to drag.
    view.setAutoFit(true);
    EXPECT_FALSE(view.CanDrag());
    EXPECT_EQ(view.TypeScrollBar(), tsNone);
    // The offset stood at its maximum before, so fitting the picture must also reset it.
    EXPECT_EQ(view.ZoomOffset(), QPoint(0, 0));
}

TEST(ImageZoom, MenuFollowsThePictureAndReadOnly) {
    TrImageZoom view;
    // The item is looked up by its tag and used without a null check, so the tag must exist in the
    // menu. The state it reports is the one set by the last PopupMenuPopup().
    auto enabled = [&](int tag) { return view.FindPopupItem(tag)->isEnabled(); };
    view.PopupMenuPopup();
    EXPECT_EQ(view.FindPopupItem(32)->text(), QString::fromUtf8("(üres)"));
    for (int tag : {2, 5, 12, 13, 22})
        EXPECT_FALSE(enabled(tag)) << tag;
    EXPECT_TRUE(enabled(3));
    EXPECT_EQ(view.PopupMenu()->actions().size(), 15);
    EXPECT_EQ(view.FindPopupItem(22)->text(),
              QString::fromUtf8("Szerkesztés másik ablakban (vilégosság, kontraszt)"));

    // ReadOnly is a plain field, so the menu is opened again after the change to bring its items
    // up to date.
    view.setPicture(picture(30, 20, G::gtJPG));
    view.ReadOnly = true;
    view.PopupMenuPopup();
    EXPECT_TRUE(view.FindPopupItem(32)->text().startsWith("JPG: 30 x 20"));
    for (int tag : {1, 3, 4, 21})
        EXPECT_FALSE(enabled(tag)) << tag;
    // These were disabled on the empty view and are available now: they need a picture, and
    // read-only doesn't block them.
    for (int tag : {2, 5, 12, 22})
        EXPECT_TRUE(enabled(tag)) << tag;
    // Read-only holds in the methods as well, not just in the menu. ResizePic gets a percentage
    // here, so no dialog comes up.
    EXPECT_FALSE(view.CutImageToClipboard());
    EXPECT_FALSE(view.PasteImageFromClipboard());
    EXPECT_FALSE(view.LoadFromFile("x.png"));
    EXPECT_FALSE(view.ResizePic(50));

    // Without an editor the item is hidden rather than disabled, again from the next opening of
    // the menu.
    view.ShowEditor = ieNone;
    view.PopupMenuPopup();
    EXPECT_FALSE(view.FindPopupItem(22)->isVisible());
}

TEST(ImageZoom, ClipboardFilesAndResizing) {
    ScriptedModal modal;
    TrImageZoom view;
    view.setPicture(picture(40, 30));
    ASSERT_TRUE(view.CopyImageToClipboard());
    // Cutting empties the view and resets its type, so the picture pasted next can only come from
    // the clipboard.
    ASSERT_TRUE(view.CutImageToClipboard());
    EXPECT_TRUE(view.Picture().isEmpty());
    EXPECT_EQ(view.ImgGraphicType(), G::gtNone);
    ASSERT_TRUE(view.PasteImageFromClipboard());
    EXPECT_EQ(view.Picture().width(), 40);

    // 0 asks for the percentage; an answer outside 1..500 changes nothing.
    auto answer = [](const char* text) {
        // Builds a scripted answer: it types the text into the dialog's line edit and clicks the
        // first button found. It has to be queued before the call that opens the dialog, since
        // that call doesn't return until the dialog is closed.
        return [text](QDialog& d) {
            d.findChild<QLineEdit*>()->setText(text);
            d.findChildren<QPushButton*>().first()->click();
            return d.result();
        };
    };
    modal.dialogs.push_back(answer("900"));
    EXPECT_FALSE(view.ResizePic(0));
    modal.dialogs.push_back(answer("50"));
    EXPECT_TRUE(view.ResizePic(0));
    // The refused 900 left 40 x 30 in place, so 50 % gives 20 x 15.
    EXPECT_EQ(view.Picture().image().size(), QSize(20, 15));

    QTemporaryDir dir;
    // The extension in the file name wins over this switch: the picture is saved as PNG and its
    // type becomes PNG.
    view.SaveInJPG = true;
    ASSERT_TRUE(view.SaveAsFile(dir.filePath("kep.png")));
    EXPECT_EQ(view.ImgGraphicType(), G::gtPNG);
    EXPECT_EQ(view.LastFileName, dir.filePath("kep.png"));
    TrImageZoom other;
    ASSERT_TRUE(other.LoadFromFile(dir.filePath("kep.png")));
    EXPECT_EQ(other.Picture().image().size(), QSize(20, 15));
    EXPECT_FALSE(other.LoadFromFile(dir.filePath("nincs.png")));
    EXPECT_EQ(other.ImgGraphicType(), G::gtPNG); // a failed load keeps what was there
}

TEST(ImageEditor, AdjustColors) {
    QImage src = picture(16, 8).image();
    QImage out;
    AdjustBitmapColors(src, out, 0, 0, 0, 0);
    EXPECT_EQ(out, src.convertToFormat(QImage::Format_RGB888));
    // The first three numbers are added to red, green and blue, and the results are held within
    // 0..255. Pixel (3, 2) becomes 3 + 50 = 53, 2 + 0 = 2 and 100 - 300, which is cut to 0.
    AdjustBitmapColors(src, out, 50, 0, -300, 0);
    EXPECT_EQ(out.pixel(3, 2), qRgb(53, 2, 0));
    EXPECT_EQ(out.pixel(15, 7), qRgb(65, 7, 0));
    AdjustBitmapColors(src, out, 0, 0, 0, 50); // k = e: 100 -> e x (-27) + 127
    // e x (-27) + 127 is about 53.6, rounded to 54. For red 0, e x (-127) + 127 is about -218,
    // which is cut to 0.
    EXPECT_EQ(qBlue(out.pixel(0, 0)), 54);
    EXPECT_EQ(qRed(out.pixel(0, 0)), 0);
}

TEST(ImageEditor, ModalEditingReturnsTheAdjustedPicture) {
    ScriptedModal modal;
    // The bounds outlive a single dialog, so they are cleared to keep an earlier editor from
    // deciding where this one opens.
    LastImageEditorBounds() = QRect();
    TPicture pic = picture(20, 10, G::gtJPG);
    const TPicture before = pic;
    modal.dialogs.push_back([](QDialog& d) {
        auto& f = static_cast<TrImageEditForm&>(d);
        EXPECT_TRUE(f.btOk->isVisible());
        EXPECT_FALSE(f.btClose->isVisible());
        // The common slider carries the separate colour sliders with it.
        f.trBrAll->setValue(50);
        EXPECT_EQ(f.trBrR->value(), 50);
        EXPECT_EQ(f.trBrB->value(), 50);
        // Resized before OK, since the bounds checked after the call are those the dialog had when
        // it closed.
        f.setGeometry(50, 60, 700, 400);
        f.btOk->click();
        return d.result();
    });
    EXPECT_TRUE(ShowImageEditor(nullptr, &pic, nullptr, true, true));
    EXPECT_EQ(pic.graphic(), G::gtJPG);
    // 50 is added to each channel of (3, 2, 100), and the picture keeps its JPG type.
    EXPECT_EQ(pic.image().pixel(3, 2), qRgb(53, 52, 150));
    EXPECT_EQ(LastImageEditorBounds().size(), QSize(700, 400));

    // Cancel leaves the picture; the reopened dialog stands where it was left.
    modal.dialogs.push_back([](QDialog& d) {
        auto& f = static_cast<TrImageEditForm&>(d);
        EXPECT_EQ(f.size(), QSize(700, 400));
        f.trContr->setValue(40);
        f.btReload->clicked();
        EXPECT_EQ(f.trContr->value(), 0);
        EXPECT_EQ(f.Img->Zoom(), 100);
        // Reload has just put the contrast back to 0, so it is changed again to give Cancel
        // something to throw away.
        f.trContr->setValue(40);
        f.btCancel->click();
        return d.result();
    });
    const TPicture edited = pic;
    EXPECT_FALSE(ShowImageEditor(nullptr, &pic, nullptr, true, true));
    EXPECT_EQ(pic, edited);

    // With false as the last argument the editor only shows the picture: Close replaces OK and
    // Cancel, and the call returns false.
    modal.dialogs.push_back([](QDialog& d) {
        auto& f = static_cast<TrImageEditForm&>(d);
        EXPECT_FALSE(f.btOk->isVisible());
        EXPECT_FALSE(f.btCancel->isVisible());
        EXPECT_TRUE(f.btClose->isVisible());
        f.btClose->click();
        return d.result();
    });
    EXPECT_FALSE(ShowImageEditor(nullptr, &pic, nullptr, true, false));
}

} // namespace
