// The filtering grid over a small cursor: rows, current record and cell,
// painting that leaves the cursor alone, the design layout's put-back, the
// width modes, title texts, the colour chain and the option objects.
#include "components/dbhelpers.h"
#include "components/glyphs.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgrid_p.h"
#include "platform/db/memtable.h"
#include "support/printers.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

// Record i (from 0) has values that can be worked out: KOD counts from AB-00001, AVKOD runs 100,
// 101, 102 and round again, ADAGSZAM is 10 * (i + 1), and LEZARVA is "L" in every second record.
// AVNEV is null in the third record. Many expected numbers below rest on this pattern, so a change
// here changes them too.
struct GridHeads {
    db::MemTable t;
    explicit GridHeads(int rows = 8) {
        t.addField("KOD", FieldType::String, 8);
        t.addField("AVKOD", FieldType::String, 11);
        t.addField("DATUM", FieldType::Date);
        t.addField("ADAGSZAM", FieldType::Float);
        t.addField("AVNEV", FieldType::String, 80);
        t.addField("LEZARVA", FieldType::String, 1);
        t.open();
        for (int i = 0; i < rows; ++i) {
            t.append();
            t.field("KOD").setValue(QStringLiteral("AB-%1").arg(i + 1, 5, 10, QChar('0')));
            t.field("AVKOD").setValue(QString::number(100 + i % 3));
            t.field("DATUM").setValue(QDate(2019, 5, 1 + i));
            t.field("ADAGSZAM").setValue(10.0 * (i + 1));
            t.field("AVNEV").setValue(i == 2 ? QVariant() : QVariant(QStringLiteral("megjegyzés %1").arg(i)));
            t.field("LEZARVA").setValue(i % 2 ? "L" : "");
            t.post();
        }
        // Appending leaves the cursor on the last record; the tests start from the first.
        t.first();
    }
};

// A shown grid with five columns, numbered 0 to 4 in the order added here; the tests use these
// numbers. The dataset is not owned, so it has to be declared before this object.
struct RdbGrid {
    TrDBGrid g;
    explicit RdbGrid(db::DataSet* ds, int width = 500, int height = 240) {
        g.resize(width, height);
        g.setDataSet(ds);
        g.AddColumn("KOD", "Bizszám", 80);
        g.AddColumn("AVKOD", "Msz", 50);
        g.AddColumn("DATUM", "Kiáll.dátuma", 90);
        g.AddColumn("ADAGSZAM", "Adag", 60);
        g.AddColumn("AVNEV", "Megjegyzés", 120);
        // Comes after the columns are added: this order and these widths are what
        // RestoreColumnsWidth later brings back.
        g.Loaded();
        g.show();
        // Delivers the pending show and layout events, so sizes and positions are settled before a
        // test reads them.
        QApplication::processEvents();
    }
    // Paints the whole grid into an image (as the screen would).
    QImage paint() {
        QImage img(g.size(), QImage::Format_ARGB32);
        // render() runs the paint code before it returns, so whatever painting does to the dataset
        // can be checked on the next line without an event loop.
        g.render(&img);
        return img;
    }
};

} // namespace

TEST(RDBGrid, FilteredRowsAreTheModelsRowsAndTheCurrentRecordFollowsTheCell) {
    GridHeads h;
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    EXPECT_EQ(g.model()->rowCount(), 8);
    // AVKOD is 101 for i = 1, 4 and 7, so AB-00002, AB-00005 and AB-00008 remain.
    h.t.setFilter("AVKOD = '101'");
    h.t.setFiltered(true);
    ASSERT_EQ(h.t.recordCount(), 3);
    EXPECT_EQ(g.model()->rowCount(), 3);
    // The model reads the dataset's own view: row 1 is the second filtered record.
    EXPECT_EQ(g.model()->index(1, 0).data().toString(), "AB-00005");

    // Cursor to cell.
    h.t.setRecNo(3);
    // Record numbers start at 1 and model rows at 0, so record 3 is row 2.
    EXPECT_EQ(g.currentIndex().row(), 2);
    // Cell to cursor; the column stays where it was put.
    g.setCurrentIndex(g.model()->index(1, 3));
    // Now the other direction: row 1 makes the second filtered record current, and column 3
    // decides the selected field.
    EXPECT_EQ(h.t.recNo(), 2);
    EXPECT_EQ(g.CurrentColumn(), 3);
    EXPECT_EQ(g.SelectedField().name(), "ADAGSZAM");
}

TEST(RDBGrid, PaintingLeavesTheCursorAndItsHooksAlone) {
    // Forty records, so that the five scroll positions below (0, 8, 16, 24 and 32) show different
    // rows.
    GridHeads h(40);
    int scrolls = 0, changes = 0;
    h.t.afterScroll = [&](db::DataSet&) { ++scrolls; };
    h.t.onDataChange = [&](db::DataSet&) { ++changes; };
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    // The hot row, the boolean column, the footer sum and the record count in the title line are
    // switched on because each gives painting a reason to ask the dataset for data.
    g.SetColorHotTrackRow(clYellow);
    g.FieldsAsBoolean << "LEZARVA=L;";
    g.FooterRow().SetFooterVisible(true);
    g.FooterRow().SetFieldFooterDefs({"ADAGSZAM=%sum"});
    g.TitleLineText().SetText("Bizonylatok: %d");
    h.t.setRecNo(7);
    // Building the grid and moving to record 7 may already have fired the hooks; counting starts
    // only now.
    scrolls = changes = 0;
    for (int page = 0; page < 5; ++page) {
        g.verticalScrollBar()->setValue(page * 8);
        grid.paint();
    }
    // The current record is outside the window at most of these positions, and neither scrolling
    // nor painting may pull it along.
    EXPECT_EQ(h.t.recNo(), 7);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(changes, 0);
}

TEST(RDBGrid, MovedAndHiddenColumnsComeBackWithRestoreColumnsWidth) {
    GridHeads h;
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    g.setRowSelect(true);
    g.setCurrentIndex(g.model()->index(0, 1)); // the "AVKOD" column is current
    // The user drags the first title behind the third: the header stays in
    // model order and the column list is reordered.
    g.horizontalHeader()->moveSection(0, 2);
    // Lets whatever the move left in the event queue finish before the order is read.
    QApplication::processEvents();
    QStringList order;
    for (int i = 0; i < g.ColumnCount(); ++i)
        order << g.Column(i)->FieldName();
    EXPECT_EQ(order, QStringList({"AVKOD", "DATUM", "KOD", "ADAGSZAM", "AVNEV"}));
    // The header's own reordering has been undone: column i is shown at place i, and the new order
    // lives in the grid's column list. Code may therefore use one index for both.
    for (int i = 0; i < g.ColumnCount(); ++i)
        EXPECT_EQ(g.horizontalHeader()->visualIndex(i), i);
    EXPECT_EQ(g.model()->headerData(2, Qt::Horizontal).toString(), "Bizszám");
    // AVKOD moved from column 1 to column 0, so the current index has to move with it; staying at
    // 1 would select DATUM.
    EXPECT_EQ(g.SelectedColumn()->FieldName(), "AVKOD");              // the current cell kept its column
    EXPECT_TRUE(g.selectionModel()->isRowSelected(0, QModelIndex())); // and its row stays selected
    // Hidden and resized by the user.
    g.ColumnByField("AVNEV")->SetVisible(false);
    // Section 0 is AVKOD by now. A resize by the user must reach the column object, not just the
    // header.
    g.horizontalHeader()->resizeSection(0, 140);
    EXPECT_EQ(g.Column(0)->Width(), 140);
    EXPECT_TRUE(g.isColumnHidden(4));

    // Order, widths and visibility all return: AVKOD goes from 140 pixels at index 0 back to 50 at
    // index 1, and AVNEV is shown again at 120.
    g.RestoreColumnsWidth(true, true);
    order.clear();
    for (int i = 0; i < g.ColumnCount(); ++i)
        order << g.Column(i)->FieldName();
    EXPECT_EQ(order, QStringList({"KOD", "AVKOD", "DATUM", "ADAGSZAM", "AVNEV"}));
    EXPECT_EQ(g.columnWidth(1), 50);
    EXPECT_FALSE(g.isColumnHidden(4));
    EXPECT_EQ(g.columnWidth(4), 120);
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), "Bizszám");
}

TEST(RDBGrid, WidthModes) {
    GridHeads h;
    // Asked from the style, because the width of a scroll bar differs between styles and the
    // expected widths depend on it.
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    {
        // Single border with Ctl3D, no indicator, column lines, two free columns.
        db::MemTable two;
        two.addField("A", FieldType::String, 5);
        two.addField("B", FieldType::String, 5);
        two.open();
        TrDBGrid g;
        g.resize(500, 200);
        g.SetOptions(g.Options() & ~GridOpt(dgIndicator));
        g.setDataSet(&two);
        g.AddColumn("A");
        g.AddColumn("B");
        g.Loaded();
        g.SetColumnWidthMode(cwSameWidth);
        EXPECT_EQ(g.ColumnWidth(), cwSameWidth);
        // The second term is one pixel for each free column: 2 here, 1 in the check below with one
        // column fixed. With a scroll bar of 16 pixels, (500 - 16 - 8) / 2 = 238.
        EXPECT_EQ(g.Column(0)->Width(), (500 - scrollBar - 2 - 2 - 4) / 2);
        EXPECT_EQ(g.Column(1)->Width(), g.Column(0)->Width());
        // A column of fixed width keeps it; the other takes the rest.
        g.FieldsFixedColumnWidth << "A";
        g.Column(0)->SetWidth(100);
        // The widths are worked out again here, after the field was named as fixed and given its
        // 100 pixels. With a scroll bar of 16 the other column gets 500 - 16 - 7 - 100 = 377.
        g.SetColumnWidth(cwSameWidth, 0);
        EXPECT_EQ(g.Column(0)->Width(), 100);
        EXPECT_EQ(g.Column(1)->Width(), 500 - scrollBar - 2 - 1 - 4 - 100);
    }
    {
        // An empty column is hidden and no width changes.
        h.t.first();
        // Empties AVNEV in all eight records, since one value would keep the column visible. The
        // table is shared with the next block, which starts from this state.
        for (int i = 0; i < h.t.recordCount(); ++i, h.t.next()) {
            h.t.edit();
            h.t.field("AVNEV").clear();
            h.t.post();
        }
        RdbGrid grid(&h.t);
        TrDBGrid& g = grid.g;
        g.SetColumnWidthMode(cwHideEmptyCol);
        EXPECT_TRUE(g.isColumnHidden(4));
        EXPECT_FALSE(g.ColumnByField("AVNEV")->Visible());
        EXPECT_EQ(g.Column(0)->Width(), 80);
        EXPECT_EQ(g.Column(3)->Width(), 60);
    }
    {
        // Five columns: a long text is capped at a quarter of the grid before
        // the maximum; a one-shot mode reads back as none.
        h.t.first();
        h.t.edit();
        h.t.field("AVNEV").setValue(QString(300, QChar('W')));
        h.t.post();
        RdbGrid grid(&h.t, 600);
        TrDBGrid& g = grid.g;
        // Raised out of the way, so that the quarter of the grid, 600 / 4 = 150, is the smaller
        // limit. With the maximum at 100 below, the maximum is the smaller one.
        g.OptionsEx2().Appearance.ColumnMaxWidth = 1000;
        g.SetColumnWidthMode(cwDataWidth);
        EXPECT_EQ(g.ColumnWidth(), cwNone);
        EXPECT_EQ(g.ColumnByField("AVNEV")->Width(), 600 / 4);
        g.OptionsEx2().Appearance.ColumnMaxWidth = 100;
        // The mode has gone back to cwNone after its one run, so the new maximum needs another
        // call to take effect.
        g.SetColumnWidth(cwDataWidth, 0);
        EXPECT_EQ(g.ColumnByField("AVNEV")->Width(), 100);
        // Short values are raised to the minimum width.
        EXPECT_EQ(g.ColumnByField("AVKOD")->Width(), 40);
    }
}

TEST(RDBGrid, TitleTexts) {
    GridHeads h;
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    const QFontMetrics fm(g.font());
    // One pixel short of the whole caption, so exactly one break is needed.
    const int w = fm.horizontalAdvance("anyagKod") - 1; // too narrow for the whole caption
    struct Case {
        const char* name;
        const char* text;
        bool caseSeparator;
        int width;
        const char* line;
        const char* rest;
    } cases[] = {
        {"capital after a small letter", "anyagKod", true, w, "anyag", "Kod"},
        {"separator ends the line", "Kiáll.dátuma", true, fm.horizontalAdvance("Kiáll.dát"), "Kiáll.",
         "dátuma"},
        {"no break mark: cut before the overflow", "ABCDEFGH", true, fm.horizontalAdvance("ABCD"), "ABCD",
         "EFGH"},
        {"case separator off", "anyagKod", false, w, "anyagKo", "d"},
        {"fits", "Adag", true, 200, "Adag", ""},
        {"narrow: the whole text", "Adag", true, 2, "Adag", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.OptionsEx2().FixedCell.SetTitleTextCaseSeparator(c.caseSeparator);
        // WrapTitleText takes the returned line off the text passed in and leaves the remainder
        // there. So each case needs its own copy, and the call must come before the check of the
        // rest.
        QString text = c.text;
        EXPECT_EQ(g.WrapTitleText(text, c.width, fm), c.line);
        EXPECT_EQ(text, c.rest);
    }

    // The title line: only the literal "%d" is the record count.
    g.TitleLineText().SetText("Bizonylatok: %d|%s és 100% kész");
    EXPECT_EQ(g.TitleLineText().LineCount(), 2);
    // "%s" and the lone "%" must come out unchanged; treating the text as a printf format would
    // misread both.
    EXPECT_EQ(g.TitleLineDisplayText(), "Bizonylatok: 8|%s és 100% kész");
    EXPECT_GT(g.TitleLineText().SumHeight, 0);
    grid.paint();
    g.TitleLineText().SetText("A||B");
    EXPECT_EQ(g.TitleLineText().LineCount(), 1);
    g.TitleLineText().SetText("   ");
    EXPECT_EQ(g.TitleLineText().LineCount(), 0);
}

TEST(RDBGrid, ColourChain) {
    GridHeads h;
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    g.SetOptions(g.Options() | GridOpt(dgRowSelect) | GridOpt(dgAlwaysShowSelection));
    g.OptionsEx2().Appearance.SetDrawColoredRow(true);
    g.SetColorOddRow(clAqua);
    g.SetColorActiveRow(clYellow);
    g.SetColorHotTrackRow(clLime);
    g.FieldsAsLink << "AVNEV=http://";
    // The event gets the colours by reference and the view row counted from 0. It changes two
    // cells: the background in row 3 of ADAGSZAM and the font in row 5 of AVKOD.
    g.OnGetCellParams = [](TrDBGrid*, const db::Field& f, int row, QFont&, TColor& font, TColor& bk, bool,
                           bool) {
        if (f.name() == "ADAGSZAM" && row == 3) bk = clRed;
        if (f.name() == "AVKOD" && row == 5) font = clMaroon;
    };
    h.t.setRecNo(3); // view row 2
    // Puts the hot row at 6 without real mouse events.
    g.SetMouseOverRow(6);
    struct Case {
        const char* name;
        int row, col;
        bool selected;
        TColor bk, font;
        bool underline;
    } cases[] = {
        {"odd records keep the column colour", 0, 0, false, clWindow, clWindowText, false},
        {"every second record", 1, 0, false, clAqua, clWindowText, false},
        {"current record, not highlighted", 2, 0, false, clYellow, clWindowText, false},
        {"current record highlighted", 2, 0, true, clHighlight, clHighlightText, false},
        {"a colour set by the event is not overpainted", 3, 3, false, clRed, clWindowText, false},
        {"hot row wins even over the highlight", 6, 0, true, clLime, clWindowText, false},
        {"link", 4, 4, false, clWindow, clHighlight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the colours and font a cell would be painted with, without painting it, so no
        // pixels need comparing.
        const TCellDrawParams p = g.CellDrawParams(c.row, c.col, c.selected);
        EXPECT_EQ(p.Background, c.bk);
        EXPECT_EQ(p.FontColor, c.font);
        EXPECT_EQ(p.Font.underline(), c.underline);
    }
    // A filtered dataset paints its text in the filtered colour, except where
    // an event chose the colour.
    h.t.setFilter("ADAGSZAM > 0");
    h.t.setFiltered(true);
    EXPECT_EQ(g.CellDrawParams(5, 0, false).FontColor, g.FontColorFiltered());
    // The event's maroon beats the filtered colour in row 5, and the highlight's text colour beats
    // it in the next check.
    EXPECT_EQ(g.CellDrawParams(5, 1, false).FontColor, clMaroon);
    EXPECT_EQ(g.CellDrawParams(2, 0, true).FontColor, clHighlightText);
}

TEST(RDBGrid, HooksThatThrowAndMissingFieldsGiveEmptyCellsAndOneMessage) {
    GridHeads h;
    ScriptedModal modal;
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    // This becomes column 5. The dataset has no such field, so painting has to cope with a column
    // whose field is invalid.
    g.AddColumn("NINCS", "Nincs ilyen");
    g.TitleLineText().SetText("100%|%s%");
    g.OnGetCellParams = [](TrDBGrid*, const db::Field& f, int, QFont&, TColor&, TColor&, bool, bool) {
        // Thrown for each AVKOD cell that is painted, so two paints raise it many times.
        if (f.name() == "AVKOD") throw db::DbError("rossz szín");
    };
    h.t.setRecNo(4);
    grid.paint();
    grid.paint();
    EXPECT_EQ(h.t.recNo(), 4);
    // A dialog opened inside a paint would run an event loop there and could paint again. The
    // message waits for the event loop, and the repeated errors are joined into one.
    EXPECT_EQ(modal.dialogCount, 0); // never from inside a paint
    QApplication::processEvents();
    EXPECT_EQ(modal.dialogCount, 1); // the error display, once for all those cells
    EXPECT_FALSE(g.Column(5)->Field().isValid());
}

TEST(RDBGrid, OptionsDefaultsSettersAndLegacyConversion) {
    TrDBGrid g;
    // A new grid whose form sets no OptionsEx converts the start set when loaded.
    g.Loaded();
    // A reference to the grid's own object, so the checks further down see each later change
    // without fetching it again.
    const TOptionsEx2& o = g.OptionsEx2();
    EXPECT_TRUE(o.Editors.DateTimePicker());
    EXPECT_TRUE(o.Editors.BoolGlyphs());
    EXPECT_EQ(o.Editors.Memo(), obtGlyph);
    EXPECT_EQ(o.Editors.Graphic(), obtGlyph);
    EXPECT_TRUE(o.FixedCell.TitleBtn());
    EXPECT_TRUE(o.FixedCell.TitleExBtn());
    EXPECT_TRUE(o.FixedCell.TitlePopup);
    EXPECT_FALSE(o.Filters.FunnelBtn());
    EXPECT_EQ(g.TitlePopupItems.size(), 8);
    // Legacy bits after loading convert at once; ActivateOptionsEx2 keeps the objects.
    g.SetOptionsEx(OptEx(dgMemoShowText) | OptEx(dgFilterButtons) | OptEx(dgNotHighlightMultiselect));
    EXPECT_EQ(o.Editors.Memo(), obtContent);
    EXPECT_TRUE(o.Filters.FunnelBtn());
    EXPECT_FALSE(o.Appearance.HighlightMultiselect());
    EXPECT_FALSE(o.Editors.BoolGlyphs());
    g.OptionsEx2().ActivateOptionsEx2 = true;
    // The default set has no filter buttons, as the check after Loaded showed. FunnelBtn staying
    // on proves that the old set no longer overwrites the option objects.
    g.SetOptionsEx(kOptionsExDefault);
    EXPECT_TRUE(o.Filters.FunnelBtn());

    // Values out of range are not handled alike. Heights and widths that are too small become 0
    // (row 4, footer 7, fixed column 7), while title lines, group line width and text margin are
    // moved to the nearest limit, such as 15 to 10 and 30 to 20.
    g.SetRowFixHeight(4);
    EXPECT_EQ(g.RowFixHeight(), 0);
    g.SetRowFixHeight(5);
    EXPECT_EQ(g.RowFixHeight(), 5);
    g.SetTitleLines(0);
    EXPECT_EQ(g.TitleLines(), 1);
    g.OptionsEx2().Groups.SetGroupLineWidth(0);
    EXPECT_EQ(o.Groups.GroupLineWidth(), 1);
    g.OptionsEx2().Groups.SetGroupLineWidth(15);
    EXPECT_EQ(o.Groups.GroupLineWidth(), 10);
    g.OptionsEx2().Filters.SetTextMarginY(30);
    EXPECT_EQ(o.Filters.TextMarginY(), 20);
    g.FooterRow().SetFooterHeight(7);
    EXPECT_EQ(g.FooterRow().FooterHeight(), 0);
    g.FixedColText().SetFixedColWidth(7);
    EXPECT_EQ(g.FixedColText().FixedColWidth(), 0);
    // Entries are trimmed, and after that only a capital "D" stays; "d" and "x" both become "A".
    // The number of entries is kept, unlike in the field name list below, where the empty one is
    // dropped.
    g.SetSortDirections(" D , d,x ");
    EXPECT_EQ(g.SortDirections(), "D,A,A");
    g.SetSortFieldName(" KOD , ,DATUM");
    EXPECT_EQ(g.SortFieldName(), "KOD,DATUM");

    // Look styles: yellow has no odd-row colour, green has one.
    g.SetGridLookStyle(grsYellow);
    EXPECT_FALSE(o.Appearance.DrawColoredRow());
    g.SetGridLookStyle(grsGreen);
    EXPECT_TRUE(o.Appearance.DrawColoredRow());
    EXPECT_EQ(g.ColorOddRow(), rgbColor(230, 249, 151));
    // The style also sets the title line's colour, which follows the start of the gradient.
    EXPECT_EQ(g.TitleLineText().Color(), g.GradientStartColor());
}

TEST(RDBGrid, AssignCopiesTheSettingsAndGivesEachGridItsOwnConditions) {
    GridHeads h;
    RdbGrid a(&h.t);
    a.g.FieldsAsBoolean << "LEZARVA=L;";
    a.g.SetColorOddRow(clTeal);
    a.g.FooterRow().SetFooterVisible(true);
    TCellParamsCond c;
    c.FieldName = "ADAGSZAM";
    c.CondOperator = cpoGreater;
    c.Value = "50";
    a.g.CellParamsCondList().Add(c);
    TrDBGrid b;
    b.Assign(a.g);
    EXPECT_EQ(b.ColumnCount(), 5);
    EXPECT_EQ(b.Column(2)->TitleCaption(), "Kiáll.dátuma");
    EXPECT_EQ(b.ColorOddRow(), clTeal);
    EXPECT_TRUE(b.FooterRow().FooterVisible());
    EXPECT_EQ(b.FieldsAsBoolean, a.g.FieldsAsBoolean);
    ASSERT_EQ(b.CellParamsCondList().Count(), 1);
    // Different addresses: the conditions were copied, not shared. Clearing the source list and
    // then reading the value confirms it, as a shared item would be gone by then.
    EXPECT_NE(&b.CellParamsCondList()[0], &a.g.CellParamsCondList()[0]);
    a.g.CellParamsCondList().Clear();
    EXPECT_EQ(b.CellParamsCondList()[0].Value, "50"); // still there after the source dropped its own
}

TEST(RDBGrid, PerFieldListsAndBooleanToggling) {
    GridHeads h;
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    g.SetOptions(g.Options() | GridOpt(dgEditing));
    // The text before the semicolon is stored for true and the text after it for false; here that
    // is "L" and an empty text.
    g.FieldsAsBoolean << "LEZARVA=L;";
    const db::Field lez = h.t.field("LEZARVA");
    const db::Field kod = h.t.field("AVKOD");
    EXPECT_TRUE(g.IsFieldAsBoolean(lez));
    h.t.setRecNo(2);
    EXPECT_TRUE(g.FieldAsBooleanValue(lez)); // "L"
    h.t.edit();
    lez.setValue("l");
    EXPECT_TRUE(g.FieldAsBooleanValue(lez)); // case ignored
    h.t.post();
    g.setCurrentIndex(g.model()->index(1, 0));
    g.AddColumn("LEZARVA", "L", 20);
    // LEZARVA was added as column 5, and row 1 is record 2, whose value reads as true. Toggling
    // works on the current cell, so the index is set first.
    g.setCurrentIndex(g.model()->index(1, 5));
    ASSERT_TRUE(g.ToggleBoolValue(false));
    EXPECT_EQ(lez.asString(), "");
    h.t.post();
    // Without a value of its own a field reads "1" and "0".
    g.FieldsAsBoolean << "AVKOD";
    g.setCurrentIndex(g.model()->index(1, 1));
    // No edit() is called before it: toggling starts the edit by itself and leaves the record
    // unposted, so the test can still cancel.
    ASSERT_TRUE(g.ToggleBoolValue(false)); // "101" is not "1": becomes "1"
    EXPECT_EQ(kod.asString(), "1");
    ASSERT_TRUE(g.ToggleBoolValue(false));
    EXPECT_EQ(kod.asString(), "0");
    // Drops the unposted "0", so the record has "101" again.
    h.t.cancel();
    // A read-only grid toggles nothing.
    g.setReadOnly(true);
    EXPECT_FALSE(g.ToggleBoolValue(false));

    g.Title_SetImageIndex("KOD", 3);
    // Field names are compared without regard to case, here and in Fields_GetLinkType below.
    EXPECT_EQ(g.Title_GetImageIndex("kod"), 3);
    g.TitleImages << "DATUM=x";
    EXPECT_EQ(g.Title_GetImageIndex("DATUM"), -1);
    // -1 removes the field's entry. The DATUM entry stays even though its text is no number and
    // reads as -1 itself. Setting a link type of ltNone below deletes its entry in the same way.
    g.Title_SetImageIndex("KOD", -1);
    EXPECT_EQ(g.TitleImages, QStringList({"DATUM=x"}));
    g.Fields_SetLinkType("AVNEV", ltMailTo);
    EXPECT_EQ(g.Fields_GetLinkType("avnev"), ltMailTo);
    g.Fields_SetLinkType("AVNEV", ltNone);
    EXPECT_TRUE(g.FieldsAsLink.isEmpty());
}

TEST(RDBGrid, ScanVisitsAtMostMaxCountPlusOneAndComesBack) {
    GridHeads h(10);
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    int scrolls = 0, before = 0, after = 0;
    h.t.afterScroll = [&](db::DataSet&) { ++scrolls; };
    g.BeforeScanDataset = [&](TrDBGrid*, db::DataSet*, int reason) { before = reason; };
    g.AfterScanDataset = [&](TrDBGrid*, db::DataSet*, int reason) { after = reason; };
    h.t.setRecNo(6);
    scrolls = 0;
    QStringList seen;
    // With a limit of 2, three records are visited, starting from the first record of the dataset
    // and not from the current one, which is record 6.
    g.ScanGridDataset(2, 2, true, [&](db::DataSet& ds, int) { seen << ds.field("KOD").asString(); });
    EXPECT_EQ(seen, QStringList({"AB-00001", "AB-00002", "AB-00003"}));
    EXPECT_EQ(h.t.recNo(), 6);
    // The scan moves the cursor and back, yet the dataset's own hook hears nothing of it; the
    // grid's before and after events get the reason instead.
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    // A throwing callback still puts everything back.
    EXPECT_THROW(g.ScanGridDataset(5, 0, true,
                                   [](db::DataSet&, int i) {
                                       if (i == 4) throw db::DbError("hiba");
                                   }),
                 db::DbError);
    EXPECT_EQ(h.t.recNo(), 6);
    // Both switches must be back as well: if they stayed on after an exception, the dataset would
    // go on without its hooks and its display updates.
    EXPECT_FALSE(h.t.hooksAside());
    EXPECT_FALSE(h.t.controlsDisabled());
}

TEST(RDBGrid, RowPositionAndScrolling) {
    GridHeads h(60);
    RdbGrid grid(&h.t, 500, 240);
    TrDBGrid& g = grid.g;
    QScrollBar* vs = g.verticalScrollBar();
    h.t.setRecNo(30);
    // Record 30 is row 29, and with row 25 on top it is at 29 - 25 = 4.
    vs->setValue(25); // the current record sits on screen row 4
    g.SaveRowPos(true);
    EXPECT_TRUE(g.ExUpdateLock());
    // The rows change (a filter that keeps the record) and the view jumps.
    ASSERT_TRUE(rlib::ApplyDatasetFilter(&h.t, "ADAGSZAM > 50", false));
    // Scrolls away, so that RestoreRowPos has something to undo. It has to put row 20 on top to
    // show row 24 at screen row 4 again.
    vs->setValue(0);
    g.RestoreRowPos();
    // Saving with true took the update lock and restoring releases it, so the two calls must come
    // in pairs.
    EXPECT_FALSE(g.ExUpdateLock());
    EXPECT_EQ(h.t.field("KOD").asString(), "AB-00030");
    EXPECT_EQ(g.ActiveRow() - g.TopRow(), 4);

    // ScrollData moves the window, never the record.
    vs->setValue(0);
    EXPECT_EQ(g.ScrollData(3), 3);
    EXPECT_EQ(g.TopRow(), 3);
    EXPECT_EQ(h.t.field("KOD").asString(), "AB-00030");
    vs->setValue(vs->maximum() - 1);
    // The result is the number of rows really moved: one row below the maximum, a request for 5
    // moves 1.
    EXPECT_EQ(g.ScrollData(5), 1);
}

TEST(RDBGrid, RowHeightsFooterAndMemoText) {
    GridHeads h(6);
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    const int fh = QFontMetrics(g.font()).height();
    g.SetRowLines(2);
    // Both formulas come to 2 * fh + 4, so turning the row lines off does not change the height:
    // with fh = 15 it is 34 pixels either way.
    EXPECT_EQ(g.DataRowHeight(), 1 + 2 * fh + 3);
    g.SetOptions(g.Options() & ~GridOpt(dgRowLines));
    EXPECT_EQ(g.DataRowHeight(), 2 * fh + 4);
    g.SetRowLines(1);

    // The footer: automatic height, texts from the kept summaries, clicks.
    g.FooterRow().SetFooterVisible(true);
    // No height was set, so the footer takes it from the data rows and follows the number of row
    // lines and the font.
    EXPECT_EQ(g.FooterRow().GetHeight(), g.DataRowHeight() + 2);
    // The text goes up to the first semicolon and the rest is kept as parameters, "R;B". A
    // definition with nothing behind the equals sign, as for KOD, counts as not defined.
    g.FooterRow().SetFieldFooterDefs({"ADAGSZAM=Össz: %sum;R;B", "KOD="});
    g.RecalculateSummaryResults(true);
    // Six records: 10 + 20 + 30 + 40 + 50 + 60 = 210.
    EXPECT_EQ(g.FooterRow().GetFooterText(h.t.field("ADAGSZAM")), QString::fromUtf8("Össz: 210"));
    EXPECT_FALSE(g.FooterRow().IsFooterDefined(h.t.field("KOD")));
    EXPECT_EQ(g.FooterRow().GetFooterParams("ADAGSZAM"), "R;B");
    const QRect cell = g.FooterCellRect(3);
    // An empty rectangle has no centre to click on, so the test stops here.
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(g.MouseCell(cell.center()), (TGridCoord{3, kFooterRow}));
    int clicked = -1;
    g.OnFooterCellClick = [&](TrDBGrid*, int col, TColumn*) { clicked = col; };
    QWidget* footer = g.childAt(cell.center());
    ASSERT_NE(footer, nullptr);
    // The rectangle is in the grid's coordinates, but the events go straight to the footer widget
    // and need positions relative to it.
    const QPointF local = footer->mapFrom(&g, cell.center());
    QMouseEvent press(QEvent::MouseButtonPress, local, local, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The fifth argument is the button that changed and the sixth the buttons still held, which on
    // release is none. The click is checked after the whole pair of press and release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(footer, &press);
    QApplication::sendEvent(footer, &release);
    EXPECT_EQ(clicked, 3);
    grid.paint();

    struct Params {
        const char* params;
        Qt::Alignment align;
        bool bold;
        int size;
        TColor color;
    } params[] = {{"r; b ;12", Qt::AlignRight, true, 12, clBlack},
                  {"$0000FF", Qt::AlignLeft, false, 9, clRed},
                  {"C;I", Qt::AlignHCenter, false, 9, clBlack}};
    for (const Params& p : params) {
        SCOPED_TRACE(p.params);
        Qt::Alignment align = Qt::AlignLeft;
        QFont font;
        font.setPointSize(9);
        TColor color = clBlack;
        TFooterRow::UseFooterParams(p.params, align, font, color);
        EXPECT_EQ(align, p.align);
        EXPECT_EQ(font.bold(), p.bold);
        EXPECT_EQ(font.pointSize(), p.size);
        EXPECT_EQ(color, p.color);
    }

    // A memo on one line.
    const QFontMetrics fm(g.font());
    EXPECT_EQ(TrDBGrid::MemoCellText("a\r\nb", 200, fm), "a | b");
    // Just wide enough for the expected text and 4 pixels more. The cut falls inside the second
    // line, so "szilva" is not reached, and the three dots count towards the width.
    const QString cut =
        TrDBGrid::MemoCellText("alma\r\nkörte\r\nszilva", fm.horizontalAdvance("alma | k...") + 4, fm);
    EXPECT_EQ(cut, QString::fromUtf8("alma | k..."));
}

TEST(RDBGrid, DoubleClickOnATitlesBorderFitsTheColumn) {
    GridHeads h(6);
    RdbGrid grid(&h.t);
    TrDBGrid& g = grid.g;
    h.t.setRecNo(2);
    h.t.edit();
    h.t.field("AVNEV").setValue(QString(400, QChar('M')));
    h.t.post();
    // Emits the header's signal directly instead of sending mouse events to a border only a few
    // pixels wide.
    emit g.horizontalHeader()->sectionHandleDoubleClicked(4);
    EXPECT_EQ(g.Column(4)->Width(), 200); // the widest text, within ColumnMaxWidth
    // By the caption: its text, the sort glyph's room (a plain field) and 2 + 2 pixels.
    g.ColumnWidthAfterDblClick = cwLabelWidth;
    emit g.horizontalHeader()->sectionHandleDoubleClicked(4);
    const int label = QFontMetrics(g.TitleFont()).horizontalAdvance(QString::fromUtf8("Megjegyzés")) + 2 +
                      GlobalGlyphs().SortWidth(1.0) + 2;
    // The room for the sort glyph is counted although no sorting is set here. The sum is then held
    // between the smallest column width, 40, and the largest, 200.
    EXPECT_EQ(g.Column(4)->Width(), std::clamp(label, 40, 200));
}
