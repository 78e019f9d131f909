#pragma once
// Change of an article's unit of measure: the article, its stock and its
// quantities in every recipe and column recipe follow the new unit, and so
// does every stored row the stock is rebuilt and listed from.
#include "platform/db/connection.h"

#include <QString>

#include <functional>
#include <optional>

namespace articles {

// The factor typed by the user ("1000", "0,1"): new quantity = old quantity
// × factor. nullopt unless it is a number greater than zero.
std::optional<double> parseUnitFactor(const QString& text);

struct UnitChangeRequest {
    QString articleCode;
    QString newUnit;
    QString factorText;
};

struct UnitChangeResult {
    double factor = 1;
    int articles = 0; // article rows changed (one, unless the code is stored twice)
    int recipeLines = 0;
    int columnRecipeLines = 0;
    int stockRows = 0; // opening and closing stock, document, daily summary, inventory and journal rows
};

// Quantities (stock, control stock, minimum and maximum stock, issue unit,
// recipe and column-recipe quantities) are multiplied by the factor; values
// per unit (prices, nutrients, the gram weight of one unit, the unit prices
// carried on recipe lines) are divided by it, so values and nutrients of a
// quantity stay the same.
//
// The stock's own rows follow in the same locked, journaled step (a kill
// leaves every table in the old unit), whatever their month:
// the opening stock, the receipt, issue, daily summary and correction lines,
// the months' closing stock, the inventory sheet, and the price check's
// journal, faults and closing figures. Each keeps its value (quantity ×
// factor, unit price ÷ factor), so a stock regeneration or repricing after
// the change gives the stock and value it gave before, in the new unit.
//
// Lines are matched on the whole article code. Throws Refused, before
// anything is written, for an empty code or unit, a bad factor or an unknown
// article. progress receives each step's text.
UnitChangeResult changeArticleUnit(db::Connection& conn, const UnitChangeRequest& request,
                                   const std::function<void(const QString&)>& progress = {});

} // namespace articles
