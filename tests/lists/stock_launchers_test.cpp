// Every list launcher of the Lists and Closing menus opens its preview, with the selectors its list reads.
#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/launch.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/szamlaszamtol_ig.h"
#include "lists/stock/list_launch.h"
#include "lists/stock/rakkeszletlist_gyujtes_excel.h"
#include "stock_listsfixture.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"
#include "support/value_answer.h"

#include <QMessageBox>

#include <memory>

using stocklisttest::StockListsTest;

namespace {

// Makes the answer of a picker in which a row was picked: chosen is set, and the row holds the
// code under KOD and the name under the name field. That key is upper-cased here, so a caller may
// spell the field in either case. The cancelled picker is a default PickResult, as the lambdas in
// SetUp return it.
launch::PickResult picked(const QString& kod, const QString& nameField, const QString& name) {
    launch::PickResult r;
    r.chosen = true;
    r.row.insert("KOD", kod);
    r.row.insert(nameField.toUpper(), name);
    return r;
}

} // namespace

// Runs the launchers by their handler names without a user. SetUp puts the selector dialogs and
// pickers in place, and the modal hook answers each dialog from the public fields below, so a test
// steers a launcher by changing a field before running it. What the launcher did is read back from
// previews, lastTexts, workbookForms and the messages kept by modal.
class StockLaunchersTest : public StockListsTest {
  protected:
    // The base fixture is set up first and torn down last, so the dialogs and hooks of this class
    // live inside its lifetime.
    void SetUp() override {
        StockListsTest::SetUp();
        registerListsForms();
        datumtolig.set(new Tdatumtolig);
        datumtol.set(new Tdatumtol);
        szamlaszamtol_ig.set(new Tszamlaszamtol_ig);
        // The unique_ptrs take over the dialogs just set in the globals. From here the globals and
        // Dialogs point at the same objects, and Dialogs is the one that deletes them.
        dialogs.reset(new Dialogs);
        dialogs->range.reset(datumtolig());
        dialogs->day.reset(datumtol());
        dialogs->accounts.reset(szamlaszamtol_ig());
        // The lambdas capture this and read the flags when the picker is opened, not when it is
        // added, so a test may change supplierChosen or workNumberChosen between two launcher
        // runs.
        launch::addPicker("fugyfelek", [this](const QString&) {
            return supplierChosen ? picked("00001", "NEV1", "Zöldséges Kft.") : launch::PickResult{};
        });
        launch::addPicker("Fmunkaszamok", [this](const QString&) {
            return workNumberChosen ? picked("001", "NEV", "Óvoda") : launch::PickResult{};
        });
        // This picker answers as cancelled in every test, which is why the storage-place list is
        // expected with the filter "xxx" and articles of more than one account.
        launch::addPicker("fokszamok", [](const QString&) { return launch::PickResult{}; });
        // Answers a dialog for which the test has queued no answer of its own. Previews are told
        // by their type, the selectors by comparing addresses with the global instances; another
        // dialog gets 0, which is QDialog::Rejected.
        modal.onDialog = [this](QDialog& d) {
            if (auto* p = qobject_cast<report::PreviewDialog*>(&d)) {
                // The texts are copied while the preview is still open. lastTexts is overwritten
                // by each preview, so it describes the latest one; a launcher that opens none
                // leaves the earlier texts standing unless the test clears them.
                ++previews;
                lastTexts = p->document().allTexts();
                return 0;
            }
            if (&d == datumtolig()) {
                // A cancelled range returns before answerWith, so no value is put into the dialog.
                if (rangeResult != QDialog::Accepted) return rangeResult;
                return answerWith(d, RangeValue::of(from, to));
            }
            if (&d == datumtol()) return answerWith(d, DayValue::of(day));
            // The upper account is fixed at 262, so accountFrom alone decides the case: "261"
            // gives the range 261 - 262, while "300" gives a reversed one.
            if (&d == szamlaszamtol_ig()) return answerWith(d, AccountRange{accountFrom, "", "262", ""});
            if (qobject_cast<Trakkeszletlist_gyujtes_excel*>(&d)) ++workbookForms;
            return 0;
        };
    }
    void TearDown() override {
        // The dialogs are deleted here, and the globals are then set to null so that a later test
        // does not find pointers to them.
        dialogs.reset();
        datumtolig.set(nullptr);
        datumtol.set(nullptr);
        szamlaszamtol_ig.set(nullptr);
        StockListsTest::TearDown();
    }

  public:
    struct Dialogs {
        std::unique_ptr<Tdatumtolig> range;
        std::unique_ptr<Tdatumtol> day;
        std::unique_ptr<Tszamlaszamtol_ig> accounts;
    };
    std::unique_ptr<Dialogs> dialogs;
    ScriptedModal modal;
    int previews = 0, workbookForms = 0;
    QStringList lastTexts;
    // The default answers: the whole of June 2019 for the range and the 15th for the day. The
    // expected titles and figures in the tests rest on them.
    QDate from{2019, 6, 1}, to{2019, 6, 30}, day{2019, 6, 15};
    int rangeResult = QDialog::Accepted;
    QString accountFrom = "261";
    bool supplierChosen = false, workNumberChosen = true;
};

TEST_F(StockLaunchersTest, EveryListOpensItsPreview) {
    // The closing table (7.4) and the price check (7.2) have run for June.
    conn->exec("INSERT INTO matrix (EVHO, SZAMLASZAM, KERKULCS) VALUES ('2019.06', '261', '2019.06261')");
    // The difference must not be 0: the list of faulty elements takes its rows by ELTERES, and
    // this is the row it prints.
    conn->exec(
        "INSERT INTO cikkmatrix (EVHO, SZAMLASZAM, CIKKSZAM, ELTERES) VALUES ('2019.06', '261', 'A011', 1)");
    conn->exec(
        "INSERT INTO cikkmatrix_keszlet (EVHO, SZAMLASZAM, CIKKSZAM) VALUES ('2019.06', '261', 'A011')");
    conn->exec("INSERT INTO dr_tet (CIKKSZAM, SZAMLASZAM, IDOKOD) VALUES ('A011', '261', '20190601')");
    // The title must equal one whole text of the preview, since QStringList::contains matches
    // complete entries; the trailing blank in "Készlet mátrix " therefore counts. The number of
    // questions is how many message boxes the launcher asks before its list, 0 when left out.
    struct Case {
        const char* handler;
        const char* title;
        int questions = 0;
    } cases[] = {
        {"Teljescikktrzslistja1Click", "Főraktár aktuális készlete elszámolói áron.", 1},
        {"Pillanatnyikszletlistjaelszmoliron1Click", "Főraktár aktuális készlete elszámolói áron."},
        {"Pillanatnyikszletlistjaszmlaszmszerintirendezettsgben1Click", "Fökönyvi számlaszám bontásaban"},
        {"N533FraktrpillanatnyikszleteTROLSszerintrendezve1Click", "Számlaszám : xxx"},
        {"Raktrkszletlistja1Click", "261 - 262"},
        {"Adottnapraszmtottraktrikszlet1Click", "Adott napra kiszámitott raktári készlet", 1},
        {"Killitottbevtelezseklistja1Click",
         "Kiállitott bevételezések, számlaszám szerint növekvő sorrendben"},
        {"Felhasznlsoklistja1Click", "Kiállitott felhasználások, bizonylatszám szerint növekvő sorrendben"},
        {"N544Killitottbevtelezseklistjafelvformtum1Click",
         "Kiállitott bevételezések, számlaszám szerint növekvő sorrendben II."},
        {"Egymunkaszmatuliskszlete1Click", "Munkaszámos felhasználás lista", 1},
        {"Egymunkaszmrafeladottanyagoklistja1Click",
         "Munkaszámos felhasználások listája elszámolói egységáron"},
        {"Szlltkforgalma1Click", "Beszerzések ügyfelek szerint öszesítve"},
        {"Alapanyagokfelhasznlsacikkszmonknt1Click", "Felhasználások összesítése cikkszám alapján."},
        {"N511AlapanyagokfelhasznlsacikkszmonkntB1Click", "Felhasználások összesítése cikkszám alapján."},
        {"N512Alapanyagokbeszerzsecikkszmonknt1Click", "Beszerzések összesítése cikkszám alapján"},
        {"N512AlapanyagokbeszerzsecikkszmonkntB1Click", "Beszerzések összesítése cikkszám alapján", 1},
        {"Mtrixnyomtatsa1Click", "Fökönyvi mátrix - összesítő"},
        {"Almtrixnyomtatsa1Click", "Fökönyvi mátrix - összesitő - egyedi mozgások"},
        {"Cikkszmmtrix1Click", "Cikkszám matrix"},
        {"Cikkszmkszletmtrixnyomtatsa1Click", "Készlet mátrix "},
        {"Nyitkszletnyomtatsa1Click", "Aktuális hónap 2019.06"},
        {"Beszerzseknyomtatsa1Click", "Beszerzések listája beszerzési egységáron", 1},
        {"Beszerzseklistjanapibontsba1Click", "Bevételezések listája elszámolói egységáron."},
        {"Felhasznlsoknyomtatsa1Click", "Fökönyvi számlaszám bontásaban 2019.06 hónap", 1},
        {"Felhasznlsoknyomtatsanapibontsbantteles1Click",
         "Munkaszámos felhasználások listája elszámolói egységáron."},
        {"AnyagfelhasznlsokMunkaszmszerint1Click", "munkaszám szerinti bontásban 2019.06 hónap"},
        {"Felhasznlsoksszesen1Click", "Munkaszám szerinti bontásban, csak az összesen sorok 2019.06 hónap"},
        {"Egybbmozgsoklistja1Click", "Készlet helyesbitések"},
        {"Zrkszletnyomtatsa1Click", "Zárókészlet súlyozott átlagáron."},
        {"ApplicationCreateFormThozarosszmszlistahozarosszmszlista1Click",
         "Munkaszám szerinti bontásban, csak az összesen sorok 2019 év"},
        {"Cikkszmmatrixcsakhibselemek1Click", "Ellenörző anyagkód mátrix - összesitő"},
        {"Ellenrzlista1Click", "Zárás ellenőrző tábla"},
        {"Ellenrzmtrix1Click", "Ellenörző fökönyvi mátrix - összesitő"},
        {"Ellenrzszmlaszmoslista1Click", "Zárás ellenőrző tábla ( számlaszám alapján )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        previews = 0;
        lastTexts.clear();
        modal.messages.clear();
        modal.answers.clear();
        // Queues exactly as many No answers as the case expects questions. The check for an empty
        // queue at the end of the loop then fails if the launcher asked fewer.
        modal.answer(QMessageBox::No, c.questions);
        ASSERT_TRUE(registry::hasLauncher(c.handler));
        // A true result does not prove that a list was made, as launchers that refuse their input
        // return true as well. The preview count and the title are what prove it.
        EXPECT_TRUE(registry::runLauncher(c.handler));
        EXPECT_EQ(previews, 1);
        EXPECT_TRUE(lastTexts.contains(QString::fromUtf8(c.title))) << lastTexts.join('|').toStdString();
        EXPECT_TRUE(modal.answers.empty());
    }
    // The usage collections leave no figures behind; the purchases of 5.12 keep theirs.
    EXPECT_EQ(num("SELECT SUM(ABS(MERTEK)) FROM cikktorzs"), 0);
    // The sum was 0 just before, so the figure read next was written by this run: 2 received at
    // 100 make 200.
    registry::runLauncher("N512Alapanyagokbeszerzsecikkszmonknt1Click");
    EXPECT_EQ(num("SELECT MERTEK FROM cikktorzs WHERE KOD = 'A011'"), 200);
    // 5.12 (B) offers the workbook on a Yes.
    modal.answer(QMessageBox::Yes);
    registry::runLauncher("N512AlapanyagokbeszerzsecikkszmonkntB1Click");
    // The counter is not reset in the loop above, where the same launcher was answered No. A total
    // of 1 thus also shows that the No opened no workbook form.
    EXPECT_EQ(workbookForms, 1);
    // The extreme price of 5.11 (B) is named in one message.
    modal.messages.clear();
    // The article is named by its document number and name on the second line of the message, so
    // the text looked for includes the line break.
    registry::runLauncher("N511AlapanyagokfelhasznlsacikkszmonkntB1Click");
    EXPECT_TRUE(modal.saw("Extrém nagy elszámoló ár a tétel feldolgozása során: \n19-00012 Marhahús"));
}

// First the gross question and the flag it leaves in the session, then the defaults of the
// selectors, then a table of inputs for which no preview may open.
TEST_F(StockLaunchersTest, SelectorsAndRefusedInput) {
    // No to the gross question clears bruttoar set by an earlier list.
    session::current().bruttoar = true;
    modal.answer(QMessageBox::No);
    registry::runLauncher("Felhasznlsoknyomtatsa1Click");
    EXPECT_FALSE(session::current().bruttoar);
    EXPECT_TRUE(lastTexts.contains("2 000 119,99 Ft")); // every issue at its net value
    modal.answer(QMessageBox::Yes);
    registry::runLauncher("Beszerzseknyomtatsa1Click");
    EXPECT_TRUE(session::current().bruttoar);
    // The receipt of 2 at 100 with 27 % VAT: 2 x 127 = 254 gross, where the net list would show
    // 200,00.
    EXPECT_TRUE(lastTexts.contains("254,00"));
    // The closing stock of the examined month: June's quantity of A011, not May's.
    registry::runLauncher("Zrkszletnyomtatsa1Click");
    EXPECT_TRUE(lastTexts.contains("Aktuális hónap 2019.06"));
    EXPECT_TRUE(lastTexts.contains("4,00"));
    // The match is on whole texts, so a figure such as "12,00" would not trip this check.
    EXPECT_FALSE(lastTexts.contains("2,00"));
    // The ledger-code picker cancelled: every account's articles.
    registry::runLauncher("N533FraktrpillanatnyikszleteTROLSszerintrendezve1Click");
    EXPECT_TRUE(lastTexts.contains("Számlaszám : xxx"));
    EXPECT_TRUE(lastTexts.contains("A011") && lastTexts.contains("B001"));

    // The setup changes just the answers that make the case differ from the defaults. A null
    // message means that the launcher gives up silently, as after a cancelled picker, and only the
    // missing preview is checked.
    struct Refused {
        const char* name;
        std::function<void(StockLaunchersTest&)> setup;
        const char* handler;
        const char* message;
    } refused[] = {
        {"cancelled range", [](StockLaunchersTest& t) { t.rangeResult = QDialog::Rejected; },
         "Szlltkforgalma1Click", "elmaradt"},
        {"reversed range", [](StockLaunchersTest& t) { t.to = QDate(2019, 5, 1); },
         "Killitottbevtelezseklistja1Click", "későbbi, mint a záró dátum"},
        {"empty date", [](StockLaunchersTest& t) { t.from = QDate(); }, "Felhasznlsoklistja1Click",
         "Adja meg"},
        {"reversed accounts", [](StockLaunchersTest& t) { t.accountFrom = "300"; }, "Raktrkszletlistja1Click",
         "nagyobb, mint a záró számlaszám"},
        {"empty day", [](StockLaunchersTest& t) { t.day = QDate(); }, "Adottnapraszmtottraktrikszlet1Click",
         "Nincs megadva a nap"},
        {"cancelled work number", [](StockLaunchersTest& t) { t.workNumberChosen = false; },
         "Egymunkaszmrafeladottanyagoklistja1Click", nullptr},
        // A period without rows is said, not shown as a page of zeros (every partner prints).
        {"turnover of a period without receipts",
         [](StockLaunchersTest& t) { t.from = QDate(2018, 1, 1), t.to = QDate(2018, 1, 31); },
         "Szlltkforgalma1Click", "Nincs nyomtatható sor."},
        {"issue list of a period without issues",
         [](StockLaunchersTest& t) { t.from = QDate(2018, 1, 1), t.to = QDate(2018, 1, 31); },
         "Felhasznlsoklistja1Click", "Nincs nyomtatható sor."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // The range, account and work-number answers go back to their defaults before the setup
        // runs, so one case does not leak into the next. The reversed range, for example, sets
        // only the end, 1 May, against the restored start of 1 June.
        from = QDate(2019, 6, 1);
        to = QDate(2019, 6, 30);
        rangeResult = QDialog::Accepted;
        accountFrom = "261";
        workNumberChosen = true;
        r.setup(*this);
        previews = 0;
        modal.messages.clear();
        EXPECT_TRUE(registry::runLauncher(r.handler));
        EXPECT_EQ(previews, 0);
        if (r.message) {
            EXPECT_TRUE(modal.saw(QString::fromUtf8(r.message))) << modal.texts().join('|').toStdString();
        }
    }
    // A cancelled turnover range leaves the partners' figures alone.
    EXPECT_EQ(num("SELECT SUM(SZAM) FROM ugyfelek"), 0);
}

// Each dialog answered with a value through the modal seam: the list shows
// what the value chose and nothing else, and the dialog shows the value
// next time.
TEST_F(StockLaunchersTest, TheListIsMadeOfTheValueTheDialogAnswered) {
    // The answers differ on purpose from the fixture's defaults, so a launcher that used another
    // value would be caught: the 12th is answered where the default is the 15th, and the text with
    // the 15th must be absent. The remembered check reads the dialog's value after the list was
    // made.
    const struct Case {
        const char* dialog;
        const char* handler;
        std::function<int(QDialog&)> answer;
        const char* shown;  // a text of the list
        const char* absent; // a text the value leaves out
        std::function<bool()> remembered;
    } cases[] = {
        {"range", "Felhasznlsoklistja1Click",
         [](QDialog& d) { return answerWith(d, RangeValue::of(QDate(2019, 6, 11), QDate(2019, 6, 11))); },
         "19-00011", "19-00012",
         [] { return datumtolig()->value() == RangeValue::of(QDate(2019, 6, 11), QDate(2019, 6, 11)); }},
        {"day", "Adottnapraszmtottraktrikszlet1Click",
         [](QDialog& d) { return answerWith(d, DayValue::of(QDate(2019, 6, 12))); },
         "Vizsgált naptári nap: 2019.06.12", "Vizsgált naptári nap: 2019.06.15",
         [] { return datumtol()->value().day == QDate(2019, 6, 12); }},
        {"account range", "Raktrkszletlistja1Click",
         [](QDialog& d) {
             // Both ends are account 262, so articles of 261, which the default range would
             // include, must stay out.
             return answerWith(d, AccountRange{"262", "Fűszer", "262", "Fűszer"});
         },
         "262 - 262", "Sertéshús",
         [] {
             return szamlaszamtol_ig()->value() == AccountRange{"262", "Fűszer", "262", "Fűszer"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        previews = 0;
        lastTexts.clear();
        // The queued answer serves the selector, the first dialog to open. The preview that
        // follows goes to onDialog, which counts it and keeps its texts.
        modal.dialogs.push_back(c.answer);
        EXPECT_TRUE(registry::runLauncher(c.handler));
        EXPECT_EQ(previews, 1);
        EXPECT_TRUE(lastTexts.contains(QString::fromUtf8(c.shown))) << lastTexts.join('|').toStdString();
        EXPECT_FALSE(lastTexts.contains(QString::fromUtf8(c.absent)));
        EXPECT_TRUE(c.remembered());
    }
    // A range closed without OK makes no list; the dialog keeps the range last confirmed.
    previews = 0;
    // Imitates a user who enters January and then closes the dialog without OK: the value is
    // changed first and the rejection returned after it.
    modal.dialogs.push_back([](QDialog&) {
        datumtolig()->setValue(RangeValue::of(QDate(2019, 1, 1), QDate(2019, 1, 31)));
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("Felhasznlsoklistja1Click"));
    EXPECT_EQ(previews, 0);
    // The expected range is the one confirmed in the first case of the table, so this check
    // depends on that case having run before it in the same test.
    EXPECT_EQ(datumtolig()->value(), RangeValue::of(QDate(2019, 6, 11), QDate(2019, 6, 11)));
}
