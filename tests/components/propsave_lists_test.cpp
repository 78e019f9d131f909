// String lists in a hand-edited property file: a count beyond the item keys
// present reads only up to the last of them (each missing key below it an
// empty line), and what is read is written back with its true count.
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgridspropsave.h"
#include "components/propsave/propsavefile.h"
#include "components/propsave/propsavemain.h"
#include "platform/db/memtable.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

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
        {"two missing in a row",
         {"ItemsCount=8", "Item0=a", "Item1=b", "Item2=c", "Item3=d", "Item4=e", "Item7=Összesen"},
         {"a", "b", "c", "d", "e", "", "", "Összesen"}},
        {"a missing key before the last", {"ItemsCount=4", "Item0=a", "Item3=d"}, {"a", "", "", "d"}},
        {"the last key far below a huge count",
         {"ItemsCount=2000000000", "Item0=a", "Item5=f"},
         {"a", "", "", "", "", "f"}},
        {"the first key missing", {"ItemsCount=3", "Item2=c"}, {"", "", "c"}},
        // One stray key behind a long run of missing ones ends the list before it.
        {"far item key", {"ItemsCount=2000000000", "Item1999999999=z"}, {}},
        {"far item key after others", {"ItemsCount=2000000000", "Item0=a", "Item99999=z"}, {"a"}},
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

// The title menu of a grid stored with a huge count, or with two of its
// keys gone: read back up to its last item (the missing ones empty), and
// saved again with their number, so that no line is lost for good.
TEST(PropFileLists, AGridsTitleMenuReadsAndWritesItsTrueCount) {
    const struct {
        const char* name;
        const char* count;
        std::vector<int> missing;
    } cases[] = {{"huge count", "2000000000", {}}, {"two keys gone", "8", {5, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.ini");
        db::MemTable t;
        t.addField("A", db::FieldType::String, 10);
        t.open();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QByteArray text = QByteArray("[Ftest.DBGrid1TitlePopupItems]\r\nItemsCount=") + c.count + "\r\n";
            for (int i = 0; i < 8; ++i)
                if (std::find(c.missing.begin(), c.missing.end(), i) == c.missing.end())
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
        for (const int i : c.missing)
            EXPECT_EQ(grid->TitlePopupItems[i], QString()) << i;
        main->SaveProperties();
        EXPECT_EQ(file.ReadInteger("Ftest.DBGrid1TitlePopupItems", "ItemsCount", -1), 8);
        EXPECT_EQ(file.ReadString("Ftest.DBGrid1TitlePopupItems", "Item7", QString()), "#,##0.0000000");
    }
}

} // namespace
