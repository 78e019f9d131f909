#pragma once
// The receipt's own arithmetic: the gross total of a head (cash rounding),
// the line editor's gross-to-net conversions and the price of a value.
#include <QString>

#include <optional>

namespace stock {

// SZAMLFT + AFA_ERTEK; a cash receipt ("Ké…") is rounded to 0 or 5 when the
// cash rounding is on, any other payment to a whole number (halves to even).
double receiptGross(double szamlft, double afaErtek, const QString& fizmod, bool cashRounding);

// A gross amount (typed with a minus sign) without its VAT: |amount| / (100 + vat) × 100.
double netOfGross(double grossAmount, double vat);

// The unit price of a line value: value / quantity to three decimals, halves
// to the even neighbour; none for a quantity of 0.
std::optional<double> priceOfValue(double value, double quantity);

// The message for a value typed on a row without quantity.
QString valueWithoutQuantityMessage();

} // namespace stock
