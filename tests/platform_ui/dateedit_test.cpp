// Typed dates in a form: a wrong or half-typed date is reported, keeps the
// focus and is never posted; an emptied edit stays empty only where allowed.
#include "platform/db/memtable.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/form.h"
#include "platform/ui/guarded.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Delivers a key press straight to the widget, without a release. Control keys such as Tab pass a
// key and no text; typed characters pass key 0 and their text.
void press(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

// A partner-like form: a name, a bound date, OK posts and closes.
class DateForm : public ui::Form {
  public:
    explicit DateForm(db::DataSet* t) : m_t(t) {
        name = new ui::DBEdit(t, "NEV", this);
        date = new ui::DBDateEdit(this);
        date->bind(t, "DATUM");
        // Qt's tab order follows the order of creation, so Tab from the date lands here. The
        // accepted rows check for that.
        next = new QLineEdit(this);
        ok = new QPushButton("OK", this);
        auto* box = new QVBoxLayout(this);
        box->addWidget(name);
        box->addWidget(date);
        box->addWidget(next);
        box->addWidget(ok);
        // Return in a field would normally press this button, which is what gives the Enter check
        // below its point.
        setDefaultButton(ok);
        connect(ok, &QPushButton::clicked, this, [this] {
            ui::guarded([this] {
                // Post before closing: when the post throws, done() is skipped and the form stays
                // open with the typed text. guarded() keeps the exception from leaving the slot,
                // which Qt does not support.
                m_t->post();
                done(Accepted);
            });
        });
    }
    ui::DBEdit* name;
    ui::DBDateEdit* date;
    QLineEdit* next;
    QPushButton* ok;

  private:
    // Borrowed, not owned. The tests declare the table before the form, so it outlives the form.
    db::DataSet* m_t;
};

TEST(DateEditInForm, TypedTextsGiveTheDateOrAMessageAndNothingIsPosted) {
    const struct {
        const char* typed; // "" = the edit is emptied
        bool emptyAllowed;
        // The refused rows expect 2019.06.02, the date posted before the form opens, which shows
        // the wrong text never reached the table.
        QDate stored;        // null: NULL stored
        const char* message; // nullptr: accepted
    } cases[] = {
        {"20210315", true, QDate(2021, 3, 15), nullptr},
        {"20260230", true, QDate(2019, 6, 2), "'2026.02.30' nem érvényes dátum."},
        {"202602", true, QDate(2019, 6, 2), "'2026.02' nem érvényes dátum."},
        {"2026", true, QDate(2019, 6, 2), "'2026' nem érvényes dátum."},
        {"", true, QDate(), nullptr},
        {"", false, QDate(2019, 6, 2), "A dátumot meg kell adni."},
        {"20211231", false, QDate(2021, 12, 31), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.emptyAllowed ? " (may be empty)" : " (required)"));
        db::MemTable t;
        t.addField("NEV", db::FieldType::String, 10);
        t.addField("DATUM", db::FieldType::Date);
        t.open();
        t.append();
        t.field("NEV").setValue("Partner");
        t.field("DATUM").setValue(QDate(2019, 6, 2));
        t.post();
        ScriptedModal modal;
        DateForm form(&t);
        form.date->setEmptyAllowed(c.emptyAllowed);
        // Runs inside showModal() below, while the form is visible, and hands back the form's
        // result.
        modal.dialogs.push_back([&](QDialog&) {
            QLineEdit* line = form.date->lineEdit();
            // Another field is typed first, so the row is in edit state.
            form.name->setFocus();
            // At position 0 the X goes in front, so an accepted row stores "XPartner", which at
            // eight characters fits the field's ten.
            form.name->setCursorPosition(0);
            press(form.name, 0, "X");
            line->setFocus();
            line->selectAll();
            // An emptied edit needs a key of its own, since the typing loop below does nothing for
            // "".
            if (*c.typed == 0) press(line, Qt::Key_Delete);
            for (const char* p = c.typed; *p; ++p)
                press(line, 0, QString(QChar(*p)));
            press(line, Qt::Key_Tab);
            // Lets a check queued by the leaving of the edit run before the messages and the focus
            // are looked at.
            QApplication::processEvents();
            if (!c.message) {
                EXPECT_TRUE(modal.messages.empty());
                EXPECT_EQ(QApplication::focusWidget(), form.next);
                form.ok->click();
                EXPECT_FALSE(form.isVisible());
                return form.result();
            }
            // Told once, the focus back in the edit, the text kept for mending.
            EXPECT_EQ(modal.texts(), QStringList{c.message});
            EXPECT_EQ(QApplication::focusWidget(), line);
            EXPECT_TRUE(modal.messages.front().icon == ui::MsgIcon::Error);
            // Enter neither accepts the form nor moves on.
            press(line, Qt::Key_Return);
            EXPECT_EQ(modal.messages.size(), 2u);
            EXPECT_TRUE(form.isVisible());
            // OK: the post is refused, the form stays, the focus comes back.
            form.name->setFocus();
            form.ok->click();
            // One message each for Tab, Return and OK. Moving the focus to the name first shows
            // that OK brings it back to the date by itself.
            EXPECT_EQ(modal.messages.size(), 3u);
            EXPECT_EQ(modal.messages.back().text, c.message);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(t.state(), db::DataSetState::Edit);
            EXPECT_EQ(QApplication::focusWidget(), line);
            // The refusal holds for a direct post() as well, not just for the form's button.
            EXPECT_THROW(t.post(), db::DbError);
            // Rejecting closes the form in spite of the wrong date. The cancel() after it drops
            // the row's pending edit, the X in the name included, so the name reads "Partner"
            // again below.
            form.done(QDialog::Rejected);
            t.cancel();
            return form.result();
        });
        const int result = form.showModal();
        EXPECT_EQ(result, c.message ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(t.state(), db::DataSetState::Browse);
        EXPECT_EQ(t.field("DATUM").isNull(), c.stored.isNull());
        if (!c.stored.isNull()) {
            EXPECT_EQ(t.field("DATUM").asDate(), c.stored);
        }
        EXPECT_EQ(t.field("NEV").asString(), QString(c.message ? "Partner" : "XPartner"));
    }
}

// A plain date edit of a parameter dialog: accepting the dialog takes what it holds.
TEST(DateEditInForm, AcceptingAFormWithAWrongDateKeepsItOpen) {
    ScriptedModal modal;
    ui::Form form;
    auto* from = new ui::DateEdit(&form);
    auto* ok = new QPushButton("OK", &form);
    auto* box = new QVBoxLayout(&form);
    box->addWidget(from);
    box->addWidget(ok);
    // OK only accepts here, with no post that could refuse the date, so the form itself has to
    // hold the dialog open.
    form.setModalResult(ok, QDialog::Accepted);
    from->setDate(QDate(2019, 1, 1));
    modal.dialogs.push_back([&](QDialog&) {
        from->lineEdit()->setFocus();
        // Set on the inner line edit, which keeps a wrong text as typed; DateEdit::setText() would
        // blank it and leave nothing to refuse. 2019 is no leap year, so the 29th does not exist
        // while the 28th below does.
        from->lineEdit()->setText("2019.02.29");
        ok->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(modal.texts(), QStringList{"'2019.02.29' nem érvényes dátum."});
        from->lineEdit()->setText("2019.02.28");
        ok->click();
        EXPECT_FALSE(form.isVisible());
        return form.result();
    });
    EXPECT_EQ(form.showModal(), QDialog::Accepted);
    EXPECT_EQ(from->date(), QDate(2019, 2, 28));
}

// A message box runs the event loop under it: what was queued before it comes meanwhile.
class LoopingModal : public ScriptedModal {
  public:
    // The events run before the request goes to the base class, so a queued check that spoke up a
    // second time would add a text of its own and break the single-message comparison below.
    int message(const ui::MessageRequest& request) override {
        QApplication::processEvents();
        return ScriptedModal::message(request);
    }
};

// A wrong date left in a bound edit is never dropped without a word: a way
// out names it once and keeps the form, or its question covers it.
TEST(DateEditInForm, AWrongDateLeftInItsEditIsNamedOnceOrAskedAboutOnEveryWayOut) {
    const QString named = QStringLiteral("'2026.13.45' nem érvényes dátum.");
    const struct {
        const char* way;
        // May be empty, so it is tested before the call. It runs before the form is shown.
        std::function<void(DateForm&)> prepare;
        std::function<bool(DateForm&)> leave; // true: the form went
        QString said;
    } cases[] = {
        {"the window manager's close", {}, [](DateForm& f) { return f.close(); }, named},
        {"the close of a form that stores on the way out",
         [](DateForm& f) { f.setTypedOnClose(ui::Form::TypedOnClose::Store); },
         [](DateForm& f) { return f.close(); }, named},
        {"the close with a name typed too: its question",
         [](DateForm& f) {
             f.name->setFocus();
             // A changed name gives the close something to ask about. That one question then
             // stands for the wrong date too, which is not named separately.
             press(f.name, 0, "X");
         },
         [](DateForm& f) { return f.close(); }, QStringLiteral("Elveti az adatok módosításait?")},
        {"an accept clicked while the check of the leaving waits",
         [](DateForm& f) {
             // Cuts every connection from the button to the form, so the click no longer posts. It
             // comes before setModalResult() so that nothing set up there is cut with it.
             QObject::disconnect(f.ok, nullptr, &f, nullptr);
             f.setModalResult(f.ok, QDialog::Accepted);
         },
         [](DateForm& f) {
             // click() does not move the focus as a real mouse click does. Taking it by hand makes
             // the date edit lose it, and the accept follows with no event loop run in between,
             // while the check is still pending.
             f.ok->setFocus(Qt::MouseFocusReason); // the click takes the focus first
             f.ok->click();
             return !f.isVisible();
         },
         named},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        db::MemTable t;
        t.addField("NEV", db::FieldType::String, 10);
        t.addField("DATUM", db::FieldType::Date);
        t.open();
        t.append();
        t.field("NEV").setValue("Partner");
        t.field("DATUM").setValue(QDate(2026, 12, 1));
        t.post();
        LoopingModal modal;
        DateForm form(&t);
        if (c.prepare) c.prepare(form);
        form.show();
        form.activateWindow();
        QApplication::processEvents();
        // Focus changes only take effect in the active window, so without this the focus checks
        // below would mean nothing.
        ASSERT_TRUE(form.isActiveWindow());
        QLineEdit* line = form.date->lineEdit();
        line->setFocus();
        line->selectAll();
        for (const QChar ch : QStringLiteral("20261345"))
            press(line, 0, QString(ch));
        ASSERT_EQ(line->text(), QStringLiteral("2026.13.45"));
        // Drops whatever was said up to here, so that only the messages of the way out are
        // counted.
        modal.messages.clear();
        // Answers the question about dropping the changes: No keeps the form open, as the other
        // ways out must do without asking.
        modal.answer(QMessageBox::No);
        EXPECT_FALSE(c.leave(form));
        // Gives a late check its chance to speak, so the single text expected next really is the
        // only one.
        QApplication::processEvents();
        EXPECT_EQ(modal.texts(), QStringList{c.said});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(line->text(), QStringLiteral("2026.13.45"));
        // Where the question was asked instead, the focus is left unchecked.
        if (c.said == named) {
            EXPECT_EQ(QApplication::focusWidget(), line);
        }
        EXPECT_EQ(t.field("DATUM").asDate(), QDate(2026, 12, 1));
        form.done(QDialog::Rejected);
        t.cancel();
    }
}

} // namespace
