// The library controls' saver: group box, picture view and memos, written
// and read back through the form's property saver.
#include "components/controls/rdbmemo.h"
#include "components/controls/rgroupbox.h"
#include "components/controls/rmemoex.h"
#include "components/controls/rimagezoom.h"
#include "components/propsave/propsavemain.h"
#include "components/controls/zelkcompspropsave.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds the same form twice over one property file, to show that control settings survive a round
// trip. Hiding the first form writes its settings, and showing the second reads them into fresh
// controls. The saver finds the controls by object name, and those names, together with the
// form's, make up the section names in the file. The saver's loaded call comes last, once the
// controls and both savers are set up.
struct PropForm {
    QWidget widget;
    TrGroupBox* box;
    TrImageZoom* view;
    TrMemoEx* memo;
    TrDBMemoEx* dbMemo;
    TrDBMemo* plain;
    TPropSaveMain* saver;
    TZelkCompsPropSave* zelk;
    explicit PropForm(TPropSaveFile* file) {
        widget.setObjectName("rDBGridGraphicForm");
        widget.resize(500, 400);
        box = new TrGroupBox(&widget);
        box->setObjectName("gbKep");
        box->setGeometry(0, 0, 300, 200);
        view = new TrImageZoom(&widget);
        view->setObjectName("DBImg");
        memo = new TrMemoEx(&widget);
        memo->setObjectName("mmLeiras");
        dbMemo = new TrDBMemoEx(&widget);
        dbMemo->setObjectName("dbmMegj");
        plain = new TrDBMemo(&widget);
        plain->setObjectName("dbmSima");
        saver = new TPropSaveMain(&widget);
        saver->setPropSaveFile(file);
        saver->PropSaveEvents = pseFormShowHide;
        saver->FormSavePos = false;
        zelk = new TZelkCompsPropSave(&widget);
        zelk->setPropSaveMain(saver);
        zelk->Components = {"gbKep", "DBImg", "mmLeiras", "dbmMegj", "dbmSima"};
        saver->loaded();
    }
};

TEST(ZelkCompsPropSave, RoundTrip) {
    QTemporaryDir dir;
    TPropSaveFile file;
    // The folder is new, so there is no file to read and the settings start out empty.
    file.LoadFile(dir.filePath("prog.ini"));
    {
        PropForm form(&file);
        form.widget.show();
        // A minimized box no longer shows its full height, so the 200 pixels are stored separately
        // as OriginSize.
        form.box->setMinimized(true);
        form.view->setZoom(150);
        form.view->setAutoFit(true);
        QFont f("Liberation Serif");
        f.setPointSize(13);
        f.setBold(true);
        // Setting a font parts the memo from its parent's font, so its font is saved. The database
        // memo keeps the parent's, and only its lines are stored.
        form.memo->setFont(f);
        form.dbMemo->StoredLines = {"első", "második"};
        form.widget.hide();
        EXPECT_TRUE(form.saver->errors().isEmpty());
    }
    EXPECT_TRUE(file.ReadBool("rDBGridGraphicForm.gbKep", "Minimized", false));
    EXPECT_EQ(file.ReadInteger("rDBGridGraphicForm.gbKep", "OriginSize", 0), 200);
    EXPECT_EQ(file.ReadInteger("rDBGridGraphicForm.DBImg", "Zoom", 0), 150);
    EXPECT_EQ(file.ReadString("rDBGridGraphicForm.mmLeiras", "FontName", ""), "Liberation Serif");
    EXPECT_FALSE(file.ValueExists("rDBGridGraphicForm.dbmMegj", "FontName")); // the parent's font
    // This memo is listed among the components too, but nothing is written for it, not even a
    // section.
    EXPECT_FALSE(file.SectionExists("rDBGridGraphicForm.dbmSima"));

    PropForm form(&file);
    form.widget.show();
    EXPECT_TRUE(form.box->Minimized());
    EXPECT_EQ(form.box->height(), 19);
    EXPECT_EQ(form.box->OriginSize, 200);
    EXPECT_EQ(form.view->Zoom(), 150);
    EXPECT_TRUE(form.view->AutoFit());
    EXPECT_EQ(form.memo->font().family(), "Liberation Serif");
    EXPECT_TRUE(form.memo->font().bold());
    EXPECT_FALSE(form.memo->ParentFont());
    EXPECT_TRUE(form.dbMemo->ParentFont());
    EXPECT_EQ(form.dbMemo->StoredLines, (QStringList{"első", "második"}));
    // The new box was loaded minimized at 19 pixels, so the height of 200 comes from the stored
    // OriginSize.
    form.box->setMinimized(false);
    EXPECT_EQ(form.box->height(), 200);
    form.widget.hide();
}

} // namespace
