/*
 * Proposes the code of a new article by stepping a serial within a main group. The overload with a
 * connection reads the group's codes, turns them into keys and leaves the choice to the other
 * overload, which needs no database. Nothing is reserved, so the code is free only as of that
 * read.
 */
#include "master/article_codes.h"

#include "common/alap.h"
#include "master/articles_error.h"
#include "platform/base/huformat.h"

namespace articles {

namespace {

constexpr int kGroupWidth = 3;
constexpr int kSerialWidth = 8;
constexpr qint64 kSerialMax = 99999999;
constexpr qint64 kStep = 10;
const char* const kFirstGroup = "001";

QString groupOf(const QString& current) {
    return current.isEmpty() ? QString::fromLatin1(kFirstGroup) : current.left(kGroupWidth);
}

// The limit of eight digits keeps the conversion from overflowing, and the digit test refuses
// signs and blanks that toLongLong would accept. On false, value is left unchanged.
bool serialValue(const QString& text, qint64& value) {
    if (text.isEmpty() || text.size() > kSerialWidth) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    value = text.toLongLong();
    return true;
}

} // namespace

QString nextArticleCode(const QString& currentCode, const QSet<QString>& existing) {
    const QString current = hu::withoutTrailingBlanks(currentCode);
    const QString group = groupOf(current);
    qint64 base = kStep;
    if (!current.isEmpty() && !serialValue(current.mid(kGroupWidth), base)) {
        // Not a numbered code: continue after the highest numbered code of the group.
        base = 0;
        const QString groupKey = codeKey(group);
        for (const QString& key : existing) {
            qint64 v = 0;
            if (key.startsWith(groupKey) && serialValue(key.mid(groupKey.size()), v))
                base = std::max(base, v);
        }
        if (base == 0) base = kStep;
    }
    // After 00100000020 the first candidate is 00100000030, and if that exists, 00100000040. The
    // last digit is kept, so 25 leads to 35. Starting from 99999990 the next step exceeds
    // kSerialMax, the loop does not run and Refused is thrown; gaps below the start are not
    // searched.
    for (qint64 n = base + kStep; n <= kSerialMax; n += kStep) {
        const QString candidate = group + nullakkal_kiegeszites(n, kSerialWidth);
        if (!existing.contains(codeKey(candidate))) return candidate;
    }
    throw Refused(QStringLiteral("A(z) %1 főcsoportban nincs több szabad cikkszám.").arg(group));
}

QString nextArticleCode(db::Connection& conn, const QString& currentCode) {
    const QString group = groupOf(hu::withoutTrailingBlanks(currentCode));
    // The server's comparison is looser than codeKey (accents); the set is only a superset.
    const auto rows = conn.select(
        QStringLiteral("SELECT KOD FROM cikktorzs WHERE LEFT(KOD, %1) = ?").arg(group.size()), {group});
    QSet<QString> existing;
    for (size_t r = 0; r < rows->rowCount(); ++r)
        existing.insert(codeKey(rows->value(r, 0).toString()));
    return nextArticleCode(currentCode, existing);
}

} // namespace articles
