// Text comparison of the filter expressions, as the database's Hungarian
// collation orders texts (see compareFilterText in filterexpr.h): first the
// letters without their accents (ö, ő and ü, ű being letters of their own),
// then the accents, then, for texts that differ only in ways the collation
// does not tell apart, their characters, so that only texts that differ in
// letter case alone are equal.
#include "platform/db/filterexpr.h"

#include <QVarLengthArray>

#include <algorithm>

namespace db {

namespace {

using Weights = QVarLengthArray<int, 64>;

struct Keys {
    Weights primary;   // letters, digits, punctuation
    Weights secondary; // accents: one plain weight per letter, then one per accent
};

// The characters that are neither letters nor digits (ASCII and the usual
// typographic ones), in the order the collation gives them: blanks and
// punctuation, then symbols, all before the digits.
constexpr char16_t kPunctuation[] = u"\t\n\v\f\r _-\u2013\u2014,;:!?.'\u2019\"\u201d\u201e\u00ab\u00bb()[]{}"
                                    u"\u00a7@*/\\&#%`^\u00b0+\u00f7\u00d7<=>|~$\u20ac";
// The accents in the order the collation ranks them.
constexpr char16_t kAccents[] = u"\u0301\u0300\u0306\u0302\u030C\u030A\u0308\u030B\u0303\u0307\u0327\u0328\u0304"
                                u"\u0309\u031B\u0323\u0331";
constexpr int kPunctuationBase = 100;
constexpr int kDigitBase = 500;
constexpr int kLetterBase = 1000; // ten steps per letter: ö and ü sit between o-p and u-v
constexpr int kOtherBase = 100000;
constexpr int kPlain = 1;          // the secondary weight of a letter without accent
constexpr int kAccentBase = 10;
constexpr int kStrokeAccent = 500; // ł, ø and the like: after every accent
constexpr int kOtherAccentBase = 1000;

int indexIn(const char16_t* table, char16_t c) {
    for (int i = 0; table[i]; ++i)
        if (table[i] == c) return i;
    return -1;
}

int punctuationWeight(char16_t c) {
    const int i = indexIn(kPunctuation, c);
    return i < 0 ? 0 : kPunctuationBase + i;
}

const int kSpaceWeight = punctuationWeight(u' ');

int accentWeight(char16_t mark) {
    const int i = indexIn(kAccents, mark);
    return i < 0 ? kOtherAccentBase + mark : kAccentBase + i;
}

int letterWeight(char16_t lower, bool hungarianLong = false) {
    return kLetterBase + 10 * (lower - u'a') + (hungarianLong ? 5 : 0);
}

// Letters without a decomposition that the collation files with a base letter.
char16_t baseLetterOf(char16_t c) {
    switch (c) {
    case 0x0142: return u'l'; // ł
    case 0x00F8: return u'o'; // ø
    case 0x0111: return u'd'; // đ
    case 0x0127: return u'h'; // ħ
    case 0x0167: return u't'; // ŧ
    case 0x0131: return u'i'; // dotless i
    default: return 0;
    }
}

bool isMark(QChar c) {
    const QChar::Category cat = c.category();
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

void plain(Keys& k, int primary) {
    k.primary.append(primary);
    k.secondary.append(kPlain);
}

// Appends the weights of one case-folded character.
void appendWeights(QChar c, Keys& k, int depth = 0) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
        if (u >= u'a' && u <= u'z')
            plain(k, letterWeight(u));
        else if (u >= u'A' && u <= u'Z')
            plain(k, letterWeight(char16_t(u - u'A' + u'a')));
        else if (u >= u'0' && u <= u'9')
            plain(k, kDigitBase + (u - u'0'));
        else if (const int w = punctuationWeight(u))
            plain(k, w);
        // other control characters weigh nothing
        return;
    }
    switch (u) {
    case 0x00F6: case 0x00D6: // ö: a letter after o
        plain(k, letterWeight(u'o', true));
        return;
    case 0x0151: case 0x0150: // ő: ö with an accent
        plain(k, letterWeight(u'o', true));
        k.secondary.append(accentWeight(0x030B));
        return;
    case 0x00FC: case 0x00DC: // ü
        plain(k, letterWeight(u'u', true));
        return;
    case 0x0171: case 0x0170: // ű
        plain(k, letterWeight(u'u', true));
        k.secondary.append(accentWeight(0x030B));
        return;
    case 0x00DF: // ß
        plain(k, letterWeight(u's'));
        plain(k, letterWeight(u's'));
        return;
    case 0x00E6: // æ
        plain(k, letterWeight(u'a'));
        plain(k, letterWeight(u'e'));
        return;
    case 0x00A0: // no-break space
        plain(k, kSpaceWeight);
        return;
    case 0x2026: // … is three full stops
        for (int i = 0; i < 3; ++i)
            plain(k, punctuationWeight(u'.'));
        return;
    default:
        break;
    }
    if (const int w = punctuationWeight(u)) {
        plain(k, w);
        return;
    }
    if (const char16_t base = baseLetterOf(u)) {
        plain(k, letterWeight(base));
        k.secondary.append(kStrokeAccent);
        return;
    }
    if (isMark(c)) {
        k.secondary.append(accentWeight(u));
        return;
    }
    const QString d = c.decomposition();
    if (!d.isEmpty() && depth < 4) {
        // An o or u with a diaeresis (or a double acute) is the Hungarian
        // letter, also written decomposed.
        const QChar base = d.at(0).toCaseFolded();
        if ((base == u'o' || base == u'u') && d.size() > 1 &&
            (d.at(1) == QChar(0x0308) || d.at(1) == QChar(0x030B))) {
            plain(k, letterWeight(base.unicode(), true));
            if (d.at(1) == QChar(0x030B)) k.secondary.append(accentWeight(0x030B));
            for (qsizetype i = 2; i < d.size(); ++i)
                appendWeights(d.at(i).toCaseFolded(), k, depth + 1);
            return;
        }
        for (QChar part : d)
            appendWeights(part.toCaseFolded(), k, depth + 1);
        return;
    }
    plain(k, kOtherBase + u);
}

Keys keysOf(const QString& s, qsizetype length) {
    Keys k;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < length && s.at(i + 1).isLowSurrogate()) {
            // Outside the basic plane: by the folded code point, after every letter here.
            plain(k, kOtherBase + int(QChar::toCaseFolded(QChar::surrogateToUcs4(c, s.at(i + 1)))));
            ++i;
            continue;
        }
        appendWeights(c.toCaseFolded(), k);
    }
    return k;
}

qsizetype lengthWithoutTrailingBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return n;
}

} // namespace

bool isBlankFilterText(const QString& text) {
    return lengthWithoutTrailingBlanks(text) == 0;
}

int compareFilterText(const QString& a, const QString& b) {
    const qsizetype na = lengthWithoutTrailingBlanks(a), nb = lengthWithoutTrailingBlanks(b);
    const Keys ka = keysOf(a, na), kb = keysOf(b, nb);
    // Trailing blanks count for nothing: the shorter text goes on as blanks.
    const qsizetype n = std::max(ka.primary.size(), kb.primary.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = i < ka.primary.size() ? ka.primary.at(i) : kSpaceWeight;
        const int y = i < kb.primary.size() ? kb.primary.at(i) : kSpaceWeight;
        if (x != y) return x < y ? -1 : 1;
    }
    // Alphabetically equal: the accents decide.
    const auto s = std::lexicographical_compare_three_way(ka.secondary.begin(), ka.secondary.end(),
                                                          kb.secondary.begin(), kb.secondary.end());
    if (s != 0) return s < 0 ? -1 : 1;
    // Then the characters themselves, so that only a difference in letter
    // case (or in trailing blanks) leaves two texts equal.
    const int c = QStringView(a).left(na).compare(QStringView(b).left(nb), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace db
