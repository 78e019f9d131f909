/*
 * Turns values into single-line ini texts and back. The formatters yield a text for each input,
 * while the parsers return nullopt unless the whole text is readable, so a caller can tell a bad
 * entry from a real zero. The functions share no state beyond the three marker constants.
 */
#include "components/propsave/valuecodec.h"

#include <cmath>
#include <cstdio>

namespace rlib {

namespace {
const QString kTab = QStringLiteral("_#9_");
const QString kCr = QStringLiteral("_#13_");
const QString kLf = QStringLiteral("_#10_");
} // namespace

// The markers hold no control characters, so no later replacement alters an earlier one; CR LF
// becomes "_#13__#10_".
QString encodeIniText(const QString& text) {
    QString s = text;
    s.replace(u'\t', kTab);
    s.replace(u'\r', kCr);
    s.replace(u'\n', kLf);
    return s;
}

QString decodeIniText(const QString& stored) {
    QString s = stored;
    s.replace(kTab, QStringLiteral("\t"));
    s.replace(kCr, QStringLiteral("\r"));
    s.replace(kLf, QStringLiteral("\n"));
    return s;
}

// Sign and prefix are cut off first and the sign is put back at the end: "-$1F" gives 31, then
// -31.
std::optional<qint64> parseIniInteger(const QString& text) {
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        neg = t.startsWith(u'-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith(u'$')) {
        base = 16;
        t = t.mid(1);
    }
    if (t.isEmpty()) return std::nullopt;
    // Stops a second sign or prefix that toLongLong would accept, as in "--5" or "$0x1F".
    for (QChar c : t)
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c)))) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, base);
    if (!ok) return std::nullopt;
    return neg ? -v : v;
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as "0,3".
QString formatIniFloat(double v) {
    if (std::isnan(v) || std::isinf(v)) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    s.replace(u'.', u',');
    s.replace(u'e', u'E');
    return s;
}

// Blanks may group digits, so "1 234,5" gives 1234.5; "1.234,5" ends up with two points and fails.
std::optional<double> parseIniFloat(const QString& text) {
    QString t = text.trimmed();
    t.remove(u' ');
    t.replace(u',', u'.');
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || std::isnan(v) || std::isinf(v)) return std::nullopt;
    return v;
}

QString formatIniDateTime(const QDateTime& dt) {
    QString s = dt.date().toString(QStringLiteral("yyyy.MM.dd."));
    if (dt.time() != QTime(0, 0)) s += u' ' + dt.time().toString(QStringLiteral("H:mm:ss"));
    return s;
}

std::optional<QDateTime> parseIniDateTime(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    QString datePart = blank < 0 ? t : t.left(blank);
    if (datePart.endsWith(u'.')) datePart.chop(1);
    const QDate d = QDate::fromString(datePart, QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid()) return std::nullopt;
    QTime tm(0, 0);
    if (blank >= 0) {
        const QString timePart = t.mid(blank + 1).trimmed();
        tm = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        // Times without seconds, such as "7:05", are accepted too.
        if (!tm.isValid()) tm = QTime::fromString(timePart, QStringLiteral("H:mm"));
        if (!tm.isValid()) return std::nullopt;
    }
    return QDateTime(d, tm);
}

} // namespace rlib
