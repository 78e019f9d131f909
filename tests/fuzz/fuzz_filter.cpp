// Feeds arbitrary text to the filter expressions of the datasets: the first
// line is the expression, the next ones the row's values (a text, a number,
// a date, a yes/no). Parsing must end in an expression or a refusal, never
// in a crash or a hang; LIKE must give what a plain table-filling match gives,
// and the collation's comparison must be an order that its key and its
// weighed literal agree with.
#include "platform/db/dberror.h"
#include "platform/db/filterexpr.h"

#include <QDate>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The reference: match[i][j] = text from i matches pattern from j, one
// code point against one, as the server's LIKE goes.
bool likeByTable(const QString& text, const QString& pattern, bool ci) {
    const QList<uint> t = text.toUcs4(), p = pattern.toUcs4();
    const qsizetype n = t.size(), m = p.size();
    auto any = [&](qsizetype j) { return p.at(j) == '*' || p.at(j) == '%'; };
    std::vector<char> next(size_t(m + 1)), cur(size_t(m + 1));
    // Row n: only wildcards match the empty rest of the text.
    next[size_t(m)] = 1;
    for (qsizetype j = m - 1; j >= 0; --j)
        next[size_t(j)] = any(j) && next[size_t(j + 1)];
    for (qsizetype i = n - 1; i >= 0; --i) {
        cur[size_t(m)] = 0;
        for (qsizetype j = m - 1; j >= 0; --j) {
            if (any(j)) {
                cur[size_t(j)] = cur[size_t(j + 1)] || next[size_t(j)];
            } else {
                const bool same = p.at(j) == '_' || p.at(j) == '?' ||
                                  (ci ? db::sameFilterCharacter(t.at(i), p.at(j)) : t.at(i) == p.at(j));
                cur[size_t(j)] = same && next[size_t(j + 1)];
            }
        }
        std::swap(cur, next);
    }
    return next[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = input.split('\n');
    const QString expression = lines.value(0);
    const QString text = lines.value(1);
    const bool ci = size > 0 && (data[0] & 1);

    // LIKE on its own, against the reference (short inputs: the reference is quadratic).
    if (text.size() * lines.value(2).size() < 200000 &&
        db::likeMatch(text, lines.value(2), ci) != likeByTable(text, lines.value(2), ci))
        __builtin_trap();

    // Two texts compare as their reversal says, equal exactly when their keys are.
    const QString other = lines.value(2);
    const int c = db::compareFilterText(text, other);
    if (c != -db::compareFilterText(other, text) || c != db::FilterTextWeights(other).compare(text) ||
        (c == 0) != (db::filterTextKey(text) == db::filterTextKey(other)) ||
        db::isBlankFilterText(text) != (db::compareFilterText(text, QString()) == 0))
        __builtin_trap();

    const QStringList fields = {"NEV", "AR", "DATUM", "JO"};
    std::shared_ptr<db::FilterExpr> e;
    try {
        e = db::FilterExpr::parse(expression,
                                  [&](const QString& name) { return int(fields.indexOf(name.toUpper())); });
    } catch (const db::DbError&) {
        return 0;
    }
    const QVariant values[] = {text, lines.value(3).toDouble(),
                               QDate::fromString(lines.value(4), "yyyy.MM.dd"), lines.value(5) == "1"};
    e->eval([&](int f) { return f >= 0 && f < 4 ? values[f] : QVariant(); }, ci);
    e->eval([](int) { return QVariant(); }, !ci);
    return 0;
}
