/*
 * Keeps the start-set factories, the menu and button handlers and the start checks in three
 * program-wide containers. Subsystems add to them first; the shell then looks entries up by name
 * or runs them, with handlers and checks called through ui::guarded.
 */
#include "common/registry.h"

#include "platform/ui/guarded.h"

#include <QHash>

#include <vector>

namespace registry {

namespace {
QHash<QString, Factory>& forms() {
    // Created on first use, so registration from another file's static initialiser finds it ready.
    static QHash<QString, Factory> f;
    return f;
}
QHash<QString, Launcher>& launchers() {
    static QHash<QString, Launcher> l;
    return l;
}
std::vector<Launcher>& startChecks() {
    static std::vector<Launcher> c;
    return c;
}
} // namespace

void addStartCheck(Launcher check) {
    startChecks().push_back(std::move(check));
}

void runStartChecks() {
    for (const Launcher& check : startChecks())
        ui::guarded(check);
}

void addStartForm(const QString& name, Factory create) {
    forms().insert(name, std::move(create));
}
Factory startForm(const QString& name) {
    // An unknown name gives an empty Factory, which must be tested before it is called.
    return forms().value(name);
}
QStringList startFormNames() {
    QStringList names = forms().keys();
    names.sort();
    return names;
}

void addLauncher(const QString& handler, Launcher run) {
    launchers().insert(handler, std::move(run));
}
bool hasLauncher(const QString& handler) {
    return launchers().contains(handler);
}

bool runLauncher(const QString& handler) {
    auto it = launchers().constFind(handler);
    if (it == launchers().constEnd()) return false;
    // Runs a copy, so a handler that registers others cannot disturb the function being executed.
    const Launcher run = *it;
    ui::guarded(run);
    return true;
}

} // namespace registry
