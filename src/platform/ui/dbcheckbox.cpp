/*
 * Shows one dataset field as a check mark and writes the user's click back. Record changes reach
 * showField() through the link; only clicked, which setChecked() does not emit, leads to a write,
 * so showing a row never changes it.
 */
#include "platform/ui/dbcheckbox.h"

namespace ui {

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), m_link(this) {
    connect(&m_link, &DataLink::recordChanged, this, &DBCheckBox::showField);
    connect(&m_link, &DataLink::stateChanged, this, [this] { setEnabled(m_link.canModify()); });
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::userClicked);
    setEnabled(false);
}

void DBCheckBox::bind(db::DataSet* dataSet, const QString& fieldName) {
    m_link.setFieldName(fieldName);
    m_link.setDataSet(dataSet);
}

void DBCheckBox::setValues(const QString& checked, const QString& unchecked) {
    m_checked = checked;
    m_unchecked = unchecked;
    showField();
}

void DBCheckBox::showField() {
    bool on = false;
    if (m_link.hasRow()) {
        const db::Field f = m_link.field();
        // Only the field's text is trimmed and case is ignored: " TRUE " matches "True". Any other
        // text, an empty one included, shows as unchecked.
        on = f.type() == db::FieldType::Boolean
                 ? f.asBoolean()
                 : f.asString().trimmed().compare(m_checked, Qt::CaseInsensitive) == 0;
    }
    setChecked(on);
}

void DBCheckBox::userClicked(bool checked) {
    const db::Field f = m_link.field();
    if (!f.isValid()) return;
    const QVariant v =
        f.type() == db::FieldType::Boolean ? QVariant(checked) : QVariant(checked ? m_checked : m_unchecked);
    // The click has already toggled the box, so a refused write must put the field's state back.
    if (!m_link.write(v)) showField();
}

} // namespace ui

#include "moc_dbcheckbox.cpp"
