#pragma once
// Date edit bound to a date field; an empty date writes NULL. While it holds
// a wrong date no post of its dataset goes through.
#include "platform/ui/datalink.h"
#include "platform/ui/dateedit.h"

namespace ui {

class DBDateEdit : public DateEdit {
    Q_OBJECT
  public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    DataLink& link() { return m_link; }
    void bind(db::DataSet* dataSet, const QString& fieldName);

  private:
    void showField();
    void edited(const QDate& date);

    DataLink m_link;
};

} // namespace ui
