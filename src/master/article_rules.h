#pragma once
// What an article must have to be stored, and what still uses it when it is
// to be deleted.
#include "platform/db/connection.h"

#include <QString>

#include <optional>

namespace articles {

// A required field of the edit dialog left empty: the column and the message naming it.
struct MissingField {
    QString column; // "NEV", "MEGYSEG"
    QString message;
};
// The first required field that is empty (blanks do not count), or none.
std::optional<MissingField> missingRequiredField(const QString& nev, const QString& megyseg);

// Where an article is still used. Codes match as whole keys.
struct ArticleUse {
    int recipes = 0;       // recipes and column recipes with a line of it
    int recipeLines = 0;   // those lines
    int openDocuments = 0; // receipts, issues and corrections not yet closed
    bool any() const { return recipes > 0 || openDocuments > 0; }
};
ArticleUse articleUse(db::Connection& conn, const QString& kod);

// The question before deleting an article in use: its uses, then the question.
QString inUseQuestion(const ArticleUse& use, const QString& question);

} // namespace articles
