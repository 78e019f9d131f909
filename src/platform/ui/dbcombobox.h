#pragma once
// Text combo bound to a field: the items are offers, any typed text is
// written as well (a non-editable combo writes only its items).
#include "platform/ui/datalink.h"

#include <QComboBox>

namespace ui {

class DBComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DBComboBox(QWidget* parent = nullptr);
    DataLink& link() { return m_link; }
    void bind(db::DataSet* dataSet, const QString& fieldName);

  private:
    void showField();
    void updateState();
    void userText(const QString& text);

    DataLink m_link;
    bool m_loading = false;
};

} // namespace ui
