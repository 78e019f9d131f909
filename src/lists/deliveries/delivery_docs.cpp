/*
 * Reads, checks and writes delivery documents: a head row and its line rows, joined by KOD, in one
 * of two table pairs picked by Version. Rows travel as maps keyed by upper-case column name;
 * rowsOf fills them, the editor helpers change them, and valuesOf puts them back into column order
 * for writing. The commands that save, close, delete and create run through DbThread, finish their
 * reads and refusals first, and only then take a table lock and write. An exception during that
 * write becomes the message of the Result, while one from the earlier reads goes on to the caller.
 */
#include "lists/deliveries/delivery_docs.h"

#include "lists/deliveries/row_writer.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace deliveries {

namespace {

const QString kClosedV2 = QStringLiteral("A bizonylat lezárt,nem módosítható. ");
const QString kClosedV1 = QStringLiteral("A bizonylat lezárt,nem módositható. ");

// A missing column or a null gives an empty string, so callers need no test of their own before
// trimming or comparing.
QString fieldText(const Row& r, const char* field) {
    return r.value(QLatin1String(field)).toString();
}
// A missing column, a null or text that is no number counts as 0.
double number(const Row& r, const char* field) {
    return r.value(QLatin1String(field)).toDouble();
}
// A numeric 0 is not blank, because its text is "0"; callers that want zeros left out must test
// for them as well.
bool isBlank(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Columns of a table except the row identity, with their text widths.
struct Columns {
    // Both lists run in parallel: names[i] and widths[i] describe the same column.
    QStringList names;
    std::vector<int> widths; // 0 = not text
};
Columns columnsOf(db::Connection& conn, const QString& table) {
    Columns out;
    for (const db::ColumnInfo& c : conn.columns(table)) {
        // The id stays out, so a row written from these columns never brings an id of its own.
        if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) continue;
        out.names << c.name;
        out.widths.push_back(c.type == db::FieldType::String ? c.size : 0);
    }
    return out;
}

// The row's values in column order; texts cut to their column's width.
QVariantList valuesOf(const Columns& cols, const Row& row) {
    QVariantList values;
    values.reserve(cols.names.size());
    for (int i = 0; i < cols.names.size(); ++i) {
        // Row keys are upper case whatever the table's spelling, hence the toUpper. A column the
        // row has no key for becomes a null value, and a key that is no column is dropped without
        // a word.
        QVariant v = row.value(cols.names[i].toUpper());
        // A null is left alone here, since turning it into text would store an empty string in its
        // place.
        if (cols.widths[size_t(i)] > 0 && !v.isNull()) v = v.toString().left(cols.widths[size_t(i)]);
        values << v;
    }
    return values;
}

// Only a capital "L", with blanks around it ignored, counts as closed; a null or any other text
// leaves the document open.
bool isClosed(const Row& head) {
    return fieldText(head, "LEZARVA").trimmed() == QLatin1String("L");
}

Recipe recipeOf(const Row& r) {
    return Recipe{fieldText(r, "KOD"),        fieldText(r, "NEV"),   fieldText(r, "MEGYSEG"),
                  fieldText(r, "KISZ_MEGYS"), number(r, "ME_1ADAG"), number(r, "KISZ_VALTO")};
}

// Only digits (after trimming): the counter texts of the numbering.
std::optional<qint64> counterOf(const QString& s) {
    const QString t = s.trimmed();
    // Nine digits always fit a qint64, so the conversion below cannot overflow. "00012" gives 12,
    // while "12a" and an empty text give nothing.
    if (t.isEmpty() || t.size() > 9) return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    return t.toLongLong();
}

// Pads to at least five digits, 42 becoming "00042", but does not cut: 100000 would come out with
// six. Callers therefore refuse counters above 99999.
QString fiveDigits(qint64 n) {
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

// The table names are set into the SQL text, not bound as parameters, so they must stay fixed
// names chosen here and never come from input.
QString headTable(Version v) {
    return v == Version::First ? QStringLiteral("mszkifej_kiszal") : QStringLiteral("mszkifej_kiszal2");
}
QString lineTable(Version v) {
    return v == Version::First ? QStringLiteral("mktet_kiszal") : QStringLiteral("mktet_kiszal2");
}

std::vector<Row> rowsOf(db::Connection& conn, const QString& sql, const QVariantList& params) {
    std::vector<Row> rows;
    const db::ResultPtr r = conn.select(sql, params);
    // The names are upper-cased once for the whole result. If a query returns two columns of the
    // same name, the later one overwrites the earlier in the map.
    QStringList names;
    for (const db::ColumnInfo& c : r->columns())
        names << c.name.toUpper();
    rows.reserve(r->rowCount());
    for (size_t i = 0; i < r->rowCount(); ++i) {
        Row row;
        for (int c = 0; c < names.size(); ++c)
            row.insert(names[c], r->value(i, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<Row> headById(db::Connection& conn, Version v, qint64 id) {
    const auto rows = rowsOf(conn, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(headTable(v)), {id});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::vector<Row> linesOf(db::Connection& conn, Version v, const QString& kod) {
    return rowsOf(conn, QStringLiteral("SELECT * FROM %1 WHERE KOD = ? ORDER BY id").arg(lineTable(v)),
                  {kod});
}

// For example, 40 portions of 0.25 with a factor of 2 give 40 × 0.25 × 2 = 20.
double lineTotal(double portions, double onePortion, double factor) {
    return portions * onePortion * factor;
}

// A missing or non-numeric factor counts as 0 and makes the whole total 0. Call this after the
// three inputs are in the row, because it reads them from there.
void recomputeTotal(Row& line) {
    line.insert(QStringLiteral("KESZLET"),
                lineTotal(number(line, "ADAGSZAM"), number(line, "EGYADAG"), number(line, "KISZ_VALTO")));
}

std::optional<Recipe> recipeByCode(db::Connection& conn, const QString& code) {
    // A blank code is answered without a query, so a recipe stored with an empty code cannot be
    // picked by an empty field.
    if (code.trimmed().isEmpty()) return std::nullopt;
    // The server's comparison ignores case and trailing blanks; the whole code must match.
    const auto rows = rowsOf(conn,
                             QStringLiteral("SELECT KOD, NEV, ME_1ADAG, MEGYSEG, KISZ_VALTO, KISZ_MEGYS "
                                            "FROM receptfej WHERE KOD = ? ORDER BY id LIMIT 1"),
                             {code.trimmed()});
    if (rows.empty()) return std::nullopt;
    return recipeOf(rows.front());
}

QHash<QString, Recipe> recipesByCodes(db::Connection& conn, const QStringList& codes) {
    QHash<QString, Recipe> out;
    // Codes are asked for in blocks of 500 to limit the placeholders in one statement: 1200 codes
    // make queries of 500, 500 and 200. An empty list runs no query, which matters because an
    // empty IN () is not valid SQL.
    for (qsizetype start = 0; start < codes.size(); start += 500) {
        const QStringList part = codes.mid(start, 500);
        QStringList marks;
        QVariantList params;
        for (const QString& c : part) {
            marks << QStringLiteral("?");
            params << c;
        }
        for (const Row& r :
             rowsOf(conn,
                    QStringLiteral("SELECT KOD, NEV, ME_1ADAG, MEGYSEG, KISZ_VALTO, KISZ_MEGYS "
                                   "FROM receptfej WHERE KOD IN (%1) ORDER BY id")
                        .arg(marks.join(QLatin1Char(','))),
                    params)) {
            // The parameter named codes does not hide the namespace here, since a name before ::
            // is looked up only among namespaces and types.
            const QString key = codes::codeKey(fieldText(r, "KOD"));
            // Rows arrive by ascending id, so keeping the first one makes the lowest id win within
            // a block. Codes without a recipe are simply absent from the result.
            if (!out.contains(key)) out.insert(key, recipeOf(r));
        }
    }
    return out;
}

// Tries the whole code before the prefix: with recipes "12" and "1205" stored, typing "12" is
// Exact and typing "120" is Prefix. Only Exact fills the recipe.
TypedRecipe lookUpTypedRecipe(db::Connection& conn, const QString& typed) {
    TypedRecipe t;
    t.typed = typed.trimmed();
    // The match keeps its default, Empty, so a cleared field is not reported as an unknown code.
    if (t.typed.isEmpty()) return t;
    if ((t.recipe = recipeByCode(conn, t.typed))) {
        t.match = TypedRecipe::Match::Exact;
        return t;
    }
    // LIKE only narrows the candidates; the comparison of folded texts decides. A row that the
    // server's collation accepts but foldCase does not is passed over.
    const QString folded = hu::foldCase(t.typed);
    for (const Row& r :
         rowsOf(conn, QStringLiteral("SELECT KOD FROM receptfej WHERE KOD LIKE ? ORDER BY KOD, id"),
                {db::Connection::likeEscaped(t.typed) + QLatin1Char('%')}))
        if (hu::foldCase(fieldText(r, "KOD")).startsWith(folded)) {
            t.match = TypedRecipe::Match::Prefix;
            return t;
        }
    t.match = TypedRecipe::Match::Unknown;
    return t;
}

QString unknownRecipeMessage(const QString& code) {
    return QStringLiteral("A(z) „%1” kódú recept nincs a receptek között.").arg(code.trimmed());
}

void applyRecipe(Row& line, const Recipe& recipe, Version v) {
    line.insert(QStringLiteral("CIKKSZAM"), recipe.kod);
    line.insert(QStringLiteral("NEV"), recipe.nev);
    if (v == Version::First) {
        // A total of 1 also keeps the row alive, because keptRows drops first-version rows whose
        // total is 0.
        line.insert(QStringLiteral("KESZLET"), 1.0);
        line.insert(QStringLiteral("MEGYSEG"), recipe.megyseg);
        return;
    }
    line.insert(QStringLiteral("EGYADAG"), recipe.me1adag);
    line.insert(QStringLiteral("EGYADAGME"), recipe.megyseg);
    line.insert(QStringLiteral("KISZ_VALTO"), recipe.kiszValto);
    line.insert(QStringLiteral("MEGYSEG"), recipe.kiszMegys);
    // Has to come last, as it reads the portion size and factor just inserted. The portions
    // already in the row are kept, so a row with 0 portions gets a total of 0.
    recomputeTotal(line);
}

// Both ADAGSZAM and KESZLET start at 0, so keptRows drops an untouched row in either version.
Row blankLine(const QString& kod, const QString& idokod) {
    Row r;
    r.insert(QStringLiteral("KOD"), kod);
    r.insert(QStringLiteral("IDOKOD"), idokod);
    for (const char* f : {"MUNKASZAM", "MSZNEV", "CIKKSZAM", "NEV", "EGYADAGME", "MEGYSEG", "HOFOK"})
        r.insert(QLatin1String(f), QString());
    for (const char* f : {"ADAGSZAM", "EGYADAG", "KESZLET", "KISZ_VALTO"})
        r.insert(QLatin1String(f), 0.0);
    return r;
}

void padRows(std::vector<Row>& rows, const QString& kod, const QString& idokod) {
    // Rows beyond the editor's count are left as they are; nothing is cut off.
    while (rows.size() < size_t(kEditorRows))
        rows.push_back(blankLine(kod, idokod));
}

std::vector<Row> keptRows(const std::vector<Row>& rows, Version v) {
    // The field is chosen before the loop because inside it v names the cell's value and hides the
    // version parameter.
    const char* field = v == Version::First ? "KESZLET" : "ADAGSZAM";
    std::vector<Row> kept;
    for (const Row& r : rows) {
        const QVariant v = r.value(QLatin1String(field));
        bool numeric = false;
        // In the second version, portions of "12" are kept, "0" and an empty cell are dropped, and
        // "abc" or "-3" is kept so that badRows can reject it.
        const double n = v.toDouble(&numeric);
        // Text that is no number stays, for the save to refuse it.
        if (!isBlank(v) && (!numeric || n != 0)) kept.push_back(r);
    }
    return kept;
}

QString nextUttores(const QString& current) {
    const QString t = current.trimmed();
    if (t.isEmpty()) return QStringLiteral("1");
    // Text that is no number reads as 0 and so starts the count again at "1".
    return QString::number(t.toInt() + 1).left(1);
}

namespace {

// Checks the rows before anything is written: portions are numbers >= 0.
QString badRows(const std::vector<Row>& rows) {
    // Collects every bad row, so the user gets them all in one message. An empty return value
    // means that the rows may be written.
    QStringList bad;
    for (size_t i = 0; i < rows.size(); ++i) {
        bool ok = true;
        const double p = rows[i].value(QStringLiteral("ADAGSZAM")).toDouble(&ok);
        if ((!ok && !isBlank(rows[i].value(QStringLiteral("ADAGSZAM")))) || p < 0 || !std::isfinite(p))
            bad << QStringLiteral("%1. sor (%2): „%3”")
                       .arg(i + 1)
                       .arg(fieldText(rows[i], "NEV").trimmed(), fieldText(rows[i], "ADAGSZAM"));
    }
    if (bad.isEmpty()) return QString();
    return QStringLiteral("Az adagszám csak 0 vagy pozitív szám lehet, semmi sem került mentésre:\n") +
           bad.join(QLatin1Char('\n'));
}

// Head columns the editor may change.
const char* const kHeadEdits[] = {"AVKOD",      "AVNEV",     "AVNEV1",  "ELKESZITES",
                                  "KISZALLITA", "FOGYASZTH", "TELJ_DAT"};

} // namespace

Result saveDocument(db::Connection& conn, Version v, qint64 headId, const Row& headValues,
                    const std::vector<Row>& rows) {
    Result res;
    // The lambda captures by reference, which holds because call hands back the Result before this
    // function returns.
    return db::DbThread::instance().call([&]() -> Result {
        const std::optional<Row> found = headById(conn, v, headId);
        if (!found) {
            res.message = QStringLiteral("A bizonylat nem található, semmi sem került mentésre.");
            return res;
        }
        Row head = *found;
        // The stored head decides, not the form's values, so a document closed while the form was
        // open is refused too.
        if (isClosed(head)) {
            res.message = v == Version::First ? kClosedV1 : kClosedV2;
            return res;
        }
        std::vector<Row> kept = keptRows(rows, v);
        if (const QString bad = badRows(kept); !bad.isEmpty()) {
            res.message = bad;
            return res;
        }
        // Only the columns in kHeadEdits are taken from the form; others, such as KOD or DATUM,
        // are ignored. A field the form did not pass keeps its stored value.
        for (const char* f : kHeadEdits)
            if (headValues.contains(QLatin1String(f)))
                head.insert(QLatin1String(f), headValues.value(QLatin1String(f)));
        // Must follow the loop above, otherwise TELJESITVE would copy the old date.
        head.insert(QStringLiteral("TELJESITVE"), head.value(QStringLiteral("TELJ_DAT")));
        // Counted on from the stored value, so the form cannot set it.
        head.insert(QStringLiteral("UTTORES"), nextUttores(fieldText(head, "UTTORES")));
        // The head's values overwrite whatever the editor rows carried. KOD ties the lines to the
        // head, and AVKOD is read after the edits so that a changed one reaches the lines as well.
        for (Row& r : kept) {
            r.insert(QStringLiteral("KOD"), head.value(QStringLiteral("KOD")));
            r.insert(QStringLiteral("AVKOD"), head.value(QStringLiteral("AVKOD")));
            r.insert(QStringLiteral("DATUM"), head.value(QStringLiteral("DATUM")));
            if (v == Version::Second) {
                r.insert(QStringLiteral("KOD_ROVID"), head.value(QStringLiteral("KOD_ROVID")));
                r.insert(QStringLiteral("ETK_TIP"), head.value(QStringLiteral("ETK_TIP")));
            }
        }
        const Columns cols = columnsOf(conn, lineTable(v));
        RowBatch batch{lineTable(v), cols.names, {}};
        for (const Row& r : kept)
            batch.rows.push_back(valuesOf(cols, r));
        // The ids of the stored lines are noted before anything is written. The new rows carry the
        // same KOD, so a later search by KOD could not tell old from new.
        const std::vector<qint64> old =
            idsOf(conn, QStringLiteral("SELECT id FROM %1 WHERE KOD = ?").arg(lineTable(v)),
                  {head.value(QStringLiteral("KOD"))});
        const Columns headCols = columnsOf(conn, headTable(v));
        QStringList sets;
        QVariantList params;
        for (const char* f : {"AVKOD", "AVNEV", "AVNEV1", "ELKESZITES", "KISZALLITA", "FOGYASZTH", "TELJ_DAT",
                              "TELJESITVE", "UTTORES"}) {
            const int i = int(headCols.names.indexOf(QLatin1String(f), 0));
            // A column the table does not have is skipped before either list grows, which keeps
            // each "?" in step with its parameter.
            if (i < 0) continue;
            sets << QStringLiteral("%1 = ?").arg(db::Connection::quoteIdent(QLatin1String(f)));
            QVariant val = head.value(QLatin1String(f));
            if (headCols.widths[size_t(i)] > 0 && !val.isNull())
                val = val.toString().left(headCols.widths[size_t(i)]);
            params << val;
        }
        // The id belongs to the last "?", the one in the WHERE clause, so it must be appended
        // after all the column values.
        params << headId;
        try {
            db::TableLock lock(conn, {headTable(v), lineTable(v)});
            // The head update goes in as a callback of replaceRows. As a separate step afterwards
            // it could fail with the new lines already written, and the message below says the
            // lines are unchanged.
            replaceRows(conn, {batch}, {{lineTable(v), old}}, [&] {
                conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                              .arg(headTable(v), sets.join(QStringLiteral(", "))),
                          params);
            });
        } catch (const std::exception& e) {
            res.message = QStringLiteral("A bizonylat mentése nem sikerült, a tételek változatlanok.\n%1")
                              .arg(QString::fromUtf8(e.what()));
            return res;
        }
        res.ok = true;
        res.lines = int(kept.size());
        res.message = QStringLiteral("A bizonylat mentve: %1 tétel.").arg(kept.size());
        return res;
    });
}

// Gives the document a number if it has none, then marks it closed. The number is the year, a dash
// and a five-digit counter shared by all years: the year changes only the prefix and does not
// restart the count.
Result closeDocument(db::Connection& conn, qint64 headId, const QString& year) {
    return db::DbThread::instance().call([&]() -> Result {
        Result res;
        const std::optional<Row> head = headById(conn, Version::Second, headId);
        if (!head) {
            res.message = QStringLiteral("A bizonylat nem található.");
            return res;
        }
        // Closing twice is harmless to the numbering: the stored number is returned and the
        // counter is not touched.
        if (isClosed(*head)) {
            res.ok = true;
            res.number = fieldText(*head, "SORSZAM");
            return res;
        }
        // An open head that already has a number keeps it. In that case settingsId stays 0 and the
        // counter is not written below.
        QString number = fieldText(*head, "SORSZAM").trimmed();
        QString counterText;
        qint64 settingsId = 0;
        if (number.isEmpty()) {
            const auto settings =
                rowsOf(conn, QStringLiteral("SELECT id, SZOVEG4 FROM system_plus ORDER BY id LIMIT 1"));
            if (settings.empty()) {
                res.message =
                    QStringLiteral("Hiányzik a beállítások sora (system_plus), a bizonylat nem zárható le.");
                return res;
            }
            settingsId = settings.front().value(QStringLiteral("ID")).toLongLong();
            const QString stored = fieldText(settings.front(), "SZOVEG4").trimmed();
            qint64 counter = 0;
            // An empty counter counts as 0, so the first number ends in 00001. Other text that is
            // no number stops the closing, since starting again from 0 would be a guess.
            if (!stored.isEmpty()) {
                const std::optional<qint64> c = counterOf(stored);
                if (!c) {
                    res.message = QStringLiteral("A lezárt kiszállítási jegyek számlálója („%1”) nem szám, "
                                                 "a bizonylat nem zárható le.")
                                      .arg(stored);
                    return res;
                }
                counter = *c;
            }
            // A number already given is never given again.
            do {
                // With "00041" stored and the year "2024", the first try is "2024-00042"; if a
                // head already has it, the next is "2024-00043". The limit is tested before the
                // query, so the loop ends even if every number is taken.
                ++counter;
                number = year.trimmed() + QLatin1Char('-') + fiveDigits(counter);
            } while (counter <= 99999 &&
                     conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej_kiszal2 WHERE SORSZAM = ?"),
                                 {number})
                             .toLongLong() > 0);
            // A stored 99999 becomes 100000 in the first round, the loop stops without a query,
            // and the closing is refused here before anything is written.
            if (counter > 99999) {
                res.message = QStringLiteral("A lezárt kiszállítási jegyek számlálója betelt (99999), "
                                             "a bizonylat nem zárható le.");
                return res;
            }
            // The counter text holds the number just given, not the next free one, because the
            // loop adds 1 before its first use.
            counterText = fiveDigits(counter);
        }
        try {
            db::TableLock lock(conn, {QStringLiteral("mszkifej_kiszal2"), QStringLiteral("system_plus")});
            // The counter is written before the head. If this fails, the exception skips the head
            // update and the document stays open.
            if (settingsId != 0)
                conn.exec(QStringLiteral("UPDATE system_plus SET SZOVEG4 = ? WHERE id = ?"),
                          {counterText, settingsId});
            // Number and closing mark are set in one statement, so this command cannot leave a
            // head with only one of them.
            conn.exec(QStringLiteral("UPDATE mszkifej_kiszal2 SET SORSZAM = ?, LEZARVA = 'L' WHERE id = ?"),
                      {number, headId});
        } catch (const std::exception& e) {
            res.message = QStringLiteral("A lezárás nem sikerült.\n%1").arg(QString::fromUtf8(e.what()));
            return res;
        }
        res.ok = true;
        res.number = number;
        return res;
    });
}

Result deleteDocument(db::Connection& conn, qint64 headId) {
    return db::DbThread::instance().call([&]() -> Result {
        Result res;
        const std::optional<Row> head = headById(conn, Version::Second, headId);
        if (!head) {
            res.message = QStringLiteral("A bizonylat nem található.");
            return res;
        }
        // The number decides here, not the closing mark, so a numbered head is refused even when
        // it is still open.
        if (!fieldText(*head, "SORSZAM").trimmed().isEmpty()) {
            res.message =
                QStringLiteral(" A kiszállítási jegy élesített, sorszámmal rendelkezik.\n Nem törölhető.");
            return res;
        }
        const std::vector<qint64> lines =
            idsOf(conn, QStringLiteral("SELECT id FROM mktet_kiszal2 WHERE KOD = ?"),
                  {head->value(QStringLiteral("KOD"))});
        try {
            db::TableLock lock(conn, {QStringLiteral("mszkifej_kiszal2"), QStringLiteral("mktet_kiszal2")});
            // Lines go before the head: if their deletion fails, the head is still there and the
            // document can be found and deleted again.
            deleteIds(conn, QStringLiteral("mktet_kiszal2"), lines);
            deleteIds(conn, QStringLiteral("mszkifej_kiszal2"), {headId});
        } catch (const std::exception& e) {
            res.message = QStringLiteral("A törlés nem sikerült.\n%1").arg(QString::fromUtf8(e.what()));
            return res;
        }
        res.ok = true;
        res.lines = int(lines.size());
        return res;
    });
}

std::optional<QString> nextFirstNumber(db::Connection& conn, const QString& prefix, QString* message) {
    return db::DbThread::instance().call([&]() -> std::optional<QString> {
        const QString p = prefix.trimmed();
        // LIKE treats "_" and "%" in the prefix as wildcards, so its result is only a first
        // selection; the startsWith test below checks the prefix literally.
        const db::ResultPtr r = conn.select(
            QStringLiteral("SELECT KOD FROM mszkifej_kiszal WHERE KOD LIKE ?"), {p + QStringLiteral("-%")});
        qint64 highest = 0;
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const QString kod = r->value(i, 0).toString();
            if (!kod.startsWith(p + QLatin1Char('-'), Qt::CaseInsensitive)) continue;
            // A counter that is not a number does not take part in the numbering.
            if (const auto c = counterOf(kod.mid(p.size() + 1))) highest = std::max(highest, *c);
        }
        // Tested before formatting, as fiveDigits would turn 100000 into six digits. The caller
        // may pass no message pointer.
        if (highest + 1 > 99999) {
            if (message)
                *message =
                    QStringLiteral("Elfogytak a bizonylatszámok (%1-99999), új bizonylat nem készíthető.")
                        .arg(p);
            return std::nullopt;
        }
        return p + QLatin1Char('-') + fiveDigits(highest + 1);
    });
}

Result createFirstDocument(db::Connection& conn, const QString& prefix, const QDate& today,
                           const Row& headValues, const std::vector<Row>& rows) {
    return db::DbThread::instance().call([&]() -> Result {
        Result res;
        std::vector<Row> kept = keptRows(rows, Version::First);
        if (const QString bad = badRows(kept); !bad.isEmpty()) {
            res.message = bad;
            return res;
        }
        QString why;
        // This call enters DbThread::call a second time from inside the first, so the code relies
        // on such nesting being allowed.
        const std::optional<QString> number = nextFirstNumber(conn, prefix, &why);
        if (!number) {
            res.message = why;
            return res;
        }
        Row head;
        for (const char* f : kHeadEdits)
            if (headValues.contains(QLatin1String(f)))
                head.insert(QLatin1String(f), headValues.value(QLatin1String(f)));
        head.insert(QStringLiteral("KOD"), *number);
        head.insert(QStringLiteral("FIZMOD"), QStringLiteral("Készpénz"));
        head.insert(QStringLiteral("DATUM"), today);
        head.insert(QStringLiteral("FIZ_HAT"), today);
        // Only a missing key gets today's date; a key present with an empty value is kept.
        // TELJESITVE copies the result, so its line has to come after this one.
        if (!head.contains(QStringLiteral("TELJ_DAT"))) head.insert(QStringLiteral("TELJ_DAT"), today);
        head.insert(QStringLiteral("TELJESITVE"), head.value(QStringLiteral("TELJ_DAT")));
        for (Row& r : kept) {
            r.insert(QStringLiteral("KOD"), *number);
            r.insert(QStringLiteral("AVKOD"), head.value(QStringLiteral("AVKOD")));
        }
        const Columns headCols = columnsOf(conn, headTable(Version::First));
        const Columns lineCols = columnsOf(conn, lineTable(Version::First));
        // The head batch always has exactly one row. Columns set neither from the form nor above
        // are written as null.
        RowBatch heads{headTable(Version::First), headCols.names, {valuesOf(headCols, head)}};
        RowBatch lines{lineTable(Version::First), lineCols.names, {}};
        for (const Row& r : kept)
            lines.rows.push_back(valuesOf(lineCols, r));
        // Lines left over under this number from an earlier failure do not join the new head.
        const std::vector<qint64> stale =
            idsOf(conn, QStringLiteral("SELECT id FROM mktet_kiszal WHERE KOD = ?"), {*number});
        try {
            db::TableLock lock(conn, {headTable(Version::First), lineTable(Version::First)});
            replaceRows(conn, {heads, lines}, {{lineTable(Version::First), stale}});
        } catch (const std::exception& e) {
            res.message = QStringLiteral("A bizonylat mentése nem sikerült, semmi sem került mentésre.\n%1")
                              .arg(QString::fromUtf8(e.what()));
            return res;
        }
        res.ok = true;
        res.number = *number;
        res.lines = int(kept.size());
        res.message = QStringLiteral("A bizonylat (%1) mentve: %2 tétel.").arg(*number).arg(kept.size());
        return res;
    });
}

std::vector<Row> importFromMenus(db::Connection& conn, const QString& dayKey, const QString& mealCode,
                                 const QStringList& workNumbers, const QString& kod) {
    return db::DbThread::instance().call([&]() -> std::vector<Row> {
        std::vector<Row> out;
        // A day without a menu head imports nothing, even if menu lines exist under its key.
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlapok WHERE KOD = ?"), {dayKey})
                .toLongLong() == 0)
            return out;
        QHash<QString, QString> names; // work number -> name, by whole code
        // insert overwrites an earlier entry, so reading by descending id leaves the name from the
        // lowest id when a work number is stored twice.
        for (const Row& w : rowsOf(conn, QStringLiteral("SELECT KOD, NEV FROM munkaszamok ORDER BY id DESC")))
            names.insert(codes::codeKey(fieldText(w, "KOD")), fieldText(w, "NEV"));
        QSet<QString> chosen;
        for (const QString& w : workNumbers)
            chosen.insert(codes::codeKey(w));
        // The optional also remembers codes without a recipe, so a code that occurs on many lines
        // is looked up once either way.
        QHash<QString, std::optional<Recipe>> recipes;
        const auto lines =
            rowsOf(conn,
                   QStringLiteral("SELECT MUNKASZAM, ETKNAPSZAK, RECEPTKOD, KESZLET FROM etlaptet "
                                  "WHERE KOD = ? ORDER BY id"),
                   {dayKey});
        for (const Row& l : lines) {
            // Only the first two characters of the meal text are compared: "6 Ebéd B " matches any
            // meal code that starts with "6 ".
            if (fieldText(l, "ETKNAPSZAK").left(2) != mealCode.left(2)) continue;
            const QString msz = fieldText(l, "MUNKASZAM").left(3);
            if (!chosen.contains(codes::codeKey(msz))) continue;
            const QString code = fieldText(l, "RECEPTKOD").trimmed();
            if (!recipes.contains(codes::codeKey(code)))
                recipes.insert(codes::codeKey(code), recipeByCode(conn, code));
            // The entry was inserted just above if it was missing, so [] adds nothing. The
            // reference is good only until the next insert, which comes in the next round at the
            // earliest.
            const std::optional<Recipe>& rec = recipes[codes::codeKey(code)];
            Row r = blankLine(kod, QString());
            // placeImported copies every key it finds, so an empty IDOKOD left in here would wipe
            // the one in the editor row.
            r.remove(QStringLiteral("IDOKOD"));
            r.insert(QStringLiteral("MUNKASZAM"), msz);
            r.insert(QStringLiteral("MSZNEV"), names.value(codes::codeKey(msz)));
            r.insert(QStringLiteral("CIKKSZAM"), code);
            r.insert(QStringLiteral("ADAGSZAM"), number(l, "KESZLET"));
            // Without a recipe the row still goes to the editor with its code and portions, but
            // with an empty name and a total of 0.
            if (rec) {
                r.insert(QStringLiteral("NEV"), rec->nev);
                r.insert(QStringLiteral("EGYADAG"), rec->me1adag);
                r.insert(QStringLiteral("EGYADAGME"), rec->megyseg);
                r.insert(QStringLiteral("KISZ_VALTO"), rec->kiszValto);
                r.insert(QStringLiteral("MEGYSEG"), rec->kiszMegys);
            }
            recomputeTotal(r);
            out.push_back(std::move(r));
        }
        return out;
    });
}

void placeImported(std::vector<Row>& editorRows, const std::vector<Row>& imported, const QString& kod,
                   const QString& idokod) {
    for (Row& r : editorRows) {
        // Blanking stops at the first row with an empty or zero total; rows below it are not
        // blanked, even if filled. With three filled rows and two imported ones, rows 1 to 3 are
        // blanked, 1 and 2 are written, and 3 stays blank.
        if (isBlank(r.value(QStringLiteral("KESZLET"))) || number(r, "KESZLET") == 0) break;
        for (const char* f : {"MUNKASZAM", "MSZNEV", "CIKKSZAM", "NEV", "EGYADAGME", "MEGYSEG", "HOFOK"})
            r.insert(QLatin1String(f), QString());
        for (const char* f : {"ADAGSZAM", "EGYADAG", "KESZLET"})
            r.insert(QLatin1String(f), 0.0);
    }
    for (size_t i = 0; i < imported.size(); ++i) {
        // i passes the end by at most one, so a single append always makes editorRows[i] valid.
        if (i >= editorRows.size()) editorRows.push_back(blankLine(kod, idokod));
        // Values are merged key by key, so fields the imported row does not carry, such as IDOKOD,
        // keep the editor's value.
        for (auto it = imported[i].cbegin(); it != imported[i].cend(); ++it)
            editorRows[i].insert(it.key(), it.value());
    }
}

QStringList selectedWorkNumbers(db::Connection& conn) {
    QStringList out;
    for (const Row& r :
         rowsOf(conn, QStringLiteral("SELECT KOD FROM munkaszamok WHERE SZURO = 1 AND KOD <> '' "
                                     "ORDER BY KOD")))
        out << fieldText(r, "KOD").trimmed();
    return out;
}

void setWorkNumberSelected(db::Connection& conn, const QString& kod, bool on) {
    // Stores 1 or 0, and selectedWorkNumbers looks for exactly 1. A code that matches no row
    // changes nothing and gives no sign of it.
    conn.exec(QStringLiteral("UPDATE munkaszamok SET SZURO = ? WHERE KOD = ?"), {on ? 1 : 0, kod.trimmed()});
}

void clearWorkNumberSelection(db::Connection& conn) {
    // There is no WHERE on purpose of the command: the selection is a column of the shared table,
    // so this clears it for every work number.
    conn.exec(QStringLiteral("UPDATE munkaszamok SET SZURO = 0"));
}

} // namespace deliveries
