// Text in the filter expressions as the database's Hungarian collation reads
// it (case-insensitive, accents significant): the rows a filter keeps are
// the rows the server's own WHERE keeps under that collation, and the order
// of texts is the server's ORDER BY. A blank cell (NULL, '' or blanks) is
// one value, as COALESCE(NEV, '') makes it for the server.
#include "platform/db/filterexpr.h"
#include "platform/db/table.h"
#include "support/testdb.h"

#include <algorithm>

namespace {

const char* const kCollation = "utf8mb4_uca1400_hungarian_as_ci";

class FilterCollation : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn->exec("CREATE TABLE nev (id INT AUTO_INCREMENT PRIMARY KEY, NEV VARCHAR(30)) ENGINE=MyISAM");
        for (const QVariant& v : names())
            conn->exec("INSERT INTO nev (NEV) VALUES (?)", {v});
    }
    static QVariantList names() {
        QVariantList out;
        for (const char* n : {"Alma", "alma", "alma ", "Árvíz", "arviz", "Körte", "B", "b", "Öntet", "Ostya",
                              "őszibarack", "Ősz", "Zab", "zöld", "Üröm", "Uborka", "ürge", "", " ", "O'Hara",
                              "12 tojás", "2 dl tej", "-ecet", "Édes", "eper", "Íz", "ízes"})
            out << QString::fromUtf8(n);
        out << QVariant(); // NULL
        return out;
    }
    // The ids the server keeps, its text compared under the collation.
    QString serverKeeps(const QString& where) {
        const db::ResultPtr r = conn->select(QStringLiteral("SELECT id FROM nev WHERE %1 ORDER BY id").arg(where));
        QStringList ids;
        for (size_t i = 0; i < r->rowCount(); ++i)
            ids << r->value(i, 0).toString();
        return ids.join(' ');
    }
    static QString filterKeeps(db::Table& t, const QString& text) {
        t.setFilter(text);
        t.setFiltered(true);
        QStringList ids;
        for (int r = 0; r < t.recordCount(); ++r)
            ids << t.rowValue(r, 0).toString();
        t.setFiltered(false);
        return ids.join(' ');
    }
};

TEST_F(FilterCollation, KeepsTheRowsTheServersWhereKeeps) {
    struct Case {
        const char* filter;
        const char* where; // NEV stands for COALESCE(NEV, ''), a literal takes the collation
    };
    const Case cases[] = {
        // ordering ignores case; accented letters sort with their base letter
        {"NEV < 'b'", "NEV < 'b'"},
        {"NEV > 'Z'", "NEV > 'Z'"},
        {"NEV >= 'Ostya'", "NEV >= 'Ostya'"},
        {"NEV <= 'ostya'", "NEV <= 'ostya'"},
        {"(NEV >= 'a') AND (NEV < 'c')", "NEV >= 'a' AND NEV < 'c'"},
        // ö, ő after o and ü, ű after u: letters of their own
        {"NEV > 'oz'", "NEV > 'oz'"},
        {"NEV < 'P'", "NEV < 'P'"},
        {"NEV >= 'Ü'", "NEV >= 'Ü'"},
        {"NEV > 'Ö' AND NEV < 'ü'", "NEV > 'Ö' AND NEV < 'ü'"},
        // accents are significant: differing accents order, never equal
        {"NEV > 'arviz'", "NEV > 'arviz'"},
        {"NEV = 'árvíz'", "NEV = 'árvíz'"},
        {"NEV <= 'ez'", "NEV <= 'ez'"},
        {"NEV > 'iz'", "NEV > 'iz'"},
        // punctuation and digits before letters
        {"NEV < '3'", "NEV < '3'"},
        {"NEV < 'a'", "NEV < 'a'"},
        {"NEV > 'O'", "NEV > 'O'"},
        // equality ignores case and trailing blanks
        {"NEV = 'ALMA'", "NEV = 'ALMA'"},
        {"NEV <> 'alma'", "NEV <> 'alma'"},
        {"NEV = 'o''hara'", "NEV = 'o''hara'"},
        // one rule for blank cells
        {"NEV = ''", "NEV = ''"},
        {"NEV = ' '", "NEV = ''"},
        {"NEV = NULL", "NEV = ''"},
        {"NEV IS NOT NULL", "NEV <> ''"},
        {"NEV <> ''", "NEV <> ''"},
        {"NEV <> 'b'", "NEV <> 'b'"},
        {"NEV < '0'", "NEV < '0'"},
        // LIKE ignores case as = does; accents stay
        {"NEV LIKE '*alma*'", "NEV LIKE '%alma%'"},
        {"NEV LIKE 'Ö*'", "NEV LIKE 'ö%'"},
        {"NEV LIKE '*arviz*'", "NEV LIKE '%arviz%'"},
        {"NEV LIKE '_z*'", "NEV LIKE '_z%'"},
        {"NOT NEV LIKE 'B*'", "NEV NOT LIKE 'b%'"},
        {"NEV LIKE '*'", "NEV LIKE '%'"},
    };
    db::Table t("nev");
    t.open();
    ASSERT_EQ(t.recordCount(), int(names().size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        QString where = QString::fromUtf8(c.where);
        where.replace(QStringLiteral("NEV"), QStringLiteral("COALESCE(NEV, '')"));
        // Each literal under the collation.
        QString sql;
        bool quoted = false;
        for (int i = 0; i < where.size(); ++i) {
            sql += where.at(i);
            if (where.at(i) != u'\'') continue;
            if (quoted && i + 1 < where.size() && where.at(i + 1) == u'\'') {
                sql += where.at(++i);
                continue;
            }
            quoted = !quoted;
            if (!quoted) sql += QStringLiteral(" COLLATE %1").arg(QLatin1String(kCollation));
        }
        EXPECT_EQ(filterKeeps(t, QString::fromUtf8(c.filter)), serverKeeps(sql));
    }
}

TEST_F(FilterCollation, OrdersTextsAsTheServersOrderBy) {
    // Letters, accented letters, digits, blanks and the ASCII punctuation,
    // alone and in words.
    QStringList words;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        words << QString(QChar(c));
    for (const char* w : {"á", "Á", "é", "É", "í", "ó", "ö", "Ö", "ő", "Ő", "ú", "ü", "Ü", "ű", "Ű", "ab", "áb",
                          "ac", "a b", "a-b", "a_b", "a.b", "ab ", "a\tb", "oz", "öa", "őa", "ozz", "uz",
                          "üa", "űz", "z", "zs", "cz", "cs", "csa", "cza", "dz", "dzs", "gy", "ly", "ny", "sz",
                          "ty", "1a", "a1", "10", "9", "$5", "5%", "Kovács", "kovacs", "Kőszeg", "Koszeg"})
        words << QString::fromUtf8(w);
    conn->exec("CREATE TABLE szavak (id INT AUTO_INCREMENT PRIMARY KEY, W VARCHAR(10)) ENGINE=MyISAM");
    for (const QString& w : words)
        conn->exec("INSERT INTO szavak (W) VALUES (?)", {w});
    const db::ResultPtr r =
        conn->select(QStringLiteral("SELECT W FROM szavak ORDER BY W COLLATE %1, id").arg(kCollation));
    QStringList server;
    for (size_t i = 0; i < r->rowCount(); ++i)
        server << r->value(i, 0).toString();
    QStringList ours = words;
    std::stable_sort(ours.begin(), ours.end(),
                     [](const QString& a, const QString& b) { return db::compareFilterText(a, b) < 0; });
    EXPECT_EQ(ours, server);
}

} // namespace
