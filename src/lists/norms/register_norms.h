#pragma once
// The launchers of the material-group, norm and headcount lists and editors.
#include <QString>

#include <optional>

namespace norms {

// A whole number typed into a dialog: empty gives emptyValue; a text that
// is not a whole number (or is negative) gives a message naming what and
// nothing, and the list is not made.
std::optional<int> typedWholeNumber(const QString& text, int emptyValue, const QString& what);

} // namespace norms

void registerNormListsForms();
