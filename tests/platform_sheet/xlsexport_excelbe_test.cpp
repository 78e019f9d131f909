// "Aktív táblázat exportálása XLS-be" without a file named: the workbook goes
// into excelbe/ under the window's (or the table's) name and the time, the
// user is told where it went whether or not a program opens it, a second
// export never overwrites the first, and the sum row sums an id column as any
// other number column.
#include "components/controls/xlsexport.h"
#include "platform/db/memtable.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/dbgrid.h"
#include "support/scripted_modal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class XlsExportTarget : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        t.addField("id", db::FieldType::Integer);
        t.addField("KOD", db::FieldType::String, 8);
        t.addField("SZAMLFT", db::FieldType::Float);
        t.open();
        for (int i = 1; i <= 3; ++i) {
            t.append();
            t.field("id").setValue(40 + i);
            t.field("KOD").setValue(QStringLiteral("19-0000%1").arg(i));
            t.field("SZAMLFT").setValue(100.0 * i);
            t.post();
        }
    }
    void TearDown() override { QDir::setCurrent(previous); }
    QTemporaryDir work;
    QString previous;
    db::MemTable t;
    ScriptedModal modal;
};

TEST_F(XlsExportTarget, TheWorkbookGoesIntoExcelbeAndTheUserIsToldWhere) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Anyagkiadás: munkaszámra / bizonylatok"));
    auto* grid = new ui::DBGrid(&window);
    grid->setDataSet(&t);
    grid->setColumns({{"id", "id"}, {"KOD", "Bizszám"}, {"SZAMLFT", "Érték"}});
    QStringList written;
    for (bool programOpens : {false, true}) {
        SCOPED_TRACE(programOpens);
        TrXLSExport x;
        x.OpenWorkbook = [&](const QString&) { return programOpens; };
        modal.messages.clear();
        ASSERT_TRUE(x.ExportDBTable(grid, true));
        const QString file = x.WrittenFile();
        written << file;
        EXPECT_TRUE(file.startsWith("excelbe/Anyagkiadás munkaszámra bizonylatok ")) << file.toStdString();
        EXPECT_TRUE(file.endsWith(".xlsx"));
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(modal.texts(), QStringList{"A táblázat elkészült: " + file});
        sheet::Workbook wb(file);
        EXPECT_EQ(wb.formula(5, 1), "SUM(A2:A4)");
        EXPECT_EQ(wb.text(5, 2), "Sum:"); // under the first text column
        EXPECT_EQ(wb.formula(5, 3), "SUM(C2:C4)");
    }
    EXPECT_NE(written[0], written[1]); // the second export is a file of its own

    // A file the caller names is the caller's to announce.
    TrXLSExport named;
    named.ExportFile = "sajat.xlsx";
    named.ActionAfter = aaNone;
    modal.messages.clear();
    ASSERT_TRUE(named.ExportDBTable(&t, true));
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_TRUE(QFile::exists("sajat.xlsx"));
}

} // namespace
