/*
 * Reconciles one month's stock in memory, then writes the result to four tables in one step.
 * buildClosingTable derives the dates, locks the tables and has sumSources fetch sums per article
 * code. matrixRows folds these into article and account rows and fills the summary, which
 * completeSummary finishes from the stored columns. The rows are then matched against the tables,
 * and writeMatrix runs inside the journal if something differs. Value and quantity travel together
 * in the Slot layout, so the enum, the SQL column order and figures() depend on each other.
 */
#include "stock/closing_table.h"

#include "common/journal.h"
#include "common/code_key.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"
#include "platform/report/formatter.h"
#include "stock/article_index.h"
#include "stock/closing_sql.h"
#include "stock/closing_stock.h"
#include "stock/movement_journal.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <map>

namespace stock {

namespace {

// Figures of a source per article: value and quantity side by side.
enum Slot {
    // Each quantity must directly follow its value: figures() adds 1 to a value slot to reach the
    // quantity, and a query in sumSources fills neighbouring slots from its first one on. The
    // corrections query fills four, from RaiseValue to LowerQty.
    OpeningValue,
    OpeningQty,
    ReceiptValue,
    ReceiptQty,
    IssueValue,
    IssueQty,
    RaiseValue,
    RaiseQty, // corrections of kinds "1…"
    LowerValue,
    LowerQty, // every other kind, negative
    ClosingValue,
    ClosingQty,
    SlotCount
};

// The matrices and the summary show their figures with two decimals. A
// difference is kept as they show it: a rest of the sums' arithmetic is no
// difference, and the faulty rows are those that show one.
constexpr int kShownDecimals = 2;

double shownDifference(double v) {
    return report::roundAsPrinted(v, kShownDecimals);
}

// The figures of one matrix row (an account, or an article in values or quantities).
struct Figures {
    double nyito = 0, m111 = 0, m231 = 0, mselejt = 0, matmin = 0, zaro = 0;
    // The reductions arrive negative from the query, so adding gives the net correction: 20 and -5
    // make 15.
    double m999() const { return mselejt + matmin; }
    // The closing figure the movements lead to. With 100 opening, 50 received, 30 issued and
    // corrections of 15 it is 135; a stored closing of 130 then gives elteres -5.
    double szZaro() const { return nyito + m111 - m231 + m999(); }
    double elteres() const { return shownDifference(zaro - szZaro()); }
    void add(const Figures& o) {
        nyito += o.nyito;
        m111 += o.m111;
        m231 += o.m231;
        mselejt += o.mselejt;
        matmin += o.matmin;
        zaro += o.zaro;
    }
};

Figures figures(const std::array<double, SlotCount>& s, bool quantities) {
    const int q = quantities ? 1 : 0;
    Figures f;
    f.nyito = s[size_t(OpeningValue + q)];
    f.m111 = s[size_t(ReceiptValue + q)];
    f.m231 = s[size_t(IssueValue + q)];
    f.matmin = s[size_t(RaiseValue + q)];
    f.mselejt = s[size_t(LowerValue + q)];
    f.zaro = s[size_t(ClosingValue + q)];
    return f;
}

// NYITO … ELTERES of a matrix row (M251, M131, MLELTAR are 0).
void addFigures(std::vector<RowValue>& row, const Figures& f) {
    const RowValue zero = RowValue::ofNumber(0);
    for (const RowValue& v :
         {RowValue::ofNumber(f.nyito), RowValue::ofNumber(f.m111), zero, RowValue::ofNumber(f.m231), zero,
          RowValue::ofNumber(f.mselejt), RowValue::ofNumber(f.matmin), zero, RowValue::ofNumber(f.m999()),
          RowValue::ofNumber(f.zaro), RowValue::ofNumber(f.szZaro()), RowValue::ofNumber(f.elteres())})
        row.push_back(v);
}

const QStringList& figureColumns() {
    static const QStringList c{
        QStringLiteral("NYITO"),  QStringLiteral("M111"),    QStringLiteral("M251"),
        QStringLiteral("M231"),   QStringLiteral("M131"),    QStringLiteral("MSELEJT"),
        QStringLiteral("MATMIN"), QStringLiteral("MLELTAR"), QStringLiteral("M999"),
        QStringLiteral("ZARO"),   QStringLiteral("SZ_ZARO"), QStringLiteral("ELTERES")};
    return c;
}

// An empty status is the header's default; calling an empty std::function would throw.
void sayStep(const std::function<void(const QString&)>& status, const QString& text) {
    if (status) status(text);
}

void tableStep(int n) {
    if (const auto& hook = closingWriteStep()) hook(n);
}

// The month's figures per article code: opening, receipts, issues,
// corrections, closing.
KeyedSums<SlotCount> sumSources(db::Connection& conn, const QDate& from, const QDate& until,
                                const QString& evho, const QString& opening,
                                const std::function<void(const QString&)>& status) {
    KeyedSums<SlotCount> sums;
    const QString value = QStringLiteral("SUM(KESZLET * IFNULL(EGYSEGAR, 0)), SUM(KESZLET)");
    // Half open: until is the first day of the next month, so a time of day on the last day still
    // falls inside.
    const QString inMonth = QStringLiteral("DATUM >= ? AND DATUM < ?");
    sayStep(status, QStringLiteral("Nyitókészlet feldolgozása folyamatban. "));
    // BINARY groups by exact bytes, so spellings the collation holds equal come back as separate
    // sums; matrixRows joins them under one article key. The last two arguments give the first
    // slot and the number of sums.
    sums.addRows(
        conn,
        QStringLiteral("SELECT MIN(CIKKSZAM), %1 FROM zkeszlet WHERE EVHO = ? GROUP BY BINARY CIKKSZAM")
            .arg(value),
        {opening}, -1, QString(), 0, 1, 1, OpeningValue, 2);
    sayStep(status, QStringLiteral("Beszerzések feldolgozása folyamatban. "));
    sums.addRows(conn,
                 QStringLiteral("SELECT MIN(CIKKSZAM), %1 FROM kbtet WHERE %2 GROUP BY BINARY CIKKSZAM")
                     .arg(value, inMonth),
                 {from, until}, -1, QString(), 0, 1, 1, ReceiptValue, 2);
    sayStep(status, QStringLiteral("Anyagkiadás munkaszámra a főraktárból folyamatban..."));
    sums.addRows(conn,
                 QStringLiteral("SELECT MIN(CIKKSZAM), %1 FROM mktet WHERE %2 GROUP BY BINARY CIKKSZAM")
                     .arg(value, inMonth),
                 {from, until}, -1, QString(), 0, 1, 1, IssueValue, 2);
    sayStep(status, QStringLiteral("Készlet helyesbités folyamatban...."));
    // A NULL AVKOD makes this condition NULL, which IF treats as false, so such a row counts among
    // the reductions.
    const QString raises = QStringLiteral("LEFT(TRIM(AVKOD), 1) = '1'");
    // Each row goes to one side and adds 0 to the other: 4 pieces at a price of 10 give 40 and 4
    // as a raise, otherwise -40 and -4. The sign is set here, so later code just adds.
    sums.addRows(conn,
                 QStringLiteral("SELECT MIN(CIKKSZAM), SUM(IF(%1, KESZLET * IFNULL(EGYSEGAR, 0), 0)), "
                                "SUM(IF(%1, KESZLET, 0)), SUM(IF(%1, 0, -KESZLET * IFNULL(EGYSEGAR, 0))), "
                                "SUM(IF(%1, 0, -KESZLET)) FROM helytet WHERE %2 GROUP BY BINARY CIKKSZAM")
                     .arg(raises, inMonth),
                 {from, until}, -1, QString(), 0, 1, 1, RaiseValue, 4);
    sayStep(status, QStringLiteral("Zárókészlet feldolgozása folyamatban. "));
    sums.addRows(
        conn,
        QStringLiteral("SELECT MIN(CIKKSZAM), %1 FROM zkeszlet WHERE EVHO = ? GROUP BY BINARY CIKKSZAM")
            .arg(value),
        {evho}, -1, QString(), 0, 1, 1, ClosingValue, 2);
    return sums;
}

// The rows of the three matrix tables.
struct MatrixRows {
    TableRewrite accountRows, valueRows, quantityRows;
};

MatrixRows emptyMatrix() {
    const QStringList keyColumns{QStringLiteral("SZAMLASZAM"), QStringLiteral("EVHO")};
    const QStringList articleColumns = keyColumns + QStringList{QStringLiteral("CIKKSZAM")} + figureColumns();
    return {TableRewrite(QStringLiteral("matrix"),
                         keyColumns + QStringList{QStringLiteral("KERKULCS")} + figureColumns()),
            TableRewrite(QStringLiteral("cikkmatrix"), articleColumns),
            TableRewrite(QStringLiteral("cikkmatrix_keszlet"), articleColumns)};
}

// Per article (several spellings of one code are one article), then per
// account; the accounts' figures add up to the summary.
MatrixRows matrixRows(db::Connection& conn, const KeyedSums<SlotCount>& sums, const QString& evho,
                      ClosingTableResult& result) {
    MatrixRows out = emptyMatrix();
    const ArticleIndex articles = ArticleIndex::read(conn);
    // The sorted map gives the rows a fixed order from run to run, and a new entry starts with
    // zero sums. The ArticleInfo pointers come from articles, which has to live until the rows are
    // built.
    std::map<QString, std::pair<const ArticleInfo*, std::array<double, SlotCount>>> byArticle;
    for (const auto& e : sums.entries()) {
        const ArticleInfo* a = articles.find(e.code);
        if (!a) {
            if (!result.missingCodes.contains(e.code)) result.missingCodes << e.code;
            continue;
        }
        auto& slot = byArticle[articleKey(a->kod)];
        slot.first = a;
        for (int k = 0; k < SlotCount; ++k)
            slot.second[size_t(k)] += e.sums[size_t(k)];
    }
    std::map<QString, std::pair<QString, Figures>> byAccount; // folded account -> (account, values)
    const RowValue month = RowValue::ofText(evho);
    std::vector<RowValue> row;
    for (const auto& [key, entry] : byArticle) {
        const ArticleInfo& a = *entry.first;
        const Figures v = figures(entry.second, false), q = figures(entry.second, true);
        // Accounts are joined by their folded key, and the spelling shown is that of the last
        // article added. Values alone are summed here, since quantities in different units make no
        // common total.
        auto& account = byAccount[codes::codeKey(a.szamlaszam)];
        account.first = hu::withoutTrailingBlanks(a.szamlaszam);
        account.second.add(v);
        const std::vector<RowValue> keys{RowValue::ofText(a.szamlaszam, 6), month,
                                         RowValue::ofText(hu::withoutTrailingBlanks(a.kod), 11)};
        // row is assigned anew before each use, because its content is unspecified once it has
        // been moved into add().
        row = keys;
        addFigures(row, v);
        out.valueRows.add(std::move(row));
        row = keys;
        addFigures(row, q);
        out.quantityRows.add(std::move(row));
    }
    ClosingSummary& s = result.summary;
    s.evho = evho;
    for (const auto& [key, account] : byAccount) {
        const Figures& f = account.second;
        row = {RowValue::ofText(account.first.left(6), 6), month,
               RowValue::ofText(evho + account.first.left(6))};
        addFigures(row, f);
        out.accountRows.add(std::move(row));
        s.nyito += f.nyito;
        s.beszerzes += f.m111;
        s.forakfelh += f.m231;
        s.mselejt += f.mselejt;
        s.matmin += f.matmin;
        s.zaro += f.zaro;
    }
    s.felhasznal = s.forakfelh;
    result.accounts = out.accountRows.rows();
    result.articles = out.valueRows.rows();
    return out;
}

// The columns of the summary row the computation writes, and their figures.
const char* const kSummaryColumns[] = {"NYITO",  "BESZERZES", "FORAKFELH", "FELHASZNAL", "MSELEJT",
                                       "MATMIN", "M999",      "ZARO",      "SZ_ZARO",    "ELTERES"};

// Same order as kSummaryColumns and as the column lists in writeMatrix. completeSummary compares
// by position, so a new column belongs at the same place in each of them.
QVariantList summaryFigures(const ClosingSummary& s) {
    return {s.nyito,  s.beszerzes, s.forakfelh, s.felhasznal, s.mselejt,
            s.matmin, s.m999,      s.zaro,      s.szZaro,     s.elteres};
}

// The month's summary row as stored (whole, for the journal) and what the
// computation does with it.
struct StoredSummary {
    db::ResultPtr row;
    qint64 id = 0; // 0: the month has none
    bool changes = true;
};

// The summary row: the columns the computation does not write are read as
// stored.
StoredSummary completeSummary(db::Connection& conn, ClosingSummary& s) {
    StoredSummary out;
    out.row =
        conn.select(QStringLiteral("SELECT * FROM hozaras WHERE EVHO = ? ORDER BY id LIMIT 1"), {s.evho});
    const db::Result& r = *out.row;
    const bool found = r.rowCount() > 0;
    auto stored = [&](const char* name) {
        const int c = r.columnIndex(QLatin1String(name));
        return c < 0 ? QVariant() : r.value(0, c);
    };
    if (found) {
        out.id = stored("id").toLongLong();
        s.mleltar = stored("MLELTAR").toDouble();
        s.eladas = stored("ELADAS").toDouble();
        s.forakfelhv = stored("FORAKFELHV").toDouble();
    }
    // With opening 100, receipts 50, issues 30, corrections 15, closing 130 and the stored columns
    // 0, szZaro is 135 and elteres 5, and m999 ends as 20. szZaro has to be formed before that
    // last addition, or the difference would enter it too.
    s.m999 = s.mselejt + s.matmin + s.mleltar;
    s.szZaro = ((s.nyito + s.beszerzes) - s.eladas - s.forakfelh) + s.forakfelhv + s.m999;
    s.elteres = shownDifference(s.szZaro - s.zaro);
    s.m999 += s.elteres;
    if (found) {
        // A row that holds the figures already is not written again.
        const QVariantList figures = summaryFigures(s);
        out.changes = false;
        for (int i = 0; i < figures.size(); ++i) {
            const QVariant v = stored(kSummaryColumns[i]);
            out.changes = out.changes || v.isNull() || v.toDouble() != figures[i].toDouble();
        }
    }
    return out;
}

// The writes: the matrix tables' rows replaced, the summary row written.
void writeMatrix(db::Connection& conn, const MatrixRows& rows, const ClosingSummary& s,
                 const StoredSummary& stored, int& steps) {
    // Stale rows go before new ones are inserted, and the hook is told after each of the two
    // stages. The row sets must have been matched against the tables first, as buildClosingTable
    // does.
    rows.valueRows.deleteStale(conn);
    rows.quantityRows.deleteStale(conn);
    rows.accountRows.deleteStale(conn);
    tableStep(++steps);
    rows.accountRows.insertMissing(conn);
    rows.valueRows.insertMissing(conn);
    rows.quantityRows.insertMissing(conn);
    tableStep(++steps);
    if (!stored.changes) return;
    const QVariantList figuresOut = summaryFigures(s);
    // An existing row is addressed by the id read earlier, and its MLELTAR, ELADAS and FORAKFELHV
    // stay untouched. A new row gets 0 for them, the values completeSummary reckoned with.
    if (stored.id > 0) {
        QVariantList p = figuresOut;
        p << stored.id;
        conn.exec(
            QStringLiteral("UPDATE hozaras SET NYITO = ?, BESZERZES = ?, FORAKFELH = ?, FELHASZNAL = ?, "
                           "MSELEJT = ?, MATMIN = ?, M999 = ?, ZARO = ?, SZ_ZARO = ?, ELTERES = ? "
                           "WHERE id = ?"),
            p);
    } else {
        QVariantList p{s.evho};
        p << figuresOut;
        conn.exec(
            QStringLiteral("INSERT INTO hozaras (EVHO, NYITO, BESZERZES, FORAKFELH, FELHASZNAL, MSELEJT, "
                           "MATMIN, M999, ZARO, SZ_ZARO, ELTERES, MLELTAR, ELADAS, FORAKFELHV) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
            p);
    }
}

} // namespace

QString closingTableDoneText() {
    return QStringLiteral("Mátrix szerkesztése befejeződőtt");
}

ClosingTableResult buildClosingTable(db::Connection& conn, const QString& month,
                                     const std::function<void(const QString&)>& status) {
    ClosingTableResult result;
    const QDate from = monthFirstDay(month);
    if (!from.isValid()) {
        result.error = QStringLiteral("Hibás tárgyhónap: '%1'. A mátrix nem készült el.").arg(month);
        return result;
    }
    // For January, until is the first of February and opening names December of the year before.
    const QDate until = from.addMonths(1);
    const QString evho = monthText(from);
    const QString opening = monthText(from.addMonths(-1));
    int steps = 0;
    try {
        const QStringList written{QStringLiteral("hozaras"), QStringLiteral("matrix"),
                                  QStringLiteral("cikkmatrix"), QStringLiteral("cikkmatrix_keszlet"),
                                  journal::kTable};
        // The lock is held to the end of the try block, so sums, comparison and writes work on the
        // same data. A table newly used in between has to be named in one of the two lists.
        db::TableLock lock(conn, written,
                           {QStringLiteral("zkeszlet"), QStringLiteral("kbtet"), QStringLiteral("mktet"),
                            QStringLiteral("helytet"), QStringLiteral("cikktorzs")});
        const KeyedSums<SlotCount> sums = sumSources(conn, from, until, evho, opening, status);
        // Fills result.summary and missingCodes before anything is written. After an error they
        // may hold figures that never reached the tables, so a caller has to look at ok first.
        MatrixRows rows = matrixRows(conn, sums, evho, result);
        const StoredSummary stored = completeSummary(conn, result.summary);
        rows.valueRows.match(conn);
        rows.quantityRows.match(conn);
        // matrix keeps other months, so its comparison is limited to this one; without the
        // condition their rows would count as stale. The article tables are compared whole.
        rows.accountRows.match(conn, QStringLiteral("EVHO = ?"), {evho});
        // Nothing to write when the tables hold this run's rows already.
        if (stored.changes || rows.valueRows.changes() || rows.quantityRows.changes() ||
            rows.accountRows.changes()) {
            // The writes, kept whole by the journal: a kill leaves the tables of
            // the last whole run.
            journal::Entry entry;
            entry.what = QStringLiteral("Mátrix készítése (%1)").arg(evho);
            entry.during = QStringLiteral("a mátrix készítése");
            entry.undone = QStringLiteral("a mátrix nem készült el, a táblái az előző állapotukban vannak");
            entry.tables = written;
            for (const TableRewrite* t : {&rows.accountRows, &rows.valueRows, &rows.quantityRows})
                t->describe(entry);
            // A changed summary row goes to the journal with its id and earlier content, a new one
            // merely as an append.
            if (stored.changes && stored.id > 0) {
                entry.changed[QStringLiteral("hozaras")] = {stored.id};
                entry.readWhole[QStringLiteral("hozaras")].push_back(stored.row);
            } else if (stored.changes) {
                entry.appended << QStringLiteral("hozaras");
            }
            journal::keepWhole(conn, entry, [&] { writeMatrix(conn, rows, result.summary, stored, steps); });
        }
    } catch (const journal::Failure& e) {
        result.error = e.text();
        return result;
    } catch (const db::DbError& e) {
        result.error = QStringLiteral("A mátrix nem készült el: %1").arg(e.text());
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace stock
