#pragma once
// What the recipe editors do with a line's quantity: a line keeps it when
// its article is confirmed again, and a line left without one is asked
// about before it is dropped. (The typed code itself decides the article
// through articles::lookUpTypedCode, as in the stock line editors.)
#include <QString>

namespace recipes {

// Whether a line keeps the quantity it holds when an article is put into it:
// it has one, and the article is the one it had (its code confirmed again)
// or one counted in the line's unit. A new line starts at 0.
bool keepsQuantity(double quantity, const QString& previousCode, const QString& lineUnit,
                   const QString& articleCode, const QString& articleUnit);

// The question before a line left at quantity 0 is dropped; names the line
// by its article's name, or its code when it has no name.
QString zeroQuantityQuestion(const QString& name, const QString& code);

} // namespace recipes
