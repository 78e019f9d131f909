// The subsystems reach the main window only through common/shell.h: the
// month the closing examines opens or closes the menus by their names and
// handlers, and the open month is the one the window shows.
#include "app/fooldal.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/shell.h"
#include "stock/closing_launch.h"
#include "stock/month_check.h"
#include "support/scripted_modal.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

class ShellWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registers the launchers before the window is made; hasLauncher() in the menu test
        // depends on them.
        registry::registerAll();
        Fooldal.set(new TFooldal);
    }
    void TearDown() override {
        // Also right after a test that has deleted the window itself: the handle is then null, and
        // deleting null does nothing.
        delete Fooldal();
        // The examined month is kept outside the window and would otherwise pass into the next
        // test.
        stock::setExaminedMonth(QString(), QString());
    }
    ScriptedModal modal;
};

TEST_F(ShellWindowTest, TheMainWindowAnswersWhileItExists) {
    // The cast gives the address of the window's shell part, which need not be that of the whole
    // object.
    EXPECT_EQ(shell::window(), static_cast<shell::Window*>(Fooldal()));
    Fooldal()->lakthonap->setText(QStringLiteral("2018.05"));
    EXPECT_EQ(stock::programOpenMonth(), QStringLiteral("2018.05"));
    delete Fooldal();
    EXPECT_EQ(Fooldal(), nullptr);
    EXPECT_EQ(shell::window(), nullptr);
}

TEST_F(ShellWindowTest, AnotherMonthThanTheOpenOneLeavesOnlyTheClosingMenusOpen) {
    const QStringList untouched = {"Zárás", "&Súgó", "&Vége", "Prog"};
    const QStringList closingEntries = {"Zrkszletszerkesztseb1Click", "rakellenrzse1Click",
                                        "Hibajavits1Click"};
    // The state of the untouched menus is noted before the first month is applied, since
    // afterwards it could no longer be told what they were.
    QHash<QAction*, bool> before;
    for (QAction* a : Fooldal()->MainMenu1->actions())
        before.insert(a, a->isEnabled());
    struct Case {
        const char* examined;
        bool open;
    };
    // The open month stands between two others, so the menus have to close, open again and close
    // once more on the same window.
    for (const Case c : {Case{"2018.04", false}, Case{"2018.05", true}, Case{"2017.12", false}}) {
        SCOPED_TRACE(c.examined);
        stock::applyExaminedMonth(QString::fromLatin1(c.examined), QStringLiteral("2018.05"));
        for (QAction* a : Fooldal()->MainMenu1->actions())
            EXPECT_EQ(a->isEnabled(), untouched.contains(a->text()) ? before.value(a) : c.open)
                << a->text().toStdString();
        for (const QString& h : closingEntries) {
            ASSERT_FALSE(Fooldal()->actionsFor(h).isEmpty()) << h.toStdString();
            // One handler may belong to several actions. Even in the open month an entry stays off
            // if no launcher is registered for it.
            for (QAction* a : Fooldal()->actionsFor(h))
                EXPECT_EQ(a->isEnabled(), c.open && registry::hasLauncher(h)) << h.toStdString();
        }
    }
}

} // namespace
