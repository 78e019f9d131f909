#pragma once
// Link of a data-aware control to one field of a dataset. It tells the
// control when to show the field again (scroll, new data, the field changed,
// opened or closed) and writes the control's value: writing puts the
// dataset into edit state first (an empty dataset gets a new row, unless it
// makes none on edit: its controls are read-only while it is empty). Posting
// is left to the form or to the next scroll; until then the row counts as
// holding typed values (TypedRow), which a close of the form asks about.
#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace ui {

class TypedRow;

class DataLink : public QObject {
    Q_OBJECT
  public:
    explicit DataLink(QObject* parent = nullptr);
    ~DataLink() override;

    void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const { return m_ds; }
    void setFieldName(const QString& name);
    QString fieldName() const { return m_fieldName; }

    // The bound field; invalid without a dataset or when it has no such field.
    db::Field field() const;
    bool isActive() const { return m_ds && m_ds->isActive(); }
    // Active, with a current row whose field can be read.
    bool hasRow() const { return isActive() && !m_ds->isEmpty() && field().isValid(); }
    // Whether the control may write: active, a data field, neither the link nor the field read-only.
    bool canModify() const;
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // Enters edit state; errors are shown and give false.
    bool edit();
    // Enters edit state and writes the value; errors are shown (unless quiet) and give false.
    bool write(const QVariant& value, bool quiet = false);
    // True while write() runs; the link sends no recordChanged meanwhile.
    bool isWriting() const { return m_writing; }
    // Runs before every post of the dataset; throws DbError to stop it (the
    // control's typed input cannot be written).
    void setPostCheck(std::function<void()> check);

  signals:
    void recordChanged();
    void stateChanged();

  private:
    void dataSetChanged();
    void fieldValueChanged(int index);
    void detach();

    QPointer<db::DataSet> m_ds;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_writing = false;
    std::function<void()> m_postCheck;
    QList<QMetaObject::Connection> m_connections;
    TypedRow* m_typed;
};

} // namespace ui
