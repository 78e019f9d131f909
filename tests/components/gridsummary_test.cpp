// Column summaries and their masks, and the grid's copy text read back.
#include "components/grid/copytext.h"
#include "components/grid/summaries.h"
#include "components/liberror.h"
#include "platform/db/memtable.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using db::FieldType;

namespace {

struct Lines {
    db::MemTable t;
    Lines() {
        t.addField("KOD", FieldType::String, 5);
        t.addField("MENNY", FieldType::Float);
        t.addField("DATUM", FieldType::Date);
        t.addField("SZURO", FieldType::Boolean);
        t.addField("DB", FieldType::Integer);
        t.open();
        add("A", 1.25, QDate(2019, 5, 2), true, 3);
        add("B", QVariant(), QDate(2019, 4, 30), false, 4);
        add("", 2.5, QVariant(), true, QVariant());
        add("C", -0.75, QDate(2019, 6, 1), QVariant(), 5);
        t.field("MENNY").def().displayFormat = QStringLiteral("0.00");
    }
    void add(const char* kod, const QVariant& menny, const QVariant& datum, const QVariant& szuro,
             const QVariant& db) {
        t.append();
        t.field("KOD").setAsString(kod);
        t.field("MENNY").setValue(menny);
        t.field("DATUM").setValue(datum);
        t.field("SZURO").setValue(szuro);
        t.field("DB").setValue(db);
        t.post();
    }
};

QString masked(const QString& mask, const TSummaryResults& r, QString* values = nullptr) {
    QString v;
    const QString out = ReplaceSummaryTags(mask, r.Field, true, r, v);
    if (values) *values = v;
    return out;
}

TEST(Summaries, PerTypeValuesSkippedColumnsAndSelection) {
    Lines l;
    // A column without a field sits between others: it is skipped, not the end.
    std::vector<TSummaryResults> cols(6);
    cols[0].Field = l.t.field("MENNY");
    cols[2].Field = l.t.field("DATUM");
    cols[3].Field = l.t.field("SZURO");
    cols[4].Field = l.t.field("KOD");
    cols[5].Field = l.t.field("DB");
    l.t.setRecNo(3);
    CalculateSummaries(cols, l.t, [](int row) { return row >= 2; });
    EXPECT_EQ(l.t.recNo(), 3);

    QString values;
    EXPECT_EQ(masked("%sum|%MIN|%max|%avg|%countval|%CountNull|%countall", cols[0], &values),
              "3,00|-0,75|2,50|1,00|3|1|4");
    EXPECT_EQ(values, "3,00; -0,75; 2,50; 1,00; 3; 1; 4");
    EXPECT_EQ(masked("%selsum %selcountall", cols[0]), "1,75 2");
    // Dates: earliest and latest, no sum.
    EXPECT_EQ(masked("[%sum] %min - %max", cols[2]), "[] 2019.04.30. - 2019.06.01.");
    // Booleans: the count of true values and their share with three decimals.
    EXPECT_EQ(masked("%sum %avg %min", cols[3]), "2 0,667 0");
    // Texts only count; empty text counts as empty.
    EXPECT_EQ(masked("%sum|%countval|%countnull", cols[4]), "|3|1");
    EXPECT_EQ(masked("%sum %max %selmin", cols[5]), "12 5 5");
    EXPECT_EQ(cols[1].CountValues + cols[1].CountEmpty, 0);

    // The application may reword a value.
    QString v;
    const QString out = ReplaceSummaryTags("Össz = %SUM", cols[0].Field, false, cols[0], v,
                                           [](const db::Field&, const TSummaryResults&, const QString& tag,
                                              bool, QString& text) { text = tag + "!" + text; });
    EXPECT_EQ(out, "Össz = %SUM!3,00");

    // Accumulating single rows adds to what is there.
    std::vector<TSummaryResults> one(1);
    one[0].Field = l.t.field("DB");
    AccumulateSummaryRow(one, l.t, 0, true);
    AccumulateSummaryRow(one, l.t, 2, false);
    EXPECT_EQ(one[0].Sum, 3);
    EXPECT_EQ(one[0].CountEmpty, 1);
    EXPECT_EQ(one[0].SelCountValues, 1);
    EXPECT_EQ(DefaultTitlePopupItems().size(), 8);
}

TEST(CopyText, WrittenAndReadBack) {
    const QStringList record{"Alma", "5\" cső\r\nmásodik sor", "a\tb", "", "1 234,5"};
    const QString text = CopyTextLine({"Kód", "Név", "Megj", "Üres", "Ár"}) + CopyTextLine(record);
    EXPECT_EQ(text, "Kód\tNév\tMegj\tÜres\tÁr\r\nAlma\t\"5\"\" cső\nmásodik sor\"\t\"a\tb\"\t\t1 234,5\r\n");
    const auto lines = ReadCopyText(text);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], record);
    EXPECT_EQ(PastedNumberText(lines[1][4]), "1234,5");
    EXPECT_EQ(PastedNumberText(QString::fromUtf8("12\u00A0345\u202F678,9")), "12345678,9");

    // Quotes only for a line feed, a double quote or a TAB.
    const struct {
        const char* cell;
        const char* written;
        const char* back; // read back (a lone LF comes back as CR LF)
    } cells[] = {
        {"CR\rközte", "CR\rközte", "CR\rközte"},
        {"\r", "\r", "\r"},
        {"LF\nközte", "\"LF\nközte\"", "LF\r\nközte"},
        {"a\r\nb", "\"a\nb\"", "a\r\nb"},
        {"5\" cső", "\"5\"\" cső\"", "5\" cső"},
        {"a\tb", "\"a\tb\"", "a\tb"},
        {"sima", "sima", "sima"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(CopyTextCell(QString::fromUtf8(c.cell)), QString::fromUtf8(c.written));
        const QString line = CopyTextLine({QString::fromUtf8(c.cell), "x"});
        EXPECT_EQ(ReadCopyText(line), (QList<QStringList>{{QString::fromUtf8(c.back), "x"}}));
    }

    struct Case {
        const char* text;
        QList<QStringList> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\n", {{"a"}}},
        {"a\tb\nc", {{"a", "b"}, {"c"}}}, // line feeds alone end lines too
        {"a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
        {"x\"y\tz", {{"x\"y", "z"}}}, // a quote inside a cell is a character
        {"\"\"\t\"\"\"\"", {{"", "\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadCopyText(QString::fromUtf8(c.text)), c.lines);
    }
    for (const char* broken : {"a\t\"nincs vége", "\"ab\"c\td"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(ReadCopyText(QString::fromUtf8(broken)), ELibError);
    }
}

} // namespace
