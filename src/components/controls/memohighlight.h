#pragma once
// What the library's memos compute without a window: the highlighted
// stretches of the visible lines, the page-break columns, the text search
// and the formatting codes the format menu writes.
#include "components/tcolor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

enum TFormatType { ftRTF, ftHTML };

struct THighlightSettings {
    // One line per word: word, TAB, text colour, TAB, background colour.
    QStringList Words;
    bool WholeWords = false;
    QString FromStr, ToStr;
    TColor FontColor = clWindowText;
    TColor BrushColor = clMoneyGreen;
    // One line per range kind: start, TAB, end, TAB, text colour, TAB, background.
    QStringList FromToEx;
    // The memo's own text colour ("-" as a text colour).
    TColor MemoFontColor = clWindowText;
};

struct THighlightSpan {
    int line = 0;  // index into the lines given
    int start = 0; // 0-based character position in the line
    int length = 0;
    TColor font = clWindowText;
    TColor background = clNone; // clNone: drawn without background
    bool operator==(const THighlightSpan&) const = default;
};

namespace rlib {

// The stretches to draw over the lines, in drawing order (later ones over
// earlier ones): the main range, each range kind, each word. Ranges are
// followed from the first line given; letters compare without regard to case
// (Unicode case folding, so "ő" matches "Ő").
std::vector<THighlightSpan> ComputeHighlights(const QStringList& lines, const THighlightSettings& settings);
// The character counts of a ";"-separated list up to its first empty entry;
// entries below 1 or not numbers are skipped.
QList<int> PageBreakColumns(const QString& list);
// The position of the text at or after from (0-based), or -1.
int MemoTextSearch(const QString& text, const QString& needle, int from, bool ignoreCase);
// The text folded for a case-blind comparison, one character for one.
QString FoldCase(const QString& text);

// A format command applied to a memo's text and selection: the new text and
// the caret (selection start and length afterwards).
struct TMemoEdit {
    QString text;
    int selStart = 0;
    int selLength = 0;
};
// Commands: 1 bold, 2 italic, 3 underline, 11 unnumbered and 12 numbered
// list, 21 page end, 22 line break, 23 a line break at every line's end,
// 24 horizontal line, 31 link, 99 remove every format code.
TMemoEdit MemoFormat(const QString& text, int selStart, int selLength, int command, TFormatType type);

} // namespace rlib
