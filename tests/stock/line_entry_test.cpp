// Entering lines in the receipt, issue and correction editors:
// - the typed code decides the article: the whole code books its article, a
//   code that begins article codes opens the picker on the first of them
//   (Enter there takes that row), an unknown code is refused by name with
//   the line left on the code, an empty cell opens the picker; the article
//   picker itself opens on the row the typed code finds;
// - a negative quantity is a return only when the user says so, and the
//   receipt's quantity, price and value stay one triple whatever the sign;
// - Esc does not drop typed lines without asking;
// - a cell typed into the grid's editor: a number that is none keeps the cell
//   as it was, in edit; No to a negative quantity gives the line back; Enter,
//   Tab and a click each leave consistent lines and totals; a document
//   without lines is never saved.
#include "common/launch.h"
#include "common/settings.h"
#include "master/fforaktar.h"
#include "master/typed_article.h"
#include "stock/bevetelek.h"
#include "stock/fbevetelimp.h"
#include "stock/fmunkaszamra_kia.h"
#include "stock/keszlethelyesbites.h"
#include "stock/keszletjavimp.h"
#include "stock/inventory.h"
#include "stock/leltarjav.h"
#include "stock/mszkiimp.h"
#include "stock/numbering.h"
#include "platform/ui/datasetmodel.h"
#include "stockfixture.h"
#include "support/grid_cells.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <cmath>

using namespace stocktest;
using stock::LineEditor;

namespace {

const char* const kPickedByHand = "00200000001"; // what the user takes in a picker opened without a code

// The article picker's search texts, in the order it was opened.
QStringList& seeds() {
    static QStringList s;
    return s;
}

class LineEntry : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        session::current().akthonap = "2019.06";
        session::current().aktbizeloszam = "19";
        session::current().foraktarszam = "00001";
        for (const char* kod : {"00100000001", "00100000046", "00100000047", "00200000001"})
            addArticle({kod, 10, 1000});
        conn->exec("INSERT INTO munkaszamok (KOD, NEV, SZAM) VALUES ('001', 'Óvoda', 350)");
        // The article picker as the real one behaves: it opens on the row its
        // search text finds, and Enter takes that row.
        launch::addPicker(QStringLiteral("fforaktar"), [](const QString& seed) {
            seeds() << seed;
            const articles::TypedCode t = articles::lookUpTypedCode(db::Connection::main(), seed);
            return chosen(t.found() ? t.code : QString::fromLatin1(kPickedByHand));
        });
        launch::addPicker(QStringLiteral("fugyfelek"), [](const QString&) { return chosen("00001"); });
        launch::addPicker(QStringLiteral("belsomozgasok"), [](const QString&) { return chosen("201"); });
        launch::addPicker(QStringLiteral("Fmunkaszamok"), [](const QString&) { return chosen("001"); });
        fbevetelimp.set(new Tfbevetelimp);
        Bevetelek.set(new TBevetelek);
        mszkiimp.set(new Tmszkiimp);
        fmunkaszamra_kia.set(new Tfmunkaszamra_kia);
        keszletjavimp.set(new Tkeszletjavimp);
        keszlethelyesbites.set(new Tkeszlethelyesbites);
        for (ui::Form* f :
             std::initializer_list<ui::Form*>{fbevetelimp(), Bevetelek(), mszkiimp(), fmunkaszamra_kia(),
                                              keszletjavimp(), keszlethelyesbites()})
            ASSERT_TRUE(f->runCreate());
    }
    void TearDown() override {
        delete Bevetelek();
        delete fbevetelimp();
        delete fmunkaszamra_kia();
        delete mszkiimp();
        delete keszlethelyesbites();
        delete keszletjavimp();
        StockTest::TearDown();
    }
    static launch::PickResult chosen(const QString& kod) {
        launch::PickResult r;
        r.chosen = true;
        r.row.insert(QStringLiteral("KOD"), kod);
        return r;
    }
    ScriptedModal modal;
};

struct EditorUnderTest {
    const char* name;
    stock::DocumentBrowser* (*browser)();
    LineEditor* (*editor)();
    int codeColumn, quantityColumn;
    const char* lineTable;
    stock::DocKind kind;
};

const EditorUnderTest kEditors[] = {
    {"receipt", []() -> stock::DocumentBrowser* { return Bevetelek(); },
     []() -> LineEditor* { return fbevetelimp(); }, LineEditor::PosCikkszam, LineEditor::PosKeszlet, "kbtet",
     stock::DocKind::Receipt},
    {"issue", []() -> stock::DocumentBrowser* { return fmunkaszamra_kia(); },
     []() -> LineEditor* { return mszkiimp(); }, Tmszkiimp::IPosCikkszam, Tmszkiimp::IPosKeszlet, "mktet",
     stock::DocKind::Issue},
    {"correction", []() -> stock::DocumentBrowser* { return keszlethelyesbites(); },
     []() -> LineEditor* { return keszletjavimp(); }, LineEditor::PosCikkszam, LineEditor::PosKeszlet,
     "helytet", stock::DocKind::Correction},
};

TEST_F(LineEntry, TheTypedCodeDecidesTheArticleInEveryLineEditor) {
    const struct {
        const char* name;
        const char* typed;
        const char* booked; // nullptr: refused
        bool picker;        // the picker opened (on the typed text)
    } cases[] = {
        {"exact code", "00100000046", "00100000046", false},
        {"code begun", "0010000004", "00100000046", true},
        {"unknown code", "99999999999", nullptr, false},
        {"empty cell", "", kPickedByHand, true},
    };
    for (const EditorUnderTest& ed : kEditors)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ed.name) + ": " + c.name);
            seeds().clear();
            modal.messages.clear();
            const qint64 linesBefore =
                conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ed.lineTable)).toLongLong();
            modal.dialogs.push_back([&](QDialog&) {
                LineEditor& e = *ed.editor();
                ed.browser()->Table1->field("DATUM").setAsDate(kToday);
                e.Table1->first();
                e.Table1->edit();
                e.Table1->field("CIKKSZAM").setAsString(QString::fromLatin1(c.typed));
                e.Table1->post();
                e.setColumn(ed.codeColumn);
                e.gridEnter();
                EXPECT_EQ(seeds(), c.picker ? QStringList{QString::fromLatin1(c.typed)} : QStringList());
                if (!c.booked) {
                    EXPECT_TRUE(modal.saw("A(z) 99999999999 cikkszám nincs a cikktörzsben."));
                    EXPECT_EQ(e.column(), ed.codeColumn); // the line stays on the code
                    EXPECT_EQ(e.Table1->field("CIKKSZAM").asString(), "99999999999");
                    EXPECT_TRUE(e.Table1->field("NEV").asString().isEmpty()); // nothing else is filled
                    EXPECT_EQ(e.Table1->field("KESZLET").asFloat(), 0);
                    return int(QDialog::Rejected);
                }
                EXPECT_TRUE(modal.messages.empty());
                EXPECT_EQ(e.Table1->field("CIKKSZAM").asString(), c.booked);
                EXPECT_EQ(e.column(), ed.quantityColumn);
                e.okClick();
                return int(QDialog::Accepted);
            });
            ed.browser()->ujBizonylat();
            const auto lines = conn->select(
                QStringLiteral("SELECT CIKKSZAM FROM %1 ORDER BY id DESC LIMIT 1").arg(ed.lineTable));
            if (c.booked) {
                ASSERT_TRUE(ed.browser()->lastResult().ok) << ed.browser()->lastResult().error.toStdString();
                ASSERT_EQ(lines->rowCount(), 1u);
                EXPECT_EQ(lines->value(0, 0).toString(), c.booked);
            } else {
                EXPECT_EQ(
                    conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ed.lineTable)).toLongLong(),
                    linesBefore);
            }
        }
}

TEST_F(LineEntry, TheIssueEditorNamesAnUnknownArticleInsteadOfShortStock) {
    modal.dialogs.push_back([&](QDialog&) {
        Tmszkiimp& e = *mszkiimp();
        e.Table1->first();
        e.Table1->edit();
        e.Table1->field("CIKKSZAM").setAsString("99999999999");
        e.Table1->field("KESZLET").setAsFloat(3);
        e.Table1->post();
        e.setColumn(Tmszkiimp::IPosKeszlet);
        e.gridEnter();
        EXPECT_TRUE(modal.saw("A(z) 99999999999 cikkszám nincs a cikktörzsben."));
        EXPECT_FALSE(modal.saw("Nincs elegendő anyag"));
        return int(QDialog::Rejected);
    });
    fmunkaszamra_kia()->ujBizonylat();
}

TEST_F(LineEntry, ThePickerOpensOnTheRowTheTypedCodeFinds) {
    Tfforaktar picker;
    fforaktar.set(&picker);
    ASSERT_TRUE(picker.runCreate());
    const struct {
        const char* typed;
        const char* row;
    } cases[] = {{"00100000046", "00100000046"}, {"0010000004", "00100000046"}, {"002", "00200000001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A choice made before leaves the cursor elsewhere; the typed code wins.
        picker.Table1->last();
        modal.dialogs.push_back([&](QDialog&) {
            EXPECT_EQ(picker.Table1->field("KOD").asString(), c.row);
            picker.returnExit(); // Enter takes the row
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(picker.pick(QString::fromLatin1(c.typed)));
        EXPECT_EQ(picker.betuk->text(), c.row);
    }
    fforaktar.set(nullptr);
}

// Quantity, price and value are one triple: value = quantity × price (the
// price to three decimals), the price never negative.
void expectTriple(LineEditor& e) {
    const double q = e.Table1->field("KESZLET").asFloat();
    const double p = e.Table1->field("EGYSEGAR").asFloat();
    const double v = e.Table1->field("ertek").asFloat();
    EXPECT_GE(p, 0);
    EXPECT_NEAR(v, q * p, std::abs(q) * 0.0005 + 1e-9) << "q " << q << " p " << p << " v " << v;
}

void typeInto(LineEditor& e, int column, const char* field, const QVariant& v) {
    e.Table1->edit();
    e.Table1->field(QLatin1String(field)).setValue(v);
    e.Table1->post();
    e.setColumn(column);
    e.gridEnter();
}

TEST_F(LineEntry, AReturnKeepsQuantityPriceAndValueOneTripleInEveryOrderOfTyping) {
    using P = LineEditor::GridPos;
    struct Step {
        P column;
        const char* field;
        double value;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        double q, p, v;
    } cases[] = {
        {"quantity, price, value",
         {{P::PosKeszlet, "KESZLET", -5}, {P::PosEgysegar, "EGYSEGAR", 3984}, {P::PosErtek, "ertek", -19920}},
         -5,
         3984,
         -19920},
        {"price, then quantity",
         {{P::PosEgysegar, "EGYSEGAR", 3984},
          {P::PosKeszlet, "KESZLET", -5},
          {P::PosEgysegar, "EGYSEGAR", 3984}},
         -5,
         3984,
         -19920},
        {"a value without its sign",
         {{P::PosKeszlet, "KESZLET", -5}, {P::PosErtek, "ertek", 19920}},
         -5,
         3984,
         -19920},
        {"a gross price",
         {{P::PosKeszlet, "KESZLET", -5}, {P::PosEgysegar, "EGYSEGAR", -127}},
         -5,
         100,
         -500},
        // The value first gives the price of the one proposed unit; the quantity then gives the value.
        {"a value, then the quantity",
         {{P::PosErtek, "ertek", 19920}, {P::PosKeszlet, "KESZLET", -5}},
         -5,
         19920,
         -99600},
    };
    conn->exec("UPDATE cikktorzs SET AFA = '27'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog&) {
            Tfbevetelimp& e = *fbevetelimp();
            e.Table1->first();
            typeInto(e, P::PosCikkszam, "CIKKSZAM", "00100000046");
            expectTriple(e);
            for (const Step& s : c.steps) {
                modal.answer(QMessageBox::Yes); // a return, if asked
                typeInto(e, s.column, s.field, s.value);
                if (e.Table1->recNo() > 1) e.Table1->prior(); // the value's Enter went on to the next row
                expectTriple(e);
            }
            EXPECT_EQ(modal.texts().count("Negatív mennyiség: visszáru?"), 1); // asked once
            EXPECT_DOUBLE_EQ(e.Table1->field("KESZLET").asFloat(), c.q);
            EXPECT_DOUBLE_EQ(e.Table1->field("EGYSEGAR").asFloat(), c.p);
            EXPECT_DOUBLE_EQ(e.Table1->field("ertek").asFloat(), c.v);
            modal.answers.clear();
            return int(QDialog::Rejected);
        });
        Bevetelek()->ujBizonylat();
    }
}

TEST_F(LineEntry, ANegativeQuantityStandsOnlyAsAReturn) {
    for (const EditorUnderTest& ed : kEditors) {
        SCOPED_TRACE(ed.name);
        const qint64 stockBefore = qint64(article("00100000046", "OKESZLET") * 1000);
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog&) {
            LineEditor& e = *ed.editor();
            ed.browser()->Table1->field("DATUM").setAsDate(kToday);
            e.Table1->first();
            typeInto(e, ed.codeColumn, "CIKKSZAM", "00100000046");
            // No (the default): the quantity goes back to what it was, the cursor stays on it.
            typeInto(e, ed.quantityColumn, "KESZLET", -2);
            EXPECT_TRUE(modal.saw("Negatív mennyiség: visszáru?"));
            EXPECT_EQ(e.column(), ed.quantityColumn);
            EXPECT_EQ(e.Table1->recNo(), 1);
            EXPECT_EQ(e.Table1->field("KESZLET").asFloat(), 1);
            // A negative quantity OK finds is asked about too; No keeps the editor open on it.
            e.Table1->edit();
            e.Table1->field("KESZLET").setAsFloat(-2);
            e.Table1->post();
            modal.messages.clear();
            e.okClick();
            EXPECT_TRUE(modal.saw("Negatív mennyiség: visszáru?"));
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.Table1->field("KESZLET").asFloat(), 1);
            // Yes: a return, asked no more for the row.
            modal.answer(QMessageBox::Yes);
            typeInto(e, ed.quantityColumn, "KESZLET", -2);
            modal.messages.clear();
            e.okClick();
            EXPECT_FALSE(modal.saw("Negatív mennyiség"));
            return int(QDialog::Accepted);
        });
        ed.browser()->ujBizonylat();
        ASSERT_TRUE(ed.browser()->lastResult().ok) << ed.browser()->lastResult().error.toStdString();
        EXPECT_EQ(
            conn->scalar(QStringLiteral("SELECT KESZLET FROM %1 ORDER BY id DESC LIMIT 1").arg(ed.lineTable))
                .toDouble(),
            -2);
        EXPECT_NE(qint64(article("00100000046", "OKESZLET") * 1000), stockBefore);
    }
}

TEST_F(LineEntry, EscAsksBeforeDroppingTypedLines) {
    for (const EditorUnderTest& ed : kEditors) {
        SCOPED_TRACE(ed.name);
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog&) {
            LineEditor& e = *ed.editor();
            e.escape(); // nothing typed: closes at once
            EXPECT_FALSE(e.isVisible());
            EXPECT_TRUE(modal.messages.empty());
            return int(QDialog::Rejected);
        });
        ed.browser()->ujBizonylat();
        modal.dialogs.push_back([&](QDialog&) {
            LineEditor& e = *ed.editor();
            e.Table1->first();
            typeInto(e, ed.codeColumn, "CIKKSZAM", "00100000046");
            e.escape(); // No is the default: the lines stay
            EXPECT_TRUE(modal.saw("Elveti a bizonylat módosításait?"));
            EXPECT_EQ(modal.messages.back().defaultButton, QMessageBox::No);
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.Table1->field("CIKKSZAM").asString(), "00100000046");
            modal.answer(QMessageBox::Yes);
            e.escape();
            EXPECT_FALSE(e.isVisible());
            return int(QDialog::Rejected);
        });
        ed.browser()->ujBizonylat();
        EXPECT_EQ(ed.browser()->adatmuvelet, "xxx");
    }
}

void pressKeys(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
}

// Focus where the user's next keys must land: Enter in "FELIR szám" passes the
// editable payment method by, and a bad number takes the focus back after its message.
TEST_F(LineEntry, TheNextKeysLandWhereTheyBelong) {
    modal.dialogs.push_back([&](QDialog& d) {
        Tfbevetelimp& e = *fbevetelimp();
        d.activateWindow();
        e.CBMegrendeles->setFocus();
        QApplication::processEvents();
        if (QApplication::focusWidget() != e.CBMegrendeles) {
            ADD_FAILURE() << "no keyboard focus on this platform";
            return int(QDialog::Rejected);
        }
        pressKeys(e.CBMegrendeles, "F-77");
        pressEnter(e.CBMegrendeles);
        EXPECT_EQ(QApplication::focusWidget(), e.DBEbizszam);
        pressKeys(QApplication::focusWidget(), "SZ1");
        EXPECT_EQ(Bevetelek()->Table1->field("BIZSZAM").asString(), "SZ1");
        EXPECT_EQ(Bevetelek()->Table1->field("FIZMOD").asString(), "Készpénz");
        return int(QDialog::Rejected);
    });
    Bevetelek()->ujBizonylat();

    modal.dialogs.push_back([&](QDialog& d) {
        Tmszkiimp& e = *mszkiimp();
        d.activateWindow();
        e.DBEadagszam->setFocus();
        QApplication::processEvents();
        pressKeys(e.DBEadagszam, "abc");
        pressEnter(e.DBEadagszam);
        QApplication::processEvents();
        EXPECT_TRUE(modal.saw("'abc' nem érvényes szám."));
        EXPECT_EQ(QApplication::focusWidget(), e.DBEadagszam);
        pressKeys(QApplication::focusWidget(), "40");
        EXPECT_EQ(fmunkaszamra_kia()->Table1->field("ADAGSZAM").asFloat(), 40);
        EXPECT_EQ(fmunkaszamra_kia()->Table1->field("NORMA").asFloat(), 0); // nothing landed in "Normadij"
        return int(QDialog::Rejected);
    });
    fmunkaszamra_kia()->ujBizonylat();
}

// ---- cells typed into the grid's editor, left by Enter, Tab or a click

using gridcells::click;
using gridcells::Leave;
using gridcells::name;
using gridcells::openEditor;
using gridcells::settleEvents;
using gridcells::typeCell;

// A line editor, or the count form, as the tests below drive it.
struct CellEditorUnderTest {
    const char* name;
    ui::DBGrid* grid;
    db::DataSet* rows;
    int quantityColumn;
};

TEST_F(LineEntry, ANumberThatIsNoneKeepsTheCellAsItWasInEveryLineEditor) {
    ASSERT_TRUE(stock::buildInventorySheet(*conn, false).ok);
    auto check = [&](const CellEditorUnderTest& ed, QDialog* window) {
        for (Leave how : {Leave::Enter, Leave::Tab, Leave::Click}) {
            SCOPED_TRACE(std::string(ed.name) + ", " + name(how));
            modal.messages.clear();
            if (window) {
                window->activateWindow();
                QApplication::processEvents();
            }
            ed.rows->first();
            const QVariant before = ed.rows->value(ed.grid->dataModel()->fieldOf(ed.quantityColumn));
            typeCell(*ed.grid, ed.quantityColumn, "abc", how);
            EXPECT_TRUE(modal.saw("'abc' nem érvényes szám."));
            // The value it had, on its own cell, in edit.
            EXPECT_EQ(ed.rows->recNo(), 1);
            EXPECT_EQ(ed.rows->value(ed.grid->dataModel()->fieldOf(ed.quantityColumn)), before);
            EXPECT_EQ(ed.grid->currentIndex().column(), ed.quantityColumn);
            EXPECT_EQ(ed.grid->currentIndex().row(), 0);
            QLineEdit* editor = openEditor(*ed.grid);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(),
                      ed.grid->model()->index(0, ed.quantityColumn).data(Qt::EditRole).toString());
            if (QApplication::activeWindow()) {
                EXPECT_EQ(QApplication::focusWidget(), editor);
            }
            // What is typed next goes into that cell.
            editor->setText("3");
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
            settleEvents();
            ed.rows->first();
            EXPECT_EQ(ed.rows->value(ed.grid->dataModel()->fieldOf(ed.quantityColumn)).toDouble(), 3);
        }
    };
    for (const EditorUnderTest& ed : kEditors) {
        modal.dialogs.push_back([&](QDialog& d) {
            LineEditor& e = *ed.editor();
            e.Table1->first();
            typeInto(e, ed.codeColumn, "CIKKSZAM", "00100000046");
            check({ed.name, e.DBGrid1, e.Table1, ed.quantityColumn}, &d);
            return int(QDialog::Rejected);
        });
        ed.browser()->ujBizonylat();
    }
    Tleltarjav count;
    ASSERT_TRUE(count.runCreate());
    count.show();
    count.activateWindow();
    QApplication::processEvents();
    check({"count form", count.DBGrid1, count.Table1, count.DBGrid1->columnOfField("LKESZLET")}, &count);
    count.okClick();
    EXPECT_EQ(num("SELECT LKESZLET FROM leltar ORDER BY CIKKSZAM LIMIT 1"), 3);
    // A count still in the cell's editor is kept by the window manager's close too.
    count.show();
    count.activateWindow();
    QApplication::processEvents();
    count.Table1->first();
    ASSERT_TRUE(count.DBGrid1->editCell("LKESZLET"));
    gridcells::openEditor(*count.DBGrid1)->setText("4,5");
    EXPECT_TRUE(count.close());
    EXPECT_EQ(num("SELECT LKESZLET FROM leltar ORDER BY CIKKSZAM LIMIT 1"), 4.5);
}

// Σ of the lines' values, as the head and the total boxes must show it.
double sumOfLines(LineEditor& e, bool receipt) {
    double sum = 0;
    for (int r = 0; r < e.Table1->recordCount(); ++r) {
        const double q = e.Table1->rowValue(r, e.Table1->fieldIndex("KESZLET")).toDouble();
        const double p = e.Table1->rowValue(r, e.Table1->fieldIndex("EGYSEGAR")).toDouble();
        const double v = receipt ? e.Table1->rowValue(r, e.Table1->fieldIndex("ertek")).toDouble() : q * p;
        EXPECT_NEAR(v, q * p, std::abs(q) * 0.0005 + 1e-9) << "row " << r + 1; // the triple
        sum += v;
    }
    return sum;
}

TEST_F(LineEntry, EveryWayOfLeavingACellLeavesConsistentLinesAndTotals) {
    conn->exec("UPDATE cikktorzs SET AFA = '27'");
    for (const EditorUnderTest& ed : kEditors)
        for (Leave how : {Leave::Enter, Leave::Tab, Leave::Click}) {
            SCOPED_TRACE(std::string(ed.name) + ", " + name(how));
            modal.messages.clear();
            modal.dialogs.push_back([&](QDialog& d) {
                LineEditor& e = *ed.editor();
                const bool receipt = &e == fbevetelimp();
                const int price = ed.quantityColumn + 2; // "Egységár" in each editor
                d.activateWindow();
                QApplication::processEvents();
                e.Table1->first();
                // The code: Enter, Tab and a click each look it up (no picker for a whole code).
                typeCell(*e.DBGrid1, ed.codeColumn, "00100000047", how);
                e.Table1->first();
                EXPECT_EQ(e.Table1->field("NEV").asString(), "Anyag 00100000047");
                EXPECT_TRUE(seeds().isEmpty());
                typeCell(*e.DBGrid1, ed.quantityColumn, "4", how);
                e.Table1->first();
                typeCell(*e.DBGrid1, price, "250", how);
                e.Table1->first();
                EXPECT_DOUBLE_EQ(e.Table1->field("KESZLET").asFloat(), 4);
                EXPECT_DOUBLE_EQ(e.Table1->field("EGYSEGAR").asFloat(), 250);
                // The totals are current at once: the head, and the box that shows them.
                const double sum = sumOfLines(e, receipt);
                EXPECT_DOUBLE_EQ(sum, 1000);
                // The line's value as the program prints figures: thousands apart.
                EXPECT_EQ(e.DBGrid1->model()->index(0, e.DBGrid1->columnOfField("ertek")).data().toString(),
                          receipt ? "1 000,000" : "1 000,00");
                EXPECT_DOUBLE_EQ(ed.browser()->Table1->field("SZAMLFT").asFloat(), sum);
                EXPECT_EQ(e.edmindosszesen->text(),
                          receipt || &e == keszletjavimp() ? "1 270,00" : "1 000,00");
                // No to a negative quantity: the line as it was, the cursor on its quantity.
                e.Table1->first();
                typeCell(*e.DBGrid1, ed.quantityColumn, "-2", how);
                EXPECT_TRUE(modal.saw("Negatív mennyiség: visszáru?"));
                EXPECT_EQ(e.Table1->recNo(), 1);
                EXPECT_EQ(e.column(), ed.quantityColumn);
                EXPECT_DOUBLE_EQ(e.Table1->field("KESZLET").asFloat(), 4);
                EXPECT_DOUBLE_EQ(sumOfLines(e, receipt), 1000);
                EXPECT_DOUBLE_EQ(ed.browser()->Table1->field("SZAMLFT").asFloat(), 1000);
                // A click leaves the cursor where it went: a price typed, then a click on the
                // quantity, and the next keys go into the quantity.
                if (how == Leave::Click) {
                    e.Table1->first();
                    EXPECT_TRUE(e.DBGrid1->editCell(price));
                    if (QLineEdit* editor = openEditor(*e.DBGrid1)) editor->setText("300");
                    click(*e.DBGrid1, 0, ed.quantityColumn);
                    settleEvents();
                    EXPECT_EQ(e.DBGrid1->currentIndex().column(), ed.quantityColumn);
                    EXPECT_EQ(e.DBGrid1->currentIndex().row(), 0);
                    EXPECT_DOUBLE_EQ(sumOfLines(e, receipt), 1200);
                    EXPECT_DOUBLE_EQ(ed.browser()->Table1->field("SZAMLFT").asFloat(), 1200);
                }
                e.okClick();
                return int(QDialog::Accepted);
            });
            seeds().clear();
            ed.browser()->ujBizonylat();
            ASSERT_TRUE(ed.browser()->lastResult().ok) << ed.browser()->lastResult().error.toStdString();
            EXPECT_DOUBLE_EQ(
                num(QStringLiteral("SELECT SUM(KESZLET * EGYSEGAR) FROM %1 WHERE KOD = ?").arg(ed.lineTable),
                    {ed.browser()->currentNumber()}),
                how == Leave::Click ? 1200 : 1000);
        }
}

TEST_F(LineEntry, ADocumentWithoutLinesIsNeverSaved) {
    for (const EditorUnderTest& ed : kEditors) {
        SCOPED_TRACE(ed.name);
        const QString head = stock::kindInfo(ed.kind).headTable;
        const QString next = stock::nextDocumentNumber(*conn, head, "19").number;
        const qint64 heads = qint64(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(head)));
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog&) {
            LineEditor& e = *ed.editor();
            ed.browser()->Table1->field("DATUM").setAsDate(kToday);
            // A begun code, its picker cancelled: no line.
            launch::addPicker(QStringLiteral("fforaktar"),
                              [](const QString&) { return launch::PickResult(); });
            typeInto(e, ed.codeColumn, "CIKKSZAM", "0010000004");
            e.okClick();
            EXPECT_TRUE(modal.saw("A bizonylatnak nincs egyetlen tétele sem"));
            EXPECT_TRUE(e.isVisible());
            return int(QDialog::Rejected);
        });
        ed.browser()->ujBizonylat();
        EXPECT_EQ(qint64(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(head))), heads);
        EXPECT_EQ(stock::nextDocumentNumber(*conn, head, "19").number, next);
    }
}

} // namespace
