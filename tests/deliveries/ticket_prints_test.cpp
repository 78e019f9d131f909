// Prints of the delivery tickets, read from the page model: which tickets
// print and how they fill the pages, and the period summaries' sums.
#include "deliveryfixture.h"
#include "lists/deliveries/ticket_prints.h"

#include <gtest/gtest.h>

using namespace deliverytest;
using namespace deliveries;
namespace tk = deliveries::tickets;

namespace {

const QDate kTicketDay(2024, 3, 4);

class TicketPrints : public DeliveryDb {
  protected:
    // A stored ticket head with all five portions of its recipient.
    void head(const QString& day, QChar meal, const QString& place, const QString& eater, int osszadag,
              std::array<int, 5> portions = {}) {
        const QString key = day + "-" + meal + "-" + eater;
        conn->exec("INSERT INTO mszkifej_kiszal3 (kod, avkod, avnev, datum, etk_tip, etkezokod, etkezonev, "
                   "osszadag, "
                   "reggeli, tizorai, ebed, uzsonna, vacsora) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {key, place, "Hely " + place, QDate::fromString(day, "yyyy.MM.dd"), QString(meal), eater,
                    "Evő " + eater, osszadag, portions[0], portions[1], portions[2], portions[3],
                    portions[4]});
        conn->exec("INSERT INTO mktet_kiszal3 (kod, nev, keszlet, megyseg) VALUES (?, 'Gulyás', 2.5, 'l')",
                   {key});
    }
    static int count(const QStringList& texts, const QString& t) { return int(texts.count(t)); }
};

TEST_F(TicketPrints, ThreeTicketsAPageAndOnlyTheDaysMealWithPortions) {
    for (const char* eater : {"00001", "00002", "00003", "00004"})
        head("2024.03.04", 'E', "00001", eater, 5);
    head("2024.03.04", 'V', "00001", "00005", 5); // other meal
    head("2024.03.05", 'E', "00001", "00006", 5); // other day
    head("2024.03.04", 'E', "00001", "00007", 0); // no portions

    tk::TicketPrint a4(*conn, kTicketDay, 'E', tk::TicketPrint::Layout::A4);
    EXPECT_EQ(a4.tickets(), 4);
    ASSERT_TRUE(a4.report().prepare());
    const report::Document& doc = a4.report().document();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(count(doc.texts(0), "Ételkisérő jegy"), 3);
    EXPECT_EQ(count(doc.texts(1), "Ételkisérő jegy"), 1);
    const QStringList all = doc.allTexts();
    EXPECT_TRUE(all.contains("Étkezés: Ebéd"));
    EXPECT_TRUE(all.contains("2,500"));
    for (const char* other : {"2024.03.04-V-00005", "2024.03.05-E-00006", "2024.03.04-E-00007"})
        EXPECT_FALSE(all.contains(other)) << other;

    tk::TicketPrint compact(*conn, kTicketDay, 'E', tk::TicketPrint::Layout::Compact);
    ASSERT_TRUE(compact.report().prepare());
    EXPECT_EQ(compact.report().document().pageCount(), 1);
    EXPECT_EQ(count(compact.report().document().allTexts(), "Ételkisérő jegy"), 4);

    // No ticket of the meal: an empty preview.
    tk::TicketPrint none(*conn, kTicketDay, 'R', tk::TicketPrint::Layout::A4);
    ASSERT_TRUE(none.report().prepare());
    EXPECT_EQ(none.report().document().pageCount(), 1);
    EXPECT_EQ(count(none.report().document().allTexts(), "Ételkisérő jegy"), 0);
}

TEST_F(TicketPrints, PeriodSumsTakeEachHeadsOwnMealByWholeCode) {
    // One recipient with a lunch and a dinner ticket: each head holds all five portions.
    head("2024.03.04", 'E', "00001", "00001-1", 4, {1, 2, 4, 8, 16});
    head("2024.03.04", 'V', "00001", "00001-1", 16, {1, 2, 4, 8, 16});
    head("2024.03.05", 'E', "00001", "00001", 10, {0, 0, 10, 0, 0});
    // "0001" is not "00001": another place, not merged by a prefix.
    head("2024.03.05", 'E', "0001", "0001", 7, {0, 0, 7, 0, 0});
    // A lower-case letter names no meal: the head is counted under none.
    head("2024.03.06", 'e', "0001", "0001", 5, {0, 0, 5, 0, 0});
    head("2024.03.09", 'E', "00001", "00001", 99, {0, 0, 99, 0, 0}); // after the period

    const QDate to(2024, 3, 8);
    const auto byEater = tk::periodRows(*conn, kTicketDay, to, tk::PeriodKey::Eater);
    ASSERT_EQ(byEater.size(), 3u);
    EXPECT_EQ(byEater[0].etkezokod, "00001");
    EXPECT_EQ(byEater[1].etkezokod, "00001-1");
    EXPECT_EQ(byEater[2].etkezokod, "0001");
    EXPECT_EQ(byEater[2].portions, (std::array<qint64, 5>{0, 0, 7, 0, 0}));
    EXPECT_EQ(byEater[1].portions, (std::array<qint64, 5>{0, 0, 4, 0, 16}));

    const auto byPlace = tk::periodRows(*conn, kTicketDay, to, tk::PeriodKey::Place);
    ASSERT_EQ(byPlace.size(), 2u);
    // The place and its person share one line, named after the first head met.
    const tk::SummaryRow& place = byPlace[0];
    EXPECT_EQ(place.kod, "00001");
    EXPECT_EQ(place.etkezokod, "00001-1");
    EXPECT_EQ(place.portions, (std::array<qint64, 5>{0, 0, 14, 0, 16}));
    EXPECT_EQ(byPlace[1].portions, (std::array<qint64, 5>{0, 0, 7, 0, 0}));

    tk::SummaryPrint print(*conn, kTicketDay, to, tk::PeriodKey::Place);
    EXPECT_EQ(print.totals(), (std::array<qint64, 5>{0, 0, 21, 0, 16}));
    ASSERT_TRUE(print.report().prepare());
    const QStringList texts = print.report().document().allTexts();
    EXPECT_TRUE(texts.contains("Kiszállitási összesítője dátumtolig"));
    EXPECT_TRUE(texts.contains("2024.03.04. 2024.03.08."));
    EXPECT_TRUE(texts.contains("21"));

    // A period without tickets: the head and zero totals.
    tk::SummaryPrint empty(*conn, QDate(2020, 1, 1), QDate(2020, 1, 2), tk::PeriodKey::Eater);
    EXPECT_EQ(empty.rowCount(), 0);
    ASSERT_TRUE(empty.report().prepare());
    EXPECT_TRUE(
        empty.report().document().allTexts().contains("Kiszállitási összesítője dátumtolig (részletes)"));
}

TEST_F(TicketPrints, DailySummaryKeepsTheGivenOrderAndSums) {
    std::vector<tk::SummaryRow> rows(2);
    rows[0] = {"00002", "Béta", "00002", "", {1, 0, 3, 0, 0}};
    rows[1] = {"00001", "Alfa", "00001-1", "Kovács", {0, 0, 2, 5, 0}};
    tk::SummaryPrint print(rows, "2024.03.04");
    ASSERT_TRUE(print.report().prepare());
    const QStringList texts = print.report().document().allTexts();
    EXPECT_LT(texts.indexOf("Béta"), texts.indexOf("Alfa"));
    EXPECT_TRUE(texts.contains("Adott nap kiszállitási összesítője"));
    EXPECT_TRUE(texts.contains("5,00")); // lunch total with two decimals
    EXPECT_EQ(print.totals(), (std::array<qint64, 5>{1, 0, 5, 5, 0}));
}

} // namespace
