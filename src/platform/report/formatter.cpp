#include "platform/report/formatter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace report {

namespace {

const QChar kDecimal(',');

bool hasNonZeroDigit(const QString& s) {
    for (QChar c : s)
        if (c >= '1' && c <= '9') return true;
    return false;
}
const QChar kThousands(' ');

// The decimal digits of |value| rounded half away from zero to `decimals`
// places, taken from its 15 significant digits: integer part (no leading
// zeros, "" for zero) and exactly `decimals` fraction digits.
void decimalDigits(double value, int decimals, QString* intPart, QString* fracPart) {
    value = std::fabs(value);
    if (!std::isfinite(value)) value = 0;
    // d.dddddddddddddde±XX, as printf's "%.14e" spells it.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    *res.ptr = 0;
    std::string digits;
    digits.reserve(16);
    for (char* p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exp = std::atoi(std::strchr(buf, 'e') + 1);
    // digits[i] has weight 10^(exp - i). Keep those with weight >= 10^-decimals.
    int keep = exp + 1 + decimals;
    if (value == 0) keep = 0;
    std::string kept;
    bool roundUp = false;
    if (keep < 0) {
        kept.clear();
    } else if (keep < int(digits.size())) {
        kept = digits.substr(0, size_t(keep));
        roundUp = digits[size_t(keep)] >= '5';
    } else {
        kept = digits + std::string(size_t(keep) - digits.size(), '0');
    }
    int intLen = exp + 1; // digits of kept belonging to the integer part
    if (roundUp) {
        int i = int(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[size_t(i)] == '9') {
                kept[size_t(i)] = '0';
            } else {
                ++kept[size_t(i)];
                break;
            }
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++intLen;
        }
    }
    // Right-align kept to the decimal point.
    const int needed = intLen + decimals; // total positions from the first kept digit
    if (int(kept.size()) < needed) kept.insert(0, size_t(needed - int(kept.size())), '0');
    auto latin1 = [](const std::string& t, size_t from, size_t count) {
        return QString::fromLatin1(t.data() + from, qsizetype(count));
    };
    if (intLen <= 0) {
        const std::string frac = std::string(size_t(-intLen), '0') + kept;
        *intPart = QString();
        const size_t n = std::min(frac.size(), size_t(decimals));
        *fracPart = latin1(frac, frac.size() - n, n).rightJustified(decimals, '0');
    } else {
        const size_t intDigits = kept.size() - size_t(decimals);
        size_t from = 0;
        while (from < intDigits && kept[from] == '0')
            ++from;
        *intPart = latin1(kept, from, intDigits - from);
        *fracPart = latin1(kept, intDigits, size_t(decimals));
    }
    if (decimals == 0) fracPart->clear();
}

QString groupDigits(const QString& digits) {
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        out += digits.at(i);
        const int remaining = digits.size() - i - 1;
        if (remaining > 0 && remaining % 3 == 0) out += kThousands;
    }
    return out;
}

// Splits a mask into its ";" sections, quotes respected.
QStringList sections(const QString& mask) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

struct MaskShape {
    int intPlaces = 0; // digit placeholders before the decimal point
    int minInt = 0;    // from the first "0" before the point
    int decPlaces = 0; // placeholders after the point
    int minDec = 0;    // up to the last "0" after the point
    bool hasPoint = false;
    bool grouping = false;
    int lastDigit = -1; // index in the section of the last digit placeholder
};

MaskShape shapeOf(const QString& section) {
    MaskShape s;
    QChar quote;
    int firstZero = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            s.lastDigit = i;
            if (!s.hasPoint) {
                if (c == '0' && firstZero < 0) firstZero = s.intPlaces;
                ++s.intPlaces;
            } else {
                ++s.decPlaces;
                if (c == '0') s.minDec = s.decPlaces;
            }
        } else if (c == '.') {
            s.hasPoint = true;
        } else if (c == ',') {
            s.grouping = true;
        }
    }
    s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    return s;
}

// A "-" after the last digit placeholder of a section ("### ##0..-",
// "0.00-") marks whole forints: it prints as the Hungarian money suffix
// ",-" when no decimals print, and not at all when they do, so that no
// amount ends in a bare minus and reads as negative.
bool isMoneyDash(const QString& section, const MaskShape& shape, int index) {
    return shape.lastDigit >= 0 && index > shape.lastDigit && section.at(index) == '-';
}

QString applySection(const QString& section, const MaskShape& shape, double value, bool withSign) {
    QString ip, fp;
    decimalDigits(value, shape.decPlaces, &ip, &fp);
    while (fp.size() > shape.minDec && fp.endsWith('0'))
        fp.chop(1);
    const bool isZero = ip.isEmpty() && !hasNonZeroDigit(fp);
    if (ip.size() < shape.minInt) ip = ip.rightJustified(shape.minInt, '0');

    QString out;
    if (withSign && value < 0 && !isZero) out += '-';
    QChar quote;
    int intIndex = 0, decIndex = 0;
    bool pointSeen = false, dashSeen = false;
    const int n = ip.size();
    auto putIntDigit = [&](int index) {
        // Placeholder `index` of intPlaces; the first one takes every extra digit.
        const int pos = n - (shape.intPlaces - index); // position in ip
        if (index == 0 && pos > 0) {
            for (int j = 0; j < pos; ++j) {
                out += ip.at(j);
                const int remaining = n - j - 1;
                if (shape.grouping && remaining > 0 && remaining % 3 == 0) out += kThousands;
            }
        }
        if (pos >= 0 && pos < n) {
            out += ip.at(pos);
            const int remaining = n - pos - 1;
            if (shape.grouping && remaining > 0 && remaining % 3 == 0) out += kThousands;
        }
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (!dashSeen && isMoneyDash(section, shape, i)) {
            dashSeen = true;
            if (!fp.isEmpty()) continue;
            // "0,-" rather than a lone ",-" where the mask prints no digit for zero.
            if (std::none_of(out.begin(), out.end(), [](QChar d) { return d.isDigit(); })) out += '0';
            out += kDecimal;
            out += '-';
        } else if (c == '0' || c == '#') {
            if (!pointSeen)
                putIntDigit(intIndex++);
            else if (decIndex < fp.size())
                out += fp.at(decIndex++);
            else
                ++decIndex;
        } else if (c == '.') {
            if (pointSeen) continue;
            pointSeen = true;
            // Without integer placeholders the integer digits still print.
            if (shape.intPlaces == 0) out += shape.grouping ? groupDigits(ip) : ip;
            if (!fp.isEmpty()) out += kDecimal;
        } else if (c == ',') {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

QString generalText(double v, int precision = 15) {
    if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', precision);
    if (s.contains('e')) {
        // Delphi spells exponents "E+" with at least two digits: "1,5E+20".
        const int e = s.indexOf('e');
        QString mant = s.left(e);
        const int exp = s.mid(e + 1).toInt();
        s = mant + QStringLiteral("E") + (exp < 0 ? '-' : '+') +
            QString::number(std::abs(exp)).rightJustified(2, '0');
    }
    s.replace('.', kDecimal);
    return s;
}

QString fixedText(double v, int decimals, bool grouping) {
    QString ip, fp;
    decimalDigits(v, decimals, &ip, &fp);
    if (ip.isEmpty()) ip = QStringLiteral("0");
    const bool isZero = ip == QLatin1String("0") && !hasNonZeroDigit(fp);
    QString out = (v < 0 && !isZero) ? QStringLiteral("-") : QString();
    out += grouping ? groupDigits(ip) : ip;
    if (decimals > 0) out += kDecimal + fp;
    return out;
}

double toDouble(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString();
        t.remove(' ');
        t.replace(',', '.');
        return t.toDouble();
    }
    return v.toDouble();
}

// One specifier of a format string applied to its argument.
QString applySpec(QChar type, bool left, int width, int precision, const QVariant& arg) {
    QString s;
    switch (type.toLower().unicode()) {
    case 'd': {
        const qint64 v = isNumeric(arg) && arg.typeId() != QMetaType::Double
                             ? arg.toLongLong()
                             : qint64(std::llround(toDouble(arg)));
        s = QString::number(std::llabs(v));
        if (precision > s.size()) s = s.rightJustified(precision, '0');
        if (v < 0) s.prepend('-');
        break;
    }
    case 'u':
        s = QString::number(arg.toULongLong());
        break;
    case 'f':
        s = fixedText(toDouble(arg), precision < 0 ? 2 : precision, false);
        break;
    case 'n':
        s = fixedText(toDouble(arg), precision < 0 ? 2 : precision, true);
        break;
    case 'm': {
        const double v = toDouble(arg);
        s = fixedText(v, precision < 0 ? 2 : precision, true) + QStringLiteral(" Ft");
        break;
    }
    case 'g':
        s = generalText(toDouble(arg), precision < 0 ? 15 : std::max(precision, 1));
        break;
    case 'e': {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*E", std::max((precision < 0 ? 15 : precision) - 1, 0),
                      toDouble(arg));
        s = QString::fromLatin1(buf);
        // Three exponent digits, as the classic formatter prints them.
        const int e = s.indexOf('E');
        const QString exp = s.mid(e + 2);
        s = s.left(e + 2) + exp.rightJustified(3, '0');
        s.replace('.', kDecimal);
        break;
    }
    case 's':
        s = arg.toString();
        if (precision >= 0 && s.size() > precision) s.truncate(precision);
        break;
    case 'x':
        s = QString::number(arg.toLongLong(), 16).toUpper();
        if (precision > s.size()) s = s.rightJustified(precision, '0');
        break;
    default:
        return QString();
    }
    if (s.size() < width) s = left ? s.leftJustified(width) : s.rightJustified(width);
    return s;
}

QString dateText(const QString& delphiPattern, const QDateTime& dt) {
    // Delphi date patterns: "mm" after "h" means minutes; "nn" always does.
    QString qt;
    const QString p = delphiPattern;
    bool afterHour = false;
    for (int i = 0; i < p.size();) {
        const QChar c = p.at(i).toLower();
        int run = 1;
        while (i + run < p.size() && p.at(i + run).toLower() == c)
            ++run;
        const QString token = p.mid(i, run);
        if (c == 'y')
            qt += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (c == 'm')
            qt += afterHour ? QStringLiteral("mm") : QString(std::min(run, 4), 'M');
        else if (c == 'd')
            qt += QString(std::min(run, 4), 'd');
        else if (c == 'h')
            qt += run >= 2 ? QStringLiteral("HH") : QStringLiteral("H");
        else if (c == 'n')
            qt += run >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
        else if (c == 's')
            qt += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
        else if (c == '"' || c == '\'') {
            const int close = p.indexOf(p.at(i), i + 1);
            const QString lit = p.mid(i + 1, (close < 0 ? p.size() : close) - i - 1);
            qt += '\'' + QString(lit).replace('\'', QStringLiteral("''")) + '\'';
            i = close < 0 ? p.size() : close + 1;
            continue;
        } else if (c.isLetter())
            qt += '\'' + token + '\'';
        else
            qt += token;
        if (c == 'h')
            afterHour = true;
        else if (c != 'm' && c.isLetter())
            afterHour = false;
        i += run;
    }
    // Day and month names are Hungarian, whatever the machine's locale.
    return QLocale(QLocale::Hungarian, QLocale::Hungary).toString(dt, qt);
}

} // namespace

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

namespace {

// A mask's sections with their shapes, parsed once: the lists print the same
// few masks on every row.
struct ParsedMask {
    QStringList sections;
    std::vector<MaskShape> shapes;
};

const ParsedMask& parsedMask(const QString& mask) {
    thread_local QHash<QString, ParsedMask> cache;
    auto it = cache.constFind(mask);
    if (it != cache.constEnd()) return *it;
    if (cache.size() >= 256) cache.clear();
    ParsedMask p;
    p.sections = sections(mask);
    for (const QString& section : p.sections)
        p.shapes.push_back(shapeOf(section));
    return *cache.insert(mask, std::move(p));
}

} // namespace

QString formatFloat(const QString& mask, double value) {
    if (!std::isfinite(value)) value = 0;
    // Beyond 18 integer digits a mask would print hundreds of digits: the
    // shortest text, as the lists always did.
    if (mask.isEmpty() || std::fabs(value) >= 1e18) return generalText(value);
    const ParsedMask& m = parsedMask(mask);
    const QStringList& secs = m.sections;
    auto apply = [&](int i, double v, bool withSign) {
        return applySection(secs.at(i), m.shapes[size_t(i)], v, withSign);
    };
    if (value < 0 && secs.size() >= 2 && !secs.at(1).isEmpty()) return apply(1, -value, false);
    if (secs.size() >= 3 && !secs.at(2).isEmpty()) {
        // The zero section applies when the value prints as zero in the first.
        const QString first = apply(0, value, false);
        if (!hasNonZeroDigit(first)) return apply(2, 0, false);
    }
    return apply(0, value, true);
}

double roundAsPrinted(double value, int decimals) {
    if (!std::isfinite(value)) return 0;
    const double a = std::fabs(value);
    if (a >= 1e18) return value; // printed whole, as formatFloat prints it
    if (decimals >= 0 && decimals <= 8) {
        // Away from a half of the last place, the 15 digits the print rounds
        // on (off the value by 5e-15 of it at most) round as the value does,
        // and n / 10^d is the double the printed digits read as.
        static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        const double scale = kScale[decimals], scaled = a * scale, whole = std::floor(scaled);
        if (scaled < 1e15 && std::fabs(scaled - whole - 0.5) > scaled * 1e-14 + 1e-9) {
            const double r = (scaled - whole > 0.5 ? whole + 1 : whole) / scale;
            return r == 0 ? 0.0 : std::copysign(r, value);
        }
    }
    QString ip, fp;
    decimalDigits(value, decimals, &ip, &fp);
    const QString digits = (ip.isEmpty() ? QStringLiteral("0") : ip) + (fp.isEmpty() ? QString() : '.' + fp);
    const double r = digits.toDouble();
    if (r == 0) return 0.0; // no negative zero
    return value < 0 ? -r : r;
}

QString formatText(const QString& format, const QVariantList& args) {
    QString out;
    int argIndex = 0;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == '%') {
            out += '%';
            i += 2;
            continue;
        }
        int j = i + 1;
        auto readInt = [&](int* v) {
            const int start = j;
            while (j < format.size() && format.at(j).isDigit())
                ++j;
            if (j > start) *v = format.mid(start, j - start).toInt();
            return j > start;
        };
        int index = -1, width = 0, precision = -1;
        bool left = false;
        int num = 0;
        if (readInt(&num) && j < format.size() && format.at(j) == ':') {
            index = num;
            ++j;
        } else {
            j = i + 1;
        }
        if (j < format.size() && format.at(j) == '-') {
            left = true;
            ++j;
        }
        readInt(&width);
        if (j < format.size() && format.at(j) == '.') {
            ++j;
            precision = 0;
            readInt(&precision);
        }
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar type = format.at(j);
        const int use = index >= 0 ? index : argIndex;
        const QString spec = format.mid(i, j - i + 1);
        if (use >= args.size() || !QStringLiteral("dufnmgesxDUFNMGESX").contains(type)) {
            out += spec;
        } else {
            out += applySpec(type, left, width, precision, args.at(use));
            argIndex = use + 1;
        }
        i = j + 1;
    }
    return out;
}

QString formatValue(const QString& format, const QVariant& value) {
    static const QRegularExpression spec(QStringLiteral("%[-0-9.:]*[dufnmgesxDUFNMGESX]"));
    if (format.contains('%') && spec.match(format).hasMatch())
        return value.isNull() ? QString() : formatText(format, {value});
    if (value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (format.isEmpty()) return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd.")) : QString();
        return dateText(format, QDateTime(d, QTime(0, 0)));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (format.isEmpty())
            return dt.date().toString(QStringLiteral("yyyy.MM.dd.")) + ' ' +
                   dt.time().toString(QStringLiteral("H:mm:ss"));
        return dateText(format, dt);
    }
    case QMetaType::QTime:
        return format.isEmpty() ? value.toTime().toString(QStringLiteral("H:mm:ss"))
                                : dateText(format, QDateTime(QDate(1899, 12, 30), value.toTime()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (isNumeric(value)) {
        if (format.isEmpty()) {
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
                return generalText(value.toDouble());
            return value.toString();
        }
        return formatFloat(format, value.toDouble());
    }
    return value.toString();
}

QString printText(const QString& format, const QVariant& value) {
    if (format.isEmpty() && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)) {
        static const QString general = QStringLiteral("0.") + QString(kPrintDecimals, '#');
        return formatFloat(general, value.toDouble());
    }
    return formatValue(format, value);
}

std::optional<PrintedNumber> readPrintedNumber(const QString& text) {
    // Most texts hold a letter the pattern never takes: no need to match them.
    for (const QChar c : text)
        if (!c.isDigit() && !c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char(',') &&
            c != QLatin1Char('F') && c != QLatin1Char('t') && c != QLatin1Char('%'))
            return std::nullopt;
    static const QRegularExpression number(
        QStringLiteral("^\\s*(-?)\\s*(\\d{1,3}(?: \\d{3})+|\\d+)(?:,(\\d+)|(,-))?( ?Ft| ?%)?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    PrintedNumber n;
    QString digits = m.captured(2);
    n.grouped = digits.contains(' ');
    digits.remove(' ');
    const QString fraction = m.captured(3);
    n.decimals = int(fraction.size());
    bool ok = false;
    n.value = (fraction.isEmpty() ? digits : digits + '.' + fraction).toDouble(&ok);
    if (!ok) return std::nullopt;
    if (!m.captured(1).isEmpty() && n.value != 0) n.value = -n.value;
    n.suffix = m.captured(4) + m.captured(5);
    return n;
}

QString spreadsheetFormat(const PrintedNumber& shown) {
    QString code = shown.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (shown.decimals > 0) code += '.' + QString(shown.decimals, '0');
    if (!shown.suffix.isEmpty()) code += '"' + shown.suffix + '"';
    return code;
}

namespace {

// One section of a display mask as a spreadsheet format code: literals in
// quotes, the decimal point only when placeholders follow it (a spreadsheet
// would print a bare "5."), later points dropped as the mask drops them, and
// grouping written between digit placeholders (a trailing "," would scale
// the number by 1000 in a spreadsheet); blanks between integer placeholders
// group thousands as the print shows them.
QString spreadsheetSection(const QString& section) {
    const MaskShape shape = shapeOf(section);
    QString out, literal;
    auto flushLiteral = [&]() {
        if (literal.isEmpty()) return;
        out += '"' + QString(literal).replace('"', QString()) + '"';
        literal.clear();
    };
    QChar quote;
    bool pointSeen = false, groupWritten = false;
    int firstDigit = -1, intLeft = shape.intPlaces;
    bool dashSeen = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (!dashSeen && isMoneyDash(section, shape, i)) {
            // Whole amounts show the money suffix; with decimals the dash goes.
            dashSeen = true;
            if (shape.decPlaces == 0) literal += QStringLiteral(",-");
        } else if (c == '0' || c == '#') {
            flushLiteral();
            if (firstDigit < 0) firstDigit = int(out.size());
            if (!pointSeen) --intLeft;
            out += c;
        } else if (c == '.') {
            if (pointSeen) continue;
            pointSeen = true;
            if (shape.decPlaces == 0) continue;
            flushLiteral();
            out += c;
        } else if (c == ',' || (c == ' ' && !pointSeen && firstDigit >= 0 && intLeft > 0)) {
            // A blank between integer placeholders ("# ### ##0") groups thousands.
            if (pointSeen || intLeft == 0 || firstDigit < 0) continue;
            flushLiteral();
            out += ',';
            groupWritten = true;
        } else {
            literal += c;
        }
    }
    flushLiteral();
    if (shape.grouping && !groupWritten && shape.intPlaces > 0 && firstDigit >= 0)
        out.insert(firstDigit, QStringLiteral("#,"));
    return out;
}

} // namespace

QString spreadsheetFormat(const QString& mask) {
    const QStringList parts = sections(mask);
    const MaskShape shape = shapeOf(parts.value(0));
    if (shape.intPlaces + shape.decPlaces == 0) return QString();
    // Positive;negative;zero as in the mask; an empty section prints as the
    // first one (negatives with their sign), as the mask does.
    const QString first = spreadsheetSection(parts.value(0));
    QStringList out{first};
    for (int i = 1; i < std::min(int(parts.size()), 3); ++i)
        out << (parts[i].isEmpty() ? (i == 1 ? '-' + first : first) : spreadsheetSection(parts[i]));
    return out.join(';');
}

} // namespace report
