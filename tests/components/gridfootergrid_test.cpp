// A footer grid under the filtering grid: its columns and horizontal scroll
// position follow the grid's.
#include "components/grid/rdbgrid.h"
#include "platform/db/memtable.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

QStringList names(const TrDBGrid& g) {
    QStringList out;
    for (int i = 0; i < g.ColumnCount(); ++i)
        out << g.Column(i)->FieldName() + u'/' + QString::number(g.Column(i)->Width()) +
                   (g.Column(i)->Visible() ? "" : "-");
    return out;
}

} // namespace

TEST(GridFooterGrid, ColumnsAndScrollFollowTheGrid) {
    db::MemTable t, sums;
    for (const char* f : {"KOD", "NEV", "MENNY", "AR"})
        t.addField(f, FieldType::String, 10);
    for (const char* f : {"S_AR", "S_MENNY", "MEGJ"})
        sums.addField(f, FieldType::String, 10);
    t.open();
    sums.open();
    QWidget host;
    auto* g = new TrDBGrid(&host);
    auto* footer = new TrDBGrid(&host);
    g->setDataSet(&t);
    footer->setDataSet(&sums);
    g->AddColumn("KOD", "Kód", 60);
    g->AddColumn("NEV", "Név", 300);
    g->AddColumn("MENNY", "Menny", 200);
    g->AddColumn("AR", "Ár", 250);
    g->Loaded();
    // Footer columns out of order, one unnamed, one foreign.
    footer->AddColumn("S_AR", "", 10);
    footer->AddColumn("", "", 10);
    footer->AddColumn("MEGJ", "", 10);
    footer->AddColumn("s_menny", "", 10);
    footer->Loaded();
    g->resize(300, 150);
    footer->resize(300, 60);
    host.resize(300, 210);
    host.show();
    QApplication::processEvents();

    // KOD: no "S_KOD", so the last unnamed column; NEV: a new column; then
    // by name in any case; the foreign column is left at the end.
    g->SetFooterDBGrid(footer, "S_");
    EXPECT_EQ(names(*footer), QStringList({"/60", "/300", "s_menny/200", "S_AR/250", "MEGJ/10"}));
    EXPECT_FALSE(footer->Options() & GridOpt(dgColumnResize));
    // Widths, visibility and moves follow.
    g->Column(2)->SetWidth(120);
    g->Column(1)->SetVisible(false);
    g->MoveColumn(3, 0);
    EXPECT_EQ(names(*footer).mid(0, 4), QStringList({"S_AR/250", "/60", "/300-", "s_menny/120"}));
    // The horizontal scroll position is shared both ways.
    g->Column(1)->SetVisible(true);
    QApplication::processEvents();
    ASSERT_GT(g->horizontalScrollBar()->maximum(), 0);
    g->horizontalScrollBar()->setValue(2);
    EXPECT_EQ(footer->horizontalScrollBar()->value(), 2);
    footer->horizontalScrollBar()->setValue(1);
    EXPECT_EQ(g->horizontalScrollBar()->value(), 1);
    // With updating off the columns stay as they are.
    g->FooterGridUpdating = false;
    g->Column(0)->SetWidth(77);
    EXPECT_EQ(footer->Column(0)->Width(), 250);
}
