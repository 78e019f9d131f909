// Cell conditions of the filtering grid: operators, chains, references to
// summaries, fields and today, their effects on the colour chain, a failing
// condition switched off with one message, and results that follow records.
#include "components/grid/rdbgrid.h"
#include "components/html/rhtmllabel.h"
#include "platform/db/memtable.h"
#include "shown_texts.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QSignalBlocker>

#include <gtest/gtest.h>

#include <set>

using db::FieldType;

namespace {

// Four records whose values part them, so a wrong operator or reference shows up as a different
// set of rows. Tests name the rows 0 to 3 in the order of insertion. MEGJ holds a text, a NULL, an
// empty text and a text again, which lets NULL and "" be checked side by side.
struct Fruits {
    db::MemTable t;
    Fruits() {
        t.addField("NEV", FieldType::String, 20);
        t.addField("AR", FieldType::Float);
        t.addField("LIMIT", FieldType::Float);
        t.addField("AKTIV", FieldType::Boolean);
        t.addField("DATUM", FieldType::Date);
        t.addField("MEGJ", FieldType::String, 20);
        t.open();
        // The last record takes the current day, so "=$Date" finds row 3 alone; the others have
        // fixed days in 2019.
        const QDate today = QDate::currentDate();
        const struct {
            const char* nev;
            double ar, limit;
            bool aktiv;
            QDate datum;
            QVariant megj;
        } rows[] = {{"Alma", 10, 5, true, QDate(2019, 5, 1), "x"},
                    {"Barack", 20, 25, false, QDate(2019, 5, 2), QVariant()},
                    {"Citrom", 30, 30, true, QDate(2019, 5, 3), ""},
                    {"Dinnye", 40, 50, false, today, "y"}};
        for (const auto& r : rows) {
            t.append();
            t.field("NEV").setValue(QString::fromUtf8(r.nev));
            t.field("AR").setValue(r.ar);
            t.field("LIMIT").setValue(r.limit);
            t.field("AKTIV").setValue(r.aktiv);
            t.field("DATUM").setValue(r.datum);
            t.field("MEGJ").setValue(r.megj);
            t.post();
        }
        t.first();
    }
};

// The columns are added in the order of the dataset's fields, and the tests address them by that
// index: 0 is NEV, 1 is AR, 5 is MEGJ. A column put in between would shift every expectation.
struct ConditionGrid {
    TrDBGrid g;
    explicit ConditionGrid(db::DataSet* ds) {
        g.setDataSet(ds);
        for (const char* name : {"NEV", "AR", "LIMIT", "AKTIV", "DATUM", "MEGJ"})
            g.AddColumn(name, name, 60);
        g.Loaded();
        // Conditions have no effect on the cells while this option is off, whatever the list
        // holds.
        g.OptionsEx2().CellCondition.SetActive(true);
    }
    // The rows whose cell of the column is painted red.
    std::set<int> red(int column) {
        std::set<int> out;
        for (int row = 0; row < g.dataSet()->recordCount(); ++row)
            if (g.CellDrawParams(row, column, false).FontColor == clRed) out.insert(row);
        return out;
    }
};

// Only a cpaSet condition gets the red font. A link of an AND or OR chain keeps clNone, so a red
// cell shows that the chain came through to its last condition.
TCellParamsCond cond(const char* field, TCellParamsCondOperators op, const char* value,
                     TCellParamsCondActions action = cpaSet) {
    TCellParamsCond c;
    c.FieldName = QString::fromUtf8(field);
    c.CondOperator = op;
    c.Value = QString::fromUtf8(value);
    c.Action = action;
    c.FontColor = action == cpaSet ? clRed : clNone;
    return c;
}

} // namespace

TEST(GridConditions, OperatorsChainsAndReferences) {
    Fruits f;
    struct Case {
        const char* what;
        std::vector<TCellParamsCond> conds;
        int column;
        // Worked out from the records: AVG(AR) is (10+20+30+40)/4 = 25, leaving rows 2 and 3;
        // max(LIMIT) is 50, which no AR exceeds; AR >= LIMIT holds for 10/5 and 30/30 but not for
        // 20/25 and 40/50. "Citrom" is not below "C", being the longer text with the same start.
        std::set<int> rows;
    } cases[] = {
        {"AND chain: both must hold, the last one's colours",
         {cond("AR", cpoGreater, "15", cpaAND), cond("NEV", cpoStart, "c")},
         0,
         {2}},
        {"AND chain colours only the last condition's field",
         {cond("AR", cpoGreater, "15", cpaAND), cond("NEV", cpoStart, "c")},
         1,
         {}},
        {"OR chain", {cond("AR", cpoLess, "15", cpaOR), cond("NEV", cpoContain, "INNY")}, 0, {0, 3}},
        {"above the column average", {cond("AR", cpoGreater, "=AVG(AR)")}, 1, {2, 3}},
        {"at most the maximum of another column", {cond("AR", cpoLessOrEq, "=max(LIMIT)")}, 1, {0, 1, 2, 3}},
        {"a field of the same record", {cond("AR", cpoGreaterOrEq, "=LIMIT")}, 1, {0, 2}},
        {"an empty value matches NULL and empty text", {cond("MEGJ", cpoEqual, "")}, 5, {1, 2}},
        {"an empty value matches no number", {cond("AR", cpoEqual, "")}, 1, {}},
        {"not equal to empty", {cond("MEGJ", cpoNotEqual, "")}, 5, {0, 3}},
        {"a leading part of Igen is true", {cond("AKTIV", cpoEqual, "I")}, 3, {0, 2}},
        {"0 is false", {cond("AKTIV", cpoEqual, "0")}, 3, {1, 3}},
        {"today", {cond("DATUM", cpoEqual, "=$Date")}, 4, {3}},
        {"a date literal", {cond("DATUM", cpoLess, "2019.05.03.")}, 4, {0, 1}},
        {"whole row",
         {[] {
             // Only row 1 has AR 20. The case looks at MEGJ, a column the condition does not name,
             // so the red there can come from WholeRow alone.
             auto c = cond("AR", cpoEqual, "20");
             c.WholeRow = true;
             return c;
         }()},
         5,
         {1}},
        {"text order is by character code", {cond("NEV", cpoLess, "C")}, 0, {0, 1}},
        {"always", {cond("NEV", cpoAllways, "")}, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // A new grid for each case keeps the conditions of one case out of the next; the records
        // are shared because nothing here changes them.
        ConditionGrid w(&f.t);
        for (const auto& cc : c.conds)
            w.g.CellParamsCondList().Add(cc);
        EXPECT_EQ(w.red(c.column), c.rows) << c.what;
    }
}

TEST(GridConditions, EffectsComeBeforeTheHandlersAndKeepTheHighlight) {
    Fruits f;
    ConditionGrid w(&f.t);
    auto c = cond("AR", cpoGreater, "15");
    c.BkColor = clYellow;
    c.Bold = true;
    c.ImageDef.UseDataImage = true;
    c.ImageDef.ImageIndex = 3;
    c.StopIfTrue = true;
    w.g.CellParamsCondList().Add(c);
    w.g.CellParamsCondList().Add(cond("AR", cpoGreater, "0")); // stopped by the first on its rows
    // Row 2 has AR 30, so the condition "greater than 15" holds; the last argument asks for the
    // cell without highlight.
    TCellDrawParams p = w.g.CellDrawParams(2, 1, false);
    EXPECT_EQ(p.FontColor, clRed);
    EXPECT_EQ(p.Background, clYellow);
    EXPECT_TRUE(p.Font.bold());
    EXPECT_EQ(p.DataImage.ImageIndex, 3);
    // A highlighted cell keeps the selection's colours but turns bold.
    w.g.SetOptions(w.g.Options() | GridOpt(dgAlwaysShowSelection));
    p = w.g.CellDrawParams(2, 1, true);
    EXPECT_EQ(p.FontColor, clHighlightText);
    EXPECT_EQ(p.Background, clHighlight);
    EXPECT_TRUE(p.Font.bold());
    // The handler sees the condition's colours and may override them.
    TColor seen = clNone;
    // The handler holds a reference to a local declared after the grid, which therefore dies
    // before it; the handler is taken off again before the test ends.
    w.g.OnGetCellParams = [&](TrDBGrid*, const db::Field&, int, QFont&, TColor& fc, TColor&, bool, bool) {
        seen = fc;
        fc = clBlue;
    };
    p = w.g.CellDrawParams(2, 1, false);
    EXPECT_EQ(seen, clRed);
    EXPECT_EQ(p.FontColor, clBlue);
    // Off while the option is off.
    w.g.OnGetCellParams = nullptr;
    // The condition is still in the list and still true for this row. With the handler gone too, a
    // bold font could come only from the condition.
    w.g.OptionsEx2().CellCondition.SetActive(false);
    EXPECT_FALSE(w.g.CellDrawParams(2, 1, false).Font.bold());
}

// Two conditions fail in different places: one on its own field, the other inside the summary it
// compares with. The third is sound and must not suffer from them.
TEST(GridConditions, AFailingConditionIsSwitchedOffWithOneMessageAfterPainting) {
    Fruits f;
    ShownCaptions modal;
    QStringList& boxes = modal.boxes; // the text of each error box
    ConditionGrid w(&f.t);
    w.g.CellParamsCondList().Add(cond("NINCS", cpoEqual, "1"));
    w.g.CellParamsCondList().Add(cond("AR", cpoEqual, "=AVG(NINCS2)"));
    w.g.CellParamsCondList().Add(cond("AR", cpoEqual, "10"));
    // Three passes over four rows evaluate the cells many times, yet each failing condition may
    // give one message in total.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.red(1), std::set<int>({0})); // the sound condition keeps working
        EXPECT_TRUE(boxes.empty());              // nothing inside the painting
        w.g.Invalidate();
    }
    // The messages wait for the event loop, which the direct calls above never enter. The second
    // round would also bring out a repeated message before the boxes are counted.
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 2);
    // Joined, so that the checks do not depend on which box came first.
    const QString all = boxes.join(u'|');
    EXPECT_TRUE(all.contains("Érvénytelen feltétel hiba NINCS. A feltétel meg lesz szüntetve."))
        << all.toStdString();
    // The headline names the condition's own field, AR, not the unknown NINCS2 in its value.
    EXPECT_TRUE(all.contains("Érvénytelen feltétel hiba AR. A feltétel meg lesz szüntetve."));
    EXPECT_TRUE(all.contains("Hibaleírás:")); // the reason below the headline
    // A condition switched off stays in the list, so the indexes still follow the order of adding.
    EXPECT_TRUE(w.g.CellParamsCondList()[0].Deactive);
    EXPECT_TRUE(w.g.CellParamsCondList()[1].Deactive);
    EXPECT_FALSE(w.g.CellParamsCondList()[2].Deactive);
    EXPECT_FALSE(w.g.CellParamsCondList()[0].ErrorDesc.isEmpty());
}

TEST(GridConditions, CachedResultsFollowTheRecordsNotTheRows) {
    Fruits f;
    ConditionGrid w(&f.t);
    w.g.CellParamsCondList().Add(cond("AR", cpoGreater, "25"));
    EXPECT_EQ(w.red(1), std::set<int>({2, 3}));
    {
        // The rows change places without a repaint of the whole grid: the
        // cached results stay with their records.
        const QSignalBlocker block(&f.t);
        // Descending by AR: the values now read 40, 30, 20, 10 from the top. With the signals
        // blocked the grid hears nothing of the move.
        f.t.setIndexFieldNames("AR", {true});
    }
    // Results kept by row number would still answer 2 and 3 here; the records with 40 and 30 now
    // stand in rows 0 and 1.
    EXPECT_EQ(w.red(1), std::set<int>({0, 1}));
    // A list of its own over the dataset works without a grid and the option.
    TCellParamsCondList own;
    own.LinkDataset(&f.t);
    own.Add(cond("NEV", cpoEqual, "alma"));
    // After the descending sort the last record is Alma, with AR 10. The call below passes -1 for
    // the row and is answered from this current record; "alma" matches because the comparison
    // ignores case.
    f.t.last();
    QFont font;
    // The colours go in as the cell's starting values and are changed in place, so black turning
    // to red is the condition's doing.
    TColor fc = clBlack, bg = clWhite;
    TDataImageDef img;
    own.GetFieldCond(f.t.field("NEV"), -1, font, fc, bg, img, false, false, false);
    EXPECT_EQ(fc, clRed);
}
