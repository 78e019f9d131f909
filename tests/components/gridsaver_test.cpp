// The grid and dataset savers: the exact text a filtering grid leaves in the
// property file, stored column orders read back over changed designs, and
// hand-edited files (unknown fields, changed field counts, huge counts).
#include "components/controls/rdbrecview.h"
#include "components/controls/xlsexport.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/dbgridspropsave.h"
#include "components/propsave/propsavefile.h"
#include "components/propsave/propsavemain.h"
#include "components/grid/rdbgridspropsave.h"
#include "components/propsave/zcompress.h"
#include "components/zelkcompconfig.h"
#include "platform/db/memtable.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/dbgrid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

// An open table without records, for tests that deal mostly with columns and field definitions.
// Each field is a string of size 10 except C, which is a float wherever it occurs.
struct Table {
    db::MemTable t;
    explicit Table(const QStringList& fields = {"A", "B", "C", "D"}) {
        for (const QString& f : fields)
            t.addField(f, f == "C" ? FieldType::Float : FieldType::String, 10);
        t.open();
    }
};

// A form with one filtering grid and its saver, as the issue form places them.
struct GridForm {
    // The form is held by value and owns the grid, the main saver and the grid saver, so the raw
    // pointers are valid as long as this object. The property file and the dataset belong to the
    // test and must outlive it.
    QWidget form;
    TrDBGrid* grid;
    TPropSaveMain* main;
    TrDBGridsPropSave* saver;
    GridForm(TPropSaveFile* file, db::DataSet* ds, const QStringList& columns) {
        // The object names of the form and the grid together make the section name "Ftest.DBGrid1"
        // under which everything is stored.
        form.setObjectName("Ftest");
        grid = new TrDBGrid(&form);
        grid->setObjectName("DBGrid1");
        grid->setDataSet(ds);
        for (const QString& c : columns)
            grid->AddColumn(c, QString(), 50);
        grid->Loaded();
        main = new TPropSaveMain(&form);
        // The form's own position stays out of the file, which the exact text comparison needs.
        // With pseNone nothing is read or saved on the form's events, so the tests decide the
        // moment by calling the main saver.
        main->FormSavePos = false;
        main->PropSaveEvents = pseNone;
        main->setPropSaveFile(file);
        saver = new TrDBGridsPropSave(&form);
        saver->setPropSaveMain(main);
        saver->Components = {"DBGrid1"};
        saver->StoreColumnsProp = true;
        saver->StoreDesignSetting = true;
    }
    // Field names in the grid's present column order, which is what a stored layout may change.
    QStringList order() const {
        QStringList out;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            out << grid->Column(i)->FieldName();
        return out;
    }
    QList<int> widths() const {
        QList<int> out;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            out << grid->Column(i)->Width();
        return out;
    }
};

// A stored layout: ColCount and each column's field and width.
void storeColumns(TPropSaveFile& f, const QStringList& fields, const QList<int>& widths) {
    // Writes into the property file object, not to disk. Both lists need the same length, since
    // the widths are taken by the index of the field.
    f.WriteInteger("Ftest.DBGrid1", "ColCount", int(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        const QString s = QStringLiteral("Ftest.DBGrid1.Column%1").arg(i);
        f.WriteString(s, "FieldName", fields[i]);
        f.WriteInteger(s, "ColWidth", widths[i]);
        f.WriteBool(s, "ColVisible", true);
    }
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty array, so the comparison fails with a readable
    // difference.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(GridSaver, TheExactTextOfAThreeColumnGrid) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("prog.ini");
    Table tb({"A", "B", "C"});
    // Only A gets a display width; it comes back as FieldWidth=8 while the other two columns write
    // 0.
    tb.t.field("A").def().displayWidth = 8;
    {
        TPropSaveFile file;
        file.LoadFile(ini);
        GridForm f(&file, &tb.t, {"A", "B", "C"});
        f.grid->Column(1)->Title.Caption = "Név";
        f.grid->Column(1)->SetWidth(120);
        f.grid->Column(2)->Alignment = Qt::AlignRight;
        f.grid->Column(2)->SetVisible(false);
        f.grid->FieldsFilterButton = QStringList{"A", "B"};
        f.grid->SetSortFieldName("B");
        // Emptying the title menu's list makes its section a plain ItemsCount=0 below.
        f.grid->TitlePopupItems.clear();
        // Saving has two steps: this collects the settings in the file object, and SaveFile then
        // writes them to disk.
        f.main->SaveProperties();
        file.SaveFile(ini);
    }
    QString expected;
    // Each line ends with a carriage return and line feed whatever the platform, and the text is
    // taken as UTF-8 because of the accented caption.
    auto line = [&](const char* l) { expected += QString::fromUtf8(l) + "\r\n"; };
    line("[Ftest.DBGrid1]");
    line("RowLines=1");
    line("ColLines=1");
    line("ColorStartGradient=16777215");
    line("ColorEndGradient=14079702");
    line("DrawingStyle=1");
    line("ColCount=3");
    line("LookStyle=0");
    line("SortField=B");
    line("SortDesc=0");
    line("SortDirections=");
    line("ColumnWidth=0");
    line("RowDataLines=1");
    line("TitleLines=1");
    line("FilterButtons=0");
    line("FilterBar=0");
    line("RowDataLineColor=536870911");
    line("RowDataDotLine=0");
    line("FixedColumnsCount=0");
    line("FixedColumnsColor=536870911");
    line("CellParamsCondCount=0");
    line("UseCellParamsConditions=0");
    line("DrawColored=0");
    line("ColorOddRow=12639424");
    // Colours are written as signed decimal numbers, so a system colour, which has its high byte
    // set, comes out negative.
    line("ColorActiveRow=-16777192"); // clInfoBk
    line("FontColorFiltered=8388608");
    line("");
    // A column writes only what applies to it: this one keeps its designed caption and alignment,
    // so ColTitle and ColAlign are absent.
    line("[Ftest.DBGrid1.Column0]");
    line("FieldName=A");
    line("ColWidth=50");
    line("ColVisible=1");
    line("FieldWidth=8");
    line("");
    line("[Ftest.DBGrid1.Column1]");
    line("FieldName=B");
    line("ColWidth=120");
    line("ColVisible=1");
    line("ColTitle=Név");
    line("FieldWidth=0");
    line("");
    // The hidden column has no ColWidth line, and its right alignment adds ColAlign=1.
    line("[Ftest.DBGrid1.Column2]");
    line("FieldName=C");
    line("ColVisible=0");
    line("ColAlign=1");
    line("FieldWidth=0");
    line("");
    // The string lists follow the columns in this fixed order, each in a section of its own even
    // when empty. No dot separates the grid's name from the list's name, unlike in the column
    // sections.
    for (const char* list :
         {"FieldsAsBoolean", "FieldsAsColor", "FieldsAsDate", "FieldsAsGraphics", "FieldsFieldsAsLink",
          "FieldsAsPassword", "FieldsAutoPickList", "FieldsDrawDropDown", "FieldsFilterButton", "TitleHints",
          "TitleImages", "TitlePopupItems", "DataImages"}) {
        expected += "[Ftest.DBGrid1" + QString::fromLatin1(list) + "]\r\n";
        if (QByteArray(list) == "FieldsFilterButton") {
            line("ItemsCount=2");
            line("Item0=A");
            line("Item1=B");
        } else {
            line("ItemsCount=0");
        }
        line("");
    }
    // Comparing the whole file as text catches a missing, extra or reordered key as well as a
    // wrong value.
    EXPECT_EQ(rlib::fileBytesToText(readAll(ini)), expected);
}

TEST(GridSaver, StoredColumnsComeBackOverAChangedDesign) {
    struct Case {
        const char* name;
        QStringList design, stored;
        QList<int> storedWidths;
        QStringList order;
        QList<int> widths;
        QList<int> sectionsLeft; // column sections still in the file
    };
    // In the second case D is not in the file and stays at index 1, while the stored B, A and C
    // fill the places around it. In the third, the stored X has no column, so A and B keep their
    // places and only X's section goes. In the fourth, A was stored third and becomes the last of
    // two; its width 90 is taken although all the sections are erased. In the last, "b" and "a"
    // match nothing, so order and widths stay as designed.
    const Case cases[] = {
        {"stored order",
         {"A", "B", "C"},
         {"B", "A", "C"},
         {70, 80, 90},
         {"B", "A", "C"},
         {70, 80, 90},
         {0, 1, 2}},
        {"a column added to the design keeps its place",
         {"A", "D", "B", "C"},
         {"B", "A", "C"},
         {70, 80, 90},
         {"B", "D", "A", "C"},
         {70, 50, 80, 90},
         {0, 1, 2}},
        {"a stored field the grid lost",
         {"A", "B", "C"},
         {"B", "X", "C"},
         {70, 80, 90},
         {"A", "B", "C"},
         {50, 70, 90},
         {0, 2}},
        {"stored beyond the grid's columns",
         {"A", "B"},
         {"X", "Y", "A"},
         {70, 80, 90},
         {"B", "A"},
         {50, 90},
         {}},
        {"field names match exactly", {"A", "B"}, {"b", "a"}, {70, 80}, {"A", "B"}, {50, 50}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table tb;
        TPropSaveFile file;
        storeColumns(file, c.stored, c.storedWidths);
        GridForm f(&file, &tb.t, c.design);
        f.main->ReadProperties();
        EXPECT_EQ(f.order(), c.order);
        EXPECT_EQ(f.widths(), c.widths);
        // The saver remembers the stored names as they stood in the file, including those for
        // which the grid has no column.
        EXPECT_EQ(f.saver->SavedDBColumnFieldList, c.stored);
        QList<int> left;
        // Reading also tidies the file, so the sections that remain are checked one by one by
        // their stored index.
        for (int i = 0; i < c.stored.size(); ++i)
            if (file.SectionExists(QStringLiteral("Ftest.DBGrid1.Column%1").arg(i))) left << i;
        EXPECT_EQ(left, c.sectionsLeft);
    }
}

TEST(GridSaver, ReadsBackEverythingItSaved) {
    Table tb;
    TPropSaveFile file;
    {
        GridForm f(&file, &tb.t, {"A", "B", "C"});
        // The footer is saved and read only on request, so the flag must be set on the writing
        // saver and again on the reading one.
        f.saver->StoreFooterRow = true;
        f.grid->Column(0)->SetVisible(false);
        f.grid->Column(1)->Color = clYellow;
        f.grid->Column(1)->Title.Alignment = Qt::AlignHCenter;
        f.grid->SetColorOddRow(clAqua);
        f.grid->OptionsEx2().Filters.SetTextBar(true);
        f.grid->FooterRow().SetFooterVisible(true);
        QFont footer = f.grid->font();
        footer.setPixelSize(17);
        // Giving the footer its own font should end its link to the grid's font; ParentFont is
        // checked for that after reading.
        f.grid->FooterRow().SetFont(footer, clRed);
        TCellParamsCond cond;
        cond.FieldName = "C";
        cond.CondOperator = cpoGreater;
        cond.Value = "5";
        cond.BkColor = clLime;
        f.grid->CellParamsCondList().Add(cond);
        f.grid->FieldsAsDate = QStringList{"B"};
        f.main->SaveProperties();
        // A hidden column writes no width: what was stored stays.
        EXPECT_FALSE(file.ValueExists("Ftest.DBGrid1.Column0", "ColWidth"));
    }
    // A new form with the designed defaults shares only the file with the first, so whatever
    // differs from the design below must have come from there.
    GridForm f(&file, &tb.t, {"A", "B", "C"});
    f.saver->StoreFooterRow = true;
    f.main->ReadProperties();
    EXPECT_FALSE(f.grid->Column(0)->Visible());
    EXPECT_EQ(f.grid->Column(1)->Color, clYellow);
    EXPECT_EQ(f.grid->Column(1)->Title.Alignment, Qt::AlignHCenter);
    EXPECT_EQ(f.grid->ColorOddRow(), clAqua);
    EXPECT_TRUE(f.grid->OptionsEx2().Filters.TextBar());
    EXPECT_TRUE(f.grid->FooterRow().FooterVisible());
    EXPECT_FALSE(f.grid->FooterRow().ParentFont());
    EXPECT_EQ(f.grid->FooterRow().Font().pixelSize(), 17);
    EXPECT_EQ(f.grid->FooterRow().FontColor(), clRed);
    ASSERT_EQ(f.grid->CellParamsCondList().Count(), 1);
    EXPECT_EQ(f.grid->CellParamsCondList()[0].CondOperator, cpoGreater);
    EXPECT_EQ(f.grid->CellParamsCondList()[0].BkColor, clLime);
    EXPECT_EQ(f.grid->FieldsAsDate, QStringList{"B"});

    // With the global grid settings the look is neither stored nor restored.
    GlobalCfg().PropSaveCfg.Grids_UseGlobalSetting = true;
    // White differs from the stored aqua, so a colour restored in spite of the setting would show
    // at once.
    f.grid->SetColorOddRow(clWhite);
    f.main->ReadProperties();
    EXPECT_EQ(f.grid->ColorOddRow(), clWhite);
    f.main->SaveProperties();
    GlobalCfg().PropSaveCfg.Grids_UseGlobalSetting = false;
    // The first save had written these keys, so their absence proves that the second save removed
    // them and did not merely skip them. The sort field and the columns do not belong to the look
    // and are still stored.
    for (const char* key : {"RowLines", "DrawingStyle", "LookStyle", "ColorOddRow", "DrawColored"})
        EXPECT_FALSE(file.ValueExists("Ftest.DBGrid1", key)) << key;
    EXPECT_TRUE(file.ValueExists("Ftest.DBGrid1", "SortField"));
    EXPECT_EQ(file.ReadInteger("Ftest.DBGrid1", "ColCount", 0), 3);
}

// A dataset's export titles its columns with its fields' labels, which the
// grid's columns give them as its settings are read: the same on a first
// start, with nothing stored, as on the start after they were saved.
TEST(GridSaver, ADatasetsExportHasTheSameTitlesOnEveryStart) {
    QTemporaryDir dir;
    TPropSaveFile file;
    // Plays one start of the program: a new table and a new form are built, the settings are read,
    // the table is exported and the settings are saved. Only the property file lives on from one
    // call to the next, as it would between two runs.
    auto startAndExport = [&](const QString& name) {
        Table tb;
        tb.t.append();
        tb.t.field("A").setValue("26-00001");
        tb.t.post();
        GridForm f(&file, &tb.t, {"A", "C"});
        // Only A and C have grid columns with captions. B and D are exported too, since the export
        // takes the dataset's fields, and show their own names as titles.
        f.grid->Column(0)->Title.Caption = "Bizszám";
        f.grid->Column(1)->Title.Caption = "önk.értéke";
        // Reading must come before the export, because this is the step that hands the captions to
        // the fields as labels, even when the file is still empty.
        f.main->ReadProperties();
        TrXLSExport x;
        x.ExportFile = dir.filePath(name);
        x.ActionAfter = aaNone;
        EXPECT_TRUE(x.ExportDBTable(&tb.t, true));
        // Saving comes after the export, so the first workbook is made with nothing stored.
        f.main->SaveProperties();
        sheet::Workbook wb(dir.filePath(name));
        QStringList titles;
        // Rows and columns of the workbook are counted from 1, and the titles are in row 1.
        for (int c = 1; c <= wb.lastColumn(); ++c)
            titles << wb.text(1, c);
        return titles;
    };
    const QStringList first = startAndExport("elso.xlsx");
    EXPECT_EQ(first, (QStringList{"Bizszám", "B", "önk.értéke", "D"}));
    // Makes sure the first start really left a layout behind; without it the second call would
    // only repeat the first case.
    ASSERT_TRUE(file.SectionExists("Ftest.DBGrid1.Column0"));
    EXPECT_EQ(startAndExport("masodik.xlsx"), first);
}

TEST(GridSaver, HandEditedCountsReadOnlyWhatIsThere) {
    Table tb;
    TPropSaveFile file;
    storeColumns(file, {"B", "A"}, {70, 80});
    // The count is raised far above the two column sections that exist, so reading has to stop at
    // the first missing section instead of trusting the number.
    file.WriteInteger("Ftest.DBGrid1", "ColCount", 2000000000);
    file.WriteInteger("Ftest.DBGrid1", "CellParamsCondCount", 999999999);
    file.WriteString("Ftest.DBGrid1.CellParamsCond0", "Field", "A");
    // The operator, the action and both styles get numbers outside their enumerations. Reading
    // must turn each into a valid value: cpoEqual, cpaSet, gdsThemed and grs_Default.
    file.WriteInteger("Ftest.DBGrid1.CellParamsCond0", "Operator", 77);
    file.WriteInteger("Ftest.DBGrid1.CellParamsCond0", "Action", -3);
    file.WriteInteger("Ftest.DBGrid1", "DrawingStyle", 9);
    file.WriteInteger("Ftest.DBGrid1", "LookStyle", 1000);
    GridForm f(&file, &tb.t, {"A", "B", "C"});
    QElapsedTimer clock;
    clock.start();
    f.main->ReadProperties();
    // The limit is generous for two columns and one condition, but a loop that believed the count
    // of 2000000000 would go far beyond it.
    EXPECT_LT(clock.elapsed(), 2000);
    // B and A take their stored order, and C, which the file does not mention, stays last.
    EXPECT_EQ(f.order(), QStringList({"B", "A", "C"}));
    EXPECT_EQ(f.saver->SavedDBColumnFieldList.size(), 2);
    ASSERT_EQ(f.grid->CellParamsCondList().Count(), 1);
    EXPECT_EQ(f.grid->CellParamsCondList()[0].CondOperator, cpoEqual);
    EXPECT_EQ(f.grid->CellParamsCondList()[0].Action, cpaSet);
    EXPECT_EQ(f.grid->DrawingStyle(), gdsThemed);
    EXPECT_EQ(f.grid->GridLookStyle(), grs_Default);

    // A stored count of 0 keeps the designed conditions.
    file.WriteInteger("Ftest.DBGrid1", "CellParamsCondCount", 0);
    TCellParamsCond designed;
    designed.FieldName = "C";
    // The previous read left the condition on A in the list; it is cleared so that only the
    // designed one on C can remain.
    f.grid->CellParamsCondList().Clear();
    f.grid->CellParamsCondList().Add(designed);
    f.main->ReadProperties();
    ASSERT_EQ(f.grid->CellParamsCondList().Count(), 1);
    EXPECT_EQ(f.grid->CellParamsCondList()[0].FieldName, "C");
}

TEST(DataSetSaver, FieldsComeBackOnlyWhileTheStoredLayoutFits) {
    struct Case {
        const char* name;
        QStringList fields; // the dataset when reading
        bool restored;
    };
    // A layout is taken as a whole or not at all. In the third case B and C still exist and the
    // count is still four, yet neither gets its stored settings back because D has become E.
    const Case cases[] = {
        {"same fields", {"A", "B", "C", "D"}, true},
        {"a field more", {"A", "B", "C", "D", "E"}, false},
        {"same count, a field renamed", {"A", "B", "C", "E"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPropSaveFile file;
        QWidget form;
        // The saver finds its component by name, so the form, the parent of the table and the
        // table's object name together have to give "Ftest.Table1".
        form.setObjectName("Ftest");
        auto* main = new TPropSaveMain(&form);
        main->FormSavePos = false;
        main->PropSaveEvents = pseNone;
        main->setPropSaveFile(&file);
        auto* saver = new TDBGridsPropSave(&form);
        saver->setPropSaveMain(main);
        saver->Components = {"Table1"};
        saver->StoreColumnsProp = true;
        {
            Table saved;
            saved.t.setParent(&form);
            saved.t.setObjectName("Table1");
            saved.t.field("B").def().displayWidth = 25;
            saved.t.field("B").def().visible = false;
            saved.t.field("C").def().displayFormat = "0.00";
            saved.t.field("C").def().displayLabel = "Ár";
            main->SaveProperties();
            // The table lives on the stack and is taken off the form before its scope ends, which
            // also frees the name Table1 for the table read next.
            saved.t.setParent(nullptr);
        }
        // A new table has default definitions, so the values checked below can only come from the
        // file.
        Table read(c.fields);
        read.t.setParent(&form);
        read.t.setObjectName("Table1");
        main->ReadProperties();
        const db::FieldDef& b = read.t.field("B").def();
        EXPECT_EQ(b.displayWidth, c.restored ? 25 : 0);
        // Fields are visible by default and B was saved as hidden, so a restored layout makes it
        // false and a rejected one leaves it true.
        EXPECT_EQ(b.visible, !c.restored);
        EXPECT_EQ(read.t.field("C").def().displayFormat, c.restored ? "0.00" : "");
        EXPECT_EQ(file.SectionExists("Ftest.Table1.Field0"), c.restored)
            << "a layout that does not fit is erased";
        read.t.setParent(nullptr);
    }

    // A field named in FieldList_UseNewWidth keeps its designed width.
    TPropSaveFile file;
    file.WriteInteger("Ftest.Table1", "FieldCount", 1);
    file.WriteString("Ftest.Table1.Field0", "FieldName", "A");
    file.WriteInteger("Ftest.Table1.Field0", "FieldWidth", 40);
    QWidget form;
    form.setObjectName("Ftest");
    Table one({"A"});
    one.t.setParent(&form);
    one.t.setObjectName("Table1");
    one.t.field("A").def().displayWidth = 12;
    auto* main = new TPropSaveMain(&form);
    main->FormSavePos = false;
    main->PropSaveEvents = pseNone;
    main->setPropSaveFile(&file);
    auto* saver = new TDBGridsPropSave(&form);
    saver->setPropSaveMain(main);
    saver->Components = {"Table1"};
    // The list is separated by semicolons and matched without regard to case: "a" covers field A.
    GlobalCfg().PropSaveCfg.FieldList_UseNewWidth = "x;a";
    main->ReadProperties();
    // Cleared at once, since the setting is global; it also prepares the second read.
    GlobalCfg().PropSaveCfg.FieldList_UseNewWidth.clear();
    EXPECT_EQ(one.t.field("A").def().displayWidth, 12);
    // The same file is read again without the exception. The stored 40 now replaces the designed
    // 12, which shows that the first read left the entry in place.
    main->ReadProperties();
    EXPECT_EQ(one.t.field("A").def().displayWidth, 40);
    one.t.setParent(nullptr);
}

TEST(GridSaver, RecordViewKeepsItsFieldsPickListsAndFonts) {
    db::MemTable t;
    t.addField("NEV", FieldType::String, 20);
    t.addField("AR", FieldType::Float);
    t.open();
    TPropSaveFile file;
    // Builds the same form twice, once for saving and once for reading. The caller passes the form
    // in because it owns the view and the savers, so the returned pointers last only as long as
    // that form.
    auto make = [&](QWidget& form) {
        form.setObjectName("Ftest");
        auto* view = new TrDBRecView(&form);
        view->setObjectName("RecView1");
        view->setDataSource(&t);
        auto* main = new TPropSaveMain(&form);
        main->FormSavePos = false;
        main->PropSaveEvents = pseNone;
        main->setPropSaveFile(&file);
        auto* saver = new TrDBGridsPropSave(&form);
        saver->setPropSaveMain(main);
        saver->Components = {"RecView1"};
        return std::make_pair(view, main);
    };
    {
        QWidget form;
        auto [view, main] = make(form);
        // An entry is a field name, optionally followed by an equals sign and the caption to show.
        view->setFields({"AR=Egységár", "NEV"});
        // All pick lists share one string list: a field name in brackets opens a list and the
        // lines after it are its items.
        view->PickLists = QStringList{"[NEV]", "alma", "körte"};
        QFont spec = view->SpecFont();
        spec.setBold(true);
        view->setSpecFont(spec);
        main->SaveProperties();
    }
    // A fresh form after the first one is gone, so the fields, lists and bold font can only come
    // from the file.
    QWidget form;
    auto [view, main] = make(form);
    main->ReadProperties();
    EXPECT_EQ(view->Fields(), QStringList({"AR=Egységár", "NEV"}));
    // FieldList holds the bare names without captions, so "AR=Egységár" appears as "AR". It is
    // checked apart from Fields because restoring the texts alone would not give the view its
    // rows.
    EXPECT_EQ(view->FieldList(), QStringList({"AR", "NEV"})) << "the rows were built again";
    EXPECT_EQ(view->PickLists, QStringList({"[NEV]", "alma", "körte"}));
    EXPECT_TRUE(view->SpecFont().bold());
}
