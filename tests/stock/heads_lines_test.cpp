// Every head equals its lines, after every step that writes lines: issue
// heads carry their lines' value and VAT, a daily summary head its lines'
// value, a summary line the day's issued quantity of its article with a
// price, and no summary keeps a line of 0 whose article the day's issue
// lines do not name, or a head without lines; no head
// is without its number, no receipt or correction without lines. Checked
// after postings that move, take back and modify issues, after the price
// check of the month, and on a freshly generated kitchen.
#include "fixtures/kitchen.h"
#include "historyfixture.h"
#include "stock/issue_summary.h"
#include "stock/price_checks.h"

#include <QDate>

using namespace stocktest;

namespace {

const QDate monJun3(2019, 6, 3), tueJun4(2019, 6, 4), wedJun5(2019, 6, 5);

// The rows that break the rule, one text each; empty when all agree.
QStringList disagreements(db::Connection& conn) {
    QStringList out;
    const struct {
        const char* what;
        const char* sql;
    } checks[] = {
        {"issue head value",
         "SELECT KOD FROM mszkifej h WHERE ABS(COALESCE(SZAMLFT, 0) - (SELECT COALESCE(SUM(KESZLET * "
         "EGYSEGAR), 0) FROM mktet l WHERE l.KOD = h.KOD)) > 0.005"},
        {"issue head VAT",
         "SELECT KOD FROM mszkifej h WHERE EXISTS (SELECT 1 FROM mktet l WHERE l.KOD = h.KOD) AND (AFA_ERTEK "
         "IS NULL OR ABS(AFA_ERTEK - (SELECT COALESCE(SUM(KESZLET * EGYSEGAR / 100 * AFA), 0) FROM mktet l "
         "WHERE l.KOD = h.KOD)) > 0.005)"},
        {"summary head value",
         "SELECT KOD FROM mszkifej_ossz h WHERE ABS(COALESCE(SZAMLFT, 0) - (SELECT COALESCE(SUM(KESZLET * "
         "EGYSEGAR), 0) FROM mktet_ossz l WHERE l.KOD = h.KOD)) > 0.005"},
        // A head without a number is named by its id: its NULL code matches no
        // line and no pattern, so every check below says what it sees of it.
        {"summary head without lines",
         "SELECT COALESCE(KOD, CONCAT('id ', id)) FROM mszkifej_ossz h WHERE NOT EXISTS (SELECT 1 FROM "
         "mktet_ossz l WHERE l.KOD = h.KOD)"},
        {"receipt head without lines", // the year's numbering seed "YY-00000" has none
         "SELECT COALESCE(KOD, CONCAT('id ', id)) FROM kulbefej h WHERE (KOD IS NULL OR KOD NOT LIKE "
         "'%-00000') AND NOT EXISTS (SELECT 1 FROM kbtet l WHERE l.KOD = h.KOD)"},
        {"correction head without lines",
         "SELECT COALESCE(KOD, CONCAT('id ', id)) FROM helyfej h WHERE (KOD IS NULL OR KOD NOT LIKE "
         "'%-00000') AND NOT EXISTS (SELECT 1 FROM helytet l WHERE l.KOD = h.KOD)"},
        {"head without a number",
         "SELECT CONCAT(t, ' id ', id) FROM (SELECT 'kulbefej' t, id, KOD FROM kulbefej UNION ALL SELECT "
         "'helyfej', id, KOD FROM helyfej UNION ALL SELECT 'mszkifej', id, KOD FROM mszkifej UNION ALL "
         "SELECT 'mszkifej_ossz', id, KOD FROM mszkifej_ossz) h WHERE KOD IS NULL OR TRIM(KOD) = ''"},
        // A line of 0 stays only while an issue line of its article (of 0) stays on the day.
        {"summary line of 0",
         "SELECT CONCAT(l.KOD, ' ', l.CIKKSZAM) FROM mktet_ossz l LEFT JOIN mszkifej_ossz h ON h.KOD = l.KOD "
         "WHERE ROUND(l.KESZLET, 6) = 0 AND NOT EXISTS (SELECT 1 FROM mktet i JOIN mszkifej d ON d.KOD = "
         "i.KOD WHERE d.DATUM = h.DATUM AND i.CIKKSZAM = l.CIKKSZAM)"},
        {"summary line without price",
         "SELECT CONCAT(KOD, ' ', CIKKSZAM) FROM mktet_ossz WHERE EGYSEGAR IS NULL OR EGYSEGAR = 0"},
        {"summary line quantity",
         "SELECT CONCAT(l.KOD, ' ', l.CIKKSZAM) FROM mktet_ossz l JOIN mszkifej_ossz h ON h.KOD = l.KOD "
         "WHERE ABS(l.KESZLET - (SELECT COALESCE(SUM(i.KESZLET), 0) FROM mktet i JOIN mszkifej d ON d.KOD = "
         "i.KOD WHERE d.DATUM = h.DATUM AND i.CIKKSZAM = l.CIKKSZAM)) > 0.000001"},
    };
    for (const auto& c : checks) {
        auto r = conn.select(QString::fromLatin1(c.sql));
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << QStringLiteral("%1: %2").arg(QString::fromLatin1(c.what), r->value(i, 0).toString());
    }
    return out;
}

class HeadsAndLines : public HistoryTest {
  protected:
    QStringList disagreements() { return ::disagreements(*conn); }
    stock::DocumentChange issue(const QDate& day, std::vector<stock::Values> lines) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", "001"}, {"DATUM", day}, {"SZAMLFT", 0.0}, {"AFA_ERTEK", 0.0}};
        double value = 0, vat = 0;
        for (const stock::Values& l : lines) {
            value += l.value("KESZLET").toDouble() * l.value("EGYSEGAR").toDouble();
            vat += l.value("KESZLET").toDouble() * l.value("EGYSEGAR").toDouble() / 100 *
                   l.value("AFA").toDouble();
        }
        c.head["SZAMLFT"] = value;
        c.head["AFA_ERTEK"] = vat;
        c.lines = std::move(lines);
        return c;
    }
};

TEST_F(HeadsAndLines, MovedTakenBackAndModifiedIssuesKeepTheDailySummaries) {
    for (const char* kod : {"A1", "A2", "A3"})
        addArticle({kod, 100, 10000});
    const QString first = posted(issue(monJun3, {line("A1", 2, 100), line("A2", 3, 100)}));
    const QString second = posted(issue(monJun3, {line("A1", 1, 110)}));
    posted(issue(tueJun4, {line("A3", 4, 100)}));
    ASSERT_EQ(disagreements(), QStringList());
    EXPECT_EQ(num("SELECT SZAMLFT FROM mszkifej_ossz WHERE DATUM = ?", {monJun3}), 3 * 110 + 3 * 100);

    const struct {
        const char* step;
        std::function<stock::DocumentChange()> change;
        const char* summaries; // day: article=quantity@price ...
    } steps[] = {
        {"the first document moves to the next day",
         [&] {
             return modify(issue(tueJun4, {line("A1", 2, 100), line("A2", 3, 100)}), first);
         },
         "2019-06-03 A1=1@110|2019-06-04 A1=2@100 A2=3@100 A3=4@100"},
        {"it moves to a day without a summary",
         [&] {
             return modify(issue(wedJun5, {line("A1", 2, 100), line("A2", 3, 100)}), first);
         },
         "2019-06-03 A1=1@110|2019-06-04 A3=4@100|2019-06-05 A1=2@100 A2=3@100"},
        {"the last document of a day is taken back",
         [&] {
             stock::DocumentChange c;
             c.kind = stock::DocKind::Issue;
             c.op = stock::DocumentChange::Op::Remove;
             c.kod = second;
             return c;
         },
         "2019-06-04 A3=4@100|2019-06-05 A1=2@100 A2=3@100"},
        {"a line is modified away", [&] { return modify(issue(wedJun5, {line("A2", 3, 100)}), first); },
         "2019-06-04 A3=4@100|2019-06-05 A2=3@100"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const auto r = post(s.change());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(disagreements(), QStringList());
        EXPECT_EQ(text("SELECT GROUP_CONCAT(d ORDER BY d SEPARATOR '|') FROM (SELECT CONCAT(h.DATUM, ' ', "
                       "GROUP_CONCAT(CONCAT(l.CIKKSZAM, '=', l.KESZLET + 0, '@', l.EGYSEGAR + 0) ORDER BY "
                       "l.CIKKSZAM SEPARATOR ' ')) d FROM mszkifej_ossz h JOIN mktet_ossz l ON l.KOD = h.KOD "
                       "GROUP BY h.KOD, h.DATUM) s"),
                  s.summaries);
    }
}

TEST_F(HeadsAndLines, TheUpkeepOfADayMendsAnOldSummary) {
    addArticle({"A1", 100, 10000});
    posted(issue(monJun3, {line("A1", 2, 100)}));
    // As an older program left it: a stale head value, a line of 0, a head of another day without lines.
    conn->exec("INSERT INTO mktet_ossz (KOD, CIKKSZAM, KESZLET, EGYSEGAR) SELECT KOD, 'A9', 0, 5 FROM "
               "mszkifej_ossz");
    conn->exec("UPDATE mszkifej_ossz SET SZAMLFT = 999");
    conn->exec(
        "INSERT INTO mszkifej_ossz (KOD, DATUM, cdatum) VALUES ('19-00077', '2019-06-04', '2019.06.04.')");
    EXPECT_EQ(disagreements().size(), 3);
    const auto r = stock::summary::tidyDays(*conn, {monJun3, tueJun4});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(disagreements(), QStringList());
    EXPECT_EQ(num("SELECT SZAMLFT FROM mszkifej_ossz"), 200);
}

TEST_F(HeadsAndLines, ThePriceCheckRewritesTheHeadsOfTheLinesItReprices) {
    addArticle({"P1", 0, 0});
    opening("P1", 10, 100);
    receiptLine("19-00001", "P1", monJun3, 10, 130);
    issueLine("19-00001", "P1", tueJun4, 5, 77); // priced at 115 by the check
    issueLine("19-00001", "P1", wedJun5, 1, 77);
    conn->exec(
        "INSERT INTO mszkifej (KOD, AVKOD, DATUM, SZAMLFT, AFA_ERTEK) VALUES ('19-00001', '001', ?, 462, 0)",
        {tueJun4});
    conn->exec("UPDATE mktet SET AFA = 0");
    const QString before = checksum("mszkifej");
    stock::checkMonthPrices(*conn, {"2019.06", "2019.05"});
    EXPECT_NE(checksum("mszkifej"), before);
    EXPECT_DOUBLE_EQ(num("SELECT SZAMLFT FROM mszkifej"), 6 * 115);
    EXPECT_TRUE(disagreements().filter("issue head").isEmpty()) << disagreements().join('\n').toStdString();

    conn->exec("UPDATE mktet SET EGYSEGAR = 1");
    stock::repriceArticles(*conn, {"2019.06", "2019.05"});
    EXPECT_DOUBLE_EQ(num("SELECT SZAMLFT FROM mszkifej"), 6 * 115);
}

TEST_F(HeadsAndLines, AHeadWithoutANumberIsSeenAsSuch) {
    // As a browser once stored it: an id and nothing else.
    for (const char* t : {"kulbefej", "helyfej", "mszkifej_ossz"})
        conn->exec(QStringLiteral("INSERT INTO %1 (KOD) VALUES (NULL)").arg(QLatin1String(t)));
    EXPECT_EQ(
        disagreements(),
        QStringList({"summary head without lines: id 1", "receipt head without lines: id 1",
                     "correction head without lines: id 1", "head without a number: kulbefej id 1",
                     "head without a number: helyfej id 1", "head without a number: mszkifej_ossz id 1"}));
}

class GeneratedKitchen : public SchemaTest {
  protected:
    double num(const QString& sql) { return conn->scalar(sql).toDouble(); }
};

TEST_F(GeneratedKitchen, HeadsAgreeWithTheirLinesEverywhere) {
    fixtures::fillKitchen(*conn,
                          fixtures::kitchenPlan(fixtures::KitchenScale::Small, QDate(2026, 11, 20), 3));
    ASSERT_GT(num("SELECT COUNT(*) FROM mszkifej_ossz"), 0);
    EXPECT_EQ(disagreements(*conn).mid(0, 10), QStringList());
    // Receipts and corrections too.
    EXPECT_EQ(
        num("SELECT COUNT(*) FROM kulbefej h WHERE ABS(COALESCE(SZAMLFT, 0) - (SELECT COALESCE(SUM(KESZLET * "
            "EGYSEGAR), 0) FROM kbtet l WHERE l.KOD = h.KOD)) > 0.005"),
        0);
    EXPECT_EQ(
        num("SELECT COUNT(*) FROM helyfej h WHERE EXISTS (SELECT 1 FROM helytet l WHERE l.KOD = h.KOD) AND "
            "(AFA_ERTEK IS NULL OR ABS(SZAMLFT - (SELECT SUM(KESZLET * EGYSEGAR) FROM helytet l WHERE l.KOD "
            "= h.KOD)) > 0.005)"),
        0);
}

} // namespace
