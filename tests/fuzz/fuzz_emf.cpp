// Feeds arbitrary bytes to the metafile reader: the record check, the
// converter in its bounded child process and the SVG renderer. What reads
// must have passed the check, keep to the size limits and draw at its own
// size and at a zoom.
#include "components/pictures/metafile.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The drawn text needs the fonts of a GUI application.
    static int argc = 1;
    static char name[] = "fuzz_emf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rlib;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    MetafileLayout layout;
    const bool checked = CheckMetafile(bytes, layout);
    if (checked) {
        const QSize s = layout.size;
        if (layout.length > bytes.size() || layout.records < 2 || s.isEmpty() ||
            s.width() > kMaxMetafileSide || s.height() > kMaxMetafileSide ||
            qint64(s.width()) * s.height() > kMaxMetafileArea)
            __builtin_trap();
    }
    const auto metafile = Metafile::read(bytes);
    if (!metafile) return 0;
    if (!checked || metafile->size() != layout.size || metafile->bytes() != bytes) __builtin_trap();
    // Drawn whole (at most 256 pixels a side, to keep the runs quick) and a part zoomed.
    const QSize own = metafile->size();
    const QSize whole =
        own.scaled(QSize(std::min(own.width(), 256), std::min(own.height(), 256)), Qt::KeepAspectRatio)
            .expandedTo(QSize(1, 1));
    if (metafile->render(QRectF(QPointF(0, 0), QSizeF(own)), whole).size() != whole) __builtin_trap();
    const QRectF part(own.width() / 3.0, own.height() / 3.0, own.width() / 8.0 + 1, own.height() / 8.0 + 1);
    if (metafile->render(part, QSize(64, 48)).size() != QSize(64, 48)) __builtin_trap();
    return 0;
}
