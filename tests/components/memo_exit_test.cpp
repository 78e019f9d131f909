// Leaving a data-aware memo whose required field is empty asks the
// configuration's exit check; a refusal takes the focus back into the memo.
#include "components/controls/rdbmemo.h"
#include "components/zelkcompconfig.h"
#include "platform/db/memtable.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(MemoExit, ARequiredEmptyFieldAsksBeforeTheFocusLeaves) {
    db::MemTable t;
    t.addField("LEIRAS", db::FieldType::Memo);
    t.open();
    t.append();
    t.post();
    // Set only after the empty record has been posted, so the table starts with a stored record to
    // edit.
    t.field("LEIRAS").def().required = true;
    QWidget form;
    form.resize(300, 200);
    auto* memo = new TrDBMemo(&form);
    memo->setGeometry(10, 10, 200, 80);
    memo->SetDataSource(&t, "LEIRAS");
    auto* other = new QLineEdit(&form);
    other->setGeometry(10, 120, 200, 25);
    form.show();
    // A widget has the keyboard focus only in an active window, and hasFocus() is checked below.
    form.activateWindow();
    QApplication::processEvents();

    QStringList asked;
    bool allow = false;
    TrDBComponentsCfg& cfg = GlobalCfg().rDBComponentsCfg;
    cfg.ExitControlEvent = [&](QObject* sender, const db::Field& f, bool& canExit) {
        asked << sender->metaObject()->className() + QStringLiteral(":") + f.def().name;
        canExit = allow;
    };
    const struct {
        const char* text;
        bool allow;
        bool asked;
        bool staysInMemo;
    } cases[] = {{"", false, true, true}, {"", true, true, false}, {"kész", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        t.edit();
        t.field("LEIRAS").setValue(QString::fromUtf8(c.text));
        // Posted before the memo gets the focus: the check works on the stored value and doesn't
        // need the table to be in editing.
        t.post();
        allow = c.allow;
        asked.clear();
        memo->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(memo->hasFocus());
        other->setFocus();
        QApplication::processEvents();
        // A refused exit gives the focus back only after the change under way is over, so the
        // events are processed once more before looking.
        QApplication::processEvents();
        EXPECT_EQ(asked, c.asked ? QStringList{"TrDBMemo:LEIRAS"} : QStringList());
        EXPECT_EQ(memo->hasFocus(), c.staysInMemo);
    }
    // A field that may stay empty is never asked about.
    t.field("LEIRAS").def().required = false;
    t.edit();
    t.field("LEIRAS").setValue(QString());
    t.post();
    asked.clear();
    memo->setFocus();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(asked.isEmpty());
    // The handler holds references to locals of this test, so it must not stay in the global
    // configuration after they are gone.
    cfg.ExitControlEvent = nullptr;
}

} // namespace
