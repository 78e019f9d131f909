/*
 * Rescales the stored amounts and unit prices of one article when its unit changes. rescaledTables
 * lists what to touch, prepare turns each entry into an UPDATE's assignments, parameters and row
 * ids, and changeArticleUnit checks the request, prepares all tables, then locks them and writes
 * inside one journal entry. Values are scaled in place, so the work must happen exactly once and
 * completely: a second run with factor 1000 would scale by a million in total.
 */
#include "master/unit_change.h"

#include "common/journal.h"
#include "master/articles_error.h"
#include "master/exact_keys.h"
#include "platform/base/huformat.h"

#include <QSet>

#include <cmath>
#include <vector>

namespace articles {

namespace {

// A table that holds amounts of an article: the column of its code, of its
// unit, of its amounts counted in the unit and of its amounts given for one unit.
struct Rescaled {
    const char* table;
    const char* code;
    const char* unit; // nullptr: the table keeps no unit
    // Multiplied by the factor.
    std::vector<const char*> quantities;
    // Divided by the factor, so quantity times price stays the same: with factor 1000, 2 at 500
    // becomes 2000 at 0.5, and both make 1000.
    std::vector<const char*> perUnit;
    // The member of UnitChangeResult that the table's row count is added to; several tables may
    // share one.
    int UnitChangeResult::*counter;
};

// The list is built once and lives until the program ends, which lets Rewrite keep plain pointers
// into it. Name each table only once: the journal's row ids are stored by table name, so a second
// entry would replace the first one's ids.
const std::vector<Rescaled>& rescaledTables() {
    // Values (ERTEK, OERTEK, GERTEK) and the nutrients of a quantity stay: they
    // belong to an amount, which a new unit does not change.
    static const std::vector<Rescaled> tables = {
        {"cikktorzs",
         "KOD",
         "MEGYSEG",
         {"KESZLET", "OKESZLET", "MINKESZLET", "MAXKESZLET", "KIAD_ME"},
         {"EGYSEGAR",   "BESZAR",    "UTBESZAR",   "EUTBESZAR", "MAXBESZAR", "EMAXBESZAR",
          "ELADAR",     "KALORIA",   "KALORIA_KK", "ZSIR",      "TELE_ZSIR", "TRAN_ZSIR",
          "KOLESZTERI", "FEHERJE",   "SZENHIDRAT", "CUKOR",     "SO",        "ROST",
          "PHA",        "T1",        "T2",         "T3",        "VITAMIN_A", "VITAMIN_B",
          "VITAMIN_C",  "VITAMIN_D", "VITAMIN_E",  "VITAMIN_K", "SZAM"},
         &UnitChangeResult::articles},
        // Recipe lines carry the quantity and the article's unit prices.
        {"recepttet",
         "CIKKSZAM",
         "MEGYSEG",
         {"KESZLET"},
         {"EGYSEGAR", "BESZAR"},
         &UnitChangeResult::recipeLines},
        {"recepttet_oszlop",
         "CIKKSZAM",
         "MEGYSEG",
         {"KESZLET", "KESZLET01", "KESZLET02", "KESZLET03", "KESZLET04", "KESZLET05", "KESZLET06",
          "KESZLET07", "KESZLET08", "KESZLET09", "KESZLET10"},
         {"EGYSEGAR", "BESZAR"},
         &UnitChangeResult::columnRecipeLines},
        // What the stock regeneration, the price checks, the closing and the
        // stock lists read: left in the old unit, they would be summed with
        // the article's new one.
        {"lastrk", "CIKKSZAM", nullptr, {"KESZLET"}, {"EGYSEGAR"}, &UnitChangeResult::stockRows},
        {"kbtet", "CIKKSZAM", "MEGYSEG", {"KESZLET"}, {"BESZAR", "EGYSEGAR"}, &UnitChangeResult::stockRows},
        {"mktet", "CIKKSZAM", "MEGYSEG", {"KESZLET"}, {"BESZAR", "EGYSEGAR"}, &UnitChangeResult::stockRows},
        {"mktet_ossz",
         "CIKKSZAM",
         "MEGYSEG",
         {"KESZLET"},
         {"BESZAR", "EGYSEGAR"},
         &UnitChangeResult::stockRows},
        {"helytet", "CIKKSZAM", "MEGYSEG", {"KESZLET"}, {"BESZAR", "EGYSEGAR"}, &UnitChangeResult::stockRows},
        {"zkeszlet", "CIKKSZAM", "megyseg", {"KESZLET"}, {"EGYSEGAR"}, &UnitChangeResult::stockRows},
        {"leltar", "CIKKSZAM", nullptr, {"KESZLET", "LKESZLET"}, {"EGYSEGAR"}, &UnitChangeResult::stockRows},
        {"dr_tet",
         "CIKKSZAM",
         nullptr,
         {"KESZLET", "GKESZLET"},
         {"EGYSEGAR", "BESZAR", "ELADAR"},
         &UnitChangeResult::stockRows},
        {"hibatet", "CIKKSZAM", "MEGYSEG", {"KESZLET"}, {"BESZAR", "EGYSEGAR"}, &UnitChangeResult::stockRows},
        {"cikkmatrix_keszlet",
         "CIKKSZAM",
         nullptr,
         {"NYITO", "M111", "M251", "M231", "M131", "MSELEJT", "MATMIN", "MLELTAR", "M999", "ZARO", "SZ_ZARO",
          "ELTERES", "M231F", "M231A", "M231N", "M220"},
         {},
         &UnitChangeResult::stockRows},
    };
    return tables;
}

// One table's rewrite, prepared before anything is written.
struct Rewrite {
    // Points into the static list of rescaledTables.
    const Rescaled* spec = nullptr;
    QString table;
    QString assignments;
    // One value for each question mark in assignments, in the same order.
    QVariantList params;
    // Rows of the article; empty means that the table is left out altogether.
    std::vector<qint64> ids;
};

// Only reads. Whatever is appended to parts must append its parameter in the same step, or the
// values shift to the wrong columns.
Rewrite prepare(db::Connection& conn, const Rescaled& spec, const QString& code, const QString& unit,
                double f) {
    Rewrite w;
    w.spec = &spec;
    w.table = QString::fromLatin1(spec.table);
    QSet<QString> present;
    // Column names are compared in upper case, so "megyseg" in the list matches MEGYSEG. A listed
    // column that this database does not have is skipped instead of making the whole UPDATE fail.
    for (const auto& c : conn.columns(w.table))
        present.insert(c.name.toUpper());
    QStringList parts;
    // The unit is set only where the table keeps one; elsewhere the amounts alone are rescaled.
    if (spec.unit && present.contains(QString::fromLatin1(spec.unit).toUpper())) {
        parts << db::Connection::quoteIdent(QString::fromLatin1(spec.unit)) + QStringLiteral(" = ?");
        w.params << fitColumn(conn, w.table, QString::fromLatin1(spec.unit), unit);
    }
    auto scale = [&](const std::vector<const char*>& columns, const char* op) {
        for (const char* name : columns) {
            const QString c = QString::fromLatin1(name);
            if (!present.contains(c.toUpper())) continue;
            // Both %1 take the same column, which gives KESZLET = KESZLET * ? for a quantity and
            // EGYSEGAR = EGYSEGAR / ? for a price.
            parts << QStringLiteral("%1 = %1 %2 ?").arg(db::Connection::quoteIdent(c), QLatin1String(op));
            w.params << f;
        }
    };
    scale(spec.quantities, "*");
    scale(spec.perUnit, "/");
    w.assignments = parts.join(QStringLiteral(", "));
    // With nothing to assign the ids stay empty, and the caller drops the table.
    if (!w.assignments.isEmpty()) w.ids = rowsWithKey(conn, w.table, QString::fromLatin1(spec.code), code);
    return w;
}

} // namespace

// The factor is used as a multiplier and as a divisor, so zero, negative and non-finite numbers
// give nullopt, as does a text that is not a number.
std::optional<double> parseUnitFactor(const QString& text) {
    const auto v = hu::parseNumber(text);
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    return v;
}

// Every refusal is thrown before the lock and the journal entry, so a refused request leaves the
// data untouched. The factor is new units per old unit: from kg to g it is 1000.
UnitChangeResult changeArticleUnit(db::Connection& conn, const UnitChangeRequest& request,
                                   const std::function<void(const QString&)>& progress) {
    const QString code = request.articleCode.trimmed();
    if (code.isEmpty())
        throw Refused(QStringLiteral("Válassza ki az anyagot, amelynek az egységét cserélni kell."));
    const QString unit = request.newUnit.trimmed();
    if (unit.isEmpty()) throw Refused(QStringLiteral("Adja meg az új mennyiségi egységet."));
    const auto factor = parseUnitFactor(request.factorText);
    if (!factor)
        throw Refused(QStringLiteral("Hibás szorzó: \"%1\". A szorzó nullánál nagyobb szám legyen.")
                          .arg(request.factorText));
    // Without this check a code that is missing from the article master could still have its
    // recipe and stock lines rescaled.
    if (rowsWithKey(conn, QStringLiteral("cikktorzs"), QStringLiteral("KOD"), code).empty())
        throw Refused(QStringLiteral("Nincs ilyen cikkszám a cikktörzsben: %1").arg(code));

    // Every row to change is found before the first write.
    std::vector<Rewrite> rewrites;
    QStringList locked;
    for (const Rescaled& spec : rescaledTables()) {
        // A table that this database lacks is passed over, not treated as an error.
        if (!conn.tableExists(QString::fromLatin1(spec.table))) continue;
        // Progress is reported while the rows are being looked up, once for each existing table,
        // and not during the writes.
        if (progress) progress(code + QLatin1Char(' ') + QString::fromLatin1(spec.table));
        Rewrite w = prepare(conn, spec, code, unit, *factor);
        // Tables without a row of the article are neither locked nor journalled.
        if (w.ids.empty()) continue;
        locked << w.table;
        rewrites.push_back(std::move(w));
    }

    UnitChangeResult result;
    result.factor = *factor;
    // The journal's own table joins the list because the journal is used while the locks are held.
    locked << journal::kTable;
    // Taken after all preparation and held until the function returns, so it covers the writes and
    // the journal's work.
    TableLock lock(conn, locked);
    // Kept whole by the journal: a kill leaves every table in the old unit.
    journal::Entry entry;
    entry.what =
        QStringLiteral("Mennyiségi egység módosítása: %1 → %2 (%3)").arg(code, unit, request.factorText);
    entry.during = QStringLiteral("a mennyiségi egység módosítása");
    entry.undone = QStringLiteral(
        "a módosítás nem történt meg, az anyag és a tételei a módosítás előtti állapotukban vannak");
    // The same list as the locks, the journal's table included.
    entry.tables = locked;
    // Tells the journal which rows of each table are about to change; these have to be the very
    // ids that updateRows gets below.
    for (const Rewrite& w : rewrites)
        entry.changed[w.table] = QList<qint64>(w.ids.begin(), w.ids.end());
    // All tables are written inside this one call. An update moved outside it would lose the
    // journal's protection and could leave tables in different units after a kill.
    journal::keepWhole(conn, entry, [&] {
        for (const Rewrite& w : rewrites)
            updateRows(conn, w.table, w.assignments, w.params, w.ids);
    });
    // Counts the rows selected for the update, not the values that really differ. Tables with the
    // same counter add up: 3 rows in kbtet and 2 in mktet make 5 stockRows.
    for (const Rewrite& w : rewrites)
        result.*(w.spec->counter) += int(w.ids.size());
    return result;
}

} // namespace articles
