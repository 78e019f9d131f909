// Tool routines, the global configuration with its look styles and glyphs,
// and the configuration a component sees before any form exists.
#include "components/glyphs.h"
#include "components/gridlookstyles.h"
#include "components/rcustomglyphs.h"
#include "components/rtools.h"
#include "components/strtools.h"
#include "components/zelkcompconfig.h"

#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Checks the tool routines with fixed inputs and results, then the global configuration and glyph
// tables, which the tests use without creating any form. Forms created once, the executable path
// and the configuration are shared by the whole program. The tests therefore compare counts with
// the value found at the start, and put the path back after changing it.
TEST(ToolRoutines, ScalingSortingAndFontCodes) {
    // Sizes are given for 96 dots per inch: 400 * 120 / 96 = 500. The font height follows suit: 11
    // * 120 / 96 = 13.75, rounded to 14 and kept negative.
    EXPECT_EQ(rlib::ScaleToScreen(400, 120), 500);
    EXPECT_EQ(rlib::DefaultFontHeight(96), -11);
    EXPECT_EQ(rlib::DefaultFontHeight(120), -14);
    EXPECT_EQ(rlib::NormalizeDecimalSeparator("1.5"), "1,5");
    // With false as the last argument case is ignored, so both "AB" and "ab" are removed.
    EXPECT_EQ(rlib::StrDeleteAll("ab", "xAByab", false), "xy");

    // Spaces group the digits, so "1 000" is a thousand and sorts after 10. An empty text comes
    // before every number.
    QStringList items{"10", "1 000", "", "2"};
    std::sort(items.begin(), items.end(),
              [](const QString& a, const QString& b) { return rlib::CompareItemsAsNumbers(a, b) < 0; });
    EXPECT_EQ(items, (QStringList{"", "2", "10", "1 000"}));
    // Equal empty items compare equal both ways, as a strict weak order needs.
    EXPECT_EQ(rlib::CompareItemsAsNumbers("", ""), 0);
    EXPECT_EQ(rlib::CompareItemsAsDates("", ""), 0);
    EXPECT_EQ(rlib::CompareItemsAsDates("", "2019.01.02."), -1);
    EXPECT_EQ(rlib::CompareItemsAsDates("2019.01.10.", "2019.01.02. 10:00:00"), 1);

    // The code's form decides what it sets: a number the size, a hexadecimal value or a colour
    // name the colour, B the bold style. "0" and "x" change nothing.
    struct Case {
        const char* code;
        int size;
        TColor color;
        bool bold;
    };
    const Case cases[] = {
        {"12", 12, clBlack, false}, {"$FF", 9, 0xFF, false},  {"Navy", 9, clNavy, false},
        {"0", 9, clBlack, false},   {"x", 9, clBlack, false}, {"B", 9, clBlack, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QFont font("Sans", 9);
        TColor color = clBlack;
        rlib::SetFontFromCode(font, color, c.code);
        EXPECT_EQ(font.pointSize(), c.size);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(font.bold(), c.bold);
    }
}

TEST(ToolRoutines, FormsCreatedOnceAndTheExecutableFolder) {
    QPointer<QWidget> form;
    // Other tests may have created forms already, so only the difference from this count is
    // checked.
    const int before = rlib::createdFormsCount();
    EXPECT_TRUE(rlib::CreateFormOnce(form, true));
    QWidget* first = form.data();
    // False means that the form already existed; the pointer keeps the first one.
    EXPECT_FALSE(rlib::CreateFormOnce(form, true));
    EXPECT_EQ(form.data(), first);
    EXPECT_EQ(rlib::createdFormsCount(), before + 1);
    EXPECT_TRUE(rlib::FreeFormOnce(form));
    EXPECT_FALSE(rlib::FreeFormOnce(form));
    EXPECT_EQ(rlib::createdFormsCount(), before);

    const QString exeBefore = rlib::GetExeFilePath();
    rlib::SetExeFilePathOverride("/Opt/Konyha/Pelvar");
    EXPECT_EQ(rlib::GetExeFolder(), "/Opt/Konyha/"); // case kept
    rlib::SetExeFilePathOverride(exeBefore);
}

TEST(GlobalConfig, DefaultsKeywordsAndLookStyles) {
    // The defaults are in place before any form or component exists.
    EXPECT_EQ(GlobalCfg().PropSaveCfg.Suffix_BlockSaveItems, "_nostore");
    EXPECT_EQ(GlobalCfg().rDBGridCfg.DefaultGridLookStyle, grs_Default);
    EXPECT_EQ(GlobalCfg().rDBGridCfg.CellSingleLineEOLSeparator, " | ");

    const TrDBToolCfg& tool = GlobalCfg().rDBToolCfg;
    EXPECT_TRUE(tool.IsReservedKeyword("select"));
    EXPECT_TRUE(tool.IsReservedKeyword("DD")); // inside "ADD,"
    EXPECT_FALSE(tool.IsReservedKeyword("NAME"));

    const auto& styles = GridLookStyleDefs();
    EXPECT_EQ(styles[grsBlueNavy].StyleName, "Blue Nave");
    EXPECT_EQ(styles[grsYellow].TextBkColorOddRow, clNone);
    EXPECT_EQ(styles[grsBlueOffice].TitleFontColor, styles[grs_Default].TitleFontColor);
    EXPECT_EQ(styles[grsKhaki].TextFontColor, rgbColor(77, 68, 51));
}

TEST(GlobalConfig, GlyphScalingLookupAndIndexes) {
    TrGlyphsRec& g = GlobalGlyphs();
    const std::pair<double, double> ratios[] = {{1.0, 1.0},  {1.49, 1.0}, {1.5, 1.5},
                                                {1.74, 1.5}, {2.0, 2.0},  {2.2, 2.0}};
    // The ratio goes down to the step below it, so 1.74 draws at 1.5 and glyphs do not come out
    // larger than the screen ratio asks for.
    for (const auto& [r, drawn] : ratios)
        EXPECT_DOUBLE_EQ(g.RecalcScaleRatio(r), drawn) << r;

    // A button can be given by name or by number, and 16 leads to index 33. An unknown or empty
    // text gives -1, which must not be used as an index.
    EXPECT_EQ(TrGlyphsRec::ButtonIndex("seek"), 32);
    EXPECT_EQ(TrGlyphsRec::ButtonIndex("16"), 33);
    EXPECT_EQ(TrGlyphsRec::ButtonIndex("X"), -1);
    EXPECT_EQ(TrGlyphsRec::ButtonIndex(""), -1);
    EXPECT_EQ(TrGlyphsRec::RecordIndicatorIndex(true, true, true, db::DataSetState::Edit), 19);
    EXPECT_EQ(TrGlyphsRec::RecordIndicatorIndex(true, true, false, db::DataSetState::Browse), 23);
    EXPECT_EQ(TrGlyphsRec::RecordIndicatorIndex(false, false, true, db::DataSetState::Browse), -1);

    ASSERT_EQ(g.BmpArray.size(), 36u);
    EXPECT_EQ(g.BmpArray[24].size(), QSize(12, 10));
    // Index 101 has no built-in image, so without a custom glyph there is nothing to return. The
    // custom one is scaled by the ratio: 10 * 2.0 = 20.
    EXPECT_EQ(g.BmpFromIndex(101, 2.0, nullptr), nullptr);
    TrCustomGlyphs custom;
    custom.setGlyph(TrCustomGlyphs::BtnEllipsis, QImage(10, 10, QImage::Format_RGB32));
    const QImage* ellipsis = g.BmpFromIndex(101, 2.0, &custom);
    ASSERT_NE(ellipsis, nullptr);
    EXPECT_EQ(ellipsis->size(), QSize(20, 20));
    // A replacement of width 0 is ignored: the built-in glyph is used.
    custom.setGlyph(TrCustomGlyphs::SortUp, QImage());
    // Comparing addresses shows that the built-in image itself is returned, not a copy.
    EXPECT_EQ(g.BmpFromIndex(0, 1.0, &custom), &g.BmpArray[0]);
}

} // namespace
