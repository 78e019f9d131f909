/*
 * Holds one table of grid colour styles and fills it from a compact constant list. The accessor
 * and the start-up step share a single array kept inside a function, so a rebuild writes over the
 * entries in place and references handed out earlier show the new values. Until the first build
 * the entries have empty names and clNone colours.
 */
#include "components/gridlookstyles.h"

namespace {

std::array<TGridLookStyleDef, 14>& table() {
    // Function-local, so the array is constructed on first use, even when another static
    // initializer asks for it early.
    static std::array<TGridLookStyleDef, 14> defs;
    return defs;
}

// Colours a style sets; clDefault marks "take entry 0's value".
struct StyleRow {
    const char* name;
    // The rows below are filled by position, so a change of this order must be made in each row
    // too.
    TColor start, end, title, text, bk, active, odd;
};

constexpr TColor k0 = clDefault;

const StyleRow kRows[14] = {
    {"(default)", clWhite, rgbColor(214, 214, 214), clWindowText, clWindowText, clWindow, clInfoBk, clNone},
    {"Blue Office", rgbColor(221, 237, 253), rgbColor(146, 192, 224), k0, rgbColor(51, 51, 51),
     rgbColor(232, 239, 255), rgbColor(254, 179, 78), k0},
    {"Blue Nave", rgbColor(160, 203, 229), rgbColor(71, 141, 190), k0, rgbColor(0, 105, 175),
     rgbColor(237, 243, 247), rgbColor(190, 213, 228), rgbColor(229, 238, 244)},
    {"Blue Vista", rgbColor(133, 175, 192), rgbColor(41, 107, 134), clWhite, rgbColor(51, 51, 51),
     rgbColor(246, 249, 254), rgbColor(214, 239, 252), k0},
    {"Silver Light", rgbColor(243, 244, 250), rgbColor(156, 154, 183), k0, rgbColor(51, 51, 51),
     rgbColor(240, 243, 248), rgbColor(253, 225, 141), k0},
    {"Silver Dark", rgbColor(220, 219, 225), rgbColor(151, 154, 159), k0, rgbColor(51, 51, 51),
     rgbColor(240, 243, 248), rgbColor(253, 225, 141), k0},
    {"Silver Monochrome", rgbColor(92, 92, 92), rgbColor(68, 68, 68), clWhite, rgbColor(51, 51, 51),
     rgbColor(247, 247, 247), rgbColor(152, 152, 152), rgbColor(235, 235, 235)},
    {"Black Office", rgbColor(154, 154, 154), rgbColor(62, 64, 62), clWhite, rgbColor(51, 51, 51),
     rgbColor(240, 243, 248), rgbColor(253, 225, 141), k0},
    {"Olive", rgbColor(251, 255, 238), rgbColor(183, 195, 145), clBlack, rgbColor(51, 51, 51),
     rgbColor(228, 230, 199), rgbColor(247, 201, 105), k0},
    {"Yellow", rgbColor(255, 231, 77), rgbColor(255, 209, 68), rgbColor(141, 46, 28), rgbColor(51, 51, 51),
     clWhite, rgbColor(187, 204, 102), k0},
    {"Orange", rgbColor(255, 198, 148), rgbColor(240, 116, 18), clBlack, rgbColor(51, 51, 51), clWhite,
     rgbColor(250, 158, 88), rgbColor(247, 243, 239)},
    {"Green", rgbColor(243, 253, 188), rgbColor(124, 180, 34), clBlack, rgbColor(51, 51, 51),
     rgbColor(236, 250, 178), rgbColor(201, 248, 48), rgbColor(230, 249, 151)},
    {"Brown", rgbColor(244, 212, 125), rgbColor(185, 135, 64), rgbColor(131, 81, 39), rgbColor(51, 51, 51),
     rgbColor(253, 236, 191), rgbColor(236, 204, 119), rgbColor(252, 230, 170)},
    {"Khaki", rgbColor(151, 136, 111), rgbColor(114, 99, 77), rgbColor(217, 217, 187), rgbColor(77, 68, 51),
     rgbColor(234, 234, 218), rgbColor(204, 193, 163), k0},
};

} // namespace

const std::array<TGridLookStyleDef, 14>& GridLookStyleDefs() {
    return table();
}

void InitGridLookStyles() {
    auto& defs = table();
    for (int i = 0; i < 14; ++i) {
        const StyleRow& r = kRows[i];
        // Entry 0 must be finished first, as the others start as copies of it; the ascending loop
        // provides that. For "Blue Office" the title stays at clWindowText and the odd rows at
        // clNone, both copied from entry 0, while the gradient start becomes 221, 237, 253.
        TGridLookStyleDef def = i == 0 ? TGridLookStyleDef() : defs[0];
        auto set = [](TColor& field, TColor v) {
            // clNone is a real value here and is stored; clDefault alone leaves the field as it
            // was.
            if (v != k0) field = v;
        };
        def.StyleName = QString::fromLatin1(r.name);
        set(def.GradientStartColor, r.start);
        set(def.GradientEndColor, r.end);
        set(def.TitleFontColor, r.title);
        set(def.TextFontColor, r.text);
        set(def.TextBkColor, r.bk);
        set(def.TextBkColorActiveRow, r.active);
        set(def.TextBkColorOddRow, r.odd);
        defs[i] = def;
    }
}
