#pragma once
// The monthly closing table ("7.4 Mátrix készitése"): the stock value of a
// month reconciled — opening stock (the month before's closing stock),
// receipts, issues and corrections against the month's closing stock —
// into one summary row (hozaras), rows by ledger account (matrix, kept per
// month) and rows by article (cikkmatrix with values, cikkmatrix_keszlet
// with quantities; the last computed month only, its month in EVHO).
//
// A row's value is its quantity × its price. Corrections follow the one
// sign rule: a kind beginning with "1" adds its value into MATMIN, every
// other kind takes it off into MSELEJT. Articles are matched by whole code
// from the unfiltered article master, and their ledger account is the
// article's; rows of codes missing from the master are left out and named.
// The sums are made by the server; everything is computed before the first
// write, and the tables are rewritten in one locked, journaled step (a kill
// leaves the last whole run's rows), so a rerun gives the same rows. Rows
// that are right already stay: a rerun on unchanged data writes nothing.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace stock {

// The month's summary row (hozaras).
struct ClosingSummary {
    QString evho;
    double nyito = 0, beszerzes = 0, forakfelh = 0, felhasznal = 0, mselejt = 0, matmin = 0, mleltar = 0;
    double m999 = 0, zaro = 0, szZaro = 0, elteres = 0, eladas = 0, forakfelhv = 0;
};

struct ClosingTableResult {
    bool ok = false;
    QString error;
    ClosingSummary summary;
    int accounts = 0, articles = 0;
    QStringList missingCodes;
};

ClosingTableResult buildClosingTable(db::Connection& conn, const QString& month,
                                     const std::function<void(const QString&)>& status = {});

// "Mátrix szerkesztése befejeződőtt"
QString closingTableDoneText();

} // namespace stock
