#pragma once
// The built-in glyphs of the data grids and data-aware controls, with the
// rules that pick a replacement and scale a glyph for the screen.
#include "platform/db/dataset.h"

#include <QImage>
#include <QString>

#include <vector>

class TrCustomGlyphs;

class TrGlyphsRec {
  public:
    std::vector<QImage> BmpArray; // 36 glyphs
    QImage ResizedBmp;            // reused for every scaled result
    double MinScaleRatioWhenResized = 1.5;
    double ScaleRatioStepForResize = 0.5;

    void LoadGlyphs();
    void FreeGlyphs();

    // Glyphs keep their own size below 150 % and grow in steps of 50 %.
    double RecalcScaleRatio(double scaleRatio) const;
    // The glyph to draw, or nullptr. A scaled result is the shared ResizedBmp:
    // use it before the next call.
    const QImage* BmpFromIndex(int glyphIndex, double scaleRatio, const TrCustomGlyphs* custom);

    static int SortIndex(bool desc) { return desc ? 1 : 0; }
    int SortWidth(double scaleRatio) const;
    static int CheckIndex(bool checked) { return checked ? 3 : 2; }
    static int MemoIndex(bool empty, int typeIndex) { return empty ? typeIndex + 4 : typeIndex + 7; }
    static int PictureIndex(bool empty, int typeIndex) { return empty ? typeIndex + 10 : typeIndex + 13; }
    static int FilterIndex(bool active) { return active ? 25 : 24; }
    static int FilterBarIndex(bool active) { return active ? 27 : 26; }
    int FilterWidth(double scaleRatio) const;
    static int TitleExIndex(bool filterActive) { return filterActive ? 17 : 16; }
    static int EllipsisIndex() { return 101; }
    static int RecordIndicatorIndex(bool activeRecord, bool multiselected, bool readOnly,
                                    db::DataSetState state);
    // The last of the indexes 28-35 whose resource name contains the name
    // (any case); -1 when none or when the name is empty.
    static int ButtonIndex(const QString& buttonName);

    static const char* const GlyphResNames[36];
};

TrGlyphsRec& GlobalGlyphs();
