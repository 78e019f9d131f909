// String lists in a hand-edited property file: a count beyond the item keys
// present reads only the items there (a gap inside stays an empty line), and
// what is read is written back with its true count.
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgridspropsave.h"
#include "components/propsave/propsavefile.h"
#include "components/propsave/propsavemain.h"
#include "platform/db/memtable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PropFileLists, AnEditedCountReadsOnlyTheItemsThere) {
    QTemporaryDir dir;
    TPropSaveFile file;
    file.LoadFile(dir.filePath("l.ini"));
    const struct {
        const char* name;
        QStringList lines; // the section's keys
        QStringList read;
    } cases[] = {
        {"written", {"ItemsCount=3", "Item0=a", "Item1=", "Item2=c"}, {"a", "", "c"}},
        {"huge count", {"ItemsCount=2000000000", "Item0=a", "Item1=b"}, {"a", "b"}},
        {"huge count and other keys",
         {"ItemsCount=2000000000", "Item0=a", "Item1=b", "Text=b", "ItemIndex=1"},
         {"a", "b"}},
        {"a gap inside", {"ItemsCount=4", "Item0=a", "Item2=c", "Item3=d"}, {"a", "", "c", "d"}},
        {"count below the items", {"ItemsCount=1", "Item0=a", "Item1=b"}, {"a"}},
        {"far item key", {"ItemsCount=2000000000", "Item1999999999=z"}, {"", ""}},
        {"keys that are no items", {"ItemsCount=5", "Item01=x", "Item-1=y", "Itemx=z"}, {}},
        {"count that is no number", {"ItemsCount=sok", "Item0=a"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file.EraseSection("L");
        file.WriteSection("L", c.lines);
        QStringList list{"régi"};
        file.ReadStrings("L", list);
        EXPECT_EQ(list, c.read);
    }
}

// The title menu of a grid stored with a huge count: read back with its
// own items only, and saved again with their number.
TEST(PropFileLists, AGridsTitleMenuReadsAndWritesItsTrueCount) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    db::MemTable t;
    t.addField("A", db::FieldType::String, 10);
    t.open();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "[Ftest.DBGrid1TitlePopupItems]\r\nItemsCount=2000000000\r\n";
        for (int i = 0; i < 8; ++i)
            text += "Item" + QByteArray::number(i) + "=#,##0." + QByteArray(i, '0') + "\r\n";
        f.write(text + "\r\n");
    }
    TPropSaveFile file;
    file.LoadFile(path);
    QWidget form;
    form.setObjectName("Ftest");
    auto* grid = new TrDBGrid(&form);
    grid->setObjectName("DBGrid1");
    grid->setDataSet(&t);
    grid->AddColumn("A", QString(), 50);
    grid->Loaded();
    auto* main = new TPropSaveMain(&form);
    main->FormSavePos = false;
    main->PropSaveEvents = pseNone;
    main->setPropSaveFile(&file);
    auto* saver = new TrDBGridsPropSave(&form);
    saver->setPropSaveMain(main);
    saver->Components = {"DBGrid1"};
    saver->StoreDesignSetting = true;
    main->ReadProperties();
    ASSERT_EQ(grid->TitlePopupItems.size(), 8);
    EXPECT_EQ(grid->TitlePopupItems.last(), "#,##0.0000000");
    main->SaveProperties();
    EXPECT_EQ(file.ReadInteger("Ftest.DBGrid1TitlePopupItems", "ItemsCount", -1), 8);
}

} // namespace
