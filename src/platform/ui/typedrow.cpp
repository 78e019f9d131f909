/*
 * Remembers the one dataset that typed values went into, and drops it with its signal connection
 * once a state change finds it no longer in edit.
 */
#include "platform/ui/typedrow.h"

namespace ui {

TypedRow::TypedRow(QObject* control) : QObject(control) {}

void TypedRow::typedInto(db::DataSet* ds) {
    if (!ds || !ds->isEditing()) return;
    if (ds == m_ds) return;
    forget();
    m_ds = ds;
    m_state = connect(ds, &db::DataSet::stateChanged, this, [this] {
        if (m_ds && !m_ds->isEditing()) forget();
    });
}

db::DataSet* TypedRow::pending() const {
    return m_ds && m_ds->isEditing() ? m_ds.data() : nullptr;
}

void TypedRow::forget() {
    disconnect(m_state);
    m_ds = nullptr;
}

} // namespace ui

#include "moc_typedrow.cpp"
