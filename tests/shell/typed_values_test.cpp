// What a person types into the parameter dialogs and the settings form, and
// how the field is left (Tab, Enter, a click elsewhere, a click on OK): the
// caller gets exactly the values the dialog shows, and a value a field
// refuses gives way to the old one.
#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/evho.h"
#include "app/fregistracio.h"
#include "common/settings.h"
#include "data/schema.h"
#include "common/list_support.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Sends a key to whatever has the focus, so a Tab or Enter that moves the focus affects where the
// next key goes. The release still goes to the widget that got the press. A failed ASSERT returns
// from this helper only, not from the calling test.
void key(int k, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

void typeText(const QString& text) {
    // Qt's codes for digits and Latin letters follow the character codes: '7' becomes Key_0 + 7,
    // and 'o' becomes the code of 'O'. The text passed along keeps the original case.
    for (QChar c : text)
        key(c.isDigit() ? Qt::Key_0 + (c.unicode() - u'0') : c.toUpper().unicode(), QString(c));
}

// Into an edit as a person does: it takes the focus, the old text selected.
void typeInto(QLineEdit* edit, const QString& text, Qt::FocusReason reason = Qt::TabFocusReason) {
    // Selecting comes after the focus events have run, so that a handler for them cannot undo the
    // selection and the typed text replaces the old one.
    edit->setFocus(reason);
    QApplication::processEvents();
    edit->selectAll();
    typeText(text);
}

// A click on a button: the focus moves to it first, then it acts.
void clickOn(QAbstractButton* b) {
    // click() does not move the focus by itself. Without this step the field being edited would
    // not be left before the button acts.
    b->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    b->click();
    QApplication::processEvents();
}

// Qt gives keyboard focus only within the active window; without this, key() would find no focus
// widget.
void activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Ways of leaving a field. Ok means that nothing is done before the click on the OK button, so
// that click must also finish the edit.
enum class Leave { Tab, Enter, Mouse, Ok };

TEST(TypedDates, TheRangeDialogHandsOverTheDatesItShowsHoweverTheyWereLeft) {
    session::current().aktualisev = "2026";
    Tdatumtolig dialog;
    // The dialog is made known through the global holder, where chosenRange() finds it. It lives
    // on the stack, so the holder is cleared at the end of the test.
    datumtolig.set(&dialog);
    ScriptedModal modal;
    const struct {
        const char* name;
        Leave from, to;
    } cases[] = {
        {"Enter, then Tab onto the calendar, then OK", Leave::Enter, Leave::Tab},
        {"Tab after both", Leave::Tab, Leave::Tab},
        {"Enter after both", Leave::Enter, Leave::Enter},
        {"OK straight after typing", Leave::Mouse, Leave::Ok},
        {"a click into the other field", Leave::Mouse, Leave::Mouse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from dates other than the typed ones, so a result left over from the
        // previous case cannot pass.
        dialog.setRange("2026.12.13", "2026.12.20");
        QString shown;
        modal.dialogs.push_back([&](QDialog& d) {
            activate(&d);
            // Typed without separators: 20261120 has to appear as 2026.11.20.
            typeInto(dialog.Datumtol->lineEdit(), "20261120");
            if (c.from == Leave::Tab) key(Qt::Key_Tab);
            if (c.from == Leave::Enter) key(Qt::Key_Return);
            // Tab and Enter must both lead to the closing date. In the mouse cases the focus moves
            // only when typeInto() below sets it.
            if (c.from == Leave::Tab || c.from == Leave::Enter) {
                EXPECT_TRUE(dialog.Datumig->lineEdit()->hasFocus());
            }
            typeInto(dialog.Datumig->lineEdit(), "20261130",
                     c.from == Leave::Mouse ? Qt::MouseFocusReason : Qt::TabFocusReason);
            if (c.to == Leave::Tab) {
                key(Qt::Key_Tab);
                // The Tab out of "Záró" lands on the calendar.
                EXPECT_TRUE(dialog.MonthCalendar1->isAncestorOf(QApplication::focusWidget()));
            }
            if (c.to == Leave::Enter) key(Qt::Key_Return);
            if (c.to == Leave::Mouse) {
                dialog.Datumtol->lineEdit()->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
            }
            // Read before OK, because the returned range is to be compared with what was on the
            // screen at that moment.
            shown = dialog.Datumtol->text() + " - " + dialog.Datumig->text();
            clickOn(dialog.bitbtn1);
            return d.result();
        });
        // Opens the dialog, which runs the callback queued above; the range comes back after the
        // OK click.
        const auto range = lists::chosenRange();
        EXPECT_EQ(shown, "2026.11.20 - 2026.11.30");
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(range->from, QDate(2026, 11, 20));
        EXPECT_EQ(range->to, QDate(2026, 11, 30));
        EXPECT_EQ(dialog.Datumtol->date(), QDate(2026, 11, 20));
        EXPECT_EQ(dialog.Datumig->date(), QDate(2026, 11, 30));
    }
    // A day picked in the calendar is shown at once, and handed over as shown.
    modal.dialogs.push_back([&](QDialog& d) {
        dialog.MonthCalendar1->setFocus(Qt::TabFocusReason);
        // Picking a day sets a range that ends seven days later: 28 June gives 5 July, across the
        // end of the month.
        dialog.MonthCalendar1->setSelectedDate(QDate(2026, 6, 28));
        EXPECT_EQ(dialog.Datumtol->text() + " - " + dialog.Datumig->text(), "2026.06.28 - 2026.07.05");
        clickOn(dialog.bitbtn1);
        return d.result();
    });
    const auto picked = lists::chosenRange();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->to, QDate(2026, 7, 5));
    EXPECT_TRUE(modal.messages.empty());
    datumtolig.set(nullptr);
}

TEST(TypedDates, AYearIsFourDigitsNothingElse) {
    session::current().aktualisev = "2026";
    ScriptedModal modal;
    Tdatumtolig range;
    Tdatumtol day;
    range.show();
    day.show();
    // Each value fails differently: "+999" has four characters and would pass a plain number
    // conversion, "20190" is too long, "19" too short, and "2o26" contains a letter.
    for (const char* typed : {"+999", "20190", "19", "2o26"}) {
        SCOPED_TRACE(typed);
        modal.messages.clear();
        activate(&range);
        // The range dialog: leaving the year box keeps the range, says why, and shows the year again.
        range.setRange("2026.03.01", "2026.03.31");
        // Entering the box already widens the range from March to the whole year, which is why the
        // check below expects January to December.
        range.ev->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        range.ev->setEditText(QString::fromUtf8(typed));
        range.Datumtol->lineEdit()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(range.ev->currentText(), "2026");
        EXPECT_EQ(range.Datumtol->text() + " - " + range.Datumig->text(), "2026.01.01 - 2026.12.31")
            << "entering the box gave the whole year; the typed year changed nothing";
        // Exactly one message: leaving the box must not complain twice.
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_EQ(modal.messages[0].text,
                  QString::fromUtf8("'%1' nem érvényes év: az év négy számjegyű szám.")
                      .arg(QString::fromUtf8(typed)));

        // The day dialog: a month chosen after such a year still gives a date.
        activate(&day);
        day.dDatumtol->setDate(QDate(2026, 6, 2));
        day.ev->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        day.ev->setEditText(QString::fromUtf8(typed));
        // Moving on to the month box is what leaves the year box and brings the refusal.
        day.honapok->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The index counts from zero, so 2 is March; the handler is then called by hand, and the
        // date becomes the first of that month.
        day.honapok->setCurrentIndex(2);
        day.honapokChange();
        EXPECT_EQ(day.dDatumtol->text(), "2026.03.01");
        // The list was cleared at the start of the round, so this is one message from each dialog;
        // choosing the month added none.
        EXPECT_EQ(modal.messages.size(), 2u);
    }
}

TEST(TypedDates, TheExaminedMonthIsTheOneTheBoxesShow) {
    ScriptedModal modal;
    Tevho d;
    // Set before the dialog opens and different from the later choice in both year and month, so
    // an unchanged session would be noticed.
    session::current().akthonap = "2019.05";
    modal.dialogs.push_back([&](QDialog&) {
        // Changed without the boxes' own events (the keys of a closed box), then OK.
        d.sev->setCurrentIndex(d.sev->findText("2018"));
        // Index 10 is November. OK has to read the boxes themselves, since no change handler was
        // called for them.
        d.sho->setCurrentIndex(10);
        clickOn(d.bitbtn1);
        return int(QDialog::Accepted);
    });
    d.showModal();
    EXPECT_EQ(session::current().akthonap, "2018.11");
}

class SettingsFields : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        // The default rows must exist before the UPDATE, which would otherwise change nothing. The
        // closed day, 30 November, matches the open month 2026.12.
        schema::insertDefaultRows(*conn, QDate(2026, 12, 13));
        conn->exec("UPDATE `system` SET AKTEV = '2026', AKTHO = '12', LEZARTHO = '2026-11-30'");
        session::current().jelszokell = false;
        session::current().hangkell = false;
    }
    QString stored(const char* column) {
        return conn->scalar(QStringLiteral("SELECT %1 FROM `system`").arg(QLatin1String(column))).toString();
    }
    ScriptedModal modal;
};

TEST_F(SettingsFields, ARefusedValueGivesWayToTheOldOne) {
    // The columns aktev and aktho hold what must be stored afterwards, and a null message marks an
    // accepted value. The database is set up once for the whole table, so the accepted month
    // stands last: it changes the row that the earlier cases expect untouched.
    const struct {
        const char* name;
        const char* field;
        const char* typed;
        const char* aktev;
        const char* aktho;
        const char* message;
    } cases[] = {
        {"month 13", "AKTHO", "13", "2026", "12", "'2026.13.01' nem érvényes dátum."},
        {"month 0", "AKTHO", "0", "2026", "12", "nem érvényes dátum"},
        {"two-digit year", "AKTEV", "19", "2026", "12", "'19' nem érvényes év"},
        {"signed year", "AKTEV", "+999", "2026", "12", "nem érvényes év"},
        {"a good month, one digit", "AKTHO", "3", "2026", "03", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modal.messages.clear();
        // A new form for each case, so it reads the stored values again instead of keeping the
        // previous edits.
        TFregistracio form;
        modal.dialogs.push_back([&](QDialog& d) {
            activate(&d);
            // The edit has to be on the visible page, as a hidden widget cannot take the keyboard
            // focus.
            form.PageControl1->setCurrentIndex(4);
            // The casts bring both edits to their common base, which the conditional expression
            // needs to have one type.
            QLineEdit* edit = QString(c.field) == "AKTHO" ? static_cast<QLineEdit*>(form.ed_aktho)
                                                          : static_cast<QLineEdit*>(form.ed_aktev);
            typeInto(edit, QString::fromUtf8(c.typed));
            key(Qt::Key_Tab);
            // Checked before the form closes: a refused "13" turns back into "12", and an accepted
            // "3" is filled up to "03".
            EXPECT_EQ(edit->text(), QString(c.field) == "AKTHO" ? c.aktho : c.aktev) << "shown again";
            clickOn(form.Btn_kilepes);
            return d.result();
        });
        form.showModal();
        EXPECT_EQ(stored("AKTEV"), c.aktev);
        EXPECT_EQ(stored("AKTHO"), c.aktho);
        if (c.message) {
            EXPECT_TRUE(modal.saw(QString::fromUtf8(c.message))) << modal.texts().join('\n').toStdString();
        } else {
            // The accepted month also moves the closed day: 2026.03 gives 28 February.
            EXPECT_EQ(stored("LEZARTHO"), "2026-02-28");
        }
    }
}

} // namespace
