// Delivery recipients and their tickets: the key, which menu lines a
// ticket takes, replacing earlier tickets, the working date and reload.
#include "deliveryfixture.h"
#include "lists/deliveries/row_writer.h"
#include "lists/deliveries/tickets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace deliverytest;
using namespace deliveries;
namespace tk = deliveries::tickets;

namespace {

// The tests fill kiszallitasok3, the recipes and the menu, call tk::generate with the letters of
// the meals wanted, and read the tickets back from the database. A ticket is a head in
// mszkifej_kiszal3 and its dishes in mktet_kiszal3, joined by one key made of day, meal letter and
// eater code. Clearing and reloading go the other way, from stored tickets back to the recipients'
// portions. The afterWriteStep hook is shared with the code under test, so it is reset after each
// test.
class Tickets : public DeliveryDb {
  protected:
    void TearDown() override {
        afterWriteStep() = nullptr;
        DeliveryDb::TearDown();
    }
    // Writes the row directly, without the eater code check, so a test can store the same code
    // twice. The spaces around Info are there on purpose: the ticket head must carry the text
    // trimmed.
    void recipient(const QString& kod, const QString& eater, const QString& wn, int e, int u = 0, int v = 0,
                   const QString& day = "2024.03.04") {
        conn->exec("INSERT INTO kiszallitasok3 (KOD, NEV, etkezokod, etkezonev, mszkod_uj, msznev_uj, ebed, "
                   "uzsonna, vacsora, reggeli, tizorai, mai_nap, INFORMACIO) VALUES (?, ?, ?, ?, ?, 'Óvoda', "
                   "?, ?, ?, 0, 0, ?, '  Info  ')",
                   {kod, "Hely " + kod, eater, "Evő " + eater, wn, e, u, v, day});
    }
    // Sets all three portions at once: an argument left out becomes 0 and does not keep the stored
    // value.
    void setPortions(const QString& eater, int e, int u = 0, int v = 0) {
        conn->exec("UPDATE kiszallitasok3 SET ebed = ?, uzsonna = ?, vacsora = ? WHERE etkezokod = ?",
                   {e, u, v, eater});
    }
    // Sorted by id, so comparing the list also checks the order in which the dishes were stored.
    QStringList dishes(const QString& key) {
        QStringList out;
        auto r = conn->select("SELECT nev FROM mktet_kiszal3 WHERE kod = ? ORDER BY id", {key});
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 0).toString();
        return out;
    }
    int heads(const QString& key) {
        return int(num("SELECT COUNT(*) FROM mszkifej_kiszal3 WHERE kod = ?", {key}));
    }
    QVariant keszlet(const QString& key, const QString& dish) {
        return conn->scalar("SELECT keszlet FROM mktet_kiszal3 WHERE kod = ? AND nev = ?", {key, dish});
    }
};

TEST_F(Tickets, KeyAndMealLettersOfTheMenuLines) {
    EXPECT_EQ(tk::ticketKey("2024.03.04", 'E', "00001-1"), "2024.03.04-E-00001-1");
    EXPECT_EQ(tk::mealOf("ebéd"), 'E');
    EXPECT_EQ(tk::portionField('U'), "uzsonna");
    // A letter that names no meal gives an empty field name.
    EXPECT_EQ(tk::portionField('X'), "");

    recipe("R1", "Gulyás", 2, 0.5, "dl", "kg");
    recipe("R2", "Főzelék", 3, 1, "dl", "  ");
    recipe("R3", "Kifli", 1, 1, "db", "db");
    const QString d = "2024.03.04";
    // The three Ebéd lines differ in number and ending, yet all belong on the lunch ticket.
    menuLine(d, "001", "3 Ebéd ", "R1", "Gulyás", 1);
    menuLine(d, "001", "6 Ebéd B ", "R2", "Főzelék", 1);
    menuLine(d, "001", "8 Ebéd C", "R9", "Nincs recept", 1);
    // This line is expected on the U ticket, the one counted by the uzsonna portions.
    menuLine(d, "001", "7 Utóvacsora ", "R3", "Kifli", 1);
    // Work number 0012 begins with 001 but is another one, so its dish must not appear on a ticket
    // of 001.
    menuLine(d, "0012", "3 Ebéd ", "R3", "Más munkaszám", 1);
    menuLine("2024.03.05", "001", "3 Ebéd ", "R3", "Másnapi", 1);
    recipient("00001", "00001-1", "001", 10, 4);
    recipient("00002", "00002", "001", 0, 3);

    const tk::Generation g = tk::generate(*conn, "RTEUV");
    ASSERT_TRUE(g.ok) << g.message.toStdString();

    const QString lunch = "2024.03.04-E-00001-1";
    EXPECT_EQ(dishes(lunch), (QStringList{"Gulyás", "Főzelék", "Nincs recept"}));
    EXPECT_EQ(dishes("2024.03.04-U-00001-1"), QStringList{"Kifli"});
    // kg unit: factor 0.5 × 10 portions × 2 = 10; a blank unit leaves the quantity empty.
    EXPECT_DOUBLE_EQ(keszlet(lunch, "Gulyás").toDouble(), 10);
    EXPECT_TRUE(keszlet(lunch, "Főzelék").isNull());
    // A missing recipe: the dish with empty quantities, listed after the run.
    EXPECT_TRUE(keszlet(lunch, "Nincs recept").isNull());
    EXPECT_TRUE(conn->scalar("SELECT egyadag FROM mktet_kiszal3 WHERE nev = 'Nincs recept'").isNull());
    // Just one ticket takes the R9 line, the lunch of 00001-1, so the list has one entry.
    ASSERT_EQ(g.missingRecipes.size(), 1);
    EXPECT_TRUE(g.missingRecipes.front().contains("R9"));
    EXPECT_TRUE(g.message.contains("Nincs recept"));
    // 0 portions: no ticket.
    EXPECT_EQ(heads("2024.03.04-E-00002"), 0);
    EXPECT_EQ(heads("2024.03.04-U-00002"), 1);
    // Two tickets for 00001-1 (lunch 10, U 4) and one for 00002 (U 3); meals with 0 portions add
    // none.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_kiszal3"), 3);

    // The head carries the recipient and all five portions.
    const auto h = rowsOf(*conn, "SELECT * FROM mszkifej_kiszal3 WHERE kod = ?", {lunch}).front();
    EXPECT_EQ(h.value("AVKOD").toString(), "00001");
    // The total counts the ticket's own meal only: 10, not 10 + 4.
    EXPECT_EQ(h.value("OSSZADAG").toInt(), 10);
    EXPECT_EQ(h.value("UZSONNA").toInt(), 4);
    EXPECT_EQ(h.value("ETK_TIP").toString(), "E");
    EXPECT_EQ(h.value("AVNEV1").toString(), "Info");
    EXPECT_EQ(h.value("FOGYASZTH").toString().trimmed(), "3 h");
    EXPECT_EQ(h.value("DATUM").toDate(), QDate(2024, 3, 4));
}

TEST_F(Tickets, RegeneratingReplacesEachKeyOnceAndZeroRemovesIt) {
    recipe("R1", "Gulyás", 2, 0.5, "dl", "kg");
    menuLine("2024.03.04", "001", "3 Ebéd ", "R1", "Gulyás", 1);
    recipient("00001", "00001", "001", 5);
    recipient("00001", "00001-1", "001", 3);
    // A ticket of another day with the same eater stays.
    recipient("00003", "00003", "001", 2, 0, 0, "2024.03.05");

    ASSERT_TRUE(tk::generate(*conn, "E").ok);
    // The second run has the same input; if it added tickets without removing the old ones, the
    // counts below would be 2.
    ASSERT_TRUE(tk::generate(*conn, "E").ok);
    EXPECT_EQ(heads("2024.03.04-E-00001"), 1);
    EXPECT_EQ(dishes("2024.03.04-E-00001").size(), 1);
    EXPECT_EQ(heads("2024.03.04-E-00001-1"), 1);

    setPortions("00001", 8);
    setPortions("00001-1", 0);
    // Moving the recipient to another day gives it a new key, so its ticket of 2024.03.05 is no
    // longer the one being replaced and must stay.
    conn->exec("UPDATE kiszallitasok3 SET mai_nap = '2024.03.04' WHERE etkezokod = '00003'");
    ASSERT_TRUE(tk::generate(*conn, "E").ok);
    EXPECT_EQ(num("SELECT osszadag FROM mszkifej_kiszal3 WHERE kod = '2024.03.04-E-00001'"), 8);
    EXPECT_DOUBLE_EQ(keszlet("2024.03.04-E-00001", "Gulyás").toDouble(), 8);
    // The earlier ticket of a prefix-sharing key ("00001" of "00001-1") is not taken for it.
    EXPECT_EQ(heads("2024.03.04-E-00001-1"), 0);
    EXPECT_EQ(dishes("2024.03.04-E-00001-1").size(), 0);
    EXPECT_EQ(heads("2024.03.05-E-00003"), 1);
    // The three heads are 00001 and 00003 on 2024.03.04 and the older 00003 on 2024.03.05.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_kiszal3"), 3);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal3"), 2); // the 2024.03.05 menu is empty
}

TEST_F(Tickets, BadInputAndAFailingWriteLeaveTheStoredTickets) {
    recipe("R1", "Gulyás", 2, 0.5, "dl", "kg");
    menuLine("2024.03.04", "001", "3 Ebéd ", "R1", "Gulyás", 1);
    recipient("00001", "00001", "001", 5);
    ASSERT_TRUE(tk::generate(*conn, "E").ok);
    // The ids are part of the snapshot, so a ticket deleted and written again under a new id would
    // show even with equal contents.
    const QString before = str("SELECT GROUP_CONCAT(id, kod, osszadag) FROM mszkifej_kiszal3") +
                           str("SELECT GROUP_CONCAT(id, kod, keszlet) FROM mktet_kiszal3");

    // With 9 in place of 5, a write that got through would change the snapshot.
    setPortions("00001", 9);
    // The hook throws in the middle of the write; generate must turn that into a failed result
    // with a message and leave both tables as they were.
    afterWriteStep() = [](int step) {
        if (step == 1) throw std::runtime_error("lemez megtelt");
    };
    tk::Generation g = tk::generate(*conn, "E");
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.message.contains("nem sikerült"));
    // Reset here so that the refusals below come from the input and not from the hook.
    afterWriteStep() = nullptr;
    auto now = [&] {
        return str("SELECT GROUP_CONCAT(id, kod, osszadag) FROM mszkifej_kiszal3") +
               str("SELECT GROUP_CONCAT(id, kod, keszlet) FROM mktet_kiszal3");
    };
    EXPECT_EQ(now(), before);

    // Two recipients with one eater code, or a day that is not a date: refused, nothing written.
    recipient("00002", "00001", "001", 1);
    g = tk::generate(*conn, "E");
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.message.contains("00001"));
    // The duplicate goes first, so the bad day is the only reason left to refuse. It is picked by
    // KOD, as both rows share the eater code.
    conn->exec("DELETE FROM kiszallitasok3 WHERE KOD = '00002'");
    conn->exec("UPDATE kiszallitasok3 SET mai_nap = 'holnap'");
    g = tk::generate(*conn, "E");
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.message.contains("holnap"));
    EXPECT_EQ(now(), before);
}

TEST_F(Tickets, RecipientsWorkingDateAndReload) {
    EXPECT_EQ(tk::proposedPlaceCode(*conn), "00001");
    recipient("00007", "00007", "001", 0);
    recipient("00002", "00002", "001", 0);
    // One above the highest code, 00007; neither the number of rows nor the last one added
    // decides.
    EXPECT_EQ(tk::proposedPlaceCode(*conn), "00008");
    EXPECT_EQ(tk::proposedPersonCode("00002"), "00002-99999");
    // The last argument is the id of the row being edited: with 0 a code in use is refused, while
    // the row's own id lets it keep its code.
    EXPECT_FALSE(tk::eaterCodeProblem(*conn, "00002", 0).isEmpty());
    const qint64 own = qint64(num("SELECT id FROM kiszallitasok3 WHERE etkezokod = '00002'"));
    EXPECT_TRUE(tk::eaterCodeProblem(*conn, "00002", own).isEmpty());
    EXPECT_TRUE(tk::eaterCodeProblem(*conn, "00002-1", 0).isEmpty());
    EXPECT_FALSE(tk::eaterCodeProblem(*conn, " ", 0).isEmpty());
    for (const char* bad : {"x", "-1", "1,5"})
        EXPECT_FALSE(tk::portionProblem(bad).isEmpty()) << bad;
    EXPECT_TRUE(tk::portionProblem("12").isEmpty());

    const QDate today(2024, 3, 4);
    // The updates below have no WHERE and need a row to change, so one is added if the table has
    // none.
    if (num("SELECT COUNT(*) FROM system") == 0) conn->exec("INSERT INTO system (BDENEV) VALUES ('')");
    // A stored text that is no date, such as one with month 13, gives way to today, which is also
    // written back.
    for (const char* stored : {"abc", "", "2024.13.01."}) {
        conn->exec("UPDATE system SET BDENEV = ?", {QString::fromLatin1(stored)});
        EXPECT_EQ(tk::loadWorkingDate(*conn, today), today) << stored;
        EXPECT_EQ(str("SELECT BDENEV FROM system"), "2024.03.04.");
    }
    conn->exec("UPDATE system SET BDENEV = '2023.12.24.'");
    EXPECT_EQ(tk::loadWorkingDate(*conn, today), QDate(2023, 12, 24));
    ASSERT_TRUE(tk::setWorkingDate(*conn, today).ok);
    EXPECT_EQ(str("SELECT BDENEV FROM system"), "2024.03.04.");
    // The recipients hold the day without the closing dot that the system table has.
    EXPECT_EQ(num("SELECT COUNT(*) FROM kiszallitasok3 WHERE mai_nap = '2024.03.04'"), 2);

    // Reload after clearing restores the stored tickets' portions, by whole eater code.
    recipient("00007", "00007-1", "001", 0);
    setPortions("00007", 4, 0, 6);
    setPortions("00002", 0, 3);
    ASSERT_TRUE(tk::generate(*conn, "RTEUV").ok);
    ASSERT_TRUE(tk::clearOrders(*conn, today).ok);
    EXPECT_EQ(num("SELECT SUM(ebed + uzsonna + vacsora) FROM kiszallitasok3"), 0);
    const Result r = tk::reload(*conn, today);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.message, "A nap betöltése befejeződött.");
    EXPECT_EQ(num("SELECT ebed FROM kiszallitasok3 WHERE etkezokod = '00007'"), 4);
    EXPECT_EQ(num("SELECT vacsora FROM kiszallitasok3 WHERE etkezokod = '00007'"), 6);
    EXPECT_EQ(num("SELECT uzsonna FROM kiszallitasok3 WHERE etkezokod = '00002'"), 3);
    EXPECT_EQ(num("SELECT ebed + vacsora FROM kiszallitasok3 WHERE etkezokod = '00007-1'"), 0);
    // A day without tickets leaves every portion at 0.
    ASSERT_TRUE(tk::reload(*conn, today.addDays(1)).ok);
    EXPECT_EQ(num("SELECT SUM(ebed + uzsonna + vacsora) FROM kiszallitasok3"), 0);
}

TEST_F(Tickets, DeletingIdsTakesRunsSinglesAndRepeats) {
    // Rows 1 … 2600; runs, single ids, a repeat and an unsorted list, and
    // more single ids than one statement takes.
    for (int start = 0; start < 2600; start += 200) {
        QStringList values;
        for (int i = start + 1; i <= start + 200; ++i)
            values << QStringLiteral("(%1, 'k%1')").arg(i);
        conn->exec("INSERT INTO mktet_kiszal3 (id, kod) VALUES " + values.join(','));
    }
    // Sorted, these are the runs 3-5 and 20-21 and the singles 1, 9 and 11, with 5 given twice.
    std::vector<qint64> ids{9, 3, 4, 5, 5, 11, 1, 20, 21};
    // Odd numbers only, so no two are neighbours and none can join a run.
    for (qint64 i = 101; i <= 2600; i += 2)
        ids.push_back(i); // 1,250 single ids
    deleteIds(*conn, "mktet_kiszal3", ids);
    // The set drops the repeated 5: 8 + 1,250 = 1,258 different ids go and 1,342 of the 2,600 rows
    // stay.
    std::set<qint64> gone(ids.begin(), ids.end());
    const db::ResultPtr left = conn->select("SELECT id FROM mktet_kiszal3 ORDER BY id");
    std::vector<qint64> kept, expected;
    for (size_t i = 0; i < left->rowCount(); ++i)
        kept.push_back(left->value(i, 0).toLongLong());
    for (qint64 i = 1; i <= 2600; ++i)
        if (!gone.count(i)) expected.push_back(i);
    EXPECT_EQ(kept, expected);
    // An empty list must delete nothing, so the count stays the same.
    deleteIds(*conn, "mktet_kiszal3", {});
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM mktet_kiszal3").toInt(), int(expected.size()));
}

} // namespace
