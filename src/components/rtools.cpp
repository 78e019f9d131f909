/*
 * Free helpers for fonts, cursors, menus, shell opening, sorting and paths. Most work on their
 * arguments alone; three function-local statics hold the shared state: the list of created forms,
 * the last cursor identifier and the executable path override. None of them is locked, and the
 * widget and cursor helpers belong to the GUI thread. Font heights pass through FontHeight and
 * SetFontHeight, and the sort comparisons on list indexes hand over to those on texts.
 */
#include "components/rtools.h"

#include "components/liberror.h"
#include "components/rdlg.h"
#include "components/shellopen.h"
#include "platform/base/huformat.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>

#include <cmath>
#include <limits>

namespace rlib {

namespace {

// Holds the addresses of the QPointer variables, not of the forms. They are only compared, so the
// list owns no form, and a variable must be unregistered before it goes away.
QList<const void*>& createdForms() {
    static QList<const void*> list;
    return list;
}

int& currentCursor() {
    static int cursor = crDefault;
    return cursor;
}

QString& exeOverride() {
    static QString path;
    return path;
}

} // namespace

QChar LocaleDecimalSeparator() {
    return u',';
}
QChar LocaleThousandSeparator() {
    return u' ';
}

bool StylesEnabled() {
    return qApp && !qApp->styleSheet().isEmpty();
}

// Every point is changed, not just the last one: "1.234,5" becomes "1,234,5".
QString NormalizeDecimalSeparator(const QString& text) {
    QString out = text;
    if (LocaleDecimalSeparator() == u',')
        out.replace(u'.', u',');
    else if (LocaleDecimalSeparator() == u'.')
        out.replace(u',', u'.');
    return out;
}

double ScreenPixelsPerInch() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) return s->logicalDotsPerInch();
    return 96.0;
}

int ScaleToScreen(int value) {
    return ScaleToScreen(value, ScreenPixelsPerInch());
}
int ScaleToScreen(int value, double ppi) {
    // At 144 ppi a value of 3 gives 4.5 and so 4, while 5 gives 7.5 and so 8.
    return int(hu::roundHalfEven(value * ppi / 96.0));
}

int FontHeight(const QFont& font, double ppi) {
    if (ppi <= 0) ppi = ScreenPixelsPerInch();
    // pixelSize() is -1 for a font set in points, which then goes through the resolution: 8 points
    // at 96 ppi are 10.67 pixels, so -11. A font set in pixels ignores ppi.
    if (font.pixelSize() > 0) return -font.pixelSize();
    return -int(hu::roundHalfEven(font.pointSizeF() * ppi / 72.0));
}

void SetFontHeight(QFont& font, int height) {
    // The sign is dropped, and at least 1 is kept because QFont refuses a pixel size of 0. The
    // font is measured in pixels from here on, so its point size is lost.
    font.setPixelSize(std::max(1, std::abs(height)));
}

int DefaultFontHeight(double ppi) {
    return int(hu::roundHalfEven(ppi * -11.0 / 96.0));
}

void SetDefaultFontHeight(QFont& font) {
    SetFontHeight(font, DefaultFontHeight(ScreenPixelsPerInch()));
}

void ScaleFontHeight(QFont& font, int numerator, int denominator) {
    // A height of -11 scaled by 3/2 is -16.5, which MulDiv rounds to -17, giving 17 pixels. A zero
    // denominator yields -1 and so a font one pixel high.
    SetFontHeight(font, MulDiv(FontHeight(font), numerator, denominator));
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product is formed in floating point, so a x b may exceed the int range; the quotient
    // itself must still fit.
    const long double v = static_cast<long double>(a) * b / c;
    return int(std::llround(v));
}

// Returns the previous identifier so that nested users can put it back. If CreateFormOnce runs
// while the hourglass is already on, it gets crHourGlass back and restores that, and the outer
// wait cursor stays.
int SetScreenCursor(int cursor) {
    const int previous = currentCursor();
    if (cursor == previous) return previous;
    currentCursor() = cursor;
    if (!qApp) return previous;
    // Empties the whole override stack, including cursors pushed elsewhere, so at most one
    // override is left afterwards. An identifier without a branch below shows the normal cursor.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (cursor == crHourGlass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (cursor == crSQLWait)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    return previous;
}

int SetHourGlassCursor() {
    return SetScreenCursor(crHourGlass);
}
int SetDefaultCursor() {
    return SetScreenCursor(crDefault);
}
int SetSQLWaitCursor() {
    return SetScreenCursor(crSQLWait);
}

void registerCreatedForm(const void* variable) {
    if (!createdForms().contains(variable)) createdForms().append(variable);
}
void unregisterCreatedForm(const void* variable) {
    createdForms().removeAll(variable);
}
int createdFormsCount() {
    return int(createdForms().size());
}
void clearCreatedFormsList() {
    createdForms().clear();
}

QWidget* DialogOwner() {
    QWidget* w = QApplication::activeWindow();
    // An active popup or tool window gives null, since a dialog parented to one would be deleted
    // along with it.
    if (w && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) return w;
    return nullptr;
}

// The item belongs to owner. A caption of "-" makes a separator, and tag and imageIndex travel as
// dynamic properties. When both action and onClick are given, action is triggered first, because
// Qt calls slots in the order of connection.
QAction* NewMenuItemEx(QObject* owner, const QString& caption, const QString& hint, QAction* action,
                       std::function<void()> onClick, int imageIndex, int tag, const QKeySequence& shortcut) {
    auto* item = new QAction(caption, owner);
    if (caption == u"-") item->setSeparator(true);
    item->setToolTip(hint);
    item->setStatusTip(hint);
    item->setShortcut(shortcut);
    item->setProperty("tag", tag);
    item->setProperty("imageIndex", imageIndex);
    if (action) QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    // An empty std::function throws when called, so it is not connected at all. The lambda also
    // drops the checked flag that triggered() carries.
    if (onClick) QObject::connect(item, &QAction::triggered, item, [onClick] { onClick(); });
    return item;
}

QAction* NewMenuItem(QObject* owner, const QString& caption, int tag, std::function<void()> onClick) {
    return NewMenuItemEx(owner, caption, caption, nullptr, std::move(onClick), -1, tag, QKeySequence());
}

void AddMemoPopupItems(QMenu* menu, std::function<void(int tag)> onCommand) {
    struct Item {
        const char* caption;
        int tag;
        const char* shortcut;
    };
    static const Item items[] = {
        {"Undo", 1, ""},
        {"-", 0, ""},
        {"Kivágás", 2, ""},
        {"Másolás", 3, ""},
        {"Beilleszt", 4, ""},
        {"Delete", 5, ""},
        {"-", 0, ""},
        {"Select all", 10, "Ctrl+A"},
        {"-", 0, ""},
        {"Talál", 11, "Ctrl+F"},
        {"Találni következő", 12, "Ctrl+R"},
        {"Vált betűtípus", 13, ""},
    };
    for (const Item& it : items) {
        const QString caption = QString::fromUtf8(it.caption);
        const QKeySequence key(QString::fromLatin1(it.shortcut));
        // Items with a shortcut, here tags 10, 11 and 12, get an empty hint; the others repeat
        // their caption.
        const QString hint = key.isEmpty() ? caption : QString();
        const int tag = it.tag;
        std::function<void()> click;
        if (onCommand) click = [onCommand, tag] { onCommand(tag); };
        menu->addAction(NewMenuItemEx(menu, caption, hint, nullptr, click, -1, tag, key));
    }
}

void SetProgressBarPosition(QProgressBar* bar, int position, int maximum) {
    if (!bar) return;
    // The maximum must go first, because QProgressBar ignores a value outside its range. That is
    // also why the step past is left out when position is the maximum.
    if (bar->maximum() != maximum) bar->setMaximum(maximum);
    if (bar->value() != position) {
        // Stepping past and back forces an immediate repaint of animated bars.
        if (position + 1 <= bar->maximum()) bar->setValue(position + 1);
        bar->setValue(position);
    }
}

int ShellExecuteFile(const QString& file, const QString& /*parameters*/, const QString& directory,
                     bool showError) {
    QString target = file;
    if (!isAllowedLink(file) && !directory.isEmpty() && QFileInfo(file).isRelative())
        target = QDir(directory).filePath(file);
    const bool ok = isAllowedLink(target) ? shellOpenLink(target) : shellOpenFile(target);
    // Fixed numbers stand for the outcome: 42 lies above the success limit of 32, the 2 below lies
    // under it.
    if (ok) return 42;
    const QString msg = QString::fromUtf8("Nem lehet megnyitni a fájlt \"%1\".").arg(file);
    if (!showError) throw ELibError(msg);
    // A file name is data: shown as it stands.
    MsgDialog(4, 0, {MsgItem::plain(msg)}, true);
    return 2;
}

int OpenFileInShell(const QString& file) {
    return ShellExecuteFile(file, QString(), QString(), true);
}

// Blanks and no-break spaces go first because they group thousands: "1 250" must compare as 1250,
// above "900". A text of blanks alone counts as empty. Text that is no number sorts after the
// empty items and before ordinary numbers, and two such texts compare as equal.
int CompareItemsAsNumbers(const QString& a, const QString& b) {
    QString x = a, y = b;
    x.remove(u' ');
    y.remove(u' ');
    x.remove(QChar(0x00A0));
    y.remove(QChar(0x00A0));
    if (x.isEmpty() || y.isEmpty()) return x.isEmpty() == y.isEmpty() ? 0 : (x.isEmpty() ? -1 : 1);
    const double nx = hu::parseNumber(x).value_or(-2147483648.0);
    const double ny = hu::parseNumber(y).value_or(-2147483648.0);
    return nx < ny ? -1 : (nx > ny ? 1 : 0);
}

int CompareListItemsAsNumbers(const QStringList& list, int index1, int index2) {
    // QStringList::value gives an empty string for an index out of range, so such an item sorts
    // first instead of crashing.
    return CompareItemsAsNumbers(list.value(index1), list.value(index2));
}

namespace {
// Turns a text into days since hu::zeroDate() plus the time as a fraction of a day, so that one
// comparison covers both: a time of 6:00:00 adds 0.25. An unreadable date gives 0; an unreadable
// time is dropped and the date still counts.
double dateValue(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    const auto d = hu::parseDate(blank < 0 ? t : t.left(blank));
    if (!d) return 0;
    double v = hu::zeroDate().daysTo(*d);
    if (blank >= 0) {
        const QTime tm = QTime::fromString(t.mid(blank + 1).trimmed(), QStringLiteral("H:mm:ss"));
        if (tm.isValid()) v += tm.msecsSinceStartOfDay() / 86400000.0;
    }
    return v;
}
} // namespace

int CompareItemsAsDates(const QString& a, const QString& b) {
    // Emptiness is tested without trimming here, so a text of blanks goes on to dateValue.
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
    const double x = dateValue(a), y = dateValue(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareListItemsAsDates(const QStringList& list, int index1, int index2) {
    return CompareItemsAsDates(list.value(index1), list.value(index2));
}

QString GetSpecialFolderPath(QStandardPaths::StandardLocation location) {
    return AddTrailingSlash(QStandardPaths::writableLocation(location));
}

QString GetExeFilePath() {
    if (!exeOverride().isEmpty()) return exeOverride();
    // Needs an existing application object, unlike the override.
    return QCoreApplication::applicationFilePath();
}

QString GetExeFolder() {
    return AddTrailingSlash(QFileInfo(GetExeFilePath()).absolutePath());
}

void SetExeFilePathOverride(const QString& path) {
    exeOverride() = path;
}

QString AddTrailingSlash(const QString& path) {
    // An empty path stays empty; a slash would turn "no folder" into the root folder.
    if (path.isEmpty() || path.endsWith(u'/')) return path;
    return path + u'/';
}

// The codes are tried in order: style letters (capitals only), colour names in any case, then
// numbers. Styles add up over several calls until "N" clears them; "N" leaves colour and size
// alone.
void SetFontFromCode(QFont& font, TColor& color, const QString& code) {
    if (code == u"N") {
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        return;
    }
    if (code == u"B") return font.setBold(true);
    if (code == u"I") return font.setItalic(true);
    if (code == u"U") return font.setUnderline(true);
    if (const auto c = identToColor(QStringLiteral("cl") + code)) {
        color = *c;
        return;
    }
    bool ok = false;
    // Hex digits follow the TColor layout with red in the low byte, so "$0000FF" is red, while
    // "12" sets 12 points. A number that is unreadable, zero or negative changes nothing.
    const int v = code.startsWith(u'$') ? code.mid(1).toInt(&ok, 16) : code.toInt(&ok);
    if (!ok || v <= 0) return;
    if (code.startsWith(u'$'))
        color = TColor(v);
    else
        font.setPointSize(v);
}

} // namespace rlib
