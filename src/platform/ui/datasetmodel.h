#pragma once
// Table model over a dataset for the data grid: one row per row of the
// dataset's current view, one column per declared column (or per visible
// field). Writing a cell writes the field of the current row, entering edit
// state first; moving the cursor is the grid's business.
#include "platform/db/dataset.h"
#include "platform/ui/gridcolumn.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

namespace ui {

class TypedRow;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const { return m_ds; }
    // An empty list shows every visible field of the dataset.
    void setColumns(std::vector<GridColumn> columns);
    // The columns in force (declared, or built from the fields).
    const std::vector<GridColumn>& columns() const { return m_columns; }
    // The field shown in a column, -1 when the dataset lacks it.
    int fieldOf(int column) const;
    int columnOfField(const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  private:
    void reload();
    void rowValueChanged(int field);

    QPointer<db::DataSet> m_ds;
    std::vector<GridColumn> m_declared, m_columns;
    std::vector<int> m_fields;
    int m_rows = 0;
    QList<QMetaObject::Connection> m_connections;
    TypedRow* m_typed; // a cell's editor writes what was typed
};

} // namespace ui
