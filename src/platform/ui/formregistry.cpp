/*
 * Keeps one process-wide map from name to slot, through which forms are stored, fetched and
 * listed. Storing under a new name creates its slot; a plain lookup does not, so asking for an
 * unknown name gives null and leaves the map unchanged.
 */
#include "platform/ui/formregistry.h"

#include <map>

namespace registry {

namespace {
// A node map: the slots never move once made.
std::map<QString, FormSlot>& formSlots() {
    static std::map<QString, FormSlot> entries;
    return entries;
}
} // namespace

FormMissing::FormMissing(const QString& name)
    : std::runtime_error(QStringLiteral("Az ablak (%1) nem hozható létre.").arg(name).toStdString()) {}

FormSlot& formSlot(const QString& name) {
    return formSlots().try_emplace(name, name).first->second;
}

QObject* setForm(const QString& name, QObject* form) {
    formSlot(name).set(form);
    return form;
}

QObject* form(const QString& name) {
    auto it = formSlots().find(name);
    return it == formSlots().end() ? nullptr : it->second.get();
}

QStringList liveForms() {
    QStringList names;
    // Uses peek() because get() would run a pending maker or throw FormMissing.
    for (const auto& [name, slot] : formSlots())
        if (slot.peek()) names << name;
    return names;
}

} // namespace registry
