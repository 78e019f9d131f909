#include "menus/day_issue.h"

#include "common/code_key.h"
#include "menus/menu_cells.h"
#include "menus/menu_reload.h"
#include "menus/menu_sql.h"
#include "menus/menu_values.h"
#include "menus/waste_once.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/db/dbthread.h"
#include "stock/issue_rules.h"
#include "stock/month_check.h"
#include "stock/numbering.h"
#include "stock/stock_rules.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace menus {

namespace {

// Nutrient columns of a recipe and the issue columns they go to (energy: KALORIA).
struct NutrientPair {
    const char* recipe;
    const char* issue;
};
const NutrientPair kNutrients[] = {{"ENERGIA", "KALORIA"},
                                   {"SZENHIDRAT", "SZENHIDRAT"},
                                   {"KOLESZTERI", "KOLESZTERI"},
                                   {"ZSIR", "ZSIR"},
                                   {"FEHERJE", "FEHERJE"},
                                   {"CUKOR", "CUKOR"},
                                   {"SO", "SO"},
                                   {"TELE_ZSIR", "TELE_ZSIR"},
                                   {"TRAN_ZSIR", "TRAN_ZSIR"},
                                   {"T2", "T2"},
                                   {"T3", "T3"}};
constexpr int kNutrientCount = int(std::size(kNutrients));

struct RecipeLine {
    QString cikkszam, nev, itj, megyseg;
    double keszlet = 0, afa = 0;
    double hulladek = 0; // the waste rate its nutrients carry
    std::array<double, kNutrientCount> nutrients{};
};

struct Recipe {
    QString kod, nev;
    double adagszam = 0;
    std::vector<RecipeLine> lines; // its nutrients are the lines', waste applied once
};

QString nutrientList(const char* prefix) {
    QStringList cols;
    for (const NutrientPair& n : kNutrients)
        cols << QLatin1String(prefix) + QLatin1String(n.recipe);
    return cols.join(QStringLiteral(", "));
}

// The recipes of the codes with their lines, by whole key; the first head of a code wins.
QHash<QString, Recipe> loadRecipes(db::Connection& conn, const QStringList& codes) {
    QHash<QString, Recipe> out;
    if (codes.isEmpty()) return out;
    QVariantList params;
    QSet<QString> keys;
    for (const QString& c : codes)
        if (!keys.contains(recipes::codeKey(c))) {
            keys.insert(recipes::codeKey(c));
            params << c;
        }
    const auto heads = conn.select(
        db::Connection::statisticsOnly(
            QStringLiteral("SELECT KOD, NEV, ADAGSZAM FROM receptfej WHERE KOD IN (%1) ORDER BY id")
                .arg(placeholders(params.size()))),
        params);
    for (size_t i = 0; i < heads->rowCount(); ++i) {
        const QString kod = heads->value(i, 0).toString();
        const QString key = recipes::codeKey(kod);
        if (!keys.contains(key) || out.contains(key)) continue;
        Recipe r;
        r.kod = kod;
        r.nev = heads->value(i, 1).toString();
        r.adagszam = heads->value(i, 2).toDouble();
        out.insert(key, std::move(r));
    }
    const auto lines = conn.select(
        db::Connection::statisticsOnly(
            QStringLiteral(
                "SELECT KOD, CIKKSZAM, NEV, ITJ, MEGYSEG, KESZLET, AFA, HULLADEK, %1 FROM recepttet "
                "WHERE KOD IN (%2) ORDER BY id")
                .arg(nutrientList(""), placeholders(params.size()))),
        params);
    for (size_t i = 0; i < lines->rowCount(); ++i) {
        auto it = out.find(recipes::codeKey(lines->value(i, 0).toString()));
        if (it == out.end()) continue;
        RecipeLine l;
        l.cikkszam = lines->value(i, 1).toString();
        l.nev = lines->value(i, 2).toString();
        l.itj = lines->value(i, 3).toString();
        l.megyseg = lines->value(i, 4).toString();
        l.keszlet = lines->value(i, 5).toDouble();
        l.afa = lines->value(i, 6).toDouble();
        l.hulladek = lines->value(i, 7).toDouble();
        for (int k = 0; k < kNutrientCount; ++k)
            l.nutrients[size_t(k)] = lines->value(i, 8 + k).toDouble();
        it->lines.push_back(std::move(l));
    }
    return out;
}

// A cell as the messages name it: where the editor shows it, or its meal and work number.
QString cellName(const IssueCell& c, const QDate& day) {
    if (!c.place.isEmpty())
        return QStringLiteral("%1 %2: %3").arg(hu::shortDate(day), c.place, c.recipeText.trimmed());
    const QString meal =
        c.workNumber.trimmed().isEmpty()
            ? c.meal.trimmed()
            : QStringLiteral("%1 (munkaszám: %2)").arg(c.meal.trimmed(), c.workNumber.trimmed());
    return dishName(0, c.recipeText, day, meal);
}

const QString kNothing = QStringLiteral("\nSemmi sem került kiadásra.");
// A short line's name begins with the mark, cut to the column's width.
const QString kShortMark = QStringLiteral("[#] ");
constexpr int kLineNameWidth = 50;
// A line is short when it takes more than the stock left by more than this:
// stock given back and taken again need not add up to the last bit.
constexpr double kShortBy = 1e-6;

// The cells to issue with their portions.
using CellPortions = std::vector<std::pair<const IssueCell*, int>>;

// The cells to issue, checked before anything is read; their recipe codes
// into codes. False, with the plan's error, when a cell refuses the issue.
bool checkCells(const DayIssueRequest& request, DayIssuePlan& plan, CellPortions& cells, QStringList& codes) {
    for (const IssueCell& c : request.cells) {
        int portions = 0;
        if (!parsePortions(c.portions, &portions)) {
            plan.error = QStringLiteral("%1\nAz adagszám („%2”) nem 0 és %3 közötti egész szám.")
                             .arg(cellName(c, request.date), c.portions.trimmed())
                             .arg(kMaxPortions) +
                         kNothing;
            return false;
        }
        if (c.workNumber.trimmed().isEmpty()) {
            plan.error = QStringLiteral("Nincs kiválasztott munkaszám: az anyagkiadás nem végezhető el.");
            return false;
        }
        if (recipeCodeOf(c.recipeText).trimmed().isEmpty()) {
            plan.skippedCells.push_back(c.cell);
            continue;
        }
        if (portions == 0) continue; // a cancelled dish: a document of nothing would stay without its line
        cells.emplace_back(&c, portions);
        codes << recipeCodeOf(c.recipeText);
    }
    return true;
}

// The last closed day and the document-number prefix of the settings.
struct IssueSettings {
    QDate closed;
    QString prefix;
};
IssueSettings issueSettings(db::Connection& conn) {
    const auto settings = conn.select(QStringLiteral("SELECT LEZARTHO, BIZELOSZAM FROM `system` ORDER BY id "
                                                     "LIMIT 1"));
    if (!settings->rowCount()) return {};
    return {settings->value(0, 0).toDate(), settings->value(0, 1).toString().trimmed()};
}

QString closedDay(const QDate& date, const QDate& closed) {
    if (QString e = stock::closedMonthError(date, closed); !e.isEmpty()) return e;
    return stock::examinedMonthError();
}

// The date and the numbers: true, with the plan's error, when they refuse
// the whole issue.
bool refusedByDateOrNumbers(db::Connection& conn, const DayIssueRequest& request, size_t cellCount,
                            DayIssuePlan& plan) {
    const auto [closed, prefix] = issueSettings(conn);
    if (const QString e = closedDay(request.date, closed); !e.isEmpty()) {
        plan.error = e + kNothing;
        return true;
    }
    if (cellCount > 0 && !prefix.isEmpty() &&
        stock::highestCounter(conn, QStringLiteral("mszkifej"), prefix) + qint64(cellCount) > 99999) {
        plan.error = stock::counterFullMessage(prefix) + kNothing;
        return true;
    }
    return false;
}

// A stored document an issue modifies, as stored: its portions and its
// lines (every column but those the posting sets).
struct StoredIssue {
    double portions = 0;
    QString uttores;
    std::vector<stock::Values> lines;
    // Lines to scale (unless they are what its recipe issues): else it is
    // issued from its recipe.
    bool scalable() const { return portions > 0 && !lines.empty(); }
};
using StoredIssues = QHash<QString, StoredIssue>; // by codes::codeKey of the number

// The stored document a cell's issue brings to its portions; null when the
// cell issues its recipe.
const StoredIssue* scaledOf(const IssueCell& c, const StoredIssues& stored) {
    if (c.modifies.trimmed().isEmpty()) return nullptr;
    const auto it = stored.constFind(codes::codeKey(c.modifies));
    return it != stored.constEnd() && it->scalable() ? &*it : nullptr;
}

// The recipe of a cell; null when there is none.
const Recipe* recipeOf(const IssueCell& c, const QHash<QString, Recipe>& recipesByKey) {
    const auto it = recipesByKey.constFind(recipes::codeKey(recipeCodeOf(c.recipeText)));
    return it != recipesByKey.constEnd() ? &*it : nullptr;
}

// The cells' recipes and the lines of the documents they bring to new
// portions, their article codes into articleCodes. False, with the plan's
// error, when the recipe of a cell that issues it is missing.
bool collectArticles(const CellPortions& cells, const QHash<QString, Recipe>& recipesByKey,
                     const StoredIssues& stored, const QDate& date, DayIssuePlan& plan,
                     QStringList& articleCodes) {
    for (const auto& [c, portions] : cells) {
        const Recipe* recipe = recipeOf(*c, recipesByKey);
        if (const StoredIssue* s = scaledOf(*c, stored)) {
            for (const stock::Values& l : s->lines)
                articleCodes << l.value(QStringLiteral("CIKKSZAM")).toString();
            for (const RecipeLine& l : recipe ? recipe->lines : std::vector<RecipeLine>())
                articleCodes << l.cikkszam;
            continue;
        }
        if (!recipe) {
            plan.error = QStringLiteral("%1\nA(z) %2 kódú recept nincs a receptek között.")
                             .arg(cellName(*c, date), recipeCodeOf(c->recipeText).trimmed()) +
                         kNothing;
            return false;
        }
        for (const RecipeLine& l : recipe->lines)
            articleCodes << l.cikkszam;
    }
    return true;
}

// The columns of an issue head and line that hold the nutrients of the
// portions issued: they scale with the portions.
const QStringList& portionColumns() {
    static const QStringList cols = [] {
        QStringList out{QStringLiteral("T1")};
        for (const NutrientPair& n : kNutrients)
            out << QLatin1String(n.issue);
        return out;
    }();
    return cols;
}

// Plans the cells' documents in order. The stock as the issue lowers it
// line by line: a short line sees the lines before it.
struct CellPlanner {
    const DayIssueRequest& request;
    const stock::issue::Articles& articles;
    const MonthWaste& waste;
    const StoredIssues& stored;
    DayIssuePlan& plan;
    QHash<QString, double> stockLeft;
    QSet<QString> short_;
    QHash<QString, double> returned; // by article key: what the modified documents give back
    // By article key: what the document the cell's issue replaces issued
    // (replacing: it replaces one); only a line that takes more than that
    // is named as a shortage.
    bool replacing = false;
    QHash<QString, double> replaced = {};

    // The head of a cell's document: the dish, its portions and the day.
    PlannedIssue startIssue(const IssueCell& c, int portions) const {
        PlannedIssue issue;
        issue.cell = c;
        if (!c.modifies.trimmed().isEmpty())
            issue.modificationCount =
                stock::nextModificationCount(stored.value(codes::codeKey(c.modifies)).uttores);
        stock::Values& head = issue.document.head;
        issue.document.valuesGiven = true;
        head.insert(QStringLiteral("AVKOD"), c.workNumber);
        head.insert(QStringLiteral("ADAGSZAM"), portions);
        head.insert(QStringLiteral("BIZSZAM"), c.meal.left(10));
        head.insert(QStringLiteral("UIKOD"), c.meal.left(1));
        head.insert(QStringLiteral("FIZMOD"), QStringLiteral("Készpénz"));
        for (const char* f : {"DATUM", "FIZ_HAT", "TELJ_DAT", "TELJESITVE"})
            head.insert(QLatin1String(f), request.date);
        return issue;
    }

    // The cell's document: its recipe's lines for its portions. False, with
    // the plan's error and no issues, when an article's VAT rate refuses it.
    bool planCell(const IssueCell& c, int portions, const Recipe& r) {
        const double factor = stock::issue::recipeFactor(portions, r.adagszam);
        // Nutrients of the portions issued: one portion's figure × portions.
        const double share = portions / recipes::portionDivisor(r.adagszam);
        PlannedIssue issue = startIssue(c, portions);
        stock::Values& head = issue.document.head;
        head.insert(QStringLiteral("RECEPT"), recipeCodeOf(c.recipeText));
        head.insert(QStringLiteral("AVNEV"), r.nev);
        replaced.clear();
        replacing = !c.modifies.trimmed().isEmpty();
        for (const stock::Values& l : stored.value(codes::codeKey(c.modifies)).lines)
            replaced[codes::codeKey(l.value(QStringLiteral("CIKKSZAM")).toString())] +=
                l.value(QStringLiteral("KESZLET")).toDouble();
        std::array<double, kNutrientCount> totals{};
        double value = 0;
        for (const RecipeLine& l : r.lines)
            if (!planLine(c, l, factor, share, issue, totals, value)) return false;
        for (int k = 0; k < kNutrientCount; ++k)
            head.insert(QLatin1String(kNutrients[k].issue), totals[size_t(k)]);
        head.insert(QStringLiteral("T1"), head.value(QStringLiteral("T3")));
        head.insert(QStringLiteral("SZAMLFT"), value);
        plan.issues.push_back(std::move(issue));
        return true;
    }

    // Whether a stored document's lines are what its recipe issues for its
    // portions today (the rounding as asked now): the same articles and
    // quantities in the recipe's order. A line of 0 may be missing (such
    // lines were not stored once), as is a line whose article is gone.
    bool issuesItsRecipe(const StoredIssue& s, const Recipe& r) const {
        const double factor = stock::issue::recipeFactor(s.portions, r.adagszam);
        size_t at = 0;
        for (const RecipeLine& l : r.lines) {
            const stock::issue::Article* a = articles.find(l.cikkszam);
            double q = l.keszlet * factor;
            if (request.rounding) q = stock::issue::roundToIssueUnit(q, a ? a->kiadMe : 0);
            if (at < s.lines.size()) {
                const stock::Values& stored = s.lines[at];
                if (hu::sameKey(stored.value(QStringLiteral("CIKKSZAM")).toString(), l.cikkszam) &&
                    std::fabs(stored.value(QStringLiteral("KESZLET")).toDouble() - q) <= 1e-9) {
                    ++at;
                    continue;
                }
            }
            if (q != 0 && a) return false;
        }
        return at == s.lines.size();
    }

    // A stored document brought to the cell's portions: each of its own
    // lines, its quantity and nutrients, × portions ÷ its portions, not
    // rounded again (a change and its reverse give the lines back); its
    // articles kept, the head the sums of its lines. Its recipe is not read.
    bool planScaled(const IssueCell& c, int portions, const StoredIssue& s) {
        PlannedIssue issue = startIssue(c, portions);
        QHash<QString, double> sums;
        double value = 0;
        for (const stock::Values& stored : s.lines) {
            stock::Values line = stored;
            const stock::issue::Article* a = articles.find(line.value(QStringLiteral("CIKKSZAM")).toString());
            const double was = line.value(QStringLiteral("KESZLET")).toDouble();
            const double q = stock::issue::scaledFigure(was, portions, s.portions);
            line.insert(QStringLiteral("KESZLET"), q);
            for (const QString& col : portionColumns()) {
                const QVariant given = line.value(col);
                if (given.isNull()) continue; // a figure never given stays so
                const double v = stock::issue::scaledFigure(given.toDouble(), portions, s.portions);
                line.insert(col, v);
                sums[col] += v;
            }
            // The mark is judged anew (takeFromStock); a line that takes no more
            // than before is not named.
            QString nev = line.value(QStringLiteral("NEV")).toString();
            if (nev.startsWith(kShortMark)) {
                nev = nev.mid(kShortMark.size());
                // The mark cut a long name's end off: the article's name gives it back.
                if (a && nev.size() == kLineNameWidth - kShortMark.size() && a->nev.trimmed().startsWith(nev))
                    nev = a->nev.trimmed().left(kLineNameWidth);
            }
            line.insert(QStringLiteral("NEV"), nev);
            if (!takeFromStock(c, a, q, nev, line, value, q > was)) return false;
            issue.document.lines.push_back(std::move(line));
        }
        for (const QString& col : portionColumns())
            issue.document.head.insert(col, sums.value(col));
        issue.document.head.insert(QStringLiteral("SZAMLFT"), value);
        plan.issues.push_back(std::move(issue));
        return true;
    }

    // One recipe line into the document; its nutrients into totals, its
    // value into value.
    bool planLine(const IssueCell& c, const RecipeLine& l, double factor, double share, PlannedIssue& issue,
                  std::array<double, kNutrientCount>& totals, double& value) {
        const stock::issue::Article* a = articles.find(l.cikkszam);
        double q = l.keszlet * factor;
        if (request.rounding) q = stock::issue::roundToIssueUnit(q, a ? a->kiadMe : 0);
        stock::Values line;
        line.insert(QStringLiteral("CIKKSZAM"), l.cikkszam);
        line.insert(QStringLiteral("IDOKOD"), QString());
        line.insert(QStringLiteral("KESZLET"), q);
        line.insert(QStringLiteral("ITJ"), l.itj);
        line.insert(QStringLiteral("NEV"), l.nev);
        line.insert(QStringLiteral("MEGYSEG"), l.megyseg);
        line.insert(QStringLiteral("AFA"), l.afa);
        const double once = wasteOnceFactor(l.hulladek, waste.rate(l.cikkszam)) * share;
        for (int k = 0; k < kNutrientCount; ++k) {
            const double v = l.nutrients[size_t(k)] * once;
            line.insert(QLatin1String(kNutrients[k].issue), v);
            totals[size_t(k)] += v;
        }
        line.insert(QStringLiteral("T1"),
                    line.value(QStringLiteral("T3"))); // calcium, as the lists read it
        line.insert(QStringLiteral("AVKOD"), c.workNumber);
        line.insert(QStringLiteral("DATUM"), request.date);
        if (!takeFromStock(c, a, q, l.nev, line, value,
                           !replacing || q > replaced.value(codes::codeKey(l.cikkszam))))
            return false;
        issue.document.lines.push_back(std::move(line));
        return true;
    }

    // A line of q of the article a (null: gone) priced and taken from the
    // stock left. It is short ("[#] " and nev) when the stock left, with what
    // the documents it replaces give back, is below q: as a fresh issue judges
    // it, so the mark follows where the portions end, not the way there. A
    // short line is named in the shortage message only when named (it takes
    // more than before). False, with the plan's error and no issues, when the
    // article's VAT rate refuses it.
    bool takeFromStock(const IssueCell& c, const stock::issue::Article* a, double q, const QString& nev,
                       stock::Values& line, double& value, bool named = true) {
        if (!a) return true;
        const std::optional<int> afa = stock::issue::vatPercent(a->afa);
        if (!afa) {
            plan.error = cellName(c, request.date) + QStringLiteral("\n") +
                         stock::issue::vatMessage(a->kod, a->nev, a->afa) + kNothing;
            plan.issues.clear();
            return false;
        }
        line.insert(QStringLiteral("EGYSEGAR"), a->egysegar);
        line.insert(QStringLiteral("AFA"), double(*afa));
        const QString key = codes::codeKey(a->kod);
        double& left = stockLeft.insert(key, stockLeft.value(key, a->keszlet + returned.value(key))).value();
        if (left < q - kShortBy) {
            line.insert(QStringLiteral("NEV"), (kShortMark + nev).left(kLineNameWidth));
            if (named && !short_.contains(key)) {
                short_.insert(key);
                plan.shortages << QStringLiteral("%1 %2").arg(a->kod.trimmed(), a->nev.trimmed());
            }
        }
        left -= q;
        value += q * a->egysegar;
        return true;
    }
};

// The stored documents an issue modifies, with their lines (upper-case
// column names), and what their lines give back to the stock, by article key.
StoredIssues readStored(db::Connection& conn, const QStringList& numbers, QHash<QString, double>& returned) {
    StoredIssues out;
    if (numbers.isEmpty()) return out;
    QVariantList params;
    QSet<QString> wanted;
    for (const QString& n : numbers) {
        params << n.trimmed();
        wanted.insert(codes::codeKey(n));
    }
    const auto heads = conn.select(
        QStringLiteral("SELECT KOD, ADAGSZAM, UTTORES FROM mszkifej WHERE KOD IN (%1) ORDER BY id")
            .arg(placeholders(params.size())),
        params);
    for (size_t i = 0; i < heads->rowCount(); ++i) {
        const QString key = codes::codeKey(heads->value(i, 0).toString());
        if (!wanted.contains(key) || out.contains(key)) continue;
        StoredIssue& s = out[key];
        s.portions = heads->value(i, 1).toDouble();
        s.uttores = heads->value(i, 2).toString();
    }
    const auto lines = conn.select(
        QStringLiteral("SELECT * FROM mktet WHERE KOD IN (%1) ORDER BY id").arg(placeholders(params.size())),
        params);
    const int kodCol = lines->columnIndex(QStringLiteral("KOD"));
    for (size_t i = 0; i < lines->rowCount(); ++i) {
        const auto it = out.find(codes::codeKey(lines->value(i, kodCol).toString()));
        if (it == out.end()) continue;
        stock::Values line;
        for (int c = 0; c < int(lines->columns().size()); ++c) {
            const QString col = lines->columns()[size_t(c)].name.toUpper();
            // The posting gives these; id is the stored row's.
            if (col == QLatin1String("ID") || col == QLatin1String("KOD") || col == QLatin1String("DATUM") ||
                col == QLatin1String("AVKOD"))
                continue;
            line.insert(col, lines->value(i, c));
        }
        returned[codes::codeKey(line.value(QStringLiteral("CIKKSZAM")).toString())] +=
            line.value(QStringLiteral("KESZLET")).toDouble();
        it->lines.push_back(std::move(line));
    }
    return out;
}

} // namespace

DayIssuePlan planDayIssue(db::Connection& conn, const DayIssueRequest& request) {
    DayIssuePlan plan;
    plan.takeBack = request.takeBack;
    plan.mealMoves = request.mealMoves;
    if (!request.date.isValid()) {
        plan.error = QStringLiteral("Nincs megadva a dátum: az anyagkiadás nem végezhető el.");
        return plan;
    }
    // The cells to issue, checked before anything is read.
    CellPortions cells;
    QStringList codes;
    if (!checkCells(request, plan, cells, codes)) return plan;

    return db::DbThread::instance().call([&] {
        // The date and the numbers first: they refuse the whole issue.
        size_t newDocuments = 0;
        QStringList modified;
        for (const auto& [c, portions] : cells) {
            if (c->modifies.trimmed().isEmpty())
                ++newDocuments;
            else
                modified << c->modifies;
        }
        if (refusedByDateOrNumbers(conn, request, newDocuments, plan)) return plan;

        QHash<QString, double> returned;
        const StoredIssues stored = readStored(conn, modified, returned);
        const QHash<QString, Recipe> recipesByKey = loadRecipes(conn, codes);
        QStringList articleCodes;
        if (!collectArticles(cells, recipesByKey, stored, request.date, plan, articleCodes)) return plan;
        // Waste and nutrients come from the recipe lines and the month's rates (MonthWaste).
        const stock::issue::Articles articles = stock::issue::Articles::load(
            conn, articleCodes, request.date.toString(QStringLiteral("yyyy.MM")), false);
        // The nutrients take the waste of the month the menu lines take it from.
        const MonthWaste waste = MonthWaste::load(
            conn, articleCodes,
            request.akthonap.isEmpty() ? request.date.toString(QStringLiteral("yyyy.MM")) : request.akthonap);
        if (const QString e = waste.invalidRate(); !e.isEmpty()) {
            plan.error = e + kNothing;
            return plan;
        }

        CellPlanner planner{request, articles, waste, stored, plan, {}, {}, returned};
        for (const auto& [c, portions] : cells) {
            // A document that is what its recipe issues is issued anew from it
            // (rounded once); any other has its own lines scaled.
            const Recipe* recipe = recipeOf(*c, recipesByKey);
            const StoredIssue* s = scaledOf(*c, stored);
            if (s && !(recipe && planner.issuesItsRecipe(*s, *recipe))
                    ? !planner.planScaled(*c, portions, *s)
                    : !planner.planCell(*c, portions, *recipe))
                return plan;
        }
        return plan;
    });
}

QString closedDayError(db::Connection& conn, const QDate& date) {
    return db::DbThread::instance().call([&] { return closedDay(date, issueSettings(conn).closed); });
}

QString shortageMessage(const DayIssuePlan& plan) {
    if (plan.shortages.isEmpty()) return QString();
    return QStringLiteral("Valószínűleg negatív készlet fog keletkezni.\r") +
           plan.shortages.join(QStringLiteral("  .\r")) +
           QStringLiteral("  .\rA megnevezésben a [#] jellel jelölve.");
}

QString skippedIssueCellsMessage(const DayIssuePlan& plan) {
    if (plan.skippedCells.empty()) return QString();
    QStringList cells;
    for (int c : plan.skippedCells) {
        const QString place = cellPlace(c);
        cells << (place.isEmpty() ? QString::number(c) : place);
    }
    return QStringLiteral("Adag recept nélkül, ezek a sorok nem kerültek kiadásra: %1")
        .arg(cells.join(QStringLiteral(", ")));
}

namespace {

// The documents of the day and work number (its whole code, as the reload
// reads them) that no stored line of the day carries (onLines: the lines'
// numbers), by their own dish: the recipe and the meal their head keeps,
// or by the recipe alone when the head names no meal. A dish is issued once
// a day, also when its document has no menu line.
void unlinedDocuments(db::Connection& conn, const SaveRequest& grid, const QSet<QString>& onLines,
                      QHash<QString, QString>& byDish, QHash<QString, QString>& byRecipe) {
    for (const DayDocument& d : documentsOfDay(conn, grid.date, {grid.workNumber})) {
        const QString number = d.number.trimmed();
        if (number.isEmpty() || onLines.contains(codes::codeKey(number))) continue;
        if (d.meal) {
            const QString key = dishKey(d.recipeCode, *d.meal);
            if (!byDish.contains(key)) byDish.insert(key, number);
        } else if (!byRecipe.contains(recipes::codeKey(d.recipeCode))) {
            byRecipe.insert(recipes::codeKey(d.recipeCode), number);
        }
    }
}

} // namespace

IssueSelection selectIssue(db::Connection& conn, const SaveRequest& grid, const std::vector<int>& wanted) {
    IssueSelection out;
    out.grid = grid.cells;
    // The numbers the cells show, and the dish each is shown for.
    QSet<QString> shown;
    QHash<QString, QString> shownFor;
    for (const CellEntry& c : out.grid) {
        const QString n = c.docNumber.trimmed();
        if (n.isEmpty()) continue;
        shown.insert(codes::codeKey(n));
        shownFor.insert(dishKey(recipeCodeOf(c.recipeText), c.meal), n);
    }
    // The live documents of their own that the day's stored lines of the work number carry, by dish;
    // then the day's documents of the work number that no line carries, by their own dish.
    QHash<QString, QString> carried, carriedByRecipe;
    if (grid.date.isValid() && !grid.workNumber.trimmed().isEmpty() && !wanted.empty())
        db::DbThread::instance().call([&] {
            const auto r =
                conn.select(QStringLiteral("SELECT MUNKASZAM, RECEPTKOD, ETKNAPSZAK, BIZSZAM FROM "
                                           "etlaptet WHERE DATUM = ? AND MUNKASZAM = ? ORDER BY id"),
                            {grid.date, grid.workNumber});
            std::vector<NumberCheck> checks;
            std::vector<size_t> rows;
            for (size_t i = 0; i < r->rowCount(); ++i) {
                if (!hu::sameKey(r->value(i, 0).toString(), grid.workNumber) ||
                    r->value(i, 3).toString().trimmed().isEmpty())
                    continue;
                checks.push_back({r->value(i, 1).toString(), r->value(i, 3).toString()});
                rows.push_back(i);
            }
            const std::vector<bool> own = numbersBelong(conn, grid.date, grid.workNumber, checks);
            QSet<QString> onLines;
            for (size_t i = 0; i < r->rowCount(); ++i)
                onLines.insert(codes::codeKey(r->value(i, 3).toString()));
            for (size_t k = 0; k < rows.size(); ++k) {
                const QString key = dishKey(r->value(rows[k], 1).toString(), r->value(rows[k], 2).toString());
                if (own[k] && !carried.contains(key))
                    carried.insert(key, r->value(rows[k], 3).toString().trimmed());
            }
            unlinedDocuments(conn, grid, onLines, carried, carriedByRecipe);
        });
    QHash<QString, int> issuedNow; // dish key -> its wanted cell issued now
    for (int n : wanted) {
        auto cell =
            std::find_if(out.grid.begin(), out.grid.end(), [n](const CellEntry& e) { return e.cell == n; });
        if (cell == out.grid.end()) continue;
        const QString key = dishKey(recipeCodeOf(cell->recipeText), cell->meal);
        if (const auto it = shownFor.constFind(key); it != shownFor.constEnd()) {
            cell->docNumber = *it;
            out.issuedAlready.push_back({n, *it});
            continue;
        }
        if (const auto it = issuedNow.constFind(key); it != issuedNow.constEnd()) {
            out.issuedAlready.push_back({n, QString(), *it});
            continue;
        }
        // A stored number that another dish's cell shows went with that dish (its meal was changed).
        QString stored = carried.value(key);
        if (stored.isEmpty())
            stored = carriedByRecipe.value(recipes::codeKey(recipeCodeOf(cell->recipeText)));
        if (!stored.isEmpty() && !shown.contains(codes::codeKey(stored))) {
            cell->docNumber = stored;
            shown.insert(codes::codeKey(stored));
            shownFor.insert(key, stored);
            out.issuedAlready.push_back({n, stored});
            continue;
        }
        issuedNow.insert(key, n);
        out.toIssue.push_back(n);
    }
    return out;
}

std::vector<int> clearForeignNumbers(db::Connection& conn, SaveRequest& grid) {
    std::vector<NumberCheck> checks;
    for (const CellEntry& c : grid.cells)
        checks.push_back({recipeCodeOf(c.recipeText),
                          recipeCodeOf(c.recipeText).trimmed().isEmpty() ? QString() : c.docNumber});
    const std::vector<bool> own = db::DbThread::instance().call(
        [&] { return numbersBelong(conn, grid.date, grid.workNumber, checks); });
    std::vector<int> out;
    for (size_t i = 0; i < grid.cells.size(); ++i)
        if (!own[i]) {
            grid.shownNumbers << grid.cells[i].docNumber.trimmed();
            grid.cells[i].docNumber.clear();
            out.push_back(grid.cells[i].cell);
        }
    return out;
}

QString issueEndMessage(const std::vector<CellEntry>& grid, const QDate& day,
                        const std::vector<DayPlan>& saved) {
    QSet<QString> onDocument;
    for (const CellEntry& c : grid)
        if (!c.docNumber.trimmed().isEmpty()) onDocument.insert(dishKey(recipeCodeOf(c.recipeText), c.meal));
    QStringList cases;
    for (const CellEntry& c : grid) {
        int portions = 0;
        if (recipeCodeOf(c.recipeText).trimmed().isEmpty() || !parsePortions(c.portions, &portions) ||
            portions == 0 || onDocument.contains(dishKey(recipeCodeOf(c.recipeText), c.meal)))
            continue;
        QString why = QStringLiteral("nem kapott kiadási bizonylatot");
        for (const DayPlan& p : saved) {
            for (const DayPlan::DroppedNumber& d : p.droppedNumbers)
                if (d.cell == c.cell)
                    why = QStringLiteral("a(z) %1 számú bizonylat nem ennek a fogásnak a bizonylata")
                              .arg(d.number);
            if (std::find(p.missingRecipeCells.begin(), p.missingRecipeCells.end(), c.cell) !=
                p.missingRecipeCells.end())
                why = QStringLiteral("a receptje nincs a receptek között");
        }
        cases << QStringLiteral("%1 – %2").arg(dishName(c.cell, c.recipeText, day, c.meal), why);
    }
    if (cases.isEmpty()) return QStringLiteral("Anyagkiadás befejezödött.");
    return QStringLiteral("Az anyagkiadás nem teljes, ezek a fogások nem kerültek kiadásra:\n") +
           cases.join(QLatin1Char('\n'));
}

QString issuedAlreadyMessage(const IssueSelection::Issued& issued, const CellEntry& cell, const QDate& day) {
    const QString dish = dishName(cell.cell, cell.recipeText, day, cell.meal);
    if (issued.number.isEmpty())
        return QStringLiteral("%1\nEz a fogás ezen a napon már ki van adva; nem került újra kiadásra.")
            .arg(dish);
    return QStringLiteral("%1\nEz a fogás ezen a napon már ki van adva a(z) %2 számú bizonylaton; nem került "
                          "újra kiadásra.")
        .arg(dish, issued.number);
}

DocumentAgreement documentAgreement(db::Connection& conn, const DayPlan& plan) {
    DocumentAgreement out;
    // The dish's line and the documents beside it: each agrees with its own cell.
    std::vector<const MenuLine*> shown;
    for (const std::vector<MenuLine>* lines : {&plan.lines, &plan.beside})
        for (const MenuLine& l : *lines)
            shown.push_back(&l);
    QSet<QString> onLines;
    QVariantList params;
    for (const MenuLine* l : shown) {
        const QString n = l->bizszam.trimmed();
        if (n.isEmpty() || onLines.contains(codes::codeKey(n))) continue;
        onLines.insert(codes::codeKey(n));
        params << n;
    }
    for (const DayPlan::CarriedDocument& c : plan.carried)
        if (!onLines.contains(codes::codeKey(c.number)))
            out.orphans.push_back({c.number, c.receptkod.leftJustified(5) + c.nev, c.etknapszak});
    if (params.isEmpty()) return out;
    const auto heads = db::DbThread::instance().call([&] {
        return conn.select(
            QStringLiteral("SELECT KOD, ADAGSZAM, BIZSZAM, UIKOD FROM mszkifej WHERE KOD IN (%1) "
                           "ORDER BY id")
                .arg(placeholders(params.size())),
            params);
    });
    for (const MenuLine* l : shown) {
        const QString n = l->bizszam.trimmed();
        if (n.isEmpty()) continue;
        for (size_t i = 0; i < heads->rowCount(); ++i) {
            if (!hu::sameKey(heads->value(i, 0).toString(), n)) continue;
            const double stored = heads->value(i, 1).toDouble();
            const QString meal = l->etknapszak.left(10);
            if (std::abs(stored - l->portions) > 1e-9)
                out.portions.push_back(
                    {l->cell, n, plan.recipeTexts.value(l->cell), l->etknapszak, l->portions, stored});
            else if (codes::codeKey(heads->value(i, 2).toString()) != codes::codeKey(meal) ||
                     heads->value(i, 3).toString().trimmed() != meal.left(1))
                out.meals.push_back({n, meal});
            break;
        }
    }
    return out;
}

QString portionChangeQuestion(const DocumentAgreement& a, const QDate& day) {
    if (a.portions.empty()) return QString();
    QStringList cases;
    for (const DocumentAgreement::Change& c : a.portions)
        cases << QStringLiteral("%1 – a(z) %2 számú bizonylat %3 adagról szól, a cella %4 adag")
                     .arg(dishName(c.cell, c.recipeText, day, c.meal), c.number,
                          generalText(c.storedPortions))
                     .arg(c.portions);
    return QStringLiteral(
               "Ezeknek a kiadott fogásoknak megváltozott az adagszáma:\n%1\n"
               "Módosítja a kiadási bizonylatokat az új adagszámra? A készlet és a napi összesített "
               "kiadás követi a módosítást.\nNem: semmi sem kerül mentésre (a kiadás a „T” gombbal "
               "visszavehető, majd újra kiadható).")
        .arg(cases.join(QLatin1Char('\n')));
}

QString orphanQuestion(const DocumentAgreement& a, const QDate& day) {
    if (a.orphans.empty()) return QString();
    QStringList cases;
    for (const DocumentAgreement::Orphan& o : a.orphans)
        cases << QStringLiteral("%1 – %2").arg(dishName(0, o.recipeText, day, o.meal.trimmed()), o.number);
    return QStringLiteral(
               "Ezek a kiadott fogások lekerülnek az étlapról, de a kiadási bizonylatuk érvényes:\n%1\n"
               "Visszaveszi az anyagkiadásukat? A készlet és a napi összesített kiadás visszaáll, a "
               "bizonylat törlődik.\nNem: semmi sem kerül mentésre.")
        .arg(cases.join(QLatin1Char('\n')));
}

void addAgreement(DayIssueRequest& request, const DocumentAgreement& a, const QString& workNumber) {
    for (const DocumentAgreement::Change& c : a.portions) {
        IssueCell cell{
            c.cell, workNumber, c.recipeText, QString::number(c.portions), c.meal, cellPlace(c.cell, c.meal)};
        cell.modifies = c.number;
        request.cells.push_back(std::move(cell));
    }
    for (const DocumentAgreement::Orphan& o : a.orphans)
        request.takeBack << o.number;
    for (const MealMove& m : a.meals)
        request.mealMoves.push_back(m);
}

namespace {

// The rows of a menu plan as writes of the posting (writePlan's rows). The
// plans of one posting share a day's head: newHeads holds the day keys
// whose head an earlier plan adds. The ids of the lines written go into touched.
void menuWrites(const DayPlan& plan, stock::RowWrites& rows, QSet<QString>& newHeads, QSet<qint64>& touched) {
    const QString heads = QStringLiteral("etlapok"), lines = QStringLiteral("etlaptet");
    if (!plan.lines.empty()) {
        const stock::Values head{{QStringLiteral("KOD"), plan.dayKey},
                                 {QStringLiteral("DATUM"), plan.date},
                                 {QStringLiteral("MUNKASZAM"), plan.workNumber.left(11)}};
        if (plan.headId != 0)
            rows.update(heads, plan.headId, head);
        else if (!newHeads.contains(recipes::codeKey(plan.dayKey)))
            rows.insert(heads, head);
        newHeads.insert(recipes::codeKey(plan.dayKey));
    }
    const PlacedLines placed = placeLines(plan);
    for (const MenuLine& l : placed.lines) {
        if (l.id != 0) {
            rows.update(lines, l.id, lineValues(l, plan.wholeDay));
            touched.insert(l.id);
        } else {
            rows.insert(lines, lineValues(l, false));
        }
    }
    for (qint64 id : placed.removed) {
        rows.remove(lines, id);
        touched.insert(id);
    }
}

// The other stored lines that carry a number taken back lose it, as after a "T".
void forgetTakenBack(db::Connection& conn, const QStringList& numbers, const QSet<qint64>& touched,
                     stock::RowWrites& rows) {
    if (numbers.isEmpty()) return;
    QVariantList keys;
    for (const QString& n : numbers)
        keys << n.trimmed();
    const auto r = conn.select(QStringLiteral("SELECT id, BIZSZAM FROM etlaptet WHERE BIZSZAM IN (%1)")
                                   .arg(placeholders(keys.size())),
                               keys);
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const qint64 id = r->value(i, 0).toLongLong();
        if (touched.contains(id) ||
            !numbers.contains(r->value(i, 1).toString().trimmed(), Qt::CaseInsensitive))
            continue;
        rows.update(QStringLiteral("etlaptet"), id, {{QStringLiteral("BIZSZAM"), QString()}});
    }
}

// A planned document that replaces a stored one: a modification of that
// document, as the issue editor's "Javít" posts it. Its number, date, work
// number and payment stay the stored ones.
void asModification(stock::DocumentChange& change, const PlannedIssue& issue) {
    change.op = stock::DocumentChange::Op::Modify;
    change.kod = issue.cell.modifies.trimmed();
    for (const char* f : {"KOD", "AVKOD", "DATUM", "FIZ_HAT", "TELJ_DAT", "TELJESITVE", "FIZMOD"})
        for (auto it = change.head.begin(); it != change.head.end();)
            it = it.key().compare(QLatin1String(f), Qt::CaseInsensitive) == 0 ? change.head.erase(it) : ++it;
    change.head.insert(QStringLiteral("UTTORES"), issue.modificationCount);
}

// The plan's documents as changes of the posting: the new and modified
// ones in plan order, then the take-backs and the meal moves.
stock::PostResult postChanges(db::Connection& conn, const DayIssuePlan& plan, const QString& month,
                              const stock::ExtraWrites& extra) {
    std::vector<stock::IssueDocument> documents;
    documents.reserve(plan.issues.size());
    for (const PlannedIssue& p : plan.issues)
        documents.push_back(p.document);
    stock::PreparedIssues prepared;
    try {
        prepared = stock::prepareIssues(conn, documents, month);
    } catch (const db::DbError& e) {
        prepared.error = QStringLiteral("Az anyagkiadás nem sikerült, semmi sem változott: %1").arg(e.text());
    }
    if (!prepared.ok) {
        stock::PostResult r;
        r.error = prepared.error;
        return r;
    }
    std::vector<stock::DocumentChange> changes = std::move(prepared.changes);
    for (size_t i = 0; i < plan.issues.size() && i < changes.size(); ++i)
        if (!plan.issues[i].cell.modifies.trimmed().isEmpty()) asModification(changes[i], plan.issues[i]);
    for (const QString& n : plan.takeBack) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.op = stock::DocumentChange::Op::Remove;
        c.kod = n.trimmed();
        changes.push_back(std::move(c));
    }
    for (const MealMove& m : plan.mealMoves) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.op = stock::DocumentChange::Op::Modify;
        c.kod = m.number.trimmed();
        c.headOnly = true;
        c.head = {{QStringLiteral("BIZSZAM"), m.meal.left(10)}, {QStringLiteral("UIKOD"), m.meal.left(1)}};
        changes.push_back(std::move(c));
    }
    return stock::PostingService(conn).post(changes, extra);
}

} // namespace

DayIssueResult postDayIssue(db::Connection& conn, const DayIssuePlan& plan, const QString& month,
                            const std::vector<MenuLineSave>& saves, const stock::ExtraWrites& more) {
    DayIssueResult result;
    if (!plan.ok()) {
        result.error = plan.error;
        return result;
    }
    stock::ExtraWrites extra;
    extra.what = more.what.isEmpty() ? QStringLiteral("Étlap kiírása") : more.what;
    if (!saves.empty() || !plan.takeBack.isEmpty()) extra.tables = menuTables();
    for (const QString& t : more.tables)
        if (!extra.tables.contains(t, Qt::CaseInsensitive)) extra.tables << t;
    extra.readTables = more.readTables;
    // What saving reads: the recipes, the articles' waste and the issue heads
    // of the cells' numbers. Also when nothing is issued (every cell has its
    // number), so that the posting locks them too.
    if (!saves.empty())
        for (const char* t : {"receptfej", "recepttet", "cikktorzs", "mszkifej"})
            if (!extra.readTables.contains(QLatin1String(t), Qt::CaseInsensitive))
                extra.readTables << QLatin1String(t);
    const qsizetype issued = qsizetype(plan.issues.size());
    if (!saves.empty() || !plan.takeBack.isEmpty() || more.build)
        extra.build = [&](const QStringList& all, stock::RowWrites& rows) -> QString {
            const QStringList numbers = all.mid(0, issued); // the new and modified documents'
            QSet<QString> newHeads;
            QSet<qint64> touched;
            std::vector<SaveRequest> requests;
            requests.reserve(saves.size());
            for (const MenuLineSave& s : saves) {
                SaveRequest& request = requests.emplace_back(s.request);
                request.givenNow = numbers;
                for (CellEntry& e : request.cells)
                    for (size_t i = 0; i < plan.issues.size() && i < size_t(numbers.size()); ++i) {
                        const IssueCell& c = plan.issues[i].cell;
                        if (c.cell == e.cell && hu::sameKey(c.workNumber, request.workNumber))
                            e.docNumber = numbers[int(i)];
                    }
            }
            // The saves' recipes are read once for all of them.
            const std::shared_ptr<const SharedRecipeValues> shared = sharedRecipeValues(conn, requests);
            for (size_t k = 0; k < saves.size(); ++k) {
                const MenuLineSave& s = saves[k];
                const SaveRequest& request = requests[k];
                try {
                    DayPlan p = s.wholeDay ? planDay(conn, request, shared.get())
                                           : planCells(conn, request, shared.get());
                    // Under the lock: a dish issued meanwhile keeps its document, nothing is issued.
                    if (const QString e = displacedNumbersMessage(p); !e.isEmpty()) return e;
                    for (MenuLine& l : p.lines)
                        if (plan.takeBack.contains(l.bizszam.trimmed(), Qt::CaseInsensitive))
                            l.bizszam.clear();
                    menuWrites(p, rows, newHeads, touched);
                    result.menuPlans.push_back(std::move(p));
                } catch (const db::DbError& e) {
                    return QStringLiteral("Az étlap kiírása nem sikerült, semmi sem változott: %1")
                        .arg(e.text());
                }
            }
            forgetTakenBack(conn, plan.takeBack, touched, rows);
            return more.build ? more.build(numbers, rows) : QString();
        };

    const stock::PostResult posted =
        db::DbThread::instance().call([&] { return postChanges(conn, plan, month, extra); });
    if (!posted.ok) {
        result.error = posted.error;
        result.menuPlans.clear();
        return result;
    }
    result.ok = true;
    result.numbers = posted.numbers.mid(0, issued);
    result.skipped = posted.skipped;
    result.skippedText = posted.skippedText();
    return result;
}

TakeBackResult takeBackDayIssues(db::Connection& conn, const QStringList& numbers) {
    TakeBackResult result;
    QStringList wanted;
    for (const QString& n : numbers)
        if (!n.trimmed().isEmpty() && !wanted.contains(n.trimmed(), Qt::CaseInsensitive))
            wanted << n.trimmed();
    if (wanted.isEmpty()) {
        result.ok = true;
        return result;
    }
    return db::DbThread::instance().call([&] {
        QVariantList params;
        for (const QString& n : wanted)
            params << n;
        const auto r = conn.select(
            QStringLiteral("SELECT KOD FROM mszkifej WHERE KOD IN (%1)").arg(placeholders(params.size())),
            params);
        for (const QString& n : wanted) {
            bool found = false;
            for (size_t i = 0; i < r->rowCount() && !found; ++i)
                found = hu::sameKey(r->value(i, 0).toString(), n);
            (found ? result.takenBack : result.missing) << n;
        }
        if (result.takenBack.isEmpty()) {
            result.ok = true;
            return result;
        }
        stock::ExtraWrites extra;
        extra.tables = {QStringLiteral("etlaptet")};
        extra.build = [&](const QStringList&, stock::RowWrites& rows) -> QString {
            QVariantList keys;
            for (const QString& n : result.takenBack)
                keys << n;
            const auto lines =
                conn.select(QStringLiteral("SELECT id, BIZSZAM FROM etlaptet WHERE BIZSZAM IN (%1)")
                                .arg(placeholders(keys.size())),
                            keys);
            for (size_t i = 0; i < lines->rowCount(); ++i) {
                const QString bizszam = lines->value(i, 1).toString();
                for (const QString& n : result.takenBack)
                    if (hu::sameKey(bizszam, n)) {
                        rows.update(QStringLiteral("etlaptet"), lines->value(i, 0).toLongLong(),
                                    {{QStringLiteral("BIZSZAM"), QString()}});
                        break;
                    }
            }
            return QString();
        };
        const stock::PostResult posted = stock::takeBackIssues(conn, result.takenBack, extra);
        if (!posted.ok) {
            result.error = posted.error;
            result.takenBack.clear();
            return result;
        }
        result.ok = true;
        return result;
    });
}

QString takeBackRefusal(db::Connection& conn, const QDate& date, const QString& workNumber,
                        const std::vector<TakeBackCell>& cells) {
    QStringList foreign;
    db::DbThread::instance().call([&] {
        std::vector<NumberCheck> checks;
        for (const TakeBackCell& c : cells)
            checks.push_back({c.recipeCode, c.number});
        const std::vector<bool> own = numbersBelong(conn, date, workNumber, checks);
        for (size_t i = 0; i < cells.size(); ++i) {
            const QString n = cells[i].number.trimmed();
            if (n.isEmpty() || own[i]) continue;
            const bool stored =
                conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej WHERE KOD = ?"), {n}).toLongLong() >
                0;
            if (stored)
                foreign << QStringLiteral("%1 – %2").arg(dishName(cells[i].cell, cells[i].recipeText), n);
        }
    });
    if (foreign.isEmpty()) return QString();
    return QStringLiteral(
               "Ezek a kiadási bizonylatok nem ennek a napnak, munkaszámnak és a cella receptjének a "
               "bizonylatai, ezért innen nem vehetők vissza:\n%1\nSemmi sem került visszavételre.")
        .arg(foreign.join(QLatin1Char('\n')));
}

TakeBackResult takeBackCells(db::Connection& conn, const QDate& date, const QString& workNumber,
                             const std::vector<TakeBackCell>& cells) {
    TakeBackResult result;
    result.error = takeBackRefusal(conn, date, workNumber, cells);
    if (!result.error.isEmpty()) return result;
    QStringList numbers;
    for (const TakeBackCell& c : cells)
        numbers << c.number;
    return takeBackDayIssues(conn, numbers);
}

QString takeBackQuestion(const QStringList& numbers) {
    const bool many = numbers.size() > 1;
    return QStringLiteral(
               "Visszaveszi a(z) %1 számú %2?\nA készlet és a napi összesített kiadás visszaáll, %3.")
        .arg(numbers.join(QStringLiteral(", ")),
             many ? QStringLiteral("anyagkiadásokat") : QStringLiteral("anyagkiadást"),
             many ? QStringLiteral("a bizonylatok törlődnek") : QStringLiteral("a bizonylat törlődik"));
}

} // namespace menus
