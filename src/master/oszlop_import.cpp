/*
 * Copies a stored recipe into one column of the recipe being edited in the data sets head and
 * work. importRecipe makes both of its refusals, recipe not found and age group without a column,
 * before it touches either data set. It then settles the scale, fills the head and places each
 * line in the row that rowFor picks. Work rows are posted one by one, whereas the head is left in
 * edit state for the caller.
 */
#include "master/oszlop_import.h"

#include "master/oszlop_lines.h"
#include "platform/base/huformat.h"

namespace colrecipes {

namespace {

struct RecipeLine {
    QString cikkszam, nev, megyseg;
    double keszlet = 0, hulladek = 0;
};

// Position (1-based) of the row that takes the article, 0 when a row must be added.
int rowFor(db::DataSet& work, const QString& article) {
    // One pass answers both questions: a matching article wins at once, even behind an empty row,
    // and the first empty row is only the fallback. With the codes "A1", "", "B2" the article B2
    // gives 3 and C3 gives 2. The scan moves the cursor.
    int firstEmpty = 0;
    int n = 0;
    for (work.first(); !work.eof(); work.next()) {
        ++n;
        const QString code = work.field(QStringLiteral("CIKKSZAM")).asString();
        if (hu::sameKey(code, article)) return n;
        if (firstEmpty == 0 && code.trimmed().isEmpty()) firstEmpty = n;
    }
    return firstEmpty;
}

// The target column is left out, so bringing a recipe into the only filled column again still lets
// that recipe set the head's portions.
bool otherColumnsFilled(db::DataSet& work, int column) {
    for (work.first(); !work.eof(); work.next())
        for (int nn = 1; nn <= kColumns; ++nn)
            if (nn != column && work.field(quantityField(nn)).asFloat() != 0) return true;
    return false;
}

} // namespace

int ageGroupColumn(const QString& korcsoport) {
    const QString code = korcsoport.left(2);
    // The size is tested first, as at(1) needs two characters. "03 x" gives 3, while "3", "00" and
    // "11" give 0.
    if (code.size() != 2 || !code.at(0).isDigit() || !code.at(1).isDigit()) return 0;
    const int nn = code.toInt();
    return nn >= 1 && nn <= kColumns ? nn : 0;
}

ImportResult importRecipe(db::Connection& conn, const QString& recipeCode, db::DataSet& head,
                          db::DataSet& work) {
    ImportResult result;
    const auto heads =
        conn.select(QStringLiteral("SELECT KOD, NEV, ME_1ADAG, MEGYSEG, ADAGSZAM, KATEGORIA, T1, "
                                   "INFORMACIO, KORCSOPORT, ORV_ETTIP FROM receptfej "
                                   "WHERE KOD = ? ORDER BY id"),
                    {recipeCode});
    size_t h = 0;
    // The SQL match is not taken as final: the first row by id that also passes hu::sameKey is
    // used.
    while (h < heads->rowCount() && !hu::sameKey(heads->value(h, 0).toString(), recipeCode))
        ++h;
    if (h == heads->rowCount()) {
        result.messages << QStringLiteral("A(z) %1 kódú recept nem található.").arg(recipeCode.trimmed());
        return result;
    }
    auto text = [&](int c) { return heads->value(h, c).toString(); };
    auto number = [&](int c) { return heads->value(h, c).toDouble(); };
    const QString korcsoport = text(8);
    const int col = ageGroupColumn(korcsoport);
    if (col == 0) {
        result.messages << QStringLiteral("A recept korcsoportja (\"%1\") nem a 01-10 oszlopok egyike, "
                                          "a recept beemelése elmaradt.")
                               .arg(korcsoport.trimmed());
        return result;
    }
    result.column = col;

    // The lines are collected before any editing starts, so a query that throws here leaves head
    // and work as they were.
    std::vector<RecipeLine> lines;
    const auto rows = conn.select(QStringLiteral("SELECT KOD, CIKKSZAM, NEV, MEGYSEG, KESZLET, HULLADEK "
                                                 "FROM recepttet WHERE KOD = ? ORDER BY id"),
                                  {recipeCode});
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        if (!hu::sameKey(rows->value(r, 0).toString(), recipeCode)) continue;
        lines.push_back({rows->value(r, 1).toString(), rows->value(r, 2).toString(),
                         rows->value(r, 3).toString(), rows->value(r, 4).toDouble(),
                         rows->value(r, 5).toDouble()});
    }

    work.checkBrowseMode();
    const double headPortions = head.field(QStringLiteral("ADAGSZAM")).asFloat();
    const double recipePortions = number(4);
    // Testing both counts for zero also rules out a division by zero. With 100 portions in the
    // head, 50 in the recipe and another column filled, the scale is 2 and a quantity of 3 becomes
    // 6. Otherwise the scale stays 1 and the head takes the recipe's ADAGSZAM.
    const bool keepPortions = headPortions != 0 && recipePortions != 0 && headPortions != recipePortions &&
                              otherColumnsFilled(work, col);
    if (keepPortions) result.scale = headPortions / recipePortions;

    if (!head.isEditing()) head.edit();
    head.field(QStringLiteral("NEV")).setAsString(text(1));
    head.field(QStringLiteral("ME_1ADAG")).setAsFloat(number(2));
    head.field(QStringLiteral("MEGYSEG")).setAsString(text(3));
    if (!keepPortions) head.field(QStringLiteral("ADAGSZAM")).setValue(heads->value(h, 4));
    head.field(QStringLiteral("KATEGORIA")).setAsString(text(5));
    head.field(QStringLiteral("T1")).setAsFloat(number(6));
    head.field(QStringLiteral("INFORMACIO")).setAsString(text(7));
    head.field(recipeCodeField(col)).setAsString(text(0));
    const QString diet = text(9).trimmed();
    head.field(dietField(col)).setAsString(diet.isEmpty() ? QStringLiteral("00 Általános.") : diet);
    head.field(portionField(col)).setAsFloat(number(2));

    const QString headCode = head.field(QStringLiteral("KOD")).asString();
    work.disableControls();
    for (const RecipeLine& line : lines) {
        // Searched anew for each line, because a row filled by an earlier line no longer counts as
        // empty.
        const int pos = rowFor(work, line.cikkszam);
        if (pos == 0) {
            // More articles than rows: the table grows rather than lose a line.
            const int n = work.recordCount();
            work.append();
            // n was read before the append, so after 20 rows the new one gets 21.
            work.field(QStringLiteral("ssz")).setAsInteger(n + 1);
        } else {
            work.setRecNo(pos);
            work.edit();
        }
        work.field(QStringLiteral("KOD")).setAsString(headCode);
        // A non-zero KESZLET marks the row as in use; with 0, writeLines would skip it and
        // dropEmptyRows would delete it. The recipe's own quantity goes into the column's field
        // below.
        work.field(QStringLiteral("KESZLET")).setAsFloat(1);
        work.field(QStringLiteral("CIKKSZAM")).setAsString(line.cikkszam);
        work.field(QStringLiteral("NEV")).setAsString(line.nev);
        work.field(QStringLiteral("MEGYSEG")).setAsString(line.megyseg);
        work.field(quantityField(col)).setAsFloat(line.keszlet * result.scale);
        // A zero is not written, so a value already in the row survives.
        if (line.hulladek != 0) work.field(QStringLiteral("HULLADEK")).setAsFloat(line.hulladek);
        work.post();
    }
    work.enableControls();
    work.first();
    result.imported = true;
    if (keepPortions)
        result.messages << QStringLiteral("A recept %1 adagra szól, a mennyiségek %2 adagra átszámítva.")
                               .arg(hu::number(recipePortions), hu::number(headPortions));
    return result;
}

} // namespace colrecipes
