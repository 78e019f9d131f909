/*
 * Computes the next serial code from the codes already in use. The connection overload loads the
 * whole column and hands it to the list overload, which needs no database; a full numbering is
 * nullopt there and becomes a Refused exception in the connection overload.
 */
#include "master/serial_codes.h"

#include "common/alap.h"
#include "master/articles_error.h"

namespace articles {

namespace {

// Accepts 0 to 9 only, so a sign, a decimal point or an inner blank disqualifies a code, and so
// does an empty text.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

std::optional<QString> nextSerialCode(const QStringList& codes, int width) {
    qint64 highest = 0;
    for (const QString& raw : codes) {
        const QString code = raw.trimmed();
        // Longer digit runs cannot be codes of this width; they would only overflow.
        if (!allDigits(code) || code.size() > width) continue;
        highest = std::max(highest, code.toLongLong());
    }
    // limit is 10 to the power of width: with width 5 it is 100000, so after 99999 the next number
    // is refused instead of growing to six digits. Gaps are not refilled: 00001 and 00007 give
    // 00008.
    qint64 limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    const qint64 next = highest + 1;
    if (next >= limit) return std::nullopt;
    return nullakkal_kiegeszites(next, width);
}

QString nextSerialCode(db::Connection& conn, const QString& table, const QString& column, int width) {
    const auto rows =
        conn.select(QStringLiteral("SELECT %1 FROM %2")
                        .arg(db::Connection::quoteIdent(column), db::Connection::quoteIdent(table)));
    QStringList codes;
    codes.reserve(int(rows->rowCount()));
    for (size_t r = 0; r < rows->rowCount(); ++r)
        codes << rows->value(r, 0).toString();
    const auto next = nextSerialCode(codes, width);
    if (!next)
        throw Refused(
            QStringLiteral("Elfogytak a sorszámok: a következő sorszám nem fér el %1 jegyen.").arg(width));
    return *next;
}

} // namespace articles
