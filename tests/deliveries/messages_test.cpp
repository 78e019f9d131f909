// What the delivery forms say when they have nothing to print or have made
// their tickets, instead of an empty preview or silence.
#include "common/datumtolig.h"
#include "common/registry.h"
#include "deliveryfixture.h"
#include "lists/deliveries/fmunkaszamra_kia_kiszal.h"
#include "lists/deliveries/kiszallitasok3.h"
#include "lists/deliveries/register_deliveries.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

using namespace deliverytest;

namespace {

class DeliveryMessages : public DeliveryFormsDb {
  protected:
    // The next modal forms: the form itself runs `inside`; previews are counted.
    template <class Form> void open(const char* launcher, std::function<void(Form&)> inside) {
        // Both handlers must be in place before the launcher runs, because the form is modal and
        // `inside` is executed during `runLauncher`. The form takes the queued entry; a preview
        // opened from within it lands here and is counted, then closed with 0.
        modal.onDialog = [this](QDialog& d) {
            if (qobject_cast<report::PreviewDialog*>(&d)) ++previews;
            return 0;
        };
        modal.dialogs.push_back([inside](QDialog& d) {
            auto* form = qobject_cast<Form*>(&d);
            EXPECT_NE(form, nullptr);
            // EXPECT_NE only records the failure, so the null check keeps a wrong form type from
            // being dereferenced.
            if (form) inside(*form);
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(registry::runLauncher(QString::fromLatin1(launcher)));
    }
    ScriptedModal modal;
    // Adds up over repeated `open` calls in one test; nothing resets it.
    int previews = 0;
};

TEST_F(DeliveryMessages, TheTicketRunSaysWhatItMadeAndAnEmptyMealIsNotPrinted) {
    workNumber("001", "Óvoda");
    recipe("R1", "Gulyás", 2, 0.5, "dl", "kg");
    menuLine("2024.03.04", "001", "3 Ebéd ", "R1", "Gulyás", 1);
    // `mszkod_uj` and `mai_nap` match the work number and day of the menu line above, which is
    // lunch only, so one ticket is expected and breakfast stays empty.
    conn->exec("INSERT INTO kiszallitasok3 (KOD, NEV, etkezokod, etkezonev, mszkod_uj, ebed, mai_nap) VALUES "
               "('00001', 'Napsugár', '00001', '', '001', 4, '2024.03.04')");
    open<Tkiszallitasok3>("Button_kiszallitas3Click", [&](Tkiszallitasok3& form) {
        form.makeButtons[2]->click(); // "Ebéd gyártás"
        EXPECT_TRUE(modal.saw("Elkészült: 1 jegy")) << modal.texts().join('|').toStdString();
        form.printButtons[0]->click(); // breakfast: no ticket
        EXPECT_EQ(previews, 0);
        EXPECT_TRUE(modal.saw("Nincs nyomtatható sor."));
        form.printButtons[2]->click(); // lunch: the ticket
        EXPECT_EQ(previews, 1);
    });
}

TEST_F(DeliveryMessages, AnEmptyDocumentTableHasNoNoteToPrint) {
    for (const char* launcher : {"Button_kisz_1vClick", "Button_kisz_2vClick"}) {
        SCOPED_TRACE(launcher);
        // The exact comparison below would otherwise also see the first launcher's two messages on
        // the second pass.
        modal.messages.clear();
        open<Tfmunkaszamra_kia_kiszal>(launcher, [](Tfmunkaszamra_kia_kiszal& browser) {
            browser.BitBtn4->click();      // "Nyomtat"
            browser.SpeedButton3->click(); // "Milyen ?"
        });
        EXPECT_EQ(previews, 0);
        // One message per button; an extra or missing one fails the test.
        EXPECT_EQ(modal.texts(), QStringList({"Nincs nyomtatható sor.", "Nincs nyomtatható sor."}));
    }
}

} // namespace
