/*
 * Plans a day's meal deliveries as a grid of places by dishes, saves the edited portions and turns
 * the saved portions into delivery documents. buildDayPlan reads the menu, the places and the
 * portions saved for exactly the chosen meal set, and fills the work table napirecept_msz_work on
 * the way. After edits recomputeDelivered totals a dish's column again, and saveDayPlan writes the
 * cells to szerkesztett_kiszallitasok. generateDocuments does not take the grid: it reads those
 * two tables, so the day's plan has to be built and saved before it runs. Saving and generating
 * report an exception as a message in their result.
 */
#include "lists/deliveries/day_planner.h"

#include "lists/deliveries/row_writer.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace deliveries {

namespace {

QString text(const Row& r, const char* field) {
    return r.value(QLatin1String(field)).toString();
}
// Whole numbers from floating-point values: the nearest, a half to the even neighbour.
double wholeOf(double v) {
    return std::nearbyint(v);
}
// Eleven characters with the closing dot, "2024.03.05."; the callers cut the document key's day
// out of it with mid(2, 8), which gives "24.03.05", so the length and the order of the parts must
// stay.
QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy.MM.dd."));
}

} // namespace

// The meal is told by the third character of the text, in upper case. A shorter text gives a null
// QChar, which buildDayPlan tests for to skip the menu line.
QChar mealLetter(const QString& etknapszak) {
    return etknapszak.size() >= 3 ? etknapszak.at(2).toUpper() : QChar();
}

// The letters come in one fixed order whatever was ticked. Meal sets are later compared as whole
// texts and built into the document keys, so another order would make portions already saved under
// "RE" unreachable.
QString mealLetters(bool r, bool t, bool e, bool u, bool v) {
    QString s;
    if (r) s += QLatin1Char('R');
    if (t) s += QLatin1Char('T');
    if (e) s += QLatin1Char('E');
    if (u) s += QLatin1Char('U');
    if (v) s += QLatin1Char('V');
    return s;
}

// Each name brings its own comma, the last one too: r and e give "Reggeli,Ebéd,".
QString mealNames(bool r, bool t, bool e, bool u, bool v) {
    QString s;
    if (r) s += QStringLiteral("Reggeli,");
    if (t) s += QStringLiteral("Tízórai,");
    if (e) s += QStringLiteral("Ebéd,");
    if (u) s += QStringLiteral("Uzsonna,");
    if (v) s += QStringLiteral("Vacsora,");
    return s;
}

// The index is both the position in `dishes` and the column in every row of `cells`. Codes are
// compared through codeKey on both sides, as everywhere else in this code where dishes are
// matched; -1 means no such dish.
int DayPlan::dishIndex(const QString& code) const {
    const QString k = codes::codeKey(code);
    for (size_t i = 0; i < dishes.size(); ++i)
        if (codes::codeKey(dishes[i].code) == k) return int(i);
    return -1;
}

// A label begins with the place's code, so its first five characters serve as the key and are
// compared as they stand, without trimming. The result is also the row in `cells`, or -1.
int DayPlan::placeIndex(const QString& kod) const {
    const QString k = kod.left(5);
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].label.left(5) == k) return int(i);
    return -1;
}

// The day without its century, the place and the meals run together: 5 March 2024, place "00012"
// and meals "RE" give "24.03.0500012RE". openOfDay recognises a day's documents by the first eight
// characters, so the day must stay in front.
QString shortKey(const QDate& day, const QString& place, const QString& meals) {
    return shortDate(day).mid(2, 8) + place.trimmed().left(5) + meals;
}

// Digits alone are accepted, so a sign, a decimal comma or an inner blank makes the text invalid;
// " 40 " gives 40. The limit of nine characters keeps the number far inside the range of qint64.
// An empty cell and a wrong one both give nullopt, so a caller that must tell them apart tests for
// empty first, as saveDayPlan does.
std::optional<qint64> cellPortions(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9) return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    return t.toLongLong();
}

// Adds up the whole column again instead of applying a difference, so the total cannot drift after
// repeated edits. Empty and invalid cells add nothing, and a dish index outside the plan is
// ignored.
void recomputeDelivered(DayPlan& plan, int dish) {
    if (dish < 0 || dish >= int(plan.dishes.size())) return;
    double sum = 0;
    for (const auto& row : plan.cells)
        if (const auto n = cellPortions(row[size_t(dish)])) sum += double(*n);
    plan.dishes[size_t(dish)].delivered = sum;
}

DayPlan buildDayPlan(db::Connection& conn, const PlannerInput& input) {
    return db::DbThread::instance().call([&] {
        DayPlan plan;
        plan.day = input.day;
        plan.dayKey = hu::dayKey(input.day);
        plan.meals = input.meals;
        QHash<QString, QString> names;
        // Read from the highest id down: insert overwrites an earlier entry, so for a work number
        // held twice the row with the lowest id gives the name.
        for (const Row& w : rowsOf(conn, QStringLiteral("SELECT KOD, NEV FROM munkaszamok ORDER BY id DESC")))
            names.insert(codes::codeKey(text(w, "KOD")), text(w, "NEV"));
        const QString list = input.workNumbers;
        QStringList notStartingWithZero, noColumn;
        for (const Row& l :
             rowsOf(conn,
                    QStringLiteral("SELECT MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET FROM etlaptet "
                                   "WHERE KOD = ? ORDER BY id"),
                    {plan.dayKey})) {
            const QChar letter = mealLetter(text(l, "ETKNAPSZAK"));
            if (letter.isNull() || !input.meals.contains(letter)) continue;
            const QString msz = text(l, "MUNKASZAM").left(3);
            // With a single place the menu is narrowed to its own work numbers, looked up as a
            // piece of text within the list. The blank test is needed because an empty text is
            // contained in any string and would let the line through.
            if (input.singlePlace() && (msz.trimmed().isEmpty() || !list.contains(msz))) continue;
            const QString code = text(l, "RECEPTKOD").trimmed();
            int d = plan.dishIndex(code);
            if (d < 0) {
                // The dish gets its column before its work number is checked, so a dish whose
                // lines are all refused below still appears, with 0 cooked. Its korcsoport comes
                // from the first menu line that names it: three characters, a blank, then the
                // name; placeLines splits it again at these positions.
                PlannerDish dish;
                dish.code = code;
                dish.name = text(l, "NEV");
                dish.korcsoport = msz + QLatin1Char(' ') + names.value(codes::codeKey(msz));
                plan.dishes.push_back(dish);
                d = int(plan.dishes.size()) - 1;
            }
            const QString named =
                msz + QLatin1Char(' ') + names.value(codes::codeKey(msz)) + QStringLiteral(" (") + code + ')';
            if (!msz.startsWith(QLatin1Char('0'))) {
                notStartingWithZero << named;
                continue;
            }
            bool ok = false;
            const int column = msz.mid(1, 2).toInt(&ok);
            // "012" goes to column 12, "000" is refused as column 0. The digit tests are needed
            // besides `ok`, because toInt also accepts a leading blank or sign; the size is tested
            // first, so that at(2) stays within the text.
            if (!ok || msz.size() < 3 || !msz.at(1).isDigit() || !msz.at(2).isDigit() || column < 1) {
                noColumn << named;
                continue;
            }
            // Each menu line is rounded before it is added, so `cooked` stays equal to the sum of
            // the work number columns.
            const double portions = wholeOf(l.value(QStringLiteral("KESZLET")).toDouble());
            plan.dishes[size_t(d)].perWorkNumber[size_t(column)] += portions;
            plan.dishes[size_t(d)].cooked += portions;
        }
        if (!notStartingWithZero.isEmpty())
            plan.problems << QStringLiteral("A munkaszám nem 0-val kezdődik, az adag nincs feldolgozva:\n") +
                                 notStartingWithZero.join(QLatin1Char('\n'));
        if (!noColumn.isEmpty())
            plan.problems
                << QStringLiteral(
                       "A munkaszámnak nincs adagoszlopa (001 … 099), az adag nincs feldolgozva:\n") +
                       noColumn.join(QLatin1Char('\n'));

        if (input.singlePlace()) {
            plan.places.push_back(
                {input.place.left(5), input.place.left(5) + QLatin1Char(' ') + input.placeName});
        } else {
            for (const Row& p :
                 rowsOf(conn, QStringLiteral("SELECT KOD, NEV FROM kiszallitasok ORDER BY id")))
                plan.places.push_back({text(p, "KOD"), text(p, "KOD") + QLatin1Char(' ') + text(p, "NEV")});
        }
        // The grid is sized once the lists of places and dishes are complete. From here on neither
        // may grow, since the indexes from placeIndex and dishIndex are used on `cells` without a
        // further check.
        plan.cells.assign(plan.places.size(), std::vector<QString>(plan.dishes.size()));
        for (const Row& s : rowsOf(conn,
                                   QStringLiteral("SELECT KISZALLITO, RECEPTKOD, KESZLET, ETK_TIP FROM "
                                                  "szerkesztett_kiszallitasok WHERE DATUM = ? "
                                                  "ORDER BY DATUM, KISZALLITO, RECEPTKOD, id"),
                                   {plan.dayKey})) {
            // The meal set has to be the same as a whole: portions saved under "E" do not show in
            // a grid opened for "RE".
            if (text(s, "ETK_TIP") != input.meals) continue;
            const int d = plan.dishIndex(text(s, "RECEPTKOD"));
            const int p = plan.placeIndex(text(s, "KISZALLITO"));
            // Saved portions of a place or dish outside this grid are passed over here;
            // saveDayPlan in turn leaves such rows in the table.
            if (d < 0 || p < 0) continue;
            const double n = wholeOf(s.value(QStringLiteral("KESZLET")).toDouble());
            plan.cells[size_t(p)][size_t(d)] = QString::number(qint64(n));
            plan.dishes[size_t(d)].delivered += n;
        }

        // The work table holds the day's dishes of this run.
        QStringList cols{QStringLiteral("RECEPTKOD"), QStringLiteral("RECEPTNEV"),
                         QStringLiteral("FADAG_OSSZ"), QStringLiteral("KADAG_OSSZ"),
                         QStringLiteral("KORCSOPORT")};
        // Gives ADAGMSZ01 to ADAGMSZ99. The values below are appended in the same order, so the
        // five leading columns and these 99 must change together in both places.
        for (int n = 1; n <= 99; ++n)
            cols << QStringLiteral("ADAGMSZ%1").arg(n, 2, 10, QLatin1Char('0'));
        RowBatch batch{QStringLiteral("napirecept_msz_work"), cols, {}};
        for (const PlannerDish& d : plan.dishes) {
            QVariantList v{d.code.left(5), d.name.left(80), d.cooked, d.delivered, d.korcsoport.left(30)};
            for (int n = 1; n <= 99; ++n)
                v << d.perWorkNumber[size_t(n)];
            batch.rows.push_back(v);
        }
        // The ids of all rows are taken, whatever day they were made for, so the new dishes
        // replace the whole earlier content. generateDocuments later takes the dish names and
        // korcsoport from this table.
        const std::vector<qint64> old = idsOf(conn, QStringLiteral("SELECT id FROM napirecept_msz_work"), {});
        db::TableLock lock(conn, {QStringLiteral("napirecept_msz_work")});
        replaceRows(conn, {batch}, {{QStringLiteral("napirecept_msz_work"), old}});
        return plan;
    });
}

// All cells are checked before the database is touched, so one invalid cell stops the whole save
// and the message lists every bad one. The rows then replace those saved earlier for the same day,
// meal set, places and dishes.
Result saveDayPlan(db::Connection& conn, const DayPlan& plan) {
    Result res;
    RowBatch batch{QStringLiteral("szerkesztett_kiszallitasok"),
                   {QStringLiteral("DATUM"), QStringLiteral("KISZALLITO"), QStringLiteral("RECEPTKOD"),
                    QStringLiteral("KESZLET"), QStringLiteral("DATUM_ETK"), QStringLiteral("ETK_TIP")},
                   {}};
    QStringList bad;
    for (size_t p = 0; p < plan.places.size(); ++p)
        for (size_t d = 0; d < plan.dishes.size(); ++d) {
            const QString& cell = plan.cells[p][d];
            // An empty cell writes no row, and since the earlier row of that place and dish is
            // among those replaced, clearing a cell removes its saved portion. A typed 0 is
            // different: it is saved as a row.
            if (cell.trimmed().isEmpty()) continue;
            const std::optional<qint64> n = cellPortions(cell);
            if (!n) {
                // The three texts go into one arg call, which fills all the places in a single
                // pass; chained calls would also replace a "%2" that happens to stand in a label
                // or in what was typed.
                bad << QStringLiteral("%1, %2: „%3”")
                           .arg(plan.places[p].label.trimmed(), plan.dishes[d].code, cell);
                continue;
            }
            batch.rows.push_back({plan.dayKey, plan.places[p].label.left(5), plan.dishes[d].code.left(5),
                                  double(*n), (plan.dayKey + plan.meals).left(15), plan.meals});
        }
    if (!bad.isEmpty()) {
        res.message =
            QStringLiteral("Az adagszám csak 0 vagy pozitív egész szám lehet, semmi sem került mentésre:\n") +
            bad.join(QLatin1Char('\n'));
        return res;
    }
    int kept = 0;
    try {
        db::DbThread::instance().call([&] {
            // The grid replaces what it shows: the rows of its places and dishes.
            // A single place's grid, or a day's menu that lost a dish, leaves the
            // other places' and dishes' saved portions as they were.
            QSet<QString> places, dishes;
            for (const PlannerPlace& p : plan.places)
                places.insert(p.label.left(5));
            for (const PlannerDish& d : plan.dishes)
                dishes.insert(codes::codeKey(d.code));
            std::vector<qint64> old;
            for (const Row& r :
                 rowsOf(conn,
                        QStringLiteral("SELECT id, KISZALLITO, RECEPTKOD FROM szerkesztett_kiszallitasok "
                                       "WHERE DATUM = ? AND ETK_TIP = ?"),
                        {plan.dayKey, plan.meals})) {
                // A row is replaced when both its place and its dish are in the grid. The keys are
                // formed as in placeIndex and dishIndex, so the rows replaced here match those
                // that buildDayPlan showed.
                if (places.contains(text(r, "KISZALLITO").left(5)) &&
                    dishes.contains(codes::codeKey(text(r, "RECEPTKOD"))))
                    old.push_back(r.value(QStringLiteral("ID")).toLongLong());
                else
                    ++kept;
            }
            db::TableLock lock(conn, {QStringLiteral("szerkesztett_kiszallitasok")});
            replaceRows(conn, {batch}, {{QStringLiteral("szerkesztett_kiszallitasok"), old}});
        });
    } catch (const std::exception& e) {
        // An exception from reading, locking or writing ends here, and the return comes before
        // `ok` and the number of lines are set.
        res.message = QStringLiteral("A mentés nem sikerült, a korábban mentett adatok változatlanok.\n%1")
                          .arg(QString::fromUtf8(e.what()));
        return res;
    }
    res.ok = true;
    res.lines = int(batch.rows.size());
    res.message = QStringLiteral("A szerkesztett adatok mentve: %1 adat.").arg(batch.rows.size());
    if (kept > 0)
        res.message += QStringLiteral("\nA rácsban nem szereplő helyek és ételek %1 korábban mentett adata "
                                      "változatlan maradt.")
                           .arg(kept);
    return res;
}

namespace {

// What a day's delivery documents are made from.
struct DaySource {
    struct Dish {
        QString name, korcsoport;
    };
    QHash<QString, Dish> dishes;    // the work table's dishes by whole code, the first row of each
    std::vector<Row> saved;         // the day's saved portions, a place's rows together
    QHash<QString, Recipe> recipes; // of the saved rows' dishes
    // The day's documents: the open ones of the meal set are replaced, and
    // every key in use stays out of the new keys.
    std::vector<Row> heads;
    QHash<QString, QString> placeNames; // by place number
};

DaySource readDaySource(db::Connection& conn, const QString& dayKey, const QString& dayPrefix) {
    DaySource src;
    // The check before inserting keeps the row with the lowest id for a code, the opposite
    // technique to the descending reads elsewhere with the same outcome.
    for (const Row& d : rowsOf(conn, QStringLiteral("SELECT RECEPTKOD, RECEPTNEV, KORCSOPORT FROM "
                                                    "napirecept_msz_work ORDER BY id")))
        if (!src.dishes.contains(codes::codeKey(text(d, "RECEPTKOD"))))
            src.dishes.insert(codes::codeKey(text(d, "RECEPTKOD")),
                              {text(d, "RECEPTNEV"), text(d, "KORCSOPORT")});
    // The order by KISZALLITO is a requirement of makeDocuments, which takes a place's rows as one
    // unbroken run. Rows of all meal sets are read, so that the message can name the other sets
    // when nothing is made.
    src.saved = rowsOf(
        conn,
        QStringLiteral("SELECT KISZALLITO, RECEPTKOD, KESZLET, ETK_TIP FROM szerkesztett_kiszallitasok "
                       "WHERE DATUM = ? ORDER BY DATUM, KISZALLITO, RECEPTKOD, id"),
        {dayKey});
    // A set, so that each recipe is asked for once however many places get the dish. The variable
    // does not hide the namespace of the same name, because a name in front of :: is looked up
    // among namespaces and types, not variables.
    QSet<QString> codes;
    for (const Row& s : src.saved)
        codes.insert(codes::codeKey(text(s, "RECEPTKOD")));
    src.recipes = recipesByCodes(conn, QStringList(codes.begin(), codes.end()));
    // Both keys are searched: the short key finds the documents to replace, the full key those
    // whose KOD must not be given out again.
    src.heads = rowsOf(conn,
                       QStringLiteral("SELECT id, KOD, KOD_ROVID, AVKOD, SORSZAM, LEZARVA, ETK_TIP FROM "
                                      "mszkifej_kiszal2 WHERE KOD LIKE ? OR KOD_ROVID LIKE ?"),
                       {dayPrefix + '%', dayPrefix + '%'});
    for (const Row& p : rowsOf(conn, QStringLiteral("SELECT KOD, NEV FROM kiszallitasok ORDER BY id DESC")))
        src.placeNames.insert(text(p, "KOD").trimmed(), text(p, "NEV").trimmed());
    return src;
}

// An open document of the day and meal set: generated for them (its short
// key begins with the day, its meals are these) and neither numbered nor
// closed. Generating again replaces every one of them.
bool openOfDay(const Row& head, const QString& dayPrefix, const QString& meals) {
    // The query also returns documents that match by KOD alone, so the day is tested again on the
    // short key.
    return text(head, "KOD_ROVID").startsWith(dayPrefix) && text(head, "ETK_TIP").trimmed() == meals &&
           text(head, "SORSZAM").trimmed().isEmpty() && text(head, "LEZARVA").trimmed() != QLatin1String("L");
}

// The documents to write, one per place with saved rows, and the open ones they replace.
struct DayDocuments {
    RowBatch heads, lines;
    std::vector<qint64> oldHeads; // every open document of the day and meal set
    // The KOD of each head in oldHeads; the lines belong to a head by this key, and replacedLines
    // finds them through it.
    QStringList oldKods;
    QStringList dropped;      // the places whose open document goes without a new one
    QStringList missing;      // "place: recipe code" of the rows without a recipe
    QSet<QString> otherMeals; // meal sets of the day's saved rows that are not these meals
};

// A place's new lines of these meals, from its saved rows [from, to); the
// head's key is put in front of them by the caller.
std::vector<QVariantList> placeLines(const DaySource& src, size_t from, size_t to, const QDate& day,
                                     const QString& meals, DayDocuments& docs) {
    std::vector<QVariantList> lines;
    for (size_t j = from; j < to; ++j) {
        const Row& s = src.saved[j];
        if (text(s, "ETK_TIP") != meals) {
            docs.otherMeals.insert(text(s, "ETK_TIP"));
            continue;
        }
        const QString place = text(s, "KISZALLITO").trimmed();
        const QString code = text(s, "RECEPTKOD").trimmed();
        const auto rec = src.recipes.constFind(codes::codeKey(code));
        if (rec == src.recipes.constEnd()) {
            docs.missing << QStringLiteral("%1: %2").arg(place, code);
            continue;
        }
        // A dish that is not in the work table gives an empty Dish, so the line is still written,
        // without a name and work number. A missing recipe is different: the quantity cannot be
        // worked out, so that row is left out and reported.
        const DaySource::Dish dish = src.dishes.value(codes::codeKey(code));
        const double portions = s.value(QStringLiteral("KESZLET")).toDouble();
        // The values follow lineCols from its second column on, with HOFOK left empty. The
        // korcsoport "012 Name" is split into "012" and "Name". The quantity is portions times
        // kiszValto times me1adag: 40 portions of 250 with a factor of 0.001 give 10.
        lines.push_back({shortKey(day, place, meals), day, place, code, dish.name.left(50),
                         dish.korcsoport.left(3), dish.korcsoport.mid(4).left(40), portions, rec->me1adag,
                         rec->megyseg.left(5), portions * rec->kiszValto * rec->me1adag,
                         rec->kiszMegys.left(5), QString(), rec->kiszValto, meals});
    }
    return lines;
}

DayDocuments makeDocuments(const DaySource& src, const QDate& day, const QString& meals,
                           const QString& suffix) {
    // The values of each head below are listed in exactly this order, as are those of lineCols in
    // placeLines; a column added or moved here has to be followed there.
    const QStringList headCols{
        QStringLiteral("KOD"),        QStringLiteral("KOD_ROVID"), QStringLiteral("AVKOD"),
        QStringLiteral("DATUM"),      QStringLiteral("FIZ_HAT"),   QStringLiteral("TELJ_DAT"),
        QStringLiteral("TELJESITVE"), QStringLiteral("FIZMOD"),    QStringLiteral("ELKESZITES"),
        QStringLiteral("KISZALLITA"), QStringLiteral("FOGYASZTH"), QStringLiteral("ETK_TIP")};
    const QStringList lineCols{
        QStringLiteral("KOD"),       QStringLiteral("KOD_ROVID"), QStringLiteral("DATUM"),
        QStringLiteral("AVKOD"),     QStringLiteral("CIKKSZAM"),  QStringLiteral("NEV"),
        QStringLiteral("MUNKASZAM"), QStringLiteral("MSZNEV"),    QStringLiteral("ADAGSZAM"),
        QStringLiteral("EGYADAG"),   QStringLiteral("EGYADAGME"), QStringLiteral("KESZLET"),
        QStringLiteral("MEGYSEG"),   QStringLiteral("HOFOK"),     QStringLiteral("KISZ_VALTO"),
        QStringLiteral("ETK_TIP")};
    DayDocuments docs{{QStringLiteral("mszkifej_kiszal2"), headCols, {}},
                      {QStringLiteral("mktet_kiszal2"), lineCols, {}},
                      {},
                      {},
                      {},
                      {},
                      {}};
    // The keys of the open documents about to be replaced count as used too, so a new document
    // never takes over the KOD of an old one, and the old lines can be told from the new by their
    // key.
    QSet<QString> usedKeys;
    for (const Row& h : src.heads)
        usedKeys.insert(codes::codeKey(text(h, "KOD")));
    const std::vector<Row>& saved = src.saved;
    const QString sd = shortDate(day);
    QSet<QString> newKeys; // the short keys that get a new document
    size_t i = 0;
    while (i < saved.size()) {
        const QString place = text(saved[i], "KISZALLITO").trimmed();
        size_t end = i;
        while (end < saved.size() && text(saved[end], "KISZALLITO").trimmed() == place)
            ++end;
        // The call also collects the other meal sets and the missing recipes in `docs`, even when
        // it returns no lines. The run holds at least the row at `i`, so the loop moves on each
        // time.
        std::vector<QVariantList> lines = placeLines(src, i, end, day, meals, docs);
        i = end;
        // A document without lines is never written.
        if (lines.empty()) continue;
        const QString k = shortKey(day, place, meals);
        newKeys.insert(k);
        QString kod = k + suffix;
        // A second run in the same minute gets a suffix of its own.
        for (int n = 2; usedKeys.contains(codes::codeKey(kod)); ++n)
            kod = k + suffix + QLatin1Char('-') + QString::number(n);
        usedKeys.insert(codes::codeKey(kod));
        docs.heads.rows.push_back({kod, k, place, day, day, day, day, QStringLiteral("Készpénz"), sd, sd,
                                   QStringLiteral("3 h "), meals});
        for (QVariantList& l : lines) {
            // placeLines leaves out KOD, the first of lineCols, because the key is settled after
            // it is known that the place has lines.
            l.prepend(kod);
            docs.lines.rows.push_back(std::move(l));
        }
    }
    // Every open document of the day and meals goes: a place whose saved
    // portions are gone keeps no stale delivery note.
    const QString dayPrefix = sd.mid(2, 8);
    for (const Row& h : src.heads) {
        if (!openOfDay(h, dayPrefix, meals)) continue;
        docs.oldHeads.push_back(h.value(QStringLiteral("ID")).toLongLong());
        docs.oldKods << text(h, "KOD");
        // Documents of a place that gets a new one are simply replaced. The rest are listed one
        // entry per document, so a place with two open documents appears twice, and
        // generateDocuments can subtract the size of this list from the number removed.
        if (newKeys.contains(text(h, "KOD_ROVID").trimmed())) continue;
        const QString place = text(h, "AVKOD").trimmed();
        // A place without a known name leaves two blanks in a row, which simplified() reduces to
        // one.
        docs.dropped << QStringLiteral("%1 %2 (%3)")
                            .arg(place, src.placeNames.value(place), text(h, "KOD").trimmed())
                            .simplified();
    }
    // The documents are read without an ORDER BY, so sorting gives the message a steady order.
    docs.dropped.sort();
    return docs;
}

// The lines of the replaced documents; those of a key that a kept (closed)
// document also holds stay with it.
std::vector<qint64> replacedLines(db::Connection& conn, const DaySource& src, const DayDocuments& docs) {
    if (docs.oldKods.isEmpty()) return {};
    QSet<QString> kept;
    for (const Row& h : src.heads)
        if (std::find(docs.oldHeads.begin(), docs.oldHeads.end(),
                      h.value(QStringLiteral("ID")).toLongLong()) == docs.oldHeads.end())
            kept.insert(codes::codeKey(text(h, "KOD")));
    QVariantList params;
    for (const QString& k : docs.oldKods)
        if (!kept.contains(codes::codeKey(k))) params << k;
    // Without keys the condition would become "IN ()", which is not valid in standard SQL, so the
    // query is not run.
    if (params.isEmpty()) return {};
    return idsOf(conn,
                 QStringLiteral("SELECT id FROM mktet_kiszal2 WHERE KOD IN (%1)")
                     .arg(db::Connection::placeholders(params.size())),
                 params);
}

// The closing message's lines after the counts: the documents that went
// without a new one, the rows without a recipe.
QString generationNotes(const DayDocuments& docs, const QString& meals) {
    QString notes;
    // The meals are filled in before the place list is appended, so a percent sign in a place name
    // is not taken for a placeholder.
    if (!docs.dropped.isEmpty())
        notes += QStringLiteral("\nA következő helyek le nem zárt bizonylata törlődött, új nem készült "
                                "helyettük, mert ezekre az étkezésekre (%1) nincs kiszállítható mentett "
                                "adagjuk:\n")
                     .arg(meals) +
                 docs.dropped.join(QLatin1Char('\n'));
    if (!docs.missing.isEmpty())
        notes += QStringLiteral("\nNem található recept, a tétel kimaradt:\n") +
                 docs.missing.join(QLatin1Char('\n'));
    return notes;
}

// A meal set as the planner's ticks made it: „RE” (Reggeli, Ebéd).
QString mealSetText(const QString& letters) {
    static const QHash<QChar, QString> names{{u'R', QStringLiteral("Reggeli")},
                                             {u'T', QStringLiteral("Tízórai")},
                                             {u'E', QStringLiteral("Ebéd")},
                                             {u'U', QStringLiteral("Uzsonna")},
                                             {u'V', QStringLiteral("Vacsora")}};
    QStringList meals;
    for (const QChar c : letters.trimmed())
        meals << names.value(c, QString(c));
    return QStringLiteral("„%1” (%2)").arg(letters.trimmed(), meals.join(QStringLiteral(", ")));
}

// The message when no document was made. Saved portions belong to the
// exact meal set ticked when they were saved (portions saved for Ebéd alone
// are not those of Reggeli and Ebéd): the day's other sets are named, each
// with its meals, so that a cook who ticked one of their meals is not misled.
QString nothingMadeMessage(const QDate& day, const QString& meals, const QSet<QString>& otherMeals) {
    QString why = QStringLiteral("Nem készült kiszállítási jegy: a(z) %1 napra a bejelölt étkezésekkel, %2, "
                                 "nincs mentett adag.")
                      .arg(shortDate(day), mealSetText(meals));
    if (otherMeals.isEmpty()) return why;
    QStringList other(otherMeals.begin(), otherMeals.end());
    // The order of a QSet is not fixed, so the sets are sorted by their letters before they are
    // turned into readable text.
    other.sort();
    for (QString& set : other)
        set = mealSetText(set);
    return why + QStringLiteral("\nA nap adagjai más étkezés-választással vannak mentve: %1. Mentett adag "
                                "csak pontosan azokat az étkezéseket bejelölve jelenik meg és kerül "
                                "kiszállítási jegyre, amelyekkel mentették.")
                     .arg(other.join(QStringLiteral(", ")));
}

} // namespace

// Reads everything, works out the new documents in memory, and then replaces heads and lines of
// both tables in one replaceRows call. `now` supplies the minute in the keys: 8:30 gives "-0830".
Generation generateDocuments(db::Connection& conn, const QDate& day, const QString& meals, const QTime& now) {
    Generation gen;
    const QString dayKey = hu::dayKey(day);
    const QString suffix = now.toString(QStringLiteral("-HHmm"));
    // Must be formed as in shortKey, since the search for the day's documents and openOfDay
    // compare it with the start of the stored keys.
    const QString dayPrefix = shortDate(day).mid(2, 8);
    QString notes;
    try {
        db::DbThread::instance().call([&] {
            const DaySource src = readDaySource(conn, dayKey, dayPrefix);
            const DayDocuments docs = makeDocuments(src, day, meals, suffix);
            const std::vector<qint64> oldLines = replacedLines(conn, src, docs);
            db::TableLock lock(conn, {QStringLiteral("mszkifej_kiszal2"), QStringLiteral("mktet_kiszal2")});
            replaceRows(conn, {docs.heads, docs.lines},
                        {{QStringLiteral("mktet_kiszal2"), oldLines},
                         {QStringLiteral("mszkifej_kiszal2"), docs.oldHeads}});
            // The counts are filled in after the replacement, so a failed run does not report
            // documents that were not written.
            gen.heads = int(docs.heads.rows.size());
            gen.lines = int(docs.lines.rows.size());
            gen.removedHeads = int(docs.oldHeads.size());
            gen.dropped = docs.dropped;
            notes = generationNotes(docs, meals);
            // Why nothing was made, so that nobody looks for documents that are not there.
            if (gen.heads == 0) gen.message = nothingMadeMessage(day, meals, docs.otherMeals);
        });
    } catch (const std::exception& e) {
        gen.message =
            QStringLiteral("A kiszállítási jegyek elkészítése nem sikerült, a bizonylatok változatlanok.\n%1")
                .arg(QString::fromUtf8(e.what()));
        return gen;
    }
    // A run that makes no documents is also a success: it may still have removed open documents.
    // Its message was set inside the call, and the notes are added to it in either case.
    gen.ok = true;
    if (gen.heads > 0)
        gen.message =
            QStringLiteral("A kiszállítási jegyek elkészültek.\n%1 bizonylat, %2 tétel; %3 korábbi, "
                           "le nem zárt bizonylat helyett.")
                .arg(gen.heads)
                .arg(gen.lines)
                .arg(gen.removedHeads - int(gen.dropped.size()));
    gen.message += notes;
    return gen;
}

} // namespace deliveries
