// The code-table template on one table (article main groups): type-ahead,
// the pick protocol and its cancel, insert, modify and delete rules, the
// filters; and the edit-dialog variant on the age groups.
#include "helpers.h"
#include "master/code_tables.h"
#include "master/finsmod.h"

#include <gtest/gtest.h>

using namespace codetest;

namespace {

class CikkfejForm : public CodeFormTest {
  protected:
    void SetUp() override {
        CodeFormTest::SetUp();
        insertRows(
            *conn, "cikkfej",
            {{"11", "Tej"}, {"12", "Kolbász"}, {"121", "Vaj"}, {"30", "sonka", "füstölt"}, {"40", "Sajt"}});
        finsmod.set(new Tfinsmod);
        finsmod()->runCreate();
        form = codetables::create(codetables::cikkfej());
        ASSERT_TRUE(form->runCreate());
        QObject::connect(form, &TCodeTable::soundPlayed, [this](const QString& k) { sounds << k; });
    }
    void TearDown() override {
        delete form;
        delete finsmod();
        CodeFormTest::TearDown();
    }
    QString current() const { return form->currentCode(); }
    long long rows() { return count(*conn, "SELECT COUNT(*) FROM cikkfej"); }

    ScriptedModal modal;
    TCodeTable* form = nullptr;
    QStringList sounds;
};

TEST_F(CikkfejForm, TypeAheadAndThePickProtocol) {
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_TRUE(form->isActiveForm());
        typeText(form->DBGrid1, "12");
        EXPECT_EQ(current(), "12");
        EXPECT_EQ(form->betuk->text(), "12");
        typeText(form->DBGrid1, "a"); // 12a: no code, no name
        EXPECT_EQ(current(), "12");
        EXPECT_EQ(form->betuk->text(), "");
        EXPECT_EQ(sounds, QStringList{"nincs"});
        typeText(form->DBGrid1, "s"); // no code: the first name in name order
        EXPECT_EQ(current(), "40");
        key(form->DBGrid1, Qt::Key_Home); // the hints' keys: first and last row
        EXPECT_EQ(current(), "11");
        key(form->DBGrid1, Qt::Key_End);
        EXPECT_EQ(current(), "40");
        key(form->DBGrid1, Qt::Key_Return); // "Kilépés visszatérő értékkel"
        return 0;
    });
    EXPECT_TRUE(form->pick());
    EXPECT_EQ(form->betuk->text(), "40");
    EXPECT_EQ(Fooldal()->mkodverem, "40");

    // The next showing opens on the chosen code; "Mégse" cancels.
    form->Table1->first();
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(current(), "40");
        form->BitBtn9->click();
        return 0;
    });
    EXPECT_FALSE(form->pick());
    EXPECT_EQ(form->betuk->text(), "xxx");
    EXPECT_EQ(Fooldal()->mkodverem, "40"); // the current row's code, also after a cancel

    // After a cancel the mark is neither shown nor searched for; Esc cancels again.
    sounds.clear();
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(form->betuk->text(), "");
        EXPECT_TRUE(sounds.isEmpty());
        key(form->DBGrid1, Qt::Key_Escape);
        return 0;
    });
    EXPECT_FALSE(form->pick());
    EXPECT_EQ(form->betuk->text(), "xxx");

    // "OK" chooses with the closing sound; a preset code positions the picker.
    sounds.clear();
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(current(), "121");
        form->BitBtn7->click();
        return 0;
    });
    EXPECT_TRUE(form->pick("121"));
    EXPECT_EQ(form->betuk->text(), "121");
    EXPECT_TRUE(sounds.contains("bezar"));

    // The window's close box is no choice.
    modal.dialogs.push_back([&](QDialog& d) {
        d.close();
        return 0;
    });
    EXPECT_FALSE(form->pick());
}

TEST_F(CikkfejForm, InsertThroughTheStripRefusesEmptyAndDoubledCodes) {
    struct Case {
        const char* kod;
        const char* nev;
        bool escape;
        bool stored;
        const char* why;
        const char* corrected =
            nullptr; // typed over a refused code in the inline editor; null: Esc drops the row
    } cases[] = {
        {"13", "Hal", false, true, "a new code"},
        {"", "Üres", false, false, "an empty code"},
        {"11 ", "Tej megint", false, false, "a code that exists (trailing blank)"},
        {"11", "Tejtermék", false, true, "a code that exists, put right", "15"},
        {"14", "Mégsem", true, false, "Esc in the strip"},
        {"ABCD", "Hosszú", false, true, "a code cut to the column's width"},
    };
    long long expected = rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        modal.messages.clear();
        QString trail;
        modal.dialogs.push_back([&](QDialog& d) {
            EXPECT_EQ(&d, finsmod());
            trail = Fooldal()->muveletsor->message();
            finsmod()->Edkod->setText(QString::fromUtf8(c.kod));
            finsmod()->Ednev->setText(QString::fromUtf8(c.nev));
            if (c.escape) {
                // What was typed goes after the question ("Igen").
                modal.answer(QMessageBox::Yes);
                key(finsmod()->Edkod, Qt::Key_Escape);
                EXPECT_EQ(modal.texts(), QStringList{QStringLiteral("Elveti az adatok módosításait?")});
                modal.messages.clear();
            } else {
                finsmod()->BitBtok->click();
            }
            return 0;
        });
        form->insertRow();
        EXPECT_EQ(trail, "->Uj téteI ->");
        EXPECT_EQ(Fooldal()->muveletsor->message(), "->");
        const bool refused = !c.escape && (!c.stored || c.corrected);
        EXPECT_EQ(!modal.messages.empty(), refused);
        if (refused) {
            // The new row waits in the inline editor with what was typed, to be put right.
            EXPECT_EQ(form->Table1->state(), db::DataSetState::Insert);
            EXPECT_FALSE(form->itjsztjimp->isHidden());
            EXPECT_EQ(form->dbmnev->text(), QString::fromUtf8(c.nev));
            if (c.corrected) {
                form->dbmkod->selectAll();
                typeText(form->dbmkod, QString::fromUtf8(c.corrected));
                key(form->dbmnev, Qt::Key_Return);
            } else {
                modal.answer(QMessageBox::Yes); // Esc drops what was typed after its question
                key(form->dbmkod, Qt::Key_Escape);
            }
            EXPECT_TRUE(form->itjsztjimp->isHidden());
        }
        EXPECT_EQ(form->Table1->state(), db::DataSetState::Browse);
        if (c.stored) ++expected;
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(form->Table1->recordCount(), expected);
    }
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM cikkfej WHERE KOD = 'ABC' AND NEV = 'Hosszú'"), 1);
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM cikkfej WHERE KOD = '15' AND NEV = 'Tejtermék'"), 1);
}

TEST_F(CikkfejForm, InlineModifyKeepsTheEditorOpenOnARefusedCode) {
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_TRUE(form->Table1->locateExact("KOD", "121"));
        form->BitBtn4->click();
        EXPECT_TRUE(form->itjsztjimp->isVisible());
        EXPECT_TRUE(form->dbmnev->hasFocus());
        form->dbmkod->selectAll();
        typeText(form->dbmkod, "12");
        key(form->dbmnev, Qt::Key_Return); // stores: refused
        EXPECT_TRUE(modal.saw("12"));
        EXPECT_TRUE(form->itjsztjimp->isVisible());
        modal.answer(QMessageBox::Yes);
        key(form->dbmkod, Qt::Key_Escape); // drops the change, after its question
        EXPECT_FALSE(form->itjsztjimp->isVisible());
        form->BitBtn4->click();
        form->dbmnev->selectAll();
        typeText(form->dbmnev, "Vaj, margarin");
        key(form->dbmnev, Qt::Key_Return);
        EXPECT_FALSE(form->itjsztjimp->isVisible());
        form->BitBtn9->click();
        return 0;
    });
    form->pick();
    EXPECT_EQ(conn->scalar("SELECT NEV FROM cikkfej WHERE KOD = '121'").toString(), "Vaj, margarin");
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM cikkfej WHERE KOD = '12'"), 1);
}

TEST_F(CikkfejForm, DeleteAsksOnlyWhenThereIsARow) {
    ASSERT_TRUE(form->Table1->locateExact("KOD", "30"));
    modal.answer(QMessageBox::No);
    form->deleteRow();
    ASSERT_EQ(modal.texts(), QStringList{" Valóban akarja törölni az adatsort ?"});
    EXPECT_EQ(rows(), 5);
    modal.answer(QMessageBox::Yes);
    key(form->DBGrid1, Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM cikkfej WHERE KOD = '30'"), 0);
    modal.answer(QMessageBox::Cancel);
    key(form->DBGrid1, Qt::Key_Delete, Qt::ControlModifier); // the grid's own question
    EXPECT_EQ(modal.texts().last(), ui::kDeleteRecordQuestion);
    EXPECT_EQ(rows(), 4);

    conn->exec("DELETE FROM cikkfej");
    form->refreshTable();
    modal.messages.clear();
    EXPECT_FALSE(form->bitbtn12->isEnabled());
    form->deleteRow();
    key(form->DBGrid1, Qt::Key_Delete, Qt::AltModifier);
    EXPECT_TRUE(modal.messages.empty()); // no question, no "empty dataset" error
    // "OK" on an empty table chooses nothing.
    modal.dialogs.push_back([&](QDialog&) {
        form->BitBtn7->click();
        return 0;
    });
    EXPECT_FALSE(form->pick());
}

TEST_F(CikkfejForm, FlagFilterNarrowsUntilTheNextActivation) {
    form->mszuro->setText("so");
    form->applyFilter();
    EXPECT_TRUE(form->Table1->filtered());
    EXPECT_EQ(column(*form->Table1, "KOD"), QStringList{"30"}); // "Sajt" has "Sa", not "so"

    // Rows without a description do not stop the filter.
    form->msturomezonev->setEditText("Információ");
    form->chooseFilterField();
    EXPECT_EQ(form->mszuromezonev, "informacio");
    form->mszuro->setText("füst");
    form->applyFilter();
    EXPECT_EQ(column(*form->Table1, "KOD"), QStringList{"30"});

    // A row added under the filter stays in sight.
    modal.dialogs.push_back([&](QDialog&) {
        finsmod()->Edkod->setText("31");
        finsmod()->Ednev->setText("sonkás");
        finsmod()->BitBtok->click();
        return 0;
    });
    form->insertRow();
    EXPECT_EQ(column(*form->Table1, "KOD"), QStringList({"30", "31"}));
    EXPECT_EQ(form->currentCode(), "31");

    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_FALSE(form->Table1->filtered());
        EXPECT_EQ(form->mszuro->text(), "");
        EXPECT_EQ(form->Table1->recordCount(), 6);
        form->BitBtn9->click();
        return 0;
    });
    form->pick();
}

TEST_F(CodeFormTest, MovementKindsKeepTheirFilterBetweenShowings) {
    ScriptedModal modal;
    insertRows(*conn, "belsomozgasok",
               {{"101", "Leltári többlet"}, {"125", "Leltáreltérés"}, {"201", "Selejtezés"}});
    std::unique_ptr<TCodeTable> form(codetables::create(codetables::belsomozgasok()));
    ASSERT_TRUE(form->runCreate());
    form->mszuro->setText("Lelt");
    form->applyFilter();
    // A kind added outside the form shows at the next showing, under the same filter.
    insertRows(*conn, "belsomozgasok", {{"126", "Leltári hiány"}});
    conn->exec("UPDATE belsomozgasok SET SZURO = 1 WHERE KOD = '126'");
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_TRUE(form->Table1->filtered());
        EXPECT_EQ(column(*form->Table1, "KOD"), QStringList({"101", "125", "126"}));
        form->BitBtn7->click();
        return 0;
    });
    EXPECT_TRUE(form->pick());
    EXPECT_EQ(belsomozgasok(), form.get());
    form.reset();
    EXPECT_EQ(belsomozgasok(), nullptr); // the registry forgets the destroyed form
}

TEST_F(CodeFormTest, EditDialogVariantStoresTheTypedRowUnlessItsCodeIsRefused) {
    ScriptedModal modal;
    insertRows(*conn, "kategoriak", {{"01", "Bölcsőde"}, {"02", "Óvoda"}});
    std::unique_ptr<TCodeTable> form(codetables::create(codetables::korcsoportok()));
    std::unique_ptr<TCodeEditDialog> dialog(codetables::createDialog(codetables::korinsmod()));
    ASSERT_TRUE(form->runCreate());
    ASSERT_TRUE(dialog->runCreate());

    struct Case {
        const char* kod;
        const char* nev;
        const char* stored; // name as stored, null: refused
    } cases[] = {
        {"07", "Nagyon hosszú név", "Nagyon hos"}, // the edit keeps to the column's 10 characters
        {"", "", nullptr},                         // the dialog has no cancel: an empty row is refused
        {"02", "Megint", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kod);
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog& d) {
            EXPECT_EQ(&d, dialog.get());
            EXPECT_TRUE(dialog->edkod->hasFocus());
            typeText(dialog->edkod, QString::fromUtf8(c.kod));
            typeText(dialog->ednev, QString::fromUtf8(c.nev));
            dialog->BitBtn1->click();
            return 0;
        });
        form->insertRow();
        if (c.stored) {
            EXPECT_EQ(form->Table1->state(), db::DataSetState::Browse);
            EXPECT_EQ(conn->scalar("SELECT NEV FROM kategoriak WHERE KOD = ?", {c.kod}).toString(),
                      QString::fromUtf8(c.stored));
            EXPECT_TRUE(modal.messages.empty());
        } else {
            // Refused: the row stays in the inline editor with the typed name.
            EXPECT_FALSE(modal.messages.empty());
            EXPECT_EQ(form->Table1->state(), db::DataSetState::Insert);
            EXPECT_FALSE(form->itjsztjimp->isHidden());
            EXPECT_EQ(form->dbmnev->text(), QString::fromUtf8(c.nev));
            modal.answer(QMessageBox::Yes); // Esc drops what was typed after its question
            key(form->dbmkod, Qt::Key_Escape);
            EXPECT_EQ(form->Table1->state(), db::DataSetState::Browse);
        }
    }
    EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM kategoriak"), 3);

    // Modify: the current row in the same dialog, the name in focus.
    ASSERT_TRUE(form->Table1->locateExact("KOD", "02"));
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_TRUE(dialog->ednev->hasFocus());
        dialog->ednev->selectAll();
        typeText(dialog->ednev, "Óvodás");
        dialog->BitBtn1->click();
        return 0;
    });
    form->modifyRow();
    EXPECT_EQ(conn->scalar("SELECT NEV FROM kategoriak WHERE KOD = '02'").toString(), "Óvodás");
}

// Enter walks code -> name -> closing button; only Enter on the button
// closes. An Enter that closed the strip or dialog from the name edit
// would leave the next Enter to the code table, which then closes.
TEST_F(CikkfejForm, EnterWalksTheStripAndTheDialogsUntilTheButton) {
    bool openAfterNameEnter = false;
    modal.dialogs.push_back([&](QDialog& d) {
        typeText(finsmod()->Edkod, "13");
        key(finsmod()->Edkod, Qt::Key_Return);
        EXPECT_TRUE(finsmod()->Ednev->hasFocus());
        typeText(finsmod()->Ednev, "Hal");
        key(finsmod()->Ednev, Qt::Key_Return);
        openAfterNameEnter = d.isVisible();
        EXPECT_TRUE(finsmod()->BitBtok->hasFocus());
        key(finsmod()->BitBtok, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        return 0;
    });
    form->insertRow();
    EXPECT_TRUE(openAfterNameEnter);
    EXPECT_EQ(conn->scalar("SELECT NEV FROM cikkfej WHERE KOD = '13'").toString(), "Hal");

    for (auto make : {&codetables::korinsmod, &codetables::tipinsmod_adag, &codetables::tipinsmod_alergia}) {
        std::unique_ptr<TCodeEditDialog> dialog(codetables::createDialog(make()));
        SCOPED_TRACE(dialog->objectName().toStdString());
        ASSERT_TRUE(dialog->runCreate());
        modal.dialogs.push_back([&](QDialog& d) {
            dialog->edkod->setFocus();
            key(dialog->edkod, Qt::Key_Return);
            EXPECT_TRUE(dialog->ednev->hasFocus());
            key(dialog->ednev, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(dialog->BitBtn1->hasFocus());
            key(dialog->BitBtn1, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
            return 0;
        });
        dialog->showModal();
        EXPECT_EQ(modal.dialogs.size(), 0u);
    }
}

} // namespace
