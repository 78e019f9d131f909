// The receipt and correction forms where their own behaviour is the point:
// the line editors' Enter walk and checks, what the browsers post on OK,
// what a cancel leaves (nothing written), reversal, closing, purchase notes.
#include "common/launch.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "platform/ui/printer.h"
#include "stock/bevetelek.h"
#include "stock/fbevetelimp.h"
#include "stock/keszlethelyesbites.h"
#include "stock/keszletjavimp.h"
#include "stockfixture.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPrinter>
#include <QToolButton>

#include <deque>

using namespace stocktest;
using stock::LineEditor;

namespace {

// Answers of the pickers, per picker, in order; none left = cancelled.
QMap<QString, std::deque<launch::PickResult>>& picks() {
    static QMap<QString, std::deque<launch::PickResult>> p;
    return p;
}

void queuePick(const QString& picker, const QVariantMap& row) {
    launch::PickResult r;
    r.chosen = true;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        r.row.insert(it.key().toUpper(), it.value());
    picks()[picker].push_back(r);
}
void queueCancel(const QString& picker) {
    picks()[picker].push_back(launch::PickResult());
}

class Forms : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        for (const char* name : {"fforaktar", "fugyfelek", "belsomozgasok"})
            launch::addPicker(QString::fromLatin1(name), [name](const QString& seed) {
                seeds << QString::fromLatin1(name) + ':' + seed;
                auto& q = picks()[QString::fromLatin1(name)];
                if (q.empty()) return launch::PickResult();
                launch::PickResult r = q.front();
                q.pop_front();
                return r;
            });
        picks().clear();
        seeds.clear();
        session::current().akthonap = "2019.06";
        session::current().aktbizeloszam = "19";
        session::current().foraktarszam = "00001";
        session::current().aktualisev = "2019";
        session::current().otrekerekiteskell = false;
        // Printed documents go into PDF files, each under the name offered.
        ui::appPrinter().setOutputFormat(QPrinter::PdfFormat);
        modal.onFile = ScriptedModal::takeOffered;
        addArticle({"00000123456", 10, 1000});
        conn->exec(
            "UPDATE cikktorzs SET NEV = 'Liszt', BESZAR = 95, ITJSZTJ = '1101', AFA = '27' WHERE KOD = "
            "'00000123456'");
        addArticle({"A2", 4, 400});
        conn->exec("UPDATE cikktorzs SET NEV = 'Tej', BESZAR = 120, AFA = '' WHERE KOD = 'A2'");
    }
    void TearDown() override {
        delete Bevetelek();
        delete fbevetelimp();
        delete keszlethelyesbites();
        delete keszletjavimp();
        StockTest::TearDown();
    }
    void makeReceiptForms() {
        fbevetelimp.set(new Tfbevetelimp);
        ASSERT_TRUE(fbevetelimp()->runCreate());
        Bevetelek.set(new TBevetelek);
        ASSERT_TRUE(Bevetelek()->runCreate());
    }
    void makeCorrectionForms() {
        keszletjavimp.set(new Tkeszletjavimp);
        ASSERT_TRUE(keszletjavimp()->runCreate());
        keszlethelyesbites.set(new Tkeszlethelyesbites);
        ASSERT_TRUE(keszlethelyesbites()->runCreate());
    }
    // Types into a cell of the current work row and presses Enter there.
    static void enterCell(LineEditor& e, int column, const QVariant& v) {
        db::MemTable& rows = *e.Table1;
        const char* field = column == LineEditor::PosCikkszam   ? "CIKKSZAM"
                            : column == LineEditor::PosKeszlet  ? "KESZLET"
                            : column == LineEditor::PosEgysegar ? "EGYSEGAR"
                                                                : "ertek";
        rows.edit();
        rows.field(QLatin1String(field)).setValue(v);
        rows.post();
        e.setColumn(column);
        e.gridEnter();
    }
    static double cell(LineEditor& e, const char* field) {
        return e.Table1->field(QLatin1String(field)).asFloat();
    }
    QString checksums() {
        auto r = conn->select("CHECKSUM TABLE kulbefej, kbtet, helyfej, helytet, cikktorzs, `system`");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    }
    static QVariantMap supplier(const char* kod, const char* fizmod = "Átutalás", int days = 8,
                                const char* t1 = "") {
        return {{"KOD", kod}, {"NEV1", "Szállító"}, {"FIZMOD", fizmod}, {"ATUT_HAT", days}, {"T1", t1}};
    }
    ScriptedModal modal;
    static inline QStringList seeds;
};

TEST_F(Forms, ReceiptEditorWalkConvertsGrossAmountsAndPostsOnOk) {
    makeReceiptForms();
    const QString before = checksums();
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, fbevetelimp());
        Tfbevetelimp& e = *fbevetelimp();
        db::DataSet& head = *Bevetelek()->Table1;
        EXPECT_EQ(head.field("KOD").asString(), "19-00001");
        EXPECT_EQ(e.Table1->recordCount(), 40);
        // The supplier picker opened first; a transfer supplier sets the deadline from the invoice date.
        EXPECT_EQ(head.field("AVKOD").asString(), "00001");
        head.field("TELJ_DAT").setAsDate(QDate(2019, 6, 10));
        queuePick("fugyfelek", supplier("00001", "Átutalás", 8, "F-77"));
        e.beszallitoValasztas();
        EXPECT_EQ(head.field("FIZ_HAT").asDate(), QDate(2019, 6, 18));
        EXPECT_EQ(head.field("RENDMOD").asString(), "F-77");
        e.Table1->first();
        // A six-character code is completed; an exact code opens no picker and proposes 1 at the purchase
        // price.
        enterCell(e, LineEditor::PosCikkszam, "123456");
        EXPECT_EQ(e.Table1->field("CIKKSZAM").asString(), "00000123456");
        EXPECT_EQ(e.Table1->field("NEV").asString(), "Liszt");
        EXPECT_EQ(cell(e, "KESZLET"), 1);
        EXPECT_EQ(cell(e, "EGYSEGAR"), 95);
        EXPECT_EQ(cell(e, "AFA"), 27);
        EXPECT_EQ(e.column(), int(LineEditor::PosKeszlet));
        enterCell(e, LineEditor::PosKeszlet, 10); // value computed, on to the price
        EXPECT_EQ(cell(e, "ertek"), 950);
        EXPECT_EQ(e.column(), int(LineEditor::PosEgysegar));
        enterCell(e, LineEditor::PosEgysegar, -127); // a gross price
        EXPECT_DOUBLE_EQ(cell(e, "EGYSEGAR"), 100);
        EXPECT_DOUBLE_EQ(cell(e, "ertek"), 1000);
        EXPECT_EQ(e.column(), int(LineEditor::PosErtek));
        enterCell(e, LineEditor::PosErtek, 1000); // the value confirmed: the next row's code
        EXPECT_EQ(e.Table1->recNo(), 2);
        EXPECT_EQ(e.column(), int(LineEditor::PosCikkszam));
        // A code that only begins article codes opens the picker; its cancel empties the code, the
        // cursor on the name.
        queueCancel("fforaktar");
        enterCell(e, LineEditor::PosCikkszam, "A");
        EXPECT_TRUE(e.Table1->field("CIKKSZAM").asString().isEmpty());
        EXPECT_EQ(e.column(), int(LineEditor::PosNev));
        queuePick("fforaktar", {{"KOD", "A2"}});
        enterCell(e, LineEditor::PosCikkszam, "A");
        EXPECT_EQ(e.Table1->field("CIKKSZAM").asString(), "A2");
        EXPECT_EQ(cell(e, "AFA"), 0); // an empty VAT rate enters as 0
        enterCell(e, LineEditor::PosKeszlet, 4);
        e.setColumn(LineEditor::PosEgysegar);
        e.Table1->edit();
        e.Table1->field("EGYSEGAR").setAsFloat(0);
        e.Table1->field("AFA").setAsFloat(27);
        e.Table1->post();
        enterCell(e, LineEditor::PosErtek, -127); // a gross value: net 100, price 25
        EXPECT_EQ(e.Table1->recNo(), 3);
        e.Table1->prior();
        EXPECT_DOUBLE_EQ(cell(e, "ertek"), 100);
        EXPECT_DOUBLE_EQ(cell(e, "EGYSEGAR"), 25);
        e.Table1->next();
        // Quantity 3, value 100: price 33.333 while the value stays 100.
        queuePick("fforaktar", {{"KOD", "A2"}});
        enterCell(e, LineEditor::PosCikkszam, "");
        enterCell(e, LineEditor::PosKeszlet, 3);
        e.setColumn(LineEditor::PosEgysegar);
        e.gridEnter();
        enterCell(e, LineEditor::PosErtek, 100);
        e.Table1->prior();
        EXPECT_DOUBLE_EQ(cell(e, "EGYSEGAR"), 33.333);
        EXPECT_DOUBLE_EQ(cell(e, "ertek"), 100);
        // A value without quantity is refused with a message; the row stays, its value as it was.
        e.Table1->next();
        queuePick("fforaktar", {{"KOD", "A2"}});
        enterCell(e, LineEditor::PosCikkszam, "");
        enterCell(e, LineEditor::PosKeszlet, 0);
        enterCell(e, LineEditor::PosErtek, 50);
        EXPECT_TRUE(modal.saw("nincs mennyisége"));
        EXPECT_EQ(e.Table1->recNo(), 4);
        EXPECT_EQ(cell(e, "ertek"), 0);
        e.mennyi();
        EXPECT_DOUBLE_EQ(head.field("SZAMLFT").asFloat(), 1000 + 100 + 100);
        EXPECT_DOUBLE_EQ(head.field("AFA_ERTEK").asFloat(), 270 + 27);
        EXPECT_EQ(e.edmindosszesen->text(), "1 497,00");
        // The month check: an earlier month keeps the editor open; a later one is let through after a notice.
        head.field("DATUM").setAsDate(QDate(2019, 5, 31));
        e.okClick();
        EXPECT_TRUE(modal.saw("Hibás a bizonylat kiállitási dátuma. "));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(checksums(), before); // nothing written before OK
        head.field("DATUM").setAsDate(QDate(2019, 7, 2));
        e.okClick();
        EXPECT_TRUE(modal.saw("a tárgyhón túlra mutat"));
        return int(QDialog::Accepted);
    });
    queuePick("fugyfelek", supplier("00001"));
    Bevetelek()->ujBizonylat();
    ASSERT_TRUE(Bevetelek()->lastResult().ok) << Bevetelek()->lastResult().error.toStdString();
    EXPECT_EQ(
        text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', KESZLET, ':', EGYSEGAR) ORDER BY id) FROM kbtet"),
        "00000123456:10:100,A2:4:25,A2:3:33.333");
    EXPECT_EQ(text("SELECT CONCAT_WS('/', AVKOD, AVNEV, RENDMOD, FIZMOD, DATUM, FIZ_HAT) FROM kulbefej"),
              "00001/Zöldséges Kft./F-77/Átutalás/2019-07-02/2019-06-18");
    EXPECT_EQ(text("SELECT GROUP_CONCAT(DISTINCT CONCAT(AVKOD, DATUM)) FROM kbtet"), "000012019-07-02");
    EXPECT_DOUBLE_EQ(article("00000123456", "OKESZLET"), 20);
    EXPECT_NEAR(article("A2", "OKESZLET"), 11, 1e-9);
    EXPECT_NEAR(article("A2", "OERTEK"), 400 + 100 + 99.999, 1e-9); // quantity × price, not the typed value
    EXPECT_EQ(Bevetelek()->currentNumber(), "19-00001");
    EXPECT_EQ(seeds.first(), "fugyfelek:"); // a new receipt starts with an empty supplier search
}

// A receipt whose lines were given by price and by value (gross and net),
// opened and saved again with nothing changed, twice: its head and its lines
// stay exactly as they were (the modification count aside). A line keeps the
// value it was given, whatever its price rounded to.
TEST_F(Forms, AReceiptSavedAgainWithoutAChangeChangesNothing) {
    makeReceiptForms();
    conn->exec("UPDATE cikktorzs SET AFA = '27' WHERE KOD = 'A2'");
    // Every column of the table's rows but the listed ones, row by row.
    auto rows = [this](const char* sql, const QStringList& skip) {
        const auto r = conn->select(QLatin1String(sql));
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            for (size_t c = 0; c < r->columns().size(); ++c)
                if (!skip.contains(r->columns()[c].name, Qt::CaseInsensitive))
                    out << r->columns()[c].name + '=' + r->value(i, int(c)).toString();
        return out;
    };
    auto heads = [&] { return rows("SELECT * FROM kulbefej ORDER BY KOD", {"id", "UTTORES"}); };
    auto lines = [&] { return rows("SELECT * FROM kbtet ORDER BY KOD, id", {"id"}); };
    modal.dialogs.push_back([&](QDialog&) {
        Tfbevetelimp& e = *fbevetelimp();
        e.Table1->first();
        enterCell(e, LineEditor::PosCikkszam, "123456");
        enterCell(e, LineEditor::PosKeszlet, 10);
        enterCell(e, LineEditor::PosEgysegar, -127); // a gross price
        enterCell(e, LineEditor::PosErtek, 1000);
        enterCell(e, LineEditor::PosCikkszam, "A2");
        enterCell(e, LineEditor::PosKeszlet, 4);
        enterCell(e, LineEditor::PosEgysegar, 0);
        enterCell(e, LineEditor::PosErtek, -127); // a gross value
        enterCell(e, LineEditor::PosCikkszam, "A2");
        enterCell(e, LineEditor::PosKeszlet, 3);
        enterCell(e, LineEditor::PosEgysegar, 0);
        enterCell(e, LineEditor::PosErtek, 100); // price 33.333
        e.okClick();
        return int(QDialog::Accepted);
    });
    queuePick("fugyfelek", supplier("00001"));
    Bevetelek()->ujBizonylat();
    ASSERT_TRUE(Bevetelek()->lastResult().ok) << Bevetelek()->lastResult().error.toStdString();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(KESZLET, ':', EGYSEGAR, ':', ERTEK) ORDER BY id) FROM kbtet"),
              "10:100:1000,4:25:100,3:33.333:100");
    EXPECT_EQ(text("SELECT CONCAT(SZAMLFT, '/', AFA_ERTEK) FROM kulbefej"), "1200/324");
    const QStringList stored = heads(), storedLines = lines();
    double shownValue = 0;
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        modal.dialogs.push_back([&](QDialog&) {
            fbevetelimp()->Table1->setRecNo(3); // the line given 100 for 3 units
            shownValue = fbevetelimp()->Table1->field("ertek").asFloat();
            fbevetelimp()->okClick();
            return int(QDialog::Accepted);
        });
        queuePick("fugyfelek", supplier("00001"));
        Bevetelek()->javitas();
        ASSERT_TRUE(Bevetelek()->lastResult().ok) << Bevetelek()->lastResult().error.toStdString();
        EXPECT_EQ(shownValue, 100);
        EXPECT_EQ(heads(), stored);
        EXPECT_EQ(lines(), storedLines);
        EXPECT_EQ(Bevetelek()->Table2->field("szamitott_ertek").asFloat(), 1000);
    }
    EXPECT_EQ(text("SELECT UTTORES FROM kulbefej"), "2");
    // The header totals take each line at its value too.
    conn->exec("UPDATE kulbefej SET SZAMLFT = 0, AFA_ERTEK = 0");
    Bevetelek()->refreshTables();
    Bevetelek()->fejsorOsszesen();
    EXPECT_EQ(heads(), stored);

    // A receipt stored before its lines kept their value opens with each line
    // at its quantity × price, as it always did, and is saved so.
    conn->exec("UPDATE kbtet SET ERTEK = NULL");
    Bevetelek()->refreshTables();
    modal.dialogs.push_back([&](QDialog&) {
        fbevetelimp()->okClick();
        return int(QDialog::Accepted);
    });
    queuePick("fugyfelek", supplier("00001"));
    Bevetelek()->javitas();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(ERTEK ORDER BY id) FROM kbtet"), "1000,100,99.999");
    EXPECT_NEAR(num("SELECT SZAMLFT FROM kulbefej"), 1199.999, 1e-9);
}

TEST_F(Forms, CancelledEditorsWriteNothingAndNumbersAreNotConsumed) {
    makeReceiptForms();
    conn->exec("UPDATE `system` SET OSTERMKOD = '00006'");
    const QString before = checksums();
    modal.dialogs.push_back([&](QDialog&) {
        fbevetelimp()->Table1->first();
        enterCell(*fbevetelimp(), LineEditor::PosCikkszam, "123456");
        return int(QDialog::Rejected);
    });
    queuePick("fugyfelek", {{"KOD", "00002"}, {"FIZMOD", "Készpénz"}}); // a primary producer
    Bevetelek()->ujBizonylat();
    EXPECT_EQ(Bevetelek()->adatmuvelet, "xxx");
    EXPECT_EQ(checksums(), before);
    EXPECT_TRUE(Bevetelek()->Table1->isEmpty());

    // Confirmed, the producer's receipt draws its purchase number; cash pays on the invoice date.
    modal.dialogs.push_back([&](QDialog&) {
        Bevetelek()->Table1->field("DATUM").setAsDate(QDate(2019, 6, 14));
        Bevetelek()->Table1->field("TELJ_DAT").setAsDate(QDate(2019, 6, 13));
        fbevetelimp()->Table1->first();
        enterCell(*fbevetelimp(), LineEditor::PosCikkszam, "123456");
        fbevetelimp()->okClick();
        return int(QDialog::Accepted);
    });
    queuePick("fugyfelek", {{"KOD", "00002"}, {"FIZMOD", "Készpénz"}});
    Bevetelek()->ujBizonylat();
    ASSERT_TRUE(Bevetelek()->lastResult().ok) << Bevetelek()->lastResult().error.toStdString();
    EXPECT_EQ(text("SELECT CONCAT_WS('/', KOD, DCSEKKSZAM, TELJESITVE, FIZMOD) FROM kulbefej"),
              "19-00001/2019-00007/2019-06-13/Készpénz");
    EXPECT_EQ(Bevetelek()->Table1->field("ost").asString(), "Ö");

    // A cancelled modification leaves the receipt as it was.
    const QString stored = checksums();
    modal.dialogs.push_back([&](QDialog&) {
        Bevetelek()->Table1->field("BIZSZAM").setAsString("ELDOBVA");
        fbevetelimp()->Table1->first();
        enterCell(*fbevetelimp(), LineEditor::PosKeszlet, 50);
        return int(QDialog::Rejected);
    });
    Bevetelek()->javitas();
    EXPECT_EQ(checksums(), stored);
    EXPECT_EQ(seeds.last(), "fugyfelek:00002"); // a modification starts on its supplier
}

TEST_F(Forms, ModificationReversalClosingAndThePurchaseNote) {
    makeReceiptForms();
    stock::DocumentChange c = receipt({line("00000123456", 10, 100), line("A2", 2, 50)});
    c.head.insert("AVKOD", "00002");
    c.producerYear = "2019";
    const QString k = posted(c);
    Bevetelek()->refreshTables();
    ASSERT_TRUE(Bevetelek()->locateNumber(k));

    // Modified twice: the modification count goes on in the head.
    for (int i = 0; i < 2; ++i) {
        modal.dialogs.push_back([&](QDialog&) {
            fbevetelimp()->Table1->first();
            EXPECT_EQ(fbevetelimp()->Table1->field("KESZLET").asFloat(), 10);
            EXPECT_EQ(fbevetelimp()->Table1->field("ertek").asFloat(), 1000);
            fbevetelimp()->okClick();
            return int(QDialog::Accepted);
        });
        Bevetelek()->javitas();
    }
    EXPECT_EQ(text("SELECT UTTORES FROM kulbefej"), "2");
    EXPECT_EQ(article("00000123456", "OKESZLET"), 20);

    // The reversing receipt: the next number, negated lines and totals, the stock back.
    modal.dialogs.push_back([&](QDialog&) {
        db::DataSet& head = *Bevetelek()->Table1;
        EXPECT_EQ(head.field("KOD").asString(), "19-00002");
        EXPECT_EQ(head.field("STORNO").asString(), k);
        fbevetelimp()->Table1->first();
        EXPECT_EQ(fbevetelimp()->Table1->field("KESZLET").asFloat(), -10);
        fbevetelimp()->okClick();
        return int(QDialog::Accepted);
    });
    Bevetelek()->sztornozas();
    ASSERT_TRUE(Bevetelek()->lastResult().ok) << Bevetelek()->lastResult().error.toStdString();
    EXPECT_EQ(seeds.last(), "fugyfelek:00002"); // a negative total starts on the supplier
    EXPECT_EQ(text("SELECT CONCAT_WS('/', STORNO, SZAMLFT, DCSEKKSZAM) FROM kulbefej WHERE KOD = '19-00002'"),
              "19-00001/-1100/2019-00002");
    EXPECT_EQ(article("00000123456", "OKESZLET"), 10);
    EXPECT_EQ(article("A2", "OKESZLET"), 4);
    // A receipt is reversed once. (Its lines show their values when the browser moves to it.)
    ASSERT_TRUE(Bevetelek()->locateNumber(k));
    EXPECT_EQ(Bevetelek()->Table2->field("szamitott_ertek").asFloat(), 1000);
    Bevetelek()->sztornozas();
    EXPECT_TRUE(modal.saw("már sztornózták"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM kulbefej"), 2);

    // The purchase note: closes the receipt and counts its prints.
    ASSERT_TRUE(Bevetelek()->locateNumber(k));
    Bevetelek()->felvasarlasiJegy();
    Bevetelek()->felvasarlasiJegy();
    EXPECT_EQ(text("SELECT CONCAT(LEZARVA, POTL_FT) FROM kulbefej WHERE KOD = ?", {k}), "L2");
    Bevetelek()->javitas();
    EXPECT_TRUE(modal.saw("A bevételi bizonylat lezárt,nem módosítható. "));
    // "Lezárás" on the reversing receipt; a receipt without producer number prints no note.
    ASSERT_TRUE(Bevetelek()->locateNumber("19-00002"));
    conn->exec("UPDATE kulbefej SET DCSEKKSZAM = '' WHERE KOD = '19-00002'");
    Bevetelek()->refreshTables();
    Bevetelek()->felvasarlasiJegy();
    EXPECT_TRUE(modal.saw("Itt nem nyomtatható a felváslási jegy.\nNem östermelő a beszállító."));
    Bevetelek()->lezaras();
    EXPECT_EQ(text("SELECT LEZARVA FROM kulbefej WHERE KOD = '19-00002'"), "L");

    // Header totals from the current head on.
    conn->exec("UPDATE kulbefej SET SZAMLFT = 0, AFA_ERTEK = 0");
    Bevetelek()->refreshTables();
    ASSERT_TRUE(Bevetelek()->locateNumber("19-00002"));
    Bevetelek()->fejsorOsszesen();
    EXPECT_EQ(
        text("SELECT GROUP_CONCAT(CONCAT(SZAMLFT, '/', ROUND(AFA_ERTEK, 2)) ORDER BY KOD) FROM kulbefej"),
        "0/0.00,-1100/-297.00");
    EXPECT_TRUE(modal.saw("Bizonylatok összértékének ujraszámitása befejeződött."));
}

TEST_F(Forms, CorrectionEditorKindPickerWalkAndTheKeptFieldsOfACancel) {
    makeCorrectionForms();
    // OK without a movement kind is refused; the picker opens with the editor.
    modal.dialogs.push_back([&](QDialog&) {
        Tkeszletjavimp& e = *keszletjavimp();
        keszlethelyesbites()->Table1->field("DATUM").setAsDate(QDate(2019, 6, 14));
        EXPECT_EQ(keszlethelyesbites()->Table1->field("RAKTARSZAM").asString(), "00001");
        e.Table1->first();
        queuePick("fforaktar", {{"KOD", "00000123456"}});
        enterCell(e, LineEditor::PosCikkszam, "0000012");
        EXPECT_EQ(cell(e, "EGYSEGAR"), 100); // the average price
        EXPECT_EQ(e.column(), int(LineEditor::PosKeszlet));
        enterCell(e, LineEditor::PosKeszlet, 5);
        EXPECT_EQ(e.Table1->recNo(), 2); // quantity jumps to the next row's code
        EXPECT_EQ(e.column(), int(LineEditor::PosCikkszam));
        e.okClick();
        EXPECT_TRUE(modal.saw("Válassza ki a helyesbítés jogcímét"));
        queuePick("belsomozgasok", {{"KOD", "201"}, {"NEV", "Selejt"}});
        e.jogcimValasztas();
        EXPECT_EQ(e.dbmvevonev->text(), "Selejt");
        e.okClick();
        return int(QDialog::Accepted);
    });
    queueCancel("belsomozgasok");
    keszlethelyesbites()->ujBizonylat();
    ASSERT_TRUE(keszlethelyesbites()->lastResult().ok)
        << keszlethelyesbites()->lastResult().error.toStdString();
    EXPECT_EQ(seeds.value(1), "fforaktar:0000012"); // the article picker always opens, on the typed code
    EXPECT_EQ(article("00000123456", "KESZLET"), 5);
    EXPECT_EQ(text("SELECT CONCAT_WS('/', KOD, AVKOD, RAKTARSZAM) FROM helytet"), "19-00001/201/00001");

    // A cancelled modification keeps a typed paper number and date, not a changed kind; stock stays.
    const double stock = article("00000123456", "OKESZLET");
    modal.dialogs.push_back([&](QDialog&) {
        keszlethelyesbites()->Table1->field("BIZSZAM").setAsString("P-9");
        keszlethelyesbites()->Table1->field("DATUM").setAsDate(QDate(2019, 6, 20));
        queuePick("belsomozgasok", {{"KOD", "101"}});
        keszletjavimp()->jogcimValasztas();
        keszletjavimp()->Table1->first();
        enterCell(*keszletjavimp(), LineEditor::PosKeszlet, 1);
        return int(QDialog::Rejected);
    });
    queueCancel("belsomozgasok");
    const int asked = int(seeds.size());
    keszlethelyesbites()->javitas();
    EXPECT_EQ(seeds.value(asked), "belsomozgasok:201"); // a modification starts on its kind
    EXPECT_EQ(text("SELECT CONCAT_WS('/', BIZSZAM, DATUM, AVKOD) FROM helyfej"), "P-9/2019-06-20/201");
    EXPECT_EQ(article("00000123456", "OKESZLET"), stock);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KESZLET) FROM helytet"), "5");

    // Modified from 5 to 3 units of kind 201: 3 lower than before the correction.
    modal.dialogs.push_back([&](QDialog&) {
        keszletjavimp()->Table1->first();
        enterCell(*keszletjavimp(), LineEditor::PosKeszlet, 3);
        keszletjavimp()->okClick();
        return int(QDialog::Accepted);
    });
    queueCancel("belsomozgasok");
    keszlethelyesbites()->javitas();
    EXPECT_EQ(article("00000123456", "OKESZLET"), 7);
    EXPECT_EQ(article("00000123456", "KESZLET"), 7);
    conn->exec("UPDATE helyfej SET LEZARVA = 'L'");
    keszlethelyesbites()->refreshTables();
    keszlethelyesbites()->javitas();
    EXPECT_TRUE(modal.saw("A helyesbitő bizonylat lezárt,nem módosítható. "));
}

// A click into either box of the correction's movement kind opens the kind
// picker once (the platform gives the focus of a click before its press).
TEST_F(Forms, AClickIntoTheCorrectionsKindBoxOpensItsPickerOnce) {
    makeCorrectionForms();
    modal.dialogs.push_back([&](QDialog& d) {
        Tkeszletjavimp& e = *keszletjavimp();
        d.activateWindow();
        QApplication::processEvents();
        for (QLineEdit* box : {e.DBEvevovaros, e.dbmvevonev}) {
            SCOPED_TRACE(box->objectName().toStdString());
            e.DBEdit1->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const qsizetype before = seeds.size();
            queuePick("belsomozgasok", {{"KOD", "201"}, {"NEV", "Selejt"}});
            box->setFocus(Qt::MouseFocusReason);
            for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent click(t, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(box, &click);
            }
            QApplication::processEvents();
            EXPECT_EQ(seeds.size() - before, 1) << seeds.join('|').toStdString();
            EXPECT_EQ(e.dbmvevonev->text(), "Selejt");
        }
        return int(QDialog::Rejected);
    });
    queueCancel("belsomozgasok"); // the picker that opens with the editor
    keszlethelyesbites()->ujBizonylat();
}

TEST_F(Forms, LaunchersAreRegisteredAndTheRegenerationRunsFromTheMenu) {
    registry::registerAll();
    for (const char* h :
         {"Bevtelezsiszmlk1Click", "Kszlethelyesbits1Click", "raktrakkszletnekujragenerlsa1Click"})
        EXPECT_TRUE(registry::hasLauncher(QLatin1String(h))) << h;
    conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, KESZLET) VALUES ('19-00001', 'A2', 6)");
    EXPECT_TRUE(registry::runLauncher("raktrakkszletnekujragenerlsa1Click"));
    EXPECT_EQ(article("A2", "KESZLET"), 6);
    EXPECT_EQ(article("00000123456", "OKESZLET"), 0);

    // At start, a posting the last run left unfinished is taken back, the user told and asked.
    conn->exec("UPDATE cikktorzs SET OKESZLET = 99 WHERE KOD = 'A2'");
    const QString undo = QStringLiteral("[\"UPDATE cikktorzs SET OKESZLET = 6 WHERE KOD = 'A2'\"]");
    conn->exec(
        "INSERT INTO konyvnaplo (MUVELET, TABLAK, HOSSZ, LEPESEK) VALUES ('Bevételezés 19-00002 (új)', "
        "'cikktorzs', ?, ?)",
        {int(undo.size()), undo});
    modal.answer(QMessageBox::No);
    registry::runStartChecks();
    EXPECT_TRUE(modal.saw("Bevételezés 19-00002 (új): visszavonva"));
    EXPECT_TRUE(modal.saw("Kéri a raktárkészlet újragenerálását?"));
    EXPECT_EQ(article("A2", "OKESZLET"), 6);
    EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);
}

// A head is stored only through "Új" and its editor, numbered and with its
// lines. Typing into the note of an empty browser makes no row, a cancelled
// new document leaves none, and the browser's cursor refuses to store a new
// head or one without a number; the note of a stored document is still kept.
TEST_F(Forms, NoBrowserStoresAHeadWithoutANumber) {
    makeReceiptForms();
    makeCorrectionForms();
    TBevetelek& b = *Bevetelek();
    auto heads = [&] { return num("SELECT COUNT(*) FROM kulbefej"); };
    b.show();
    QApplication::processEvents();

    // The note of an empty browser: read-only, and a paste of nothing or typing makes no row.
    EXPECT_TRUE(b.DBMemo1->isReadOnly());
    b.DBMemo1->setFocus();
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(b.DBMemo1, &x);
    b.DBMemo1->setPlainText(QString());
    EXPECT_EQ(b.Table1->state(), db::DataSetState::Browse);
    EXPECT_TRUE(b.Table1->isEmpty());
    EXPECT_THROW(b.Table1->edit(), db::DbError);

    // A new document cancelled in its editor.
    modal.dialogs.push_back([&](QDialog&) { return int(QDialog::Rejected); });
    b.ujBizonylat();
    EXPECT_EQ(b.Table1->state(), db::DataSetState::Browse);
    EXPECT_TRUE(b.DBMemo1->isReadOnly());

    // The browsers' own cursors store no new head and none without a number.
    for (stock::DocumentBrowser* browser : {static_cast<stock::DocumentBrowser*>(&b),
                                            static_cast<stock::DocumentBrowser*>(keszlethelyesbites())}) {
        SCOPED_TRACE(browser->objectName().toStdString());
        browser->Table1->append();
        browser->Table1->field("BIZSZAM").setAsString("kézzel");
        EXPECT_THROW(browser->Table1->post(), db::DbError);
        browser->Table1->field("KOD").setAsString("19-00099");
        EXPECT_THROW(browser->Table1->post(), db::DbError);
        browser->Table1->cancel();
    }
    EXPECT_EQ(heads(), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM helyfej"), 0);

    // A stored document's note is typed in place and kept with its number.
    modal.dialogs.push_back([&](QDialog&) {
        fbevetelimp()->Table1->first();
        enterCell(*fbevetelimp(), LineEditor::PosCikkszam, "123456");
        fbevetelimp()->okClick();
        return int(QDialog::Accepted);
    });
    queuePick("fugyfelek", supplier("00003", "Készpénz"));
    b.ujBizonylat();
    ASSERT_TRUE(b.lastResult().ok) << b.lastResult().error.toStdString();
    EXPECT_FALSE(b.DBMemo1->isReadOnly());
    QApplication::sendEvent(b.DBMemo1, &x);
    b.DBNavigator1->button(ui::DBNavigator::Post)->click();
    EXPECT_EQ(text("SELECT CONCAT(KOD, '/', MEGJEGYZES) FROM kulbefej"), "19-00001/x");

    // A head left without a number by an older program is not stored again.
    conn->exec("INSERT INTO kulbefej (MEGJEGYZES) VALUES (NULL)");
    b.refreshTables();
    b.Table1->first();
    ASSERT_TRUE(b.Table1->field("KOD").isNull());
    b.Table1->edit();
    b.Table1->field("MEGJEGYZES").setAsString("javítva");
    EXPECT_THROW(b.Table1->post(), db::DbError);
    b.Table1->cancel();
    EXPECT_EQ(heads(), 2);
    EXPECT_EQ(num("SELECT COUNT(*) FROM kulbefej WHERE MEGJEGYZES = 'javítva'"), 0);
    b.hide();
}

} // namespace
