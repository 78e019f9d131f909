#include "lists/precalc.h"

#include "data/adat.h"
#include "master/recipe_calc.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <QSet>

namespace precalc {

std::optional<double> quantity(double recipeQuantity, double adagszam, double portions, Rule rule) {
    double divisor = adagszam;
    if (divisor == 0) {
        if (rule.divisor == ZeroDivisor::Blank) return std::nullopt;
        divisor = 1;
    }
    double planned = portions;
    if (planned == 0) {
        if (rule.portions == ZeroPortions::Blank) return std::nullopt;
        if (rule.portions == ZeroPortions::One) planned = 1;
    }
    return recipeQuantity / divisor * planned;
}

double netQuantity(double quantity, double wastePercent) {
    return quantity * (100 - wastePercent) / 100;
}

const std::vector<Variant>& variantTable() {
    static const std::vector<Variant> table = {
        variants::cutListPrices, variants::cutSheet, variants::costCalculation, variants::cookingSheet,
        variants::voucher,       variants::purchase, variants::needList,        variants::needByDay};
    return table;
}

// ---- selections

QString mealList(bool reggeli, bool tizorai, bool ebed, bool uzsonna, bool vacsora) {
    QString s;
    if (reggeli) s += QStringLiteral(" Reggeli");
    if (tizorai) s += QStringLiteral(" Tizórai");
    if (ebed) s += QStringLiteral(" Ebéd");
    if (uzsonna) s += QStringLiteral(" Uzsonna");
    if (vacsora) s += QStringLiteral(" Vacsora");
    return s;
}

QString mealKey(const QString& etknapszak) {
    QString key = etknapszak.mid(2, 5);
    int n = int(key.size());
    while (n > 0 && key.at(n - 1) == QLatin1Char(' '))
        --n;
    return key.left(n);
}

bool takesMeal(const QString& mealList, const QString& etknapszak) {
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
    if (code.isEmpty() || code == QLatin1String("xxx")) {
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

QString Selection::where(QVariantList& params) const {
    QStringList c;
    switch (days) {
    case Days::Window:
        c << QStringLiteral("l.DATUM BETWEEN ? AND ?");
        params << from << to;
        break;
    case Days::DayKey:
        c << QStringLiteral("l.KOD = ?");
        params << dayKeyOf(from);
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
        c << QStringLiteral("LEFT(l.MUNKASZAM, 3) = LEFT(?, 3)");
        params << workNumber;
        break;
    }
    return c.join(QStringLiteral(" AND "));
}

QString dayKeyOf(const QDate& day) {
    return day.toString(QStringLiteral("yyyy.MM.dd"));
}

// ---- the expansion

namespace {

QString text(const db::ResultPtr& r, size_t row, int col) {
    return r->value(row, col).toString();
}

double number(const db::ResultPtr& r, size_t row, int col) {
    return r->raw(row, col) ? r->value(row, col).toDouble() : 0.0;
}

qint64 integer(const db::ResultPtr& r, size_t row, int col) {
    return r->raw(row, col) ? r->value(row, col).toLongLong() : 0;
}

} // namespace

Expansion expand(db::Connection& conn, const Selection& selection, const Variant& variant, Depth depth) {
    QVariantList params;
    const QString where = selection.where(params);
    const bool withLines = depth == Depth::WithRecipeLines;
    // A code's first head (and first article) speaks for it, as the
    // look-ups of the article and recipe forms find them.
    const QString sql =
        QStringLiteral(
            "SELECT l.id, l.KOD, l.DATUM, l.MUNKASZAM, l.ETKNAPSZAK, l.RECEPTKOD, l.NEV, l.KESZLET, "
            "l.EGYSEGAR, l.MEGYSEG, h.id, h.NEV, h.ADAGSZAM, h.EGYSEGAR, h.ME_1ADAG, h.MEGYSEG, h.KORCSOPORT%1 "
            "FROM etlaptet l "
            "LEFT JOIN (SELECT KOD, MIN(id) AS hid FROM receptfej GROUP BY KOD) fh ON fh.KOD = l.RECEPTKOD "
            "LEFT JOIN receptfej h ON h.id = fh.hid %2"
            "WHERE %3 ORDER BY l.KOD, l.id%4")
            .arg(withLines ? QStringLiteral(", t.id, t.CIKKSZAM, t.NEV, t.MEGYSEG, t.KESZLET, t.EGYSEGAR, "
                                            "t.HULLADEK, (SELECT MIN(a.id) FROM cikktorzs a WHERE a.KOD = "
                                            "t.CIKKSZAM)")
                           : QString(),
                 withLines ? QStringLiteral("LEFT JOIN recepttet t ON t.KOD = l.RECEPTKOD ") : QString(), where,
                 withLines ? QStringLiteral(", t.id") : QString());
    const db::ResultPtr r = conn.select(sql, params);

    Expansion out;
    MenuNeed* current = nullptr;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const qint64 id = integer(r, i, 0);
        if (!current || current->id != id) {
            if (selection.meals && !takesMeal(*selection.meals, text(r, i, 4))) {
                current = nullptr;
                continue;
            }
            MenuNeed m;
            m.id = id;
            m.dayKey = text(r, i, 1);
            m.date = r->value(i, 2).toDate();
            m.workNumber = text(r, i, 3);
            m.meal = text(r, i, 4);
            m.recipe = text(r, i, 5);
            m.dish = text(r, i, 6);
            m.portions = number(r, i, 7);
            m.portionPrice = number(r, i, 8);
            m.portionUnit = text(r, i, 9);
            m.headId = integer(r, i, 10);
            m.recipeName = text(r, i, 11);
            m.adagszam = number(r, i, 12);
            m.recipeCost = number(r, i, 13);
            m.portionQuantity = number(r, i, 14);
            m.recipeUnit = text(r, i, 15);
            m.ageGroup = text(r, i, 16);
            out.menuLines.push_back(std::move(m));
            current = &out.menuLines.back();
        }
        if (!withLines || !r->raw(i, 17)) continue;
        NeedLine n;
        n.id = integer(r, i, 17);
        n.article = text(r, i, 18);
        n.name = text(r, i, 19);
        n.unit = text(r, i, 20);
        n.recipeQuantity = number(r, i, 21);
        n.unitPrice = number(r, i, 22);
        n.waste = number(r, i, 23);
        n.articleId = integer(r, i, 24);
        n.quantity = quantity(n.recipeQuantity, current->adagszam, current->portions, variant.rule);
        if (n.quantity) {
            n.value = *n.quantity * n.unitPrice;
            n.net = netQuantity(*n.quantity, n.waste);
        }
        current->lines.push_back(std::move(n));
    }
    return out;
}

QStringList recipeCodes(db::Connection& conn, const Selection& selection) {
    QVariantList params;
    const QString where = selection.where(params);
    const db::ResultPtr r = conn.select(
        QStringLiteral("SELECT l.RECEPTKOD, l.ETKNAPSZAK FROM etlaptet l WHERE %1 ORDER BY l.KOD, l.id").arg(where),
        params);
    QStringList codes;
    QSet<QString> seen;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (selection.meals && !takesMeal(*selection.meals, text(r, i, 1))) continue;
        const QString code = text(r, i, 0);
        if (code.trimmed().isEmpty()) continue;
        const QString key = recipes::codeKey(code);
        if (seen.contains(key)) continue;
        seen.insert(key);
        codes << code;
    }
    return codes;
}

void reprice(const QStringList& recipeCodes) {
    if (recipeCodes.isEmpty()) return;
    if (!adat) throw db::DbError(QStringLiteral("Az adatmodul nem érhető el."));
    for (const QString& code : recipeCodes)
        adat->recept_arkalkulacio(code);
}

// ---- problems

void Problems::unknownRecipe(const MenuNeed& line) {
    const QString c = (line.recipe + QLatin1Char(' ') + line.dish.trimmed()).trimmed();
    if (!m_recipes.contains(c)) m_recipes << c;
}

void Problems::unknownArticle(const MenuNeed& line, const NeedLine& recipeLine) {
    Q_UNUSED(line)
    const QString c = recipeLine.article + QLatin1Char(' ') + recipeLine.name;
    if (!m_articles.contains(c)) m_articles << c;
}

QString Problems::text(const QString& recipeHeading) const {
    QStringList parts;
    if (!m_recipes.isEmpty()) parts << recipeHeading + QStringLiteral("\n\n") + m_recipes.join(QLatin1Char('\n'));
    if (!m_articles.isEmpty())
        parts << kUnknownArticle + QStringLiteral("\n\n") + m_articles.join(QLatin1Char('\n'));
    return parts.join(QStringLiteral("\n\n"));
}

void Problems::show(const QString& recipeHeading) const {
    if (!isEmpty()) ui::showMessage(text(recipeHeading));
}

} // namespace precalc
