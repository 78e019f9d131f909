/*
 * Gathers a fortnight's lunch lines into fixed rows per day and menu letter, keeps those rows in
 * two work tables, and fills spreadsheet templates from them. collectFlyer lays out empty rows
 * first, then adds each line's name, nutrients and allergens to the row with its day and letter.
 * storeFlyer and loadFlyer move the rows to and from the tables, keeping their order through the
 * id. The sheet writers place rows by position alone, so that order has to survive from collection
 * to printing. Lines with an unknown recipe or allergen code give warnings and do not stop the
 * run.
 */
#include "menus/flyer.h"

#include "master/recipe_allergens.h"
#include "master/weeks.h"
#include "menuprint/cell_accumulator.h"
#include "menus/sheet_templates.h"
#include "common/allergen_names.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"
#include "platform/report/formatter.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace menus {

namespace {

// Indexed by week, like FlyerWeeks: entry 0 is the first week, entry 1 the second.
const QString kTables[2] = {QStringLiteral("menu_het1"), QStringLiteral("menu_het2")};
// The order here is the order of a day's three rows, and so their order on the sheets: no letter,
// A, B.
const char* const kLetters[3] = {"", "A", "B"};
// Both widths count QString characters, not bytes; addToRow cuts the joined texts to them.
constexpr int kNameWidth = 120;
constexpr int kAllergenWidth = 160;

QString dottedDay(const QDate& d) {
    return d.toString(QStringLiteral("yyyy.MM.dd"));
}

QString num(const char* format, double v) {
    return report::formatText(QString::fromLatin1(format), {v});
}

// The letter of a lunch line's row; none for other meals.
std::optional<QString> lunchLetter(const QString& etknapszak) {
    // Characters three to six must read "Ebéd" and the first one chooses the row: "6.Ebéd" gives
    // "A". An empty string is a real answer, the row without a letter, and differs from nullopt,
    // which means the line belongs to no row.
    if (etknapszak.mid(2, 4) != QStringLiteral("Ebéd")) return std::nullopt;
    if (etknapszak.startsWith(QLatin1Char('3'))) return QString();
    if (etknapszak.startsWith(QLatin1Char('6'))) return QStringLiteral("A");
    if (etknapszak.startsWith(QLatin1Char('8'))) return QStringLiteral("B");
    return std::nullopt;
}

// The values of a row, in the order the work tables and the lines name them.
struct ValueColumn {
    const char* column;
    double FlyerRow::*value;
};
// Selecting, summing, storing and loading all walk this list, so a new value is added here and in
// FlyerRow, and the work tables and etlaptet need a column of that name.
const ValueColumn kValues[] = {
    {"ZSIR", &FlyerRow::zsir},
    {"KOLESZTERI", &FlyerRow::koleszteri},
    {"ENERGIA", &FlyerRow::energia},
    {"FEHERJE", &FlyerRow::feherje},
    {"SZENHIDRAT", &FlyerRow::szenhidrat},
    {"CUKOR", &FlyerRow::cukor},
    {"SO", &FlyerRow::so},
    {"TELE_ZSIR", &FlyerRow::teleZsir},
    {"TRAN_ZSIR", &FlyerRow::tranZsir},
    {"T1", &FlyerRow::t1},
    {"T2", &FlyerRow::t2},
    {"T3", &FlyerRow::t3},
};

} // namespace

// ---- weeks and texts

QString validityLine(const FlyerWeek& w) {
    return w.code + QStringLiteral(" //") + hu::shortDate(w.from) + QStringLiteral(" - ") +
           hu::shortDate(w.to) + QStringLiteral(" //");
}

// Both ends come from the start of the given week: a week from 2024.03.04 is followed by
// 2024.03.11 to 2024.03.17, and the code is built from ISO week 11.
FlyerWeek followingWeek(const FlyerWeek& week) {
    FlyerWeek next;
    next.from = week.from.addDays(7);
    next.to = next.from.addDays(6);
    next.code = weeks::weekCode(next.from.weekNumber());
    return next;
}

// The closing date covers both weeks and is counted from the first day, not taken from the second
// week. A start on 2024.03.04 gives an end on 2024.03.17 and an order deadline on 2024.02.26.
FlyerWeekFields flyerWeekFields(const FlyerWeek& first, const FlyerWeek& second, const QString& aktualisev) {
    FlyerWeekFields f;
    f.het = first.code;
    f.kezdodatum = dottedDay(first.from);
    f.zarodatum = hu::shortDate(first.from.addDays(13));
    f.hetolig1 = validityLine(first);
    f.hetolig2 = validityLine(second);
    f.xlsnev = kFlyerDefaultName + QLatin1Char('-') + aktualisev + QLatin1Char('-') + first.code.left(2) +
               QLatin1Char('-') + second.code.left(2) + QStringLiteral("het.xlsx");
    // An invalid start leaves the deadline empty.
    f.rendelesiHatarido = first.from.isValid() ? hu::shortDate(first.from.addDays(-7)) : QString();
    return f;
}

QString flyerNotice(const QString& hatarido, const QString& telefon1, const QString& telefon2) {
    return QStringLiteral(
               "A változás jogát fenntartjuk. Felhívjuk figyelmét, hogy ételrendelését abban az "
               "esetben tudjuk biztosítani, ha a tiszta ételhordó időben a rendelkezésünkre áll, menü "
               "igényét legkésőbb ") +
           hatarido + QStringLiteral(" -ig jelzi felénk ! Amennyiben ennek illetve nem tesz eleget,") +
           QStringLiteral(" úgy étel igénylése alapján csak \"A\" menüt tudunk biztosítani!") +
           QStringLiteral("Az ételrendelés csak a kiszállítást megelőző nap 11 óráig") +
           QStringLiteral(" mondható le személyesen,vagy a ") + telefon1 + QStringLiteral(", ") + telefon2 +
           QStringLiteral(" telefonszámon.");
}

// This and flyerPhoneLine give the two changing lines of the notice for the two-file front, where
// each has a cell of its own; the one-sheet flyer takes the whole flyerNotice text instead.
QString flyerDeadlineLine(const QString& hatarido) {
    return QStringLiteral(" menű igényét legkésőbb ") + hatarido +
           QStringLiteral("-ig jelzi felénk ! Amennyiben ennek");
}

QString flyerPhoneLine(const QString& telefon1, const QString& telefon2) {
    return QStringLiteral("vagy a ") + telefon1 + QStringLiteral(", ") + telefon2 +
           QStringLiteral(" telefonszámon.");
}

// ---- collection

FlyerWeeks emptyFlyerWeeks(const QDate& firstDay) {
    FlyerWeeks weeks;
    for (int w = 0; w < 2; ++w)
        for (int d = 0; d < kFlyerDays; ++d)
            for (const char* letter : kLetters) {
                // A row's place in its week is three times the day offset plus the letter's index.
                // With w = 1, d = 1 and letter A, the date is eight days after the first day and
                // the place is 4.
                FlyerRow r;
                r.datum = dottedDay(firstDay.addDays(7 * w + d));
                r.menukod = QString::fromLatin1(letter);
                // Day and letter joined, as in "2024.03.05A", form the key by which collectFlyer
                // finds the row.
                r.datmenukod = r.datum + r.menukod;
                weeks[size_t(w)].push_back(r);
            }
    return weeks;
}

namespace {

// These offsets follow the SELECT in readLunchLines: six line columns, then the twelve values, so
// the recipe head starts at 18 with its id, its code at 19 and its allergens from 20. Changing the
// column list there means changing them too.
constexpr int kValueAt = 6;
constexpr int kHeadAt = kValueAt + int(std::size(kValues));

// One line of the menu, with the allergen codes of its recipe head.
struct FlyerLine {
    qint64 id = 0;
    QString kod, meal, workNumber, recipe, name;
    std::array<double, std::size(kValues)> values{};
    qint64 headId = 0;
    bool recipeFound = false;
    QStringList allergens;
};

// One entry per line, with the allergen codes of its recipe head: a line may
// meet several heads that the server takes for equal, the whole code picks
// the first of them.
std::vector<FlyerLine> foldLines(const db::Result& q) {
    std::vector<FlyerLine> found;
    // Positions are kept instead of pointers, because push_back may move the lines already
    // collected.
    QHash<qint64, size_t> lineAt;
    for (size_t i = 0; i < q.rowCount(); ++i) {
        const qint64 id = std::strtoll(q.raw(i, 0), nullptr, 10);
        size_t at;
        if (const auto seen = lineAt.constFind(id); seen != lineAt.constEnd()) {
            at = *seen;
        } else {
            FlyerLine l;
            l.id = id;
            l.kod = q.text(i, 1);
            l.meal = q.text(i, 2);
            l.workNumber = q.text(i, 3);
            l.recipe = q.text(i, 4);
            l.name = q.text(i, 5);
            // A NULL value stays 0, so it adds nothing to the row's sum.
            for (size_t v = 0; v < std::size(kValues); ++v)
                if (const char* raw = q.raw(i, kValueAt + int(v))) l.values[v] = std::strtod(raw, nullptr);
            at = found.size();
            lineAt.insert(id, at);
            found.push_back(std::move(l));
        }
        // The left join gives NULL here when no recipe head matched; the line is kept, with
        // recipeFound still false.
        if (!q.raw(i, kHeadAt)) continue;
        FlyerLine& l = found[at];
        const QString key = menuprint::codeKey(l.recipe);
        // The server's equality may be looser than codeKey, so the whole code is compared again.
        // An empty code matches no head.
        if (key.isEmpty() || menuprint::codeKey(q.text(i, kHeadAt + 1)) != key) continue;
        const qint64 headId = std::strtoll(q.raw(i, kHeadAt), nullptr, 10);
        // The lowest head id wins whatever order the server returns. If head 12 comes first and 7
        // next, 7 replaces it and the list is cleared and refilled; a later 12 is ignored.
        if (l.recipeFound && l.headId < headId) continue;
        l.recipeFound = true;
        l.headId = headId;
        l.allergens.clear();
        for (int a = 0; a < 9; ++a) {
            const QString c = q.text(i, kHeadAt + 2 + a).trimmed();
            if (!c.isEmpty()) l.allergens << c;
        }
    }
    return found;
}

// The lunch lines of the fortnight that may be the work number's, in
// day-key order, then as entered; the names of the allergen codes.
struct LunchLines {
    std::vector<FlyerLine> lines;
    menuprint::AllergenNames names;
};

LunchLines readLunchLines(db::Connection& conn, const QDate& firstDay, const QString& code) {
    QStringList columns;
    for (const ValueColumn& v : kValues)
        columns << QStringLiteral("e.") + QString::fromLatin1(v.column);
    // Day keys compare as texts. The server narrows the work number and the
    // meal by its own comparison; the whole key of the work number's first
    // three characters and the exact meal text decide later. The recipe
    // heads come in the same statement. Both statements in one visit of the
    // database thread.
    db::ResultPtr lines;
    menuprint::AllergenNames names;
    db::DbThread::instance().call([&] {
        // The left join keeps lines whose recipe code has no head, so that they can be reported.
        // SUBSTRING counts from 1, so it tests the same four characters as mid(2, 4) in
        // lunchLetter.
        lines = conn.select(
            QStringLiteral(
                "SELECT e.id, e.KOD, e.ETKNAPSZAK, e.MUNKASZAM, e.RECEPTKOD, e.NEV, %1, r.id, r.KOD, "
                "r.ALER1, r.ALER2, r.ALER3, r.ALER4, r.ALER5, r.ALER6, r.ALER7, r.ALER8, r.ALER9 "
                "FROM etlaptet e LEFT JOIN receptfej r FORCE INDEX (kod_nev_aler) ON r.KOD = e.RECEPTKOD "
                "WHERE e.KOD BETWEEN ? AND ? AND LEFT(e.MUNKASZAM, 3) = ? AND "
                "SUBSTRING(e.ETKNAPSZAK, 3, 4) = ?")
                .arg(columns.join(QStringLiteral(", "))),
            {dottedDay(firstDay), hu::shortDate(firstDay.addDays(13)), code, QStringLiteral("Ebéd")});
        names = menuprint::AllergenNames::load(conn);
    });
    std::vector<FlyerLine> found = foldLines(*lines);
    // A full head keeps nine allergens: the rest comes from the recipe's lines.
    std::vector<std::pair<QString, QStringList*>> allergenLists;
    // The pairs point at the allergen lists inside found, so found must not be sorted or grow
    // until completeFromLines has returned.
    for (FlyerLine& l : found)
        if (l.recipeFound) allergenLists.emplace_back(l.recipe, &l.allergens);
    recipes::completeFromLines(conn, allergenLists);
    // In day-key order, then as entered.
    std::sort(found.begin(), found.end(), [](const FlyerLine& a, const FlyerLine& b) {
        const int k = QString::compare(a.kod, b.kod, Qt::CaseInsensitive);
        return k != 0 ? k < 0 : a.id < b.id;
    });
    // The result is released on the database thread, where it was fetched.
    db::DbThread::instance().call([&] { lines.reset(); });
    return LunchLines{std::move(found), std::move(names)};
}

// A line into its row: its name and values; the allergens of the dish's
// recipe, every code once per row (codesOf: the codes each row lists).
void addToRow(FlyerRow& row, const FlyerLine& line, const menuprint::AllergenNames& names,
              QHash<FlyerRow*, QSet<QString>>& codesOf, FlyerCollection& out) {
    // The cut is made after each dish, so a late name may be shortened or lost: 115 characters, a
    // comma and a name of 10 make 126, and only four characters of the new name remain.
    row.nev = (row.nev.isEmpty() ? line.name : row.nev + QLatin1Char(',') + line.name).left(kNameWidth);
    for (size_t v = 0; v < std::size(kValues); ++v)
        row.*kValues[v].value += line.values[v];
    // The heading appears as soon as a row has a dish, even if no allergen follows; a row without
    // dishes keeps an empty text.
    if (row.alergenek.isEmpty()) row.alergenek = QStringLiteral("Allergének:");
    // By now the name and values are already in the row, so a missing recipe costs only the
    // allergens.
    if (!line.recipeFound) {
        out.warnings.add(
            QStringLiteral("Nincs ilyen recept, allergének nélkül:"),
            (line.recipe.trimmed().isEmpty() ? QStringLiteral("(nincs receptkód)") : line.recipe.trimmed()) +
                QLatin1Char(' ') + line.name.trimmed());
        return;
    }
    // The set belongs to the row, not the line, so a code shared by two dishes of the same menu is
    // listed once.
    QSet<QString>& listed = codesOf[&row];
    for (const QString& a : line.allergens) {
        const QString key = menuprint::codeKey(a);
        if (listed.contains(key)) continue;
        // The code is marked before it is looked up, so an unknown one is warned about only once
        // per row.
        listed.insert(key);
        if (!names.knows(a)) {
            out.warnings.add(QStringLiteral("Ismeretlen allergénkód, kimaradt:"),
                             QStringLiteral("%1 (%2 %3)").arg(a, line.recipe.trimmed(), line.name.trimmed()));
            continue;
        }
        row.alergenek += QLatin1Char(' ') + names.shortName(a);
    }
    row.alergenek = row.alergenek.left(kAllergenWidth);
}

} // namespace

FlyerCollection collectFlyer(db::Connection& conn, const QDate& firstDay, const QString& workNumber,
                             const std::function<void(const QString&)>& progress) {
    FlyerCollection out;
    out.weeks = emptyFlyerWeeks(firstDay);
    // The rows by their key, as the lines name them.
    QHash<QString, FlyerRow*> rows;
    // The map holds pointers into out.weeks, so no row may be added or removed there until the
    // lines are placed.
    for (auto& week : out.weeks)
        for (FlyerRow& r : week)
            rows.insert(menuprint::codeKey(r.datmenukod), &r);
    QHash<FlyerRow*, QSet<QString>> codesOf; // allergen codes a row lists

    const QString code = workNumber.left(3);
    const QString wanted = menuprint::codeKey(code);
    const LunchLines found = readLunchLines(conn, firstDay, code);
    for (const FlyerLine& line : found.lines) {
        if (progress) progress(line.name);
        const auto letter = lunchLetter(line.meal);
        // The server let through anything with "Ebéd" in the right place; lunches whose first
        // character is not 3, 6 or 8 are dropped here.
        if (!letter) continue;
        if (menuprint::codeKey(line.workNumber.left(3)) != wanted) continue;
        // The key is built as in emptyFlyerWeeks: day "2024.03.05" with letter "A" finds
        // "2024.03.05A".
        FlyerRow* row = rows.value(menuprint::codeKey(line.kod.trimmed() + *letter));
        if (!row) continue; // a Sunday, or a day without rows
        // Counts the lines placed in a row, not those read; progress was also told about the
        // skipped ones.
        ++out.lines;
        addToRow(*row, line, found.names, codesOf, out);
    }
    return out;
}

void storeFlyer(db::Connection& conn, const FlyerWeeks& weeks) {
    QStringList columns{QStringLiteral("id"),    QStringLiteral("DATMENUKOD"), QStringLiteral("MENUKOD"),
                        QStringLiteral("DATUM"), QStringLiteral("NEV"),        QStringLiteral("ALERGENEK")};
    for (const ValueColumn& v : kValues)
        columns << QString::fromLatin1(v.column);
    const QString marks = db::Connection::rowPlaceholders(columns.size());
    try {
        // The whole write in one visit of the database thread.
        db::DbThread::instance().call([&] {
            // One lock covers both tables until the lambda ends, so both weeks are written under
            // it.
            db::TableLock lock(conn, {kTables[0], kTables[1]});
            for (int w = 0; w < 2; ++w) {
                // The rows take the numbers 1, 2, … in their order. Emptying
                // the table and writing the rows anew costs less than
                // overwriting rows of other lengths in place.
                QVariantList params;
                QStringList rows;
                qint64 id = 0;
                for (const FlyerRow& r : weeks[size_t(w)]) {
                    // The order must match the column list above. Numbering restarts at 1 in each
                    // table, and loadFlyer sorts by it to get the rows back in place.
                    params << ++id << r.datmenukod << r.menukod << r.datum << r.nev << r.alergenek;
                    for (const ValueColumn& v : kValues)
                        params << r.*v.value;
                    rows << marks;
                }
                // An empty week still empties its table; only the INSERT is skipped, as VALUES
                // without rows is not valid SQL. A full week of 18 rows with 18 columns binds 324
                // parameters.
                conn.exec(QStringLiteral("DELETE FROM %1").arg(kTables[w]));
                // The same statement each time: prepared once, reused.
                if (!rows.isEmpty())
                    conn.execPrepared(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                          .arg(kTables[w], columns.join(QStringLiteral(", ")),
                                               rows.join(QStringLiteral(", "))),
                                      params);
            }
        });
    } catch (const db::DbError& e) {
        // The error code is passed on, so callers can still tell the cause behind the added
        // message.
        throw db::DbError(
            QStringLiteral("A kétheti étlap munkatábláinak írása nem sikerült.\n%1").arg(e.text()), e.code());
    }
}

// Returns as many rows as the tables hold, without padding; the sheet writers cope with a short
// week through rowAt.
FlyerWeeks loadFlyer(db::Connection& conn) {
    FlyerWeeks weeks;
    QStringList columns;
    for (const ValueColumn& v : kValues)
        columns << QString::fromLatin1(v.column);
    for (int w = 0; w < 2; ++w) {
        const db::ResultPtr rows = conn.select(
            QStringLiteral("SELECT DATMENUKOD, MENUKOD, DATUM, NEV, ALERGENEK, %1 FROM %2 ORDER BY id")
                .arg(columns.join(QStringLiteral(", ")), kTables[w]));
        for (size_t i = 0; i < rows->rowCount(); ++i) {
            FlyerRow r;
            r.datmenukod = rows->value(i, 0).toString();
            r.menukod = rows->value(i, 1).toString();
            r.datum = rows->value(i, 2).toString();
            r.nev = rows->value(i, 3).toString();
            r.alergenek = rows->value(i, 4).toString();
            // The values start after the five text columns; the id is used for sorting but not
            // selected.
            int col = 5;
            for (const ValueColumn& v : kValues)
                r.*v.value = rows->value(i, col++).toDouble();
            weeks[size_t(w)].push_back(r);
        }
    }
    return weeks;
}

// Energy is held in kilojoules and divided by 4.18 for kilocalories, so 2090 prints as 500.
QString flyerNutrientText(const FlyerRow& r) {
    return QStringLiteral("E:") + num("%4.0N", r.energia) + QStringLiteral("(Kj)") + QLatin1Char(' ') +
           num("%4.0N", r.energia / 4.18) + QStringLiteral("(KCal)") + QStringLiteral("F:") +
           num("%3.0N", r.feherje) + QStringLiteral("(g)") + QStringLiteral("Kol:") +
           num("%3.0N", r.koleszteri) + QStringLiteral("(g)") + QStringLiteral("Sz:") +
           num("%3.0N", r.szenhidrat) + QStringLiteral("(g)") + QStringLiteral("Zsir:") +
           num("%3.0N", r.zsir) + QStringLiteral("(g)") + QStringLiteral("Cuk:") + num("%3.0N", r.cukor) +
           QStringLiteral("(g)") + QStringLiteral("Só:") + num("%3.2N", r.so) + QStringLiteral("(g)");
}

// ---- the spreadsheets

FlyerFiles flyerFiles(const QString& typedName, const QString& folder) {
    // Base name "menu" gives menu_egy_lapon.xlsx for the single sheet, menu.xlsx for the front and
    // menu-hatoldal.xlsx for the back.
    const QString base = folder + QLatin1Char('/') + safeBaseName(typedName, kFlyerDefaultName);
    return {base + QStringLiteral("_egy_lapon.xlsx"), base + QStringLiteral(".xlsx"),
            base + QStringLiteral("-hatoldal.xlsx")};
}

namespace {

// Column numbers of the halves: B, C, E and their mirror M, N, P (J, K, M on the two-file front).
constexpr int kB = 2, kC = 3, kE = 5;
constexpr int kRight = 11; // the one-sheet and back halves are eleven columns apart
constexpr int kFrontRight = 8;

// Null for a place beyond the week's end, which leaves the template's cell untouched.
const FlyerRow* rowAt(const std::vector<FlyerRow>& week, int i) {
    return i < int(week.size()) ? &week[size_t(i)] : nullptr;
}

// The 18 rows of a week, from `row`, every `step` rows: names, or nutrients with allergens under them.
void names(sheet::Workbook& book, const std::vector<FlyerRow>& week, int row, int step, int column) {
    // From row 8 the names end at row 42 with step 2 and at row 25 with step 1, above the notice
    // cells at 45 and 28.
    for (int i = 0; i < kFlyerRowsPerWeek; ++i)
        if (const FlyerRow* r = rowAt(week, i)) book.setText(row + i * step, column, r->nev);
}
void nutrients(sheet::Workbook& book, const std::vector<FlyerRow>& week, int row, int column) {
    for (int i = 0; i < kFlyerRowsPerWeek; ++i)
        if (const FlyerRow* r = rowAt(week, i)) {
            // Each entry takes two rows. Starting at 70, the last pair is 104 and 105, just above
            // the notice at 106.
            book.setText(row + 2 * i, column, flyerNutrientText(*r));
            book.setText(row + 2 * i + 1, column, r->alergenek);
        }
}

// The back side: week 2 at the left, week 1 at the right.
void backSide(sheet::Workbook& book, const FlyerTexts& t, const FlyerWeeks& weeks, int top, int firstRow,
              int validityRow) {
    // The halves are swapped so that each week's back lies behind its own front when the sheet is
    // turned over sideways. Texts and rows have to be swapped together.
    book.setText(top, kE, t.hetolig2);
    book.setText(top, kE + kRight, t.hetolig1);
    book.setText(top + 1, kB, t.tulajdonos);
    book.setText(top + 1, kB + kRight, t.tulajdonos);
    book.setText(validityRow, kC, t.hetolig2);
    book.setText(validityRow, kC + kRight, t.hetolig1);
    nutrients(book, weeks[1], firstRow, kC);
    nutrients(book, weeks[0], firstRow, kC + kRight);
}

// A SheetError becomes the result's reason, while other exceptions pass through. The ok flag is
// set only after saving, so a failure in opening, filling or saving leaves it unset.
template <class Fill>
SheetResult writeOne(const QString& folder, const QString& templateName, const QString& path, Fill fill) {
    SheetResult result;
    result.path = path;
    try {
        sheet::Workbook book = openTemplate(folder, templateName);
        fill(book);
        saveWorkbook(book, path);
        result.ok = true;
    } catch (const sheet::SheetError& e) {
        result.reason = e.text();
    }
    return result;
}

} // namespace

SheetResult writeFlyerOneSheet(const FlyerTexts& t, const FlyerWeeks& weeks) {
    const FlyerFiles files = flyerFiles(t.xlsnev, t.folder);
    const QString notice = flyerNotice(t.rendelesiHatarido, t.telefon1, t.telefon2);
    return writeOne(t.folder, kFlyerOneSheetTemplate, files.oneSheet, [&](sheet::Workbook& book) {
        // Front: week 1 at the left, week 2 at the right.
        book.setText(2, kE, t.hetolig1);
        book.setText(2, kE + kRight, t.hetolig2);
        book.setText(3, kB, t.tulajdonos);
        book.setText(3, kB + kRight, t.tulajdonos);
        names(book, weeks[0], 8, 2, kC);
        names(book, weeks[1], 8, 2, kC + kRight);
        book.setText(45, kB, notice);
        book.setText(45, kB + kRight, notice);
        book.setText(53, kC, t.hetolig1);
        book.setText(53, kC + kRight, t.hetolig2);
        // Back, mirrored.
        backSide(book, t, weeks, 63, 70, 114);
        book.setText(106, kB, notice);
        book.setText(106, kB + kRight, notice);
    });
}

// The files are written independently: if the front fails, the back is still tried, and each
// result carries its own path and reason.
std::array<SheetResult, 2> writeFlyerTwoSheets(const FlyerTexts& t, const FlyerWeeks& weeks) {
    const FlyerFiles files = flyerFiles(t.xlsnev, t.folder);
    std::array<SheetResult, 2> out;
    out[0] = writeOne(t.folder, kFlyerFrontTemplate, files.front, [&](sheet::Workbook& book) {
        book.setText(2, kE, t.hetolig1);
        book.setText(2, kE + kFrontRight, t.hetolig2);
        book.setText(3, kB, t.tulajdonos);
        book.setText(3, kB + kFrontRight, t.tulajdonos);
        book.setText(32, kC, t.hetolig1);
        book.setText(32, kC + kFrontRight, t.hetolig2);
        for (int c : {kB, kB + kFrontRight}) {
            book.setText(28, c, flyerDeadlineLine(t.rendelesiHatarido));
            book.setText(30, c, flyerPhoneLine(t.telefon1, t.telefon2));
        }
        names(book, weeks[0], 8, 1, kC);
        names(book, weeks[1], 8, 1, kC + kFrontRight);
    });
    // The same back layout as on the single sheet, moved up to start at row 2; no notice is
    // written on it here.
    out[1] = writeOne(t.folder, kFlyerBackTemplate, files.back,
                      [&](sheet::Workbook& book) { backSide(book, t, weeks, 2, 8, 53); });
    return out;
}

} // namespace menus
