/*
 * Builds the database rows that the day menu tests start from and reads back what the menu code
 * left there. Tests derive from MenuDb, add articles, recipes, work numbers and menu lines through
 * its helpers, run the code under test, then compare single values, columns or whole-table
 * checksums. All of it goes through the connection of SchemaTest, so the helpers work only after
 * SetUp has run. The current month is fixed in the shared session, which keeps month-dependent
 * results the same on any date.
 */
#pragma once
// A small kitchen for the day menu tests: articles with monthly waste,
// recipes with their lines, work numbers with their norms, menu lines.
#include "common/settings.h"
#include "support/testdb.h"

#include <QDate>
#include <QStringList>

namespace menutest {

struct Recipe {
    QString kod, nev;
    int adagszam = 10;
    QString korcsoport = QStringLiteral("01 Bölcsőde");
    double egysegar = 0, energia = 0, szenhidrat = 0, feherje = 0, zsir = 0, so = 0, t2 = 0, t3 = 0;
    QStringList allergens = {};
};

class MenuDb : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        // June 2019 matches the month of SZAR06, the one monthly column addArticle can fill.
        session::current().akthonap = QStringLiteral("2019.06");
    }

    // Without szar06 a null value is bound, so an article with no figure for June can be told from
    // one with 0.
    void addArticle(const QString& kod, double hulladek, const QVariant& szar06 = QVariant()) {
        conn->exec("INSERT INTO cikktorzs (KOD, NEV, HULLADEK, SZAR06) VALUES (?, ?, ?, ?)",
                   {kod, QStringLiteral("Anyag ") + kod, hulladek, szar06});
    }
    // The values must follow the column list exactly: 12 fields, then 9 allergens, for 21
    // placeholders. Shorter allergen lists are filled up with empty strings; more than nine would
    // no longer fit the statement.
    void addRecipe(const Recipe& r) {
        QVariantList p = {r.kod,        r.nev,     r.adagszam, r.korcsoport, r.egysegar, r.energia,
                          r.szenhidrat, r.feherje, r.zsir,     r.so,         r.t2,       r.t3};
        QStringList al = r.allergens;
        while (al.size() < 9)
            al << QString();
        for (const QString& a : al)
            p << a;
        conn->exec(
            "INSERT INTO receptfej (KOD, NEV, ADAGSZAM, KORCSOPORT, EGYSEGAR, ENERGIA, SZENHIDRAT, FEHERJE, "
            "ZSIR, SO, T2, T3, ALER1, ALER2, ALER3, ALER4, ALER5, ALER6, ALER7, ALER8, ALER9) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            p);
    }
    // A recipe line; every nutrient column gets the energy's value scaled by its place.
    void addRecipeLine(const QString& kod, const QString& cikkszam, double energia, double t3 = 0) {
        // An energia of 100 gives FEHERJE 10, ZSIR 5, SO 1 and T2 2, so a mixed-up column shows in
        // the result. T3 is set on its own.
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, KESZLET, ENERGIA, FEHERJE, ZSIR, SO, T2, T3) "
                   "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)",
                   {kod, cikkszam, energia, energia / 10, energia / 20, energia / 100, energia / 50, t3});
    }
    void addWorkNumber(const QString& kod, const QString& nev, double szam) {
        conn->exec("INSERT INTO munkaszamok (kod, nev, szam) VALUES (?, ?, ?)", {kod, nev, szam});
    }
    // An empty kod means the day's own key, such as "2019.06.03"; pass one to get a line whose key
    // and date differ. The energy is always 1045, which is 250 kcal at 4.18.
    void addLine(const QDate& d, const QString& munkaszam, const QString& meal, const QString& recept,
                 double keszlet = 10, const QString& kod = QString()) {
        conn->exec(
            "INSERT INTO etlaptet (KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET, ENERGIA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 1045)",
            {kod.isEmpty() ? d.toString(QStringLiteral("yyyy.MM.dd")) : kod, d, munkaszam, meal, recept,
             QStringLiteral(" Étel ") + recept, keszlet});
    }
    // The tables' checksums, comma-separated ("a, b": both, in that order).
    QString checksum(const QString& tables) {
        // The server answers with one row per table, the name first and the checksum second, hence
        // column 1.
        const auto r = conn->select("CHECKSUM TABLE " + tables);
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    }
    double num(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toDouble();
    }
    QString text(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toString();
    }
    // Only the first column is kept, so join several with CONCAT_WS in the query, and give an
    // ORDER BY where the order matters.
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        const auto r = conn->select(sql, params);
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 0).toString();
        return out;
    }
};

} // namespace menutest
