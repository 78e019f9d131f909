#pragma once
// The main window's menu tree and launch buttons, declared as data: each
// item and button names the handler it runs through the registry. An item or
// button whose handler is not registered is shown disabled; an item without
// a handler does nothing (the menu keeps a few such items).
#include <QKeySequence>
#include <QString>

#include <vector>

namespace mainmenu {

struct Item {
    QString caption;            // "-": a separator
    QString handler;            // registry handler; empty: no action
    QString shortcut;           // "Ctrl+E", "Alt+B", "Esc"
    std::vector<Item> children; // a submenu when not empty
    bool isSeparator() const { return caption == QLatin1String("-"); }
    bool isSubmenu() const { return !children.empty(); }
};

// The top items in their order: index 11 is "Prog", hidden at start.
const std::vector<Item>& tree();

// A launch button of the main window: its object name, caption, handler and
// the framed group it sits in (0-3 the columns, 4 the bottom row).
struct Button {
    QString name;
    QString caption;
    QString handler;
    int group;
};
const std::vector<Button>& buttons();

// Every handler the tree and the buttons name, once each.
std::vector<QString> handlers();

// The key of an item's shortcut ("Esc" included); empty without one.
QKeySequence shortcutKey(const Item& item);
// Alt + the letter after a caption's "&"; empty without one.
QKeySequence mnemonicKey(const QString& caption);
// A caption as the main window shows it: a mnemonic whose key a menu
// shortcut already takes is dropped (the shortcut acts on that key), so
// that no key on the window stands for two commands.
QString shownCaption(const QString& caption);

} // namespace mainmenu
