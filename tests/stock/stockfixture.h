/*
 * Gives the stock tests a database with a known starting state and short ways to build, post and
 * check documents. SetUp fills in the settings, movement kinds and partners; a test then adds
 * articles, builds a change with receipt() or correction(), turns it into a modification with
 * modify() if needed, and posts it through posted(). The results are read back from cikktorzs or
 * summed from the document lines, so the stored stock can be compared with what the documents say.
 */
#pragma once
// A small kitchen for the stock tests: the settings row (June 2019 open,
// May closed, prefix "19", main store "00001"), a few articles with stock
// and prices, suppliers and movement kinds.
#include "data/schema.h"
#include "stock/posting.h"
#include "support/testdb.h"

#include <QDate>

namespace stocktest {

// Falls in the first month after the closing date 2019-05-31 set in SetUp; receipts and
// corrections take it as their default date.
inline const QDate kToday(2019, 6, 14);

struct Article {
    QString kod;
    double okeszlet = 0, oertek = 0;
    // Any negative value counts as not given, so a main store with negative stock cannot be
    // described this way.
    double keszlet = -1, ertek = -1; // main store; -1: as all stores
    double utbeszar = 0, maxbeszar = 0;
};

class StockTest : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        // The UPDATE below changes only rows that already exist, so the default rows have to come
        // first.
        schema::insertDefaultRows(*conn, kToday);
        conn->exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
        // The first digit of a kind decides the sign: 101 and 125 raise the stock, 201 and 301
        // lower it.
        conn->exec("INSERT INTO belsomozgasok (KOD, NEV) VALUES ('101', 'Többlet'), ('201', 'Selejt'), "
                   "('301', 'Áttárolás'), ('125', 'Leltári többlet')");
        conn->exec(
            "INSERT INTO ugyfelek (KOD, NEV1, VAROS, IRSZAM, CIM, FIZMOD, ATUT_HAT, OSTERMIGSZ) VALUES "
            "('00001', 'Zöldséges Kft.', 'Szeged', '6720', 'Fő u. 1.', 'Átutalás', 8, ''), "
            "('00002', 'Kiss Ödön', 'Mórahalom', '6782', 'Tanya 5.', 'Készpénz', 0, '1234567')");
    }

    // The average price is derived, not given: 10 pieces worth 500 get EGYSEGAR and BESZAR 50, and
    // zero stock gets 0 instead of a division by zero. EUTBESZAR and EMAXBESZAR start at 0.
    void addArticle(const Article& a) {
        const double k = a.keszlet < 0 ? a.okeszlet : a.keszlet;
        const double e = a.ertek < 0 ? a.oertek : a.ertek;
        conn->exec(
            "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, ERTEK, OERTEK, EGYSEGAR, "
            "BESZAR, UTBESZAR, EUTBESZAR, MAXBESZAR, EMAXBESZAR) VALUES (?, ?, 'kg', '27', ?, ?, ?, ?, ?, "
            "?, ?, 0, ?, 0)",
            {a.kod, "Anyag " + a.kod, k, a.okeszlet, e, a.oertek,
             a.okeszlet != 0 ? a.oertek / a.okeszlet : 0.0, a.okeszlet != 0 ? a.oertek / a.okeszlet : 0.0,
             a.utbeszar, a.maxbeszar});
    }

    double num(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toDouble();
    }
    QString text(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toString();
    }
    // A column name cannot be bound as a parameter, so it is spliced into the text; the article
    // code is bound.
    double article(const QString& kod, const char* column) {
        return num(QStringLiteral("SELECT %1 FROM cikktorzs WHERE KOD = ?").arg(QLatin1String(column)),
                   {kod});
    }

    static stock::Values line(const QString& cikkszam, double q, double p) {
        return {{"CIKKSZAM", cikkszam}, {"NEV", "Anyag " + cikkszam},
                {"KESZLET", q},         {"EGYSEGAR", p},
                {"AFA", 27.0},          {"MEGYSEG", "kg"}};
    }
    // In a receipt AVKOD is the partner's code, here 00001 from SetUp; in a correction the same
    // field holds the movement kind.
    static stock::DocumentChange receipt(std::vector<stock::Values> lines, const QDate& d = kToday) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Receipt;
        c.head = {{"AVKOD", "00001"}, {"DATUM", d}, {"TELJ_DAT", d}, {"FIZ_HAT", d}, {"FIZMOD", "Átutalás"}};
        c.lines = std::move(lines);
        return c;
    }
    static stock::DocumentChange correction(const QString& kind, std::vector<stock::Values> lines,
                                            const QString& store = QStringLiteral("00001"),
                                            const QDate& d = kToday) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Correction;
        c.head = {{"AVKOD", kind}, {"DATUM", d}, {"RAKTARSZAM", store}, {"FIZMOD", "Készpénz"}};
        c.lines = std::move(lines);
        return c;
    }
    // The lines in the change are the document's whole new content, so modify(receipt({}), k)
    // empties receipt k.
    static stock::DocumentChange modify(stock::DocumentChange c, const QString& kod) {
        c.op = stock::DocumentChange::Op::Modify;
        c.kod = kod;
        return c;
    }
    stock::PostResult post(const stock::DocumentChange& c) { return stock::PostingService(*conn).post(c); }
    // A refused posting is recorded as a failure with its error text, and the test goes on.
    QString posted(const stock::DocumentChange& c) {
        const auto r = post(c);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.numbers.value(0);
    }

    // KESZLET and OKESZLET as the documents give them (the regeneration's sums).
    double documentStock(const QString& kod) {
        // SUM over no rows is NULL and would make the whole result NULL, hence each COALESCE. A
        // receipt of 10, a 201 of 3 and a 101 of -2 give 10 - 3 - 2 = 5. A NULL AVKOD falls into
        // the subtracting branch.
        return num("SELECT COALESCE((SELECT SUM(KESZLET) FROM lastrk WHERE CIKKSZAM = ?), 0) + "
                   "COALESCE((SELECT SUM(KESZLET) FROM kbtet WHERE CIKKSZAM = ? AND KOD <> '00000'), 0) - "
                   "COALESCE((SELECT SUM(KESZLET) FROM mktet WHERE CIKKSZAM = ?), 0) + "
                   "COALESCE((SELECT SUM(IF(LEFT(AVKOD, 1) = '1', KESZLET, -KESZLET)) FROM helytet "
                   "WHERE CIKKSZAM = ?), 0)",
                   {kod, kod, kod, kod});
    }
};

} // namespace stocktest
