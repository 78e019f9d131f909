#pragma once
// The rules of issue documents that need no window: rounding to the issue
// unit, the VAT text of an article, the waste factor and the nutrients of a
// line, the document's totals, the recipe factor and the spreading of a
// corrected daily total over the issue lines. Articles and recipes are
// found by their whole code (case and trailing blanks ignored).
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace stock::issue {

inline constexpr int kNutrients = 11;
using Nutrients = std::array<double, kNutrients>;
// The nutrient columns of issue lines and heads, named as the article's
// (KALORIA in kJ, T1 calcium, T2 sodium).
const std::array<QString, kNutrients>& nutrientColumns();

// round(q / u) × u with u = KIAD_ME, or 0.01 when that is 0; halves to the even neighbour.
double roundToIssueUnit(double q, double kiadMe);
// To cents, halves to the even neighbour.
double roundCents(double v);
// The quantity an issue line may take: the main-store stock and what the
// line held when its document was loaded.
inline double available(double articleStock, double loaded) {
    return articleStock + loaded;
}
// The multiplier of a recipe's quantities for the head's portions: head ÷
// recipe portions, 1 (quantities as written) when the recipe has none.
double recipeFactor(double headPortions, double recipePortions);
// A stored figure brought from one number of portions to another: v × to ÷
// from, not rounded, but a result within a few units of the last place of a
// decimal of at most ten significant digits is that decimal, so that a
// change and its reverse give back every such figure (typed, rounded or a
// recipe's) exactly. from 0: v.
double scaledFigure(double v, double to, double from);

// An article's VAT text as a whole percent; a blank text is 0; nullopt when
// it is no whole number.
std::optional<int> vatPercent(const QString& text);
// "Az anyag ÁFA kulcsa nem egész szám: …" naming the article.
QString vatMessage(const QString& kod, const QString& nev, const QString& afa);

struct Article {
    QString kod, nev, megyseg, itj, afa;
    double keszlet = 0, egysegar = 0, kiadMe = 0;
    double waste = 0; // waste percentage of the month (szarkereso)
    Nutrients nutrients{};
};

// The rows of cikktorzs the server matches to the codes (case, accents and
// trailing blanks ignored; the caller keeps the whole keys it wants), in the
// given columns: by the codes, or the whole table when the codes are half of
// it or more (finding each costs more than reading them all). Codes in
// slices of 500, one result per statement.
std::vector<db::ResultPtr> articleRows(db::Connection& conn, const QString& columns,
                                       const QStringList& codes);

class Articles {
  public:
    // The articles with these codes; waste rates of the month yyyy.mm. Without
    // nutrients (withNutrients false) their waste and nutrients stay 0.
    static Articles load(db::Connection& conn, const QStringList& codes, const QString& month,
                         bool withNutrients = true);
    const Article* find(const QString& code) const;

  private:
    std::vector<Article> m_rows;
    QHash<QString, int> m_index;
};

// The waste percentage that applies to a line: its own (SZAZALEK1) when it
// is not 0, else the article's (0 for an unknown article).
double appliedWaste(double lineWaste, const Article* article);
// 0 <= w < 100.
bool validWaste(double percent);
QString wasteMessage(const QString& kod, double percent);
// The nutrients of q of the article after waste: q × value × (100 − w) / 100;
// zeros for an unknown article.
Nutrients lineNutrients(const Article* article, double q, double wastePercent);

// The head's sums over its lines.
struct Totals {
    double value = 0; // SZAMLFT: Σ q × unit price
    double vat = 0;   // AFA_ERTEK: Σ q × unit price × AFA / 100
    Nutrients nutrients{};
    void add(double q, double price, double afa, const Nutrients& n);
};

// ALER1-ALER9 of a recipe; empty texts when the recipe is unknown.
std::array<QString, 9> recipeAllergens(db::Connection& conn, const QString& recept);
// The same for several recipes by one statement, by codes::codeKey of each
// code (the first code of a key is the one looked up).
QHash<QString, std::array<QString, 9>> recipeAllergens(db::Connection& conn, const QStringList& recepts);

// Spreads a corrected total b over issue lines of quantities q (the
// correction of a daily summary line whose current value is a): each line
// gets q × b / a to cents, and the rest that rounding leaves goes to the
// largest new value (the first of equal ones; the line `fallback` when none
// is above 0), so the lines add up to b. With a = 0 the total is spread in
// equal parts.
std::vector<double> spreadTotal(const std::vector<double>& q, double a, double b, int fallback = 0);

} // namespace stock::issue
