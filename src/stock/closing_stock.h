#pragma once
// The closing stock of a month (zkeszlet: one row per month, store and
// article, keyed within the month by store + article code in AVCIKKSZAM):
//
// - builder (b), "7.1 Zárókészlet szerkesztése (b)": the month before's
//   closing stock plus the month's documents;
// - builder (1), "Zárókészlet szerkesztése (1)": the opening stock of the
//   year (lastrk) plus every document up to the month's end;
// - the seeding from the current stock ("pill készletből lastrk zkeszlet
//   generálás");
// - the reconciliation of the current stock with a month's closing stock.
//
// Receipts and issues count under the main store whatever store they name,
// corrections under their own store, signed by their movement kind as every
// posting signs them. Codes are matched as whole keys. A key whose quantity
// is zero to six decimals gets no row. The sums are made by the server per
// source and month; the month's rows are replaced in one locked, journaled
// step (common/journal.h): a build cut short leaves the month's rows as they
// were. Prices are set later by the month's price check (7.2).
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace stock {

using ClosingStatus = std::function<void(const QString&)>;

enum class ClosingBuilder {
    FromLastClosing, // (b): also deletes the month's issue lines of quantity 0
    FromOpening,     // (1)
};

struct ClosingBuildResult {
    bool ok = false;
    QString error;            // the user's message when not ok
    int rows = 0;             // closing rows of the month written
    int zeroIssueLines = 0;   // (b): issue lines of quantity 0 deleted
    QStringList missingCodes; // codes not in the article master (rows kept without article data)
};

ClosingBuildResult buildClosingStock(db::Connection& conn, ClosingBuilder builder, const QString& month,
                                     const ClosingStatus& status = {});

// The status texts of the builders' phases.
QString closingDoneText();

// One paragraph naming codes that are missing from the article master, under a heading.
QString missingCodesText(const QString& heading, const QStringList& codes);

// ---- seeding from the current stock

struct SeedPlan {
    QString error; // why it cannot run
    QString month; // the last closed month (the settings' LEZARTHO)
    QString store; // the main store (the settings' RAKTARSZAM)
    int articles = 0;
    QString question() const; // what will happen, asked before anything is written
};
SeedPlan planSeeding(db::Connection& conn);

struct SeedResult {
    bool ok = false;
    QString error;
    int rows = 0;
};
// Empties lastrk and every month of zkeszlet, then writes one opening row
// and one closing row of the plan's month for each article with main-store
// stock, at the article's price.
SeedResult seedFromCurrentStock(db::Connection& conn, const SeedPlan& plan);

// ---- reconciliation of the current stock with a month's closing stock

// The decimals the list of differences prints; a difference is kept rounded
// to them.
inline constexpr int kDifferenceDecimals = 3;
struct StockDifference {
    QString kod, nev, szamlaszam;
    double difference = 0; // total stock (OKESZLET) − the month's closing quantity
};
struct Reconciliation {
    std::vector<StockDifference> rows; // differences that show, by account and code
    QStringList missingCodes;          // closing rows whose code is not in the article master
};
Reconciliation reconcileClosingStock(db::Connection& conn, const QString& month);

// Test seam: runs between the write steps of the closing commands (1, 2, …);
// an exception thrown here stops the command as a failed statement would.
std::function<void(int step)>& closingWriteStep();

} // namespace stock
