#include "platform/ui/dbedit.h"

#include "platform/ui/columnlimit.h"

#include <QTimer>

namespace ui {

namespace {
bool isText(db::FieldType t) {
    return t == db::FieldType::String || t == db::FieldType::Memo;
}
} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link(this) {
    connect(&m_link, &DataLink::recordChanged, this, &DBEdit::showField);
    connect(&m_link, &DataLink::stateChanged, this, &DBEdit::updateState);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::typed);
    connect(this, &QLineEdit::editingFinished, this, &DBEdit::finish);
    updateState();
}

DBEdit::DBEdit(db::DataSet* dataSet, const QString& fieldName, QWidget* parent) : DBEdit(parent) {
    bind(dataSet, fieldName);
}

void DBEdit::bind(db::DataSet* dataSet, const QString& fieldName) {
    m_link.setFieldName(fieldName);
    m_link.setDataSet(dataSet);
}

void DBEdit::updateState() {
    const db::Field f = m_link.field();
    limitToWidth(this, fieldWidth(f));
    setReadOnly(!m_link.canModify());
}

void DBEdit::showField() {
    m_dirty = false;
    updateState();
    const QString text = m_link.hasRow() ? m_link.field().asString() : QString();
    if (text != this->text()) setText(text);
}

void DBEdit::typed(const QString& text) {
    const db::Field f = m_link.field();
    if (!f.isValid()) return;
    if (isText(f.type())) {
        m_link.write(text);
        return;
    }
    // A number or date half typed does not read yet; it is written once it does.
    m_dirty = !m_link.write(text, true);
    if (m_dirty) m_link.edit();
}

void DBEdit::finish() {
    if (m_dirty && !m_link.write(text())) {
        // The field keeps its last good value; show it again, and take the
        // focus back once the message is gone, so that the next keys land
        // here and not in whatever control the focus had moved on to.
        showField();
        QTimer::singleShot(0, this, [this] {
            if (!isVisible()) return;
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return;
    }
    m_dirty = false;
    // Numbers and dates show in their own format once typed.
    if (m_link.hasRow() && !isText(m_link.field().type())) showField();
}

} // namespace ui

#include "moc_dbedit.cpp"
