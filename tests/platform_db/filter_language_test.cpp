// The filter language of datasets as the grid writes it: one table of texts
// and the rows they keep (or their refusal), then the state rules of a
// refused text on an open and on a closed dataset, and the contract the grid
// reads (identity, hooks, rows the filter hides).
#include "platform/db/memtable.h"
#include "platform/db/table.h"
#include "support/testdb.h"

using db::DbError;
using db::FieldType;

namespace {

void fill(db::MemTable& t) {
    t.addField("KOD", FieldType::String, 5);
    t.addField("NEV", FieldType::String, 20);
    t.addField("AR", FieldType::Float);
    t.addField("DB", FieldType::Integer);
    t.addField("SZURO", FieldType::Boolean);
    t.addField("DATUM", FieldType::Date);
    t.addField("IDO", FieldType::DateTime);
    t.addField("Unit price", FieldType::Float);
    t.open();
    struct Row {
        const char* kod;
        QVariant nev, ar, db, szuro, datum, ido;
    };
    const QDateTime at1030(QDate(2019, 5, 31), QTime(10, 30));
    const Row rows[] = {
        {"A1", "Alma", 1.5, 12, true, QDate(2019, 5, 1), at1030},
        {"A2", "alma", 2.0, 120, false, QDate(2019, 5, 31), QDateTime(QDate(2019, 6, 1), QTime(0, 0))},
        {"B1", "O'Hara", 130.0, -125, true, QDate(2019, 6, 1), QVariant()},
        {"B2", QString::fromUtf8("Őszibarack"), QVariant(), QVariant(), QVariant(), QVariant(),
         QDateTime(QDate(2019, 5, 1), QTime(0, 0))},
        {"C1", QString(""), 0.0, 0, false, QDate(2019, 12, 31), QVariant()},
        {"C2", QVariant(), -1.0, 7, true, QDate(2020, 1, 1), QVariant()},
    };
    for (const Row& r : rows) {
        t.append();
        t.field("KOD").setValue(QString(r.kod));
        t.field("NEV").setValue(r.nev);
        t.field("AR").setValue(r.ar);
        t.field("DB").setValue(r.db);
        t.field("SZURO").setValue(r.szuro);
        t.field("DATUM").setValue(r.datum);
        t.field("IDO").setValue(r.ido);
        t.field("Unit price").setValue(r.ar);
        t.post();
    }
}

QString kept(db::DataSet& ds) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.field("KOD").asString();
    return out.join(' ');
}

TEST(FilterLanguage, TextsAndTheRowsTheyKeep) {
    db::MemTable t;
    fill(t);
    t.setFiltered(true);
    struct Case {
        const char* text;
        const char* rows; // nullptr: refused
    };
    const Case cases[] = {
        // equality on text ignores case, like the funnel's de-duplication
        {"NEV = 'alma'", "A1 A2"},
        {"NEV = 'ŐSZIBARACK'", "B2"},
        {"(NEV = 'Alma') OR (KOD = 'c1')", "A1 A2 C1"},
        {"NEV LIKE 'Ő*'", "B2"},
        {"NEV LIKE '*a'", "A1 A2 B1"},
        {"KOD LIKE 'A_'", "A1 A2"},
        {"KOD LIKE 'B%'", "B1 B2"},
        {"NOT KOD LIKE 'A*' AND DB > 0", "C2"},
        // quotes and injection attempts stay inside their literal
        {"NEV = 'O''Hara'", "B1"},
        {"NEV = 'x'' OR ''1''=''1'", ""},
        {"AR = 1) OR (1=1", nullptr},
        {"AR > 1 OR", nullptr},
        {"NEV = 'lezáratlan", nullptr},
        {"NINCS = 1", nullptr},
        {"DB = = 1", nullptr},
        // NULL, and empty text counting as NULL
        {"NEV = NULL", "C1 C2"},
        {"(NEV =  NULL )", "C1 C2"},
        {"NEV IS NOT NULL", "A1 A2 B1 B2"},
        {"NEV = ''", "C1 C2"},
        {"NEV <> ''", "A1 A2 B1 B2"},
        {"AR = NULL", "B2"},
        // NULL before the operator tests the same
        {"NULL = NEV", "C1 C2"},
        {"NULL <> AR", "A1 A2 B1 C1 C2"},
        {"NULL < NEV", nullptr},
        // numbers: canonical literals, number texts bound to number fields
        {"AR >= 1.5 AND AR < 130", "A1 A2"},
        {"AR = '1,5'", "A1"},
        {"DB >= -130 AND DB < -120", "B1"},
        {"AR = 'alma'", nullptr},
        {"[Unit price] > 100", "B1"},
        // Booleans
        {"SZURO", "A1 B1 C2"},
        {"SZURO = true", "A1 B1 C2"},
        {"SZURO = 'igen'", "A1 B1 C2"},
        {"SZURO = 'talán'", nullptr},
        // dates in the short-date form, compared as dates
        {"(DATUM >= '2019.05.01.') AND (DATUM < '2019.06.01.')", "A1 A2"},
        {"DATUM = '2019.05.31'", "A2"},
        {"DATUM > '2019.12.31.'", "C2"},
        {"DATUM = ''", "B2"},
        {"DATUM = 'tegnap'", nullptr},
        {"DATUM > 5", nullptr},
        {"IDO < '2019.06.01.'", "A1 B2"},
        {"(IDO >= '2019.05.31.') AND (IDO < '2019.06.01.')", "A1"},
        {"IDO = '2019.05.31. 10:30:00'", "A1"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        t.setFilter(QString());
        if (!c.rows) {
            EXPECT_THROW(t.setFilter(text), DbError);
            EXPECT_EQ(t.recordCount(), 6); // the old (empty) filter stays
            continue;
        }
        t.setFilter(text);
        EXPECT_EQ(kept(t), QString::fromUtf8(c.rows));
    }
}

TEST(FilterLanguage, ARefusedTextKeepsTheFilterInForceOpenOrClosed) {
    db::MemTable t;
    fill(t);
    t.setFilter("KOD LIKE 'A*'");
    t.setFiltered(true);
    EXPECT_THROW(t.setFilter("KOD LIKE"), DbError);
    EXPECT_EQ(t.filter(), "KOD LIKE 'A*'");
    EXPECT_EQ(kept(t), "A1 A2");

    // Closed: a bad text changes nothing, a good one is parsed before it is kept.
    t.close();
    t.setFiltered(false);
    EXPECT_THROW(t.setFilter("DATUM = 'május'"), DbError);
    EXPECT_EQ(t.filter(), "KOD LIKE 'A*'");
    EXPECT_FALSE(t.filtered());
    t.setFilter("SZURO");
    t.setFiltered(true);
    t.open();
    EXPECT_EQ(kept(t), "A1 B1 C2");
}

class ClosedTableFilter : public DbTest {};

TEST_F(ClosedTableFilter, ANameTheTableLacksSwitchesFilteringOffAtOpen) {
    conn->exec("CREATE TABLE cikk (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(11)) ENGINE=MyISAM");
    conn->exec("INSERT INTO cikk (KOD) VALUES ('1'), ('2')");
    db::Table t("cikk");
    // Fields not known yet: the syntax is checked at once, the names at open.
    EXPECT_THROW(t.setFilter("KOD >"), DbError);
    t.setFilter("NINCS = 1");
    t.setFiltered(true);
    EXPECT_THROW(t.open(), DbError);
    EXPECT_FALSE(t.filtered()); // never on without an expression
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(DataSetContract, IdentityHooksAndHiddenRows) {
    db::MemTable t;
    t.addField("id", FieldType::Integer);
    t.addField("KOD", FieldType::String, 5);
    t.open();
    for (int i = 1; i <= 4; ++i) {
        t.append();
        t.field("id").setAsInteger(i * 10);
        t.field("KOD").setAsString(QString("K%1").arg(i));
        t.post();
    }
    t.append();
    t.field("KOD").setAsString("K5"); // no id: identified by its serial
    t.post();

    // The identity survives order and filter.
    ASSERT_TRUE(t.locateExact("KOD", "K3"));
    const qint64 k3 = t.recordId();
    EXPECT_EQ(k3, 30);
    t.last();
    const qint64 k5 = t.recordId();
    EXPECT_LT(k5, 0);
    t.setIndexFieldNames("KOD");
    t.setFilter("KOD <> 'K1'");
    t.setFiltered(true);
    EXPECT_EQ(t.rowOfRecordId(k3), 1);
    EXPECT_TRUE(t.gotoRecordId(k5));
    EXPECT_EQ(t.field("KOD").asString(), "K5");
    EXPECT_EQ(t.rowOfRecordId(10), -1); // hidden by the filter
    const auto hidden = t.filteredOutRows();
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(t.storedValue(hidden[0], 1).toString(), "K1");

    // Hooks set aside by reason fire again only when every reason is back.
    int scrolls = 0, changes = 0;
    t.afterScroll = [&](db::DataSet&) { ++scrolls; };
    t.onDataChange = [&](db::DataSet&) { ++changes; };
    t.setHooksAside(2);
    t.setHooksAside(6);
    t.first();
    EXPECT_FALSE(t.putHooksBack(5));
    EXPECT_TRUE(t.putHooksBack(6));
    t.next();
    EXPECT_EQ(scrolls + changes, 0);
    EXPECT_TRUE(t.putHooksBack(2));
    t.next();
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(changes, 1);
}

} // namespace
