#pragma once
// The material need of planned menus (pre-calculation): every selected menu
// line is expanded into the lines of its recipe, and each recipe line's
// quantity is scaled from the recipe's own portions to the planned ones:
//
//     quantity = recipe line KESZLET / divisor x portions
//
// with divisor = the recipe head's ADAGSZAM and portions = the menu line's
// KESZLET. The lists differ in what a divisor or portions of 0 mean, in the
// price of the value and in whether they print the quantity net of waste:
// their variants are the table below. expand() reads the selected menu
// lines with their recipe head and lines in one query; the lists sum and
// print the result. Nothing here writes.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace precalc {

// ---- the rule

enum class ZeroDivisor {
    One,  // a recipe written for 0 portions counts as written for one
    Blank // the quantity is left empty (printed blank, valued 0)
};
enum class ZeroPortions {
    One,  // a menu line with 0 portions counts one portion
    AsIs, // ... adds nothing
    Blank // ... leaves the quantity empty
};
struct Rule {
    ZeroDivisor divisor = ZeroDivisor::One;
    ZeroPortions portions = ZeroPortions::AsIs;
};

// The quantity of a recipe line for the planned portions; nullopt where the
// rule leaves it empty.
std::optional<double> quantity(double recipeQuantity, double adagszam, double portions, Rule rule);
// The quantity net of waste: quantity x (100 - waste) / 100.
double netQuantity(double quantity, double wastePercent);

// ---- the variants of the lists

enum class Price {
    None,
    RecipeLine,  // the recipe line's EGYSEGAR
    ArticleLast, // the article's last purchase price UTBESZAR
    RecipeCost   // the recipe head's cost of one portion x portions
};

struct Variant {
    const char* form; // the list's form
    Rule rule;
    Price price = Price::None;
    bool net = false;     // prints the quantity net of waste beside it
    bool reprice = false; // the printed recipes are repriced first
};

// The variants of the day cut lists, cooking sheets, need summaries, the
// napikiadas need list and the need by day; later lists add their own.
namespace variants {
inline constexpr Variant cutListPrices{
    "Tnapikiadaslistaelokalk", {ZeroDivisor::Blank, ZeroPortions::AsIs}, Price::RecipeLine, false, true};
inline constexpr Variant cutSheet{"Tnapikiadaslistaelokalk_keszlet",
                                  {ZeroDivisor::Blank, ZeroPortions::AsIs},
                                  Price::RecipeLine,
                                  true,
                                  true};
inline constexpr Variant costCalculation{
    "Tnapikiadaslistaelokalk_klsg", {ZeroDivisor::One, ZeroPortions::AsIs}, Price::RecipeCost, false, true};
inline constexpr Variant cookingSheet{
    "Tfozesilap_nyom_teteles", {ZeroDivisor::Blank, ZeroPortions::Blank}, Price::RecipeLine, false, true};
inline constexpr Variant voucher{
    "Tnapikiadaslistaelokalk_ciksz", {ZeroDivisor::One, ZeroPortions::One}, Price::None, false, false};
inline constexpr Variant purchase{"Tnapikiadaslistaelokalk_szallito",
                                  {ZeroDivisor::One, ZeroPortions::One},
                                  Price::ArticleLast,
                                  false,
                                  false};
inline constexpr Variant needList{
    "Tnapikiadaslistacikkszam", {ZeroDivisor::One, ZeroPortions::AsIs}, Price::RecipeLine, false, false};
inline constexpr Variant needByDay{"Tnapikiadaslistaelokalk_naponta",
                                   {ZeroDivisor::One, ZeroPortions::AsIs},
                                   Price::ArticleLast,
                                   false,
                                   false};
} // namespace variants
// Every variant above, in this order.
const std::vector<Variant>& variantTable();

// ---- selections

// The meal text of the ticked meals: " Reggeli", " Tizórai", " Ebéd",
// " Uzsonna", " Vacsora", in this order.
QString mealList(bool reggeli, bool tizorai, bool ebed, bool uzsonna, bool vacsora);
// The meal key of a stored meal text: its five characters from the third,
// trailing blanks removed ("3 Ebéd " gives "Ebéd", "7 Utóvacsora " "Utóva").
QString mealKey(const QString& etknapszak);
// Whether a menu line of that meal text is taken: its key occurs in the meal
// text (an empty key never does).
bool takesMeal(const QString& mealList, const QString& etknapszak);

struct Selection {
    enum class Days {
        Window,  // from <= DATUM <= to
        DayKey,  // KOD (the day key) is the text of `from`
        HeadDate // the line's menu head (etlapok by KOD) is dated from..to
    };
    enum class WorkNumbers {
        All,
        Whole,     // MUNKASZAM is the code, whole (case and trailing blanks ignored)
        Range,     // from <= MUNKASZAM <= to, compared as plain texts
        FirstThree // the first three characters are those of the code
    };
    Days days = Days::Window;
    QDate from, to;
    WorkNumbers workNumbers = WorkNumbers::All;
    QString workNumber, workNumberTo;
    std::optional<QString> meals; // the ticked meals' text; none = every meal

    static Selection day(const QDate& day);
    static Selection range(const QDate& from, const QDate& to);
    // The lines stored under the day's key (KOD).
    static Selection dayKey(const QDate& day);
    // The lines whose menu head is dated that day.
    static Selection headDay(const QDate& day);
    // One work number; none (the picker cancelled) takes all.
    Selection& wholeWorkNumber(const QString& code);
    Selection& workNumberRange(const QString& from, const QString& to);
    Selection& firstThree(const QString& code);
    Selection& onlyMeals(const QString& mealList);

    // The condition on the menu lines `l` with its bound values.
    QString where(QVariantList& params) const;
};

// ---- the expansion

// One recipe line of a menu line, scaled to the planned portions.
struct NeedLine {
    qint64 id = 0;                  // recepttet id
    QString article;                // CIKKSZAM
    QString name;                   // the article's name as written in the recipe
    QString unit;                   // the recipe line's unit
    double recipeQuantity = 0;      // KESZLET, for ADAGSZAM portions
    double unitPrice = 0;           // the recipe line's EGYSEGAR
    double waste = 0;               // HULLADEK
    std::optional<double> quantity; // for the planned portions; empty where the rule says so
    double value = 0;               // quantity x the recipe line's price (0 when empty)
    double net = 0;                 // quantity net of waste (0 when empty)
};

// One selected menu line with its recipe.
struct MenuNeed {
    qint64 id = 0;
    QString dayKey;                         // KOD
    QDate date;                             // DATUM
    QString workNumber, meal, recipe, dish; // MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV
    double portions = 0;                    // KESZLET as planned
    double portionPrice = 0;                // EGYSEGAR of the menu line
    QString portionUnit;                    // MEGYSEG of the menu line
    qint64 headId = 0;                      // the first head of the recipe code; 0 = none
    QString recipeName;
    double adagszam = 0, recipeCost = 0, portionQuantity = 0; // ADAGSZAM, EGYSEGAR, ME_1ADAG
    QString recipeUnit, ageGroup;                             // MEGYSEG, KORCSOPORT
    std::vector<NeedLine> lines;                              // the recipe's lines, in their order
};

struct Expansion {
    std::vector<MenuNeed> menuLines; // in day-key and entry order
};

enum class Depth {
    WithRecipeLines,
    MenuLinesOnly // the heads, without recipe lines
};

// The selected menu lines, each with its recipe head and lines, quantities
// by the variant's rule. Recipes, articles and days match by whole key.
Expansion expand(db::Connection& conn, const Selection& selection, const Variant& variant,
                 Depth depth = Depth::WithRecipeLines);

// The distinct recipe codes of the selected menu lines, in order of first use.
QStringList recipeCodes(db::Connection& conn, const Selection& selection);
// Reprices each recipe once through the data module (Tadat::recept_arkalkulacio).
void reprice(const QStringList& recipeCodes);

// ---- problems found on the way (one message per run)

inline const QString kUnknownRecipe = QStringLiteral("ismeretlen,elveszett receptkód");
inline const QString kUnknownArticle = QStringLiteral("Ismeretlen,elveszett anyag a recepturában.");

class Problems {
  public:
    // A menu line whose recipe has no lines.
    void unknownRecipe(const MenuNeed& line);
    // A recipe line whose article is not in the article master.
    void unknownArticle(const NeedLine& recipeLine);
    // The recipe lines of the expansion whose articles are among `codes`.
    void unknownArticles(const Expansion& expansion, const QStringList& codes);
    bool isEmpty() const { return m_recipes.isEmpty() && m_articles.isEmpty(); }
    const QStringList& recipes() const { return m_recipes; }
    const QStringList& articles() const { return m_articles; }
    // The message: each heading with its cases under it; "" when none.
    QString text(const QString& recipeHeading = kUnknownRecipe) const;
    // Shows the message when there is one.
    void show(const QString& recipeHeading = kUnknownRecipe) const;

  private:
    QStringList m_recipes, m_articles;
};

} // namespace precalc
