#pragma once
// The menu lines of one work number over a window of days, as every weekly
// menu print reads them: the day of the week, the meal code, the dish name,
// the recipe head's allergen codes and the nutrients per portion. The lines
// are narrowed by the server (window and work number) and read with their
// recipe heads, matched by whole code, in one statement. Nothing is written.
#include "common/code_key.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace menuprint {

class AllergenNames;

// ---- meals

inline constexpr int kMealCount = 8;
// The shared meal text without its trailing blanks ("3 Ebéd"); "" outside 1–8.
QString mealLabel(int meal);
// The meal code of a stored meal text: its first character as a digit; a
// blank text is breakfast (1); any other first character gives -1.
int mealCode(const QString& etknapszak);

// ---- energy and salt

// kcal of a kJ value (the one divisor of every report).
inline double kcalOf(double kj) {
    return kj / 4.18;
}
// Salt in grams: the salt column plus the salt equivalent of the sodium (mg).
inline double saltOf(double so, double natriumMg) {
    return so + natriumMg * 2.5 / 1000;
}

// ---- selection

enum class WorkNumberMatch {
    Prefix3,  // the first three characters of both, blank-padded ("1" selects "1", not "10")
    WholeCode // the whole trimmed code
};
enum class LineOrder {
    DateId,    // DATUM, id
    DateMealId // DATUM, ETKNAPSZAK, id
};

struct WeekRequest {
    QDate from, to; // both days included
    QString workNumber;
    WorkNumberMatch match = WorkNumberMatch::Prefix3;
    LineOrder order = LineOrder::DateId;
    // The recipe head's portion (ME_1ADAG, MEGYSEG) with the line; without
    // it the heads' other columns come from their index alone.
    bool portions = true;
};

// The work-number code in the week picker's box ("ABC Óvoda"): the text
// before its first blank.
QString workNumberOfBox(const QString& boxText);
// The name of a work number found by its code (the list frame's look-up);
// "" when there is none.
QString workNumberName(const QString& code);
// The name of the work number whose whole code is `code` (case and trailing
// blanks aside; the first row in table order); "" when there is none.
QString workNumberNameByWholeCode(db::Connection& conn, const QString& code);
// Whether the work-number table holds the code (whole, case and trailing blanks ignored).
bool workNumberExists(db::Connection& conn, const QString& code);

// ---- lines

struct MenuLine {
    qint64 id = 0;
    QDate date;
    int day = 0;        // weekday of the date: Monday 1 … Sunday 7
    int meal = 0;       // mealCode() of the stored meal text
    QString mealText;   // ETKNAPSZAK as stored
    QString workNumber; // MUNKASZAM
    QString recipeCode; // RECEPTKOD
    QString storedName; // the name stored with the line (NEV)
    bool recipeFound = false;
    QString recipeName;        // the recipe head's NEV, 40 characters, when found
    QStringList allergens;     // the head's ALER1… up to the first empty code
    QStringList allergenCodes; // every code of the head's ALER1 … ALER9 that is not empty, in order
    // (a full head's lists go on with the codes its lines add: recipes::completeFromLines)
    double portionAmount = 0; // the head's ME_1ADAG: the quantity of one portion
    QString portionUnit;      // the head's MEGYSEG
    double portions = 0;      // KESZLET
    // Per portion, as stored with the line; salt includes the sodium's.
    double energia = 0, zsir = 0, koleszteri = 0, feherje = 0, szenhidrat = 0, cukor = 0, so = 0,
           teleZsir = 0, tranZsir = 0, kalcium = 0, natrium = 0;

    bool validMeal() const { return meal >= 1 && meal <= kMealCount; }
    double kcal() const { return kcalOf(energia); }
    // The recipe's name, or the stored name when the recipe is missing.
    QString dishName() const { return recipeFound ? recipeName : storedName; }
};

// Reads the lines of the request in its order. Throws db::DbError when the
// tables cannot be read.
std::vector<MenuLine> gatherWeek(db::Connection& conn, const WeekRequest& request);

struct RecipeHead {
    QString kod, nev; // nev cut to 40 characters
    QStringList allergens;
    QStringList allergenCodes; // every code of ALER1 … ALER9 that is not empty, in order
    // (a full head's lists go on with the codes its lines add: recipes::completeFromLines)
};
// Recipe heads by whole code (case and trailing blanks ignored; the first
// row in table order wins), keyed by codeKey().
QHash<QString, RecipeHead> loadRecipeHeads(db::Connection& conn, const QStringList& codes);
using codes::codeKey;

// ---- what a print could not print as stored

// Collects the cases of one print and shows them in one warning: lines of
// an unknown meal, missing recipes, unknown allergen codes, and whatever a
// print adds itself. Each case is named once.
class GatherWarnings {
  public:
    // A line the print uses or leaves out for its meal: an unknown meal is
    // named (the line is not printed); otherwise a missing recipe and
    // allergen codes that `names` does not know.
    void noteLine(const MenuLine& line, const AllergenNames& names);
    // A line printed with no allergens at all: a missing recipe is named
    // (under kMissingRecipeName).
    void noteMissingRecipe(const MenuLine& line);
    // A case under a heading of the print's own.
    void add(const QString& heading, const QString& item);

    // A line as the warnings name it: its day, meal text and dish.
    static QString lineText(const MenuLine& line);
    // The recipe code and the dish name.
    static QString recipeText(const MenuLine& line);

    bool isEmpty() const { return m_sections.empty(); }
    QStringList items(const QString& heading) const;
    QString text() const;
    // One warning through the modal seam, when there is anything to say.
    void show() const;

    static const QString kBadMeal, kMissingRecipe, kUnknownAllergen, kMissingRecipeName;

  private:
    struct Section {
        QString heading;
        QStringList items;
    };
    std::vector<Section> m_sections;
};

} // namespace menuprint
