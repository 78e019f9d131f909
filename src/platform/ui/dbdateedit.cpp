/*
 * Ties the date edit to a dataset field. Record changes come in through showField(), and
 * dateEdited, which setDate() does not emit, carries the user's changes to the link.
 */
#include "platform/ui/dbdateedit.h"

namespace ui {

DBDateEdit::DBDateEdit(QWidget* parent) : DateEdit(parent), m_link(this) {
    connect(&m_link, &DataLink::recordChanged, this, &DBDateEdit::showField);
    connect(&m_link, &DataLink::stateChanged, this, [this] { setReadOnly(!m_link.canModify()); });
    connect(this, &DateEdit::dateEdited, this, &DBDateEdit::edited);
    // A row is never posted while the edit holds a date it could not write.
    m_link.setPostCheck([this] {
        // The typed text is checked, because date() still returns the last good date while the
        // text is wrong.
        const QString problem = inputProblem();
        if (problem.isEmpty()) return;
        refocus();
        throw db::DbError(problem);
    });
    setReadOnly(true);
}

void DBDateEdit::bind(db::DataSet* dataSet, const QString& fieldName) {
    m_link.setFieldName(fieldName);
    m_link.setDataSet(dataSet);
}

void DBDateEdit::showField() {
    const db::Field f = m_link.field();
    setDate(m_link.hasRow() && !f.isNull() ? f.asDate() : QDate());
}

void DBDateEdit::edited(const QDate& date) {
    // An emptied edit is written as an invalid QVariant, not as a QVariant holding a null date.
    if (!m_link.write(date.isValid() ? QVariant(date) : QVariant())) showField();
}

} // namespace ui

#include "moc_dbdateedit.cpp"
