#pragma once
// Label showing a field's display text (plain text, never markup).
#include "platform/ui/datalink.h"

#include <QLabel>

namespace ui {

class DBText : public QLabel {
    Q_OBJECT
  public:
    explicit DBText(QWidget* parent = nullptr);
    DataLink& link() { return m_link; }
    void bind(db::DataSet* dataSet, const QString& fieldName);

  private:
    void showField();
    DataLink m_link;
};

} // namespace ui
