#pragma once
// The split of a column recipe into ordinary recipes: every used column
// (01 to 10) becomes the recipe named by the head's RECKODnn, with the
// column's portion size and quantities, nutrients, allergens and prices from
// the articles (the shared recipe calculations).
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace colrecipes {

struct SplitResult {
    QStringList newCodes;        // codes given to columns that had none, column order
    QStringList writtenCodes;    // ordinary recipes written, column order
    QStringList problems;        // lines stored without article values (article missing)
    QStringList allergenNotices; // recipes whose lines carry more allergens than the head keeps
};

// Columns that have no recipe code and hold a quantity get the next free
// recipe codes (01 first); then every column with a code is written as that
// recipe: its lines are replaced, its head gets every value the split
// computes and keeps the rest (diet dish type, additives, delivery unit,
// sale price). A line whose article is missing is stored with its quantity
// and zero article values, and reported. Everything is computed before the
// first write; a waste percentage outside 0 to 100 or a full numbering
// refuses the split (articles::Refused) with nothing written. An unknown
// column recipe does nothing.
SplitResult splitColumnRecipe(db::Connection& conn, const QString& headCode, const QString& arforras);

} // namespace colrecipes
