/*
 * Reads back what is stored for one day, the menu lines (etlaptet) and the issue documents
 * (mszkifej), and turns both into records ready to be placed in the grid's cells. Both queries
 * join the recipe heads, and recordsOf() folds the joined rows back into one record per line or
 * document. issuedDishesOfDay() starts from the documents and matches them to the menu lines by
 * document number; withoutShownDocuments() then sets aside what the grid already shows. The
 * message functions at the end build the Hungarian texts from the flags and numbers that the
 * earlier steps leave in the records.
 */
#include "menus/menu_reload.h"

#include "common/code_key.h"
#include "menus/menu_cells.h"
#include "menus/menu_save.h"
#include "menus/menu_sql.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace menus {

namespace {

// The recipe edit's text of a record: its head's code and name, or its
// own code and name when the recipe is gone (missing).
struct RecipeShown {
    QString text;
    bool missing = false;
};
// A null headKod means that no head was matched. The code "00012" with the own name " Leves " then
// gives "00012 Leves" and missing; only the own name is trimmed, a head's name is shown as stored.
RecipeShown recipeShown(const QString& code, const QString& ownName, const QVariant& headKod,
                        const QVariant& headNev) {
    if (!headKod.isNull() && hu::sameKey(headKod.toString(), code))
        return {headKod.toString() + QLatin1Char(' ') + headNev.toString(), false};
    return {code + QLatin1Char(' ') + ownName.trimmed(), true};
}

// The records of a joined result: the rows of one record share its id
// (column 0); its recipe is the head whose code matches the whole code, the
// one of lowest id when several do. In order of first appearance.
struct Record {
    size_t row = 0;  // the record's first row
    // Equal to row until a head is found, so it is a valid row index either way; its head columns
    // count only when found is set.
    size_t head = 0; // the row carrying its recipe
    bool found = false;
};
// The three arguments are column positions in the caller's SELECT: the record's recipe code, the
// head's code and the head's id. A left join repeats a record for each head it meets, so one line
// with two heads comes as two rows and leaves here as one record. Rows of one record need not be
// adjacent, as the hash finds them by id.
std::vector<Record> recordsOf(const db::Result& r, int codeCol, int headCol, int headIdCol) {
    std::vector<Record> out;
    QHash<qint64, size_t> index;
    for (size_t i = 0; i < r.rowCount(); ++i) {
        const qint64 id = r.value(i, 0).toLongLong();
        auto it = index.constFind(id);
        if (it == index.constEnd()) {
            it = index.insert(id, out.size());
            out.push_back({i, i, false});
        }
        Record& rec = out[*it];
        const QVariant head = r.value(i, headCol);
        if (head.isNull() || !hu::sameKey(head.toString(), r.value(i, codeCol).toString())) continue;
        // The lowest id makes the choice independent of row order: heads 7 and 3 give 3 whichever
        // comes first.
        if (!rec.found || r.value(i, headIdCol).toLongLong() < r.value(rec.head, headIdCol).toLongLong()) {
            rec.head = i;
            rec.found = true;
        }
    }
    return out;
}

std::vector<ReloadRecord> readMenuLinesOfDay(db::Connection& conn, const QDate& date,
                                             const QString& workNumber);

} // namespace

// Empty when neither text starts with a digit from 1 to 8. UIKOD "3" with the text "Ebéd" gives
// the grid's "3 Ebéd ", and "7 Utóvacso" alone gives "7 Utóvacsora ", as it equals the first ten
// characters of that item. A text that has the right digit but other words, such as "3 Diétás", is
// returned unchanged.
std::optional<QString> headMeal(const QString& bizszam, const QString& uikod) {
    auto codeOf = [](const QString& text) {
        const QString t = text.trimmed();
        return !t.isEmpty() && t[0] >= '1' && t[0] <= '8' ? t[0].digitValue() : 0;
    };
    // The meal code is kept in UIKOD; heads written without it have it in their text.
    const int code = codeOf(uikod) != 0 ? codeOf(uikod) : codeOf(bizszam);
    if (code == 0) return std::nullopt;
    // Works because mealTexts() is in digit order; code is 1 to 8 here, so the index is in range.
    const QString item = mealTexts().value(code - 1);
    const QString text = bizszam.trimmed();
    // The grid's text of the meal when the head holds it (cut to ten, or without its blanks).
    if (codeOf(text) != code || codes::codeKey(text) == codes::codeKey(item.left(10))) return item;
    return bizszam;
}

// The rows are ordered here, not by the server: sorting them there costs
// more than the reading. On the database thread as a whole: one hand-over
// instead of one per query and result.
std::vector<ReloadRecord> menuLinesOfDay(db::Connection& conn, const QDate& date, const QString& workNumber) {
    // Without a day or a work number there is nothing to look up, and no query is sent.
    if (!date.isValid() || workNumber.trimmed().isEmpty()) return {};
    return db::DbThread::instance().call([&] { return readMenuLinesOfDay(conn, date, workNumber); });
}

namespace {

std::vector<ReloadRecord> readMenuLinesOfDay(db::Connection& conn, const QDate& date,
                                             const QString& workNumber) {
    std::vector<ReloadRecord> out;
    // The values are read below by column position, so a column added in the middle shifts the
    // numbers used from here on. The left join keeps lines whose recipe is gone; they are shown
    // with their own name.
    const auto r = conn.select(
        QStringLiteral(
            "SELECT l.id, l.MUNKASZAM, l.RECEPTKOD, l.NEV, l.KESZLET, l.BIZSZAM, l.ETKNAPSZAK, l.ENERGIA, "
            "l.SZENHIDRAT, l.FEHERJE, l.EGYSEGAR, l.ZSIR, l.SO, l.T1, l.T2, h.KOD, h.NEV, h.id, l.DATUM "
            "FROM etlaptet l LEFT JOIN receptfej h FORCE INDEX (kod_nev_aler) ON h.KOD = l.RECEPTKOD "
            "WHERE l.KOD = ? AND l.MUNKASZAM = ?"),
        {hu::dayKey(date), workNumber});
    std::vector<Record> records = recordsOf(*r, 2, 15, 17);
    // The date is checked here: asking the server for it too makes it merge two indexes.
    std::erase_if(records, [&](const Record& rec) {
        // The work number is compared again with hu::sameKey, so what counts as the same one is
        // decided here and not by the server's equality.
        return !hu::sameKey(r->value(rec.row, 1).toString(), workNumber) ||
               r->value(rec.row, 18).toDate() != date;
    });
    // Meal text, then entry order.
    std::vector<std::pair<QString, qint64>> keys;
    // The sort keys are made once per record, not at each comparison. The id makes every key
    // distinct, so the order is the same on each load.
    for (const Record& rec : records)
        keys.emplace_back(hu::sortKey(r->value(rec.row, 6).toString()), r->value(rec.row, 0).toLongLong());
    // Indexes are sorted instead of the records, which keeps records and keys aligned.
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    for (size_t k : order) {
        const size_t i = records[k].row;
        ReloadRecord rec;
        // A null code stands for a head that was not found, which makes recipeShown() fall back to
        // the line's own code and name.
        const RecipeShown recipe = recipeShown(r->value(i, 2).toString(), r->value(i, 3).toString(),
                                               records[k].found ? r->value(records[k].head, 15) : QVariant(),
                                               r->value(records[k].head, 16));
        rec.recipeText = recipe.text;
        rec.recipeMissing = recipe.missing;
        rec.portions = generalText(r->value(i, 4).toDouble());
        rec.docNumber = r->value(i, 5).toString().trimmed();
        // Set even when the stored text is empty, so a record from a menu line always has a meal
        // value; only documents without a line can lack one.
        rec.meal = r->value(i, 6).toString();
        LineValues v;
        v.energia = r->value(i, 7).toDouble();
        v.szenhidrat = r->value(i, 8).toDouble();
        v.feherje = r->value(i, 9).toDouble();
        v.egysegar = r->value(i, 10).toDouble();
        v.zsir = r->value(i, 11).toDouble();
        v.so = r->value(i, 12).toDouble();
        v.t1 = r->value(i, 13).toDouble();
        v.t2 = r->value(i, 14).toDouble();
        rec.values = reloadValues(v);
        out.push_back(std::move(rec));
    }
    // A stored number whose document is not the line's own (another day, work
    // number or recipe) is not put into a cell: its "T" would take back another day's issue.
    std::vector<NumberCheck> checks;
    // Built in the same order as out, because the answers are matched to the records by index.
    for (size_t k : order)
        checks.push_back({r->value(records[k].row, 2).toString(), r->value(records[k].row, 5).toString()});
    const std::vector<bool> own = numbersBelong(conn, date, workNumber, checks);
    for (size_t k = 0; k < out.size(); ++k)
        if (!own[k]) {
            // The number is kept for droppedNumbersMessage() before it is cleared; the other way
            // round it would be lost.
            out[k].droppedNumber = out[k].docNumber;
            out[k].docNumber.clear();
        }
    return out;
}

} // namespace

// Serves several work numbers with one query. The date comes first in the parameters and the work
// numbers after it, as the question marks stand in the statement.
std::vector<DayDocument> documentsOfDay(db::Connection& conn, const QDate& date,
                                        const QStringList& workNumbers) {
    std::vector<DayDocument> out;
    if (!date.isValid() || workNumbers.isEmpty()) return out;
    QVariantList params{date};
    for (const QString& w : workNumbers)
        params << w;
    // No aliases: the day's posting reads these tables under its own lock.
    const auto r = conn.select(
        QStringLiteral(
            "SELECT mszkifej.id, mszkifej.AVKOD, mszkifej.RECEPT, mszkifej.AVNEV, mszkifej.ADAGSZAM, "
            "mszkifej.KOD, receptfej.KOD, receptfej.NEV, receptfej.id, mszkifej.BIZSZAM, "
            "mszkifej.UIKOD FROM mszkifej LEFT JOIN receptfej ON receptfej.KOD = mszkifej.RECEPT "
            "WHERE mszkifej.DATUM = ? AND mszkifej.AVKOD IN (%1)")
            .arg(placeholders(workNumbers.size())),
        params);
    std::vector<Record> records = recordsOf(*r, 2, 6, 8);
    // Each document must match one of the requested work numbers by hu::sameKey, not just by the
    // server's IN.
    std::erase_if(records, [&](const Record& rec) {
        const QString avkod = r->value(rec.row, 1).toString();
        return std::none_of(workNumbers.begin(), workNumbers.end(),
                            [&](const QString& w) { return hu::sameKey(avkod, w); });
    });
    // Document-number order.
    std::sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
        // Numbers are compared as text, so "10" comes before "9" unless they are padded to one
        // length; the id settles equal numbers.
        return std::make_pair(r->value(a.row, 5).toString(), r->value(a.row, 0).toLongLong()) <
               std::make_pair(r->value(b.row, 5).toString(), r->value(b.row, 0).toLongLong());
    });
    for (const Record& k : records) {
        const size_t i = k.row;
        DayDocument d;
        d.number = r->value(i, 5).toString();
        d.recipeCode = r->value(i, 2).toString();
        const RecipeShown recipe =
            recipeShown(d.recipeCode, r->value(i, 3).toString(), k.found ? r->value(k.head, 6) : QVariant(),
                        r->value(k.head, 7));
        d.recipeText = recipe.text;
        d.recipeMissing = recipe.missing;
        // Left unset for a missing recipe; recipeText still carries the document's own code and
        // name.
        if (!recipe.missing) d.recipeName = r->value(k.head, 7).toString();
        d.portions = r->value(i, 4).toDouble();
        d.bizszam = r->value(i, 9).toString();
        d.meal = headMeal(d.bizszam, r->value(i, 10).toString());
        out.push_back(std::move(d));
    }
    return out;
}

// The documents decide what is returned: each gives one record, in document order, and a menu line
// without a document of its own gives none. The line only adds its meal and values.
std::vector<ReloadRecord> issuedDishesOfDay(db::Connection& conn, const QDate& date,
                                            const QString& workNumber) {
    std::vector<ReloadRecord> out;
    if (workNumber.trimmed().isEmpty()) return out;
    const std::vector<DayDocument> documents = documentsOfDay(conn, date, {workNumber});
    // The day's menu lines that carry a document of their own, by its number.
    QHash<QString, ReloadRecord> lineOf;
    // The menu lines are read only when there is a document to match them to.
    if (!documents.empty())
        for (ReloadRecord& line : menuLinesOfDay(conn, date, workNumber)) {
            const QString key = codes::codeKey(line.docNumber);
            // An empty key is skipped, which covers lines that never had a number and those whose
            // number was dropped as not their own. When two lines carry the same number, the first
            // in meal order is used.
            if (!key.isEmpty() && !lineOf.contains(key)) lineOf.insert(key, std::move(line));
        }
    // The dishes (recipe and meal) on a document with a line, then on an earlier one without.
    QSet<QString> dishes;
    // This pass must finish before the next loop. If document 10 has no line and document 12 has
    // one for the same recipe and meal, 10 must already count as the second of its dish although
    // it comes first.
    for (const DayDocument& d : documents)
        if (const auto line = lineOf.constFind(codes::codeKey(d.number)); line != lineOf.constEnd())
            dishes.insert(dishKey(d.recipeCode, line->meal.value_or(QString())));
    for (const DayDocument& d : documents) {
        ReloadRecord rec;
        rec.recipeText = d.recipeText;
        rec.recipeMissing = d.recipeMissing;
        rec.portions = generalText(d.portions);
        rec.docNumber = d.number;
        if (const auto line = lineOf.constFind(codes::codeKey(rec.docNumber)); line != lineOf.constEnd()) {
            rec.meal = line->meal;
            rec.values = line->values;
        } else {
            // No line: the meal its head keeps.
            rec.withoutLine = true;
            // May be empty when the head names no meal; such a record is not compared with other
            // dishes and ends up among the unknown ones in withoutLineMessage().
            rec.meal = d.meal;
            if (d.meal) {
                const QString dish = dishKey(d.recipeCode, *d.meal);
                // Asked before the dish is inserted, or every document would count as its own
                // second. Of two documents without a line for one dish, the first gets false and
                // the second true.
                rec.secondOfDish = dishes.contains(dish);
                dishes.insert(dish);
            }
        }
        out.push_back(std::move(rec));
    }
    return out;
}

// Splits the records without changing their order. Numbers are compared by codes::codeKey, and a
// record without a number always goes to place.
ReloadSplit withoutShownDocuments(const std::vector<ReloadRecord>& records, const QStringList& gridNumbers) {
    ReloadSplit out;
    QSet<QString> shown;
    for (const QString& n : gridNumbers)
        if (!n.trimmed().isEmpty()) shown.insert(codes::codeKey(n));
    for (const ReloadRecord& r : records) {
        const QString n = codes::codeKey(r.docNumber);
        if (!n.isEmpty() && shown.contains(n)) {
            out.shown.push_back(r);
            continue;
        }
        // Remembering the number also catches repeats within the records themselves: of two with
        // the same number, only the first is placed.
        if (!n.isEmpty()) shown.insert(n);
        out.place.push_back(r);
    }
    return out;
}

QString shownDocumentsMessage(const std::vector<ReloadRecord>& shown) {
    if (shown.empty()) return QString();
    QStringList cases;
    for (const ReloadRecord& r : shown)
        cases << (r.meal ? r.meal->trimmed() + QStringLiteral(": ") : QString()) + r.recipeText.trimmed() +
                     QStringLiteral(" – ") + r.docNumber.trimmed();
    return QStringLiteral(
               "Ezek a fogások a kiadási bizonylatukkal már a munkatáblában vannak, nem kerültek be "
               "újra:\n") +
           cases.join(QLatin1Char('\n'));
}

// Two missing recipes give the heading and then one line each; none gives an empty text.
QString missingRecipesMessage(const std::vector<ReloadRecord>& records) {
    QStringList cases;
    for (const ReloadRecord& r : records)
        if (r.recipeMissing) cases << r.recipeText;
    if (cases.isEmpty()) return QString();
    // One case reads as the single message did: the code right after the heading.
    const QString sep = cases.size() == 1 ? QString() : QStringLiteral("\n");
    return QStringLiteral("Recept hiány.") + sep + cases.join(QLatin1Char('\n'));
}

// Looks at droppedNumber, since docNumber is already empty for these records.
QString droppedNumbersMessage(const std::vector<ReloadRecord>& records) {
    QStringList cases;
    for (const ReloadRecord& r : records)
        if (!r.droppedNumber.isEmpty()) cases << r.droppedNumber + QStringLiteral(" (") + r.recipeText + ')';
    if (cases.isEmpty()) return QString();
    return QStringLiteral("Ezek a menüsorok olyan kiadási bizonylatra hivatkoznak, amely nem ennek a napnak, "
                          "munkaszámnak és receptnek a bizonylata; a cellákba nem került bizonylatszám:\n") +
           cases.join(QLatin1Char('\n'));
}

// The pointers must not be null and their records must still exist during the call. The document
// number is added only when there is one.
QString overflowMessage(const std::vector<const ReloadRecord*>& records) {
    if (records.empty()) return QString();
    QStringList cases;
    for (const ReloadRecord* r : records)
        cases << (r->meal ? r->meal->trimmed() + QStringLiteral(": ") : QString()) + r->recipeText +
                     (r->docNumber.trimmed().isEmpty() ? QString()
                                                       : QStringLiteral(" – ") + r->docNumber.trimmed());
    return QStringLiteral("Nincs több üres cella, ezek nem kerültek a táblába:\n") +
           cases.join(QLatin1Char('\n'));
}

QString withoutLineMessage(const std::vector<std::pair<const ReloadRecord*, QString>>& placed) {
    QStringList known, second, unknown;
    // secondOfDish is tested first because those records also have a meal and would otherwise fall
    // among the known ones. The three texts go into one arg() call, so a "%1" inside a recipe's
    // name is not taken for a placeholder.
    for (const auto& [r, place] : placed)
        (r->secondOfDish ? second
         : r->meal       ? known
                         : unknown)
            << QStringLiteral("%1 %2 – %3").arg(r->docNumber.trimmed(), r->recipeText.trimmed(), place);
    QStringList out;
    if (!known.isEmpty())
        out << QStringLiteral(
                   "Ezekhez az anyagkiadásokhoz nincs menüsor; a bizonylatuk étkezéséhez kerültek, "
                   "mentéskor menüsort kapnak:\n") +
                   known.join(QLatin1Char('\n'));
    if (!second.isEmpty())
        out << QStringLiteral("Ezek a fogások ezen a napon egy másik bizonylaton is ki vannak adva; ezek a "
                              "bizonylatok a bizonylatuk étkezéséhez kerültek, és menüsor nélkül, a "
                              "cellájukkal együtt megmaradnak:\n") +
                   second.join(QLatin1Char('\n'));
    if (!unknown.isEmpty())
        out << QStringLiteral("Ezekhez az anyagkiadásokhoz nincs menüsor, az étkezésük nem ismert. Ide "
                              "kerültek; mentés előtt tegye át őket a saját étkezésükhöz:\n") +
                   unknown.join(QLatin1Char('\n'));
    // Only groups with entries are in the list, so there is no stray blank line, and no records at
    // all give an empty text.
    return out.join(QStringLiteral("\n\n"));
}

} // namespace menus
