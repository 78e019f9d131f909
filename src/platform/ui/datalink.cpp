/*
 * Binds a control to one named field of a dataset. Dataset signals come in and leave as
 * recordChanged (show the value again) or stateChanged (check writability again); values go back
 * through write(), which opens the edit state when needed. The m_writing flag silences
 * recordChanged during the link's own changes, and each successful edit or write is reported to
 * TypedRow.
 */
#include "platform/ui/datalink.h"

#include "platform/ui/guarded.h"
#include "platform/ui/typedrow.h"

namespace ui {

DataLink::DataLink(QObject* parent) : QObject(parent), m_typed(new TypedRow(this)) {}

DataLink::~DataLink() {
    // The dataset may outlive the link, and its post check would then call into a dead control.
    if (m_ds) m_ds->removePostChecks(this);
}

void DataLink::detach() {
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    if (m_ds) m_ds->removePostChecks(this);
}

void DataLink::setPostCheck(std::function<void()> check) {
    m_postCheck = std::move(check);
    if (!m_ds) return;
    // Removing first makes the new check replace the old one; an empty function just switches
    // checking off.
    m_ds->removePostChecks(this);
    if (m_postCheck) m_ds->addPostCheck(this, m_postCheck);
}

void DataLink::setDataSet(db::DataSet* ds) {
    if (ds == m_ds) return;
    detach();
    m_ds = ds;
    // The check is kept in the link, so it follows from one dataset to the next.
    if (ds && m_postCheck) ds->addPostCheck(this, m_postCheck);
    if (ds) {
        m_connections << connect(ds, &db::DataSet::dataChanged, this, &DataLink::dataSetChanged)
                      << connect(ds, &db::DataSet::currentChanged, this, &DataLink::dataSetChanged)
                      << connect(ds, &db::DataSet::fieldChanged, this, &DataLink::fieldValueChanged)
                      << connect(ds, &db::DataSet::stateChanged, this, &DataLink::stateChanged)
                      << connect(ds, &QObject::destroyed, this, [this] {
                             // Qt clears the QPointer before it sends destroyed, so m_ds is null
                             // here and the controls find no dataset when they react.
                             detach();
                             emit stateChanged();
                             emit recordChanged();
                         });
    }
    emit stateChanged();
    emit recordChanged();
}

void DataLink::setFieldName(const QString& name) {
    m_fieldName = name;
    emit stateChanged();
    emit recordChanged();
}

db::Field DataLink::field() const {
    if (!m_ds || m_fieldName.isEmpty()) return db::Field();
    return m_ds->findField(m_fieldName);
}

bool DataLink::canModify() const {
    if (m_readOnly || !isActive()) return false;
    if (m_ds->isEmpty() && !m_ds->editInsertsWhenEmpty()) return false;
    const db::Field f = field();
    // Only fields of kind Data are written; calculated ones are refused even when not marked
    // read-only.
    return f.isValid() && !f.def().readOnly && f.def().kind == db::FieldKind::Data;
}

void DataLink::setReadOnly(bool on) {
    m_readOnly = on;
    emit stateChanged();
}

bool DataLink::edit() {
    if (!canModify()) return false;
    if (m_ds->isEditing()) {
        m_typed->typedInto(m_ds);
        return true;
    }
    // Entering edit state can make the dataset signal changes, which must not reset the control
    // while the user starts typing.
    m_writing = true;
    const bool ok = guarded([this] { m_ds->edit(); });
    m_writing = false;
    if (ok) m_typed->typedInto(m_ds);
    return ok && m_ds->isEditing();
}

bool DataLink::write(const QVariant& value, bool quiet) {
    if (!canModify()) return false;
    // The control already shows what it writes; echoes would move its cursor.
    m_writing = true;
    bool ok = false;
    auto doWrite = [&] {
        if (!m_ds->isEditing()) m_ds->edit();
        field().setValue(value);
        // Reached only when neither edit() nor setValue() threw, so a quiet failure still returns
        // false.
        ok = true;
    };
    if (quiet) {
        try {
            doWrite();
        } catch (const std::exception&) {
        }
    } else {
        guarded(doWrite);
    }
    m_writing = false;
    if (ok) m_typed->typedInto(m_ds);
    return ok;
}

void DataLink::dataSetChanged() {
    if (!m_writing) emit recordChanged();
    // Such a dataset's controls are writable only while it has rows.
    if (m_ds && !m_ds->editInsertsWhenEmpty()) emit stateChanged();
}

void DataLink::fieldValueChanged(int index) {
    if (m_writing) return;
    const db::Field f = field();
    // Calculated fields follow any field of the row.
    if (f.isValid() && (f.index() == index || f.def().kind != db::FieldKind::Data)) emit recordChanged();
}

} // namespace ui

#include "moc_datalink.cpp"
