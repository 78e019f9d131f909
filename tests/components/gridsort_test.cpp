// Sorting of the filtering grid: the sorter's texts, the title click's new
// order, refusals, and the sorter of our cursor with descending fields.
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgridsort.h"
#include "components/rtools.h"
#include "platform/db/memtable.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

struct Prices {
    db::MemTable t;
    Prices() {
        t.addField("KOD", FieldType::String, 8);
        t.addField("NEV", FieldType::String, 0);
        t.addField("UNIT PRICE", FieldType::Float);
        t.addCalcField("CALC", FieldType::Float);
        t.open();
        const struct {
            const char* kod;
            const char* nev;
            double price;
        } rows[] = {{"K1", "Barack", 30}, {"K2", "alma", 10}, {"K3", "Alma", 20}, {"K4", "Dió", 10}};
        for (const auto& r : rows) {
            t.append();
            t.field("KOD").setValue(QString::fromUtf8(r.kod));
            t.field("NEV").setValue(QString::fromUtf8(r.nev));
            t.field("UNIT PRICE").setValue(r.price);
            t.post();
        }
        t.first();
    }
    QStringList codes() {
        QStringList out;
        for (int i = 0; i < t.recordCount(); ++i)
            out << t.rowText(i, t.fieldIndex("KOD"));
        return out;
    }
};

// Accepts every order and records it.
class RecordingSorter : public TrDBGridCustomSorter {
  public:
    bool accept = true;
    bool ApplySortOrder(db::DataSet*, const QString&, const QString&, const QString&) override {
        return accept;
    }
};

struct SortGrid {
    TrDBGrid g;
    explicit SortGrid(db::DataSet* ds) {
        g.setDataSet(ds);
        g.AddColumn("KOD", "Kód", 60);
        g.AddColumn("NEV", "Név", 120);
        g.AddColumn("UNIT PRICE", "Ár", 60);
        g.AddColumn("CALC", "Számolt", 60);
        g.Loaded();
    }
};

} // namespace

TEST(GridSort, SorterBuildsItsTextsAndRefusesWhatCannotBeSorted) {
    Prices p;
    RecordingSorter s;
    struct Case {
        QStringList names;
        TSortDirections dirs;
        bool ok;
        const char *sortString, *fieldList, *descList;
    } cases[] = {
        {{"NEV", "UNIT PRICE"},
         {false, true},
         true,
         "NEV, [UNIT PRICE] DESC",
         "NEV; [UNIT PRICE]",
         "[UNIT PRICE]"},
        {{"KOD", " nev"}, {true}, true, "KOD DESC, NEV", "KOD; NEV", "KOD"},
        {{"KOD", "CALC"}, {false, false}, false, "", "", ""},
        {{"NINCS"}, {false}, false, "", "", ""},
    };
    for (const Case& c : cases) {
        s.LastSortString = s.LastFieldList = s.LastDescFieldList = QString();
        EXPECT_EQ(s.DoSort(nullptr, &p.t, c.names, c.dirs), c.ok) << c.names.join(',').toStdString();
        EXPECT_EQ(s.LastSortString, QString::fromUtf8(c.sortString));
        EXPECT_EQ(s.LastFieldList, QString::fromUtf8(c.fieldList));
        EXPECT_EQ(s.LastDescFieldList, QString::fromUtf8(c.descList));
    }
    // The screen cursor comes back after a refusal too.
    rlib::SetScreenCursor(rlib::crHourGlass);
    EXPECT_FALSE(s.DoSort(nullptr, &p.t, {"CALC"}, {false}));
    EXPECT_EQ(rlib::SetScreenCursor(rlib::crDefault), rlib::crHourGlass);
    // Nothing is sorted while a record is being edited.
    p.t.edit();
    EXPECT_FALSE(s.DoSort(nullptr, &p.t, {"KOD"}, {false}));
    p.t.cancel();
    // The base sorter orders nothing, so it refuses every order.
    TrDBGridCustomSorter base;
    EXPECT_FALSE(base.DoSort(nullptr, &p.t, {"KOD"}, {false}));
}

TEST(GridSort, PositionsAndDirectionsReadTheTexts) {
    Prices p;
    SortGrid w(&p.t);
    w.g.SetSortFieldName("NEV, KOD");
    w.g.SetSortDirections("A,D");
    struct {
        const char* name;
        int pos;
        bool desc;
    } cases[] = {{"kod", 2, true}, {" NEV ", 1, false}, {"ADAG", 0, false}, {"", 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(w.g.PosInSortField(c.name), c.pos) << c.name;
        EXPECT_EQ(w.g.GetSortDirection(c.name), c.desc) << c.name;
    }
    // An empty order holds no field, not one empty one.
    w.g.SetSortFieldName("");
    EXPECT_EQ(w.g.PosInSortField(""), 0);
    w.g.SetSortDesc(true);
    EXPECT_TRUE(w.g.GetSortDirection("KOD"));
}

TEST(GridSort, TitleClicksWithASorterBuildTheOrder) {
    Prices p;
    SortGrid w(&p.t);
    RecordingSorter s;
    w.g.SetSorter(&s);
    w.g.SetSortFieldName("NEV");
    w.g.SetSortDirections("D");
    struct Step {
        int column;
        bool shift;
        const char *fields, *dirs;
    } steps[] = {
        {0, false, "KOD", "D"},      // an unsorted column alone, the first entry's direction
        {0, false, "KOD", "A"},      // the same column again flips
        {1, true, "KOD,NEV", "A,A"}, // Shift adds at the end
        {1, true, "KOD,NEV", "A,D"}, // Shift on a sorted column flips only its own entry
        {2, true, "KOD,NEV,UNIT PRICE", "A,D,A"},
        {0, true, "KOD,NEV,UNIT PRICE", "D,D,A"},
    };
    for (const Step& st : steps) {
        w.g.TitleClick(w.g.Column(st.column), st.shift);
        EXPECT_EQ(w.g.SortFieldName(), st.fields);
        EXPECT_EQ(w.g.SortDirections(), st.dirs);
    }
    // A direction list shorter than the order: the clicked entry is flipped
    // in place and the list filled, never a character of another entry.
    w.g.SetSortFieldName("KOD,NEV");
    w.g.SetSortDirections("D");
    w.g.TitleClick(w.g.Column(1), true);
    EXPECT_EQ(w.g.SortDirections(), "D,D");
    // A refused order leaves the texts as they were.
    s.accept = false;
    w.g.TitleClick(w.g.Column(2), false);
    EXPECT_EQ(w.g.SortFieldName(), "KOD,NEV");
    EXPECT_EQ(w.g.SortDirections(), "D,D");
    // A sort on a calculated field is refused too.
    s.accept = true;
    w.g.TitleClick(w.g.Column(3), false);
    EXPECT_EQ(w.g.SortFieldName(), "KOD,NEV");
}

TEST(GridSort, HandlersAloneAndNoPartyAtAll) {
    Prices p;
    SortGrid w(&p.t);
    // Neither sorter nor handler: nothing changes.
    EXPECT_FALSE(w.g.ChangeSort("KOD", true));
    EXPECT_EQ(w.g.SortFieldName(), "");
    // OnChangeSort only: two clicks on one title flip SortDesc.
    QStringList calls;
    w.g.OnChangeSort = [&](TrDBGrid*, db::DataSet*, const QString& name, bool desc, bool&) {
        calls << name + (desc ? " D" : " A");
    };
    w.g.TitleClick(w.g.Column(0), false);
    w.g.TitleClick(w.g.Column(0), false);
    EXPECT_EQ(calls, QStringList({"KOD A", "KOD D"}));
    EXPECT_TRUE(w.g.SortDesc());
    // An error inside the handler is a refusal.
    w.g.OnChangeSort = [](TrDBGrid*, db::DataSet*, const QString&, bool, bool&) {
        throw std::runtime_error("hiba");
    };
    EXPECT_FALSE(w.g.ChangeSort("NEV", false));
    EXPECT_EQ(w.g.SortFieldName(), "KOD");
    // ReSort goes to the Ex handler when there is one, with the stored texts.
    TSortDirections got;
    w.g.OnChangeSortEx = [&](TrDBGrid*, db::DataSet*, const TSortFieldNames&, const TSortDirections& d,
                             bool&) { got = d; };
    w.g.SetSortDirections("D");
    EXPECT_TRUE(w.g.ReSort());
    EXPECT_EQ(got, TSortDirections({true}));
}

TEST(GridSort, CursorSorterOrdersDescendingAndKeepsTheRecord) {
    Prices p;
    SortGrid w(&p.t);
    TrDBGridDataSetSorter s;
    w.g.SetSorter(&s);
    p.t.locateExact("KOD", "K3");
    ASSERT_TRUE(w.g.ChangeSortEx("UNIT PRICE,NEV", "D,A"));
    EXPECT_EQ(p.codes(), QStringList({"K1", "K3", "K2", "K4"}));
    EXPECT_EQ(p.t.field("KOD").asString(), "K3");
    ASSERT_TRUE(w.g.ChangeSortEx("UNIT PRICE,KOD", "A,D"));
    EXPECT_EQ(p.codes(), QStringList({"K4", "K2", "K3", "K1"}));
    EXPECT_EQ(p.t.field("KOD").asString(), "K3");
    // A post keeps a descending order.
    p.t.locateExact("KOD", "K4");
    p.t.edit();
    p.t.field("UNIT PRICE").setValue(25.0);
    p.t.post();
    EXPECT_EQ(p.codes(), QStringList({"K2", "K3", "K4", "K1"}));
    // GoToFirstAfterSort.
    s.GoToFirstAfterSort = true;
    ASSERT_TRUE(w.g.ChangeSort("KOD", true));
    EXPECT_EQ(p.codes(), QStringList({"K4", "K3", "K2", "K1"}));
    EXPECT_EQ(p.t.recNo(), 1);
    // Refused in edit state: order and texts stay.
    p.t.edit();
    EXPECT_FALSE(w.g.ChangeSort("NEV", false));
    EXPECT_EQ(w.g.SortFieldName(), "KOD");
    p.t.cancel();
}

TEST(GridSort, MouseClickOnATitleSorts) {
    Prices p;
    QWidget host;
    auto* g = new TrDBGrid(&host);
    g->setDataSet(&p.t);
    g->AddColumn("KOD", "Kód", 60);
    g->AddColumn("NEV", "Név", 120);
    g->Loaded();
    host.resize(300, 200);
    g->resize(300, 200);
    host.show();
    QApplication::processEvents();
    TrDBGridDataSetSorter s;
    g->SetSorter(&s);
    auto click = [&](int col, Qt::KeyboardModifiers mods) {
        const QPoint gp = g->TitleCellRect(col).center();
        QWidget* target = g->childAt(gp);
        ASSERT_TRUE(target);
        const QPointF local = target->mapFrom(g, gp);
        QMouseEvent press(QEvent::MouseButtonPress, local, g->mapToGlobal(gp), Qt::LeftButton, Qt::LeftButton,
                          mods);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, g->mapToGlobal(gp), Qt::LeftButton,
                            Qt::NoButton, mods);
        QApplication::sendEvent(target, &release);
    };
    click(1, Qt::NoModifier);
    EXPECT_EQ(g->SortFieldName(), "NEV");
    click(0, Qt::ShiftModifier);
    EXPECT_EQ(g->SortFieldName(), "NEV,KOD");
    EXPECT_EQ(p.codes(), QStringList({"K2", "K3", "K1", "K4"}));
}
