/*
 * Prices, recalculates and deletes recipes, whose heads in receptfej and lines in recepttet belong
 * together by the code in KOD. The calculations work out new values in memory from heads, lines
 * and the caller's article catalogue, and write only afterwards. priceRecipes does both under one
 * table lock; priceRecipe, recalcRecipes and setSalePrices lock just before writing. The bulk
 * calculations list the rows they will change in a journal::Entry, then run their updates inside
 * journal::keepWhole. Recipe codes matched by a query here are compared again in the program,
 * because the server's comparison is looser.
 */
#include "master/recipe_tools.h"

#include "common/journal.h"
#include "master/exact_keys.h"
#include "master/recipe_rows.h"
#include "master/serial_codes.h"
#include "platform/base/huformat.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace recipes {

namespace {

// adagszam is the number of portions the line quantities make, and egysegar the cost of one
// portion. A NULL in either column reads as 0.
struct Head {
    qint64 id = 0;
    QString nev;
    double adagszam = 0;
    double egysegar = 0;
};

// cikkszam is the key into the article catalogue. hulladek is filled by linesOf but left at 0 by
// linesOfHeads, so only the recalculation may use it.
struct Line {
    qint64 id = 0;
    QString cikkszam, nev;
    double keszlet = 0, hulladek = 0;
};

// The first head with the whole code, in stored order.
std::optional<Head> findHead(db::Connection& conn, const QString& kod) {
    // A code with an empty key finds no recipe, even if a head is stored with such a code.
    if (codeKey(kod).isEmpty()) return std::nullopt;
    const auto r = conn.select(
        QStringLiteral("SELECT id, KOD, NEV, ADAGSZAM, EGYSEGAR FROM receptfej WHERE KOD = ? ORDER BY id"),
        {kod});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        // WHERE KOD = ? can also return codes that differ in accents, so the first row that passes
        // this test wins, not simply the first row.
        if (!hu::sameKey(r->value(i, 1).toString(), kod)) continue;
        return Head{r->value(i, 0).toLongLong(), r->value(i, 2).toString(), r->value(i, 3).toDouble(),
                    r->value(i, 4).toDouble()};
    }
    return std::nullopt;
}

// Every line of the code, in entry order, wherever it is stored.
std::vector<Line> linesOf(db::Connection& conn, const QString& kod) {
    // There is no check for an empty code here: the callers come after findHead has found a head,
    // which an empty key never gets past.
    const auto r =
        conn.select(QStringLiteral("SELECT id, KOD, CIKKSZAM, NEV, KESZLET, HULLADEK FROM recepttet "
                                   "WHERE KOD = ? ORDER BY id"),
                    {kod});
    std::vector<Line> out;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (!hu::sameKey(r->value(i, 1).toString(), kod)) continue;
        out.push_back(Line{r->value(i, 0).toLongLong(), r->value(i, 2).toString(), r->value(i, 3).toString(),
                           r->value(i, 4).toDouble(), r->value(i, 5).toDouble()});
    }
    return out;
}

// The result is 0 when the column does not exist or is not text, which NameWidths takes as a sign
// to keep its default.
int columnWidth(db::Connection& conn, const QString& table, const QString& column) {
    for (const auto& c : conn.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.type == db::FieldType::String ? c.size : 0;
    return 0;
}

// {"A", "B"} gives "A = ?, B = ?". The order of the names fixes the order in which the values must
// be bound.
QString assignments(const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns)
        parts << c + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

// Runs from ALER1 up to ALER followed by kAllergenPlaces. The allergen codes of a line or head are
// bound one after another in this order.
QStringList allergenColumns() {
    QStringList cols;
    for (int i = 1; i <= kAllergenPlaces; ++i)
        cols << QStringLiteral("ALER%1").arg(i);
    return cols;
}

// Takes the recipe tables' names of the nutrient columns. The name at place i is paired with
// nutrients[i] when recalcRecipes binds its values, so both must keep the same order.
QStringList nutrientNames() {
    QStringList cols;
    for (const auto& c : nutrientColumns())
        cols << QString::fromLatin1(c.recipe);
    return cols;
}

// priceRecipe locks just these two. Work kept whole by the journal also needs the journal's own
// table in its lock, which recipeWork adds.
const QStringList kLockedTables = {QStringLiteral("receptfej"), QStringLiteral("recepttet")};

// Work over many recipes, kept whole by the journal (common/journal.h): a
// failure or a kill leaves the recipes as they were, and the next start says so.
// deed names it in undone ("a pontosítás").
journal::Entry recipeWork(const QString& what, const QString& during, const QString& deed) {
    // Fills in only the texts and the tables. The caller still has to put the ids of the rows it
    // will change into entry.changed before keepWhole.
    journal::Entry entry;
    entry.what = what;
    entry.during = during;
    // The deed appears twice: "a pontosítás" gives "a pontosítás nem történt meg, a receptek a
    // pontosítás előtti állapotukban vannak". It therefore has to be a phrase with its article
    // that fits both places.
    entry.undone =
        QStringLiteral("%1 nem történt meg, a receptek %2 előtti állapotukban vannak").arg(deed, deed);
    entry.tables = kLockedTables;
    entry.tables << journal::kTable;
    return entry;
}

} // namespace

namespace {

// The values a line is to store. nev is filled for every line, with the old name when the article
// was found, so comparing it with the stored name shows whether a rename is due.
struct LinePrice {
    qint64 id;
    double price, value;
    QString nev;
};
// nev is written back with the price in every case, so it must hold the old name when no sign is
// needed.
struct HeadPrice {
    qint64 id;
    double unitPrice;
    QString nev;
};

// The widths names are cut to when the missing-article sign goes before them.
struct NameWidths {
    // 50 stays in force when the column is missing or is not text. The head's width also sizes the
    // name column of the work table in writePrices.
    int line = 50, head = 50;
    explicit NameWidths(db::Connection& conn) {
        if (const int w = columnWidth(conn, QStringLiteral("recepttet"), QStringLiteral("NEV")); w > 0)
            line = w;
        if (const int w = columnWidth(conn, QStringLiteral("receptfej"), QStringLiteral("NEV")); w > 0)
            head = w;
    }
};

// Prices one recipe's lines and head in memory: each line's price under the
// source and its value; a line whose article is missing is priced 0, its
// name and the head's get the sign. The head's cost of one portion stays
// when it has no portions.
HeadPrice priceInMemory(const QString& kod, const Head& head, const std::vector<Line>& lines,
                        PriceSource source, const ArticleCatalog& articles, const NameWidths& widths,
                        std::vector<LinePrice>& out, PriceOutcome& outcome) {
    double sum = 0;
    bool missing = false;
    for (const Line& l : lines) {
        if (const Article* a = articles.find(l.cikkszam)) {
            const double p = a->price(source);
            out.push_back({l.id, p, l.keszlet * p, l.nev});
            sum += l.keszlet * p;
        } else {
            // The line adds nothing to the sum, so the head's cost covers only the lines whose
            // article was found. The outcome gets the name as it was read, without the sign.
            out.push_back({l.id, 0, 0, markMissingLine(l.nev, widths.line)});
            outcome.missing.push_back({LineProblem::MissingArticle, kod, l.cikkszam, l.nev});
            missing = true;
        }
    }
    outcome.found = true;
    // Two lines of 2.5 at 400 and 0.5 at 300 are worth 1000 and 150; with 10 portions the head
    // gets 1150 / 10 = 115. With 0 portions the division is skipped and the stored cost is kept.
    outcome.unitPrice = head.adagszam != 0 ? sum / head.adagszam : head.egysegar;
    return {head.id, outcome.unitPrice, missing ? markMissingHead(head.nev, widths.head) : head.nev};
}

} // namespace

// An unknown code returns the untouched outcome and writes nothing. Unlike priceRecipes, this
// writes every line of the recipe whether or not its price changed, and makes no journal entry.
PriceOutcome priceRecipe(db::Connection& conn, const QString& kod, PriceSource source,
                         const ArticleCatalog& articles) {
    PriceOutcome out;
    const auto head = findHead(conn, kod);
    if (!head) return out;
    std::vector<LinePrice> lines;
    const HeadPrice h =
        priceInMemory(kod, *head, linesOf(conn, kod), source, articles, NameWidths(conn), lines, out);

    articles::TableLock lock(conn, kLockedTables);
    for (const LinePrice& u : lines)
        conn.exec(QStringLiteral("UPDATE recepttet SET EGYSEGAR = ?, ERTEK = ?, NEV = ? WHERE id = ?"),
                  {u.price, u.value, u.nev, u.id});
    conn.exec(QStringLiteral("UPDATE receptfej SET EGYSEGAR = ?, NEV = ? WHERE id = ?"),
              {h.unitPrice, h.nev, h.id});
    return out;
}

namespace {

// The recipes' heads and lines whole (every column), read under the
// writer's lock: the prices come from them and the journal's images of the
// rows that change too, so that no row is read twice.
struct StoredRecipes {
    db::ResultPtr heads, lines;
    explicit StoredRecipes(db::Connection& conn)
        : heads(conn.selectBinary(QStringLiteral("SELECT * FROM receptfej"))),
          lines(conn.selectBinary(QStringLiteral("SELECT * FROM recepttet"))) {}
};

// The first head of each code asked for, by key; their codes in stored order into order.
QHash<QString, Head> firstHeads(const db::Result& r, const QStringList& codes, QStringList& order) {
    // Codes asked for twice count once, and codes without a head simply do not get into order.
    // Asking for B, A, B when A's head has id 3 and B's id 7 gives the order A, B.
    QHash<QString, Head> heads;
    QSet<QString> wanted;
    for (const QString& c : codes)
        if (!codeKey(c).isEmpty()) wanted.insert(codeKey(c));
    const int kod = r.columnIndex(QStringLiteral("KOD")), nev = r.columnIndex(QStringLiteral("NEV")),
              adagszam = r.columnIndex(QStringLiteral("ADAGSZAM")),
              egysegar = r.columnIndex(QStringLiteral("EGYSEGAR"));
    for (const auto& [id, i] : r.rowsByInteger(r.columnIndex(QStringLiteral("id")))) {
        const QString code = r.text(i, kod);
        const QString key = codeKey(code);
        // Rows come by id, so a later head with the same key is passed over, as findHead does for
        // a single code.
        if (!wanted.contains(key) || heads.contains(key)) continue;
        heads.insert(
            key, Head{id, r.text(i, nev), r.value(i, adagszam).toDouble(), r.value(i, egysegar).toDouble()});
        // The code goes in as the head stores it, not as the caller wrote it, and missing articles
        // are later reported under that spelling.
        order << code;
    }
    return heads;
}

// What a line stores now.
struct StoredPrice {
    // Kept as QVariant so that a NULL in the row can still be told from a stored 0.
    QVariant price, value;
};

// Every line of the heads' codes, by key, in entry order; what each stores now into stored.
QHash<QString, std::vector<Line>> linesOfHeads(const db::Result& r, const QHash<QString, Head>& heads,
                                               QHash<qint64, StoredPrice>& stored) {
    QHash<QString, std::vector<Line>> lines;
    const int kod = r.columnIndex(QStringLiteral("KOD")),
              cikkszam = r.columnIndex(QStringLiteral("CIKKSZAM")),
              nev = r.columnIndex(QStringLiteral("NEV")), keszlet = r.columnIndex(QStringLiteral("KESZLET")),
              egysegar = r.columnIndex(QStringLiteral("EGYSEGAR")),
              ertek = r.columnIndex(QStringLiteral("ERTEK"));
    for (const auto& [id, i] : r.rowsByInteger(r.columnIndex(QStringLiteral("id")))) {
        const QString key = codeKey(r.text(i, kod));
        // Lines of recipes not being priced are left out of both results, so stored holds exactly
        // the lines that will get a price.
        if (!heads.contains(key)) continue;
        // The waste stays 0 because pricing works from quantity and price alone.
        lines[key].push_back(
            Line{id, r.text(i, cikkszam), r.text(i, nev), r.value(i, keszlet).toDouble(), 0});
        stored.insert(id, {r.value(i, egysegar), r.value(i, ertek)});
    }
    return lines;
}

// Only what changes is written, under the caller's lock of the recipes
// (read whole in stored): the prices of lines through a work table of this
// session and one statement, the few marked names one by one.
void writePrices(db::Connection& conn, const StoredRecipes& stored, journal::Entry& entry,
                 const QHash<QString, std::vector<Line>>& lines, QHash<qint64, StoredPrice>& storedPrices,
                 const std::vector<LinePrice>& linePrices, const std::vector<HeadPrice>& headPrices,
                 const NameWidths& widths) {
    // Both lists point into linePrices, which must not change while they are in use. One line can
    // be in both: when its article has gone missing, its price drops to 0 and its name gets the
    // sign.
    std::vector<const LinePrice*> repriced, renamed;
    QHash<qint64, QString> names;
    for (const auto& [key, list] : lines.asKeyValueRange())
        for (const Line& l : list)
            names.insert(l.id, l.nev);
    QVariantList linesChanged, heads;
    for (const LinePrice& u : linePrices) {
        const StoredPrice& was = storedPrices[u.id];
        // A NULL needs its own test, since it converts to 0: a line with no stored price whose new
        // price is 0 would otherwise look unchanged and keep its NULL. The numbers are compared
        // exactly, so the smallest difference counts as a change.
        if (was.price.isNull() || was.value.isNull() || was.price.toDouble() != u.price ||
            was.value.toDouble() != u.value) {
            repriced.push_back(&u);
            linesChanged << u.id << u.price << u.value;
        }
        if (names.value(u.id) != u.nev) renamed.push_back(&u);
    }
    // Heads are not compared with what they store: each priced head is written again.
    for (const HeadPrice& h : headPrices)
        heads << h.id << h.unitPrice << h.nev;
    // Temporary tables live as long as the session, so ones left by an earlier run on this
    // connection would make the CREATE statements fail.
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS recipe_line_prices, recipe_head_prices"));
    // No key: the updates read these tables through and find each recipe row
    // by its own id; an index here would only cost every row written.
    conn.exec(
        QStringLiteral("CREATE TEMPORARY TABLE recipe_line_prices (id INT, EGYSEGAR DOUBLE, ERTEK DOUBLE) "
                       "ENGINE=MyISAM"));
    // The name column is as wide as the width marked head names are cut to, so the sign and the
    // name fit.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE recipe_head_prices (id INT, EGYSEGAR DOUBLE, NEV "
                             "VARCHAR(%1)) ENGINE=MyISAM")
                  .arg(widths.head));
    // The values form one flat list, three to a row, in the order of the columns named here.
    // Pushing them in another order above would put prices into the wrong column.
    conn.insertPreparedRows(QStringLiteral("recipe_line_prices"),
                            {QStringLiteral("id"), QStringLiteral("EGYSEGAR"), QStringLiteral("ERTEK")},
                            linesChanged, 256);
    conn.insertPreparedRows(QStringLiteral("recipe_head_prices"),
                            {QStringLiteral("id"), QStringLiteral("EGYSEGAR"), QStringLiteral("NEV")}, heads,
                            256);
    // The journal has to know every row the updates below touch, so renamed lines are listed as
    // well as repriced ones. A line that is both is listed twice.
    QList<qint64>& lineIds = entry.changed[QStringLiteral("recepttet")];
    for (const std::vector<const LinePrice*>* list : {&repriced, &renamed})
        for (const LinePrice* u : *list)
            lineIds << u->id;
    for (const HeadPrice& h : headPrices)
        entry.changed[QStringLiteral("receptfej")] << h.id;
    // These rows can serve as the images from before the change because they were read under the
    // lock that is still held and nothing has been written to the recipes since.
    entry.readWhole[QStringLiteral("recepttet")] = {stored.lines};
    entry.readWhole[QStringLiteral("receptfej")] = {stored.heads};
    journal::keepWhole(conn, entry, [&] {
        // Locked tables are named as locked, without aliases.
        if (!repriced.empty())
            conn.exec(QStringLiteral(
                "UPDATE recepttet JOIN recipe_line_prices ON recipe_line_prices.id = recepttet.id "
                "SET recepttet.EGYSEGAR = recipe_line_prices.EGYSEGAR, recepttet.ERTEK = "
                "recipe_line_prices.ERTEK"));
        for (const LinePrice* u : renamed)
            conn.exec(QStringLiteral("UPDATE recepttet SET NEV = ? WHERE id = ?"), {u->nev, u->id});
        conn.exec(
            QStringLiteral("UPDATE receptfej JOIN recipe_head_prices ON recipe_head_prices.id = receptfej.id "
                           "SET receptfej.EGYSEGAR = recipe_head_prices.EGYSEGAR, "
                           "receptfej.NEV = recipe_head_prices.NEV"));
    });
}

} // namespace

// Codes without a head are skipped without a report; priced counts the heads that were found, and
// missing gathers the lines without an article from all of them.
PricesOutcome priceRecipes(db::Connection& conn, const QStringList& codes, PriceSource source,
                           const ArticleCatalog& articles) {
    PricesOutcome out;
    const NameWidths widths(conn);
    // The first text is left empty because the number of recipes is known only once the heads have
    // been read; it is set just before writePrices.
    journal::Entry entry = recipeWork(QString(), QStringLiteral("a receptek árainak pontosítása"),
                                      QStringLiteral("a pontosítás"));
    try {
        // Taken before the recipes are read and held until the last update, so the prices, the
        // comparison with stored values and the journal's images all rest on the same rows.
        articles::TableLock lock(conn, entry.tables);
        const StoredRecipes stored(conn);
        // The first head of each code asked for, in stored order.
        QStringList order;
        const QHash<QString, Head> heads = firstHeads(*stored.heads, codes, order);
        // Every line of those codes, in entry order, with what it stores now.
        QHash<qint64, StoredPrice> storedPrices;
        const QHash<QString, std::vector<Line>> lines = linesOfHeads(*stored.lines, heads, storedPrices);
        std::vector<LinePrice> linePrices;
        std::vector<HeadPrice> headPrices;
        for (const QString& kod : order) {
            const QString key = codeKey(kod);
            PriceOutcome one;
            headPrices.push_back(priceInMemory(kod, heads.value(key), lines.value(key), source, articles,
                                               widths, linePrices, one));
            out.missing.insert(out.missing.end(), one.missing.begin(), one.missing.end());
            ++out.priced;
        }
        entry.what = QStringLiteral("Árak pontosítása (%1 recept)").arg(headPrices.size());
        writePrices(conn, stored, entry, lines, storedPrices, linePrices, headPrices, widths);
    } catch (const db::DbError&) {
        // The lock has already been released here, as leaving the try block destroys it. IF EXISTS
        // is needed because the error may have come before the work tables were made.
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS recipe_line_prices, recipe_head_prices"));
        throw;
    }
    // No IF EXISTS is needed: this point is reached only after writePrices has created both
    // tables.
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE recipe_line_prices, recipe_head_prices"));
    return out;
}

namespace {

// One line's new values, held back until every recipe has been computed.
struct LineUpdate {
    qint64 id;
    LineValues v;
};
// perPortion and cost are already divided by the portions and are written as they stand.
struct HeadUpdate {
    qint64 id;
    Nutrients perPortion;
    double cost;
    AllergenCodes allergens;
};

// One recipe computed in memory: its lines' and head's new values.
RecalcOutcome recalcInMemory(db::Connection& conn, const QString& kod, PriceSource source,
                             const ArticleCatalog& articles, std::vector<LineUpdate>& lines,
                             std::vector<HeadUpdate>& heads) {
    // Appends to lines and heads, which gather the whole run's updates, and writes nothing itself.
    // A code without a head adds to neither and returns an outcome with found not set.
    RecalcOutcome out;
    const auto head = findHead(conn, kod);
    if (!head) return out;
    out.found = true;
    Nutrients sums;
    double cost = 0;
    AllergenCollector collected;
    for (const Line& l : linesOf(conn, kod)) {
        const Article* a = articles.find(l.cikkszam);
        // A line without an article is reported and left out of the updates, so its row keeps all
        // it stores, unlike in pricing, where it is set to 0. It adds nothing to the head's sums
        // either.
        if (!a) {
            out.problems.push_back({LineProblem::MissingArticle, kod, l.cikkszam, l.nev});
            continue;
        }
        const auto v = calculateLine(*a, l.keszlet, l.hulladek, source);
        // calculateLine gives no result when the waste percentage cannot be used. Such a line is
        // treated like one without an article: reported, not written and not summed.
        if (!v) {
            out.problems.push_back({LineProblem::BadWaste, kod, l.cikkszam, l.nev});
            continue;
        }
        lines.push_back({l.id, *v});
        collected.addAll(v->allergens);
        sums += v->nutrients;
        cost += v->value;
    }
    // Nutrients and cost are divided by the same number: a cost of 1150 with a divisor of 10 is
    // stored as 115. Allergens are gathered over the lines and not divided.
    const double d = portionDivisor(head->adagszam);
    // The head row gets columns(), while the caller gets allCodes() in the outcome.
    heads.push_back({head->id, sums / d, cost / d, collected.columns()});
    out.nev = head->nev;
    out.allergens = collected.allCodes();
    return out;
}

} // namespace

// Returns one outcome for each code, in the order of codes, including codes without a head;
// recalcRecipe relies on this. progress, if given, is called before each recipe with its index
// from 0, so the last call passes codes.size() - 1.
std::vector<RecalcOutcome> recalcRecipes(db::Connection& conn, const QStringList& codes, PriceSource source,
                                         const ArticleCatalog& articles,
                                         const std::function<void(int)>& progress) {
    std::vector<RecalcOutcome> outcomes;
    std::vector<LineUpdate> lines;
    std::vector<HeadUpdate> heads;
    for (int i = 0; i < codes.size(); ++i) {
        if (progress) progress(i);
        outcomes.push_back(recalcInMemory(conn, codes[i], source, articles, lines, heads));
    }
    // With no head found there is nothing to write, so neither the lock nor a journal entry is
    // made.
    if (heads.empty()) return outcomes;

    const QStringList nutrients = nutrientNames();
    const QStringList allergens = allergenColumns();
    // The placeholders run: nutrients, waste, allergens, price, value, id. The loop inside
    // keepWhole binds by position, so a change here must be made there too.
    const QString lineSql =
        QStringLiteral("UPDATE recepttet SET %1, HULLADEK = ?, %2, EGYSEGAR = ?, ERTEK = ? "
                       "WHERE id = ?")
            .arg(assignments(nutrients), assignments(allergens));
    // The order differs from the line statement: here the cost comes between the nutrients and the
    // allergens.
    const QString headSql = QStringLiteral("UPDATE receptfej SET %1, EGYSEGAR = ?, %2 WHERE id = ?")
                                .arg(assignments(nutrients), assignments(allergens));
    journal::Entry entry = recipeWork(
        heads.size() == 1
            ? QStringLiteral("Tápanyag értékek és allergének pontosítása (%1)").arg(codes.first())
            : QStringLiteral("Tápanyag értékek és allergének pontosítása (%1 recept)").arg(heads.size()),
        QStringLiteral("a receptek tápanyag-értékeinek számítása"), QStringLiteral("a számítás"));
    // The ids must be complete before keepWhole is called, as they tell the journal which rows the
    // updates will change.
    for (const LineUpdate& u : lines)
        entry.changed[QStringLiteral("recepttet")] << u.id;
    for (const HeadUpdate& h : heads)
        entry.changed[QStringLiteral("receptfej")] << h.id;
    articles::TableLock lock(conn, entry.tables);
    journal::keepWhole(conn, entry, [&] {
        for (const LineUpdate& u : lines) {
            QVariantList p;
            for (int i = 0; i < kNutrientCount; ++i)
                p << u.v.nutrients[i];
            p << u.v.waste;
            for (const QString& c : u.v.allergens)
                p << c;
            p << u.v.price << u.v.value << u.id;
            conn.exec(lineSql, p);
        }
        for (const HeadUpdate& h : heads) {
            QVariantList p;
            for (int i = 0; i < kNutrientCount; ++i)
                p << h.perPortion[i];
            p << h.cost;
            for (const QString& c : h.allergens)
                p << c;
            p << h.id;
            conn.exec(headSql, p);
        }
    });
    return outcomes;
}

// front() always has an element, because one code gives one outcome even when no head is found.
RecalcOutcome recalcRecipe(db::Connection& conn, const QString& kod, PriceSource source,
                           const ArticleCatalog& articles) {
    return recalcRecipes(conn, {kod}, source, articles).front();
}

// The sale price is worked out from the cost stored in the head, so any repricing has to be done
// first to count. Returns the number of heads written; codes without a head are left out, and a
// code given twice counts twice.
int setSalePrices(db::Connection& conn, const QStringList& codes, int marginPercent) {
    std::vector<std::pair<qint64, double>> prices;
    for (const QString& kod : codes)
        if (const auto head = findHead(conn, kod))
            prices.emplace_back(head->id, salePrice(head->egysegar, marginPercent));
    if (prices.empty()) return 0;
    journal::Entry entry =
        recipeWork(QStringLiteral("Eladási ár kiszámítása (%1 recept)").arg(prices.size()),
                   QStringLiteral("az eladási árak számítása"), QStringLiteral("az árszámítás"));
    for (const auto& [id, price] : prices)
        entry.changed[QStringLiteral("receptfej")] << id;
    articles::TableLock lock(conn, entry.tables);
    journal::keepWhole(conn, entry, [&] {
        for (const auto& [id, price] : prices)
            conn.exec(QStringLiteral("UPDATE receptfej SET ELADAR = ? WHERE id = ?"), {price, id});
    });
    return int(prices.size());
}

// False means that the code has no head and nothing was written.
bool setSalePrice(db::Connection& conn, const QString& kod, int marginPercent) {
    return setSalePrices(conn, {kod}, marginPercent) > 0;
}

QString nextRecipeCode(db::Connection& conn) {
    return articles::nextSerialCode(conn, QStringLiteral("receptfej"), QStringLiteral("KOD"), 5);
}

int menuLinesUsing(db::Connection& conn, const QString& kod) {
    // The menu table may be absent from the database; the recipe then counts as unused.
    if (codeKey(kod).isEmpty() || !conn.tableExists(QStringLiteral("etlaptet"))) return 0;
    // The server's comparison also ignores accents: whole keys are counted here.
    const auto r = conn.select(
        QStringLiteral(
            "SELECT RECEPTKOD, COUNT(*) FROM etlaptet WHERE RECEPTKOD = ? GROUP BY BINARY RECEPTKOD"),
        {kod});
    int n = 0;
    for (size_t i = 0; i < r->rowCount(); ++i)
        if (hu::sameKey(r->value(i, 0).toString(), kod)) n += r->value(i, 1).toInt();
    return n;
}

// Removes the lines and leaves the head. A code with an empty key deletes nothing; lines stored
// without a code are the task of deleteLinesWithoutRecipe.
int deleteRecipeLines(db::Connection& conn, const QString& kod) {
    if (codeKey(kod).isEmpty()) return 0;
    const auto ids = articles::rowsWithKey(conn, QStringLiteral("recepttet"), QStringLiteral("KOD"), kod);
    deleteIds(conn, QStringLiteral("recepttet"), ids);
    return int(ids.size());
}

void deleteRecipe(db::Connection& conn, qint64 headId, const QString& kod) {
    deleteRecipes(conn, {{headId, kod}});
}

// Heads are deleted by id but lines by code, so another head with the same code stays while its
// lines go.
void deleteRecipes(db::Connection& conn, const std::vector<HeadRef>& heads) {
    QStringList codes;
    std::vector<qint64> headIds;
    for (const HeadRef& h : heads) {
        headIds.push_back(h.id);
        // A head without a code owns no lines.
        if (!codeKey(h.kod).isEmpty()) codes << h.kod;
    }
    std::vector<qint64> lineIds;
    // An empty list would produce IN (), which is a syntax error in SQL. For three codes the
    // repeated text "?,?,?," loses its last comma and becomes "?,?,?".
    if (!codes.isEmpty()) {
        const auto r =
            conn.select(QStringLiteral("SELECT id, KOD FROM recepttet WHERE KOD IN (%1) ORDER BY id")
                            .arg(QStringLiteral("?,").repeated(int(codes.size())).chopped(1)),
                        QVariantList(codes.cbegin(), codes.cend()));
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const QString kod = r->value(i, 1).toString();
            // IN compares as loosely as = does, so each row's code must match one of the wanted
            // codes exactly by key before its line is deleted.
            if (std::any_of(codes.cbegin(), codes.cend(),
                            [&](const QString& c) { return hu::sameKey(kod, c); }))
                lineIds.push_back(r->value(i, 0).toLongLong());
        }
    }
    // Lines go before heads: a failure between the two calls leaves heads without lines, which can
    // be deleted again, and not lines without a head.
    deleteIds(conn, QStringLiteral("recepttet"), lineIds);
    deleteIds(conn, QStringLiteral("receptfej"), headIds);
}

OrphanCheck deleteLinesWithoutRecipe(db::Connection& conn) {
    OrphanCheck out;
    // Finished by the next start after a kill.
    journal::Entry entry;
    entry.what = QStringLiteral("Receptúra üres sorainak törlése");
    entry.during = QStringLiteral("a receptúra üres sorainak törlése");
    entry.tables = {QStringLiteral("recepttet"), journal::kTable};
    // Running this a second time only deletes what is left, which is why the work can be finished
    // later and not undone. NULL is tested separately because TRIM(KOD) = '' is not true for a
    // NULL.
    entry.finish = {QStringLiteral("DELETE FROM recepttet WHERE KOD IS NULL OR TRIM(KOD) = ''")};
    entry.finished = QStringLiteral("a recept nélküli sorok törlődtek");
    articles::TableLock lock(conn, entry.tables);
    out.visited = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM recepttet")).toInt();
    // With nothing to delete no journal entry is made, but visited already holds the number of
    // lines looked at.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM recepttet WHERE KOD IS NULL OR TRIM(KOD) = ''"))
            .toInt() == 0)
        return out;
    journal::keepWhole(conn, entry, [&] {
        // The statement is taken from the entry, so what runs now and what a later start would run
        // cannot differ.
        conn.exec(entry.finish.first());
        // Must be read right after the DELETE, before another statement on this connection
        // replaces the count.
        out.deleted = int(conn.affectedRows());
    });
    return out;
}

// The text is escaped so that % and _ in it stand for themselves, and only the added % is a
// wildcard. Several matches give the first by name, then by id. An empty text matches every name,
// so it returns the first recipe in that order.
QString columnRecipeWithName(db::Connection& conn, const QString& nev) {
    const auto r =
        conn.select(QStringLiteral("SELECT KOD, NEV FROM receptfej_oszlop WHERE NEV LIKE ? ORDER BY NEV, id"),
                    {db::Connection::likeEscaped(nev) + QLatin1Char('%')});
    // The server also ignores accents; the name must begin with the text apart from letter case.
    for (size_t i = 0; i < r->rowCount(); ++i)
        if (r->value(i, 1).toString().startsWith(nev, Qt::CaseInsensitive)) return r->value(i, 0).toString();
    return QString();
}

// Takes what stands before the first blank, but at most two characters: "3 abc" gives "3", "12
// abc" gives "12", "123" gives "12", and a blank text gives an empty code.
QString ageGroupCode(const QString& korcsoport) {
    const QString t = korcsoport.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return t.left(blank < 0 ? 2 : std::min<qsizetype>(blank, 2));
}

// An empty code matches no group; without that test it would match every recipe whose age group is
// blank. A code longer than two characters never matches, because ageGroupCode cuts at two.
bool inAgeGroup(const QString& korcsoport, const QString& code) {
    const QString wanted = code.trimmed();
    return !wanted.isEmpty() && ageGroupCode(korcsoport) == wanted;
}

// Builds the code, a blank and the name, cut to 15 characters: "3" with "Általános iskola" gives
// "3 Általános isk". ageGroupCode gets the code back from this text as long as the code has at
// most two characters and no blank inside.
std::optional<QString> ageGroupText(db::Connection& conn, const QString& code) {
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    const auto r =
        conn.select(QStringLiteral("SELECT KOD, NEV FROM kategoriak WHERE KOD = ? ORDER BY id"), {wanted});
    for (size_t i = 0; i < r->rowCount(); ++i)
        if (r->value(i, 0).toString().trimmed() == wanted)
            return (wanted + QLatin1Char(' ') + r->value(i, 1).toString().trimmed()).left(15);
    return std::nullopt;
}

// An empty result means that the age group is accepted. A blank age group is accepted too; only a
// code that is not in kategoriak gets the message.
QString ageGroupRefusal(db::Connection& conn, const QString& korcsoport) {
    const QString code = ageGroupCode(korcsoport);
    if (code.isEmpty() || ageGroupText(conn, code)) return QString();
    return QStringLiteral("A(z) „%1” korcsoport nincs a korcsoportok táblázatában; válassza ki a recept "
                          "korcsoportját a „>” gombbal.")
        .arg(code);
}

} // namespace recipes
