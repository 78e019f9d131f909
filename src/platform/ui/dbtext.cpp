/*
 * Keeps a label in step with one field: recordChanged from the DataLink sets the text again, and
 * without a row it is blank.
 */
#include "platform/ui/dbtext.h"

namespace ui {

DBText::DBText(QWidget* parent) : QLabel(parent), m_link(this) {
    setTextFormat(Qt::PlainText);
    connect(&m_link, &DataLink::recordChanged, this, &DBText::showField);
}

void DBText::bind(db::DataSet* dataSet, const QString& fieldName) {
    m_link.setFieldName(fieldName);
    m_link.setDataSet(dataSet);
}

void DBText::showField() {
    setText(m_link.hasRow() ? m_link.field().displayText() : QString());
}

} // namespace ui

#include "moc_dbtext.cpp"
