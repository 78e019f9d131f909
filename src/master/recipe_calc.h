#pragma once
// The rules every recipe calculation shares: the article price under the
// price source, the waste factor, the nutrients of a line, the division per
// portion, the allergen collection, the missing-article sign and the sale
// price. Used by the recipe browser and its line editor, the column-recipe
// split and the lists. Plain values in and out; the only database work here
// is loading the articles (ArticleCatalog).
#include "common/code_key.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace recipes {

// ---- price source

// The article price a recipe is costed with, chosen by the first three
// letters of the setting `arforras` (letter case counts).
enum class PriceSource {
    Accounting,      // "ELS" and any other text: EGYSEGAR
    HighestPurchase, // "MAB": MAXBESZAR
    LastPurchase,    // "UTB": UTBESZAR
    PreCalculation,  // "KAL": BESZAR
    Sale             // "ELA": ELADAR
};
PriceSource priceSource(const QString& arforras);
// The article column of a source ("EGYSEGAR", "MAXBESZAR", ...).
QString priceColumn(PriceSource source);

// ---- nutrients

// The eleven nutrients of lines and heads, in this order.
enum Nutrient {
    Energia,
    Zsir,
    Koleszteri,
    Szenhidrat,
    Feherje,
    So,
    Cukor,
    TeleZsir,
    TranZsir,
    Natrium,
    Kalcium
};
inline constexpr int kNutrientCount = 11;

struct NutrientColumn {
    const char* recipe;  // column of recipe lines and heads
    const char* article; // column of the article master (per unit)
};
// ENERGIA from KALORIA (kJ), ..., T2 (sodium) from T2, T3 (calcium) from the article's T1.
const std::array<NutrientColumn, kNutrientCount>& nutrientColumns();

struct Nutrients {
    std::array<double, kNutrientCount> v{};

    double operator[](int i) const { return v[size_t(i)]; }
    double& operator[](int i) { return v[size_t(i)]; }
    Nutrients& operator+=(const Nutrients& o);
    Nutrients operator*(double f) const;
    Nutrients operator/(double d) const;
    bool operator==(const Nutrients& o) const { return v == o.v; }
};

// ---- articles

inline constexpr int kAllergenPlaces = 9;
using AllergenCodes = std::array<QString, kAllergenPlaces>;

struct Article {
    QString kod, nev, megyseg;
    double keszlet = 0; // stock on hand
    double egysegar = 0, maxbeszar = 0, utbeszar = 0, beszar = 0, eladar = 0;
    double hulladek = 0;     // waste percentage
    Nutrients perUnit;       // per unit of the article's measure
    AllergenCodes allergens; // ALERG1-ALERG9

    double price(PriceSource source) const;
};

using codes::codeKey;

// Articles found by whole code (never by prefix: "123" does not find "1234").
class ArticleCatalog {
  public:
    // Every article of the article master.
    static ArticleCatalog load(db::Connection& conn);
    // Only the articles with these codes.
    static ArticleCatalog load(db::Connection& conn, const QStringList& codes);

    // The first article of a key wins, as the article master's own look-ups do.
    void add(const Article& article);
    // Null for an empty code or one that no article has.
    const Article* find(const QString& code) const;
    int size() const { return int(m_articles.size()); }

  private:
    std::vector<Article> m_articles;
    QHash<QString, int> m_index;
};

// ---- waste

// A waste percentage that can be applied: 0 <= w < 100.
bool isValidWaste(double percent);
// The percentage that applies to a line: its own when not 0, else the article's.
double appliedWaste(double lineWaste, double articleWaste);
// (100 - w) / 100 for the percentage that applies (1 when both are 0);
// nullopt when that percentage is not valid. Scales nutrients, never prices.
std::optional<double> wasteFactor(double lineWaste, double articleWaste);

// ---- one line

// What the calculations set on a line from its article.
struct LineValues {
    Nutrients nutrients; // of the line's whole quantity after waste
    double waste = 0;    // the percentage applied (the line shows it)
    double price = 0;    // unit price under the price source
    double value = 0;    // quantity x price
    AllergenCodes allergens;
};
// nullopt when the waste percentage that applies is not valid.
std::optional<LineValues> calculateLine(const Article& article, double quantity, double lineWaste,
                                        PriceSource source);

// ---- quantity of a line

// The most a recipe line may need, in its article's unit: a recipe is
// written for at most kMaxPortions portions, and more would give costs and
// nutrients no list can print.
inline constexpr double kMaxLineQuantity = 99999;
bool isValidLineQuantity(double quantity); // 0 <= q <= kMaxLineQuantity
// "A recept sorának mennyisége 0 és 99 999 közötti szám lehet."
QString lineQuantityMessage();

// ---- per portion

// The divisor of per-portion values: the portions, or 1 when there are none.
double portionDivisor(double adagszam);
// Portions a head can store (ADAGSZAM is a small integer; 0 counts as 1).
inline constexpr int kMaxPortions = 32767;
bool isValidPortions(qint64 adagszam);
// The message for portions that cannot be stored.
QString portionsMessage();

// ---- allergens

// Collects allergen codes in order of first appearance, by whole code
// ("1" is not "14"), at most nine for the head; every distinct code is kept
// apart, so that a recipe with more than the head holds can be named.
class AllergenCollector {
  public:
    void clear() {
        m_codes.clear();
        m_all.clear();
    }
    // Whether the code is new (not empty, not collected yet); past the ninth
    // it is kept among allCodes() only.
    bool add(const QString& code);
    void addAll(const AllergenCodes& codes);
    const QStringList& codes() const { return m_codes; }
    // Every distinct code, also those past the ninth.
    const QStringList& allCodes() const { return m_all; }
    bool overflows() const { return m_all.size() > kAllergenPlaces; }
    // The head's ALER1-ALER9: the codes without gaps, then empty texts.
    AllergenCodes columns() const;

  private:
    QStringList m_codes;
    QStringList m_all;
};

// ---- missing articles

inline const QString kMissingSign = QStringLiteral("(#) ");
// A line's name gets the sign unless it already holds "(#)" anywhere; cut to width.
QString markMissingLine(const QString& name, int width = 50);
// A head's name gets the sign unless it already begins with "(#)"; cut to width.
QString markMissingHead(const QString& name, int width = 50);

// ---- sale price and energy

// The margin typed in "Haszon %": a whole number, else nullopt.
std::optional<int> parseMargin(const QString& text);
// Cost x (margin + 100) / 100, rounded to a whole number, halves to the even neighbour.
double salePrice(double cost, int marginPercent);
// kJ to kcal.
inline double kcal(double kj) {
    return kj / 4.18;
}

// The factor from the portion's unit to the delivery unit for the pairs the
// line editor knows ("dkg" to "kg" is 0.01); nullopt for any other pair.
std::optional<double> deliveryFactor(const QString& megyseg, const QString& kiszMegys);

} // namespace recipes
