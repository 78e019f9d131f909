#include "menus/flyer.h"

#include "master/weeks.h"
#include "menus/sheet_templates.h"
#include "menuprint/allergen_names.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/db/tablelock.h"
#include "platform/report/formatter.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"

#include <QHash>
#include <QSet>

#include <cstdlib>
#include <optional>

namespace menus {

namespace {

const QString kTables[2] = {QStringLiteral("menu_het1"), QStringLiteral("menu_het2")};
const char* const kLetters[3] = {"", "A", "B"};
constexpr int kNameWidth = 120;
constexpr int kAllergenWidth = 160;

QString dayKey(const QDate& d) {
    return d.toString(QStringLiteral("yyyy.MM.dd"));
}

QString num(const char* format, double v) {
    return report::formatText(QString::fromLatin1(format), {v});
}

// The letter of a lunch line's row; none for other meals.
std::optional<QString> lunchLetter(const QString& etknapszak) {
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

FlyerWeek followingWeek(const FlyerWeek& week) {
    FlyerWeek next;
    next.from = week.from.addDays(7);
    next.to = next.from.addDays(6);
    next.code = weeks::weekCode(next.from.weekNumber());
    return next;
}

FlyerWeekFields flyerWeekFields(const FlyerWeek& first, const FlyerWeek& second, const QString& aktualisev) {
    FlyerWeekFields f;
    f.het = first.code;
    f.kezdodatum = dayKey(first.from);
    f.zarodatum = hu::shortDate(first.from.addDays(13));
    f.hetolig1 = validityLine(first);
    f.hetolig2 = validityLine(second);
    f.xlsnev = kFlyerDefaultName + QLatin1Char('-') + aktualisev + QLatin1Char('-') + first.code.left(2) +
               QLatin1Char('-') + second.code.left(2) + QStringLiteral("het.xlsx");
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
                FlyerRow r;
                r.datum = dayKey(firstDay.addDays(7 * w + d));
                r.menukod = QString::fromLatin1(letter);
                r.datmenukod = r.datum + r.menukod;
                weeks[size_t(w)].push_back(r);
            }
    return weeks;
}

FlyerCollection collectFlyer(db::Connection& conn, const QDate& firstDay, const QString& workNumber,
                             const std::function<void(const QString&)>& progress) {
    FlyerCollection out;
    out.weeks = emptyFlyerWeeks(firstDay);
    // The rows by their key, as the lines name them.
    QHash<QString, FlyerRow*> rows;
    for (auto& week : out.weeks)
        for (FlyerRow& r : week)
            rows.insert(menuprint::codeKey(r.datmenukod), &r);
    QHash<FlyerRow*, QSet<QString>> codesOf; // allergen codes a row lists

    const QString code = workNumber.left(3);
    const QString wanted = menuprint::codeKey(code);
    QStringList columns;
    for (const ValueColumn& v : kValues)
        columns << QString::fromLatin1(v.column);
    // Day keys compare as texts; the server narrows the work number, the
    // whole key of its first three characters decides.
    const db::ResultPtr lines =
        conn.select(QStringLiteral("SELECT KOD, ETKNAPSZAK, MUNKASZAM, RECEPTKOD, NEV, %1 FROM etlaptet "
                                   "WHERE KOD BETWEEN ? AND ? AND LEFT(MUNKASZAM, 3) = ? ORDER BY KOD, id")
                        .arg(columns.join(QStringLiteral(", "))),
                    {dayKey(firstDay), hu::shortDate(firstDay.addDays(13)), code});
    const db::Result& q = *lines;

    QStringList recipeCodes;
    for (size_t i = 0; i < q.rowCount(); ++i)
        recipeCodes << q.value(i, 3).toString();
    const QHash<QString, menuprint::RecipeHead> heads = menuprint::loadRecipeHeads(conn, recipeCodes);
    const menuprint::AllergenNames names = menuprint::AllergenNames::load(conn);

    for (size_t i = 0; i < q.rowCount(); ++i) {
        const QString name = q.value(i, 4).toString();
        if (progress) progress(name);
        const auto letter = lunchLetter(q.value(i, 1).toString());
        if (!letter) continue;
        if (menuprint::codeKey(q.value(i, 2).toString().left(3)) != wanted) continue;
        FlyerRow* row = rows.value(menuprint::codeKey(q.value(i, 0).toString().trimmed() + *letter));
        if (!row) continue; // a Sunday, or a day without rows
        ++out.lines;
        row->nev = (row->nev.isEmpty() ? name : row->nev + QLatin1Char(',') + name).left(kNameWidth);
        int col = 5;
        for (const ValueColumn& v : kValues) {
            const char* raw = q.raw(i, col++);
            if (raw) row->*v.value += std::strtod(raw, nullptr);
        }
        // The allergens of the dish's recipe: every code, each once per row.
        if (row->alergenek.isEmpty()) row->alergenek = QStringLiteral("Allergének:");
        const QString recipe = q.value(i, 3).toString();
        const auto head = heads.constFind(menuprint::codeKey(recipe));
        if (head == heads.constEnd()) {
            out.warnings.add(
                QStringLiteral("Nincs ilyen recept, allergének nélkül:"),
                (recipe.trimmed().isEmpty() ? QStringLiteral("(nincs receptkód)") : recipe.trimmed()) +
                    QLatin1Char(' ') + name.trimmed());
            continue;
        }
        QSet<QString>& listed = codesOf[row];
        for (const QString& a : head->allergenCodes) {
            const QString key = menuprint::codeKey(a);
            if (listed.contains(key)) continue;
            listed.insert(key);
            if (!names.knows(a)) {
                out.warnings.add(QStringLiteral("Ismeretlen allergénkód, kimaradt:"),
                                 QStringLiteral("%1 (%2 %3)").arg(a, recipe.trimmed(), name.trimmed()));
                continue;
            }
            row->alergenek += QLatin1Char(' ') + names.shortName(a);
        }
        row->alergenek = row->alergenek.left(kAllergenWidth);
    }
    return out;
}

void storeFlyer(db::Connection& conn, const FlyerWeeks& weeks) {
    QStringList columns{QStringLiteral("DATMENUKOD"), QStringLiteral("MENUKOD"), QStringLiteral("DATUM"),
                        QStringLiteral("NEV"), QStringLiteral("ALERGENEK")};
    for (const ValueColumn& v : kValues)
        columns << QString::fromLatin1(v.column);
    const QString marks = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(',') + ')';
    try {
        db::TableLock lock(conn, {kTables[0], kTables[1]});
        for (int w = 0; w < 2; ++w) {
            conn.exec(QStringLiteral("DELETE FROM %1").arg(kTables[w]));
            QVariantList params;
            QStringList rows;
            for (const FlyerRow& r : weeks[size_t(w)]) {
                params << r.datmenukod << r.menukod << r.datum << r.nev << r.alergenek;
                for (const ValueColumn& v : kValues)
                    params << r.*v.value;
                rows << marks;
            }
            if (!rows.isEmpty())
                conn.exec(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                        .arg(kTables[w], columns.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
                    params);
        }
    } catch (const db::DbError& e) {
        throw db::DbError(
            QStringLiteral("A kétheti étlap munkatábláinak írása nem sikerült.\n%1").arg(e.text()), e.code());
    }
}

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
            int col = 5;
            for (const ValueColumn& v : kValues)
                r.*v.value = rows->value(i, col++).toDouble();
            weeks[size_t(w)].push_back(r);
        }
    }
    return weeks;
}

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
    const QString base = folder + QLatin1Char('/') + safeBaseName(typedName, kFlyerDefaultName);
    return {base + QStringLiteral("_egy_lapon.xlsx"), base + QStringLiteral(".xlsx"),
            base + QStringLiteral("-hatoldal.xlsx")};
}

namespace {

// Column numbers of the halves: B, C, E and their mirror M, N, P (J, K, M on the two-file front).
constexpr int kB = 2, kC = 3, kE = 5;
constexpr int kRight = 11; // the one-sheet and back halves are eleven columns apart
constexpr int kFrontRight = 8;

const FlyerRow* rowAt(const std::vector<FlyerRow>& week, int i) {
    return i < int(week.size()) ? &week[size_t(i)] : nullptr;
}

// The 18 rows of a week, from `row`, every `step` rows: names, or nutrients with allergens under them.
void names(sheet::Workbook& book, const std::vector<FlyerRow>& week, int row, int step, int column) {
    for (int i = 0; i < kFlyerRowsPerWeek; ++i)
        if (const FlyerRow* r = rowAt(week, i)) book.setText(row + i * step, column, r->nev);
}
void nutrients(sheet::Workbook& book, const std::vector<FlyerRow>& week, int row, int column) {
    for (int i = 0; i < kFlyerRowsPerWeek; ++i)
        if (const FlyerRow* r = rowAt(week, i)) {
            book.setText(row + 2 * i, column, flyerNutrientText(*r));
            book.setText(row + 2 * i + 1, column, r->alergenek);
        }
}

// The back side: week 2 at the left, week 1 at the right.
void backSide(sheet::Workbook& book, const FlyerTexts& t, const FlyerWeeks& weeks, int top, int firstRow,
              int validityRow) {
    book.setText(top, kE, t.hetolig2);
    book.setText(top, kE + kRight, t.hetolig1);
    book.setText(top + 1, kB, t.tulajdonos);
    book.setText(top + 1, kB + kRight, t.tulajdonos);
    book.setText(validityRow, kC, t.hetolig2);
    book.setText(validityRow, kC + kRight, t.hetolig1);
    nutrients(book, weeks[1], firstRow, kC);
    nutrients(book, weeks[0], firstRow, kC + kRight);
}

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
    out[1] = writeOne(t.folder, kFlyerBackTemplate, files.back,
                      [&](sheet::Workbook& book) { backSide(book, t, weeks, 2, 8, 53); });
    return out;
}

} // namespace menus
