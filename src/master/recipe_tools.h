#pragma once
// The calculation and maintenance tools of the recipe browser, one recipe at
// a time, on the stored tables: the price of a recipe, its nutrients,
// allergens and prices, the sale price, numbering and deletion. Recipes and
// articles are found by their whole code. Every tool reads what it needs
// and computes the new values first, then writes them under a write lock;
// the calculations and the check of empty lines keep their writes whole by
// the journal (common/journal.h), so that a kill leaves the recipes as they
// were (the empty lines: deleted by the next start).
#include "master/recipe_calc.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace recipes {

// A line a tool could not calculate.
struct LineProblem {
    enum Kind { MissingArticle, BadWaste };
    Kind kind = MissingArticle;
    QString recipe, cikkszam, nev;
};

struct PriceOutcome {
    bool found = false;               // the recipe exists
    double unitPrice = 0;             // the head's cost of one portion afterwards
    std::vector<LineProblem> missing; // lines whose article is not in the article master
};

// "Egy recept árszámitása": each line's EGYSEGAR := the article's price under
// the source and ERTEK := KESZLET x price; the head's EGYSEGAR := the sum /
// ADAGSZAM (unchanged when ADAGSZAM is 0). A line whose article is missing is
// priced 0 and its name and the head's get the sign "(#) ". An unknown recipe
// changes nothing.
PriceOutcome priceRecipe(db::Connection& conn, const QString& kod, PriceSource source,
                         const ArticleCatalog& articles);

struct PricesOutcome {
    int priced = 0;                   // recipes found and priced
    std::vector<LineProblem> missing; // lines whose article is missing, recipe by recipe
};

// "Árak pontositása" of many recipes: for each code the result of
// priceRecipe, with every head and line read once and the new values written
// by one statement per table.
PricesOutcome priceRecipes(db::Connection& conn, const QStringList& codes, PriceSource source,
                           const ArticleCatalog& articles);

struct RecalcOutcome {
    bool found = false;
    std::vector<LineProblem> problems; // skipped lines, in line order
    QString nev;                       // the head's name
    QStringList allergens;             // every distinct allergen code of the lines, also past the head's nine
    bool allergensOverflow() const { return allergens.size() > kAllergenPlaces; }
};

// "Tápanyag értékek, és a recept alergén anyagainak pontosítása": each line
// with a known article and a valid waste percentage gets its nutrients
// (after waste), the waste percentage applied, the article's allergens and
// its price and value; the head gets the per-portion sums (divided by 1 when
// ADAGSZAM is 0), the cost of one portion and the collected allergens.
// Other lines are left as they are and add nothing.
RecalcOutcome recalcRecipe(db::Connection& conn, const QString& kod, PriceSource source,
                           const ArticleCatalog& articles);
// The same for many recipes, an outcome for each code in order: each
// computed first (progress gets its index), then every one written at once.
std::vector<RecalcOutcome> recalcRecipes(db::Connection& conn, const QStringList& codes, PriceSource source,
                                         const ArticleCatalog& articles,
                                         const std::function<void(int)>& progress = {});

// "Eladási ár kiszámítása" for one recipe: the head's ELADAR := its cost of
// one portion with the margin, rounded (see salePrice). False for an unknown recipe.
bool setSalePrice(db::Connection& conn, const QString& kod, int marginPercent);
// The same for each code, written at once; the recipes found.
int setSalePrices(db::Connection& conn, const QStringList& codes, int marginPercent);

// The code of a new recipe: the highest numeric code + 1, five digits.
// Throws articles::Refused when the codes are used up.
QString nextRecipeCode(db::Connection& conn);

// The menu lines that name the recipe (whole code).
int menuLinesUsing(db::Connection& conn, const QString& kod);

// Deletes every stored line of the recipe code; returns how many.
int deleteRecipeLines(db::Connection& conn, const QString& kod);
// Deletes one head row and every line of its code.
void deleteRecipe(db::Connection& conn, qint64 headId, const QString& kod);
// A head row to delete.
struct HeadRef {
    qint64 id = 0;
    QString kod;
};
// Deletes the head rows and every line of their codes, with one look-up for all lines.
void deleteRecipes(db::Connection& conn, const std::vector<HeadRef>& heads);

// The empty-line check: deletes the lines without a recipe code. Returns the
// number of lines visited (all lines) and deleted.
struct OrphanCheck {
    int visited = 0;
    int deleted = 0;
};
OrphanCheck deleteLinesWithoutRecipe(db::Connection& conn);

// The code of a column recipe whose name begins with the name (any case),
// or an empty text.
QString columnRecipeWithName(db::Connection& conn, const QString& nev);

// The age-group code of a head's age-group text: the text an age group
// gives it is its code (two characters at most), a blank and its name
// ("01 Bölcsőde", "2 Óvoda"), so the code ends at the first blank.
QString ageGroupCode(const QString& korcsoport);
// Whether a head's age-group text belongs to the age group with the code,
// compared as the age-group table holds the code (letter case counts).
bool inAgeGroup(const QString& korcsoport, const QString& ageGroupCode);

// The text a head takes from the age group of the code (code, a blank and
// the name, as a pick gives it); none when the table has no such code.
std::optional<QString> ageGroupText(db::Connection& conn, const QString& code);
// Why a head may not keep its age-group text: a code the age-group table
// does not hold, named; empty when it may (an empty text has no age group).
QString ageGroupRefusal(db::Connection& conn, const QString& korcsoport);

} // namespace recipes
