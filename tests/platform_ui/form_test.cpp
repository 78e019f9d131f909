// The form life cycle as forms rely on it: activation after every modal
// child, close refusal, key preview, shortcuts before children, Enter walk.
#include "platform/ui/form.h"
#include "platform/ui/sessionend.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Each life-cycle hook writes the form's name and the event into a log that several forms can
// share, so the order of events between an owner and its child can be read from one list.
class LogForm : public ui::Form {
  public:
    // The log is only pointed to, so it must outlive the form. The tests declare it first for this
    // reason.
    explicit LogForm(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}
    CloseAction closeAction = CloseAction::Hide;
    bool throwOnCreate = false;
    QList<int> previewed; // keys formKeyDown consumed
    bool previewEscape = false;

  protected:
    void formCreate() override {
        add("create");
        // The throw sits between two log entries, so a missing "create done" proves that the rest
        // of the hook did not run.
        if (throwOnCreate) throw std::runtime_error("Hibás tábla");
        add("create done");
    }
    void formShow() override { add("show"); }
    void formActivate() override { add("activate"); }
    void formDeactivate() override { add("deactivate"); }
    void formClose(CloseAction& action) override {
        add("close");
        // The hook answers through its parameter: None keeps the form open, Hide lets it close.
        action = closeAction;
    }
    void formHide() override { add("hide"); }
    bool formKeyDown(QKeyEvent& e) override {
        if (previewEscape && e.key() == Qt::Key_Escape) {
            previewed << e.key();
            // The form is closed from inside its own key handling. Returning true then consumes
            // the key, so it goes no further.
            done(QDialog::Rejected);
            return true;
        }
        return false;
    }

  private:
    void add(const char* what) { *m_log << m_name + QLatin1Char(' ') + QLatin1String(what); }
    QString m_name;
    QStringList* m_log;
};

// The key is sent straight to the target, whether or not it has the focus, and has been handled
// when this returns. Tests that follow the focus must therefore name the right target for each
// key.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &e);
}

} // namespace

TEST(Form, OwnerIsActivatedAgainAfterEachModalChild) {
    ScriptedModal modal;
    QStringList log;
    LogForm owner(QStringLiteral("owner"), &log);
    owner.runCreate();
    owner.show();
    QApplication::processEvents();
    // The rounds below expect the owner to lose the activation and get it back, which means
    // nothing unless it has it now.
    ASSERT_TRUE(owner.isActiveForm());

    LogForm child(QStringLiteral("child"), &log);
    child.runCreate();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The log starts empty in each round, so both are held to the same list. The second round
        // shows that the same child can be opened again.
        log.clear();
        modal.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
        EXPECT_EQ(child.showModal(), QDialog::Accepted);
        // The child is shown before the owner loses the activation, and it is closed, deactivated
        // and hidden before the owner is activated again. An owner that refreshes its data on
        // activation thus finds the child already gone.
        EXPECT_EQ(log, QStringList({"child show", "owner deactivate", "child activate", "child close",
                                    "child deactivate", "child hide", "owner activate"}));
        EXPECT_TRUE(owner.isActiveForm());
    }

    // A plain dialog opened by the form re-activates it as well.
    log.clear();
    QDialog plain;
    ui::Form::runModal(plain);
    // The plain dialog has no hooks that write to the log, so only the owner's two events are
    // counted, each exactly once.
    EXPECT_EQ(log.count(QStringLiteral("owner activate")), 1);
    EXPECT_EQ(log.count(QStringLiteral("owner deactivate")), 1);
    owner.hide();
}

TEST(Form, CloseCanBeRefusedAndCreateErrorsAreShown) {
    ScriptedModal modal;
    QStringList log;
    LogForm form(QStringLiteral("f"), &log);
    form.throwOnCreate = true;
    // The exception does not leave runCreate: it is shown as a message and turned into a false
    // result.
    EXPECT_FALSE(form.runCreate());
    EXPECT_TRUE(modal.saw(QStringLiteral("Hibás tábla")));
    EXPECT_FALSE(log.contains(QStringLiteral("f create done")));

    form.show();
    QApplication::processEvents();
    // With None the form must survive done(), even though a result was given. The same call with
    // Hide then closes it and keeps the result.
    form.closeAction = ui::Form::CloseAction::None;
    form.done(QDialog::Accepted);
    EXPECT_TRUE(form.isVisible());
    form.closeAction = ui::Form::CloseAction::Hide;
    form.done(QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.modalResult(), QDialog::Accepted);
}

// A form that asks before it drops a typed cell: what the window manager's
// close (close()) asks, its own buttons (done()) do not.
class CellForm : public ui::Form {
  public:
    CellForm() : grid(new QTableWidget(1, 1, this)) {
        new QVBoxLayout(this);
        layout()->addWidget(grid);
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("13,7")));
    }
    QTableWidget* grid;
    QStringList seen; // the cell's text at each question

  protected:
    bool formCloseQuery() override {
        // The text is noted before the decision, so the list tells both how often the form was
        // asked and what the cell held at that moment.
        seen << grid->item(0, 0)->text();
        // An unchanged "13,7" allows the close without a message, as the right side is then not
        // evaluated. Any other text asks, with No as the default.
        return grid->item(0, 0)->text() == QLatin1String("13,7") ||
               ui::askYesNoDefaultNo(QStringLiteral("Elveti a módosításokat?"));
    }
};

TEST(Form, TheWindowManagersCloseAsksWhatTheFormAsksWithTheCellEditorsValue) {
    ScriptedModal modal;
    CellForm form;
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    // The value still in the cell's editor counts as typed.
    form.grid->setFocus();
    form.grid->setCurrentCell(0, 0);
    form.grid->editItem(form.grid->item(0, 0));
    // Opening the cell's editor gives it the focus, so the focus widget is the way to reach it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The text is now only in the editor and the item still holds "13,7". If the close asked
    // before taking the editor's value, the form would see no change and close without a question.
    editor->setText(QStringLiteral("14"));
    // The answer is queued before the close, because the question is asked and answered inside
    // that call.
    modal.answer(QMessageBox::No);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.seen, QStringList{QStringLiteral("14")});
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
    // The refused close keeps the typed value in the cell; only the closing was called off.
    EXPECT_EQ(form.grid->item(0, 0)->text(), "14");

    modal.answer(QMessageBox::Yes);
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    // A close from the window manager counts as Rejected, even though the question was answered
    // with Yes.
    EXPECT_EQ(form.result(), QDialog::Rejected);

    // The form's own way out, and the ending session, close without the question.
    for (bool sessionEnds : {false, true}) {
        SCOPED_TRACE(sessionEnds ? "session end" : "done()");
        // The cell still holds "14", so a question would be asked here if the form were queried.
        // The empty lists below prove that it was not.
        form.show();
        modal.messages.clear();
        form.seen.clear();
        if (sessionEnds) {
            ui::SessionEnd::request();
            EXPECT_TRUE(form.close());
            // The request is a state outside the form, so it is taken back at once; otherwise
            // later closes would also skip their question.
            ui::SessionEnd::reset();
        } else {
            form.done(QDialog::Rejected);
        }
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(form.seen.isEmpty());
        EXPECT_TRUE(modal.messages.empty());
    }
}

TEST(Form, KeysReachTheFormBeforeTheFocusedControl) {
    ScriptedModal modal;
    QStringList log;
    LogForm form(QStringLiteral("f"), &log);
    auto* edit1 = new QLineEdit(&form);
    auto* edit2 = new QLineEdit(&form);
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    auto* box = new QVBoxLayout(&form);
    box->addWidget(edit1);
    box->addWidget(edit2);
    box->addWidget(ok);
    form.setModalResult(ok, QDialog::Accepted);
    form.setEnterMovesFocus(true);
    int inserts = 0;
    form.addShortcut(QKeySequence(Qt::Key_Insert), [&] { ++inserts; });

    // Without key preview Esc does nothing: there is no cancel button.
    modal.dialogs.push_back([&](QDialog&) {
        // This runs while the form is open as a modal dialog. Return moves the focus from the
        // first edit to the second, Enter moves it on to the button, and Return there closes the
        // form with Accepted.
        edit1->setFocus();
        pressKey(edit1, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        pressKey(edit1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), edit2);
        // The keypad's Enter has a key code of its own, different from Return, so the walk has to
        // know both.
        pressKey(edit2, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(QApplication::focusWidget(), ok);
        pressKey(ok, Qt::Key_Return); // Enter on a button presses it
        EXPECT_FALSE(form.isVisible());
        // The form has already closed itself by now, so the script passes on the result it reached
        // instead of choosing one.
        return form.result();
    });
    EXPECT_EQ(form.showModal(), QDialog::Accepted);

    // From here formKeyDown is asked first. Esc, which did nothing in the first run, now closes
    // the form through the hook.
    form.setKeyPreview(true);
    form.previewEscape = true;
    modal.dialogs.push_back([&](QDialog&) {
        edit1->setFocus();
        edit1->setText(QStringLiteral("abc"));
        pressKey(edit1, Qt::Key_Insert); // a form shortcut wins over the edit
        EXPECT_EQ(inserts, 1);
        EXPECT_EQ(edit1->text(), QStringLiteral("abc"));
        pressKey(edit1, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        return form.result();
    });
    EXPECT_EQ(form.showModal(), QDialog::Rejected);
    // Insert is missing from the list because the hook records only the Esc it consumes; the
    // shortcut's own counter covers Insert.
    EXPECT_EQ(form.previewed, QList<int>{Qt::Key_Escape});
}

// What was typed into an edit and left there counts before the form acts:
// a button that takes no focus (a navigator's ✔), a button's accelerator,
// a form shortcut, the accept and the window manager's close first take the
// edit's text, as leaving it would. Esc does not: it drops what it drops.
class TypingForm : public ui::Form {
  public:
    TypingForm() : edit(new QLineEdit(this)), tool(new QToolButton(this)), store(new QPushButton(this)) {
        auto* box = new QVBoxLayout(this);
        box->addWidget(edit);
        box->addWidget(tool);
        box->addWidget(store);
        // A click on this button leaves the focus in the edit, so no focus change makes the edit
        // finish. The form itself has to see to it that the text is taken.
        tool->setFocusPolicy(Qt::NoFocus);
        store->setText(QStringLiteral("&Rögzít"));
        // Taking the text and every action write to the same log, so the order of the entries
        // shows which came first.
        connect(edit, &QLineEdit::editingFinished, this,
                [this] { log << QStringLiteral("took ") + edit->text(); });
        connect(tool, &QToolButton::clicked, this, [this] { log << QStringLiteral("tool"); });
        connect(store, &QPushButton::clicked, this, [this] { log << QStringLiteral("store"); });
        addShortcut(QKeySequence(Qt::Key_F2), [this] { log << QStringLiteral("F2"); });
        addShortcut(QKeySequence(Qt::Key_Escape), [this] { log << QStringLiteral("Esc"); });
    }
    QLineEdit* edit;
    QToolButton* tool;
    QPushButton* store;
    QStringList log;

  protected:
    void formClose(CloseAction&) override { log << QStringLiteral("close"); }
};

TEST(Form, WhatWasTypedCountsBeforeTheFormActsButEsc) {
    ScriptedModal modal;
    const struct {
        const char* what;
        std::function<void(TypingForm&)> act;
        const char* acted; // what the form logs for the act
        bool takes;        // the typed text was taken before it
    } cases[] = {
        {"a tool button",
         [](TypingForm& f) {
             const QPoint at = f.tool->rect().center();
             // A click needs both events. The held buttons differ between them: the left button is
             // down at the press and none is down at the release.
             for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                 QMouseEvent e(t, at, f.tool->mapToGlobal(at), Qt::LeftButton,
                               t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                 QApplication::sendEvent(f.tool, &e);
             }
         },
         "tool", true},
        {"a button's accelerator",
         [](TypingForm& f) {
             // The accelerator's event reaches the button; the click it brings follows here.
             QShortcutEvent e(QKeySequence(Qt::ALT | Qt::Key_R), 0);
             QApplication::sendEvent(f.store, &e);
             f.store->click();
         },
         "store", true},
        {"a form shortcut", [](TypingForm& f) { pressKey(f.edit, Qt::Key_F2); }, "F2", true},
        {"Esc", [](TypingForm& f) { pressKey(f.edit, Qt::Key_Escape); }, "Esc", false},
        {"the accept", [](TypingForm& f) { f.done(QDialog::Accepted); }, "close", true},
        {"the window manager's close", [](TypingForm& f) { f.close(); }, "close", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh form, so neither the typed text nor the log carries over.
        TypingForm form;
        form.show();
        form.activateWindow();
        QApplication::processEvents();
        form.edit->setFocus();
        for (const QChar ch : QStringLiteral("abc"))
            pressKey(form.edit, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        // Typing alone must log nothing, or an entry found later could not be put down to the act.
        ASSERT_TRUE(form.log.isEmpty());
        c.act(form);
        ASSERT_FALSE(form.log.isEmpty());
        const QStringList expected =
            c.takes ? QStringList{QStringLiteral("took abc"), QString::fromLatin1(c.acted)}
                    : QStringList{QString::fromLatin1(c.acted)};
        // Only the start of the log is compared. For the accept it must be "took abc", "close";
        // for Esc the first entry must be "Esc" itself, with no text taken before it.
        EXPECT_EQ(form.log.mid(0, expected.size()), expected);
        if (c.takes) {
            // The text must be taken exactly once over the whole log, so an edit that finishes
            // again as the form closes would fail here.
            EXPECT_EQ(form.log.count(QStringLiteral("took abc")), 1) << form.log.join('|').toStdString();
        }
    }
}
