#pragma once
// How the recipe browser narrows and searches its heads: the head filter
// (the shared age-group filter, the category and age-group filters and the
// substring filter) and the type-ahead search of its grids.
#include "platform/db/dataset.h"

#include <QString>

#include <functional>

namespace recipes {

struct HeadFilter {
    QString receptkorcsoport; // the program-wide age-group filter (two characters)
    QString mszuro;           // substring text
    QString column;           // column of the substring filter: "nev", "kod", "korcsoport", "kategoria"
    QString korcsoportszuro;  // shown value of the age-group filter ("03 Alsó tag.")
    QString kategoriaszuro;   // shown value of the category filter
};

// Lower-cases only the letters A to Z; accented capitals stay as they are.
QString lowerAZ(const QString& text);

// Whether a head passes: with the shared age-group filter set, exactly when
// its KORCSOPORT begins with it (letter case counts); else the substring
// filter when it has text, else the age-group and category filters (the
// first two characters of each occur in the head's column), else every head.
bool headPasses(const HeadFilter& filter, const std::function<QString(const QString& column)>& value);

// The order of the heads for an ordering name ("kod", "nev", "katnev", "kornev").
QString headOrder(const QString& receptindex);

enum class Found { Code, Name, Nothing };
// One type-ahead step over the text: the first head in code order whose code
// begins with it (any case) while it has at most 5 characters, else the first
// in name order whose name does while it has at most 10. Nothing found empties
// the text. The heads are then ordered by restoreOrder.
Found typeAhead(db::DataSet& heads, QString& text, const QString& restoreOrder);

} // namespace recipes
