// Nutrient intake: the derived values of every variant, the footers (shares
// from sums, sugar shares, averaged range sums, red totals), the lists from
// the issue documents, and the intake charts' day values and averages.
#include "lists/nutrition/intake_chart.h"
#include "lists/nutrition/issue_intake.h"
#include "lists/nutrition/menu_intake.h"
#include "listfixture.h"
#include "platform/report/formatter.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace liststest;
using namespace nutrition;

namespace {

std::optional<double> r3(const std::optional<double>& v) {
    if (!v) return std::nullopt;
    return std::round(*v * 1000) / 1000;
}

const Stored kExample{2090, 20, 10, 70, 15, 1.2, 400};

} // namespace

TEST(NutrientValues, EveryVariantFromOneRecord) {
    using O = std::optional<double>;
    struct Case {
        const char* name;
        Stored in;
        Variant v;
        O fe, zs, szh, cuk, sz, feSz, zsSz, szhSz, cukSz;
    };
    const Case cases[] = {
        {"one day, P 4.1 D 4.18", kExample, variants::oneDay, 16.4, 18.6, 57.4, 12.3, 92.4, 17.749, 20.13,
         62.121, 13.312},
        {"range, P 5.4", kExample, variants::range, 21.6, 18.6, 57.4, 12.3, 97.6, 22.131, 19.057, 58.811,
         12.602},
        {"meal types, P 5.4 D 4.2", kExample, variants::mealTypes, 21.703, 18.689, 57.675, 12.359, 98.067,
         22.131, 19.057, 58.811, 12.602},
        {"menu sheet, P 4.1 D 4.12: energies only", kExample, variants::menuSheet, 16.165, 18.333, 56.576,
         12.123, O(), O(), O(), O(), O()},
        {"chart: no sugar share", kExample, variants::chart, 21.6, 18.6, 57.4, 12.3, 97.6, 22.131, 19.057,
         58.811, O()},
        {"energy without nutrients: shares empty",
         {2090, 0, 0, 0, 0, 1.2, 400},
         variants::oneDay,
         0,
         0,
         0,
         0,
         0,
         O(),
         O(),
         O(),
         O()},
        {"no energy: nothing but kcal and salt",
         {0, 20, 10, 70, 15, 1.2, 400},
         variants::oneDay,
         O(),
         O(),
         O(),
         O(),
         O(),
         O(),
         O(),
         O(),
         O()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Derived d = derive(c.in, c.v);
        EXPECT_EQ(r3(d.feherjeenergia), c.fe);
        EXPECT_EQ(r3(d.zsirenergia), c.zs);
        EXPECT_EQ(r3(d.szenhidratenergia), c.szh);
        EXPECT_EQ(r3(d.cukorenergia), c.cuk);
        EXPECT_EQ(r3(d.szenergia), c.sz);
        EXPECT_EQ(r3(d.feherjeenergia_sz), c.feSz);
        EXPECT_EQ(r3(d.zsirenergia_sz), c.zsSz);
        EXPECT_EQ(r3(d.szenhidratenergia_sz), c.szhSz);
        EXPECT_EQ(r3(d.cukorenergia_sz), c.cukSz);
        // kcal divides by 4.18 whatever D is; the salt is always there.
        EXPECT_NEAR(d.energia_kcal, c.in.energia / 4.18, 1e-9);
        EXPECT_NEAR(d.cso, 2.2, 1e-9);
    }
}

TEST(NutrientValues, FooterSharesAndRedRule) {
    EXPECT_NEAR(menuSugarShare(15, 2090), 12.123, 5e-4);
    EXPECT_NEAR(issueSugarShare(15, 2090), 12.3, 1e-9);
    EXPECT_EQ(shareOf(5, 0), 0);
    EXPECT_EQ(menuSugarShare(15, 0), 0);
    EXPECT_FALSE(energyOutside(500, 500, 800));
    EXPECT_FALSE(energyOutside(800, 500, 800));
    EXPECT_TRUE(energyOutside(499.99, 500, 800));
    EXPECT_TRUE(energyOutside(800.01, 500, 800));
    EXPECT_FALSE(aboveLimit(30, 30));
    EXPECT_TRUE(aboveLimit(30.001, 30));
}

namespace {

class Nutrition : public ListDb {
  protected:
    // A menu line with the nutrients of one portion.
    void dish(const char* date, const QString& wn, const QString& meal, const Stored& s, double chol = 0,
              double t1 = 0) {
        const qint64 id = menuLine(date, wn, meal, "R1", "Főzelék", 10);
        conn->exec(
            "UPDATE etlaptet SET ENERGIA = ?, FEHERJE = ?, ZSIR = ?, SZENHIDRAT = ?, CUKOR = ?, SO = ?, "
            "T2 = ?, KOLESZTERI = ?, T1 = ? WHERE id = ?",
            {s.energia, s.feherje, s.zsir, s.szenhidrat, s.cukor, s.so, s.t2, chol, t1, id});
    }
    void limits(const QString& kod, double tol, double ig, double feh = 0) {
        conn->exec("INSERT INTO munkaszamok (kod, nev, ener_tol, ener_ig, fehsz_ig) VALUES (?, ?, ?, ?, ?)",
                   {kod, "Csoport " + kod, tol, ig, feh});
    }
    void issueDoc(const QString& kod, const char* date, const QString& wn, double adag, double kj, double feh,
                  double cukor = 0) {
        issue(kod, date, "R1", adag, wn);
        conn->exec("UPDATE mszkifej SET KALORIA = ?, FEHERJE = ?, CUKOR = ? WHERE KOD = ?",
                   {kj, feh, cukor, kod});
    }
    static MenuChoice oneDay(const char* date, const QString& wn = QString()) {
        MenuChoice c;
        c.first = day(date);
        c.dayText = QString::fromLatin1(date);
        c.workNumber = wn;
        return c;
    }
    static QColor colourOf(const report::Document& doc, const QString& name, int nth = 0) {
        const auto items = doc.findAll(name);
        return int(items.size()) > nth ? items[size_t(nth)]->style.color : QColor();
    }
};

TEST_F(Nutrition, FootersShareTheSumsAndColourAgainstTheLimits) {
    // Two lines of one group: the protein share comes from the summed energies.
    limits("100", 0, 2000, 10);
    dish("2019.06.03", "100", "1 Reggeli", kExample);
    dish("2019.06.03", "100", "3 Ebéd", {4180, 10, 40, 100, 0, 0, 0});
    // kcal at the upper limit, below and above the range, and a work number without limits.
    limits("200", 400, 500);
    dish("2019.06.03", "200", "3 Ebéd", kExample);
    limits("300", 600, 800);
    dish("2019.06.03", "300", "3 Ebéd", kExample);
    limits("400", 100, 499.99);
    dish("2019.06.03", "400", "3 Ebéd", kExample);
    dish("2019.06.03", "500", "3 Ebéd", kExample);
    dish("2019.06.04", "100", "3 Ebéd", kExample); // another day
    // A later row of a code the server takes for the same: the first one speaks.
    conn->exec("INSERT INTO munkaszamok (kod, nev, ener_tol, ener_ig) VALUES ('200 ', 'Másik', 1, 2)");

    Tnapienergialistarecept list(oneDay("2019.06.03"));
    const report::Document& doc = prepared(list);
    const Derived a = derive(kExample, variants::oneDay),
                  b = derive({4180, 10, 40, 100, 0, 0, 0}, variants::oneDay);
    const double share = (*a.feherjeenergia + *b.feherjeenergia) / (*a.szenergia + *b.szenergia) * 100;
    EXPECT_EQ(named(doc, "munkaszam_feherjeenergia").value(0), report::formatFloat("0.000", share));
    EXPECT_NE(named(doc, "munkaszam_feherjeenergia").value(0),
              report::formatFloat("0.000", (*a.feherjeenergia_sz + *b.feherjeenergia_sz) / 2));
    // The protein share is above the 10 % limit: red.
    EXPECT_EQ(colourOf(doc, "munkaszam_feherjeenergia", 0), QColor(Qt::red));
    EXPECT_EQ(named(doc, "munkaszam_cukorenergia_sz").value(1), "12,123");
    EXPECT_EQ(named(doc, "munkaszam_energia_kcal"),
              QStringList({"1500,00", "500,00", "500,00", "500,00", "500,00"}));
    EXPECT_EQ(named(doc, "munkaszam_a_energia").value(1), "400,00-500,00");
    EXPECT_EQ(named(doc, "munkaszam_a_energia").value(4), "0,00-0,00"); // no row of limits
    EXPECT_EQ(named(doc, "munkaszam_msznev"),
              QStringList({"Csoport 100", "Csoport 200", "Csoport 300", "Csoport 400", ""}));
    const QColor black(Qt::black), red(Qt::red);
    EXPECT_EQ(colourOf(doc, "munkaszam_energia_kcal", 1), black); // equal to the upper limit
    EXPECT_EQ(colourOf(doc, "munkaszam_energia_kcal", 2), red);   // below the lower
    EXPECT_EQ(colourOf(doc, "munkaszam_energia_kcal", 3), red);   // above the upper
    EXPECT_EQ(colourOf(doc, "munkaszam_energia_kcal", 4), red);   // no limits: against 0

    // The editor's code-blank-name text selects by the first three characters; totals only.
    MenuChoice c = oneDay("2019.06.03", "100 Csoport 100");
    c.totalsOnly = true;
    Tnapienergialistarecept only(c);
    const report::Document& d2 = prepared(only);
    EXPECT_EQ(named(d2, "munkaszam_energia_kcal"), QStringList({"1500,00"}));
    EXPECT_TRUE(named(d2, "energia_kcal").isEmpty());
}

TEST_F(Nutrition, RangeFootersAverageOverTheDaysCovered) {
    // Today … today + 10 is 11 days: each sum is divided by 11.
    for (int i = 0; i <= 10; ++i)
        dish(qPrintable(QDate(2019, 6, 3).addDays(i).toString("yyyy.MM.dd")), "100", "3 Ebéd", kExample);
    dish("2019.06.14", "100", "3 Ebéd", kExample); // the day after the range
    MenuChoice c = oneDay("2019.06.03");
    c.days = 10;
    c.labelDays = 10;
    Tnapienergialistarecept10 ten(c);
    const report::Document& doc = prepared(ten);
    EXPECT_EQ(named(doc, "munkaszam_energia"), QStringList({"2090,00"}));
    EXPECT_EQ(named(doc, "munkaszam_energia_kcal"), QStringList({"500,00"}));
    EXPECT_EQ(named(doc, "munkaszam_feherjeenergia"), QStringList({"22,131"})); // shares not divided
    EXPECT_EQ(named(doc, "munkaszam_felirat"), QStringList({"összesen, 11 napra átlagolva"}));
    EXPECT_EQ(named(doc, "QRLabel2"), QStringList({"2019.06.03. - 2019.06.13."}));
    Tnapienergialistarecept30 thirty(c);
    EXPECT_EQ(named(prepared(thirty), "QRLabel2"), QStringList({"2019.06.03. - 2019.06.12."}));

    // Five days served in the ten: the average is over the five, and says so.
    conn->exec("DELETE FROM etlaptet WHERE DATUM > '2019-06-07'");
    Tnapienergialistarecept10 five(c);
    const report::Document& d5 = prepared(five);
    EXPECT_EQ(named(d5, "munkaszam_energia_kcal"), QStringList({"500,00"}));
    EXPECT_EQ(named(d5, "munkaszam_felirat"), QStringList({"összesen, 5 napra átlagolva"}));
}

TEST_F(Nutrition, IssueDocumentsArePerPortion) {
    limits("1234", 0, 600);
    issueDoc("K1", "2019.06.03", "1234", 50, 104500, 1000, 750);
    issueDoc("K2", "2019.06.03", "1235", 0, 104500, 1000);
    IssueChoice c;
    c.from = c.to = day("2019.06.03");
    c.fromText = c.toText = "2019.06.03";
    c.workNumber = "1234";
    Tnapienergialistafeladas list(c);
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "kaloria_adag"), QStringList({"2090"}));
    EXPECT_EQ(named(doc, "energia_kcal"), QStringList({"500"}));
    EXPECT_EQ(named(doc, "feherje_adag"), QStringList({"20,000"}));
    EXPECT_EQ(named(doc, "munkaszam_cukorenergia"), QStringList({"12,3"}));
    EXPECT_EQ(named(doc, "munkaszam_msznev"), QStringList({"Csoport 1234"}));

    // No portions: zeros, still a line of its own.
    c.workNumber.clear();
    Tnapienergialistafeladas all(c);
    EXPECT_EQ(named(prepared(all), "energia_kcal"), QStringList({"500", "0"}));

    // The day list takes the whole code, the range list the first three characters.
    c.workNumber = "123";
    Tnapienergialistafeladas partial(c);
    EXPECT_TRUE(named(prepared(partial), "kaloria_adag").isEmpty());
    c.divide = false;
    c.dayCountText = "10";
    Tnapienergialistafeladas10 range(c);
    const report::Document& r = prepared(range);
    EXPECT_EQ(named(r, "kaloria_adag"), QStringList({"104500", "104500"}));
    EXPECT_EQ(named(r, "energia_kcal"), QStringList({"25000", "25000"}));
    EXPECT_EQ(named(r, "feherjeenergia_sz").value(0), "100,000"); // protein only, as ticked
    EXPECT_EQ(named(r, "mraktarszam"),
              QStringList({"10 napi energia és tápanyag összesités kiadások alapján"}));
}

TEST_F(Nutrition, IssueLinesGiveEnergyAmounts) {
    issueDoc("K1", "2019.06.03", "123", 10, 0, 0);
    auto line = [this](const QString& kod, const QString& name, double feh, double cukor) {
        conn->exec("INSERT INTO mktet (KOD, AVKOD, CIKKSZAM, NEV, KESZLET, DATUM, FEHERJE, CUKOR) "
                   "VALUES (?, '123', 'C1', ?, 1, ?, ?, ?)",
                   {kod, name, day("2019.06.03"), feh, cukor});
    };
    line("K1", "barna cukor", 0, 100);
    line("K1", "Cukor", 0, 100);
    line("K1", "akácméz", 0, 50);
    line("NINCS", "Liszt", 100, 0); // no document: one portion
    IssueChoice c;
    c.from = c.to = day("2019.06.03");
    c.fromText = "2019.06.03";
    Tnapienergialista list(c);
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "cukorenergia"), QStringList({"41", "0", "21", "0"}));
    EXPECT_EQ(named(doc, "feherjeenergia"), QStringList({"0", "0", "0", "410"}));
    EXPECT_EQ(named(doc, "ossz_cukor_adag"), QStringList({"25,000"}));
}

TEST_F(Nutrition, ChartDaysAndAverages) {
    // 20 900 kcal over 10 days; another work number with the same first three characters counts too.
    for (int i = 0; i < 10; ++i) {
        const QByteArray d = QDate(2019, 6, 3).addDays(i).toString("yyyy.MM.dd").toLatin1();
        dish(d.constData(), i % 2 ? "1001" : "1002", "3 Ebéd", {2090 * 4.18, 20, 10, 70, 12.5, 0, 0});
    }
    dish("2019.06.05", "200", "3 Ebéd", kExample);
    IntakeChart ten(10, day("2019.06.03"), 9);
    ten.load();
    const DayValues kcal = ten.compute(1, "100");
    EXPECT_EQ(kcal.values.size(), 11u);
    EXPECT_NEAR(kcal.total, 20900, 1e-6);
    EXPECT_EQ(kcal.averageText, "2090 (Kcal)");
    EXPECT_EQ(ten.compute(7, "100").averageText, "12 (g)"); // 12.5
    conn->exec("UPDATE etlaptet SET CUKOR = 13.5");
    ten.load();
    EXPECT_EQ(ten.compute(7, "100").averageText, "14 (g)"); // 13.5
    // A day's protein share comes from its sums of energies (one line: the line's share).
    EXPECT_NEAR(ten.compute(2, "200").values[2], *derive(kExample, variants::chart).feherjeenergia_sz, 1e-9);
    // No lines: a flat 0.
    EXPECT_EQ(ten.compute(3, "900").averageText, "0 (%)");

    // 15 days on the 10-day chart: 11 points, the lines of the other 4 days noted.
    for (int i = 10; i < 15; ++i) {
        const QByteArray d = QDate(2019, 6, 3).addDays(i).toString("yyyy.MM.dd").toLatin1();
        dish(d.constData(), "100", "3 Ebéd", {4180, 0, 0, 0, 0, 0, 0});
    }
    IntakeChart wide(10, day("2019.06.03"), 14);
    wide.load();
    const DayValues v = wide.compute(1, "100");
    EXPECT_EQ(v.unslotted, 4);
    EXPECT_EQ(wide.rangeDays(), 11);
    const chart::LineChart c = wide.draw(1, v, 2500, 1800);
    ASSERT_EQ(c.series.size(), 4u);
    EXPECT_EQ(c.series[0].points.size(), 11u);
    EXPECT_EQ(c.series[0].color, QColor(0, 255, 0));
    EXPECT_EQ(c.series[1].points.front().y(), 2500);
    EXPECT_EQ(c.series[2].points.back().y(), 1800);
    EXPECT_EQ(c.series[3].points[5].y(), v.average);
    EXPECT_EQ(c.title, "10 napi energia felhasználás");
    EXPECT_EQ(c.bottom.title, "Napok száma ");
    EXPECT_EQ(c.bottom.max, 10);
    EXPECT_FALSE(c.legend);

    // Work number 200 is served on one day of its range: every other day of
    // the range has its point at 0, and the average is that day's, not
    // spread over the days without a menu.
    IntakeChart one(10, day("2019.06.04"), 10);
    one.load();
    const DayValues single = one.compute(1, "200");
    ASSERT_GT(single.values[1], 0);
    EXPECT_EQ(single.servedDays, 1);
    EXPECT_DOUBLE_EQ(single.average, single.values[1]);
    const chart::LineChart oc = one.draw(1, single, 2500, 1800);
    std::vector<QPointF> expected;
    for (int d = 0; d <= 10; ++d)
        expected.emplace_back(d, d == 1 ? single.values[1] : 0);
    EXPECT_EQ(oc.series[0].points, expected);
    EXPECT_EQ(oc.series[1].points.size(), 11u); // the limits and the average span the axis
    EXPECT_EQ(oc.series[3].points.size(), 11u);
    // A range shorter than the chart: its days have points, the rest of the axis none.
    IntakeChart shorter(10, day("2019.06.04"), 4);
    shorter.load();
    const chart::LineChart sc = shorter.draw(1, shorter.compute(1, "200"), 2500, 1800);
    EXPECT_EQ(sc.series[0].points, std::vector<QPointF>(expected.begin(), expected.begin() + 5));
    // A share on a day without lines is 0 as well.
    const chart::LineChart share = one.draw(2, one.compute(2, "200"), 15, 10);
    ASSERT_EQ(share.series[0].points.size(), 11u);
    EXPECT_EQ(share.series[0].points[0].y(), 0);
    EXPECT_GT(share.series[0].points[1].y(), 0);
}

TEST_F(Nutrition, MealGroupsAndTheMenuSheet) {
    dish("2019.06.03", "100", "1 Reggeli", kExample);
    dish("2019.06.03", "100", "3 Ebéd", kExample);
    dish("2019.06.03", "100", "3 Ebéd", kExample);
    dish("2019.06.03", "200", "3 Ebéd", kExample);

    // Meal footers inside the work-number footers, each restarting its sums.
    Tnapienergialistarecept_etktip meals(oneDay("2019.06.03"));
    const report::Document& doc = prepared(meals);
    EXPECT_EQ(named(doc, "etkezes_energia_kcal"), QStringList({"500,00", "1000,00", "500,00"}));
    EXPECT_EQ(named(doc, "munkaszam_energia_kcal"), QStringList({"1500,00", "500,00"}));
    EXPECT_EQ(named(doc, "etkezes_felirat").value(0), "Étkezés összesen ");
    EXPECT_EQ(named(doc, "cukor"), QStringList({"15,00", "15,00", "15,00", "15,00"}));

    // The menu sheet: the meal without its code, the energies only, no totals.
    Tnapietlaprecept sheet(oneDay("2019.06.03"));
    const report::Document& s = prepared(sheet);
    EXPECT_EQ(named(s, "etkjelleg"), QStringList({"Reggeli", "Ebéd", "Ebéd", "Ebéd"}));
    EXPECT_EQ(named(s, "feherjeenergia").value(0), "16,16"); // P 4.1, D 4.12
    EXPECT_TRUE(named(s, "munkaszam_energia").isEmpty());
    EXPECT_EQ(named(s, "munkaszam_munkaszam"), QStringList({"100", "200"}));
}

} // namespace
