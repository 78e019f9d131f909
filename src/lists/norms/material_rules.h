#pragma once
// The rules the material-group lists share: the portion divisor, grams of a
// quantity by its unit, waste, the money value of a line, the material group
// of an article (by whole key) and the age groups read from a work number's
// name. The rules are plain computations; the catalogues load the articles,
// the material groups and the work-number names once per run.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace norms {

// ---- the rules

// A recipe or an issue written for 0 portions counts as written for one.
double portionDivisor(double adagszam);

// Grams in one unit of a unit text, compared lower-cased as a whole: "dkg" 10,
// "kg" 1000, "dl" 100, "l" 1000; nothing for any other text.
std::optional<double> gramFactor(const QString& unit);

struct ArticleFacts {
    QString fokszam; // material-group code
    double szam = 0; // grams in one unit; 0 = not given
    double hulladek = 0;
    QString megyseg; // stock unit
    double beszar = 0, egysegar = 0;
};

// Grams of a quantity in the line's unit: by the article's SZAM when given,
// else by the unit's gram factor; any other unit counts as grams.
double grams(double quantity, const QString& unit, const ArticleFacts& article);
// The grams net of the article's waste.
double afterWaste(double grams, const ArticleFacts& article);
// Grams in one stock unit of the article: SZAM when given, else the factor
// of its stock unit ("g" counts one); nothing when the unit has none.
std::optional<double> gramsPerStockUnit(const ArticleFacts& article);
// The money value of net grams: grams x price / grams in one stock unit,
// price = BESZAR, else EGYSEGAR. Nothing when the stock unit has no gram
// factor: such a line is skipped and listed, never divided by 0.
std::optional<double> value(double netGrams, const ArticleFacts& article);

// ---- age groups

// The printed accumulator columns of the material-group table, in the order
// of their tokens: "0-3", "3-6", "7-10", "11-14", "15-18", "19-60", "60f".
inline constexpr int kAgeColumns = 7;
struct AgeColumn {
    const char* token;
    const char* column; // anyagcsoportok
};
const std::array<AgeColumn, kAgeColumns>& ageColumns();
// The columns whose token occurs in the name (case-sensitive); empty when none.
std::vector<int> ageColumnsOf(const QString& workNumberName);
// Every accumulator column, the printed ones first and then those only reset.
QStringList accumulatorColumns();

// ---- catalogues (whole keys: case and trailing blanks ignored)

class Articles {
  public:
    explicit Articles(db::Connection& conn);
    // The first article of the code; nothing when there is none.
    const ArticleFacts* find(const QString& code) const;

  private:
    QHash<QString, ArticleFacts> m_byCode;
};

struct MaterialGroup {
    qint64 id = 0;
    QString kod, nev;
};

// The material groups in KOD order; a code's first row takes its lines.
class MaterialGroups {
  public:
    explicit MaterialGroups(db::Connection& conn);
    const std::vector<MaterialGroup>& rows() const { return m_rows; }
    // The row index of the group with the code; -1 when none.
    int indexOf(const QString& fokszam) const;

  private:
    std::vector<MaterialGroup> m_rows;
    QHash<QString, int> m_index;
};

} // namespace norms
