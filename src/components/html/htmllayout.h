#pragma once
// Layout of the mini-HTML text format: bold, italic, underline, bigger and
// smaller type, colours, anchors, tab stops, a hanging indent and line
// breaks. The layout works against a font-metrics interface and yields
// positioned text runs; painting them is a separate step (drawhtmltext.h).
#include "components/html/anchorinfo.h"
#include "components/tcolor.h"
#include "components/vcltypes.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

enum THTMLDrawMode : std::uint8_t { hdmNormal, hdmSkipEnter, hdmHint, hdmHintSkipEnter, hdmPlainText };

struct HtmlFont {
    QString family;
    int pointSize = 8;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    TColor color = clWindowText;
    bool operator==(const HtmlFont&) const = default;
};

class HtmlFontMetrics {
  public:
    virtual ~HtmlFontMetrics() = default;
    virtual int textWidth(const HtmlFont& font, const QString& text) const = 0;
    // Height of one line of text in the font.
    virtual int textHeight(const HtmlFont& font) const = 0;
};

struct HtmlRun {
    TRect rect; // left/top of the text; right/bottom = left/top + text width/height
    TRect clip; // the line's drawing rectangle
    QString text;
    HtmlFont font;
    TColor background = clNone; // clNone: transparent
};

struct HtmlLine {
    int x1, y1, x2, y2;
    TColor color;
};

struct HtmlLayoutParams {
    QString text;
    TRect rect;
    bool calcOnly = false;
    bool enabled = true;
    bool wordWrap = true;
    bool beveled = false;
    TAlignment alignment = taLeftJustify;
    TTextLayout layout = tlTop;
    int innerSpace = 0;
    int tabGridWidth = 30;
    THTMLDrawMode mode = hdmNormal;
    TColor anchorColor = clNone;
    bool collectAnchors = false;
    int activeAnchor = -1;
    HtmlFont font;
    TColor brush = clNone;

    // The HTML label measures from 0 within its own width (labelWidth),
    // underlines every anchor, draws an optional shadow and reports 2 more
    // pixels of height.
    bool labelStyle = false;
    int labelWidth = 0;
    bool text3D = false;
    int shadowSize = 1;
    TColor shadowColor = clBtnShadow;
    // Normalisation already done by the caller (the label prepares its caption).
    bool normalized = false;
};

struct HtmlLayoutResult {
    TRect rect; // measuring: the text's extent; drawing: the given rectangle
    std::vector<HtmlRun> runs;
    std::vector<HtmlLine> lines; // bevel
    std::vector<TAnchorInfo> anchors;
    bool empty = false; // nothing to draw (rectangle left unchanged)
};

namespace rlib {

// Makes a plain text (data, error messages, parameter values) safe to embed
// in mini-HTML: its "<" can no longer start a tag and is drawn as "<".
QString htmlEscape(const QString& text);
// True when the text holds a tag of the format's tag table.
bool containsHtmlTag(const QString& text);

// Cuts trailing blanks, tabs and line breaks (every character up to the blank).
QString cutTrailingBlanks(const QString& text);
// Removes every "<NOWORDWRAP>"; true when there was one.
bool removeNoWordWrap(QString& text);
// Tabs, line feeds, carriage returns and "<BR>" (steps after the word-wrap switch).
QString normalizeHtmlBreaks(const QString& text, bool skipEnter);
// The whole normalisation of a text for drawing; wordWrap is switched off by "<NOWORDWRAP>".
QString normalizeHtml(const QString& text, THTMLDrawMode mode, bool& wordWrap);

// Colour value of a colour tag: "#RRGGBB" (bad digits give black) or a
// colour name without "cl"; nullopt for an unknown name (colour unchanged).
std::optional<TColor> parseHtmlColor(const QString& value);

HtmlLayoutResult layoutHtml(const HtmlLayoutParams& params, const HtmlFontMetrics& metrics);

} // namespace rlib
