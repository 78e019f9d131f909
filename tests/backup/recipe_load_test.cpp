// Loading a recipe transfer into a kitchen with menus: what it would replace
// is told and asked before anything is written; No leaves every table as it
// was, Yes makes the quick backup and stages the files.
#include "app/backupform.h"
#include "app/backuplegacy.h"
#include "common/backuppending.h"
#include "app/fbetoltes1.h"
#include "platform/db/server.h"
#include "platform/ui/filenameedit.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Loads another kitchen's recipe archive into a kitchen that already has recipes and menus, and
// checks what the operator is told and what each answer does. SetUp fills the tables and then
// builds the archive from a temporary second database, so its contents are known row by row. Both
// tests go through load(), which presses the load button; an answer has to be queued before that,
// or the question takes its default, No. The figures in the expected text follow from the rows
// inserted here, so changing a row means changing them too.
const QDateTime kLoadNow(QDate(2019, 6, 2), QTime(11, 26));

class RecipeLoad : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        BackupFormBase::animationStepMs = 0;
        site.workDir = tmp.path();
        site.databaseDir = db::Server::dataDir() + "/" + conn->database();
        site.customerId = "K01";
        conn->exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('A1', 'Bab'), ('A2', 'Hús')");
        // The archive holds 00001 and 00004. Against these three, one recipe is overwritten, one
        // is new, and 00002 and 00003 disappear.
        conn->exec("INSERT INTO receptfej (KOD, NEV) VALUES ('00001', 'Bableves'), ('00002', 'Gulyás'), "
                   "('00003', 'Lecsó')");
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET) VALUES ('00001', 'A1', 'Bab', 1), "
                   "('00002', 'A2', 'Hús', 2)");
        // Three lines use 00002, one of them written with a trailing space that must not hide the
        // match, and one uses 00003: four lose their recipe. The line for 00001 keeps its recipe,
        // and the one with an empty code counts only in the total of six.
        conn->exec(
            "INSERT INTO etlaptet (DATUM, MUNKASZAM, RECEPTKOD, NEV) VALUES ('2019-06-03', '1', '00002', "
            "'Gulyás'), ('2019-06-04', '1', '00002', 'Gulyás'), ('2019-06-05', '1', '00002 ', 'Gulyás'), "
            "('2019-06-06', '1', '00003', 'Lecsó'), ('2019-06-07', '1', '00001', 'Bableves'), "
            "('2019-06-07', '1', '', 'Kenyér')");
        // This comes last because the export copies the structure of this kitchen's tables.
        archive = exportedRecipes();
    }

    // The recipes of another kitchen: 00001 again and a new 00004, whose line
    // names an article this kitchen does not have.
    QString exportedRecipes() {
        const QString kitchen = conn->database(), other = kitchen + "_masik";
        conn->exec("DROP DATABASE IF EXISTS " + other);
        conn->exec("CREATE DATABASE " + other + " CHARACTER SET utf8mb4");
        // LIKE copies the columns and indexes but no rows, so the archive fits this kitchen's
        // tables and contains just what is inserted below.
        for (const char* t : {"receptfej", "recepttet"})
            conn->exec(QStringLiteral("CREATE TABLE %1.%2 LIKE %3.%2").arg(other, t, kitchen));
        conn->exec("INSERT INTO " + other +
                   ".receptfej (KOD, NEV) VALUES ('00001', 'Bableves'), ('00004', 'Tökfőzelék')");
        conn->exec("INSERT INTO " + other +
                   ".recepttet (KOD, CIKKSZAM, NEV, KESZLET) VALUES ('00001', 'A1', 'Bab', 1), "
                   "('00004', 'A9', 'Tök', 3)");
        TBackupFile archiver;
        // The archiver gets its settings from the forms' own helper, so the test archive is made
        // the way the forms expect it.
        BackupFormBase::setUpArchiver(archiver);
        const QString target = tmp.filePath("receptek-190602-R.bck");
        const auto files =
            backuplegacy::tableFilePaths(db::Server::dataDir() + "/" + other, {"receptfej", "recepttet"});
        const backuplegacy::Result r = backuplegacy::writeArchive(*conn, archiver, files, target);
        EXPECT_TRUE(r.ok) << r.reason.toStdString();
        // The archive is written from the files in this database's folder, so the drop has to wait
        // until then. The check above is an EXPECT, so the drop happens even after a failure.
        conn->exec("DROP DATABASE " + other);
        return target;
    }

    // Covers every table in the database, so comparing two maps also reveals one that was added or
    // dropped. Names are quoted because they come from the server and may be reserved words.
    QMap<QString, QString> checksums() {
        QMap<QString, QString> out;
        const auto tables = conn->select("SHOW TABLES");
        for (size_t i = 0; i < tables->rowCount(); ++i) {
            const QString t = tables->value(i, 0).toString();
            out[t] = conn->select("CHECKSUM TABLE " + db::Connection::quoteIdent(t))->value(0, 1).toString();
        }
        return out;
    }

    void load(TFbetoltes1& form) {
        form.workDir = site.workDir;
        // The name is only recorded with the staged files; neither test applies them, so this
        // database is not created.
        form.database = conn->database() + "_r";
        form.site = site;
        form.clock = [] { return kLoadNow; };
        form.tartalom->setFileName(archive);
        form.beolvasasClick();
    }

    QTemporaryDir tmp;
    zipbackup::Site site;
    QString archive;
    ScriptedModal modal;
};

TEST_F(RecipeLoad, SaysWhatItReplacesAndNoWritesNothing) {
    const QMap<QString, QString> before = checksums();
    TFbetoltes1 form;
    load(form); // no answer queued: the question's default
    ASSERT_FALSE(modal.messages.empty());
    // The question comes first in the list and the notice about the cancelled load after it, hence
    // front().
    const ui::MessageRequest& ask = modal.messages.front();
    EXPECT_EQ(ask.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(ask.defaultButton, QMessageBox::No);
    const QStringList said = {
        "ezeket a táblákat cseréli le: receptfej, recepttet.",
        "Receptek: a fájlban 2; ebből 1 felülírja a meglévőt, 1 új; 2 meglévő törlődik (például: 00002 "
        "Gulyás, "
        "00003 Lecsó).",
        "Étlapok: 4 étlapsor receptje megszűnik (az összes 6 étlapsorból):\n   00002 Gulyás (3 étlapsor)\n   "
        "00003 Lecsó (1 étlapsor)",
        "1 receptsor anyaga nincs a cikktörzsben:\n   recept 00004: A9 Tök",
        "Előtte gyors adatmentés készül"};
    for (const QString& s : said)
        EXPECT_TRUE(ask.text.contains(s)) << s.toStdString() << "\n" << ask.text.toStdString();
    EXPECT_TRUE(modal.saw("A betöltés elmaradt, az adatok nem változtak."));

    EXPECT_FALSE(form.staged());
    EXPECT_FALSE(backuppending::hasPendingRestore(site.workDir));
    // The quick backup belongs to the Yes branch, so after a No even the backup folder must be
    // empty.
    EXPECT_TRUE(QDir(site.backupDir()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(checksums(), before);
    // The scratch database the file was read through is gone again.
    EXPECT_EQ(conn->select("SHOW DATABASES LIKE '%_betoltes'")->rowCount(), 0u);
}

TEST_F(RecipeLoad, YesBacksUpFirstThenStages) {
    modal.answer(QMessageBox::Yes);
    TFbetoltes1 form;
    load(form);
    EXPECT_TRUE(form.staged());
    // The quick archive takes its time from the form's clock, so kLoadNow gives A190602_1126. Its
    // presence shows that the old state was saved as well as the new files staged.
    EXPECT_TRUE(QFileInfo::exists(site.backupDir() + "/A190602_1126K01_pelvar222.zip"));
    EXPECT_TRUE(backuppending::hasPendingRestore(site.workDir));
    EXPECT_EQ(modal.texts().last(), " A programot újra kell inditani.");
}

} // namespace
