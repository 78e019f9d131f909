#pragma once
// Radio group bound to a field: item i stands for values[i] (the captions
// unless values are set); a value that matches no item checks none.
#include "platform/ui/datalink.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

namespace ui {

class DBRadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit DBRadioGroup(const QString& title = QString(), QWidget* parent = nullptr);
    DataLink& link() { return m_link; }
    void bind(db::DataSet* dataSet, const QString& fieldName);

    void setItems(const QStringList& captions);
    void setValues(const QStringList& values);
    int itemIndex() const; // -1 when none is checked

  signals:
    void itemChanged(int index); // by the user

  private:
    void showField();
    void clicked(int index);
    QString valueOf(int index) const;

    DataLink m_link;
    QButtonGroup* m_group = nullptr;
    QVBoxLayout* m_box = nullptr;
    QStringList m_captions, m_values;
};

} // namespace ui
