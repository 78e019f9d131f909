// The filtering grid opens its memo and picture dialogs from a double click
// or Enter on the cell, unless the grid's switches say otherwise.
#include "components/controls/rdbimage.h"
#include "components/controls/rmemoex.h"
#include "components/grid/rdbgrid.h"
#include "emf_writer.h"
#include "platform/db/memtable.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

// The values double as column indexes in the model, so they must keep the order in which ModalGrid
// adds its columns.
enum Column { kKod, kMegj, kKep, kLeiras };
enum class Action { DoubleClick, Enter };

// One colour over the whole 200x150 picture, with no pen and so no outline of another colour. The
// test counts pixels of exactly this colour.
QByteArray redBox() {
    return EmfWriter::picture200x150()
        .brush(qRgb(200, 30, 30))
        .nullPen()
        .rectangle(QRect(0, 0, 200, 150))
        .bytes();
}

// Two records with different texts, so that a memo opened from the wrong row can be told apart.
struct Menu {
    db::MemTable t;
    Menu() {
        t.addField("KOD", FieldType::String, 8);
        t.addField("MEGJ", FieldType::Memo);
        t.addField("KEP", FieldType::Blob);
        t.addField("LEIRAS", FieldType::String, 200);
        t.open();
        const struct {
            const char *kod, *megj, *leiras;
        } rows[] = {{"L1", "gulyás", "hosszú leírás"}, {"L2", "bableves", "még hosszabb leírás"}};
        for (const auto& r : rows) {
            t.append();
            t.field("KOD").setValue(r.kod);
            t.field("MEGJ").setValue(QString::fromUtf8(r.megj));
            t.field("KEP").setValue(redBox());
            t.field("LEIRAS").setValue(QString::fromUtf8(r.leiras));
            t.post();
        }
        // Leaves the dataset on the first record while the test acts on the second, so the grid
        // has to move the record before it opens a dialog.
        t.first();
    }
};

struct ModalGrid {
    QWidget host;
    TrDBGrid* g;
    // The memo limit and the list of picture fields are set before Loaded(). With a limit of 100,
    // LEIRAS (200 characters) counts as a memo and KOD (8) does not. The window is shown because
    // doubleClick needs laid-out cells.
    explicit ModalGrid(db::DataSet* ds) {
        g = new TrDBGrid(&host);
        g->setDataSet(ds);
        for (const char* name : {"KOD", "MEGJ", "KEP", "LEIRAS"})
            g->AddColumn(name, name, 90);
        g->TextAsMemoSize = 100; // LEIRAS is a long string
        g->FieldsAsGraphics << "KEP";
        g->Loaded();
        host.resize(500, 200);
        g->resize(500, 200);
        host.show();
        QApplication::processEvents();
    }
    // Sends what Qt delivers for a real double click: press, release, double click, release. The
    // events go to the viewport, where an item view receives its mouse input, in viewport
    // coordinates.
    void doubleClick(int row, int column) {
        const QPoint p = g->visualRect(g->model()->index(row, column)).center();
        QWidget* vp = g->viewport();
        const QPointF global = vp->mapToGlobal(p);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // On a release the button is named as the cause but is no longer among the pressed
            // ones, hence NoButton for the state.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, p, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        }
    }
    // The cell is made current first, because a key carries no position. The event goes to the
    // grid itself, not to its viewport.
    void enter(int row, int column) {
        g->setCurrentIndex(g->model()->index(row, column));
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(g, &e);
    }
};

} // namespace

TEST(GridModalEditors, DoubleClickAndEnterOpenTheCellsDialog) {
    struct Case {
        const char* name;
        Action action;
        Column column;
        std::function<void(TOptionsEditors&)> setup;
        const char* opened; // "memo", "graphic" or "" for none
    };
    const auto none = [](TOptionsEditors&) {};
    // Each row builds its own grid and changes at most one switch. The switches are tried on cells
    // whose dialog opens in the rows without a switch, so an empty result comes from the switch
    // and not from the cell.
    const Case cases[] = {
        {"double click on a picture", Action::DoubleClick, kKep, none, "graphic"},
        {"double click on a memo", Action::DoubleClick, kMegj, none, "memo"},
        {"double click on a long string", Action::DoubleClick, kLeiras, none, "memo"},
        {"double click on a plain text", Action::DoubleClick, kKod, none, ""},
        {"Enter on a picture", Action::Enter, kKep, none, "graphic"},
        {"Enter on a memo glyph", Action::Enter, kMegj, none, "memo"},
        {"Enter on a long string's glyph", Action::Enter, kLeiras, none, "memo"},
        {"Enter on a plain text", Action::Enter, kKod, none, ""},
        // Blobs count as memos here too: a picture still never opens as one.
        {"no graphic double click", Action::DoubleClick, kKep,
         [](TOptionsEditors& e) { e.NotProcGraphicDblClick = true; }, ""},
        {"no memo double click", Action::DoubleClick, kMegj,
         [](TOptionsEditors& e) { e.NotProcMemoDblClick = true; }, ""},
        {"no double click at all", Action::DoubleClick, kKep,
         [](TOptionsEditors& e) { e.NotProcDblClick = true; }, ""},
        {"the double-click switch leaves Enter", Action::Enter, kKep,
         [](TOptionsEditors& e) { e.NotProcGraphicDblClick = true; }, "graphic"},
        {"a memo shown as its text takes Enter as a key", Action::Enter, kMegj,
         [](TOptionsEditors& e) { e.SetMemo(obtContent); }, ""},
    };
    {
        // Checks the premise of the picture cases: if the blob did not count as a memo, "no
        // graphic double click" would pass without proving that the memo dialog stays away.
        Menu m;
        ModalGrid w(&m.t);
        ASSERT_TRUE(w.g->ShowsAsMemo(m.t.field("KEP"), true)); // the blob also counts as a memo
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dataset is declared before the grid and therefore outlives it; fresh ones for each
        // case keep switches and record position from carrying over.
        Menu m;
        ModalGrid w(&m.t);
        // All cases run on a read-only grid, so the dialogs must open for viewing as well.
        w.g->setReadOnly(true);
        c.setup(w.g->OptionsEx2().Editors);
        ScriptedModal modal;
        QStringList opened;
        QString memoText;
        int redPixels = 0;
        // Tells the dialogs apart by the control inside them, notes which one came up and answers
        // Rejected, so nothing is accepted back into the record. It is installed before the click
        // or key that may open a dialog.
        modal.onDialog = [&](QDialog& dlg) {
            if (auto* image = dlg.findChild<TrDBImage*>()) {
                opened << "graphic";
                // The field holds only bytes, so the type has to be recognised from the content.
                EXPECT_EQ(image->ImgGraphicType(), TrGraphicType::gtEMF);
                QImage shown(image->ClientSize(), QImage::Format_RGB32);
                QPainter p(&shown);
                image->paintView(p);
                // Painting is ended before the pixels are read from the image.
                p.end();
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        redPixels += shown.pixel(x, y) == qRgb(200, 30, 30);
            } else if (auto* memo = dlg.findChild<TrMemoEx*>()) {
                opened << "memo";
                memoText = memo->toPlainText();
            } else {
                // An unexpected dialog still adds an entry, even if its name is empty, so the
                // comparison below fails instead of overlooking it.
                opened << dlg.objectName();
            }
            return int(QDialog::Rejected);
        };
        if (c.action == Action::DoubleClick)
            w.doubleClick(1, c.column);
        else
            w.enter(1, c.column);
        // Comparing the whole list also catches a second dialog from the same action. The empty
        // name needs its own branch, since a list holding "" is not an empty list.
        EXPECT_EQ(opened, *c.opened ? QStringList{c.opened} : QStringList());
        if (opened == QStringList{"graphic"}) {
            // At full size the picture has 30000 pixels, so the limit leaves room for a
            // scaled-down view but not for a blank one.
            EXPECT_GT(redPixels, 1000); // the metafile is drawn
        }
        if (opened == QStringList{"memo"}) { // the clicked row's own text
            // Row 1 is the second record, "L2"; the first record's texts here would mean the
            // dialog was filled before the record moved.
            EXPECT_EQ(memoText, QString::fromUtf8(c.column == kMegj ? "bableves" : "még hosszabb leírás"));
        }
        // Drops any edit still pending on the record before the grid and then the dataset are
        // destroyed.
        m.t.cancel();
    }
}
