// The generated menu days: their keys as the editor writes them, and a
// round trip of one day through the editor's reload and save.
#include "data/schema.h"
#include "fixtures/gen_menu_issues.h"
#include "fixtures/generator.h"
#include "menufixture.h"
#include "menus/menu_cells.h"
#include "menus/menu_reload.h"
#include "menus/menu_save.h"
#include "menus/menu_values.h"
#include "platform/base/huformat.h"

#include <gtest/gtest.h>

using namespace menutest;

namespace {

class GeneratedMenus : public MenuDb {};

TEST_F(GeneratedMenus, DaysAreKeyedAndReloadAndSaveAsTheEditorDoes) {
    fixtures::KitchenSize size;
    size.articles = 120;
    size.partners = 5;
    size.recipes = 40;
    size.workNumbers = 10;
    size.years = 1;
    size.issueLinesPerDay = 5;
    size.menus = true;
    const fixtures::KitchenCounts counts = fixtures::generateKitchen(*conn, size, 4);
    EXPECT_GT(counts.menuDays, 250);
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM etlaptet").toInt(), counts.menuLines);
    for (const char* sql : {
             // One head per day, keyed by the day.
             "SELECT COUNT(*) - COUNT(DISTINCT KOD) FROM etlapok",
             "SELECT COUNT(*) FROM etlapok WHERE KOD <> DATE_FORMAT(DATUM, '%Y.%m.%d')",
             // Every line under its day's head, with a meal the editor offers and a recipe that exists.
             "SELECT COUNT(*) FROM etlaptet l LEFT JOIN etlapok h ON h.KOD = l.KOD AND h.DATUM = l.DATUM "
             "WHERE h.id IS NULL",
             "SELECT COUNT(*) FROM etlaptet WHERE LEFT(ETKNAPSZAK, 1) NOT BETWEEN '1' AND '8'",
             "SELECT COUNT(*) FROM etlaptet l LEFT JOIN receptfej r ON r.KOD = l.RECEPTKOD WHERE r.id IS "
             "NULL",
             // 6 to 10 work numbers a day, 3 to 15 dishes each.
             "SELECT COUNT(*) FROM (SELECT KOD, COUNT(DISTINCT MUNKASZAM) n FROM etlaptet GROUP BY KOD) d "
             "WHERE n NOT BETWEEN 6 AND 10",
             "SELECT COUNT(*) FROM (SELECT KOD, MUNKASZAM, COUNT(*) n FROM etlaptet GROUP BY KOD, MUNKASZAM) "
             "d "
             "WHERE n NOT BETWEEN 3 AND 15",
         }) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(conn->scalar(sql).toInt(), 0);
    }

    // The energy norm the editor shows under "E (Kcal)" is in kcal, as the days' totals are.
    const double dayKcal = conn->scalar("SELECT AVG(e) FROM (SELECT SUM(ENERGIA) / 4.18 e FROM etlaptet "
                                        "GROUP BY DATUM, MUNKASZAM) d")
                               .toDouble();
    const menus::Norms norms = menus::workNumberNorms(*conn, "001");
    EXPECT_GT(norms.energy, dayKcal / 2) << dayKcal;
    EXPECT_LT(norms.energy, dayKcal * 2) << dayKcal;
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM munkaszamok_referencia WHERE ENER_TOL > ENER_IG").toInt(),
              0);

    // A day reloaded into the cells and saved again keeps its dishes.
    const auto day = conn->select("SELECT DATUM, MUNKASZAM FROM etlaptet ORDER BY id DESC LIMIT 1");
    const QDate date = day->value(0, 0).toDate();
    const QString wn = day->value(0, 1).toString();
    const QString keys =
        QStringLiteral("SELECT CONCAT_WS('|', ETKNAPSZAK, RECEPTKOD, NEV, KESZLET) FROM etlaptet "
                       "WHERE KOD = ? AND MUNKASZAM = ? ORDER BY ETKNAPSZAK, id");
    const QStringList before = column(keys, {hu::dayKey(date), wn});
    const auto records = menus::menuLinesOfDay(*conn, date, wn);
    ASSERT_EQ(records.size(), size_t(before.size()));
    std::vector<menus::CellEntry> cells;
    for (size_t i = 0; i < records.size(); ++i)
        cells.push_back({menus::cellOrder()[i], records[i].recipeText, records[i].portions, *records[i].meal,
                         records[i].docNumber});
    const menus::DayPlan plan = menus::planDay(*conn, {date, wn, session::current().akthonap, cells});
    EXPECT_EQ(plan.replacedLines.size(), records.size());
    menus::savePlan(*conn, plan);
    EXPECT_EQ(column(keys, {hu::dayKey(date), wn}), before);
}

TEST_F(GeneratedMenus, TheLastDaysAreIssuedAndTheirLinesCarryTheirDocuments) {
    fixtures::KitchenSize size;
    size.articles = 120;
    size.partners = 5;
    size.recipes = 40;
    size.workNumbers = 10;
    size.years = 0;
    size.months = 1;
    size.issueLinesPerDay = 5;
    size.menus = true;
    schema::insertDefaultRows(*conn, size.lastDay);
    fixtures::generateKitchen(*conn, size, 4);
    const fixtures::MenuIssueCounts issued = fixtures::issueMenuDays(*conn, size.lastDay, 2);
    EXPECT_EQ(issued.days, 2);
    const int lines = conn->scalar("SELECT COUNT(*) FROM etlaptet WHERE BIZSZAM <> ''").toInt();
    EXPECT_EQ(issued.documents, lines);
    EXPECT_GT(lines, 20);
    for (
        const char* sql : {
            // Each issued line names its own document: day, work number, recipe, meal and portions.
            "SELECT COUNT(*) FROM etlaptet t LEFT JOIN mszkifej h ON h.KOD = t.BIZSZAM AND h.DATUM = t.DATUM "
            "AND h.AVKOD = t.MUNKASZAM AND h.RECEPT = t.RECEPTKOD AND h.BIZSZAM = t.ETKNAPSZAK AND "
            "h.ADAGSZAM = "
            "t.KESZLET WHERE t.BIZSZAM <> '' AND h.id IS NULL",
            // Only the last two days are issued.
            "SELECT COUNT(DISTINCT DATUM) - 2 FROM etlaptet WHERE BIZSZAM <> ''",
            // The daily summary of those days holds the sums of their issue lines.
            "SELECT COUNT(*) FROM (SELECT l.CIKKSZAM, SUM(l.KESZLET) q, h.DATUM FROM mktet l JOIN mszkifej h "
            "ON h.KOD = l.KOD WHERE h.KOD IN (SELECT BIZSZAM FROM etlaptet) GROUP BY h.DATUM, l.CIKKSZAM) i "
            "JOIN mszkifej_ossz s ON s.DATUM = i.DATUM LEFT JOIN mktet_ossz o ON o.KOD = s.KOD AND "
            "o.CIKKSZAM "
            "= i.CIKKSZAM WHERE o.id IS NULL OR o.KESZLET < i.q - 1e-6",
            // Per day and work number, the planned energy of one portion of each dish (the menu
            // lines) is what the issue documents give per portion, within 1 %.
            "SELECT COUNT(*) FROM (SELECT DATUM, MUNKASZAM, SUM(ENERGIA) e FROM etlaptet WHERE BIZSZAM <> '' "
            "GROUP BY DATUM, MUNKASZAM) m LEFT JOIN (SELECT DATUM, AVKOD, SUM(KALORIA / ADAGSZAM) e FROM "
            "mszkifej "
            "WHERE ADAGSZAM > 0 GROUP BY DATUM, AVKOD) i ON i.DATUM = m.DATUM AND i.AVKOD = m.MUNKASZAM "
            "WHERE i.e IS NULL OR ABS(i.e - m.e) > m.e / 100",
        }) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(conn->scalar(sql).toInt(), 0);
    }
}

} // namespace
