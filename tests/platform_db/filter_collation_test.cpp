// Text in the filter expressions as the database's Hungarian collation reads
// it (case-insensitive, accents significant): the rows a filter keeps are
// the rows the server's own WHERE keeps under that collation, and the order
// of texts is the server's ORDER BY. A blank cell (NULL, '' or blanks) is
// one value, as COALESCE(NEV, '') makes it for the server. No-break spaces,
// characters without weight, decomposed accents and compatibility forms
// are read as the server reads them, by = and by LIKE alike.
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
                              "12 tojás", "2 dl tej", "-ecet", "Édes", "eper", "Íz", "ízes",
                              // a no-break space is a blank; a soft hyphen, a zero-width space and
                              // control characters weigh nothing
                              "alma\u00a0", "\u00a0", "al\u00adma", "al\u200bma", "al\x01ma", "\u200b",
                              "alma\t", " alma", "alma\U0001F600",
                              // decomposed accents and compatibility forms
                              "A\u0301rvi\u0301z", "o\u0308ntet", "\uff45\uff50\uff45\uff52", "\ufb01nom",
                              "finom", "Kávé\u2026", "kávé...", "\u00e6", "ae", "\u00df", "ss"})
            out << QString::fromUtf8(n);
        out << QStringLiteral("alma") + QChar(0); // a NUL weighs nothing either
        out << QVariant();                        // NULL
        return out;
    }
    // The ids the server keeps, its text compared under the collation.
    QString serverKeeps(const QString& where) {
        const db::ResultPtr r =
            conn->select(QStringLiteral("SELECT id FROM nev WHERE %1 ORDER BY id").arg(where));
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
        // LIKE goes character by character: trailing blanks count, a no-break
        // space matches a blank, characters without weight take a place
        {"NEV LIKE 'alma'", "NEV LIKE 'alma'"},
        {"NEV LIKE ''", "NEV LIKE ''"},
        {"NEV LIKE 'alma_'", "NEV LIKE 'alma_'"},
        {"NEV LIKE 'alma '", "NEV LIKE 'alma '"},
        {"NEV LIKE 'al_ma'", "NEV LIKE 'al_ma'"},
        {"NEV LIKE 'al\u200bma'", "NEV LIKE 'al\u200bma'"},
        {"NEV LIKE '_'", "NEV LIKE '_'"},
        {"NEV LIKE '*alma'", "NEV LIKE '%alma'"},
        {"NOT NEV LIKE '*a'", "NEV NOT LIKE '%a'"},
        // = pads with blanks and skips what weighs nothing
        {"NEV = 'alma '", "NEV = 'alma'"},
        {"NEV = '\u00a0'", "NEV = '\u00a0'"},
        {"NEV = 'al\u00adma'", "NEV = 'al\u00adma'"},
        {"NEV <> 'ALMA'", "NEV <> 'ALMA'"},
        {"NEV = ' alma'", "NEV = ' alma'"},
        {"NEV = 'alma\t'", "NEV = 'alma\t'"},
        // composed and decomposed accents, compatibility forms
        {"NEV = 'árvíz'", "NEV = 'árvíz'"},
        {"NEV LIKE 'árvíz'", "NEV LIKE 'árvíz'"},
        {"NEV LIKE '*rv*z'", "NEV LIKE '%rv%z'"},
        {"NEV = 'öntet'", "NEV = 'öntet'"},
        {"NEV LIKE 'o*'", "NEV LIKE 'o%'"},
        {"NEV = 'EPER'", "NEV = 'EPER'"},
        {"NEV LIKE 'ep*'", "NEV LIKE 'ep%'"},
        {"NEV = 'finom'", "NEV = 'finom'"},
        {"NEV LIKE 'fi*'", "NEV LIKE 'fi%'"},
        {"NEV LIKE '_nom'", "NEV LIKE '_nom'"},
        {"NEV = 'kávé...'", "NEV = 'kávé...'"},
        {"NEV LIKE 'kávé_'", "NEV LIKE 'kávé_'"},
        {"NEV = 'ae'", "NEV = 'ae'"},
        {"NEV = 'ss'", "NEV = 'ss'"},
        {"NEV >= 'ae' AND NEV < 'af'", "NEV >= 'ae' AND NEV < 'af'"},
        {"NEV > 'alma' AND NEV < 'b'", "NEV > 'alma' AND NEV < 'b'"},
        {"NEV <= 'alma'", "NEV <= 'alma'"},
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
    for (const char* w :
         {"á", "Á", "é", "É", "í", "ó", "ö", "Ö", "ő", "Ő", "ú", "ü", "Ü", "ű", "Ű", "ab", "áb", "ac", "a b",
          "a-b", "a_b", "a.b", "ab ", "a\tb", "oz", "öa", "őa", "ozz", "uz", "üa", "űz", "z", "zs", "cz",
          "cs", "csa", "cza", "dz", "dzs", "gy", "ly", "ny", "sz", "ty", "1a", "a1", "10", "9", "$5", "5%",
          "Kovács", "kovacs", "Kőszeg", "Koszeg",
          // blanks and characters without weight; decomposed accents and compatibility forms
          "a\u00a0b", "a\u00adb", "a\u200bc", "a\x01d", "o\u0308", "o\u0308z", "o\u030b", "\u0151", "\u0171",
          "u\u0308", "\u01d8", "a\u0301b", "\u00e6", "af", "\u00e1e", "ae", "\u00df", "ss", "s\u0142",
          "\u017f", "\u0131", "ij", "\u0133", "\uff21", "\ufb01", "fi", "a\u2026", "a..", "a...", "\u00bd",
          "1/2", "\u00b2", "\u2003a"})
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
