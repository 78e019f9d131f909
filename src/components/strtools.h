#pragma once
// String routines of the component library. Positions are 1-based character
// positions; the case switch compares exactly when true, else ignoring case.
#include <QString>

namespace rlib {

// Position of the first occurrence at or after start (a start below 1 counts
// as 1); 0 when absent or when the substring is empty.
int StrPosCase(const QString& sub, const QString& text, int start, bool caseSensitive);
// The n-th piece between separators; 0 and 1 give the first piece. Empty for
// a blank text or too few pieces. Pieces are not trimmed.
QString StrToken(const QString& text, const QString& sep, int n, bool caseSensitive);
// Cuts the text before the first separator into token and keeps the rest.
void StrCutToken(QString& text, const QString& sep, bool caseSensitive, QString& token);
// The stretch from the first start delimiter up to (not including) the first
// end delimiter after it: "[ab" from "x[ab]y", or "ab" with stripStart.
QString StrBetween(const QString& startDelim, const QString& endDelim, const QString& text, bool stripStart,
                   bool caseSensitive);
QString StrDeleteAll(const QString& sub, const QString& text, bool caseSensitive);
// Replaces the first (or every) occurrence; the search goes on after the
// inserted text, so the new text may contain the old one. An empty old text
// leaves the text unchanged.
QString StrReplaceCase(const QString& oldText, const QString& newText, const QString& text,
                       bool caseSensitive, bool replaceAll);
// Replaces stretches from a start delimiter to the next end delimiter (the end
// delimiter too with includeEnd); a start without an end stops the work.
QString StrReplaceBetween(const QString& startDelim, const QString& endDelim, const QString& newText,
                          bool caseSensitive, bool replaceAll, bool includeEnd, const QString& text);
// Whole-word test, ignoring case; delimiters is a set of characters. With a
// position above 0 only an occurrence starting there counts.
bool StrHasWord(const QString& word, const QString& text, const QString& delimiters, int position);

} // namespace rlib
