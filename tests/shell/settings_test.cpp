/*
 * Checks the settings rules as plain functions, then drives the settings form against a test
 * database. For the form, a test queues a callback in ScriptedModal, and showing the form runs
 * that callback while it is open; afterwards the test reads the `system` row, the session and the
 * recorded messages. The callback must be queued before the form is shown, because showing it
 * blocks until the callback returns. The last two tests open the form through the launcher with a
 * main window present, to see whether the program ends or goes on.
 */
#include "app/fooldal.h"
#include "app/fregistracio.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "common/settingsrules.h"
#include "components/tcolor.h"
#include "data/schema.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>

namespace {

using settingsrules::PasswordChange;

// The wrong old password differs from the stored one only in the case of its last letter, so the
// comparison must be case-sensitive. Eight characters pass and nine fail, which fixes the limit
// from both sides.
TEST(SettingsRules, PasswordChangeNeedsTheStoredPasswordTwoEqualEntriesAndTheColumnWidth) {
    const struct {
        const char* name;
        const char* old;
        const char* new1;
        const char* new2;
        PasswordChange expected;
    } cases[] = {
        {"first change from the initial password", "qorvemta", "titok", "titok", PasswordChange::Accepted},
        {"wrong old password", "qorvemtA", "titok", "titok", PasswordChange::WrongOld},
        {"entries differ", "qorvemta", "titok", "titko", PasswordChange::Mismatch},
        {"nine characters", "qorvemta", "123456789", "123456789", PasswordChange::TooLong},
        {"eight characters", "qorvemta", "12345678", "12345678", PasswordChange::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settingsrules::checkPasswordChange("qorvemta", c.old, c.new1, c.new2), c.expected);
    }
    // The prefix is the last two digits of the year.
    EXPECT_EQ(settingsrules::bizeloszam("2019"), "19");
}

TEST(SettingsRules, EachColourButtonWritesItsOwnColumn) {
    // Sets drop repeats, so two buttons sharing a column, or the same text or background place in
    // a row, would make a count fall below 16.
    QSet<QString> buttons, columns, places;
    for (const auto& b : settingsrules::colourButtons()) {
        buttons << b.button;
        columns << b.column;
        places << QString::fromUtf8(b.row) + (b.text ? "/text" : "/background");
    }
    EXPECT_EQ(buttons.size(), 16);
    EXPECT_EQ(columns.size(), 16);
    EXPECT_EQ(places.size(), 16);
}

class SettingsFormTest : public SchemaTest {
  protected:
    // The base SetUp comes first because it provides the connection. The session outlives a single
    // form, so the two flags are set here to give each test the same start.
    void SetUp() override {
        SchemaTest::SetUp();
        schema::insertDefaultRows(*conn, QDate(2019, 6, 2));
        conn->exec("UPDATE `system` SET BANK = '11111111-22222222', AKTEV = '2019', AKTHO = '06'");
        session::current().jelszokell = false;
        session::current().hangkell = false;
    }
    // The column name is put into the SQL text because an identifier cannot be a bound value.
    QVariant system(const char* column) {
        return conn->scalar(QStringLiteral("SELECT %1 FROM `system`").arg(QLatin1String(column)));
    }
    // Shows the form modally and runs the steps while it is open; closes it by "Kilépés".
    void run(const std::function<void(TFregistracio&)>& steps) {
        TFregistracio form;
        modal.dialogs.push_back([&](QDialog&) {
            steps(form);
            // Leaving by the button inside the callback makes the form save and say farewell while
            // it is still open.
            form.Btn_kilepes->click();
            return int(QDialog::Accepted);
        });
        form.showModal();
    }
    ScriptedModal modal;
};

TEST_F(SettingsFormTest, BaseDataDeriveTheClosedDayAndPrefixAndAreSavedOnClose) {
    // With the row deleted, opening the form has to create it again.
    conn->exec("DELETE FROM system_plus");
    run([&](TFregistracio& f) {
        EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM system_plus").toInt(),
                  1); // made before anything is shown
        // The field is set directly and the exit handler called by hand, as leaving the edit would
        // do; the derived values are computed in those handlers.
        f.Table1->field("AKTEV").setAsString("2020");
        f.ed_aktevExit();
        f.Table1->field("AKTHO").setAsString("03");
        f.ed_akthoExit();
        // The closed day is the last day before the open month: 2020.03 gives 29 February, as 2020
        // is a leap year.
        EXPECT_EQ(f.Table1->field("LEZARTHO").asDate(), QDate(2020, 2, 29));
        f.Table1->field("AKTHO").setAsString("13"); // no date: the closed day keeps its value
        f.ed_akthoExit();
        // January takes the closed day back across the year: 2020.01 gives 2019-12-31, checked
        // after the form has closed.
        f.Table1->field("AKTHO").setAsString("01");
        f.ed_akthoExit();
        f.Table1->field("TULAJDONOS").setAsString("Napsugár Óvoda");
        f.Table1->field("VAROS").setAsString("Pécs");
        f.ed_nevfolytatas->insert("Konyha"); // as typed
    });
    EXPECT_EQ(system("LEZARTHO").toDate(), QDate(2019, 12, 31));
    EXPECT_EQ(system("BIZELOSZAM").toString(), "20");
    EXPECT_EQ(system("BANK").toString(), "11111111-22222222"); // "( név folytatása )" has its own column
    EXPECT_EQ(system("TULAJDONOS2").toString(), "Konyha");
    // Closing also refreshes the session, so the rest of the program sees the new owner without a
    // restart.
    EXPECT_EQ(session::current().tulajnev, QString::fromUtf8("Napsugár Óvoda"));
    EXPECT_EQ(session::current().tulajvaros, QString::fromUtf8("Pécs"));
    EXPECT_TRUE(modal.saw("nem érvényes dátum"));
    EXPECT_EQ(modal.texts().count(QString::fromUtf8("Köszönjük hogy használja a programot.")), 1);
}

// What the fields show while the farewell message is up.
class FieldsAtFarewell : public ScriptedModal {
  public:
    QLineEdit* field = nullptr;
    QString shown;
    // The field is read before the base class answers the message, that is, while the form is
    // still waiting for the reply.
    int message(const ui::MessageRequest& request) override {
        if (request.text.startsWith(QString::fromUtf8("Köszönjük")) && field) shown = field->text();
        return ScriptedModal::message(request);
    }
};

TEST_F(SettingsFormTest, FieldsKeepTheirValuesWhileTheFarewellShows) {
    conn->exec("UPDATE `system` SET TULAJDONOS = 'Napsugár Óvoda'");
    FieldsAtFarewell farewell;
    TFregistracio form;
    farewell.field = form.ed_tulajdonos;
    // Queued in this handler and not in the fixture's, since this one has to receive the farewell
    // as well.
    farewell.dialogs.push_back([&](QDialog&) {
        form.Btn_kilepes->click();
        return int(QDialog::Accepted);
    });
    form.showModal();
    // A form that let go of its data before the message would show an emptied field here.
    EXPECT_EQ(farewell.shown, QString::fromUtf8("Napsugár Óvoda"));
}

TEST_F(SettingsFormTest, PasswordProtectionStartsFromTheInitialPasswordAndChangesFromIt) {
    // An old password is left over while protection is off; switching protection on must replace
    // it, not bring it back into force.
    conn->exec("UPDATE `system` SET JELSZO = 'regi', KELLJELSZO = 0");
    run([&](TFregistracio& f) {
        EXPECT_TRUE(f.RadioButton1->isChecked());
        f.RadioButton2->setChecked(true);
        // setChecked() does not emit clicked(), so the handler is called explicitly.
        f.RadioButton2Click();
        // Already in the database while the form is open; this does not wait for the close.
        EXPECT_EQ(system("JELSZO").toString(), "qorvemta");
        EXPECT_TRUE(system("KELLJELSZO").toBool());
        EXPECT_TRUE(session::current().jelszokell);

        f.Ed_regijelszo->setText("qorvemta");
        f.Ed_ujjelszo1->setText("titok");
        f.Ed_ujjelszo2->setText("titko");
        f.Btn_jelszocsereClick();
        EXPECT_TRUE(modal.saw("nem egyezik"));
        // Only the second entry is corrected, so the refused attempt must have left the other two
        // usable.
        f.Ed_ujjelszo2->setText("titok");
        f.Btn_jelszocsereClick();
        EXPECT_TRUE(modal.saw("Az uj jelszó elfogadva."));
        EXPECT_EQ(session::current().aktjelszo, "titok");
    });
    EXPECT_EQ(system("JELSZO").toString(), "titok");

    // A second opening must show the stored state without running the switch-on step, which would
    // put the initial password back.
    run([&](TFregistracio& f) {
        EXPECT_TRUE(f.RadioButton2->isChecked()); // shown as it stands, the password kept
        EXPECT_EQ(f.Table1->field("JELSZO").asString(), "titok");
        f.RadioButton1->setChecked(true);
        f.RadioButton1Click();
    });
    // Switching protection off also empties the stored password.
    EXPECT_EQ(system("JELSZO").toString(), "");
    EXPECT_FALSE(system("KELLJELSZO").toBool());
    EXPECT_FALSE(session::current().jelszokell);
}

TEST_F(SettingsFormTest, ColourButtonsChangeOnlyTheirColumn) {
    run([&](TFregistracio& f) {
        int n = 0;
        for (const auto& b : settingsrules::colourButtons()) {
            SCOPED_TRACE(b.button);
            auto before = conn->select("SELECT * FROM system_color ORDER BY id LIMIT 1");
            // Each button gets a different colour, from (10, 20, 30) for the first to (25, 20, 45)
            // for the sixteenth.
            const QColor colour(10 + n, 20, 30 + n);
            ++n;
            // Queued before the click, because the click opens the colour dialog at once.
            modal.colors.push_back(colour);
            f.colourButtons.value(b.button)->click();
            auto after = conn->select("SELECT * FROM system_color ORDER BY id LIMIT 1");
            QStringList changed;
            // The whole row is compared, so a button that also wrote into a neighbouring column
            // would show up in the list.
            for (int c = 0; c < int(after->columns().size()); ++c)
                if (after->value(0, c) != before->value(0, c)) changed << after->columns()[size_t(c)].name;
            EXPECT_EQ(changed, QStringList{QString::fromLatin1(b.column)});
            EXPECT_EQ(f.Tsystem_color->field(b.column).asString(), colorToString(fromQColor(colour)));
        }
        const QString kept = f.Tsystem_color->field("TPANELSZIN").asString();
        f.colourButtons.value("Button3")->click(); // a cancelled colour dialog stores nothing
        EXPECT_EQ(f.Tsystem_color->field("TPANELSZIN").asString(), kept);
    });
}

TEST_F(SettingsFormTest, TheProgramEndsAfterTheSettingsForm) {
    // Registration must come first: runLauncher looks the form up by its handler name.
    registry::registerAll();
    Fooldal.set(new TFooldal);
    Fooldal()->show();
    modal.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(&d, Fregistracio());
        // No button is clicked here; the accepted result alone has to end the program, seen by the
        // hidden main window.
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(registry::runLauncher("N64Rendszeralapadatok1Click"));
    EXPECT_EQ(Fregistracio(), nullptr);
    EXPECT_FALSE(Fooldal()->isVisible());
    delete Fooldal();
}

// Esc is no "Kilépés": the form closes without saving what was still being
// edited and without its farewell, and the program goes on.
TEST_F(SettingsFormTest, EscClosesWithoutAChangeAndTheProgramGoesOn) {
    registry::registerAll();
    Fooldal.set(new TFooldal);
    Fooldal()->show();
    const QVariant owner = system("TULAJDONOS");
    modal.dialogs.push_back([&](QDialog& d) {
        auto& f = static_cast<TFregistracio&>(d);
        f.ed_tulajdonos->setFocus();
        f.ed_tulajdonos->selectAll();
        // Replaces the selected text and leaves the edit unsaved, with the focus still in it.
        f.ed_tulajdonos->insert("Mégsem");
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the edit and not to the dialog, as a real key press would be; it has to travel
        // up to the form.
        QApplication::sendEvent(f.ed_tulajdonos, &esc);
        EXPECT_FALSE(d.isVisible());
        // Hands on the result that Esc itself left, so the launcher decides on the real outcome.
        return d.result();
    });
    EXPECT_TRUE(registry::runLauncher("N64Rendszeralapadatok1Click"));
    EXPECT_EQ(Fregistracio(), nullptr);
    EXPECT_TRUE(Fooldal()->isVisible());
    EXPECT_EQ(system("TULAJDONOS"), owner);
    EXPECT_FALSE(modal.saw("Köszönjük"));
    delete Fooldal();
}

} // namespace
