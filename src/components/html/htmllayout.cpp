/*
 * Breaks mini-HTML text into positioned text runs, bevel lines and anchors, without painting. The
 * text is normalized to lines separated by carriage returns, which the engine handles in turn. A
 * measuring pass finds how much fits and returns the source it used, tags included; a drawing pass
 * replays just that source at the aligned position, and the remainder becomes the next output
 * line. Font and brush are shared by both passes and carry over between lines, so they are put
 * back before a replay.
 */
#include "components/html/htmllayout.h"

#include <QStringView>

#include <algorithm>
#include <utility>
#include <optional>

namespace rlib {

namespace {

enum Tag {
    tgB,
    tgBEnd,
    tgI,
    tgIEnd,
    tgU,
    tgUEnd,
    tgBig,
    tgBigEnd,
    tgSmall,
    tgSmallEnd,
    tgA,
    tgAEnd,
    tgColor,
    tgColorEnd,
    tgFontColor,
    tgFontEnd,
    tgBgColor,
    tgBgColorEnd,
    tgTab,
    tgIndent,
    tgCount
};

// Indexed by Tag, so both lists must keep the same order. Entries without a closing bracket are
// prefixes; applyTag reads on to the bracket itself.
const char* const kTags[tgCount] = {
    "<B>",          "</B>",    "<I>",       "</I>",       "<U>",   "</U>",    "<BIG>",
    "</BIG>",       "<SMALL>", "</SMALL>",  "<A",         "</A>",  "<COLOR=", "</COLOR>",
    "<FONT COLOR=", "</FONT>", "<BGCOLOR=", "</BGCOLOR>", "<TAB>", "<INDENT>"};

const QString& tagText(int t) {
    static const std::vector<QString> texts = [] {
        std::vector<QString> v;
        for (const char* s : kTags)
            v.push_back(QString::fromLatin1(s));
        return v;
    }();
    return texts[size_t(t)];
}

// First position where a tag of the table starts; the table order decides
// between tags starting at the same position.
std::pair<qsizetype, int> findTag(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) != u'<') continue;
        const QStringView rest = QStringView(s).mid(i);
        for (int t = 0; t < tgCount; ++t)
            if (rest.startsWith(tagText(t), Qt::CaseInsensitive)) return {i, t};
    }
    return {-1, -1};
}

// Stands for a "<" of plain text inside mini-HTML (see htmlEscape).
constexpr char16_t kLiteralLt = 0xE03C;

// Replaces one character by one, so lengths and break positions found in the source also hold for
// the visible text.
QString shown(const QString& s) {
    QString out = s;
    out.replace(QChar(kLiteralLt), u'<');
    return out;
}

QString unquote(const QString& s) {
    if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front())
        return s.mid(1, s.size() - 2);
    return s;
}

bool isBreakChar(QChar c) {
    return QStringLiteral(" ._-/\\@#$&|").contains(c);
}

QString trimBlanks(const QString& s, bool leading = true) {
    qsizetype b = 0, e = s.size();
    while (leading && b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

class Engine {
  public:
    Engine(HtmlLayoutParams p, const HtmlFontMetrics& m) : P(std::move(p)), M(m) {}
    HtmlLayoutResult run();

  private:
    enum class Pass { Measure, Draw };
    // consumed and rest are source text with its tags, consumed without the blanks trimmed at a
    // wrap. When measuring, width includes the line's indent.
    struct LineOut {
        QString consumed;
        QString rest;
        int width = 0;
        int height = 0;
        std::optional<int> pendingIndent;
    };

    LineOut runPass(const QString& line, Pass pass, int startPos, int indent, int lineTop);
    // Outputs one piece; returns the part that did not fit.
    QString outPiece(const QString& piece, Pass pass, QString& outText);
    void applyTag(int tag, const QString& s, qsizetype at, qsizetype& length, Pass pass);
    void tabStop(Pass pass);
    void openAnchorTag(const QString& s, qsizetype at, qsizetype& length, Pass pass);
    void closeAnchor();

    HtmlLayoutParams P;
    const HtmlFontMetrics& M;
    TRect area, origin;
    int measureLeft = 0, measureRight = 0, lineStartSlack = 1;

    HtmlFont font, baseFont;
    TColor initialColor = clWindowText;
    TColor brush = clNone;
    // Off for the shadow pass and for disabled text: colour values are still read past, but not
    // applied.
    bool colorsOn = true;

    // Per-pass state.
    int pos = 0;
    int indent = 0;
    int lineTop = 0;
    int lineWidth = 0;
    int lineHeight = 0;
    TRect lineClip;
    std::optional<int> pendingIndent;
    // Full text of the open anchor tag, kept so that a wrapped remainder can start with it again.
    QString openTag;
    std::optional<HtmlFont> beforeAnchorFont;
    int openAnchor = -1; // index into result.anchors while drawing

    HtmlLayoutResult result;
};

// Puts back the whole font saved at the opening, so bold or size changes made inside the anchor
// end with it. Without an open anchor the font stays.
void Engine::closeAnchor() {
    openTag.clear();
    if (beforeAnchorFont) font = *beforeAnchorFont;
    beforeAnchorFont.reset();
    openAnchor = -1;
}

// length comes in as the length of the table's text and grows over the value and the closing
// bracket, which tells runPass how much to skip. For a COLOR tag with the value Red at position 0
// it goes from 7 to 11; without a closing bracket it stays 7 and the rest is output as text.
void Engine::applyTag(int tag, const QString& s, qsizetype at, qsizetype& length, Pass pass) {
    const qsizetype after = at + length;
    auto valueToGt = [&](QString& value) {
        const qsizetype gt = s.indexOf(u'>', after);
        if (gt < 0) return false;
        value = s.mid(after, gt - after);
        length = gt + 1 - at;
        return true;
    };
    switch (tag) {
    case tgB:
        font.bold = true;
        break;
    case tgBEnd:
        font.bold = false;
        break;
    case tgI:
        font.italic = true;
        break;
    case tgIEnd:
        font.italic = false;
        break;
    case tgU:
        font.underline = true;
        break;
    case tgUEnd:
        font.underline = false;
        break;
    case tgBig:
        font.pointSize += 2;
        break;
    case tgSmall:
        font.pointSize = std::max(1, font.pointSize - 2);
        break;
    case tgBigEnd:
    case tgSmallEnd:
        // Sizes are not stacked: from base 8, two BIG tags give 12 and a single end tag goes
        // straight back to 8.
        font.pointSize = baseFont.pointSize;
        break;
    case tgColor:
    case tgFontColor:
    case tgBgColor: {
        QString value;
        // The value is consumed before colorsOn is tested; otherwise a shadow pass would output it
        // as text.
        if (!valueToGt(value)) break;
        if (!colorsOn) break;
        if (const auto c = parseHtmlColor(value)) (tag == tgBgColor ? brush : font.color) = *c;
        break;
    }
    case tgColorEnd:
    case tgFontEnd:
        if (colorsOn) font.color = initialColor;
        break;
    case tgBgColorEnd:
        brush = P.brush;
        break;
    case tgTab:
        tabStop(pass);
        break;
    case tgIndent:
        // The offset from the left edge, less one: a mark after 30 pixels of text gives 29. run
        // applies it to the following wrapped lines of the same source line, and only for
        // left-justified text.
        if (pass == Pass::Measure) pendingIndent = pos - measureLeft - 1;
        break;
    case tgAEnd:
        closeAnchor();
        break;
    case tgA:
        openAnchorTag(s, at, length, pass);
        break;
    default:
        break;
    }
}

// The next tab stop of the grid: the line takes the blank up to it.
void Engine::tabStop(Pass pass) {
    const int tw = std::max(1, P.tabGridWidth);
    const int o = pass == Pass::Measure ? (P.labelStyle ? 0 : origin.Left) : origin.Left;
    const int d = pos - o;
    // Rounds down for negative distances too, where plain division rounds towards zero. With stops
    // every 50 from origin 10, position 70 moves to 110 and -20 to 10; position 60, already on a
    // stop, moves on to 110.
    const int floorDiv = d >= 0 ? d / tw : -((-d + tw - 1) / tw);
    const int next = o + (floorDiv + 1) * tw;
    lineWidth += next - pos;
    pos = next;
}

// "<A …>": an open anchor closes, the new one takes its font and colour;
// while drawing, its link is collected.
void Engine::openAnchorTag(const QString& s, qsizetype at, qsizetype& length, Pass pass) {
    const qsizetype after = at + length;
    // Closing first restores the plain font, so the copy saved below does not contain the previous
    // anchor's underline and colour.
    if (!openTag.isEmpty() || beforeAnchorFont) closeAnchor();
    const qsizetype gt = s.indexOf(u'>', after);
    if (gt < 0) return; // only "<A" is consumed; no anchor opens
    length = gt + 1 - at;
    openTag = s.mid(at, length);
    const QString attrs = s.mid(after, gt - after);
    beforeAnchorFont = font;
    const bool hintMode = P.mode == hdmHint || P.mode == hdmHintSkipEnter;
    if (P.labelStyle || !hintMode) font.underline = true;
    if (colorsOn) {
        // The number of anchors collected so far is the index this one will get. An explicit
        // anchorColor, applied last, overrides the hot colour as well.
        const bool hot = P.collectAnchors && int(result.anchors.size()) == P.activeAnchor;
        if (hot)
            font.color = clHotLight;
        else if (P.labelStyle || !hintMode)
            font.color = clHighlight;
        if (P.anchorColor != clNone) font.color = P.anchorColor;
    }
    if (pass == Pass::Draw && P.collectAnchors) {
        TAnchorInfo info;
        const qsizetype eq = attrs.indexOf(u'=');
        // HREF="a.htm" gives the type HREF and the name a.htm; without an equals sign everything
        // becomes the name.
        if (eq >= 0) {
            info.LinkType = attrs.left(eq).trimmed().toUpper();
            info.LinkName = unquote(attrs.mid(eq + 1).trimmed());
        } else {
            info.LinkName = unquote(attrs.trimmed());
        }
        result.anchors.push_back(info);
        openAnchor = int(result.anchors.size()) - 1;
    }
}

QString Engine::outPiece(const QString& original, Pass pass, QString& outText) {
    // An empty piece is measured and drawn as one blank, while outText reports it as empty, so the
    // blank does not enter the replayed source.
    const QString piece = original.isEmpty() ? QStringLiteral(" ") : original;
    QString part = piece;
    QString rest;
    outText = original;
    // Only measuring wraps; the drawing pass receives source that has already been cut.
    if (pass == Pass::Measure && P.wordWrap) {
        const int avail = measureRight - pos - 2;
        if (M.textWidth(font, shown(piece)) > avail) {
            qsizetype lastBreak = -1, k = 0;
            // Finds the first prefix that is too wide, noting the last break character up to
            // there. With 10 pixels per character and 80 available, "one two three" overflows at
            // its ninth character: k is 9, lastBreak 7, so "one two" stays and "three" moves on.
            for (qsizetype i = 0; i < piece.size(); ++i) {
                if (isBreakChar(piece.at(i))) lastBreak = i;
                if (M.textWidth(font, shown(piece.left(i + 1))) > avail) {
                    k = i + 1;
                    break;
                }
            }
            if (k == 0) k = piece.size(); // the whole is too wide, no prefix is
            const bool atStart = pos <= measureLeft + indent + lineStartSlack;
            // Not even one character fits at the line's start. Cutting would hand back the whole
            // piece as rest, and the next line would face the same choice.
            if (k == 1 && atStart) {
                part = piece; // wider than the whole area: drawn clipped
            } else if (lastBreak >= 0) {
                part = piece.left(lastBreak + 1);
                rest = piece.mid(lastBreak + 1);
            } else if (!atStart) {
                // No break point, but other text stands before it: the whole piece moves to the
                // next line, where it can be cut between characters if it must be.
                part.clear();
                rest = piece;
            } else {
                // Ten characters of 10 pixels against 80 available leave eight here and pass on
                // two.
                part = piece.left(k - 1);
                rest = piece.mid(k - 1);
            }
            if (!rest.isEmpty() || part != piece) {
                // Leading blanks go only at the line's start: elsewhere they
                // separate the piece from the text before it.
                part = trimBlanks(part, atStart);
                outText = part;
            }
        }
    }
    if (part.isEmpty()) return rest;
    part = shown(part);
    const int w = M.textWidth(font, part);
    const int h = M.textHeight(font);
    if (pass == Pass::Draw) {
        HtmlRun run;
        run.rect = {pos, lineTop, pos + w, lineTop + h};
        run.clip = lineClip;
        run.text = part;
        run.font = font;
        run.background = brush;
        result.runs.push_back(run);
        if (openAnchor >= 0) result.anchors[size_t(openAnchor)].Rect = run.rect;
    }
    lineWidth += w;
    lineHeight = h;
    pos += w;
    return rest;
}

Engine::LineOut Engine::runPass(const QString& line, Pass pass, int startPos, int lineIndent, int top) {
    pos = startPos;
    indent = lineIndent;
    lineTop = top;
    // The measured width counts from the area's left edge, because run aligns the line and finds
    // the widest one with it.
    lineWidth = pass == Pass::Measure ? lineIndent : 0;
    lineHeight = M.textHeight(font);
    pendingIndent.reset();
    openTag.clear();
    beforeAnchorFont.reset();
    openAnchor = -1;

    LineOut out;
    QString s = line;
    while (true) {
        const auto [at, tag] = P.mode == hdmPlainText ? std::pair<qsizetype, int>{-1, -1} : findTag(s);
        if (at < 0) {
            QString text;
            out.rest = outPiece(s, pass, text);
            out.consumed += text;
            break;
        }
        if (at > 0) {
            QString text;
            const QString rest = outPiece(s.left(at), pass, text);
            out.consumed += text;
            // Text that did not fit takes the tag with it, not yet applied, so the tag takes
            // effect on the next line.
            if (!rest.isEmpty()) {
                out.rest = rest + s.mid(at);
                break;
            }
        }
        qsizetype length = tagText(tag).size();
        applyTag(tag, s, at, length, pass);
        out.consumed += s.mid(at, length);
        s = s.mid(at + length);
    }
    // An anchor never spans output lines: it is reopened on the next one.
    if (!openTag.isEmpty() && !out.rest.isEmpty()) out.rest = openTag + out.rest;
    // Must follow the use of openTag above, which closeAnchor empties. It also restores the font,
    // so the reopened tag saves it without the anchor's look.
    if (!openTag.isEmpty() || beforeAnchorFont) closeAnchor();
    out.width = lineWidth;
    out.height = lineHeight;
    out.pendingIndent = pendingIndent;
    return out;
}

HtmlLayoutResult Engine::run() {
    result.rect = P.rect;
    bool wordWrap = P.wordWrap;
    const QString text = P.normalized ? P.text : normalizeHtml(P.text, P.mode, wordWrap);
    // A text of blanks alone ends here, before the bevel, with the rectangle as given.
    if (text.trimmed().isEmpty()) {
        result.empty = true;
        return result;
    }
    // Stored in P because the nested measurement below copies it and, being marked as normalized,
    // does not look for the NOWORDWRAP tag again.
    P.wordWrap = wordWrap;

    font = baseFont = P.font;
    initialColor = P.enabled ? P.font.color : clBtnShadow;
    font.color = initialColor;
    brush = P.brush;

    TRect rect = P.rect;
    if (P.beveled && !P.calcOnly) {
        const TRect& r = P.rect;
        result.lines.push_back({r.Left, r.Bottom - 1, r.Left, r.Top, clBtnShadow});
        result.lines.push_back({r.Left, r.Top, r.Right - 1, r.Top, clBtnShadow});
        result.lines.push_back({r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1, clBtnHighlight});
        result.lines.push_back({r.Right - 1, r.Bottom - 1, r.Left, r.Bottom - 1, clBtnHighlight});
    }
    // Vertical placement needs the text's height first, so a second engine measures the same text;
    // its calcOnly keeps it from nesting further. A rectangle 100 high and an extent of 40 lower
    // the top by 60 for tlBottom, otherwise by 30. Text taller than the rectangle keeps its top.
    if (!P.calcOnly && P.layout != tlTop) {
        HtmlLayoutParams nested = P;
        nested.text = text;
        nested.normalized = true;
        nested.calcOnly = true;
        nested.collectAnchors = false;
        nested.activeAnchor = -1;
        const TRect measured = layoutHtml(nested, M).rect;
        const int free = rect.height() - measured.height();
        if (free > 0) rect.Top += P.layout == tlBottom ? free : free / 2;
    }
    const int inner = P.innerSpace;
    area = {rect.Left + inner, rect.Top + inner, rect.Right - inner, rect.Bottom - inner};
    origin = P.rect;
    if (P.labelStyle) {
        measureLeft = 0;
        measureRight = P.labelWidth - 2 * inner;
        lineStartSlack = inner + 1;
    } else {
        measureLeft = area.Left;
        measureRight = area.Right;
        lineStartSlack = 1;
    }

    int totalHeight = 0, widest = 0;
    const QStringList sourceLines = text.split(u'\r');
    int guard = 0;
    for (const QString& source : sourceLines) {
        // normalizeHtmlBreaks puts a blank into inner empty lines, so an empty one is left only
        // after a trailing break, and it adds no height.
        if (source.isEmpty()) break;
        int lineIndent = 0;
        QString current = source;
        while (true) {
            const int top = area.Top + totalHeight;
            const HtmlFont fontSave = font;
            const TColor brushSave = brush;
            colorsOn = true;
            const LineOut m = runPass(current, Pass::Measure, measureLeft + lineIndent, lineIndent, top);
            widest = std::max(widest, m.width);
            totalHeight += m.height;
            if (!P.calcOnly) {
                // Measuring has already applied the line's tags; the replay must start from the
                // state before them.
                font = fontSave;
                brush = brushSave;
                // One pixel inside the left edge. Centred text does not start left of this, even
                // when it is wider than the area.
                int x = area.Left + 1 + lineIndent;
                if (P.alignment == taRightJustify)
                    x = area.Right - m.width - 1;
                else if (P.alignment == taCenter)
                    x = std::max(area.Left + (area.width() - m.width) / 2, area.Left + 1 + lineIndent);
                const bool shadow = !P.enabled || (P.labelStyle && P.text3D);
                if (shadow) {
                    const int off = P.labelStyle ? P.shadowSize : 1;
                    // The offset copy is drawn first, so the text lies over it, and in one colour
                    // whatever the tags say.
                    colorsOn = false;
                    font.color = P.enabled ? P.shadowColor : clBtnHighlight;
                    lineClip = {x + off, top + off, area.Right + off, area.Bottom + off};
                    runPass(m.consumed, Pass::Draw, x + off, lineIndent, top + off);
                    font = fontSave;
                    brush = brushSave;
                    if (!P.enabled) font.color = clBtnShadow;
                }
                colorsOn = P.enabled;
                lineClip = {x, top, area.Right, area.Bottom};
                runPass(m.consumed, Pass::Draw, x, lineIndent, top);
            }
            if (P.alignment == taLeftJustify && m.pendingIndent) lineIndent = std::max(0, *m.pendingIndent);
            // Ends the source line when nothing is left or a pass made no progress; guard counts
            // continuation lines over the whole text as a last bound.
            if (m.rest.isEmpty() || m.rest == current || ++guard > 100000) break;
            current = m.rest;
        }
    }
    if (P.calcOnly) {
        const int extra = P.labelStyle ? 2 : 0;
        // With wrapping, the given width stays. The 2 matches the pixels outPiece keeps free: left
        // edge 0, innerSpace 2 and widest 50 give 56, and wrapping in that width has exactly 50
        // available again.
        if (!wordWrap) result.rect.Right = area.Left + widest + 2 + inner;
        result.rect.Bottom = area.Top + totalHeight + inner + extra;
    }
    return result;
}

} // namespace

QString htmlEscape(const QString& text) {
    QString out = text;
    // One character is enough, as each tag starts with it; shown turns it back when the text is
    // measured or drawn.
    out.replace(u'<', QChar(kLiteralLt));
    return out;
}

bool containsHtmlTag(const QString& text) {
    return findTag(text).first >= 0;
}

QString cutTrailingBlanks(const QString& text) {
    qsizetype e = text.size();
    while (e > 0 && text.at(e - 1).unicode() <= 0x20)
        --e;
    return text.left(e);
}

bool removeNoWordWrap(QString& text) {
    const QString tag = QStringLiteral("<NOWORDWRAP>");
    if (!text.contains(tag, Qt::CaseInsensitive)) return false;
    text.remove(tag, Qt::CaseInsensitive);
    return true;
}

QString normalizeHtmlBreaks(const QString& input, bool skipEnter) {
    QString text = input;
    text.replace(u'\t', QStringLiteral("<TAB>"));
    // Leaves a single carriage return, the engine's line separator, of each CR LF pair.
    text.remove(u'\n');
    const QString br = QStringLiteral("<BR>");
    if (skipEnter) {
        // A return right after a BR tag goes first; the next step would turn it into a blank at
        // the start of the new line.
        text.replace(br + u'\r', br, Qt::CaseInsensitive);
        text.replace(u'\r', u' ');
    }
    text.replace(br, QStringLiteral("\r"), Qt::CaseInsensitive);
    if (text.startsWith(u'\r')) text.prepend(u' ');
    // Repeated because matches do not overlap: of three returns in a row, one replacement still
    // leaves two side by side. Without the blanks, run would stop at the empty line.
    while (text.contains(QStringLiteral("\r\r")))
        text.replace(QStringLiteral("\r\r"), QStringLiteral("\r \r"));
    return text;
}

QString normalizeHtml(const QString& input, THTMLDrawMode mode, bool& wordWrap) {
    QString text = cutTrailingBlanks(input);
    if (removeNoWordWrap(text)) wordWrap = false;
    // Plain text draws no tag, so a tab would show as the letters "<TAB>".
    if (mode == hdmPlainText) text.replace(u'\t', u' ');
    return normalizeHtmlBreaks(text, mode == hdmSkipEnter || mode == hdmHintSkipEnter);
}

std::optional<TColor> parseHtmlColor(const QString& value) {
    if (value.startsWith(u'#')) {
        bool ok = false;
        // Reads up to six hex digits: #FF8000 gives 255, 128, 0, and fewer digits fill the low
        // end, so #FF gives 0, 0, 255. Unreadable digits give black.
        const uint rgb = value.mid(1, 6).toUInt(&ok, 16);
        if (!ok) return clBlack;
        return rgbColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }
    return identToColor(QStringLiteral("cl") + value);
}

HtmlLayoutResult layoutHtml(const HtmlLayoutParams& params, const HtmlFontMetrics& metrics) {
    Engine engine(params, metrics);
    return engine.run();
}

} // namespace rlib
