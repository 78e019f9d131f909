/*
 * Runs the corrections from schemafix against two databases and compares messages, column types
 * and stored values before and after. The first fixture builds its tables out of the corrections'
 * own SQL text, the second uses the program's schema. In both, schemafix::run reports progress
 * through a callback that fills a list, and a refusal arrives as db::DbError. The list therefore
 * shows how far a correction got before it stopped.
 */
#include "app/schemafix.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// An older database: every column the corrections name is a floating-point one.
class SchemaFixTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The tables are derived from the statements, so a newly added MODIFY COLUMN gets its
        // column here without an edit. For example, ALTER TABLE t with MODIFY COLUMN `a` and
        // MODIFY COLUMN `b` yields table t with the columns a and b.
        static const QRegularExpression table(QStringLiteral("ALTER TABLE (\\w+)"));
        static const QRegularExpression column(QStringLiteral("MODIFY COLUMN `(\\w+)`"));
        QHash<QString, QStringList> tables;
        for (const auto& fix : schemafix::fixes())
            for (const auto& s : fix.statements) {
                // match() takes the first table name of a statement, while globalMatch() below
                // walks through its columns. A statement without MODIFY COLUMN adds no entry.
                const QString name = table.match(s.sql).captured(1);
                for (auto it = column.globalMatch(s.sql); it.hasNext();)
                    tables[name] << it.next().captured(1);
            }
        // Named by hand, independent of the patterns; it also makes sure this table exists for the
        // insert at the end.
        tables["mszkifej_kiszal3"] << "specetknev";
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            QStringList defs{"id INT AUTO_INCREMENT PRIMARY KEY", "kod VARCHAR(25)"};
            // The set drops repeats: a column modified by two statements would otherwise be
            // defined twice, and CREATE TABLE would fail.
            for (const QString& c : QSet<QString>(it->begin(), it->end()))
                defs << "`" + c + "` DOUBLE";
            conn->exec(QStringLiteral("CREATE TABLE %1 (%2) ENGINE=MyISAM").arg(it.key(), defs.join(", ")));
        }
        // These columns exist because corrections modify them. The values have at most two
        // decimals and are exact in binary, so they can be compared with == after the change of
        // type.
        conn->exec("INSERT INTO cikktorzs (kod, keszlet, okeszlet, ertek, oertek, szar03) "
                   "VALUES ('100', 0.25, 0.25, 1234.5, 1234.5, 12.5)");
        conn->exec("INSERT INTO mszkifej_kiszal3 (kod) VALUES ('K1')");
    }
    // The list is local, so a correction that throws loses its messages here; tests that expect a
    // refusal call schemafix::run themselves.
    QStringList run(const schemafix::Fix& fix) {
        QStringList shown;
        schemafix::run(*conn, fix, [&](const QString& m) { shown << m; });
        return shown;
    }
};

TEST_F(SchemaFixTest, DecimalCorrectionsRunTwiceAndKeepTheValues) {
    // The second round meets columns that are already converted, and must give the same message
    // and leave the values alone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const auto& fix : schemafix::fixes()) {
            // This one refuses a second run, so it has its own test below.
            if (fix.handler == "Kiszltsok35mezreggelivacsora1Click") continue;
            EXPECT_EQ(run(fix), QStringList{fix.finalMessage});
        }
    }
    auto row = conn->select("SELECT keszlet, ertek, oertek, szar03 FROM cikktorzs");
    EXPECT_EQ(row->value(0, 0).toDouble(), 0.25);
    EXPECT_EQ(row->value(0, 1).toDouble(), 1234.5);
    EXPECT_EQ(row->value(0, 2).toDouble(), 1234.5);
    EXPECT_EQ(row->value(0, 3).toDouble(), 12.5);
    // The messages alone would not prove a change; the server's catalogue does.
    EXPECT_EQ(conn->scalar("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                           "AND TABLE_NAME = 'etlaptet' AND COLUMN_NAME = 'hulladaek'")
                  .toString(),
              "decimal");
}

TEST_F(SchemaFixTest, DeliveryColumnsTheSecondTimeStopAtTheServersRefusal) {
    const schemafix::Fix& fix = *schemafix::fixByHandler("Kiszltsok35mezreggelivacsora1Click");
    EXPECT_EQ(run(fix), (QStringList{"Mszkifej érték d12,2 javítása kész.",
                                     "Kiszállításfej3 struktúra javítása kész."}));
    // The row from SetUp existed before the column, so it has no value in it.
    EXPECT_TRUE(conn->scalar("SELECT reggeli FROM mszkifej_kiszal3").isNull());
    EXPECT_EQ(conn->select("SELECT reggeli, tizorai, ebed, uzsonna, vacsora FROM mszkifej_kiszal3")
                  ->columns()
                  .size(),
              5u);

    // Declared outside the try block so that messages sent before the exception can still be
    // checked.
    QStringList shown;
    try {
        schemafix::run(*conn, fix, [&](const QString& m) { shown << m; });
        ADD_FAILURE() << "the second run must be refused";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().startsWith("A mezők már megvannak")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("reggeli")) << e.text().toStdString();
    }
    // The first step went through again; the refusal came before the second message.
    EXPECT_EQ(shown, QStringList{"Mszkifej érték d12,2 javítása kész."});
    EXPECT_EQ(conn->scalar("SELECT kod FROM mszkifej_kiszal3").toString(), "K1");
}

} // namespace

namespace {

// The program's own database: the corrections keep the column names as spelt
// and refuse values the new types cannot hold, before changing anything.
class SchemaFixOnProgramDatabase : public SchemaTest {
  protected:
    // Returns name and type in one string, such as "KESZLET double", so that a single comparison
    // also catches a changed spelling of the name.
    QString column(const char* table, const char* name) {
        return conn
            ->scalar(
                QStringLiteral("SELECT CONCAT(COLUMN_NAME, ' ', COLUMN_TYPE) FROM information_schema.COLUMNS "
                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' AND COLUMN_NAME = '%2'")
                    .arg(QLatin1String(table), QLatin1String(name)))
            .toString();
    }
};

TEST_F(SchemaFixOnProgramDatabase, ValuesTheNewTypeCannotHoldStopTheCorrectionBeforeAnyChange) {
    const schemafix::Fix& fix = *schemafix::fixByHandler("Cikktrzsfloatdecimal1Click");
    // Row 100 fits the new types, row 200 has an outsized ERTEK and row 300 an outsized SZAR01:
    // decimal(6,2) ends at 9999.99, so 10000 is just too much.
    conn->exec("INSERT INTO cikktorzs (KOD, KESZLET, ERTEK, SZAR01) VALUES ('100', 0.25, 1234.5, 12.5), "
               "('200', 1, 12345678901234, 0), ('300', 2, 0, 10000)");
    conn->exec("INSERT INTO dr_tet (mutato) VALUES (5)");
    QStringList shown;
    try {
        schemafix::run(*conn, fix, [&](const QString& m) { shown << m; });
        ADD_FAILURE() << "values out of range must stop the correction";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains("cikktorzs.ERTEK: 1 érték (pl. 12345678901234)"))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("cikktorzs.SZAR01: 1 érték")) << e.text().toStdString();
    }
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(column("cikktorzs", "KESZLET"), "KESZLET double"); // nothing altered
    EXPECT_EQ(conn->scalar("SELECT ERTEK FROM cikktorzs WHERE KOD = '200'").toDouble(), 12345678901234.0);

    // With the two offending rows gone, the same correction must pass, and pass again on its own
    // result.
    conn->exec("DELETE FROM cikktorzs WHERE KOD <> '100'");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        shown.clear();
        schemafix::run(*conn, fix, [&](const QString& m) { shown << m; });
        EXPECT_EQ(shown, QStringList{fix.finalMessage});
        EXPECT_EQ(column("cikktorzs", "KESZLET"), "KESZLET decimal(12,2)");
        EXPECT_EQ(column("cikktorzs", "SZAR01"), "SZAR01 decimal(6,2)");
        auto row = conn->select("SELECT KESZLET, ERTEK, SZAR01 FROM cikktorzs");
        EXPECT_EQ(row->value(0, 0).toDouble(), 0.25);
        EXPECT_EQ(row->value(0, 1).toDouble(), 1234.5);
        EXPECT_EQ(row->value(0, 2).toDouble(), 12.5);
    }
    // Asks for the range check alone, without running that correction; an empty list means nothing
    // was found out of range.
    EXPECT_EQ(schemafix::valuesOutOfRange(*conn, *schemafix::fixByHandler("Recepturaelemekdecimal1Click")),
              QStringList());
}

} // namespace
