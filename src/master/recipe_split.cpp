/*
 * Splits a column recipe, whose lines hold one quantity per column side by side, into one ordinary
 * recipe for each column that has a code. splitColumnRecipe reads the head and lines, assigns
 * missing codes, computes every recipe in memory and only then writes. A refusal over codes or
 * waste therefore comes before the first change to the database. The SplitResult passes through
 * these steps and gathers new codes, unknown articles, allergen notices and written codes for the
 * caller.
 */
#include "master/recipe_split.h"

#include "master/articles_error.h"
#include "master/exact_keys.h"
#include "master/oszlop_lines.h"
#include "master/recipe_allergens.h"
#include "master/recipe_calc.h"
#include "master/recipe_rows.h"
#include "master/serial_codes.h"
#include "platform/base/huformat.h"

#include <array>
#include <optional>

namespace colrecipes {

namespace {

struct ColumnLine {
    QString cikkszam, nev, megyseg;
    // Slot 0 stays unused, so a column number is the index.
    std::array<double, kColumns + 1> quantity{}; // [nn], nn = 1..10
    QVariant afa;
    double hulladek = 0;
};

// A line of one resulting recipe. Price, value, nutrients and allergens keep their defaults when
// the article is not in the catalog.
struct OrdinaryLine {
    QString cikkszam, nev, megyseg;
    double keszlet = 0, hulladek = 0, price = 0, value = 0;
    QVariant afa;
    recipes::Nutrients nutrients;
    recipes::AllergenCodes allergens;
};

// A finished recipe waiting to be written; perPortion and unitPrice are already divided by the
// portion count, while the lines hold undivided figures.
struct OrdinaryRecipe {
    QString kod, korcsoport;
    double portion = 0; // ME_1ADAG of the column
    std::vector<OrdinaryLine> lines;
    recipes::Nutrients perPortion;
    double unitPrice = 0;
    recipes::AllergenCodes allergens;
};

// "KOD NAME" of the age group of column nn: the table's code "nn", or the
// code the table holds for that number ("2" for column 02); the bare code
// when the table has none.
QString ageGroupText(db::Connection& conn, int nn) {
    const QString code = columnCode(nn);
    // Read in id order, so among several codes with the same number the first entered one is
    // taken.
    const auto rows = conn.select(QStringLiteral("SELECT KOD, NEV FROM kategoriak ORDER BY id"));
    std::optional<QString> byNumber;
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        const QString kod = rows->value(r, 0).toString().trimmed();
        const QString text = (kod + QLatin1Char(' ') + rows->value(r, 1).toString().trimmed()).left(15);
        // The exact code wins even after a match by number: for column 02, a table holding "2" and
        // then "02" gives the text of "02".
        if (kod == code) return text;
        bool number = false;
        // The number flag is needed because toInt returns 0 for text that is no number.
        if (!byNumber && kod.toInt(&number) == nn && number) byNumber = text;
    }
    return byNumber.value_or(code);
}

// The column recipe's head as read; a column's value by its name.
struct ColumnHead {
    db::ResultPtr rows;
    QStringList cols;
    size_t at = 0;
    // The name must be one of those selected in readColumnHead; indexOf gives -1 for others, which
    // is no valid column.
    QVariant operator()(const QString& col) const { return rows->value(at, int(cols.indexOf(col))); }
};

// The first head of the code (whole key); none when there is none.
std::optional<ColumnHead> readColumnHead(db::Connection& conn, const QString& headCode) {
    // KOD has to stay second, as the search below reads it by position 1.
    QStringList headCols = {
        QStringLiteral("id"),         QStringLiteral("KOD"),     QStringLiteral("NEV"),
        QStringLiteral("KATEGORIA"),  QStringLiteral("MEGYSEG"), QStringLiteral("ADAGSZAM"),
        QStringLiteral("INFORMACIO"), QStringLiteral("DATUM"),   QStringLiteral("T1")};
    for (int nn = 1; nn <= kColumns; ++nn)
        headCols << recipeCodeField(nn) << portionField(nn);
    const auto heads = conn.select(QStringLiteral("SELECT %1 FROM receptfej_oszlop WHERE KOD = ? ORDER BY id")
                                       .arg(headCols.join(QLatin1Char(','))),
                                   {headCode});
    // The query may return codes that differ as whole keys; the first true match in id order is
    // used.
    size_t h = 0;
    while (h < heads->rowCount() && !hu::sameKey(heads->value(h, 1).toString(), headCode))
        ++h;
    if (h == heads->rowCount()) return std::nullopt;
    return ColumnHead{heads, headCols, h};
}

// The lines of the column recipe; their article codes into articleCodes.
std::vector<ColumnLine> readColumnLines(db::Connection& conn, const QString& headCode,
                                        QStringList& articleCodes) {
    // These six columns take positions 0 to 5 and the quantities follow, so the quantity of column
    // nn is at 5 + nn: column 1 is at position 6.
    QStringList lineCols = {QStringLiteral("KOD"), QStringLiteral("CIKKSZAM"),
                            QStringLiteral("NEV"), QStringLiteral("MEGYSEG"),
                            QStringLiteral("AFA"), QStringLiteral("HULLADEK")};
    for (int nn = 1; nn <= kColumns; ++nn)
        lineCols << quantityField(nn);
    const auto rows = conn.select(QStringLiteral("SELECT %1 FROM recepttet_oszlop WHERE KOD = ? ORDER BY id")
                                      .arg(lineCols.join(QLatin1Char(','))),
                                  {headCode});
    std::vector<ColumnLine> lines;
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        if (!hu::sameKey(rows->value(r, 0).toString(), headCode)) continue;
        ColumnLine l;
        l.cikkszam = rows->value(r, 1).toString();
        l.nev = rows->value(r, 2).toString();
        l.megyseg = rows->value(r, 3).toString();
        l.afa = rows->value(r, 4);
        l.hulladek = rows->value(r, 5).toDouble();
        for (int nn = 1; nn <= kColumns; ++nn)
            l.quantity[size_t(nn)] = rows->value(r, 5 + nn).toDouble();
        // Collected so that the catalog can be loaded for exactly the articles of these lines;
        // repeated codes are not filtered out here.
        articleCodes << l.cikkszam;
        lines.push_back(l);
    }
    return lines;
}

// The recipe code of each column; the columns that got a new one.
struct ColumnCodes {
    // Indexed by column number like the quantities. An empty code means that the column gets no
    // recipe.
    std::array<QString, kColumns + 1> codes;
    std::vector<int> newColumns;
};

// Codes: a used column without one gets the next free recipe code.
ColumnCodes assignCodes(db::Connection& conn, const ColumnHead& head, const std::vector<ColumnLine>& lines,
                        SplitResult& result) {
    ColumnCodes out;
    auto& codes = out.codes;
    QStringList taken;
    bool codesRead = false;
    for (int nn = 1; nn <= kColumns; ++nn) {
        // A code already stored is kept even if the column has no quantities left; its recipe is
        // then written without lines and with zero sums.
        codes[size_t(nn)] = head(recipeCodeField(nn)).toString().trimmed();
        if (!codes[size_t(nn)].isEmpty()) continue;
        bool used = false;
        for (const ColumnLine& l : lines)
            used = used || l.quantity[size_t(nn)] != 0;
        if (!used) continue;
        // The existing codes are read at most once, and not at all when no used column lacks a
        // code.
        if (!codesRead) {
            const auto existing = conn.select(QStringLiteral("SELECT KOD FROM receptfej"));
            for (size_t r = 0; r < existing->rowCount(); ++r)
                taken << existing->value(r, 0).toString();
            codesRead = true;
        }
        const auto next = articles::nextSerialCode(taken, 5);
        if (!next)
            throw articles::Refused(
                QStringLiteral("Elfogytak a receptkódok: a következő kód nem fér el 5 jegyen."));
        // A code given out here is not yet in the database, so it must join the list or the next
        // column would be offered it again.
        taken << *next;
        codes[size_t(nn)] = *next;
        // Remembered so that writeRecipes updates just these code fields of the column head.
        out.newColumns.push_back(nn);
        result.newCodes << *next;
    }
    return out;
}

// Every recipe computed in memory; a bad waste percentage refuses them all.
std::vector<OrdinaryRecipe> computeRecipes(db::Connection& conn, const ColumnHead& head,
                                           const std::vector<ColumnLine>& lines,
                                           const QStringList& articleCodes, const ColumnCodes& columns,
                                           const QString& arforras, double adagszam, SplitResult& result) {
    const auto& codes = columns.codes;
    const recipes::PriceSource source = recipes::priceSource(arforras);
    // Loaded once for all columns, since they share the same lines and articles.
    const recipes::ArticleCatalog catalog = recipes::ArticleCatalog::load(conn, articleCodes);
    const double divisor = recipes::portionDivisor(adagszam);
    std::vector<OrdinaryRecipe> recipesOut;
    QStringList badWaste;
    for (int nn = 1; nn <= kColumns; ++nn) {
        if (codes[size_t(nn)].isEmpty()) continue;
        OrdinaryRecipe rec;
        rec.kod = codes[size_t(nn)];
        rec.korcsoport = ageGroupText(conn, nn);
        rec.portion = head(portionField(nn)).toDouble();
        recipes::AllergenCollector allergens;
        recipes::Nutrients sums;
        double value = 0;
        for (const ColumnLine& l : lines) {
            const double q = l.quantity[size_t(nn)];
            // A line belongs only to the columns where it has a quantity: with 0.2 in column 1 and
            // 0 in column 2 it appears in the first recipe alone.
            if (q == 0) continue;
            OrdinaryLine o;
            o.cikkszam = l.cikkszam;
            o.nev = l.nev;
            o.megyseg = l.megyseg;
            o.afa = l.afa;
            o.keszlet = q;
            o.hulladek = l.hulladek;
            if (const recipes::Article* a = catalog.find(l.cikkszam)) {
                const auto v = recipes::calculateLine(*a, q, l.hulladek, source);
                // The loop goes on after a bad percentage so that the message can name every such
                // line. Leaving the line out of the recipe does no harm, because the whole split
                // is refused after the loop.
                if (!v) {
                    badWaste << QStringLiteral("%1 %2 (%3 %)")
                                    .arg(l.cikkszam.trimmed(), l.nev.trimmed(),
                                         hu::number(recipes::appliedWaste(l.hulladek, a->hulladek)));
                    continue;
                }
                // From here on the line carries the waste its figures were calculated with, which
                // may be the article's instead of its own.
                o.hulladek = v->waste;
                o.nutrients = v->nutrients;
                o.price = v->price;
                o.value = v->value;
                o.allergens = v->allergens;
                allergens.addAll(v->allergens);
                sums += v->nutrients;
                value += v->value;
            } else {
                // The line is still written, with its own waste and without price or nutrients,
                // and adds nothing to the sums. It is reported for each recipe it occurs in, so
                // one article can appear several times.
                result.problems << QStringLiteral(
                                       "Nincs a törzsben : Cikkszám: %1 Receptkód: %2 Receptben anyagnév: %3")
                                       .arg(l.cikkszam.trimmed(), rec.kod, l.nev.trimmed());
            }
            rec.lines.push_back(o);
        }
        rec.perPortion = sums / divisor;
        // A total value of 1200 with a divisor of 4 gives a unit price of 300.
        rec.unitPrice = value / divisor;
        rec.allergens = allergens.columns();
        // The head has a fixed number of allergen places; when more codes were found, the notice
        // lists them all, as the stored head cannot.
        if (allergens.overflows())
            result.allergenNotices << recipes::overflowNotice(rec.kod, head(QStringLiteral("NEV")).toString(),
                                                              allergens.allCodes());
        recipesOut.push_back(std::move(rec));
    }
    if (!badWaste.isEmpty()) {
        // A line used in several columns fails in each of them with the same text, so it is listed
        // once.
        badWaste.removeDuplicates();
        throw articles::Refused(
            QStringLiteral("A veszteség százalékának 0 és 100 között kell lennie, a bontás "
                           "elmaradt:\n") +
            badWaste.join(QLatin1Char('\n')));
    }
    return recipesOut;
}

// Writes: the new codes into the column recipe's head, then each recipe's
// head and lines in place of the stored ones.
void writeRecipes(db::Connection& conn, const ColumnHead& head, const ColumnCodes& columns,
                  const std::vector<OrdinaryRecipe>& recipesOut, double adagszam, SplitResult& result) {
    const auto& codes = columns.codes;
    const auto& newColumns = columns.newColumns;
    // For each recipe the ids of its stored heads and of its stored lines, at the same index as in
    // recipesOut. They are gathered before the first write, so new rows cannot get among them.
    std::vector<std::pair<std::vector<qint64>, std::vector<qint64>>> stale;
    for (const OrdinaryRecipe& rec : recipesOut)
        stale.emplace_back(
            articles::rowsWithKey(conn, QStringLiteral("receptfej"), QStringLiteral("KOD"), rec.kod),
            articles::rowsWithKey(conn, QStringLiteral("recepttet"), QStringLiteral("KOD"), rec.kod));
    const auto& nutrientCols = recipes::nutrientColumns();
    // The values are bound by position: hv and lv below must follow the order of these two lists,
    // with the nutrients and then the allergens at the end. A column added here needs its value at
    // the same place there.
    QStringList headInsert = {
        QStringLiteral("KOD"),      QStringLiteral("KATEGORIA"),  QStringLiteral("KORCSOPORT"),
        QStringLiteral("MEGYSEG"),  QStringLiteral("NEV"),        QStringLiteral("ME_1ADAG"),
        QStringLiteral("ADAGSZAM"), QStringLiteral("INFORMACIO"), QStringLiteral("DATUM"),
        QStringLiteral("T1"),       QStringLiteral("EGYSEGAR")};
    QStringList lineInsert = {
        QStringLiteral("KOD"),      QStringLiteral("CIKKSZAM"), QStringLiteral("NEV"),
        QStringLiteral("MEGYSEG"),  QStringLiteral("KESZLET"),  QStringLiteral("AFA"),
        QStringLiteral("HULLADEK"), QStringLiteral("EGYSEGAR"), QStringLiteral("ERTEK")};
    for (const auto& c : nutrientCols) {
        headInsert << QString::fromLatin1(c.recipe);
        lineInsert << QString::fromLatin1(c.recipe);
    }
    for (int i = 1; i <= recipes::kAllergenPlaces; ++i) {
        headInsert << QStringLiteral("ALER%1").arg(i);
        lineInsert << QStringLiteral("ALER%1").arg(i);
    }

    articles::TableLock lock(
        conn, {QStringLiteral("receptfej_oszlop"), QStringLiteral("receptfej"), QStringLiteral("recepttet")});
    // Storing the new codes lets the next split find them and replace the same recipes instead of
    // creating more.
    if (!newColumns.empty()) {
        QStringList sets;
        QVariantList params;
        for (int nn : newColumns) {
            sets << recipeCodeField(nn) + QStringLiteral(" = ?");
            params << codes[size_t(nn)];
        }
        // The id comes last because its placeholder is in the WHERE clause, after those of the SET
        // list.
        params << head(QStringLiteral("id"));
        conn.exec(
            QStringLiteral("UPDATE receptfej_oszlop SET %1 WHERE id = ?").arg(sets.join(QLatin1Char(','))),
            params);
    }
    for (size_t i = 0; i < recipesOut.size(); ++i) {
        const OrdinaryRecipe& rec = recipesOut[i];
        // The recipe's own head keeps what the split does not compute (diet dish
        // type, additives, delivery unit, sale price); copies of its code go.
        std::vector<qint64> heads = stale[i].first;
        // The first stored head is updated in place; a null value here means that there is none
        // and a new head is inserted.
        const QVariant keep = heads.empty() ? QVariant() : QVariant(heads.front());
        if (!heads.empty()) heads.erase(heads.begin());
        recipes::deleteIds(conn, QStringLiteral("receptfej"), heads);
        // Lines have nothing worth keeping, so all old ones go and are written anew below.
        recipes::deleteIds(conn, QStringLiteral("recepttet"), stale[i].second);

        // Same order as headInsert. A portion count of 0 is stored as 1, while the descriptive
        // fields are the column recipe's own and equal in all its recipes.
        QVariantList hv = {rec.kod,
                           head(QStringLiteral("KATEGORIA")),
                           rec.korcsoport,
                           head(QStringLiteral("MEGYSEG")),
                           head(QStringLiteral("NEV")),
                           rec.portion,
                           adagszam == 0 ? 1.0 : adagszam,
                           head(QStringLiteral("INFORMACIO")),
                           head(QStringLiteral("DATUM")),
                           head(QStringLiteral("T1")),
                           rec.unitPrice};
        for (int n = 0; n < recipes::kNutrientCount; ++n)
            hv << rec.perPortion[n];
        for (const QString& a : rec.allergens)
            hv << a;
        if (keep.isNull()) {
            conn.exec(QStringLiteral("INSERT INTO receptfej (%1) VALUES %2")
                          .arg(headInsert.join(QLatin1Char(',')),
                               db::Connection::rowPlaceholders(headInsert.size())),
                      hv);
        } else {
            hv << keep;
            // The separator supplies " = ?" after every name but the last, and the pattern adds
            // that one: KOD and NEV become "KOD = ?, NEV = ?". The kept id fills the final
            // placeholder.
            conn.exec(QStringLiteral("UPDATE receptfej SET %1 = ? WHERE id = ?")
                          .arg(headInsert.join(QStringLiteral(" = ?, "))),
                      hv);
        }

        QStringList groups;
        QVariantList lv;
        for (const OrdinaryLine& o : rec.lines) {
            // One group of placeholders per line, so all lines of a recipe go out in a single
            // INSERT with their values strung together in lv.
            groups << db::Connection::rowPlaceholders(lineInsert.size());
            lv << rec.kod << o.cikkszam << o.nev << o.megyseg << o.keszlet << o.afa << o.hulladek << o.price
               << o.value;
            for (int n = 0; n < recipes::kNutrientCount; ++n)
                lv << o.nutrients[n];
            for (const QString& a : o.allergens)
                lv << a;
        }
        // A recipe without lines sends no INSERT, as VALUES needs at least one group.
        if (!groups.isEmpty())
            conn.exec(QStringLiteral("INSERT INTO recepttet (%1) VALUES %2")
                          .arg(lineInsert.join(QLatin1Char(',')), groups.join(QLatin1Char(','))),
                      lv);
        // Entered only after the recipe's head and lines have been written.
        result.writtenCodes << rec.kod;
    }
}

} // namespace

SplitResult splitColumnRecipe(db::Connection& conn, const QString& headCode, const QString& arforras) {
    SplitResult result;
    const std::optional<ColumnHead> head = readColumnHead(conn, headCode);
    // An unknown code is no error: the caller gets an empty result and nothing is written.
    if (!head) return result;
    QStringList articleCodes;
    const std::vector<ColumnLine> lines = readColumnLines(conn, headCode, articleCodes);
    // Has to run before computeRecipes, which passes over columns without a code.
    const ColumnCodes codes = assignCodes(conn, *head, lines, result);
    const double adagszam = (*head)(QStringLiteral("ADAGSZAM")).toDouble();
    const std::vector<OrdinaryRecipe> recipesOut =
        computeRecipes(conn, *head, lines, articleCodes, codes, arforras, adagszam, result);
    writeRecipes(conn, *head, codes, recipesOut, adagszam, result);
    return result;
}

} // namespace colrecipes
