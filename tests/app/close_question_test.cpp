// Every window that asks before it drops what was typed asks the same when
// the window manager closes it (the title bar's close button, Alt+F4; here
// close(), which sends the same close event): "Nem" keeps the window with
// what was typed, "Igen" closes it and nothing is written. The table below
// is the list of these windows, each on a small generated kitchen.
#include "common/settings_load.h"
#include "fixtures/kitchen.h"
#include "lists/deliveries/day_planner.h"
#include "lists/deliveries/fkiszallitas_szerkesztes.h"
#include "lists/deliveries/mszkiimp_kiszal.h"
#include "master/receptimp.h"
#include "master/receptimp_korcsop.h"
#include "platform/db/table.h"
#include "platform/ui/texttable.h"
#include "stock/bevetelek.h"
#include "stock/fbevetelimp.h"
#include "stock/fmunkaszamra_kia.h"
#include "stock/keszlethelyesbites.h"
#include "stock/keszletjavimp.h"
#include "stock/mszkiimp.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QMessageBox>

#include <functional>
#include <type_traits>

namespace {

class CloseQuestions : public SchemaTest {
  public:
    QString text(const QString& sql) { return conn->scalar(sql).toString().trimmed(); }

  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        fixtures::fillKitchen(*conn,
                              fixtures::kitchenPlan(fixtures::KitchenScale::Small, QDate(2019, 6, 28)));
        settingsload::loadProgramSettings(*conn);
    }
    // Checksums of the tables a window writes into.
    QString checksums(const QStringList& tables) {
        QStringList out;
        for (const QString& t : tables)
            out << conn->select(QStringLiteral("CHECKSUM TABLE ") + t)->value(0, 1).toString();
        return out.join(',');
    }
};

// Closed by the window manager with typed changes: the question; "Nem" keeps
// the window and typedKept() holds; "Igen" closes it.
void closesOnlyAfterYes(ScriptedModal& modal, ui::Form& form, const QString& question,
                        const std::function<bool()>& typedKept) {
    ASSERT_TRUE(form.isVisible());
    modal.messages.clear();
    modal.answer(QMessageBox::No);
    EXPECT_FALSE(form.close());
    ASSERT_EQ(modal.messages.size(), 1u) << modal.texts().join('|').toStdString();
    EXPECT_EQ(modal.messages[0].text, question);
    EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(typedKept());
    modal.answer(QMessageBox::Yes);
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

// Closes a window with typed changes and checks the question (closesOnlyAfterYes).
using Close = std::function<void(ui::Form&, const QString&, const std::function<bool()>&)>;

struct Window {
    const char* name;
    const char* setup;  // what the kitchen lacks for it, or null
    QStringList writes; // the tables whose checksums must not change
    // Opens the window on the kitchen, types into it and runs close.
    std::function<void(CloseQuestions&, ScriptedModal&, const Close&)> run;
};

// A stock document of the browser in its line editor: the first line's quantity raised.
template <class Browser> void stockDocument(ScriptedModal& modal, const Close& close) {
    Browser browser;
    ASSERT_TRUE(browser.runCreate());
    browser.toLastDocument();
    ASSERT_FALSE(browser.Table1->isEmpty());
    int opened = 0;
    modal.dialogs.push_back([&](QDialog& d) {
        auto* editor = qobject_cast<stock::LineEditor*>(&d);
        EXPECT_NE(editor, nullptr);
        if (!editor) return int(QDialog::Rejected);
        ++opened;
        db::MemTable& lines = *editor->Table1;
        lines.first();
        const double typed = lines.field(QStringLiteral("KESZLET")).asFloat() + 1.5;
        lines.edit();
        lines.field(QStringLiteral("KESZLET")).setAsFloat(typed);
        lines.post();
        close(*editor, QStringLiteral("Elveti a bizonylat módosításait?"), [&] {
            lines.first();
            return lines.field(QStringLiteral("KESZLET")).asFloat() == typed;
        });
        return editor->result();
    });
    browser.javitas();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(browser.adatmuvelet, "xxx");
}

// A recipe in its editor (the plain or the column one): the name changed and a line's article typed.
template <class Editor>
void recipe(CloseQuestions&, const QString& heads, ScriptedModal& modal, const Close& close) {
    Editor editor;
    ASSERT_TRUE(editor.runCreate());
    db::Table head(heads);
    head.open();
    head.first();
    ASSERT_FALSE(head.isEmpty());
    editor.loadLines(head.field(QStringLiteral("KOD")).asString());
    modal.dialogs.push_back([&](QDialog&) {
        head.field(QStringLiteral("NEV")).setAsString(QStringLiteral("Átírt név"));
        close(editor, QStringLiteral("Elveti a recept módosításait?"),
              [&] { return head.field(QStringLiteral("NEV")).asString() == QStringLiteral("Átírt név"); });
        return editor.result();
    });
    if constexpr (std::is_same_v<Editor, Treceptimp>)
        EXPECT_FALSE(editor.edit(head, false));
    else
        EXPECT_FALSE(editor.edit(head));
}

const Window kWindows[] = {
    {"receipt editor",
     nullptr,
     {"kulbefej", "kbtet", "cikktorzs"},
     [](CloseQuestions&, ScriptedModal& modal, const auto& close) {
         stockDocument<TBevetelek>(modal, close);
     }},
    {"issue editor",
     nullptr,
     {"mszkifej", "mktet", "cikktorzs"},
     [](CloseQuestions&, ScriptedModal& modal, const auto& close) {
         stockDocument<Tfmunkaszamra_kia>(modal, close);
     }},
    {"correction editor",
     nullptr,
     {"helyfej", "helytet", "cikktorzs"},
     [](CloseQuestions&, ScriptedModal& modal, const auto& close) {
         stockDocument<Tkeszlethelyesbites>(modal, close);
     }},
    {"recipe editor",
     nullptr,
     {"receptfej", "recepttet"},
     [](CloseQuestions& t, ScriptedModal& modal, const auto& close) {
         recipe<Treceptimp>(t, "receptfej", modal, close);
     }},
    {"column recipe editor",
     "INSERT INTO receptfej_oszlop (KOD, NEV, ADAGSZAM) VALUES ('00001', 'Oszlopos', 100)",
     {"receptfej_oszlop", "recepttet_oszlop"},
     [](CloseQuestions& t, ScriptedModal& modal, const auto& close) {
         recipe<Treceptimp_korcsop>(t, "receptfej_oszlop", modal, close);
     }},
    {"delivery document editor",
     nullptr,
     {"mszkifej_kiszal2", "mktet_kiszal2"},
     [](CloseQuestions&, ScriptedModal& modal, const auto& close) {
         Tmszkiimp_kiszal editor(deliveries::Version::Second);
         ASSERT_TRUE(editor.runCreate());
         deliveries::Row head;
         head.insert(QStringLiteral("KOD"), QStringLiteral("19-00001"));
         head.insert(QStringLiteral("AVNEV"), QStringLiteral("Napsugár"));
         editor.load(head, {});
         modal.dialogs.push_back([&](QDialog&) {
             editor.DBE_megjegyzes->setText(QStringLiteral("hűtve"));
             close(editor, QStringLiteral("Elveti a bizonylat módosításait?"), [&] {
                 return editor.headValues().value(QStringLiteral("AVNEV1")) == QStringLiteral("hűtve");
             });
             return editor.result();
         });
         editor.showModal();
         EXPECT_TRUE(editor.cancelledByUser());
     }},
    {"day planner",
     nullptr,
     {"szerkesztett_kiszallitasok", "mszkifej_kiszal2", "mktet_kiszal2"},
     [](CloseQuestions& t, ScriptedModal& modal, const auto& close) {
         const QString day = t.text(QStringLiteral("SELECT MAX(DATUM) FROM szerkesztett_kiszallitasok"));
         const QString meals =
             t.text(QStringLiteral("SELECT MAX(ETK_TIP) FROM szerkesztett_kiszallitasok WHERE DATUM = '%1'")
                        .arg(day));
         TFkiszallitas_szerkesztes planner({QDate::fromString(day, Qt::ISODate), meals, "00000", "", ""},
                                           meals);
         ASSERT_TRUE(planner.runCreate());
         ASSERT_GT(planner.SGrid1->cells().rowCount(), 0);
         ASSERT_GT(planner.SGrid1->cells().columnCount(), 1);
         modal.dialogs.push_back([&](QDialog&) {
             ui::TextTableModel& cells = planner.SGrid1->cells();
             EXPECT_TRUE(cells.setData(cells.index(0, 1), "77"));
             close(planner, QStringLiteral("Elveti a kiszállítások módosításait?"),
                   [&] { return planner.SGrid1->text(0, 1) == QLatin1String("77"); });
             return planner.result();
         });
         planner.showModal();
     }},
};

TEST_F(CloseQuestions, EveryWindowThatAsksBeforeDroppingTypedValuesAsksWhenTheWindowManagerClosesIt) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        ScriptedModal modal;
        if (w.setup) conn->exec(QString::fromUtf8(w.setup));
        const QString before = checksums(w.writes);
        int closes = 0;
        w.run(*this, modal, [&](ui::Form& form, const QString& question, const std::function<bool()>& kept) {
            ++closes;
            closesOnlyAfterYes(modal, form, question, kept);
        });
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(checksums(w.writes), before);
    }
}

} // namespace
