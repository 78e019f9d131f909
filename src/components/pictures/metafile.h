#pragma once
// Windows enhanced metafiles (EMF): their records are checked here, turned
// into SVG once by the emf2svg converter and drawn by Qt's SVG renderer, at
// the picture's own size or at any other, without blur.
//
// A metafile comes from a user (a blob field, a file, the clipboard), so the
// converter never sees it unchecked nor runs inside the program: it runs in a
// child process bounded in time and memory, and anything it cannot read, or
// that is too large, reads as a damaged picture.
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstddef>

#include <memory>
#include <mutex>

class QSvgRenderer;

namespace rlib {

// Larger files are refused unread.
inline constexpr qsizetype kMaxMetafileBytes = 16 * 1024 * 1024;
// The converter's SVG may not be larger than this.
inline constexpr qsizetype kMaxMetafileSvgBytes = 32 * 1024 * 1024;
// Longest side and largest area of a metafile's own size, in pixels.
inline constexpr int kMaxMetafileSide = 8192;
inline constexpr qint64 kMaxMetafileArea = 16 * 1024 * 1024;
// Wall-clock and processor seconds the converter may take.
inline constexpr int kMetafileSeconds = 4;

// What the header and the record walk of a metafile tell.
struct MetafileLayout {
    qsizetype length = 0; // the bytes up to the end of the end-of-file record
    quint32 records = 0;  // records up to and including the end-of-file record
    QSize size;           // the picture's own size in pixels
    QRectF viewBox;       // the part of the converter's drawing that is the picture
};

// True when the bytes begin with a metafile header (type 1, " EMF").
bool LooksLikeMetafile(const QByteArray& bytes);

// Checks the header and every record's size up to the end-of-file record
// and works out the picture's own size: the header's frame (in 0.01 mm, shown
// at 96 pixels an inch) when it covers at least half of the drawn bounds,
// else the bounds. False for a damaged, cut-off or oversized metafile.
bool CheckMetafile(const QByteArray& bytes, MetafileLayout& layout);

// The conversion run in the child process: the SVG of the bytes and its
// length, a result above 0 on success (emf2svg's own signature).
using MetafileConverter = int (*)(char* bytes, size_t size, char** svg, size_t* svgSize);

// The converter's SVG for checked bytes, run in a child process bounded in
// time (seconds), memory and output; empty when it failed, crashed or ran too
// long. Without a converter emf2svg runs.
QByteArray ConvertMetafileToSvg(const QByteArray& bytes, const MetafileLayout& layout,
                                MetafileConverter converter = nullptr, int seconds = kMetafileSeconds);

class Metafile {
  public:
    ~Metafile();
    // The metafile of the bytes, or none when they are not a readable one.
    // A metafile is converted once: the last ones read are kept by their bytes.
    static std::shared_ptr<const Metafile> read(const QByteArray& bytes);

    // The bytes as they were read (a metafile is stored unchanged).
    const QByteArray& bytes() const { return m_bytes; }
    const QByteArray& svg() const { return m_svg; }
    QSize size() const { return m_size; }
    // Drawn at its own size, once.
    const QImage& image() const { return m_image; }
    // The part source (in the picture's own pixels) drawn into an image of
    // the target size on white, as a bitmap of the metafile would show it.
    QImage render(const QRectF& source, const QSize& target) const;

  private:
    Metafile() = default;

    QByteArray m_bytes, m_svg;
    QSize m_size;
    QRectF m_viewBox;
    QImage m_image;
    mutable std::mutex m_mutex; // the renderer's view box is set for each drawing
    std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace rlib
