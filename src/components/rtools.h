#pragma once
// Free routines of the component library: locale separators, screen scaling,
// cursors, forms created once, menu items, progress bars, shell opening, list
// sort comparisons, folders and the one-word font code.
#include "components/tcolor.h"

#include <QFont>
#include <QKeySequence>
#include <QPointer>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QProgressBar;

namespace rlib {

// Regional formats are fixed Hungarian, whatever the machine's locale.
QChar LocaleDecimalSeparator();
QChar LocaleThousandSeparator();
// True when one of the program's named looks (a style sheet) is active.
bool StylesEnabled();
// "." becomes "," when the decimal separator is ","; "," becomes "." when it is ".".
QString NormalizeDecimalSeparator(const QString& text);

// Logical dots per inch of the primary screen (96 without a screen).
double ScreenPixelsPerInch();
// round(value x ppi / 96), halves to even.
int ScaleToScreen(int value);
int ScaleToScreen(int value, double ppi);
// The library's font height convention: negative = character height in pixels.
int FontHeight(const QFont& font, double ppi = 0);
void SetFontHeight(QFont& font, int height);
// Height of an 8-point font at the given resolution (-11 at 96 dpi, -14 at 120).
int DefaultFontHeight(double ppi);
void SetDefaultFontHeight(QFont& font);
void ScaleFontHeight(QFont& font, int numerator, int denominator);
// MulDiv: a x b / c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c);

// Cursor identifiers of the library.
inline constexpr int crDefault = 0, crHourGlass = -11, crSQLWait = -17;
int SetScreenCursor(int cursor); // returns the previous one
int SetHourGlassCursor();
int SetDefaultCursor();
int SetSQLWaitCursor();

// Forms created once: the variable is set by the creation; registered
// variables are listed until FreeFormOnce.
void registerCreatedForm(const void* variable);
void unregisterCreatedForm(const void* variable);
int createdFormsCount();
void clearCreatedFormsList(); // shut-down: forgets the list, frees no form

template <class F> bool CreateFormOnce(QPointer<F>& variable, bool registerIt) {
    if (variable) return false;
    const int previous = SetHourGlassCursor();
    variable = new F();
    if (registerIt) registerCreatedForm(&variable);
    SetScreenCursor(previous);
    return true;
}

template <class F> bool FreeFormOnce(QPointer<F>& variable) {
    if (!variable) return false;
    unregisterCreatedForm(&variable);
    delete variable.data();
    variable = nullptr;
    return true;
}

// The active window when there is one (owner of the library's dialogs).
QWidget* DialogOwner();

QAction* NewMenuItemEx(QObject* owner, const QString& caption, const QString& hint, QAction* action,
                       std::function<void()> onClick, int imageIndex, int tag, const QKeySequence& shortcut);
QAction* NewMenuItem(QObject* owner, const QString& caption, int tag, std::function<void()> onClick);
// Appends the memo command items; the handler receives the item's tag.
void AddMemoPopupItems(QMenu* menu, std::function<void(int tag)> onCommand);

void SetProgressBarPosition(QProgressBar* bar, int position, int maximum);

// Opens a file (or an allowed link) through the shell-open seam. Returns a
// result above 32 on success. On failure shows "Nem lehet megnyitni a fájlt
// "%s"." when showError is set, else throws ELibError with that text.
int ShellExecuteFile(const QString& file, const QString& parameters, const QString& directory,
                     bool showError);
int OpenFileInShell(const QString& file);

// Sort comparisons of list items (-1, 0, 1): blanks removed, empty items
// first, numbers read with the Hungarian rules (no number = -2147483648).
int CompareListItemsAsNumbers(const QStringList& list, int index1, int index2);
int CompareItemsAsNumbers(const QString& a, const QString& b);
// Empty items first; dates (optionally with a time) read as "yyyy.MM.dd.".
int CompareListItemsAsDates(const QStringList& list, int index1, int index2);
int CompareItemsAsDates(const QString& a, const QString& b);

// A standard folder of the desktop, ending in "/".
QString GetSpecialFolderPath(QStandardPaths::StandardLocation location);
// The executable's full path and folder (folder ends in "/", case kept).
QString GetExeFilePath();
QString GetExeFolder();
// Tests point the library at another executable path; empty restores.
void SetExeFilePathOverride(const QString& path);
QString AddTrailingSlash(const QString& path);

// Applies a one-word font code: "N", "B", "I", "U", a colour name ("Red"),
// "$hex" as a colour or a number as a point size.
void SetFontFromCode(QFont& font, TColor& color, const QString& code);

} // namespace rlib
