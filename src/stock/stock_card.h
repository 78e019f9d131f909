#pragma once
// The stock card of one article, without a window: its movements from the
// movement journal (opening stock of every store, receipts, issues and
// corrections) with the running average price after each, the opening and
// the balances of a date range, and the views. A movement raises the stock
// when its kind begins with "1" (opening stock and receipts are "111",
// issues "231", a correction its movement kind), as every posting counts
// it; balances, in and out columns and views all classify by that rule.
#include "stock/movement_journal.h"

#include <QDate>
#include <QString>

#include <vector>

namespace stock {

struct CardRow {
    MoveSource source = MoveSource::Receipt;
    QDate datum;
    QString kod;         // document number, "99-00000" for opening stock
    QString avkod;       // supplier, work number (its first five characters), movement kind or store
    QString avnev;       // the partner's name ("" when unknown)
    QString mozgnem;     // "111", "231", or the movement kind's first three characters
    QString idokod;      // time key
    double keszlet = 0;  // quantity as stored
    double beszar = 0;   // receipt, opening or correction price
    double eladar = 0;   // the issue line's price
    double egysegar = 0; // average price after the movement
    qint64 lineId = 0;   // the source row

    bool raises() const { return mozgnem.startsWith(QLatin1Char('1')); }
};

struct Card {
    QString cikkszam;
    std::vector<CardRow> rows; // journal order
};

// The article's movements; the opening rows are dated 1 January of the
// year. Also rewrites the article's last and highest purchase prices with
// their previous values from its opening and receipt rows in journal order.
Card gatherCard(db::Connection& conn, const QString& cikkszam, int year);

// The card's rewrite of the purchase prices over the rows in order
// (opening and receipt rows count), from all four at 0.
struct PurchasePrices {
    double utbeszar = 0, eutbeszar = 0, maxbeszar = 0, emaxbeszar = 0;
};
PurchasePrices cardPurchasePrices(const std::vector<CardRow>& rows);

enum class CardView { All, In, Out, Partner };

// The date range of the card, both ends included.
struct CardRange {
    QDate from, to;
    bool contains(const QDate& d) const { return d >= from && d <= to; }
};

// Whether a row is shown in a view (partner: the picked supplier's code).
bool shownIn(const CardRow& row, CardView view, const QString& partner, const CardRange& range);

struct CardBalance {
    double opening = 0;           // rows dated before the range
    double in = 0, out = 0;       // the opening included in `in`
    std::vector<size_t> rows;     // the rows of the range, in order
    std::vector<double> egyenleg; // running balance after each of them
    double computed() const { return in - out; }
};
CardBalance balanceCard(const std::vector<CardRow>& rows, const CardRange& range);

// Rounds to two decimals, halves to the even neighbour.
double roundCents(double v);

} // namespace stock
