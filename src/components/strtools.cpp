/*
 * String searching, splitting and replacing, built on QString::indexOf with a position that moves
 * forward through the text. Callers count positions from 1, the code inside from 0. StrCutToken
 * changes the text it is given, while the others return a result and leave their input alone.
 */
#include "components/strtools.h"

namespace rlib {

namespace {
Qt::CaseSensitivity cs(bool caseSensitive) {
    return caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}
} // namespace

int StrPosCase(const QString& sub, const QString& text, int start, bool caseSensitive) {
    if (sub.isEmpty()) return 0;
    const int from = start < 1 ? 0 : start - 1;
    if (from >= text.size()) return 0;
    // indexOf gives -1 when nothing is found, so adding 1 yields both the 1-based position and the
    // 0 for "absent".
    return int(text.indexOf(sub, from, cs(caseSensitive))) + 1;
}

// For piece 2 of "a;b;c" the loop skips one separator, pos becomes 2, and the next separator at 3
// ends the piece "b". Empty pieces count, so an empty result can also mean an empty piece.
QString StrToken(const QString& text, const QString& sep, int n, bool caseSensitive) {
    if (text.trimmed().isEmpty()) return QString();
    if (n < 1) n = 1;
    if (sep.isEmpty()) return n == 1 ? text : QString();
    qsizetype pos = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype hit = text.indexOf(sep, pos, cs(caseSensitive));
        if (hit < 0) return QString();
        pos = hit + sep.size();
    }
    const qsizetype end = text.indexOf(sep, pos, cs(caseSensitive));
    return end < 0 ? text.mid(pos) : text.mid(pos, end - pos);
}

// text and token must be two different strings. Without a separator the whole text becomes the
// token and text is emptied, which ends a caller's loop; a blank text is left as it is.
void StrCutToken(QString& text, const QString& sep, bool caseSensitive, QString& token) {
    if (text.trimmed().isEmpty()) {
        token.clear();
        return;
    }
    const qsizetype hit = sep.isEmpty() ? -1 : text.indexOf(sep, 0, cs(caseSensitive));
    if (hit < 0) {
        token = text;
        text.clear();
        return;
    }
    token = text.left(hit);
    text = text.mid(hit + sep.size());
}

QString StrBetween(const QString& startDelim, const QString& endDelim, const QString& text, bool stripStart,
                   bool caseSensitive) {
    if (startDelim.isEmpty() || endDelim.isEmpty()) return QString();
    const qsizetype s = text.indexOf(startDelim, 0, cs(caseSensitive));
    if (s < 0) return QString();
    // Searching behind the start delimiter lets both delimiters be the same: "|a|" gives "a" with
    // stripStart.
    const qsizetype e = text.indexOf(endDelim, s + startDelim.size(), cs(caseSensitive));
    if (e < 0) return QString();
    const qsizetype from = stripStart ? s + startDelim.size() : s;
    return text.mid(from, e - from);
}

QString StrDeleteAll(const QString& sub, const QString& text, bool caseSensitive) {
    return StrReplaceCase(sub, QString(), text, caseSensitive, true);
}

QString StrReplaceCase(const QString& oldText, const QString& newText, const QString& text,
                       bool caseSensitive, bool replaceAll) {
    if (oldText.isEmpty()) return text;
    QString out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype hit = text.indexOf(oldText, pos, cs(caseSensitive));
        if (hit < 0) break;
        out += QStringView(text).mid(pos, hit - pos);
        out += newText;
        pos = hit + oldText.size();
        if (!replaceAll) break;
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString StrReplaceBetween(const QString& startDelim, const QString& endDelim, const QString& newText,
                          bool caseSensitive, bool replaceAll, bool includeEnd, const QString& text) {
    if (startDelim.isEmpty() || endDelim.isEmpty()) return text;
    QString out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype s = text.indexOf(startDelim, pos, cs(caseSensitive));
        if (s < 0) break;
        const qsizetype e = text.indexOf(endDelim, s + startDelim.size(), cs(caseSensitive));
        if (e < 0) break;
        // The start delimiter is replaced too: with "-" as new text, "x[ab]y" becomes "x-y" with
        // includeEnd and "x-]y" without.
        out += QStringView(text).mid(pos, s - pos);
        out += newText;
        pos = includeEnd ? e + endDelim.size() : e;
        if (!replaceAll) break;
    }
    out += QStringView(text).mid(pos);
    return out;
}

bool StrHasWord(const QString& word, const QString& text, const QString& delimiters, int position) {
    if (word.isEmpty()) return false;
    qsizetype from = position > 0 ? position - 1 : 0;
    while (true) {
        const qsizetype hit = text.indexOf(word, from, Qt::CaseInsensitive);
        if (hit < 0) return false;
        // indexOf also finds words further on, which do not count when a position is given.
        if (position > 0 && hit != position - 1) return false;
        const qsizetype after = hit + word.size();
        // Both ends of the text act as delimiters: in "abc ab" the word "ab" fails at 0 because of
        // the "c" and matches at 4.
        const bool before = hit == 0 || delimiters.contains(text.at(hit - 1));
        const bool behind = after >= text.size() || delimiters.contains(text.at(after));
        if (before && behind) return true;
        if (position > 0) return false;
        from = after;
    }
}

} // namespace rlib
