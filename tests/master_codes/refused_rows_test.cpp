// A row the code table refuses (an empty code, a code that exists) is never
// kept in the grid nor lost: whatever tried to store it (the activation's
// re-reading, a new row's dialog, "OK", the window manager's close), its message is shown once and the
// row waits in the inline editor at its code, to be put right (Enter) or
// dropped (Esc, after the question whether to drop what was typed). The same on every code table of the menu
// (1.9 to 1.12) and on the ledger codes that the article master picks from. The message boxes take the
// activation and give it back as the desktop's do.
#include "helpers.h"
#include "master/code_tables.h"
#include "master/finsmod.h"
#include "support/echo_modal.h"

#include <QMessageBox>

#include <gtest/gtest.h>

using namespace codetest;

namespace {

struct Member {
    const char* name;
    CodeTableSpec (*spec)();
    CodeEditSpec (*dialog)(); // the start-set dialog, null: none or one made for each use
    const char* table;
};

const Member kMembers[] = {
    {"1.9 allergens", &codetables::alergenek, nullptr, "alergenek"},
    {"1.10 ledger codes", &codetables::fokszamok, nullptr, "fokszamok"},
    {"1.11 age groups", &codetables::korcsoportok, &codetables::korinsmod, "kategoriak"},
    {"1.12 food categories", &codetables::etelkaegoria, &codetables::tipinsmod, "eteltipus"},
};

class RefusedRows : public CodeFormTest {
  protected:
    void SetUp() override {
        CodeFormTest::SetUp();
        finsmod.set(new Tfinsmod);
        finsmod()->runCreate();
    }
    void TearDown() override {
        form.reset();
        dialog.reset();
        delete finsmod();
        CodeFormTest::TearDown();
    }
    void make(const Member& m) {
        form.reset(codetables::create(m.spec()));
        ASSERT_TRUE(form->runCreate());
        dialog.reset(m.dialog ? codetables::createDialog(m.dialog()) : nullptr);
        if (dialog) {
            ASSERT_TRUE(dialog->runCreate());
        }
    }
    long long rows(const Member& m) {
        return count(*conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(m.table));
    }
    // Answers the new row's dialog (the strip of the ledger codes, the bound dialog of the others).
    void answerNewRow(const QString& kod, const QString& nev) {
        modal.dialogs.push_back([kod, nev](QDialog& d) {
            if (&d == finsmod()) {
                finsmod()->Edkod->setText(kod);
                finsmod()->Ednev->setText(nev);
                finsmod()->BitBtok->click();
            } else {
                auto& edit = static_cast<TCodeEditDialog&>(d);
                typeText(edit.edkod, kod);
                typeText(edit.ednev, nev);
                edit.BitBtn1->click();
            }
            return 0;
        });
    }
    // Another window takes the activation, then the form gets it back.
    void leaveAndComeBack() {
        QWidget other;
        other.show();
        other.activateWindow();
        QApplication::processEvents();
        form->activateWindow();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The refused row waits at its code in the inline editor.
    void expectAtItsCode() {
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->Table1->state(), db::DataSetState::Insert);
        EXPECT_TRUE(form->itjsztjimp->isVisible());
        EXPECT_TRUE(form->dbmkod->hasFocus());
    }
    // Types the code over the refused one and stores the row by Enter in the name.
    void putRight(const QString& kod) {
        form->dbmkod->selectAll();
        typeText(form->dbmkod, kod);
        key(form->dbmkod, Qt::Key_Return);
        EXPECT_TRUE(form->dbmnev->hasFocus());
        key(form->dbmnev, Qt::Key_Return);
        EXPECT_FALSE(form->itjsztjimp->isVisible());
    }

    EchoModal modal;
    std::unique_ptr<TCodeTable> form;
    std::unique_ptr<TCodeEditDialog> dialog;
};

const QString kEmptyCode = QStringLiteral("A kód nem lehet üres.");

// The road of the empty kitchen: a description typed into the memo of an
// empty table makes a row without a code; what stores it next is refused.
TEST_F(RefusedRows, ARowWithoutACodeIsRefusedOnceAndWaitsAtItsCode) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        make(m);
        const bool rereads = form->tableSpec().refreshOnActivate;
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog&) {
            form->DBMemo1->setFocus();
            typeText(form->DBMemo1, "friss");
            EXPECT_EQ(form->Table1->state(), db::DataSetState::Insert);
            // The activation re-reads the table where the form does; "OK" stores in any case.
            if (rereads) {
                leaveAndComeBack();
                EXPECT_EQ(modal.texts(), QStringList{kEmptyCode});
                expectAtItsCode();
                leaveAndComeBack(); // the row being put right is left alone
            }
            form->BitBtn7->click(); // says why (once more after the activation's), keeps the row
            EXPECT_EQ(modal.texts(), QStringList(rereads ? 2 : 1, kEmptyCode));
            expectAtItsCode();
            putRight(QStringLiteral("07"));
            form->BitBtn7->click();
            return 0;
        });
        EXPECT_TRUE(form->pick());
        EXPECT_EQ(form->betuk->text(), "07");
        EXPECT_EQ(modal.messages.size(), rereads ? 2u : 1u);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT INFORMACIO FROM %1 WHERE KOD = '07'").arg(m.table))
                      .toString(),
                  "friss");

        // Dropped with Esc (its question answered "Igen": a description was
        // typed), the row leaves nothing behind.
        conn->exec(QStringLiteral("DELETE FROM %1").arg(m.table));
        form->refreshTable();
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog&) {
            typeText(form->DBMemo1, "eldobva");
            form->BitBtn7->click();
            expectAtItsCode();
            modal.answer(QMessageBox::Yes);
            key(form->dbmkod, Qt::Key_Escape);
            EXPECT_EQ(form->Table1->state(), db::DataSetState::Browse);
            form->BitBtn7->click();
            return 0;
        });
        EXPECT_FALSE(form->pick()); // nothing to choose on the empty table
        EXPECT_EQ(modal.texts(), QStringList({kEmptyCode, QStringLiteral("Elveti az adatok módosításait?")}));
        EXPECT_EQ(rows(m), 0);
    }
}

// "Új" with a code the table holds: the message once, the row at its code;
// "OK" does not leave it behind; Esc drops it, a new code stores it.
TEST_F(RefusedRows, ANewRowWithACodeThatExistsGoesBackToItsCode) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        insertRows(*conn, m.table, {{"01", "Első"}});
        make(m);
        const QString doubled = QStringLiteral("Ez a kód már szerepel a táblában: 01");
        modal.messages.clear();
        modal.dialogs.push_back([&](QDialog&) {
            answerNewRow(QStringLiteral("01"), QStringLiteral("Második"));
            form->BitBtn3->click();
            EXPECT_EQ(modal.texts(), QStringList{doubled});
            expectAtItsCode();
            EXPECT_EQ(form->dbmkod->text(), "01");
            EXPECT_EQ(form->dbmnev->text(), "Második");
            leaveAndComeBack();
            form->BitBtn7->click(); // says why once more, and keeps the row
            EXPECT_EQ(modal.texts(), QStringList(2, doubled));
            expectAtItsCode();
            EXPECT_FALSE(form->close()); // the window manager's close says it too, and keeps the row
            EXPECT_EQ(modal.texts(), QStringList(3, doubled));
            expectAtItsCode();
            modal.answer(QMessageBox::Yes); // Esc drops what was typed after its question
            key(form->dbmkod, Qt::Key_Escape);
            EXPECT_EQ(modal.texts().last(), QStringLiteral("Elveti az adatok módosításait?"));
            EXPECT_EQ(form->Table1->state(), db::DataSetState::Browse);
            EXPECT_EQ(rows(m), 1);

            answerNewRow(QStringLiteral("01"), QStringLiteral("Második"));
            form->BitBtn3->click();
            expectAtItsCode();
            putRight(QStringLiteral("02"));
            form->BitBtn7->click();
            return 0;
        });
        EXPECT_TRUE(form->pick());
        EXPECT_EQ(form->betuk->text(), "02");
        EXPECT_EQ(modal.messages.size(), 5u);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT NEV FROM %1 WHERE KOD = '02'").arg(m.table)).toString(),
                  "Második");
        EXPECT_EQ(rows(m), 2);
    }
}

} // namespace
