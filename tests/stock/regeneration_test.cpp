// Stock regeneration: the edge cases of its sums, and a generated kitchen
// whose article stock it leaves as it is.
#include "fixtures/generator.h"
#include "stock/numbering.h"
#include "stock/regeneration.h"
#include "stockfixture.h"

#include <map>

using namespace stocktest;

namespace {

class Regeneration : public StockTest {};

TEST_F(Regeneration, SumsOfTheDocumentsByWholeCode) {
    addArticle({"A1", 99, 990});
    addArticle({"A12", 99, 990, -1, 50});
    addArticle({"a2", 0, 0});
    addArticle({"A3", 7, 70});
    conn->exec(
        "INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET) VALUES ('A1', '00001', 10), ('A1', '00002', 1), "
        "('X9', '00001', 5)");
    // Receipt lines: "A1 " is A1; "A" names no article (not A1 nor A12) and creates one, as X9 does
    // here; document "00000" does not count.
    conn->exec(
        "INSERT INTO kbtet (KOD, CIKKSZAM, NEV, KESZLET) VALUES ('19-00002', 'A1 ', 'Liszt', 4), "
        "('19-00001', 'A', 'Első név', 2), ('19-00003', 'A', 'Más név', 1), ('00000', 'A1', 'Nyitó', 100), "
        "('19-00004', 'X9', 'Új', 3), ('19-00005', 'A2', 'Kisbetűs', 6)");
    conn->exec(
        "INSERT INTO mktet (KOD, CIKKSZAM, KESZLET) VALUES ('19-00001', 'A1', 1.5), ('19-00002', 'Z', 8)");
    // Corrections by the one sign rule: a kind beginning with "1" adds the signed quantity, any other
    // subtracts.
    conn->exec(
        "INSERT INTO helytet (KOD, CIKKSZAM, KESZLET, AVKOD) VALUES ('19-00001', 'A1', 2, '101'), "
        "('19-00002', 'A1', 0.25, '201'), ('19-00003', 'A1', 1, '301'), ('19-00004', 'A1', -1, '101'), "
        "('19-00005', 'A1', 0.5, NULL), ('19-00006', 'Q', 4, '101')");
    std::vector<int> phases;
    const auto r = stock::regenerateStock(*conn, [&](int p) { phases.push_back(p); });
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(r.created, 2);
    EXPECT_EQ(r.articles, 6); // the created ones among them
    struct Expected {
        const char* kod;
        double stock;
    } expected[] = {{"A1", 11 + 4 - 1.5 + 2 - 0.25 - 1 - 1 - 0.5},
                    {"A12", 0},
                    {"a2", 6},
                    {"A3", 0},
                    {"A", 3},
                    {"X9", 5 + 3}}; // created, with its opening row
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.kod);
        EXPECT_NEAR(article(e.kod, "KESZLET"), e.stock, 1e-9);
        EXPECT_NEAR(article(e.kod, "OKESZLET"), e.stock, 1e-9);
    }
    EXPECT_EQ(text("SELECT NEV FROM cikktorzs WHERE KOD = 'A'"), "Első név");
    EXPECT_EQ(article("A12", "ERTEK"), 50); // values and prices stay
    EXPECT_EQ(num("SELECT COUNT(*) FROM cikktorzs WHERE KOD IN ('Z', 'Q')"), 0);
    // Run again: nothing changes.
    const QVariant once = conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1);
    EXPECT_EQ(stock::regenerateStock(*conn).created, 0);
    EXPECT_EQ(conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1), once);
    EXPECT_NEAR(article("A1", "OKESZLET"), expected[0].stock, 1e-9);
    EXPECT_EQ(num("SELECT COUNT(*) FROM cikktorzs"), 6);
}

// Articles deleted from a generated kitchen come back from their receipt
// lines with the stock they had and the value of their lines, in one run.
TEST_F(Regeneration, ArticlesMissingFromTheTableComeBackWithTheirWholeStockAndValue) {
    fixtures::KitchenSize size;
    size.articles = 60;
    size.partners = 6;
    size.recipes = 5;
    size.years = 1;
    size.issueLinesPerDay = 30;
    size.receiptLinesPerDay = 20;
    size.correctionLinesPerDay = 4;
    fixtures::generateKitchen(*conn, size, 7);
    // Six articles with opening stock, receipts, issues and corrections of both kinds.
    auto gone = conn->select(
        "SELECT KOD, NEV, KESZLET FROM cikktorzs a WHERE EXISTS (SELECT 1 FROM lastrk l WHERE l.CIKKSZAM = "
        "a.KOD AND l.KESZLET <> 0) AND EXISTS (SELECT 1 FROM kbtet t WHERE t.CIKKSZAM = a.KOD) AND EXISTS "
        "(SELECT 1 FROM mktet t WHERE t.CIKKSZAM = a.KOD) AND EXISTS (SELECT 1 FROM helytet t WHERE "
        "t.CIKKSZAM = a.KOD AND t.AVKOD LIKE '1%') AND EXISTS (SELECT 1 FROM helytet t WHERE t.CIKKSZAM = "
        "a.KOD AND t.AVKOD LIKE '2%') ORDER BY id LIMIT 6");
    ASSERT_EQ(gone->rowCount(), 6u);
    QStringList codes;
    for (size_t i = 0; i < gone->rowCount(); ++i)
        codes << gone->value(i, 0).toString();
    conn->exec("DELETE FROM cikktorzs WHERE KOD IN ('" + codes.join("','") + "')");
    // The hand sums: each line's quantity, and its quantity at its unit price.
    std::map<QString, std::pair<double, double>> hand;
    auto add = [&](const char* sql, double sign) {
        auto r = conn->select(QString::fromLatin1(sql));
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const QString kind = r->value(i, 3).toString();
            const double s = kind.isNull() ? sign : kind.startsWith('1') ? 1 : -1;
            auto& [q, v] = hand[r->value(i, 0).toString()];
            q += s * r->value(i, 1).toDouble();
            v += s * r->value(i, 1).toDouble() * r->value(i, 2).toDouble();
        }
    };
    add("SELECT CIKKSZAM, KESZLET, EGYSEGAR, NULL FROM lastrk", 1);
    add("SELECT CIKKSZAM, KESZLET, EGYSEGAR, NULL FROM kbtet WHERE KOD <> '00000'", 1);
    add("SELECT CIKKSZAM, KESZLET, EGYSEGAR, NULL FROM mktet", -1);
    add("SELECT CIKKSZAM, KESZLET, EGYSEGAR, AVKOD FROM helytet", -1);

    EXPECT_EQ(stock::regenerateStock(*conn).created, 6);
    for (size_t i = 0; i < gone->rowCount(); ++i) {
        const QString kod = gone->value(i, 0).toString();
        SCOPED_TRACE(kod.toStdString());
        const auto [q, v] = hand[kod];
        EXPECT_NEAR(q, gone->value(i, 2).toDouble(), 1e-6); // the stock it had
        for (const char* column : {"KESZLET", "OKESZLET"})
            EXPECT_NEAR(article(kod, column), q, 1e-6) << column;
        for (const char* column : {"ERTEK", "OERTEK"})
            EXPECT_NEAR(article(kod, column), v, 1e-5) << column;
        EXPECT_EQ(text("SELECT NEV FROM cikktorzs WHERE KOD = ?", {kod}), gone->value(i, 1).toString());
    }
    const QVariant once = conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1);
    EXPECT_EQ(stock::regenerateStock(*conn).created, 0);
    EXPECT_EQ(conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1), once);
}

// Halves at the seventh decimal, where rounding ways part: an article created
// by the first run holds what the second run would write.
TEST_F(Regeneration, ASecondRunChangesNothingOfACreatedArticle) {
    addArticle({"A1", 0, 0});
    conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR) VALUES ('19-00001', 'RND1', 'x', "
               "2.0000005, 1), ('19-00002', 'RND2', 'y', 0.0000025, 1), ('19-00003', 'RND3', 'z', "
               "-1.0000015, 1), ('19-00004', 'A1', 'a', 2.0000005, 1)");
    const auto first = stock::regenerateStock(*conn);
    EXPECT_EQ(first.created, 3);
    EXPECT_EQ(first.articles, 4); // the created ones among them
    // A created article's stock is the one an existing article takes of the same lines.
    EXPECT_EQ(article("RND1", "KESZLET"), article("A1", "KESZLET"));
    for (const char* kod : {"RND1", "RND2", "RND3"}) {
        SCOPED_TRACE(kod);
        const double q = article(kod, "KESZLET");
        EXPECT_EQ(article(kod, "OKESZLET"), q);
        EXPECT_EQ(article(kod, "ERTEK"), q); // at unit price 1, rounded as the stock
        EXPECT_EQ(article(kod, "OERTEK"), q);
    }
    const QVariant once = conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1);
    const auto second = stock::regenerateStock(*conn);
    EXPECT_EQ(second.created, 0);
    EXPECT_EQ(second.articles, 4);
    EXPECT_EQ(conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1), once);
}

TEST_F(Regeneration, GeneratedKitchenHoldsTheStockItsDocumentsGive) {
    fixtures::KitchenSize size;
    size.articles = 150;
    size.partners = 12;
    size.recipes = 10;
    size.years = 2;
    size.issueLinesPerDay = 30;
    size.receiptLinesPerDay = 20;
    size.correctionLinesPerDay = 3;
    const auto counts = fixtures::generateKitchen(*conn, size, 4);
    EXPECT_GT(counts.correctionLines, 1000);
    EXPECT_EQ(counts.openingRows, 150);
    EXPECT_EQ(counts.summaries, num("SELECT COUNT(*) FROM mszkifej_ossz"));
    auto stockOf = [&] {
        auto r = conn->select("SELECT KESZLET, OKESZLET FROM cikktorzs ORDER BY id");
        std::vector<double> out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out.push_back(r->value(i, 0).toDouble() + 1e3 * r->value(i, 1).toDouble());
        return out;
    };
    const auto generated = stockOf();
    stock::regenerateStock(*conn);
    const auto regenerated = stockOf();
    ASSERT_EQ(generated.size(), regenerated.size());
    for (size_t i = 0; i < generated.size(); ++i)
        EXPECT_NEAR(generated[i], regenerated[i], 1e-6) << i;
    // Each day's summary holds the day's issues per article.
    EXPECT_EQ(num("SELECT COUNT(*) FROM (SELECT t.DATUM, t.CIKKSZAM, SUM(t.KESZLET) q FROM mktet t GROUP BY "
                  "1, 2) i "
                  "LEFT JOIN mktet_ossz s ON s.DATUM = i.DATUM AND s.CIKKSZAM = i.CIKKSZAM "
                  "WHERE s.id IS NULL OR ABS(s.KESZLET - i.q) > 1e-6"),
              0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_ossz WHERE cdatum <> DATE_FORMAT(DATUM, '%Y.%m.%d.')"), 0);
    // The numbers continue after the highest counter of the year.
    EXPECT_EQ(stock::nextDocumentNumber(*conn, "helyfej", "19").number,
              stock::documentNumber("19", stock::highestCounter(*conn, "helyfej", "19") + 1));
    EXPECT_EQ(num("SELECT COUNT(*) FROM kulbefej WHERE KOD = '19-00000'"), 1);
    EXPECT_EQ(num("SELECT COUNT(*) - COUNT(DISTINCT KOD) FROM helyfej"), 0);
}

} // namespace
