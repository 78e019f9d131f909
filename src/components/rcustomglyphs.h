#pragma once
// Replacement glyphs for the data grids and data-aware controls. A control
// points to one through its own CustomGlyphs; the one marked
// UseAsGlobalGlyphs serves every control without its own.
#include <QImage>
#include <QObject>

class TrCustomGlyphs : public QObject {
    Q_OBJECT
  public:
    explicit TrCustomGlyphs(QObject* owner = nullptr);

    enum Slot {
        SortUp,
        SortDown,
        Filter,
        FilterActive,
        FilterBar,
        FilterBarClear,
        CheckFalse,
        CheckTrue,
        MemoEmpty,
        Memo,
        PictureEmpty,
        Picture,
        BtnFormat,
        BtnEditWin,
        BtnLookupSelect,
        BtnLookupDetail,
        BtnEllipsis,
        SlotCount
    };

    const QImage& glyph(Slot slot) const { return m_glyphs[slot]; }
    // Copies the picture; the colour of its bottom-left pixel becomes transparent.
    void setGlyph(Slot slot, const QImage& image);

    bool UseAsGlobalGlyphs() const { return m_useAsGlobal; }
    void setUseAsGlobalGlyphs(bool on);

    // Bottom-left-pixel transparency shared with the built-in glyphs.
    static QImage makeTransparent(const QImage& image);

  private:
    QImage m_glyphs[SlotCount];
    bool m_useAsGlobal = false;
};
