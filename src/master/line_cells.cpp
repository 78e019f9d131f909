#include "master/line_cells.h"

#include "platform/base/huformat.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace lines {

namespace {

QString editorText(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->currentText();
    return QString();
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

CellEdits::CellEdits(ui::DBGrid* grid) : QObject(grid), m_grid(grid), m_viewport(grid->viewport()) {
    grid->viewport()->installEventFilter(this);
    // The delegate closes an editor on Enter, Tab, Esc and when it loses the focus (a click
    // elsewhere); the view closes it itself when its cursor moves (an arrow key), and then only
    // its deletion tells.
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                for (Open& o : m_open)
                    if (o.id == editor) o.hint = hint;
                // Enter leaves the cursor where it is; a click moves it once this is done.
                handOver(editor, hint == QAbstractItemDelegate::SubmitModelCache ? 1 : 2);
            });
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] { ui::guarded([this] { editClicked(); }); });
}

bool CellEdits::takes(int column, const QString& text) const {
    db::DataSet* ds = m_grid->dataSet();
    const int f = m_grid->dataModel()->fieldOf(column);
    if (!ds || f < 0) return true;
    const db::FieldDef& def = ds->fieldDefs()[size_t(f)];
    if (!def.isNumber() || text.trimmed().isEmpty()) return true;
    const auto n = hu::parseNumber(text);
    if (!n) return false;
    return def.type == db::FieldType::Float || hu::toInteger(*n).has_value();
}

bool CellEdits::editing() const {
    for (const Open& o : m_open)
        if (o.editor && o.editor->isVisible()) return true;
    return false;
}

void CellEdits::editClicked() {
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || !(m_grid->model()->flags(index) & Qt::ItemIsEditable)) return;
    m_grid->editCell(index.column());
}

void CellEdits::opened(QWidget* editor) {
    db::DataSet* ds = m_grid->dataSet();
    const QModelIndex index = m_grid->currentIndex();
    const int f = m_grid->dataModel()->fieldOf(index.column());
    if (!ds || !ds->isActive() || ds->isEmpty() || f < 0 || index.row() != ds->recNo() - 1) return;
    Open o;
    o.editor = editor;
    o.id = editor;
    o.cell.row = ds->bookmark();
    o.cell.column = index.column();
    o.cell.before = ds->value(f);
    m_open.push_back(o);
    editor->installEventFilter(this);
    // The editor's value written into the row, however the view commits it.
    connect(ds, &db::DataSet::fieldChanged, editor, [this, editor, f](int field) {
        if (field == f) ui::guarded([&] { written(editor); });
    });
    // The view hides the editor it closes (and one scrolled out of sight) and deletes it later.
    connect(editor, &QObject::destroyed, this, [this](QObject* e) { handOver(e, 1); });
}

void CellEdits::written(QWidget* editor) {
    if (!check || m_restoring) return;
    db::DataSet* ds = m_grid->dataSet();
    for (Open& o : m_open) {
        if (o.id != editor || o.refused) continue;
        if (!ds || !ds->isActive() || ds->isEmpty() || ds->bookmark() != o.cell.row) return;
        const int f = m_grid->dataModel()->fieldOf(o.cell.column);
        const QVariant value = ds->value(f);
        if (sameValue(value, o.cell.before)) return;
        const QString message = check(o.cell.column, value);
        if (message.isEmpty()) return;
        // The row never holds the refused value, also when the cursor leaves it now. The message
        // waits for the editor to be gone: a message shown while the view closes it would let the
        // view close it again from under the delegate.
        o.refused = true;
        o.message = message;
        m_restoring = true;
        ds->setValue(f, o.cell.before);
        m_restoring = false;
        return;
    }
}

void CellEdits::handOver(const QObject* editor, int passes) {
    // After what the close queued (the grid's move to a clicked row, queued by the click that
    // took the focus from the editor).
    if (passes > 0) {
        QMetaObject::invokeMethod(
            this, [this, editor, passes] { handOver(editor, passes - 1); }, Qt::QueuedConnection);
        return;
    }
    for (size_t i = 0; i < m_open.size(); ++i) {
        if (m_open[i].id != editor) continue;
        const Open done = m_open[i];
        m_open.erase(m_open.begin() + qsizetype(i));
        ui::guarded([&] { settle(done, true); });
        return;
    }
}

bool CellEdits::flush() {
    if (editing()) m_grid->setFocus(Qt::OtherFocusReason); // the editor writes its value and closes
    bool clean = true;
    for (size_t i = 0; i < m_open.size();) {
        if (m_open[i].editor && m_open[i].editor->isVisible()) {
            ++i;
            continue;
        }
        const Open done = m_open[i];
        m_open.erase(m_open.begin() + qsizetype(i));
        if (!settle(done, false)) clean = false;
    }
    return clean;
}

bool CellEdits::settle(const Open& o, bool walk) {
    // The window was closed meanwhile (OK, cancel): nothing is left to do.
    if (!m_grid->isVisible()) return true;
    if (o.hint == QAbstractItemDelegate::RevertModelCache) return true;
    db::DataSet* ds = m_grid->dataSet();
    if (!ds || !ds->isActive()) return true;
    if (o.refused || !takes(o.cell.column, o.text)) {
        if (!o.message.isEmpty()) ui::showWarning(o.message);
        keep(o.cell.row, o.cell.column, o.cell.before);
        return false;
    }
    if (walk && o.hint == QAbstractItemDelegate::SubmitModelCache) {
        if (onEnter) onEnter();
        return true;
    }
    const int f = m_grid->dataModel()->fieldOf(o.cell.column);
    if (ds->isEditing()) ds->checkBrowseMode();
    const quint64 here = ds->isEmpty() ? 0 : ds->bookmark();
    bool changed = false;
    if (ds->gotoBookmark(o.cell.row)) changed = !sameValue(ds->value(f), o.cell.before);
    if (here) ds->gotoBookmark(here);
    if (changed && onLeft) onLeft(o.cell);
    return true;
}

void CellEdits::keep(quint64 row, int column, const QVariant& value) {
    db::DataSet* ds = m_grid->dataSet();
    const int f = m_grid->dataModel()->fieldOf(column);
    if (!ds || !ds->isActive() || f < 0) return;
    if (ds->isEditing()) ds->cancel();
    if (!ds->gotoBookmark(row)) return;
    if (!sameValue(ds->value(f), value)) {
        ds->edit();
        ds->setValue(f, value);
        ds->post();
    }
    m_grid->setFocus(Qt::OtherFocusReason);
    m_grid->editCell(column);
}

bool CellEdits::eventFilter(QObject* watched, QEvent* event) {
    // The viewport kept, not asked of the grid: its events also come while the grid is destroyed.
    if (watched == m_viewport) {
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) opened(static_cast<QWidget*>(child));
        }
        return false;
    }
    if (event->type() == QEvent::Hide)
        for (Open& o : m_open)
            if (o.id == watched) o.text = editorText(static_cast<QWidget*>(watched));
    return false;
}

// ---- settled rows

void SettledRows::settle(db::DataSet& rows) {
    if (!rows.isActive() || rows.isEmpty()) return;
    QVariantList values;
    for (int i = 0; i < rows.fieldCount(); ++i)
        values << (rows.fieldDefs()[size_t(i)].kind == db::FieldKind::Data ? rows.value(i) : QVariant());
    m_rows.insert(rows.bookmark(), values);
}

void SettledRows::settleAll(db::DataSet& rows) {
    m_rows.clear();
    if (!rows.isActive() || rows.isEmpty()) return;
    rows.checkBrowseMode();
    const quint64 mark = rows.bookmark();
    rows.disableControls();
    for (rows.first(); !rows.eof(); rows.next())
        settle(rows);
    rows.gotoBookmark(mark);
    rows.enableControls();
}

bool SettledRows::has(db::DataSet& rows) const {
    return rows.isActive() && !rows.isEmpty() && m_rows.contains(rows.bookmark());
}

QVariant SettledRows::value(db::DataSet& rows, const QString& field) const {
    const int f = rows.fieldIndex(field);
    if (!has(rows) || f < 0) return QVariant();
    return m_rows.value(rows.bookmark()).value(f);
}

void SettledRows::restore(db::DataSet& rows, const QStringList& fields) {
    if (!has(rows)) return;
    const QVariantList values = m_rows.value(rows.bookmark());
    if (!rows.isEditing()) rows.edit();
    for (int i = 0; i < rows.fieldCount(); ++i) {
        const db::FieldDef& d = rows.fieldDefs()[size_t(i)];
        if (d.kind != db::FieldKind::Data) continue;
        if (!fields.isEmpty() && !fields.contains(d.name, Qt::CaseInsensitive)) continue;
        if (!sameValue(rows.value(i), values.value(i))) rows.setValue(i, values.value(i));
    }
    rows.post();
}

bool mayDropTyped(CellEdits* cells, db::DataSet& lines, const std::function<bool()>& changed,
                  const QString& question) {
    if (cells && !cells->flush()) return false;
    if (lines.isActive()) lines.checkBrowseMode();
    return !changed() || ui::askYesNoDefaultNo(question);
}

namespace {

bool isData(const db::DataSet& ds, int field) {
    return ds.fieldDefs()[size_t(field)].kind == db::FieldKind::Data;
}

QList<QVariantList> rowValues(const db::DataSet& ds) {
    QList<QVariantList> rows;
    if (!ds.isActive()) return rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList values;
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (isData(ds, i)) values << ds.rowValue(r, i);
        rows << values;
    }
    return rows;
}

QVariantList currentValues(const db::DataSet* ds) {
    QVariantList values;
    if (!ds || !ds->isActive() || ds->isEmpty()) return values;
    for (int i = 0; i < ds->fieldCount(); ++i)
        if (isData(*ds, i)) values << ds->value(i);
    return values;
}

} // namespace

void OpenedValues::take(const db::DataSet& lines, const db::DataSet* head) {
    m_lines = rowValues(lines);
    m_head = currentValues(head);
}

bool OpenedValues::changed(const db::DataSet& lines, const db::DataSet* head) const {
    return rowValues(lines) != m_lines || currentValues(head) != m_head;
}

} // namespace lines
