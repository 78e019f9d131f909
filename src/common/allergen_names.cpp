/*
 * Holds the allergen rows twice: as a list in stored order, and as a hash from the trimmed,
 * case-folded code to the short name, which the lookups use. load() fills both through add(), and
 * list() builds its text from distinct() and shortName().
 */
#include "common/allergen_names.h"

#include "common/code_key.h"

#include <QSet>

namespace menuprint {

AllergenNames AllergenNames::load(db::Connection& conn) {
    AllergenNames names;
    // The order by id decides which short name counts: add() keeps the first row of a code, so the
    // lowest id wins.
    const db::ResultPtr rows =
        conn.select(QStringLiteral("SELECT KOD, ROVIDITES FROM alergenek ORDER BY id"));
    for (size_t i = 0; i < rows->rowCount(); ++i)
        names.add(rows->text(i, 0), rows->text(i, 1));
    return names;
}

void AllergenNames::add(const QString& kod, const QString& rovidites) {
    m_rows.push_back({kod, rovidites});
    const QString key = codes::trimmedCodeKey(kod);
    // A row with an empty or repeated code still stands in m_rows; only the hash leaves it out.
    if (!key.isEmpty() && !m_byCode.contains(key)) m_byCode.insert(key, rovidites.trimmed());
}

bool AllergenNames::knows(const QString& code) const {
    return m_byCode.contains(codes::trimmedCodeKey(code));
}

QString AllergenNames::shortName(const QString& code) const {
    const auto it = m_byCode.constFind(codes::trimmedCodeKey(code));
    if (it == m_byCode.constEnd()) return QStringLiteral("ism.");
    return it->isEmpty() ? code.trimmed() : *it;
}

QString AllergenNames::list(const QStringList& codes) const {
    QString text = QStringLiteral("A:=(");
    // Repeats are dropped by code, not by printed name, so two different unknown codes give
    // "A:=(ism.,ism.,)".
    for (const QString& code : distinct(codes))
        text += shortName(code) + QLatin1Char(',');
    return text + QLatin1Char(')');
}

QStringList AllergenNames::distinct(const QStringList& codes) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& code : codes) {
        const QString key = codes::trimmedCodeKey(code);
        if (key.isEmpty() || seen.contains(key)) continue;
        seen.insert(key);
        out << code.trimmed();
    }
    return out;
}

} // namespace menuprint
