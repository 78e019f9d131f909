/*
 * Shows one field as radio buttons and writes the user's choice back through the DataLink. Button
 * ids are item indexes: showField() finds the item whose value matches the field's text, and
 * clicked() writes the value of the clicked id. Captions and values may be set in either order, as
 * each setter runs showField() again.
 */
#include "platform/ui/dbradiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent), m_link(this) {
    m_group = new QButtonGroup(this);
    m_box = new QVBoxLayout(this);
    connect(&m_link, &DataLink::recordChanged, this, &DBRadioGroup::showField);
    connect(&m_link, &DataLink::stateChanged, this, [this] {
        for (QAbstractButton* b : m_group->buttons())
            b->setEnabled(m_link.canModify());
    });
    // idClicked comes from clicks only, so the setChecked() in showField() does not write the
    // field back.
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::clicked);
}

void DBRadioGroup::bind(db::DataSet* dataSet, const QString& fieldName) {
    m_link.setFieldName(fieldName);
    m_link.setDataSet(dataSet);
}

void DBRadioGroup::setItems(const QStringList& captions) {
    // buttons() returns a copy, so the loop holds while each deleted button leaves the group and
    // layout.
    for (QAbstractButton* b : m_group->buttons())
        delete b;
    m_captions = captions;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        b->setEnabled(m_link.canModify());
        m_group->addButton(b, i);
        m_box->addWidget(b);
    }
    showField();
}

void DBRadioGroup::setValues(const QStringList& values) {
    m_values = values;
    showField();
}

QString DBRadioGroup::valueOf(int index) const {
    // With captions A, B, C and values 1, 2, index 2 falls back to C.
    return index < m_values.size() ? m_values[index] : m_captions.value(index);
}

int DBRadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void DBRadioGroup::showField() {
    int index = -1;
    if (m_link.hasRow()) {
        const QString text = m_link.field().asString().trimmed();
        for (int i = 0; i < m_captions.size() && index < 0; ++i)
            if (valueOf(i).trimmed().compare(text, Qt::CaseInsensitive) == 0) index = i;
    }
    if (QAbstractButton* b = m_group->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* on = m_group->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for a
        // moment.
        m_group->setExclusive(false);
        on->setChecked(false);
        m_group->setExclusive(true);
    }
}

void DBRadioGroup::clicked(int index) {
    if (m_link.write(valueOf(index)))
        emit itemChanged(index);
    else
        showField();
}

} // namespace ui

#include "moc_dbradiogroup.cpp"
