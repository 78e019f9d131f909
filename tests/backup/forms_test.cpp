// The backup and restore forms: where archives go, what the operator is
// told, and the ".bck" roads end to end (backup, stage, apply, compare).
#include "common/backuppending.h"
#include "app/fbetoltes.h"
#include "app/fbetoltes1.h"
#include "app/fbetoltes_zip.h"
#include "app/fmentes.h"
#include "app/fmentes1.h"
#include "app/fmentes_zip.h"
#include "app/fooldal.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "platform/db/server.h"
#include "platform/ui/filenameedit.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the backup and restore forms against the test database, with message boxes, folder
// choosers and dialogs answered by a ScriptedModal. The fixture points a Site at the database's
// own folder and at a temporary working directory, so that archives and staged files land where a
// test can look at them. A round trip writes an archive with one form, stages it with another,
// then has applyPendingRestore put the files into a second database, whose checksums must match
// the originals. Messages pile up in the modal during a test, so counts and indexes depend on the
// earlier steps. The fixed clock makes names predictable: this moment becomes 190602_1126.
const QDateTime kNow(QDate(2019, 6, 2), QTime(11, 26));

// The two tables made in SetUp have three files each (.frm, .MYD, .MYI). That is where the 6 comes
// from in the list counts, in preparedMessage(6) and in "6/6"; another table here would change
// them all.
class BackupFormsTest : public DbTest {
  protected:
    QTemporaryDir tmp;
    zipbackup::Site site;
    ScriptedModal modal;

    void SetUp() override {
        DbTest::SetUp();
        // The step is a static shared by all the forms, so it is set before a test creates one. At
        // zero the tests do not wait for the progress animation.
        BackupFormBase::animationStepMs = 0;
        site.workDir = tmp.path();
        // Archives are made of the table files themselves, not of SQL, so the site needs the
        // folder in which the server keeps this database.
        site.databaseDir = db::Server::dataDir() + "/" + conn->database();
        site.customerId = "K01";
        conn->exec("CREATE TABLE `system` (id INT AUTO_INCREMENT PRIMARY KEY, ADOSZAM VARCHAR(20))");
        conn->exec("CREATE TABLE cikktorzs (id INT AUTO_INCREMENT PRIMARY KEY, CIKKSZAM VARCHAR(12), NEV "
                   "VARCHAR(40))");
        conn->exec("INSERT INTO `system` (ADOSZAM) VALUES ('1')");
        conn->exec("INSERT INTO cikktorzs (CIKKSZAM, NEV) VALUES ('000001', 'Liszt'), ('000002', 'Cukor')");
    }
    // CHECKSUM TABLE answers with the table's name in column 0 and the checksum in column 1. The
    // name goes into the statement as it is, so a caller can pass "copy.table", but must put the
    // backticks around `system` itself.
    QString checksum(const QString& table) {
        return conn->select("CHECKSUM TABLE " + table)->value(0, 1).toString();
    }
    // Applies the staged restore to a new database and compares the tables.
    void expectRestoredCopy(const QStringList& tables, const QMap<QString, QString>& before) {
        // The marker of a staged restore names its database, and applying it to another one fails.
        // Tests that end here must therefore have given the restore form this same name, the test
        // database's with "_r" added.
        const QString copy = conn->database() + "_r";
        // A run that broke off may have left the copy behind, and CREATE DATABASE would then fail.
        conn->exec("DROP DATABASE IF EXISTS " + copy);
        conn->exec("CREATE DATABASE " + copy);
        // The server is already running here, unlike at a real start. That works because the copy
        // was created a moment ago and has no tables yet, so the server first opens these files
        // for the checksums below.
        const auto s = backuppending::applyPendingRestore(db::Server::dataDir(), copy, site.workDir);
        EXPECT_EQ(s.state, backuppending::PendingRestoreStatus::Applied) << s.message.toStdString();
        // The keys of before must be spelled as in tables, backticks included. A missing key
        // yields an empty string and shows up as a difference.
        for (const QString& t : tables)
            EXPECT_EQ(checksum(copy + "." + t), before[t]) << t.toStdString();
        conn->exec("DROP DATABASE " + copy);
    }
};

TEST_F(BackupFormsTest, ZipBackupFormWritesIntoTheChosenFolder) {
    Tfmentes_zip form;
    form.site = site;
    form.clock = [] { return kNow; };
    form.prepare();
    // The name is put together from "m", the clock's 190602_1126, the customer id K01 and the
    // fixed ending.
    EXPECT_EQ(form.mentesnev->text(), "m190602_1126K01_pelvar222.zip");
    EXPECT_EQ(form.tartalom->count(), 6);

    const QString chosen = tmp.filePath("pendrive");
    QDir().mkpath(chosen);
    // The chooser's answer has to be queued before the click that opens it.
    modal.files.push_back(chosen);
    form.valasztottHelyClick();
    // The cover is up from the choice of a folder until the backup has been written; the check
    // after SpeedButton1Click expects it down again.
    EXPECT_TRUE(form.coverUp());
    EXPECT_EQ(form.Edceldrv->text(), chosen + "/");
    form.SpeedButton1Click();
    EXPECT_TRUE(QFileInfo::exists(chosen + "/m190602_1126K01_pelvar222.zip"));
    // The whole list is compared, so this also shows that choosing the folder raised no message.
    EXPECT_EQ(modal.texts(),
              QStringList{"Mentés sikeresen befejeződött.\n" + chosen + "/m190602_1126K01_pelvar222.zip"});
    EXPECT_FALSE(form.coverUp());

    // "Mentés HDD-re" goes back to the backup folder; a bad name fails.
    Tfmentes_zip second;
    second.site = site;
    second.prepare();
    second.mentesHddClick();
    // The slash would turn the name into a path with a subfolder, so it is not accepted as an
    // archive name.
    second.mentesnev->setText("a/b.zip");
    second.SpeedButton1Click();
    EXPECT_TRUE(modal.texts().last().startsWith("Mentés nem sikerült."));
    // This covers both forms: the first wrote to the chosen folder and the second wrote nothing. A
    // folder that does not exist lists as empty too.
    EXPECT_TRUE(QDir(site.backupDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(BackupFormsTest, ZipRestoreFormStagesOnlyRealBackups) {
    // The name "m.zip" is deliberately foreign: the archive is a real one, but its name has to set
    // off the warning checked below.
    const auto o = zipbackup::writeBackup(*conn, site, site.backupDir(), "m.zip");
    ASSERT_EQ(o.status, zipbackup::Outcome::Written);

    TFbetoltes_zip form;
    form.workDir = site.workDir;
    // This name is only recorded with the staged files. The test stops before applying them, so no
    // such database has to exist.
    form.database = "konyha";
    form.activate();
    EXPECT_EQ(form.tartalom->fileName(), site.workDir + "/mentes/*.zip");
    form.beolvasasClick(); // the pattern is no backup: the form stays
    EXPECT_EQ(modal.texts(), QStringList{"Ismeretlen adatmentés.\n" + site.workDir + "/mentes/*.zip"});
    EXPECT_FALSE(form.staged());

    form.tartalom->setFileName("\"" + o.path + "\"");
    form.tartalomExit(); // quotes go; a name without "konyha22" is warned about, once
    EXPECT_EQ(form.tartalom->fileName(), o.path);
    // The first message is the refusal of the pattern, the second the warning about the name.
    // ASSERT is used because the next line indexes the list.
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_TRUE(modal.texts()[1].startsWith("Valóban ezt a mentést fájlt kivánja betölteni ?\nNem szerepel a "
                                            "megnevezésében a konyha22 kifejezés."));
    form.tartalomExit(); // leaving again with the same name: no second warning
    EXPECT_EQ(modal.messages.size(), 2u);
    form.beolvasasClick();
    EXPECT_TRUE(form.staged());
    // The archive was loaded in spite of the warning: a foreign name is pointed out but does not
    // block the restore.
    EXPECT_EQ(modal.texts().last(), backuppending::preparedMessage(6));
    EXPECT_TRUE(backuppending::hasPendingRestore(site.workDir));

    // A file that is no archive is refused before anything is touched.
    QFile bad(tmp.filePath("konyha22.zip"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no zip");
    bad.close();
    TFbetoltes_zip again;
    again.workDir = site.workDir;
    again.tartalom->setFileName(bad.fileName());
    again.beolvasasClick();
    EXPECT_FALSE(again.staged());
    EXPECT_TRUE(modal.texts().last().startsWith("A betöltés nem sikerült.\n"));
}

TEST(RestoreNames, ThisProgramsArchivesAreNotWarnedAbout) {
    const struct {
        const char* name;
        bool warned;
    } cases[] = {
        {"/k/mentes/A190602_1126K01_pelvar222.zip", false},    // quick backup
        {"/k/mentes/A190602K01_pelvar222.zip", false},         // daily backup
        {"/k/mentes/m190602_1126K01_pelvar222.zip", false},    // the backup form's
        {"/media/pendrive/m190602_1126_pelvar222.ZIP", false}, // ... in a chosen folder
        {"/k/mentes/m190602_1126K01_pelvar222.bck", false},    // the old backup form's
        {"/k/mentes/konyha22_2019.zip", false},                // the old naming
        {"/k/mentes/*.bck", false},
        {"/k/mentes/mentes.zip", true},               // a foreign name
        {"/k/mentes/A190602K01_pelvar111.zip", true}, // another variant's
        {"/k/mentes/A190602K01_pelvar222.zip.regi", true},
    };
    // An empty string from restoreNameWarning means that there is nothing to warn about. The cases
    // show that the folder plays no part, that ".ZIP" counts as ".zip", and that the ending must
    // close the name: "pelvar222.zip.regi" is warned about.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!BackupFormBase::restoreNameWarning(c.name, "222").isEmpty(), c.warned);
    }
    EXPECT_EQ(BackupFormBase::restoreNameWarning("mentes.zip", "222"),
              "Valóban ezt a mentést fájlt kivánja betölteni ?\nNem szerepel a megnevezésében a konyha22 "
              "kifejezés.\nElképzelhető hogy ez egy másik DomuSoft program mentése.");
}

// The click on "Beolvasás" first takes the focus from the file edit: a
// warning shown then would swallow the click. One click warns once and loads.
TEST_F(BackupFormsTest, OneClickOnBeolvasasWarnsOnceAndLoads) {
    // The name has neither of the accepted forms, so exactly one warning is due.
    const auto o = zipbackup::writeBackup(*conn, site, site.backupDir(), "masik.zip");
    ASSERT_EQ(o.status, zipbackup::Outcome::Written);
    TFbetoltes_zip form;
    form.workDir = site.workDir;
    form.database = "konyha";
    // The callback stands in for the operator and runs while showModal is in progress. It must be
    // queued first, and what it returns becomes the dialog's result.
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(form.szazalek->text(), "0 %"); // nothing loaded yet
        // Qt sends focus events only within the active window. Without activation the focus moves
        // below would not reach the edit's exit handling, and the test would pass without testing
        // it.
        form.activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &form);
        // The order imitates the operator: focus in the edit, a new name, then focus on the button
        // as a mouse press gives it. click() alone does not move the focus, so setFocus has to do
        // it.
        form.tartalom->lineEdit()->setFocus();
        form.tartalom->setFileName(o.path);
        form.btnBeolvasas->setFocus(Qt::MouseFocusReason);
        // The edit has lost the focus with an unconfirmed foreign name in it, yet no message may
        // have come up; the warning waits for the click.
        EXPECT_TRUE(modal.messages.empty());
        form.btnBeolvasas->click();
        return int(QDialog::Accepted);
    });
    form.showModal();
    EXPECT_TRUE(form.staged());
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_EQ(modal.messages[0].icon, ui::MsgIcon::Warning);
    EXPECT_TRUE(modal.texts()[0].startsWith("Valóban ezt a mentést fájlt kivánja betölteni ?"));
    EXPECT_EQ(modal.texts()[1], backuppending::preparedMessage(6));
    EXPECT_EQ(form.mostmasolom->text(), "A betöltött adatáblák száma: 6/6");
    EXPECT_EQ(form.szazalek->text(), "100 %");
}

// A restore that stages nothing says so in Hungarian, with the error icon,
// and the program goes on; one that stages ends the program after saying so.
TEST_F(BackupFormsTest, ARestoreThatStagesNothingKeepsTheProgramRunning) {
    const QString savedDir = QDir::currentPath();
    // The guard also runs when an ASSERT leaves the test early. Fooldal is global, so it is set to
    // null after the delete, or later tests would find a dangling pointer.
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(savedDir);
        delete Fooldal();
        Fooldal.set(nullptr);
    });
    // The launcher is called by name and gets no directory, so the current one has to be the
    // site's working directory, where the pending restore is looked for below.
    QDir::setCurrent(site.workDir);
    registry::registerAll();
    Fooldal.set(new TFooldal);
    Fooldal()->show();

    // This archive is used twice: its bytes provide the truncated case, and at the end it is the
    // one that loads.
    const auto good = zipbackup::writeBackup(*conn, site, site.backupDir(), "A190602K01_pelvar222.zip");
    ASSERT_EQ(good.status, zipbackup::Outcome::Written);
    QFile whole(good.path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // A zip keeps its central directory at the end, so the first half of a good archive is as
    // unreadable as plain text or an empty file, and all three give the same reason. The names end
    // in "pelvar222.zip" so that no name warning adds a second message.
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } broken[] = {
        {"nemzip_pelvar222.zip", "no zip at all", "A fájl nem zip archívum."},
        {"csonka_pelvar222.zip", bytes.left(bytes.size() / 2), "A fájl nem zip archívum."},
        {"idegen_pelvar222.zip", QByteArray(), "A fájl nem zip archívum."},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        QFile f(QDir(site.backupDir()).filePath(b.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.content);
        f.close();
        // Messages of the previous case are dropped so that the size check counts this case alone.
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog& d) {
            // The cast relies on the launcher opening a TFbetoltes_zip; another dialog under this
            // name would make it invalid.
            auto& form = static_cast<TFbetoltes_zip&>(d);
            form.tartalom->setFileName(f.fileName());
            form.btnBeolvasas->click();
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(registry::runLauncher("Adatmentsbetltse1Click"));
        // runLauncher returns true for a failed and for a successful restore alike. What tells
        // them apart is the main window, visible here and hidden after the good archive.
        EXPECT_TRUE(Fooldal()->isVisible());
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_EQ(modal.messages[0].icon, ui::MsgIcon::Error);
        EXPECT_EQ(modal.texts()[0], QString("A betöltés nem sikerült.\n") + b.reason +
                                        "\nAz adatok nem változtak, a program tovább fut.");
        EXPECT_FALSE(backuppending::hasPendingRestore(site.workDir));
    }

    modal.messages.clear();
    modal.dialogs.push_back([&](QDialog& d) {
        auto& form = static_cast<TFbetoltes_zip&>(d);
        form.tartalom->setFileName(good.path);
        form.btnBeolvasas->click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(registry::runLauncher("Adatmentsbetltse1Click"));
    EXPECT_EQ(modal.texts(), QStringList{backuppending::preparedMessage(6)});
    EXPECT_TRUE(modal.texts()[0].contains("A program most befejeződik"));
    // A hidden main window is the sign that the program is ending. The object itself still exists
    // and is deleted by the guard.
    EXPECT_FALSE(Fooldal()->isVisible());
}

TEST_F(BackupFormsTest, DataBackupRoundTripThroughTheBckForms) {
    QMap<QString, QString> before;
    // The checksums are taken before the rows are deleted below. The keys keep their backticks
    // because expectRestoredCopy looks them up in that form.
    for (const QString t : {"`system`", "cikktorzs"})
        before[t] = checksum(t);
    Tfmentes backup;
    backup.site = site;
    backup.clock = [] { return kNow; };
    backup.activate();
    EXPECT_EQ(backup.mentesnev->text(), "m190602_1126K01_pelvar222.bck");
    backup.SpeedButton1Click();
    const QString archive = site.backupDir() + "/m190602_1126K01_pelvar222.bck";
    ASSERT_TRUE(QFileInfo::exists(archive)) << modal.texts().join("|").toStdString();
    EXPECT_EQ(modal.texts(), QStringList{"Mentés sikeresen befejeződött."});
    // With the live table emptied, matching checksums can only come from the archive.
    conn->exec("DELETE FROM cikktorzs");

    TFbetoltes restore;
    restore.workDir = site.workDir;
    // This must be the name that expectRestoredCopy builds, or the staged files would be refused
    // for the copy.
    restore.database = conn->database() + "_r";
    restore.tartalom->setFileName(archive);
    restore.beolvasasClick();
    EXPECT_TRUE(restore.staged());
    // mid(1) skips the message of the backup. Two messages follow, as this form asks for the
    // restart separately.
    EXPECT_EQ(modal.texts().mid(1),
              QStringList({backuppending::preparedMessage(6), " A programot újra kell indítani."}));
    expectRestoredCopy({"`system`", "cikktorzs"}, before);
}

TEST_F(BackupFormsTest, RecipeTransferArchivesTheTickedTables) {
    Tfmentes1 form;
    form.site = site;
    form.clock = [] { return kNow; };
    form.activate();
    // With nothing ticked the name is just the date part; each ticked box adds a letter, so C and
    // R give "receptek-190602-C-R.bck" below.
    EXPECT_EQ(form.mentesnev->text(), "receptek-190602.bck");
    form.SpeedButton1Click(); // nothing ticked: an empty archive is no transfer
    EXPECT_TRUE(modal.texts().last().startsWith("Mentés nem sikerült."));
    EXPECT_TRUE(QDir(form.transferDir()).entryList(QDir::Files).isEmpty());

    // click() is used instead of setChecked so that the box behaves as under the operator's mouse,
    // with the name and the list following it.
    form.cbCikktorzs->click();
    form.cbReceptura->click(); // its tables do not exist here: nothing of them is listed
    EXPECT_EQ(form.mentesnev->text(), "receptek-190602-C-R.bck");
    // These are the three files of cikktorzs. The second box adds its letter to the name but no
    // file.
    EXPECT_EQ(form.tartalom->count(), 3);
    form.mentesHddClick();
    form.SpeedButton1Click();
    EXPECT_EQ(modal.texts().last(), "Mentés sikeresen befejeződött.");
    const QString archive = form.transferDir() + "/receptek-190602-C-R.bck";
    ASSERT_TRUE(QFileInfo::exists(archive));

    const QMap<QString, QString> before{{"cikktorzs", checksum("cikktorzs")}};
    TFbetoltes1 restore;
    restore.workDir = site.workDir;
    restore.database = conn->database() + "_r";
    // The recipe restore needs the site as well as the working directory, because it makes a quick
    // backup before it stages anything.
    restore.site = site;
    restore.clock = [] { return kNow; };
    restore.activate();
    EXPECT_EQ(restore.tartalom->fileName(), site.workDir + "/recept_mentes/*.bck");
    restore.tartalom->setFileName(archive);
    // The answer must be queued before the click. Without one the question falls back to No and
    // nothing would be staged.
    modal.answer(QMessageBox::Yes); // what the load replaces is asked first
    restore.beolvasasClick();
    EXPECT_TRUE(restore.staged());
    EXPECT_EQ(modal.texts().last(), " A programot újra kell inditani.");
    expectRestoredCopy({"cikktorzs"}, before);
}

TEST_F(BackupFormsTest, BckRestoreRefusesArchivesOfOtherFiles) {
    // An archive of the old table format: nothing of it can stand in the database.
    QFile old(tmp.filePath("cikktorzs.db"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("paradox");
    old.close();
    TBackupFile bf;
    // The archiver is called directly because the forms would not put such a file into a backup.
    // The archive itself is sound, so the refusal comes from its contents.
    ASSERT_TRUE(bf.Backup({old.fileName()}, tmp.filePath("regi.bck")));

    TFbetoltes restore;
    restore.workDir = site.workDir;
    restore.database = "konyha";
    restore.tartalom->setFileName(tmp.filePath("regi.bck"));
    restore.beolvasasClick();
    EXPECT_FALSE(restore.staged());
    EXPECT_TRUE(modal.saw("A betöltés nem sikerült.\nNem adattábla az adatmentésben: cikktorzs.db"));
    EXPECT_FALSE(backuppending::hasPendingRestore(site.workDir));

    // Table data without its definition: the table could not be opened after the restore.
    QDir().mkpath(tmp.filePath("adat"));
    // Only the data file is copied, without the .frm and .MYI, to get an archive that holds part
    // of a table.
    QFile::copy(site.databaseDir + "/cikktorzs.MYD", tmp.filePath("adat/cikktorzs.MYD"));
    ASSERT_TRUE(bf.Backup({tmp.filePath("adat/cikktorzs.MYD")}, tmp.filePath("hianyos.bck")));
    restore.tartalom->setFileName(tmp.filePath("hianyos.bck"));
    restore.beolvasasClick();
    EXPECT_FALSE(restore.staged());
    EXPECT_TRUE(modal.saw("A betöltés nem sikerült.\nHiányos adattábla az adatmentésben: cikktorzs.MYD"));
    EXPECT_FALSE(backuppending::hasPendingRestore(site.workDir));

    // A damaged archive: one message, Hungarian first, the component's own words last.
    QFile junk(tmp.filePath("m190602_1126K01_pelvar222.bck"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(300, 'x'));
    junk.close();
    modal.messages.clear();
    restore.tartalom->setFileName(junk.fileName());
    restore.beolvasasClick();
    EXPECT_FALSE(restore.staged());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].icon, ui::MsgIcon::Error);
    const QStringList lines = modal.texts()[0].split('\n');
    // ASSERT protects the lines[3] access below: a shorter message would otherwise be read past
    // its end.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"A betöltés nem sikerült.", "Az archívum nem olvasható.",
                                            "Az adatok nem változtak, a program tovább fut."}));
    EXPECT_EQ(lines[3], TBackupFile::errorText(TBackupFile::errReadArchive));
}

// The main window's roads as it calls them: the settings name the database,
// the working directory holds "mentes".
TEST_F(BackupFormsTest, MainWindowRoadsWriteIntoTheWorkingDirectory) {
    const QString savedDir = QDir::currentPath(), savedPath = session::current().adatbazisutvonal,
                  savedId = session::current().ugyfelazonosito;
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(savedDir);
        session::current().adatbazisutvonal = savedPath;
        session::current().ugyfelazonosito = savedId;
    });
    QDir::setCurrent(site.workDir);
    session::current().adatbazisutvonal = site.databaseDir + "/";
    // The spaces are intended: the archive names expected below contain a plain "K01", so the id
    // has to be trimmed on the way.
    session::current().ugyfelazonosito = " K01 ";
    // These functions take no clock, so the expected names are built from the real date.
    const QString today = QDate::currentDate().toString("yyMMdd");

    dailyBackupOnClose();
    dailyBackupOnClose(); // the day's archive is there: nothing more, nothing said
    EXPECT_EQ(QDir("mentes").entryList(QDir::Files), QStringList{"A" + today + "K01_pelvar222.zip"});
    EXPECT_EQ(modal.texts(), QStringList{"Mentés sikeresen befejeződött."});
    quickBackup();
    // The pattern needs an underscore before K01. "A190602_1126K01_pelvar222.zip" has one, while
    // the daily "A190602K01_pelvar222.zip" has its only underscore after it, so just the quick
    // archive is counted.
    EXPECT_EQ(QDir("mentes").entryList({"A*_*K01_pelvar222.zip"}, QDir::Files).size(), 1);
    // This minute's quick archive is there: nothing is written, the operator is told.
    const QDateTime now = QDateTime::currentDateTime();
    // The minute may turn between this line and the call, so the names of this minute and of the
    // next are both occupied. The first may exist already from the quick backup above and is then
    // left alone.
    for (const QDateTime& t : {now, now.addSecs(60)}) {
        QFile f(QDir("mentes").filePath(zipbackup::archiveName(zipbackup::Road::Quick, t, "K01", "222")));
        if (!f.exists()) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    const QStringList before = QDir("mentes").entryList(QDir::Files);
    quickBackup();
    EXPECT_EQ(QDir("mentes").entryList(QDir::Files), before);
    // The three are the daily backup, the quick backup and this refusal; the second daily call
    // added none.
    ASSERT_EQ(modal.texts().size(), 3);
    EXPECT_TRUE(modal.texts().last().startsWith("Ebben a percben már készült gyors mentés:\n"));

    // Without the database's system table the close writes nothing and says nothing.
    conn->exec("DROP TABLE `system`");
    // The day's archive has to go first. If it stayed, the close would do nothing because of it,
    // and the missing table would not be tested.
    QDir("mentes").removeRecursively();
    dailyBackupOnClose();
    EXPECT_FALSE(QFileInfo::exists("mentes/A" + today + "K01_pelvar222.zip"));
    EXPECT_EQ(modal.texts().size(), 3);
}

TEST(BackupLaunchers, EachFormOpensModallyAndClosesUntouched) {
    BackupFormBase::animationStepMs = 0;
    ScriptedModal modal; // every form is closed at once
    Tfmentes_zip::launch();
    // The restore launchers return whether something was staged, so a form closed untouched gives
    // false.
    EXPECT_FALSE(TFbetoltes_zip::launch());
    Tfmentes::launch();
    EXPECT_FALSE(TFbetoltes::launch());
    Tfmentes1::launch();
    EXPECT_FALSE(TFbetoltes1::launch());
    EXPECT_EQ(modal.dialogTitles, QStringList({"Adatok mentése merevlemezre zip formátumban",
                                               "Adatmentések visszatöltése zip rendszerből",
                                               "Adatok mentése merevlemezre", "Adatmentések visszatöltése ",
                                               "Receptura és anyagtörzs mentése mágneslemezre, merevlemezre",
                                               "Receptura és anyagtörzs adatmentésének visszatöltése "}));
    // Six launches leave one message, about the recipe and article backup, and it appears although
    // that form was closed without saving.
    EXPECT_EQ(modal.texts(), QStringList{"A receptúra és cikktörzs mentése befejeződött."});
    // The switch is shared state. The second call turns it back on, so the test leaves it as it
    // was found.
    EXPECT_EQ(toggleAutoBackup(), "Automatikus mentés &kikapcsolva");
    EXPECT_EQ(toggleAutoBackup(), "Automatikus mentés &bekapcsolva");
}

} // namespace
