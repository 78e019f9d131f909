#pragma once
// What the article and the partner browsers share: a code table whose rows
// are made and changed in an edit dialog of the start set, new rows numbered
// from the whole table, the left-overs of unfinished entries dropped, the
// guarded type-ahead search, the popup menu's items, and the export tab (the
// table's rows in a text grid, written into a workbook).
#include "master/codetable.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/texttable.h"

#include <QCheckBox>

#include <functional>
#include <initializer_list>
#include <vector>

class TMasterBrowser : public TCodeTable {
    Q_OBJECT
  public:
    using TCodeTable::TCodeTable;

    // The export tab.
    ui::TextTable* StringGrid1 = nullptr;
    QPushButton* Btn_feldolgozas = nullptr;
    QLineEdit* ed_excelnev = nullptr;
    QCheckBox* kell_nezni = nullptr;
    QPushButton* Btn_excel = nullptr; // "Ird ki Excelbe"

    // Fills the export grid with every row.
    virtual void feldolgozas() = 0;
    // Writes the export grid into the workbook named in ed_excelnev; returns its path ("" when empty).
    virtual QString irdKiExcelbe() = 0;

    // The filter off and its text and the search text emptied, as an editor
    // that picked from the browser leaves it.
    void clearFilterAndSearch();

  protected:
    // The edit dialog of the start set (made on first use), bound to Table1.
    virtual ui::Form* boundDialog() = 0;
    // Shows the edit dialog over the row being made or changed; whatever
    // closed it, no row stays half-edited behind it.
    void showDialog();

    // How a new row is made.
    struct NewRow {
        QString trail;           // on the status line meanwhile ("": none)
        bool unfiltered = false; // the filter is set aside (the cursor kept) and put back afterwards
        bool fromLast = false;   // the cursor goes to the last row before the append
        bool focusGrid = false;  // the grid takes the focus afterwards
    };
    // A new row through the edit dialog: `number` gives its code (from the
    // whole table) before anything changes; in code order the row is appended
    // with it and `fill` sets its other fields; after the dialog the browser's
    // order comes back and the table is re-read.
    void insertThroughDialog(const NewRow& how, const std::function<QString()>& number,
                             const std::function<void(db::DataSet&)>& fill = {});
    // Rows with an empty code at the start of the table are left-overs of
    // unfinished entries: they go.
    void dropUnfinishedRows();
    // A character typed in a grid: the guarded type-ahead search on the code and the name field.
    void typeAheadBy(QChar typed, const QString& nameField);
    // An item of the popup menu; its key works while a grid has the focus.
    QAction* popupItem(const QString& caption, const QKeySequence& key, std::function<void()> action);

    // The export tab after the others, its buttons running feldolgozas and irdKiExcelbe.
    void buildExportTab(const QString& processCaption, const QString& sheetName, const QString& nameLabel,
                        const QString& tabCaption);
    // Fills the export grid with the header and a row of each table row in the
    // browser's order, the progress in the wait box; the cursor stays. The
    // columns take the widths given (a negative one: left as it is).
    void fillExportGrid(const QStringList& header, const std::function<QStringList(db::DataSet&)>& row,
                        std::initializer_list<int> widths);
    // Writes the export grid with `write` (the rows, header first; it returns
    // the path), then opens the file or says it is done; with nothing
    // processed yet, only the message.
    QString writeExportGrid(const QString& emptyMessage,
                            const std::function<QString(const std::vector<QStringList>&)>& write);
};

// The start-set form of a reference, made (and its creation run) on first use.
template <class T> T* ensureStartSet(const registry::FormRef<T>& ref) {
    if (!ref()) {
        ref.set(new T);
        ref()->runCreate();
    }
    return ref();
}
