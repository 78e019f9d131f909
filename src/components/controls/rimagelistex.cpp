/*
 * Keeps images in cells of one common size, scales them for the screen and stores them in a packed
 * file. Add brings each image to the cell size and one pixel format, and the other methods rely on
 * that. Loaded takes the external file first and then copies the list into m_original, from which
 * ResizeImages builds each new size. EncodeImages and DecodeImages define the file content, which
 * SaveExternalFile and LoadExternalFile pack and unpack.
 */
#include "components/controls/rimagelistex.h"

#include "components/liberror.h"
#include "components/propsave/zcompress.h"
#include "components/rtools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>

namespace {

// An image larger than the cell gets a negative position: 20 pixels in a cell of 16 start at -2
// and lose 2 on each side.
QImage cellImage(const QImage& image, const QSize& size) {
    QImage cell(size, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    // Centred and clipped, never stretched.
    p.drawImage(QPoint((size.width() - image.width()) / 2, (size.height() - image.height()) / 2), image);
    return cell;
}

void putU32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The position moves on only after a successful read; false means that fewer than four bytes are
// left.
bool getU32(const QByteArray& in, qsizetype& pos, quint32& v) {
    if (pos + 4 > in.size()) return false;
    v = qFromLittleEndian<quint32>(in.constData() + pos);
    pos += 4;
    return true;
}

const char* const kWriteError = "Failed to write ImageList data to stream";
const char* const kReadError = "Failed to read ImageList data from stream";

} // namespace

TrImageList::TrImageList(QObject* owner, int width, int height)
    : QObject(owner), m_size(std::max(width, 1), std::max(height, 1)) {}

void TrImageList::SetSize(int width, int height) {
    // Sizes below 1 become 1. The images go even if the size is the same, which
    // StoreAsOriginalImages uses to empty its old copy.
    m_size = QSize(std::max(width, 1), std::max(height, 1));
    m_images.clear();
    emit changed();
}

int TrImageList::Add(const QImage& image) {
    // A null image also ends up in a cell, a fully transparent one, so the numbering of later
    // images does not shift.
    if (image.size() == m_size)
        m_images.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    else
        m_images.push_back(cellImage(image, m_size));
    emit changed();
    return Count() - 1;
}

void TrImageList::Clear() {
    m_images.clear();
    emit changed();
}

QImage TrImageList::Image(int index) const {
    // An index out of range gives a null image, which Icon turns into an empty icon.
    if (index < 0 || index >= Count()) return QImage();
    return m_images[size_t(index)];
}

QIcon TrImageList::Icon(int index) const {
    const QImage img = Image(index);
    if (img.isNull()) return QIcon();
    QIcon icon;
    const QPixmap pm = QPixmap::fromImage(img);
    icon.addPixmap(pm, QIcon::Normal);
    // With a pixmap of its own for the disabled state, QIcon does not generate a greyed one.
    icon.addPixmap(pm, QIcon::Disabled);
    return icon;
}

TrImageListEx::TrImageListEx(QObject* owner, int width, int height)
    : TrImageList(owner, width, height), m_original(nullptr, width, height) {}

void TrImageListEx::Loaded() {
    // The file has to be read before the copy is taken, or m_original would miss its images. If
    // reading throws, no copy is made.
    if (StoreToExternalFile) LoadExternalFile();
    StoreAsOriginalImages();
}

// Images added after this call are missing from m_original and vanish at the next ResizeImages
// that changes the size.
void TrImageListEx::StoreAsOriginalImages() {
    m_original.SetSize(Width(), Height());
    for (const QImage& img : m_images)
        m_original.Add(img);
}

void TrImageListEx::ResizeImages(double scaleRatio) {
    // Written as a negation so that NaN is turned away too, along with zero and negative ratios.
    if (!(scaleRatio > 0) || !std::isfinite(scaleRatio)) return;
    // Measured from the loaded size, so ratios do not multiply: 16 pixels at 1.5 give 24, and a
    // later 2 gives 32, not 48.
    const int w = std::max(1, int(std::lround(m_original.Width() * scaleRatio)));
    const int h = std::max(1, int(std::lround(m_original.Height() * scaleRatio)));
    if (w == Width() && h == Height()) return;
    const int previous = rlib::SetHourGlassCursor();
    const QSize size(w, h);
    std::vector<QImage> images;
    for (int i = 0; i < m_original.Count(); ++i) {
        const QImage src = m_original.Image(i);
        // With the default limit of 1.75, a ratio of 1.5 puts a 16-pixel image into a 24-pixel
        // cell with a margin of 4, while 2 enlarges it to 32.
        if (scaleRatio < MinScaleToResize)
            images.push_back(cellImage(src, size));
        else
            images.push_back(src.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // Size and images are replaced together and announced by a single signal; SetSize and Add
    // would send one for each step.
    m_size = size;
    m_images = std::move(images);
    emit changed();
    rlib::SetScreenCursor(previous);
}

QString TrImageListEx::ExternalFilePath() const {
    QString name = ExternalFileName;
    if (name.isEmpty()) {
        const QString owner = parent() ? parent()->objectName() : QString();
        // Owner "Main" and list "Icons" give "Main_Icons.rsc"; without an owner the name starts
        // with the underscore.
        name = owner + u'_' + objectName() + QStringLiteral(".rsc");
    }
    return rlib::AddTrailingSlash(rlib::GetExeFolder()) + name;
}

QByteArray TrImageListEx::EncodeImages(const TrImageList& list) {
    QByteArray out;
    putU32(out, quint32(list.Count()));
    putU32(out, quint32(list.Width()));
    putU32(out, quint32(list.Height()));
    for (int i = 0; i < list.Count(); ++i) {
        // Each PNG is written to its own buffer first, because its length has to go in front of
        // it.
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        list.Image(i).save(&buf, "PNG");
        putU32(out, quint32(png.size()));
        out += png;
    }
    return out;
}

bool TrImageListEx::DecodeImages(const QByteArray& bytes, TrImageList& list) {
    qsizetype pos = 0;
    quint32 count = 0, w = 0, h = 0;
    if (!getU32(bytes, pos, count) || !getU32(bytes, pos, w) || !getU32(bytes, pos, h)) return false;
    // Every image takes at least its length word: a count beyond that is damage.
    if (w == 0 || h == 0 || w > 4096 || h > 4096 || count > quint32(bytes.size() / 4)) return false;
    // Images are collected here first, so the list stays untouched when a later one turns out to
    // be damaged.
    std::vector<QImage> images;
    for (quint32 i = 0; i < count; ++i) {
        quint32 len = 0;
        // The length is checked against the bytes left, so the PNG reader never runs past the end.
        if (!getU32(bytes, pos, len) || len > quint32(bytes.size() - pos)) return false;
        QImage img;
        if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.constData() + pos), int(len), "PNG"))
            return false;
        pos += len;
        images.push_back(img);
    }
    list.SetSize(int(w), int(h));
    for (const QImage& img : images)
        list.Add(img);
    return true;
}

void TrImageListEx::SaveExternalFile() const {
    const QString path = ExternalFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw ELibError(QString::fromLatin1(kWriteError));
    const QByteArray packed = rlib::zcompressBytes(EncodeImages(*this));
    // QSaveFile replaces the old file only at commit, so a failed write leaves the previous one in
    // place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(packed) != packed.size() || !f.commit())
        throw ELibError(QString::fromLatin1(kWriteError));
}

void TrImageListEx::LoadExternalFile() {
    QFile f(ExternalFilePath());
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) throw ELibError(QString::fromLatin1(kReadError));
    const auto bytes = rlib::zdecompressBytes(f.readAll());
    if (!bytes) throw ELibError(QString::fromLatin1(kReadError));
    // Content that unpacks to nothing counts like a missing file: the list stays as it is.
    if (bytes->isEmpty()) return;
    if (!DecodeImages(*bytes, *this)) throw ELibError(QString::fromLatin1(kReadError));
}

#include "moc_rimagelistex.cpp"
