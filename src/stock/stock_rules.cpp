/*
 * Applies one receipt, correction or issue line, or its reversal, to an article's stock columns in
 * memory. Receipts and corrections go through move and then derive the average price from the
 * all-stores value and quantity; issues change the columns themselves and leave the average alone.
 * Each rule returns the Column bits it touched.
 */
#include "stock/stock_rules.h"

#include <cmath>

namespace stock {

double roundQuantity(double v) {
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r; // no negative zero
}

double correctionSign(const QString& movementKind) {
    return movementKind.trimmed().startsWith(QLatin1Char('1')) ? 1.0 : -1.0;
}

// A stored text that is not a number converts to 0, so the next count is 1.
QString nextModificationCount(const QString& stored) {
    const QString t = stored.trimmed();
    return t.isEmpty() ? QStringLiteral("1") : QString::number(t.toInt() + 1);
}

namespace {

void move(ArticleStock& a, double q, double p, bool mainStore) {
    const double value = q * p;
    if (mainStore) {
        a.keszlet = roundQuantity(a.keszlet + q);
        a.ertek = roundQuantity(a.ertek + value);
    }
    a.okeszlet = roundQuantity(a.okeszlet + q);
    a.oertek = roundQuantity(a.oertek + value);
}

} // namespace

// With 10 in stock worth 1000, receiving 10 at 200 gives 20 worth 3000 and an average of 150. If
// the total comes to zero, the average is set to 0 and beszar keeps its value.
unsigned postReceipt(ArticleStock& a, double q, double p, const QDate& bestBefore) {
    move(a, q, p, true);
    unsigned moved = Quantities | UnitPrice | LastPrices;
    if (a.okeszlet != 0) {
        a.egysegar = a.oertek / a.okeszlet;
        a.beszar = a.egysegar;
        moved |= PurchasePrice;
    } else {
        a.egysegar = 0;
    }
    // The old values must be saved before they are overwritten. emaxbeszar is saved even when the
    // maximum does not rise, so that reverseReceipt can copy it back unconditionally.
    a.eutbeszar = a.utbeszar;
    a.utbeszar = p;
    a.emaxbeszar = a.maxbeszar;
    if (p > a.maxbeszar) a.maxbeszar = p;
    if (bestBefore.isValid()) {
        a.szavLejar = bestBefore;
        moved |= BestBefore;
    }
    return moved;
}

unsigned reverseReceipt(ArticleStock& a, double q, double p) {
    move(a, -q, p, true);
    unsigned moved = Quantities | LastPrices;
    // At zero stock there is nothing to divide by, so the previous average stays and its bit is
    // not set.
    if (a.okeszlet != 0) {
        a.egysegar = a.oertek / a.okeszlet;
        moved |= UnitPrice;
    }
    a.utbeszar = a.eutbeszar;
    a.maxbeszar = a.emaxbeszar;
    return moved;
}

unsigned postCorrection(ArticleStock& a, double q, double p, bool mainStore) {
    move(a, q, p, mainStore);
    unsigned moved = Quantities;
    if (a.okeszlet != 0) {
        a.egysegar = a.oertek / a.okeszlet;
        moved |= UnitPrice;
    }
    return moved;
}

unsigned postIssue(ArticleStock& a, double q) {
    a.keszlet = roundQuantity(a.keszlet - q);
    a.okeszlet = roundQuantity(a.okeszlet - q);
    a.oertek = roundQuantity(a.oertek - q * a.egysegar);
    unsigned moved = Quantities;
    // Compares in hundredths, so a rest of 0.004 counts as empty.
    if (std::round(a.keszlet * 100) == 0 && a.szavLejar.isValid()) {
        a.szavLejar = QDate();
        moved |= BestBefore;
    }
    return moved;
}

unsigned reverseIssue(ArticleStock& a, double q, double p) {
    a.keszlet = roundQuantity(a.keszlet + q);
    a.okeszlet = roundQuantity(a.okeszlet + q);
    a.oertek = roundQuantity(a.oertek + q * p);
    return Quantities;
}

} // namespace stock
