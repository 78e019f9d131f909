// Picture tools: colour names, fitting, bilinear resizing and turning of
// bitmaps, cell painting, and pictures in blob fields and files.
#include "components/pictures/rpictool.h"
#include "platform/db/memtable.h"
#include "shown_texts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using G = TrGraphicType;

// The buffer writes straight into out, so the bytes are there as soon as save returns.
QByteArray encoded(const QImage& img, const char* format) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

// Neighbouring pixels differ in every channel, so a shifted row or column shows. Pixel (7, 5), for
// example, is (259 mod 256, 265 mod 256, 12) = (3, 9, 12).
QImage sample(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x + y) % 256));
    return img;
}

// Builds 88 bytes with the header's record type 1 and the signature at offset 40, and zeros
// elsewhere. That is enough to be recognised as a metafile but not to be read as one. The
// replacement has the same four bytes of length, so nothing shifts.
QByteArray metafileHeader() {
    QByteArray b(88, '\0');
    b[0] = 1;
    b.replace(40, 4, " EMF");
    return b;
}

TEST(ColourNames, BothWays) {
    using namespace rlib;
    // Colour values hold blue in the high byte and red in the low one, so 0xFF0000 is blue. A
    // colour without a name is written as $ and eight hex digits.
    EXPECT_EQ(ColorToDefName(0xFF0000, true), QString::fromUtf8("Kék"));
    EXPECT_EQ(ColorToDefName(0x123456, true), "$00123456");
    // The name is found although its first letter is in lower case here.
    EXPECT_EQ(DefNameToColor(QString::fromUtf8("kék")), 0xFF0000);
    EXPECT_EQ(DefNameToColor(QString::fromUtf8("ŐSZI")), clNone);
    EXPECT_EQ(DefNameToColor("$00A0B0C0"), 0xA0B0C0);
    // Plain digits are read as a decimal number, while the $ form above is hexadecimal.
    EXPECT_EQ(DefNameToColor("255"), 255);
    EXPECT_EQ(DefNameToColor(ColorToDefName(0x0A0B0C, false)), 0x0A0B0C);
    // The entry for clNone has index 20. An index past it gives clNone as well, and a negative one
    // an empty name, so neither needs a check by the caller.
    EXPECT_EQ(FindColorDef(clNone), 20);
    EXPECT_EQ(ColorDefColor(21), clNone);
    EXPECT_EQ(ColorDefName(-1, true), "");

    QStringList items;
    QList<int> indexes;
    EXPECT_EQ(GetColorListItems(items, indexes, false, false, true), 16);
    // The 21 entries are numbered from 0, so the last index is 20.
    EXPECT_EQ(GetColorListItems(items, indexes, true, true, false), 21);
    EXPECT_EQ(items.last(), QString::fromUtf8("Válsztható..."));
    EXPECT_EQ(indexes.last(), 20);
    EXPECT_EQ(items[4], QString::fromUtf8("Tengerészkék"));
}

TEST(Bitmaps, ResizeBitmapFitsTheBox) {
    struct Case {
        const char* name;
        int w, h, maxW, maxH;
        bool enlarge;
        int ew, eh;
    };
    // A limit of 0 leaves that side free. 400 x 200 in a square of 100 is scaled by 100 / 400 to
    // 100 x 50. With a height limit of 60, 50 x 20 grows by 60 / 20 = 3 to 150 x 60. The column of
    // 5000 shrinks to a fifth, which would make its width 0.2, and is held at 1.
    const Case cases[] = {
        {"no limits", 400, 200, 0, 0, false, 400, 200},
        {"smaller into a square", 400, 200, 100, 100, false, 100, 50},
        {"small stays without enlarge", 50, 20, 100, 0, false, 50, 20},
        {"small grows with enlarge", 50, 20, 100, 0, true, 100, 40},
        {"height limit only, enlarge", 50, 20, 0, 60, true, 150, 60},
        {"a one-pixel column still shrinks", 1, 1500, 1000, 1000, false, 1, 1000},
        {"a thin column keeps one pixel", 1, 5000, 1000, 1000, false, 1, 1000},
        {"a thin row keeps one pixel", 5000, 1, 1000, 1000, false, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img = sample(c.w, c.h);
        rlib::ResizeBitmap(img, c.maxW, c.maxH, c.enlarge);
        EXPECT_EQ(img.size(), QSize(c.ew, c.eh));
    }
    // A null image and one of size 0 x 0 are both refused with false, even when enlarging is
    // allowed.
    QImage empty;
    EXPECT_FALSE(rlib::ResizeBitmap(empty, 100, 100, true));
    QImage none(0, 0, QImage::Format_RGB32);
    EXPECT_FALSE(rlib::ResizeBitmap(none, 100, 100, true));
}

TEST(Bitmaps, SmoothResizeArithmetic) {
    const QImage src = sample(40, 30);
    // With equal sizes no pixel may be mixed with its neighbour; the only change is the target's
    // layout of three bytes a pixel.
    QImage same(40, 30, QImage::Format_RGB888);
    rlib::SmoothResize(src, same);
    EXPECT_EQ(same, src.convertToFormat(QImage::Format_RGB888));

    // 16.16 weights: a black and a white pixel spread over three; a source one
    // pixel high reads its only row with the weight of the missing one at 0.
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(0, 0, 0));
    two.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage three = rlib::SmoothResized(two, 3, 1);
    EXPECT_EQ(three.format(), QImage::Format_RGB888);
    EXPECT_EQ(qRed(three.pixel(0, 0)), 0);
    // The middle pixel takes a third of the white one: 255 x 21845 = 5570475, and shr 16 cuts this
    // to 84, just short of 85. A rounded result would fail here.
    EXPECT_EQ(qRed(three.pixel(1, 0)), 84);
    EXPECT_EQ(qGreen(three.pixel(2, 0)), 170); // (255 x 43690 + 255 x 1) shr 16

    // Both source layouts give the same result; enlarging a narrow source stays inside it.
    const QImage big = rlib::SmoothResized(sample(3, 2), 700, 5);
    EXPECT_EQ(big, rlib::SmoothResized(sample(3, 2).convertToFormat(QImage::Format_RGB888), 700, 5));
    // A source of one pixel has no right or lower neighbour to mix with, so its colour must fill
    // the whole target, down to the last corner.
    const QImage one = rlib::SmoothResized(sample(1, 1), 4, 4);
    EXPECT_EQ(one.pixel(3, 3), sample(1, 1).pixel(0, 0));
}

TEST(Bitmaps, RotateTurnsClockwise) {
    QImage src(3, 2, QImage::Format_RGB32);
    // The red values 1, 2 and 3 number the top row's pixels, so each can be found again after a
    // turn.
    const QRgb top[3] = {qRgb(1, 0, 0), qRgb(2, 0, 0), qRgb(3, 0, 0)};
    for (int x = 0; x < 3; ++x) {
        src.setPixel(x, 0, top[x]);
        src.setPixel(x, 1, qRgb(0, 9, x));
    }
    QImage r90;
    rlib::RotateBitmap(src, r90, 90);
    // A quarter turn swaps width and height. The size is asserted first because the loop reads
    // pixels up to (1, 2).
    ASSERT_EQ(r90.size(), QSize(2, 3));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(r90.pixel(1, y), top[y]) << y; // the top row became the right column
    QImage r180 = src;
    // This overload turns the image in place. Half a turn sends (2, 0) to (0, 1), so the last
    // pixel of the top row starts the bottom row.
    rlib::RotateBitmap(r180, 180);
    EXPECT_EQ(r180.pixel(0, 1), top[2]);
    QImage r360 = src;
    rlib::RotateBitmap(r360, 360);
    EXPECT_EQ(r360, src);
    QImage r45 = sample(20, 20);
    rlib::RotateBitmap(r45, 45);
    // A square of 20 has a diagonal of about 28, so the result must be larger to hold the turned
    // picture. The corners that this adds are filled with white.
    EXPECT_GT(r45.width(), 20);
    EXPECT_EQ(r45.pixel(0, 0), qRgb(255, 255, 255)); // outside the source: white
}

// None of the painters below is asked for magenta, so a magenta pixel is one they left alone.
QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    return img;
}

TEST(CellPainting, DataBarAndStatusIndicator) {
    const QRgb magenta = QColor(Qt::magenta).rgb();
    {
        QImage img = canvas(52, 10);
        QPainter p(&img);
        // The numbers after the rectangle are the value, the minimum and the maximum. Here the
        // range from 3 to 3 is empty, and below the value 1 lies under the minimum 3. Both return
        // 0 and draw nothing.
        EXPECT_EQ(rlib::DrawDataBar(p, img.rect(), 5, 3, 3), 0.0);
        EXPECT_EQ(rlib::DrawDataBar(p, img.rect(), 1, 3, 10), 0.0);
        // The painter is ended before pixels are read, so that nothing is still drawing on the
        // image.
        p.end();
        EXPECT_EQ(img.pixel(10, 5), magenta);
    }
    {
        QImage img = canvas(52, 10);
        QPainter p(&img);
        // The value 50 is above the maximum 10 and is held at a share of 1.0. The full bar covers
        // x 1 to 50 and y 1 to 8 of the 52 x 10 canvas.
        EXPECT_EQ(rlib::DrawDataBar(p, img.rect(), 50, 0, 10, clRed, clRed), 1.0);
        p.end();
        EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));
        EXPECT_EQ(img.pixel(50, 8), qRgb(255, 0, 0));
        EXPECT_EQ(img.pixel(0, 0), magenta); // one pixel margin
        EXPECT_EQ(img.pixel(51, 5), magenta);
    }
    {
        // 3 of 5 dots: the first three on, the last two off.
        QImage img = canvas(52, 12);
        QPainter p(&img);
        rlib::DrawStatusBar(p, img.rect(), 3, 5, sbtDots, clSilver, clTeal);
        p.end();
        // The 50 pixels inside the margin give each dot 10. Dot i starts at 1 + 10i and is probed
        // 4 pixels further on, at x = 5, 15, 25, 35 and 45.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(img.pixel(1 + i * 10 + 4, 6), i < 3 ? qRgb(0, 128, 128) : qRgb(192, 192, 192)) << i;
    }
    {
        QImage img = canvas(30, 30);
        QPainter p(&img);
        // With 0 of 4 steps reached, the centre of the pie shows the silver of the part that is
        // off.
        rlib::DrawStatusBar(p, img.rect(), 0, 4, sbtPie);
        rlib::DrawStatusBar(p, QRect(0, 0, 5, 5), 2, 0, sbtDots); // no steps: nothing
        p.end();
        EXPECT_EQ(img.pixel(15, 15), qRgb(192, 192, 192));
        EXPECT_EQ(img.pixel(1, 1), magenta);
    }
    {
        // 100 bands over 10 pixels become 10 bands: each pixel one step of the ramp.
        QImage img = canvas(10, 4);
        QPainter p(&img);
        rlib::DrawGradient(p, img.rect(), clBlack, rgbColor(100, 0, 0));
        p.end();
        EXPECT_EQ(qRed(img.pixel(0, 0)), 0);
        // The last of the 10 bands has 100 x 9 / 10 = 90, so the end colour itself is not reached.
        EXPECT_EQ(qRed(img.pixel(9, 3)), 90);
    }
}

// Each test starts with a new table holding one posted row whose picture field is null. The tests
// call edit themselves before they write. kep() looks the field up anew at every call.
class PictureBlobs : public ::testing::Test {
  protected:
    db::MemTable t;
    void SetUp() override {
        t.addField("NEV", db::FieldType::String, 20);
        t.addField("KEP", db::FieldType::Blob);
        t.open();
        t.append();
        t.field("NEV").setValue("alma");
        t.post();
    }
    db::Field kep() { return t.field("KEP"); }
};

TEST_F(PictureBlobs, KindsReadSilently) {
    ShownTexts modal;
    // The bytes differ from run to run. Three thousand of them are more than a signature, so the
    // decoder has something to reject beyond a short input.
    QByteArray random(3000, '\0');
    for (char& c : random)
        c = char(QRandomGenerator::global()->bounded(256));
    const QByteArray png = encoded(sample(30, 20), "PNG");
    const QByteArray jpg = encoded(sample(30, 20), "JPEG");
    struct Case {
        const char* name;
        QVariant value;
        G kind;
    };
    const Case cases[] = {
        {"null", QVariant(), G::gtNone},
        {"PNG", png, G::gtPNG},
        {"JPEG", jpg, G::gtJPG},
        {"BMP", encoded(sample(5, 5), "BMP"), G::gtBMP},
        {"metafile header without records", metafileHeader(), G::gtError},
        {"random bytes", random, G::gtError},
        {"cut-off PNG", png.left(png.size() / 2), G::gtError},
        {"cut-off JPEG", jpg.left(jpg.size() / 2), G::gtError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case goes through edit and post on the same row, so each value replaces the one
        // before it.
        t.edit();
        kep().setValue(c.value);
        t.post();
        TPicture pic(sample(2, 2), G::gtBMP);
        EXPECT_EQ(rlib::LoadPictureFromField(kep(), pic), c.kind);
        if (rlib::GraphicTypeValid(c.kind)) {
            // The BMP sample is 5 pixels wide and the others 30. Both differ from the starting
            // width of 2, so an unchanged picture can't pass as a loaded one.
            EXPECT_EQ(pic.width(), c.kind == G::gtBMP ? 5 : 30);
        }
        if (c.kind == G::gtNone) {
            EXPECT_EQ(pic.width(), 2); // a null field leaves the picture
        }
    }
    EXPECT_EQ(modal.dialogCount, 0);
}

TEST_F(PictureBlobs, WritingByKind) {
    ShownTexts modal;
    const TPicture pic(sample(30, 20), G::gtPNG);
    // The row stays in editing for the whole test, and the fields are read back without a post.
    t.edit();
    struct Case {
        const char* name;
        G kind;
        G readBack;
    };
    const Case cases[] = {
        {"metafile is stored as BMP", G::gtEMF, G::gtBMP},
        {"other is stored as BMP", G::gtOther, G::gtBMP},
        {"JPEG", G::gtJPG, G::gtJPG},
        {"PNG", G::gtPNG, G::gtPNG},
        {"none clears", G::gtNone, G::gtNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(rlib::SavePictureToField(kep(), pic, c.kind));
        TPicture back;
        EXPECT_EQ(rlib::LoadPictureFromField(kep(), back), c.readBack);
    }
    // A picture is stored first so that the clearing by an empty one has something to remove.
    EXPECT_TRUE(rlib::SavePictureToField(kep(), pic, G::gtBMP));
    EXPECT_TRUE(rlib::SavePictureToField(kep(), TPicture(), G::gtJPG)); // an empty picture clears
    EXPECT_TRUE(kep().isNull());

    // The PNG is stored without a message. The refused write after it must bring up one and leave
    // these bytes in place.
    EXPECT_TRUE(rlib::SavePictureToField(kep(), pic, G::gtPNG));
    EXPECT_EQ(modal.dialogCount, 0);
    EXPECT_FALSE(rlib::SavePictureToField(kep(), pic, G::gtError));
    EXPECT_TRUE(modal.showed(QString::fromUtf8("Rossz képformátum.")));
    TPicture back;
    EXPECT_EQ(rlib::LoadPictureFromField(kep(), back), G::gtPNG); // the field kept its picture

    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // gtOther keeps the picture's own kind, PNG here, while gtNone falls back to BMP. In a field
    // the same two kinds act differently: gtOther stores a BMP and gtNone clears.
    EXPECT_EQ(rlib::SavePictureToStream(pic, stream, G::gtOther), G::gtPNG); // its own format
    EXPECT_EQ(rlib::SavePictureToStream(pic, stream, G::gtNone), G::gtBMP);
}

TEST(PictureFiles, AFailedSaveKeepsTheOldFile) {
    ShownTexts modal;
    QTemporaryDir dir;
    const QString name = dir.filePath("kep.png");
    const TPicture old(sample(10, 10), G::gtPNG);
    ASSERT_EQ(rlib::SavePictureToFile(old, name, G::gtPNG), G::gtPNG);
    // A successful save also records its file name in the global configuration.
    EXPECT_EQ(GlobalCfg().rDBToolCfg.rpictool_LastFileName, name);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // The file is closed so that it can be opened afresh below and read from its start.
    f.close();
    const TPicture next(sample(40, 40), G::gtPNG);

    // A kind that cannot be written.
    EXPECT_EQ(rlib::SavePictureToFile(next, name, G::gtError), G::gtNone);
    // A folder that takes no new file (as root permissions do not stop the
    // write, the folder is then replaced by a path below a plain file).
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(dir.filePath("probe"));
    // Creating a file is the test itself: if it works in spite of the permissions, they don't hold
    // for this user and the other way to fail is needed.
    const bool folderWritable = probe.open(QIODevice::WriteOnly);
    probe.remove();
    // name is a plain file, so nothing can be created at name + "/x.png", whatever the user's
    // rights.
    EXPECT_EQ(rlib::SavePictureToFile(next, folderWritable ? name + "/x.png" : name, G::gtPNG), G::gtNone);
    // The right to write is given back so that the temporary folder can be removed when dir goes
    // out of scope.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // One message for each of the two failed saves.
    EXPECT_EQ(modal.dialogCount, 2);
    EXPECT_TRUE(modal.showed(QString::fromUtf8("Rossz képformátum.")));
}

TEST(PictureFiles, ReadingFilesByExtension) {
    ShownTexts modal;
    QTemporaryDir dir;
    // The file is closed when f goes out of scope, before the caller gets to use the returned
    // path.
    auto write = [&](const char* file, const QByteArray& bytes) {
        QFile f(dir.filePath(file));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(file);
    };
    const QByteArray jpg = encoded(sample(30, 20), "JPEG");
    struct Case {
        const char* file;
        QByteArray bytes;
        G kind;
        const char* message;
    };
    // The kind follows the extension and not the contents: PNG bytes in c.gif load well but are
    // reported as gtOther. The case of the letters in the extension doesn't matter. A null message
    // means that the load must be silent.
    const Case cases[] = {
        {"a.JPEG", jpg, G::gtJPG, nullptr},
        {"b.png", encoded(sample(3, 3), "PNG"), G::gtPNG, nullptr},
        {"c.gif", encoded(sample(3, 3), "PNG"), G::gtOther, nullptr},
        {"d.jpg", jpg.left(200), G::gtError, "nem olvasható"},
        {"e.emf", metafileHeader(), G::gtError, "EMF"},
        {"f.dat", QByteArray("not a picture"), G::gtError, "Ismeretlen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, as the texts would otherwise pile up and an earlier message could
        // satisfy a later check.
        modal.shown.clear();
        TPicture pic(sample(2, 2), G::gtBMP);
        EXPECT_EQ(rlib::LoadPictureFromFile(pic, write(c.file, c.bytes), true), c.kind);
        if (c.message)
            EXPECT_TRUE(modal.showed(QString::fromUtf8(c.message)));
        else
            EXPECT_TRUE(modal.shown.isEmpty());
        if (c.kind == G::gtError) {
            EXPECT_EQ(pic.width(), 2); // the picture is left as it was
        }
    }
    modal.shown.clear();
    TPicture pic;
    EXPECT_EQ(rlib::LoadPictureFromFile(pic, dir.filePath("nincs.png"), true), G::gtError);
    EXPECT_TRUE(modal.shown.isEmpty()); // a missing file is silent

    using rlib::GraphicTypeFromFileName;
    EXPECT_EQ(GraphicTypeFromFileName("X.Jpeg"), G::gtJPG);
    // A name without an extension gives gtOther and not an error.
    EXPECT_EQ(GraphicTypeFromFileName("x"), G::gtOther);
    EXPECT_EQ(rlib::PictureFileFilter(false),
              QString::fromUtf8(
                  "Képfájl (*.bmp)|*.bmp|Jpeg fájl (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG fájl (*.png)|*.png"));
    EXPECT_TRUE(rlib::PictureFileFilter(true).startsWith(
        QString::fromUtf8("Graphikus formátumok (*.bmp;*.jpg;*.jpeg;*.png)|")));
}

TEST(PictureFiles, SaveDialogWritesTheKindOfTheExtension) {
    ScriptedModal modal;
    QTemporaryDir dir;
    // The names answer the file dialogs in the order they were queued; the second has no extension
    // on purpose.
    modal.files.push_back(dir.filePath("kep.png"));
    modal.files.push_back(dir.filePath("kep2"));
    const TPicture pic(sample(8, 8), G::gtBMP);
    // The extension typed wins over the kind asked for: kep.png is written as PNG although JPEG
    // was passed. For kep2 the JPEG holds, and .jpg is added to the name, which is why it is read
    // back as kep2.jpg.
    EXPECT_EQ(rlib::ExecuteSavePictureDialog(pic, dir.path(), G::gtJPG), G::gtPNG);
    EXPECT_EQ(rlib::ExecuteSavePictureDialog(pic, dir.path(), G::gtJPG), G::gtJPG);
    TPicture back;
    EXPECT_EQ(rlib::LoadPictureFromFile(back, dir.filePath("kep.png"), false), G::gtPNG);
    EXPECT_EQ(rlib::LoadPictureFromFile(back, dir.filePath("kep2.jpg"), false), G::gtJPG);
    // An empty name stands for a dialog that was cancelled, and gives gtNone.
    modal.files.push_back(QString());
    EXPECT_EQ(rlib::ExecuteOpenPictureDialog(back, dir.path(), G::gtJPG), G::gtNone);
}

} // namespace
