// Operations of the filtering grid an application calls: the automatic pick
// lists, the cell's drop-down (F4, double click), pasting many cells, the
// in-place editor, the painting events, title images and picture hints.
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgrid_p.h"
#include "components/html/rhtmlhint.h"
#include "components/rcustomglyphs.h"
#include "platform/db/memtable.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

// Four records whose positions the tests count on: row 0 is "körte" at 10, row 1 "Alma" at 2, row
// 2 "alma" at 10 and row 3 has an empty name, price and date. The data is chosen for its edge
// cases: two names differ only in case, one price occurs twice, and 2 and 10 sort differently as
// numbers and as text. No record gets a MEGJ or a KEP, so tests can rely on both being empty.
struct Fruits {
    db::MemTable t;
    Fruits() {
        t.addField("NEV", FieldType::String, 0);
        t.addField("AR", FieldType::Float);
        t.addField("DATUM", FieldType::Date);
        t.addField("MEGJ", FieldType::String, 0);
        t.addField("KEP", FieldType::Blob);
        t.open();
        add("körte", 10, QDate(2019, 5, 3));
        add("Alma", 2, QDate(2019, 5, 1));
        add("alma", 10, QDate(2019, 4, 30));
        add("", QVariant(), QVariant());
        // Appending leaves the last record current; the tests expect to start on record 1.
        t.first();
    }
    // Each record goes through append, assignment and post, so the table is back out of its insert
    // state before the next one. An invalid QVariant stands for a missing price or date.
    void add(const char* nev, const QVariant& ar, const QVariant& datum) {
        t.append();
        t.field("NEV").setAsString(QString::fromUtf8(nev));
        t.field("AR").setValue(ar);
        t.field("DATUM").setValue(datum);
        t.post();
    }
};

// A shown grid over a dataset, ready for keys, mouse events and grabs. The host widget owns the
// grid. The dataset is only pointed to, so tests declare it before this object and it is destroyed
// later.
struct OpsGrid {
    QWidget host;
    TrDBGrid* g;
    explicit OpsGrid(db::DataSet* ds, bool editing = true, const std::function<void(TrDBGrid&)>& setUp = {}) {
        g = new TrDBGrid(&host);
        // The editing flag is set or cleared explicitly, so a test does not depend on the grid's
        // default options.
        g->SetOptions(editing ? g->Options() | GridOpt(dgEditing) : g->Options() & ~GridOpt(dgEditing));
        g->setDataSet(ds);
        // Columns 0 to 3 match field indexes 0 to 3, so one number serves both. Four columns of 90
        // take 360 of the 500 pixels, which leaves them all in view. KEP gets no column.
        for (const char* name : {"NEV", "AR", "DATUM", "MEGJ"})
            g->AddColumn(name, name, 90);
        // The test's own settings go in after the columns exist, so that ColumnByField finds them,
        // and before Loaded, which must see settings such as FieldsAutoPickList.
        if (setUp) setUp(*g);
        g->Loaded();
        host.resize(500, 200);
        g->resize(500, 200);
        host.show();
        // Pending show and paint events are handled here, so the cells have their final places
        // before a test asks for a rectangle.
        QApplication::processEvents();
    }
    void select(int row, int column) { g->setCurrentIndex(g->model()->index(row, column)); }
    // The event is sent straight to the grid, so the test does not need the window to have
    // keyboard focus. Events it posts are handled before the call returns.
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(g, &e);
        QApplication::processEvents();
    }
};

} // namespace

TEST(GridOps, AutoPickListsHoldEachTextOnceInTheFieldsOrder) {
    Fruits f;
    // "nev" is written in lower case on purpose: the names in this list are matched to fields
    // without regard to case.
    OpsGrid w(&f.t, true, [](TrDBGrid& g) { g.FieldsAutoPickList = QStringList{"nev", "AR", "DATUM"}; });
    // "Alma" and "alma" count as one text and the spelling met first stays. The empty entry comes
    // first.
    EXPECT_EQ(w.g->ColumnByField("NEV")->PickList, (QStringList{"", "Alma", "körte"}));
    // The order follows the field's type: as text "10" would come before "2". The price 10 occurs
    // in two records but is listed once.
    EXPECT_EQ(w.g->ColumnByField("AR")->PickList, (QStringList{"", "2", "10"}));
    EXPECT_EQ(w.g->ColumnByField("DATUM")->PickList,
              (QStringList{"", "2019.04.30.", "2019.05.01.", "2019.05.03."}));
    // MEGJ is not named in FieldsAutoPickList, so it gets no list, not even an empty entry.
    EXPECT_TRUE(w.g->ColumnByField("MEGJ")->PickList.isEmpty());
    // The scan walks the records, yet must leave the current one where it was.
    EXPECT_EQ(f.t.recNo(), 1);
    // The application's own lists replace the scan.
    w.g->OnLoadPickList = [](TrDBGrid*, db::DataSet*, const QString& name, QStringList& list) {
        list = QStringList{name + "!"};
    };
    // The event was attached after Loaded had already filled the lists, so they have to be loaded
    // again for it to run.
    w.g->LoadAutoPickList();
    EXPECT_EQ(w.g->ColumnByField("NEV")->PickList, QStringList{"NEV!"});
    EXPECT_EQ(w.g->ColumnByField("AR")->PickList, QStringList{"AR!"});
}

TEST(GridOps, F4AndDoubleClickOpenTheCellsButtonOrList) {
    Fruits f;
    int buttons = 0;
    // A guarded pointer, because the grid becomes the parent of the picker and may delete it; the
    // pointer then turns null instead of dangling.
    QPointer<QLineEdit> ownPicker;
    OpsGrid w(&f.t, true, [&](TrDBGrid& g) {
        g.ColumnByField("MEGJ")->ButtonStyle = cbsEllipsis;
        g.ColumnByField("NEV")->PickList = QStringList{"alma", "körte"};
        g.OnEditButtonClick = [&](TrDBGrid*) { ++buttons; };
        g.DateTimePickerCreate = [&](TrDBGrid*, QWidget*& picker, const std::function<void()>&,
                                     const std::function<void()>&) {
            // The picker is created without a parent and handed back through the reference; the
            // grid must adopt it, which is checked below.
            ownPicker = new QLineEdit;
            picker = ownPicker;
        };
    });
    w.select(0, 3);
    w.key(Qt::Key_F4);
    EXPECT_EQ(buttons, 1);
    // A date column's button is the picker the application made.
    w.select(0, 2);
    w.key(Qt::Key_F4);
    ASSERT_TRUE(ownPicker);
    EXPECT_EQ(ownPicker->parentWidget(), w.g);
    EXPECT_TRUE(ownPicker->isVisible());
    ownPicker->hide();
    // A pick list drops down, by F4 and by a double click.
    w.g->HideInplaceEditor();
    // Dropping any edit that opening the cell began keeps the next selection from carrying a
    // half-made change to another record.
    f.t.cancel();
    w.select(1, 0);
    w.key(Qt::Key_F4);
    auto* combo = qobject_cast<QComboBox*>(w.g->GetInplaceEditor());
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
    w.g->HideInplaceEditor();
    f.t.cancel();
    // visualRect answers in viewport coordinates, which is why the mouse events below go to the
    // viewport and not to the grid itself.
    const QPoint cell = w.g->visualRect(w.g->model()->index(2, 0)).center();
    // A real double click starts with a press, so one is sent first, on row 2 while row 1 is still
    // selected.
    QMouseEvent press(QEvent::MouseButtonPress, cell, w.g->viewport()->mapToGlobal(cell), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.g->viewport(), &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, cell, w.g->viewport()->mapToGlobal(cell), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.g->viewport(), &dbl);
    combo = qobject_cast<QComboBox*>(w.g->GetInplaceEditor());
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
    w.g->HideInplaceEditor();
    f.t.cancel();
    // Nothing opens where the column has no button or the grid may not edit.
    w.g->ColumnByField("MEGJ")->ButtonStyle = cbsNone;
    w.select(0, 3);
    EXPECT_FALSE(w.g->OpenCellDropDown());
    // A second grid over the same table has a pick list but no editing right, so the refusal can
    // come only from the missing option.
    OpsGrid readOnly(&f.t, false,
                     [](TrDBGrid& g) { g.ColumnByField("NEV")->PickList = QStringList{"alma"}; });
    readOnly.select(0, 0);
    EXPECT_FALSE(readOnly.g->OpenCellDropDown());
    EXPECT_EQ(readOnly.g->GetInplaceEditor(), nullptr);
    // Still one click: neither the date picker, the pick lists nor the refused calls went through
    // the button event.
    EXPECT_EQ(buttons, 1);
}

TEST(GridOps, CtrlVFillsManyCellsOnlyWhenAllowed) {
    struct Case {
        bool allowed;
        QStringList rows; // NEV|MEGJ of the first two records
    };
    // Without permission the whole clipboard text lands in the one selected cell, tabs and inner
    // line break included, and only the final line break is dropped. With permission the paste
    // starts at row 1, so row 0 keeps "körte" while rows 1 and 2 take "a", "b" and "c", "d".
    const Case cases[] = {
        {false, {"a\tb\r\nc\td|", "Alma|"}},
        {true, {"körte|", "a|b", "c|d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed);
        Fruits f;
        OpsGrid w(&f.t, true, [&](TrDBGrid& g) {
            // With AR and DATUM hidden, MEGJ is the next visible column after NEV. The second
            // value of a line must therefore skip the hidden fields and reach field 3.
            g.ColumnByField("AR")->SetVisible(false);
            g.ColumnByField("DATUM")->SetVisible(false);
        });
        w.g->OptionsEx2().Editors.AllowPasteMultipleCells = c.allowed;
        w.select(c.allowed ? 1 : 0, 0);
        QApplication::clipboard()->setText("a\tb\r\nc\td\r\n");
        w.key(Qt::Key_V, Qt::ControlModifier);
        // A paste may leave the record in edit state; posting it makes the text part of the row
        // that is read below.
        if (f.t.isEditing()) f.t.post();
        QStringList rows;
        for (int r = 0; r < int(c.rows.size()); ++r)
            rows << f.t.rowText(r, 0) + u'|' + f.t.rowText(r, 3);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(GridOps, TheInplaceEditorIsReadAndClosedWithItsText) {
    Fruits f;
    OpsGrid w(&f.t);
    EXPECT_EQ(w.g->GetInplaceEditor(), nullptr);
    w.select(0, 3);
    ASSERT_TRUE(w.g->editCell(3));
    auto* line = qobject_cast<QLineEdit*>(w.g->GetInplaceEditor());
    ASSERT_TRUE(line);
    line->setText("érett");
    // Closing the editor must write its text to the field, not discard it. Nothing else in the
    // test moves the typed text into the record.
    w.g->HideInplaceEditor();
    EXPECT_EQ(w.g->GetInplaceEditor(), nullptr);
    EXPECT_EQ(f.t.field("MEGJ").asString(), "érett");
}

TEST(GridOps, PaintingEventsAndTitleImages) {
    Fruits f;
    const QImage green = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        i.fill(Qt::green);
        return i;
    }();
    const QImage magenta = [] {
        QImage i(9, 9, QImage::Format_ARGB32);
        i.fill(Qt::magenta);
        i.setPixelColor(0, 8, Qt::white); // the transparent colour
        return i;
    }();
    // Declared before the grid, which keeps its address, so the glyphs outlive it.
    TrCustomGlyphs glyphs;
    int cells = 0, ends = 0, titleEnds = 0, focus = 0;
    OpsGrid w(&f.t, false, [&](TrDBGrid& g) {
        g.OptionsEx2().ActivateOptionsEx2 = true;
        g.OptionsEx2().Appearance.SetDrawRowFocus(true);
        // The two background events work as a chain: this one sets the colour in the draw
        // parameters, and OnDrawCellBackground then finds it in the painter's brush. Column 1
        // ignores the brush and fills red, which shows that the later event has the last word.
        g.OnDrawColumnCell = [&](TrDBGrid*, QPainter&, const QRect&, int, TColumn*, bool,
                                 TCellDrawParams& p) {
            ++cells;
            p.Background = clWhite;
        };
        g.OnDrawCellBackground = [](TrDBGrid*, QPainter& p, int col, int, const QRect& r, bool) {
            p.fillRect(r, col == 1 ? QColor(Qt::red) : p.brush().color());
        };
        g.OnDrawColumnCellEnd = [&](TrDBGrid*, QPainter&, const QRect&, int, TColumn*, bool) { ++ends; };
        g.OnDrawActiveRowFocus = [&](TrDBGrid*, QPainter&, const QRect&, int, TColumn*, bool) { ++focus; };
        g.OnDrawTitleCellEnd = [&](TrDBGrid*, QPainter&, int, int row, const QRect&, bool) {
            // The event also passes a row number, so only calls for the caption row are counted.
            if (row == kTitleRow) ++titleEnds;
        };
        // The grid's own replacement of the unchecked glyph.
        glyphs.setGlyph(TrCustomGlyphs::CheckFalse, magenta);
        g.CustomGlyphs = &glyphs;
        // MEGJ is empty in every record, so as a boolean it shows the unchecked glyph, here the
        // magenta replacement.
        g.FieldsAsBoolean << "MEGJ";
        g.TitleImageList = {green};
        g.Title_SetImageIndex("NEV", 0);
        g.Title_SetImageIndex("AR", 1); // not in the list
    });
    // Building the grid already showed and may have painted it, so the counters start again from
    // zero just before the grab.
    cells = ends = titleEnds = focus = 0;
    const QImage shot = w.g->grab().toImage();
    EXPECT_GT(cells, 0);
    EXPECT_EQ(ends, cells);
    EXPECT_GE(titleEnds, 4);
    EXPECT_EQ(focus, 4); // the current row's four cells
    const QRect price = w.g->visualRect(w.g->model()->index(1, 1));
    // The picture covers the whole grid, title included, while the cell's rectangle is relative to
    // the viewport, so the point must be mapped. Three pixels inward keeps it off the cell's
    // border.
    const QPoint inGrid = w.g->viewport()->mapTo(w.g, price.topLeft() + QPoint(3, 3));
    EXPECT_EQ(shot.pixelColor(inGrid), QColor(Qt::red));
    const QRect name = w.g->visualRect(w.g->model()->index(1, 0));
    EXPECT_EQ(shot.pixelColor(w.g->viewport()->mapTo(w.g, name.topLeft() + QPoint(3, 3))), QColor(Qt::white));

    // Searches an area for one pixel of exactly this colour, so the test need not know where in
    // the cell the glyph is drawn. The right and bottom of a QRect belong to it, hence the
    // inclusive bounds.
    auto hasColour = [&](const QImage& img, const QRect& r, const QColor& c) {
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (img.pixelColor(x, y) == c) return true;
        return false;
    };
    const QRect megj = w.g->visualRect(w.g->model()->index(1, 3));
    EXPECT_TRUE(
        hasColour(shot, megj.translated(w.g->viewport()->mapTo(w.g, QPoint(0, 0))), QColor(Qt::magenta)));
    EXPECT_TRUE(w.g->HasTitleImage("nev"));
    // Image index 1 was set for AR, but the list holds one image, so the column counts as having
    // none.
    EXPECT_FALSE(w.g->HasTitleImage("AR"));
    // The header is grabbed on its own, so the section's position can be used directly as the x
    // range of the picture.
    auto titleHasGreen = [&](int column) {
        const QImage title = w.g->TitleHeader()->grab().toImage();
        const int left = w.g->TitleHeader()->sectionViewportPosition(column);
        for (int x = left; x < left + w.g->TitleHeader()->sectionSize(column); ++x)
            for (int y = 0; y < title.height(); ++y)
                if (title.pixelColor(x, y) == QColor(Qt::green)) return true;
        return false;
    };
    EXPECT_TRUE(titleHasGreen(0));
    EXPECT_FALSE(titleHasGreen(1));
    // The caption's width makes room for the image.
    w.g->SetOneColumnWidth(cwLabelWidth, w.g->Column(0), 0);
    const int withImage = w.g->Column(0)->Width();
    w.g->TitleImages.clear();
    w.g->SetOneColumnWidth(cwLabelWidth, w.g->Column(0), 0);
    // The caption is the same in both measurements and cancels out. The difference of 12 is the 8
    // pixel image and 4 pixels besides.
    EXPECT_EQ(withImage - w.g->Column(0)->Width(), 12);
}

TEST(GridOps, APicturesHintNamesItsKindAndSize) {
    Fruits f;
    OpsGrid w(&f.t);
    const db::Field kep = f.t.field("KEP");
    EXPECT_EQ(w.g->GraphicHintText(kep), "(üres)");
    // The field's value may be changed only while the record is being edited; the final cancel
    // gives the table its empty picture back.
    f.t.edit();
    kep.setValue(QByteArray("nem kép"));
    EXPECT_EQ(w.g->GraphicHintText(kep), "(sérült)");
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    QImage(20, 10, QImage::Format_RGB32).save(&buf, "PNG");
    kep.setValue(png);
    EXPECT_EQ(w.g->GraphicHintText(kep), "PNG: 20 x 10");
    // The HTML hint shows the picture itself.
    TrHTMLHint hint(&w.host);
    hint.setUseAsGlobalHint(true);
    // With a global HTML hint in place the same call has two results: the text gains the image
    // mark, and the decoded picture is put into the hint's HintImage.
    EXPECT_EQ(w.g->GraphicHintText(kep), "PNG: 20 x 10<<HINTIMG>>");
    EXPECT_EQ(hint.HintImage.size(), QSize(20, 10));
    f.t.cancel();
}

TEST(GridOps, ADerivedGridSetsItsCellsParametersAfterTheEvents) {
    struct Priced : TrDBGrid {
        // The inherited method runs first and its result is changed afterwards, so the override
        // has the last word. It reads the price by the row it is given, since the row being drawn
        // is often not the current record.
        void GetCellParams(const db::Field& field, int row, QFont& font, TColor& fontColor,
                           TColor& background, TDataImageDef& image, bool activeRow,
                           bool highlight) override {
            TrDBGrid::GetCellParams(field, row, font, fontColor, background, image, activeRow, highlight);
            if (field.name() == "AR" && field.dataSet()->rowValue(row, field.index()).toDouble() > 5)
                background = clRed;
        }
    };
    Fruits f;
    Priced g;
    g.setDataSet(&f.t);
    g.AddColumn("NEV");
    g.AddColumn("AR");
    g.OnGetCellParams = [](TrDBGrid*, const db::Field&, int, QFont&, TColor& fontColor, TColor&, bool, bool) {
        fontColor = clNavy;
    };
    g.Loaded();
    // Row 0 is the current record (its own colour); row 2 costs 10, row 1 costs 2.
    EXPECT_EQ(g.CellDrawParams(2, 1, false).Background, clRed);
    EXPECT_EQ(g.CellDrawParams(1, 1, false).Background, clWindow);
    EXPECT_EQ(g.CellDrawParams(2, 1, false).FontColor, clNavy);
    EXPECT_EQ(g.CellDrawParams(2, 0, false).Background, clWindow);
}
