#pragma once
// The stock rules of one posted line, on the stock columns of an article
// held in memory. Quantities and values are kept to six decimals, so a
// stock that comes back to zero is zero (a prices' division never meets a
// rounding rest); prices are not rounded.
#include <QDate>
#include <QString>

namespace stock {

struct ArticleStock {
    double keszlet = 0, okeszlet = 0, ertek = 0, oertek = 0, egysegar = 0, beszar = 0;
    double utbeszar = 0, eutbeszar = 0, maxbeszar = 0, emaxbeszar = 0;
    QDate szavLejar;
};

// Which columns a rule moved (bits of Column).
enum Column : unsigned {
    Quantities = 1u << 0,    // KESZLET, OKESZLET, ERTEK, OERTEK (the main store's only when moved)
    UnitPrice = 1u << 1,     // EGYSEGAR
    PurchasePrice = 1u << 2, // BESZAR
    LastPrices = 1u << 3,    // UTBESZAR, EUTBESZAR, MAXBESZAR, EMAXBESZAR
    BestBefore = 1u << 4     // SZAV_LEJAR
};

// Quantities and values to six decimals.
double roundQuantity(double v);

// A movement kind raises the stock when its code begins with "1"; every
// other kind, an empty one included, lowers it.
double correctionSign(const QString& movementKind);

// A head's modification counter (`UTTORES`) after one more change: "1" when
// none is stored.
QString nextModificationCount(const QString& stored);

// Receipt line of quantity q (negative on a reversing receipt) at net
// price p; a non-empty best-before date goes into the article.
unsigned postReceipt(ArticleStock& a, double q, double p, const QDate& bestBefore = QDate());
// Undoes a stored receipt line: the quantity goes back at the line's price
// and the last and highest purchase prices take their saved values.
unsigned reverseReceipt(ArticleStock& a, double q, double p);
// Correction line: q already signed by the movement kind; the main-store
// columns move only for a document of the main store.
unsigned postCorrection(ArticleStock& a, double q, double p, bool mainStore);
// Issue line of quantity q: the main store's and all stores' quantities
// fall, the all-stores value at the article's average price; ERTEK,
// EGYSEGAR and BESZAR stay. A main-store stock that comes to 0.00 loses
// its best-before date.
unsigned postIssue(ArticleStock& a, double q);
// Takes a stored issue line back at the line's own price.
unsigned reverseIssue(ArticleStock& a, double q, double p);

} // namespace stock
