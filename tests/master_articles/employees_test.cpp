// The employee panel: nothing is stored until the two passwords agree and
// its "&OK" is pressed, whatever activates, moves or closes the form meanwhile.
#include "master/fdolgozok.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

class EmployeePanel : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        conn->exec("INSERT INTO dolgozok (KOD, NEV, JELSZO) VALUES ('00001', 'Kati', 'k1'), ('00002', "
                   "'Juli', 'j2'), "
                   "('00003', 'Feri', 'f3')");
        Fdolgozok.set(&employees);
        ASSERT_TRUE(employees.runCreate());
    }
    int rows() { return conn->scalar("SELECT COUNT(*) FROM dolgozok").toInt(); }
    // What the desktop does after a message box: another window, then the form, is active.
    void reactivate() {
        QWidget other;
        other.show();
        other.activateWindow();
        QApplication::processEvents();
        employees.activateWindow();
        QApplication::processEvents();
    }
    void press(QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    TFdolgozok employees;
    ScriptedModal modal;
};

TEST_F(EmployeePanel, MismatchedPasswordsStoreNothing) {
    modal.dialogs.push_back([&](QDialog&) {
        employees.activateWindow();
        QApplication::processEvents();
        employees.insertRow();
        EXPECT_EQ(employees.Table1->field("KOD").asString(), "00004");
        employees.Table1->field("NEV").setAsString("QA Harom");
        employees.dbmnev->setFocus();
        press(employees.dbmnev, Qt::Key_Return); // walks on; the panel stays
        EXPECT_FALSE(employees.dolgozokimp->isHidden());
        employees.edjelszo1->setText("abc1");
        employees.edjelszo2->setText("abd1");
        employees.panelOk();
        EXPECT_TRUE(modal.saw("A két jelszó nem egyezik"));
        reactivate();
        EXPECT_FALSE(employees.dolgozokimp->isHidden());
        EXPECT_EQ(rows(), 3);
        employees.panelCancel();
        reactivate();
        EXPECT_EQ(rows(), 3);

        // Closing the form over an open panel stores nothing either.
        employees.insertRow();
        employees.Table1->field("NEV").setAsString("QA Negy");
        employees.edjelszo1->setText("x1");
        employees.BitBtn7->click(); // the form's "OK"
        return 0;
    });
    employees.pick();
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(employees.dolgozokimp->isHidden());

    // Once they agree, the panel's "&OK" stores the employee with the password.
    modal.dialogs.push_back([&](QDialog&) {
        employees.insertRow();
        employees.Table1->field("NEV").setAsString("QA Harom");
        employees.edjelszo1->setText("abc1");
        employees.edjelszo2->setText("abc1");
        employees.panelOk();
        EXPECT_TRUE(employees.dolgozokimp->isHidden());
        employees.BitBtn9->click();
        return 0;
    });
    employees.pick();
    EXPECT_EQ(conn->scalar("SELECT CONCAT(KOD, '/', NEV, '/', JELSZO) FROM dolgozok WHERE KOD = '00004'")
                  .toString(),
              "00004/QA Harom/abc1");
}

} // namespace
