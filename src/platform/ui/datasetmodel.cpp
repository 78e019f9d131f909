/*
 * Presents a dataset as a Qt table. reload() rebuilds the column list, the matching field indexes
 * and the row count inside one model reset, and runs whenever the dataset or its data changes or
 * new columns are declared. Cell texts are not cached: data() asks the dataset each time. Edits go
 * through setData(), which writes only to the dataset's current row, so the cursor must already
 * stand on the edited row.
 */
#include "platform/ui/datasetmodel.h"

#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"
#include "platform/ui/typedrow.h"

namespace ui {

namespace {

bool isNumber(db::FieldType t) {
    switch (t) {
    case db::FieldType::Float:
    case db::FieldType::Integer:
    case db::FieldType::SmallInt:
    case db::FieldType::LongWord:
        return true;
    default:
        return false;
    }
}

// The text the in-place editor starts from; the dataset reads it back.
QString editText(db::FieldType type, const QVariant& v) {
    // Without this a null number would open in the editor as a zero instead of blank.
    if (v.isNull()) return QString();
    switch (type) {
    case db::FieldType::Float:
        return hu::number(v.toDouble());
    case db::FieldType::Date:
        return hu::editDate(v.toDate());
    case db::FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

} // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent), m_typed(new TypedRow(this)) {}

void DataSetModel::setDataSet(db::DataSet* ds) {
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_ds = ds;
    if (ds) {
        // When the dataset is destroyed, m_ds is already null as reload() runs, so the model falls
        // back to no rows.
        m_connections << connect(ds, &db::DataSet::dataChanged, this, &DataSetModel::reload)
                      << connect(ds, &db::DataSet::fieldChanged, this, &DataSetModel::rowValueChanged)
                      << connect(ds, &QObject::destroyed, this, &DataSetModel::reload);
    }
    reload();
}

void DataSetModel::setColumns(std::vector<GridColumn> columns) {
    m_declared = std::move(columns);
    reload();
}

// Keeps m_columns and m_fields the same length: entry i of m_fields is the dataset field behind
// column i. A declared column the dataset lacks stays visible with -1 and shows empty cells.
void DataSetModel::reload() {
    beginResetModel();
    m_columns.clear();
    m_fields.clear();
    db::DataSet* ds = m_ds;
    if (!m_declared.empty()) {
        m_columns = m_declared;
        for (const GridColumn& c : m_columns)
            m_fields.push_back(ds ? ds->fieldIndex(c.field) : -1);
    } else if (ds) {
        const auto& defs = ds->fieldDefs();
        for (int i = 0; i < int(defs.size()); ++i) {
            if (!defs[i].visible) continue;
            GridColumn c;
            c.field = defs[i].name;
            m_columns.push_back(c);
            m_fields.push_back(i);
        }
    }
    // The count is held until the next reset, so rowCount() does not change behind the view's
    // back.
    m_rows = ds && ds->isActive() ? ds->recordCount() : 0;
    endResetModel();
}

void DataSetModel::rowValueChanged(int) {
    if (!m_ds || m_ds->isEmpty() || m_columns.empty()) return;
    // Calculated columns follow any field of the row, so the whole row is repainted.
    const int row = m_ds->recNo() - 1;
    // A row past m_rows is unknown to the view until the next reload, so nothing is announced for
    // it.
    if (row < m_rows) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DataSetModel::fieldOf(int column) const {
    return column >= 0 && column < int(m_fields.size()) ? m_fields[column] : -1;
}

int DataSetModel::columnOfField(const QString& name) const {
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_columns[i].field.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    const int f = fieldOf(index.column());
    db::DataSet* ds = m_ds;
    // The row is tested against the dataset's live count, not m_rows, because the dataset may have
    // shrunk since the last reload.
    if (!index.isValid() || f < 0 || !ds || !ds->isActive() || index.row() >= ds->recordCount())
        return QVariant();
    const GridColumn& col = m_columns[index.column()];
    const db::FieldDef& def = ds->fieldDefs()[f];
    switch (role) {
    case Qt::DisplayRole:
        if (col.format) {
            QString text;
            // A formatter that throws leaves the cell blank; the exception must not escape into
            // Qt's painting code.
            try {
                text = col.format(ds->rowValue(index.row(), f));
            } catch (const std::exception&) {
            }
            return text;
        }
        return ds->rowText(index.row(), f);
    case Qt::EditRole:
        return editText(def.type, ds->rowValue(index.row(), f));
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = col.alignment;
        // Each missing half of the alignment is filled in by itself: a column declaring only
        // AlignTop over an Integer field becomes right and top.
        if (!(a & Qt::AlignHorizontal_Mask)) a |= isNumber(def.type) ? Qt::AlignRight : Qt::AlignLeft;
        if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignVCenter;
        return int(a);
    }
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return QVariant();
    if (section < 0 || section >= int(m_columns.size())) return QVariant();
    const GridColumn& col = m_columns[section];
    // The heading is the declared title, else the field's display label, else the field name.
    if (!col.title.isEmpty()) return col.title;
    const int f = fieldOf(section);
    if (f >= 0 && m_ds && !m_ds->fieldDefs()[f].displayLabel.isEmpty())
        return m_ds->fieldDefs()[f].displayLabel;
    return col.field;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int f = fieldOf(index.column());
    // Editing needs both sides to agree: the column must not be read-only, and the field must be a
    // writable one of kind Data.
    if (f >= 0 && m_ds && !m_columns[index.column()].readOnly) {
        const db::FieldDef& def = m_ds->fieldDefs()[f];
        if (def.kind == db::FieldKind::Data && !def.readOnly) fl |= Qt::ItemIsEditable;
    }
    return fl;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int f = fieldOf(index.column());
    db::DataSet* ds = m_ds;
    if (role != Qt::EditRole || f < 0 || !ds || !ds->isActive() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Only the current row is written; the grid moves the cursor first.
    if (ds->isEmpty() || index.row() != ds->recNo() - 1) return false;
    // Closing an editor with its text unchanged counts as success without opening an edit, so
    // merely visiting a cell leaves no pending row. Once the row is being edited, the value is
    // written even if equal.
    if (!ds->isEditing() && value.toString() == data(index, Qt::EditRole).toString()) return true;
    const bool ok = guarded([&] {
        if (!ds->isEditing()) ds->edit();
        try {
            ds->setValue(f, value);
        } catch (const db::DbError& e) {
            // The message names the column the value was typed into.
            throw db::DbError(QStringLiteral("%1\n(Oszlop: %2)")
                                  .arg(e.text(), headerData(index.column(), Qt::Horizontal).toString()),
                              e.code(), e.serverText());
        }
    });
    // Reached with ok true only after the value was accepted; a refused value does not mark the
    // row as typed into.
    if (ok) m_typed->typedInto(ds);
    return ok;
}

} // namespace ui

#include "moc_datasetmodel.cpp"
