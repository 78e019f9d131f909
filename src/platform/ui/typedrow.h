#pragma once
// What a person typed through a control into a dataset's row and the row
// does not hold for good yet: a control marks its row when it writes a
// typed value; the mark goes once the row is posted or cancelled. The form
// the control sits in reads its marks before it closes (ui::Form), so that
// a close never drops typed values unseen.
#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>

namespace ui {

class TypedRow : public QObject {
    Q_OBJECT
  public:
    // A child of the control (or of the model) that writes.
    explicit TypedRow(QObject* control);

    // The control wrote a typed value into the dataset's current row.
    void typedInto(db::DataSet* dataSet);
    // The dataset whose row in edit holds typed values, or null.
    db::DataSet* pending() const;

  private:
    void forget();

    QPointer<db::DataSet> m_ds;
    QMetaObject::Connection m_state;
};

} // namespace ui
