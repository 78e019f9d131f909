#include "menus/menu_save.h"

#include "common/code_key.h"
#include "data/schema.h"
#include "master/exact_keys.h"
#include "menus/menu_cells.h"
#include "menus/menu_reload.h"
#include "menus/menu_sql.h"
#include "menus/menu_values.h"
#include "menus/waste_once.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/db/dbthread.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <optional>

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

QString checkRequest(const SaveRequest& request, bool forIssue) {
    const QString what = forIssue ? QStringLiteral("az anyagkiadás nem végezhető el")
                                  : QStringLiteral("az étlap nem menthető");
    if (!request.date.isValid()) return QStringLiteral("Nincs megadva a dátum: %1.").arg(what);
    if (request.workNumber.trimmed().isEmpty())
        return QStringLiteral("Nincs kiválasztott munkaszám: %1.").arg(what);
    for (const CellEntry& c : request.cells) {
        if (c.portions.isEmpty() || parsePortions(c.portions, nullptr)) continue;
        return QStringLiteral("%1\nAz adagszám („%2”) nem 0 és %3 közötti egész szám.\n"
                              "Semmi sem került %4.")
            .arg(dishName(c.cell, c.recipeText, request.date, c.meal))
            .arg(c.portions.trimmed())
            .arg(kMaxPortions)
            .arg(forIssue ? QStringLiteral("kiadásra") : QStringLiteral("mentésre"));
    }
    return QString();
}

std::optional<RepeatedDish> repeatedDish(const std::vector<CellEntry>& cells) {
    QHash<QString, const CellEntry*> held; // dish key -> the first cell of the dish
    for (const CellEntry& c : cells) {
        const QString code = recipeCodeOf(c.recipeText);
        if (code.trimmed().isEmpty() || c.portions.trimmed().isEmpty()) continue;
        const QString key = dishKey(code, c.meal);
        const CellEntry* other = held.value(key);
        if (!other) {
            held.insert(key, &c);
            continue;
        }
        const QString mine = c.docNumber.trimmed(), its = other->docNumber.trimmed();
        if (!mine.isEmpty() && !its.isEmpty() && !hu::sameKey(mine, its)) continue; // each its own document
        if (mine.isEmpty() || !its.isEmpty()) return RepeatedDish{c.cell, other->cell};
        return RepeatedDish{other->cell, c.cell};
    }
    return std::nullopt;
}

QString repeatedDishMessage(const RepeatedDish& repeated, const std::vector<CellEntry>& cells,
                            const QDate& day, bool forIssue) {
    auto entry = [&](int n) {
        const auto it =
            std::find_if(cells.begin(), cells.end(), [n](const CellEntry& c) { return c.cell == n; });
        return it != cells.end() ? *it : CellEntry{n, QString(), QString(), QString(), QString()};
    };
    const CellEntry typed = entry(repeated.typed), other = entry(repeated.other);
    QString held = cellPlace(other.cell, other.meal);
    if (!other.docNumber.trimmed().isEmpty())
        held += QStringLiteral(" (a(z) %1 számú bizonylaton)").arg(other.docNumber.trimmed());
    return QStringLiteral(
               "%1\nEz a fogás ebben az étkezésben már szerepel: %2.\nEgy étkezésben egy fogás csak "
               "egyszer szerepelhet; törölje vagy javítsa ezt a cellát.\nSemmi sem került %3.")
        .arg(dishName(typed.cell, typed.recipeText, day, typed.meal), held,
             forIssue ? QStringLiteral("kiadásra") : QStringLiteral("mentésre"));
}

std::vector<bool> numbersBelong(db::Connection& conn, const QDate& date, const QString& workNumber,
                                const std::vector<NumberCheck>& cells) {
    std::vector<bool> out(cells.size(), true);
    QVariantList params;
    QSet<QString> asked;
    for (const NumberCheck& c : cells) {
        const QString n = c.number.trimmed();
        if (n.isEmpty() || asked.contains(codes::codeKey(n))) continue;
        asked.insert(codes::codeKey(n));
        params << n;
    }
    if (params.isEmpty()) return out;
    const auto heads =
        conn.select(QStringLiteral("SELECT KOD, DATUM, AVKOD, RECEPT FROM mszkifej WHERE KOD IN (%1)")
                        .arg(placeholders(params.size())),
                    params);
    for (size_t i = 0; i < cells.size(); ++i) {
        const QString n = cells[i].number.trimmed();
        if (n.isEmpty()) continue;
        bool own = false;
        for (size_t r = 0; r < heads->rowCount() && !own; ++r) {
            const QString avkod = heads->value(r, 2).toString();
            own = hu::sameKey(heads->value(r, 0).toString(), n) && heads->value(r, 1).toDate() == date &&
                  (hu::sameKey(avkod, workNumber) || hu::sameKey(avkod, workNumber.left(3))) &&
                  hu::sameKey(heads->value(r, 3).toString(), cells[i].recipeCode);
        }
        out[i] = own;
    }
    return out;
}

QString dishKey(const QString& recipeCode, const QString& meal) {
    return recipes::codeKey(recipeCode) + QChar(0x1f) + recipes::codeKey(meal.left(10));
}

namespace {

enum class Replace { WholeDay, SameKeyLine };

using Sums = std::array<double, kMenuNutrients>;

// The sums over each found recipe's lines of its nutrients with waste
// applied once (waste_once.h), by the whole key of the recipe code: the
// lines in one query, then the month's rates of their articles in another
// (an article matches on its whole code, the first of a code wins, a line
// whose article is gone counts as stored). Throws db::DbError for a month
// rate that is no percentage.
QHash<QString, Sums> wasteCorrectedSums(db::Connection& conn, const RecipeHeads& heads,
                                        const QStringList& codes, const QString& akthonap) {
    QHash<QString, Sums> out;
    QVariantList params;
    QSet<QString> seen;
    for (const QString& c : codes) {
        const RecipeHead* h = heads.find(c);
        if (!h || seen.contains(recipes::codeKey(h->kod))) continue;
        seen.insert(recipes::codeKey(h->kod));
        params << h->kod;
    }
    if (params.isEmpty()) return out;
    QStringList cols = {QStringLiteral("KOD"), QStringLiteral("CIKKSZAM"), QStringLiteral("HULLADEK")};
    for (const MenuNutrient& n : menuNutrients())
        cols << QLatin1String(n.recipe);
    const auto lines = conn.select(
        db::Connection::statisticsOnly(
            QStringLiteral("SELECT %1 FROM recepttet FORCE INDEX (kod_tapanyag) WHERE KOD IN (%2)")
                .arg(cols.join(QStringLiteral(", ")), placeholders(params.size()))),
        params);

    // The key of a code column, computed once for a run of equal texts.
    struct KeyOf {
        QByteArray raw;
        QString key;
        const QString& operator()(const db::Result& r, size_t row, int col) {
            const char* text = r.raw(row, col);
            const QByteArray now =
                text ? QByteArray::fromRawData(text, int(r.length(row, col))) : QByteArray();
            if (key.isNull() || now != raw) {
                raw = QByteArray(now.constData(), now.size());
                key = recipes::codeKey(QString::fromUtf8(raw));
            }
            return key;
        }
    };
    auto number = [](const db::Result& r, size_t row, int col) {
        const char* text = r.raw(row, col);
        return text ? std::strtod(text, nullptr) : 0.0;
    };

    QStringList articles;
    QSet<QString> articleKeys;
    KeyOf articleKey;
    std::vector<QString> keyOfLine(lines->rowCount());
    for (size_t i = 0; i < lines->rowCount(); ++i) {
        const QString& key = keyOfLine[i] = articleKey(*lines, i, 1);
        if (articleKeys.contains(key)) continue;
        articleKeys.insert(key);
        articles << lines->value(i, 1).toString();
    }
    const MonthWaste waste = MonthWaste::load(conn, articles, akthonap);
    if (const QString e = waste.invalidRate(); !e.isEmpty()) throw db::DbError(e);

    KeyOf recipeKey;
    for (size_t i = 0; i < lines->rowCount(); ++i) {
        const double factor = wasteOnceFactor(number(*lines, i, 2), waste.rate(keyOfLine[i]));
        Sums& sums = out[recipeKey(*lines, i, 0)];
        for (int k = 0; k < kMenuNutrients; ++k)
            sums[size_t(k)] += number(*lines, i, 3 + k) * factor;
    }
    return out;
}

} // namespace

struct SharedRecipeValues {
    QString akthonap;
    RecipeHeads heads;
    QHash<QString, Sums> sums;
};

namespace {

struct SavedLine {
    qint64 id = 0;
    QString receptkod, etknapszak, bizszam, nev;
};
struct SavedDay {
    qint64 headId = 0;
    std::vector<SavedLine> lines; // of the work number
};

// The day's head (whole day key, the first by id) and the stored lines of the
// work number, in one query: by day key for the whole day, by date for single cells.
SavedDay storedDay(db::Connection& conn, const DayPlan& p, Replace replace) {
    SavedDay out;
    const bool whole = replace == Replace::WholeDay;
    const auto r =
        conn.select(QStringLiteral("SELECT 0, id, KOD, NULL, NULL, NULL, NULL FROM etlapok WHERE KOD = ? "
                                   "UNION ALL SELECT 1, id, MUNKASZAM, RECEPTKOD, ETKNAPSZAK, BIZSZAM, NEV "
                                   "FROM etlaptet WHERE %1 = ? AND MUNKASZAM = ?")
                        .arg(whole ? QStringLiteral("KOD") : QStringLiteral("DATUM")),
                    {p.dayKey, whole ? QVariant(p.dayKey) : QVariant(p.date), p.workNumber});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = r->value(i, 2).toString();
        const qint64 id = r->value(i, 1).toLongLong();
        if (r->value(i, 0).toInt() == 0) {
            if (hu::sameKey(key, p.dayKey) && (out.headId == 0 || id < out.headId)) out.headId = id;
        } else if (hu::sameKey(key, p.workNumber)) {
            out.lines.push_back({id, r->value(i, 3).toString(), r->value(i, 4).toString(),
                                 r->value(i, 5).toString().trimmed(), r->value(i, 6).toString()});
        }
    }
    // In entry order, as sorting by the server would cost more than the reading.
    std::sort(out.lines.begin(), out.lines.end(),
              [](const SavedLine& a, const SavedLine& b) { return a.id < b.id; });
    return out;
}

QString lineKey(const QString& receptkod, const QString& meal) {
    return dishKey(receptkod, meal);
}

// A stored line never moves from one live document to another: a dish
// whose stored line carries a live document of its own keeps its number. A
// line without a number takes it (unless another line of the plan carries
// it: the dish was moved to another meal); a line given a new number by
// the same posting is a conflict the posting refuses.
void keepCarriedNumbers(db::Connection& conn, DayPlan& p, const SavedDay& stored,
                        const QStringList& givenNow) {
    std::vector<NumberCheck> checks;
    for (const SavedLine& l : stored.lines)
        checks.push_back({l.receptkod, l.bizszam});
    const std::vector<bool> own = numbersBelong(conn, p.date, p.workNumber, checks);
    QHash<QString, QString> carried; // line key -> number, the first stored line's (entry order)
    QSet<QString> documents;
    for (size_t i = 0; i < stored.lines.size(); ++i) {
        const SavedLine& l = stored.lines[i];
        if (l.bizszam.isEmpty() || !own[i]) continue;
        const QString key = lineKey(l.receptkod, l.etknapszak);
        if (!carried.contains(key)) carried.insert(key, l.bizszam);
        if (!documents.contains(codes::codeKey(l.bizszam))) {
            documents.insert(codes::codeKey(l.bizszam));
            p.carried.push_back({l.bizszam, l.receptkod, l.nev, l.etknapszak});
        }
    }
    if (carried.isEmpty()) return;
    QSet<QString> used;
    for (const std::vector<MenuLine>* lines : {&p.lines, &p.beside})
        for (const MenuLine& l : *lines)
            if (!l.bizszam.isEmpty()) used.insert(codes::codeKey(l.bizszam));
    for (MenuLine& l : p.lines) {
        const QString number = carried.value(lineKey(l.receptkod, l.etknapszak));
        if (number.isEmpty() || hu::sameKey(number, l.bizszam)) continue;
        // The stored line's document is shown beside: it keeps the line, the other goes beside it.
        if (const auto beside =
                std::find_if(p.beside.begin(), p.beside.end(),
                             [&](const MenuLine& b) { return hu::sameKey(b.bizszam, number); });
            beside != p.beside.end()) {
            std::swap(l, *beside);
            continue;
        }
        if (!l.bizszam.isEmpty() && givenNow.contains(l.bizszam, Qt::CaseInsensitive)) {
            p.displacedNumbers.push_back({l.cell, number});
            continue;
        }
        if (used.contains(codes::codeKey(number))) continue;
        if (!l.bizszam.isEmpty()) used.remove(codes::codeKey(l.bizszam));
        l.bizszam = number;
        used.insert(codes::codeKey(number));
        p.keptNumbers.push_back({l.cell, number});
    }
}

// The documents of the day and work number that the grid shows (the cells'
// numbers, and those it showed before their cells lost them) are the grid's
// issued dishes, whether or not a stored line carries them: they join the
// carried ones, so that a save whose lines no longer carry one asks to take
// it back. Numbers given by the same posting are not stored yet.
void addShownDocuments(db::Connection& conn, DayPlan& p, const SaveRequest& request) {
    QSet<QString> known;
    for (const DayPlan::CarriedDocument& c : p.carried)
        known.insert(codes::codeKey(c.number));
    QStringList numbers;
    auto want = [&](const QString& number) {
        const QString n = number.trimmed();
        if (n.isEmpty() || known.contains(codes::codeKey(n)) ||
            request.givenNow.contains(n, Qt::CaseInsensitive))
            return;
        known.insert(codes::codeKey(n));
        numbers << n;
    };
    for (const CellEntry& c : request.cells)
        want(c.docNumber);
    for (const QString& n : request.shownNumbers)
        want(n);
    if (numbers.isEmpty()) return;
    // The work number's whole code or, as the register issues, its first three characters.
    QStringList workNumbers{p.workNumber};
    if (!hu::sameKey(p.workNumber.left(3), p.workNumber)) workNumbers << p.workNumber.left(3);
    QHash<QString, DayDocument> ofDay;
    for (DayDocument& d : documentsOfDay(conn, p.date, workNumbers))
        if (!ofDay.contains(codes::codeKey(d.number))) ofDay.insert(codes::codeKey(d.number), std::move(d));
    for (const QString& n : numbers) {
        const auto d = ofDay.constFind(codes::codeKey(n));
        if (d == ofDay.constEnd()) continue;
        // Named as a line names it, its NEV after the code's blank.
        p.carried.push_back(
            {n, d->recipeCode, QLatin1Char(' ') + d->recipeName, d->meal.value_or(d->bizszam)});
    }
}

// The day's stored lines against the new ones (placed in p.lines by line key).
// cancelled: the dishes of the cells of 0 portions; shown: the keys of the
// numbers the grid showed besides the lines' own.
void matchStoredLines(DayPlan& p, const SavedDay& stored, const QHash<QString, size_t>& lineOf,
                      const QSet<QString>& cancelled, const QSet<QString>& shown, Replace replace) {
    if (replace == Replace::WholeDay) {
        // A stored line lives on in the line of its dish (the first stored
        // line of a dish only), or in the line that carries its document. A
        // cancelled dish's line goes, but the grid shows it: it is not lost unseen.
        QSet<QString> kept, numbers;
        for (const std::vector<MenuLine>* lines : {&p.lines, &p.beside})
            for (const MenuLine& l : *lines)
                if (!l.bizszam.trimmed().isEmpty()) numbers.insert(codes::codeKey(l.bizszam));
        for (const SavedLine& l : stored.lines) {
            p.replacedLines.push_back(l.id);
            const QString key = lineKey(l.receptkod, l.etknapszak);
            if (!l.bizszam.isEmpty() && numbers.contains(codes::codeKey(l.bizszam))) continue;
            if (!lineOf.contains(key) && cancelled.contains(key)) continue;
            if (!l.bizszam.isEmpty() && shown.contains(codes::codeKey(l.bizszam))) continue;
            if (!lineOf.contains(key) || kept.contains(key))
                p.lostLines.push_back(l.id);
            else
                kept.insert(key);
        }
        return;
    }
    // The first stored line of a key is the one rewritten.
    for (auto it = stored.lines.rbegin(); it != stored.lines.rend(); ++it)
        if (const auto line = lineOf.constFind(lineKey(it->receptkod, it->etknapszak));
            line != lineOf.constEnd())
            p.lines[*line].id = it->id;
}

// The cells that make lines (taken, with their recipes' codes); a cell
// without a recipe code is skipped, one of 0 portions cancels its dish.
struct TakenCells {
    std::vector<const CellEntry*> taken;
    QStringList codes;
    QSet<QString> cancelled; // line keys of the cancelled dishes
};

TakenCells takeCells(DayPlan& p, const SaveRequest& request) {
    TakenCells out;
    for (const CellEntry& c : request.cells) {
        if (c.portions.isEmpty()) continue;
        p.recipeTexts.insert(c.cell, c.recipeText);
        p.meals.insert(c.cell, c.meal);
        if (recipeCodeOf(c.recipeText).trimmed().isEmpty()) {
            p.skippedCells.push_back(c.cell);
            continue;
        }
        int portions = 0;
        parsePortions(c.portions, &portions);
        if (portions == 0) {
            p.zeroCells.push_back(c.cell);
            out.cancelled.insert(lineKey(recipeCodeOf(c.recipeText), c.meal));
            continue;
        }
        out.taken.push_back(&c);
        out.codes << recipeCodeOf(c.recipeText);
    }
    return out;
}

DayPlan plan(db::Connection& conn, const SaveRequest& request, Replace replace,
             const SharedRecipeValues* shared) {
    const QString fault = checkRequest(request);
    if (!fault.isEmpty()) throw db::DbError(fault);
    DayPlan p;
    p.date = request.date;
    p.dayKey = hu::dayKey(request.date);
    p.workNumber = request.workNumber;
    p.wholeDay = replace == Replace::WholeDay;

    const TakenCells cells = takeCells(p, request);
    const std::vector<const CellEntry*>& taken = cells.taken;
    const QStringList& codes = cells.codes;
    const QSet<QString>& cancelled = cells.cancelled;
    if (shared && shared->akthonap != request.akthonap) shared = nullptr;
    std::optional<SharedRecipeValues> read;
    if (!shared) {
        read.emplace();
        read->heads = RecipeHeads::load(conn, codes, RecipeHeads::Read::ForSaving);
        read->sums = wasteCorrectedSums(conn, read->heads, codes, request.akthonap);
    }
    const RecipeHeads& heads = shared ? shared->heads : read->heads;
    const QHash<QString, Sums>& sumsOf = shared ? shared->sums : read->sums;
    // The cells' numbers, unless given by the same posting, must be their own documents'.
    std::vector<NumberCheck> numbers;
    for (const CellEntry* c : taken) {
        const bool givenNow = request.givenNow.contains(c->docNumber.trimmed(), Qt::CaseInsensitive);
        numbers.push_back({recipeCodeOf(c->recipeText), givenNow ? QString() : c->docNumber});
    }
    const std::vector<bool> own = numbersBelong(conn, request.date, request.workNumber, numbers);

    QHash<QString, size_t> lineOf; // place in p.lines by line key
    for (size_t t = 0; t < taken.size(); ++t) {
        const CellEntry* c = taken[t];
        const RecipeHead* h = heads.find(recipeCodeOf(c->recipeText));
        if (!h) {
            // Never a line without its recipe: nothing to compute it from.
            p.missingRecipeCells.push_back(c->cell);
            continue;
        }
        MenuLine line;
        line.cell = c->cell;
        line.kod = p.dayKey;
        line.datum = p.date;
        line.receptkod = recipeCodeOf(c->recipeText);
        line.nev = c->recipeText.mid(5, 60).left(50);
        line.etknapszak = c->meal.left(10);
        int portions = 0;
        parsePortions(c->portions, &portions);
        line.keszlet = portions;
        line.portions = portions;
        line.munkaszam = request.workNumber.left(11);
        if (own[t]) {
            line.bizszam = c->docNumber.trimmed().left(8);
        } else {
            p.droppedNumbers.push_back({c->cell, c->docNumber.trimmed()});
        }
        line.allergens = h->allergens;
        const double divisor = recipes::portionDivisor(h->adagszam);
        const Sums sums = sumsOf.value(recipes::codeKey(h->kod));
        for (int k = 0; k < kMenuNutrients; ++k)
            line.nutrients[size_t(k)] = sums[size_t(k)] / divisor;
        // A line is known by its date, recipe, meal and work number: a later
        // cell of the same recipe and meal rewrites the earlier one's line.
        const QString key = lineKey(line.receptkod, line.etknapszak);
        if (const auto same = lineOf.constFind(key); same != lineOf.constEnd()) {
            const QString& earlier = p.lines[*same].bizszam;
            // Two documents of the dish, each with its cell: the later stays beside the line
            // (a later cell of the same document takes its place there).
            if (!line.bizszam.isEmpty() && !earlier.isEmpty() && !hu::sameKey(line.bizszam, earlier)) {
                const auto shown = std::find_if(p.beside.begin(), p.beside.end(), [&](const MenuLine& b) {
                    return hu::sameKey(b.bizszam, line.bizszam);
                });
                if (shown != p.beside.end())
                    *shown = std::move(line);
                else
                    p.beside.push_back(std::move(line));
                continue;
            }
            // Without a number of its own it keeps the earlier cell's: the dish's document stays its line's.
            if (line.bizszam.isEmpty()) line.bizszam = earlier;
            p.lines[*same] = std::move(line);
        } else {
            lineOf.insert(key, p.lines.size());
            p.lines.push_back(std::move(line));
        }
    }

    const SavedDay stored = storedDay(conn, p, replace);
    p.headId = stored.headId;
    keepCarriedNumbers(conn, p, stored, request.givenNow);
    addShownDocuments(conn, p, request);
    QSet<QString> shown;
    for (const QString& n : request.shownNumbers)
        shown.insert(codes::codeKey(n.trimmed()));
    for (const DayPlan::DroppedNumber& d : p.droppedNumbers)
        shown.insert(codes::codeKey(d.number));
    matchStoredLines(p, stored, lineOf, cancelled, shown, replace);
    return p;
}

const QStringList& lineColumns() {
    static const QStringList cols = [] {
        QStringList c = {
            QStringLiteral("KOD"),       QStringLiteral("DATUM"),      QStringLiteral("RECEPTKOD"),
            QStringLiteral("NEV"),       QStringLiteral("ETKNAPSZAK"), QStringLiteral("KESZLET"),
            QStringLiteral("MUNKASZAM"), QStringLiteral("BIZSZAM"),    QStringLiteral("MEGYSEG")};
        for (int k = 1; k <= recipes::kAllergenPlaces; ++k)
            c << QStringLiteral("ALER%1").arg(k);
        for (const MenuNutrient& n : menuNutrients())
            c << QLatin1String(n.line);
        return c;
    }();
    return cols;
}

void appendValues(QVariantList& params, const MenuLine& l) {
    params << l.kod << l.datum << l.receptkod << l.nev << l.etknapszak << l.keszlet << l.munkaszam
           << l.bizszam << l.megyseg;
    for (const QString& a : l.allergens)
        params << a.left(2);
    for (double v : l.nutrients)
        params << v;
}

} // namespace

// The reads and writes of a save run in one call on the database thread:
// its statements follow each other without a thread switch between them.
DayPlan planDay(db::Connection& conn, const SaveRequest& request, const SharedRecipeValues* shared) {
    return db::DbThread::instance().call([&] { return plan(conn, request, Replace::WholeDay, shared); });
}

DayPlan planCells(db::Connection& conn, const SaveRequest& request, const SharedRecipeValues* shared) {
    return db::DbThread::instance().call([&] { return plan(conn, request, Replace::SameKeyLine, shared); });
}

std::shared_ptr<const SharedRecipeValues> sharedRecipeValues(db::Connection& conn,
                                                             const std::vector<SaveRequest>& requests) {
    if (requests.size() < 2) return nullptr;
    auto out = std::make_shared<SharedRecipeValues>();
    out->akthonap = requests.front().akthonap;
    QStringList codes;
    for (const SaveRequest& r : requests) {
        if (r.akthonap != out->akthonap) continue;
        for (const CellEntry& c : r.cells)
            if (!c.portions.isEmpty() && !recipeCodeOf(c.recipeText).trimmed().isEmpty())
                codes << recipeCodeOf(c.recipeText);
    }
    try {
        db::DbThread::instance().call([&] {
            out->heads = RecipeHeads::load(conn, codes, RecipeHeads::Read::ForSaving);
            out->sums = wasteCorrectedSums(conn, out->heads, codes, out->akthonap);
        });
    } catch (const db::DbError&) {
        return nullptr;
    }
    return out;
}

QStringList menuTables() {
    return {QStringLiteral("etlapok"), QStringLiteral("etlaptet")};
}

qint64 insertLines(db::Connection& conn, const std::vector<MenuLine>& lines) {
    if (lines.empty()) return 0;
    const QStringList& cols = lineColumns();
    const QString row = QLatin1Char('(') + placeholders(cols.size()) + QLatin1Char(')');
    QStringList rows;
    QVariantList params;
    for (const MenuLine& l : lines) {
        appendValues(params, l);
        rows << row;
    }
    conn.exec(QStringLiteral("INSERT INTO etlaptet (%1) VALUES %2")
                  .arg(cols.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
              params);
    return qint64(conn.lastInsertId());
}

namespace {

// The columns of a menu line that saving does not write (price, value,
// store, time code ... and whatever the schema adds).
const QStringList& otherColumns() {
    static const QStringList cols = [] {
        QStringList out;
        for (const schema::ColumnDef& c : schema::declaredColumns(QStringLiteral("etlaptet")))
            if (!lineColumns().contains(c.name, Qt::CaseInsensitive)) out << c.name;
        return out;
    }();
    return cols;
}

// One statement for all lines: a line with an id rewrites that stored row
// (or takes its place when it is gone), a line without one is added. A
// rewritten row of a whole day is a new line in an old place: the columns
// saving does not write are emptied, as on a new line; a line rewritten by
// its own key keeps them.
void upsertLines(db::Connection& conn, const std::vector<MenuLine>& lines, bool emptyOthers) {
    if (lines.empty()) return;
    QStringList cols = lineColumns();
    const int written = int(cols.size());
    if (emptyOthers) cols << otherColumns();
    const QString row = QStringLiteral("(?, ") + placeholders(cols.size()) + QLatin1Char(')');
    QStringList rows, updates;
    QVariantList params;
    for (const MenuLine& l : lines) {
        params << (l.id != 0 ? QVariant(l.id) : QVariant());
        appendValues(params, l);
        for (int k = written; k < cols.size(); ++k)
            params << QVariant();
        rows << row;
    }
    for (const QString& c : cols)
        updates << QStringLiteral("%1 = VALUES(%1)").arg(c);
    conn.exec(QStringLiteral("INSERT INTO etlaptet (id, %1) VALUES %2 ON DUPLICATE KEY UPDATE %3")
                  .arg(cols.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")),
                       updates.join(QStringLiteral(", "))),
              params);
}

} // namespace

PlacedLines placeLines(const DayPlan& plan) {
    // The replaced lines take the new ones in place, in order, so the day is
    // never without lines: what a failed statement leaves is old or new.
    PlacedLines out;
    out.lines = plan.lines;
    QSet<qint64> taken;
    for (const MenuLine& l : out.lines)
        if (l.id != 0) taken.insert(l.id);
    size_t next = 0;
    for (MenuLine& l : out.lines) {
        if (l.id != 0) continue;
        while (next < plan.replacedLines.size() && taken.contains(plan.replacedLines[next]))
            ++next;
        if (next == plan.replacedLines.size()) break;
        l.id = plan.replacedLines[next++];
        taken.insert(l.id);
    }
    for (qint64 id : plan.replacedLines)
        if (!taken.contains(id)) out.removed.push_back(id);
    return out;
}

QVariantMap lineValues(const MenuLine& line, bool emptyOthers) {
    QVariantList params;
    appendValues(params, line);
    QVariantMap out;
    const QStringList& cols = lineColumns();
    for (int i = 0; i < cols.size(); ++i)
        out.insert(cols[i], params[i]);
    if (emptyOthers)
        for (const QString& c : otherColumns())
            out.insert(c, QVariant());
    return out;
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
    const PlacedLines placed = placeLines(plan);
    upsertLines(conn, placed.lines, plan.wholeDay);
    QVariantList left;
    for (qint64 id : placed.removed)
        left << id;
    if (!left.isEmpty())
        conn.exec(QStringLiteral("DELETE FROM etlaptet WHERE id IN (%1)").arg(placeholders(left.size())),
                  left);
}

void savePlan(db::Connection& conn, const DayPlan& plan) {
    db::DbThread::instance().call([&] {
        articles::TableLock lock(conn, menuTables());
        writePlan(conn, plan);
    });
}

QString missingRecipesMessage(const DayPlan& plan) {
    QStringList cases;
    for (int cell : plan.missingRecipeCells)
        cases << QStringLiteral(
                     "%1: a(z) %2 kódú recept nincs a receptek között; a fogás nem került mentésre.")
                     .arg(dishName(cell, QString(), plan.date, plan.meals.value(cell)),
                          recipeCodeOf(plan.recipeTexts.value(cell)).trimmed());
    return cases.join(QLatin1Char('\n'));
}

QString droppedNumbersMessage(const DayPlan& plan) {
    if (plan.droppedNumbers.empty()) return QString();
    QStringList cases;
    for (const DayPlan::DroppedNumber& d : plan.droppedNumbers)
        cases << QStringLiteral("%1 – %2").arg(
            dishName(d.cell, plan.recipeTexts.value(d.cell), plan.date, plan.meals.value(d.cell)), d.number);
    return QStringLiteral("Ezek a kiadási bizonylatok nem ennek a napnak, munkaszámnak és receptnek a "
                          "bizonylatai; a cellák bizonylatszám nélkül kerültek mentésre:\n") +
           cases.join(QLatin1Char('\n'));
}

QString skippedCellsMessage(const DayPlan& plan) {
    if (plan.skippedCells.empty()) return QString();
    QStringList cells;
    for (int c : plan.skippedCells)
        cells << dishName(c, QString(), QDate(), plan.meals.value(c));
    return QStringLiteral("Adag recept nélkül, ezek a sorok nem kerültek mentésre (%1): %2")
        .arg(hu::shortDate(plan.date), cells.join(QStringLiteral(", ")));
}

QString zeroCellsMessage(const DayPlan& plan) {
    if (plan.zeroCells.empty()) return QString();
    QStringList cases;
    for (int c : plan.zeroCells)
        cases << dishName(c, plan.recipeTexts.value(c), plan.date, plan.meals.value(c));
    return QStringLiteral("Ezeknek a fogásoknak 0 az adagszáma: nem kerültek az étlapra, és nem kerültek "
                          "kiadásra:\n") +
           cases.join(QLatin1Char('\n'));
}

QString besideMessage(const DayPlan& plan) {
    if (plan.beside.empty()) return QString();
    QStringList cases;
    for (const MenuLine& b : plan.beside) {
        QString onLine;
        for (const MenuLine& l : plan.lines)
            if (lineKey(l.receptkod, l.etknapszak) == lineKey(b.receptkod, b.etknapszak)) onLine = l.bizszam;
        cases << QStringLiteral("%1 – %2 (a menüsoré: %3)")
                     .arg(dishName(b.cell, plan.recipeTexts.value(b.cell), plan.date,
                                   plan.meals.value(b.cell)),
                          b.bizszam, onLine);
    }
    return QStringLiteral(
               "Ezek a fogások ezen a napon még egy kiadási bizonylaton is ki vannak adva. A fogás "
               "menüsora egy bizonylatra hivatkozik, ezek a bizonylatok menüsor nélkül, a cellájukkal "
               "együtt megmaradtak:\n") +
           cases.join(QLatin1Char('\n'));
}

QString displacedNumbersMessage(const DayPlan& plan) {
    if (plan.displacedNumbers.empty()) return QString();
    QStringList cases;
    for (const DayPlan::DroppedNumber& d : plan.displacedNumbers)
        cases << QStringLiteral("%1 – %2").arg(
            dishName(d.cell, plan.recipeTexts.value(d.cell), plan.date, plan.meals.value(d.cell)), d.number);
    return QStringLiteral(
               "Ezek a fogások ezen a napon már ki vannak adva, a menüsoruk a kiadási bizonylatukra "
               "hivatkozik:\n%1\nSemmi sem került kiadásra.")
        .arg(cases.join(QLatin1Char('\n')));
}

QString overwriteQuestion() {
    return QStringLiteral(" Ezen a napon, erre a munkaszámra már van szerkesztett étlap. Felülírja  ?");
}

} // namespace menus
