/*
 * Narrows, orders and searches the recipe heads: headPasses() tests one head through a callback
 * that reads its columns, headOrder() gives the sort fields, and typeAhead() moves to the first
 * match of a typed text.
 */
#include "master/recipe_filter.h"

#include "master/recipe_tools.h"

namespace recipes {

// Accented letters stay as they are: "ÁFA" becomes "Áfa", so "Á" and "á" do not match.
QString lowerAZ(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
    return out;
}

bool headPasses(const HeadFilter& f, const std::function<QString(const QString& column)>& value) {
    // The filters are ranked: an age group decides alone, then mszuro, and only without both do
    // the last two apply, together.
    if (!f.receptkorcsoport.isEmpty())
        return inAgeGroup(value(QStringLiteral("korcsoport")), f.receptkorcsoport);
    if (!f.mszuro.isEmpty()) return lowerAZ(value(f.column)).contains(lowerAZ(f.mszuro));
    bool pass = true;
    if (!f.korcsoportszuro.isEmpty())
        pass = lowerAZ(value(QStringLiteral("korcsoport"))).contains(lowerAZ(f.korcsoportszuro.left(2)));
    if (!f.kategoriaszuro.isEmpty())
        pass = (f.korcsoportszuro.isEmpty() || pass) &&
               lowerAZ(value(QStringLiteral("kategoria"))).contains(lowerAZ(f.kategoriaszuro.left(2)));
    return pass;
}

QString headOrder(const QString& receptindex) {
    if (receptindex == QLatin1String("nev")) return QStringLiteral("nev; korcsoport");
    if (receptindex == QLatin1String("katnev")) return QStringLiteral("kategoria; nev");
    if (receptindex == QLatin1String("kornev")) return QStringLiteral("korcsoport; nev");
    return QStringLiteral("kod");
}

Found typeAhead(db::DataSet& heads, QString& text, const QString& restoreOrder) {
    Found found = Found::Nothing;
    heads.setIndexFieldNames(QStringLiteral("kod"));
    if (text.size() <= 5 && heads.locate(QStringLiteral("kod"), text, db::kPrefixLookup)) {
        found = Found::Code;
    } else {
        heads.setIndexFieldNames(QStringLiteral("nev; korcsoport"));
        if (text.size() <= 10 && heads.locate(QStringLiteral("nev"), text, db::kPrefixLookup))
            found = Found::Name;
    }
    // Clearing the text lets the next letter start a new search.
    if (found == Found::Nothing) text.clear();
    // Reached on every path, so the search order does not stay behind in the grid.
    heads.setIndexFieldNames(restoreOrder);
    return found;
}

} // namespace recipes
