// Dataset and filter helpers: filter conditions written for a field, text
// templates filled from the current record, record visits that always put
// things back, and the application of a filter that may be refused.
#include "components/dbhelpers.h"
#include "components/html/rhtmllabel.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "support/scripted_modal.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <stdexcept>

using db::FieldType;

namespace {

// Three records cover the cases the tests need: A1 is complete, A2 has a name that looks like a
// template token and an empty memo, and B1 has nulls in everything but its first two fields. "Unit
// price" and ORDER are names a filter must put in brackets.
struct Fixture {
    db::MemTable t;
    Fixture() {
        t.addField("KOD", FieldType::String, 5);
        t.addField("NEV", FieldType::String, 30);
        t.addField("AR", FieldType::Float);
        t.addField("SZURO", FieldType::Boolean);
        t.addField("DATUM", FieldType::Date);
        t.addField("MEGJ", FieldType::Memo);
        t.addField("Unit price", FieldType::Float);
        t.addField("ORDER", FieldType::Integer);
        t.open();
        add("A1", "Alma", 1.5, true, QDate(2019, 5, 2), "első sor\r\nmásodik");
        add("A2", "<<NEV>>", 2, false, QDate(2019, 5, 3), QVariant());
        add("B1", "Körte, sárga", QVariant(), QVariant(), QVariant(), QVariant());
        // Appending leaves the last record current, so this goes back to A1, where the tests
        // expect to start.
        t.first();
    }
    // An empty QVariant stands for a null field value.
    void add(const char* kod, const char* nev, const QVariant& ar, const QVariant& szuro,
             const QVariant& datum, const QVariant& megj) {
        t.append();
        t.field("KOD").setAsString(kod);
        t.field("NEV").setAsString(QString::fromUtf8(nev));
        t.field("AR").setValue(ar);
        t.field("SZURO").setValue(szuro);
        t.field("DATUM").setValue(datum);
        t.field("MEGJ").setValue(megj);
        t.post();
    }
};

// The texts of every dialog shown, one entry per dialog.
struct DialogTexts {
    ScriptedModal modal;
    QStringList shown;
    DialogTexts() {
        modal.onDialog = [this](QDialog& d) {
            QStringList parts;
            for (auto* l : d.findChildren<TrHTMLLabel*>())
                parts << l->Caption();
            for (auto* l : d.findChildren<QLabel*>())
                parts << l->text();
            shown << parts.join('|');
            return int(QDialog::Accepted);
        };
    }
};

TEST(FilterConditions, WrittenForTheFieldAndItsValue) {
    Fixture f;
    // The text for true comes first. The field needs these texts so that "igen" and "Nem" can be
    // read as values; case does not matter.
    f.t.field("SZURO").def().booleanTexts = QString::fromUtf8("Igen;Nem");
    struct Case {
        const char* field;
        const char* value;
        bool isNull;
        const char* op;
        const char* expected;
    };
    // A quote inside a text is doubled, and an empty operator means equality. Numbers accept a
    // decimal comma and a blank between thousands but are written plainly: "1 234,5" becomes
    // 1234.5. Input that is no finite number, such as 1e999, which exceeds the range of a double,
    // gives an empty expression instead of reaching the filter.
    const Case cases[] = {
        {"NEV", "O'Hara", false, "", "(NEV = 'O''Hara')"},
        {"NEV", "*alma*", false, "LIKE", "(NEV LIKE '*alma*')"},
        {"NEV", "", true, "", "(NEV =  NULL )"},
        {"Unit price", "1,5", false, "", "([Unit price] = 1.5)"},
        {"ORDER", "7", false, ">=", "([ORDER] >= 7)"},
        {"AR", "1 234,5", false, "<", "(AR < 1234.5)"},
        // a numeric value is read and written canonically, or gives nothing
        {"AR", ">1) OR (1=1", false, ">", ""},
        {"AR", "1e999", false, "", ""},
        {"AR", "nan", false, "", ""},
        {"SZURO", "1", false, "", "(SZURO = true)"},
        {"SZURO", "igen", false, "", "(SZURO = true)"},
        {"SZURO", "Nem", false, "", "(SZURO = false)"},
        {"DATUM", "2019.05.02.", false, ">=", "(DATUM >= '2019.05.02.')"},
        {"MEGJ", "x", false, "", "(MEGJ = 'x')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.value);
        const QString expr =
            rlib::FieldFilterExpression(f.t.field(c.field), QString::fromUtf8(c.value), c.isNull, c.op);
        EXPECT_EQ(expr, QString::fromUtf8(c.expected));
        // What is written is what the dataset's parser reads.
        if (!expr.isEmpty()) {
            // Setting the filter parses it, so a quoting or bracketing mistake in the expression
            // would throw here.
            EXPECT_NO_THROW(f.t.setFilter(expr));
        }
    }
    f.t.close();
    // With the dataset closed, the result is empty although field and value are fine.
    EXPECT_EQ(rlib::FieldFilterExpression(f.t.field("NEV"), "x", false, ""), "");
}

TEST(FieldTemplates, TokensExpandOnceFromTheCurrentRecord) {
    Fixture f;
    struct Case {
        const char* tmpl;
        bool tagUnknown;
        const char* expected;
    };
    // A number after the colon is a width: 8R puts four blanks before "Alma", 8C two on each side,
    // while T3 cuts to three characters. #65 is a character code, giving A. StrPart with two
    // numbers takes 3 characters from position 2, and with a separator it takes the first part. An
    // unknown name becomes ?XY?, or is left as written when the flag is set.
    const Case cases[] = {
        {"[<<NEV:8R>>]", false, "[    Alma]"},
        {"[<<nev:8C>>]", false, "[  Alma  ]"},
        {"[<<NEV:T3>>]", false, "[Alm]"},
        {"[<<NEV:T3R>>|<<AR>>]", false, "[Alm|1,5]"},
        {"<<XY>> <<XY:5>>", false, "?XY? ?XY?"},
        {"<<XY>>", true, "<<XY>>"},
        {"<<#65>><<#crlf>><<#x>>", false, "A\r\n?#x?"},
        {"<<#StrPart(MEGJ,1,\r\n)>>", false, "első sor"},
        {"<<#StrPart(NEV,2,3)>>", false, "lma"},
        {"<<MEGJ>>", false, "első sor\r\nmásodik"},
        {"<<DATUM>> <<SZURO>>", false, "2019.05.02. True"},
        {"no tokens <<", false, "no tokens <<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(
            rlib::ExpandFieldTemplate(QString::fromUtf8(c.tmpl), &f.t, "<<", ">>", c.tagUnknown, QString()),
            QString::fromUtf8(c.expected));
    }
    // A value that holds a token is not expanded again (no endless loop).
    f.t.next();
    // The current record is now A2, whose name is itself "<<NEV>>". The last argument replaces its
    // null memo.
    EXPECT_EQ(rlib::ExpandFieldTemplate("<<NEV>>/<<MEGJ>>", &f.t, "<<", ">>", false, "-"), "<<NEV>>/-");
    f.t.close();
    EXPECT_EQ(rlib::ExpandFieldTemplate("<<NEV>>", &f.t, "<<", ">>", false, QString()), "");
}

TEST(RecordScans, PositionHooksAndControlsComeBackOnEveryPath) {
    Fixture f;
    // Starting on the middle record makes the restored position distinguishable from both the
    // first and the last.
    f.t.next();
    int scrolls = 0;
    // Hooked up after the move above, so the counter starts at 0 and would count each scroll the
    // scan let through.
    f.t.afterScroll = [&](db::DataSet&) { ++scrolls; };
    QStringList seen;
    // The scan begins at the first record whatever the current one is, and numbers its visits from
    // 1.
    EXPECT_TRUE(rlib::ScanDataset(&f.t, true, true, true, [&](db::DataSet& ds, int n, bool&) {
        seen << QString("%1:%2").arg(n).arg(ds.field("KOD").asString());
    }));
    EXPECT_EQ(seen, QStringList({"1:A1", "2:A2", "3:B1"}));
    EXPECT_EQ(f.t.field("KOD").asString(), "A2");
    EXPECT_EQ(scrolls, 0);

    // Stopped by the callback.
    int visits = 0;
    // Setting the flag ends the scan after the current visit, so B1 is not reached, and the result
    // turns false.
    EXPECT_FALSE(rlib::ScanDataset(&f.t, true, true, true, [&](db::DataSet&, int n, bool& abort) {
        ++visits;
        abort = n == 2;
    }));
    EXPECT_EQ(visits, 2);

    // A throwing callback: the error passes on after everything is put back.
    EXPECT_THROW(rlib::ScanDataset(&f.t, true, true, true,
                                   [](db::DataSet& ds, int, bool&) {
                                       if (ds.field("KOD").asString() == "A2")
                                           throw std::runtime_error("hiba");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(f.t.field("KOD").asString(), "A2");
    EXPECT_FALSE(f.t.controlsDisabled());
    EXPECT_FALSE(f.t.hooksAside());
    f.t.next();
    // The single count proves that the hook works again after the exception.
    EXPECT_EQ(scrolls, 1);

    // Field values with ids, and an empty dataset.
    rlib::TFieldValueLines lines;
    // Without an id field each line gets the id -1.
    EXPECT_EQ(rlib::LoadFieldValues(f.t.field("NEV"), db::Field(), lines), 3);
    EXPECT_EQ(lines[2].text, QString::fromUtf8("Körte, sárga"));
    EXPECT_EQ(lines[2].id, -1);
    f.t.setFilter("KOD = 'X'");
    f.t.setFiltered(true);
    // No record passes the filter, so the callback must not run, yet a scan over nothing counts as
    // completed.
    EXPECT_TRUE(rlib::ScanDataset(&f.t, true, true, true, [&](db::DataSet&, int, bool&) { ADD_FAILURE(); }));
}

TEST(DatasetFilter, ARefusedExpressionKeepsTheFilterAndIsShownOnce) {
    Fixture f;
    DialogTexts dialogs;
    ASSERT_TRUE(f.t.locateExact("KOD", "A2"));
    // The surrounding blanks are trimmed, as the stored filter shows further down. B1 has no
    // price, so the null comparison leaves it out and two records remain.
    EXPECT_TRUE(rlib::ApplyDatasetFilter(&f.t, "  AR > 1  ", true));
    EXPECT_EQ(f.t.recordCount(), 2);
    EXPECT_EQ(f.t.field("KOD").asString(), "A2"); // still in view: it stays current

    QString error;
    // The incomplete expression must not replace the working filter, and the text passed back is
    // the one the dialog shows.
    EXPECT_FALSE(rlib::ApplyDatasetFilter(&f.t, "AR > ", true, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(QString::fromUtf8("Hiba a kifejezésben.")));
    EXPECT_TRUE(dialogs.shown[0].contains(error));
    EXPECT_EQ(f.t.filter(), "AR > 1");
    EXPECT_TRUE(f.t.filtered());
    EXPECT_FALSE(f.t.controlsDisabled());

    // Quietly refused: nothing shown.
    EXPECT_FALSE(rlib::ApplyDatasetFilter(&f.t, "NINCS = 1", false));
    EXPECT_EQ(dialogs.shown.size(), 1);

    // An empty expression only switches filtering off.
    rlib::ClearDatasetFilter(&f.t);
    EXPECT_FALSE(f.t.filtered());
    // The expression is kept while filtering is off, and all three records are visible again.
    EXPECT_EQ(f.t.filter(), "AR > 1");
    EXPECT_EQ(f.t.recordCount(), 3);
}

TEST(FieldLists, OfADatasetAndOfAGrid) {
    Fixture f;
    f.t.field("NEV").def().displayLabel = QString::fromUtf8("Név");
    f.t.field("AR").def().visible = false;
    QStringList list;
    // Of the eight fields, AR drops out as invisible and MEGJ as a memo, leaving six. Fields
    // without a display label appear under their own name.
    EXPECT_EQ(rlib::GetFieldList(&f.t, list, rlib::floTitles | rlib::floVisibleOnly | rlib::floSimpleTypes),
              6);
    EXPECT_EQ(list, QStringList({"KOD", QString::fromUtf8("Név"), "SZURO", "DATUM", "Unit price", "ORDER"}));
    // The list is refilled, not appended to, and without floTitles it holds field names.
    rlib::GetFieldList(&f.t, list, rlib::floMemoTypes);
    EXPECT_EQ(list, QStringList({"MEGJ"}));

    ui::DBGrid grid;
    grid.setDataSet(&f.t);
    grid.setColumns({{"NEV", QString::fromUtf8("Megnevezés")}, {"AR", "Ár", 0}, {"MEGJ"}, {"KOD"}});
    EXPECT_EQ(rlib::DatasetOf(&grid), &f.t);
    rlib::GetFieldList(&grid, list, rlib::floTitles | rlib::floVisibleOnly | rlib::floSimpleTypes);
    // The grid's own titles and column order apply here, not the dataset's label "Név". KOD has no
    // column title and falls back to its field name.
    EXPECT_EQ(list, QStringList({QString::fromUtf8("Megnevezés"), "KOD"}));
    rlib::GetFieldList(&grid, list, rlib::floAllTypes);
    EXPECT_EQ(list, QStringList({"NEV", "AR", "MEGJ", "KOD"}));
}

} // namespace
