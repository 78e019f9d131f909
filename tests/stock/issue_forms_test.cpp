// The issue forms where their own behaviour is the point: the line editor's
// Enter walk (code fill, available quantity, rounding), its recipe fill and
// OK checks, what the browser posts for a new, a modified and a copied
// document, and the correction editor of the daily summary.
#include "common/launch.h"
#include "components/controls/rcomboboxex.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgridfilterbar.h"
#include "components/propsave/propsavefile.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "stock/fmunkaszamra_kia.h"
#include "stock/fmunkaszamra_kia_ossz.h"
#include "stock/mszkiimp.h"
#include "stock/mszkiimp_ossz.h"
#include "stockfixture.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QTemporaryDir>

#include <deque>

using namespace stocktest;

namespace {

// The prepared answers, one queue per picker name. The map is a function static and outlives a
// single test, which is why SetUp empties it.
QMap<QString, std::deque<launch::PickResult>>& issuePicks() {
    static QMap<QString, std::deque<launch::PickResult>> p;
    return p;
}

// Queues one chosen row for a picker. The keys are put in upper case, so the lookup in the form
// does not depend on how a test spells them.
void queueIssuePick(const QString& picker, const QVariantMap& row) {
    launch::PickResult r;
    r.chosen = true;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        r.row.insert(it.key().toUpper(), it.value());
    issuePicks()[picker].push_back(r);
}

// Sets up the issue browser and its line editor on a small stock, with scripted dialogs and
// pickers in place of a user. A test queues its answers first and then calls the browser's
// command; the queued callback runs while the editor is open and works on the live forms.
class IssueForms : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        // Each picker takes the next row from its own queue. The lambda keeps a bare pointer to
        // the name, which stays valid after SetUp because it points to a string literal.
        for (const char* name : {"fforaktar", "Fmunkaszamok", "receptek"})
            launch::addPicker(QString::fromLatin1(name), [name](const QString&) {
                auto& q = issuePicks()[QString::fromLatin1(name)];
                // With nothing queued the picker returns a default result, which the tests use as
                // a cancelled choice.
                if (q.empty()) return launch::PickResult();
                launch::PickResult r = q.front();
                q.pop_front();
                return r;
            });
        issuePicks().clear();
        // Month and year are session state that the forms work from; the 19 is the front part of
        // document numbers such as 19-00001.
        session::current().akthonap = "2019.06";
        session::current().aktbizeloszam = "19";
        // 10 in stock worth 1000 gives the price of 100 that the editor is expected to fill in.
        // The issue unit of 0.5 drives the rounding checks.
        addArticle({"00000123456", 10, 1000});
        conn->exec("UPDATE cikktorzs SET NEV = 'Liszt', KIAD_ME = 0.5, AFA = '5', KALORIA = 100 WHERE KOD = "
                   "'00000123456'");
        addArticle({"A2", 6, 600});
        // The VAT of A2 is text on purpose; the editor has to take it as 0.
        conn->exec("UPDATE cikktorzs SET NEV = 'Tej', AFA = 'x' WHERE KOD = 'A2'");
        conn->exec("INSERT INTO munkaszamok (KOD, NEV, SZAM) VALUES ('001', 'Óvoda', 350)");
        // Recipe 00007 is written for 10 portions and is scaled; 00008 has 0 portions, which
        // leaves no base to scale from.
        conn->exec("INSERT INTO receptfej (KOD, NEV, ADAGSZAM, ALER1) VALUES ('00007', 'Főzelék', 10, '07'), "
                   "('00008', 'Leves', 0, '')");
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET, AFA, HULLADEK) VALUES "
                   "('00007', '00000123456', 'Liszt', 1.3, 5, 0), ('00007', 'A2', 'Tej', 2, 27, 20)");
        // The editor is created before the browser and TearDown deletes it after the browser, so
        // the browser has its editor for its whole life.
        mszkiimp.set(new Tmszkiimp);
        ASSERT_TRUE(mszkiimp()->runCreate());
        fmunkaszamra_kia.set(new Tfmunkaszamra_kia);
        ASSERT_TRUE(fmunkaszamra_kia()->runCreate());
    }
    void TearDown() override {
        // An accessor gives null for a form that was never made or is already gone, and deleting
        // null does nothing, so tests may leave out the summary forms or delete forms themselves.
        delete fmunkaszamra_kia();
        delete mszkiimp();
        delete fmunkaszamra_kia_ossz();
        delete mszkiimp_ossz();
        StockTest::TearDown();
    }
    // Plays one cell entry. The value is posted to the row first and the column set next, because
    // gridEnter works from the current row and column; called earlier it would see the old value.
    static void enterCell(Tmszkiimp& e, int column, const char* field, const QVariant& v) {
        e.Table1->edit();
        e.Table1->field(QLatin1String(field)).setValue(v);
        e.Table1->post();
        e.setColumn(column);
        e.gridEnter();
    }
    static double cell(Tmszkiimp& e, const char* field) {
        return e.Table1->field(QLatin1String(field)).asFloat();
    }
    // A fingerprint of heads, lines, both summaries and the article stock. Equal strings before
    // and after a command show that it left all five tables as they were.
    QString checksums() {
        auto r = conn->select("CHECKSUM TABLE mszkifej, mktet, mszkifej_ossz, mktet_ossz, cikktorzs");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    }
    // Takes the place of the user at message boxes and dialogs. Callbacks in dialogs are used up
    // in order, and each returns the result its dialog closes with.
    ScriptedModal modal;
};

// Follows one document through its life: cancelled, entered, modified, copied and closed. The
// steps build on each other. The stock of A2 goes from 6 to 4, then to 0 and to -6, so a changed
// quantity early on shifts the later expectations.
TEST_F(IssueForms, EditorWalkRoundsWarnsAndPostsTheDocument) {
    const QString before = checksums();
    Tmszkiimp& e = *mszkiimp();
    // A cancelled editor leaves nothing behind.
    modal.dialogs.push_back([&](QDialog&) { return int(QDialog::Rejected); });
    fmunkaszamra_kia()->ujBizonylat();
    EXPECT_EQ(fmunkaszamra_kia()->adatmuvelet, "xxx");
    EXPECT_EQ(checksums(), before);

    modal.dialogs.push_back([&](QDialog&) {
        // This is the browser's own head table: the editor works on the same record, so totals
        // written on OK can be read here.
        db::DataSet& head = *fmunkaszamra_kia()->Table1;
        EXPECT_EQ(head.field("KOD").asString(), "19-00001");
        // A new document opens with 40 empty rows to type into; they are not stored as lines.
        EXPECT_EQ(e.Table1->recordCount(), 40);
        EXPECT_TRUE(e.Chk_kell_kerekiteni->isChecked());
        EXPECT_EQ(head.field("AVKOD").asString(), "001"); // picked on opening, with its norm
        EXPECT_EQ(head.field("NORMA").asFloat(), 350);
        head.field("DATUM").setAsDate(QDate(2019, 6, 14));
        e.Table1->first();
        // Six characters are completed to an article code, which fills the row at its average price.
        enterCell(e, Tmszkiimp::IPosCikkszam, "CIKKSZAM", "123456");
        EXPECT_EQ(e.Table1->field("NEV").asString(), "Liszt");
        EXPECT_EQ(cell(e, "EGYSEGAR"), 100);
        EXPECT_EQ(cell(e, "AFA"), 5);
        EXPECT_EQ(e.Edkiadhato->text(), "10,00");
        EXPECT_EQ(e.column(), int(Tmszkiimp::IPosKeszlet));
        // 11.3 is over the stock and rounds to the issue unit 0.5: 11.5.
        enterCell(e, Tmszkiimp::IPosKeszlet, "KESZLET", 11.3);
        EXPECT_TRUE(modal.saw("Nincs elegendő anyag a raktárban."));
        // Enter in the quantity column finishes the row and moves to the code column of the next
        // one, which is why the test steps back to read the result.
        EXPECT_EQ(e.Table1->recNo(), 2);
        EXPECT_EQ(e.column(), int(Tmszkiimp::IPosCikkszam));
        e.Table1->prior();
        EXPECT_EQ(cell(e, "KESZLET"), 11.5);
        // Calories follow the rounded quantity: 11.5 × 100 = 1150, not 1130.
        EXPECT_EQ(cell(e, "KALORIA"), 1150);
        e.Table1->next();
        // A code that only begins article codes opens the picker; a VAT text that is no number enters as 0.
        queueIssuePick("fforaktar", {{"KOD", "A2"}});
        // The queued row answers the picker, so the typed A is replaced by the chosen A2.
        enterCell(e, Tmszkiimp::IPosCikkszam, "CIKKSZAM", "A");
        EXPECT_EQ(e.Table1->field("CIKKSZAM").asString(), "A2");
        EXPECT_EQ(cell(e, "AFA"), 0);
        enterCell(e, Tmszkiimp::IPosKeszlet, "KESZLET", 2.004);
        e.Table1->prior();
        EXPECT_EQ(cell(e, "KESZLET"), 2);
        // An unknown code is refused on OK, named; nothing is written.
        e.Table1->last();
        e.Table1->edit();
        e.Table1->field("CIKKSZAM").setAsString("NINCS");
        e.Table1->field("KESZLET").setAsFloat(1);
        e.Table1->post();
        e.okClick();
        EXPECT_TRUE(modal.saw("40. sor: NINCS"));
        // The refused OK leaves the editor open, so the user can correct the row.
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(checksums(), before);
        // With quantity 0 the bad code no longer stops the OK, and the row is not posted: the
        // stored document has two lines.
        e.Table1->edit();
        e.Table1->field("KESZLET").setAsFloat(0);
        e.Table1->post();
        e.okClick();
        // The value is 1150 + 200 = 1350. Just the first line carries VAT, 5% of 1150 = 57.5,
        // since the VAT of A2 was entered as 0.
        EXPECT_DOUBLE_EQ(head.field("SZAMLFT").asFloat(), 11.5 * 100 + 2 * 100);
        EXPECT_DOUBLE_EQ(head.field("AFA_ERTEK").asFloat(), 1150 * 0.05);
        return int(QDialog::Accepted);
    });
    queueIssuePick("Fmunkaszamok", {{"KOD", "001"}, {"SZAM", 350}});
    fmunkaszamra_kia()->ujBizonylat();
    // An assertion, as the rest of the test modifies and copies this very document.
    ASSERT_TRUE(fmunkaszamra_kia()->lastResult().ok) << fmunkaszamra_kia()->lastResult().error.toStdString();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', KESZLET, ':', AVKOD, ':', DATUM) ORDER BY id) "
                   "FROM mktet"),
              "00000123456:11.5:001:2019-06-14,A2:2:001:2019-06-14");
    // The document date typed in the editor is the 14th of June 2019; TELJESITVE holds the current
    // day instead.
    EXPECT_EQ(text("SELECT CONCAT_WS('/', KOD, AVKOD, NORMA, FIZMOD, TELJESITVE) FROM mszkifej"),
              "19-00001/001/350/Készpénz/" + QDate::currentDate().toString("yyyy-MM-dd"));
    // The shortage message is a warning and not a refusal: 10 - 11.5 is posted as -1.5.
    EXPECT_DOUBLE_EQ(article("00000123456", "KESZLET"), -1.5);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KESZLET ORDER BY CIKKSZAM) FROM mktet_ossz"), "11.5,2");

    // Modifying: the line that issued 2 of the 4 Tej left may take 6, and 6 raises no warning.
    modal.messages.clear();
    modal.dialogs.push_back([&](QDialog&) {
        e.Table1->first();
        e.Table1->next();
        // ekeszlet carries what this line had already issued. The available quantity is the stock
        // plus that, 4 + 2 = 6.
        EXPECT_EQ(cell(e, "ekeszlet"), 2);
        enterCell(e, Tmszkiimp::IPosKeszlet, "KESZLET", 6);
        EXPECT_EQ(e.Edkiadhato->text(), "6,00");
        // The messages were cleared before this edit, otherwise the warning of the first entry
        // would still be found.
        EXPECT_FALSE(modal.saw("Nincs elegendő"));
        e.okClick();
        return int(QDialog::Accepted);
    });
    queueIssuePick("Fmunkaszamok", {{"KOD", "001"}, {"SZAM", 350}});
    fmunkaszamra_kia()->javitas();
    ASSERT_TRUE(fmunkaszamra_kia()->lastResult().ok) << fmunkaszamra_kia()->lastResult().error.toStdString();
    // The old 2 are returned and 6 taken, which empties the stock exactly: 4 + 2 - 6 = 0.
    EXPECT_DOUBLE_EQ(article("A2", "KESZLET"), 0);
    // Saving a modification marks the head.
    EXPECT_EQ(text("SELECT UTTORES FROM mszkifej"), "1");
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KESZLET ORDER BY CIKKSZAM) FROM mktet_ossz"), "11.5,6");

    // "Új másolva" makes a new document of the same lines; the original stays.
    modal.dialogs.push_back([&](QDialog&) {
        // The copy has its own new number as soon as the editor opens, and gets a day of its own
        // below.
        EXPECT_EQ(fmunkaszamra_kia()->Table1->field("KOD").asString(), "19-00002");
        fmunkaszamra_kia()->Table1->field("DATUM").setAsDate(QDate(2019, 6, 15));
        e.okClick();
        return int(QDialog::Accepted);
    });
    queueIssuePick("Fmunkaszamok", {{"KOD", "001"}, {"SZAM", 350}});
    fmunkaszamra_kia()->ujMasolva();
    ASSERT_TRUE(fmunkaszamra_kia()->lastResult().ok) << fmunkaszamra_kia()->lastResult().error.toStdString();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(KOD, ':', CIKKSZAM, ':', KESZLET) ORDER BY id) FROM mktet"),
              "19-00001:00000123456:11.5,19-00001:A2:6,19-00002:00000123456:11.5,19-00002:A2:6");
    // The copy is a real issue of its own: another 6 are taken from a stock of 0.
    EXPECT_DOUBLE_EQ(article("A2", "KESZLET"), -6);

    // A closed document is not modified.
    conn->exec("UPDATE mszkifej SET LEZARVA = 'L'");
    // The flag was set by SQL behind the form, so the browser has to read its tables again before
    // it can see it.
    fmunkaszamra_kia()->refreshTables();
    fmunkaszamra_kia()->javitas();
    EXPECT_TRUE(modal.saw("A bizonylat lezárt,nem módositható. "));
}

// Drives the recipe button of an open editor three times: without portions, with a scaled recipe
// and with an unscaled one. The dialog is rejected at the end, so the filled lines are never
// posted.
TEST_F(IssueForms, RecipeFillScalesMarksShortStockAndNeverDropsLines) {
    Tmszkiimp& e = *mszkiimp();
    modal.dialogs.push_back([&](QDialog&) {
        db::DataSet& head = *fmunkaszamra_kia()->Table1;
        head.field("DATUM").setAsDate(QDate(2019, 6, 14));
        // Without portions there is no fill.
        e.Button1Click();
        EXPECT_TRUE(modal.saw("Előbb határozza meg a főzendő adagok számát"));
        // 25 portions of a recipe for 10 give the factor 2.5 for the quantities below.
        head.field("ADAGSZAM").setAsFloat(25);
        // 39 rows taken: the recipe's two lines need a row more.
        for (e.Table1->first(); e.Table1->recNo() < 40; e.Table1->next()) {
            e.Table1->edit();
            e.Table1->field("CIKKSZAM").setAsString("A2");
            e.Table1->post();
        }
        queueIssuePick("receptek", {{"KOD", "00007"}});
        e.Button1Click();
        // The table grows by one row instead of losing the second recipe line.
        EXPECT_EQ(e.Table1->recordCount(), 41);
        // Besides the lines the fill takes the recipe's code, name and allergen field over to the
        // head.
        EXPECT_EQ(head.field("RECEPT").asString(), "00007");
        EXPECT_EQ(head.field("AVNEV").asString(), "Főzelék");
        EXPECT_EQ(head.field("ALER1").asString(), "07");
        e.Table1->setRecNo(40);
        EXPECT_EQ(cell(e, "KESZLET"), 3.0); // 1.3 × 2.5 = 3.25 to the unit 0.5, halves to even
        EXPECT_EQ(e.Table1->field("NEV").asString(), "Liszt");
        e.Table1->next();
        // 2 × 2.5 = 5, and as the stock covers it the name below carries no mark.
        EXPECT_EQ(cell(e, "KESZLET"), 5); // within the 6 of stock
        // The waste percentage of the recipe line arrives in SZAZALEK1.
        EXPECT_EQ(cell(e, "SZAZALEK1"), 20);
        EXPECT_EQ(e.Table1->field("NEV").asString(), "Tej");
        // A recipe without portions is taken as written; short stock is marked.
        head.field("ADAGSZAM").setAsFloat(40);
        // 7 is more than the 6 in stock, so the line must be marked. The 40 portions set above
        // would change the 7 if the recipe were scaled.
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET) VALUES ('00008', 'A2', 'Tej', 7)");
        queueIssuePick("receptek", {{"KOD", "00008"}});
        e.Button1Click();
        // The new line is added after the earlier ones, so it is the last row.
        e.Table1->last();
        EXPECT_EQ(cell(e, "KESZLET"), 7);
        // The # in front of the name is the mark for short stock.
        EXPECT_EQ(e.Table1->field("NEV").asString(), "#Tej");
        return int(QDialog::Rejected);
    });
    queueIssuePick("Fmunkaszamok", {{"KOD", "001"}, {"SZAM", 350}});
    fmunkaszamra_kia()->ujBizonylat();
}

// Corrects the daily total of one article and checks that the single documents behind it follow.
// Both documents issue 3, so the day shows 6 before the correction.
TEST_F(IssueForms, SummaryCorrectionThroughItsEditor) {
    // Two documents of the same day and article end up in one summary line with two detail rows.
    for (double q : {3.0, 3.0}) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", "001"}, {"DATUM", kToday}, {"RECEPT", "00007"}};
        c.lines = {line("A2", q, 100)};
        posted(c);
    }
    // The editor is made before the browser here too, as in SetUp.
    mszkiimp_ossz.set(new Tmszkiimp_ossz);
    ASSERT_TRUE(mszkiimp_ossz()->runCreate());
    fmunkaszamra_kia_ossz.set(new Tfmunkaszamra_kia_ossz);
    ASSERT_TRUE(fmunkaszamra_kia_ossz()->runCreate());
    modal.dialogs.push_back([&](QDialog&) {
        Tmszkiimp_ossz& e = *mszkiimp_ossz();
        EXPECT_EQ(e.Table1->recordCount(), 1);
        EXPECT_EQ(e.Tet->recordCount(), 2);
        EXPECT_EQ(e.Tet->field("recnev").asString(), "Főzelék");
        // javitsdKi reads the new total from the edit box, so the text is set first.
        e.Ed_ujkeszlet->setText("10");
        e.javitsdKi();
        // 10 is spread over the two detail rows as 5 and 5. As both started at 3, an equal and a
        // proportional split give the same figures here.
        EXPECT_EQ(e.Tet->rowValue(0, e.Tet->fieldIndex("BESZAR")).toDouble(), 5);
        EXPECT_EQ(e.Tet->rowValue(1, e.Tet->fieldIndex("BESZAR")).toDouble(), 5);
        // The total in the upper table matches the sum of the details, 5 + 5.
        EXPECT_EQ(e.Table1->field("BESZAR").asFloat(), 10);
        e.okClick();
        return int(QDialog::Accepted);
    });
    fmunkaszamra_kia_ossz()->javitas();
    // OK carries the correction into the issue lines themselves, not just into the summary.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KESZLET ORDER BY id) FROM mktet"), "5,5");
    // The summary line belongs to the whole day, so it carries 00000 instead of a work number.
    EXPECT_EQ(text("SELECT CONCAT(KESZLET, '/', AVKOD) FROM mktet_ossz"), "10/00000");
    // The heads are valued again: 5 × 100 = 500 each.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(SZAMLFT ORDER BY KOD) FROM mszkifej"), "500,500");
    EXPECT_EQ(fmunkaszamra_kia_ossz()->Table1->field("UTTORES").asString(), "1");
    // A closed day is refused.
    conn->exec("UPDATE mszkifej_ossz SET LEZARVA = 'L'");
    // As with the browser, the flag written by SQL is seen only after the tables are read again.
    fmunkaszamra_kia_ossz()->refreshTables();
    fmunkaszamra_kia_ossz()->javitas();
    EXPECT_TRUE(modal.saw("A bizonylat lezárt,nem módositható. "));
    // Still one: the refused correction opened no second editor.
    EXPECT_EQ(modal.dialogCount, 1);
}

// Checks the order of the recalculation. The average after the receipt is (6 × 100 + 6 × 130) / 12
// = 115, and the issue of 2 at that price leaves 10 worth 1150. These figures come out only if the
// stock is rebuilt before the price is formed.
TEST_F(IssueForms, UsagesRecalculateTheStockBeforeTheArticlesArePriced) {
    // A2: 6 at 100 opening May's close, 6 at 130 received and 2 issued on the 14th of June.
    conn->exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES ('A2', '00001', "
               "6, 100, 600)");
    // The same opening as in lastrk, stored as the closing of the month before the working month.
    conn->exec("INSERT INTO zkeszlet (EVHO, CIKKSZAM, KESZLET, EGYSEGAR, ERTEK, RAKTARSZAM, AVCIKKSZAM) "
               "VALUES ('2019.05', 'A2', 6, 100, 600, '00001', '00001A2')");
    // The other article of SetUp has stock but no opening rows; without it the recalculation
    // concerns A2 alone.
    conn->exec("DELETE FROM cikktorzs WHERE KOD <> 'A2'");
    posted(receipt({line("A2", 6, 130)}));
    stock::DocumentChange c;
    c.kind = stock::DocKind::Issue;
    c.head = {{"AVKOD", "001"}, {"DATUM", kToday}};
    c.lines = {line("A2", 2, 115)};
    posted(c);
    // Stock and price spoilt: priced before the regeneration, the price would be 0.
    conn->exec("UPDATE cikktorzs SET KESZLET = 0, OKESZLET = 0, EGYSEGAR = 1, OERTEK = 0 WHERE KOD = 'A2'");
    // The documents were posted past the form, so it reads them now; last() makes the document the
    // current one.
    fmunkaszamra_kia()->refreshTables();
    fmunkaszamra_kia()->Table1->last();

    // "No": no recalculation, straight to the work number (cancelled here).
    const QString before = checksums();
    // Answers the question asked at the start. No work number is queued, so the picker that
    // follows counts as cancelled.
    modal.answer(QMessageBox::No);
    fmunkaszamra_kia()->Button1Click();
    EXPECT_TRUE(modal.saw(" Kivánja előtte átszámitásokat elvégezni ?"));
    // No recalculation and no work number: the spoilt stock and price are still in place for the
    // second run.
    EXPECT_EQ(checksums(), before);

    // Without this the texts of the first run would also satisfy the check at the end.
    modal.messages.clear();
    modal.answer(QMessageBox::Yes);
    fmunkaszamra_kia()->Button1Click();
    // The issue is taken off as well: 6 + 6 - 2 = 10.
    EXPECT_DOUBLE_EQ(article("A2", "KESZLET"), 10);
    EXPECT_DOUBLE_EQ(article("A2", "OKESZLET"), 10);
    EXPECT_DOUBLE_EQ(article("A2", "EGYSEGAR"), 115);
    EXPECT_DOUBLE_EQ(article("A2", "OERTEK"), 1150);
    // Then the cost recalculation and the header totals, back on the same document.
    EXPECT_TRUE(modal.saw("Bizonylatok összértékének ujraszámitása befejeződött."));
    EXPECT_EQ(fmunkaszamra_kia()->currentNumber(), "19-00001");
}

// Starts both browsers the way the menu does, by launcher name. The launchers have to create
// browser and editor, open the browser as a dialog and remove it when it closes.
TEST_F(IssueForms, LaunchersOpenTheFormsOnTheirLastDocument) {
    // The forms of SetUp are removed first, so those met in the callbacks can only be the
    // launchers' own.
    delete fmunkaszamra_kia();
    delete mszkiimp();
    // Two days give two documents and two daily summaries, so both browsers have a last number
    // that differs from the first.
    for (const QDate& d : {QDate(2019, 6, 3), QDate(2019, 6, 4)}) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", "001"}, {"DATUM", d}};
        c.lines = {line("A2", 1, 100)};
        posted(c);
    }
    // Must come before runLauncher, which finds the launchers by their registered names.
    registry::registerAll();
    modal.dialogs.push_back([&](QDialog& d) {
        // The dialog shown is the browser itself; its editor has to exist by then as well.
        EXPECT_EQ(&d, fmunkaszamra_kia());
        EXPECT_NE(mszkiimp(), nullptr);
        EXPECT_EQ(fmunkaszamra_kia()->currentNumber(), "19-00002");
        return int(QDialog::Rejected);
    });
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, fmunkaszamra_kia_ossz());
        EXPECT_NE(mszkiimp_ossz(), nullptr);
        EXPECT_EQ(fmunkaszamra_kia_ossz()->currentNumber(), "19-00002");
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("Anyagkiadsmunkaszmra1Click"));
    EXPECT_TRUE(registry::runLauncher("Anyagkiadsnapontasszesitve1Click"));
    EXPECT_EQ(modal.dialogCount, 2);
    // The launcher has cleared the browser away after the dialog, so TearDown finds null here.
    EXPECT_EQ(fmunkaszamra_kia(), nullptr);
    EXPECT_EQ(fmunkaszamra_kia_ossz(), nullptr);
}

// Walks through filters first and the stored column layout second. The layout part closes the
// form, saves the properties to a file and opens a second form on them, as two runs of the program
// would.
TEST_F(IssueForms, GridsFilterByBarResetAndKeepTheirLayoutBetweenRuns) {
    conn->exec("INSERT INTO munkaszamok (KOD, NEV, SZAM) VALUES ('002', 'Iskola', 400)");
    // Work number 001 occurs twice and each day once, so the first filter leaves two documents and
    // the second leaves one.
    const struct {
        const char* avkod;
        QDate datum;
    } docs[] = {{"001", QDate(2019, 6, 3)}, {"002", QDate(2019, 6, 10)}, {"001", QDate(2019, 6, 20)}};
    for (const auto& d : docs) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", d.avkod}, {"DATUM", d.datum}};
        c.lines = {line("A2", 1, 100)};
        posted(c);
    }
    // The property file lives in a directory that is removed with the test, so no layout is left
    // for another run.
    QTemporaryDir dir;
    const QString ini = dir.filePath("pelvar.ini");
    // The program's property file is opened after the form was created.
    auto file = std::make_unique<TPropSaveFile>();
    file->setUseAsGlobalFile(true);
    file->LoadFile(ini);

    Tfmunkaszamra_kia* f = fmunkaszamra_kia();
    f->show();
    // Lets the pending events of showing run, so the grids are ready before they are examined.
    QApplication::processEvents();
    auto* g1 = qobject_cast<TrDBGrid*>(f->dbgrid1);
    auto* g2 = qobject_cast<TrDBGrid*>(f->DBGrid2);
    ASSERT_TRUE(g1 && g2 && f->DBGrid3);
    // Funnels on KOD, AVKOD, BIZSZAM, DATUM and AVNEV of the first grid only;
    // the bar on both head grids.
    QStringList funnels;
    // Collects the fields in column order, so the comparison checks the order of the funnels as
    // well.
    for (int i = 0; i < g1->ColumnCount(); ++i)
        if (g1->HasFunnelButton(i)) funnels << g1->Column(i)->FieldName();
    EXPECT_EQ(funnels, QStringList({"KOD", "AVKOD", "BIZSZAM", "DATUM", "AVNEV"}));
    EXPECT_TRUE(g1->OptionsEx2().Filters.TextBar());
    EXPECT_TRUE(f->DBGrid3->OptionsEx2().Filters.TextBar());
    EXPECT_FALSE(f->DBGrid3->HasFunnelButton(0));
    EXPECT_FALSE(g2->OptionsEx2().Filters.TextBar() || g2->OptionsEx2().Filters.FunnelBtn());
    EXPECT_TRUE(g1->ReadOnly() && g2->ReadOnly() && f->DBGrid3->ReadOnly());
    // The base options: no indicator, editing or title click event, the
    // current row shown without the focus, no row lines on DBGrid3; the line
    // grid on the legacy option set with its title hints.
    for (TrDBGrid* g : {g1, g2, f->DBGrid3}) {
        SCOPED_TRACE(g->objectName().toStdString());
        EXPECT_FALSE(g->HasOption(dgIndicator) || g->HasOption(dgEditing) || g->HasOption(dgTitleClick));
        EXPECT_TRUE(g->HasOption(dgAlwaysShowSelection) && g->HasOption(dgRowSelect) && g->HasOption(dgTabs));
        // The comparison on the right is true for the first two grids and false for DBGrid3, so
        // one line covers both expectations.
        EXPECT_EQ(g->HasOption(dgRowLines), g != f->DBGrid3);
        EXPECT_EQ(g->OptionsEx2().ActivateOptionsEx2, g != g2);
    }
    EXPECT_EQ(g1->ColumnByField("DATUM")->ButtonStyle, cbsEllipsis);
    EXPECT_EQ(f->DBGrid3->ColumnByField("SZAMLFT")->ButtonStyle, cbsEllipsis);
    EXPECT_EQ(g2->Title_GetHint("KESZLET"), "KESZLET");
    EXPECT_EQ(g2->Title_GetHint("EGYSEGAR"), "");

    // The bar: work number 001, then a day.
    auto typeInto = [&](int column, const QString& text) {
        g1->ShowTextFilter(column);
        TrComboBoxEx* combo = dynamic_cast<TrDBGridFilterBar*>(g1->FilterUi())->FilterCombo();
        ASSERT_TRUE(combo->isVisible());
        for (QChar c : text) {
            // Qt's key codes for letters equal the upper case characters, hence toUpper for the
            // code, while the text keeps the character as given.
            QKeyEvent e(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(combo->lineEdit(), &e);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(combo->lineEdit(), &enter);
    };
    typeInto(g1->GetFieldNameColumnIndex("AVKOD"), "001");
    EXPECT_EQ(f->Table1->recordCount(), 2);
    // The second filter adds to the first: of the two documents on 001 only the one of the 20th is
    // left.
    typeInto(g1->GetFieldNameColumnIndex("DATUM"), "2019.06.20");
    ASSERT_EQ(f->Table1->recordCount(), 1);
    EXPECT_EQ(f->currentNumber(), "19-00003");
    // The names are listed with a semicolon after each, the last one included.
    EXPECT_EQ(g1->FilteredFieldNames(), "AVKOD;DATUM;");

    // "Szürők alaphelyzetbe állítása": every document, the current one kept.
    f->szurokAlaphelyzet();
    EXPECT_FALSE(f->Table1->filtered());
    EXPECT_EQ(f->Table1->recordCount(), 3);
    EXPECT_EQ(f->currentNumber(), "19-00003");
    EXPECT_TRUE(g1->FilteredFieldNames().isEmpty());

    // A new document starts from unfiltered tables (the editor is cancelled here).
    ASSERT_TRUE(f->DBGrid3->SetFilterForField(f->Table1->field("AVKOD"), "AVKOD = '002'", false, true, true));
    ASSERT_EQ(f->Table1->recordCount(), 1);
    f->ujBizonylat();
    EXPECT_FALSE(f->Table1->filtered());
    EXPECT_EQ(f->Table1->recordCount(), 3);
    // The grid has to forget its filter along with the table, otherwise it would go on showing a
    // condition that no longer applies.
    EXPECT_TRUE(f->DBGrid3->FilteredFieldNames().isEmpty());

    // The layout: AVKOD moved to the front, the note narrowed, a line column widened.
    g1->MoveColumn(g1->GetFieldNameColumnIndex("AVKOD"), 0);
    // The column is looked up by name because the move has just shifted the positions.
    g1->horizontalHeader()->resizeSection(g1->GetFieldNameColumnIndex("AVNEV"), 120);
    g2->horizontalHeader()->resizeSection(1, 300);
    // Hiding the form writes the layout into the global property object, where the next lines read
    // it.
    f->hide();
    // Keys are made of form name and grid name; columns and funnels are stored in sections below
    // that.
    const QString key = QStringLiteral("fmunkaszamra_kia.dbgrid1");
    EXPECT_EQ(file->ReadInteger(key, "ColCount", 0), 8);
    EXPECT_EQ(file->ReadString(key + ".Column0", "FieldName", ""), "AVKOD");
    // Items count from 0, so Item4 is the fifth funnel, AVNEV. On failure the existing sections
    // are listed.
    EXPECT_EQ(file->ReadString(key + "FieldsFilterButton", "Item4", ""), "AVNEV")
        << file->IniFile()->ReadSections().join(",").toStdString();
    // Until here the layout is only in memory; it is written out before the object is replaced.
    file->SaveFile(ini);
    // The old form goes before the property object it stores its layout in.
    delete fmunkaszamra_kia();
    // The new object is built before the assignment destroys the old one; it is made global only
    // after that.
    file = std::make_unique<TPropSaveFile>();
    file->setUseAsGlobalFile(true);
    file->LoadFile(ini);

    // The next run: the stored layout comes back; "Ablakoszlop szélesség
    // alaphelyzetbe állítása" brings the designed one.
    fmunkaszamra_kia.set(new Tfmunkaszamra_kia);
    ASSERT_TRUE(fmunkaszamra_kia()->runCreate());
    f = fmunkaszamra_kia();
    // The form is shown before the columns are compared, as in the first run, where showing came
    // before any use of the grids.
    f->show();
    QApplication::processEvents();
    g1 = qobject_cast<TrDBGrid*>(f->dbgrid1);
    g2 = qobject_cast<TrDBGrid*>(f->DBGrid2);
    EXPECT_EQ(g1->Column(0)->FieldName(), "AVKOD");
    // KOD, formerly the first column, has moved one place back behind AVKOD.
    EXPECT_EQ(g1->Column(1)->FieldName(), "KOD");
    EXPECT_EQ(g1->ColumnByField("AVNEV")->Width(), 120);
    EXPECT_EQ(g2->Column(1)->Width(), 300);
    f->oszlopokAlaphelyzet();
    // The reset returns order, both widths and the window size to the design, though the property
    // file still holds the changed layout.
    EXPECT_EQ(g1->Column(0)->FieldName(), "KOD");
    EXPECT_EQ(g1->ColumnByField("AVNEV")->Width(), 250);
    EXPECT_EQ(g2->Column(1)->Width(), 260);
    EXPECT_EQ(f->size(), QSize(1000, 700));
    // Hiding stores again, and this time the designed layout replaces the changed one, so the
    // reset lasts into later runs.
    f->hide();
    EXPECT_EQ(file->ReadString(key + ".Column0", "FieldName", ""), "KOD");
}

} // namespace
