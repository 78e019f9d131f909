// The library's text fields and grids take nothing from a clipboard that
// offers no formats (an X clipboard without owner): its memos by key and by
// their editing menu, the grid's and the record view's own paste keys.
// Text on the clipboard still pastes the same ways.
#include "components/controls/rdbmemo.h"
#include "components/controls/rdbrecview.h"
#include "components/controls/rmemoex.h"
#include "components/grid/rdbgrid.h"
#include "platform/db/memtable.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// sendEvent delivers the key before it returns, so the event may live on the stack and callers can
// check the result at once.
void pasteKey(QWidget* w, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
}

TEST(ComponentPaste, NothingOnTheClipboardChangesNoMemoCellOrField) {
    db::MemTable t;
    t.addField("NEV", db::FieldType::String, 20);
    t.addField("MEGJ", db::FieldType::Memo);
    t.open();
    t.append();
    t.field("NEV").setValue("alma");
    t.field("MEGJ").setValue("piros");
    t.post();

    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* memo = new TrMemoEx;
    auto* dbMemo = new TrDBMemoEx;
    // The memo writes to MEGJ, while the grid and the record view both write to NEV. Their results
    // are therefore read from the table, not from the widgets.
    dbMemo->SetDataSource(&t, "MEGJ");
    auto* grid = new TrDBGrid;
    grid->setDataSet(&t);
    grid->AddColumn("NEV", "Megnevezés", 120);
    grid->SetOptions(grid->Options() | GridOpt(dgEditing));
    grid->Loaded();
    auto* view = new TrDBRecView;
    view->setDataSource(&t);
    view->setFields({"NEV"});
    view->GridEditing = true;
    // The layout hands the widgets to host, which deletes them. host is declared after the table
    // and goes first, so no widget outlives its data.
    for (QWidget* w : {static_cast<QWidget*>(memo), static_cast<QWidget*>(dbMemo),
                       static_cast<QWidget*>(grid), static_cast<QWidget*>(view)})
        layout->addWidget(w);
    host.resize(500, 500);
    host.show();
    QApplication::processEvents();

    // prepare puts a kind in a state where a paste would replace its value: the text selected, or
    // the cell made current. For the data-aware memo the table must be put in editing first. value
    // reads what is stored afterwards.
    const struct {
        const char* name;
        QWidget* target;
        std::function<void()> prepare;
        std::function<QString()> value;
    } kinds[] = {
        {"memo with the editing menu", memo, [&] { memo->setPlainText("piros"), memo->selectAll(); },
         [&] { return memo->toPlainText(); }},
        {"data-aware memo", dbMemo, [&] { t.edit(), dbMemo->selectAll(); },
         [&] { return t.field("MEGJ").asString(); }},
        {"grid cell", grid, [&] { grid->setCurrentIndex(grid->model()->index(0, 0)); },
         [&] { return t.field("NEV").asString(); }},
        {"record view field", view, [&] { view->setCurrentIndex(view->model()->index(0, 1)); },
         [&] { return t.field("NEV").asString(); }},
    };
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};

    for (const auto& kind : kinds) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(kind.name) + ", " + k.name);
            // A QMimeData with nothing set offers no formats at all, not even an empty text. The
            // clipboard takes ownership of it.
            QApplication::clipboard()->setMimeData(new QMimeData);
            // Throws away an edit left open by the round before, so each round starts from the
            // posted values.
            if (t.isEditing()) t.cancel();
            kind.prepare();
            const QString before = kind.value();
            // An empty starting value would hide the change looked for here, a selection replaced
            // by nothing.
            ASSERT_FALSE(before.isEmpty());
            pasteKey(kind.target, k.key, k.mods);
            EXPECT_EQ(kind.value(), before);
        }
    }
    // The menu's paste item, enabled while the clipboard had text, finds
    // nothing there any more when chosen.
    QApplication::clipboard()->setText("sárga");
    memo->setPlainText("piros");
    memo->selectAll();
    // The menu must be opened while the text is still there, and the clipboard emptied only then;
    // the command is run directly after that.
    memo->Tools().MenuPopup();
    QApplication::clipboard()->setMimeData(new QMimeData);
    memo->Tools().MenuCommand(4);
    EXPECT_EQ(memo->toPlainText(), "piros");

    // Text on the clipboard pastes.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QApplication::clipboard()->setText("barack");
        kind.prepare();
        pasteKey(kind.target, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(kind.value(), "barack");
        // Closes what the paste left open, then puts both fields back, so the next kind can't find
        // "barack" already in a field it shares, as the grid and the record view share NEV.
        if (t.isEditing()) t.post();
        t.edit();
        t.field("NEV").setValue("alma");
        t.field("MEGJ").setValue("piros");
        t.post();
    }
    QApplication::clipboard()->clear();
}

} // namespace
