// The recipients form from its button: new place and person through the
// dialog, portions typed, tickets generated, cleared and reloaded, and a
// cancelled period dialog that opens nothing.
#include "common/datumtolig.h"
#include "common/registry.h"
#include "deliveryfixture.h"
#include "lists/deliveries/kiszallitasok3.h"
#include "lists/deliveries/register_deliveries.h"
#include "support/scripted_modal.h"

#include <QMessageBox>

#include <gtest/gtest.h>

using namespace deliverytest;

namespace {

// The whole form is driven from inside a modal dialog handler: the launcher opens the form, and
// the scripted handler clicks its buttons while it is open. A handler for a nested dialog is
// queued in modal.dialogs before the click that opens it, and answers to questions are queued the
// same way. What the handlers see is kept in local variables and compared after the launcher
// returns, together with the messages shown and the rows stored.
class TicketsForm : public DeliveryFormsDb {
  protected:
    // In Qt's line edits setText does not send textEdited, so the signal is sent by hand to look
    // like typing.
    static void type(ui::DBEdit* e, const QString& text) {
        e->setText(text);
        emit e->textEdited(text);
    }
    ScriptedModal modal;
};

TEST_F(TicketsForm, RecipientsTicketsAndReloadFromTheForm) {
    workNumber("001", "Óvoda");
    recipe("R1", "Gulyás", 2, 0.5, "dl", "kg");
    menuLine("2024.03.04", "001", "3 Ebéd ", "R1", "Gulyás", 1);
    QString proposedPlace, proposedPerson;
    // With -1 in both, the comparison after the run fails if the handler stops early, since -1 is
    // not -1 + 1.
    int dialogsAfterCancel = -1, dialogsBeforeCancel = -1;
    modal.dialogs.push_back([&](QDialog& d) {
        auto* form = qobject_cast<Tkiszallitasok3*>(&d);
        EXPECT_NE(form, nullptr);
        if (!form) return 0;
        // ASSERT_TRUE leaves by a plain return, which a handler returning int cannot hold, so the
        // steps run in an inner lambda without a result.
        [&] {
            EXPECT_EQ(form->workingDate(), QDate(2024, 3, 4));
            modal.dialogs.push_back([&](QDialog& dialog) {
                auto* imp = qobject_cast<TKiszallitasimp3*>(&dialog);
                if (!imp) return 0;
                proposedPlace = imp->EditKOD->text();
                type(imp->EditNEV, "Napsugár");
                type(imp->Editmszkod_uj, "001");
                imp->BitBtn1->click();
                return int(QDialog::Accepted);
            });
            form->Bujhely->click();
            // A person: the proposed code, then a code in use (refused), then a free one.
            modal.dialogs.push_back([&](QDialog& dialog) {
                auto* imp = qobject_cast<TKiszallitasimp3*>(&dialog);
                if (!imp) return 0;
                proposedPerson = imp->Editetkezokod->text();
                type(imp->Editetkezokod, "00001");
                imp->BitBtn1->click();
                // The refused click has not ended this handler, so the free code goes into the
                // same field of the same dialog.
                type(imp->Editetkezokod, "00001-1");
                type(imp->Editmszkod_uj, "001");
                imp->BitBtn1->click();
                return int(QDialog::Accepted);
            });
            form->Bujszemely->click();

            // Portions typed on the person's row: a text that is no number is refused.
            form->Table1->locate("etkezokod", "00001-1");
            // Index 2 is the lunch field, as the check against ebed below shows.
            form->portionEdits[2]->setText("abc");
            emit form->portionEdits[2]->returnPressed();
            form->portionEdits[2]->setText("10");
            emit form->portionEdits[2]->returnPressed();
            form->Bmentes->click();
            EXPECT_EQ(form->aktetktip, "V");

            modal.answer(QMessageBox::Yes);
            form->Btorles->click();
            EXPECT_EQ(num("SELECT SUM(ebed) FROM kiszallitasok3"), 0);
            modal.answer(QMessageBox::Yes);
            form->Bbetoltes->click();
            // The edits follow the current row, so the person is located again after loading.
            ASSERT_TRUE(form->Table1->locate("etkezokod", "00001-1"));
            EXPECT_EQ(form->Table1->field("ebed").asInteger(), 10);
            EXPECT_EQ(form->portionEdits[2]->text(), "10");

            // A cancelled period dialog opens no preview.
            dialogsBeforeCancel = modal.dialogCount;
            modal.dialogs.push_back([](QDialog&) {
                datumtolig()->BitBtn3->click();
                return int(QDialog::Rejected);
            });
            form->Btolig->click();
            dialogsAfterCancel = modal.dialogCount;
        }();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(registry::runLauncher("Button_kiszallitas3Click"));
    EXPECT_EQ(proposedPlace, "00001");
    EXPECT_EQ(proposedPerson, "00001-99999");
    EXPECT_TRUE(modal.saw("már létezik")) << modal.texts().join('|').toStdString();
    EXPECT_TRUE(modal.saw("abc"));
    EXPECT_TRUE(modal.saw("A nap betöltése befejeződött."));
    // One more dialog is the period dialog itself; a preview would make it two.
    EXPECT_EQ(dialogsAfterCancel, dialogsBeforeCancel + 1);
    EXPECT_EQ(num("SELECT COUNT(*) FROM kiszallitasok3"), 2);
    EXPECT_EQ(str("SELECT mai_nap FROM kiszallitasok3 WHERE etkezokod = '00001-1'"), "2024.03.04");
    // Only the person was given portions, so the place gets no ticket.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_kiszal3"), 1);
    // Factor 0.5 × 10 portions × 2 gives 10.
    EXPECT_DOUBLE_EQ(num("SELECT keszlet FROM mktet_kiszal3 WHERE kod = '2024.03.04-E-00001-1'"), 10);
}

} // namespace
