// After the settings form (menu 6.4) closes by "Kilépés", the main window
// closes and the program's event loop ends, once, with the daily backup
// written and no window of the program left shown; a second close on the
// same day writes no second archive and says nothing about it.
#include "app/fooldal.h"
#include "app/fregistracio.h"
#include "app/startup.h"
#include "master/hetek.h"
#include "common/registry.h"
#include "platform/db/server.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SettingsClose : public ::testing::Test {
  protected:
    void SetUp() override {
        db::Server::start();
        QFile f("login_emb.conf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("settings_close_%1\n").arg(++counter).toUtf8());
        QDir("mentes").removeRecursively();
    }
    void TearDown() override {
        startup::closeForms();
        QFile::remove("login_emb.conf");
    }

    struct Run {
        int loopEnds = 0;
        int lastWindowClosed = 0;
        bool timedOut = false;
        QStringList messages; // shown after the start
        QStringList shownAfter;
    };
    // Starts the program, runs the settings menu item from the event loop
    // and closes the form by "Kilépés" as the operator does; `meanwhile`
    // runs before, with the main window up.
    Run startAndCloseTheSettings(const std::function<void()>& meanwhile = {}) {
        Run run;
        ScriptedModal modal;
        if (!startup::start(*qApp)) return run;
        if (meanwhile) meanwhile();
        const qsizetype atStart = modal.texts().size();
        modal.dialogs.push_back([](QDialog& d) {
            auto* settings = qobject_cast<TFregistracio*>(&d);
            EXPECT_NE(settings, nullptr);
            if (settings) settings->Btn_kilepes->click();
            return d.result();
        });
        QObject context;
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &context, [&] { ++run.lastWindowClosed; });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &context, [&] { ++run.loopEnds; });
        QTimer::singleShot(0, &context,
                           [] { registry::runLauncher(QStringLiteral("N64Rendszeralapadatok1Click")); });
        QTimer::singleShot(20000, &context, [&] {
            run.timedOut = true;
            QCoreApplication::exit(1);
        });
        QApplication::exec();
        run.messages = modal.texts().mid(atStart);
        startup::closeForms(); // what the program does after its loop
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) run.shownAfter << w->windowTitle();
        return run;
    }
    static inline int counter = 0;
};

TEST_F(SettingsClose, KilepesEndsTheLoopOnceWithTheDailyBackupAndNoWindowLeft) {
    const QString today = "A" + QDate::currentDate().toString("yyMMdd") + "_pelvar222.zip";
    const Run first = startAndCloseTheSettings();
    EXPECT_FALSE(first.timedOut);
    EXPECT_EQ(first.loopEnds, 1);
    EXPECT_EQ(first.lastWindowClosed, 1);
    EXPECT_TRUE(first.shownAfter.isEmpty()) << first.shownAfter.join('|').toStdString();
    EXPECT_EQ(first.messages,
              (QStringList{"Köszönjük hogy használja a programot.", "Mentés sikeresen befejeződött."}));
    EXPECT_EQ(QDir("mentes").entryList({"*.zip"}), QStringList{today});

    // A fresh start on the same day: the day's archive is there.
    const Run second = startAndCloseTheSettings();
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.loopEnds, 1);
    EXPECT_TRUE(second.shownAfter.isEmpty()) << second.shownAfter.join('|').toStdString();
    EXPECT_EQ(second.messages, QStringList{"Köszönjük hogy használja a programot."});
    EXPECT_EQ(QDir("mentes").entryList({"*.zip"}), QStringList{today});

    // A window of the program left shown (a picker) does not keep the
    // program running once the main window has closed.
    const Run third = startAndCloseTheSettings([] { hetek()->show(); });
    EXPECT_FALSE(third.timedOut);
    EXPECT_EQ(third.loopEnds, 1);
    EXPECT_TRUE(third.shownAfter.isEmpty()) << third.shownAfter.join('|').toStdString();
}

} // namespace
