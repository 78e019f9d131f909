// Field groups of the filtering grid: the settings text, member placing,
// collapsing with the group title and content template, and column drags.
#include "components/grid/rdbgrid.h"
#include "platform/db/memtable.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

// One posted record on which the dataset stays positioned. MEGJ and AR get no value; ZSIR and
// FEHERJE hold the numbers the content template prints. Each test declares it before its grid, so
// it is destroyed after the grid that points to it.
struct Recipe {
    db::MemTable t;
    Recipe() {
        for (const char* name : {"KOD", "NEV", "ZSIR", "FEHERJE", "MEGJ", "AR"})
            t.addField(name,
                       QString(name) == "KOD" || QString(name) == "NEV" || QString(name) == "MEGJ"
                           ? FieldType::String
                           : FieldType::Float,
                       20);
        t.open();
        t.append();
        t.field("KOD").setValue("R1");
        t.field("NEV").setValue("Gulyás");
        t.field("ZSIR").setValue(12.5);
        t.field("FEHERJE").setValue(20.0);
        t.post();
    }
};

// A grid that is never shown, with each column titled by its field name. Loaded() runs while
// FieldsGroups is still empty, so the groups the tests assign later are not part of the loaded
// defaults.
struct GroupGrid {
    TrDBGrid g;
    GroupGrid(db::DataSet* ds, const QStringList& columns) {
        g.setDataSet(ds);
        for (const QString& c : columns)
            g.AddColumn(c, c, 60);
        g.Loaded();
    }
    // Field names in display order, with a trailing "-" on a hidden column, so one comparison
    // covers both placing and visibility.
    QStringList order() const {
        QStringList out;
        for (int i = 0; i < g.ColumnCount(); ++i)
            out << g.Column(i)->FieldName() + (g.Column(i)->Visible() ? "" : "-");
        return out;
    }
};

} // namespace

TEST(GridGroups, SettingsRoundTripAndCollapse) {
    Recipe r;
    GroupGrid w(&r.t, {"KOD", "NEV", "ZSIR", "FEHERJE", "AR"});
    const QStringList fields{"NEV", "ZSIR", "FEHERJE"};
    // The first listed field becomes the master: NEV here, with ZSIR and FEHERJE as its members.
    // The call returns the section text and also stores it in the grid, from where it is read back
    // by id below.
    const QString def = w.g.Fields_SetGroupSettings(3, "Tápérték::ok", "<<ZSIR>> / <<FEHERJE>>", clRed,
                                                    clNone, false, &fields);
    // "::" inside a token is stored as ": :"; no line colour is an empty token.
    EXPECT_TRUE(def.startsWith("3::Tápérték: :ok::")) << def.toStdString();
    // The tokens are id, title, two colours, content and the locked flag. The empty line colour
    // leaves two separators in a row before the content, and the closing 0 is locked = false.
    EXPECT_TRUE(def.endsWith("::::<<ZSIR>> / <<FEHERJE>>::0")) << def.toStdString();
    // The id, both colours and the flag start out different from the values expected back, so an
    // output that is never written fails its check.
    int id = 0;
    QString title, content;
    TColor fc = clNone, lc = clRed;
    bool locked = true;
    QStringList back;
    ASSERT_TRUE(w.g.Fields_GetGroupSettings(w.g.Fields_GetGroupDefinition(3), id, title, content, fc, lc,
                                            locked, &back));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(title, "Tápérték::ok"); // and read back as written
    EXPECT_EQ(fc, clRed);
    EXPECT_EQ(lc, clNone);
    EXPECT_EQ(content, "<<ZSIR>> / <<FEHERJE>>");
    EXPECT_FALSE(locked);
    EXPECT_EQ(back, fields);
    // A section whose id is no positive integer is listed but groups nothing.
    w.g.FieldsGroups << "[x::Rossz::::::::0]"
                     << "AR=M";
    QStringList list;
    QList<int> ids;
    // Both sections are counted, and the "x" one reports its id as 0.
    EXPECT_EQ(w.g.Fields_GetGroupList(list, &ids), 2);
    EXPECT_EQ(ids, QList<int>({3, 0}));
    // Grouping is switched on before the queries. AR is marked as a master, but under the section
    // with the bad id, so it must still come back as not grouped.
    w.g.OptionsEx2().Groups.SetActive(true);
    EXPECT_FALSE(w.g.GetFieldGroupInfo(r.t.field("AR")).IsGrouped);
    const TGroupInfo info = w.g.GetFieldGroupInfo(r.t.field("FEHERJE"));
    EXPECT_TRUE(info.IsGrouped);
    EXPECT_FALSE(info.IsMaster);
    EXPECT_EQ(info.MasterField.name(), "NEV");
    // Collapsed: members hidden, the master shows the title and the template.
    EXPECT_TRUE(w.g.IsExpandedGroupMaster(1));
    // CollapseGroup takes the group id (3), while the master checks around it take a column index
    // (1, where NEV stands).
    w.g.CollapseGroup(3);
    EXPECT_EQ(w.order(), QStringList({"KOD", "NEV", "ZSIR-", "FEHERJE-", "AR"}));
    EXPECT_TRUE(w.g.IsCollapsedGroupMaster(1));
    EXPECT_EQ(w.g.GetTitleText(w.g.Column(1)), "Tápérték::ok");
    QString text;
    ASSERT_TRUE(w.g.GetGroupContentText(r.t.field("NEV"), text, 0));
    // Each <<FIELD>> is replaced by that field's text from the current record: 12.5 appears with a
    // decimal comma, 20.0 without decimals, and the " / " between them is kept.
    EXPECT_EQ(text, "12,5 / 20");
    // Expanding gives the master its own column title back, and the template text is no longer
    // offered for its cells.
    w.g.ExpandAll();
    EXPECT_EQ(w.g.GetTitleText(w.g.Column(1)), "NEV");
    EXPECT_FALSE(w.g.GetGroupContentText(r.t.field("NEV"), text, 0));
}

TEST(GridGroups, MembersFollowTheirMaster) {
    Recipe r;
    // Members are gathered right behind the master and keep the order they had among themselves:
    // in the first case FEHERJE stays before ZSIR although the group lists ZSIR first. The second
    // has a member on the left of its master, and the third hides the master, which must hide its
    // members too.
    struct Case {
        QStringList columns;
        QStringList hidden;
        QStringList expected;
    } cases[] = {
        {{"FEHERJE", "NEV", "AR", "ZSIR"}, {}, {"NEV", "FEHERJE", "ZSIR", "AR"}},
        {{"ZSIR", "AR", "NEV", "FEHERJE", "KOD"}, {}, {"AR", "NEV", "ZSIR", "FEHERJE", "KOD"}},
        {{"AR", "NEV", "KOD", "ZSIR", "FEHERJE"}, {"NEV"}, {"AR", "NEV-", "ZSIR-", "FEHERJE-", "KOD"}},
    };
    for (const Case& c : cases) {
        GroupGrid w(&r.t, c.columns);
        for (const QString& h : c.hidden)
            w.g.ColumnByField(h)->SetVisible(false);
        // The section is followed by its fields: "=M" marks the master, "=0" a member. The three
        // empty tokens after the title are the two colours and the content.
        w.g.FieldsGroups = QStringList{"[1::Tápérték::::::::0]", "NEV=M", "ZSIR=0", "FEHERJE=0"};
        w.g.FixedGroupedCol(true, false);
        EXPECT_EQ(w.order(), c.expected) << c.columns.join(',').toStdString();
    }
    // RestoreDefaults takes back the groups read at loading (none here).
    GroupGrid w(&r.t, {"ZSIR", "NEV"});
    // ZSIR stands before its master here, so applying this group would swap the two columns. The
    // unchanged order below shows that the group was dropped before any placing.
    w.g.FieldsGroups = QStringList{"[1::T::::::::0]", "NEV=M", "ZSIR=0"};
    w.g.FixedGroupedCol(true, true);
    EXPECT_TRUE(w.g.FieldsGroups.isEmpty());
    EXPECT_EQ(w.order(), QStringList({"ZSIR", "NEV"}));
}

TEST(GridGroups, ColumnDragsKeepGroupsTogether) {
    Recipe r;
    GroupGrid w(&r.t, {"KOD", "NEV", "ZSIR", "FEHERJE", "AR", "MEGJ"});
    w.g.FieldsGroups = QStringList{"[1::Tápérték::::::::0]", "NEV=M", "ZSIR=0", "FEHERJE=0"};
    w.g.OptionsEx2().Groups.SetActive(true);
    // Positions refer to the starting layout: 0 KOD, 1 NEV, 2 ZSIR, 3 FEHERJE, 4 AR, 5 MEGJ. For
    // example {4, 2} would put AR between NEV and ZSIR and is refused, while {4, 1} puts it in
    // front of NEV and is allowed.
    struct {
        int from, to;
        bool allowed;
    } cases[] = {
        {2, 3, true},                 // a member within its group
        {3, 4, false},                // a member out of its group
        {2, 0, false}, {1, 2, false}, // the master among its members
        {4, 2, false},                // another column between master and members
        {4, 1, true},                 // before the master
        {0, 5, true},  {5, 4, true},  // right after the group
    };
    // The check only answers and must not move anything: all cases, and the move after the loop,
    // count on the starting layout.
    for (const auto& c : cases)
        EXPECT_EQ(w.g.CheckColumnDrag(c.from, c.to), c.allowed) << c.from << "->" << c.to;
    // The master dragged away takes its members along, in their order.
    w.g.MoveColumn(1, 5);
    // MoveColumn shifts NEV alone, giving KOD, ZSIR, FEHERJE, AR, MEGJ, NEV. ColumnMoved is then
    // told of the same move and brings the members in behind the master.
    w.g.ColumnMoved(1, 5);
    EXPECT_EQ(w.order(), QStringList({"KOD", "AR", "MEGJ", "NEV", "ZSIR", "FEHERJE"}));
    w.g.MoveColumn(3, 0);
    w.g.ColumnMoved(3, 0);
    // The same in the other direction: NEV goes from 3 to 0, and ZSIR and FEHERJE must follow to 1
    // and 2 instead of staying at the end.
    EXPECT_EQ(w.order(), QStringList({"NEV", "ZSIR", "FEHERJE", "KOD", "AR", "MEGJ"}));
}

TEST(GridGroups, TheBandButtonTogglesTheGroup) {
    Recipe r;
    QWidget host;
    auto* g = new TrDBGrid(&host);
    g->setDataSet(&r.t);
    for (const char* c : {"KOD", "NEV", "ZSIR", "FEHERJE"})
        g->AddColumn(c, c, 70);
    // Set before Loaded() this time, so the groups are already there when the grid loads.
    g->FieldsGroups = QStringList{"[1::Tápérték::::::::0]", "NEV=M", "ZSIR=0", "FEHERJE=0"};
    g->Loaded();
    g->OptionsEx2().Groups.SetActive(true);
    host.resize(400, 200);
    g->resize(400, 200);
    // The grid is shown and laid out first, because the click is aimed at real title and button
    // rectangles.
    host.show();
    QApplication::processEvents();
    // Finds the button anew on each call, since collapsing changes the layout. An ASSERT in here
    // leaves only the lambda; the test itself goes on and fails at the visibility checks.
    auto click = [&] {
        const QPoint gp = g->GroupButtonRect(g->TitleCellRect(1)).center();
        TGroupInfo info;
        ASSERT_TRUE(g->IsOverGroupButton(g->TitleCellRect(1), gp, info, 1));
        // The point is in grid coordinates, but the event has to reach the child widget lying
        // there, so its local position is mapped to that child.
        QWidget* target = g->childAt(gp);
        ASSERT_TRUE(target);
        const QPointF local = target->mapFrom(g, gp);
        QMouseEvent press(QEvent::MouseButtonPress, local, g->mapToGlobal(gp), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, g->mapToGlobal(gp), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
    };
    // The first click collapses: the members at 2 and 3 disappear while the master at 1 keeps its
    // place, so the second click can aim at the same column.
    click();
    EXPECT_FALSE(g->Column(2)->Visible());
    EXPECT_FALSE(g->Column(3)->Visible());
    EXPECT_EQ(g->SortFieldName(), ""); // no title click behind the button
    click();
    EXPECT_TRUE(g->Column(2)->Visible());
    EXPECT_TRUE(g->Column(3)->Visible());
}
