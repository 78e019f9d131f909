/*
 * Gathers allergen codes from recipe lines for heads whose own places are all taken, since such a
 * head may have had no room for more. completeFromLines picks the full heads, lineAllergenCodes
 * reads their lines, and the new codes are appended to the caller's lists. Recipes are matched by
 * codeKey, allergens by trimmed text without regard to case.
 */
#include "master/recipe_allergens.h"

#include "master/recipe_calc.h"

#include <QSet>

namespace recipes {

namespace {

// Trims the stored entries but not code, so callers should pass it trimmed.
bool holds(const QStringList& codes, const QString& code) {
    for (const QString& c : codes)
        if (c.trimmed().compare(code, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

QHash<QString, QStringList> lineAllergenCodes(db::Connection& conn, const QStringList& recipeCodes) {
    QHash<QString, QStringList> out;
    QStringList wanted;
    QSet<QString> keys;
    // Blank codes and repeats of the same key are dropped, so a recipe is asked for once.
    for (const QString& c : recipeCodes) {
        const QString key = codeKey(c);
        if (key.isEmpty() || keys.contains(key)) continue;
        keys.insert(key);
        wanted << c;
    }
    QStringList aler;
    for (int i = 1; i <= kAllergenPlaces; ++i)
        aler << QStringLiteral("ALER%1").arg(i);
    constexpr qsizetype kSlice = 200;
    // Keeps the number of bound parameters per query limited: 450 codes go out as 200, 200 and 50.
    for (qsizetype from = 0; from < wanted.size(); from += kSlice) {
        const QStringList slice = wanted.mid(from, kSlice);
        // Three codes give "?,?,?": the pattern is repeated and its last comma cut. Ordering by id
        // keeps the codes in line order.
        const auto rows =
            conn.select(QStringLiteral("SELECT KOD, %1 FROM recepttet WHERE KOD IN (%2) ORDER BY id")
                            .arg(aler.join(QStringLiteral(", ")),
                                 QStringLiteral("?,").repeated(int(slice.size())).chopped(1)),
                        QVariantList(slice.cbegin(), slice.cend()));
        for (size_t r = 0; r < rows->rowCount(); ++r) {
            // The server's comparison also ignores accents: whole keys only.
            const QString key = codeKey(rows->value(r, 0).toString());
            if (!keys.contains(key)) continue;
            QStringList& codes = out[key];
            for (int i = 1; i <= kAllergenPlaces; ++i) {
                const QString a = rows->value(r, i).toString().trimmed();
                if (!a.isEmpty() && !holds(codes, a)) codes << a;
            }
        }
    }
    return out;
}

bool headIsFull(const QStringList& headCodes) {
    int filled = 0;
    for (const QString& c : headCodes)
        if (!c.trimmed().isEmpty()) ++filled;
    return filled >= kAllergenPlaces;
}

// Entries with a null list are skipped. Without a full head no query is run.
void completeFromLines(db::Connection& conn, const std::vector<std::pair<QString, QStringList*>>& lists) {
    QStringList full;
    for (const auto& [kod, codes] : lists)
        if (codes && headIsFull(*codes)) full << kod;
    if (full.isEmpty()) return;
    const QHash<QString, QStringList> lines = lineAllergenCodes(conn, full);
    for (const auto& [kod, codes] : lists) {
        // Lists only grow here, so this test picks the same entries as the first loop.
        if (!codes || !headIsFull(*codes)) continue;
        const auto it = lines.constFind(codeKey(kod));
        if (it == lines.constEnd()) continue;
        for (const QString& a : *it)
            if (!holds(*codes, a)) *codes << a;
    }
}

QString overflowNotice(const QString& kod, const QString& nev, const QStringList& codes) {
    return QStringLiteral(
               "A(z) %1 %2 recept soraiban %3 különböző allergén van (%4), a receptfejben csak %5 fér "
               "el. A recept- és étlapnyomtatások a sorokból mindet kiírják.")
        .arg(kod.trimmed(), nev.trimmed())
        .arg(codes.size())
        .arg(codes.join(QStringLiteral(", ")))
        .arg(kAllergenPlaces);
}

} // namespace recipes
