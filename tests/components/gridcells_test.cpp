// Data images, bars and pasting of the filtering grid.
#include "components/grid/rdbgrid.h"
#include "components/html/rhtmllabel.h"
#include "components/pictures/rpictool.h"
#include "platform/db/memtable.h"
#include "shown_texts.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

struct Stock {
    db::MemTable t;
    Stock() {
        t.addField("KOD", FieldType::String, 8);
        t.addField("NEV", FieldType::String, 30);
        t.addField("MENNY", FieldType::Float);
        t.addField("DATUM", FieldType::Date);
        t.open();
        const struct {
            const char* kod;
            const char* nev;
            double m;
        } rows[] = {{"K1", "Alma", 9.5}, {"K2", "Barack", 10}, {"K3", "Citrom", 40}};
        for (const auto& r : rows) {
            t.append();
            t.field("KOD").setValue(QString::fromUtf8(r.kod));
            t.field("NEV").setValue(QString::fromUtf8(r.nev));
            t.field("MENNY").setValue(r.m);
            t.field("DATUM").setValue(QDate(2019, 5, 2));
            t.post();
        }
        t.first();
    }
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < t.recordCount(); ++i)
            out << t.rowText(i, 0) + u'|' + t.rowText(i, 1) + u'|' + t.rowText(i, 2);
        return out;
    }
};

struct Grid {
    TrDBGrid g;
    explicit Grid(db::DataSet* ds) {
        g.setDataSet(ds);
        g.AddColumn("KOD", "Kód", 60);
        g.AddColumn("NEV", "Név", 120);
        g.AddColumn("MENNY", "Menny", 60);
        g.AddColumn("DATUM", "Dátum", 80);
        g.Loaded();
    }
    void select(int column) { g.setCurrentIndex(g.model()->index(g.ActiveRow(), column)); }
};

} // namespace

TEST(GridCells, DataImagesByValueOperatorAndStar) {
    Stock s;
    Grid w(&s.t);
    w.g.DataImages_SetSettings("MENNY", {"40=7", "<10=1", ">~100=2", "x10=5", "*=0"}, "");
    w.g.DataImages_SetSettings("DATUM", {"<2019.05.03.=4"}, "R");
    w.g.DataImages_SetSettings("KOD", {"K2=abc"}, "");
    const db::Field menny = s.t.field("MENNY");
    struct {
        int row;
        int index;
    } cases[] = {{0, 1}, {1, 0}, {2, 7}};
    for (const auto& c : cases) {
        TDataImageDef d;
        ASSERT_TRUE(w.g.DataImageLookup(menny, c.row, d));
        EXPECT_TRUE(d.UseDataImage);
        EXPECT_EQ(d.ImageIndex, c.index) << c.row;
    }
    TDataImageDef d;
    ASSERT_TRUE(w.g.DataImageLookup(s.t.field("DATUM"), 0, d));
    EXPECT_EQ(d.ImageIndex, 4);
    EXPECT_EQ(d.ImageAlignment, "R");
    EXPECT_EQ(d.ShowText, "2019.05.02.");
    // A setting that is no number; a value the section does not know.
    TDataImageDef k;
    ASSERT_TRUE(w.g.DataImageLookup(s.t.field("KOD"), 1, k));
    EXPECT_EQ(k.ImageIndex, -2);
    TDataImageDef none;
    EXPECT_FALSE(w.g.DataImageLookup(s.t.field("KOD"), 0, none));
    EXPECT_FALSE(w.g.DataImageLookup(s.t.field("NEV"), 0, none));
}

TEST(GridCells, BarSettingsAndThePercentText) {
    Stock s;
    Grid w(&s.t);
    w.g.FieldsAsDataBar << "MENNY=10;50";
    double mn = -1, mx = -1;
    TrDataBarText kind = dbtPercent;
    TColor from = clRed, to = clRed;
    ASSERT_TRUE(w.g.Fields_GetDataBarSettings("menny", mn, mx, kind, from, to));
    EXPECT_EQ(mn, 10);
    EXPECT_EQ(mx, 50);
    EXPECT_EQ(kind, dbtValue);
    EXPECT_EQ(from, clNone);
    EXPECT_EQ(to, clNone);
    ASSERT_TRUE(w.g.Fields_GetDataBarSettings("*0;100;7", mn, mx, kind, from, to));
    EXPECT_EQ(kind, dbtNothing);
    EXPECT_FALSE(w.g.Fields_GetDataBarSettings("NEV", mn, mx, kind, from, to));
    // The writers answer the settings text; without a field name they store nothing.
    const QStringList barsBefore = w.g.FieldsAsDataBar, statusBefore = w.g.FieldsAsStatusBar;
    const struct {
        const char* name;
        std::function<QString()> write;
        QString text;
    } writers[] = {
        {"data bar, both colours",
         [&] { return w.g.Fields_SetDataBarSettings("", 0.5, 100, dbtPercent, clRed, clBlue); },
         "0,5;100;1;" + rlib::ColorToDefName(clRed, false) + ";" + rlib::ColorToDefName(clBlue, false)},
        {"data bar, no colour",
         [&] { return w.g.Fields_SetDataBarSettings("", -2, 8, dbtNothing, clNone, clBlue); }, "-2;8;2"},
        {"status bar", [&] { return w.g.Fields_SetStatusBarSettings("", 7, sbtPie, clNone, clRed); }, "7;5"},
    };
    for (const auto& c : writers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), c.text);
        EXPECT_EQ(w.g.FieldsAsDataBar, barsBefore);
        EXPECT_EQ(w.g.FieldsAsStatusBar, statusBefore);
    }
    EXPECT_EQ(w.g.Fields_SetDataBarSettings("MENNY", 0, 100, dbtPercent, clNone, clBlue), "0;100;1");
    ASSERT_TRUE(w.g.Fields_GetDataBarSettings("MENNY", mn, mx, kind, from, to));
    EXPECT_EQ(mx, 100);
    EXPECT_EQ(kind, dbtPercent);
    EXPECT_EQ(to, clNone); // the second colour is written only after the first
    int steps = 0;
    TrStatusBarType bar = sbtPie;
    w.g.FieldsAsStatusBar << "MENNY=;9";
    ASSERT_TRUE(w.g.Fields_GetStatusBarSettings("MENNY", steps, bar, from, to));
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(bar, sbtPie);
    // 40 on the range 0 to 100 reads "40%"; the cell paints without the value.
    EXPECT_EQ(TrDBGrid::DataBarPercentText(0.4), "40%");
    QImage img(200, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    w.g.PaintDataCell(p, QRect(0, 0, 100, 20), 2, 2, false);
}

TEST(GridCells, PasteAsNewRecordsAndOverRecords) {
    Stock s;
    ScriptedModal modal;
    Grid w(&s.t);
    // Three lines as new records from the selected column on, each posted;
    // a number's group blanks go; a quoted cell keeps its TAB.
    w.select(0);
    w.g.PasteText("K4\tDinnye\t1 200,5\r\nK5\t\"Eper\tszem\"\t2\r\nK6\tFüge\t3\r\n", true);
    EXPECT_EQ(s.t.state(), db::DataSetState::Browse);
    ASSERT_EQ(s.t.recordCount(), 6);
    EXPECT_EQ(s.rows().mid(3), QStringList({"K4|Dinnye|1200,5", "K5|Eper\tszem|2", "K6|Füge|3"}));
    // Over records from the current one on: lines left past the last record
    // become new records, never written over the ones this paste filled.
    s.t.locateExact("KOD", "K5");
    w.select(1);
    w.g.PasteText("a\r\nb\r\nc\r\nd\r\n", false);
    EXPECT_EQ(s.rows().mid(3), QStringList({"K4|Dinnye|1200,5", "K5|a|2", "K6|b|3", "|c|", "|d|"}));
    // A single line is left in edit state for the user.
    s.t.first();
    w.select(1);
    w.g.PasteText("Körte\t9,75", false);
    EXPECT_EQ(s.t.state(), db::DataSetState::Edit);
    EXPECT_EQ(s.t.field("NEV").asString(), "Körte");
    EXPECT_EQ(s.t.field("MENNY").asFloat(), 9.75);
    s.t.cancel();
    // A quote never closed: a message and nothing written.
    const int count = s.t.recordCount();
    w.g.PasteText("x\t\"nyitott\r\ny\r\n", true);
    EXPECT_EQ(s.t.recordCount(), count);
    EXPECT_EQ(modal.dialogCount, 1);
}

TEST(GridCells, PastedValueTheFieldRefusesWritesNothingOfItsLine) {
    // Each case pastes from the name column on; a line holding a bad number
    // or date is not written at all, and one message names its cells.
    struct {
        const char* name;
        const char* text;
        bool asNew;
        bool editFirst; // the user edits the current record before pasting
        QStringList rows;
        QStringList named;
        db::DataSetState state;
    } cases[] = {
        {"over records",
         "a\tnem szám\r\nb\t2\r\nc\t3\t31.13.2020\r\n",
         false,
         false,
         {"K1|Alma|9,5", "K2|b|2", "K3|Citrom|40"},
         {"1. sor, „Menny” oszlop: „nem szám”", "3. sor, „Dátum” oszlop: „31.13.2020”"},
         db::DataSetState::Browse},
        {"as new records",
         "d\t4\r\ne\tx\r\nf\t6\r\n",
         true,
         false,
         {"K1|Alma|9,5", "K2|Barack|10", "K3|Citrom|40", "|d|4", "|f|6"},
         {"2. sor, „Menny” oszlop: „x”"},
         db::DataSetState::Browse},
        {"one line",
         "Körte\tnem szám",
         false,
         false,
         {"K1|Alma|9,5", "K2|Barack|10", "K3|Citrom|40"},
         {"1. sor, „Menny” oszlop"},
         db::DataSetState::Browse},
        {"one line in an edit",
         "Körte\tnem szám",
         false,
         true,
         {"K1|Szilva|9,5", "K2|Barack|10", "K3|Citrom|40"},
         {"1. sor, „Menny” oszlop"},
         db::DataSetState::Edit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stock s;
        ShownCaptions modal;
        QStringList& boxes = modal.boxes; // the text of each error box
        Grid w(&s.t);
        if (c.editFirst) {
            s.t.edit();
            s.t.field("NEV").setAsString("Szilva");
        }
        w.select(1);
        w.g.PasteText(QString::fromUtf8(c.text), c.asNew);
        EXPECT_EQ(s.t.state(), c.state);
        if (s.t.isEditing()) s.t.post();
        EXPECT_EQ(s.rows(), c.rows);
        ASSERT_EQ(boxes.size(), 1);
        for (const QString& n : c.named)
            EXPECT_TRUE(boxes[0].contains(n)) << boxes[0].toStdString();
    }
}

TEST(GridCells, PastedDateTimeThatIsNoDateIsRefused) {
    // The dataset itself would store such a text as an empty date-time.
    db::MemTable t;
    t.addField("NEV", FieldType::String, 20);
    t.addField("IDO", FieldType::DateTime);
    t.open();
    t.append();
    t.field("NEV").setValue("Régi");
    t.field("IDO").setValue(QDateTime(QDate(2019, 1, 1), QTime(10, 0)));
    t.post();
    ShownCaptions modal;
    QStringList& boxes = modal.boxes; // the text of each error box
    TrDBGrid g;
    g.setDataSet(&t);
    g.AddColumn("NEV", "Név", 60);
    g.AddColumn("IDO", "Idő", 120);
    g.Loaded();
    g.setCurrentIndex(g.model()->index(0, 0));
    g.PasteText("a\t2019.05.03. 13:30:00\r\nb\tholnap\r\nc\t2019.05.03\r\nd\t\r\n"
                "e\t2019.02.30 10:00\r\nf\t2019-05-03T07:05\r\ng\t2019.05.03 25:00\r\n",
                true);
    QStringList rows;
    for (int i = 0; i < t.recordCount(); ++i)
        rows << t.rowText(i, 0) + u'|' + t.rowValue(i, 1).toDateTime().toString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(rows, QStringList({"Régi|2019-01-01 10:00", "a|2019-05-03 13:30", "c|2019-05-03 00:00", "d|",
                                 "f|2019-05-03 07:05"}));
    ASSERT_EQ(boxes.size(), 1);
    for (const char* line : {"2. sor, „Idő” oszlop: „holnap”", "5. sor", "7. sor"})
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(line))) << boxes[0].toStdString();
    // Over a record: its name is not written either.
    t.first();
    g.PasteText("új\tnem dátum", false);
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
    EXPECT_EQ(t.field("NEV").asString(), "Régi");
    EXPECT_EQ(t.field("IDO").value().toDateTime(), QDateTime(QDate(2019, 1, 1), QTime(10, 0)));
    EXPECT_EQ(boxes.size(), 2);
}
