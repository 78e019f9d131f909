// Text comparison of the filter expressions, as the database's Hungarian
// collation (utf8mb4_uca1400_hungarian_as_ci) compares texts: first the
// letters without their accents (ö, ő and ü, ű being letters of their own),
// then the accents; letter case and the compatibility forms (full-width
// letters, ligatures, "…") do not count, characters without weight (soft
// hyphen, zero-width space, control characters) are skipped, and the
// shorter text goes on as blanks. LIKE compares one character with one
// character, as the server does: nothing is skipped there.
#include "platform/db/filterexpr.h"

#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace db {

namespace {

// The characters that are neither letters nor digits (ASCII and the usual
// typographic ones), in the order the collation gives them: blanks and
// punctuation, then symbols, all before the digits.
constexpr char16_t kPunctuation[] =
    u"\t\n\v\f\r\u0085\u2028\u2029 _-\u2013\u2014,;:!?.'\u2019\"\u201d\u201e\u00ab"
    u"\u00bb()[]{}\u00a7@*/\\&#%`^\u00b0+\u00f7\u00d7<=>|~\u2044$\u20ac";
// The accents in the order the collation ranks them.
constexpr char16_t kAccents[] =
    u"\u0301\u0300\u0306\u0302\u030C\u030A\u0308\u030B\u0303\u0307\u0327\u0328\u0304"
    u"\u0309\u031B\u0323\u0331";
constexpr int kPunctuationBase = 100;
constexpr int kDigitBase = 500;
constexpr int kLetterBase = 1000; // ten steps per letter: ö and ü sit between o-p and u-v
constexpr int kOtherBase = 100000;
constexpr int kPlain = 1; // the secondary weight of a letter without accent
constexpr int kLong = 2;  // ő and ű: ö and ü a step on, before every accent
constexpr int kAccentBase = 10;
constexpr int kStrokeAccent = 500; // ł, ø and the like: after every accent
constexpr int kLigature = 800;     // æ, ß: after the letters they are written with
constexpr int kLongS = 801;        // ſ
constexpr int kOtherAccentBase = 1000;

int indexIn(const char16_t* table, char32_t c) {
    for (int i = 0; table[i]; ++i)
        if (table[i] == c) return i;
    return -1;
}

int punctuationWeight(char32_t c) {
    const int i = indexIn(kPunctuation, c);
    return i < 0 ? 0 : kPunctuationBase + i;
}

const int kSpaceWeight = punctuationWeight(u' ');

int accentWeight(char32_t mark) {
    const int i = indexIn(kAccents, mark);
    return i < 0 ? kOtherAccentBase + int(mark) : kAccentBase + i;
}

int letterWeight(char32_t lower, bool hungarianLong = false) {
    return kLetterBase + 10 * int(lower - u'a') + (hungarianLong ? 5 : 0);
}

// Letters without a decomposition that the collation files with a base letter.
char32_t baseLetterOf(char32_t c) {
    switch (c) {
    case 0x0142:
        return u'l'; // ł
    case 0x00F8:
        return u'o'; // ø
    case 0x0111:
        return u'd'; // đ
    case 0x0127:
        return u'h'; // ħ
    case 0x0167:
        return u't'; // ŧ
    default:
        return 0;
    }
}

// Marks that weigh nothing (grapheme joiner, variation selectors).
bool isIgnorableMark(char32_t c) {
    return c == 0x034F || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           (c >= 0x180B && c <= 0x180D);
}

// The weights of one character (Out holds primary and secondary lists).
template <class Out> void plain(Out& out, int primary, int secondary = kPlain) {
    out.primary.append(primary);
    out.secondary.append(secondary);
}

template <class Out> void weigh(char32_t c, Out& out, int depth = 0) {
    const char32_t u = QChar::toCaseFolded(c);
    if (u < 0x80) {
        if (u >= u'a' && u <= u'z')
            plain(out, letterWeight(u));
        else if (u >= u'0' && u <= u'9')
            plain(out, kDigitBase + int(u - u'0'));
        else if (const int w = punctuationWeight(u))
            plain(out, w);
        // other control characters weigh nothing
        return;
    }
    switch (u) {
    case 0x00F6: // ö: a letter after o
        plain(out, letterWeight(u'o', true));
        return;
    case 0x0151: // ő
        plain(out, letterWeight(u'o', true), kLong);
        return;
    case 0x00FC: // ü
        plain(out, letterWeight(u'u', true));
        return;
    case 0x0171: // ű
        plain(out, letterWeight(u'u', true), kLong);
        return;
    case 0x00DF: // ß
        plain(out, letterWeight(u's'));
        plain(out, letterWeight(u's'), kLigature);
        return;
    case 0x00E6: // æ
        plain(out, letterWeight(u'a'));
        plain(out, letterWeight(u'e'), kLigature);
        return;
    case 0x017F: // ſ
        plain(out, letterWeight(u's'), kLongS);
        return;
    case 0x0131: // dotless i: a letter after i
        plain(out, letterWeight(u'i', true));
        return;
    default:
        break;
    }
    if (const int w = punctuationWeight(u)) {
        plain(out, w);
        return;
    }
    if (const char32_t base = baseLetterOf(u)) {
        plain(out, letterWeight(base), kStrokeAccent);
        return;
    }
    switch (QChar::category(u)) {
    case QChar::Separator_Space: // no-break, em, ideographic space...: a blank
        plain(out, kSpaceWeight);
        return;
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        if (!isIgnorableMark(u)) out.secondary.append(accentWeight(u));
        return;
    case QChar::Other_Control: // control characters; soft hyphen, zero-width space, direction marks
    case QChar::Other_Format:
        return;
    default:
        break;
    }
    if (QChar::decompositionTag(u) != QChar::NoDecomposition && depth < 2) {
        // An accented letter as its letter and accents, a compatibility form
        // (full-width letter, ligature, "…") as the ordinary characters. The
        // Hungarian letters are whole only as themselves: ǘ is u with accents.
        const QList<uint> parts = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KD).toUcs4();
        for (const uint part : parts)
            weigh(char32_t(part), out, depth + 1);
        return;
    }
    plain(out, kOtherBase + int(u));
}

struct CharWeights {
    QVarLengthArray<int, 4> primary, secondary;
    bool operator==(const CharWeights& o) const { return primary == o.primary && secondary == o.secondary; }
};

// The Latin letters of the texts weighed once, each with the number of its
// class: characters of one class weigh alike.
constexpr char32_t kTableSize = 0x250;

struct WeightTable {
    std::vector<CharWeights> weights;
    std::vector<int> classes;
    WeightTable() : weights(kTableSize), classes(kTableSize) {
        for (char32_t i = 0; i < kTableSize; ++i) {
            weigh(i, weights[i]);
            classes[i] = int(i);
            for (char32_t j = 0; j < i; ++j)
                if (weights[j] == weights[i]) {
                    classes[i] = classes[j];
                    break;
                }
        }
    }
};

const WeightTable& table() {
    static const WeightTable t;
    return t;
}

const CharWeights& tableWeights(char32_t c) {
    return table().weights[c];
}

CharWeights weightsOf(char32_t c) {
    if (c < kTableSize) return tableWeights(c);
    CharWeights w;
    weigh(c, w);
    return w;
}

using Weights = QVarLengthArray<int, 64>;

struct Keys {
    Weights primary;   // letters, digits, punctuation
    Weights secondary; // accents: one plain weight per letter, then one per accent
};

Keys keysOf(const QString& s) {
    Keys k;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s.at(i).unicode();
        if (c < 0x80) {
            weigh(c, k);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && s.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s.at(++i).unicode());
        if (c < kTableSize) {
            const CharWeights& w = tableWeights(c);
            k.primary.append(w.primary.constData(), w.primary.size());
            k.secondary.append(w.secondary.constData(), w.secondary.size());
        } else {
            weigh(c, k);
        }
    }
    return k;
}

// Compares as if the shorter list went on with pad.
int comparePadded(const Weights& a, const Weights& b, int pad) {
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = i < a.size() ? a.at(i) : pad;
        const int y = i < b.size() ? b.at(i) : pad;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

qsizetype withoutTrailing(const Weights& w, int pad) {
    qsizetype n = w.size();
    while (n > 0 && w.at(n - 1) == pad)
        --n;
    return n;
}

// Blanks, tabs and printable ASCII: each character its own weight, letters
// alike in either case.
bool isPlainAscii(const QString& s) {
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x7F || (u < 0x20 && (u < u'\t' || u > u'\r'))) return false;
    }
    return true;
}

// The code points of a text; a lone surrogate reads as the replacement
// character.
using CodePoints = QVarLengthArray<char32_t, 128>;
CodePoints codePoints(const QString& s) {
    CodePoints out;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate())
            out.append(QChar::surrogateToUcs4(c, s.at(++i)));
        else
            out.append(c.isSurrogate() ? char32_t(QChar::ReplacementCharacter) : char32_t(c.unicode()));
    }
    return out;
}

bool isWildAny(char32_t c) {
    return c == u'*' || c == u'%';
}
bool isWildOne(char32_t c) {
    return c == u'_' || c == u'?';
}

// Wildcard match without recursion over n text and m pattern characters:
// on a mismatch only the last "*" is moved on by one character, so the time
// stays within text x pattern however many wildcards the pattern holds.
template <class Pattern, class Same> bool likeAt(qsizetype n, qsizetype m, Pattern p, Same same) {
    qsizetype ti = 0, pi = 0;
    qsizetype star = -1, resume = 0; // pattern position after the last "*", text position it matched up to
    while (ti < n) {
        if (pi < m && isWildAny(p(pi))) {
            while (pi < m && isWildAny(p(pi)))
                ++pi;
            if (pi == m) return true;
            star = pi;
            resume = ti;
        } else if (pi < m && (isWildOne(p(pi)) || same(ti, pi))) {
            ++ti;
            ++pi;
        } else if (star >= 0) {
            pi = star;
            ti = ++resume;
        } else {
            return false;
        }
    }
    while (pi < m && isWildAny(p(pi)))
        ++pi;
    return pi == m;
}

} // namespace

int compareFilterText(const QString& a, const QString& b) {
    const Keys ka = keysOf(a), kb = keysOf(b);
    if (const int c = comparePadded(ka.primary, kb.primary, kSpaceWeight)) return c;
    // Alphabetically equal: the accents decide.
    return comparePadded(ka.secondary, kb.secondary, kPlain);
}

bool isBlankFilterText(const QString& text) {
    // Every character a blank or nothing at all.
    for (const char32_t c : codePoints(text)) {
        if (c == u' ') continue;
        if (c < 0x80 && c > 0x20 && c != 0x7F) return false;
        const CharWeights w = weightsOf(c);
        for (const int x : w.primary)
            if (x != kSpaceWeight) return false;
        for (const int x : w.secondary)
            if (x != kPlain) return false;
    }
    return true;
}

QString filterTextKey(const QString& text) {
    const Keys k = keysOf(text);
    QString key;
    auto put = [&](const Weights& w, int pad) {
        const qsizetype n = withoutTrailing(w, pad);
        for (qsizetype i = 0; i < n; ++i) {
            key += QChar(char16_t(w.at(i) >> 16));
            key += QChar(char16_t(w.at(i) & 0xFFFF));
        }
    };
    put(k.primary, kSpaceWeight);
    key += QChar(0xFFFF); // no weight begins so
    put(k.secondary, kPlain);
    return key;
}

bool sameFilterCharacter(char32_t a, char32_t b) {
    if (a == b) return true;
    if (a < kTableSize && b < kTableSize) return table().classes[a] == table().classes[b];
    return weightsOf(a) == weightsOf(b);
}

bool likeMatch(const QString& text, const QString& pattern, bool caseInsensitive) {
    if (isPlainAscii(text) && isPlainAscii(pattern)) {
        auto p = [&](qsizetype j) { return char32_t(pattern.at(j).unicode()); };
        return likeAt(text.size(), pattern.size(), p, [&](qsizetype i, qsizetype j) {
            const QChar t = text.at(i), q = pattern.at(j);
            return caseInsensitive ? t.toLower() == q.toLower() : t == q;
        });
    }
    // One character is one code point, as the server counts them.
    const CodePoints t = codePoints(text), p = codePoints(pattern);
    return likeAt(
        t.size(), p.size(), [&](qsizetype j) { return p[j]; },
        [&](qsizetype i, qsizetype j) {
            return caseInsensitive ? sameFilterCharacter(t[i], p[j]) : t[i] == p[j];
        });
}

} // namespace db
