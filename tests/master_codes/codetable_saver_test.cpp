// The cities and customs-code forms keep their grid's layout in the
// program's property file between showings and runs.
#include "components/propsave/propsavefile.h"
#include "master/code_tables.h"
#include "master/codetable.h"
#include "helpers.h"

#include <QHeaderView>
#include <QTemporaryDir>

#include <memory>

using namespace codetest;

// Runs each form twice against one property file on disk. The first round resizes the columns,
// hides the form and saves; the second loads the file into a new object and expects a new form to
// show the same widths. The forms are never handed the file object, so it has to be made the
// global one before they are created.
TEST_F(CodeFormTest, CitiesAndCustomsCodesKeepTheirColumnWidths) {
    ScriptedModal modal;
    QTemporaryDir dir;
    const QString ini = dir.filePath("pelvar.ini");
    struct Case {
        const char* name;
        CodeTableSpec (*spec)();
    };
    const Case cases[] = {{"Fvarosok", codetables::Fvarosok}, {"Fitjsztj", codetables::Fitjsztj}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Declared before the form so that it is destroyed after it.
            TPropSaveFile file;
            file.setUseAsGlobalFile(true);
            file.LoadFile(ini);
            std::unique_ptr<TCodeTable> form(codetables::create(c.spec()));
            ASSERT_TRUE(form->runCreate());
            form->show();
            // The user widens the name column and narrows the code column.
            form->DBGrid1->horizontalHeader()->resizeSection(1, 180);
            form->DBGrid1->horizontalHeader()->resizeSection(0, 44);
            form->hide();
            const QString key = QString::fromLatin1(c.name) + ".DBGrid1";
            // The default of 0 makes a missing key fail the check.
            EXPECT_EQ(file.ReadInteger(key, "ColCount", 0), 2);
            EXPECT_EQ(file.ReadInteger(key + ".Column1", "ColWidth", 0), 180);
            file.SaveFile(ini);
        }
        TPropSaveFile file;
        file.setUseAsGlobalFile(true);
        file.LoadFile(ini);
        std::unique_ptr<TCodeTable> form(codetables::create(c.spec()));
        ASSERT_TRUE(form->runCreate());
        form->show();
        EXPECT_EQ(form->DBGrid1->columnWidth(1), 180);
        EXPECT_EQ(form->DBGrid1->columnWidth(0), 44);
        form->hide();
        // Destroys the form first, to show that the stored width outlives it.
        form.reset();
        EXPECT_EQ(file.ReadInteger(QString::fromLatin1(c.name) + ".DBGrid1.Column0", "ColWidth", 0), 44);
    }
}
