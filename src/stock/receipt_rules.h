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

// The value typed for a line of quantity q, net: a return's value (q < 0)
// has the quantity's sign whatever sign was typed, so that the price stays
// positive; a minus sign before a purchase's value means it includes VAT.
double lineValue(double typed, double quantity, double vat);

// The unit price of a line value: value / quantity to three decimals, halves
// to the even neighbour; none for a quantity of 0.
std::optional<double> priceOfValue(double value, double quantity);

// "Az egységár nem lehet negatív.": a price typed below 0 where no gross price is meant.
QString negativePriceMessage();

// The message for a value typed on a row without quantity.
QString valueWithoutQuantityMessage();

} // namespace stock
