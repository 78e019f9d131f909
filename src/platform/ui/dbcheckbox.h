#pragma once
// Check box bound to a field: a Boolean field directly, a text field through
// the texts stored for checked and unchecked ("True"/"False" unless set).
#include "platform/ui/datalink.h"

#include <QCheckBox>

namespace ui {

class DBCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit DBCheckBox(const QString& text = QString(), QWidget* parent = nullptr);
    DataLink& link() { return m_link; }
    void bind(db::DataSet* dataSet, const QString& fieldName);
    void setValues(const QString& checked, const QString& unchecked);

  private:
    void showField();
    void userClicked(bool checked);

    DataLink m_link;
    QString m_checked = QStringLiteral("True"), m_unchecked = QStringLiteral("False");
};

} // namespace ui
