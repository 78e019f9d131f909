// Repricing every recipe of a 500-recipe, ~8,000-line kitchen as the recipe
// browser's "Összes recept árszámítása" does (every head and line read once,
// the new values written with one statement per table), against one bare
// UPDATE ... JOIN pair that computes the same prices, in the same run. The
// data module's one-recipe routine, which the lists call per printed recipe,
// is timed beside them and gives the same prices.
#include "data/adat.h"
#include "fixtures/gen_recipes.h"
#include "fixtures/generator.h"
#include "master/recipe_tools.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>

namespace {

const int kRecipes = 500;
const int kArticles = 800;

// Every run prices from new purchase prices, so no update is a no-op.
void newPrices(db::Connection& c, int run) {
    c.exec(QStringLiteral("UPDATE cikktorzs SET BESZAR = ROUND(EGYSEGAR * (1 + MOD(id + ?, 7) / 100), 2)"),
           {run});
}

// The head prices, by code, to compare the two ways.
std::vector<double> headPrices(db::Connection& c) {
    const auto r = c.select(QStringLiteral("SELECT EGYSEGAR FROM receptfej ORDER BY KOD"));
    std::vector<double> out;
    for (size_t i = 0; i < r->rowCount(); ++i)
        out.push_back(r->value(i, 0).toDouble());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_recipes"));
    fixtures::KitchenSize size;
    size.articles = kArticles;
    size.recipes = 0;
    bench::kitchen(conn, size, 5);
    fixtures::RecipeSize recipeSize;
    recipeSize.recipes = kRecipes;
    const fixtures::RecipeCounts counts = fixtures::generateRecipes(conn, recipeSize, 5);

    QStringList codes;
    {
        const auto r = conn.select(QStringLiteral("SELECT KOD FROM receptfej ORDER BY KOD"));
        for (size_t i = 0; i < r->rowCount(); ++i)
            codes << r->value(i, 0).toString();
    }
    Tadat adat;
    int run = 0;
    auto priceAll = [&] {
        const auto articles = recipes::ArticleCatalog::load(conn);
        if (recipes::priceRecipes(conn, codes, recipes::PriceSource::PreCalculation, articles).priced !=
            counts.recipes)
            std::abort();
    };
    auto reprice = [&] {
        conn.exec(QStringLiteral("UPDATE recepttet t JOIN cikktorzs a ON a.KOD = t.CIKKSZAM "
                                 "SET t.EGYSEGAR = IFNULL(a.BESZAR, 0), "
                                 "t.ERTEK = IFNULL(t.KESZLET, 0) * IFNULL(a.BESZAR, 0)"));
        conn.exec(QStringLiteral("UPDATE receptfej h JOIN (SELECT t.KOD, SUM(t.EGYSEGAR * t.KESZLET) AS s "
                                 "FROM recepttet t JOIN cikktorzs a ON a.KOD = t.CIKKSZAM GROUP BY t.KOD) x "
                                 "ON x.KOD = h.KOD SET h.EGYSEGAR = x.s / h.ADAGSZAM WHERE h.ADAGSZAM <> 0"));
    };
    // In turns, each side after new purchase prices: a slow spell of the
    // machine falls on both sides alike.
    const auto [program, setBased] = bench::inTurns(priceAll, reprice, 5, [&] { newPrices(conn, ++run); });

    auto oneByOne = [&] {
        for (const QString& code : codes)
            if (!adat.recept_arkalkulacio(code).found) std::abort();
    };
    const double routine = bench::medianSeconds(
        [&] {
            newPrices(conn, ++run);
            oneByOne();
        },
        3);

    // The three ways give the same prices from the same purchase prices.
    newPrices(conn, ++run);
    priceAll();
    const std::vector<double> byProgram = headPrices(conn);
    conn.exec(QStringLiteral("UPDATE receptfej SET EGYSEGAR = 0"));
    oneByOne();
    const std::vector<double> byRoutine = headPrices(conn);
    conn.exec(QStringLiteral("UPDATE receptfej SET EGYSEGAR = 0"));
    reprice();
    const std::vector<double> bySet = headPrices(conn);
    if (byProgram.size() != bySet.size() || byRoutine.size() != bySet.size() ||
        int(bySet.size()) != counts.recipes)
        std::abort();
    for (size_t i = 0; i < bySet.size(); ++i) {
        const double tolerance = 1e-6 * std::max(1.0, std::fabs(bySet[i]));
        if (std::fabs(byProgram[i] - bySet[i]) > tolerance || std::fabs(byRoutine[i] - bySet[i]) > tolerance)
            std::abort();
    }

    bench::report("recipe_repricing", program, setBased, 3,
                  {QStringLiteral("recipes=%1").arg(counts.recipes),
                   QStringLiteral("lines=%1").arg(counts.lines),
                   QStringLiteral("one_by_one_s=%1").arg(routine, 0, 'f', 6),
                   QStringLiteral("per_recipe_us=%1").arg(routine / counts.recipes * 1e6, 0, 'f', 1)});
    conn.close();
    db::Server::stop();
    return 0;
}
