#pragma once
// The program's named looks (a Qt style, a palette and a small style sheet),
// chosen by name at start and from the main window's style chooser.
#include <QString>
#include <QStringList>

namespace ui {

// "Emerald Light Slate", the look the program starts with.
QString defaultStyleName();
// Every look that applyStyle accepts, the plain desktop look "Windows" first.
QStringList styleNames();
// Applies a look by name (any case). An unknown name, or no widget
// application, keeps the current look and returns false.
bool applyStyle(const QString& name);
// The name of the look in force ("Windows" until another is applied).
QString activeStyleName();

} // namespace ui
