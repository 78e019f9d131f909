/*
 * Converts TColor values to and from names and QColor. One table serves both name directions,
 * while toQColor sorts a value into marker, system colour or plain colour, in that order. System
 * colours are looked up in the application palette on each call, so a stored QColor goes stale
 * when the palette changes.
 */
#include "components/tcolor.h"

#include <QApplication>
#include <QPalette>

namespace {

struct ColorIdent {
    TColor value;
    const char* name;
};

// colorToString takes the first entry with a matching value, so a second name for the same value
// could be read but would not be written back.
const ColorIdent kIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// The index is the low byte made by sysColor. Indexes without a case, such as 15 (clBtnFace) or 4
// (clMenu), end in the button colour.
QColor systemColor(int index) {
    const QPalette pal = qApp ? QApplication::palette() : QPalette();
    switch (index) {
    case 5:
        return pal.color(QPalette::Base);
    case 8:
    case 7:
    case 18:
        return pal.color(QPalette::Text);
    case 13:
    case 29:
        return pal.color(QPalette::Highlight);
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 16:
        return pal.color(QPalette::Dark);
    case 20:
        return pal.color(QPalette::Light);
    case 21:
        return pal.color(QPalette::Shadow);
    case 22:
        return pal.color(QPalette::Midlight);
    case 17:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    case 26:
        return pal.color(QPalette::Link);
    case 9:
        return pal.color(QPalette::HighlightedText);
    case 2:
    case 27:
        return pal.color(QPalette::Highlight);
    default:
        return pal.color(QPalette::Button);
    }
}

} // namespace

std::optional<TColor> identToColor(const QString& ident) {
    for (const ColorIdent& c : kIdents)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.value;
    return std::nullopt;
}

QString colorToString(TColor c) {
    for (const ColorIdent& i : kIdents)
        if (i.value == c) return QLatin1String(i.name);
    // A colour without a name becomes a decimal number, 0x030201 for instance "197121", which
    // identToColor does not read back.
    return QString::number(c);
}

QColor toQColor(TColor c) {
    // The markers must be caught first: their low bytes would otherwise turn clNone into white and
    // clDefault into black.
    if (c == clNone || c == clDefault) return QColor();
    if (isSystemColor(c)) return systemColor(c & 0xFF);
    // Red sits in the low byte: clSkyBlue, 0xF0CAA6, gives red 166, green 202 and blue 240.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Not a full inverse of toQColor: a system colour comes back as a plain one, and an invalid QColor
// has zero components and becomes clBlack.
TColor fromQColor(const QColor& c) {
    return rgbColor(c.red(), c.green(), c.blue());
}
