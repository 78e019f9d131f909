/*
 * Checks the main window's menu, buttons and shortcut keys against the declared menu tree, and
 * checks the helpers that open forms and report previews on demand. Launchers are registered
 * before each test builds its window, since whether an item is enabled depends on the registry.
 * Key presses go to the window as events, and the handler names they fire are collected. Launch
 * tests then watch small probe classes through static counters and flags, which still tell the
 * outcome once the instances are freed.
 */
#include "app/fooldal.h"
#include "common/launch.h"
#include "app/mainmenu.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "platform/ui/guarded.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class MainMenuTest : public ::testing::Test {
  protected:
    // The launchers must be registered before the window is built: the first test expects the
    // items to be enabled correctly without calling refreshLaunchers().
    void SetUp() override {
        registry::registerAll();
        Fooldal.set(new TFooldal);
    }
    void TearDown() override { delete Fooldal(); }
    // As a fixture member it exists before SetUp() and outlives the window deleted in TearDown(),
    // so it covers the window's whole life.
    ScriptedModal modal;
};

// Compares the built menu with the declared tree, item by item.
void compare(const QList<QAction*>& actions, const std::vector<mainmenu::Item>& items, const QString& path) {
    // Equal sizes keep the indexing below in range. A fatal failure returns from this call only,
    // so when a submenu differs its parent still goes on with the remaining items.
    ASSERT_EQ(actions.size(), qsizetype(items.size())) << path.toStdString();
    for (size_t i = 0; i < items.size(); ++i) {
        const mainmenu::Item& item = items[i];
        QAction* a = actions[qsizetype(i)];
        SCOPED_TRACE((path + " / " + item.caption).toStdString());
        if (item.isSeparator()) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_EQ(a->text(), mainmenu::shownCaption(item.caption));
        if (item.isSubmenu()) {
            ASSERT_TRUE(a->menu());
            EXPECT_TRUE(a->isEnabled());
            compare(a->menu()->actions(), item.children, path + " / " + item.caption);
        } else {
            // Registered handlers run; the others wait for their forms, shown but disabled.
            EXPECT_EQ(a->isEnabled(), item.handler.isEmpty() || registry::hasLauncher(item.handler));
        }
    }
}

TEST_F(MainMenuTest, EveryItemAndButtonIsThereEnabledOnlyWithItsHandler) {
    QStringList tops;
    for (QAction* a : Fooldal()->MainMenu1->actions())
        tops << a->text();
    EXPECT_EQ(tops, (QStringList{"Alapadatok", "Előkalkuláció", "Forgalmazás", "Utókalkuláció", "Listák",
                                 "&Tecnikai prg.", "Zárás", "Mentések kezelése", "Receptek mozgatása",
                                 "&Súgó", "&Vége", "Prog"}));
    compare(Fooldal()->MainMenu1->actions(), mainmenu::tree(), QString());
    const struct {
        const char* handler;
        const char* key;
    } shortcuts[] = {{"gyfelek1Click", "Ctrl+E"},
                     {"Cikktrzsmegnevetsek1Click", "Ctrl+C"},
                     {"munkaszmok2Click", "Ctrl+M"},
                     {"Receptekkarbantartsa1Click", "Ctrl+R"},
                     {"tlapszerkesztsanyagkiads1Click", "Ctrl+K"},
                     {"Napitlapszerkesztse1Click", "Ctrl+Y"},
                     {"Bevtelezsiszmlk1Click", "Alt+B"},
                     {"Anyagkiadsmunkaszmra1Click", "Alt+A"},
                     {"Anyagkartonmegtekntse1Click", "Ctrl+A"}};
    // Only the first action of a handler is looked at, and value(0) is null for an empty list, so
    // each handler named here needs at least one menu item.
    for (const auto& s : shortcuts)
        EXPECT_EQ(Fooldal()->actionsFor(s.handler).value(0)->shortcut(), QKeySequence(s.key)) << s.handler;
    EXPECT_EQ(Fooldal()->Vge1->shortcut(), QKeySequence(Qt::Key_Escape));
    // Items whose forms are built: the shell's own and those of the master data and recipes.
    for (const char* own :
         {"N64Rendszeralapadatok1Click", "N671Bizonylatoktrlse1Click", "Databasedesktop1Click",
          "Cikktrzsfloatdecimal1Click", "Sug1Click", "Vge1Click", "gyfelek1Click",
          "Receptekkarbantartsa1Click", "N119Dolgozk1Click", "Receptekanyagtteleinekcserje1Click"})
        EXPECT_TRUE(Fooldal()->actionsFor(own).value(0)->isEnabled()) << own;

    // A button added to or taken from the declaration needs this number changed too.
    ASSERT_EQ(mainmenu::buttons().size(), 24u);
    for (const mainmenu::Button& b : mainmenu::buttons()) {
        QPushButton* button = Fooldal()->launchButton(b.name);
        ASSERT_TRUE(button) << b.name.toStdString();
        EXPECT_EQ(button->text(), mainmenu::shownCaption(b.caption));
        EXPECT_EQ(button->isEnabled(), registry::hasLauncher(b.handler)) << b.name.toStdString();
    }
    EXPECT_EQ(Fooldal()->Button4->text(), "Bevételezés (Alt+B)");
    EXPECT_TRUE(Fooldal()->btnreceptek->isEnabled());

    // A handler registered later enables its items at the next refresh.
    for (const QString& h : mainmenu::handlers()) {
        // Looks for a handler that has a menu item but no launcher yet; the first one found is
        // enough, hence the break below.
        if (registry::hasLauncher(h) || Fooldal()->actionsFor(h).isEmpty()) continue;
        EXPECT_FALSE(Fooldal()->actionsFor(h).value(0)->isEnabled());
        registry::addLauncher(h, [] {});
        Fooldal()->refreshLaunchers();
        EXPECT_TRUE(Fooldal()->actionsFor(h).value(0)->isEnabled());
        break;
    }
}

TEST_F(MainMenuTest, EveryKeyThatACaptionNamesRunsItsCommandAndNoKeyStandsForTwo) {
    // The items record what they would run instead of opening their forms.
    QStringList fired;
    for (const QString& h : mainmenu::handlers())
        for (QAction* a : Fooldal()->actionsFor(h)) {
            // A null slot drops whatever connects this signal to the window, so the press cannot
            // open a real form, which would wait for an answer.
            QObject::disconnect(a, &QAction::triggered, Fooldal(), nullptr);
            QObject::connect(a, &QAction::triggered, Fooldal(), [&fired, h] { fired << h; });
            // A disabled action emits no triggered signal, so the items without a launcher are
            // enabled as well.
            a->setEnabled(true);
        }
    Fooldal()->show();
    // Clears the record, sends one key press and returns the handlers it fired. Only the first
    // chord of the sequence is sent. The event is delivered before sendEvent() returns, so the
    // record is complete by then.
    auto press = [&](const QKeySequence& key) {
        fired.clear();
        QWidget* focus = QApplication::focusWidget();
        // Another window may hold the focus, or none at all; the key then goes to the main window
        // itself.
        QWidget* target = focus && focus->window() == Fooldal() ? focus : Fooldal();
        QKeyEvent e(QEvent::KeyPress, key[0].key(), key[0].keyboardModifiers());
        QApplication::sendEvent(target, &e);
        return fired;
    };

    // Keys the button captions name: "(CTRL+M)", "( CTRL+K)", "(CTRL-Y)", "(Alt+B)".
    const QRegularExpression named(QStringLiteral(R"(\(\s*(CTRL|ALT)\s*[+-]\s*(\w)\s*\))"),
                                   QRegularExpression::CaseInsensitiveOption);
    int namedKeys = 0;
    for (const mainmenu::Button& b : mainmenu::buttons()) {
        const QRegularExpressionMatch m = named.match(b.caption);
        if (!m.hasMatch()) continue;
        ++namedKeys;
        // The parts are joined with a plus whatever the caption uses: "(CTRL-Y)" gives "CTRL+Y".
        // The list must hold exactly one handler, so a key that fires twice fails as well.
        EXPECT_EQ(press(QKeySequence(m.captured(1) + '+' + m.captured(2))), QStringList{b.handler})
            << b.caption.toStdString();
    }
    // Without this count a pattern that matched no caption would let the loop pass unnoticed.
    EXPECT_EQ(namedKeys, 9);

    // Each menu shortcut runs its item; no key is taken twice on the window,
    // counting the mnemonics of the menu bar and of the buttons.
    QMap<QString, QString> bound;
    // Notes who holds a key and fails when it is already held. Keys are compared by their text
    // form, so a shortcut and a mnemonic that both mean Alt+B collide. An empty key is skipped, as
    // it occupies nothing.
    auto bind = [&](const QKeySequence& key, const QString& what) {
        if (key.isEmpty()) return;
        const QString k = key.toString();
        EXPECT_FALSE(bound.contains(k))
            << k.toStdString() << ": " << bound.value(k).toStdString() << " / " << what.toStdString();
        bound.insert(k, what);
    };
    // The lambda calls itself for the children, which needs a named std::function to capture by
    // reference.
    std::function<void(const std::vector<mainmenu::Item>&)> walk =
        [&](const std::vector<mainmenu::Item>& items) {
            for (const mainmenu::Item& i : items) {
                if (!i.shortcut.isEmpty()) {
                    EXPECT_EQ(press(mainmenu::shortcutKey(i)), QStringList{i.handler})
                        << i.caption.toStdString();
                    bind(mainmenu::shortcutKey(i), i.caption);
                }
                walk(i.children);
            }
        };
    walk(mainmenu::tree());
    for (QAction* a : Fooldal()->MainMenu1->actions())
        bind(mainmenu::mnemonicKey(a->text()), a->text());
    for (const mainmenu::Button& b : mainmenu::buttons())
        bind(mainmenu::mnemonicKey(Fooldal()->launchButton(b.name)->text()), b.caption);
    EXPECT_TRUE(bound.contains(QStringLiteral("Alt+T"))); // "&Tecnikai prg." keeps its mnemonic
}

class ProbeForm : public ui::Form {
  public:
    ProbeForm() { ++alive; }
    ~ProbeForm() override { --alive; }
    static inline int alive = 0;
};
const registry::FormRef<ProbeForm> probe{"probe"};
const registry::FormRef<ProbeForm> probeDetail{"probeDetail"};

TEST_F(MainMenuTest, AFailingLauncherFreesItsFormsRestoresTheTrailAndReenablesItsButton) {
    Fooldal()->muveletsor->setMessage("->");
    // Enabled by hand, so that both the disabling during the launch and the enabling after it can
    // be seen.
    Fooldal()->Button7->setEnabled(true);
    QString trailWhileOpen;
    // Starts as true, so the check below also fails if beforeShow never runs.
    bool buttonWhileOpen = true;
    const bool ok = ui::guarded([&] {
        launch::onDemand({.button = "Button7",
                          .trail = "Vásárlások->",
                          .beforeShow =
                              [&] {
                                  // Read while the launch is under way: "->" with "Vásárlások->"
                                  // appended gives "->Vásárlások->". The exception then leaves
                                  // before any form is shown.
                                  trailWhileOpen = Fooldal()->muveletsor->message();
                                  buttonWhileOpen = Fooldal()->Button7->isEnabled();
                                  throw std::runtime_error("a form's table cannot be opened");
                              }},
                         probe, probeDetail);
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(modal.saw("a form's table cannot be opened"));
    EXPECT_EQ(trailWhileOpen, "->Vásárlások->");
    // The trail from before the launch is kept in the session.
    EXPECT_EQ(session::current().mentettmuvelet, "->");
    EXPECT_FALSE(buttonWhileOpen);
    EXPECT_EQ(ProbeForm::alive, 0);
    EXPECT_EQ(probe(), nullptr);
    EXPECT_EQ(probeDetail(), nullptr);
    EXPECT_TRUE(Fooldal()->Button7->isEnabled());
    EXPECT_EQ(Fooldal()->muveletsor->message(), "->");

    // The normal road: the first form is shown modally, then both are freed.
    modal.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(&d, probe());
        EXPECT_TRUE(probeDetail());
        return int(QDialog::Accepted);
    });
    // Empty options will do: no button, trail or callback is needed. The scripted dialog's return
    // value comes back as the result.
    EXPECT_EQ(launch::onDemand({}, probe, probeDetail), int(QDialog::Accepted));
    EXPECT_EQ(ProbeForm::alive, 0);
}

struct PlainList { // a list frame: no QObject
    bool preview() { return ++shown > 0; }
    static inline int shown = 0;
};

class ReportForm : public QObject {
  public:
    bool preview() {
        // Looks during the preview itself, the only time the main window is expected to point at
        // this report.
        offered = Fooldal()->areport1 == this;
        return true;
    }
    static inline bool offered = false;
};

TEST_F(MainMenuTest, ReportPreviewSetsTheStatusOffersTheReportAndFreesIt) {
    // The callback still sees a count of 0, so it runs before preview() raises it to 1.
    EXPECT_TRUE(launch::reportPreview<PlainList>({.status = "Napi anyagkiadások nyomtatása"},
                                                 [](PlainList& l) { EXPECT_EQ(l.shown, 0); }));
    EXPECT_EQ(PlainList::shown, 1);
    EXPECT_EQ(Fooldal()->muveletsor->message(), "Napi anyagkiadások nyomtatása");
    EXPECT_TRUE(launch::reportPreview<ReportForm>({}));
    EXPECT_TRUE(ReportForm::offered);
    // The pointer must be cleared, since the report it named has been freed.
    EXPECT_EQ(Fooldal()->areport1, nullptr);
}

} // namespace
