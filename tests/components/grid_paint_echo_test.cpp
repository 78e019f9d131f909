// A grid whose painting fails says so once: the message waits until the
// painting is over, and the repaints that the closing of its box brings (the
// grid's window active again) do not raise it again. The boxes behave as on
// the desktop.
#include "components/grid/rdbgrid.h"
#include "platform/db/memtable.h"
#include "support/echo_modal.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(GridPaint, AFailingPaintIsReportedOnceThoughItsBoxRepaintsTheGrid) {
    EchoModal modal;
    db::MemTable t;
    t.addField("NEV", db::FieldType::String, 20);
    t.open();
    for (const char* nev : {"Alma", "Barack"}) {
        t.append();
        t.field("NEV").setValue(QString::fromUtf8(nev));
        t.post();
    }
    TrDBGrid g;
    g.setDataSet(&t);
    g.AddColumn("NEV", "NEV", 80);
    g.Loaded();
    int painted = 0;
    g.OnGetCellParams = [&](TrDBGrid*, const db::Field&, int, QFont&, TColor&, TColor&, bool, bool) {
        ++painted;
        throw std::runtime_error("A szín nem olvasható.");
    };
    g.show();
    g.activateWindow();
    for (int i = 0; i < 5; ++i) {
        g.viewport()->repaint();
        QApplication::processEvents();
    }
    EXPECT_GT(painted, 0);
    EXPECT_EQ(modal.dialogCount, 1);
    g.hide();
}
