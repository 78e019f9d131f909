// Fixed data columns of the filtering grid: they stay in place while the
// other columns scroll, and the current cell never enters them.
#include "components/grid/rdbgrid.h"
#include "platform/db/memtable.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

struct FixedColsFixture {
    db::MemTable t;
    QWidget host;
    TrDBGrid* g;
    FixedColsFixture() {
        for (const char* f : {"KOD", "NEV", "MENNY", "AR"})
            t.addField(f, FieldType::String, 10);
        t.open();
        for (const char* k : {"K1", "K2", "K3"}) {
            t.append();
            t.field("KOD").setValue(QString::fromLatin1(k));
            t.field("NEV").setValue(QStringLiteral("név ") + QString::fromLatin1(k));
            t.post();
        }
        t.first();
        g = new TrDBGrid(&host);
        g->setDataSet(&t);
        g->AddColumn("KOD", "Kód", 60);
        g->AddColumn("NEV", "Név", 200);
        g->AddColumn("MENNY", "Menny", 200);
        g->AddColumn("AR", "Ár", 200);
        g->FooterRow().SetFooterVisible(true);
        g->Loaded();
        g->resize(330, 180);
        host.resize(330, 180);
        host.show();
        QApplication::processEvents();
        g->OptionsEx2().FixedCell.SetFixedCols(1);
        g->setFocus();
    }
    QModelIndex index(int row, int col) const { return g->model()->index(row, col); }
    QPoint inViewport(int x, int row) const {
        return g->viewport()->geometry().topLeft() + QPoint(x, g->visualRect(index(row, 1)).center().y());
    }
    void scrollToEnd() {
        g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
        QApplication::processEvents();
    }
    void key(int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(g, &e);
    }
};

} // namespace

TEST(GridFixedCols, CountIsKeptBelowTheColumnCount) {
    FixedColsFixture f;
    // Set, read back (at least one column is left to scroll).
    const int cases[][2] = {{-2, 0}, {9, 3}, {2, 2}, {1, 1}};
    for (const auto& c : cases) {
        f.g->OptionsEx2().FixedCell.SetFixedCols(c[0]);
        EXPECT_EQ(f.g->OptionsEx2().FixedCell.FixedCols(), c[1]) << c[0];
    }
    EXPECT_EQ(f.g->FixedColsWidth(), 60);
    // Without an open dataset the count is only kept.
    f.t.close();
    f.g->OptionsEx2().FixedCell.SetFixedCols(7);
    EXPECT_EQ(f.g->OptionsEx2().FixedCell.FixedCols(), 7);
    EXPECT_EQ(f.g->FixedColsWidth(), 0);
}

TEST(GridFixedCols, FixedColumnStaysInPlaceWhileTheOthersScroll) {
    FixedColsFixture f;
    f.g->OptionsEx2().FixedCell.SetFixedColColor(clYellow);
    f.scrollToEnd();
    ASSERT_GT(f.g->horizontalScrollBar()->value(), 60);
    // Its cells, title and footer cell stay at the left edge.
    EXPECT_EQ(f.g->visualRect(f.index(1, 0)).left(), 0);
    const QRect vp = f.g->viewport()->geometry();
    EXPECT_EQ(f.g->TitleCellRect(0).left(), vp.left());
    EXPECT_EQ(f.g->FooterCellRect(0).left(), vp.left());
    // The scrolled column under it is out of view, the one right of it is the left column.
    EXPECT_TRUE(f.g->FooterCellRect(1).isEmpty());
    const TGridCoord under = f.g->MouseCell(f.inViewport(10, 1));
    EXPECT_EQ(under.X, 0);
    EXPECT_EQ(under.Y, 1);
    EXPECT_EQ(f.g->MouseCell(QPoint(vp.left() + 10, f.g->TitleCellRect(0).center().y())).X, 0);
    const int right = f.g->MouseCell(f.inViewport(70, 1)).X;
    EXPECT_GT(right, 0);
    EXPECT_EQ(f.g->GetLeftCol(), right);
    // Painted over the scrolled columns.
    const QImage img = f.g->viewport()->grab().toImage();
    const int y = f.g->visualRect(f.index(1, 0)).center().y();
    EXPECT_EQ(img.pixelColor(20, y), toQColor(clYellow));
    EXPECT_NE(img.pixelColor(90, y), toQColor(clYellow));
    // Bringing a column into view puts it right of the fixed column.
    f.g->setCurrentIndex(f.index(0, 1));
    static_cast<QAbstractItemView*>(f.g)->scrollTo(f.index(0, 1));
    EXPECT_EQ(f.g->visualRect(f.index(0, 1)).left(), 60);
}

TEST(GridFixedCols, CurrentCellNeverEntersAFixedColumn) {
    FixedColsFixture f;
    f.g->setCurrentIndex(f.index(0, 3));
    f.scrollToEnd();
    // A click on a fixed cell takes its row and keeps the column.
    const QPoint at = f.inViewport(10, 2);
    QWidget* vp = f.g->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, vp->mapFrom(f.g, at), f.g->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, vp->mapFrom(f.g, at), f.g->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
    EXPECT_EQ(f.g->currentIndex(), f.index(2, 3));
    EXPECT_EQ(f.t.recNo(), 3);
    // Keys stop before it; code setting it lands right of it.
    for (int k : {Qt::Key_Home, Qt::Key_Left}) {
        f.key(k);
        EXPECT_EQ(f.g->CurrentColumn(), 1) << k;
    }
    f.g->setCurrentIndex(f.index(1, 0));
    EXPECT_EQ(f.g->currentIndex(), f.index(1, 1));
    // Fixing more columns moves the current cell out of them.
    f.g->OptionsEx2().FixedCell.SetFixedCols(2);
    EXPECT_EQ(f.g->CurrentColumn(), 2);
    // A title is not moved among the fixed columns.
    QApplication::processEvents();
    f.g->horizontalHeader()->moveSection(3, 0);
    QApplication::processEvents();
    EXPECT_EQ(f.g->Column(0)->FieldName(), "KOD");
    EXPECT_EQ(f.g->Column(3)->FieldName(), "AR");
}

TEST(GridFixedCols, FooterGridFixesAsManyColumns) {
    FixedColsFixture f;
    db::MemTable sums;
    for (const char* n : {"KOD", "NEV", "MENNY", "AR"})
        sums.addField(n, FieldType::String, 10);
    sums.open();
    auto* footer = new TrDBGrid(&f.host);
    footer->setDataSet(&sums);
    footer->Loaded();
    f.g->SetFooterDBGrid(footer);
    EXPECT_EQ(footer->OptionsEx2().FixedCell.FixedCols(), 1);
    f.g->OptionsEx2().FixedCell.SetFixedCols(2);
    EXPECT_EQ(footer->OptionsEx2().FixedCell.FixedCols(), 2);
    EXPECT_EQ(footer->FixedColsWidth(), f.g->FixedColsWidth());
}
