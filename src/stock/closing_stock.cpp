/*
 * Works out a month's closing stock from a starting stock and the documents, seeds the opening and
 * closing tables from the current stock, and compares the current stock with a closing month. A
 * build sums its sources under one table lock, completes the sums from the article master and
 * writes, through the journal, only what differs from the stored month. Seeding takes two calls:
 * planSeeding gathers what the question shows, and seedFromCurrentStock writes by that plan.
 * Database errors in the two writing commands come back as text in the result, while planSeeding
 * and reconcileClosingStock let them through to the caller.
 */
#include "stock/closing_stock.h"

#include "common/journal.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"
#include "platform/report/formatter.h"
#include "stock/article_index.h"
#include "stock/closing_sql.h"
#include "stock/movement_journal.h"
#include "stock/stock_rules.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace stock {

namespace {

void say(const ClosingStatus& status, const QString& text) {
    if (status) status(text);
}

// The hook runs inside the journaled write, so an exception from it breaks off the writes half
// way.
void step(int n) {
    if (const auto& hook = closingWriteStep()) hook(n);
}

// The first row of the settings: the main store and the last closed day.
struct ClosingSettings {
    // Without trailing blanks, so a store made of blanks alone counts as not set.
    QString mainStore;
    QDate lastClosedDay;
};
// Throws when the table has no row, so a caller that gets a result can rely on a row having been
// there; the fields themselves may still be empty or invalid.
ClosingSettings closingSettings(db::Connection& conn) {
    auto r = conn.select(QStringLiteral("SELECT RAKTARSZAM, LEZARTHO FROM `system` ORDER BY id LIMIT 1"));
    if (r->rowCount() == 0) throw db::DbError(QStringLiteral("A beállítások táblája (system) üres."));
    ClosingSettings s;
    s.mainStore = hu::withoutTrailingBlanks(r->value(0, 0).toString());
    s.lastClosedDay = r->value(0, 1).toDate();
    return s;
}

// A line moves the stock in the month, or up to its end: undated lines count as early.
QString window(bool upToEnd) {
    // The two forms hold one and two question marks, so windowParams must get the same upToEnd.
    // The end is the first day of the next month and stays outside: March runs from 1 March up to,
    // but not including, 1 April, which also takes in any time of day on the 31st. In the month's
    // form undated lines drop out, because a comparison with NULL is not true in SQL.
    return upToEnd ? QStringLiteral("(DATUM < ? OR DATUM IS NULL)")
                   : QStringLiteral("DATUM >= ? AND DATUM < ?");
}
QVariantList windowParams(bool upToEnd, const QDate& from, const QDate& until) {
    return upToEnd ? QVariantList{until} : QVariantList{from, until};
}

// The VAT rate as a whole number; NULL when the text is empty or not one.
RowValue vatValue(const QString& afa) {
    // 27 gives 27, with or without blanks around it; 27% and -5 give NULL.
    bool ok = false;
    const int v = afa.trimmed().toInt(&ok);
    return ok && v >= 0 ? RowValue::ofNumber(v) : RowValue::null();
}

// A quantity counted as a zero row: zero to six decimals.
constexpr const char* kZeroQuantity = "(KESZLET IS NULL OR ABS(KESZLET) < 0.0000005)";

// The stock of each store and article at the month's end: the starting
// stock, the receipts, the issues (b: also how many of the month's issue
// lines are zero), the corrections.
KeyedSums<1> sumMovements(db::Connection& conn, bool b, bool upToEnd, const QDate& from, const QDate& until,
                          const QString& main, const ClosingStatus& status, ClosingBuildResult& result) {
    // The server groups by exact bytes and KeyedSums folds the groups afterwards: A1 and a1 arrive
    // as two rows and end in one entry, by the program's key rule and not by the column's
    // collation. As the starting stock is added first, its spelling of a key is kept over that of
    // the documents.
    KeyedSums<1> sums;
    // For March, (b) starts from February's rows in zkeszlet, so February has to be built first;
    // with no rows there the sums start from zero. The other builder starts from lastrk and needs
    // no earlier closing month.
    const QVariantList w = windowParams(upToEnd, from, until);
    // Starting stock.
    if (b)
        sums.addRows(conn,
                     QStringLiteral("SELECT MIN(CIKKSZAM), SUM(KESZLET) FROM zkeszlet FORCE INDEX "
                                    "(evho_cikkszam_keszlet) WHERE EVHO = ? GROUP BY BINARY CIKKSZAM"),
                     {monthText(from.addMonths(-1))}, -1, main, 0, 1);
    else
        sums.addRows(conn,
                     QStringLiteral("SELECT MIN(RAKTARSZAM), MIN(CIKKSZAM), SUM(KESZLET) FROM lastrk "
                                    "GROUP BY BINARY RAKTARSZAM, BINARY CIKKSZAM"),
                     {}, 0, QString(), 1, 2);
    say(status, QStringLiteral("Beszerzések feldolgozása folyamatban. "));
    sums.addRows(conn,
                 QStringLiteral("SELECT MIN(CIKKSZAM), SUM(KESZLET) FROM kbtet FORCE INDEX "
                                "(datum_cikkszam_keszlet) WHERE %1 GROUP BY BINARY CIKKSZAM")
                     .arg(window(upToEnd)),
                 w, -1, main, 0, 1);
    say(status, QStringLiteral("Anyagkiadás munkaszámra a főraktárból folyamatban..."));
    {
        // The issue lines, and (b) how many of the month's lines are zero.
        KeyedSums<2> issues;
        // The query's last two columns fill the two figures of an entry, the quantity and the
        // number of zero lines. SUM over the condition counts, because MySQL gives 1 for true and
        // 0 for false.
        issues.addRows(conn,
                       QStringLiteral("SELECT MIN(CIKKSZAM), SUM(KESZLET), SUM(%2) FROM mktet FORCE INDEX "
                                      "(datum_cikkszam_keszlet) WHERE %1 GROUP BY BINARY CIKKSZAM")
                           .arg(window(upToEnd), QLatin1String(kZeroQuantity)),
                       w, -1, main, 0, 1);
        for (const auto& e : issues.entries()) {
            // An article with issues but no entry yet gets one here, so its stock can turn
            // negative: an issue of 5 alone leaves -5. Such a row is kept, as only zero quantities
            // are dropped later.
            sums.at(e.store, e.code).sums[0] -= e.sums[0];
            // Counted for (b) alone, whose window is the month itself. The count decides later
            // whether the DELETE on mktet runs at all.
            if (b) result.zeroIssueLines += int(e.sums[1]);
        }
    }
    say(status, QStringLiteral("Készlet helyesbités folyamatban...."));
    // A movement code that starts with 1 after trimming adds to the stock; every other code takes
    // away from it, an empty or NULL one included.
    sums.addRows(conn,
                 QStringLiteral("SELECT MIN(RAKTARSZAM), MIN(CIKKSZAM), SUM(IF(LEFT(TRIM(AVKOD), 1) = '1', "
                                "KESZLET, -KESZLET)) FROM helytet WHERE %1 GROUP BY BINARY RAKTARSZAM, "
                                "BINARY CIKKSZAM")
                     .arg(window(upToEnd)),
                 w, 0, QString(), 1, 2);
    return sums;
}

// The month's closing rows: completion from the article master, zero rows
// dropped, in key order.
TableRewrite closingStockRows(db::Connection& conn, const KeyedSums<1>& sums, bool b, const QString& evho,
                              ClosingBuildResult& result) {
    const ArticleIndex articles = ArticleIndex::read(conn);
    // In key order; each key is made once, not in every comparison.
    const auto& all = sums.entries();
    std::vector<std::pair<QString, int>> order;
    order.reserve(all.size());
    for (int i = 0; i < int(all.size()); ++i)
        order.emplace_back(storeArticleKey(all[i].store, all[i].code), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    TableRewrite rows(QStringLiteral("zkeszlet"),
                      {QStringLiteral("EVHO"), QStringLiteral("RAKTARSZAM"), QStringLiteral("CIKKSZAM"),
                       QStringLiteral("AVCIKKSZAM"), QStringLiteral("KESZLET"), QStringLiteral("EGYSEGAR"),
                       QStringLiteral("ERTEK"), QStringLiteral("SZAMLASZAM"), QStringLiteral("cikknev"),
                       QStringLiteral("afa"), QStringLiteral("megyseg")});
    // Price and value start at zero. A stored row that has been given a price since then differs
    // from its new row and is replaced, so building the month again sets its prices back to zero.
    const RowValue month = RowValue::ofText(evho), zero = RowValue::ofNumber(0), null = RowValue::null();
    for (const auto& [key, index] : order) {
        const auto& e = all[index];
        // Rounding comes before the zero test because sums of doubles leave residues: 0.1 in stock
        // plus 0.2 received less 0.3 issued gives about 5.6e-17, which would otherwise become a
        // closing row.
        const double q = roundQuantity(e.sums[0]);
        if (q == 0) continue;
        const ArticleInfo* a = articles.find(e.code);
        // A code lacking in the article master still gets its row, with NULL for the article data.
        // The check keeps a code from being listed again when several stores hold it.
        if (!a && !result.missingCodes.contains(e.code)) result.missingCodes << e.code;
        // The joined key's width is that of store and code together, 5 + 11 = 16. Name, VAT rate
        // and unit are filled by (b) alone; the other builder takes only the account number from
        // the article.
        rows.add({month, RowValue::ofText(e.store, 5), RowValue::ofText(e.code, 11),
                  RowValue::ofText(e.store + e.code, 16), RowValue::ofNumber(q), zero, zero,
                  a ? RowValue::ofText(a->szamlaszam, 6) : null, a && b ? RowValue::ofText(a->nev, 80) : null,
                  a && b ? vatValue(a->afa) : null, a && b ? RowValue::ofText(a->megyseg, 15) : null});
    }
    return rows;
}

// The writes: (b) the month's zero issue lines go; the month's rows replaced,
// rows that stay the same are not rewritten.
void writeClosing(db::Connection& conn, bool b, const QDate& from, const QDate& until,
                  const TableRewrite& rows, const ClosingBuildResult& result, int& steps) {
    // The window and the zero test here must stay the same as in the count of sumMovements and in
    // the ids that buildClosingStock gives the journal; otherwise lines would go that the journal
    // entry doesn't name.
    if (b && result.zeroIssueLines > 0) {
        conn.exec(QStringLiteral("DELETE FROM mktet WHERE %1 AND %2")
                      .arg(window(false), QLatin1String(kZeroQuantity)),
                  {from, until});
        step(++steps);
    }
    // The old rows go first, so an article's old and new row never stand side by side in the
    // month. The hook sees steps 1 to 3 when zero issue lines were deleted, else 1 and 2.
    rows.deleteStale(conn);
    step(++steps);
    rows.insertMissing(conn);
    step(++steps);
}

} // namespace

// Hands out a reference to the one shared hook: assigning to it sets the hook for every later
// command until it is replaced, and an empty one is skipped by step.
std::function<void(int)>& closingWriteStep() {
    static std::function<void(int)> hook;
    return hook;
}

QString closingDoneText() {
    return QStringLiteral("Zárókészlet szerkesztése befejeződőtt. ");
}

// No codes give a null string, so a heading never stands without a list.
QString missingCodesText(const QString& heading, const QStringList& codes) {
    if (codes.isEmpty()) return QString();
    return heading + QLatin1Char('\n') + codes.join(QStringLiteral(", "));
}

ClosingBuildResult buildClosingStock(db::Connection& conn, ClosingBuilder builder, const QString& month,
                                     const ClosingStatus& status) {
    ClosingBuildResult result;
    // The month is checked before any table is locked, so a wrong one costs no waiting and changes
    // nothing.
    const QDate from = monthFirstDay(month);
    if (!from.isValid()) {
        result.error = QStringLiteral("Hibás tárgyhónap: '%1'. A zárókészlet nem készült el.").arg(month);
        return result;
    }
    // The first day after the month, used as an open end: for December it is 1 January of the next
    // year.
    const QDate until = from.addMonths(1);
    const bool b = builder == ClosingBuilder::FromLastClosing;
    const bool upToEnd = !b;
    // Made from the parsed date and not from the text passed in, so the key that is compared,
    // written and shown comes from one place.
    const QString evho = monthText(from);
    say(status, QStringLiteral("Előkészités folyamatban. "));
    // The journal's table is among the written ones because the entry is kept under this same
    // lock. mktet is locked for writing by (b), which deletes from it, and for reading by the
    // other builder. A further source of the sums belongs in one of these lists, so that it can't
    // change between the summing and the writes.
    QStringList written{QStringLiteral("zkeszlet"), journal::kTable},
        read{QStringLiteral("kbtet"), QStringLiteral("helytet"), QStringLiteral("cikktorzs"),
             QStringLiteral("system")};
    (b ? written : read) << QStringLiteral("mktet");
    if (!b) read << QStringLiteral("lastrk");
    int steps = 0;
    try {
        db::TableLock lock(conn, written, read);
        const ClosingSettings settings = closingSettings(conn);
        if (settings.mainStore.isEmpty()) {
            result.error = QStringLiteral("A főraktár száma nincs beállítva (6.4 Rendszer alapadatok). A "
                                          "zárókészlet nem készült el.");
            return result;
        }
        const KeyedSums<1> sums =
            sumMovements(conn, b, upToEnd, from, until, settings.mainStore, status, result);
        TableRewrite rows = closingStockRows(conn, sums, b, evho, result);
        // Counts all rows the month should have, including those already stored that are not
        // written again.
        result.rows = rows.rows();
        // Only rows of this month are read and compared, so deleteStale can't reach another
        // month's rows.
        rows.match(conn, QStringLiteral("EVHO = ?"), {evho});
        // Nothing to write: the month's rows are right, and no zero issue line is left.
        if (rows.changes() || (b && result.zeroIssueLines > 0)) {
            // The writes, kept whole by the journal: a kill leaves the month's
            // closing stock as it was.
            journal::Entry entry;
            entry.what = QStringLiteral("Zárókészlet szerkesztése (%1)").arg(evho);
            entry.during = QStringLiteral("a zárókészlet szerkesztése");
            entry.undone =
                QStringLiteral("a szerkesztés nem történt meg, a hónap zárókészlete a szerkesztés előtti "
                               "állapotában van");
            entry.tables = written;
            // The entry has to be complete before keepWhole starts the writes: the ids of the zero
            // issue lines can't be looked up once the lines are gone.
            rows.describe(entry);
            if (b && result.zeroIssueLines > 0)
                entry.changed[QStringLiteral("mktet")] = journal::idsWhere(
                    conn, QStringLiteral("mktet"),
                    QStringLiteral("%1 AND %2").arg(window(false), QLatin1String(kZeroQuantity)),
                    {from, until});
            journal::keepWhole(conn, entry, [&] { writeClosing(conn, b, from, until, rows, result, steps); });
        }
    } catch (const journal::Failure& e) {
        // ok stays false, though rows, zeroIssueLines and missingCodes may already be filled, so a
        // caller has to look at ok first.
        result.error = e.text() + QStringLiteral("\nHa kell, futtassa újra a zárókészlet szerkesztését.");
        return result;
    } catch (const db::DbError& e) {
        result.error = QStringLiteral("A zárókészlet nem készült el: %1").arg(e.text());
        return result;
    }
    // Reached after the lock's scope has ended, and also when the month was already right and
    // nothing was written.
    say(status, closingDoneText());
    result.ok = true;
    return result;
}

// ---- seeding

QString SeedPlan::question() const {
    // The count fills %1 first; month and store then go in with one call, so a percent sign in the
    // month's text can't be taken for the store's place.
    return QStringLiteral(
               "A nyitókészlet (lastrk) és minden hónap zárókészlete (zkeszlet) törlődik, és a "
               "pillanatnyi főraktári készletből készül újra: %1 anyag nyitókészlete és a(z) %2 hónap "
               "zárókészlete, a(z) %3 raktárszámon. Folytatja?")
        .arg(articles)
        .arg(month, store);
}

// Only reads, and takes no lock, so its figures are those of the moment of asking. When error is
// set the plan must not be carried out, even if month or store is already filled.
SeedPlan planSeeding(db::Connection& conn) {
    SeedPlan plan;
    const ClosingSettings settings = closingSettings(conn);
    plan.store = settings.mainStore;
    const QDate closed = settings.lastClosedDay;
    // A date at or before hu::zeroDate() counts as no closed month, just as an invalid one does.
    if (!closed.isValid() || closed <= hu::zeroDate()) {
        plan.error =
            QStringLiteral("A beállításokban nincs lezárt hónap (LEZARTHO), ezért nem tudható, melyik "
                           "hónap zárókészlete készüljön. Nem történt változás.");
        return plan;
    }
    plan.month = monthText(closed);
    if (plan.store.isEmpty()) {
        plan.error = QStringLiteral("A főraktár száma nincs beállítva (6.4 Rendszer alapadatok). Nem történt "
                                    "változás.");
        return plan;
    }
    const ArticleIndex articles = ArticleIndex::read(conn);
    // The same zero test as in seedFromCurrentStock, so the number in the question is the number
    // of rows written as long as the stock doesn't change in between.
    for (const ArticleInfo& a : articles.rows())
        if (roundQuantity(a.keszlet) != 0) ++plan.articles;
    return plan;
}

SeedResult seedFromCurrentStock(db::Connection& conn, const SeedPlan& plan) {
    SeedResult result;
    // A plan with an error is refused before the lock. Month and store are taken from the plan, as
    // the question named them, and not read again from the settings; the articles are read anew
    // under the lock.
    if (!plan.error.isEmpty()) {
        result.error = plan.error;
        return result;
    }
    int steps = 0;
    try {
        const QStringList written{QStringLiteral("lastrk"), QStringLiteral("zkeszlet"), journal::kTable};
        db::TableLock lock(conn, written, {QStringLiteral("cikktorzs")});
        const ArticleIndex articles = ArticleIndex::read(conn);
        QStringList opening, closing;
        for (const ArticleInfo& a : articles.rows()) {
            const double q = roundQuantity(a.keszlet);
            if (q == 0) continue;
            const QString code = hu::withoutTrailingBlanks(a.kod);
            // The value comes from the rounded quantity and is rounded itself: 2.5 at a price of
            // 4.2 gives 10.5. Both tables get the same figure.
            const QString value = sqlNumber(roundQuantity(q * a.egysegar));
            // All cells go in with a single arg call, so an article code that contains something
            // like %2 is not filled in by a later cell.
            opening << QStringLiteral("(%1,%2,%3,%4,%5)")
                           .arg(textLiteral(conn, code, 11), textLiteral(conn, plan.store, 5), sqlNumber(q),
                                sqlNumber(a.egysegar), value);
            closing << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8)")
                           .arg(conn.quote(plan.month), textLiteral(conn, plan.store, 5),
                                textLiteral(conn, code, 11), textLiteral(conn, plan.store + code, 16),
                                sqlNumber(q), sqlNumber(a.egysegar), value,
                                textLiteral(conn, a.szamlaszam, 6));
        }
        // The writes, kept whole by the journal: a kill leaves both tables as they were.
        journal::Entry entry;
        entry.what = QStringLiteral("Nyitó- és zárókészlet a pillanatnyi készletből (%1)").arg(plan.month);
        entry.during = QStringLiteral("a nyitó- és zárókészlet készítése");
        entry.undone = QStringLiteral("a készítés nem történt meg, a nyitó- és zárókészlet az előző "
                                      "állapotában van");
        entry.tables = written;
        // Every row of both tables goes, whatever its month, so the journal gets the tables whole
        // and not a list of ids as in buildClosingStock.
        entry.whole = {QStringLiteral("lastrk"), QStringLiteral("zkeszlet")};
        // Both tables are emptied before the first insert. The hook runs after each of the first
        // three writes; the last one has no step after it.
        journal::keepWhole(conn, entry, [&] {
            conn.exec(QStringLiteral("DELETE FROM lastrk"));
            step(++steps);
            conn.exec(QStringLiteral("DELETE FROM zkeszlet"));
            step(++steps);
            conn.insertLiteralRows(QStringLiteral("lastrk"),
                                   {QStringLiteral("CIKKSZAM"), QStringLiteral("RAKTARSZAM"),
                                    QStringLiteral("KESZLET"), QStringLiteral("EGYSEGAR"),
                                    QStringLiteral("ERTEK")},
                                   opening);
            step(++steps);
            conn.insertLiteralRows(QStringLiteral("zkeszlet"),
                                   {QStringLiteral("EVHO"), QStringLiteral("RAKTARSZAM"),
                                    QStringLiteral("CIKKSZAM"), QStringLiteral("AVCIKKSZAM"),
                                    QStringLiteral("KESZLET"), QStringLiteral("EGYSEGAR"),
                                    QStringLiteral("ERTEK"), QStringLiteral("SZAMLASZAM")},
                                   closing);
        });
        // Counts articles, not rows in both tables: three articles with stock give 3, though six
        // rows were written.
        result.rows = int(opening.size());
    } catch (const journal::Failure& e) {
        result.error = e.text();
        return result;
    } catch (const db::DbError& e) {
        result.error = QStringLiteral("A nyitó- és zárókészlet nem készült el: %1").arg(e.text());
        return result;
    }
    result.ok = true;
    return result;
}

// ---- reconciliation

Reconciliation reconcileClosingStock(db::Connection& conn, const QString& month) {
    Reconciliation result;
    // Summed by article over all stores, hence no store column and an empty store in the key; the
    // figure it is set against, okeszlet, is a total as well.
    KeyedSums<1> closing;
    closing.addRows(conn,
                    QStringLiteral("SELECT MIN(CIKKSZAM), SUM(KESZLET) FROM zkeszlet WHERE EVHO = ? GROUP BY "
                                   "BINARY CIKKSZAM"),
                    {month.trimmed()}, -1, QString(), 0, 1);
    const ArticleIndex articles = ArticleIndex::read(conn);
    QHash<QString, double> byArticle;
    // Quantities are collected under the master's own code. A closing row whose code has no
    // article can't show as a difference, so it is reported through missingCodes.
    for (const auto& e : closing.entries()) {
        if (const ArticleInfo* a = articles.find(e.code))
            byArticle[articleKey(a->kod)] += e.sums[0];
        else if (!result.missingCodes.contains(e.code))
            result.missingCodes << e.code;
    }
    for (const ArticleInfo& a : articles.rows()) {
        // When several articles share a code, only the first is set against the closing quantity.
        // With 10 closed and stocks of 10 and 4 the differences are 0 and 4; counting the 10 twice
        // would give -6 for the second. An article without a closing row is compared with 0, so
        // its whole stock shows.
        const double closed = articles.isFirstOfCode(a) ? byArticle.value(articleKey(a.kod)) : 0.0;
        // Rounded before the test, so a row that would print as zero is left out: 12.0004 against
        // 12 gives 0.000 at three decimals, while 12.001 gives 0.001 and is listed.
        const double d = report::roundAsPrinted(a.okeszlet - closed, kDifferenceDecimals);
        if (d != 0) result.rows.push_back({a.kod, a.nev, a.szamlaszam, d});
    }
    std::stable_sort(result.rows.begin(), result.rows.end(),
                     [](const StockDifference& x, const StockDifference& y) {
                         // Account and code are compared without regard to case; rows equal in
                         // both keep the order of the article master, as the sort is stable.
                         const int c = hu::foldCase(x.szamlaszam).compare(hu::foldCase(y.szamlaszam));
                         if (c != 0) return c < 0;
                         return hu::foldCase(x.kod) < hu::foldCase(y.kod);
                     });
    return result;
}

} // namespace stock
