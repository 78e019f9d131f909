// Text comparison of the filter expressions, as the database's Hungarian
// collation (utf8mb4_uca1400_hungarian_as_ci) compares texts: the Unicode
// Collation Algorithm with ö, ő after o and ü, ű after u, accents
// significant, case not, and the shorter text going on as blanks. The
// weights are ICU's (the root order under the server's own Hungarian
// tailoring); what the server (UCA 14.0) weighs otherwise than ICU (UCA
// 15.0 with CLDR's root changes) is kept here by hand, each with its reason,
// measured over every code point. LIKE compares one character with one
// character, as the server does.
#include "platform/db/filterexpr.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace db {

// The weights of a text: its primary ones (letters, digits, punctuation),
// then its secondary ones (accents: one plain weight per letter, then one
// per accent).
struct FilterTextWeights::Data {
    QVarLengthArray<quint32, 64> primary;
    QVarLengthArray<quint16, 64> secondary;
};

namespace {

using Keys = FilterTextWeights::Data;

// The server's tailoring, then the places where the server's UCA 14.0 files
// characters otherwise than ICU's root.
constexpr char16_t kServerRules[] =
    // ö, ő and ü, ű are letters of their own, the long one an accent apart.
    // The server has no double letters (cs, dzs, gy, ly, ny, sz, ty, zs):
    // ICU's own "hu" sorts those as letters and is therefore not used.
    u"&O<\u00F6<<<\u00D6<<\u0151<<<\u0150&U<\u00FC<<<\u00DC<<\u0171<<<\u0170"
    // Modifier letters of length and repetition and the currency signs close
    // the symbols, right before the digits; ICU files them before the other
    // signs with a numeric value (৴, ௰, ↀ, 𝍱 and their like).
    u"&[before 1]0<\u02D0<<<\U00010781<\u02D1<<<\U00010782<\u0971<\u0E46<\u0EC6<\u17D7<\u1AA7<\uA9CF"
    u"<\uA9E6<\uAA70<\uAADD<\uAAF3<\uAAF4<\U00016B42<\U00016B43<\U0001E13C<\U0001E13D<\u3005<\u303B"
    u"<\U00016FE0<\U00016FE1<\U00016FE3<\u3031<\u3033<\u3035<\u309D<\u30FC<<<\uFF70<\u30FD<\u00A4<\u00A2"
    u"<<<\uFFE0<'$'<<<\uFE69<<<\uFF04<\u00A3<<<\uFFE1<\u00A5<<<\uFFE5<\u058F<\u060B<\u07FE<\u07FF"
    u"<\u09F2<\u09F3<\u09FB<\u0AF1<\uA838<\u0BF9<\U00011FDD<\U00011FDE<\U00011FDF<\U00011FE0<\u0E3F"
    u"<\u17DB<\U0001E2FF<\u20A0<\u20A1<\u20A2<\u20A3<\u20A4<\u20A5<\u20A6<\u20A7<\u20A9<<<\uFFE6<\u20AA"
    u"<\u20AB<\u20AC<\u20AD<\u20AE<\u20AF<\u20B0<\u20B1<\u20B2<\u20B3<\u20B4<\u20B5<\u20B6<\u20B7<\u20B8"
    u"<\u20B9<\U0001ECB0<\u20BA<\u20BB<\u20BC<\u20BD<\u20BE<\u20BF<\u20C0"
    // The voiced repetition marks are the mark and the voicing sign.
    u"&\u3031\u3099<<<\u3032&\u3033\u3099<<<\u3034&\u309D\u3099<<<\u309E&\u30FD\u3099<<<\u30FE"
    // ₨ and ﷼ are the letters they are written with, not currency signs.
    u"&Rs<<<\u20A8&\u0631\u06CC\u0627\u0644<<<\uFDFC"
    // Letters and signs that UCA 15.0 moved.
    u"&\U0001DF08<\u1D89&\U00010A7E<\U00010A7F&\u20E9<<\U000101FD";

// The secondary weight of a CE that has a primary one: no accent.
constexpr quint16 kCommonSecondary = 0x0500;

// Weights the server computes from the code point (UCA "implicit" weights):
// they follow every weight of ICU's that is left (below 0xF0000000) and
// precede U+FFFD (0xFFFD0000), as on the server.
constexpr quint32 kImplicitBase = 0xFA000000;

bool isHangulSyllable(char32_t c) {
    return c >= 0xAC00 && c <= 0xD7A3;
}

bool newerThanServer(char32_t c) {
    UVersionInfo age;
    u_charAge(UChar32(c), age);
    return age[0] > 14;
}

// The server's weight for a character it has no weight of its own for: Han
// ideographs (the common ones first, then the extensions), Tangut, Nushu and
// Khitan by their blocks, everything else after them by its code point.
quint32 implicitPrimary(char32_t c) {
    quint32 base, low;
    if ((c >= 0x17000 && c <= 0x18AFF) || (c >= 0x18D00 && c <= 0x18D7F)) {
        base = 0xFB00;
        low = (c - 0x17000) | 0x8000;
    } else if (c >= 0x1B170 && c <= 0x1B2FF) {
        base = 0xFB01;
        low = (c - 0x1B170) | 0x8000;
    } else if (c >= 0x18B00 && c <= 0x18CFF) {
        base = 0xFB02;
        low = (c - 0x18B00) | 0x8000;
    } else {
        const bool han = u_hasBinaryProperty(UChar32(c), UCHAR_UNIFIED_IDEOGRAPH) && !newerThanServer(c);
        const bool core = (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
        base = (han ? (core ? 0xFB40 : 0xFB80) : 0xFBC0) + (c >> 15);
        low = (c & 0x7FFF) | 0x8000;
    }
    return kImplicitBase | ((base - 0xFB00) << 16) | low;
}

// Characters the server weighs by their code point: Han ideographs (ICU's
// root orders them by radical and stroke), Hangul syllables (the server does
// not take them apart into their letters), and whatever Unicode 14.0 had not
// assigned (ICU knows Unicode 15.0), private use and noncharacters among
// them; Tangut, Nushu and Khitan by their whole blocks.
bool weighedByCodePoint(char32_t c) {
    if (isHangulSyllable(c) || (c >= 0x17000 && c <= 0x18D7F) || (c >= 0x1B170 && c <= 0x1B2FF)) return true;
    const int8_t type = u_charType(UChar32(c));
    if (type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE) return true;
    return u_hasBinaryProperty(UChar32(c), UCHAR_UNIFIED_IDEOGRAPH) || newerThanServer(c);
}

// Tibetan signs that UCA 14.0 leaves without weight.
bool weightlessOnServer(char32_t c) {
    return c == 0x0F82 || c == 0x0F83;
}

// ǕǖǗǘǙǚǛǜȪȫ: u or o with a diaeresis and another accent. ICU takes their
// first two parts for ü or ö (canonical closure of the tailoring); the
// server weighs their letter and accents, as it weighs o or u followed by
// combining accents.
bool isHungarianComposite(char32_t c) {
    return (c >= 0x01D5 && c <= 0x01DC) || c == 0x022A || c == 0x022B;
}

constexpr char16_t kGraphemeJoiner = 0x034F; // weighs nothing, ends a contraction

// ő and ű: the server gives them the lowest accent's weight (that of U+0332,
// combining low line) on ö and ü, so that there "\u0332ö" is "ő"; ICU gives
// them an accent weight of their own.
char32_t longVowelBase(char32_t c) {
    switch (c) {
    case 0x0150:
    case 0x0151:
        return 0x00F6;
    case 0x0170:
    case 0x0171:
        return 0x00FC;
    default:
        return 0;
    }
}

struct CharWeights {
    QVarLengthArray<quint32, 2> primary;
    QVarLengthArray<quint16, 2> secondary;
    bool operator==(const CharWeights& o) const { return primary == o.primary && secondary == o.secondary; }
};

// The Han ideographs by ICU's primary weight, for the characters ICU weighs
// as an ideograph (radicals, compatibility and enclosed ideographs).
class HanWeights {
  public:
    explicit HanWeights(const UCollator* coll) {
        UErrorCode err = U_ZERO_ERROR;
        const USet* han = u_getBinaryPropertySet(UCHAR_UNIFIED_IDEOGRAPH, &err);
        UCollationElements* it = ucol_openElements(coll, nullptr, 0, &err);
        if (U_FAILURE(err)) return;
        const int32_t ranges = uset_getRangeCount(han);
        for (int32_t r = 0; r < ranges; ++r) {
            UChar32 first, last;
            uset_getItem(han, r, &first, &last, nullptr, 0, &err);
            for (UChar32 c = first; c <= last; ++c) {
                if (newerThanServer(char32_t(c))) continue;
                UChar buf[2];
                int32_t n = 0;
                U16_APPEND_UNSAFE(buf, n, c);
                ucol_setText(it, buf, n, &err);
                const int32_t ce = ucol_next(it, &err);
                const int32_t more = ucol_next(it, &err);
                quint32 p = quint32(ce) & 0xFFFF0000u;
                if (more != UCOL_NULLORDER && (more & 0xC0) == 0xC0) p |= quint32(more) >> 16;
                m_map.push_back({p, char32_t(c)});
            }
        }
        ucol_closeElements(it);
        std::sort(m_map.begin(), m_map.end(),
                  [](const Entry& a, const Entry& b) { return a.primary < b.primary; });
    }
    // The server's weight of the ideograph ICU weighs with primary, or primary.
    quint32 serverWeight(quint32 primary) const {
        const auto i = std::lower_bound(m_map.begin(), m_map.end(), primary,
                                        [](const Entry& e, quint32 p) { return e.primary < p; });
        return i != m_map.end() && i->primary == primary ? implicitPrimary(i->cp) : primary;
    }

  private:
    struct Entry {
        quint32 primary;
        char32_t cp;
    };
    std::vector<Entry> m_map;
};

// ICU's primaries from here on are Han ideographs (ICU's other weights lie
// below, the implicit weights of unassigned code points are taken earlier).
constexpr quint32 kIcuHanFloor = 0xF0000000;
constexpr quint32 kIcuReplacement = 0xFFFD0000;

class ServerCollation {
  public:
    ServerCollation() {
        UErrorCode err = U_ZERO_ERROR;
        UParseError pe;
        m_coll = ucol_openRules(reinterpret_cast<const UChar*>(kServerRules), -1, UCOL_OFF,
                                UCOL_DEFAULT_STRENGTH, &pe, &err);
        if (U_FAILURE(err)) qFatal("The collation rules of the filter do not build: %s", u_errorName(err));
        m_nfd = unorm2_getNFDInstance(&err);
        // ICU's contractions, and those the server has: not the ones of o
        // and u with accents that ICU adds to the tailoring (canonical
        // closure: o followed by a combining diaeresis is ö there).
        USet* contractions = uset_openEmpty();
        ucol_getContractionsAndExpansions(m_coll, contractions, nullptr, true, &err);
        const int32_t items = uset_getItemCount(contractions);
        for (int32_t i = 0; i < items; ++i) {
            UChar32 first, last;
            UChar str[64];
            const int32_t n = uset_getItem(contractions, i, &first, &last, str, 64, &err);
            if (n <= 1 || n > 64) continue;
            const int32_t firstLen = U16_IS_LEAD(str[0]) ? 2 : 1;
            UChar nfd[8];
            UErrorCode nfdErr = U_ZERO_ERROR;
            const int32_t nfdLen = unorm2_normalize(m_nfd, str, firstLen, nfd, 8, &nfdErr);
            const bool closure =
                nfdLen > 0 && (nfd[0] == u'o' || nfd[0] == u'O' || nfd[0] == u'u' || nfd[0] == u'U');
            for (int32_t k = 1; k <= n; ++k) {
                const QString prefix = QString::fromUtf16(reinterpret_cast<const char16_t*>(str), k);
                m_icuPrefixes.insert(prefix);
                if (k == firstLen) m_starters.insert(char32_t(prefix.toUcs4().value(0)));
                if (!closure) m_serverPrefixes.insert(prefix);
            }
            if (!closure && str[0] < kTableSize && str[1] < kTableSize) {
                m_contextual[str[0]] = true;
                m_tablePairs.insert(quint32(str[0]) << 16 | str[1]);
            }
        }
        uset_close(contractions);
        m_oPrimary = weighOne(0x00F6).primary.value(0);
        m_uPrimary = weighOne(0x00FC).primary.value(0);
        m_lowLine = weighOne(0x0332).secondary.value(0);
        const CharWeights space = weighOne(u' ');
        m_spacePrimary = space.primary.value(0);
        m_spaceSecondary = space.secondary.value(0);
        for (char32_t c = 0; c < kTableSize; ++c) {
            m_table[c] = weighOne(c);
            const CharWeights& w = m_table[c];
            Flat& f = m_flat[c];
            f.fits = w.primary.size() <= Flat::kMax && w.secondary.size() <= Flat::kMax;
            if (!f.fits) continue;
            f.primaries = quint8(w.primary.size());
            f.secondaries = quint8(w.secondary.size());
            std::copy(w.primary.begin(), w.primary.end(), f.primary);
            std::copy(w.secondary.begin(), w.secondary.end(), f.secondary);
        }
        for (char32_t c = 0; c < kTableSize; ++c) {
            m_class[c] = int(c);
            for (char32_t d = 0; d < c; ++d)
                if (m_table[d] == m_table[c]) {
                    m_class[c] = m_class[d];
                    break;
                }
        }
    }
    ~ServerCollation() { ucol_close(m_coll); }

    static constexpr char32_t kTableSize = 0x300; // below the combining accents

    quint32 spacePrimary() const { return m_spacePrimary; }
    quint16 spaceSecondary() const { return m_spaceSecondary; }
    const CharWeights& tableWeights(char32_t c) const { return m_table[c]; }
    // The same at hand for texts weighed character by character.
    struct Flat {
        static constexpr int kMax = 4;
        bool fits = false;
        quint8 primaries = 0, secondaries = 0;
        quint32 primary[kMax];
        quint16 secondary[kMax];
    };
    const Flat& flat(char16_t c) const { return m_flat[c]; }
    // c followed by next begins a contraction: the text is weighed by ICU.
    bool joins(char16_t c, char16_t next) const {
        return m_contextual[c] && m_tablePairs.contains(quint32(c) << 16 | next);
    }
    int tableClass(char32_t c) const { return m_class[c]; }

    // The weights of a text of code points, in the server's way.
    template <class Points> void weigh(const Points& points, Keys& out) const {
        Run run(*this, out);
        const qsizetype n = points.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char32_t c = points[i];
            if (c >= kTableSize) {
                if (weightlessOnServer(c)) continue;
                if (weighedByCodePoint(c)) {
                    run.flush();
                    out.primary.append(implicitPrimary(c));
                    out.secondary.append(kCommonSecondary);
                    continue;
                }
            } else if (const char32_t base = longVowelBase(c); base && m_lowLine) {
                run.flush();
                out.primary.append(base == 0x00F6 ? m_oPrimary : m_uPrimary);
                out.secondary.append(m_lowLine);
                continue;
            } else if (isHungarianComposite(c)) {
                UErrorCode err = U_ZERO_ERROR;
                UChar src[1] = {UChar(c)}, nfd[8];
                const int32_t len = unorm2_normalize(m_nfd, src, 1, nfd, 8, &err);
                run.push(nfd[0]);
                run.breakContraction();
                for (int32_t k = 1; k < len; ++k)
                    run.push(nfd[k]);
                continue;
            }
            run.push(c);
        }
        run.flush();
    }

    CharWeights weighOne(char32_t c) const {
        Keys k;
        QVarLengthArray<char32_t, 1> one;
        one.append(c);
        weigh(one, k);
        CharWeights w;
        w.primary.append(k.primary.constData(), k.primary.size());
        w.secondary.append(k.secondary.constData(), k.secondary.size());
        return w;
    }

  private:
    // A stretch of text that ICU weighs, held to the server's contractions:
    // the server joins no characters that ICU's tailoring alone joins, and
    // joins none across a combining accent (ICU skips one that does not
    // belong to the contraction).
    class Run {
      public:
        Run(const ServerCollation& c, Keys& out) : m_c(c), m_out(out) {}
        void push(char32_t c) {
            if (!m_pending.isEmpty()) {
                const bool mark = u_getCombiningClass(UChar32(c)) != 0;
                const QString longer = m_pending + QString::fromUcs4(&c, 1);
                if ((mark ? m_c.m_serverPrefixes : m_c.m_icuPrefixes).contains(longer)) {
                    m_pending = longer;
                    append(c);
                    return;
                }
                if (mark) append(kGraphemeJoiner);
                m_pending.clear();
            }
            append(c);
            if (m_c.m_starters.contains(c)) m_pending = QString::fromUcs4(&c, 1);
        }
        void breakContraction() {
            append(kGraphemeJoiner);
            m_pending.clear();
        }
        void flush() {
            m_pending.clear();
            if (m_buf.isEmpty()) return;
            m_c.weighRun(reinterpret_cast<const UChar*>(m_buf.constData()), int32_t(m_buf.size()), m_out);
            m_buf.clear();
        }

      private:
        void append(char32_t c) {
            if (c > 0xFFFF) {
                m_buf.append(QChar::highSurrogate(c));
                m_buf.append(QChar::lowSurrogate(c));
            } else {
                m_buf.append(char16_t(c));
            }
        }
        const ServerCollation& m_c;
        Keys& m_out;
        QVarLengthArray<char16_t, 128> m_buf;
        QString m_pending; // the end of the text that begins an ICU contraction
    };

    void weighRun(const UChar* text, int32_t len, Keys& out) const {
        // One iterator per thread, reused for every text.
        struct Iterator {
            UCollationElements* it = nullptr;
            ~Iterator() {
                if (it) ucol_closeElements(it);
            }
        };
        thread_local Iterator iter;
        UErrorCode err = U_ZERO_ERROR;
        if (!iter.it) iter.it = ucol_openElements(m_coll, nullptr, 0, &err);
        UCollationElements* it = iter.it;
        ucol_setText(it, text, len, &err);
        if (U_FAILURE(err)) return;
        int32_t ce = ucol_next(it, &err);
        while (ce != UCOL_NULLORDER && U_SUCCESS(err)) {
            // An old-style CE in two halves: the primary's upper and lower
            // 16 bits, the secondary's upper and lower 8 bits.
            const quint32 first = quint32(ce);
            quint32 second = 0;
            ce = ucol_next(it, &err);
            if (ce != UCOL_NULLORDER && (ce & 0xC0) == 0xC0) {
                second = quint32(ce);
                ce = ucol_next(it, &err);
            }
            quint32 p = (first & 0xFFFF0000u) | (second >> 16);
            const quint16 s = quint16((first & 0xFF00u) | ((second >> 8) & 0xFFu));
            if (p >= kIcuHanFloor && p < kIcuReplacement) p = han().serverWeight(p);
            if (p) out.primary.append(p);
            if (s) out.secondary.append(s);
        }
    }

    const HanWeights& han() const {
        std::call_once(m_hanOnce, [this] { m_han = std::make_unique<HanWeights>(m_coll); });
        return *m_han;
    }

    UCollator* m_coll = nullptr;
    const UNormalizer2* m_nfd = nullptr;
    quint32 m_oPrimary = 0, m_uPrimary = 0;
    quint16 m_lowLine = 0;
    quint32 m_spacePrimary = 0;
    quint16 m_spaceSecondary = 0;
    CharWeights m_table[kTableSize];
    Flat m_flat[kTableSize];
    bool m_contextual[kTableSize] = {};
    QSet<quint32> m_tablePairs;
    QSet<QString> m_icuPrefixes, m_serverPrefixes;
    QSet<char32_t> m_starters;
    int m_class[kTableSize];
    mutable std::once_flag m_hanOnce;
    mutable std::unique_ptr<HanWeights> m_han;
};

const ServerCollation& serverCollation() {
    static const ServerCollation c;
    return c;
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

// A text of characters below the combining accents that weigh alone:
// weighed by their table.
bool weighsByTable(const ServerCollation& coll, const QString& s) {
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c >= ServerCollation::kTableSize || !coll.flat(c).fits ||
            (i + 1 < n && coll.joins(c, s.at(i + 1).unicode())))
            return false;
    }
    return true;
}

Keys keysOf(const QString& s) {
    const ServerCollation& coll = serverCollation();
    Keys k;
    if (weighsByTable(coll, s)) {
        for (const QChar ch : s) {
            const ServerCollation::Flat& w = coll.flat(ch.unicode());
            for (int j = 0; j < w.primaries; ++j)
                k.primary.append(w.primary[j]);
            for (int j = 0; j < w.secondaries; ++j)
                k.secondary.append(w.secondary[j]);
        }
        return k;
    }
    coll.weigh(codePoints(s), k);
    return k;
}

// compareKeys(keysOf(s), b) for a text weighed by the table, without its
// weights written out: most texts differ in their first letter.
int compareTableText(const ServerCollation& coll, const QString& s, const Keys& b) {
    qsizetype i = 0;
    const quint32 pad = coll.spacePrimary();
    for (const QChar ch : s) {
        const ServerCollation::Flat& w = coll.flat(ch.unicode());
        for (int j = 0; j < w.primaries; ++j, ++i) {
            const quint32 x = w.primary[j], y = i < b.primary.size() ? b.primary.at(i) : pad;
            if (x != y) return x < y ? -1 : 1;
        }
    }
    for (; i < b.primary.size(); ++i)
        if (b.primary.at(i) != pad) return pad < b.primary.at(i) ? -1 : 1;
    i = 0;
    const quint16 spad = coll.spaceSecondary();
    for (const QChar ch : s) {
        const ServerCollation::Flat& w = coll.flat(ch.unicode());
        for (int j = 0; j < w.secondaries; ++j, ++i) {
            const quint16 x = w.secondary[j], y = i < b.secondary.size() ? b.secondary.at(i) : spad;
            if (x != y) return x < y ? -1 : 1;
        }
    }
    for (; i < b.secondary.size(); ++i)
        if (b.secondary.at(i) != spad) return spad < b.secondary.at(i) ? -1 : 1;
    return 0;
}

// Compares as if the shorter list went on with pad.
template <class List, class Pad> int comparePadded(const List& a, const List& b, Pad pad) {
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = i < a.size() ? a.at(i) : pad;
        const auto y = i < b.size() ? b.at(i) : pad;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

template <class List, class Pad> qsizetype withoutTrailing(const List& w, Pad pad) {
    qsizetype n = w.size();
    while (n > 0 && w.at(n - 1) == pad)
        --n;
    return n;
}

int compareKeys(const Keys& a, const Keys& b) {
    const ServerCollation& coll = serverCollation();
    if (const int c = comparePadded(a.primary, b.primary, coll.spacePrimary())) return c;
    // Alphabetically equal: the accents decide.
    return comparePadded(a.secondary, b.secondary, coll.spaceSecondary());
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

// Blocks whose characters the server's LIKE matches with themselves alone,
// whatever their weights (measured: Hangul letters, two brackets, box
// drawing, white parentheses, CJK radicals and ideographs, Vai, compatibility
// ideographs, and beyond U+FFFF mathematical letters and digits, Arabic
// mathematical letters, legacy computing digits, supplementary ideographs).
bool likeOnlyItself(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x1100, 0x11FF},   {0x2300, 0x23FF},   {0x2500, 0x25FF},   {0x2900, 0x29FF},   {0x2E00, 0x2FFF},
        {0x3400, 0x9FFF},   {0xA500, 0xA5FF},   {0xF900, 0xFAFF},   {0x10300, 0x105FF}, {0x10800, 0x108FF},
        {0x12400, 0x124FF}, {0x1B100, 0x1B1FF}, {0x1D300, 0x1D7FF}, {0x1E000, 0x1E0FF}, {0x1EE00, 0x1EEFF},
        {0x1FB00, 0x1FBFF}, {0x20000, 0x2FFFF},
    };
    if (c < 0x1100) return false;
    for (const Range& r : kRanges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

CharWeights weightsOf(char32_t c) {
    const ServerCollation& coll = serverCollation();
    if (c < ServerCollation::kTableSize) return coll.tableWeights(c);
    // The characters of the last texts, kept per thread.
    thread_local QHash<char32_t, CharWeights> cache;
    if (const auto i = cache.constFind(c); i != cache.constEnd()) return *i;
    if (cache.size() > 4096) cache.clear();
    return *cache.insert(c, coll.weighOne(c));
}

} // namespace

FilterTextWeights::FilterTextWeights(const QString& text)
    : m_data(std::make_shared<const Data>(keysOf(text))) {}

int FilterTextWeights::compare(const QString& text) const {
    const ServerCollation& coll = serverCollation();
    if (weighsByTable(coll, text)) return compareTableText(coll, text, *m_data);
    return compareKeys(keysOf(text), *m_data);
}

int compareFilterText(const QString& a, const QString& b) {
    return compareKeys(keysOf(a), keysOf(b));
}

bool isBlankFilterText(const QString& text) {
    // Every character a blank or nothing at all.
    bool spaces = true;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ') continue;
        if (c < 0x80 && c > 0x20 && c != 0x7F) return false;
        spaces = false;
    }
    if (spaces) return true;
    const Keys k = keysOf(text);
    const ServerCollation& coll = serverCollation();
    return withoutTrailing(k.primary, coll.spacePrimary()) == 0 &&
           withoutTrailing(k.secondary, coll.spaceSecondary()) == 0;
}

QString filterTextKey(const QString& text) {
    const Keys k = keysOf(text);
    const ServerCollation& coll = serverCollation();
    const qsizetype np = withoutTrailing(k.primary, coll.spacePrimary());
    const qsizetype ns = withoutTrailing(k.secondary, coll.spaceSecondary());
    QString key;
    key.reserve(2 + 2 * np + ns);
    key += QChar(char16_t(np >> 16));
    key += QChar(char16_t(np & 0xFFFF));
    for (qsizetype i = 0; i < np; ++i) {
        key += QChar(char16_t(k.primary.at(i) >> 16));
        key += QChar(char16_t(k.primary.at(i) & 0xFFFF));
    }
    for (qsizetype i = 0; i < ns; ++i)
        key += QChar(char16_t(k.secondary.at(i)));
    return key;
}

bool sameFilterCharacter(char32_t a, char32_t b) {
    if (a == b) return true;
    if (likeOnlyItself(a) || likeOnlyItself(b)) return false;
    const ServerCollation& coll = serverCollation();
    if (a < ServerCollation::kTableSize && b < ServerCollation::kTableSize)
        return coll.tableClass(a) == coll.tableClass(b);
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
