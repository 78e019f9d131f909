/*
 * Keeps one picture per slot, made transparent as it is stored, and can register itself in the
 * global configuration as the shared set.
 */
#include "components/rcustomglyphs.h"

#include "components/zelkcompconfig.h"

TrCustomGlyphs::TrCustomGlyphs(QObject* owner) : QObject(owner) {}

QImage TrCustomGlyphs::makeTransparent(const QImage& image) {
    if (image.isNull()) return QImage();
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, since the key pixel itself is cleared too; the ARGB32 conversion
    // provides the alpha channel.
    const QRgb key = out.pixel(0, out.height() - 1);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (out.pixel(x, y) == key) out.setPixel(x, y, qRgba(0, 0, 0, 0));
    return out;
}

void TrCustomGlyphs::setGlyph(Slot slot, const QImage& image) {
    m_glyphs[slot] = makeTransparent(image);
}

void TrCustomGlyphs::setUseAsGlobalGlyphs(bool on) {
    if (on == m_useAsGlobal) return;
    m_useAsGlobal = on;
    if (on) GlobalCfg().Global_CustomGlyphs = this;
}

#include "moc_rcustomglyphs.cpp"
