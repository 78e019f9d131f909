// The library's file dialogs and the exit check of data-aware controls,
// both driven by the global configuration.
#include "components/rdlg.h"
#include "components/zelkcompconfig.h"
#include "platform/db/memtable.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(LibDialogs, FileDialogsTakeTheConfiguredOptionsAndTheInitEvent) {
    TrDBToolCfg& cfg = GlobalCfg().rDBToolCfg;
    // The configuration is global to the program, so the whole struct is copied here and put back
    // at the end; otherwise the handler, which refers to locals of this test, would stay
    // installed.
    const TrDBToolCfg saved = cfg;
    cfg.FileDialog_Options = ofFileMustExist | ofOverwritePrompt;
    QStringList seen;
    cfg.FileDialog_InitDialogEvent = [&](QObject* sender) {
        auto* d = dynamic_cast<rlib::TrFileDialog*>(sender);
        ASSERT_TRUE(d);
        seen << (d->IsSave() ? "save" : "open");
        // The filter set here turns up in the request below, so the event has to run before the
        // file request is made.
        d->Filter = QStringLiteral("Képek (*.png)");
    };
    ScriptedModal modal;
    QList<ui::FileRequest> requests;
    modal.onFile = [&](const ui::FileRequest& r) {
        requests << r;
        // Opening is answered with a path, while saving gets an empty name, which stands for a
        // cancel.
        return r.kind == ui::FileRequest::Open ? QStringLiteral("/tmp/a.png") : QString();
    };
    rlib::TrOpenDialog open;
    // The options are there before Execute(), so the configuration must be set before the dialog
    // object is created.
    EXPECT_EQ(open.Options, ofFileMustExist | ofOverwritePrompt);
    open.InitialDir = QStringLiteral("/tmp");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/a.png");
    // The routines go through the same dialogs; a cancel gives an empty name.
    EXPECT_EQ(rlib::SaveDialogExecute(QStringLiteral("Mentés"), QStringLiteral("/tmp/b.png"), QString()), "");
    EXPECT_EQ(seen, (QStringList{"open", "save"}));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].directory, "/tmp");
    EXPECT_EQ(requests[0].filter, "Képek (*.png)");
    EXPECT_EQ(requests[1].kind, ui::FileRequest::Save);
    EXPECT_EQ(requests[1].caption, "Mentés");
    EXPECT_TRUE(requests[1].confirmOverwrite);
    cfg = saved;
}

TEST(LibDialogs, ExitCheckAsksOnlyForAnEmptyRequiredField) {
    TrDBComponentsCfg& cfg = GlobalCfg().rDBComponentsCfg;
    const auto savedEvent = cfg.ExitControlEvent;
    db::MemTable t;
    t.addField("NEV", db::FieldType::String, 20);
    t.addField("MEGJ", db::FieldType::String, 20);
    // After the append both fields are empty, so being required is the only difference between
    // them.
    t.field("NEV").def().required = true;
    t.open();
    t.append();
    QWidget host;
    auto* edit = new QLineEdit(&host);
    auto* other = new QLineEdit(&host);
    host.show();
    QApplication::processEvents();
    const db::Field nev = t.field("NEV"), megj = t.field("MEGJ");
    int asked = 0;
    bool answer = false;
    cfg.ExitControlEvent = [&](QObject* sender, const db::Field& f, bool& canExit) {
        ++asked;
        EXPECT_EQ(sender, edit);
        EXPECT_EQ(f.name(), "NEV");
        canExit = answer;
    };
    EXPECT_TRUE(cfg.DoExitControl(edit, &megj)); // not required
    // The focus is moved away first; otherwise its return to the edit after the refusal couldn't
    // be seen.
    other->setFocus();
    EXPECT_FALSE(cfg.DoExitControl(edit, &nev));
    QApplication::processEvents(); // the focus comes back once the change under way is over
    EXPECT_TRUE(edit->hasFocus());
    answer = true;
    EXPECT_TRUE(cfg.DoExitControl(edit, &nev));
    t.field("NEV").setAsString(QStringLiteral("Alma"));
    EXPECT_TRUE(cfg.DoExitControl(edit, &nev)); // filled: not asked
    // Of the four calls, only the two with NEV still empty reach the event.
    EXPECT_EQ(asked, 2);
    cfg.ExitControlEvent = savedEvent;
    // Drops the appended record, which was never posted.
    t.cancel();
}
