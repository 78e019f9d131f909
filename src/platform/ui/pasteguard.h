#pragma once
// Qt 6.4's text control reads the first format of the mime data it pastes
// without looking whether there is one. An X clipboard without an owner (a
// new session, or the program that copied has ended) offers mime data with no
// formats, so a paste into any memo ended the program. One filter on the
// application, set up as the library meets the application object, makes such
// a paste do nothing, whatever its road: the paste keys, the middle button's
// selection, a drop, the context menu's paste. Single-line fields take the
// same road, so a selection there is not replaced by nothing either.
#include <QClipboard>
#include <QString>

#include <optional>

class QEvent;
class QMimeData;
class QObject;

namespace ui {

// Mime data that a paste may be handed: there is some and it has a format.
bool pastable(const QMimeData* data);
// Whether the clipboard (or the selection) offers anything to paste.
bool clipboardHasData(QClipboard::Mode mode = QClipboard::Clipboard);
// The clipboard's text; none when it offers no text at all (nothing to paste),
// an empty text when an empty text was copied.
std::optional<QString> clipboardText(QClipboard::Mode mode = QClipboard::Clipboard);

// The filter's decision: true when the event would paste mime data without
// formats into a text field (the event is then dropped). Before a context
// menu's item is chosen, its paste item is disabled when there is nothing to
// paste.
bool refusesPaste(QObject* receiver, QEvent* event);

// Puts the filter on the application once; runs by itself when the
// application object is made.
void installPasteGuard();
bool pasteGuardInstalled();

} // namespace ui
