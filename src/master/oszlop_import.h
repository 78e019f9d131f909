#pragma once
// Bringing an ordinary recipe into the column of its age group in the
// column recipe being edited.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QString>
#include <QStringList>

namespace colrecipes {

// The column of an age-group text: its first two characters read as 01 to
// 10; 0 for anything else.
int ageGroupColumn(const QString& korcsoport);

struct ImportResult {
    bool imported = false;
    int column = 0;       // 1 to 10
    double scale = 1;     // factor applied to the recipe's quantities
    QStringList messages; // for the user, in order
};

// The recipe's head values go into the head (edited, not posted) and its
// column settings; each line's quantity goes into that column of the work row
// holding its article, else of the first empty row, else of a new row.
// A recipe whose age group is not a column 01 to 10 changes nothing and says
// so. When other columns already hold quantities for the head's portions, the
// recipe's quantities are scaled to those portions so the columns agree.
ImportResult importRecipe(db::Connection& conn, const QString& recipeCode, db::DataSet& head,
                          db::DataSet& work);

} // namespace colrecipes
