// One figure for one dish: the recipe head, the menu line the editor saves,
// its issue document per portion, the pre-calculation list (2.6.1) and the
// post-calculation list (4.5.1) give the same energy of one portion, with
// waste applied once (the month's rate of the article in place of the
// line's own, never on top of it).
#include "data/schema.h"
#include "lists/nutrition/issue_intake.h"
#include "lists/nutrition/menu_intake.h"
#include "listfixture.h"
#include "menus/day_issue.h"

#include <gtest/gtest.h>

using namespace liststest;
using namespace nutrition;

namespace {

const QDate kDay(2019, 6, 3);

class IntakeAgreement : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        schema::insertDefaultRows(*conn, kDay);
        conn->exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
        conn->exec("INSERT INTO munkaszamok (kod, nev, ener_ig) VALUES ('101', 'Óvoda', 3000)");
    }
    // A recipe of 10 portions with one line of 1000 kJ before waste, as the
    // recipe editor stores it: the line's nutrients after its own waste, the
    // head the lines' sum per portion.
    void dish(const QString& kod, double lineWaste, const QVariant& monthRate) {
        const QString article = "A" + kod;
        conn->exec(
            "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, EGYSEGAR, HULLADEK, SZAR06) "
            "VALUES (?, ?, 'kg', '27', 100, 100, 10, 5, ?)",
            {article, "Anyag " + kod, monthRate});
        const double energia = 1000 * (100 - lineWaste) / 100;
        conn->exec("INSERT INTO receptfej (KOD, NEV, ADAGSZAM, ENERGIA, FEHERJE) VALUES (?, ?, 10, ?, ?)",
                   {kod, "Étel " + kod, energia / 10, energia / 200});
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET, MEGYSEG, HULLADEK, ENERGIA, FEHERJE) "
                   "VALUES (?, ?, ?, 1.5, 'kg', ?, ?, ?)",
                   {kod, article, "Sor " + kod, lineWaste, energia, energia / 20});
    }
    static double number(const QString& text) {
        QString t = text;
        return t.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
};

TEST_F(IntakeAgreement, OneDishShowsOneEnergyPerPortionEverywhere) {
    struct Case {
        const char* what;
        const char* kod;
        double lineWaste;
        QVariant monthRate; // null: the article has none for June
        const char* meal;
        double recipeHead; // kJ a portion on the recipe
        double portion;    // kJ a portion in the menu, the issue and the lists
    } cases[] = {
        {"no waste", "00001", 0, QVariant(), "1 Reggeli", 100, 100},
        {"the line's own waste, no month rate", "00002", 20, QVariant(), "2 Tizórai", 80, 80},
        {"a month rate equal to the line's", "00003", 20, 20.0, "3 Ebéd ", 80, 80},
        {"a month rate other than the line's: it takes the line's place", "00004", 20, 10.0, "4 Uzsonna", 80,
         90},
        {"a month rate on a line without waste", "00005", 0, 25.0, "5 Vacsora", 100, 75},
    };
    menus::SaveRequest save{kDay, "101", "2019.06", {}};
    menus::DayIssueRequest request{kDay, true, {}, "2019.06"};
    int cell = 11;
    for (const Case& c : cases) {
        dish(QString::fromLatin1(c.kod), c.lineWaste, c.monthRate);
        const QString text = QString::fromLatin1(c.kod) + " Étel " + c.kod;
        save.cells.push_back({cell, text, "30", QString::fromUtf8(c.meal), QString()});
        request.cells.push_back({cell, "101", text, "30", QString::fromUtf8(c.meal)});
        cell += 10;
    }
    const menus::DayIssuePlan plan = menus::planDayIssue(*conn, request);
    ASSERT_TRUE(plan.ok()) << plan.error.toStdString();
    const menus::DayIssueResult r = menus::postDayIssue(*conn, plan, "2019.06", {{save, true}});
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    MenuChoice pre;
    pre.first = kDay;
    pre.dayText = "2019.06.03";
    Tnapienergialistarecept menuList(pre);
    const QStringList planned = named(prepared(menuList), "energia");
    IssueChoice post;
    post.from = post.to = kDay;
    post.fromText = post.toText = "2019.06.03";
    Tnapienergialistafeladas issueList(post);
    const QStringList issued = named(prepared(issueList), "kaloria_adag");
    ASSERT_EQ(planned.size(), int(std::size(cases)));
    ASSERT_EQ(issued.size(), int(std::size(cases)));

    double plannedSum = 0, issuedSum = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM receptfej WHERE KOD = ?", {QString::fromLatin1(c.kod)}),
                         c.recipeHead);
        EXPECT_NEAR(num("SELECT ENERGIA FROM etlaptet WHERE RECEPTKOD = ?", {QString::fromLatin1(c.kod)}),
                    c.portion, 1e-4);
        EXPECT_NEAR(
            num("SELECT KALORIA / ADAGSZAM FROM mszkifej WHERE RECEPT = ?", {QString::fromLatin1(c.kod)}),
            c.portion, 1e-9);
        // The document's lines add up to its head.
        EXPECT_NEAR(
            num("SELECT SUM(l.KALORIA) FROM mktet l JOIN mszkifej h ON h.KOD = l.KOD WHERE h.RECEPT = ?",
                {QString::fromLatin1(c.kod)}),
            c.portion * 30, 1e-6);
        EXPECT_NEAR(number(planned[int(i)]), c.portion, 0.005);
        EXPECT_NEAR(number(issued[int(i)]), c.portion, 0.5);
        plannedSum += number(planned[int(i)]);
        issuedSum += number(issued[int(i)]);
    }
    EXPECT_NEAR(issuedSum, plannedSum, plannedSum / 100);
}

} // namespace
