/*
 * Reads recipe heads and a work number's norms, turns heads and saved menu lines into the seven
 * value texts of a cell, adds those texts up over the cells, and plans which cells change to a
 * same-named recipe of a chosen age group. The two load functions read the rows for many cells in
 * one query, and their find functions then search only those rows, so load must be given each code
 * or cell text that will be looked up. Both loads build their heads through one fixed column
 * order. The swap is only planned and worded here: planSwap sorts the cells into groups and
 * message() tells the result from that plan alone. The queries only read.
 */
#include "menus/menu_values.h"

#include "menus/menu_cells.h"
#include "master/recipe_tools.h"
#include "menus/menu_sql.h"
#include "platform/base/huformat.h"

#include <QSet>

#include <algorithm>

namespace menus {

namespace {

// The order is a contract with headAt, which reads by position: a column added or moved here must
// move there too, and in the saving list, whose NULLs hold the places of the columns it leaves
// out.
const QString kHeadColumns = QStringLiteral(
    "id, KOD, NEV, KORCSOPORT, ADAGSZAM, EGYSEGAR, ENERGIA, SZENHIDRAT, FEHERJE, ZSIR, SO, T2, T3, "
    "ALER1, ALER2, ALER3, ALER4, ALER5, ALER6, ALER7, ALER8, ALER9");
// The same places, with only what saving takes read from the table.
const QString kSavingColumns =
    QStringLiteral("id, KOD, NULL, NULL, ADAGSZAM, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                   "ALER1, ALER2, ALER3, ALER4, ALER5, ALER6, ALER7, ALER8, ALER9");

// Columns left as NULL come out as 0 or an empty text, so a head read with the saving columns has
// no usable name, price or nutrients. The allergens start at position 13, right after T3.
RecipeHead headAt(const db::Result& r, size_t i) {
    RecipeHead h;
    h.id = r.value(i, 0).toLongLong();
    h.kod = r.value(i, 1).toString();
    h.nev = r.value(i, 2).toString();
    h.korcsoport = r.value(i, 3).toString();
    h.adagszam = r.value(i, 4).toInt();
    h.egysegar = r.value(i, 5).toDouble();
    h.energia = r.value(i, 6).toDouble();
    h.szenhidrat = r.value(i, 7).toDouble();
    h.feherje = r.value(i, 8).toDouble();
    h.zsir = r.value(i, 9).toDouble();
    h.so = r.value(i, 10).toDouble();
    h.t2 = r.value(i, 11).toDouble();
    h.t3 = r.value(i, 12).toDouble();
    for (int k = 0; k < recipes::kAllergenPlaces; ++k)
        h.allergens[size_t(k)] = r.value(i, 13 + k).toString();
    return h;
}

// The name a cell's text carries: from its seventh character, blanks around dropped.
QString nameOf(const QString& cellText) {
    // Index 6 skips a code of five characters and its blank: "A0012 Gulyás" gives "Gulyás". A text
    // of six characters or fewer gives an empty name, which load and find both pass over.
    return cellText.mid(6, 100).trimmed();
}

} // namespace

QString recipeText(const RecipeHead& head) {
    return head.kod + QLatin1Char(' ') + head.nev;
}

// Undoes recipeText only for codes of exactly five characters; a shorter text comes back whole.
QString recipeCodeOf(const QString& recipeText) {
    return recipeText.left(5);
}

RecipeHeads RecipeHeads::load(db::Connection& conn, const QStringList& codes, Read read) {
    RecipeHeads out;
    QSet<QString> wanted;
    QVariantList params;
    for (const QString& c : codes) {
        // Codes with the same key are asked for once, under the first spelling met; blank keys are
        // dropped.
        const QString key = recipes::codeKey(c);
        if (key.isEmpty() || wanted.contains(key)) continue;
        wanted.insert(key);
        params << c;
    }
    // Without this return the query would hold an empty IN (), which is not valid SQL.
    if (params.isEmpty()) return out;
    const auto r = conn.select(
        db::Connection::statisticsOnly(
            QStringLiteral("SELECT %1 FROM receptfej WHERE KOD IN (%2)")
                .arg(read == Read::Values ? kHeadColumns : kSavingColumns, placeholders(params.size()))),
        params);
    for (size_t i = 0; i < r->rowCount(); ++i) {
        RecipeHead h = headAt(*r, i);
        const QString key = recipes::codeKey(h.kod);
        // The query sets no order, so the lowest id is kept by comparison: ids 9 then 4 of one
        // code leave 4. The head is replaced in its own slot, which keeps the index right.
        if (const auto it = out.m_index.constFind(key); it != out.m_index.constEnd()) {
            // The first head of a code wins.
            if (out.m_heads[size_t(*it)].id > h.id) out.m_heads[size_t(*it)] = std::move(h);
            continue;
        }
        out.m_index.insert(key, int(out.m_heads.size()));
        out.m_heads.push_back(std::move(h));
    }
    return out;
}

// The pointer leads into this object's own list and must not outlive it; null when the code was
// not loaded or has no head.
const RecipeHead* RecipeHeads::find(const QString& code) const {
    const auto it = m_index.constFind(recipes::codeKey(code));
    return it == m_index.constEnd() ? nullptr : &m_heads[size_t(*it)];
}

std::optional<RecipeHead> findRecipe(db::Connection& conn, const QString& code) {
    const RecipeHeads heads = RecipeHeads::load(conn, {code});
    const RecipeHead* h = heads.find(code);
    // Copied out, because the loaded heads end with this function.
    return h ? std::optional<RecipeHead>(*h) : std::nullopt;
}

CellValues zeroValues() {
    CellValues v;
    v.fill(QStringLiteral("0"));
    return v;
}

// The order of the seven texts must match reloadValues, since szamoldossze adds them up by
// position. In the first, a t2 of 400 and an so of 1 give 400 * 2.5 / 1000 + 1 = 2. The energy is
// rounded half to even, so 250.5 becomes 250.
CellValues pickValues(const RecipeHead& h) {
    return {floattostr_kz(h.t2 * 2.5 / 1000 + h.so),
            floattostr_kz(h.egysegar),
            floattostr_kz(hu::roundHalfEven(recipes::kcal(h.energia))),
            floattostr_kz(h.szenhidrat),
            floattostr_kz(h.feherje),
            floattostr_kz(h.zsir),
            floattostr_kz(h.t3)};
}

// The same seven places filled from a stored menu line. The last comes from t1, not t3, because
// saving puts the recipe's T3 into the line's T1.
CellValues reloadValues(const LineValues& l) {
    return {floattostr_kz(l.t2 * 2.5 / 1000 + l.so),
            wholeText(l.egysegar),
            wholeText(recipes::kcal(l.energia)),
            floattostr_kz(l.szenhidrat),
            floattostr_kz(l.feherje),
            floattostr_kz(l.zsir),
            floattostr_kz(l.t1)};
}

// Adds up the texts as the cells hold them, column by column. The first text that is not a number
// ends the work with a message; the sums are then partial and the texts not filled, so a caller
// must look at ok before using either.
DayTotals szamoldossze(const std::vector<TotalsCell>& cells) {
    DayTotals t;
    for (size_t col = 0; col < 7; ++col) {
        for (const TotalsCell& c : cells) {
            const QString& text = c.values[col];
            if (text.trimmed().isEmpty()) continue; // an emptied edit counts 0
            const auto v = hu::parseNumber(text);
            if (!v) {
                t.message =
                    QStringLiteral("%1\nA(z) „%2” oszlop értéke nem szám: „%3”. Az összesítés nem változott.")
                        .arg(dishName(c.cell, c.recipeText), valueHeading(int(col)), text.trimmed());
                return t;
            }
            t.sums[col] += *v;
        }
    }
    for (size_t col = 0; col < 7; ++col)
        t.texts[col] = floattostr_kz(t.sums[col]);
    t.ok = true;
    return t;
}

Norms workNumberNorms(db::Connection& conn, const QString& workNumber) {
    Norms n;
    if (workNumber.trimmed().isEmpty()) return n;
    // The database's comparison may be looser than a whole-key match, so each row is checked again
    // with sameKey; the lowest id that passes counts, and 0 stands for no row.
    auto first = [&](const char* table, const char* column) {
        const auto r = conn.select(QStringLiteral("SELECT kod, %1 FROM %2 WHERE kod = ? ORDER BY id")
                                       .arg(QLatin1String(column), QLatin1String(table)),
                                   {workNumber});
        for (size_t i = 0; i < r->rowCount(); ++i)
            if (hu::sameKey(r->value(i, 0).toString(), workNumber)) return r->value(i, 1).toDouble();
        return 0.0;
    };
    n.cost = first("munkaszamok", "szam");
    // The work number's own reference row; without one, the common first row.
    const auto ref = conn.select(
        QStringLiteral("SELECT kod, ener_ig FROM munkaszamok_referencia WHERE kod = ? "
                       "UNION ALL (SELECT NULL, ener_ig FROM munkaszamok_referencia ORDER BY id LIMIT 1)"),
        {workNumber});
    std::optional<double> own, common;
    for (size_t i = 0; i < ref->rowCount(); ++i) {
        if (ref->value(i, 0).isNull())
            common = ref->value(i, 1).toDouble();
        else if (!own && hu::sameKey(ref->value(i, 0).toString(), workNumber))
            own = ref->value(i, 1).toDouble();
    }
    // A row of its own wins even when its value is 0; the common row steps in only when there is
    // none.
    n.energy = own ? *own : common.value_or(0);
    return n;
}

SameNameRecipes SameNameRecipes::load(db::Connection& conn, const QStringList& cellTexts) {
    SameNameRecipes out;
    QSet<QString> seen;
    QVariantList params;
    for (const QString& text : cellTexts) {
        const QString name = nameOf(text);
        if (name.isEmpty() || seen.contains(name)) continue;
        seen.insert(name);
        params << name;
    }
    if (params.isEmpty()) return out;
    // The order by id decides which recipe find returns when several share a name and age group:
    // the lowest id.
    const auto r = conn.select(QStringLiteral("SELECT %1 FROM receptfej WHERE NEV IN (%2) ORDER BY id")
                                   .arg(kHeadColumns, placeholders(params.size())),
                               params);
    for (size_t i = 0; i < r->rowCount(); ++i)
        out.m_heads.push_back(headAt(*r, i));
    return out;
}

std::optional<RecipeHead> SameNameRecipes::find(const QString& cellText, const QString& ageGroup) const {
    const QString name = nameOf(cellText);
    if (name.isEmpty()) return std::nullopt;
    for (const RecipeHead& h : m_heads)
        if (h.nev == name && recipes::inAgeGroup(h.korcsoport, ageGroup)) return h; // names compared exactly
    return std::nullopt;
}

// Each cell with a recipe text lands in exactly one of four groups. Issued is tested first, so an
// issued dish is never swapped, even when a match exists. A match with the cell's own code counts
// as already right, not as a swap.
SwapPlan planSwap(const SameNameRecipes& recipes, const std::vector<SwapCell>& cells,
                  const QString& ageGroup) {
    SwapPlan p;
    for (const SwapCell& c : cells) {
        if (c.recipeText.isEmpty()) continue;
        p.texts.insert(c.cell, c.recipeText);
        p.meals.insert(c.cell, c.meal);
        if (c.issued) {
            p.issued.push_back(c.cell);
        } else if (const auto found = recipes.find(c.recipeText, ageGroup)) {
            if (recipes::codeKey(found->kod) == recipes::codeKey(recipeCodeOf(c.recipeText)))
                p.already.push_back(c.cell);
            else
                p.swapped.emplace_back(c.cell, *found);
        } else {
            p.unmatched.push_back(c.cell);
        }
    }
    return p;
}

// Takes the cells by value, so sorting leaves the plan's own lists as they were; a cell missing
// from the screen order sorts last.
QString SwapPlan::message() const {
    // The dishes in screen order, one a line.
    auto list = [this](std::vector<int> cells) {
        std::sort(cells.begin(), cells.end(), [](int a, int b) {
            const auto& order = screenOrder();
            return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
        });
        QStringList out;
        for (int c : cells)
            out << QStringLiteral("  ") + dishName(c, texts.value(c), QDate(), meals.value(c));
        return out.join(QLatin1Char('\n'));
    };
    QStringList lines;
    // Picks the opening only; the groups below are added in each case. With one cell already right
    // and one unmatched, the text says that nothing changed and then lists both.
    if (swapped.empty() && already.empty()) {
        lines << QStringLiteral("Egyik cellának sincs megfelelő receptje a választott korcsoportban; a "
                                "munkatábla nem változott.");
    } else if (swapped.empty()) {
        lines << QStringLiteral("A munkatábla nem változott.");
    } else {
        std::vector<int> cells;
        for (const auto& s : swapped)
            cells.push_back(s.first);
        lines << QStringLiteral("Ahol lehetett, a receptek lecserélése megtörtént.")
              << QStringLiteral("Lecserélve:") << list(cells);
    }
    if (!already.empty())
        lines << QStringLiteral("Már a választott korcsoport receptje (változatlan):") << list(already);
    if (!unmatched.empty())
        lines << QStringLiteral("Nincs megfelelő recept a korcsoportban (változatlan):") << list(unmatched);
    if (!issued.empty())
        lines << QStringLiteral("Kiadott fogás, a receptje marad (változatlan):") << list(issued);
    return lines.join(QLatin1Char('\n'));
}

} // namespace menus
