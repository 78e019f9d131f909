// Unit changes and code swaps: what they rewrite, and what they refuse.
#include "master/articles_error.h"
#include "master/cikkszamcsere_megyseg.h"
#include "master/cikkszamcsere_receptek.h"
#include "master/fforaktar.h"
#include "master/code_swap.h"
#include "master/unit_change.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Checks the operations that rewrite articles and the lines using them: changing an article's unit
// by a factor, and swapping one article code for another in issue lines or recipes. Most tests
// call the function directly on seeded rows and compare its counts and the stored values,
// including rows that must stay as they were. The others go through the forms, where a
// ScriptedModal answers the questions and records the messages. A request that cannot be carried
// out throws Refused from the function and becomes a message in the form.
class Rewrites : public SchemaTest {
  protected:
    double num(const QString& sql) { return conn->scalar(sql).toDouble(); }
    QString text(const QString& sql) { return conn->scalar(sql).toString(); }
};

TEST_F(Rewrites, UnitChangeKeepsValuesAndNutrientsOfAQuantity) {
    conn->exec(
        "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, KESZLET, OKESZLET, ERTEK, EGYSEGAR, BESZAR, ELADAR, "
        "MINKESZLET, KIAD_ME, KALORIA, FEHERJE, SZENHIDRAT, T2, SZAM) VALUES "
        "('1', 'Liszt', 'kg', 2.5, 3, 500, 200, 180, 240, 1, 0.5, 1500, 10, 70, 4, 1000), "
        "('10', 'Cukor', 'kg', 7, 7, 700, 100, 100, 100, 0, 0, 1600, 0, 99, 0, 1000)");
    conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, MEGYSEG, KESZLET, EGYSEGAR, ERTEK, FEHERJE) VALUES "
               "('00001', '1', 'kg', 0.12, 200, 24, 1.2), ('00002', '1 ', 'kg', 1, 200, 200, 10), "
               "('00003', '10', 'kg', 0.5, 100, 50, 0)");
    conn->exec("INSERT INTO recepttet_oszlop (KOD, CIKKSZAM, MEGYSEG, KESZLET, KESZLET01, KESZLET10) VALUES "
               "('00001', '1', 'kg', 0.2, 0.1, 0.3)");

    // The request holds the article, the new unit and the factor as typed: 1 kg becomes 1000 g.
    const auto r = articles::changeArticleUnit(*conn, {"1", "g", "1000"});
    EXPECT_EQ(r.articles, 1);
    // The line of recipe 00002 has its code stored as '1 ' and still belongs to article 1; the
    // line with code '10' does not, so 2 are counted.
    EXPECT_EQ(r.recipeLines, 2);
    EXPECT_EQ(r.columnRecipeLines, 1);

    // Quantities grow by the factor, amounts per unit shrink by it.
    EXPECT_EQ(text("SELECT MEGYSEG FROM cikktorzs WHERE KOD = '1'"), "g");
    // The stock goes from 2.5 to 2500, while the price goes from 200 for a kilogram to 0.2 for a
    // gram. KIAD_ME is scaled as a quantity, 0.5 to 500, and SZAM as an amount per unit, 1000 to
    // 1.
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM cikktorzs WHERE KOD = '1'"), 2500);
    EXPECT_DOUBLE_EQ(num("SELECT OKESZLET FROM cikktorzs WHERE KOD = '1'"), 3000);
    EXPECT_DOUBLE_EQ(num("SELECT MINKESZLET FROM cikktorzs WHERE KOD = '1'"), 1000);
    EXPECT_DOUBLE_EQ(num("SELECT KIAD_ME FROM cikktorzs WHERE KOD = '1'"), 500);
    EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM cikktorzs WHERE KOD = '1'"), 0.2);
    EXPECT_DOUBLE_EQ(num("SELECT ELADAR FROM cikktorzs WHERE KOD = '1'"), 0.24);
    EXPECT_DOUBLE_EQ(num("SELECT KALORIA FROM cikktorzs WHERE KOD = '1'"), 1.5);
    EXPECT_DOUBLE_EQ(num("SELECT SZENHIDRAT FROM cikktorzs WHERE KOD = '1'"), 0.07);
    EXPECT_DOUBLE_EQ(num("SELECT T2 FROM cikktorzs WHERE KOD = '1'"), 0.004);
    EXPECT_DOUBLE_EQ(num("SELECT SZAM FROM cikktorzs WHERE KOD = '1'"), 1);
    // The stock's value and a line's nutrients and value are those of the same amount.
    EXPECT_DOUBLE_EQ(num("SELECT ERTEK FROM cikktorzs WHERE KOD = '1'"), 500);
    // The product of the scaled stock and price is 2500 times 0.2, again the 500 in ERTEK, which
    // is why ERTEK itself must not be scaled.
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET * EGYSEGAR FROM cikktorzs WHERE KOD = '1'"), 500);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM recepttet WHERE KOD = '00001'"), 120);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET * EGYSEGAR FROM recepttet WHERE KOD = '00001'"), 24);
    // FEHERJE means different things in the two tables. In the article it is per unit and shrinks
    // with the price; in a recipe line it belongs to the line's whole amount, and 0.12 kg and 120
    // g contain the same 1.2.
    EXPECT_DOUBLE_EQ(num("SELECT FEHERJE FROM recepttet WHERE KOD = '00001'"), 1.2);
    EXPECT_EQ(text("SELECT MEGYSEG FROM recepttet WHERE KOD = '00002'"), "g");
    // The numbered quantity columns have to be scaled along with KESZLET: 0.1 becomes 100 and 0.3
    // becomes 300.
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET01 FROM recepttet_oszlop"), 100);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET10 FROM recepttet_oszlop"), 300);
    // Article "10" only shares a prefix: untouched.
    EXPECT_EQ(text("SELECT MEGYSEG FROM cikktorzs WHERE KOD = '10'"), "kg");
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM cikktorzs WHERE KOD = '10'"), 7);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM recepttet WHERE KOD = '00003'"), 0.5);
}

TEST_F(Rewrites, UnitChangeReadsTheHungarianDecimalComma) {
    conn->exec("INSERT INTO cikktorzs (KOD, MEGYSEG, KESZLET) VALUES ('5', 'dl', 30)");
    // '0,1' is read as 0.1, so 30 dl become 3 l. A factor below one makes the quantity smaller, by
    // the same rule that makes it larger in the change from kg to g.
    EXPECT_DOUBLE_EQ(articles::changeArticleUnit(*conn, {"5", "l", "0,1"}).factor, 0.1);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM cikktorzs"), 3);
}

TEST_F(Rewrites, UnitChangeRefusesBeforeWriting) {
    conn->exec("INSERT INTO cikktorzs (KOD, MEGYSEG, KESZLET) VALUES ('1', 'kg', 2)");
    struct Case {
        const char* name;
        articles::UnitChangeRequest request;
    };
    // Each request has one fault and is otherwise usable. A unit made of a blank counts as no
    // unit, and article 2 is not in the table.
    const Case cases[] = {
        {"factor is no number", {"1", "g", "ezer"}}, {"factor is zero", {"1", "g", "0"}},
        {"factor is negative", {"1", "g", "-1000"}}, {"no article chosen", {"", "g", "1000"}},
        {"no new unit", {"1", " ", "1000"}},         {"unknown article", {"2", "g", "1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(articles::changeArticleUnit(*conn, c.request), articles::Refused);
        // The unit and stock are read after each refusal, so a change that wrote one of them
        // before it threw would be caught under that case's name.
        EXPECT_EQ(text("SELECT MEGYSEG FROM cikktorzs"), "kg");
        EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM cikktorzs"), 2);
    }
}

TEST_F(Rewrites, UnitChangeFormScalesOnceAndSaysWhatItRefuses) {
    conn->exec(
        "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, KESZLET) VALUES ('00100000020', 'Liszt', 'kg', 2.5)");
    ScriptedModal modal;
    Tcikkszamcsere_megyseg form;
    ASSERT_TRUE(form.runCreate());
    form.Ed_kod->setText("00100000020");
    form.Ed_ujmegyseg->setText("g");
    // A factor written as a word cannot be read as a number, so the form has to name the factor
    // and must not report completion.
    form.Ed_szorzo->setText("ezer");
    modal.answer(QMessageBox::Yes);
    form.csereld();
    EXPECT_TRUE(modal.saw("Hibás szorzó"));
    EXPECT_FALSE(modal.saw("A csere befejeződött."));

    form.Ed_szorzo->setText("1000");
    modal.answer(QMessageBox::Yes, 2);
    form.csereld();
    EXPECT_TRUE(modal.saw("A csere befejeződött."));
    // The box for the present unit follows the change and now shows g instead of the old kg.
    EXPECT_EQ(form.Ed_megyseg->text(), "g");
    form.csereld(); // pressed again: no factor, nothing scaled twice
    // 2.5 times 1000 is 2500. A second scaling by the same factor would have left 2500000 here.
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM cikktorzs"), 2500);
    EXPECT_EQ(text("SELECT MEGYSEG FROM cikktorzs"), "g");
}

TEST_F(Rewrites, IssueSwapRewritesOnlyTheOpenMonthsLinesOfTheArticle) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, KESZLET) VALUES ('1', 'Régi', 5), ('10', 'Tíz', 5), "
               "('2', 'Új anyag', 5)");
    // The rows surround the month and the code: A and B lie on the first and last day of June, C
    // and F one day outside it, D has a code that merely begins with 1, and E has no code.
    conn->exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, DATUM, KESZLET) VALUES "
               "('A', '1', 'Régi', '2019-06-01', 1), ('B', '1 ', 'Régi', '2019-06-30', 2), "
               "('C', '1', 'Régi', '2019-05-31', 3), ('D', '10', 'Tíz', '2019-06-10', 4), "
               "('E', '', 'üres', '2019-06-10', 5), ('F', '1', 'Régi', '2019-07-01', 6)");
    const auto r = articles::swapInIssueLines(*conn, {"1", "2"}, "2019.06");
    // Only A and B are rewritten. B's code ends in a blank and is matched all the same.
    EXPECT_EQ(r.issueLines, 2);
    EXPECT_EQ(r.toName, "Új anyag");
    const auto rows = conn->select("SELECT KOD, CIKKSZAM, NEV FROM mktet ORDER BY KOD");
    // The name is rewritten together with the code, so a line does not keep the old article's
    // name. E shows two blanks because its code is empty.
    const QStringList expected = {"A 2 Új anyag", "B 2 Új anyag", "C 1 Régi",
                                  "D 10 Tíz",     "E  üres",      "F 1 Régi"};
    QStringList got;
    for (size_t i = 0; i < rows->rowCount(); ++i)
        got << rows->value(i, 0).toString() + ' ' + rows->value(i, 1).toString() + ' ' +
                   rows->value(i, 2).toString();
    EXPECT_EQ(got, expected);
    // Stock is not the swap's business.
    EXPECT_DOUBLE_EQ(num("SELECT SUM(KESZLET) FROM cikktorzs"), 15);
}

TEST_F(Rewrites, RecipeSwapRewritesEveryRecipeAndColumnRecipe) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('A1', 'Alma'), ('A12', 'Alma 12'), ('B1', 'Birs')");
    conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV) VALUES ('00001', 'a1', 'Alma'), ('00002', 'A12', "
               "'Alma 12'), "
               "('00003', 'A1', 'Alma')");
    conn->exec("INSERT INTO recepttet_oszlop (KOD, CIKKSZAM, NEV) VALUES ('00009', 'A1', 'Alma')");
    // Codes are matched without regard to case, so the line stored as 'a1' is rewritten too. 'A12'
    // is a different article and stays. No month is passed here, unlike with the issue lines.
    const auto r = articles::swapInRecipes(*conn, {"A1", "B1"});
    EXPECT_EQ(r.recipeLines, 2);
    EXPECT_EQ(r.columnRecipeLines, 1);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM recepttet WHERE CIKKSZAM = 'B1' AND NEV = 'Birs'").toInt(),
              2);
    EXPECT_EQ(text("SELECT CIKKSZAM FROM recepttet WHERE KOD = '00002'"), "A12");
    EXPECT_EQ(text("SELECT NEV FROM recepttet_oszlop"), "Birs");
}

TEST_F(Rewrites, SwapFormPicksFromTheTypedCodeAndSaysARefusal) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00100000010', 'Alma'), ('00100000020', 'Birs'), "
               "('00200000010', 'Citrom')");
    conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV) VALUES ('00001', '00100000010', 'Alma')");
    ScriptedModal modal;
    Tfforaktar browser;
    // The swap form reaches its picker through this accessor, so the browser has to be set before
    // a search is started.
    fforaktar.set(&browser);
    ASSERT_TRUE(browser.runCreate());
    Tcikkszamcsere_receptek form;
    ASSERT_TRUE(form.runCreate());

    // The picker opens on the code typed so far.
    form.Ed_mire->setText("002");
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, &browser);
        EXPECT_EQ(browser.currentCode(), "00200000010");
        browser.BitBtn7->click();
        return 0;
    });
    form.mireKeresese();
    EXPECT_EQ(form.Ed_mirenev->text(), "Citrom");

    // The target was filled in by the pick, but the source box is still empty.
    form.csereld(); // no source yet: refused, said, nothing written
    EXPECT_FALSE(modal.saw("A csere befejeződött."));
    EXPECT_EQ(modal.messages.size(), 2u); // the question, then the refusal
    // With an empty box the typed search starts afresh, not after the code
    // chosen a moment ago.
    modal.dialogs.push_back([&](QDialog&) {
        // The previous pick left 00200000010 in this box. If it stayed, the typed '001' would be
        // added to the end of it and find nothing.
        EXPECT_EQ(browser.betuk->text(), "");
        for (QChar c : QStringLiteral("001")) {
            QKeyEvent e(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(browser.DBGrid1, &e);
        }
        EXPECT_EQ(browser.currentCode(), "00100000010");
        browser.BitBtn7->click();
        return 0;
    });
    // '001' stops at 00100000010, the first of two articles that begin with it, and the click
    // hands that code to the source box.
    form.mitKeresese();
    EXPECT_EQ(form.Ed_mit->text(), "00100000010");
    form.csereld();
    EXPECT_TRUE(modal.saw("A csere befejeződött."));
    EXPECT_EQ(text("SELECT CONCAT(CIKKSZAM, '/', NEV) FROM recepttet"), "00200000010/Citrom");
}

TEST_F(Rewrites, SwapBetweenUnitsIsAskedFirst) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG) VALUES ('1', 'Liszt', 'kg'), ('2', 'Tej', 'l'), "
               "('3', 'Cukor', 'KG')");
    conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET) VALUES ('00001', '1', 'Liszt', 0.5)");
    ScriptedModal modal;
    Tcikkszamcsere_receptek form;
    ASSERT_TRUE(form.runCreate());
    form.Ed_mit->setText("1");
    form.Ed_mire->setText("2");
    // The answers are used in the order they are queued: Yes to the swap itself, then No to the
    // question about the different units.
    modal.answer(QMessageBox::Yes);
    modal.answer(QMessageBox::No); // kg / l: not this time
    form.csereld();
    EXPECT_TRUE(modal.saw("(kg / l)"));
    EXPECT_EQ(text("SELECT CIKKSZAM FROM recepttet"), "1");
    form.Ed_mire->setText("3"); // the same unit in other letters: no second question
    // Clearing the messages lets the count below cover the second swap alone: one question and the
    // closing message. A question about units would make it 3.
    modal.messages.clear();
    modal.answer(QMessageBox::Yes);
    form.csereld();
    EXPECT_EQ(modal.messages.size(), 2u);
    // The quantity stays 0.5. A swap changes the code and the name but converts nothing, which is
    // why differing units are asked about first.
    EXPECT_EQ(text("SELECT CONCAT(CIKKSZAM, '/', NEV, '/', KESZLET) FROM recepttet"), "3/Cukor/0.5");
}

TEST_F(Rewrites, SwapNeedsTwoDistinctExistingArticles) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('1', 'Egy'), ('2', 'Kettő')");
    // The line with the empty code is there for the first case: a swap with an empty source would
    // match it and turn it into a line of article 2.
    conn->exec(
        "INSERT INTO recepttet (KOD, CIKKSZAM, NEV) VALUES ('00001', '', 'üres kód'), ('00002', '1', 'Egy')");
    struct Case {
        const char* name;
        articles::CodeSwapRequest request;
    };
    // Codes are compared without trailing blanks, so '1 ' is the same article as '1', and a target
    // of one blank is empty.
    const Case cases[] = {{"empty source code", {"", "2"}},
                          {"empty target code", {"1", " "}},
                          {"same article", {"1", "1 "}},
                          {"unknown source", {"3", "2"}},
                          {"unknown target", {"1", "3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each request goes to both functions, because they have to refuse the same ones. The
        // valid month given to the second leaves the codes as the reason.
        EXPECT_THROW(articles::swapInRecipes(*conn, c.request), articles::Refused);
        EXPECT_THROW(articles::swapInIssueLines(*conn, c.request, "2019.06"), articles::Refused);
    }
    // Neither line may have received the code 2, which is the target in the cases with an empty
    // and an unknown source.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM recepttet WHERE CIKKSZAM = '2'").toInt(), 0);
}

} // namespace
