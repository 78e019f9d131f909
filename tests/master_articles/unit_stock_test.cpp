// A unit change and the stock: the rows the stock is rebuilt from follow the
// article into the new unit, so regeneration and repricing afterwards give
// the same physical stock and value.
#include "master/unit_change.h"
#include "stock/price_checks.h"
#include "stock/regeneration.h"
#include "support/testdb.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

class UnitChangeStock : public SchemaTest {
  protected:
    double num(const QString& sql) { return conn->scalar(sql).toDouble(); }
    QString text(const QString& sql) { return conn->scalar(sql).toString(); }
    static qint64 filler(double ft) { return std::llround(ft * 100); }

    // 2026.11 open, 2026.10 closed: an opening stock, a receipt, an issue with
    // its daily summary and a lowering correction; a second article shares the code's prefix.
    void kitchen() {
        conn->exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, KESZLET, OKESZLET, EGYSEGAR, BESZAR) VALUES "
                   "('00600000249', 'Trappista', 'kg', 0, 0, 2518, 2518), "
                   "('0060000024', 'Trappista szelet', 'kg', 3, 3, 3000, 3000)");
        conn->exec("INSERT INTO lastrk (CIKKSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES "
                   "('00600000249', 71.57, 2518, 180213.26), ('0060000024', 3, 3000, 9000)");
        conn->exec(
            "INSERT INTO zkeszlet (EVHO, CIKKSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES "
            "('2026.10', '00600000249', 71.57, 2518, 180213.26), ('2026.10', '0060000024', 3, 3000, 9000)");
        conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, MEGYSEG, KESZLET, BESZAR, EGYSEGAR, DATUM) VALUES "
                   "('BE-00001', '00600000249', 'kg', 5, 2400, 2400, '2026-11-03')");
        conn->exec("INSERT INTO mktet (KOD, CIKKSZAM, MEGYSEG, KESZLET, EGYSEGAR, ERTEK, DATUM) VALUES "
                   "('KI-00001', '00600000249', 'kg', 10.89, 2518, 27421.02, '2026-11-05')");
        conn->exec("INSERT INTO mktet_ossz (KOD, CIKKSZAM, MEGYSEG, KESZLET, EGYSEGAR, ERTEK, DATUM) VALUES "
                   "('OS-00001', '00600000249', 'kg', 10.89, 2518, 27421.02, '2026-11-05')");
        conn->exec(
            "INSERT INTO helytet (KOD, CIKKSZAM, MEGYSEG, AVKOD, KESZLET, EGYSEGAR, ERTEK, DATUM) VALUES "
            "('HE-00001', '00600000249', 'kg', '231', 0.5, 2518, 1259, '2026-11-06')");
    }

    struct Stock {
        double keszlet = 0, value = 0, oertek = 0;
    };
    Stock rebuilt() {
        stock::regenerateStock(*conn);
        stock::repriceArticles(*conn, {QStringLiteral("2026.11"), QStringLiteral("2026.10")});
        return {num("SELECT KESZLET FROM cikktorzs WHERE KOD = '00600000249'"),
                num("SELECT KESZLET * EGYSEGAR FROM cikktorzs WHERE KOD = '00600000249'"),
                num("SELECT OERTEK FROM cikktorzs WHERE KOD = '00600000249'")};
    }
};

TEST_F(UnitChangeStock, RegenerationAndRepricingKeepStockAndValue) {
    kitchen();
    const char* const tables[] = {"lastrk", "zkeszlet", "kbtet", "mktet", "mktet_ossz", "helytet"};
    auto rowsOf = [&](const char* table, const char* what) {
        return num(QStringLiteral("SELECT %1 FROM %2 WHERE CIKKSZAM = '00600000249'").arg(what, table));
    };
    const Stock before = rebuilt();
    ASSERT_NEAR(before.keszlet, 71.57 + 5 - 10.89 - 0.5, 1e-9);
    ASSERT_GT(before.value, 0);
    std::map<QString, std::pair<double, double>> rowsBefore; // quantity, value
    for (const char* t : tables)
        rowsBefore[t] = {rowsOf(t, "KESZLET"), rowsOf(t, "KESZLET * EGYSEGAR")};

    const auto r = articles::changeArticleUnit(*conn, {"00600000249", "dkg", "100"});
    EXPECT_EQ(r.stockRows, 6); // opening, closing, receipt, issue, summary, correction
    const Stock after = rebuilt();
    EXPECT_NEAR(after.keszlet, before.keszlet * 100, 1e-6);
    EXPECT_EQ(filler(after.value), filler(before.value));
    EXPECT_EQ(filler(after.oertek), filler(before.oertek));

    // Each stored row keeps its value and names the new unit.
    for (const char* t : tables) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(rowsOf(t, "KESZLET"), rowsBefore[t].first * 100, 1e-9);
        EXPECT_EQ(filler(rowsOf(t, "KESZLET * EGYSEGAR")), filler(rowsBefore[t].second));
    }
    for (const char* table : {"kbtet", "mktet", "mktet_ossz", "helytet"})
        EXPECT_EQ(text(QStringLiteral("SELECT MEGYSEG FROM %1 WHERE CIKKSZAM = '00600000249'").arg(table)),
                  "dkg")
            << table;
    // The article whose code only begins the same stays in kilograms.
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM lastrk WHERE CIKKSZAM = '0060000024'"), 3);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM cikktorzs WHERE KOD = '0060000024'"), 3);
    EXPECT_EQ(text("SELECT MEGYSEG FROM cikktorzs WHERE KOD = '0060000024'"), "kg");
}

} // namespace
