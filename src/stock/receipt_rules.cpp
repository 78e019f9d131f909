/*
 * Works out a receipt's amounts: the rounded total of the head, the net value of a line and the
 * unit price behind that value, with two Hungarian texts for input that cannot be used.
 */
#include "stock/receipt_rules.h"

#include "common/shared_routines.h"
#include "platform/base/huformat.h"

#include <cmath>

namespace stock {

double receiptGross(double szamlft, double afaErtek, const QString& fizmod, bool cashRounding) {
    const double s = szamlft + afaErtek;
    if (fizmod.left(2) == QStringLiteral("Ké")) return cashRounding ? routines::otrekerekites(s) : s;
    return hu::roundHalfEven(s);
}

double netOfGross(double grossAmount, double vat) {
    // A rate of -100 would make the divisor 0, so the amount comes back without its sign and
    // otherwise unconverted.
    if (100 + vat == 0) return std::fabs(grossAmount);
    return std::fabs(grossAmount / (100 + vat)) * 100;
}

double lineValue(double typed, double quantity, double vat) {
    // Tested first, so a minus on a return never removes VAT: at 27 %, -1270 stays -1270 for
    // quantity -2 but becomes 1000 for quantity 2.
    if (quantity < 0) return -std::fabs(typed);
    return typed < 0 ? netOfGross(typed, vat) : typed;
}

std::optional<double> priceOfValue(double value, double quantity) {
    if (quantity == 0) return std::nullopt;
    // Three decimals from the quotient's exact decimal digits, so that 2.0005 rounds to 2.000.
    const double scaled = value / quantity * 1000;
    // The inner rounding to six decimals clears binary noise, so 2000.5 is met as a true tie.
    const double rounded = hu::roundHalfEven(std::round(scaled * 1e6) / 1e6);
    return rounded / 1000;
}

QString negativePriceMessage() {
    return QStringLiteral(
        "Az egységár nem lehet negatív. A tétel iránya a mennyiség előjele (és a mozgásnem).");
}

QString valueWithoutQuantityMessage() {
    return QStringLiteral("A tételnek nincs mennyisége, ezért az értékéből nem számítható egységár.\n"
                          "Előbb a mennyiséget írja be.");
}

} // namespace stock
