/*
 * Inserts recipe rows with direct SQL, so a test controls the stored values without going through
 * the forms. An article goes in first, then a recipe head, then lines that carry the head's KOD
 * and the article's code. The inserts do not check those links. The fixture adds typed
 * single-value reads over the connection inherited from its base.
 */
#pragma once
// Rows of the recipe tests, put straight into the tables.
#include "data/schema.h"
#include "support/testdb.h"

#include <QStringList>

namespace recipetest {

// Tests fill this by position, as in {"A1", "Liszt", 100}, so the field order matters.
struct ArticleRow {
    QString kod, nev;
    double price = 100; // every price column unless set below
    double kaloria = 0; // kJ per unit
    double hulladek = 0;
    QStringList allergens = {};
    // A negative value means "use price"; 0 is kept as a real price.
    double beszar = -1, maxbeszar = -1, eladar = -1;
};

inline void addArticle(db::Connection& c, const ArticleRow& a) {
    QStringList al = a.allergens;
    // The INSERT has 20 placeholders, 11 fixed values plus nine allergens, so the list must not
    // exceed nine.
    while (al.size() < 9)
        al << QString();
    // The order must match the column list below. With price 100 and beszar 80, BESZAR gets 80 and
    // the other price columns 100.
    QVariantList p = {a.kod,
                      a.nev,
                      QStringLiteral("kg"),
                      a.price,
                      a.maxbeszar < 0 ? a.price : a.maxbeszar,
                      a.price,
                      a.beszar < 0 ? a.price : a.beszar,
                      a.eladar < 0 ? a.price : a.eladar,
                      a.kaloria,
                      a.hulladek,
                      a.kaloria / 100};
    for (const QString& s : al)
        p << s;
    c.exec(QStringLiteral(
               "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, EGYSEGAR, MAXBESZAR, UTBESZAR, BESZAR, ELADAR, "
               "KALORIA, HULLADEK, T1, ALERG1, ALERG2, ALERG3, ALERG4, ALERG5, ALERG6, ALERG7, ALERG8, "
               "ALERG9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           p);
}

inline void addHead(db::Connection& c, const QString& kod, const QString& nev, int adagszam,
                    const QString& korcsoport = QStringLiteral("01 Bölcsőde"),
                    const QString& kategoria = QStringLiteral("01 Levesek"), double egysegar = 0) {
    c.exec(QStringLiteral("INSERT INTO receptfej (KOD, NEV, ADAGSZAM, KORCSOPORT, KATEGORIA, EGYSEGAR) "
                          "VALUES (?, ?, ?, ?, ?, ?)"),
           {kod, nev, adagszam, korcsoport, kategoria, egysegar});
}

inline void addLine(db::Connection& c, const QString& kod, const QString& cikkszam, double keszlet,
                    double hulladek = 0, const QString& nev = QStringLiteral("Anyag")) {
    c.exec(QStringLiteral(
               "INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET, HULLADEK) VALUES (?, ?, ?, ?, ?)"),
           {kod, cikkszam, nev, keszlet, hulladek});
}

inline QVariant value(db::Connection& c, const QString& sql, const QVariantList& params = {}) {
    return c.scalar(sql, params);
}

} // namespace recipetest

class RecipeDbTest : public SchemaTest {
  protected:
    // A null result converts to 0, so expecting 0 does not prove that a row exists.
    double num(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toDouble();
    }
    QString text(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toString();
    }
};
