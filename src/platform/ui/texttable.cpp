/*
 * Holds a grid's texts as rows that a table view reads through the model. The program changes them
 * with reset, setTitles and setText; a user's edit arrives at setData, which asks flags() for
 * permission, writes through setText and reports cellEdited. A row may be shorter than the column
 * count, and its missing cells read as empty text.
 */
#include "platform/ui/texttable.h"

#include <QHeaderView>

#include <algorithm>

namespace ui {

void TextTableModel::reset(std::vector<QStringList> rows, const QStringList& titles, int columns) {
    beginResetModel();
    m_rows = std::move(rows);
    m_titles = titles;
    // With a negative count the widest of the titles and rows decides: 2 titles and rows of 3 and
    // 5 texts give 5 columns. With a count of 3 given, the fourth and fifth texts are kept but not
    // shown.
    m_columns = columns >= 0 ? columns : int(titles.size());
    if (columns < 0)
        for (const QStringList& r : m_rows)
            m_columns = std::max(m_columns, int(r.size()));
    endResetModel();
}

void TextTableModel::setTitles(const QStringList& titles) {
    m_titles = titles;
    // Without columns the last section would be -1, so no signal is sent.
    if (m_columns > 0) emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

QString TextTableModel::text(int row, int column) const {
    if (row < 0 || row >= int(m_rows.size())) return QString();
    // value() gives an empty text for a column outside the row, which is how short rows read as
    // filled.
    return m_rows[size_t(row)].value(column);
}

void TextTableModel::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_columns) return;
    QStringList& r = m_rows[size_t(row)];
    // Pads a short row up to the column: writing column 3 of a row with 1 text appends three empty
    // ones, so index 3 exists.
    while (r.size() <= column)
        r << QString();
    // An equal text sends no dataChanged, so views are not redrawn for nothing.
    if (r[column] == text) return;
    r[column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a table have no children, so the answer must be 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    return text(index.row(), index.column());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return section < m_titles.size() ? m_titles[section] : QString();
    // Row titles count from 1, while the model's rows count from 0.
    return section + 1;
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_editable && m_editable(index.row(), index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const QString before = text(index.row(), index.column());
    setText(index.row(), index.column(), value.toString());
    // Compares the stored text with the old one, so confirming an unchanged cell stays silent. The
    // edit still counts as accepted and returns true.
    if (text(index.row(), index.column()) != before) emit cellEdited(index.row(), index.column());
    return true;
}

TextTable::TextTable(QWidget* parent) : QTableView(parent), m_model(new TextTableModel(this)) {
    setModel(m_model);
    // Typing into an editable cell starts editing it, as in a string grid.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

// The model is also a child of this table; deleting it here takes it out of the child list, so the
// base destructor does not delete it again.
TextTable::~TextTable() {
    // The model goes first: see the header.
    delete m_model;
}

ItemGrid::~ItemGrid() {
    // The view falls back to an empty model; nothing reads the items after this.
    delete model();
}

} // namespace ui
