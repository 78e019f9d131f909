// Master-detail in the cursor layer: a detail dataset shows the rows whose
// link fields equal the master's current values and follows its cursor.
#include "platform/db/dataset.h"

#include "platform/db/dataset_p.h"

namespace db {

void DataSet::setMasterSource(DataSet* master, const QString& masterFields, const QString& detailFields) {
    if (m_master) {
        disconnect(m_masterConn);
        disconnect(m_masterDestroyed);
    }
    m_master = master;
    m_masterFields = masterFields;
    // Without detail fields, the link fields have the same names in both datasets.
    m_detailFields = detailFields.isEmpty() ? masterFields : detailFields;
    m_masterFieldIdx.clear();
    m_detailFieldIdx.clear();
    m_masterValues.clear();
    if (!master) {
        if (isActive()) masterChanged();
        return;
    }
    auto follow = [this] {
        QVariantList vals = currentMasterValues();
        // Moving between master rows with equal link values, say both 7, keeps the detail's view
        // and cursor.
        if (vals == m_masterValues && isActive()) return;
        masterChanged();
    };
    m_masterConn = connect(master, &DataSet::currentChanged, this, follow);
    connect(master, &DataSet::dataChanged, this, follow);
    // Clears the pointer so that neither the destructor nor currentMasterValues() reaches a
    // destroyed master.
    m_masterDestroyed = connect(master, &QObject::destroyed, this, [this] { m_master = nullptr; });
    if (isActive()) masterChanged();
}

QVariantList DataSet::currentMasterValues() {
    QVariantList vals;
    // The empty list stands for "no master row"; passesMaster() then hides every row once the
    // detail fields are resolved.
    if (!m_master || !m_master->isActive() || m_master->isEmpty()) return vals;
    for (const QString& name : splitFields(m_masterFields))
        vals << m_master->field(name).value();
    return vals;
}

void DataSet::resolveMasterLink() {
    m_masterValues = currentMasterValues();
    m_detailFieldIdx = m_fields.empty() ? std::vector<int>() : resolveFields(m_detailFields);
}

void DataSet::masterChanged() {
    if (!isActive()) return;
    // A pending edit is posted while m_masterValues still holds the old master row's values; the
    // link is re-read only afterwards.
    if (isEditing()) checkBrowseMode();
    resolveMasterLink();
    viewFromFirst();
}

bool DataSet::passesMaster(const Row& r) const {
    if (!m_master || m_detailFieldIdx.empty()) return true;
    if (m_masterValues.isEmpty()) return false;
    for (size_t i = 0; i < m_detailFieldIdx.size(); ++i) {
        // Fields pair up by position; a detail field without a counterpart gets a null value here
        // and so matches nothing.
        const QVariant mv = m_masterValues.value(int(i));
        const QVariant dv = rowData(r, m_detailFieldIdx[i]);
        // NULL equals nothing, not even another NULL.
        if (mv.isNull() || dv.isNull()) return false;
        // Both sides are turned into key text by the detail field's type, so a differing type in
        // the master does not by itself prevent a match.
        if (detail::keyText(dv, m_fields[m_detailFieldIdx[i]].type, true, true) !=
            detail::keyText(mv, m_fields[m_detailFieldIdx[i]].type, true, true))
            return false;
    }
    return true;
}

} // namespace db
