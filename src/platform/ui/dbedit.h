#pragma once
// Edit bound to a field. Typing writes the field at once (text fields; other
// types as soon as the text reads as a value, and with a message on leaving
// when it does not) and is limited to the column's width.
#include "platform/ui/datalink.h"

#include <QLineEdit>

namespace ui {

class DBEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit DBEdit(QWidget* parent = nullptr);
    DBEdit(db::DataSet* dataSet, const QString& fieldName, QWidget* parent = nullptr);

    DataLink& link() { return m_link; }
    void bind(db::DataSet* dataSet, const QString& fieldName);

  private:
    void showField();
    void updateState();
    void typed(const QString& text);
    void finish();

    DataLink m_link;
    bool m_dirty = false; // typed text that did not read as a value yet
};

} // namespace ui
