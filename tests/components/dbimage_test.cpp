// The data-aware picture view and the lookup drop-down list.
#include "components/controls/rdbimage.h"
#include "components/controls/rpopupdatalist.h"
#include "components/rdlg.h"
#include "platform/db/memtable.h"
#include "shown_texts.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using G = TrGraphicType;

// A single flat colour is enough, since the tests compare sizes, kinds and encoded bytes, not
// single pixels of this picture.
QImage sampleImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(200, 100, 50));
    return img;
}

// QImage writes through a QBuffer straight into the returned array. A format Qt cannot write
// leaves the array empty.
QByteArray encodedImage(const QImage& img, const char* format) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

// Binds the view to the blob column of an in-memory table. The order of the members matters: they
// are destroyed in reverse, so the form and the view it owns go while the table they read from
// still exists.
class BoundImage : public ::testing::Test {
  protected:
    db::MemTable t;
    QWidget form;
    TrDBImage* img = nullptr;
    void SetUp() override {
        t.addField("NEV", db::FieldType::String, 20);
        t.addField("KEP", db::FieldType::Blob);
        t.open();
        form.resize(500, 400);
        img = new TrDBImage(&form);
        // ToolbarPlacement computes its expected rectangles from these numbers; change both
        // together.
        img->setGeometry(50, 50, 200, 150);
        img->setDataField("KEP");
        img->setDataSource(&t);
    }
    // Leaves the table on the new, posted row, so a test can look at the view straight afterwards.
    // A null QVariant makes the picture field NULL.
    void addRow(const char* name, const QVariant& picture) {
        t.append();
        t.field("NEV").setValue(name);
        t.field("KEP").setValue(picture);
        t.post();
    }
    // Decodes the field's content again instead of asking the view, so a test sees what was really
    // stored. NULL reads as gtNone, undecodable bytes as gtError.
    G storedKind() {
        TPicture p;
        return rlib::LoadPictureFromField(t.field("KEP"), p);
    }
    QSize storedSize() {
        TPicture p;
        rlib::LoadPictureFromField(t.field("KEP"), p);
        return p.image().size();
    }
};

TEST_F(BoundImage, ShowsTheFieldPlaceholderOrText) {
    addRow("ures", QVariant());
    EXPECT_EQ(img->BackgroundText(), QString::fromUtf8("(üres)"));
    // Not NULL, but bytes that decode to no picture: this gets its own text and kind, apart from
    // the empty field above.
    addRow("serult", QByteArray("no picture here"));
    EXPECT_EQ(img->BackgroundText(), QString::fromUtf8("(sérült)"));
    EXPECT_EQ(img->ImgGraphicType(), G::gtError);
    addRow("jo", encodedImage(sampleImage(30, 20), "PNG"));
    EXPECT_EQ(img->ImgGraphicType(), G::gtPNG);
    EXPECT_EQ(img->Picture().width(), 30);
    EXPECT_TRUE(img->BackgroundText().isEmpty());

    // A placeholder shows at 100 %, the toolbar's buttons disabled.
    img->PictureIfEmpty = TPicture(sampleImage(400, 300), G::gtBMP);
    img->BoundButtons()->setVisible(true);
    // The first row is the NULL one, so the placeholder comes up. It is 400 x 300 in a 200 x 150
    // view and still stays at 100 %, because the zoom is locked.
    t.first();
    EXPECT_EQ(img->Picture().width(), 400);
    EXPECT_TRUE(img->LockOriginalZoom());
    EXPECT_EQ(img->InternalZoom(), 100);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(img->ToolButton(i)->isEnabled()) << i;
    // Back on the row with a real PNG the lock is lifted and the buttons work again.
    t.last();
    EXPECT_FALSE(img->LockOriginalZoom());
    EXPECT_TRUE(img->ToolButton(2)->isEnabled());
}

// The longer side is cut down to MaxImageSize and the other follows in proportion, rounded, but
// never below one pixel. 3000 x 2000 gives 2000 * 1000 / 3000 = 666.7, so 667; 1 x 5000 would give
// 0.2 and is held at 1.
TEST_F(BoundImage, LargestSizeWhenStored) {
    ShownTexts modal;
    addRow("a", QVariant());
    img->MaxImageSize = 1000;
    QTemporaryDir dir;
    struct Case {
        const char* name;
        int w, h;
        QSize stored;
    };
    const Case cases[] = {
        {"a photograph", 3000, 2000, {1000, 667}},
        {"a one-pixel column is stored once, shrunk", 1, 1500, {1, 1000}},
        {"a thin column keeps a pixel", 1, 5000, {1, 1000}},
        {"within the limit", 800, 600, {800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("%1x%2.jpg").arg(c.w).arg(c.h));
        sampleImage(c.w, c.h).save(file, "JPEG");
        ASSERT_TRUE(img->LoadFromFile(file));
        // Read without a post: loading has already put the shrunk picture into the field of the
        // current record.
        EXPECT_EQ(storedKind(), G::gtJPG);
        EXPECT_EQ(storedSize(), c.stored);
    }
    // Shrinking and storing must go through without asking or telling the user anything.
    EXPECT_EQ(modal.dialogCount, 0);
}

TEST_F(BoundImage, KindsWhenPastingAndTicking) {
    addRow("a", QVariant());
    img->SaveInJPG = false;
    QApplication::clipboard()->setImage(sampleImage(20, 10));
    ASSERT_TRUE(img->PasteImageFromClipboard());
    EXPECT_EQ(storedKind(), G::gtBMP);
    t.post();

    // Ticking "Mentés JPG formátumban" rewrites the picture as JPEG.
    img->PopupMenuPopup();
    // The item is looked up by its number, after the popup handler was run by hand in place of a
    // right click.
    QAction* jpg = img->FindPopupItem(31);
    ASSERT_NE(jpg, nullptr);
    jpg->trigger();
    EXPECT_TRUE(img->SaveInJPG);
    EXPECT_EQ(storedKind(), G::gtJPG);
    t.post();

    // Cutting empties the field as well as filling the clipboard; the cancel below drops that
    // change from the record.
    ASSERT_TRUE(img->CutImageToClipboard());
    EXPECT_TRUE(t.field("KEP").isNull());
    t.cancel();

    // The clipboard still holds a picture, so it is ReadOnly that makes the paste fail.
    img->ReadOnly = true;
    EXPECT_FALSE(img->PasteImageFromClipboard());
}

// Five rows: three BMP pictures, a NULL and one with undecodable bytes. The last two must come
// through a conversion as they were.
TEST_F(BoundImage, ConvertingRecords) {
    ShownTexts modal;
    const QByteArray bmp = encodedImage(sampleImage(8, 8), "BMP");
    for (const char* n : {"a", "b", "c"})
        addRow(n, bmp);
    addRow("d", QVariant());
    addRow("e", QByteArray("sérült"));

    modal.result = rlib::mrYes;
    img->ConvertRecords(true, G::gtBMP); // all BMP already: nothing changes
    t.first();
    EXPECT_EQ(t.field("KEP").value().toByteArray(), bmp);

    // Cancelled after the second record.
    t.afterScroll = [&](db::DataSet& ds) {
        // The handler fires on arriving at "c", when "a" and "b" are already done. The conversion
        // stops before touching "c", which gives JPG, JPG, BMP in the list below.
        if (ds.field("NEV").asString() == "c") img->Aborted = true;
    };
    img->ConvertRecords(true, G::gtJPG);
    // Without this the loop below would scroll onto "c" and set Aborted again.
    t.afterScroll = nullptr;
    QList<G> kinds;
    for (t.first(); !t.eof(); t.next())
        kinds << storedKind();
    EXPECT_EQ(kinds, (QList<G>{G::gtJPG, G::gtJPG, G::gtBMP, G::gtNone, G::gtError}));
    EXPECT_TRUE(modal.showed(QString::fromUtf8("Folytassuk?")));

    // With "no" as the answer nothing is converted. Record numbers start at 1, so 3 is "c", still
    // a BMP.
    modal.result = rlib::mrNo;
    img->ConvertRecords(true, G::gtJPG);
    t.setRecNo(3);
    EXPECT_EQ(storedKind(), G::gtBMP);

    t.field("KEP").def().readOnly = true;
    // Texts from the earlier runs are dropped, so only this call can satisfy the check.
    modal.shown.clear();
    img->ConvertRecords(false, G::gtJPG);
    EXPECT_TRUE(modal.showed(QString::fromUtf8("Hiba: Nem szerkeszthető a rekordd.")));
}

TEST_F(BoundImage, ToolbarPlacement) {
    addRow("a", encodedImage(sampleImage(30, 20), "PNG"));
    // Qt reports a widget as visible only when its parents are shown too.
    form.show();
    QWidget* bar = img->BoundToolBar();
    EXPECT_FALSE(bar->isVisible());
    img->BoundButtons()->setVisible(true);
    img->BoundButtons()->setPosition(bpRightTop);
    EXPECT_TRUE(bar->isVisible());
    // The bar lies outside the picture, one pixel off its right edge, in the form's coordinates.
    // Four buttons take 4 * 23 + 1 = 93 pixels.
    EXPECT_EQ(bar->geometry(), QRect(50 + 200 + 1, 50 + 1, 24, 4 * 23 + 1));
    img->BoundButtons()->setPosition(bpBottomLeft);
    EXPECT_EQ(bar->geometry(), QRect(51, 50 + 150 + 1, 4 * 23 + 1, 24));
    // Without an editor one button goes, which leaves 3 * 23 + 1 = 70 pixels.
    img->ShowEditor = ieNone;
    img->RefreshToolBar();
    EXPECT_EQ(bar->width(), 3 * 23 + 1);
    img->ToolButton(2)->click();
    EXPECT_EQ(img->Zoom(), 125);
    img->hide();
    EXPECT_FALSE(bar->isVisible());
}

// Before anything is measured, a column gets its field size in digits plus 8 pixels and the last
// one takes the rest. With a digit of 7 pixels, KOD is 5 * 7 + 8 = 43 wide and NEV 257.
TEST(PopupDataList, ColumnsRowsAndWidths) {
    db::MemTable list;
    list.addField("KOD", db::FieldType::String, 5);
    list.addField("NEV", db::FieldType::String, 30);
    list.open();
    for (auto [kod, nev] : {std::pair{"1", "alma"}, std::pair{"2", "hosszú nevű körte"}}) {
        list.append();
        list.field("KOD").setValue(kod);
        list.field("NEV").setValue(QString::fromUtf8(nev));
        list.post();
    }
    TrPopupDataList popup;
    popup.resize(300, 120);
    popup.setListSource(&list, "KOD", "KOD;NEV");
    EXPECT_EQ(popup.RowHeight(), popup.fontMetrics().height() + 2);
    const int zero = popup.fontMetrics().horizontalAdvance(u'0');
    const auto layout = popup.ColumnLayout(300);
    ASSERT_EQ(layout.size(), 2);
    EXPECT_EQ(layout[0], qMakePair(0, 5 * zero + 8));
    EXPECT_EQ(layout[1], qMakePair(5 * zero + 8, 300 - 5 * zero - 8));

    // Measuring the texts also fills ColWidth, which ColumnLayout uses from then on.
    const int need = popup.GetMaxItemWidth();
    EXPECT_EQ(popup.ColWidth().size(), 2);
    EXPECT_GT(popup.ColWidth()[1], popup.ColWidth()[0]);
    EXPECT_EQ(popup.ColumnLayout(300)[0].second, popup.ColWidth()[0]);
    EXPECT_GT(need, popup.ColWidth()[0] + popup.ColWidth()[1]);

    // An event with an empty text leaves only its glyph and lines; rows below
    // the last record stay in the background colour.
    popup.setKeyValue("2");
    // The key stands on the second record, so the first row, whose pixels are read below, is not
    // the selected one. The handler answers through its reference arguments.
    popup.GetListItemProps = [](QWidget*, QPainter&, int, int col, bool, const db::Field&, const db::Field&,
                                int&, int, QString& text, QImage& glyph, bool& top, bool&) {
        if (col == 1) {
            text.clear();
            glyph = QImage(6, 6, QImage::Format_RGB32);
            glyph.fill(Qt::red);
            top = true;
        }
    };
    QImage shot(300, 120, QImage::Format_RGB32);
    // Magenta marks what was not painted: a pixel in the base colour below was really drawn.
    shot.fill(Qt::magenta);
    QPainter p(&shot);
    popup.paintList(p, shot.size());
    p.end();
    const int rh = popup.RowHeight();
    const int x1 = popup.ColumnLayout(300)[1].first;
    EXPECT_EQ(shot.pixel(x1 + 4, rh / 2), qRgb(255, 0, 0));                              // the glyph
    EXPECT_EQ(shot.pixel(x1 + 40, 0), qRgb(128, 128, 128));                              // its top line
    EXPECT_EQ(shot.pixel(x1 + 40, rh / 2), popup.palette().color(QPalette::Base).rgb()); // no text
    // Two records end at 2 * rh, so this point lies in the empty part. It stays inside the 120
    // pixel image while a row is under 40 high.
    EXPECT_EQ(shot.pixel(150, 3 * rh + 2), popup.palette().color(QPalette::Base).rgb());

    list.close();
    TrPopupDataList closed;
    closed.setListSource(&list, "KOD", "KOD;NEV");
    EXPECT_EQ(closed.GetMaxItemWidth(), 0);
    EXPECT_TRUE(closed.ColWidth().isEmpty());
}

} // namespace
