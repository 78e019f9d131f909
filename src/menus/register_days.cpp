/*
 * Moves a day's menu lines between etlaptet and an in-memory work table, and keeps the day
 * register in etlapok numbered and summed. For an edit, the work table is defined first, then
 * filled by loadDayLines, stamped by finishWorkRows or prepareCopyRows, and stored by
 * writeDayLines, which swaps old rows for new ones by id. Renumbering and recalculation work
 * directly on the server instead: each collects the ids it will change under a table lock and runs
 * its updates through the journal. Database access goes through the database thread, and a null
 * work number means the whole day.
 */
#include "menus/register_days.h"

#include "common/journal.h"
#include "data/schema.h"
#include "master/articles_error.h"
#include "master/serial_codes.h"
#include "menus/menu_save.h"
#include "menus/menu_sql.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace menus {

namespace {

using db::FieldType;

const QString kLines = QStringLiteral("etlaptet");
const QString kHeads = QStringLiteral("etlapok");

// The editor's own fields, in its order; the line columns not named here
// follow them.
struct WorkField {
    // The size matters for strings only; the other types carry 0.
    const char* name;
    FieldType type;
    int size;
};
// A name listed here takes its type and size from this list, not from the server. The names differ
// in case, so lookups against the server's columns have to ignore case.
const WorkField kEditorFields[] = {
    {"NEV", FieldType::String, 50},        {"SORSZAM", FieldType::String, 5},
    {"KESZLET", FieldType::Float, 0},      {"BESZAR", FieldType::Float, 0},
    {"EGYSEGAR", FieldType::Float, 0},     {"DATUM", FieldType::Date, 0},
    {"MEGYSEG", FieldType::String, 5},     {"ERTEK", FieldType::Float, 0},
    {"SZURO", FieldType::Boolean, 0},      {"RAKTARSZAM", FieldType::String, 5},
    {"IDOKOD", FieldType::String, 6},      {"ssz", FieldType::Integer, 0},
    {"nevugrato", FieldType::String, 1},   {"itjugrato", FieldType::String, 1},
    {"ZSIR", FieldType::Float, 0},         {"KOLESZTERI", FieldType::Float, 0},
    {"ENERGIA", FieldType::Float, 0},      {"FEHERJE", FieldType::Float, 0},
    {"SZENHIDRAT", FieldType::Float, 0},   {"RECEPTKOD", FieldType::String, 5},
    {"ETKNAPSZAK", FieldType::String, 10}, {"KOD", FieldType::String, 10},
    {"MUNKASZAM", FieldType::String, 11},  {"BIZSZAM", FieldType::String, 8},
};

// The stored line columns (without id), as the server declares them.
QStringList menuLineColumns(db::Connection& conn) {
    // The id is left out so that an insert built from these columns lets the server number the new
    // rows. A reader that needs the id selects it separately, in front of them.
    QStringList out;
    for (const db::ColumnInfo& c : conn.columns(kLines))
        if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) out << c.name;
    return out;
}

int columnOf(const QStringList& cols, const char* name) {
    for (int i = 0; i < int(cols.size()); ++i)
        if (cols[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
    // Callers have to test for -1 before using the result as an index.
    return -1;
}

// Lines belong together by the first three characters of the work number; a shorter number is
// taken whole.
QString workPrefix(const QString& workNumber) {
    return workNumber.left(3);
}

} // namespace

// A blank munkaszam belongs to no work number, not even to a blank one. Otherwise only the
// prefixes are compared: "ABC01" and "ABC99" count as the same, "ABD01" does not.
bool ofWorkNumber(const QString& munkaszam, const QString& workNumber) {
    if (munkaszam.trimmed().isEmpty()) return false;
    return hu::sameKey(workPrefix(munkaszam), workPrefix(workNumber));
}

QString nextDayKey(db::Connection& conn) {
    // Keys of days never saved may remain on lines: they are passed over too.
    const auto rows = db::DbThread::instance().call([&] {
        // Keys that contain a dot are left out on both sides, so only the undotted ones take part
        // in the numbering. UNION also drops a key found in both tables.
        return conn.select(QStringLiteral("SELECT KOD FROM etlapok WHERE KOD NOT LIKE '%.%' UNION "
                                          "SELECT DISTINCT KOD FROM etlaptet WHERE KOD NOT LIKE '%.%'"));
    });
    QStringList codes;
    for (size_t r = 0; r < rows->rowCount(); ++r)
        codes << rows->value(r, 0).toString();
    // An empty result means that the next number would need more than 5 digits. It becomes a
    // refusal for the user rather than a longer key.
    const auto next = articles::nextSerialCode(codes, 5);
    if (!next)
        throw articles::Refused(
            QStringLiteral("Elfogytak a napok sorszámai: a következő nem fér el 5 jegyen."));
    return *next;
}

// Gives the value as the declared column would hold it, with halves going to the even digit. For
// DECIMAL(10,2) the scale is 100: 0.125 becomes 12.5, then 12, then 0.12, while 0.375 becomes
// 37.5, then 38, then 0.38. A column that is not declared, or not declared as DECIMAL with a
// scale, returns the value unchanged.
double roundToColumn(const QString& table, const QString& column, double value) {
    static const QRegularExpression decimal(QStringLiteral("^DECIMAL\\(\\d+,(\\d+)\\)$"));
    for (const schema::ColumnDef& c : schema::declaredColumns(table)) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0) continue;
        const auto m = decimal.match(c.sqlType);
        if (!m.hasMatch()) return value;
        const double scale = std::pow(10.0, m.captured(1).toInt());
        return hu::roundHalfEven(value * scale) / scale;
    }
    return value;
}

// Builds the field list in two passes: the editor's fields first, then the server columns not yet
// named. The names are compared in upper case, so a column that differs from an editor field only
// by case is not added a second time.
void defineWorkTable(db::Connection& conn, db::MemTable& work) {
    QSet<QString> named;
    for (const WorkField& f : kEditorFields) {
        work.addField(QLatin1String(f.name), f.type, f.size);
        named.insert(QString::fromLatin1(f.name).toUpper());
    }
    for (const db::ColumnInfo& c : conn.columns(kLines)) {
        if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 || named.contains(c.name.toUpper()))
            continue;
        work.addField(c.name, c.type, c.type == FieldType::String ? c.size : 0);
    }
}

// Fills the work table with the stored lines of one day and returns the ids of exactly the rows
// taken. Those ids are what writeDayLines can be given as the rows to replace, so a line skipped
// here is not deleted there. The rows come in id order, and earlier contents of the work table are
// dropped.
StoredDay loadDayLines(db::Connection& conn, db::MemTable& work, const QString& dayKey,
                       const QString& workNumber) {
    StoredDay day;
    const QStringList cols = menuLineColumns(conn);
    QStringList quoted;
    for (const QString& c : cols)
        quoted << db::Connection::quoteIdent(c);
    QString sql =
        QStringLiteral("SELECT id, %1 FROM etlaptet WHERE KOD = ?").arg(quoted.join(QStringLiteral(", ")));
    QVariantList params{dayKey};
    // isNull and not isEmpty decides here: a null work number loads the whole day, while an empty
    // but non-null one still filters.
    if (!workNumber.isNull()) {
        sql += QStringLiteral(" AND LEFT(MUNKASZAM, 3) = ?");
        params << workPrefix(workNumber);
    }
    sql += QStringLiteral(" ORDER BY id");
    const auto rows = db::DbThread::instance().call([&] { return conn.select(sql, params); });

    if (!work.isActive()) work.open();
    work.emptyTable();
    // target holds the work field for each server column, or a negative index where the work table
    // has none; such values are skipped in the copy below.
    std::vector<int> target;
    for (const QString& c : cols)
        target.push_back(work.fieldIndex(c));
    const int kodCol = columnOf(cols, "KOD");
    const int msCol = columnOf(cols, "MUNKASZAM");
    const int ssz = work.fieldIndex(QStringLiteral("ssz"));
    int n = 0;
    work.disableControls();
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        // The server's comparison folds accents; the key must match whole.
        if (kodCol >= 0 && !hu::sameKey(rows->value(r, 1 + kodCol).toString(), dayKey)) continue;
        // The same repeated check for the work number: LEFT(...) = ? lets the server's comparison
        // decide, while ofWorkNumber applies the rule that rowsToWrite uses too. Loading and
        // writing therefore agree on which lines belong to the work number.
        if (!workNumber.isNull() && msCol >= 0 &&
            !ofWorkNumber(rows->value(r, 1 + msCol).toString(), workNumber))
            continue;
        day.ids.push_back(rows->value(r, 0).toLongLong());
        work.append();
        for (int c = 0; c < int(cols.size()); ++c)
            if (target[size_t(c)] >= 0) work.setValue(target[size_t(c)], rows->value(r, 1 + c));
        // ssz is set after the copy, so the running number wins over anything stored. It counts
        // the accepted rows only and thus has no gaps: 1, 2, 3.
        work.setValue(ssz, ++n);
        work.post();
    }
    work.enableControls();
    work.first();
    return day;
}

// Drops the rows without a quantity and stamps the others with the day's key and date. It ends on
// the first row, and an invalid date is stored as null.
void finishWorkRows(db::MemTable& work, const QString& dayKey, const QDate& date) {
    work.checkBrowseMode();
    const int keszlet = work.fieldIndex(QStringLiteral("KESZLET"));
    const int kod = work.fieldIndex(QStringLiteral("KOD"));
    const int datum = work.fieldIndex(QStringLiteral("DATUM"));
    work.disableControls();
    work.first();
    while (!work.eof()) {
        // A null or empty KESZLET also reads as 0, so such rows go too.
        if (work.value(keszlet).toDouble() == 0) {
            work.deleteRecord();
            // No next() here: the loop counts on the deletion leaving the cursor on the row that
            // followed. Stepping on as well would pass over that row unchecked.
            continue;
        }
        work.edit();
        work.setValue(kod, dayKey);
        work.setValue(datum, date.isValid() ? QVariant(date) : QVariant());
        work.post();
        work.next();
    }
    work.enableControls();
    work.first();
}

namespace {

// The work rows a rewrite writes, in row order.
std::vector<int> rowsToWrite(db::MemTable& work, const QString& workNumber) {
    // Returns row positions, not ids, so the result holds only as long as no row is added to or
    // removed from the work table.
    const int ms = work.fieldIndex(QStringLiteral("MUNKASZAM"));
    std::vector<int> rows;
    for (int r = 0; r < work.recordCount(); ++r)
        if (workNumber.isNull() || ofWorkNumber(work.rowValue(r, ms).toString(), workNumber))
            rows.push_back(r);
    return rows;
}

} // namespace

// Counts by the same selection that writeDayLines uses, so the two cannot disagree. With 0 rows,
// writeDayLines inserts nothing and only deletes the replaced ids.
int writableRows(db::MemTable& work, const QString& workNumber) {
    return int(rowsToWrite(work, workNumber).size());
}

// Stores the chosen work rows as new lines and removes the replaced ones. Deletion goes by id and
// not by day key, because the fresh lines can carry the same key as the old ones and would
// otherwise be deleted with them.
void writeDayLines(db::Connection& conn, db::MemTable& work, const std::vector<qint64>& replaced,
                   const QString& workNumber) {
    work.checkBrowseMode();
    const QStringList cols = menuLineColumns(conn);
    // source and written grow together: the n-th work field supplies the n-th column of the
    // insert. Columns without a work field are left out, and the server fills them with their
    // defaults.
    std::vector<int> source;
    QStringList written;
    for (const QString& c : cols) {
        const int i = work.fieldIndex(c);
        if (i < 0) continue;
        source.push_back(i);
        written << db::Connection::quoteIdent(c);
    }
    const std::vector<int> rows = rowsToWrite(work, workNumber);

    const QString rowMarks = QLatin1Char('(') + placeholders(qsizetype(source.size())) + QLatin1Char(')');
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {kLines});
        // The new lines first: a failure leaves the stored day as it was.
        constexpr size_t kSlice = 200;
        // One statement carries at most 200 rows, which bounds its length and its number of
        // parameters: 450 rows go out as 200, 200 and 50. The parameters are added row by row in
        // the order of source, as the marks expect them.
        for (size_t from = 0; from < rows.size(); from += kSlice) {
            const size_t to = std::min(rows.size(), from + kSlice);
            QStringList marks;
            QVariantList params;
            for (size_t k = from; k < to; ++k) {
                marks << rowMarks;
                for (int f : source)
                    params << work.rowValue(rows[k], f);
            }
            conn.exec(QStringLiteral("INSERT INTO etlaptet (%1) VALUES %2")
                          .arg(written.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      params);
        }
        // The ids are sliced in the same way. An empty list skips the loop, so no DELETE with an
        // empty IN () is sent.
        for (size_t from = 0; from < replaced.size(); from += kSlice) {
            const size_t to = std::min(replaced.size(), from + kSlice);
            QVariantList ids;
            for (size_t k = from; k < to; ++k)
                ids << replaced[k];
            conn.exec(QStringLiteral("DELETE FROM etlaptet WHERE id IN (%1)").arg(placeholders(ids.size())),
                      ids);
        }
    });
}

// Returns the reason why a day cannot be the target of a copy, or an empty string when it can. A
// missing date is refused before any query.
QString copyRefusal(db::Connection& conn, const QDate& target) {
    if (!target.isValid() || target == hu::zeroDate())
        return QStringLiteral("Nincs megadva a nap dátuma: a másolás nem készült el.");
    const QString key = hu::dayKey(target);
    const auto found = db::DbThread::instance().call([&] {
        // The lines are searched as well as the heads, because lines can exist under a key that
        // has no head. Either one makes the day taken.
        return conn.select(QStringLiteral("SELECT KOD FROM etlapok WHERE KOD = ? UNION ALL "
                                          "SELECT KOD FROM etlaptet WHERE KOD = ?"),
                           {key, key});
    });
    // The server's comparison is looser than the key rule, so a returned row counts only when
    // sameKey confirms it.
    for (size_t r = 0; r < found->rowCount(); ++r)
        if (hu::sameKey(found->value(r, 0).toString(), key))
            return QStringLiteral("A(z) %1 napra már van étlap: a másolás nem készült el.").arg(key);
    return QString();
}

// Rows for a copied day get the new key and date from finishWorkRows, which also drops those with
// quantity 0. BIZSZAM is then cleared, so a copy does not carry the value of the line it came
// from.
void prepareCopyRows(db::MemTable& work, const QString& dayKey, const QDate& date) {
    finishWorkRows(work, dayKey, date);
    const int bizszam = work.fieldIndex(QStringLiteral("BIZSZAM"));
    work.disableControls();
    for (work.first(); !work.eof(); work.next()) {
        work.edit();
        work.setValue(bizszam, QString());
        work.post();
    }
    work.enableControls();
    work.first();
}

// Numbers the day heads in ETKNAPSZAK by their key order, starting at 1. The heads are read under
// the lock, so the order and the ids still hold when the update runs.
void renumberDays(db::Connection& conn) {
    db::DbThread::instance().call([&] {
        journal::Entry entry;
        entry.what = QStringLiteral("Étlapok sorszámozása");
        entry.during = QStringLiteral("az étlapok sorszámozása");
        entry.undone = QStringLiteral(
            "a sorszámozás nem történt meg, az étlapok a sorszámozás előtti állapotukban vannak");
        entry.tables = {kHeads, journal::kTable};
        db::TableLock lock(conn, entry.tables);
        const auto heads = conn.select(QStringLiteral("SELECT id, KOD, ETKNAPSZAK FROM etlapok"));
        // Each entry pairs the folded key with its row in heads, so sorting moves small pairs and
        // the stored values are reached through the row number.
        std::vector<std::pair<QString, size_t>> order;
        order.reserve(heads->rowCount());
        for (size_t r = 0; r < heads->rowCount(); ++r)
            order.emplace_back(hu::foldCase(heads->value(r, 1).toString()), r);
        // The register's key order; heads of the same key in stored order.
        std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            // Equal keys fall back to the id, which makes the numbering repeatable from run to
            // run.
            return a.first != b.first
                       ? a.first < b.first
                       : heads->value(a.second, 0).toLongLong() < heads->value(b.second, 0).toLongLong();
        });
        // Only the heads whose number changes are written.
        QStringList marks;
        QVariantList params;
        // A reference into the entry: the ids added in the loop below are at once the ones the
        // journal entry names.
        QList<qint64>& changed = entry.changed[kHeads];
        for (size_t k = 0; k < order.size(); ++k) {
            const size_t r = order[k].second;
            // Ten digits with leading zeros, so that text order equals number order: k = 0 gives
            // "0000000001" and k = 41 gives "0000000042".
            const QString number = QStringLiteral("%1").arg(qint64(k + 1), 10, 10, QLatin1Char('0'));
            // A null ETKNAPSZAK is written in any case, and so is a number stored without its
            // leading zeros, as the texts must be equal.
            if (heads->raw(r, 2) && heads->value(r, 2).toString() == number) continue;
            changed << heads->value(r, 0).toLongLong();
            marks << QStringLiteral("(?, ?)");
            params << heads->value(r, 0) << number;
        }
        // With nothing to change, neither the temporary table nor a journal run is needed; leaving
        // the lambda releases the lock.
        if (changed.isEmpty()) return;
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS tmp_sorszam"));
        conn.exec(QStringLiteral("CREATE TEMPORARY TABLE tmp_sorszam (id INT PRIMARY KEY, n CHAR(10))"));
        constexpr qsizetype kSlice = 500;
        // Every mark has two parameters, hence the doubled offsets: with 1200 changes the third
        // slice starts at mark 1000 and parameter 2000. mid() stops at the end of the list by
        // itself.
        for (qsizetype from = 0; from < marks.size(); from += kSlice)
            conn.exec(QStringLiteral("INSERT INTO tmp_sorszam VALUES %1")
                          .arg(marks.mid(from, kSlice).join(QStringLiteral(", "))),
                      params.mid(2 * from, 2 * kSlice));
        // The numbers already wait in the temporary table, so a single UPDATE is all that runs
        // inside the journal's part.
        journal::keepWhole(conn, entry, [&] {
            conn.exec(QStringLiteral("UPDATE etlapok JOIN tmp_sorszam ON tmp_sorszam.id = etlapok.id "
                                     "SET etlapok.ETKNAPSZAK = tmp_sorszam.n"));
        });
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE tmp_sorszam"));
    });
}

// The list of lines without a recipe is added only when there is one, each on its own row.
QString RefreshResult::message() const {
    QString text = QStringLiteral("A számitás befejeződött.");
    if (!missing.isEmpty())
        text += QStringLiteral(
                    "\nEzeknek a soroknak a receptje nincs a receptek között, változatlanok maradtak:\n") +
                missing.join(QLatin1Char('\n'));
    return text;
}

namespace {

// A line's values from its recipe: line column, recipe column.
const std::pair<const char*, const char*> kCopiedFromRecipe[] = {{"ENERGIA", "ENERGIA"},
                                                                 {"ZSIR", "ZSIR"},
                                                                 {"KOLESZTERI", "KOLESZTERI"},
                                                                 {"SZENHIDRAT", "SZENHIDRAT"},
                                                                 {"FEHERJE", "FEHERJE"},
                                                                 {"CUKOR", "CUKOR"},
                                                                 {"SO", "SO"},
                                                                 {"TELE_ZSIR", "TELE_ZSIR"},
                                                                 {"TRAN_ZSIR", "TRAN_ZSIR"},
                                                                 {"T1", "T3"},
                                                                 {"T2", "T2"},
                                                                 {"EGYSEGAR", "EGYSEGAR"},
                                                                 {"ALER1", "ALER1"},
                                                                 {"ALER2", "ALER2"},
                                                                 {"ALER3", "ALER3"},
                                                                 {"ALER4", "ALER4"},
                                                                 {"ALER5", "ALER5"},
                                                                 {"ALER6", "ALER6"},
                                                                 {"ALER7", "ALER7"},
                                                                 {"ALER8", "ALER8"},
                                                                 {"ALER9", "ALER9"}};

// The statements' parts made of the copied columns.
struct RecipeCopy {
    // The three lists come from the same table of pairs, so a pair added there is written,
    // compared and read alike. The totals in sumDayTotals have their own column list and do not
    // follow it.
    QStringList sets;          // etlaptet.X = menu_receptek.Y
    QStringList same;          // etlaptet.X <=> menu_receptek.Y
    QStringList recipeColumns; // the recipe columns read, with the code
};

// The pair T1, T3 gives "etlaptet.T1 = menu_receptek.T3" in sets, the same with <=> in same, and
// "r.T3" in recipeColumns.
RecipeCopy recipeCopy() {
    RecipeCopy c;
    c.recipeColumns << QStringLiteral("r.KOD");
    for (const auto& [line, recipe] : kCopiedFromRecipe) {
        c.sets << QStringLiteral("etlaptet.%1 = menu_receptek.%2")
                      .arg(QLatin1String(line), QLatin1String(recipe));
        c.same << QStringLiteral("etlaptet.%1 <=> menu_receptek.%2")
                      .arg(QLatin1String(line), QLatin1String(recipe));
        // A recipe column that feeds two line columns may be read only once, since a table cannot
        // be created with the same column name twice.
        if (!c.recipeColumns.contains(QStringLiteral("r.") + QLatin1String(recipe)))
            c.recipeColumns << QStringLiteral("r.") + QLatin1String(recipe);
    }
    return c;
}

// The lines of the range whose recipe code names no recipe: code, recipe, name.
QStringList linesWithoutRecipe(db::Connection& conn, const QString& range, const QString& fromKey) {
    // The range starts with the bare column name, so the alias can be put in front of it: "l.KOD =
    // ?". Lines with an empty or null RECEPTKOD are not reported, as neither passes the <> ''
    // test.
    const auto missing = conn.select(
        QStringLiteral(
            "SELECT l.KOD, l.RECEPTKOD, l.NEV FROM etlaptet l WHERE l.%1 AND l.RECEPTKOD <> '' "
            "AND NOT EXISTS (SELECT 1 FROM receptfej r WHERE r.KOD = l.RECEPTKOD) ORDER BY l.KOD, l.id")
            .arg(range),
        {fromKey});
    QStringList out;
    for (size_t r = 0; r < missing->rowCount(); ++r)
        out << QStringLiteral("%1  %2  %3")
                   .arg(missing->value(r, 0).toString().trimmed(), missing->value(r, 1).toString().trimmed(),
                        missing->value(r, 2).toString().trimmed());
    return out;
}

// The first recipe head of a code in stored order gives the values; read before the lock.
void readMenuRecipes(db::Connection& conn, const QStringList& recipeColumns) {
    // The table lives as long as the connection, so one left by a run that stopped early is
    // removed first. The key on KOD serves the joins that look recipes up by code.
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS menu_receptek"));
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE menu_receptek (KEY (KOD)) ENGINE=MEMORY SELECT %1 FROM "
                             "receptfej r JOIN (SELECT KOD, MIN(id) AS id FROM receptfej GROUP BY KOD) f ON "
                             "f.id = r.id")
                  .arg(recipeColumns.join(QStringLiteral(", "))));
}

journal::Entry refreshEntry(const QString& fromKey, bool onlyThisDay) {
    journal::Entry entry;
    entry.what = onlyThisDay ? QStringLiteral("Étlap tápanyag-értékeinek számítása (%1)").arg(fromKey)
                             : QStringLiteral("Étlapok tápanyag-értékeinek számítása (%1-tól)").arg(fromKey);
    entry.during = QStringLiteral("az étlapok tápanyag-értékeinek számítása");
    entry.undone =
        QStringLiteral("a számítás nem történt meg, az étlapok a számítás előtti állapotukban vannak");
    // receptfej is not listed: the recipe values are already in the temporary table when the lock
    // is taken.
    entry.tables = {kLines, kHeads, journal::kTable};
    return entry;
}

// The day totals of the range's heads, summed from their lines.
void sumDayTotals(db::Connection& conn, const QString& range, const QString& fromKey) {
    // Every %1 receives the same range, once bare inside the sum and once prefixed for etlapok, so
    // the key is bound twice. The LEFT JOIN keeps heads without lines, and COALESCE gives them 0
    // instead of null. The head's egysegar is the day's cost, price times quantity: lines of 200 ×
    // 3 and 50 × 10 give 1100.
    conn.exec(
        QStringLiteral("UPDATE etlapok LEFT JOIN (SELECT KOD, SUM(ENERGIA) e, SUM(ZSIR) z, SUM(KOLESZTERI) "
                       "k, "
                       "SUM(SZENHIDRAT) sz, SUM(FEHERJE) f, SUM(CUKOR) c, SUM(SO) so, SUM(TELE_ZSIR) tz, "
                       "SUM(TRAN_ZSIR) trz, SUM(T1) t1, SUM(T2) t2, SUM(EGYSEGAR * KESZLET) v FROM etlaptet "
                       "WHERE %1 GROUP BY KOD) s ON s.KOD = etlapok.KOD "
                       "SET etlapok.ENERGIA = COALESCE(s.e, 0), etlapok.ZSIR = COALESCE(s.z, 0), "
                       "etlapok.KOLESZTERI = COALESCE(s.k, 0), etlapok.SZENHIDRAT = COALESCE(s.sz, 0), "
                       "etlapok.FEHERJE = COALESCE(s.f, 0), etlapok.CUKOR = COALESCE(s.c, 0), "
                       "etlapok.SO = COALESCE(s.so, 0), etlapok.TELE_ZSIR = COALESCE(s.tz, 0), "
                       "etlapok.TRAN_ZSIR = COALESCE(s.trz, 0), etlapok.T1 = COALESCE(s.t1, 0), "
                       "etlapok.T2 = COALESCE(s.t2, 0), etlapok.egysegar = COALESCE(s.v, 0) "
                       "WHERE etlapok.%1")
            .arg(range),
        {fromKey, fromKey});
}

// Lines first, then the day totals from them; kept whole by the journal.
void writeRefreshedDays(db::Connection& conn, const RecipeCopy& copy, const QString& range,
                        const QString& fromKey, bool onlyThisDay, RefreshResult& result) {
    journal::Entry entry = refreshEntry(fromKey, onlyThisDay);
    db::TableLock lock(conn, entry.tables);
    // The text ends inside a WHERE clause, so the select below can go on with AND.
    const QString join =
        QStringLiteral(
            "etlaptet JOIN menu_receptek ON menu_receptek.KOD = etlaptet.RECEPTKOD WHERE etlaptet.%1")
            .arg(range);
    // Collects the lines that will really change, which must happen before the update makes both
    // sides equal. <=> treats two nulls as equal and a null against a value as different; with a
    // plain = such a line would be missed.
    auto lines = conn.select(QStringLiteral("SELECT etlaptet.id FROM %1 AND NOT (%2)")
                                 .arg(join, copy.same.join(QStringLiteral(" AND "))),
                             {fromKey});
    for (size_t r = 0; r < lines->rowCount(); ++r)
        entry.changed[kLines] << lines->value(r, 0).toLongLong();
    entry.changed[kHeads] = journal::idsWhere(conn, kHeads, range, {fromKey});
    // Counts all heads in the range, also those whose totals stay the same.
    result.days = int(entry.changed[kHeads].size());
    journal::keepWhole(conn, entry, [&] {
        conn.exec(QStringLiteral("UPDATE etlaptet JOIN menu_receptek ON menu_receptek.KOD = "
                                 "etlaptet.RECEPTKOD SET %1 WHERE etlaptet.%2")
                      .arg(copy.sets.join(QStringLiteral(", ")), range),
                  {fromKey});
        // Has to be read directly after the line update, as the totals' own UPDATE would replace
        // the count.
        result.lines = int(conn.affectedRows());
        sumDayTotals(conn, range, fromKey);
    });
}

} // namespace

// Recalculates one day, or all days whose key is at or after fromKey in the server's order. Lines
// whose recipe is missing are listed, keep their values because the join passes them over, and
// still count in the day totals.
RefreshResult refreshDays(db::Connection& conn, const QString& fromKey, bool onlyThisDay) {
    RefreshResult result;
    const QString range = onlyThisDay ? QStringLiteral("KOD = ?") : QStringLiteral("KOD >= ?");
    const RecipeCopy copy = recipeCopy();
    // One call holds all the steps, since the temporary recipe table made in the second is read in
    // the third and exists only on this connection.
    db::DbThread::instance().call([&] {
        result.missing = linesWithoutRecipe(conn, range, fromKey);
        readMenuRecipes(conn, copy.recipeColumns);
        writeRefreshedDays(conn, copy, range, fromKey, onlyThisDay, result);
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS menu_receptek"));
    });
    return result;
}

} // namespace menus
