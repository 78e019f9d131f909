#include "stock/closing_table.h"

#include "common/journal.h"
#include "common/code_key.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"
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

// The figures of one matrix row (an account, or an article in values or quantities).
struct Figures {
    double nyito = 0, m111 = 0, m231 = 0, mselejt = 0, matmin = 0, zaro = 0;
    double m999() const { return mselejt + matmin; }
    double szZaro() const { return nyito + m111 - m231 + m999(); }
    double elteres() const { return zaro - szZaro(); }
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

// NYITO … ELTERES of a matrix row as literals (M251, M131, MLELTAR are 0).
QString figureLiterals(const Figures& f) {
    return QStringList{sqlNumber(f.nyito),  sqlNumber(f.m111),     QStringLiteral("0"),
                       sqlNumber(f.m231),   QStringLiteral("0"),   sqlNumber(f.mselejt),
                       sqlNumber(f.matmin), QStringLiteral("0"),   sqlNumber(f.m999()),
                       sqlNumber(f.zaro),   sqlNumber(f.szZaro()), sqlNumber(f.elteres())}
        .join(QLatin1Char(','));
}

const QStringList& figureColumns() {
    static const QStringList c{
        QStringLiteral("NYITO"),  QStringLiteral("M111"),    QStringLiteral("M251"),
        QStringLiteral("M231"),   QStringLiteral("M131"),    QStringLiteral("MSELEJT"),
        QStringLiteral("MATMIN"), QStringLiteral("MLELTAR"), QStringLiteral("M999"),
        QStringLiteral("ZARO"),   QStringLiteral("SZ_ZARO"), QStringLiteral("ELTERES")};
    return c;
}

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
    const QString inMonth = QStringLiteral("DATUM >= ? AND DATUM < ?");
    sayStep(status, QStringLiteral("Nyitókészlet feldolgozása folyamatban. "));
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
    const QString raises = QStringLiteral("LEFT(TRIM(AVKOD), 1) = '1'");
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

// The rows of the three matrix tables as literals.
struct MatrixRows {
    QStringList accountRows, valueRows, quantityRows;
};

// Per article (several spellings of one code are one article), then per
// account; the accounts' figures add up to the summary.
MatrixRows matrixRows(db::Connection& conn, const KeyedSums<SlotCount>& sums, const QString& evho,
                      ClosingTableResult& result) {
    MatrixRows out;
    const ArticleIndex articles = ArticleIndex::read(conn);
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
    QStringList& valueRows = out.valueRows;
    QStringList& quantityRows = out.quantityRows;
    for (const auto& [key, entry] : byArticle) {
        const ArticleInfo& a = *entry.first;
        const Figures v = figures(entry.second, false), q = figures(entry.second, true);
        auto& account = byAccount[codes::codeKey(a.szamlaszam)];
        account.first = chopTrailing(a.szamlaszam);
        account.second.add(v);
        const QString keys = QStringLiteral("%1,%2,%3,")
                                 .arg(textLiteral(conn, a.szamlaszam, 6), conn.quote(evho),
                                      textLiteral(conn, chopTrailing(a.kod), 11));
        valueRows << QLatin1Char('(') + keys + figureLiterals(v) + QLatin1Char(')');
        quantityRows << QLatin1Char('(') + keys + figureLiterals(q) + QLatin1Char(')');
    }
    QStringList& accountRows = out.accountRows;
    ClosingSummary& s = result.summary;
    s.evho = evho;
    for (const auto& [key, account] : byAccount) {
        const Figures& f = account.second;
        accountRows << QStringLiteral("(%1,%2,%3,%4)")
                           .arg(textLiteral(conn, account.first.left(6), 6), conn.quote(evho),
                                conn.quote(evho + account.first.left(6)), figureLiterals(f));
        s.nyito += f.nyito;
        s.beszerzes += f.m111;
        s.forakfelh += f.m231;
        s.mselejt += f.mselejt;
        s.matmin += f.matmin;
        s.zaro += f.zaro;
    }
    s.felhasznal = s.forakfelh;
    result.accounts = int(accountRows.size());
    result.articles = int(valueRows.size());
    return out;
}

// The summary row: the columns the computation does not write are read as
// stored. Its id; 0 when the month has none.
qint64 completeSummary(db::Connection& conn, ClosingSummary& s) {
    qint64 summaryId = 0;
    auto stored = conn.select(
        QStringLiteral(
            "SELECT id, MLELTAR, ELADAS, FORAKFELHV FROM hozaras WHERE EVHO = ? ORDER BY id LIMIT 1"),
        {s.evho});
    if (stored->rowCount() > 0) {
        summaryId = stored->value(0, 0).toLongLong();
        s.mleltar = stored->value(0, 1).toDouble();
        s.eladas = stored->value(0, 2).toDouble();
        s.forakfelhv = stored->value(0, 3).toDouble();
    }
    s.m999 = s.mselejt + s.matmin + s.mleltar;
    s.szZaro = ((s.nyito + s.beszerzes) - s.eladas - s.forakfelh) + s.forakfelhv + s.m999;
    s.elteres = s.szZaro - s.zaro;
    s.m999 += s.elteres;
    return summaryId;
}

// The writes: the matrix tables replaced, the summary row written.
void writeMatrix(db::Connection& conn, const MatrixRows& rows, const ClosingSummary& s, qint64 summaryId,
                 int& steps) {
    const QString& evho = s.evho;
    conn.exec(QStringLiteral("DELETE FROM cikkmatrix"));
    conn.exec(QStringLiteral("DELETE FROM cikkmatrix_keszlet"));
    conn.exec(QStringLiteral("DELETE FROM matrix WHERE EVHO = ?"), {evho});
    tableStep(++steps);
    const QStringList keyColumns{QStringLiteral("SZAMLASZAM"), QStringLiteral("EVHO")};
    conn.insertLiteralRows(QStringLiteral("matrix"),
                           keyColumns + QStringList{QStringLiteral("KERKULCS")} + figureColumns(),
                           rows.accountRows);
    const QStringList articleColumns = keyColumns + QStringList{QStringLiteral("CIKKSZAM")} + figureColumns();
    conn.insertLiteralRows(QStringLiteral("cikkmatrix"), articleColumns, rows.valueRows);
    conn.insertLiteralRows(QStringLiteral("cikkmatrix_keszlet"), articleColumns, rows.quantityRows);
    tableStep(++steps);
    const QVariantList figuresOut{s.nyito,  s.beszerzes, s.forakfelh, s.felhasznal, s.mselejt,
                                  s.matmin, s.m999,      s.zaro,      s.szZaro,     s.elteres};
    if (summaryId > 0) {
        QVariantList p = figuresOut;
        p << summaryId;
        conn.exec(
            QStringLiteral("UPDATE hozaras SET NYITO = ?, BESZERZES = ?, FORAKFELH = ?, FELHASZNAL = ?, "
                           "MSELEJT = ?, MATMIN = ?, M999 = ?, ZARO = ?, SZ_ZARO = ?, ELTERES = ? "
                           "WHERE id = ?"),
            p);
    } else {
        QVariantList p{evho};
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
    const QDate until = from.addMonths(1);
    const QString evho = monthText(from);
    const QString opening = monthText(from.addMonths(-1));
    int steps = 0;
    try {
        const QStringList written{QStringLiteral("hozaras"), QStringLiteral("matrix"),
                                  QStringLiteral("cikkmatrix"), QStringLiteral("cikkmatrix_keszlet"),
                                  journal::kTable};
        db::TableLock lock(conn, written,
                           {QStringLiteral("zkeszlet"), QStringLiteral("kbtet"), QStringLiteral("mktet"),
                            QStringLiteral("helytet"), QStringLiteral("cikktorzs")});
        const KeyedSums<SlotCount> sums = sumSources(conn, from, until, evho, opening, status);
        const MatrixRows rows = matrixRows(conn, sums, evho, result);
        const qint64 summaryId = completeSummary(conn, result.summary);
        // The writes, kept whole by the journal: a kill leaves the tables of
        // the last whole run.
        journal::Entry entry;
        entry.what = QStringLiteral("Mátrix készítése (%1)").arg(evho);
        entry.during = QStringLiteral("a mátrix készítése");
        entry.undone = QStringLiteral("a mátrix nem készült el, a táblái az előző állapotukban vannak");
        entry.tables = written;
        entry.whole = {QStringLiteral("cikkmatrix"), QStringLiteral("cikkmatrix_keszlet")};
        entry.changed[QStringLiteral("matrix")] =
            journal::idsWhere(conn, QStringLiteral("matrix"), QStringLiteral("EVHO = ?"), {evho});
        entry.appended = {QStringLiteral("matrix"), QStringLiteral("hozaras")};
        if (summaryId > 0) entry.changed[QStringLiteral("hozaras")] = {summaryId};
        journal::keepWhole(conn, entry, [&] { writeMatrix(conn, rows, result.summary, summaryId, steps); });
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
