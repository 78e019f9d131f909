// What the grid lists and writes must come back as it was: a funnel entry
// filters exactly the rows listed under it (over the server's rows), a
// five-digit year is refused at the text bar, and the grid's own texts
// (field-group definitions, copy text) read back as written.
#include "components/grid/columnfilters.h"
#include "components/grid/copytext.h"
#include "components/grid/filtervalues.h"
#include "components/grid/rdbgrid.h"
#include "platform/db/memtable.h"
#include "platform/db/table.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QMap>

#include <cmath>

namespace {

class FunnelRows : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn->exec("CREATE TABLE fej (id INT AUTO_INCREMENT PRIMARY KEY, NEV VARCHAR(20), AR DOUBLE, "
                   "DATUM DATE) ENGINE=MyISAM");
        const double third = 1.0 / 3, sum = 0.1 + 0.2; // 0.30000000000000004: 17 digits
        const struct {
            QVariant nev, ar;
        } rows[] = {
            {"Alma", 0.3},     {"alma ", sum},   {" ", 0.4},    {"", QVariant()},
            {QVariant(), sum}, {"Körte", third}, {"ALMA", 0.4}, {"körte  ", 0.3},
        };
        for (const auto& r : rows)
            conn->exec("INSERT INTO fej (NEV, AR) VALUES (?, ?)", {r.nev, r.ar});
    }
    // The ids the table shows under a filter.
    static QString ids(db::Table& t) {
        QStringList out;
        for (int r = 0; r < t.recordCount(); ++r)
            out << t.rowValue(r, 0).toString();
        return out.join(' ');
    }
};

TEST_F(FunnelRows, EachEntryKeepsExactlyTheRowsListedUnderIt) {
    ScriptedModal modal;
    db::Table t("fej");
    t.open();
    struct Expect {
        const char* field;
        QMap<QString, QString> entries; // listed text -> ids
    };
    const Expect expects[] = {
        // case and trailing blanks make no other entry; every blank cell is "(üres)"
        {"NEV", {{"(üres)", "3 4 5"}, {"Alma", "1 2 7"}, {"Körte", "6 8"}}},
        // floats listed alike are one entry, whatever their last digits
        {"AR", {{"(üres)", "4"}, {"0,3", "1 2 5 8"}, {"0,4", "3 7"}, {"0,333333333333333", "6"}}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.field);
        const db::Field f = t.field(e.field);
        const TFilterValueList list = LoadFilterValues(f, f);
        QMap<QString, QString> listed;
        TColumnFilters filters(&t);
        for (const TFilterValueItem& item : list.Items) {
            SCOPED_TRACE(item.Display.toStdString());
            const QString filter = BuildEntriesFilter(f, {item}, false);
            ASSERT_TRUE(filters.SetFilterForField(e.field, filter, false, true, true))
                << filter.toStdString();
            listed.insert(item.Display, ids(t));
        }
        EXPECT_EQ(listed, e.entries);
        filters.SetFilterForField(QString(), QString(), false, true, true);
    }
}

TEST_F(FunnelRows, AFiveDigitYearIsRefusedAtTheBarAndTheFilterStays) {
    db::Table t("fej");
    conn->exec("UPDATE fej SET DATUM = '2019-05-10' WHERE id <= 4");
    t.open();
    TColumnFilters filters(&t);
    ASSERT_TRUE(filters.ApplyTextFilter(t.field("DATUM"), "2019", TTextFilterOptions()));
    const QString inForce = t.filter();
    ASSERT_EQ(ids(t), "1 2 3 4");
    // also pasted with what no one sees: a NUL, a soft hyphen
    const QString pasted[] = {QStringLiteral("20190") + QChar(0), QStringLiteral("2019\u00ad0"),
                              QStringLiteral("5/20190") + QChar(0) + QChar(0)};
    QStringList typedTexts{"20190", "5/20190", "20190.05", ">=20190", "020190"};
    for (const QString& p : pasted)
        typedTexts << p;
    for (const QString& typed : typedTexts) {
        SCOPED_TRACE(typed.toStdString());
        QString problem;
        EXPECT_EQ(TextFilterExpression(t.field("DATUM"), typed, TTextFilterOptions(), &problem), "");
        EXPECT_TRUE(problem.contains("nem érvényes év")) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QChar(0)) || problem.contains(QChar(0x00ad))) << problem.toStdString();
        EXPECT_FALSE(filters.ApplyTextFilter(t.field("DATUM"), typed, TTextFilterOptions()));
        EXPECT_EQ(filters.LastError, problem);
        EXPECT_EQ(t.filter(), inForce);
        EXPECT_EQ(ids(t), "1 2 3 4");
    }
    // Four digits and a whole date are no problem, pasted or typed.
    QString problem;
    EXPECT_FALSE(
        TextFilterExpression(t.field("DATUM"), "2019.05.10", TTextFilterOptions(), &problem).isEmpty());
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(TextFilterExpression(t.field("DATUM"), QStringLiteral("2019") + QChar(0), TTextFilterOptions(),
                                   &problem),
              TextFilterExpression(t.field("DATUM"), "2019", TTextFilterOptions()));
    EXPECT_TRUE(problem.isEmpty());
}

TEST_F(FunnelRows, ACellReadingLikeTheBlankEntryIsAnEntryOfItsOwn) {
    // The filter's "=" takes a no-break space for a blank and skips a soft
    // hyphen; "(üres)" written in a cell is a text like any other.
    for (const char* nev : {"(üres)", "\u00a0", "al\u00adma", "\uff21LMA\u00a0"})
        conn->exec("INSERT INTO fej (NEV) VALUES (?)", {QString::fromUtf8(nev)});
    db::Table t("fej");
    t.open();
    const db::Field f = t.field("NEV");
    const TFilterValueList list = LoadFilterValues(f, f);
    QStringList listed;
    TColumnFilters filters(&t);
    for (const TFilterValueItem& item : list.Items) {
        ASSERT_TRUE(
            filters.SetFilterForField("NEV", BuildEntriesFilter(f, {item}, false), false, true, true));
        listed << QStringLiteral("%1%2: %3").arg(item.Display, item.Empty ? "*" : "", ids(t));
    }
    EXPECT_EQ(listed, QStringList({"(üres)*: 3 4 5 10", "(üres): 9", "Alma: 1 2 7 11 12", "Körte: 6 8"}));
}

TEST(GridTextsRoundTrip, GroupTitlesAndTemplatesReadBackAsWritten) {
    db::MemTable m;
    for (const char* name : {"KOD", "NEV", "ZSIR"})
        m.addField(name, db::FieldType::String, 20);
    m.open();
    TrDBGrid g;
    g.setDataSet(&m);
    for (const char* c : {"KOD", "NEV", "ZSIR"})
        g.AddColumn(c, c, 60);
    g.Loaded();
    const QStringList fields{"NEV", "ZSIR"};
    const char* const texts[] = {
        "Tápérték:",      ":",   "::",       ":::",          "a:b",      "a::b",
        "a: :b",          ":x",  "x::",      "Érték\r\nsor", "egy\nkét", "tab\tbenne",
        "vissza\\perjel", "\\:", "zárójel]", "[nyitó",       " szélén ", "<<NEV:8R>> / <<ZSIR>>",
        "::: :: :",       "a: ", ": ",       ":: ",
    };
    const int id = 3;
    for (const char* raw : texts) {
        const QString text = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        // The title, and the same text as the content template, with a colour after each.
        g.Fields_SetGroupSettings(id, text, text, clRed, clBlue, true, &fields);
        int backId = 0;
        QString title, content;
        TColor fc = clNone, lc = clNone;
        bool locked = false;
        QStringList back;
        ASSERT_TRUE(g.Fields_GetGroupSettings(g.Fields_GetGroupDefinition(id), backId, title, content, fc, lc,
                                              locked, &back));
        EXPECT_EQ(backId, id);
        EXPECT_EQ(title, text);
        EXPECT_EQ(content, text);
        EXPECT_EQ(fc, clRed);
        EXPECT_EQ(lc, clBlue);
        EXPECT_TRUE(locked);
        EXPECT_EQ(back, fields);
        // One section, on lines of its own: nothing of the text spilled out.
        QStringList list;
        EXPECT_EQ(g.Fields_GetGroupList(list), 1);
        EXPECT_EQ(g.FieldsGroups.size(), 4);
    }
}

TEST(GridTextsRoundTrip, CopyTextReadsBackExactly) {
    const QStringList cells[] = {
        {"a\r\r\nb", "x"},
        {"\r\n", "\r", "\r\r"},
        {"5\" cső", "\"", "\"\""},
        {"a\tb", "\t", ""},
        {"sor\r\nmásik \"idézet\"\tés tab", "vége\r"},
        {" ", "  szóköz  "},
    };
    for (const QStringList& line : cells) {
        SCOPED_TRACE(line.join('|').toStdString());
        const QString text = CopyTextLine(line) + CopyTextLine(line);
        EXPECT_EQ(ReadCopyText(text), (QList<QStringList>{line, line}));
    }
}

} // namespace
