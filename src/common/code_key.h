#pragma once
// The whole key of a code (article, recipe, work number): letter case and
// trailing blanks do not count, so "abc " and "ABC" are one code while "AB"
// never finds "ABC".
#include <QString>

namespace codes {

QString codeKey(const QString& code);

} // namespace codes
