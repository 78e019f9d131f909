#pragma once
// The rules of the code tables that need no window: the type-ahead search
// step, the two substring filters and the check of a code about to be stored.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QString>
#include <QVariant>

namespace coderules {

// How the type-ahead search of a code table looks for its text.
struct SearchRules {
    QString codeField = QStringLiteral("kod");
    QString nameField = QStringLiteral("nev"); // empty: the code only
    // Longest text searched in a column: -1 any, 0 the current row's value
    // (the guarded search), n a fixed count of characters.
    int codeLimit = -1;
    int nameLimit = -1;
    // A text longer than 5 characters is emptied after it was searched.
    bool resetAfterFive = true;
    // A found text leaves the table ordered by the column it was found in.
    bool keepFoundOrder = false;
};

enum class Found { Code, Name, Nothing };

// One search step over the text (the typed character already appended): the
// first row in code order whose code begins with the text (any case), else
// the first in name order whose name does. Nothing found empties the text and
// leaves the cursor. Afterwards the table is ordered by restoreOrder (unless
// the rules keep the found order).
Found searchStep(db::DataSet& table, QString& text, const SearchRules& rules, const QString& restoreOrder);

// Upper-cases only the letters a to z; accented letters keep their case.
QString upperAZ(const QString& text);

// The record filter: the value holds the filter text, both folded by
// upperAZ and the filter text trimmed. An empty filter text accepts every
// row; an empty (NULL) value is an empty text.
bool recordFilterAccepts(const QString& value, const QString& filterText);

// The flag filter: sets flagField on every row of the table to whether the
// text occurs in the column (case-sensitive; NULL reads as an empty text; an
// empty text is found nowhere). Only rows whose flag changes are written.
// The table's filter must be off. Returns the number of rows flagged.
int flagRows(db::DataSet& table, const QString& column, const QString& flagField, const QString& text);

// Why a code may not be stored in the table, or an empty text when it may:
// an empty code, or one that another row (not ownId) already holds, compared
// as keys are (any case, trailing blanks ignored).
QString codeRefusal(db::Connection& conn, const QString& table, const QString& keyField, const QString& code,
                    const QVariant& ownId = QVariant());

} // namespace coderules
