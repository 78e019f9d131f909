// The filtering grid's copy operations, and its columns' display masks in
// what it copies, sums and exports.
#include "common/grid_columns.h"
#include "components/controls/xlsexport.h"
#include "components/grid/copytext.h"
#include "components/grid/rdbgrid.h"
#include "platform/db/memtable.h"
#include "platform/sheet/workbook.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

using db::FieldType;
using gridcolumns::maskedColumn;
using gridcolumns::plainColumn;

namespace {

// Three records picked for the copier's edge cases: a price with a thousands group, a name with
// quotes and a line break, and a missing price beside a note that holds a tab. Grids are given a
// pointer to t, so a test declares its shop before its grid and the grid goes first.
struct CopyShop {
    db::MemTable t;
    CopyShop() {
        t.addField("KOD", FieldType::String, 8);
        t.addField("NEV", FieldType::String, 0);
        t.addField("AR", FieldType::Float);
        t.addField("MEGJ", FieldType::String, 20);
        t.open();
        add("K1", "Alma", 1234.5, "rejtett");
        add("K2", "Nagy \"A\" sor\r\nmásodik", 492.8, "");
        add("K3", "Citrom", QVariant(), "x\ty");
    }
    void add(const char* kod, const char* nev, const QVariant& ar, const char* megj) {
        t.append();
        t.field("KOD").setAsString(QString::fromUtf8(kod));
        t.field("NEV").setAsString(QString::fromUtf8(nev));
        // The price goes in as a QVariant, so that K3 can pass an invalid one and have no price at
        // all, which is not the same as 0.
        t.field("AR").setValue(ar);
        t.field("MEGJ").setAsString(QString::fromUtf8(megj));
        t.post();
    }
};

// The columns as the forms declare them: a hidden one between the shown
// ones, and the price through a display mask.
struct CopyGrid {
    TrDBGrid g;
    explicit CopyGrid(db::DataSet* ds, const char* mask = "###,##0.00") {
        g.setDataSet(ds);
        // Width 0 is what hides MEGJ. It still takes a place in the model, so NEV is column 2 and
        // AR is column 3.
        g.setColumns({plainColumn("KOD", "Kód", 60), plainColumn("MEGJ", "Megjegyzés", 0),
                      plainColumn("NEV", "Név", 120), maskedColumn("AR", "Ár", mask, 70)});
        g.Loaded();
    }
    // Model rows count from 0 and recNo from 1: row 1 is K2, whose recNo is 2.
    void select(int row, int column) { g.setCurrentIndex(g.model()->index(row, column)); }
};

QString clipText() {
    return QApplication::clipboard()->text();
}

} // namespace

TEST(GridCopy, FourOperationsOverAHiddenColumnAndAQuotedCell) {
    CopyShop s;
    CopyGrid w(&s.t);
    w.select(1, 2); // K2, its name
    int scrolls = 0;
    // Hooked up after the selection, so the move to K2 is not counted. Copying the whole table
    // reads every record, yet must not scroll the dataset once.
    s.t.afterScroll = [&](db::DataSet&) { ++scrolls; };

    const QString titles = "Kód\tNév\tÁr\r\n", allTitles = "Kód\tMegjegyzés\tNév\tÁr\r\n";
    const QString k1 = "K1\tAlma\t1 234,50\r\n", k1All = "K1\trejtett\tAlma\t1 234,50\r\n";
    // Quotes inside the cell are doubled and the whole cell is quoted. The CR LF inside it becomes
    // a single LF, so that only the end of a record is written as CR LF.
    const QString k2Name = "\"Nagy \"\"A\"\" sor\nmásodik\"";
    // The empty note leaves two tabs side by side, which keeps the later cells under their own
    // titles.
    const QString k2 = "K2\t" + k2Name + "\t492,80\r\n", k2All = "K2\t\t" + k2Name + "\t492,80\r\n";
    // A missing price gives an empty cell, not "0,00". A tab inside a text forces quotes just as a
    // line break does.
    const QString k3 = "K3\tCitrom\t\r\n", k3All = "K3\t\"x\ty\"\tCitrom\t\r\n";
    struct Case {
        const char* name;
        std::function<void(TrDBGrid&)> copy;
        QString text;
    };
    const Case cases[] = {
        {"all, titles, shown columns", [](TrDBGrid& g) { g.CopyAllData(true, false); },
         titles + k1 + k2 + k3},
        {"all, hidden columns too", [](TrDBGrid& g) { g.CopyAllData(false, true); }, k1All + k2All + k3All},
        {"current record, titles", [](TrDBGrid& g) { g.CopyActiveRecordData(true, false); }, titles + k2},
        {"current record, hidden too", [](TrDBGrid& g) { g.CopyActiveRecordData(false, true); }, k2All},
        {"selected column", [](TrDBGrid& g) { g.CopyActiveFieldData(true); },
         "Név\r\nAlma\r\n" + k2Name + "\r\nCitrom\r\n"},
        {"listed fields in column order, a hidden one too",
         [](TrDBGrid& g) {
             // Names are matched without regard to case, so "ar" finds AR.
             g.CopyFieldsData({"ar", "MEGJ"}, true);
         },
         "Megjegyzés\tÁr\r\nrejtett\t1 234,50\r\n\t492,80\r\n\"x\ty\"\t\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker replaces the previous case's text, so a copy that does nothing fails instead
        // of passing on old content.
        QApplication::clipboard()->setText(QStringLiteral("előtte"));
        c.copy(w.g);
        EXPECT_EQ(clipText(), c.text);
        EXPECT_EQ(s.t.recNo(), 2);
    }
    EXPECT_EQ(scrolls, 0);
    // The quoted cell reads back as it was typed.
    w.g.CopyActiveRecordData(false, false);
    // The cell is compared with the field's own text, so the reader has to undo the doubled quotes
    // and the changed line break.
    const QList<QStringList> back = ReadCopyText(clipText());
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0], (QStringList{"K2", s.t.field("NEV").asString(), "492,80"}));

    // No column chosen: nothing is copied.
    QApplication::clipboard()->setText(QStringLiteral("előtte"));
    // No column has this name, so the list selects nothing.
    w.g.CopyFieldsData({"NINCS"}, true);
    QString text = QStringLiteral("x");
    // The text starts as "x" to show that CopyData empties it when there is nothing to copy.
    w.g.CopyData(false, true, text, nullptr, false, true, false);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(clipText(), "előtte");
}

TEST(GridCopy, ColumnMaskInCopySumsTitleMenuAndExport) {
    CopyShop s;
    CopyGrid w(&s.t);
    w.select(1, 3);
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    // sendEvent returns after the key is handled, so the clipboard can be read at once.
    QApplication::sendEvent(&w.g, &ctrlC);
    EXPECT_EQ(clipText(), "492,80");
    EXPECT_EQ(w.g.GetCellValue(s.t.field("AR")), "492,80");

    // Each entry is a field name and a template; the % words are replaced and the rest of the
    // template stays as typed.
    w.g.FooterRow().SetFieldFooterDefs({"AR=%sum / %max", "KOD=%countval db"});
    w.g.FooterRow().SetFooterVisible(true);
    w.g.RecalculateSummaryResults(false);
    // 1234.5 + 492.8 = 1727.3; K3 has no price and adds nothing. Both results go through the
    // column's mask.
    EXPECT_EQ(w.g.FooterRow().GetFooterText(s.t.field("AR")), "1 727,30 / 1 234,50");
    EXPECT_EQ(w.g.FooterRow().GetFooterText(s.t.field("KOD")), "3 db");
    QMenu* menu = w.g.TitlePopupMenu(3);
    ASSERT_TRUE(menu);
    QStringList lines;
    for (QAction* a : menu->actions())
        lines << a->text();
    EXPECT_TRUE(lines.contains("Össz = 1 727,30")) << lines.join('|').toStdString();
    // The average divides by the two prices present, not by three records: 1727.3 / 2 = 863.65.
    EXPECT_TRUE(lines.contains("Átl = 863,65")) << lines.join('|').toStdString();

    // The export writes the value and the format the column shows it in.
    struct Case {
        const char* mask;
        const char* numberFormat;
    };
    // Only the first mask changes on its way to the sheet: its space between thousands becomes a
    // comma. The other two are written as they are.
    const Case cases[] = {{"# ##0.00", "#,##0.00"}, {"###,##0.00", "###,##0.00"}, {"0.0", "0.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The mask is set when the grid is built, so each case needs a new grid over the same
        // table.
        CopyGrid e(&s.t, c.mask);
        TrXLSExport x;
        x.ExportFile = "maszk.xlsx";
        x.ActionAfter = aaNone;
        ASSERT_TRUE(x.ExportDBTable(&e.g, true));
        sheet::Workbook wb("maszk.xlsx");
        EXPECT_EQ(wb.text(1, 3), "Ár");
        // The cell holds the number itself, not the text "1 234,50"; the look comes from the
        // number format alone.
        EXPECT_EQ(wb.number(2, 3), 1234.5);
        EXPECT_EQ(wb.numberFormat(2, 3), c.numberFormat);
        EXPECT_EQ(wb.numberFormat(3, 3), c.numberFormat);
        QFile::remove("maszk.xlsx");
    }
}
