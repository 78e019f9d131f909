// The grid's column filters without a window: the text bar's grammar, the
// combination of column filters into the dataset's filter, the funnel's
// value list and OR filter, the condition dialog's strings and periods.
#include "components/grid/columnfilters.h"
#include "components/grid/filtervalues.h"
#include "platform/db/memtable.h"
#include "support/printers.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

using db::FieldType;

namespace {

// Six records shaped for the filters' edges: names that differ only in case, one with an
// apostrophe, an empty one and a missing one, a negative count, and dates on the last day of a
// month and of a year.
struct Heads {
    db::MemTable t;
    Heads() {
        t.addField("KOD", FieldType::String, 8);
        t.addField("NEV", FieldType::String, 30);
        t.addField("AVKOD", FieldType::String, 11);
        t.addField("DB", FieldType::Integer);
        t.addField("AR", FieldType::Float);
        t.addField("DATUM", FieldType::Date);
        t.addField("IDO", FieldType::DateTime);
        t.addField("SZURO", FieldType::Boolean);
        // The text for true comes first, the one for false second; this is what lets "igen" and
        // "Nem" be typed into the text bar.
        t.field("SZURO").def().booleanTexts = QStringLiteral("Igen;Nem");
        t.open();
        add("19-00001", "Alma", "001", 125, 1.5, QDate(2019, 5, 2), true);
        add("19-00002", "alma", "002", -125, 12.25, QDate(2019, 5, 31), false);
        add("19-00003", "O'Neil", "001", 12, 130, QDate(2019, 6, 1), true);
        add("19-00004", "", "003", 7, QVariant(), QDate(2019, 12, 31), QVariant());
        add("19-00005", QVariant(), "002", 1000, 2, QVariant(), false);
        add("20-00001", "Körte", "ALMA", 120, -12.5, QDate(2020, 1, 2), true);
    }
    void add(const char* kod, const QVariant& nev, const char* avkod, const QVariant& db, const QVariant& ar,
             const QVariant& datum, const QVariant& szuro) {
        t.append();
        t.field("KOD").setAsString(kod);
        t.field("NEV").setValue(nev);
        t.field("AVKOD").setAsString(avkod);
        t.field("DB").setValue(db);
        t.field("AR").setValue(ar);
        t.field("DATUM").setValue(datum);
        // IDO is the same day at 18:30, so a filter that ended at midnight of its last day would
        // lose the record. Without a date it stays empty too.
        if (datum.isValid()) t.field("IDO").setValue(QDateTime(datum.toDate(), QTime(18, 30)));
        t.field("SZURO").setValue(szuro);
        t.post();
    }
    // Walks the records the current filter lets through and joins the last two characters of their
    // codes, as "01 03". It moves the cursor, so a test that cares about the position sets it
    // afterwards.
    QString kept() {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field("KOD").asString().right(2);
        return out.join(' ');
    }
};

// Every text is turned into an expression, and an empty result means that the text cannot be read
// as a filter for that field. The expressions are also handed to the table, which has to accept
// them.
TEST(TextFilterBar, WhatATypedTextStandsFor) {
    Heads h;
    struct Case {
        const char* field;
        const char* typed;
        const char* expression;
    };
    // Periods become a closed start and an open end: "2019.12" runs to before 1 January 2020. A
    // starred number stands for one more digit, so "12*" is 120 up to but not including 130, and
    // for -12 the bounds are mirrored: above -130, up to -120. After a decimal comma the star
    // extends the fraction: "1,2*" is from 1.2 to below 1.3.
    const Case cases[] = {
        // dates: a year, a month in either order, a whole day
        {"DATUM", "2019", "(DATUM >= '2019.01.01.') AND (DATUM < '2020.01.01.')"},
        {"DATUM", "2019.05", "(DATUM >= '2019.05.01.') AND (DATUM < '2019.06.01.')"},
        {"DATUM", "5/2019", "(DATUM >= '2019.05.01.') AND (DATUM < '2019.06.01.')"},
        {"DATUM", "2019.05.", "(DATUM >= '2019.05.01.') AND (DATUM < '2019.06.01.')"},
        {"DATUM", "2019.12", "(DATUM >= '2019.12.01.') AND (DATUM < '2020.01.01.')"},
        {"DATUM", ">2019", "(DATUM > '2019.12.31.')"},
        {"DATUM", ">2019.12", "(DATUM > '2019.12.31.')"},
        {"DATUM", "<=2019.02", "(DATUM <= '2019.02.28.')"},
        {"DATUM", ">=2019.02", "(DATUM >= '2019.02.01.')"},
        {"DATUM", "<2019.05.10", "(DATUM >= '2019.05.10.') AND (DATUM < '2019.05.11.')"},
        {"DATUM", "2019.5.9", "(DATUM >= '2019.05.09.') AND (DATUM < '2019.05.10.')"},
        {"DATUM", "tavaly", ""},
        {"DATUM", "2019.13.01", ""},
        // with a time of day, the last day of a period keeps its hours
        {"IDO", ">2019", "(IDO >= '2020.01.01.')"},
        {"IDO", "<=2019.05", "(IDO < '2019.06.01.')"},
        // numbers and number patterns
        {"DB", "12", "(DB = 12)"},
        {"DB", "12*", "(DB >= 120) AND (DB < 130)"},
        {"DB", "-12*", "(DB > -130) AND (DB <= -120)"},
        {"AR", "12,*", "(AR >= 12) AND (AR < 13)"},
        {"AR", "1,2*", "(AR >= 1.2) AND (AR < 1.3)"},
        {"AR", "1,0*", "(AR >= 1) AND (AR < 1.1)"},
        {"AR", "12,25", "(AR = 12.25)"},
        {"AR", ">= 1,5", "(AR >= 1.5)"},
        {"AR", ">1) OR (1=1", ""},
        {"AR", "*5", ""},
        {"AR", "abc", ""},
        // texts
        {"NEV", "alma", "(NEV LIKE '*alma*')"},
        {"NEV", "=alma", "(NEV LIKE '*alma*')"},
        {"NEV", "<>alma", "(NEV <> 'alma')"},
        {"NEV", "O'Neil", "(NEV LIKE '*O''Neil*')"},
        {"NEV", "<", ""},
        {"SZURO", "igen", "(SZURO = true)"},
        {"SZURO", "Nem", "(SZURO = false)"},
    };
    TTextFilterOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.typed);
        const QString expr = TextFilterExpression(h.t.field(c.field), QString::fromUtf8(c.typed), options);
        EXPECT_EQ(expr, QString::fromUtf8(c.expression));
        if (!expr.isEmpty()) {
            // Only the parsing is tried here; the filter is not switched on.
            EXPECT_NO_THROW(h.t.setFilter(expr));
        }
    }
    // The changes below add up on one options object. A match at the start keeps only the closing
    // wildcard.
    options.TextFilterType = oftStartPos;
    EXPECT_EQ(TextFilterExpression(h.t.field("NEV"), "al", options), "(NEV LIKE 'al*')");
    // An exact value takes no wildcard, so the other wildcard character set next does not appear
    // in the result.
    options.TextFilterType = oftExactValue;
    options.TextFilterLikeChar = '%';
    EXPECT_EQ(TextFilterExpression(h.t.field("NEV"), "al", options), "(NEV LIKE 'al')");
    // With ranges off, the "12*" that gave two bounds above is no longer a filter.
    options.UseNumberPartAsRange = false;
    EXPECT_EQ(TextFilterExpression(h.t.field("DB"), "12*", options), "");
}

// The column filters are kept one per field and joined into the single filter of the dataset; each
// step checks both the stored parts and the records that remain.
TEST(ColumnFilters, CombinedRefusedAndReset) {
    Heads h;
    TColumnFilters filters(&h.t);
    int changes = 0;
    filters.OnFilterChanged = [&] { ++changes; };

    // A funnel of two values on one column, then a bar on another.
    EXPECT_TRUE(filters.SetFilterForField("AVKOD", "(AVKOD = '001') OR (AVKOD = '002')", false, true, true));
    EXPECT_TRUE(filters.ApplyTextFilter(h.t.field("DATUM"), "2019.05", TTextFilterOptions()));
    // Each column's part gets its own parentheses. Without them AND would bind tighter than the OR
    // of the funnel, and code 001 would pass with any date.
    EXPECT_EQ(h.t.filter(), "((AVKOD = '001') OR (AVKOD = '002')) AND ((DATUM >= '2019.05.01.') AND (DATUM < "
                            "'2019.06.01.'))");
    // 19-00003 also has code 001, but its date is 1 June.
    EXPECT_EQ(h.kept(), "01 02");
    EXPECT_EQ(filters.FilteredFieldNames(), "AVKOD;DATUM;");
    EXPECT_TRUE(filters.IsFieldFiltered("datum"));
    // Whole names are compared, so the beginning of DATUM does not count as a filtered field.
    EXPECT_FALSE(filters.IsFieldFiltered("DAT"));

    // A refused expression puts every column's filter back and says why.
    ScriptedModal modal;
    // The value after LIKE is absent, so the table refuses the expression.
    EXPECT_FALSE(filters.SetFilterForField("NEV", "(NEV LIKE)", false, true, false));
    EXPECT_FALSE(filters.LastError.isEmpty());
    EXPECT_EQ(filters.FieldFilter("AVKOD"), "(AVKOD = '001') OR (AVKOD = '002')");
    EXPECT_EQ(filters.FieldFilter("NEV"), "");
    EXPECT_EQ(filters.FilteredFieldNames(), "AVKOD;DATUM;");
    EXPECT_EQ(h.kept(), "01 02");
    // The reason is only left in LastError; no message box was opened.
    EXPECT_EQ(modal.dialogCount, 0);
    // A later filter is not broken by it.
    EXPECT_TRUE(filters.ApplyTextFilter(h.t.field("NEV"), "lma", TTextFilterOptions()));
    // "lma" is found in both "Alma" and "alma".
    EXPECT_EQ(h.kept(), "01 02");

    // A single-field filter (the funnel without "Add to act. filter") clears the others.
    EXPECT_TRUE(filters.SetFilterForField("AVKOD", "(AVKOD = '003')", false, true, true));
    // A filter that stands alone is passed on without a second pair of parentheses.
    EXPECT_EQ(h.t.filter(), "(AVKOD = '003')");
    EXPECT_EQ(filters.FilteredFieldNames(), "AVKOD;");
    const int before = changes;
    // An empty field name with an empty filter clears every column in one go, and that is reported
    // as one change.
    EXPECT_TRUE(filters.SetFilterForField(QString(), QString(), true, true, true));
    EXPECT_FALSE(h.t.filtered());
    EXPECT_TRUE(filters.ColumnFilters().empty());
    EXPECT_EQ(changes, before + 1);

    // A filter set by the application marks its fields; words inside texts do not count.
    h.t.setFilter("(DB > 5) AND NEV = 'KOD AR'");
    // This filter goes round the column filters, so their list of names has to be refreshed by
    // hand.
    h.t.setFiltered(true);
    filters.RefreshFilteredFieldNames();
    // The names come in the table's field order, although the expression mentions DB first.
    EXPECT_EQ(filters.FilteredFieldNames(), "NEV;DB;");
}

TEST(FunnelValues, VisibleCheckedHiddenUncheckedEmptyOnceSortedByType) {
    Heads h;
    // Hides 19-00002, whose count is negative, and 20-00001.
    h.t.setFilter("KOD LIKE '19*' AND DB > 0");
    h.t.setFiltered(true);
    ASSERT_EQ(h.kept(), "01 03 04 05");
    // kept() has moved the cursor, so it is placed here to have a known position to compare after
    // the load.
    h.t.setRecNo(2);

    // The values come from all records, hidden ones too, and a value is checked if a visible
    // record has it. "Körte" occurs only in the hidden 20-00001, so it is unchecked; "alma" is
    // hidden but shares its item with the visible "Alma".
    const auto names = LoadFilterValues(h.t.field("NEV"), h.t.field("NEV"));
    QStringList shown;
    for (const auto& i : names.Items)
        shown << i.Display + (i.Checked ? "+" : "-");
    // NULL and empty text are one "(üres)"; "alma" differs from "Alma" only in case.
    EXPECT_EQ(shown,
              QStringList({QString::fromUtf8("(üres)+"), "Alma+", QString::fromUtf8("Körte-"), "O'Neil+"}));
    EXPECT_FALSE(names.CheckAll);
    EXPECT_EQ(h.t.recNo(), 2); // read by position: the cursor stays

    const auto numbers = LoadFilterValues(h.t.field("DB"), h.t.field("DB"));
    QStringList nums;
    for (const auto& i : numbers.Items)
        nums << i.Value;
    // Sorted as numbers; as texts "1000" would come before "12".
    EXPECT_EQ(nums, QStringList({"-125", "7", "12", "120", "125", "1000"}));
    const auto dates = LoadFilterValues(h.t.field("DATUM"), h.t.field("DATUM"));
    EXPECT_EQ(dates.Items.first().Value, QString::fromUtf8("(üres)"));
    EXPECT_EQ(dates.Items.last().Value, "2020.01.02.");

    h.t.setFiltered(false);
    // With no filter on, all records are visible and so every value is checked.
    EXPECT_TRUE(LoadFilterValues(h.t.field("NEV"), h.t.field("NEV")).CheckAll);

    // A cancelled load keeps what it found.
    db::MemTable big;
    big.addField("KOD", FieldType::Integer);
    big.open();
    // The loader reports after every 100 records: 100 of 350 is 28 percent and 200 is 57, both
    // rounded down. The second report answers false, so the load stops with 200 values.
    for (int i = 0; i < 350; ++i) {
        big.append();
        big.field("KOD").setAsInteger(i);
        big.post();
    }
    QList<int> percents;
    const auto stopped = LoadFilterValues(big.field("KOD"), big.field("KOD"), [&](int p) {
        percents << p;
        return percents.size() < 2;
    });
    EXPECT_TRUE(stopped.Aborted);
    EXPECT_EQ(stopped.Items.size(), 200);
    EXPECT_EQ(percents, QList<int>({28, 57}));
}

TEST(FunnelValues, TheOrFilterKeepsEveryCaseVariantAndTheEmptyOnes) {
    Heads h;
    TColumnFilters filters(&h.t);
    // The empty item's label stands for missing values and is turned into a comparison with NULL.
    const QString f = BuildValueFilter(h.t.field("NEV"), {"Alma", QString::fromUtf8("(üres)")}, false);
    EXPECT_EQ(f, "(NEV = 'Alma') OR (NEV =  NULL )");
    EXPECT_TRUE(filters.SetFilterForField("NEV", f, false, true, true));
    // The table compares texts without regard to case, so 'Alma' also keeps 19-00002. The NULL
    // part keeps both the empty name of 19-00004 and the missing one of 19-00005.
    EXPECT_EQ(h.kept(), "01 02 04 05");
    EXPECT_EQ(BuildValueFilter(h.t.field("DATUM"), {"2019.05.02."}, false), "(DATUM = '2019.05.02.')");
    EXPECT_EQ(BuildValueFilter(h.t.field("IDO"), {"2019.05.02. 18:30:00"}, false),
              "(IDO = '2019.05.02. 18:30:00')");
    // With the last argument true no filter is built, even though a value is given. An empty list
    // gives none either.
    EXPECT_EQ(BuildValueFilter(h.t.field("NEV"), {"Alma"}, true), "");
    EXPECT_EQ(BuildValueFilter(h.t.field("NEV"), {}, false), "");
}

TEST(ConditionDialog, PageStringsAndPeriods) {
    Heads h;
    TTextFilterOptions options;
    struct Case {
        QString got;
        const char* expected;
    };
    // The number after the field picks the relation, and each kind of condition has its own
    // numbering: 3 is "at least" for a number, "contains" for a text and "between" for a date. For
    // IDO an end on 31 May is written as before 1 June.
    const Case cases[] = {
        {CondNumberFilter(h.t.field("AR"), 6, 1, 5), "(AR>=1) AND (AR<=5)"},
        {CondNumberFilter(h.t.field("AR"), 3, 1.5, 0), "(AR >= 1.5)"},
        {CondTextFilter(h.t.field("NEV"), 3, "O'Neil", options), "(NEV LIKE '*O''Neil*')"},
        {CondTextFilter(h.t.field("NEV"), 2, "Al", options), "(NEV LIKE 'Al*')"},
        {CondTextFilter(h.t.field("NEV"), 1, "alma", options), "(NEV <> 'alma')"},
        {CondDateFilter(h.t.field("DATUM"), 3, QDate(2019, 6, 1), QDate(2019, 6, 30)),
         "(DATUM>='2019.06.01.') AND (DATUM<='2019.06.30.')"},
        {CondDateFilter(h.t.field("DATUM"), 2, QDate(2019, 6, 1), QDate()), "(DATUM > '2019.06.01.')"},
        // with a time of day the last day is whole
        {CondDateFilter(h.t.field("IDO"), 3, QDate(2019, 5, 2), QDate(2019, 5, 31)),
         "(IDO>='2019.05.02.') AND (IDO<'2019.06.01.')"},
        {CondDateFilter(h.t.field("IDO"), 0, QDate(2019, 5, 31), QDate()),
         "(IDO >= '2019.05.31.') AND (IDO < '2019.06.01.')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
        EXPECT_NO_THROW(h.t.setFilter(c.got));
    }
    h.t.setFilter(CondDateFilter(h.t.field("IDO"), 3, QDate(2019, 5, 2), QDate(2019, 5, 31)));
    h.t.setFiltered(true);
    EXPECT_EQ(h.kept(), "01 02"); // 2019.05.31. 18:30 is inside

    // A fixed day, a Saturday in the middle of June, so that the expected dates do not depend on
    // when the test runs.
    const QDate today(2019, 6, 15);
    struct Period {
        const char* item;
        int tag;
        QDate from, to;
    };
    // The item's name and its tag decide the period together. For the r items of days, weeks,
    // months, quarters, halves and years the tag is a distance from today's period: -1 on rWeek1
    // gives Monday 3 to Sunday 9 June. In aQuarter4 and aMonth2 it is the quarter or month of this
    // year, while in aYear11 it is added to the year: 2019 + 5 = 2024.
    const Period periods[] = {
        {"rOther1", -1, QDate(2019, 6, 1), today},
        {"rOther4", -4, QDate(2019, 1, 1), today},
        {"rOther6", 2, today, QDate(2019, 6, 30)},
        {"rQuarter3", 1, QDate(2019, 7, 1), QDate(2019, 9, 30)},
        {"rQuarter1", -1, QDate(2019, 1, 1), QDate(2019, 3, 31)},
        {"aQuarter4", 4, QDate(2019, 10, 1), QDate(2019, 12, 31)},
        {"rDay1", -1, QDate(2019, 6, 14), QDate(2019, 6, 14)},
        {"aDay2", 0, QDate(2019, 6, 30), QDate(2019, 6, 30)},
        {"rWeek1", -1, QDate(2019, 6, 3), QDate(2019, 6, 9)},
        {"rMonth1", -1, QDate(2019, 5, 1), QDate(2019, 5, 31)},
        {"aMonth2", 2, QDate(2019, 2, 1), QDate(2019, 2, 28)},
        {"rHalf3", 1, QDate(2019, 7, 1), QDate(2019, 12, 31)},
        {"aHalf1", 1, QDate(2019, 1, 1), QDate(2019, 6, 30)},
        {"rYear1", -1, QDate(2018, 1, 1), QDate(2018, 12, 31)},
        {"aYear11", 5, QDate(2024, 1, 1), QDate(2024, 12, 31)},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.item);
        QDate d1, d2;
        ASSERT_TRUE(PeriodDates(p.item, p.tag, today, d1, d2));
        EXPECT_EQ(d1, p.from);
        EXPECT_EQ(d2, p.to);
    }
    QDate d1, d2;
    // A nameless item has no period, so the answer is false.
    EXPECT_FALSE(PeriodDates(QString(), 0, today, d1, d2));

    // Every item of the menu sets dates; year and month items are named.
    const auto menu = PeriodMenu(today);
    ASSERT_EQ(menu.size(), 7);
    for (const auto& group : menu)
        for (const auto& item : group.Items)
            if (!item.Name.isEmpty()) {
                EXPECT_TRUE(PeriodDates(item.Name, item.Tag, today, d1, d2)) << item.Name.toStdString();
            }
    EXPECT_EQ(menu[2].Items[4].Caption, QString::fromUtf8("január"));
    // The captions depend on the day passed in: the year at this place is five before 2019.
    EXPECT_EQ(menu[5].Items[4].Caption, "2014");
}

} // namespace
