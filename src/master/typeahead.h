#pragma once
// The browsers' type-ahead: one step over the search edit, the registers'
// and documents' search on the head code, and the guarded search of the
// partner and article browsers (that keeps the order of the column where
// the text was found).
#include "master/code_rules.h"
#include "platform/db/dataset.h"

#include <QChar>
#include <QString>

#include <functional>

class QLineEdit;

namespace typeahead {

// One step of a browser's type-ahead: the character typed (a null character
// adds nothing) appended to the search edit's text, looked for by `find`,
// which may change the text (empty it when nothing was found), and the text
// put back into the edit. False when nothing was found.
bool step(QLineEdit& edit, QChar typed, const std::function<bool(QString& text)>& find);

// The search of the menu registers and the document browsers: the first
// head whose code begins with the text, in the current order with the
// shared look-up options; nothing found, or a text over eight characters,
// empties the text.
bool headCode(db::DataSet& heads, QString& text);

} // namespace typeahead

namespace articles {

// Same outcome as coderules::searchStep with the guarded rules that keep the
// found order (rows, cursor, order and text), without its re-ordering on
// every character: whether a column holds a row beginning with the text does
// not depend on the order, so the table is ordered by a column only once a
// match there is known, and not at all when it already is. Re-ordering a
// large table and rebuilding its look-up index is what a keystroke costs.
coderules::Found guardedTypeAhead(db::DataSet& table, QString& text, const QString& codeField,
                                  const QString& nameField, const QString& restoreOrder);

} // namespace articles
