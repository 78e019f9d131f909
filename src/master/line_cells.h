#pragma once
// What the grid of every line editor (recipe lines, receipt, issue and
// correction lines, the inventory count) does with a cell the user edits:
// - a double click opens the editor of the cell clicked; it walks nowhere;
// - a value the field cannot take (a number that is none) leaves the cell
//   with the value it had, in edit, with the focus, once its message is read;
// - an edited cell confirmed by Enter (or Tab, see recipes::tabActsAsEnter)
//   goes on with the editor's walk; one left by a click, an arrow key or
//   another control is handed over with its row, for the line to be
//   recalculated while the cursor stays where the user put it.
// The rows each editor last accepted are kept apart (SettledRows), so that
// a refused value gives its line back as it was.
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QAbstractItemDelegate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <vector>

namespace lines {

// A cell the user edited and left.
struct EditedCell {
    quint64 row = 0; // bookmark of its row
    int column = -1;
    QVariant before; // the field's value when its editor opened
};

class CellEdits : public QObject {
  public:
    explicit CellEdits(ui::DBGrid* grid);

    // Enter (or Tab) confirmed a cell's editor: the editor's walk from it.
    std::function<void()> onEnter;
    // An edited cell whose value changed was left another way.
    std::function<void(const EditedCell&)> onLeft;
    // A check of a value written into a cell: the message of a refused one
    // (the cell then keeps its previous value), empty for a good one.
    std::function<QString(int column, const QVariant& value)> check;

    // Settles the cells left but not yet handed over (an OK clicked while a
    // cell was in edit), the open editor's value first, without the walk.
    // False when a value was refused (its cell is in edit again).
    bool flush();

    // The cell of the row takes the value and opens its editor again, with
    // the focus (the value the user typed was refused).
    void keep(quint64 row, int column, const QVariant& value);

    // Whether a cell's editor is open.
    bool editing() const;

    // Whether text is a value the field of the column can take.
    bool takes(int column, const QString& text) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Open {
        QPointer<QWidget> editor;
        const QObject* id = nullptr; // the editor, also once it is gone
        EditedCell cell;
        QString text; // what the editor held when it was hidden
        QAbstractItemDelegate::EndEditHint hint = QAbstractItemDelegate::NoHint;
        bool refused = false;
        QString message; // of a value the check refused
    };
    void opened(QWidget* editor);
    void written(QWidget* editor); // the value reached the row: the check
    // Settles the closed editor's cell once the events queued now are done.
    void handOver(const QObject* editor, int passes);
    // Hands a closed editor's cell over; false when its value was refused.
    bool settle(const Open& o, bool walk);
    void editClicked();

    ui::DBGrid* m_grid;
    const QObject* m_viewport;
    std::vector<Open> m_open;
    bool m_restoring = false;
};

// The data fields of each row as the editor last accepted them, by bookmark.
class SettledRows {
  public:
    void clear() { m_rows.clear(); }
    // The current row as it stands now; every row.
    void settle(db::DataSet& rows);
    void settleAll(db::DataSet& rows);
    bool has(db::DataSet& rows) const;
    // The accepted value of a field of the current row (null when none was).
    QVariant value(db::DataSet& rows, const QString& field) const;
    // Puts the accepted values back into the current row (all data fields,
    // or those named); a row never accepted stays as it is.
    void restore(db::DataSet& rows, const QStringList& fields = {});

  private:
    QHash<quint64, QVariantList> m_rows;
};

// The close question of an editor of lines (its Esc and a close by the
// window manager): a value still in a cell's editor is taken first (a
// refused one keeps the editor open: false), the line in edit posted; then,
// when changed() tells of typed changes, whether to drop them is asked, No
// being the default. True when the editor may close.
bool mayDropTyped(CellEdits* cells, db::DataSet& lines, const std::function<bool()>& changed,
                  const QString& question);

// What an editor opened with: the data fields of its lines and of its head's
// current row, to tell on a close whether anything was typed since.
class OpenedValues {
  public:
    void take(const db::DataSet& lines, const db::DataSet* head = nullptr);
    // The lines as posted (a line in edit counts once posted), the head as it stands.
    bool changed(const db::DataSet& lines, const db::DataSet* head = nullptr) const;

  private:
    QList<QVariantList> m_lines;
    QVariantList m_head;
};

} // namespace lines
