/*
 * Recomputes, repairs, refills and closes the material issues, whose heads are in mszkifej and
 * lines in mktet, joined by KOD. recomputeFrom and recomputeDocuments express their selection as a
 * Scope and share recompute, which rewrites head figures from the lines. recompute and
 * repairLineDates both lock first, list the affected ids in a journal entry and then change the
 * rows inside keepWhole. recipeRefill writes nothing itself: it fills a DocumentChange for the
 * caller.
 */
#include "stock/issue_documents.h"

#include "common/code_key.h"
#include "common/journal.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"
#include "stock/issue_rules.h"

#include <QHash>

namespace stock::issue {

namespace {

const QString kHeads = QStringLiteral("mszkifej");
const QString kLines = QStringLiteral("mktet");

// The documents a command works on: a condition on KOD with its values.
struct Scope {
    QString condition; // on the column `KOD` of the table it is applied to
    QVariantList params;
    // The condition uses the bare word KOD so that it can be qualified for either table: KOD IN
    // (?,?) becomes mktet.KOD IN (?,?). Document numbers travel in params, so the replacement
    // cannot touch them.
    QString on(const QString& table) const {
        return QString(condition).replace(QStringLiteral("KOD"), table + QStringLiteral(".KOD"));
    }
};

Scope fromNumber(const QString& kod) {
    return {QStringLiteral("KOD >= ?"), {kod}};
}

Scope numbers(const QStringList& kods) {
    QStringList marks;
    QVariantList params;
    for (const QString& k : kods) {
        marks << QStringLiteral("?");
        params << k;
    }
    // IN () is not valid SQL, so an empty list gets a condition that no row meets.
    if (marks.isEmpty()) return {QStringLiteral("KOD IS NULL AND KOD IS NOT NULL"), {}};
    return {QStringLiteral("KOD IN (%1)").arg(marks.join(',')), params};
}

// The mode decides what is written besides SZAMLFT. Cost also sets the norm and deletes lines
// without quantity, ValueAndVat also sets the VAT, and a value other than these two sets VAT and
// norm without deleting.
HeadTotals recompute(db::Connection& conn, const Scope& scope, HeadValues what) {
    HeadTotals out;
    // The norm of a portion by the work number of the first three characters (the first of the table wins).
    QHash<QString, QVariant> norms;
    if (what != HeadValues::ValueAndVat) {
        // Read before the lock is taken, as munkaszamok is not among the tables it names.
        auto w = conn.select(QStringLiteral("SELECT KOD, SZAM FROM munkaszamok ORDER BY id"));
        for (size_t i = 0; i < w->rowCount(); ++i) {
            const QString key = codes::codeKey(w->value(i, 0).toString().left(3));
            if (!key.isEmpty() && !norms.contains(key)) norms.insert(key, w->value(i, 1));
        }
    }
    // Kept whole by the journal: a failure or a kill leaves the documents as they were.
    journal::Entry entry;
    entry.what = QStringLiteral("Anyagkiadások összértékének újraszámítása");
    entry.during = QStringLiteral("az anyagkiadások összértékének újraszámítása");
    entry.undone = QStringLiteral(
        "az újraszámítás nem történt meg, a bizonylatok az újraszámítás előtti állapotukban vannak");
    entry.tables = {kHeads, kLines, journal::kTable};
    db::TableLock lock(conn, entry.tables);
    entry.changed[kHeads] = journal::idsWhere(conn, kHeads, scope.on(kHeads), scope.params);
    out.heads = int(entry.changed[kHeads].size());
    const QString zeroLines = QStringLiteral("(KESZLET = 0 OR KESZLET IS NULL) AND %1").arg(scope.on(kLines));
    if (what == HeadValues::Cost)
        entry.changed[kLines] = journal::idsWhere(conn, kLines, zeroLines, scope.params);
    const bool vat = what != HeadValues::Cost;
    // The values go in twice: the scope stands once in the subquery on mktet and once in the WHERE
    // on mszkifej.
    QVariantList params = scope.params;
    params << scope.params;
    // The norm of each work number of the documents.
    std::vector<std::pair<QVariant, QString>> normOf;
    if (what != HeadValues::ValueAndVat) {
        auto codes = conn.select(
            QStringLiteral("SELECT DISTINCT LEFT(AVKOD, 3) FROM mszkifej WHERE %1").arg(scope.on(kHeads)),
            scope.params);
        for (size_t i = 0; i < codes->rowCount(); ++i) {
            const QString code = codes->value(i, 0).toString();
            // A work number is the first three characters of AVKOD. One that is not in munkaszamok
            // is only reported; its documents keep their NORMA and still get new totals.
            auto norm = norms.constFind(codes::codeKey(code));
            if (norm == norms.constEnd())
                out.unknownWorkNumbers << code;
            else
                normOf.emplace_back(*norm, code);
        }
    }
    if (entry.changed[kHeads].isEmpty() && entry.changed[kLines].isEmpty()) return out;
    journal::keepWhole(conn, entry, [&] {
        if (what == HeadValues::Cost)
            conn.exec(QStringLiteral("DELETE FROM mktet WHERE %1").arg(zeroLines), scope.params);
        // The left join with COALESCE sets a head without lines to 0 instead of leaving its old
        // figures. A single line of 10 units at 250 with AFA 27 gives SZAMLFT 2500 and, where VAT
        // is written, AFA_ERTEK 675.
        conn.exec(
            QStringLiteral("UPDATE mszkifej LEFT JOIN (SELECT KOD AS k, SUM(KESZLET * EGYSEGAR) AS n, "
                           "SUM(KESZLET * EGYSEGAR / 100 * AFA) AS v FROM mktet WHERE %1 GROUP BY KOD) t "
                           "ON t.k = mszkifej.KOD SET mszkifej.SZAMLFT = COALESCE(t.n, 0)%2 WHERE %3")
                .arg(scope.on(kLines),
                     vat ? QStringLiteral(", mszkifej.AFA_ERTEK = COALESCE(t.v, 0)") : QString(),
                     scope.on(kHeads)),
            params);
        for (const auto& [norm, code] : normOf) {
            QVariantList p{norm};
            p << scope.params << code;
            conn.exec(QStringLiteral("UPDATE mszkifej SET NORMA = ? WHERE %1 AND LEFT(AVKOD, 3) = ?")
                          .arg(scope.on(kHeads)),
                      p);
        }
    });
    return out;
}

} // namespace

QString HeadTotals::unknownText() const {
    QStringList out;
    for (const QString& c : unknownWorkNumbers)
        out << QStringLiteral("ismeretlen munkaszam: ") + c;
    return out.join(QLatin1Char('\n'));
}

HeadTotals recomputeFrom(db::Connection& conn, const QString& kod, HeadValues what) {
    return recompute(conn, fromNumber(kod), what);
}

HeadTotals recomputeDocuments(db::Connection& conn, const QStringList& kods, HeadValues what) {
    return recompute(conn, numbers(kods), what);
}

// Collects the numbers from kod onward while the date equals that of the first row. It stops at
// the first other date even if the day returns later: days 3, 3, 4, 3 give two numbers.
QStringList dayRunFrom(db::Connection& conn, const QString& kod) {
    QStringList out;
    QDate day;
    constexpr int kChunk = 200;
    for (int offset = 0;; offset += kChunk) {
        // Ordering by KOD and id gives each row a fixed place, so successive pages neither repeat
        // nor skip one while the table stays unchanged.
        auto r = conn.select(QStringLiteral("SELECT KOD, DATUM FROM mszkifej WHERE KOD >= ? ORDER BY KOD, id "
                                            "LIMIT %1 OFFSET %2")
                                 .arg(kChunk)
                                 .arg(offset),
                             {kod});
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const QDate d = r->value(i, 1).toDate();
            if (out.isEmpty())
                day = d;
            else if (d != day)
                return out;
            out << r->value(i, 0).toString();
        }
        if (r->rowCount() < size_t(kChunk)) return out;
    }
}

int repairLineDates(db::Connection& conn) {
    journal::Entry entry;
    entry.what = QStringLiteral("Anyagkiadások sorainak dátumjavítása");
    entry.during = QStringLiteral("az anyagkiadások sorainak dátumjavítása");
    entry.undone =
        QStringLiteral("a javítás nem történt meg, a bizonylatok sorai a javítás előtti állapotukban vannak");
    entry.tables = {kLines, journal::kTable};
    db::TableLock lock(conn, entry.tables, {kHeads});
    // The null-safe comparison treats two missing dates as equal and a missing date against a set
    // one as different; a plain inequality would yield NULL there and miss the line.
    const QString differing = QStringLiteral("NOT (mktet.DATUM <=> mszkifej.DATUM)");
    auto r = conn.select(
        QStringLiteral(
            "SELECT DISTINCT mktet.id FROM mktet JOIN mszkifej ON mszkifej.KOD = mktet.KOD WHERE %1")
            .arg(differing));
    QList<qint64>& ids = entry.changed[kLines];
    for (size_t i = 0; i < r->rowCount(); ++i)
        ids << r->value(i, 0).toLongLong();
    if (ids.isEmpty()) return 0;
    int changed = 0;
    journal::keepWhole(conn, entry, [&] {
        conn.exec(QStringLiteral("UPDATE mktet JOIN mszkifej ON mszkifej.KOD = mktet.KOD SET mktet.DATUM = "
                                 "mszkifej.DATUM WHERE %1")
                      .arg(differing));
        // Read inside the callback, right after the update, before another statement can replace
        // the count.
        changed = int(conn.affectedRows());
    });
    return changed;
}

// Rebuilds the lines of document kod from its recipe, scaled to its portions, as a Modify change.
// change is assigned only after the last check, so on false it is as the caller passed it and
// error holds the reason.
bool recipeRefill(db::Connection& conn, const QString& kod, const QString& month, DocumentChange& change,
                  QString& error) {
    auto head = conn.select(
        QStringLiteral("SELECT KOD, RECEPT, ADAGSZAM FROM mszkifej WHERE KOD = ? ORDER BY id"), {kod});
    QString recept;
    double portions = 0;
    bool found = false;
    // The database comparison may be looser than hu::sameKey, so each candidate is checked again
    // and the first match by id is used.
    for (size_t i = 0; i < head->rowCount() && !found; ++i)
        if (hu::sameKey(head->value(i, 0).toString(), kod)) {
            found = true;
            recept = head->value(i, 1).toString();
            portions = head->value(i, 2).toDouble();
        }
    if (!found) {
        error = QStringLiteral("A(z) %1 számú bizonylat nem található.").arg(kod);
        return false;
    }
    auto recipe = conn.select(QStringLiteral("SELECT KOD, ADAGSZAM FROM receptfej WHERE KOD = ? ORDER BY id"),
                              {recept});
    // -1 means that no recipe was found; 0 cannot serve for that, as a row may hold 0 or an empty
    // ADAGSZAM.
    double recipePortions = -1;
    for (size_t i = 0; i < recipe->rowCount(); ++i)
        if (hu::sameKey(recipe->value(i, 0).toString(), recept)) {
            recipePortions = recipe->value(i, 1).toDouble();
            break;
        }
    if (recept.trimmed().isEmpty() || recipePortions < 0) {
        error = QStringLiteral("A bizonylat receptje (%1) nem található a receptek között.")
                    .arg(recept.trimmed());
        return false;
    }
    auto lines =
        conn.select(QStringLiteral("SELECT KOD, CIKKSZAM, NEV, MEGYSEG, ITJ, AFA, KESZLET, HULLADEK FROM "
                                   "recepttet WHERE KOD = ? ORDER BY id"),
                    {recept});
    QStringList codes;
    for (size_t i = 0; i < lines->rowCount(); ++i)
        codes << lines->value(i, 1).toString();
    const Articles articles = Articles::load(conn, codes, month);
    const double factor = recipeFactor(portions, recipePortions);
    change = DocumentChange();
    change.kind = DocKind::Issue;
    change.op = DocumentChange::Op::Modify;
    change.kod = kod;
    Totals totals;
    for (size_t i = 0; i < lines->rowCount(); ++i) {
        if (!hu::sameKey(lines->value(i, 0).toString(), recept)) continue;
        const QString code = lines->value(i, 1).toString();
        const Article* a = articles.find(code);
        const double q = roundCents(lines->value(i, 6).toDouble() * factor);
        const double waste = lines->value(i, 7).toDouble();
        // An article that was not found leaves its line in the document at price 0 and out of the
        // totals.
        const double price = a ? a->egysegar : 0;
        const double afa = lines->value(i, 5).toDouble();
        // The nutrients use the waste returned by appliedWaste, while SZAZALEK1 stores the
        // recipe's own figure.
        const Nutrients n = lineNutrients(a, q, appliedWaste(waste, a));
        Values v{{QStringLiteral("CIKKSZAM"), code},
                 {QStringLiteral("NEV"), lines->value(i, 2)},
                 {QStringLiteral("MEGYSEG"), lines->value(i, 3)},
                 {QStringLiteral("ITJ"), lines->value(i, 4)},
                 {QStringLiteral("AFA"), afa},
                 {QStringLiteral("KESZLET"), q},
                 {QStringLiteral("EGYSEGAR"), price},
                 {QStringLiteral("SZAZALEK1"), waste}};
        for (int k = 0; k < kNutrients; ++k)
            v.insert(nutrientColumns()[size_t(k)], n[size_t(k)]);
        if (a) totals.add(q, price, afa, n);
        change.lines.push_back(std::move(v));
    }
    change.head = {{QStringLiteral("SZAMLFT"), totals.value}, {QStringLiteral("AFA_ERTEK"), totals.vat}};
    for (int k = 0; k < kNutrients; ++k)
        change.head.insert(nutrientColumns()[size_t(k)], totals.nutrients[size_t(k)]);
    return true;
}

// Returns true only when this call closed the document; a number not found and one already closed
// both give false.
bool closeDocument(db::Connection& conn, const QString& kod) {
    auto r =
        conn.select(QStringLiteral("SELECT id, KOD, LEZARVA FROM mszkifej WHERE KOD = ? ORDER BY id"), {kod});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (!hu::sameKey(r->value(i, 1).toString(), kod)) continue;
        if (r->value(i, 2).toString() == QLatin1String("L")) return false;
        // Updating by id limits the change to the row checked above, even if other rows match the
        // number.
        conn.exec(QStringLiteral("UPDATE mszkifej SET LEZARVA = 'L' WHERE id = ?"), {r->value(i, 0)});
        return true;
    }
    return false;
}

} // namespace stock::issue
