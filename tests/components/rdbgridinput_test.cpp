// The filtering grid's mouse, keys, hints, title menu and export: the
// incremental look-up on a fake clock, the title's press-release protocol,
// links through the allow-list, hints that never read data as tags.
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgrid_p.h"
#include "components/html/htmllayout.h"
#include "components/controls/xlsexport.h"
#include "platform/db/memtable.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/shellopen.h"
#include "support/printers.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

struct Names {
    db::MemTable t;
    Names() {
        t.addField("KOD", FieldType::String, 8);
        t.addField("NEV", FieldType::String, 0);
        t.addField("ADAGSZAM", FieldType::Float);
        t.addField("DATUM", FieldType::Date);
        t.open();
        const char* names[] = {"Barack", "alma", "Alföld", "Csiga", "Dió", "Lencse"};
        int i = 0;
        for (const char* n : names) {
            t.append();
            t.field("KOD").setValue(QStringLiteral("K%1").arg(++i));
            t.field("NEV").setValue(QString::fromUtf8(n));
            t.field("ADAGSZAM").setValue(10.0 * i);
            t.field("DATUM").setValue(QDate(2019, 5, i));
            t.post();
        }
        t.first();
    }
};

struct Form {
    QWidget w;
    TrDBGrid* g;
    QLineEdit* next;
    explicit Form(db::DataSet* ds) {
        auto* lay = new QVBoxLayout(&w);
        g = new TrDBGrid(&w);
        next = new QLineEdit(&w);
        lay->addWidget(g);
        lay->addWidget(next);
        w.resize(420, 260);
        // The issue form's grids: no indicator, no editing, row select.
        g->SetOptions(GridOpt(dgTitles) | GridOpt(dgColumnResize) | GridOpt(dgColLines) |
                      GridOpt(dgRowLines) | GridOpt(dgTabs) | GridOpt(dgRowSelect) |
                      GridOpt(dgAlwaysShowSelection) | GridOpt(dgConfirmDelete) | GridOpt(dgCancelOnExit));
        g->setDataSet(ds);
        g->AddColumn("KOD", "Kód", 60);
        g->AddColumn("NEV", "Megnevezés", 120);
        g->AddColumn("ADAGSZAM", "Adag", 60);
        g->AddColumn("DATUM", "Dátum", 90);
        g->Loaded();
        w.show();
        QApplication::processEvents();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 1));
    }
    void key(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(g, &e);
    }
    void type(QChar c) { key(c.toUpper().unicode(), QString(c)); }
    QPoint cellCentre(int row, int col) const {
        return g->GetActiveCellRect().isEmpty() ? QPoint() : at(row, col);
    }
    QPoint at(int row, int col) const {
        return g->visualRect(g->model()->index(row, col)).center() + g->viewport()->geometry().topLeft();
    }
    // Press and release at a point of the grid, on whichever part is there.
    void click(const QPoint& gp, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* target = g->childAt(gp);
        if (!target) target = g;
        const QPointF local = target->mapFrom(g, gp);
        const QPointF global = g->mapToGlobal(gp);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
};

class FakeFilterUi : public TrDBGridFilterUi {
  public:
    QStringList* calls;
    explicit FakeFilterUi(QStringList* c) : calls(c) {}
    void OpenTextFilter(TrDBGrid*, const QRect&, int column) override {
        *calls << QStringLiteral("bar %1").arg(column);
    }
    void HideTextFilter(TrDBGrid*) override { *calls << "hide"; }
    void PlaceTextFilterEditor(TrDBGrid*) override {}
    void OpenFunnelFilter(TrDBGrid*, int column) override {
        *calls << QStringLiteral("funnel %1").arg(column);
    }
};

} // namespace

TEST(RDBGridInput, IncrementalLookupOnAFakeClock) {
    Names n;
    Form f(&n.t);
    TrDBGrid& g = *f.g;
    qint64 now = 0;
    g.Clock = [&] { return now; };
    int scrolls = 0;
    n.t.afterScroll = [&](db::DataSet&) { ++scrolls; };

    f.type('a');
    EXPECT_EQ(n.t.field("NEV").asString(), "alma"); // any case
    now += 1000;
    f.type('l');
    now += 1000;
    f.type(QChar(u'f'));
    EXPECT_EQ(n.t.field("NEV").asString(), QString::fromUtf8("Alföld"));
    EXPECT_EQ(g.LookupText(), "alf");
    EXPECT_EQ(g.currentIndex().row(), 2); // the grid followed
    EXPECT_EQ(scrolls, 3);                // once per hit, not per record visited
    // A miss keeps the record and the text.
    f.type('x');
    EXPECT_EQ(n.t.field("NEV").asString(), QString::fromUtf8("Alföld"));
    EXPECT_EQ(g.LookupText(), "alf");
    // Backspace shortens the text without searching.
    f.key(Qt::Key_Backspace, "\b");
    EXPECT_EQ(g.LookupText(), "al");
    // After the delay a new search starts.
    now += 2500;
    f.type('l');
    EXPECT_EQ(n.t.field("NEV").asString(), "Lencse");
    EXPECT_EQ(g.LookupText(), "l");
    // "c": the prefix look-up, the typed character kept alone.
    now += 2500;
    f.type('c');
    EXPECT_EQ(n.t.field("NEV").asString(), "Csiga");
    EXPECT_EQ(g.LookupText(), "c");
    // Another column: a number is found by its text.
    g.setCurrentIndex(g.model()->index(g.currentIndex().row(), 2));
    EXPECT_TRUE(g.LookupText().isEmpty()); // leaving the column ends the look-up
    f.type('5');
    EXPECT_EQ(n.t.field("NEV").asString(), QString::fromUtf8("Dió"));
    // Without the look-up condition typing moves nothing.
    g.EndLookup();
    g.LookupCondition = lcNever;
    f.type('b');
    EXPECT_TRUE(g.LookupText().isEmpty());
    EXPECT_EQ(n.t.field("NEV").asString(), QString::fromUtf8("Dió"));
}

TEST(RDBGridInput, KeyHookCopyKeysTabAndInsert) {
    Names n;
    Form f(&n.t);
    TrDBGrid& g = *f.g;
    // The form's own keys come first (the issue form's search box).
    QString typed;
    g.keyHook = [&](QKeyEvent& e) {
        if (e.text().isEmpty() || !e.text().at(0).isLetter()) return false;
        typed += e.text().toUpper();
        return true;
    };
    f.type('d');
    EXPECT_EQ(typed, "D");
    EXPECT_TRUE(g.LookupText().isEmpty());
    g.keyHook = nullptr;

    n.t.setRecNo(5);
    f.key(Qt::Key_C, "c", Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Dió"));
    g.setCurrentIndex(g.model()->index(4, 3));
    f.key(Qt::Key_Insert, QString(), Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "2019.05.05.");
    // Insert is swallowed when inserts by key are blocked.
    g.OptionsEx2().Editors.BlockInsertByKey = true;
    f.key(Qt::Key_Insert);
    EXPECT_EQ(n.t.recordCount(), 6);
    // Tab leaves the grid.
    f.w.activateWindow();
    g.setFocus();
    f.key(Qt::Key_Tab);
    EXPECT_TRUE(f.next->hasFocus() || QApplication::focusWidget() == f.next);
}

TEST(RDBGridInput, TitlePressesActOnlyOutsideTheTitleLine) {
    Names n;
    QStringList calls;
    TrDBGrid::FilterUiFactory() = [&calls](TrDBGrid*) { return std::make_unique<FakeFilterUi>(&calls); };
    Form f(&n.t);
    TrDBGrid& g = *f.g;
    g.TitleLineText().SetText("Bizonylatok|%d darab");
    g.OptionsEx2().Filters.SetFunnelBtn(true);
    g.OptionsEx2().Filters.SetTextBar(true);
    g.FieldsFilterButton << "KOD"
                         << "NEV";
    QApplication::processEvents();
    const QRect title = g.TitleCellRect(1);
    ASSERT_FALSE(title.isEmpty());
    // A press and release in the title line band: nothing happens.
    f.click(QPoint(title.left() + 5, title.top() + 3));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(g.TitleHeader()->pressedSection, -1);
    // The text bar opens the bar's editor on its column.
    const QRect bar = g.TextBarRect(title, true);
    ASSERT_FALSE(bar.isEmpty());
    f.click(bar.center());
    EXPECT_EQ(calls, QStringList({"bar 1"}));
    // The funnel opens the drop-down; a second click on the same funnel while
    // it was open only closes it; a third opens it again.
    const QRect inner =
        title.adjusted(0, g.TitleLineText().SumHeight, 0, -g.OptionsEx2().Filters.BottomTextBarHeight());
    const QPoint funnel(inner.right() - 5, inner.center().y());
    ASSERT_TRUE(g.OnFunnelButton(title, funnel, 1));
    f.click(funnel);
    EXPECT_EQ(calls.last(), "funnel 1");
    EXPECT_EQ(g.FilterDlgLastColIdx, 1);
    f.click(funnel);
    EXPECT_EQ(calls.size(), 2);
    f.click(funnel);
    EXPECT_EQ(calls.size(), 3);
    // A column without a funnel button (not listed) has none.
    EXPECT_FALSE(g.HasFunnelButton(2));
    EXPECT_FALSE(g.InTextBar(g.TitleCellRect(2), g.TextBarRect(g.TitleCellRect(2), true).center(), true, 2));
    // ResetFilter hides the editor and clears the filters.
    n.t.setFilter("NEV = 'Dió'");
    n.t.setFiltered(true);
    g.ResetFilter();
    EXPECT_EQ(calls.last(), "hide");
    EXPECT_FALSE(n.t.filtered());
    EXPECT_EQ(n.t.recordCount(), 6);
    TrDBGrid::FilterUiFactory() = nullptr;
}

TEST(RDBGridInput, LinksOpenOnlyThroughTheAllowList) {
    Names n;
    n.t.setRecNo(1);
    n.t.edit();
    n.t.field("NEV").setValue("http://example.hu/menu");
    n.t.post();
    n.t.setRecNo(2);
    n.t.edit();
    n.t.field("NEV").setValue("file:///bin/sh");
    n.t.post();
    QList<QUrl> opened;
    const ui::UrlOpener old = ui::setUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    Form f(&n.t);
    TrDBGrid& g = *f.g;
    g.FieldsAsLink << "NEV=http://";
    auto linkPoint = [&](int row) {
        const QRect r = g.visualRect(g.model()->index(row, 1)).translated(g.viewport()->geometry().topLeft());
        return QPoint(r.left() + 6, r.center().y() + 1);
    };
    f.click(linkPoint(0));
    f.click(linkPoint(1));
    ui::setUrlOpener(old);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), "http://example.hu/menu");
    // A user-defined link goes to the application.
    g.Fields_SetLinkType("NEV", ltUserDefined);
    QVariant clicked;
    g.OnLinkClick = [&](TrDBGrid*, db::DataSet*, TColumn*, const db::Field&, const QVariant& v) {
        clicked = v;
    };
    f.click(linkPoint(1));
    EXPECT_EQ(clicked.toString(), "file:///bin/sh");
}

TEST(RDBGridInput, HintsShowDataAsTextAndCaptionsOnlyWhenCut) {
    Names n;
    n.t.setRecNo(3);
    n.t.edit();
    n.t.field("NEV").setValue("<b>vastag</b> <A HREF=x>link</A> hosszú szöveg, ami nem fér el");
    n.t.post();
    Form f(&n.t);
    TrDBGrid& g = *f.g;
    const QString hint = g.HintAt(f.at(2, 1));
    EXPECT_FALSE(rlib::containsHtmlTag(hint));
    bool wordWrap = true;
    QString shown = rlib::normalizeHtml(hint, hdmHint, wordWrap);
    shown.replace(QChar(0xE03C), u'<');
    EXPECT_TRUE(shown.contains("<b>vastag</b>"));
    // A value that fits needs no hint.
    EXPECT_TRUE(g.HintAt(f.at(0, 0)).isEmpty());
    // Titles: the caption only when it is cut; a title hint of its own always.
    EXPECT_TRUE(g.HintAt(g.TitleCellRect(2).center()).isEmpty());
    g.Column(2)->Title.Caption = "Egy nagyon hosszú oszlopcím, ami nem fér el";
    EXPECT_EQ(g.HintAt(g.TitleCellRect(2).center()), "Egy nagyon hosszú oszlopcím, ami nem fér el");
    g.TitleHints << "ADAGSZAM=Adagok|száma";
    EXPECT_EQ(g.HintAt(g.TitleCellRect(2).center()), "Adagok\nszáma");
    // Long texts are cut at HintMaxLength.
    n.t.setRecNo(3);
    n.t.edit();
    n.t.field("NEV").setValue(QString(2500, QChar('x')));
    n.t.post();
    g.OptionsEx2().Appearance.HintMaxLength = 2000;
    EXPECT_EQ(g.HintAt(f.at(2, 1)), QString(2000, QChar('x')) + "...");
    // The application may reword a hint.
    g.OnGetHintStringEx = [](TrDBGrid*, TColumn* c, bool title, bool, const QStringList& values,
                             const QString&, QString& h) {
        if (c && !title) h = values.filter("KOD=").value(0);
    };
    EXPECT_EQ(g.HintAt(f.at(0, 1)), "KOD=K1");
    // While a look-up runs the hint is the typed text.
    g.OnGetHintStringEx = nullptr;
    g.setCurrentIndex(g.model()->index(0, 1));
    f.type('d');
    EXPECT_EQ(g.HintAt(f.at(0, 0)), "d");
}

TEST(RDBGridInput, TitleMenuShowsTheSummariesAndCopiesAValue) {
    Names n;
    Form f(&n.t);
    TrDBGrid& g = *f.g;
    QMenu* menu = g.TitlePopupMenu(2);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 10); // caption, separator, eight lines (one a separator)
    EXPECT_EQ(actions[0]->text(), "Adag:");
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QString::fromUtf8("Össz = 210"));
    EXPECT_EQ(actions[5]->text(), QString::fromUtf8("Átl = 35"));
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_EQ(actions[9]->text(), QString::fromUtf8("Összesen = 6"));
    actions[2]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "210");
    // A date column: earliest and latest, no sum; the menu counts the filtered rows.
    n.t.setFilter("ADAGSZAM > 20");
    n.t.setFiltered(true);
    menu = g.TitlePopupMenu(3);
    EXPECT_EQ(menu->actions()[2]->text(), QString::fromUtf8("Össz = "));
    EXPECT_EQ(menu->actions()[3]->text(), "Min = 2019.05.03.");
    EXPECT_EQ(menu->actions()[9]->text(), QString::fromUtf8("Összesen = 4"));
    // No lines, no menu.
    g.TitlePopupItems = QStringList({" "});
    EXPECT_EQ(g.TitlePopupMenu(2), nullptr);
}

TEST(RDBGridInput, ExportReadsTheGridsTypedValuesInShownOrder) {
    Names n;
    ScriptedModal modal;
    Form f(&n.t);
    TrDBGrid& g = *f.g;
    g.MoveColumn(2, 0); // ADAGSZAM first
    g.ColumnByField("KOD")->SetVisible(false);
    n.t.setRecNo(4);
    TrXLSExport x;
    x.ExportFile = "racs.xlsx";
    x.ActionAfter = aaNone;
    int scrolls = 0;
    n.t.afterScroll = [&](db::DataSet&) { ++scrolls; };
    ASSERT_TRUE(x.ExportDBTable(&g, true));
    EXPECT_EQ(n.t.recNo(), 4);
    EXPECT_EQ(scrolls, 0);
    sheet::Workbook wb("racs.xlsx");
    EXPECT_EQ(wb.text(1, 1), "Adag");
    EXPECT_EQ(wb.text(1, 2), QString::fromUtf8("Megnevezés"));
    EXPECT_EQ(wb.text(1, 3), QString::fromUtf8("Dátum"));
    EXPECT_EQ(wb.lastColumn(), 3);
    EXPECT_EQ(wb.cellType(2, 1), sheet::CellType::Number);
    EXPECT_EQ(wb.number(7, 1), 60);
    EXPECT_EQ(wb.text(3, 2), "alma");
    QFile::remove("racs.xlsx");
}

TEST(RDBGridInput, TopLeftCellCountsRecordsAndClearsTheBars) {
    Names n;
    Form f(&n.t);
    TrDBGrid& g = *f.g;
    g.SetOptions(g.Options() | GridOpt(dgIndicator));
    g.OptionsEx2().Filters.SetTextBar(true);
    QApplication::processEvents();
    const QRect corner = g.TopLeftCellRect();
    ASSERT_FALSE(corner.isEmpty());
    // Without a handler the title button shows the record count at once.
    n.t.setFilter("ADAGSZAM > 20");
    n.t.setFiltered(true);
    f.click(QPoint(corner.left() + 4, corner.top() + 4));
    EXPECT_TRUE(n.t.filtered());
    QWidget* cornerWidget = g.childAt(corner.center());
    ASSERT_NE(cornerWidget, nullptr);
    EXPECT_TRUE(cornerWidget->toolTip().contains(QString::fromUtf8("Rekordok száma: 4")));
    // A handler takes the click instead.
    int clicks = 0;
    g.OnTitleExClick = [&](TrDBGrid*) { ++clicks; };
    f.click(QPoint(corner.left() + 4, corner.top() + 4));
    EXPECT_EQ(clicks, 1);
    // The bar part of the top-left cell clears every filter.
    const QRect bar = g.TextBarRect(corner, false);
    f.click(QPoint(bar.center().x(), bar.center().y()));
    EXPECT_FALSE(n.t.filtered());
    EXPECT_EQ(clicks, 1);
}
