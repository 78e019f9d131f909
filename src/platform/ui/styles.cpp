/*
 * Switches the whole application between named looks. Each look is a row of kLooks; applyStyle
 * finds the row, sets the Qt style, the palette and the tooltip palette in that order, and records
 * the name. The plain row has no colours and leads back to the style the application had before
 * the first switch.
 */
#include "platform/ui/styles.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace ui {

namespace {

// One row of the table of looks. The rows are filled by position, so the order of the fields here
// and of the strings in kLooks must stay the same.
struct Look {
    const char* name;
    // Colours as "#rrggbb"; a look without colours is the desktop's own.
    const char* window;
    const char* windowText;
    const char* base;
    const char* alternateBase;
    const char* button;
    const char* highlight;
    const char* highlightedText;
    const char* disabledText;
    const char* link;
};

constexpr const char* kPlain = "Windows";

// The order here is the order of styleNames(). A coloured look needs all nine colours: applyStyle
// tests only the window colour to tell it from the plain one, and paletteOf then uses every field.
const Look kLooks[] = {
    {kPlain, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Emerald Light Slate", "#e8edef", "#1f2d33", "#ffffff", "#eef4f2", "#d9e2e5", "#138a5e", "#ffffff",
     "#8a979c", "#0f7a52"},
    {"Silver Light", "#eeeeee", "#202020", "#ffffff", "#f4f4f4", "#e0e0e0", "#3b6ea5", "#ffffff", "#9a9a9a",
     "#2a5d94"},
    {"Ocean Blue", "#e3edf6", "#14263a", "#ffffff", "#eef4fa", "#d2e1ef", "#1565c0", "#ffffff", "#8796a6",
     "#0d4f9e"},
    {"Graphite Dark", "#2b2f33", "#e4e6e8", "#1e2125", "#262a2e", "#3a3f44", "#2d8cf0", "#ffffff", "#7b8288",
     "#6cb4ff"},
};

QString g_active = QString::fromLatin1(kPlain);
QString g_desktopStyle; // the style the application started with

const Look* findLook(const QString& name) {
    // Letter case and blanks around the name do not matter: " ocean blue " finds "Ocean Blue".
    for (const Look& l : kLooks)
        if (name.trimmed().compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

QPalette paletteOf(const Look& l) {
    const QColor window(l.window), text(l.windowText), base(l.base), button(l.button);
    // This constructor works out the roles that are not set below, such as the light and dark
    // shades of button edges, from the button and window colours.
    QPalette p(button, window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(l.alternateBase));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(l.highlight));
    p.setColor(QPalette::HighlightedText, QColor(l.highlightedText));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(l.disabledText));
    p.setColor(QPalette::Link, QColor(l.link));
    // setColor without a group writes to every group, so the disabled shades must come after the
    // general colours or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(l.disabledText));
    return p;
}

} // namespace

QString defaultStyleName() {
    return QStringLiteral("Emerald Light Slate");
}

QStringList styleNames() {
    QStringList names;
    for (const Look& l : kLooks)
        names << QString::fromLatin1(l.name);
    return names;
}

QString activeStyleName() {
    return g_active;
}

bool applyStyle(const QString& name) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const Look* look = findLook(name);
    if (!app || !look) return false;
    // Remembered once, before the first setStyle; after a coloured look style() would name Fusion,
    // and the way back to the desktop's style would be lost.
    if (g_desktopStyle.isEmpty()) g_desktopStyle = QApplication::style()->name();
    const bool plain = !look->window;
    QStyle* style = QStyleFactory::create(plain ? g_desktopStyle : QStringLiteral("Fusion"));
    // The look in force is still untouched here, so a style that cannot be created changes nothing
    // on screen.
    if (!style) return false;
    // The application takes ownership of the style object; the pointer stays good for
    // standardPalette() below.
    QApplication::setStyle(style);
    QApplication::setPalette(plain ? style->standardPalette() : paletteOf(*look));
    // Palette only: an application style sheet would make every widget's
    // creation several times slower. Grid titles take the button colour.
    QToolTip::setPalette(QApplication::palette());
    // Stores the table's spelling and not the caller's, so activeStyleName() equals an entry of
    // styleNames().
    g_active = QString::fromLatin1(look->name);
    return true;
}

} // namespace ui
