/*
 * These tests run whole program starts: each fixture test gets a database name of its own, calls
 * startup::start and then checks the main window, the session, the registry or the database from
 * outside. A ScriptedModal stands in for message boxes and dialogs, so it is declared before the
 * start whose questions it answers. Calling startup::closeForms and then start again in one test
 * is a restart on the same database, because the name does not change. The tests share one working
 * directory, so they remove what would disturb a later one. The last test needs none of this and
 * drives the password prompt alone.
 */
#include "app/aboutbox.h"
#include "common/backuppending.h"
#include "app/fbetoltes_zip.h"
#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/dolgozom.h"
#include "common/evho.h"
#include "common/launch.h"
#include "common/registry.h"
#include "data/adat.h"
#include "master/code_tables.h"
#include "master/codetable.h"
#include "master/hetek.h"
#include "master/receptek.h"
#include "stock/dleltar.h"
#include "stock/hibasanyagok.h"
#include "app/fooldal.h"
#include "app/jelszobekeres.h"
#include "app/login.h"
#include "common/settings.h"
#include "app/startup.h"
#include "common/zipbackup.h"
#include "fixtures/kitchen.h"
#include "platform/base/huformat.h"
#include "platform/db/server.h"
#include "platform/ui/filenameedit.h"
#include "platform/ui/styles.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>

#include <utility>
#include <vector>

namespace {

// Starts the program against its own database in the test's working directory.
class StartupTest : public ::testing::Test {
  protected:
    // The name goes into login_emb.conf in the working directory, and the start under test takes
    // its database from there. The QFile is closed by its destructor when SetUp returns, so the
    // line is on disk before a test body runs.
    void SetUp() override {
        db::Server::start();
        name = QStringLiteral("start_%1").arg(++counter);
        QFile f("login_emb.conf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(name.toUtf8() + "\n");
    }
    // GoogleTest runs this after a failed ASSERT too. Some bodies have already called closeForms,
    // so it must bear a second call with no forms left.
    void TearDown() override {
        startup::closeForms();
        QFile::remove("login_emb.conf");
    }
    // Feeds the prompt's handlers directly, without Qt key events or focus. It belongs inside a
    // scripted dialog callback, while the prompt is the dialog being shown.
    void typePassword(const QString& text) {
        for (QChar c : text)
            Jelszobekeres()->FormKeyPress(c);
        Jelszobekeres()->Button1Click();
    }
    QString name;
    // Static because GoogleTest builds a new fixture object for each test; an ordinary member
    // would give the name start_1 every time.
    static inline int counter = 0;
};

TEST_F(StartupTest, ShowsTheMainWindowWithTheSettingsLoaded) {
    ScriptedModal modal;
    ASSERT_TRUE(startup::start(*qApp));
    ASSERT_TRUE(Fooldal());
    EXPECT_TRUE(Fooldal()->isVisible());
    EXPECT_TRUE(Fooldal()->databaseReady());
    EXPECT_TRUE(modal.saw("új, üres adatbázis")); // first start of this database
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Fooldal()->lakthonap->text(), today.toString("yyyy.MM"));
    EXPECT_EQ(session::current().akthonap, today.toString("yyyy.MM"));
    EXPECT_EQ(Fooldal()->Llogin_emb->text(), name);
    EXPECT_TRUE(Fooldal()->Ladatbazis_path->text().endsWith("data/" + name + "/"));
    EXPECT_TRUE(Fooldal()->Labtulajdonos->text().startsWith("Konyha"));
    EXPECT_EQ(Fooldal()->Ldolgkod->text(), "000");
    // Without a login the label shows 000 while the session holds the words "nem kell" in place of
    // a code; after a real login both hold the code, such as 002 in the password test.
    EXPECT_EQ(session::current().aktdolgozokod, "nem kell");
    EXPECT_EQ(Fooldal()->Cmb_vcl_stilusok->currentText(), ui::defaultStyleName());
    // The style chooser: an unknown name is refused and the look stays.
    Fooldal()->Cmb_vcl_stilusok->addItem("Nincs ilyen stílus");
    // A combo box that is not editable can only select a text in its list, so the unknown name was
    // added first. The change handler is then called by hand.
    Fooldal()->Cmb_vcl_stilusok->setCurrentText("Nincs ilyen stílus");
    Fooldal()->Cmb_vcl_stilusokChange();
    EXPECT_TRUE(modal.saw("stílus nem alkalmazható"));
    EXPECT_EQ(Fooldal()->Cmb_vcl_stilusok->currentText(), ui::defaultStyleName());
    EXPECT_EQ(Fooldal()->Lstilus->text(), "Stilus: " + ui::defaultStyleName());
    // A dark style backs the labels that lie on the light background picture.
    EXPECT_FALSE(Fooldal()->Labtulajdonos->autoFillBackground());
    Fooldal()->Cmb_vcl_stilusok->setCurrentText("Graphite Dark");
    Fooldal()->Cmb_vcl_stilusokChange();
    EXPECT_TRUE(Fooldal()->Labtulajdonos->autoFillBackground());
    EXPECT_TRUE(Fooldal()->dolgozo_panel->autoFillBackground());
    // Going back to the default proves that the backing is also taken away again, not only added.
    Fooldal()->Cmb_vcl_stilusok->setCurrentText(ui::defaultStyleName());
    Fooldal()->Cmb_vcl_stilusokChange();
    EXPECT_FALSE(Fooldal()->Labtulajdonos->autoFillBackground());
    // Hidden at first; the double click on Image2 further down makes this same menu visible and
    // sets progmod.
    EXPECT_FALSE(Fooldal()->topMenus.value(11)->menuAction()->isVisible());
    EXPECT_EQ(db::Connection::main().scalar("SELECT PRG_VER FROM `system`").toString(), "222");

    // Ten clicks on the background go round the ten pictures.
    QStringList seen;
    for (int i = 0; i < 10; ++i) {
        Fooldal()->Image1Click();
        seen << QString::number(session::current().hatterkepszam);
    }
    // The joined digits check both the step and the wrap: the ninth click gives 9, the tenth 0.
    EXPECT_EQ(seen.join(""), "1234567890");
    Fooldal()->Image2DblClick();
    EXPECT_TRUE(Fooldal()->topMenus.value(11)->menuAction()->isVisible());
    EXPECT_TRUE(session::current().progmod);
}

// What the kitchen command writes opens as the program's own database: no
// new database, no refusal, its month open.
TEST_F(StartupTest, AGeneratedKitchenOpensAsItsOwnDatabase) {
    db::Connection::main().openEmbedded(QString());
    // The date fixes the results below: akthonap must be 2019.06, taken from the data and not from
    // today, and the mktet rows are looked for from 1 to 28 June.
    fixtures::createKitchen(name, fixtures::kitchenPlan(fixtures::KitchenScale::Small, QDate(2019, 6, 28)));
    // Closed again so that the start has to open the database itself, by the name in
    // login_emb.conf.
    db::Connection::main().close();
    ScriptedModal modal;
    ASSERT_TRUE(startup::start(*qApp));
    EXPECT_TRUE(Fooldal()->databaseReady());
    EXPECT_TRUE(modal.texts().isEmpty()) << modal.texts().join('|').toStdString();
    EXPECT_EQ(session::current().akthonap, "2019.06");
    db::Connection& conn = db::Connection::main();
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM cikktorzs").toInt(), 300);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM receptfej").toInt(), 200);
    EXPECT_GT(
        conn.scalar("SELECT COUNT(*) FROM mktet WHERE DATUM BETWEEN '2019-06-01' AND '2019-06-28'").toInt(),
        0);
}

// The start set lives in the registry: each form under the name its callers
// use, read the same through its header's reference, and null once closed.
TEST_F(StartupTest, TheStartSetIsReachedThroughTheRegistryUntilItCloses) {
    ScriptedModal modal;
    ASSERT_TRUE(startup::start(*qApp));
    // The pointers are taken while the forms live. After the delete and closeForms below they
    // dangle, so the second loop reads only the names.
    const std::vector<std::pair<QString, QObject*>> forms = {
        {"Fooldal", Fooldal()},       {"adat", adat()},
        {"receptek", receptek()},     {"datumtol", datumtol()},
        {"datumtolig", datumtolig()}, {"evho", evho()},
        {"cikkfej", cikkfej()},       {"alergenek", alergenek()},
        {"korinsmod", korinsmod()},   {"hetek", hetek()},
        {"Dleltar", Dleltar()},       {"hibasanyagok", hibasanyagok()},
    };
    // Here name is the form's registry name and hides the fixture's database name.
    for (const auto& [name, form] : forms) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(registry::form(name), form);
        EXPECT_TRUE(registry::liveForms().contains(name));
    }
    // Two code tables of one class are two forms.
    EXPECT_NE(static_cast<QObject*>(cikkfej()), static_cast<QObject*>(alergenek()));

    // A start-set form destroyed before the end reads as null at once, and
    // the close does not delete it a second time.
    delete hetek();
    // Null also shows that asking again does not make a new form in place of the destroyed one.
    EXPECT_EQ(hetek(), nullptr);
    EXPECT_EQ(registry::form("hetek"), nullptr);
    startup::closeForms();
    for (const auto& [name, form] : forms) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(registry::form(name), nullptr);
    }
    EXPECT_EQ(Fooldal(), nullptr);
    EXPECT_EQ(receptek(), nullptr);
}

// The start set is made when first asked for; the pickers found by their
// name (a partner, an article) are there before anything opened them.
TEST_F(StartupTest, TheStartSetsPickersAreFoundByNameBeforeTheyWereOpened) {
    ScriptedModal modal;
    ASSERT_TRUE(startup::start(*qApp));
    // Must come before hasPicker, because that call is what brings the form to life; the same
    // check after it gives true.
    EXPECT_FALSE(registry::liveForms().contains("fugyfelek"));
    EXPECT_TRUE(launch::hasPicker("fugyfelek"));
    EXPECT_TRUE(registry::liveForms().contains("fugyfelek"));
    EXPECT_NE(TCodeTable::find("fforaktar"), nullptr);
}

TEST_F(StartupTest, RefusesADatabaseWithoutItsSettingsRowAndOffersARestore) {
    {
        ScriptedModal modal;
        ASSERT_TRUE(startup::start(*qApp));
    }
    // Written while the settings row still exists; the DELETE below removes it. The restore form
    // is given this zip in the last part.
    const auto saved = zipbackup::writeBackup(db::Connection::main(), zipbackup::Site::fromSettings(),
                                              QDir::current().absoluteFilePath("mentes"), name + ".zip");
    ASSERT_EQ(saved.status, zipbackup::Outcome::Written);
    startup::closeForms();
    // The connection outlives the forms, so the row can be deleted between two starts.
    db::Connection::main().exec("DELETE FROM `system`");
    {
        ScriptedModal modal;
        // Answers are used in the order given: Ok for the empty table message, No for the offer of
        // a restore. No dialog may open after that.
        modal.answer(QMessageBox::Ok);
        modal.answer(QMessageBox::No);
        EXPECT_FALSE(startup::start(*qApp));
        ASSERT_EQ(modal.messages.size(), 2u);
        EXPECT_TRUE(modal.texts()[0].contains("(system) üres"));
        EXPECT_TRUE(modal.texts()[1].startsWith("Kíván most egy adatmentést visszatölteni?"));
        EXPECT_EQ(modal.dialogCount, 0);
    }
    startup::closeForms();

    // Yes: the restore form stages the backup for the next start.
    ScriptedModal modal;
    modal.answer(QMessageBox::Ok);
    modal.answer(QMessageBox::Yes);
    modal.onDialog = [&](QDialog&) {
        Fbetoltes_zip()->tartalom->setFileName(saved.path);
        Fbetoltes_zip()->beolvasasClick();
        return QDialog::Accepted;
    };
    // False even though a restore was chosen: it is only staged, and the damaged database is not
    // opened in this run.
    EXPECT_FALSE(startup::start(*qApp));
    EXPECT_EQ(modal.dialogCount, 1);
    EXPECT_TRUE(backuppending::hasPendingRestore(QDir::currentPath()));
    // Removes the staged restore, which would otherwise stay in the directory that later tests
    // start from.
    backuppending::discardStaging(QDir::currentPath());
    QFile::remove(saved.path);
}

TEST_F(StartupTest, PasswordProtectionAsksAtActivation) {
    {
        ScriptedModal modal;
        ASSERT_TRUE(startup::start(*qApp));
    }
    // The table exists only because the first start created the database; the setting takes effect
    // at the next start.
    db::Connection::main().exec("UPDATE `system` SET KELLJELSZO = 1");
    startup::closeForms();

    ScriptedModal modal;
    // Scripted in order: the first prompt gets a wrong password, the second the right one, so two
    // dialogs are expected.
    modal.dialogs.push_back([&](QDialog&) {
        typePassword("rossz");
        return QDialog::Accepted;
    });
    modal.dialogs.push_back([&](QDialog&) {
        typePassword("dolgozo");
        return QDialog::Accepted;
    });
    // The start succeeds before any password is given; the prompt comes when the main window's
    // activation is processed.
    ASSERT_TRUE(startup::start(*qApp));
    Fooldal()->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(modal.dialogCount, 2);
    EXPECT_EQ(modal.texts().mid(0, 2), QStringList({login::kNotice, login::kWrong}));
    EXPECT_EQ(Fooldal()->Ldolgkod->text(), "002");
    EXPECT_EQ(Fooldal()->Ldolgnev->text(), "Konyhai dolgozó");
    EXPECT_EQ(session::current().aktdolgozokod, "002");
}

TEST_F(StartupTest, ThreeWrongPasswordsEndTheProgram) {
    {
        ScriptedModal modal;
        ASSERT_TRUE(startup::start(*qApp));
    }
    db::Connection::main().exec("UPDATE `system` SET KELLJELSZO = 1");
    startup::closeForms();

    // Emptied first, so that the check for zip files at the end sees only what this run wrote.
    QDir("mentes").removeRecursively();
    ScriptedModal modal;
    // Answers every prompt alike, so the count of three shows that the program itself stops
    // asking.
    modal.onDialog = [&](QDialog&) {
        typePassword("qorvemta"); // the settings password is not an employee's
        return QDialog::Accepted;
    };
    ASSERT_TRUE(startup::start(*qApp));
    int ended = 0; // the message loop ends when the main window finishes
    const QMetaObject::Connection counting =
        QObject::connect(Fooldal(), &QDialog::finished, [&] { ++ended; });
    Fooldal()->activateWindow();
    QApplication::processEvents();
    QApplication::processEvents();
    // Five messages for three prompts: the notice, one refusal for each password, then the
    // farewell.
    const QStringList said = {login::kNotice, login::kWrong, login::kWrong, login::kWrong, login::kGiveUp};
    EXPECT_EQ(modal.dialogCount, 3);
    EXPECT_EQ(modal.texts(), said);
    EXPECT_FALSE(Fooldal()->isVisible());
    EXPECT_EQ(ended, 1);
    // Another activation of the main window (the window manager gives it
    // back after the message) asks nothing and shows nothing.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(Fooldal(), &activate);
    QApplication::processEvents();
    EXPECT_EQ(modal.dialogCount, 3);
    EXPECT_EQ(modal.texts(), said);
    EXPECT_FALSE(Fooldal()->isVisible());
    EXPECT_EQ(ended, 1);
    // Nobody used the program: no daily backup is written.
    EXPECT_TRUE(QDir("mentes").entryList({"*.zip"}).isEmpty());
    // The lambda writes to the local variable ended, while the main window lives on until
    // TearDown; a later finished signal must not reach it.
    QObject::disconnect(counting);
}

TEST_F(StartupTest, AnotherDateFormatIsWarnedAboutAndTheProgramGoesOn) {
    ScriptedModal modal;
    ASSERT_TRUE(startup::start(*qApp));
    QApplication::processEvents();
    EXPECT_FALSE(modal.saw("dátum formátum")); // the house format passes
    // This format differs from the house format in both order and separator, which is why two
    // messages are expected.
    hu::setShortDateFormat("dd/MM/yyyy");
    {
        TAboutBox about(Fooldal()); // the main window is activated again after it
        about.showModal();
    }
    // Put back before the checks, since the setting is not tied to this test's forms and would
    // reach later tests.
    hu::setShortDateFormat("yyyy.MM.dd.");
    EXPECT_TRUE(modal.saw("Hibás az operációs rendszer dátum formátuma."));
    EXPECT_TRUE(modal.saw("Hibás az operációs rendszer dátum formátumában az elválasztó jel (.)"));
    EXPECT_TRUE(Fooldal()->isVisible());
}

TEST_F(StartupTest, EscShowsTheAboutBoxClosesAndWritesTheDailyBackupOnce) {
    QDir("mentes").removeRecursively();
    ScriptedModal modal;
    ASSERT_TRUE(startup::start(*qApp));
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent where a real key press would go: to the focused widget if it lies in the main window,
    // otherwise to the window itself.
    QApplication::sendEvent(focus && focus->window() == Fooldal() ? focus : Fooldal(), &esc);
    QApplication::processEvents();
    EXPECT_TRUE(modal.dialogTitles.contains("Impressum"));
    EXPECT_FALSE(Fooldal()->isVisible());
    // For 28 June 2019 the name would be A190628_pelvar222.zip; one name per day is what lets a
    // second close find the file.
    const QString today = "A" + QDate::currentDate().toString("yyMMdd") + "_pelvar222.zip";
    EXPECT_EQ(QDir("mentes").entryList({"*.zip"}), QStringList{today});
    const QDateTime written = QFileInfo("mentes/" + today).lastModified();
    // A second close on the same day finds the day's file and writes none.
    startup::closeForms();
    ASSERT_TRUE(startup::start(*qApp));
    Fooldal()->close();
    EXPECT_EQ(QDir("mentes").entryList({"*.zip"}), QStringList{today});
    // The list of names alone would not reveal a rewrite under the same name; the unchanged time
    // does.
    EXPECT_EQ(QFileInfo("mentes/" + today).lastModified(), written);
}

TEST(PasswordPrompt, BackspaceDeletesAndStarsFollow) {
    TJelszobekeres prompt;
    for (QChar c : QString("abc"))
        prompt.FormKeyPress(c);
    // Character 8 is backspace: abc becomes ab, then x makes abx, and the mask shows one # for
    // each of the three characters left.
    prompt.FormKeyPress(QChar(8));
    prompt.FormKeyPress(QChar('x'));
    EXPECT_EQ(prompt.ed_jelszokeres->text(), "abx");
    EXPECT_EQ(prompt.csillagsor->text(), "###");
}

} // namespace
