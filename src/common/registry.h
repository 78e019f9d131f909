#pragma once
// Where each subsystem makes its forms known to the shell: the start-set
// forms by the name they are reached by, and the menu and button handlers
// by handler name. A menu item or button whose handler is not registered is
// shown disabled. The live forms themselves are kept by name in
// platform/ui/formregistry.h (each form's header declares its FormRef).
#include "platform/ui/formregistry.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace registry {

using Factory = std::function<QObject*()>;
using Launcher = std::function<void()>;

// A form of the start set: creates and returns it; the start stores it in
// the registry under the name, to be made when first asked for.
void addStartForm(const QString& name, Factory create);
// The same under the name its reference declares (the name is written once,
// in the form's header); without a factory the form is made with `new T`.
template <class T> void addStartForm(const FormRef<T>& ref, Factory create) {
    addStartForm(ref.name(), std::move(create));
}
template <class T> void addStartForm(const FormRef<T>& ref) {
    addStartForm(ref.name(), [] { return new T; });
}
Factory startForm(const QString& name);
// The names of the start-set forms registered, sorted.
QStringList startFormNames();

void addLauncher(const QString& handler, Launcher run);
bool hasLauncher(const QString& handler);
// Runs a handler; errors are shown to the user. Returns false when unknown.
bool runLauncher(const QString& handler);

// Checks run once at start, after the start set was created and before the
// main window shows (an unfinished posting repaired, for example).
void addStartCheck(Launcher check);
void runStartChecks();

} // namespace registry
