#pragma once
// The browsers' type-ahead: one step over the search edit, the registers'
// and documents' search on the head code with its grid keys, the search box,
// and the guarded search of the partner and article browsers (that keeps the
// order of the column where the text was found).
#include "master/code_rules.h"
#include "platform/db/dataset.h"

#include <QChar>
#include <QString>

#include <functional>

class QBoxLayout;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QWidget;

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

// One step of that search from the search edit: the character typed
// (upper-cased; a null character adds nothing).
bool headCodeStep(QLineEdit& edit, db::DataSet& heads, QChar typed = QChar());

// A key in the heads grid of a menu register or a document browser: Esc or
// Enter runs `close`; a printable character typed without Ctrl or Alt is a
// step of the search. Whether the key was one of them.
bool headGridKey(QKeyEvent& e, QLineEdit& edit, db::DataSet& heads, const std::function<void()>& close);

// A browser's search box, put into `row`: the caption, then the search edit
// `betuk` of `width` pixels in a frame named `frameName`, whose border is
// white while the edit has the focus and silver otherwise.
struct SearchBox {
    QFrame* frame;
    QLineEdit* edit;
};
SearchBox searchBox(QWidget* owner, QBoxLayout& row, const QString& caption, const QString& frameName,
                    int width);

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
