/*
 * Turns quantities into grams, net grams and money, and maps articles and work numbers to the
 * groups the lists print. A line's figures fit through grams, afterWaste and value in that order,
 * each taking the same ArticleFacts, so an article's SZAM decides both its weight and its price
 * per gram. Articles and MaterialGroups read their tables once, in the constructor, and then
 * answer from hashes keyed by codes::codeKey. An article's fokszam is what MaterialGroups::indexOf
 * takes.
 */
#include "lists/norms/material_rules.h"

#include "common/code_key.h"
#include "platform/base/huformat.h"

namespace norms {

double portionDivisor(double adagszam) {
    return adagszam == 0 ? 1.0 : adagszam;
}

std::optional<double> gramFactor(const QString& unit) {
    const QString u = unit.toLower();
    if (u == QLatin1String("dkg")) return 10.0;
    if (u == QLatin1String("kg")) return 1000.0;
    if (u == QLatin1String("dl")) return 100.0;
    if (u == QLatin1String("l")) return 1000.0;
    return std::nullopt;
}

double grams(double quantity, const QString& unit, const ArticleFacts& article) {
    // SZAM overrules the unit: 3 units of an article with SZAM 50 are 150 g, even on a line in
    // "kg".
    if (article.szam != 0) return quantity * article.szam;
    const std::optional<double> f = gramFactor(unit);
    return f ? quantity * *f : quantity;
}

double afterWaste(double grams, const ArticleFacts& article) {
    if (article.hulladek == 0) return grams;
    // hulladek is a percentage: 200 g with 15 gives 200 * 85 / 100 = 170 g.
    return grams * (100 - article.hulladek) / 100;
}

std::optional<double> gramsPerStockUnit(const ArticleFacts& article) {
    if (article.szam != 0) return article.szam;
    // gramFactor has no entry for "g", so it is answered here first.
    if (article.megyseg.trimmed().toLower() == QLatin1String("g")) return 1.0;
    return gramFactor(article.megyseg.trimmed());
}

std::optional<double> value(double netGrams, const ArticleFacts& article) {
    const std::optional<double> perUnit = gramsPerStockUnit(article);
    if (!perUnit || *perUnit == 0) return std::nullopt;
    // At 800 per "kg", 250 g come to 250 * 800 / 1000 = 200. With both prices 0 the value is 0,
    // not nullopt.
    const double price = article.beszar != 0 ? article.beszar : article.egysegar;
    return netGrams * price / *perUnit;
}

const std::array<AgeColumn, kAgeColumns>& ageColumns() {
    // A column name does not spell out its token ("0-3" is kept in F3_6), so look the pair up
    // here.
    static const std::array<AgeColumn, kAgeColumns> columns = {{{"0-3", "F3_6"},
                                                                {"3-6", "G3_6"},
                                                                {"7-10", "F7_14"},
                                                                {"11-14", "G7_14"},
                                                                {"15-18", "G15_18"},
                                                                {"19-60", "G19_60"},
                                                                {"60f", "G60F"}}};
    return columns;
}

// Tokens match as substrings, so one name can give several columns: "19-60f" holds both "19-60"
// and "60f" and gives 5 and 6.
std::vector<int> ageColumnsOf(const QString& workNumberName) {
    std::vector<int> out;
    for (int i = 0; i < kAgeColumns; ++i)
        if (workNumberName.contains(QLatin1String(ageColumns()[size_t(i)].token), Qt::CaseSensitive))
            out.push_back(i);
    return out;
}

QStringList accumulatorColumns() {
    QStringList c;
    for (const AgeColumn& a : ageColumns())
        c << QString::fromLatin1(a.column);
    c << QStringLiteral("F15_18") << QStringLiteral("F19_60") << QStringLiteral("F60F");
    return c;
}

Articles::Articles(db::Connection& conn) {
    const db::ResultPtr r = conn.select(QStringLiteral(
        "SELECT KOD, FOKSZAM, SZAM, HULLADEK, MEGYSEG, BESZAR, EGYSEGAR FROM cikktorzs ORDER BY id"));
    m_byCode.reserve(qsizetype(r->rowCount()));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = codes::codeKey(r->value(i, 0).toString());
        // Rows come in id order, so the lowest id keeps a code that occurs twice.
        if (m_byCode.contains(key)) continue;
        ArticleFacts a;
        a.fokszam = r->value(i, 1).toString();
        a.szam = r->value(i, 2).toDouble();
        a.hulladek = r->value(i, 3).toDouble();
        a.megyseg = r->value(i, 4).toString();
        a.beszar = r->value(i, 5).toDouble();
        a.egysegar = r->value(i, 6).toDouble();
        m_byCode.insert(key, a);
    }
}

const ArticleFacts* Articles::find(const QString& code) const {
    const auto it = m_byCode.constFind(codes::codeKey(code));
    // The pointer leads into m_byCode and must not outlive this Articles object.
    return it == m_byCode.constEnd() ? nullptr : &*it;
}

MaterialGroups::MaterialGroups(db::Connection& conn) {
    const db::ResultPtr r =
        conn.select(QStringLiteral("SELECT id, KOD, NEV FROM anyagcsoportok ORDER BY KOD, id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        MaterialGroup g{r->value(i, 0).toLongLong(), r->value(i, 1).toString(), r->value(i, 2).toString()};
        const QString key = codes::codeKey(g.kod);
        // size() is read before the push_back below, so it is this row's own index. A group
        // without a code stays in rows() but cannot be found by indexOf.
        if (!key.isEmpty() && !m_index.contains(key)) m_index.insert(key, int(m_rows.size()));
        m_rows.push_back(std::move(g));
    }
}

int MaterialGroups::indexOf(const QString& fokszam) const {
    const QString key = codes::codeKey(fokszam);
    if (key.isEmpty()) return -1;
    return m_index.value(key, -1);
}

} // namespace norms
