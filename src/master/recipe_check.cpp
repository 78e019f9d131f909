/*
 * Recalculates the column recipes in two stages: it reads articles, heads and lines and works out
 * all new values in memory, then writes them under a table lock. Lines are grouped by the key of
 * their recipe code, and each group is priced once into a total that every head with that key
 * shares. The results wait in two update lists, so that no row is written while the recipes are
 * still being worked through.
 */
#include "master/recipe_check.h"

#include "master/exact_keys.h"
#include "master/recipe_calc.h"

#include <QHash>

#include <vector>

namespace colrecipes {

namespace {

struct LineUpdate {
    QVariant id;
    QString nev;
    double price = 0, value = 0;
};

struct HeadUpdate {
    QVariant id;
    QString nev;
    // Null when the head has 0 portions; its stored EGYSEGAR is then left out of the update.
    QVariant unitPrice; // null: unchanged
};

} // namespace

CheckResult checkColumnRecipes(db::Connection& conn, const QString& arforras, const CheckProgress& progress) {
    CheckResult result;
    const recipes::PriceSource source = recipes::priceSource(arforras);
    const recipes::ArticleCatalog catalog = recipes::ArticleCatalog::load(conn);

    // The code order also sets the order of the progress calls and of the problem texts.
    const auto heads =
        conn.select(QStringLiteral("SELECT id, KOD, NEV, ADAGSZAM FROM receptfej_oszlop ORDER BY KOD, id"));
    const auto lines = conn.select(QStringLiteral(
        "SELECT id, KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, ERTEK FROM recepttet_oszlop ORDER BY id"));
    // Holds row numbers of the result, in id order within a recipe. Lines whose code belongs to no
    // head are not visited, counted or changed.
    QHash<QString, std::vector<size_t>> linesOf;
    for (size_t r = 0; r < lines->rowCount(); ++r)
        linesOf[recipes::codeKey(lines->value(r, 1).toString())].push_back(r);

    // Lines are checked once per code, even when a code is stored in two heads.
    struct Totals {
        double sum = 0;
        bool missing = false;
    };
    QHash<QString, Totals> totals;
    std::vector<LineUpdate> lineUpdates;
    std::vector<HeadUpdate> headUpdates;
    const int count = int(heads->rowCount());
    for (size_t h = 0; h < heads->rowCount(); ++h) {
        const QString kod = heads->value(h, 1).toString();
        const QString nev = heads->value(h, 2).toString();
        if (progress) progress(kod + QLatin1Char(' ') + nev, int(h) + 1, count);
        ++result.recipes;
        const QString key = recipes::codeKey(kod);
        // A second head with the same key reuses the total; working through the lines again would
        // count them, list their problems and queue their updates twice.
        if (!totals.contains(key)) {
            Totals t;
            for (size_t r : linesOf.value(key)) {
                ++result.lines;
                const double keszlet = lines->value(r, 4).toDouble();
                const QString lineName = lines->value(r, 3).toString();
                // Price and value start at 0, which is what a line without an article is stored
                // with; it adds nothing to the sum.
                LineUpdate u{lines->value(r, 0), lineName, 0, 0};
                if (const recipes::Article* a = catalog.find(lines->value(r, 2).toString())) {
                    u.price = a->price(source);
                    u.value = keszlet * u.price;
                    t.sum += u.value;
                } else {
                    t.missing = true;
                    u.nev = recipes::markMissingLine(lineName);
                    result.problems << QStringLiteral(
                                           "Nincs a törzsben : Cikkszám: %1 Receptkód: %2 Receptben "
                                           "anyagnév: %3")
                                           .arg(lines->value(r, 2).toString().trimmed(), kod.trimmed(),
                                                lineName.trimmed());
                }
                // Only lines that differ are queued. NULL is tested separately, because read as a
                // number it could pass for an equal 0 and would stay in the table.
                if (u.nev != lineName || lines->value(r, 5).isNull() || lines->value(r, 6).isNull() ||
                    lines->value(r, 5).toDouble() != u.price || lines->value(r, 6).toDouble() != u.value)
                    lineUpdates.push_back(u);
            }
            totals.insert(key, t);
        }
        const Totals t = totals.value(key);
        const double portions = heads->value(h, 3).toDouble();
        // Values of 150 and 250 over 4 portions give a head price of 100. One missing article is
        // enough to mark the head.
        headUpdates.push_back({heads->value(h, 0), t.missing ? recipes::markMissingHead(nev) : nev,
                               portions != 0 ? QVariant(t.sum / portions) : QVariant()});
    }

    // Has to stay in scope until the last update below, as both tables are written one row at a
    // time.
    articles::TableLock lock(conn, {QStringLiteral("receptfej_oszlop"), QStringLiteral("recepttet_oszlop")});
    for (const LineUpdate& u : lineUpdates)
        conn.exec(QStringLiteral("UPDATE recepttet_oszlop SET NEV = ?, EGYSEGAR = ?, ERTEK = ? WHERE id = ?"),
                  {u.nev, u.price, u.value, u.id});
    // Unlike the lines, every head is written, even when nothing about it changed.
    for (const HeadUpdate& u : headUpdates) {
        if (u.unitPrice.isNull())
            conn.exec(QStringLiteral("UPDATE receptfej_oszlop SET NEV = ? WHERE id = ?"), {u.nev, u.id});
        else
            conn.exec(QStringLiteral("UPDATE receptfej_oszlop SET NEV = ?, EGYSEGAR = ? WHERE id = ?"),
                      {u.nev, u.unitPrice, u.id});
    }
    return result;
}

} // namespace colrecipes
