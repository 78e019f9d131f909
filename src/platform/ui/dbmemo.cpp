#include "platform/ui/dbmemo.h"

namespace ui {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(this) {
    connect(&m_link, &DataLink::recordChanged, this, &DBMemo::showField);
    connect(&m_link, &DataLink::stateChanged, this, [this] { setReadOnly(!m_link.canModify()); });
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::typed);
    setReadOnly(true);
}

void DBMemo::bind(db::DataSet* dataSet, const QString& fieldName) {
    m_link.setFieldName(fieldName);
    m_link.setDataSet(dataSet);
}

void DBMemo::showField() {
    const QString text = m_link.hasRow() ? m_link.field().asString() : QString();
    if (text == toPlainText()) return;
    m_loading = true;
    setPlainText(text);
    m_loading = false;
}

void DBMemo::typed() {
    if (m_loading) return;
    // A paste of nothing or a change of format only leaves the text as the
    // field holds it: no edit begins (on an empty table no row is made).
    const QString text = toPlainText();
    if (text == (m_link.hasRow() ? m_link.field().asString() : QString())) return;
    m_link.write(text);
}

} // namespace ui

#include "moc_dbmemo.cpp"
