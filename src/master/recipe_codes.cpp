/*
 * Decides whether a line's quantity survives putting an article into it, and words the question
 * for a line left at 0.
 */
#include "master/recipe_codes.h"

#include "master/recipe_calc.h"
#include "platform/ui/modal.h"

namespace recipes {

bool keepsQuantity(double quantity, const QString& previousCode, const QString& lineUnit,
                   const QString& articleCode, const QString& articleUnit) {
    if (quantity == 0) return false;
    if (!codeKey(previousCode).isEmpty() && codeKey(previousCode) == codeKey(articleCode)) return true;
    // Blanks and letter case do not count, but two empty units are no match: the quantity would
    // have no known measure.
    return !lineUnit.trimmed().isEmpty() &&
           lineUnit.trimmed().compare(articleUnit.trimmed(), Qt::CaseInsensitive) == 0;
}

QString zeroQuantityQuestion(const QString& name, const QString& code) {
    const QString line = name.trimmed().isEmpty() ? code.trimmed() : name.trimmed();
    return QStringLiteral("A(z) %1 sor mennyisége 0: törli?").arg(line);
}

} // namespace recipes
