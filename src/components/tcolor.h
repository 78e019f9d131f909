#pragma once
// Colour values as the library stores them: 0x00BBGGRR for plain colours,
// system colours with the high byte 0xFF and the system index in the low
// byte, clNone and clDefault as markers. The property file, the gradient
// panel and the mini-HTML colour tags all use this form.
#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

using TColor = std::int32_t;

inline constexpr TColor clSystemColor = TColor(0xFF000000);
inline constexpr TColor sysColor(int index) {
    return TColor(0xFF000000u | unsigned(index));
}

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                        clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

inline constexpr TColor clScrollBar = sysColor(0), clBackground = sysColor(1), clActiveCaption = sysColor(2),
                        clInactiveCaption = sysColor(3), clMenu = sysColor(4), clWindow = sysColor(5),
                        clWindowFrame = sysColor(6), clMenuText = sysColor(7), clWindowText = sysColor(8),
                        clCaptionText = sysColor(9), clActiveBorder = sysColor(10),
                        clInactiveBorder = sysColor(11), clAppWorkSpace = sysColor(12),
                        clHighlight = sysColor(13), clHighlightText = sysColor(14), clBtnFace = sysColor(15),
                        clBtnShadow = sysColor(16), clGrayText = sysColor(17), clBtnText = sysColor(18),
                        clInactiveCaptionText = sysColor(19), clBtnHighlight = sysColor(20),
                        cl3DDkShadow = sysColor(21), cl3DLight = sysColor(22), clInfoText = sysColor(23),
                        clInfoBk = sysColor(24), clHotLight = sysColor(26),
                        clGradientActiveCaption = sysColor(27), clGradientInactiveCaption = sysColor(28),
                        clMenuHighlight = sysColor(29), clMenuBar = sysColor(30);

inline constexpr TColor rgbColor(int r, int g, int b) {
    return TColor(r | (g << 8) | (b << 16));
}
inline constexpr bool isSystemColor(TColor c) {
    return (std::uint32_t(c) & 0xFF000000u) == 0xFF000000u;
}

// Looks up an identifier such as "clRed" or "clBtnFace" (any case).
std::optional<TColor> identToColor(const QString& ident);
// The identifier of a colour ("clRed"), or its number as text when it has none.
QString colorToString(TColor c);
// Resolves system colours through the application palette; clNone and
// clDefault give an invalid QColor.
QColor toQColor(TColor c);
// The plain colour value of a QColor (alpha dropped).
TColor fromQColor(const QColor& c);
