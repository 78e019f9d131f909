/*
 * Holds rows in memory only: the row hooks write nowhere, so opening has nothing to fetch and at
 * most resolves the master link. The field list can change only while the table is closed and has
 * no rows.
 */
#include "platform/db/memtable.h"

namespace db {

MemTable::MemTable(QObject* parent) : DataSet(parent) {}

void MemTable::addField(const QString& name, FieldType type, int size) {
    if (isActive() || !m_rows.empty())
        throw DbError(QStringLiteral("A memóriatábla szerkezete nyitott állapotban nem módosítható."));
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = type == FieldType::String ? size : 0;
    m_dataDefs.push_back(d);
    setFieldDefs(m_dataDefs);
}

void MemTable::copyStructure(DataSet& other) {
    if (isActive() || !m_rows.empty())
        throw DbError(QStringLiteral("A memóriatábla szerkezete nyitott állapotban nem módosítható."));
    m_dataDefs.clear();
    for (const auto& f : other.fieldDefs())
        if (f.kind == FieldKind::Data) m_dataDefs.push_back(f);
    setFieldDefs(m_dataDefs);
}

void MemTable::doOpen() {
    if (m_master) resolveMasterLink();
}

void MemTable::emptyTable() {
    // An edit in progress is cancelled before its row is cleared away; a closed table has no view
    // to rebuild.
    if (isEditing()) cancel();
    clearRows();
    if (isActive()) {
        rebuildView(false);
        refilter();
    }
}

} // namespace db

#include "moc_memtable.cpp"
