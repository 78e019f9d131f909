#pragma once
// The whole key of a code (article, recipe, work number, document, place):
// letter case and trailing blanks do not count, so "abc " and "ABC" are one
// code while "AB" never finds "ABC". Leading blanks and accents count: " 1"
// is not "1", "Á" is not "A". Every hash, set and map of codes keys by it.
#include <QString>

namespace codes {

QString codeKey(const QString& code);

// The key of a code written with blanks on either side (allergen codes as a
// recipe lists them, " 7" and "7 " alike): codeKey with leading blanks dropped too.
QString trimmedCodeKey(const QString& code);

} // namespace codes
