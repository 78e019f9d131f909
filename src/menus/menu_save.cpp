#include "menus/menu_save.h"

#include "app/shared_routines.h"
#include "master/exact_keys.h"
#include "menus/menu_sql.h"
#include "menus/menu_values.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace menus {

const std::array<MenuNutrient, kMenuNutrients>& menuNutrients() {
    static const std::array<MenuNutrient, kMenuNutrients> columns = {{
        {"ENERGIA", "ENERGIA"},
        {"FEHERJE", "FEHERJE"},
        {"KOLESZTERI", "KOLESZTERI"},
        {"SZENHIDRAT", "SZENHIDRAT"},
        {"ZSIR", "ZSIR"},
        {"CUKOR", "CUKOR"},
        {"SO", "SO"},
        {"TELE_ZSIR", "TELE_ZSIR"},
        {"TRAN_ZSIR", "TRAN_ZSIR"},
        {"T2", "T2"},
        {"T1", "T3"},
    }};
    return columns;
}

QString dayKey(const QDate& date) {
    return hu::shortDate(date).left(10);
}

bool parsePortions(const QString& text, int* portions) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 6) return false;
    for (const QChar c : t)
        if (c < '0' || c > '9') return false;
    const int v = t.toInt();
    if (v > kMaxPortions) return false;
    if (portions) *portions = v;
    return true;
}

QString checkRequest(const SaveRequest& request) {
    if (!request.date.isValid()) return QStringLiteral("Nincs megadva a dátum: az étlap nem menthető.");
    if (request.workNumber.trimmed().isEmpty())
        return QStringLiteral("Nincs kiválasztott munkaszám: az étlap nem menthető.");
    for (const CellEntry& c : request.cells) {
        if (c.portions.isEmpty() || parsePortions(c.portions, nullptr)) continue;
        return QStringLiteral("A(z) %1. cella adagszáma („%2”) nem 0 és %3 közötti egész szám.\n"
                              "Semmi sem került mentésre.")
            .arg(c.cell)
            .arg(c.portions.trimmed())
            .arg(kMaxPortions);
    }
    return QString();
}

namespace {

enum class Replace { WholeDay, SameKeyLine };

struct RecipeLine {
    QString kod, cikkszam;
    std::array<double, kMenuNutrients> values{};
};

// The lines of the found recipes, by the whole key of their recipe code.
QHash<QString, std::vector<RecipeLine>> recipeLinesOf(db::Connection& conn, const RecipeHeads& heads,
                                                      const QStringList& codes) {
    QHash<QString, std::vector<RecipeLine>> out;
    QVariantList params;
    QSet<QString> seen;
    for (const QString& c : codes) {
        const RecipeHead* h = heads.find(c);
        if (!h || seen.contains(recipes::codeKey(h->kod))) continue;
        seen.insert(recipes::codeKey(h->kod));
        params << h->kod;
    }
    if (params.isEmpty()) return out;
    QStringList cols = {QStringLiteral("KOD"), QStringLiteral("CIKKSZAM")};
    for (const MenuNutrient& n : menuNutrients())
        cols << QLatin1String(n.recipe);
    const auto r = conn.select(QStringLiteral("SELECT %1 FROM recepttet WHERE KOD IN (%2) ORDER BY id")
                                   .arg(cols.join(QStringLiteral(", ")), placeholders(params.size())),
                               params);
    for (size_t i = 0; i < r->rowCount(); ++i) {
        RecipeLine l;
        l.kod = r->value(i, 0).toString();
        l.cikkszam = r->value(i, 1).toString();
        for (int k = 0; k < kMenuNutrients; ++k)
            l.values[size_t(k)] = r->value(i, 2 + k).toDouble();
        out[recipes::codeKey(l.kod)].push_back(std::move(l));
    }
    return out;
}

qint64 headOfDay(db::Connection& conn, const QString& key) {
    const auto r = conn.select(QStringLiteral("SELECT id, KOD FROM etlapok WHERE KOD = ? ORDER BY id"), {key});
    for (size_t i = 0; i < r->rowCount(); ++i)
        if (hu::sameKey(r->value(i, 1).toString(), key)) return r->value(i, 0).toLongLong();
    return 0;
}

bool sameLine(const MenuLine& a, const MenuLine& b) {
    return hu::sameKey(a.receptkod, b.receptkod) && hu::sameKey(a.etknapszak, b.etknapszak);
}

DayPlan plan(db::Connection& conn, const SaveRequest& request, Replace replace) {
    const QString fault = checkRequest(request);
    if (!fault.isEmpty()) throw db::DbError(fault);
    DayPlan p;
    p.date = request.date;
    p.dayKey = dayKey(request.date);
    p.workNumber = request.workNumber;

    std::vector<const CellEntry*> taken;
    QStringList codes;
    for (const CellEntry& c : request.cells) {
        if (c.portions.isEmpty()) continue;
        if (recipeCodeOf(c.recipeText).trimmed().isEmpty()) {
            p.skippedCells.push_back(c.cell);
            continue;
        }
        taken.push_back(&c);
        codes << recipeCodeOf(c.recipeText);
    }
    const RecipeHeads heads = RecipeHeads::load(conn, codes);
    const auto linesOf = recipeLinesOf(conn, heads, codes);
    QStringList articles;
    QSet<QString> seenArticles;
    for (const auto& lines : linesOf)
        for (const RecipeLine& l : lines)
            if (!seenArticles.contains(recipes::codeKey(l.cikkszam))) {
                seenArticles.insert(recipes::codeKey(l.cikkszam));
                articles << l.cikkszam;
            }
    const routines::WasteRates waste = routines::WasteRates::load(conn, articles, request.akthonap);

    for (const CellEntry* c : taken) {
        MenuLine line;
        line.cell = c->cell;
        line.kod = p.dayKey;
        line.datum = p.date;
        line.receptkod = recipeCodeOf(c->recipeText);
        line.nev = c->recipeText.mid(5, 60).left(50);
        line.etknapszak = c->meal.left(10);
        int portions = 0;
        parsePortions(c->portions, &portions);
        line.keszlet = portions == 0 ? 1 : portions;
        line.munkaszam = request.workNumber.left(11);
        line.bizszam = c->docNumber.trimmed().left(8);
        if (const RecipeHead* h = heads.find(line.receptkod)) {
            line.allergens = h->allergens;
            const double divisor = recipes::portionDivisor(h->adagszam);
            for (const RecipeLine& l : linesOf.value(recipes::codeKey(h->kod))) {
                const double factor = (100 - waste.of(l.cikkszam)) / 100;
                for (int k = 0; k < kMenuNutrients; ++k)
                    line.nutrients[size_t(k)] += l.values[size_t(k)] * factor / divisor;
            }
        } else {
            // Never another recipe's values: nothing to compute from.
            line.recipeFound = false;
            p.missingRecipeCells.push_back(c->cell);
        }
        // A line is known by its date, recipe, meal and work number: a later
        // cell of the same recipe and meal rewrites the earlier one's line.
        const auto same = std::find_if(p.lines.begin(), p.lines.end(),
                                       [&](const MenuLine& l) { return sameLine(l, line); });
        if (same != p.lines.end()) {
            *same = line;
        } else {
            p.lines.push_back(std::move(line));
        }
    }

    p.headId = headOfDay(conn, p.dayKey);
    if (replace == Replace::WholeDay) {
        const auto r = conn.select(QStringLiteral("SELECT id, MUNKASZAM FROM etlaptet WHERE KOD = ? AND MUNKASZAM = ? "
                                                  "ORDER BY id"),
                                   {p.dayKey, p.workNumber});
        for (size_t i = 0; i < r->rowCount(); ++i)
            if (hu::sameKey(r->value(i, 1).toString(), p.workNumber))
                p.replacedLines.push_back(r->value(i, 0).toLongLong());
    } else if (!p.lines.empty()) {
        const auto r = conn.select(QStringLiteral("SELECT id, RECEPTKOD, ETKNAPSZAK, MUNKASZAM FROM etlaptet "
                                                  "WHERE DATUM = ? AND MUNKASZAM = ? ORDER BY id"),
                                   {p.date, p.workNumber});
        for (MenuLine& line : p.lines)
            for (size_t i = 0; i < r->rowCount(); ++i)
                if (hu::sameKey(r->value(i, 1).toString(), line.receptkod) &&
                    hu::sameKey(r->value(i, 2).toString(), line.etknapszak) &&
                    hu::sameKey(r->value(i, 3).toString(), p.workNumber)) {
                    line.id = r->value(i, 0).toLongLong();
                    break;
                }
    }
    return p;
}

const QStringList& lineColumns() {
    static const QStringList cols = [] {
        QStringList c = {QStringLiteral("KOD"),        QStringLiteral("DATUM"),     QStringLiteral("RECEPTKOD"),
                         QStringLiteral("NEV"),        QStringLiteral("ETKNAPSZAK"), QStringLiteral("KESZLET"),
                         QStringLiteral("MUNKASZAM"), QStringLiteral("BIZSZAM"),   QStringLiteral("MEGYSEG")};
        for (int k = 1; k <= recipes::kAllergenPlaces; ++k)
            c << QStringLiteral("ALER%1").arg(k);
        for (const MenuNutrient& n : menuNutrients())
            c << QLatin1String(n.line);
        return c;
    }();
    return cols;
}

void appendValues(QVariantList& params, const MenuLine& l) {
    params << l.kod << l.datum << l.receptkod << l.nev << l.etknapszak << l.keszlet << l.munkaszam << l.bizszam
           << l.megyseg;
    for (const QString& a : l.allergens)
        params << a.left(2);
    for (double v : l.nutrients)
        params << v;
}

} // namespace

DayPlan planDay(db::Connection& conn, const SaveRequest& request) {
    return plan(conn, request, Replace::WholeDay);
}

DayPlan planCells(db::Connection& conn, const SaveRequest& request) {
    return plan(conn, request, Replace::SameKeyLine);
}

QStringList menuTables() {
    return {QStringLiteral("etlapok"), QStringLiteral("etlaptet")};
}

void writePlan(db::Connection& conn, const DayPlan& plan) {
    if (!plan.lines.empty()) {
        if (plan.headId != 0)
            conn.exec(QStringLiteral("UPDATE etlapok SET KOD = ?, DATUM = ?, MUNKASZAM = ? WHERE id = ?"),
                      {plan.dayKey, plan.date, plan.workNumber.left(11), plan.headId});
        else
            conn.exec(QStringLiteral("INSERT INTO etlapok (KOD, DATUM, MUNKASZAM) VALUES (?, ?, ?)"),
                      {plan.dayKey, plan.date, plan.workNumber.left(11)});
    }
    const QStringList& cols = lineColumns();
    QSet<qint64> rewritten;
    QVariantList params;
    int fresh = 0;
    for (const MenuLine& l : plan.lines) {
        if (l.id == 0) {
            appendValues(params, l);
            ++fresh;
            continue;
        }
        QVariantList one;
        appendValues(one, l);
        one << l.id;
        conn.exec(QStringLiteral("UPDATE etlaptet SET %1 = ? WHERE id = ?").arg(cols.join(QStringLiteral(" = ?, "))),
                  one);
        rewritten.insert(l.id);
    }
    qint64 firstNew = 0;
    if (fresh > 0) {
        const QString row = QLatin1Char('(') + placeholders(cols.size()) + QLatin1Char(')');
        QStringList rows;
        for (int i = 0; i < fresh; ++i)
            rows << row;
        conn.exec(QStringLiteral("INSERT INTO etlaptet (%1) VALUES %2")
                      .arg(cols.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
                  params);
        firstNew = qint64(conn.lastInsertId());
    }
    QVariantList gone;
    for (qint64 id : plan.replacedLines)
        if (!rewritten.contains(id)) gone << id;
    if (gone.isEmpty()) return;
    try {
        conn.exec(QStringLiteral("DELETE FROM etlaptet WHERE id IN (%1)").arg(placeholders(gone.size())), gone);
    } catch (const db::DbError&) {
        // The old lines stay: take the new ones out again, so the day is not doubled.
        if (fresh > 0) {
            try {
                conn.exec(QStringLiteral("DELETE FROM etlaptet WHERE id >= ? AND id < ?"), {firstNew, firstNew + fresh});
            } catch (const db::DbError&) {
            }
        }
        throw;
    }
}

void savePlan(db::Connection& conn, const DayPlan& plan) {
    articles::TableLock lock(conn, menuTables());
    writePlan(conn, plan);
}

QString missingRecipesMessage(const DayPlan& plan) {
    if (plan.missingRecipeCells.empty()) return QString();
    QStringList cases;
    for (int cell : plan.missingRecipeCells)
        for (const MenuLine& l : plan.lines)
            if (l.cell == cell) cases << QStringLiteral("%1. cella: %2%3").arg(cell).arg(l.receptkod, l.nev);
    return QStringLiteral("Elveszett a recept megnevezése\n") + cases.join(QLatin1Char('\n'));
}

QString skippedCellsMessage(const DayPlan& plan) {
    if (plan.skippedCells.empty()) return QString();
    QStringList cells;
    for (int c : plan.skippedCells)
        cells << QString::number(c);
    return QStringLiteral("Adag recept nélkül, ezek a cellák nem kerültek mentésre: %1").arg(cells.join(QStringLiteral(", ")));
}

QString overwriteQuestion() {
    return QStringLiteral(" Ezen a napon, erre a munkaszámra már van szerkesztett étlap. Felülírja  ?");
}

} // namespace menus
