#pragma once
// The derived nutrient values of one record (a menu line, or one portion of
// an issue document): kcal, the energy that protein, fat, carbohydrate and
// sugar supply as a percentage of the energy, the sum of the first three and
// each one's share of that sum, and the total salt. The lists and charts
// differ only in the constants of their variant. Also the footer shares of a
// group (from the group's sums, never averages of the shares) and the red
// rule of totals against the limits of a work number.
#include <QString>

#include <optional>

namespace nutrition {

// Stored values of a record, per portion; energy in kJ.
struct Stored {
    double energia = 0, feherje = 0, zsir = 0, szenhidrat = 0, cukor = 0, so = 0, t2 = 0;
};

// P: kcal per gram of protein; D: kJ per kcal of the percentages.
struct Variant {
    double p = 4.1;
    double d = 4.18;
    bool sugarShare = true; // cukorenergia_sz
    bool shares = true;     // szenergia and the three shares
};

// The variants of the lists and charts.
namespace variants {
inline constexpr Variant oneDay{4.1, 4.18, true, true};      // Tnapienergialistarecept
inline constexpr Variant range{5.4, 4.18, true, true};       // ...10, ...30, ...10_etktip
inline constexpr Variant mealTypes{5.4, 4.2, true, true};    // Tnapienergialistarecept_etktip
inline constexpr Variant menuSheet{4.1, 4.12, false, false}; // Tnapietlaprecept
inline constexpr Variant chart{5.4, 4.18, false, true};      // Tdiagram10, Tdiagram30
inline constexpr Variant issues{4.1, 4.18, false, true};     // Tnapienergialistafeladas(10)
} // namespace variants

// Derived values; an empty value prints as zero.
struct Derived {
    std::optional<double> feherjeenergia, zsirenergia, szenhidratenergia, cukorenergia;
    std::optional<double> szenergia;
    std::optional<double> feherjeenergia_sz, zsirenergia_sz, szenhidratenergia_sz, cukorenergia_sz;
    double energia_kcal = 0;
    double cso = 0;
};

// The kcal column divides by 4.18 whatever D is.
Derived derive(const Stored& s, const Variant& v);

// Total salt: the stored salt plus the salt equivalent of the sodium (mg).
inline double totalSalt(double so, double t2) {
    return so + t2 * 2.5 / 1000;
}

// A footer share: part ÷ whole × 100; 0 when the whole sums to 0.
double shareOf(double part, double whole);
// Sugar share of a group of menu lines from its sums (sugar g, energy kJ): ÷ 4.12.
double menuSugarShare(double sumCukor, double sumEnergia);
// Sugar share of a group of issue documents from its per-portion sums: ÷ 4.18.
double issueSugarShare(double sumCukorAdag, double sumKaloriaAdag);

// Limits of a work number (munkaszamok); a work number without a row has 0 everywhere.
struct Limits {
    double enerTol = 0, enerIg = 0;
    double fehszIg = 0, zsirszIg = 0, szenszIg = 0, hckszIg = 0, soszIg = 0, t1Ig = 0, t2Ig = 0;
};

// The upper limit a lookup field of the lists names ("a_feherje", "a_so", ...); 0 for another name.
double upperLimit(const Limits& l, const QString& field);

// Red when the total is above the upper limit (a total equal to it is black).
inline bool aboveLimit(double total, double upper) {
    return total > upper;
}
// The energy total is black only within lower … upper, both ends included.
inline bool energyOutside(double total, double lower, double upper) {
    return total < lower || total > upper;
}

} // namespace nutrition

namespace nutrition {

// The nutrient amounts an issue document or issue line stores (totals).
struct Amounts {
    double kaloria = 0, feherje = 0, zsir = 0, szenhidrat = 0, cukor = 0, koleszteri = 0, so = 0, t1 = 0,
           t2 = 0, teleZsir = 0, tranZsir = 0;
};

// Per-portion values of a document or line: each total ÷ portions.
struct Portion {
    double kaloria = 0, feherje = 0, zsir = 0, szenhidrat = 0, cukor = 0, koleszterin = 0, so = 0,
           teleZsir = 0, tranZsir = 0, cso = 0;
};
Portion perPortion(const Amounts& a, double portions);

// Energy amounts (kcal) of one portion of an issue line; the sugar energy
// only for sweeteners: an article name holding "cukor" or "méz" (lower case,
// as written).
struct LineEnergy {
    double feherje = 0, zsir = 0, szenhidrat = 0;
    std::optional<double> cukor;
};
LineEnergy lineEnergy(const Portion& p, const QString& articleName);

} // namespace nutrition
