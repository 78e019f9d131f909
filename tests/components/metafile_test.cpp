// Metafile pictures: drawn from their records at their own size and at any
// zoom of the view, kept as they came unless a conversion is asked for, and
// read as damaged when cut off, malformed or too large.
#include "components/controls/rdbimage.h"
#include "components/pictures/metafile.h"
#include "components/controls/rimageedit.h"
#include "components/controls/rimagezoom.h"
#include "emf_writer.h"
#include "platform/db/memtable.h"
#include "shown_texts.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using G = TrGraphicType;

// isRed below holds the same three channel values, so a change of this colour must be made there
// as well.
const QRgb kRed = qRgb(200, 30, 30);

// A 200 x 150 picture: a red box at (20, 20)-(119, 79), a blue line along
// y = 140 and a word of text below the box.
QByteArray sign() {
    // The null pen leaves the box without an outline, so its red ends with the brush's fill. The
    // blue pen is chosen after the box is drawn, because pen, brush and font hold for the records
    // that follow them. Several tests probe fixed pixels of this picture and depend on these
    // coordinates.
    return EmfWriter::picture200x150()
        .brush(kRed)
        .nullPen()
        .rectangle(QRect(20, 20, 100, 60))
        .pen(qRgb(0, 0, 255), 3)
        .line({10, 140}, {190, 140})
        .font(24, "DejaVu Sans")
        .textColour(qRgb(0, 0, 0))
        .text({20, 95}, "Leves")
        .bytes();
}

// Only the red box, drawn where the bounds and the frame say.
QByteArray box(const EmfWriter& start, const QRect& r) {
    // The writer is copied because start is const, so a test case can hand over its start and keep
    // it unchanged.
    EmfWriter w = start;
    return w.brush(kRed).nullPen().rectangle(r).bytes();
}

// A channel may be off by at most 11: red 211 still passes, 212 does not. The room is needed where
// the picture comes back from a JPEG, which doesn't keep colours exactly.
bool isRed(QRgb c) {
    return qAbs(qRed(c) - 200) < 12 && qAbs(qGreen(c) - 30) < 12 && qAbs(qBlue(c) - 30) < 12;
}
bool isWhite(QRgb c) {
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

// What the view paints into its client area.
QImage painted(TrImageZoom& view) {
    // The black ground counts neither as red nor as white, so a part that the view leaves
    // unpainted can't pass for picture or paper.
    QImage out(view.ClientSize(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    view.paintView(p);
    return out;
}

// Converters that misbehave in the child process.
int writesAnSvg(char*, size_t, char** svg, size_t* size) {
    // The size is one less than sizeof, which also counts the closing zero byte. strdup takes its
    // memory from malloc, as writesTooMuch does, and the buffer passes to the caller.
    static const char text[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>";
    *svg = strdup(text);
    *size = sizeof text - 1;
    return 1;
}
// Returns 0 and sets neither output, the plain way for a converter to report failure.
int fails(char*, size_t, char**, size_t*) {
    return 0;
}
int crashes(char*, size_t, char**, size_t*) {
    // volatile keeps the compiler from dropping a read whose result it might otherwise do without.
    volatile int* nowhere = nullptr;
    return *nowhere;
}
int runsForever(char*, size_t, char**, size_t*) {
    // Reading a volatile in each round keeps the loop alive; without it the compiler may assume
    // that a loop with no side effects ends.
    for (volatile bool on = true; on;) {
    }
    return 1;
}
int wantsThreeGigabytes(char* bytes, size_t size, char** svg, size_t* svgSize) {
    // The cast comes before the shift because 3 << 30 doesn't fit a 32-bit int. The result is
    // 3,221,225,472 bytes.
    void* memory = std::malloc(size_t(3) << 30);
    // A refused allocation is reported as failure. If the memory were granted, a good SVG would
    // come back and the test case would fail, which is how the test notices a bound that isn't in
    // force.
    if (!memory) return 0;
    return writesAnSvg(bytes, size, svg, svgSize);
}
// Gives back one byte more than kMaxMetafileSvgBytes and reports success, so it is the size that
// has to make the caller refuse the result.
int writesTooMuch(char*, size_t, char** svg, size_t* size) {
    *size = size_t(rlib::kMaxMetafileSvgBytes) + 1;
    *svg = static_cast<char*>(std::malloc(*size));
    std::memset(*svg, ' ', *size);
    return 1;
}

} // namespace

// Each converter is run through ConvertMetafileToSvg, and the result is judged by whether it is
// empty. The crash and the endless loop would end or hang the test program itself if they ran
// inside it.
TEST(Metafile, TheConverterRunsBoundedInItsOwnProcess) {
    // CheckMetafile has to fill the layout first, as every conversion below is given it.
    rlib::MetafileLayout layout;
    ASSERT_TRUE(rlib::CheckMetafile(sign(), layout));
    struct Case {
        const char* name;
        // A null converter selects the built-in one, as the first case shows.
        rlib::MetafileConverter converter;
        bool converts;
    };
    const Case cases[] = {
        {"emf2svg", nullptr, true},
        {"another converter's SVG", writesAnSvg, true},
        {"a failure", fails, false},
        {"a crash", crashes, false},
        {"an endless loop", runsForever, false},
        {"more memory than the bound", wantsThreeGigabytes, false},
        {"more SVG than the bound", writesTooMuch, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is negated because an empty one means that nothing was converted. The endless
        // loop gets past this line only when the call gives up on its child.
        EXPECT_EQ(!rlib::ConvertMetafileToSvg(sign(), layout, c.converter, 1).isEmpty(), c.converts);
    }
}

TEST(Metafile, DrawsItsRecordsAtItsOwnSize) {
    TPicture pic;
    ASSERT_EQ(rlib::DecodePicture(sign(), pic), G::gtEMF);
    ASSERT_TRUE(pic.isMetafile());
    EXPECT_EQ(pic.graphic(), G::gtEMF);
    const QImage img = rlib::PictureToBitmap(pic);
    ASSERT_EQ(img.size(), QSize(200, 150));
    // The box covers x 20 to 119 and y 20 to 79. The red probes lie one pixel inside its corners
    // and the white ones at x = 17 and x = 122 three pixels outside, so smoothing at the edge
    // can't upset them.
    EXPECT_TRUE(isRed(img.pixel(21, 21)));
    EXPECT_TRUE(isRed(img.pixel(118, 78)));
    EXPECT_TRUE(isWhite(img.pixel(17, 50)));
    EXPECT_TRUE(isWhite(img.pixel(122, 50)));
    EXPECT_TRUE(isWhite(img.pixel(180, 10)));
    // One blue pixel in column 100 between y = 136 and y = 144 is enough, since smoothing may
    // spread the line. White also has a blue above 200, so the red below 160 is what tells the
    // line from the paper.
    int blue = 0, dark = 0;
    for (int y = 136; y <= 144; ++y)
        blue += qBlue(img.pixel(100, y)) > 200 && qRed(img.pixel(100, y)) < 160;
    // The scan starts at y = 95, below the box: the box's red has a qGray of (200 x 11 + 30 x 16 +
    // 30 x 5) / 32 = 88 and would count as dark. It stops before the blue line at y = 140.
    for (int y = 95; y < 130; ++y)
        for (int x = 20; x < 110; ++x)
            dark += qGray(img.pixel(x, y)) < 100;
    EXPECT_GE(blue, 1);
    EXPECT_GT(dark, 30); // the word is written
    // Parts are drawn from the records: a 20 x 20 corner of the box at 4 times its size stays sharp.
    const QImage part = pic.rendered(QRectF(10, 10, 20, 20), QSize(80, 80));
    // The part starts at picture x = 10 and is drawn at 4 times its size, so the box's edge at x =
    // 20 stands at (20 - 10) x 4 = 40. Row 60 is picture y = 10 + 60 / 4 = 25, inside the box.
    // Pixels 36 and 41 lie on either side of the edge.
    ASSERT_EQ(part.size(), QSize(80, 80));
    EXPECT_TRUE(isWhite(part.pixel(36, 60)));
    EXPECT_TRUE(isRed(part.pixel(41, 60)));
}

TEST(Metafile, OwnSizeFromTheFrameOrTheBounds) {
    // A QRect made of two points includes both, so this one is 200 x 150.
    const QRect whole(QPoint(0, 0), QPoint(199, 149));
    struct Case {
        const char* name;
        EmfWriter start;
        // The box is given in the units of the drawing, while size, red and white are in pixels of
        // the finished picture. They differ for the printer, where 625 units come out as about 100
        // pixels.
        QRect box;
        QSize size;
        QPoint red, white;
    };
    // Frames are in hundredths of a millimetre: 5292 is 52.92 mm, which at 96 pixels per inch
    // makes 52.92 / 25.4 x 96 = 200 pixels, and 3969 makes 150. The frame of 201 is only 2 mm,
    // about 8 pixels, against bounds of 200, so the bounds decide there. With a reference device
    // of size zero the frame can't be related to the drawing's units, and the bounds decide again.
    const Case cases[] = {
        {"frame of a screen drawing",
         EmfWriter::picture200x150(),
         QRect(0, 0, 200, 150),
         {200, 150},
         {100, 75},
         {-1, -1}},
        {"frame with margins round the drawing",
         EmfWriter(QRect(QPoint(50, 50), QPoint(149, 99)), QRect(0, 0, 5292, 3969)),
         QRect(50, 50, 100, 50),
         {200, 150},
         {100, 75},
         {30, 30}},
        {"printer reference device at 600 dpi",
         EmfWriter(QRect(QPoint(0, 0), QPoint(1249, 937)), QRect(0, 0, 5292, 3969), {4960, 7016}, {210, 297}),
         QRect(0, 0, 625, 938),
         {200, 150},
         {50, 75},
         {150, 75}},
        {"frame a hundred times too small: the bounds",
         EmfWriter(whole, QRect(0, 0, 201, 151)),
         QRect(0, 0, 100, 150),
         {200, 150},
         {50, 75},
         {150, 75}},
        {"no reference device: the bounds",
         EmfWriter(whole, QRect(0, 0, 5292, 3969), {0, 0}, {0, 0}),
         QRect(0, 0, 100, 150),
         {200, 150},
         {50, 75},
         {150, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPicture pic;
        ASSERT_EQ(rlib::DecodePicture(box(c.start, c.box), pic), G::gtEMF);
        // A wrong size stops the test here, before pixels outside the image are read.
        ASSERT_EQ(pic.image().size(), c.size);
        EXPECT_TRUE(isRed(pic.image().pixel(c.red)));
        // A negative x marks a case whose box fills the whole picture and leaves no white to
        // probe.
        if (c.white.x() >= 0) {
            EXPECT_TRUE(isWhite(pic.image().pixel(c.white)));
        }
    }
}

TEST(Metafile, DamagedOrOversizedReadsAsDamaged) {
    const QByteArray good = sign();
    // Overwrites four bytes of a copy in little-endian order, as the metafile stores its numbers;
    // good itself stays whole for the next case.
    auto patched = [&](int offset, quint32 value) {
        QByteArray b = good;
        qToLittleEndian<quint32>(value, b.data() + offset);
        return b;
    };
    QByteArray secondHeader = good;
    // The end-of-file record takes the last 20 bytes, so the copied header of 88 bytes goes in
    // before it and the file still closes as it did.
    secondHeader.insert(good.size() - 20, good.left(88));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The header is 88 bytes long, so the first record after it has its type at offset 88 and its
    // length at 92. Dropping 20 bytes removes exactly the end-of-file record, and dropping 30 also
    // cuts into the record before. A length of 26 isn't a multiple of 4. The wide picture's frame
    // of 1058334 is 10583 mm, or 40000 pixels at 96 per inch.
    const Case cases[] = {
        {"cut off before its end", good.left(good.size() - 30)},
        {"cut off inside the header", good.left(60)},
        {"no end-of-file record", good.left(good.size() - 20)},
        {"a record longer than the file", patched(88 + 4, 0x7ffffff0)},
        {"a record of no length", patched(88 + 4, 0)},
        {"a record length not in whole words", patched(88 + 4, 26)},
        {"an unknown record", patched(88, 500)},
        {"a second header", secondHeader},
        {"a header shorter than a header", patched(4, 40)},
        {"no frame and no bounds", box(EmfWriter(QRect(0, 0, 0, 0), QRect(0, 0, 0, 0)), QRect(0, 0, 5, 5))},
        {"a picture 40000 pixels wide",
         box(EmfWriter(QRect(QPoint(0, 0), QPoint(39999, 99)), QRect(0, 0, 1058334, 2646)),
             QRect(0, 0, 10, 10))},
        {"larger than the limit", good + QByteArray(rlib::kMaxMetafileBytes, '\0')},
    };
    db::MemTable t;
    t.addField("KEP", db::FieldType::Blob);
    t.open();
    ShownTexts modal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a row of its own, posted before it is read back.
        t.append();
        t.field("KEP").setValue(c.bytes);
        t.post();
        // A fresh 2 x 2 bitmap for each case makes it visible whether a failed load has touched
        // the target.
        TPicture pic(QImage(2, 2, QImage::Format_RGB32), G::gtBMP);
        EXPECT_EQ(rlib::LoadPictureFromField(t.field("KEP"), pic), G::gtError);
        EXPECT_EQ(pic.width(), 2); // the picture is left as it was
    }
    EXPECT_EQ(modal.dialogCount, 0); // silently
}

// One decoded metafile is written to a field and to files in several kinds, and each result is
// read back into a picture to see which kind and which pixels arrive.
TEST(Metafile, KeptAsItCameUnlessConverted) {
    const QByteArray emf = sign();
    TPicture pic;
    ASSERT_EQ(rlib::DecodePicture(emf, pic), G::gtEMF);
    db::MemTable t;
    t.addField("KEP", db::FieldType::Blob);
    t.open();
    // The row stays in editing for all the writes to the field below and is never posted.
    t.append();
    ShownTexts modal;
    struct Case {
        G kind;
        G readBack;
    };
    for (const Case c : {Case{G::gtEMF, G::gtEMF}, Case{G::gtJPG, G::gtJPG}, Case{G::gtBMP, G::gtBMP},
                         Case{G::gtPNG, G::gtPNG}}) {
        // Names the kind in a failure message, as all rounds share the same lines.
        SCOPED_TRACE(rlib::GraphicTypeName(c.kind).toStdString());
        ASSERT_TRUE(rlib::SavePictureToField(t.field("KEP"), pic, c.kind));
        if (c.kind == G::gtEMF) {
            EXPECT_EQ(t.field("KEP").value().toByteArray(), emf); // the same bytes
        }
        TPicture back;
        ASSERT_EQ(rlib::LoadPictureFromField(t.field("KEP"), back), c.readBack);
        ASSERT_EQ(back.image().size(), QSize(200, 150));
        // Pixel (70, 50) is near the middle of the box, far from edges where JPEG would smear the
        // colour.
        EXPECT_TRUE(isRed(back.image().pixel(70, 50)));
    }
    // A picture that is no metafile is stored as a bitmap when a metafile is asked for.
    ASSERT_TRUE(rlib::SavePictureToField(t.field("KEP"), TPicture(pic.image(), G::gtPNG), G::gtEMF));
    TPicture back;
    EXPECT_EQ(rlib::LoadPictureFromField(t.field("KEP"), back), G::gtBMP);
    // Drops the unposted row; the rest of the test works with files only.
    t.cancel();

    // Files: an .emf keeps its bytes both ways; another extension converts.
    QTemporaryDir dir;
    ASSERT_EQ(rlib::SavePictureToFile(pic, dir.filePath("tabla.emf"), G::gtEMF), G::gtEMF);
    QFile f(dir.filePath("tabla.emf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), emf);
    TPicture loaded;
    ASSERT_EQ(rlib::LoadPictureFromFile(loaded, dir.filePath("tabla.emf"), true), G::gtEMF);
    EXPECT_TRUE(loaded.isMetafile());
    ASSERT_EQ(rlib::SavePictureToFile(pic, dir.filePath("tabla.png"), G::gtPNG), G::gtPNG);
    // loaded still holds the metafile from the step before, so this also shows that a load
    // replaces it.
    ASSERT_EQ(rlib::LoadPictureFromFile(loaded, dir.filePath("tabla.png"), true), G::gtPNG);
    EXPECT_TRUE(isRed(loaded.image().pixel(70, 50)));
    EXPECT_EQ(modal.dialogCount, 0);

    // A damaged .emf file names what it should have been.
    QFile cut(dir.filePath("csonka.emf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(emf.left(emf.size() - 30));
    // Closing writes out what is still buffered; before that the loader could find a shorter file
    // than intended.
    cut.close();
    // Unlike a damaged blob in a field, which reads silently, a damaged file brings up a message
    // here.
    EXPECT_EQ(rlib::LoadPictureFromFile(loaded, cut.fileName(), true), G::gtError);
    EXPECT_TRUE(modal.showed("EMF"));
}

TEST(Metafile, TheViewDrawsItSharpAtAnyZoomAndTurn) {
    TPicture emf;
    ASSERT_EQ(rlib::DecodePicture(box(EmfWriter::picture200x150(), QRect(20, 20, 100, 60)), emf), G::gtEMF);
    // The bitmap is made from the metafile's own image, so both pictures show the same content and
    // differ only in how they are drawn.
    const TPicture bitmap(emf.image(), G::gtPNG);
    // At 400 % the box's left edge (picture x = 20) stands at x = 80 of the view.
    auto edgePixels = [](const TPicture& pic) {
        TrImageZoom view;
        view.resize(300, 300);
        view.setPicture(pic);
        view.setZoom(400);
        // The picture is 800 x 600 at this zoom and overfills the view. Row 200 is picture y = 200
        // / 4 = 50, inside the box, so the scan from x = 70 to 89 crosses its left edge from white
        // to red.
        const QImage img = painted(view);
        int between = 0;
        for (int x = 70; x < 90; ++x)
            between += !isRed(img.pixel(x, 200)) && !isWhite(img.pixel(x, 200));
        return between;
    };
    // One mixed pixel is allowed, for an edge that is smoothed but not blurred.
    EXPECT_LE(edgePixels(emf), 1);
    EXPECT_GE(edgePixels(bitmap), 2); // a stretched bitmap blurs: the measure tells them apart

    // Turned, zoomed and scrolled, the metafile lands where its bitmap does.
    struct Case {
        TRotateType turn;
        int zoom;
        QPoint offset;
    };
    const Case cases[] = {{rt0, 100, {}},   {rt090, 100, {}},       {rt180, 100, {}},
                          {rt270, 100, {}}, {rt090, 300, {40, 30}}, {rt270, 250, {25, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " zoom " << c.zoom);
        QImage shown[2];
        // Round 0 shows the metafile and round 1 the bitmap, each in a new view, so no zoom or
        // offset carries over.
        for (int i = 0; i < 2; ++i) {
            TrImageZoom view;
            view.resize(230, 230);
            view.setPicture(i == 0 ? emf : bitmap);
            view.setRotateType(c.turn);
            view.setZoom(c.zoom);
            view.SetZoomOffset(c.offset);
            shown[i] = painted(view);
        }
        // Pixels at the box's edges (blurred in the bitmap) are left out.
        auto kind = [](QRgb c) { return isRed(c) ? 1 : isWhite(c) ? 0 : -1; };
        // -1 stands for a pixel that is neither red nor white, and a comparison counts only if
        // both sides are 0 or more. Unpainted black is left out in the same way.
        int differ = 0, red = 0;
        for (int y = 0; y < 230; y += 5)
            for (int x = 0; x < 230; x += 5) {
                const int a = kind(shown[0].pixel(x, y)), b = kind(shown[1].pixel(x, y));
                red += a == 1;
                differ += a >= 0 && b >= 0 && a != b;
            }
        // Guards the next check: two views that both missed the box would agree everywhere.
        // Unturned at 100 % the box gives 100 / 5 x 60 / 5 = 240 red samples, well above 40.
        EXPECT_GT(red, 40);
        EXPECT_EQ(differ, 0);
    }
}

TEST(Metafile, ClipboardAndEditorKeepTheMetafile) {
    // Each dialog opened later is answered by the next function in modal.dialogs, so every answer
    // must be queued before its ShowImageEditor call.
    ScriptedModal modal;
    TPicture emf;
    ASSERT_EQ(rlib::DecodePicture(sign(), emf), G::gtEMF);
    TrImageZoom view;
    view.setPicture(emf);
    ASSERT_TRUE(view.CopyImageToClipboard());
    EXPECT_FALSE(QApplication::clipboard()->image().isNull()); // for programs that read no metafile
    // Pasting into a second view shows that the metafile came through the clipboard and wasn't
    // left over in the first.
    TrImageZoom other;
    ASSERT_TRUE(other.PasteImageFromClipboard());
    EXPECT_TRUE(other.Picture().isMetafile());
    EXPECT_EQ(other.Picture().metafile()->bytes(), sign());

    // OK without touching a bar keeps the metafile; a moved bar makes a bitmap.
    TPicture pic = emf;
    modal.dialogs.push_back([](QDialog& d) {
        // The cast is unchecked and relies on the editor's dialog being a TrImageEditForm.
        auto& f = static_cast<TrImageEditForm&>(d);
        EXPECT_TRUE(f.Img->Picture().isMetafile());
        // The click has to come before d.result() is read, as it is what closes the dialog with
        // OK.
        f.btOk->click();
        return d.result();
    });
    ASSERT_TRUE(ShowImageEditor(nullptr, &pic, nullptr, true, true));
    EXPECT_TRUE(pic.isMetafile());
    EXPECT_EQ(pic.metafile()->bytes(), sign());
    modal.dialogs.push_back([](QDialog& d) {
        auto& f = static_cast<TrImageEditForm&>(d);
        // pic is still a metafile after the first round, so the bitmap found below comes from this
        // moved bar alone.
        f.trBrAll->setValue(20);
        f.btOk->click();
        return d.result();
    });
    ASSERT_TRUE(ShowImageEditor(nullptr, &pic, nullptr, true, true));
    EXPECT_FALSE(pic.isMetafile());
    EXPECT_EQ(pic.graphic(), G::gtBMP);
    EXPECT_EQ(pic.image().size(), QSize(200, 150));
}

TEST(Metafile, TheDataAwareImageShowsAndConvertsIt) {
    db::MemTable t;
    t.addField("NEV", db::FieldType::String, 20);
    t.addField("KEP", db::FieldType::Blob);
    t.open();
    QWidget form;
    form.resize(500, 400);
    // The form is the parent and deletes the image. The table is declared before the form and so
    // outlives both.
    auto* img = new TrDBImage(&form);
    img->setGeometry(50, 50, 200, 150);
    img->setDataField("KEP");
    img->setDataSource(&t);
    const QByteArray emf = sign();
    // The damaged row is added last and is therefore the current one after the loop, which the
    // next two checks rely on.
    for (const auto& [name, bytes] :
         {std::pair{"tabla", emf}, std::pair{"csonka", emf.left(emf.size() - 30)}}) {
        t.append();
        t.field("NEV").setValue(name);
        t.field("KEP").setValue(bytes);
        t.post();
    }
    EXPECT_EQ(img->ImgGraphicType(), G::gtError);
    EXPECT_EQ(img->BackgroundText(), QString::fromUtf8("(sérült)"));
    // Moving the table is enough: the image follows its data source to the readable row.
    t.first();
    EXPECT_EQ(img->ImgGraphicType(), G::gtEMF);
    EXPECT_TRUE(img->BackgroundText().isEmpty());
    EXPECT_TRUE(img->PictureInfo().startsWith("EMF: 200 x 150"));
    const QImage shown = painted(*img);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += isRed(shown.pixel(x, y));
    // The box has 100 x 60 = 6000 pixels, so 5000 leaves room for edge pixels of a mixed colour.
    EXPECT_GT(red, 5000);
    EXPECT_EQ(t.field("KEP").value().toByteArray(), emf); // shown, not rewritten

    ShownTexts modal;
    // The conversion meets the damaged row too and still must not open a dialog. The check below
    // reads the current row, which has to be the readable one.
    img->ConvertRecords(false, G::gtJPG);
    TPicture back;
    ASSERT_EQ(rlib::LoadPictureFromField(t.field("KEP"), back), G::gtJPG);
    EXPECT_TRUE(isRed(back.image().pixel(70, 50)));
    EXPECT_EQ(modal.dialogCount, 0);
}
