/*
 * Gives stock tests a fixture whose helpers insert history rows with plain SQL. None of them
 * writes a document head or touches cikktorzs, so a test that needs a head or an article's current
 * stock adds these itself. The row helpers return the new row's id, which lets a case address one
 * stored line later. The checksum helper serves the comparison of whole tables before and after a
 * call.
 */
#pragma once
// Stored movements written straight into the line tables (in the order and
// on the days a case needs, closed months included): opening stock in
// lastrk and as the closing stock of May 2019, receipt, issue and
// correction lines.
#include "stockfixture.h"

namespace stocktest {

class HistoryTest : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        // issueLine falls back on work number 001, so that row exists for each test.
        conn->exec("INSERT INTO munkaszamok (KOD, NEV) VALUES ('001', 'Óvoda'), ('002', 'Iskola')");
    }
    // Opening stock of the main store: lastrk and May's closing stock.
    void opening(const QString& code, double q, double p, const QString& month = "2019.05") {
        conn->exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES (?, '00001', "
                   "?, ?, ?)",
                   {code, q, p, q * p});
        // Both tables get the same quantity and price, and so the same value: 10 at 5 is stored as
        // 50 in each.
        closingRow(code, q, p, month);
    }
    // AVCIKKSZAM joins the store and the article code, so A1 becomes 00001A1 and has to agree with
    // the two separate columns.
    qint64 closingRow(const QString& code, double q, double p, const QString& month) {
        conn->exec("INSERT INTO zkeszlet (EVHO, CIKKSZAM, KESZLET, EGYSEGAR, ERTEK, RAKTARSZAM, AVCIKKSZAM) "
                   "VALUES (?, ?, ?, ?, ?, '00001', ?)",
                   {month, code, q, p, q * p, "00001" + code});
        return qint64(conn->lastInsertId());
    }
    qint64 receiptLine(const QString& kod, const QString& code, const QDate& d, double q, double p,
                       const QString& supplier = "00001") {
        conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, DATUM, AVKOD) VALUES (?, ?, ?, "
                   "?, ?, ?, ?)",
                   {kod, code, "Anyag " + code, q, p, d, supplier});
        return qint64(conn->lastInsertId());
    }
    qint64 issueLine(const QString& kod, const QString& code, const QDate& d, double q, double p = 0,
                     const QString& workNumber = "001") {
        conn->exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, DATUM, AVKOD) VALUES (?, ?, ?, "
                   "?, ?, ?, ?)",
                   {kod, code, "Anyag " + code, q, p, d, workNumber});
        return qint64(conn->lastInsertId());
    }
    // The kind goes into AVKOD, the column that holds the supplier on receipts and the work number
    // on issues.
    qint64 correctionLine(const QString& kod, const QString& code, const QDate& d, const QString& kind,
                          double q, double p) {
        conn->exec("INSERT INTO helytet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, DATUM, AVKOD, RAKTARSZAM) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, '00001')",
                   {kod, code, "Anyag " + code, q, p, d, kind});
        return qint64(conn->lastInsertId());
    }
    QString checksum(const QString& tables) {
        auto r = conn->select("CHECKSUM TABLE " + tables);
        QStringList out;
        // CHECKSUM TABLE returns a row per listed table, the name in column 0 and the sum in
        // column 1, so the result follows the order of the list.
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    }
};

} // namespace stocktest
