/*
 * Turns stored nutrient amounts into the kcal, percentage and salt figures that the lists and
 * charts show. derive works on one record and leaves a percentage empty when its divisor is zero,
 * while the footer functions take sums the caller has already made and return 0 in that case. For
 * issue lines, perPortion comes first and lineEnergy turns its grams into kcal.
 */
#include "lists/nutrition/nutrients.h"

#include "master/recipe_calc.h"

namespace nutrition {

Derived derive(const Stored& s, const Variant& v) {
    Derived r;
    // Without energy all the percentages stay empty, yet kcal and salt below are still filled.
    // With energia 418 and d 4.18, kcal is 100, so 10 g of fat gives 93 %.
    if (s.energia != 0) {
        const double kcal = s.energia / v.d;
        r.feherjeenergia = s.feherje * v.p / kcal * 100;
        r.zsirenergia = s.zsir * 9.3 / kcal * 100;
        r.szenhidratenergia = s.szenhidrat * 4.1 / kcal * 100;
        r.cukorenergia = s.cukor * 4.1 / kcal * 100;
        if (v.shares) {
            // Percentages of 15, 30 and 45 sum to 90, which makes the fat share 33.3 %.
            const double sum = *r.feherjeenergia + *r.zsirenergia + *r.szenhidratenergia;
            r.szenergia = sum;
            if (sum != 0) {
                r.feherjeenergia_sz = *r.feherjeenergia / sum * 100;
                r.zsirenergia_sz = *r.zsirenergia / sum * 100;
                r.szenhidratenergia_sz = *r.szenhidratenergia / sum * 100;
                // Sugar is measured against the sum but is not part of it, so the other three
                // shares alone make up 100.
                if (v.sugarShare) r.cukorenergia_sz = *r.cukorenergia / sum * 100;
            }
        }
    }
    r.energia_kcal = recipes::kcal(s.energia);
    r.cso = totalSalt(s.so, s.t2);
    return r;
}

double upperLimit(const Limits& l, const QString& field) {
    const QString f = field.toLower();
    if (f == QLatin1String("a_energia")) return l.enerIg;
    if (f == QLatin1String("a_feherje")) return l.fehszIg;
    if (f == QLatin1String("a_zsir")) return l.zsirszIg;
    if (f == QLatin1String("a_szenhidrat")) return l.szenszIg;
    if (f == QLatin1String("a_cukor")) return l.hckszIg;
    if (f == QLatin1String("a_so")) return l.soszIg;
    if (f == QLatin1String("a_kalcium")) return l.t1Ig;
    if (f == QLatin1String("a_koleszterin")) return l.t2Ig;
    return 0;
}

double shareOf(double part, double whole) {
    return whole == 0 ? 0 : part / whole * 100;
}

double menuSugarShare(double sumCukor, double sumEnergia) {
    return sumEnergia == 0 ? 0 : sumCukor * 4.1 / (sumEnergia / 4.12) * 100;
}

double issueSugarShare(double sumCukorAdag, double sumKaloriaAdag) {
    return sumKaloriaAdag == 0 ? 0 : sumCukorAdag * 4.1 / (sumKaloriaAdag / 4.18) * 100;
}

} // namespace nutrition

namespace nutrition {

// The portion count must not be zero, as each total is divided by it directly.
Portion perPortion(const Amounts& a, double n) {
    Portion p;
    p.kaloria = a.kaloria / n;
    p.feherje = a.feherje / n;
    p.zsir = a.zsir / n;
    p.szenhidrat = a.szenhidrat / n;
    p.cukor = a.cukor / n;
    p.koleszterin = a.koleszteri / n;
    p.so = a.so / n;
    p.teleZsir = a.teleZsir / n;
    p.tranZsir = a.tranZsir / n;
    p.cso = totalSalt(a.so, a.t2) / n;
    return p;
}

LineEnergy lineEnergy(const Portion& p, const QString& articleName) {
    LineEnergy e;
    e.feherje = p.feherje * 4.1;
    e.zsir = p.zsir * 9.3;
    e.szenhidrat = p.szenhidrat * 4.1;
    if (articleName.contains(QStringLiteral("cukor")) || articleName.contains(QStringLiteral("méz")))
        e.cukor = p.cukor * 4.1;
    return e;
}

} // namespace nutrition
