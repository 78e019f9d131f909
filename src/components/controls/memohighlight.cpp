/*
 * Works out memo highlights, page-break columns, search hits and format codes from plain strings,
 * without touching a widget. ComputeHighlights folds the lines once and hands them to addRanges
 * and addWord, which append spans to one shared list, so the order of the calls is the drawing
 * order. MemoFormat takes a text and selection and returns a new text with its caret. Nothing is
 * kept between calls.
 */
#include "components/controls/memohighlight.h"

#include "components/pictures/rpictool.h"

namespace rlib {

// Folding character by character keeps the length, so a position found in the folded text is valid
// in the original. A folding that turned one letter into two would shift every span and search hit
// after it.
QString FoldCase(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        c = c.toCaseFolded();
    return out;
}

namespace {

struct Colours {
    TColor font, background;
};

// Reads a text colour at fontIndex and a background in the next field. A missing or blank field
// keeps the general highlight colour, since value() yields an empty string past the end. A "-"
// means the memo's own text colour, or no background.
Colours coloursOf(const QStringList& parts, int fontIndex, const THighlightSettings& s) {
    Colours c{s.FontColor, s.BrushColor};
    const QString font = parts.value(fontIndex).trimmed(), back = parts.value(fontIndex + 1).trimmed();
    if (font == u"-")
        c.font = s.MemoFontColor;
    else if (!font.isEmpty())
        c.font = DefNameToColor(font);
    // clNone has no meaning as a text colour, whether it came from the entry or from the settings.
    if (c.font == clNone) c.font = s.MemoFontColor;
    if (back == u"-")
        c.background = clNone;
    else if (!back.isEmpty())
        c.background = DefNameToColor(back);
    return c;
}

// Entries are themselves split at tabs, so a tab used as a range marker has to be written as #9.
QString delimiter(const QString& d) {
    return d == u"#9" ? QStringLiteral("\t") : d;
}

// The underscore counts as a delimiter, so "foo" is a whole word in "foo_bar"; a colon does not,
// so it is none in "foo:".
bool isWordDelimiter(QChar c) {
    static const QString delimiters = QStringLiteral("\t\n\v\f\r ( ),-./;=\\_");
    return delimiters.contains(c);
}

void addRanges(const QStringList& folded, const QString& from, const QString& to, const Colours& c,
               std::vector<THighlightSpan>& out) {
    const QString f = FoldCase(from);
    const bool toEol = to == u"#EOL#";
    const QString t = FoldCase(to);
    bool open = false;
    for (int line = 0; line < folded.size(); ++line) {
        const QString& text = folded[line];
        int pos = 0;
        while (pos <= text.size()) {
            int start, searchFrom;
            if (open) {
                start = 0;
                searchFrom = 0;
            } else {
                start = text.indexOf(f, pos);
                if (start < 0) break;
                // The end is looked for behind the start marker, so the same string, such as a
                // quote, can serve as both.
                searchFrom = start + int(f.size());
            }
            int end;
            if (toEol) {
                end = int(text.size());
                open = false;
            } else {
                const int e = text.indexOf(t, searchFrom);
                if (e >= 0) {
                    end = e + int(t.size());
                    open = false;
                } else {
                    end = int(text.size());
                    open = true;
                }
            }
            // An empty line inside an open range yields no span but leaves the range open.
            if (end > start) out.push_back({line, start, end - start, c.font, c.background});
            // An open range puts pos at the line's end, which the loop condition still accepts;
            // without this break the same span would be added endlessly.
            if (open || end >= text.size()) break;
            pos = std::max(end, start + 1);
        }
    }
}

// The word must not be empty. The search goes on one character after each hit, so overlapping hits
// count: "aa" is found twice in "aaa".
void addWord(const QStringList& folded, const QString& word, bool wholeWords, const Colours& c,
             std::vector<THighlightSpan>& out) {
    const QString w = FoldCase(word);
    for (int line = 0; line < folded.size(); ++line) {
        const QString& text = folded[line];
        for (int i = text.indexOf(w); i >= 0; i = text.indexOf(w, i + 1)) {
            if (wholeWords) {
                const int after = i + int(w.size());
                // The ends of the line count as boundaries. In "cat concat" the hit at 0 passes,
                // and the one at 7 is dropped because an "n" stands before it.
                if (i > 0 && !isWordDelimiter(text[i - 1])) continue;
                if (after < text.size() && !isWordDelimiter(text[after])) continue;
            }
            out.push_back({line, i, int(w.size()), c.font, c.background});
        }
    }
}

} // namespace

std::vector<THighlightSpan> ComputeHighlights(const QStringList& lines, const THighlightSettings& s) {
    std::vector<THighlightSpan> out;
    QStringList folded;
    folded.reserve(lines.size());
    for (const QString& l : lines)
        folded << FoldCase(l);
    if (!s.FromStr.isEmpty() && !s.ToStr.isEmpty())
        addRanges(folded, s.FromStr, s.ToStr, Colours{s.FontColor, s.BrushColor}, out);
    // The fields are start, end, text colour and background, so the colours begin at index 2; a
    // word entry has one field less and they begin at 1.
    for (const QString& entry : s.FromToEx) {
        const QStringList parts = entry.split(u'\t');
        const QString from = delimiter(parts.value(0)), to = delimiter(parts.value(1));
        if (from.isEmpty() || to.isEmpty()) continue;
        addRanges(folded, from, to, coloursOf(parts, 2, s), out);
    }
    for (const QString& entry : s.Words) {
        const QStringList parts = entry.split(u'\t');
        if (parts.value(0).isEmpty()) continue;
        addWord(folded, parts.value(0), s.WholeWords, coloursOf(parts, 1, s), out);
    }
    return out;
}

QList<int> PageBreakColumns(const QString& list) {
    QList<int> out;
    // The list ends at its first empty entry; at most 255 entries are read.
    const QStringList entries = list.split(u';');
    // "10;x;20;;30" gives 10 and 20: x is skipped, and the empty entry ends the list before 30.
    // Order and duplicates are kept as written.
    for (int i = 0; i < entries.size() && i < 255; ++i) {
        const QString e = entries[i].trimmed();
        if (e.isEmpty()) break;
        bool ok = false;
        const int n = e.toInt(&ok);
        if (ok && n >= 1) out << n;
    }
    return out;
}

// An empty needle is refused here because indexOf would report a match for it at once.
int MemoTextSearch(const QString& text, const QString& needle, int from, bool ignoreCase) {
    if (needle.isEmpty() || from < 0) return -1;
    if (!ignoreCase) return int(text.indexOf(needle, from));
    return int(FoldCase(text).indexOf(FoldCase(needle), from));
}

namespace {

struct Codes {
    const char *on, *off;
};

// Only commands 1 to 3 are valid, as command - 1 indexes the tables. The blank closing each RTF
// code ends the control word and is not part of the text.
Codes codesOf(int command, TFormatType type) {
    static const Codes rtf[3] = {{"\\b ", "\\b0 "}, {"\\i ", "\\i0 "}, {"\\ul ", "\\ul0 "}};
    static const Codes html[3] = {{"<B>", "</B>"}, {"<I>", "</I>"}, {"<U>", "</U>"}};
    return (type == ftRTF ? rtf : html)[command - 1];
}

// Trimming serves the test only; the line keeps its blanks. Lines already ending in the code are
// left alone, so a second run changes nothing, while empty lines do receive one.
QString lineBreakAll(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (!l.trimmed().endsWith(QStringLiteral("<br>"), Qt::CaseInsensitive)) l += QStringLiteral("<br>");
    return lines.join(u'\n');
}

// Removes exact spellings only, so a link goes only while it is still the unedited template. RTF
// control words are case-sensitive, HTML tags are not.
QString removeCodes(const QString& text, TFormatType type) {
    QString out = text;
    if (type == ftHTML) {
        for (const char* code : {"<B>", "</B>", "<I>", "</I>", "<U>", "</U>", "<UL>", "</UL>", "<OL>",
                                 "</OL>", "<LI>", "</LI>", "<br>", "<hr>", "<A href=...>text</A>"})
            out.remove(QString::fromLatin1(code), Qt::CaseInsensitive);
    } else {
        for (const char* code : {"\\b ", "\\i ", "\\ul ", "\\b0 ", "\\i0 ", "\\ul0 ", "\\page "})
            out.remove(QString::fromLatin1(code), Qt::CaseSensitive);
    }
    return out;
}

} // namespace

// The selection is clamped first, so the cuts below stay within the text. The type matters only
// for commands 1 to 3 and 99; the others insert fixed codes.
TMemoEdit MemoFormat(const QString& text, int selStart, int selLength, int command, TFormatType type) {
    selStart = std::clamp(selStart, 0, int(text.size()));
    selLength = std::clamp(selLength, 0, int(text.size()) - selStart);
    QString selected = text.mid(selStart, selLength);
    const QString before = text.left(selStart), after = text.mid(selStart + selLength);
    auto replaced = [&](const QString& middle, int caret) {
        return TMemoEdit{before + middle + after, int(before.size()) + caret, 0};
    };
    switch (command) {
    case 1:
    case 2:
    case 3: {
        const Codes c = codesOf(command, type);
        // A blank after the selected word stays outside the codes.
        QString trail;
        if (selected.endsWith(u' ')) {
            selected.chop(1);
            trail = QStringLiteral(" ");
        }
        // In "one two " with "two " selected (start 4, length 4), HTML bold gives "<B>two</B>" of
        // 10 characters plus the blank, and the caret lands at 14, before that blank.
        const QString enclosed = QString::fromLatin1(c.on) + selected + QString::fromLatin1(c.off);
        return replaced(enclosed + trail, int(enclosed.size()));
    }
    case 11:
    case 12: {
        QString block;
        if (selected.contains(u'\n')) {
            QStringList lines = selected.split(u'\n');
            // A selection ending in a line break would otherwise produce an empty last item. A
            // selection without any break becomes a single item with no list tag around it.
            if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
            const QString tag = command == 11 ? QStringLiteral("UL") : QStringLiteral("OL");
            block = QStringLiteral("<%1>\n").arg(tag);
            for (const QString& l : lines)
                block += QStringLiteral("<LI>") + l + QStringLiteral("</LI>\n");
            block += QStringLiteral("</%1>\n").arg(tag);
        } else {
            block = QStringLiteral("<LI>") + selected + QStringLiteral("</LI>");
        }
        return replaced(block, int(block.size()));
    }
    case 21:
    case 22:
    case 24:
    case 31: {
        const QString code = command == 21   ? QStringLiteral("\\page ")
                             : command == 22 ? QStringLiteral("<br>")
                             : command == 24 ? QStringLiteral("<hr>")
                                             : QStringLiteral("<A href=...>text</A>");
        // Inserted at the caret (the end of the selection); nothing selected is lost.
        const int at = selStart + selLength;
        return TMemoEdit{text.left(at) + code + text.mid(at), at + int(code.size()), 0};
    }
    case 23: {
        const QString t = lineBreakAll(text);
        return TMemoEdit{t, std::min(selStart, int(t.size())), 0};
    }
    case 99: {
        const QString t = removeCodes(text, type);
        // The text may now be shorter than the old caret position, hence the limit. The caret
        // keeps its number, not its place among the words.
        return TMemoEdit{t, std::min(selStart, int(t.size())), 0};
    }
    default:
        return TMemoEdit{text, selStart, selLength};
    }
}

} // namespace rlib
