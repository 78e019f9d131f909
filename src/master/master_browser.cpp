/*
 * Runs the common flows of a code-table browser: adding a row through a modal dialog, searching as
 * characters are typed, and copying the table into a text grid that is then written out. The
 * concrete browser supplies the dialog and the callbacks for numbering, filling and writing, while
 * the cursor, index order and filter of Table1 are the state these flows share. For the export,
 * buildExportTab has to run first because it sets the widget pointers; fillExportGrid then loads
 * the grid and writeExportGrid reads it back.
 */
#include "master/master_browser.h"

#include "common/dolgozom.h"
#include "common/shell.h"
#include "master/exportpage.h"
#include "master/typeahead.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/shellopen.h"
#include "platform/ui/texttable.h"

#include <optional>

void TMasterBrowser::showDialog() {
    boundDialog()->showModal();
    // showModal returns once the dialog is closed, so a row still in edit state here was not
    // posted. Cancelling drops its pending changes.
    if (Table1->isEditing()) Table1->cancel();
}

void TMasterBrowser::insertThroughDialog(const NewRow& how, const std::function<QString()>& number,
                                         const std::function<void(db::DataSet&)>& fill) {
    if (!Table1->isActive()) return;
    Busy busy(this);
    std::optional<ui::StatusLine::Trail> trail;
    // The optional keeps the trail alive until the method returns, so the text spans the whole
    // modal dialog.
    if (!how.trail.isEmpty())
        trail.emplace(shell::window() ? shell::window()->statusLine() : nullptr, how.trail);
    Table1->checkBrowseMode();
    // Taken before the append, so the new row with its still empty code cannot influence the
    // number.
    const QString code = number();
    const bool wasFiltered = Table1->filtered();
    // 0 stands for "no bookmark": an empty table has no row to return to, and the jump below is
    // skipped.
    const quint64 mark = Table1->isEmpty() ? 0 : Table1->bookmark();
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    if (how.unfiltered) {
        Table1->setFiltered(false);
        if (mark) Table1->gotoBookmark(mark);
    }
    if (how.fromLast) Table1->last();
    Table1->append();
    Table1->field(QStringLiteral("KOD")).setAsString(code);
    // The callback defaults to an empty std::function, and calling that would throw.
    if (fill) fill(*Table1);
    showDialog();
    Table1->setIndexFieldNames(orderFields());
    // Only a filter that was on at the start comes back; one that was already off stays off.
    if (how.unfiltered && wasFiltered) Table1->setFiltered(true);
    refreshTable();
    if (how.focusGrid) DBGrid1->setFocus();
}

void TMasterBrowser::dropUnfinishedRows() {
    Table1->first();
    // Stops at the first row with a code. With the codes "", "  ", "001", "" the first two rows go
    // and the last one stays, so the method relies on an order that puts empty codes first.
    while (!Table1->isEmpty() && Table1->field(QStringLiteral("KOD")).asString().trimmed().isEmpty())
        Table1->deleteRecord();
    Table1->first();
}

void TMasterBrowser::typeAheadBy(QChar typed, const QString& nameField) {
    // The search runs on the whole text so far: with "ab" in the box and "c" typed it looks for
    // "abc".
    QString text = betuk->text() + typed;
    const coderules::Found found =
        articles::guardedTypeAhead(*Table1, text, QStringLiteral("kod"), nameField, orderFields());
    betuk->setText(text);
    if (found == coderules::Found::Nothing) playSound(QStringLiteral("nincs"));
}

void TMasterBrowser::clearFilterAndSearch() {
    Table1->setFiltered(false);
    betuk->clear();
    mszuro->clear();
}

QAction* TMasterBrowser::popupItem(const QString& caption, const QKeySequence& key,
                                   std::function<void()> action) {
    QAction* a = PopupMenu1->addAction(caption);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetShortcut);
    // Without an action the item stays unconnected, and the caller can wire the returned QAction
    // itself. The lambda holds its own copy of the function, as it outlives this call.
    if (action) connect(a, &QAction::triggered, this, [action] { ui::guarded(action); });
    return a;
}

void TMasterBrowser::buildExportTab(const QString& processCaption, const QString& sheetName,
                                    const QString& nameLabel, const QString& tabCaption) {
    const master::ExportPage e = master::buildExportPage(processCaption, sheetName, nameLabel);
    Btn_feldolgozas = e.feldolgozas;
    ed_excelnev = e.excelnev;
    kell_nezni = e.kellNezni;
    Btn_excel = e.excel;
    StringGrid1 = e.grid;
    PageControl1->addTab(e.page, tabCaption);
    // Both slots are virtual, so the buttons reach the derived browser's versions.
    connect(Btn_feldolgozas, &QPushButton::clicked, this, [this] { ui::guarded([this] { feldolgozas(); }); });
    connect(Btn_excel, &QPushButton::clicked, this, [this] { ui::guarded([this] { irdKiExcelbe(); }); });
}

void TMasterBrowser::fillExportGrid(const QStringList& header,
                                    const std::function<QStringList(db::DataSet&)>& row,
                                    std::initializer_list<int> widths) {
    std::vector<QStringList> rows{header};
    rows.reserve(size_t(Table1->recordCount()) + 1);
    {
        WaitBox wait;
        const quint64 mark = Table1->isEmpty() ? 0 : Table1->bookmark();
        Table1->disableControls();
        // Needed on both ways out: if the row callback throws, the controls would otherwise stay
        // disabled and the cursor would stay where the loop stopped.
        auto done = [&] {
            if (mark) Table1->gotoBookmark(mark);
            Table1->enableControls();
        };
        try {
            for (Table1->first(); !Table1->eof(); Table1->next()) {
                const QStringList cells = row(*Table1);
                // value() gives an empty string for a missing index, so a row of fewer than two
                // cells still works here.
                wait.progress(cells.value(0) + QLatin1Char(' ') + cells.value(1));
                rows.push_back(cells);
            }
        } catch (...) {
            done();
            throw;
        }
        done();
    }
    // The grid takes every row in one step.
    StringGrid1->cells().reset(std::move(rows), {}, int(header.size()));
    int c = 0;
    // The counter advances for skipped widths too: {80, -1, 120} sets columns 0 and 2 and leaves
    // column 1 alone. A width of 0 is skipped as well.
    for (const int w : widths) {
        if (w > 0) StringGrid1->setColumnWidth(c, w);
        ++c;
    }
}

QString
TMasterBrowser::writeExportGrid(const QString& emptyMessage,
                                const std::function<QString(const std::vector<QStringList>&)>& write) {
    // Row 0 is the header, so data exists only from two rows upwards.
    if (StringGrid1->cells().rowCount() < 2) {
        // Nothing processed yet: there is nothing to write.
        ui::showMessage(emptyMessage);
        return QString();
    }
    std::vector<QStringList> rows;
    rows.reserve(size_t(StringGrid1->cells().rowCount()));
    for (int r = 0; r < StringGrid1->cells().rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < StringGrid1->cells().columnCount(); ++c)
            cells << StringGrid1->text(r, c);
        rows.push_back(cells);
    }
    const QString path = write(rows);
    if (kell_nezni->isChecked())
        ui::shellOpen(path);
    else
        ui::showMessage(QStringLiteral(" Az excel tábla elkészült"));
    return path;
}

#include "moc_master_browser.cpp"
