/*
 * Ties a combo's text to a dataset field. Record changes come in through showField(), typing and
 * picks go out through userText(), and m_loading keeps text set by the former from being written
 * by the latter.
 */
#include "platform/ui/dbcombobox.h"

#include "platform/ui/columnlimit.h"

#include <QLineEdit>

namespace ui {

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), m_link(this) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(&m_link, &DataLink::recordChanged, this, &DBComboBox::showField);
    connect(&m_link, &DataLink::stateChanged, this, &DBComboBox::updateState);
    connect(this, &QComboBox::textActivated, this, &DBComboBox::userText);
    // This signal also fires for text set by code, so only a change made while the line edit has
    // the focus counts as typing.
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_loading && lineEdit() && lineEdit()->hasFocus()) userText(text);
    });
    updateState();
}

void DBComboBox::bind(db::DataSet* dataSet, const QString& fieldName) {
    m_link.setFieldName(fieldName);
    m_link.setDataSet(dataSet);
}

void DBComboBox::updateState() {
    const bool can = m_link.canModify();
    setEnabled(can || isEditable());
    if (QLineEdit* e = lineEdit()) {
        e->setReadOnly(!can);
        const db::Field f = m_link.field();
        limitToWidth(e, fieldWidth(f));
    }
}

void DBComboBox::showField() {
    updateState();
    const QString text = m_link.hasRow() ? m_link.field().asString() : QString();
    m_loading = true;
    if (isEditable()) {
        // setEditText() would move the text cursor to the end, so an equal text is left alone.
        if (currentText() != text) setEditText(text);
    } else {
        // A text that is not among the items gives -1, which leaves nothing selected.
        setCurrentIndex(findText(text));
    }
    m_loading = false;
}

void DBComboBox::userText(const QString& text) {
    if (m_loading) return;
    if (!m_link.write(text)) showField();
}

} // namespace ui

#include "moc_dbcombobox.cpp"
