/*
 * Builds test data by plain SQL, so that the code under test meets rows it did not write itself.
 * SetUp adds four age groups to the schema made by the base class; a test then calls the add
 * methods in the order its rows need and reads the outcome back through the scalar readers. All of
 * them work on the connection inherited from SchemaTest. Forms or tables opened before such an
 * insert have to be refreshed by the test, since the insert goes past them.
 */
#pragma once
// A small kitchen for the column-recipe tests: articles with prices,
// nutrients, waste and allergens, age groups, and column recipes written
// straight into their tables.
#include "master/oszlop_lines.h"
#include "support/testdb.h"

#include <QStringList>
#include <QVariant>

#include <array>
#include <map>
#include <vector>

// The tests fill this by position, so a field inserted or moved in the middle would shift the
// values in their calls.
struct ArticleRow {
    QString kod, nev;
    // The price sources choose among these three, so tests give them different values.
    double egysegar = 0, beszar = 0, maxbeszar = 0;
    double kaloria = 0, feherje = 0, t1 = 0; // per unit; T1 is calcium
    double hulladek = 0;
    QStringList allergens;
};

class ColRecipeTest : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        // Codes 04 to 09 have no row here, though their columns exist in the recipe tables; tests
        // that need a group's name keep to these four.
        conn->exec(
            "INSERT INTO kategoriak (KOD, NEV) VALUES ('01', 'Bölcsi'), ('02', 'Óvoda'), ('03', 'Iskola'), "
            "('10', 'Felnőtt')");
    }

    void addArticle(const ArticleRow& a) {
        QStringList cols = {"KOD",       "NEV",     "MEGYSEG", "EGYSEGAR", "BESZAR",
                            "MAXBESZAR", "KALORIA", "FEHERJE", "T1",       "HULLADEK"};
        // The values stand in the order of the column names above; the two lists must change
        // together.
        QVariantList v = {a.kod,       a.nev,     "kg",      a.egysegar, a.beszar,
                          a.maxbeszar, a.kaloria, a.feherje, a.t1,       a.hulladek};
        // Allergens fill ALERG1, ALERG2 and so on in the order given, which the split's allergen
        // order depends on.
        for (int i = 0; i < a.allergens.size(); ++i) {
            cols << QStringLiteral("ALERG%1").arg(i + 1);
            v << a.allergens[i];
        }
        // One "?," is repeated for each column and the last comma is cut off: three columns give
        // "?,?,?".
        conn->exec(QStringLiteral("INSERT INTO cikktorzs (%1) VALUES (%2)")
                       .arg(cols.join(','), QStringLiteral("?,").repeated(int(cols.size())).chopped(1)),
                   v);
    }

    // A head with its portions and the per-column codes and portion sizes given.
    void addHead(const QString& kod, const QString& nev, int adagszam, std::map<int, QString> reckod = {},
                 std::map<int, double> portion = {}) {
        QStringList cols = {"KOD", "NEV", "ADAGSZAM", "KATEGORIA", "MEGYSEG", "T1", "DATUM"};
        // Category, unit, T1 and date are fixed, so a test can look for them in a recipe made from
        // this head.
        QVariantList v = {kod, nev, adagszam, "05 Főzelék", "dkg", 3, QDate(2019, 6, 3)};
        // Columns missing from the map are left out of the insert and get the table's default.
        for (const auto& [nn, code] : reckod) {
            cols << colrecipes::recipeCodeField(nn);
            v << code;
        }
        for (const auto& [nn, q] : portion) {
            cols << colrecipes::portionField(nn);
            v << q;
        }
        conn->exec(QStringLiteral("INSERT INTO receptfej_oszlop (%1) VALUES (%2)")
                       .arg(cols.join(','), QStringLiteral("?,").repeated(int(cols.size())).chopped(1)),
                   v);
    }

    // A line with quantities by column (nn -> quantity).
    void addLine(const QString& kod, const QString& cikkszam, const QString& nev,
                 std::map<int, double> quantities, double hulladek = 0, double keszlet = 1) {
        // KESZLET is how often the article was picked, 1 unless given; the quantities to cook with
        // go into the numbered columns.
        QStringList cols = {"KOD", "CIKKSZAM", "NEV", "MEGYSEG", "HULLADEK", "KESZLET"};
        QVariantList v = {kod, cikkszam, nev, "kg", hulladek, keszlet};
        for (const auto& [nn, q] : quantities) {
            cols << colrecipes::quantityField(nn);
            v << q;
        }
        conn->exec(QStringLiteral("INSERT INTO recepttet_oszlop (%1) VALUES (%2)")
                       .arg(cols.join(','), QStringLiteral("?,").repeated(int(cols.size())).chopped(1)),
                   v);
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) { return conn->scalar(sql, params); }
    QString text(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toString();
    }
    // A value that cannot be read as a number comes back as 0.
    double number(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toDouble();
    }
    long long count(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toLongLong();
    }
};
