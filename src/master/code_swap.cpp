/*
 * Replaces an article code and name in lines that refer to the article, either in one month's
 * issue lines or in all recipe lines. Both swaps take the same path: checkCodeSwap validates the
 * request and yields the new name, rowsWithKey collects the row ids, and the tables are locked.
 * The rewrite then runs inside journal::keepWhole, with an entry that lists those ids. Whatever
 * reads other tables has to happen before the lock. differingUnits stands apart and changes
 * nothing; it lets a caller point out that quantities will not be converted.
 */
#include "master/code_swap.h"

#include "common/journal.h"
#include "master/articles_error.h"
#include "master/exact_keys.h"
#include "platform/base/huformat.h"

#include <QDate>

namespace articles {

namespace {

// The server's match may be looser than the key rule, so the rows are compared again and the first
// equal one by id wins. found tells a missing article from one whose name is empty.
QString articleName(db::Connection& conn, const QString& code, bool& found) {
    const auto rows =
        conn.select(QStringLiteral("SELECT KOD, NEV FROM cikktorzs WHERE KOD = ? ORDER BY id"), {code});
    for (size_t r = 0; r < rows->rowCount(); ++r)
        if (hu::sameKey(rows->value(r, 0).toString(), code)) {
            found = true;
            return rows->value(r, 1).toString();
        }
    found = false;
    return QString();
}

// The journal entry of a swap: a kill leaves every line with its old article.
journal::Entry swapEntry(const CodeSwapRequest& request, const QStringList& tables,
                         const std::vector<std::pair<QString, const std::vector<qint64>*>>& rows) {
    journal::Entry e;
    e.what = QStringLiteral("Cikkszámcsere: %1 → %2").arg(request.from.trimmed(), request.to.trimmed());
    e.during = QStringLiteral("a cikkszámcsere");
    e.undone = QStringLiteral("a csere nem történt meg, a tételek a csere előtti állapotukban vannak");
    e.tables = tables;
    // A table with no matching lines is left out of the changed rows, though it stays in the list
    // of tables.
    for (const auto& [table, ids] : rows)
        if (!ids->empty()) e.changed[table] = QList<qint64>(ids->begin(), ids->end());
    return e;
}

// Code and name are fitted for each table separately, since the same values go into the columns of
// two tables.
void rewrite(db::Connection& conn, const QString& table, const QString& to, const QString& name,
             const std::vector<qint64>& ids) {
    updateRows(conn, table, QStringLiteral("CIKKSZAM = ?, NEV = ?"),
               {fitColumn(conn, table, QStringLiteral("CIKKSZAM"), to),
                fitColumn(conn, table, QStringLiteral("NEV"), name)},
               ids);
}

} // namespace

QString checkCodeSwap(db::Connection& conn, const CodeSwapRequest& request) {
    const QString from = request.from.trimmed(), to = request.to.trimmed();
    if (from.isEmpty() || to.isEmpty())
        throw Refused(QStringLiteral("Adja meg a lecserélendő és az új cikkszámot is."));
    // Compared as keys, so two spellings of one code are refused here as well.
    if (hu::sameKey(from, to)) throw Refused(QStringLiteral("A két cikkszám azonos, nincs mit cserélni."));
    bool found = false;
    articleName(conn, from, found);
    if (!found) throw Refused(QStringLiteral("Nincs ilyen cikkszám a cikktörzsben: %1").arg(from));
    // Only the new article's name is kept; the look-up of the old one above serves its existence
    // check.
    const QString name = articleName(conn, to, found);
    if (!found) throw Refused(QStringLiteral("Nincs ilyen cikkszám a cikktörzsben: %1").arg(to));
    return name;
}

// Unlike checkCodeSwap this does not throw: an unknown article or an empty unit gives an empty
// list, as do "kg" and "KG". For "kg" and "l" the result is {"kg", "l"}.
QStringList differingUnits(db::Connection& conn, const CodeSwapRequest& request) {
    auto unitOf = [&](const QString& code) {
        const auto rows = conn.select(
            QStringLiteral("SELECT KOD, MEGYSEG FROM cikktorzs WHERE KOD = ? ORDER BY id"), {code});
        for (size_t r = 0; r < rows->rowCount(); ++r)
            if (hu::sameKey(rows->value(r, 0).toString(), code))
                return rows->value(r, 1).toString().trimmed();
        return QString();
    };
    const QString from = unitOf(request.from.trimmed()), to = unitOf(request.to.trimmed());
    if (from.isEmpty() || to.isEmpty() || from.compare(to, Qt::CaseInsensitive) == 0) return {};
    return {from, to};
}

CodeSwapResult swapInIssueLines(db::Connection& conn, const CodeSwapRequest& request,
                                const QString& akthonap) {
    CodeSwapResult result;
    result.toName = checkCodeSwap(conn, request);
    // The open month as the first seven characters of the short date ("2019.06").
    const auto first = hu::parseDate(akthonap.trimmed().left(7) + QStringLiteral(".01"));
    if (!first) throw Refused(QStringLiteral("Hibás nyitott hónap: %1").arg(akthonap));
    // The range is half open, so the length of the month does not matter: "2019.12" covers
    // 2019.12.01 up to but not including 2020.01.01.
    const QDate next = first->addMonths(1);
    const QString from = request.from.trimmed(), to = request.to.trimmed();
    // The ids found here are used twice, in the journal entry and in the update, so the entry
    // names exactly the rows that are rewritten.
    const auto ids = rowsWithKey(conn, QStringLiteral("mktet"), QStringLiteral("CIKKSZAM"), from,
                                 QStringLiteral("DATUM >= ? AND DATUM < ?"), {*first, next});
    // Fitted before the lock is taken, because only locked tables may be read under it.
    const QString code = fitColumn(conn, QStringLiteral("mktet"), QStringLiteral("CIKKSZAM"), to);
    const QString name = fitColumn(conn, QStringLiteral("mktet"), QStringLiteral("NEV"), result.toName);
    const QStringList tables{QStringLiteral("mktet"), journal::kTable};
    // The journal's table is locked along with mktet, as keepWhole works on it while the lock is
    // held. The lock is a local object and lasts until the function returns.
    TableLock lock(conn, tables);
    // The update is handed over as a callback, so it runs only within what the journal entry
    // covers.
    journal::keepWhole(conn, swapEntry(request, tables, {{QStringLiteral("mktet"), &ids}}), [&] {
        updateRows(conn, QStringLiteral("mktet"), QStringLiteral("CIKKSZAM = ?, NEV = ?"), {code, name}, ids);
    });
    // Counts the rows selected for the swap; zero matches is a normal result, not a refusal.
    result.issueLines = int(ids.size());
    return result;
}

CodeSwapResult swapInRecipes(db::Connection& conn, const CodeSwapRequest& request,
                             const std::function<void(const QString&)>& progress) {
    CodeSwapResult result;
    result.toName = checkCodeSwap(conn, request);
    const QString from = request.from.trimmed(), to = request.to.trimmed();
    const auto lines = rowsWithKey(conn, QStringLiteral("recepttet"), QStringLiteral("CIKKSZAM"), from);
    const auto columns =
        rowsWithKey(conn, QStringLiteral("recepttet_oszlop"), QStringLiteral("CIKKSZAM"), from);
    // Column look-ups go before the lock: only locked tables may be read under it.
    fitColumn(conn, QStringLiteral("recepttet"), QStringLiteral("NEV"), QString());
    // The returned texts are dropped on purpose: the calls are made for their column look-up,
    // because rewrite calls fitColumn again under the lock.
    fitColumn(conn, QStringLiteral("recepttet_oszlop"), QStringLiteral("NEV"), QString());
    const QStringList tables{QStringLiteral("recepttet"), QStringLiteral("recepttet_oszlop"),
                             journal::kTable};
    TableLock lock(conn, tables);
    // One entry covers both tables, so recipes and column recipes are journaled as a single change
    // and not as two.
    const journal::Entry entry =
        swapEntry(request, tables,
                  {{QStringLiteral("recepttet"), &lines}, {QStringLiteral("recepttet_oszlop"), &columns}});
    journal::keepWhole(conn, entry, [&] {
        // progress may be left out by the caller, and calling an empty std::function would throw.
        if (progress) progress(QStringLiteral("Receptúrák: %1 tétel").arg(lines.size()));
        rewrite(conn, QStringLiteral("recepttet"), to, result.toName, lines);
        if (progress) progress(QStringLiteral("Oszloprendszerű receptúrák: %1 tétel").arg(columns.size()));
        rewrite(conn, QStringLiteral("recepttet_oszlop"), to, result.toName, columns);
    });
    result.recipeLines = int(lines.size());
    result.columnRecipeLines = int(columns.size());
    return result;
}

} // namespace articles
