#pragma once
// Memo bound to a text field; typing writes the field at once.
#include "platform/ui/datalink.h"

#include <QPlainTextEdit>

namespace ui {

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit DBMemo(QWidget* parent = nullptr);
    DataLink& link() { return m_link; }
    void bind(db::DataSet* dataSet, const QString& fieldName);

  private:
    void showField();
    void typed();

    DataLink m_link;
    bool m_loading = false;
};

} // namespace ui
