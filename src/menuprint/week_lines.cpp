#include "menuprint/week_lines.h"

#include "common/listframe.h"
#include "common/list_support.h"
#include "master/recipe_allergens.h"
#include "common/allergen_names.h"
#include "platform/base/huformat.h"
#include "platform/db/query.h"
#include "platform/ui/modal.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

namespace menuprint {

QString mealLabel(int meal) {
    static const std::array<const char*, kMealCount> labels = {
        "1 Reggeli", "2 Tizórai", "3 Ebéd", "4 Uzsonna", "5 Vacsora", "6 Ebéd B", "7 Utóvacsora", "8 Ebéd C"};
    if (meal < 1 || meal > kMealCount) return QString();
    return QString::fromUtf8(labels[size_t(meal - 1)]);
}

int mealCode(const QString& etknapszak) {
    const QString text = etknapszak.trimmed();
    if (text.isEmpty()) return 1;
    const QChar c = text.at(0);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
}

QString workNumberOfBox(const QString& boxText) {
    const QString text = boxText.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

QString workNumberName(const QString& code) {
    // The list frame owns the one look-up of work-number names by code.
    ListFrame frame;
    return frame.workNumberName(code);
}

QString workNumberNameByWholeCode(db::Connection& conn, const QString& code) {
    const std::optional<lists::WorkNumber> wn = lists::findWorkNumber(conn, code);
    return wn ? wn->nev : QString();
}

bool workNumberExists(db::Connection& conn, const QString& code) {
    return lists::findWorkNumber(conn, code).has_value();
}

QHash<QString, RecipeHead> loadRecipeHeads(db::Connection& conn, const QStringList& codes) {
    QHash<QString, RecipeHead> heads;
    QStringList wanted;
    QSet<QString> seen;
    QHash<QString, qint64> firstId;
    for (const QString& c : codes) {
        const QString key = codeKey(c);
        if (key.isEmpty() || seen.contains(key)) continue;
        seen.insert(key);
        wanted << c;
    }
    const int kChunk = 200;
    for (qsizetype from = 0; from < wanted.size(); from += kChunk) {
        const QStringList part = wanted.mid(from, kChunk);
        QVariantList params;
        for (const QString& c : part)
            params << c;
        QStringList marks(part.size(), QStringLiteral("?"));
        // A week names dozens of recipes.
        db::Query q(
            db::Connection::statisticsOnly(
                QStringLiteral("SELECT id, KOD, NEV, ALER1, ALER2, ALER3, ALER4, ALER5, ALER6, ALER7, "
                               "ALER8, ALER9 FROM receptfej WHERE KOD IN (%1)")
                    .arg(marks.join(QStringLiteral(", ")))),
            params);
        q.setConnection(&conn);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // The server's collation also ignores accents: keep whole keys only.
            const QString key = codeKey(q.field(1).asString());
            if (!seen.contains(key)) continue;
            // The first row in table order wins.
            const qint64 id = q.field(0).asInteger();
            const auto found = firstId.constFind(key);
            if (found != firstId.constEnd() && *found < id) continue;
            firstId.insert(key, id);
            RecipeHead h;
            h.kod = q.field(1).asString();
            h.nev = q.field(2).asString().left(40);
            bool gap = false;
            for (int i = 0; i < 9; ++i) {
                const QString a = q.field(3 + i).asString().trimmed();
                if (a.isEmpty()) {
                    gap = true;
                    continue;
                }
                if (!gap) h.allergens << a;
                h.allergenCodes << a;
            }
            heads.insert(key, h);
        }
    }
    std::vector<std::pair<QString, QStringList*>> allergenLists;
    for (RecipeHead& h : heads)
        allergenLists.insert(allergenLists.end(), {{h.kod, &h.allergens}, {h.kod, &h.allergenCodes}});
    recipes::completeFromLines(conn, allergenLists);
    return heads;
}

namespace {

// The stored numbers of a line, read in this order after its texts; the
// salt column is read as stored and the sodium's salt added afterwards.
struct NumberColumn {
    const char* column;
    double MenuLine::*value;
};
const NumberColumn kNumbers[] = {
    {"KESZLET", &MenuLine::portions},   {"ENERGIA", &MenuLine::energia},
    {"ZSIR", &MenuLine::zsir},          {"KOLESZTERI", &MenuLine::koleszteri},
    {"FEHERJE", &MenuLine::feherje},    {"SZENHIDRAT", &MenuLine::szenhidrat},
    {"CUKOR", &MenuLine::cukor},        {"SO", &MenuLine::so},
    {"TELE_ZSIR", &MenuLine::teleZsir}, {"TRAN_ZSIR", &MenuLine::tranZsir},
    {"T1", &MenuLine::kalcium},         {"T2", &MenuLine::natrium},
};
constexpr int kTextColumns = 6; // id, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV
// The recipe head's columns follow the line's.
constexpr int kHeadColumn = kTextColumns + int(std::size(kNumbers));

// The server's numbers read directly.
double rowNumber(const db::Result& q, size_t row, int col) {
    const char* raw = q.raw(row, col);
    return raw ? std::strtod(raw, nullptr) : 0.0;
}

// The week's lines of the work number, each with the recipe heads of its
// code (a line comes once per head, once without one).
db::ResultPtr selectWeekRows(db::Connection& conn, const WeekRequest& request) {
    // Work numbers are compared without case; trailing blanks do not count,
    // accents do. The server's own comparison (which also ignores accents)
    // narrows the rows first, so the exact one runs on few of them.
    const bool prefix = request.match == WorkNumberMatch::Prefix3;
    const QString column =
        prefix ? QStringLiteral("LEFT(e.MUNKASZAM, 3)") : QStringLiteral("TRIM(e.MUNKASZAM)");
    const QString code = prefix ? request.workNumber.left(3) : request.workNumber.trimmed();
    QStringList numbers;
    for (const NumberColumn& n : kNumbers)
        numbers << QStringLiteral("e.") + QString::fromLatin1(n.column);
    // The days one by one and, for a code's first characters, the code as
    // the work number's beginning: the day and work number key then reads
    // only this kitchen's lines (a range of days would read every work
    // number's, each tested). The optimizer rates the day's own key the
    // same and would read them all.
    QVariantList params;
    QString days = QStringLiteral("e.DATUM BETWEEN ? AND ?");
    const qint64 dayCount = request.from.daysTo(request.to) + 1;
    if (dayCount > 0 && dayCount <= 62) {
        for (QDate d = request.from; d <= request.to; d = d.addDays(1))
            params << d;
        days = QStringLiteral("e.DATUM IN (%1)").arg(db::Connection::placeholders(dayCount));
    } else {
        params << request.from << request.to;
    }
    QString begins;
    if (prefix) {
        // Blanks at the end of the code match a shorter work number too.
        begins = QStringLiteral(" AND e.MUNKASZAM LIKE ?");
        params << db::Connection::likeEscaped(hu::withoutTrailingBlanks(code)) + QLatin1Char('%');
    }
    params << code << code;
    // The recipe heads come with the lines in the same statement: only the
    // codes the week names are read. The join matches as the server
    // compares (letter case, accents and trailing blanks aside), so a line
    // may meet several heads; the whole key picks among them below.
    return conn.select(
        QStringLiteral("SELECT e.id, e.DATUM, e.MUNKASZAM, e.ETKNAPSZAK, e.RECEPTKOD, e.NEV, %1, "
                       "r.id, r.KOD, r.NEV, r.ALER1, r.ALER2, r.ALER3, r.ALER4, r.ALER5, r.ALER6, "
                       "r.ALER7, r.ALER8, r.ALER9, %3 "
                       "FROM etlaptet e FORCE INDEX (datum_munkaszam) "
                       "LEFT JOIN receptfej r ON r.KOD = e.RECEPTKOD "
                       "WHERE %4%5 AND %2 = ? AND "
                       "CONVERT(RTRIM(LOWER(%2)) USING utf8mb4) COLLATE utf8mb4_bin = "
                       "CONVERT(RTRIM(LOWER(?)) USING utf8mb4) COLLATE utf8mb4_bin")
            .arg(numbers.join(QStringLiteral(", ")), column,
                 request.portions ? QStringLiteral("r.ME_1ADAG, r.MEGYSEG") : QStringLiteral("NULL, NULL"),
                 days, begins),
        params);
}

// A line's own values from its row.
MenuLine menuLineOfRow(const db::Result& q, size_t r) {
    MenuLine l;
    l.id = q.value(r, 0).toLongLong();
    l.date = q.value(r, 1).toDate();
    l.day = l.date.dayOfWeek();
    l.workNumber = q.text(r, 2);
    l.mealText = q.text(r, 3);
    l.meal = mealCode(l.mealText);
    l.recipeCode = q.text(r, 4);
    l.storedName = q.text(r, 5);
    int index = kTextColumns;
    for (const NumberColumn& n : kNumbers)
        l.*n.value = rowNumber(q, r, index++);
    l.so = saltOf(l.so, l.natrium);
    return l;
}

// The recipe head of the row into its line, when the head is of the line's
// whole code and comes before the one the line took (the first head in table
// order wins).
void takeRecipeHead(const db::Result& q, size_t r, MenuLine& l, qint64& headId) {
    if (!q.raw(r, kHeadColumn)) return;
    const QString key = codeKey(l.recipeCode);
    if (key.isEmpty() || codeKey(q.text(r, kHeadColumn + 1)) != key) return;
    const qint64 id = q.value(r, kHeadColumn).toLongLong();
    if (l.recipeFound && headId < id) return;
    headId = id;
    l.recipeFound = true;
    l.recipeName = q.text(r, kHeadColumn + 2).left(40);
    l.allergens.clear();
    l.allergenCodes.clear();
    bool gap = false;
    for (int i = 0; i < 9; ++i) {
        const QString a = q.text(r, kHeadColumn + 3 + i).trimmed();
        if (a.isEmpty()) {
            gap = true;
            continue;
        }
        if (!gap) l.allergens << a;
        l.allergenCodes << a;
    }
    l.portionAmount = rowNumber(q, r, kHeadColumn + 12);
    l.portionUnit = q.text(r, kHeadColumn + 13).trimmed();
}

// The lines of the rows, each once, with its recipe head.
std::vector<MenuLine> weekLinesOf(const db::Result& q) {
    std::vector<MenuLine> lines;
    std::vector<qint64> headIds; // the head each line took, by line
    QHash<qint64, size_t> lineAt;
    lines.reserve(q.rowCount());
    for (size_t r = 0; r < q.rowCount(); ++r) {
        const qint64 id = q.value(r, 0).toLongLong();
        size_t at;
        const auto seen = lineAt.constFind(id);
        if (seen != lineAt.constEnd()) {
            at = *seen;
        } else {
            at = lines.size();
            lineAt.insert(id, at);
            lines.push_back(menuLineOfRow(q, r));
            headIds.push_back(0);
        }
        takeRecipeHead(q, r, lines[at], headIds[at]);
    }
    return lines;
}

// The allergen lists of the found recipes go on with the codes their lines add.
void completeWeekAllergens(db::Connection& conn, std::vector<MenuLine>& lines) {
    std::vector<std::pair<QString, QStringList*>> allergenLists;
    for (MenuLine& l : lines)
        if (l.recipeFound)
            allergenLists.insert(allergenLists.end(),
                                 {{l.recipeCode, &l.allergens}, {l.recipeCode, &l.allergenCodes}});
    recipes::completeFromLines(conn, allergenLists);
}

// A week's few lines are put in order here: the server would set up a sort
// buffer for them.
void sortWeekLines(std::vector<MenuLine>& lines, LineOrder order) {
    const bool byMeal = order == LineOrder::DateMealId;
    std::sort(lines.begin(), lines.end(), [byMeal](const MenuLine& a, const MenuLine& b) {
        if (a.date != b.date) return a.date < b.date;
        if (byMeal) {
            const int meal = QString::compare(a.mealText, b.mealText, Qt::CaseInsensitive);
            if (meal != 0) return meal < 0;
        }
        return a.id < b.id;
    });
}

} // namespace

std::vector<MenuLine> gatherWeek(db::Connection& conn, const WeekRequest& request) {
    const db::ResultPtr rows = selectWeekRows(conn, request);
    std::vector<MenuLine> lines = weekLinesOf(*rows);
    completeWeekAllergens(conn, lines);
    sortWeekLines(lines, request.order);
    return lines;
}

// ---------------------------------------------------------------- warnings

const QString GatherWarnings::kBadMeal = QStringLiteral("Ismeretlen étkezés, a sor kimaradt:");
const QString GatherWarnings::kMissingRecipe =
    QStringLiteral("Nincs ilyen recept, a tárolt név nyomtatva, allergének nélkül:");
const QString GatherWarnings::kUnknownAllergen =
    QStringLiteral("Ismeretlen allergénkód, helyette „ism.” nyomtatva:");
const QString GatherWarnings::kMissingRecipeName =
    QStringLiteral("Nincs ilyen recept, a tárolt név nyomtatva:");

QString GatherWarnings::lineText(const MenuLine& line) {
    return QStringLiteral("%1 „%2” %3")
        .arg(hu::shortDate(line.date), line.mealText.trimmed(), line.dishName().trimmed());
}

QString GatherWarnings::recipeText(const MenuLine& line) {
    const QString code = line.recipeCode.trimmed();
    return (code.isEmpty() ? QStringLiteral("(nincs receptkód)") : code) + QLatin1Char(' ') +
           line.dishName().trimmed();
}

void GatherWarnings::noteMissingRecipe(const MenuLine& line) {
    if (!line.recipeFound) add(kMissingRecipeName, recipeText(line));
}

void GatherWarnings::noteLine(const MenuLine& line, const AllergenNames& names) {
    if (!line.validMeal()) {
        add(kBadMeal, lineText(line));
        return;
    }
    const QString recipe = recipeText(line);
    if (!line.recipeFound) {
        add(kMissingRecipe, recipe);
        return;
    }
    for (const QString& a : line.allergens)
        if (!names.knows(a)) add(kUnknownAllergen, QStringLiteral("%1 (%2)").arg(a.trimmed(), recipe));
}

void GatherWarnings::add(const QString& heading, const QString& item) {
    for (Section& s : m_sections)
        if (s.heading == heading) {
            if (!s.items.contains(item)) s.items << item;
            return;
        }
    m_sections.push_back({heading, {item}});
}

QStringList GatherWarnings::items(const QString& heading) const {
    for (const Section& s : m_sections)
        if (s.heading == heading) return s.items;
    return {};
}

QString GatherWarnings::text() const {
    QStringList out{QStringLiteral("Az étlap néhány sora nem a tárolt adatok szerint nyomtatható.")};
    for (const Section& s : m_sections) {
        out << QString() << s.heading;
        for (const QString& item : s.items)
            out << QStringLiteral("  ") + item;
    }
    return out.join(QLatin1Char('\n'));
}

void GatherWarnings::show() const {
    if (!isEmpty()) ui::showWarning(text());
}

} // namespace menuprint
