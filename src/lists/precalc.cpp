/*
 * Works out the material that planned menu lines need by scaling their recipes to the planned
 * portions. A selection becomes an SQL condition with bound values, while its meals are filtered
 * in code after reading. The expansion reads the menu lines with their recipe heads, then the
 * recipe lines for the codes found, and keeps heads and recipe lines in hashes by code key. From
 * these it builds the sorted menu lines and gives each its own scaled copy of the recipe lines.
 * Repricing recipes and collecting unknown codes into one message are separate steps, which expand
 * does not start.
 */
#include "lists/precalc.h"

#include "data/adat.h"
#include "master/recipe_calc.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace precalc {

// The divisor is tested before the portions, so a Blank divisor rule gives no quantity whatever
// the portions are. Example: 5 written for 10 portions with 40 planned gives 5 / 10 x 40 = 20;
// with an ADAGSZAM of 0 under the rule One it gives 5 / 1 x 40 = 200.
std::optional<double> quantity(double recipeQuantity, double adagszam, double portions, Rule rule) {
    double divisor = adagszam;
    if (divisor == 0) {
        if (rule.divisor == ZeroDivisor::Blank) return std::nullopt;
        divisor = 1;
    }
    double planned = portions;
    if (planned == 0) {
        if (rule.portions == ZeroPortions::Blank) return std::nullopt;
        // AsIs needs no branch: planned stays 0 and the result is a real 0, not an empty quantity.
        if (rule.portions == ZeroPortions::One) planned = 1;
    }
    return recipeQuantity / divisor * planned;
}

// A waste of 15 percent turns 20 into 20 x 85 / 100 = 17; a waste of 0 leaves the quantity as it
// is.
double netQuantity(double quantity, double wastePercent) {
    return quantity * (100 - wastePercent) / 100;
}

const std::vector<Variant>& variantTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Variant> table = {
        variants::cutListPrices, variants::cutSheet, variants::costCalculation, variants::cookingSheet,
        variants::voucher,       variants::purchase, variants::needList,        variants::needByDay};
    return table;
}

// ---- selections

QString mealList(bool reggeli, bool tizorai, bool ebed, bool uzsonna, bool vacsora) {
    // With no meal ticked the text stays empty and takesMeal refuses every line. A Selection whose
    // meals are unset is different: it takes every meal.
    QString s;
    if (reggeli) s += QStringLiteral(" Reggeli");
    if (tizorai) s += QStringLiteral(" Tizórai");
    if (ebed) s += QStringLiteral(" Ebéd");
    if (uzsonna) s += QStringLiteral(" Uzsonna");
    if (vacsora) s += QStringLiteral(" Vacsora");
    return s;
}

QString mealKey(const QString& etknapszak) {
    return hu::withoutTrailingBlanks(etknapszak.mid(2, 5));
}

bool takesMeal(const QString& mealList, const QString& etknapszak) {
    // The key is a name cut to five characters, so it is searched for inside the list, not
    // compared whole: "1 Reggeli" gives "Regge", which occurs in " Reggeli". The empty key needs
    // its own test because contains() is true for an empty text.
    const QString key = mealKey(etknapszak);
    return !key.isEmpty() && mealList.contains(key);
}

Selection Selection::day(const QDate& day) {
    return range(day, day);
}

Selection Selection::range(const QDate& from, const QDate& to) {
    Selection s;
    s.from = from;
    s.to = to;
    return s;
}

Selection Selection::dayKey(const QDate& day) {
    // For this kind of selection where() makes the day key from `from` and does not read `to`.
    Selection s = range(day, day);
    s.days = Days::DayKey;
    return s;
}

Selection Selection::headDay(const QDate& day) {
    Selection s = range(day, day);
    s.days = Days::HeadDate;
    return s;
}

Selection& Selection::wholeWorkNumber(const QString& code) {
    if (code.isEmpty()) {
        workNumbers = WorkNumbers::All;
    } else {
        workNumbers = WorkNumbers::Whole;
        workNumber = code;
    }
    return *this;
}

Selection& Selection::workNumberRange(const QString& from, const QString& to) {
    workNumbers = WorkNumbers::Range;
    workNumber = from;
    workNumberTo = to;
    return *this;
}

Selection& Selection::firstThree(const QString& code) {
    workNumbers = WorkNumbers::FirstThree;
    workNumber = code;
    return *this;
}

Selection& Selection::onlyMeals(const QString& list) {
    meals = list;
    return *this;
}

// Conditions and values are added in step, because the question marks are filled by position. The
// statement around the text must name etlaptet as `l`. Each kind of days adds a condition, so the
// text can directly follow WHERE. The meals are not part of it: readMenuLines and recipeCodes test
// them on the rows they have read.
QString Selection::where(QVariantList& params) const {
    QStringList c;
    switch (days) {
    case Days::Window:
        c << QStringLiteral("l.DATUM BETWEEN ? AND ?");
        params << from << to;
        break;
    case Days::DayKey:
        c << QStringLiteral("l.KOD = ?");
        params << hu::dayKey(from);
        break;
    case Days::HeadDate:
        c << QStringLiteral("l.KOD IN (SELECT e.KOD FROM etlapok e WHERE e.DATUM BETWEEN ? AND ?)");
        params << from << to;
        break;
    }
    switch (workNumbers) {
    case WorkNumbers::All:
        break;
    case WorkNumbers::Whole:
        c << QStringLiteral("l.MUNKASZAM = ?");
        params << workNumber;
        break;
    case WorkNumbers::Range:
        // Plain texts, compared character by character as stored.
        c << QStringLiteral("l.MUNKASZAM COLLATE utf8mb4_bin BETWEEN ? AND ?");
        params << workNumber << workNumberTo;
        break;
    case WorkNumbers::FirstThree:
        // Both sides are cut, so the code may be longer than three characters: "12345" selects the
        // work numbers starting with "123".
        c << QStringLiteral("LEFT(l.MUNKASZAM, 3) = LEFT(?, 3)");
        params << workNumber;
        break;
    }
    return c.join(QStringLiteral(" AND "));
}

// ---- the expansion

namespace {

// The menu lines (kind 1), each with the heads of its recipe joined by
// index (a head's columns from 11 on); the menu lines are joined to the
// recipe lines here by whole code. A code's first head speaks for it, as the
// forms' look-ups find it. No order: putting the few menu lines and each
// recipe's lines in order here costs less than sorting on the server.
const QString kExpansionColumns =
    QStringLiteral("l.KOD AS o, l.id, l.DATUM, l.MUNKASZAM, l.ETKNAPSZAK, l.RECEPTKOD, l.NEV, "
                   "l.KESZLET, l.EGYSEGAR, l.MEGYSEG, h.id AS hid, h.NEV AS hnev, h.ADAGSZAM, "
                   "h.EGYSEGAR AS hegysegar, h.MEGYSEG AS hmegyseg, h.ME_1ADAG, h.KORCSOPORT, "
                   "NULL AS cikkszam, NULL AS hulladek, h.KOD AS hkod");

// The LEFT JOIN keeps menu lines whose recipe has no head; their head columns come back NULL. The
// readers take columns by position, with the leading constant as 0, so RECEPTKOD is 6, the head's
// id 11 and its code 20. A column added in the middle shifts these numbers, and the recipe line
// statement must follow.
db::ResultPtr selectMenuLines(db::Connection& conn, const Selection& selection) {
    QVariantList params;
    const QString where = selection.where(params);
    return conn.selectBinary(QStringLiteral("SELECT 1 AS k, %1 FROM etlaptet l LEFT JOIN receptfej h ON "
                                            "h.KOD = l.RECEPTKOD WHERE %2")
                                 .arg(kExpansionColumns, where),
                             params);
}

// The lines (kind 2, in the menu lines' columns) of the recipes the menu
// lines name, found by the recipe code's index: the codes read above are
// bound, so that the menu lines are not read a second time.
db::ResultPtr selectRecipeLines(db::Connection& conn, const db::ResultPtr& menuLines) {
    QVariantList codes;
    QSet<QString> seen;
    for (size_t i = 0; i < menuLines->rowCount(); ++i) {
        if (!menuLines->raw(i, 6)) continue;
        const QString code = menuLines->text(i, 6);
        // Exact texts are compared here, not code keys. Two spellings of one code are both bound,
        // and IN still returns a recipe line once.
        if (seen.contains(code)) continue;
        seen.insert(code);
        codes << code;
    }
    // An empty IN () would be a syntax error; the null result tells readRecipes that there is
    // nothing to read.
    if (codes.isEmpty()) return nullptr;
    return conn.selectBinary(
        db::Connection::statisticsOnly(
            QStringLiteral("SELECT 2, t.KOD, t.id, NULL, NULL, NULL, NULL, t.NEV, t.KESZLET, "
                           "t.EGYSEGAR, t.MEGYSEG, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                           "t.CIKKSZAM, t.HULLADEK, NULL FROM recepttet t WHERE t.KOD IN (%1)")
                .arg(db::Connection::placeholders(codes.size()))),
        codes);
}

// The recipes of the selected menu lines, as the statement read them.
struct ExpandedRecipes {
    struct Head {
        qint64 id = 0;
        QString name, unit, ageGroup;
        double adagszam = 0, cost = 0, portionQuantity = 0;
    };
    QHash<QString, Head> heads;                        // by whole code, the first one
    QHash<QString, std::vector<NeedLine>> recipeLines; // by whole code, in their order
};

// First the heads and the recipe lines, then the menu lines: a line whose
// code has several heads comes once per head.
void readRecipes(const db::ResultPtr& r, ExpandedRecipes& out) {
    if (!r) return;
    // Points into out.recipeLines and is fetched again whenever the code changes, because
    // inserting a new key may move the hash's values.
    std::vector<NeedLine>* lines = nullptr;
    QByteArrayView lastCode;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (r->integer(i, 0) == 1) {
            // The join found no head for this menu line.
            if (!r->raw(i, 11)) continue;
            const QString key = recipes::codeKey(r->text(i, 20));
            const qint64 id = r->integer(i, 11);
            ExpandedRecipes::Head& h = out.heads[key];
            // The head with the smallest id wins whatever order the rows come in: ids 12, 7 and 9
            // leave 7. An id of 0 marks an entry just created, and the equal case skips a head
            // repeated by another menu line with the same recipe.
            if (h.id != 0 && h.id <= id) continue;
            h = {id,
                 r->text(i, 12),
                 r->text(i, 15),
                 r->text(i, 17),
                 r->number(i, 13),
                 r->number(i, 14),
                 r->number(i, 16)};
        } else {
            // A recipe's lines mostly follow each other: its key is made once for them.
            const QByteArrayView code(r->raw(i, 1), r->raw(i, 1) ? qsizetype(r->length(i, 1)) : 0);
            if (!lines || code != lastCode) {
                lastCode = code;
                lines = &out.recipeLines[recipes::codeKey(r->text(i, 1))];
            }
            NeedLine& n = lines->emplace_back();
            n.id = r->integer(i, 2);
            n.name = r->text(i, 7);
            n.recipeQuantity = r->number(i, 8);
            n.unitPrice = r->number(i, 9);
            n.unit = r->text(i, 10);
            n.article = r->text(i, 18);
            n.waste = r->number(i, 19);
        }
    }
}

// The selected menu lines (each once) with their recipe heads, in day-key and entry order.
std::vector<MenuNeed> readMenuLines(const db::ResultPtr& r, const Selection& selection,
                                    const QHash<QString, ExpandedRecipes::Head>& heads) {
    std::vector<MenuNeed> lines;
    QSet<qint64> taken;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (r->integer(i, 0) != 1) continue;
        if (selection.meals && !takesMeal(*selection.meals, r->text(i, 5))) continue;
        const qint64 id = r->integer(i, 2);
        // The join repeats a menu line for each head of its code. One copy is enough, since the
        // head is taken from `heads` and not from this row.
        if (taken.contains(id)) continue;
        taken.insert(id);
        MenuNeed m;
        m.dayKey = r->text(i, 1);
        m.id = id;
        m.date = r->value(i, 3).toDate();
        m.workNumber = r->text(i, 4);
        m.meal = r->text(i, 5);
        m.recipe = r->text(i, 6);
        m.dish = r->text(i, 7);
        m.portions = r->number(i, 8);
        m.portionPrice = r->number(i, 9);
        m.portionUnit = r->text(i, 10);
        const auto h = heads.constFind(recipes::codeKey(m.recipe));
        // A line without a recipe code gets no head even if the hash holds one under that key;
        // headId then stays 0.
        if (h != heads.constEnd() && !m.recipe.isEmpty()) {
            m.headId = h->id;
            m.recipeName = h->name;
            m.adagszam = h->adagszam;
            m.recipeCost = h->cost;
            m.portionQuantity = h->portionQuantity;
            m.recipeUnit = h->unit;
            m.ageGroup = h->ageGroup;
        }
        lines.push_back(std::move(m));
    }
    // The statement has no ORDER BY. Ids are unique after the check above, so the order is fully
    // determined.
    std::sort(lines.begin(), lines.end(), [](const MenuNeed& a, const MenuNeed& b) {
        return a.dayKey != b.dayKey ? a.dayKey < b.dayKey : a.id < b.id;
    });
    return lines;
}

// Each menu line's recipe lines, in their order, with the quantities for its
// planned portions by the variant's rule.
void attachRecipeLines(std::vector<MenuNeed>& menuLines, QHash<QString, std::vector<NeedLine>>& recipeLines,
                       const Variant& variant) {
    for (auto& lines : recipeLines)
        std::sort(lines.begin(), lines.end(),
                  [](const NeedLine& a, const NeedLine& b) { return a.id < b.id; });
    for (MenuNeed& m : menuLines) {
        const auto it = recipeLines.constFind(recipes::codeKey(m.recipe));
        if (it == recipeLines.constEnd() || m.recipe.isEmpty()) continue;
        // A copy, because several menu lines may name the same recipe and each scales the lines to
        // its own portions.
        m.lines = *it;
        for (NeedLine& n : m.lines) {
            n.quantity = quantity(n.recipeQuantity, m.adagszam, m.portions, variant.rule);
            // An empty quantity leaves value and net at 0. With a quantity of 20, a price of 200
            // and 15 percent waste, value is 4000 and net 17. The variant's price setting is not
            // consulted here.
            if (n.quantity) {
                n.value = *n.quantity * n.unitPrice;
                n.net = netQuantity(*n.quantity, n.waste);
            }
        }
    }
}

} // namespace

Expansion expand(db::Connection& conn, const Selection& selection, const Variant& variant, Depth depth) {
    const bool withLines = depth == Depth::WithRecipeLines;
    const db::ResultPtr r = selectMenuLines(conn, selection);
    ExpandedRecipes found;
    // Heads and recipe lines must be in `found` before readMenuLines and attachRecipeLines look
    // them up. The meals are applied only in readMenuLines, so recipes of meals not ticked may be
    // read too, without reaching the result.
    readRecipes(r, found);
    if (withLines) readRecipes(selectRecipeLines(conn, r), found);
    Expansion out;
    out.menuLines = readMenuLines(r, selection, found.heads);
    if (withLines) attachRecipeLines(out.menuLines, found.recipeLines, variant);
    return out;
}

QStringList recipeCodes(db::Connection& conn, const Selection& selection) {
    QVariantList params;
    const QString where = selection.where(params);
    const db::ResultPtr r = conn.select(
        QStringLiteral("SELECT l.RECEPTKOD, l.ETKNAPSZAK FROM etlaptet l WHERE %1 ORDER BY l.KOD, l.id")
            .arg(where),
        params);
    QStringList codes;
    QSet<QString> seen;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (selection.meals && !takesMeal(*selection.meals, r->text(i, 1))) continue;
        const QString code = r->text(i, 0);
        if (code.trimmed().isEmpty()) continue;
        // Spellings with the same key count as one recipe; the list keeps the first spelling met.
        const QString key = recipes::codeKey(code);
        if (seen.contains(key)) continue;
        seen.insert(key);
        codes << code;
    }
    return codes;
}

void reprice(const QStringList& recipeCodes) {
    if (recipeCodes.isEmpty()) return;
    // Tested before the loop, so a missing data module stops the run before any recipe is
    // repriced. An empty list returns earlier and does not need the module.
    if (!adat()) throw db::DbError(QStringLiteral("Az adatmodul nem érhető el."));
    for (const QString& code : recipeCodes)
        adat()->recept_arkalkulacio(code);
}

// ---- problems

void Problems::unknownRecipe(const MenuNeed& line) {
    // The composed text is what makes a case distinct: the same code under two dish names is
    // listed twice, a repeated pair once.
    const QString c = (line.recipe + QLatin1Char(' ') + line.dish.trimmed()).trimmed();
    if (!m_recipes.contains(c)) m_recipes << c;
}

void Problems::unknownArticles(const Expansion& expansion, const QStringList& codes) {
    if (codes.isEmpty()) return;
    QSet<QString> keys;
    // Codes are matched by key, so differences in spelling that codeKey ignores do not hide a
    // match. The cases appear in the order of the expansion, not of `codes`.
    for (const QString& c : codes)
        keys.insert(recipes::codeKey(c));
    for (const MenuNeed& m : expansion.menuLines)
        for (const NeedLine& n : m.lines)
            if (keys.contains(recipes::codeKey(n.article))) unknownArticle(n);
}

void Problems::unknownArticle(const NeedLine& recipeLine) {
    const QString c = recipeLine.article + QLatin1Char(' ') + recipeLine.name;
    if (!m_articles.contains(c)) m_articles << c;
}

QString Problems::text(const QString& recipeHeading) const {
    // A kind without cases leaves out its heading as well, so a blank line separates the two
    // blocks only when both exist.
    QStringList parts;
    if (!m_recipes.isEmpty())
        parts << recipeHeading + QStringLiteral("\n\n") + m_recipes.join(QLatin1Char('\n'));
    if (!m_articles.isEmpty())
        parts << kUnknownArticle + QStringLiteral("\n\n") + m_articles.join(QLatin1Char('\n'));
    return parts.join(QStringLiteral("\n\n"));
}

void Problems::show(const QString& recipeHeading) const {
    if (!isEmpty()) ui::showMessage(text(recipeHeading));
}

} // namespace precalc
