/*
 * Totals quantity and value per article for a date range, from the issue lines (mktet) or the
 * receipt lines (kbtet), and the receipt turnover per supplier. collect chooses one grouped query
 * by kind, lets sumPerArticle run it, names the lines left out for their price and hands the sums
 * to writeArticleScratch for a list to read. The figures live in shared database columns, so a
 * caller collects, prints, and then calls clearCollection unless keepsFigures says otherwise.
 * collectSupplierTurnover works apart from these, on the partner table.
 */
#include "lists/stock/collections.h"

#include "lists/declared_list.h"
#include "lists/stock/article_scratch.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"

#include <cstdlib>

namespace lists {

namespace {
// The price from which a line of 5.11 (B) is taken as a typing error.
constexpr double kExtremePrice = 1000000;
} // namespace

QString extremePriceHeading() {
    return QStringLiteral("Extrém nagy elszámoló ár a tétel feldolgozása során: ");
}

bool keepsFigures(Collection kind) {
    return kind == Collection::Purchases;
}

CollectionResult collect(db::Connection& conn, Collection kind, const QDate& from, const QDate& to,
                         const QString& supplier) {
    CollectionResult result;
    // The lines are grouped by their codes' exact bytes, which the server
    // compares far faster than by the collation; sumPerArticle adds up the
    // groups of one article ("A011" and "a011 ").
    QString grouped;
    // The values must stand in the order of the question marks in the finished SQL text, so each
    // branch below that adds a mark also extends or reorders this list.
    QVariantList params{from, to};
    switch (kind) {
    case Collection::Usage:
        grouped =
            QStringLiteral("SELECT CIKKSZAM AS k, SUM(KESZLET) AS q, SUM(EGYSEGAR * KESZLET) AS v FROM mktet "
                           "WHERE DATUM >= ? AND DATUM <= ? GROUP BY BINARY CIKKSZAM");
        break;
    case Collection::UsageByLines:
        // One pass: the extreme lines form groups of their own, counted, not summed.
        grouped = QStringLiteral("SELECT CIKKSZAM AS k, COALESCE(EGYSEGAR, 0) >= ? AS x, SUM(KESZLET) AS q, "
                                 "SUM(EGYSEGAR * KESZLET) AS v, COUNT(*) AS n FROM mktet "
                                 "WHERE DATUM >= ? AND DATUM <= ? GROUP BY BINARY CIKKSZAM, x");
        // The price limit's mark is in the select list, ahead of the dates, so it goes first. An
        // article with lines at 500 and 1,200,000 gives two rows, x = 0 and x = 1; a null price
        // counts as 0 and falls in the first.
        params = {kExtremePrice, from, to};
        break;
    case Collection::Purchases:
        // The supplier of the receipt's head.
        grouped = QStringLiteral(
            "SELECT l.CIKKSZAM AS k, SUM(l.KESZLET) AS q, SUM(l.EGYSEGAR * l.KESZLET) AS v FROM kbtet l");
        // The head is joined only when its supplier is needed. firstRowJoin yields one head per
        // code, so a repeated head cannot double a line's quantity.
        if (!supplier.isEmpty())
            grouped += sql::firstRowJoin(QStringLiteral("kulbefej"), QStringLiteral("KOD"),
                                         QStringLiteral("h"), QStringLiteral("l.KOD"));
        grouped += QStringLiteral(" WHERE l.DATUM >= ? AND l.DATUM <= ?");
        if (!supplier.isEmpty()) {
            // A line without a head has a null h.AVKOD and drops out here.
            grouped += QStringLiteral(" AND h.AVKOD = ?");
            params << supplier;
        }
        grouped += QStringLiteral(" GROUP BY BINARY l.CIKKSZAM");
        break;
    case Collection::PurchasesByLines:
        // The line's own supplier.
        grouped =
            QStringLiteral("SELECT CIKKSZAM AS k, SUM(KESZLET) AS q, SUM(EGYSEGAR * KESZLET) AS v FROM kbtet "
                           "WHERE DATUM >= ? AND DATUM <= ?");
        if (!supplier.isEmpty()) {
            grouped += QStringLiteral(" AND AVKOD = ?");
            params << supplier;
        }
        grouped += QStringLiteral(" GROUP BY BINARY CIKKSZAM");
        break;
    }
    const bool limited = kind == Collection::UsageByLines;
    const std::vector<ScratchSum> sums = sumPerArticle(conn, grouped, params, limited);
    QStringList withSkipped;
    for (const ScratchSum& s : sums)
        if (s.skipped > 0) withSkipped << QString::number(s.id);
    // With no ids the list would be `IN ()`, which is a syntax error in MySQL.
    if (!withSkipped.isEmpty()) {
        // The lines left out, read by their articles' codes.
        auto r =
            conn.select(QStringLiteral("SELECT l.KOD, l.NEV, l.DATUM FROM mktet l "
                                       "WHERE l.CIKKSZAM IN (SELECT KOD FROM cikktorzs WHERE id IN (%1)) "
                                       "AND l.DATUM >= ? AND l.DATUM <= ? AND l.EGYSEGAR >= ? "
                                       "ORDER BY l.DATUM, l.id")
                            .arg(withSkipped.join(QLatin1Char(','))),
                        {from, to, kExtremePrice});
        for (size_t i = 0; i < r->rowCount(); ++i)
            result.skipped << r->value(i, 0).toString() + QLatin1Char(' ') + r->value(i, 1).toString() +
                                  QLatin1Char(' ') + hu::shortDate(r->value(i, 2).toDate());
    }
    writeArticleScratch(conn, sums);
    // An article whose lines cancel out in both figures is not counted; quantity 0 with value 20
    // is.
    for (const ScratchSum& s : sums)
        if (s.quantity != 0 || s.value != 0) ++result.articles;
    return result;
}

void clearCollection(db::Connection& conn) {
    clearArticleScratch(conn);
}

int collectSupplierTurnover(db::Connection& conn, const QDate& from, const QDate& to) {
    // Each head counts for the first partner row of its code.
    auto r =
        conn.select(QStringLiteral("SELECT u.mid, SUM(h.SZAMLFT) FROM kulbefej h "
                                   "JOIN (SELECT KOD AS k, MIN(id) AS mid FROM ugyfelek GROUP BY KOD) u "
                                   "ON u.k = h.AVKOD WHERE h.DATUM >= ? AND h.DATUM <= ? GROUP BY u.mid"),
                    {from, to});
    // The totals are already in memory, so the lock covers just the zeroing and the updates.
    db::TableLock lock(conn, {QStringLiteral("ugyfelek")});
    conn.exec(QStringLiteral("UPDATE ugyfelek SET SZAM = 0"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        // A null sum, when none of the heads has a net value, is stored as 0.
        const char* v = r->raw(i, 1);
        conn.exec(QStringLiteral("UPDATE ugyfelek SET SZAM = ? WHERE id = ?"),
                  {v ? std::strtod(v, nullptr) : 0.0, r->value(i, 0)});
    }
    // Counts partners with a matching receipt, even if their sum is 0. Receipts whose supplier
    // code has no partner row were dropped by the inner join.
    return int(r->rowCount());
}

} // namespace lists
