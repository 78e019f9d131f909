#pragma once
// The texts the recipe sheet builds from a recipe head: the energy in kcal,
// the shelf-life sentence, the allergen line and the additive line.
#include <QHash>
#include <QString>
#include <QStringList>

namespace recipes {

// ENERGIA / 4.18 with two decimals, thousands grouped, right-aligned in nine
// characters ("   250,00").
QString kcalText(double energiaKj);

// "Minőségét megőrzi az elkészítéstől számított <T1> óra hosszáig.", with 3
// hours when T1 is 0 (the sheet's design text).
QString shelfLifeText(double t1);

// "Allergének: " and the short name of each allergen code in order, each
// followed by ","; a code is listed once, a code not in the allergen table
// prints "ism.", and the same name is not printed twice. Codes and names
// are matched by whole code.
QString allergenLine(const QStringList& codes, const QHash<QString, QString>& shortNames);
// Short names of the allergen table by whole code (see recipes::codeKey).
QHash<QString, QString> allergenShortNames(const QStringList& kods, const QStringList& rovidites);

// "Adalék anyagok: " and each non-empty additive code followed by ",", as stored.
QString additiveLine(const QStringList& codes);

} // namespace recipes
