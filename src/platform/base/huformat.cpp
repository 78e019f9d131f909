/*
 * Turns dates and numbers into Hungarian texts and back, and makes the keys by which texts are
 * compared and sorted. The number writers first let Qt format with a point and then put the comma
 * in; grouped builds on fixed, and toInteger on roundHalfEven. The one piece of shared state is
 * the short-date format, which shortDate and through it dayKey read on each call. Reading
 * functions answer bad input with nullopt rather than with a default value.
 */
#include "platform/base/huformat.h"

#include <cmath>

namespace hu {

namespace {
// A change here also changes the stored day keys, since dayKey() cuts its text from shortDate();
// editDate() and parseDate() do not depend on it.
QString g_shortDateFormat = QStringLiteral("yyyy.MM.dd.");

// Drops any white space at the end, tabs included, while withoutTrailingBlanks() drops plain
// spaces alone.
QString trimRight(const QString& s) {
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}
} // namespace

QString shortDateFormat() {
    return g_shortDateFormat;
}
void setShortDateFormat(const QString& fmt) {
    g_shortDateFormat = fmt;
}

QString shortDate(const QDate& d) {
    return (d.isValid() ? d : zeroDate()).toString(g_shortDateFormat);
}

QString dayKey(const QDate& d) {
    return shortDate(d).left(10);
}

QString editDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

std::optional<QDate> parseDate(const QString& text) {
    QString t = text.trimmed();
    // With one closing point gone, both short dates and edit dates are ten characters long:
    // "2019.06.02." becomes "2019.06.02".
    if (t.endsWith('.')) t.chop(1);
    if (t.size() != 10) return std::nullopt;
    const QChar sep = t.at(4);
    // Both separators must be the same, so "2019.06-02" is refused.
    if ((sep != '.' && sep != '-') || t.at(7) != sep) return std::nullopt;
    // Digits only: no sign, so that every date read here is written back as
    // the same ten characters.
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // A field with anything but digits came back as -1; the year 0000 is refused here as well. A
    // day such as 2019.02.30 passes this line and fails at isValid().
    if (y <= 0 || m < 0 || d < 0) return std::nullopt;
    QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString number(double v) {
    if (std::isnan(v) || std::isinf(v)) return QStringLiteral("0");
    if (v == 0) return QStringLiteral("0");
    // Shortest round-tripping text, as Delphi's FloatToStr gives (15 digits).
    QString s = QString::number(v, 'g', 15);
    const int e = s.indexOf('e');
    if (e >= 0) {
        // With 15 digits asked for, Qt turns to an exponent from 1e15 upwards and below 0.0001.
        const int exponent = s.mid(e + 1).toInt();
        if (exponent > 0) {
            // A large magnitude: its 15 digits, then zeros up to the decimal point.
            const bool negative = s.startsWith('-');
            QString digits = s.left(e).remove('-').remove('.');
            // 1.5e+15 leaves the digits "15", which are filled up to 15 + 1 = 16 places:
            // 1500000000000000.
            digits = digits.leftJustified(exponent + 1, '0');
            s = negative ? '-' + digits : digits;
        } else {
            // A small one: 15 decimals at most, trailing zeros dropped.
            s = QString::number(v, 'f', 15);
            // The text has 15 decimals, so the loop stops at the point at the latest and cannot
            // eat zeros of the whole part. 1e-20 shrinks to "0." and then to "0".
            while (s.endsWith('0'))
                s.chop(1);
            if (s.endsWith('.')) s.chop(1);
            if (s == QLatin1String("-0")) s = QStringLiteral("0");
        }
    }
    s.replace('.', ',');
    return s;
}

QString fixed(double v, int decimals) {
    if (std::isnan(v) || std::isinf(v)) v = 0;
    QString s = QString::number(v, 'f', decimals);
    if (s.startsWith('-')) {
        // A small negative amount rounds to a signed zero: -0.004 with two decimals gives "-0.00"
        // and is shown as "0,00".
        bool allZero = true;
        for (QChar c : s.mid(1))
            if (c != '0' && c != '.') allZero = false;
        if (allZero) s.remove(0, 1);
    }
    s.replace('.', ',');
    return s;
}

QString grouped(double v, int decimals) {
    QString s = fixed(v, decimals);
    bool neg = s.startsWith('-');
    // The sign is taken off before counting, or -123 would get a blank after its minus.
    if (neg) s.remove(0, 1);
    int comma = s.indexOf(',');
    QString intPart = comma < 0 ? s : s.left(comma);
    QString frac = comma < 0 ? QString() : s.mid(comma);
    QString out;
    for (int i = 0; i < intPart.size(); ++i) {
        // A blank goes in where the digits still to come are a multiple of three: in 1234567
        // before index 1 (six left) and index 4 (three left).
        if (i > 0 && (intPart.size() - i) % 3 == 0) out += ' ';
        out += intPart.at(i);
    }
    return (neg ? QStringLiteral("-") : QString()) + out + frac;
}

std::optional<double> parseNumber(const QString& text) {
    QString t = text;
    t.remove(' ');
    t.remove(QChar(0x00A0));
    t.replace(',', '.');
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    double v = t.toDouble(&ok);
    // "nan" and "inf" are no amounts of anything.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<qint64> toInteger(double v, qint64 min, qint64 max) {
    if (!std::isfinite(v)) return std::nullopt;
    // Rounded before the range check, so 10.4 still fits a maximum of 10.
    const double r = roundHalfEven(v);
    // Compared as doubles before the cast: a cast out of range is undefined.
    if (r < double(min) || r > double(max)) return std::nullopt;
    if (r >= 9223372036854775807.0) return std::nullopt; // max as a double rounds up past it
    return qint64(r);
}

double roundHalfEven(double v) {
    double r = std::nearbyint(v); // default rounding mode: to nearest, ties to even
    // Turns the minus zero that -0.4 rounds to into a plain zero.
    return r == 0 ? 0.0 : r;
}

QString foldCase(const QString& s) {
    return s.toCaseFolded();
}

QString sortKey(const QString& s) {
    // Folding comes first, so the cases below need the small letters alone.
    const QString folded = trimRight(s).toCaseFolded();
    QString out;
    out.reserve(folded.size() + 4);
    for (QChar c : folded) {
        switch (c.unicode()) {
        case 0x00E1:
            out += 'a';
            break; // á
        case 0x00E9:
            out += 'e';
            break; // é
        case 0x00ED:
            out += 'i';
            break; // í
        case 0x00F3:
            out += 'o';
            break; // ó
        case 0x00FA:
            out += 'u';
            break; // ú
        case 0x00F6:
        case 0x0151:
            out += 'o';
            // The brace is the character right after z: "öt" becomes "o{t" and sorts behind "oz",
            // yet before "p".
            out += '{';
            break; // ö ő after every o..z
        case 0x00FC:
        case 0x0171:
            out += 'u';
            out += '{';
            break; // ü ű
        default:
            out += c;
        }
    }
    return out;
}

bool sameKey(const QString& a, const QString& b) {
    // Accents count here, unlike in sortKey(): "Alma " matches "ALMA", but "só" does not match
    // "so".
    return trimRight(a).compare(trimRight(b), Qt::CaseInsensitive) == 0;
}

QString withoutTrailingBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

} // namespace hu
