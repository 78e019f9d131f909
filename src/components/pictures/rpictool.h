#pragma once
// Colour names, cell painting (gradients, value bars, status indicators) and
// pictures: drawing, fitting, bilinear resizing and turning bitmaps, and
// reading and writing pictures in blob fields, streams and files by kind.
// A "bitmap" here is a QImage; a TPicture is a decoded picture that remembers
// the kind of graphic it came from, so that a JPEG stays a JPEG.
#include "components/tcolor.h"
#include "components/zelkcompconfig.h"
#include "platform/db/dataset.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QIODevice;
class QPainter;
class QWidget;

enum class TrGraphicType : quint8 { gtNone, gtError, gtBMP, gtJPG, gtPNG, gtEMF, gtOther };

struct TColorDefMap {
    TColor Value;
    QString Name;
    QString LocalizedName;
};

namespace rlib {
class Metafile;
}

class TPicture {
  public:
    TPicture() = default;
    TPicture(const QImage& image, TrGraphicType graphic) { assign(image, graphic); }

    bool isEmpty() const { return m_image.isNull() || m_image.width() == 0; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    // The picture as a bitmap; a metafile drawn at its own size.
    const QImage& image() const { return m_image; }
    // The kind of graphic object held: gtBMP, gtJPG, gtPNG or gtEMF; gtNone when empty.
    TrGraphicType graphic() const;
    // A bitmap; a metafile graphic becomes a BMP.
    void assign(const QImage& image, TrGraphicType graphic);
    void assignMetafile(std::shared_ptr<const rlib::Metafile> metafile);
    bool isMetafile() const { return bool(m_metafile); }
    const std::shared_ptr<const rlib::Metafile>& metafile() const { return m_metafile; }
    // The part source (in the picture's pixels) drawn into an image of the
    // target size: a metafile from its drawing, without blur; a bitmap scaled smoothly.
    QImage rendered(const QRectF& source, const QSize& target) const;
    void clear();
    bool operator==(const TPicture& o) const {
        return m_image == o.m_image && graphic() == o.graphic() && m_metafile == o.m_metafile;
    }

  private:
    QImage m_image;
    TrGraphicType m_graphic = TrGraphicType::gtBMP;
    std::shared_ptr<const rlib::Metafile> m_metafile;
};

namespace rlib {

// Round as the library's arithmetic does: halves to even.
int RoundEven(double v);

// --- colour table
const std::array<TColorDefMap, 21>& ColorDefMaps();
// "None", "Error", "BMP", "JPG", "PNG", "EMF", "Other".
QString GraphicTypeName(TrGraphicType kind);
// Clears the lists and adds entries 0-15, then 16-19 with the extended
// colours, then 20 with the choose entry; indexes receives each item's table
// index. Returns the item count.
int GetColorListItems(QStringList& items, QList<int>& indexes, bool withExtended, bool withChoose,
                      bool localized);
TColor ColorDefColor(int index);                 // clNone outside 0..20
QString ColorDefName(int index, bool localized); // empty outside 0..20
int FindColorDef(TColor color);                  // exact value; -1 when none
int FindColorDefName(const QString& name);       // any case; -1 when none
// The table name, else "$" and the RGB value in 8 hex digits.
QString ColorToDefName(TColor color, bool localized);
// A table name, else a number ("$" = hexadecimal), else clNone.
TColor DefNameToColor(const QString& text);

// --- painting (rectangles are QRects; a colour of clNone takes the default)
void DrawGradient(QPainter& p, const QRect& r, TColor start, TColor end, bool vertical, int bands);
void DrawGradient(QPainter& p, const QRect& r, TColor start, TColor end);
// Returns the filled fraction 0..1.
double DrawDataBar(QPainter& p, const QRect& r, double value, double minimum, double maximum,
                   TColor colorFrom = clNone, TColor colorTo = clNone);
void DrawStatusBar(QPainter& p, const QRect& r, int value, int steps, TrStatusBarType style,
                   TColor colorOff = clNone, TColor colorOn = clNone);
void MakeSquareRect(QRect& r);
// The rectangle of step i (1..10) moving from start to target.
QRect AnimateStepRect(const QRect& start, const QRect& target, int step);
// Moves and resizes the control to the target in 10 steps 10 ms apart, driven
// by a timer (the caller goes on at once); done runs after the last step.
void AnimateBoundsRect(QWidget* control, const QRect& target, std::function<void()> done = {});

// --- bitmaps and pictures
QImage PictureToBitmap(const TPicture& picture);
void DrawBitmap(QPainter& p, const QRect& r, const QImage& bitmap, bool stretch = false,
                bool transparent = false);
void DrawBitmapCentered(QPainter& p, const QRect& r, const QImage& bitmap, bool transparent);
void DrawPicture(QPainter& p, const QRect& r, const TPicture& picture, bool stretch, bool transparent);
void TileBitmap(QPainter& p, const QRect& r, const QImage& bitmap);
void TilePicture(QPainter& p, const QRect& r, const TPicture& picture, bool transparent);
// The size a bitmap of w x h takes when fitted into the box keeping its
// proportions (a limit of 0 = none; without enlarge only ever smaller); each
// side stays at least 1.
QSize FitSize(int w, int h, int maxWidth, int maxHeight, bool enlarge);
// Fits the bitmap in place; true when it changed. An empty bitmap stays.
bool ResizeBitmap(QImage& bitmap, int maxWidth, int maxHeight, bool enlarge);
// Bilinear resize in 16.16 fixed point into the destination's size; the
// destination becomes a 24-bit image of that size.
void SmoothResize(const QImage& source, QImage& destination);
QImage SmoothResized(const QImage& source, int width, int height);
// The whole picture at the size: a metafile drawn afresh, a bitmap resized bilinearly.
QImage PictureAtSize(const TPicture& picture, const QSize& size);
void ResizePicture(TPicture& picture, int maxWidth, int maxHeight, bool enlarge);
// Turns clockwise by the angle in degrees; pixels from outside become white.
void RotateBitmap(QImage& bitmap, double angle);
void RotateBitmap(const QImage& source, QImage& destination, double angle);
QIcon BitmapToIcon(const QImage& bitmap, int size);
inline bool JPEGAvailable() {
    return true;
}
inline bool GraphicTypeValid(TrGraphicType kind) {
    return kind > TrGraphicType::gtError;
}

// --- blob fields, streams and files
// Decodes bytes as BMP, JPEG, PNG and metafile in turn. Empty bytes give
// gtNone, anything unreadable (a damaged metafile too) gtError.
TrGraphicType DecodePicture(const QByteArray& bytes, TPicture& picture);
TrGraphicType LoadPictureFromField(const db::Field& field, TPicture& picture);
TrGraphicType LoadBitmapFromField(const db::Field& field, QImage& bitmap);
// The bytes a picture is stored as in the kind (empty for a cleared field);
// throws ELibError "Rossz képformátum." for gtError. written is the kind the
// bytes hold.
QByteArray EncodePicture(const TPicture& picture, TrGraphicType kind, int quality, bool forField,
                         TrGraphicType* written = nullptr);
// Writes the field (which the caller put into edit state) through write, or
// directly when write is empty; errors are shown and give false, and the
// field keeps its content.
bool SavePictureToField(const db::Field& field, const TPicture& picture, TrGraphicType kind,
                        int quality = 100, const std::function<bool(const QVariant&)>& write = {});
TrGraphicType SavePictureToStream(const TPicture& picture, QIODevice& stream, TrGraphicType kind,
                                  int quality = 100);
// The old file stays whole unless the new one is written completely.
TrGraphicType SavePictureToFile(const TPicture& picture, const QString& fileName, TrGraphicType kind);
TrGraphicType LoadPictureFromFile(TPicture& picture, const QString& fileName, bool showErrors);
QString PictureFileFilter(bool allFormatsFirst);
// The "a|*.x|b|*.y" filter as a Qt dialog filter ("a (*.x);;b (*.y)").
QString QtFileFilter(const QString& filter);
QString GraphicTypeExt(TrGraphicType kind);
TrGraphicType GraphicTypeFromFileName(const QString& fileName);
TrGraphicType ExecuteOpenPictureDialog(TPicture& picture, const QString& initialDir,
                                       TrGraphicType defaultKind);
TrGraphicType ExecuteSavePictureDialog(const TPicture& picture, const QString& initialDir,
                                       TrGraphicType defaultKind);

} // namespace rlib
