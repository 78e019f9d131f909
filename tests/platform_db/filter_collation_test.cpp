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

#include <QSet>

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
                              "finom", "Kávé\u2026", "kávé...", "\u00e6", "ae", "\u00df", "ss",
                              // ő is ö with the lowest accent, that of a combining low line
                              "\u0332\u00d6sz"})
            out << QString::fromUtf8(n);
        out << QStringLiteral("alma") + QChar(0);      // a NUL weighs nothing either
        out << QChar(0xFEFF) + QStringLiteral("alma"); // read back with its leading U+FEFF
        out << QVariant();                             // NULL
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
        {"NEV LIKE '_alma'", "NEV LIKE '_alma'"},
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
        {"NEV = 'ősz'", "NEV = 'ősz'"},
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
          "1/2", "\u00b2", "\u2003a",
          // accents around ö, ő, ü, ű and other joined characters: the server
          // joins only its own contractions, none across an accent
          "o\u0323\u0308", "\u1ecd\u0308", "\u1ecd\u0308a", "\u01ea\u030b", "u\u0331\u0308", "\u00fc\u0304",
          "u\u0308\u0304", "\u01d6", "\u0332\u00f6", "\u00f6\u0332", "\u0151a", "\u0332\u00f6a",
          "\u0171\u0301", "l\u00b7a", "L\u00b7", "la", "\u0fb2\u0301\u0f71\u0f80", "\u0fb2\u0f80z",
          "\u0438\u0306", "\u0439", "\u0438\u0323\u0306", "\u0e40\u0e01", "\u0e01\u0e40"})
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

namespace {

// Every character of the Basic Multilingual Plane against the server, alone
// and beside the Hungarian letters whose neighbours could change their
// weight: o and u with their accented forms (ö, ő, ü, ű are letters of their
// own; a combining accent after o or u), c, s and z (double letters in other
// Hungarian orders) and a as any letter. Slow: label `slow`.
class FilterCollationServer : public DbTest {
  protected:
    static constexpr int kPairBase = 0x20000; // id of a pair: kind * kPairBase + code point
    static inline const char16_t* const kPairLetters[] = {
        u"a", u"o", u"O", u"\u00f6", u"\u0151", u"u", u"\u00fc", u"\u0171", u"c", u"s", u"z"};

    // Code points that are no characters of a text, with the reason.
    struct Listed {
        char32_t first, last;
        const char* reason;
    };
    static constexpr Listed kListed[] = {
        {0xD800, 0xDFFF, "surrogates: utf8mb4 holds no such character; a lone one in a text reads as U+FFFD"},
    };
    static bool listed(char32_t c) {
        for (const Listed& l : kListed)
            if (c >= l.first && c <= l.last) return true;
        return false;
    }

    void SetUp() override {
        DbTest::SetUp();
        conn->exec(QStringLiteral("CREATE TABLE kar (id INT PRIMARY KEY, NEV VARCHAR(4) COLLATE %1) "
                                  "ENGINE=MyISAM")
                       .arg(QLatin1String(kCollation)));
        QStringList rows;
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (!listed(c)) rows << QStringLiteral("(%1, CHAR(%1 USING utf32))").arg(c);
        conn->insertLiteralRows("kar", {"id", "NEV"}, rows, 5000);
        conn->exec("CREATE TABLE betu (kind INT, L VARCHAR(1)) ENGINE=MyISAM");
        for (int i = 0; i < int(std::size(kPairLetters)); ++i)
            conn->exec("INSERT INTO betu VALUES (?, ?)", {i, QString::fromUtf16(kPairLetters[i])});
        // The letter before the character (odd kinds), then after it (even kinds).
        conn->exec(QStringLiteral("INSERT INTO kar SELECT (2 * b.kind + 1) * %1 + k.id, CONCAT(b.L, k.NEV) "
                                  "FROM kar k JOIN betu b WHERE k.id < 65536")
                       .arg(kPairBase));
        conn->exec(QStringLiteral("INSERT INTO kar SELECT (2 * b.kind + 2) * %1 + k.id, CONCAT(k.NEV, b.L) "
                                  "FROM kar k JOIN betu b WHERE k.id < 65536")
                       .arg(kPairBase));
        // The server's order, its equal texts one rank.
        conn->exec("CREATE TABLE rang (PRIMARY KEY (id), KEY (r)) ENGINE=MyISAM "
                   "SELECT id, NEV, DENSE_RANK() OVER (ORDER BY NEV) AS r FROM kar");
        conn->exec(
            "CREATE TABLE elso (PRIMARY KEY (r)) ENGINE=MyISAM SELECT r, MIN(id) AS id FROM rang GROUP BY r");
    }

    static QString describe(qint64 id, const QString& text) {
        QStringList cps;
        for (const uint c : text.toUcs4())
            cps << QStringLiteral("U+%1").arg(c, 4, 16, QChar('0')).toUpper();
        return QStringLiteral("%1 (%2, id %3)")
            .arg(cps.join(' '), id >= kPairBase ? "pair" : "alone")
            .arg(id);
    }
};

TEST_F(FilterCollationServer, EveryCharacterSortsEqualsAndMatchesAsTheServersWhereSays) {
    // The ranks are the server's own WHERE: each rank's first text is below
    // the next rank's, and every text equals its rank's first.
    EXPECT_EQ(
        conn->scalar("SELECT COUNT(*) FROM elso e1 JOIN elso e2 ON e2.r = e1.r + 1 "
                     "JOIN rang a ON a.id = e1.id JOIN rang b ON b.id = e2.id WHERE NOT (a.NEV < b.NEV)")
            .toInt(),
        0);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM rang x JOIN elso e ON e.r = x.r JOIN rang a ON a.id = e.id "
                           "WHERE NOT (x.NEV = a.NEV)")
                  .toInt(),
              0);

    // =, <, <=, >, >= and BETWEEN: the texts in the server's order, each
    // equal to the one before it or above it as the server ranks them (the
    // filter's comparison is an order, so its neighbours decide it all).
    const db::ResultPtr order = conn->select("SELECT id, NEV, r FROM rang ORDER BY r, id");
    ASSERT_GT(order->rowCount(), size_t(12 * 63000));
    // As the cursors read them.
    auto text = [](const db::ResultPtr& r, size_t row, int col) {
        return db::convertRaw(db::FieldType::String, r->raw(row, col), r->length(row, col)).toString();
    };
    QStringList wrong;
    QString before = text(order, 0, 1);
    for (size_t i = 1; i < order->rowCount(); ++i) {
        const QString t = text(order, i, 1);
        const bool serverEqual = qstrcmp(order->raw(i, 2), order->raw(i - 1, 2)) == 0;
        const int ours = db::compareFilterText(before, t);
        if (serverEqual ? ours != 0 : ours >= 0)
            wrong << QStringLiteral("%1 %2 %3")
                         .arg(describe(order->value(i - 1, 0).toLongLong(), before), serverEqual ? "=" : "<",
                              describe(order->value(i, 0).toLongLong(), t));
        before = t;
    }
    EXPECT_EQ(wrong.size(), 0) << wrong.mid(0, 20).join('\n').toStdString();

    // LIKE: the characters alone that match each other on the server (among
    // those it ranks equal; LIKE matches no other), one character against one.
    const db::ResultPtr like = conn->select(
        "SELECT a.id, b.id FROM rang a JOIN rang b ON b.r = a.r AND a.id < b.id "
        "WHERE a.id < 65536 AND b.id < 65536 AND a.NEV LIKE "
        "REPLACE(REPLACE(REPLACE(b.NEV, '|', '||'), '%', '|%'), '_', '|_') ESCAPE '|' ORDER BY a.id, b.id");
    QSet<QPair<qint64, qint64>> serverLike;
    for (size_t i = 0; i < like->rowCount(); ++i)
        serverLike.insert({like->value(i, 0).toLongLong(), like->value(i, 1).toLongLong()});
    QList<QPair<qint64, QString>> group;
    QStringList likeWrong;
    auto checkGroup = [&] {
        for (int a = 0; a < group.size(); ++a)
            for (int b = a + 1; b < group.size(); ++b) {
                const QString& x = group[a].second;
                const QString& y = group[b].second;
                // Our wildcards as a pattern's character: the character itself.
                const bool wild = y == "*" || y == "?" || y == "%" || y == "_";
                const bool ours = wild ? db::sameFilterCharacter(x.toUcs4().value(0), y.toUcs4().value(0))
                                       : db::likeMatch(x, y, true);
                if (ours != serverLike.contains({group[a].first, group[b].first}))
                    likeWrong << QStringLiteral("%1 LIKE %2: server %3")
                                     .arg(describe(group[a].first, x), describe(group[b].first, y),
                                          ours ? "no" : "yes");
            }
        group.clear();
    };
    QByteArray rank;
    for (size_t i = 0; i < order->rowCount(); ++i) {
        const qint64 id = order->value(i, 0).toLongLong();
        if (id >= 65536) continue;
        if (order->raw(i, 2) != rank) checkGroup();
        rank = order->raw(i, 2);
        group.append({id, text(order, i, 1)});
    }
    checkGroup();
    EXPECT_EQ(likeWrong.size(), 0) << likeWrong.mid(0, 20).join('\n').toStdString();

    // The filter itself on every character alone: each operator against
    // each letter of the Hungarian alphabet keeps the rows the server's WHERE
    // keeps; '' is the blank cell.
    conn->exec("CREATE TABLE egy (PRIMARY KEY (id)) ENGINE=MyISAM SELECT id, NEV FROM kar WHERE id < 65536");
    db::Table t("egy");
    t.open();
    const QStringList alphabet =
        QString::fromUtf8(
            "a á b c cs d dz dzs e é f g gy h i í j k l ly m n ny o ó ö ő p q r s sz t ty u ú ü ű "
            "v w x y z zs")
            .split(' ');
    struct Case {
        QString filter, where;
    };
    QList<Case> cases{{"NEV = ''", "NEV = ''"}};
    for (int i = 0; i < alphabet.size(); ++i) {
        const QString x = alphabet[i], y = alphabet.value(i + 1, "zzz");
        for (const char* op : {"=", "<", "<=", ">", ">="})
            cases.append(
                {QStringLiteral("NEV %1 '%2'").arg(op, x), QStringLiteral("NEV %1 '%2'").arg(op, x)});
        cases.append({QStringLiteral("(NEV >= '%1') AND (NEV <= '%2')").arg(x, y),
                      QStringLiteral("NEV BETWEEN '%1' AND '%2'").arg(x, y)});
        cases.append({QStringLiteral("NEV LIKE '%1'").arg(x), QStringLiteral("NEV LIKE '%1'").arg(x)});
    }
    for (const Case& c : cases) {
        const db::ResultPtr r =
            conn->select(QStringLiteral("SELECT id FROM egy WHERE %1 ORDER BY id").arg(c.where));
        QSet<qint64> server, ours;
        for (size_t i = 0; i < r->rowCount(); ++i)
            server.insert(r->value(i, 0).toLongLong());
        t.setFilter(c.filter);
        t.setFiltered(true);
        for (int i = 0; i < t.recordCount(); ++i)
            ours.insert(t.rowValue(i, 0).toLongLong());
        t.setFiltered(false);
        QStringList differ;
        for (const qint64 id : server - ours)
            differ << QStringLiteral("U+%1 kept by the server only").arg(id, 4, 16, QChar('0'));
        for (const qint64 id : ours - server)
            differ << QStringLiteral("U+%1 kept by the filter only").arg(id, 4, 16, QChar('0'));
        EXPECT_TRUE(differ.isEmpty()) << c.filter.toStdString() << ": " << differ.size() << " rows, "
                                      << differ.mid(0, 10).join(", ").toStdString();
    }
}

} // namespace
