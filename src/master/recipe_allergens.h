#pragma once
// A recipe's allergens as prints show them. The head keeps nine codes
// (ALER1-ALER9); a recipe whose lines carry more fills them all, and the
// rest is read from its lines, so that no print shows fewer allergens than
// the lines carry. Menu prints and the recipe sheet read them through here.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace recipes {

// The distinct allergen codes of each recipe's lines, by whole code, in
// line order (entry order, then ALER1-ALER9), keyed by codeKey() of the
// recipe code. Recipes without lines are left out.
QHash<QString, QStringList> lineAllergenCodes(db::Connection& conn, const QStringList& recipeCodes);

// Whether the codes read from a head fill all its places (so more may exist).
bool headIsFull(const QStringList& headCodes);

// Completes allergen lists read from recipe heads: a list that fills the
// head's places gets the further codes its recipe's lines carry, in line
// order; other lists stay as they are. Each pair is a recipe code and the
// list read from its head; several lists may name the same recipe. The
// lines are read once, for the full heads only.
void completeFromLines(db::Connection& conn, const std::vector<std::pair<QString, QStringList*>>& lists);

// What saving a recipe says when its lines carry more allergens than its head keeps.
QString overflowNotice(const QString& kod, const QString& nev, const QStringList& codes);

} // namespace recipes
