/*
 * Keeps a table view and a dataset on the same row, in both directions. A cursor move in the view
 * arrives in currentChanged(), which notes the row in m_pendingRow for moveDataSet() to carry out,
 * at once or queued when the row being edited must be posted first. A move of the dataset arrives
 * in dataSetMoved(), and showCurrentRow() follows it with m_syncing set, so that the change does
 * not run back to the dataset. Key handling, double-clicks and editCell() carry out a pending move
 * before they act. Editors report typing to cellTyped(), and closeEditor() may take that edit
 * back.
 */
#include "platform/ui/dbgrid.h"

#include "platform/ui/datasetmodel.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <utility>

namespace ui {

namespace {

// In-place editor: a combo for columns with a pick list, a line edit limited
// to the column's width otherwise (unless the dataset refuses long texts).
class GridDelegate : public QStyledItemDelegate {
  public:
    GridDelegate(DataSetModel* model, QObject* parent, std::function<void(QWidget*)> typed)
        : QStyledItemDelegate(parent), m_model(model), m_typed(std::move(typed)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const GridColumn& col = m_model->columns().at(index.column());
        QWidget* editor = nullptr;
        if (!col.pickList.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(col.pickList);
            editor = combo;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        const int f = m_model->fieldOf(index.column());
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) line = combo->lineEdit();
        // A dataset that refuses a long text gets it whole, to name the column's width.
        if (line && f >= 0 && m_model->dataSet() && !m_model->dataSet()->longTextsRefused()) {
            // Only text columns with a declared size are limited: size 30 stops the typing at 30
            // characters, size 0 sets no limit.
            const db::FieldDef& def = m_model->dataSet()->fieldDefs()[f];
            if (def.type == db::FieldType::String && def.size > 0) line->setMaxLength(def.size);
        }
        // The first change typed (or picked) puts the row into edit.
        if (line) connect(line, &QLineEdit::textEdited, editor, [this, editor] { m_typed(editor); });
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            connect(combo, &QComboBox::activated, editor, [this, editor] { m_typed(editor); });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Setting the edit text rather than an index also shows a value that is not in the pick
        // list.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

  private:
    DataSetModel* m_model;
    std::function<void(QWidget*)> m_typed;
};

// Shift and the keypad flag do not count as modifiers, so Enter on the keypad is plain; with Ctrl,
// Alt or Meta held a key is not.
bool plainKey(const QKeyEvent& e) {
    return (e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0;
}

} // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {
    m_model = new DataSetModel(this);
    init();
}

DBGrid::DBGrid(DataSetModel* model, QWidget* parent) : QTableView(parent) {
    m_model = model;
    // Reparenting hands the model to the grid, which then deletes it.
    m_model->setParent(this);
    init();
}

void DBGrid::init() {
    setModel(m_model);
    setItemDelegate(new GridDelegate(m_model, this, [this](QWidget* editor) { cellTyped(editor); }));
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setReadOnly(false);
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(2500);
    connect(&m_searchTimer, &QTimer::timeout, this, &DBGrid::clearSearch);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Widths set by applyWidths() are not the user's, and size 0 comes from hiding a column.
        // Neither may be stored as a dragged width.
        if (m_applyingWidths || size <= 0) return;
        // Dragging column 3 first grows the list to four entries; the zeros in columns 0 to 2 mean
        // "not dragged".
        if (int(m_userWidths.size()) <= column) m_userWidths.resize(column + 1, 0);
        m_userWidths[column] = size;
    });
    // Connected after setModel(), so the view's own reset has already run when the widths and the
    // cursor are put back.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        showCurrentRow();
    });
}

void DBGrid::setDataSet(db::DataSet* ds) {
    disconnect(m_moved);
    // Set before the model gets the dataset, because a model reset during that call runs
    // applyWidths() and showCurrentRow(), which read m_ds.
    m_ds = ds;
    m_pendingRow = -1;
    if (ds) m_moved = connect(ds, &db::DataSet::currentChanged, this, &DBGrid::dataSetMoved);
    m_model->setDataSet(ds);
}

void DBGrid::setColumns(std::vector<GridColumn> columns) {
    // Dragged widths are kept by column position, so they mean nothing for a new column list.
    m_userWidths.clear();
    m_model->setColumns(std::move(columns));
}

int DBGrid::columnOfField(const QString& field) const {
    return m_model->columnOfField(field);
}

void DBGrid::setReadOnly(bool on) {
    m_readOnly = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void DBGrid::setRowSelect(bool on) {
    m_rowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DBGrid::setTitles(bool on) {
    horizontalHeader()->setVisible(on);
}
void DBGrid::setIndicator(bool on) {
    verticalHeader()->setVisible(on);
}

// A declared width of 0 hides the column, even if a dragged width is stored for it; a positive one
// is in pixels; a negative one is worked out from the field. With a displayWidth of 10 and an
// average character of 7 pixels, that gives 10 * 7 + 8 = 78. Without a field or a displayWidth the
// header's default size is used.
void DBGrid::applyWidths() {
    const auto& cols = m_model->columns();
    const int charWidth = fontMetrics().averageCharWidth();
    m_applyingWidths = true;
    for (int i = 0; i < int(cols.size()); ++i) {
        int width = cols[i].width;
        if (width != 0 && i < int(m_userWidths.size()) && m_userWidths[i] > 0) width = m_userWidths[i];
        if (width < 0) {
            const int f = m_model->fieldOf(i);
            const int chars = f >= 0 && m_ds ? m_ds->fieldDefs()[f].displayWidth : 0;
            width = chars > 0 ? chars * charWidth + 8 : horizontalHeader()->defaultSectionSize();
        }
        setColumnHidden(i, width == 0);
        if (width > 0) setColumnWidth(i, width);
    }
    m_applyingWidths = false;
}

void DBGrid::dataSetMoved() {
    // The dataset moved on its own: a click not yet carried out is void.
    m_pendingRow = -1;
    showCurrentRow();
}

void DBGrid::showCurrentRow() {
    db::DataSet* ds = m_ds;
    if (!ds || !ds->isActive() || ds->isEmpty() || m_model->rowCount() == 0) return;
    // recNo() counts from 1 and model rows from 0. The row is capped in case the model holds fewer
    // rows than the dataset.
    const int row = std::min(ds->recNo() - 1, m_model->rowCount() - 1);
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && cur.row() == row) return;
    // A reset of the rows keeps the current cell in its column.
    int column = cur.isValid() ? cur.column() : std::max(m_lastColumn, 0);
    column = std::min(column, m_model->columnCount() - 1);
    // A hidden column cannot show the cursor, so the search goes right: with columns 0 and 1
    // hidden, a start at 0 ends on 2. It stops at the last column whatever its state.
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex target = m_model->index(row, column);
    m_syncing = true;
    selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect |
                    (m_rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    m_syncing = false;
    scrollTo(target);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base commits an open editor into the row it belongs to (still the
    // dataset's current row) before the cursor moves.
    QTableView::currentChanged(current, previous);
    if (current.isValid()) m_lastColumn = current.column();
    db::DataSet* ds = m_ds;
    if (m_syncing || !current.isValid() || !ds || !ds->isActive() || ds->isEmpty()) return;
    // The cursor only changed column or came back to the dataset's row, so an earlier move still
    // waiting is dropped.
    if (current.row() == ds->recNo() - 1) {
        m_pendingRow = -1;
        return;
    }
    m_pendingRow = current.row();
    // Posting rebuilds the model, which must not happen inside the view's
    // own cursor change; the move then runs once control is back in the loop.
    if (ds->isEditing()) {
        // Several cursor moves before the event loop runs share one queued call, and the last row
        // noted wins.
        if (!m_moveQueued) {
            m_moveQueued = true;
            QMetaObject::invokeMethod(this, &DBGrid::moveDataSet, Qt::QueuedConnection);
        }
        return;
    }
    moveDataSet();
}

void DBGrid::moveDataSet() {
    m_moveQueued = false;
    // The target is taken out first because posting can move the dataset, and dataSetMoved() then
    // resets m_pendingRow. A queued call whose move was already carried out finds -1 and does
    // nothing.
    int target = std::exchange(m_pendingRow, -1);
    db::DataSet* ds = m_ds;
    if (target < 0 || !ds || !ds->isActive()) return;
    guarded([&] {
        if (ds->isEditing()) {
            const int before = ds->recordCount(), from = ds->recNo() - 1;
            // If the post throws, setRecNo() is skipped and showCurrentRow() below returns the
            // cursor to the dataset's own row.
            ds->checkBrowseMode();
            const int after = ds->recordCount(), to = ds->recNo() - 1;
            // The clicked row shifted if the posted row left the view or moved past it.
            if (after < before) {
                // Row 2 was posted and left the view: a click on row 5 now means row 4, while a
                // click on row 1 stays.
                if (target > from) --target;
            } else if (to != from) {
                // The posted row went from 2 to 6: the rows between moved up, so target 4 becomes
                // 3. Had it gone from 6 to 2, target 4 would become 5.
                if (from < target && target <= to)
                    --target;
                else if (to <= target && target < from)
                    ++target;
            }
        }
        ds->setRecNo(target + 1);
    });
    showCurrentRow();
}

void DBGrid::cellTyped(QWidget* editor) {
    db::DataSet* ds = m_ds;
    if (editor == m_typedEditor || !ds || !ds->isActive() || ds->isEditing() || ds->isEmpty()) return;
    const QModelIndex cell = currentIndex();
    // While a move is pending, or the cell is not on the dataset's row, edit() would put the wrong
    // row into edit.
    if (m_pendingRow >= 0 || !cell.isValid() || cell.row() != ds->recNo() - 1) return;
    // Once per editor: a row that refuses the edit says so once.
    m_typedEditor = editor;
    m_editByTyping = guarded([&] { ds->edit(); });
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Read and cleared before the base call, since a hint such as EditNextItem makes the base open
    // another editor.
    const bool started = m_editByTyping && editor == m_typedEditor;
    m_editByTyping = false;
    m_typedEditor = nullptr;
    QTableView::closeEditor(editor, hint);
    // Esc in an editor whose typing alone began the edit leaves the row as it was.
    db::DataSet* ds = m_ds;
    // modified() guards values already written to the row: Esc then closes only the editor, and
    // the row stays in edit.
    if (started && hint == QAbstractItemDelegate::RevertModelCache && ds && ds->isActive() &&
        ds->state() == db::DataSetState::Edit && !ds->modified())
        guarded([&] { ds->cancel(); });
}

bool DBGrid::editCell(int column) {
    db::DataSet* ds = m_ds;
    if (!ds || !ds->isActive() || column < 0 || column >= m_model->columnCount()) return false;
    // Without this the editor would open on the row the cursor has just left.
    if (m_pendingRow >= 0) moveDataSet();
    if (ds->isEmpty()) return false;
    const QModelIndex index = m_model->index(ds->recNo() - 1, column);
    // The model's flags decide here, not m_readOnly, which only switches off the user's edit
    // triggers. That is how code can open an editor in a read-only grid.
    if (!(m_model->flags(index) & Qt::ItemIsEditable)) return false;
    m_syncing = true;
    setCurrentIndex(index);
    m_syncing = false;
    setFocus();
    edit(index);
    return state() == QAbstractItemView::EditingState;
}

void DBGrid::setSearchField(const QString& field) {
    m_searchField = field;
    clearSearch();
}

void DBGrid::clearSearch() {
    m_searchTimer.stop();
    if (m_search.isEmpty()) return;
    m_search.clear();
    emit searchTextChanged(m_search);
}

void DBGrid::search(const QString& text) {
    db::DataSet* ds = m_ds;
    if (!ds || !ds->isActive()) return;
    bool found = false;
    // An error in locate() leaves found false and so counts as no match.
    guarded([&] { found = ds->locate(m_searchField, text, db::kPrefixLookup); });
    // A letter that matches nothing is dropped; the cursor stays.
    if (found || text.isEmpty()) m_search = text;
    // Restarted after a dropped letter too, so the pause is counted from the last search key. The
    // signal then repeats the unchanged text.
    m_searchTimer.start();
    emit searchTextChanged(m_search);
}

void DBGrid::askDelete() {
    db::DataSet* ds = m_ds;
    if (m_readOnly || !ds || !ds->isActive() || ds->isEmpty()) return;
    if (askOkCancel(kDeleteRecordQuestion)) guarded([&] { ds->deleteRecord(); });
}

bool DBGrid::runKeyHook(QKeyEvent& e) {
    if (!keyHook) return false;
    bool consumed = false;
    // A hook that throws has consumed nothing, so the key goes on to handleKey().
    guarded([&] { consumed = keyHook(e); });
    return consumed;
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
    if (runKeyHook(*e)) return;
    handleKey(e);
}

void DBGrid::handleKey(QKeyEvent* e) {
    // Enter, Ctrl+Del and the search must act on the row the cursor shows, not on the one the
    // dataset has yet to leave.
    if (m_pendingRow >= 0) moveDataSet();
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plainKey(*e)) {
        emit enterPressed();
        return;
    }
    if (key == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier) {
        askDelete();
        return;
    }
    if (!m_searchField.isEmpty()) {
        const QString text = e->text();
        if (key == Qt::Key_Backspace && !m_search.isEmpty()) {
            // "ABC" becomes "AB" and is located again; removing the last letter ends the search
            // without moving the cursor.
            m_search.chop(1);
            if (m_search.isEmpty())
                clearSearch();
            else
                search(m_search);
            return;
        }
        // With a search field set, printable keys end here and never reach the view, where they
        // would open an editor.
        if (plainKey(*e) && !text.isEmpty() && text.at(0).isPrint()) {
            search(m_search + text.toUpper());
            return;
        }
        // Other keys, such as the arrows, end the search before the view handles them.
        clearSearch();
    }
    QTableView::keyPressEvent(e);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    // The click may have left a move queued behind a post; it is carried out before the signal,
    // whose listeners may read the current row.
    if (m_pendingRow >= 0) moveDataSet();
    // A double-click on the empty area below the rows gives no valid index and no signal.
    if (indexAt(e->position().toPoint()).isValid()) emit rowDoubleClicked();
}

} // namespace ui

#include "moc_dbgrid.cpp"
