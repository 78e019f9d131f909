#pragma once
// The standard data grid over a dataset. The grid's cursor row and the
// dataset's current row follow each other both ways; a move away from a row
// being edited posts it first (and lands on the row that was clicked, even
// when the posted row moved or disappeared). Options: read-only, row select,
// title row, indicator column, zero-width hidden columns, per-column caption,
// width, read-only flag, pick list and display mask; in-place editing started
// by code in a chosen column; a key hook that sees keys before the grid;
// Enter and double-click signals; incremental search in one field.
//
// The first change typed into a cell's editor puts its row into edit (so a
// navigator's post and cancel act on it at once); Esc in that editor,
// before anything was written, takes the edit back.
#include "platform/db/dataset.h"
#include "platform/ui/gridcolumn.h"

#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <vector>

namespace ui {

class DataSetModel;

class DBGrid : public QTableView {
    Q_OBJECT
  public:
    explicit DBGrid(QWidget* parent = nullptr);

    virtual void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const { return m_ds; }
    // An empty list shows every visible field.
    virtual void setColumns(std::vector<GridColumn> columns);
    DataSetModel* dataModel() const { return m_model; }
    int columnOfField(const QString& field) const;

    // No editing by the user (code may still open editCell); also ignores Ctrl+Del.
    virtual void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    virtual void setRowSelect(bool on);
    virtual void setTitles(bool on);
    virtual void setIndicator(bool on);

    // Opens the in-place editor on the current row in that column; the
    // typed value is written to the field when the editor closes.
    bool editCell(int column);
    bool editCell(const QString& field) { return editCell(columnOfField(field)); }

    // Incremental search: typed letters (shown upper-cased) locate the first
    // row whose field begins with them; a pause ends the search text.
    void setSearchField(const QString& field);
    QString searchField() const { return m_searchField; }
    QString searchText() const { return m_search; }
    void clearSearch();
    void setSearchTimeout(int ms) { m_searchTimer.setInterval(ms); }

    // Sees every key before the grid; return true to consume it.
    std::function<bool(QKeyEvent&)> keyHook;

  signals:
    void enterPressed();
    void rowDoubleClicked();
    void searchTextChanged(const QString& text);

  protected:
    // A grid over a model of its own (derived from DataSetModel; owned by the grid).
    DBGrid(DataSetModel* model, QWidget* parent);
    // Gives each column its declared width, or the one the user dragged.
    virtual void applyWidths();
    // The key hook's answer (true: consumed); errors are shown, not thrown.
    bool runKeyHook(QKeyEvent& event);
    // The grid's own key handling after the hook.
    void handleKey(QKeyEvent* event);
    // Puts the current cell on the dataset's current row (its column kept).
    void showCurrentRow();
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    void init();
    void dataSetMoved();
    void moveDataSet();
    void search(const QString& text);
    void askDelete();
    void cellTyped(QWidget* editor);

    QPointer<db::DataSet> m_ds;
    DataSetModel* m_model = nullptr;
    QMetaObject::Connection m_moved;
    std::vector<int> m_userWidths; // widths the user dragged, kept across reloads; 0 = declared
    bool m_applyingWidths = false;
    bool m_readOnly = false;
    bool m_rowSelect = false;
    bool m_syncing = false;
    bool m_moveQueued = false;
    int m_pendingRow = -1;
    int m_lastColumn = -1;           // the current cell's column, kept across resets of the rows
    QPointer<QWidget> m_typedEditor; // the editor whose typing put its row into edit
    bool m_editByTyping = false;
    QString m_searchField, m_search;
    QTimer m_searchTimer;
};

} // namespace ui
