/*
 * Empties, prunes and corrects whole tables of a MySQL database, and also lists and removes files
 * and checks table and column names for browsing. The writing functions share one course: decide
 * which rows are concerned, describe the work in a journal::Entry, hold a db::TableLock on the
 * entry's tables, the journal table included, and hand the writes to keptWhole. Deletions fill
 * entry.finish with statements that can be repeated, so they go forward after a kill. Corrections
 * name their rows in entry.changed, or their table in entry.appended, and pass an undone text, so
 * they go back. The entry has to be filled before keptWhole is called, because the journal works
 * from it.
 */
#include "app/maintenance.h"

#include "common/alap.h"
#include "common/code_key.h"
#include "common/journal.h"
#include "common/stepped_delete.h"
#include "master/exact_keys.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace maintenance {

namespace {

// Throws at the first table that is not there. Callers run it before they take the lock or write,
// so a database without one of the tables is left as it was instead of being half emptied.
void requireTables(db::Connection& conn, const QStringList& tables) {
    for (const QString& t : tables)
        if (!conn.tableExists(t)) throw db::DbError(QStringLiteral("Hiányzik az adattábla: %1").arg(t));
}

// The deletions paste the year into their SQL unquoted, as a number to compare with, so it has to
// pass here first: "2020" does, "20" and "2020." do not.
bool isYear(const QString& text) {
    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    return year.match(text).hasMatch();
}

// The callback is optional: a Progress without one lets the work run with nothing painted.
void step(const Progress& p, const QString& text, int position, int maximum) {
    if (p.step) p.step(text, position, maximum);
}

// Work of many rows kept whole by the journal (common/journal.h): the caller
// holds the lock of entry.tables (the journal among them) and has named the
// rows it changes; a failure or a kill leaves them as they were, and the
// next start says so. Work to be finished (entry.finish) is finished by the
// next start instead.
void keptWhole(db::Connection& conn, journal::Entry& entry, const QString& what, const QString& during,
               const QString& undone, const std::function<void()>& writes) {
    // These three texts are set here for each piece of work; tables, changed, appended, finish and
    // finished are the caller's to fill beforehand. Work with finish statements passes an empty
    // undone text, since it is completed and not taken back.
    entry.what = what;
    entry.during = during;
    entry.undone = undone;
    journal::keepWhole(conn, entry, writes);
}

// Statements that empty the tables, safe to run again.
QStringList emptying(const QStringList& tables) {
    // A DELETE without a condition ends in the same empty table however many rows an interrupted
    // run had already removed, which is what lets the list serve as entry.finish.
    QStringList out;
    for (const QString& t : tables)
        out << QStringLiteral("DELETE FROM %1").arg(db::Connection::quoteIdent(t));
    return out;
}

// Runs the statements of work to be finished; the rows they changed.
int runFinishing(db::Connection& conn, const QStringList& statements) {
    // Runs in list order. Callers pass entry.finish itself, so the direct run and a finish by the
    // next start carry out the same statements.
    int changed = 0;
    for (const QString& sql : statements) {
        conn.exec(sql);
        changed += int(conn.affectedRows());
    }
    return changed;
}

// The journal entry keeps ids in a QList while articles::updateRows is given a vector, hence the
// copy.
std::vector<qint64> asVector(const QList<qint64>& ids) {
    return std::vector<qint64>(ids.cbegin(), ids.cend());
}

// Article code (whole key) to the row's values of the given columns.
QHash<QString, QStringList> articles(db::Connection& conn, const QStringList& columns) {
    // The values stand in the order of the columns asked for, so a caller that asks for NEV and
    // MEGYSEG reads them as at(0) and at(1).
    QHash<QString, QStringList> out;
    QStringList quoted;
    for (const QString& c : columns)
        quoted << db::Connection::quoteIdent(c);
    // KOD is selected first to build the key, which shifts the requested columns by one in the
    // result. ORDER BY id decides which article wins when two codes give the same key: the one
    // with the lowest id.
    auto r = conn.select(QStringLiteral("SELECT KOD, %1 FROM cikktorzs ORDER BY id").arg(quoted.join(", ")));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = codes::codeKey(r->value(i, 0).toString());
        if (key.isEmpty() || out.contains(key)) continue; // the first article of a code counts
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << r->value(i, c + 1).toString();
        out.insert(key, values);
    }
    return out;
}

} // namespace

// ------------------------------------------------------------ deletions

std::optional<StartMonth> startMonth(const QString& entry) {
    // Takes exactly four digits, a dot and two digits, with blanks around them allowed. "2018.05"
    // gives "2018", "05", "18" and 2018-04-30, the last day of the month before; "2019.01" gives
    // 2018-12-31. "2018.5" is refused.
    static const QRegularExpression month(QStringLiteral("^(\\d{4})\\.(\\d{2})$"));
    const auto m = month.match(entry.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int y = m.captured(1).toInt();
    const int mo = m.captured(2).toInt();
    // The pattern lets "2018.00" and "2018.13" through. They have to stop here, because QDate
    // would be invalid for them and the day before it as well.
    if (y < 1900 || mo < 1 || mo > 12) return std::nullopt;
    return StartMonth{m.captured(1), m.captured(2), m.captured(1).mid(2, 2), QDate(y, mo, 1).addDays(-1)};
}

// The one list of what deleteDocuments empties: a name added here is also required, locked and put
// among the finishing statements. The list is static, so the returned reference stays valid.
const QStringList& documentTables() {
    static const QStringList tables = {QStringLiteral("lastrk"),           QStringLiteral("zkeszlet"),
                                       QStringLiteral("kulbefej"),         QStringLiteral("kbtet"),
                                       QStringLiteral("mszkifej"),         QStringLiteral("mktet"),
                                       QStringLiteral("mszkifej_ossz"),    QStringLiteral("mktet_ossz"),
                                       QStringLiteral("helyfej"),          QStringLiteral("helytet"),
                                       QStringLiteral("etlapok"),          QStringLiteral("etlaptet"),
                                       QStringLiteral("receptfej_kiadas"), QStringLiteral("recepttet_kiadas"),
                                       QStringLiteral("etlap1"),           QStringLiteral("etlap1_a"),
                                       QStringLiteral("etlap1_b")};
    return tables;
}

// The DELETEs are stored in entry.finish before anything runs, so a kill between two tables leads
// to the rest being emptied by the next start, not to the first ones coming back.
void emptyTables(db::Connection& conn, const QStringList& tables) {
    requireTables(conn, tables);
    journal::Entry entry;
    entry.tables = tables;
    entry.tables << journal::kTable;
    entry.finish = emptying(tables);
    // The finished text is singular for one table and plural, with the names joined, for several.
    entry.finished = tables.size() == 1
                         ? QStringLiteral("a(z) %1 tábla kiürült").arg(tables.first())
                         : QStringLiteral("a(z) %1 táblák kiürültek").arg(tables.join(QStringLiteral(", ")));
    db::TableLock lock(conn, entry.tables);
    keptWhole(conn, entry, QStringLiteral("Adattáblák törlése (%1)").arg(tables.join(QStringLiteral(", "))),
              QStringLiteral("az adattáblák törlése"), {}, [&] { runFinishing(conn, entry.finish); });
}

// Empties the document tables, zeroes stock and value of the articles and sets the starting month
// as one piece of work. The statements in entry.finish do the writing, while entry.changed names
// the existing rows of cikktorzs and system that they alter.
void deleteDocuments(db::Connection& conn, const StartMonth& start) {
    requireTables(conn,
                  documentTables() + QStringList{QStringLiteral("cikktorzs"), QStringLiteral("system")});
    // Finished by the next start after a kill; the articles whose values
    // are zeroed are imaged as well, so that a row a repair dropped comes back.
    journal::Entry entry;
    entry.tables = documentTables();
    entry.tables << QStringLiteral("cikktorzs") << QStringLiteral("system") << journal::kTable;
    entry.finish = emptying(documentTables());
    // Value and stock go together: no article keeps a value without stock.
    entry.finish << QStringLiteral(
        "UPDATE cikktorzs SET KESZLET = 0, OKESZLET = 0, EGYSEGAR = 0, ERTEK = 0, OERTEK = 0");
    // Changes the first row by id alone. The same ORDER BY and LIMIT pick the row put into
    // entry.changed below, so the two have to stay alike. The backquotes keep the table name from
    // being read as a keyword.
    entry.finish << QStringLiteral(
                        "UPDATE `system` SET AKTEV = %1, AKTHO = %2, BIZELOSZAM = %3, LEZARTHO = %4 "
                        "ORDER BY id LIMIT 1")
                        .arg(conn.quote(start.aktev), conn.quote(start.aktho), conn.quote(start.bizeloszam),
                             conn.quote(start.lezartho));
    entry.finished =
        QStringLiteral("a bizonylatok törlődtek, a cikkek készlete és értéke nulla, a tárgyhónap %1.%2")
            .arg(start.aktev, start.aktho);
    // The lock comes before the ids are collected, so that the rows named in the journal are still
    // the rows the statements change.
    db::TableLock lock(conn, entry.tables);
    // Names the articles that have at least one value other than 0. The null-safe <=> counts NULL
    // as different from 0; with a plain = the condition would be NULL for such a row, and it would
    // be missing from the journal although the UPDATE changes it.
    entry.changed[QStringLiteral("cikktorzs")] = journal::idsWhere(
        conn, QStringLiteral("cikktorzs"),
        QStringLiteral(
            "NOT (KESZLET <=> 0 AND OKESZLET <=> 0 AND EGYSEGAR <=> 0 AND ERTEK <=> 0 AND OERTEK <=> 0)"));
    const QList<qint64> settings =
        journal::idsWhere(conn, QStringLiteral("system"), QStringLiteral("1 ORDER BY id LIMIT 1"));
    // With no settings row the UPDATE changes nothing, and the table gets no list of ids in the
    // entry.
    if (!settings.isEmpty()) entry.changed[QStringLiteral("system")] = settings;
    keptWhole(conn, entry,
              QStringLiteral("Bizonylatok törlése (kezdő hónap: %1.%2)").arg(start.aktev, start.aktho),
              QStringLiteral("a bizonylatok törlése"), {}, [&] { runFinishing(conn, entry.finish); });
}

// Empties the delivery note tables and resets their numbering together, so that neither is left
// without the other after a kill.
void deleteDeliveryNotes(db::Connection& conn) {
    const QStringList tables = {QStringLiteral("mszkifej_kiszal"), QStringLiteral("mszkifej_kiszal2"),
                                QStringLiteral("mktet_kiszal"), QStringLiteral("mktet_kiszal2"),
                                QStringLiteral("szerkesztett_kiszallitasok")};
    requireTables(conn, tables + QStringList{QStringLiteral("system_plus")});
    journal::Entry entry;
    entry.tables = tables;
    entry.tables << QStringLiteral("system_plus") << journal::kTable;
    entry.finish = emptying(tables);
    // The numbering starts over, as the finished text says, because SZOVEG4 is emptied. There is
    // no condition, so it applies to each row of system_plus.
    entry.finish << QStringLiteral("UPDATE system_plus SET SZOVEG4 = ''");
    entry.finished = QStringLiteral("a kiszállítási jegyek törlődtek, számozásuk elölről indul");
    db::TableLock lock(conn, entry.tables);
    // The rows whose SZOVEG4 is not yet empty. A NULL is among them, since the UPDATE turns it
    // into an empty text.
    entry.changed[QStringLiteral("system_plus")] =
        journal::idsWhere(conn, QStringLiteral("system_plus"), QStringLiteral("NOT (SZOVEG4 <=> '')"));
    keptWhole(conn, entry, QStringLiteral("Kiszállítási jegyek törlése"),
              QStringLiteral("a kiszállítási jegyek törlése"), {}, [&] { runFinishing(conn, entry.finish); });
}

namespace {

// A key that begins with a year: "2018.05.01", "2018.12".
const char* const kYearKey = "'^[12][0-9]{3}[.]'";

// The year of a menu row: from its code when the code begins with one, else
// from its date; NULL when neither tells it.
QString menuYear() {
    // An SQL expression, to be pasted into larger statements. Code "2018.05.01" gives 2018
    // whatever the date says; code "A12" with the date 2017-03-02 gives 2017; the same code with a
    // NULL or zero date gives NULL. Comparing that NULL with a year gives NULL again, so a WHERE
    // does not select the row unless COALESCE is put around it.
    return QStringLiteral("(CASE WHEN KOD REGEXP %1 THEN CAST(LEFT(KOD, 4) AS UNSIGNED) "
                          "WHEN DATUM >= '1000-01-01' THEN YEAR(DATUM) END)")
        .arg(QLatin1String(kYearKey));
}

// The year of a closing row: from its month ("2018.12"); NULL when that tells none.
QString closingYear() {
    // There is no date to fall back on here: a month such as "12.2018" gives NULL, and a bare
    // comparison with it leaves the row undeleted.
    return QStringLiteral("(CASE WHEN EVHO REGEXP %1 THEN CAST(LEFT(EVHO, 4) AS UNSIGNED) END)")
        .arg(QLatin1String(kYearKey));
}

// A row's key as stored, an empty key and none alike.
const char* const kStoredKey = "COALESCE(KOD, '')";

// The kept rows of a table by why they stay: reason gives the number of a
// kept row's reason (0 …) and NULL for the others. One line per reason and
// key as it is stored (blanks and case kept, quoted): "étlap „ 2025.1”: 2 sor".
std::map<int, QStringList> keptByKey(db::Connection& conn, const QString& table, const QString& key,
                                     const QString& reason, const QString& what) {
    // Reason and key are worked out for each row in the inner query, then counted per reason and
    // key. BINARY keeps apart keys that the column's collation would merge: two rows with "
    // 2025.1" and one with "2025.1" make two lines, of 2 and 1. The three pieces are filled in by
    // one arg call, so a percent sign inside one is not taken for a placeholder.
    std::map<int, QStringList> out;
    auto r = conn.select(QStringLiteral("SELECT r, MIN(k), COUNT(*) FROM (SELECT %3 AS r, %2 AS k FROM %1) "
                                        "kept WHERE r IS NOT NULL GROUP BY r, BINARY k ORDER BY r, BINARY k")
                             .arg(table, key, reason));
    for (size_t i = 0; i < r->rowCount(); ++i)
        out[r->value(i, 0).toInt()] << QStringLiteral("%1 „%2”: %3 sor")
                                           .arg(what, r->value(i, 1).toString(),
                                                QString::number(r->value(i, 2).toLongLong()));
    return out;
}

// "expr IN (keys)", or what it reads as for no key.
QString inKeys(db::Connection& conn, const QString& expr, const QStringList& keys) {
    // MySQL does not accept an empty IN list. FALSE keeps the larger conditions valid and right:
    // with no kept keys, NOT FALSE lets each line through to the next test.
    if (keys.isEmpty()) return QStringLiteral("FALSE");
    QStringList quoted;
    for (const QString& k : keys)
        quoted << conn.quote(k);
    return QStringLiteral("%1 IN (%2)").arg(expr, quoted.join(QLatin1Char(',')));
}

// A deletion's step: the wait box's text before the row's key, and the statement.
struct DeleteStep {
    QString text; // "1/2. "
    stepped::Delete del;
};

// Deletes in ranges (the wait box painted between them, its text the step
// and the row's key), kept whole by the journal: a kill is finished by the
// next start from the whole statements. The caller holds the lock.
int deleteKeptWhole(db::Connection& conn, journal::Entry& entry, const std::vector<DeleteStep>& steps,
                    const QString& what, const QString& during, const Progress& progress) {
    // The journal gets the statements in full before the first range is deleted. A finish by the
    // next start therefore needs neither the ranges nor the position reached.
    for (const DeleteStep& s : steps)
        entry.finish << s.del.statement;
    int deleted = 0;
    keptWhole(conn, entry, what, during, {}, [&] {
        // The steps run in their given order and their counts are added up. The wait box shows the
        // step's text joined to the row's key, such as "1/2. 2018.05.01".
        for (const DeleteStep& s : steps)
            deleted += stepped::run(conn, s.del, [&](const QString& key, int position, int maximum) {
                step(progress, s.text + key, position, maximum);
            });
    });
    return deleted;
}

// The menu days' keys: those whose every head goes, and those a head keeps
// (an empty key names no head). Under the caller's lock.
struct MenuHeads {
    QStringList gone, kept;
};
// Sorts the keys of the heads by whether the head's year is before aktualisev. It has to run
// before any head is deleted, since the lines are judged by these keys.
MenuHeads menuHeads(db::Connection& conn, const QString& aktualisev) {
    MenuHeads out;
    // The second column is 1, 0 or NULL. For 2020, key "2018.05.01" gives 1 and "2020.01.01" gives
    // 0, while a head without a recognisable year gives NULL.
    auto r = conn.select(QStringLiteral("SELECT %1, %2 < %3 FROM etlapok WHERE TRIM(%1) <> ''")
                             .arg(QLatin1String(kStoredKey), menuYear(), aktualisev));
    QSet<QString> gone, kept;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        // NULL counts as staying, in step with the DELETE on etlapok, whose condition is not met
        // by such a head either. The two sets are filled row by row, so a key with one head that
        // goes and one that stays is in both; the conditions built from them therefore test the
        // kept keys first.
        const bool goes = !r->value(i, 1).isNull() && r->value(i, 1).toInt() != 0;
        (goes ? gone : kept).insert(r->value(i, 0).toString());
    }
    out.gone = QStringList(gone.begin(), gone.end());
    out.kept = QStringList(kept.begin(), kept.end());
    return out;
}

} // namespace

// Deletes menu heads and lines from before aktualisev and returns, besides the count, the rows
// that stay for a reason worth telling. The heads are read, the kept rows listed and the
// conditions built under one lock, and the deleting comes last.
EarlierYears deleteOldMenus(db::Connection& conn, const QString& aktualisev, const Progress& progress) {
    if (!isYear(aktualisev)) throw db::DbError(QStringLiteral("Hibás tárgyév: %1").arg(aktualisev));
    requireTables(conn, {QStringLiteral("etlapok"), QStringLiteral("etlaptet")});
    journal::Entry entry;
    entry.tables = QStringList{QStringLiteral("etlapok"), QStringLiteral("etlaptet"), journal::kTable};
    entry.finished = QStringLiteral("a(z) %1 előtti étlapok törlődtek").arg(aktualisev);
    db::TableLock lock(conn, entry.tables);
    step(progress, QStringLiteral("1/2. "), 0, 0);
    // A line goes with its head: it stays where a head of its key stays;
    // where its heads go, it goes unless its own year is this one or later;
    // a line without a head goes by its own year.
    const MenuHeads heads = menuHeads(conn, aktualisev);
    // The keys of the heads are written into the line conditions as literals. The second statement
    // thus gives the same result after the first has removed the heads, also when the next start
    // finishes the work.
    const QString key = QLatin1String(kStoredKey), year = menuYear();
    // An unknown year becomes 0 and so counts as earlier. This keeps the condition true or false,
    // never NULL, which matters because it is combined with AND below.
    const QString ownYear = QStringLiteral("COALESCE(%1, 0) < %2").arg(year, aktualisev);
    const QString headGone = inKeys(conn, key, heads.gone);
    const QString headKept = inKeys(conn, key, heads.kept);
    EarlierYears result;
    // This CASE knows one reason, 0, for a head whose year is unknown. Index 0 gives an empty list
    // when there is no such head.
    const QStringList unknownHeads =
        keptByKey(conn, QStringLiteral("etlapok"), key,
                  QStringLiteral("CASE WHEN %1 IS NULL THEN 0 END").arg(year), QStringLiteral("étlap"))[0];
    // The reasons are tested in this order. For 2020: a line dated 2019-12-30 whose head, dated
    // 2020-02-01, stays gets 1; a line dated 2020-01-02 whose head, dated 2019-12-30, goes gets 2;
    // a line with neither head nor year gets 0. The rest get NULL, being either deleted or kept as
    // a matter of course.
    std::map<int, QStringList> lines = keptByKey(
        conn, QStringLiteral("etlaptet"), key,
        QStringLiteral(
            "CASE WHEN %1 THEN (CASE WHEN %2 THEN 1 END) WHEN %3 THEN (CASE WHEN %4 >= %5 THEN 2 END) "
            "WHEN %4 IS NULL THEN 0 END")
            .arg(headKept, ownYear, headGone, year, aktualisev),
        QStringLiteral("étlaptétel"));
    // Listed before the deletion from the same expressions the DELETEs use. Changing a condition
    // in one place without the other would make the report disagree with what is really left.
    result.kept = {
        {QStringLiteral("Megmaradt, mert az éve sem a kódjából, sem a dátumából nem állapítható meg:"),
         unknownHeads + lines[0]},
        {QStringLiteral("Megmaradt, mert az étlapja (az azonos kódú étlapfej) megmaradt, bár a tétel éve "
                        "korábbi vagy nem állapítható meg:"),
         lines[1]},
        {QStringLiteral("Megmaradt, bár az étlapja törlődött, mert a tétel dátuma a tárgyév vagy későbbi:"),
         lines[2]}};
    // A line goes when no head of its key stays, its own year is earlier or unknown, and either
    // its head goes or its year is known. The last part spares the line with no head and no year:
    // it passes ownYear as 0 < 2020, but neither side of the OR holds.
    const std::vector<DeleteStep> deletes{
        {QStringLiteral("1/2. "),
         {QStringLiteral("DELETE FROM etlapok WHERE (%1 < %2)").arg(year, aktualisev),
          QStringLiteral("etlapok"), key}},
        {QStringLiteral("2/2. "),
         {QStringLiteral("DELETE FROM etlaptet WHERE (NOT %1 AND %2 AND (%3 OR %4 IS NOT NULL))")
              .arg(headKept, ownYear, headGone, year),
          QStringLiteral("etlaptet"), key}}};
    result.deleted = deleteKeptWhole(conn, entry, deletes,
                                     QStringLiteral("Elavult étlapok törlése (%1 előtt)").arg(aktualisev),
                                     QStringLiteral("az elavult étlapok törlése"), progress);
    return result;
}

// Deletes the closings from before aktualisev except the last month of the previous year, and
// reports those whose month does not tell a year.
EarlierYears deleteOldClosings(db::Connection& conn, const QString& aktualisev, const Progress& progress) {
    if (!isYear(aktualisev)) throw db::DbError(QStringLiteral("Hibás tárgyév: %1").arg(aktualisev));
    requireTables(conn, {QStringLiteral("zkeszlet")});
    // For "2020" this is "2019.12", the one earlier month that stays.
    const QString kept = nullakkal_kiegeszites(aktualisev.toInt() - 1, 4) + QStringLiteral(".12");
    journal::Entry entry;
    entry.tables = QStringList{QStringLiteral("zkeszlet"), journal::kTable};
    entry.finished =
        QStringLiteral("a(z) %1 előtti zárások törlődtek, a(z) %2 hónapé megmaradt").arg(aktualisev, kept);
    db::TableLock lock(conn, entry.tables);
    step(progress, QStringLiteral("1/2. "), 0, 0);
    EarlierYears result;
    // A closing has no date: its month alone tells its year.
    result.kept = {{QStringLiteral("Megmaradt, mert az éve a hónapjából (EVHO) nem állapítható meg:"),
                    keptByKey(conn, QStringLiteral("zkeszlet"), QStringLiteral("COALESCE(EVHO, '')"),
                              QStringLiteral("CASE WHEN %1 IS NULL THEN 0 END").arg(closingYear()),
                              QStringLiteral("zárókészlet, hónap"))[0]}};
    // For 2020, "2018.12" and "2019.11" go while "2019.12" and "2020.01" stay; TRIM lets "2019.12"
    // with trailing blanks stay too. A month without a year makes the condition NULL or false, so
    // the row stays as reported above. The COALESCE calls in the key keep one NULL part from
    // making the whole CONCAT NULL.
    const std::vector<DeleteStep> deletes{
        {QStringLiteral("1/2. "),
         {QStringLiteral("DELETE FROM zkeszlet WHERE (%1 < %2 AND TRIM(EVHO) <> %3)")
              .arg(closingYear(), aktualisev, conn.quote(kept)),
          QStringLiteral("zkeszlet"),
          QStringLiteral("CONCAT(COALESCE(EVHO, ''), ' ', COALESCE(CIKKSZAM, ''))")}}};
    result.deleted = deleteKeptWhole(conn, entry, deletes,
                                     QStringLiteral("Korábbi zárások törlése (%1 előtt)").arg(aktualisev),
                                     QStringLiteral("a korábbi zárások törlése"), progress);
    return result;
}

// Builds the closing message: a paragraph for each reason that has rows, with reasons without rows
// left out.
QString earlierYearsMessage(const EarlierYears& result) {
    QString text = QStringLiteral("Elkészült.");
    // Limits the lines shown per reason, so that the message stays readable: of 23 lines, 20 are
    // listed and the last line says that 3 more follow.
    constexpr int kShown = 20;
    for (const EarlierYears::Kept& k : result.kept) {
        if (k.rows.isEmpty()) continue;
        text += QStringLiteral("\n\n") + k.why;
        for (const QString& line : k.rows.mid(0, kShown))
            text += QStringLiteral("\n") + line;
        if (k.rows.size() > kShown) text += QStringLiteral("\n… és még %1 kód.").arg(k.rows.size() - kShown);
    }
    return text;
}

// ------------------------------------------------------------ repairs

int lastSupplierToArticles(db::Connection& conn, const Progress& progress) {
    // Reads the lines in order of KOD and id and gives each article the supplier of its last line,
    // writing just to the articles where that changes something.
    auto lines = conn.select(QStringLiteral("SELECT KOD, NEV, CIKKSZAM, AVKOD FROM kbtet ORDER BY KOD, id"));
    QHash<QString, QString> supplier;
    const int count = int(lines->rowCount());
    for (int i = 0; i < count; ++i) {
        step(progress, lines->value(size_t(i), 0).toString() + ' ' + lines->value(size_t(i), 1).toString(),
             i + 1, count);
        const QString key = codes::codeKey(lines->value(size_t(i), 2).toString());
        // insert replaces an earlier entry, which is what makes the last line win, even when its
        // AVKOD is empty.
        if (!key.isEmpty()) supplier.insert(key, lines->value(size_t(i), 3).toString());
    }
    journal::Entry entry;
    entry.tables = {QStringLiteral("cikktorzs"), journal::kTable};
    db::TableLock lock(conn, entry.tables);
    // The supplier is cut to the column's size before it is compared. Otherwise a longer one would
    // differ from its stored, shorter form at each run and be written again. 0 means no size was
    // found, and then nothing is cut.
    int width = 0;
    for (const auto& c : conn.columns(QStringLiteral("cikktorzs")))
        if (c.name.compare(QLatin1String("AVKOD"), Qt::CaseInsensitive) == 0) width = c.size;
    // The articles whose supplier changes, by the new supplier.
    QHash<QString, QList<qint64>> bySupplier;
    // A reference into the entry, so the ids gathered in the loop are the very ones the journal
    // receives.
    QList<qint64>& changed = entry.changed[QStringLiteral("cikktorzs")];
    auto art = conn.select(QStringLiteral("SELECT id, KOD, AVKOD FROM cikktorzs ORDER BY id"));
    for (size_t i = 0; i < art->rowCount(); ++i) {
        const auto it = supplier.constFind(codes::codeKey(art->value(i, 1).toString()));
        if (it == supplier.constEnd()) continue;
        const QString value = it->left(width > 0 ? width : it->size());
        const QVariant now = art->value(i, 2);
        // A NULL reads as an empty text, so without the isNull test an article with NULL would be
        // taken as already holding an empty supplier.
        if (!now.isNull() && now.toString() == value) continue;
        bySupplier[value] << art->value(i, 0).toLongLong();
        changed << art->value(i, 0).toLongLong();
    }
    if (changed.isEmpty()) return 0;
    keptWhole(conn, entry, QStringLiteral("Utolsó beszállító beírása a cikktörzsbe"),
              QStringLiteral("az utolsó beszállító beírása a cikktörzsbe"),
              QStringLiteral("a beírás nem történt meg, a cikktörzs a beírás előtti állapotában van"), [&] {
                  // One update for each distinct supplier with the ids of its articles, instead of
                  // one for each article.
                  for (auto it = bySupplier.cbegin(); it != bySupplier.cend(); ++it)
                      articles::updateRows(conn, QStringLiteral("cikktorzs"), QStringLiteral("AVKOD = ?"),
                                           {it.key()}, asVector(it.value()));
              });
    return int(changed.size());
}

// Collects the codes that recipe lines use but the article master lacks, announces each one, then
// inserts them in one go. Returns the codes as they stand in the lines.
QStringList addMissingArticles(db::Connection& conn, const Progress& progress) {
    QSet<QString> known;
    auto codes = conn.select(QStringLiteral("SELECT KOD FROM cikktorzs"));
    for (size_t i = 0; i < codes->rowCount(); ++i)
        known.insert(codes::codeKey(codes->value(i, 0).toString()));
    QStringList added, rows;
    const struct {
        const char* table;
        const char* prefix;
    } sources[] = {{"recepttet", "Nincs: (normál) "}, {"recepttet_oszlop", "Nincs: (oszlopos) "}};
    // Every missing code is found (and told) first; the articles are written after.
    for (const auto& source : sources) {
        auto lines =
            conn.select(QStringLiteral("SELECT CIKKSZAM, NEV, MEGYSEG, AFA FROM %1 ORDER BY CIKKSZAM, id")
                            .arg(QLatin1String(source.table)));
        const int count = int(lines->rowCount());
        for (int i = 0; i < count; ++i) {
            const QString code = lines->value(size_t(i), 0).toString();
            const QString name = lines->value(size_t(i), 1).toString();
            step(progress, code + ' ' + name, i + 1, count);
            const QString key = codes::codeKey(code);
            if (key.isEmpty() || known.contains(key)) continue;
            if (progress.notice) progress.notice(QString::fromUtf8(source.prefix) + code + ' ' + name);
            // The text is fitted to its column first and quoted after, so that the fitting sees
            // the text itself and not an SQL literal with its quotes and escapes.
            auto fit = [&](const QString& column, const QString& text) {
                return conn.quote(articles::fitColumn(conn, QStringLiteral("cikktorzs"), column, text));
            };
            // The new article takes its unit and rate from the first line that names it, and its
            // name is marked in front: "Liszt" becomes "#TOROLT# Liszt".
            rows << QStringLiteral("(%1,%2,%3,%4)")
                        .arg(fit(QStringLiteral("KOD"), code),
                             fit(QStringLiteral("NEV"), QStringLiteral("#TOROLT# ") + name),
                             fit(QStringLiteral("MEGYSEG"), lines->value(size_t(i), 2).toString()),
                             fit(QStringLiteral("AFA"), hu::number(lines->value(size_t(i), 3).toDouble())));
            // The key counts as known from here on, so a code used by many lines, or by both
            // tables, is announced and added once.
            known.insert(key);
            added << code;
        }
    }
    if (rows.isEmpty()) return added;
    journal::Entry entry;
    entry.tables = {QStringLiteral("cikktorzs"), journal::kTable};
    // New rows have no ids to list yet, so the entry names the table as appended to instead of
    // filling entry.changed.
    entry.appended = {QStringLiteral("cikktorzs")};
    db::TableLock lock(conn, entry.tables);
    keptWhole(conn, entry, QStringLiteral("Receptek anyagainak ellenőrzése (hiányzó cikkek felvétele)"),
              QStringLiteral("a receptek anyagainak ellenőrzése"),
              QStringLiteral("a hiányzó cikkek nem kerültek a cikktörzsbe, a cikktörzs az ellenőrzés előtti "
                             "állapotában van"),
              [&] {
                  conn.insertLiteralRows(QStringLiteral("cikktorzs"),
                                         {QStringLiteral("KOD"), QStringLiteral("NEV"),
                                          QStringLiteral("MEGYSEG"), QStringLiteral("AFA")},
                                         rows);
              });
    return added;
}

// Brings name and unit of the recipe lines in both tables in line with the article master. Lines
// of unknown articles, and lines that already agree, are not touched.
int refreshRecipeLineNames(db::Connection& conn, const Progress& progress) {
    const auto master = articles(conn, {QStringLiteral("NEV"), QStringLiteral("MEGYSEG")});
    const struct {
        const char* table;
        const char* prefix;
    } sources[] = {{"recepttet", "Normál: "}, {"recepttet_oszlop", "Oszlopos: "}};
    journal::Entry entry;
    entry.tables = {QStringLiteral("recepttet"), QStringLiteral("recepttet_oszlop"), journal::kTable};
    // The lines whose name or unit changes, by table and by the article's row.
    std::map<QString, QHash<QString, QList<qint64>>> byArticle;
    for (const auto& source : sources) {
        const QString table = QString::fromLatin1(source.table);
        auto lines = conn.select(
            QStringLiteral("SELECT id, CIKKSZAM, NEV, MEGYSEG FROM %1 ORDER BY kod, id").arg(table));
        const int count = int(lines->rowCount());
        for (int i = 0; i < count; ++i) {
            const QString code = lines->value(size_t(i), 1).toString();
            step(progress,
                 QString::fromUtf8(source.prefix) + code + ' ' + lines->value(size_t(i), 2).toString(), i + 1,
                 count);
            const QString key = codes::codeKey(code);
            const auto it = master.constFind(key);
            if (it == master.constEnd()) continue;
            // Compared as text, so a NULL in the line counts as equal to an empty value in the
            // master.
            if (lines->value(size_t(i), 2).toString() == it->at(0) &&
                lines->value(size_t(i), 3).toString() == it->at(1))
                continue;
            // Lines of one article get the same two values, so grouping them by key needs one
            // update per table and article. The same id also goes into entry.changed; the two
            // lists have to cover the same rows.
            byArticle[table][key] << lines->value(size_t(i), 0).toLongLong();
            entry.changed[table] << lines->value(size_t(i), 0).toLongLong();
        }
    }
    int changed = 0;
    for (const auto& [table, ids] : entry.changed)
        changed += int(ids.size());
    if (changed == 0) return 0;
    db::TableLock lock(conn, entry.tables);
    keptWhole(
        conn, entry, QStringLiteral("Receptúra alapanyag-megnevezéseinek pontosítása"),
        QStringLiteral("a receptúra alapanyag-megnevezéseinek pontosítása"),
        QStringLiteral("a pontosítás nem történt meg, a receptúrák a pontosítás előtti állapotukban vannak"),
        [&] {
            for (const auto& [table, articleLines] : byArticle)
                for (auto it = articleLines.cbegin(); it != articleLines.cend(); ++it) {
                    // The key was put into byArticle after it was found in master, so both values
                    // exist and at() stays within range.
                    const QStringList& values = master.value(it.key());
                    articles::updateRows(conn, table, QStringLiteral("NEV = ?, MEGYSEG = ?"),
                                         {values.at(0), values.at(1)}, asVector(it.value()));
                }
        });
    return changed;
}

// Rewrites the age group text of the recipes as code, blank and name from kategoriak. With a row
// "03", "Óvoda" there, a recipe holding "03 Ovoda" gets "03 Óvoda".
int refreshAgeGroupNames(db::Connection& conn, const Progress& progress) {
    QHash<QString, QString> groups;
    auto r = conn.select(QStringLiteral("SELECT KOD, NEV FROM kategoriak ORDER BY KOD, id"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = codes::codeKey(r->value(i, 0).toString());
        if (!key.isEmpty() && !groups.contains(key))
            groups.insert(key, r->value(i, 0).toString() + ' ' + r->value(i, 1).toString());
    }
    // The new text is cut to this size before comparing, so that a group name too long for the
    // column does not count as a change at each run.
    int width = 0;
    for (const auto& c : conn.columns(QStringLiteral("receptfej")))
        if (c.name.compare(QLatin1String("KORCSOPORT"), Qt::CaseInsensitive) == 0) width = c.size;
    journal::Entry entry;
    entry.tables = {QStringLiteral("receptfej"), journal::kTable};
    QList<qint64>& changed = entry.changed[QStringLiteral("receptfej")];
    QHash<QString, QList<qint64>> byGroup;
    auto recipes =
        conn.select(QStringLiteral("SELECT id, KOD, NEV, KORCSOPORT FROM receptfej ORDER BY kod, id"));
    const int count = int(recipes->rowCount());
    for (int i = 0; i < count; ++i) {
        step(progress,
             recipes->value(size_t(i), 1).toString() + ' ' + recipes->value(size_t(i), 2).toString(), i,
             count);
        const QString group = recipes->value(size_t(i), 3).toString();
        // The first two characters of the stored text serve as the group's code and the rest is
        // ignored, so a misspelt name still finds its group. A recipe whose code finds none is
        // left alone.
        const auto it = groups.constFind(codes::codeKey(group.left(2)));
        if (it == groups.constEnd()) continue;
        const QString value = it->left(width > 0 ? width : it->size());
        if (group == value && !recipes->value(size_t(i), 3).isNull()) continue;
        byGroup[value] << recipes->value(size_t(i), 0).toLongLong();
        changed << recipes->value(size_t(i), 0).toLongLong();
    }
    if (changed.isEmpty()) return 0;
    db::TableLock lock(conn, entry.tables);
    keptWhole(
        conn, entry, QStringLiteral("Receptek korcsoport-megnevezésének pontosítása"),
        QStringLiteral("a receptek korcsoport-megnevezésének pontosítása"),
        QStringLiteral("a pontosítás nem történt meg, a receptek a pontosítás előtti állapotukban vannak"),
        [&] {
            for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it)
                articles::updateRows(conn, QStringLiteral("receptfej"), QStringLiteral("KORCSOPORT = ?"),
                                     {it.key()}, asVector(it.value()));
        });
    return int(changed.size());
}

namespace {

// One statement over the rows that condition selects in table, kept whole
// by the journal; the rows changed.
struct Rewrite {
    QString table, condition; // the rows rewritten
    QString assignments;      // their new values
    QVariantList params;      // of the condition, then of the assignments
    // Tells where params is split: that many go to the condition, the rest to the assignments. A
    // wrong number would bind values to the wrong placeholders.
    int conditionParams = 0;
};

// Finds the ids under the lock, records them and updates by those ids, so the rows written are the
// rows in the journal. When the condition leaves out rows that already hold the new value, a
// second run finds none and returns 0 without touching the journal.
int rewriteWhere(db::Connection& conn, const Rewrite& r, const QString& what, const QString& during,
                 const QString& undone) {
    journal::Entry entry;
    entry.tables = {r.table, journal::kTable};
    db::TableLock lock(conn, entry.tables);
    const QList<qint64> ids =
        journal::idsWhere(conn, r.table, r.condition, r.params.mid(0, r.conditionParams));
    if (ids.isEmpty()) return 0;
    entry.changed[r.table] = ids;
    keptWhole(conn, entry, what, during, undone, [&] {
        articles::updateRows(conn, r.table, r.assignments, r.params.mid(r.conditionParams), asVector(ids));
    });
    return int(ids.size());
}

} // namespace

// The null-safe comparison includes recipes whose T1 is NULL; T1 <> 3 would pass over them.
int setShelfLife3Hours(db::Connection& conn) {
    return rewriteWhere(
        conn,
        {QStringLiteral("receptfej"), QStringLiteral("NOT (T1 <=> 3)"), QStringLiteral("T1 = 3"), {}, 0},
        QStringLiteral("Receptúrában a fogyaszthatóság 3 órára"),
        QStringLiteral("a receptek fogyaszthatóságának beírása"),
        QStringLiteral("a beírás nem történt meg, a receptek a beírás előtti állapotukban vannak"));
}

// Dates before 2000 count as not filled in, like NULL. The condition takes no parameter, so
// conditionParams is 0 and day goes to the assignment.
int fillRecipeDates(db::Connection& conn, const QDate& day) {
    return rewriteWhere(
        conn,
        {QStringLiteral("receptfej"),
         QStringLiteral("DATUM IS NULL OR DATUM < '2000-01-01'"),
         QStringLiteral("DATUM = ?"),
         {day},
         0},
        QStringLiteral("Receptek dátumadatának feltöltése"),
        QStringLiteral("a receptek dátumadatának feltöltése"),
        QStringLiteral("a feltöltés nem történt meg, a receptek a feltöltés előtti állapotukban vannak"));
}

// Articles with a rate outside the list, such as '5', keep it. '27' is not in the list, so running
// it again changes nothing.
int vatTo27(db::Connection& conn) {
    return rewriteWhere(
        conn,
        {QStringLiteral("cikktorzs"),
         QStringLiteral("AFA IN ('25', '20', '15')"),
         QStringLiteral("AFA = '27'"),
         {},
         0},
        QStringLiteral("ÁFA korrekció 20, 25 %-ról 27 %-ra"), QStringLiteral("az ÁFA-kulcsok átírása"),
        QStringLiteral("az átírás nem történt meg, a cikktörzs az átírás előtti állapotában van"));
}

// Articles whose AFA is NULL are rewritten too, because NULL <=> '0' is false and not NULL.
int vatToZero(db::Connection& conn) {
    return rewriteWhere(
        conn,
        {QStringLiteral("cikktorzs"),
         QStringLiteral("NOT (AFA <=> '0')"),
         QStringLiteral("AFA = '0'"),
         {},
         0},
        QStringLiteral("Az összes ÁFA kulcs 0-ra írása"), QStringLiteral("az ÁFA-kulcsok nullázása"),
        QStringLiteral("a nullázás nem történt meg, a cikktörzs a nullázás előtti állapotában van"));
}

// Copies the articles' VAT rate into the lines of the given tables. The whole reading is done
// before the first write, so one unusable rate stops the work with the tables unchanged.
int vatIntoLines(db::Connection& conn, const QStringList& tables, const Progress& progress) {
    requireTables(conn, tables);
    const auto master = articles(conn, {QStringLiteral("AFA")});
    journal::Entry entry;
    entry.tables = tables;
    entry.tables << journal::kTable;
    // The lines whose rate changes, by table and rate.
    std::map<QString, std::map<int, QList<qint64>>> byRate;
    int changes = 0;
    QStringList bad;
    for (const QString& table : tables) {
        auto lines = conn.select(QStringLiteral("SELECT id, CIKKSZAM, AFA FROM %1 ORDER BY id")
                                     .arg(db::Connection::quoteIdent(table)));
        const int count = int(lines->rowCount());
        for (int i = 0; i < count; ++i) {
            const QString code = lines->value(size_t(i), 1).toString();
            const auto it = master.constFind(codes::codeKey(code));
            if (it == master.constEnd()) continue; // an unknown article leaves the line as it is
            step(progress, code, i + 1, count);
            bool ok = false;
            // Blanks around the rate are allowed, but it has to be a whole number: " 27 " gives
            // 27, while "27%", "27,5" and an empty rate are refused.
            const int rate = it->at(0).trimmed().toInt(&ok);
            if (!ok) {
                // The loop goes on after a bad rate so that the error can list the articles
                // together, each code and rate once, instead of one per attempt.
                const QString entry = QStringLiteral("%1 ('%2')").arg(code.trimmed(), it->at(0));
                if (!bad.contains(entry)) bad << entry;
                continue;
            }
            const QVariant old = lines->value(size_t(i), 2);
            // Compared as numbers, so a stored 27.00 equals 27 and is left alone. NULL has to be
            // tested separately: it converts to 0 and would pass for a line that already has the
            // rate 0.
            if (!old.isNull() && old.toDouble() == rate) continue;
            byRate[table][rate] << lines->value(size_t(i), 0).toLongLong();
            entry.changed[table] << lines->value(size_t(i), 0).toLongLong();
            ++changes;
        }
    }
    if (!bad.isEmpty())
        throw db::DbError(QStringLiteral("Az ÁFA kulcs nem egész szám, a beírás nem történt meg:\n") +
                          bad.join('\n'));
    if (changes == 0) return 0;
    db::TableLock lock(conn, entry.tables);
    keptWhole(
        conn, entry,
        QStringLiteral("Cikktörzs ÁFA a bizonylatokba (%1)").arg(tables.join(QStringLiteral(", "))),
        QStringLiteral("az ÁFA-kulcsok beírása a bizonylatokba"),
        QStringLiteral("a beírás nem történt meg, a bizonylatsorok a beírás előtti állapotukban vannak"),
        [&] {
            // One update per table and rate, with the ids of the lines that get that rate.
            for (const auto& [table, rates] : byRate)
                for (const auto& [rate, ids] : rates)
                    articles::updateRows(conn, table, QStringLiteral("AFA = ?"), {rate}, asVector(ids));
        });
    return changes;
}

// Gives one spelling to the meal texts that begin with '2'. BINARY is needed because a collation
// may treat i and í as equal, and then "2 Tízórai" would pass as already correct. The text is
// listed twice, first for the condition and then for the assignment.
int fixTizorai(db::Connection& conn) {
    return rewriteWhere(
        conn,
        {QStringLiteral("etlaptet"),
         QStringLiteral("LEFT(ETKNAPSZAK, 1) = '2' AND NOT (BINARY ETKNAPSZAK <=> BINARY ?)"),
         QStringLiteral("ETKNAPSZAK = ?"),
         {QStringLiteral("2 Tizórai"), QStringLiteral("2 Tizórai")},
         1},
        QStringLiteral("Tizórai - Tízórai javítása"), QStringLiteral("a tízórai megnevezésének javítása"),
        QStringLiteral("a javítás nem történt meg, az étlapok a javítás előtti állapotukban vannak"));
}

// Returns bare file names sorted by name, without the folder. QDir matches the mask regardless of
// case, so "A.DBF" is found too; a folder that does not exist gives an empty list.
QStringList legacyFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.dbf")}, QDir::Files, QDir::Name);
}

// Takes the list before the first removal and looks in the folder itself, not in subfolders. A
// file that cannot be removed is passed over and not counted, so the result can be smaller than
// the number of matches. The journal has no part in this, so removed files do not come back.
int deleteMatchingFiles(const QString& folder, const QString& mask) {
    QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList({mask}, QDir::Files))
        if (dir.remove(name)) ++removed;
    return removed;
}

// ------------------------------------------------------------ table browser

QStringList tableNames(db::Connection& conn) {
    QStringList names = conn.tables();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The name has to be among the tables that exist, in upper or lower case, before it is used to ask
// for columns; an unknown one ends in the error.
QStringList columnNames(db::Connection& conn, const QString& table) {
    if (!tableNames(conn).contains(table, Qt::CaseInsensitive))
        throw db::DbError(QStringLiteral("Adatábla megnyitási hiba."));
    QStringList names;
    for (const auto& c : conn.columns(table))
        names << c.name;
    return names;
}

// Accepts column names separated by semicolons, blanks around them allowed: "KOD; NEV" passes when
// both are columns. Each part has to be a column name as a whole, so "KOD DESC" fails, and so do
// "KOD;" and an empty order, which split into an empty part.
bool validOrder(const QStringList& columns, const QString& order) {
    const QStringList parts = order.split(';');
    for (const QString& part : parts) {
        const QString name = part.trimmed();
        if (name.isEmpty() || !columns.contains(name, Qt::CaseInsensitive)) return false;
    }
    return !parts.isEmpty();
}

} // namespace maintenance
