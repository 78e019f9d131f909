// The papers that go out with the food, read as the kitchen reads them: the
// second-version delivery note, the tickets and the period summary keep
// every text in its column, print no English and say what they are.
#include "lists/page_fit.h"
#include "common/settings.h"
#include "deliveryfixture.h"
#include "lists/deliveries/delivery_note.h"
#include "lists/deliveries/ticket_prints.h"

#include <gtest/gtest.h>

using namespace deliverytest;
using namespace deliveries;
namespace tk = deliveries::tickets;

namespace {

// These tests build a print, call report().prepare() and then read the finished report::Document,
// so nothing reaches a printer. The DeliveryPrints fixture first puts an owner name, an address
// and a footer text into the session. Each prepared document goes through expectNoFault, which
// turns the page-fit faults into a test failure. After that, single texts are looked up by field
// name or searched for in the list of all texts.
const QDate kFitDay(2024, 3, 4);

class DeliveryPrints : public DeliveryDb {
  protected:
    void SetUp() override {
        DeliveryDb::SetUp();
        session::current().tulajnev = QStringLiteral("Próba Konyha");
        session::current().tulajcim = QStringLiteral("Fő utca 1.");
        session::current().lablecszoveg = QStringLiteral("Pelvar lábléc");
    }
    // The session values live outside the fixture object, so they are emptied here; otherwise the
    // next test in the same process would start with this owner and footer.
    void TearDown() override {
        session::current().tulajnev.clear();
        session::current().tulajcim.clear();
        session::current().lablecszoveg.clear();
        DeliveryDb::TearDown();
    }
    static void expectNoFault(const report::Document& doc) {
        const std::vector<pagefit::Fault> faults = pagefit::faults(doc);
        EXPECT_TRUE(faults.empty()) << pagefit::describe(faults).toStdString();
    }
};

TEST_F(DeliveryPrints, TheSecondVersionNoteKeepsTheWorkNumberApartFromItsPortions) {
    Row head{
        {"KOD", "18.01.0800001E-1402"}, {"SORSZAM", "2017/0042"},      {"VEVONEV", "Napsugár Tálalókonyha"},
        {"VEVOCIM", "Iskola utca 12."}, {"ELKESZITES", "2018.01.08."}, {"KISZALLITA", "2018.01.08."},
        {"FOGYASZTH", "3 h "}};
    // The group name holds digits of its own (1 and 15-18), so below it must come out whole while
    // the portions read 17 and nothing more. The amounts agree: 17 portions of 20 dkg are 340 dkg,
    // the 3.4 kg in KESZLET.
    Row line{{"MSZNEV", "Közép isk. csoport 1 15-18 év"},
             {"NEV", "Tejbegríz tejfölös (Közép isk.)"},
             {"MEGYSEG", "kg"},
             {"EGYADAGME", "dkg"},
             {"HOFOK", ""},
             {"ADAGSZAM", 17},
             {"KESZLET", 3.4},
             {"EGYADAG", 20}};
    DeliveryNote note(Version::Second, head, {line});
    ASSERT_TRUE(note.report().prepare());
    const report::Document& doc = note.report().document();
    expectNoFault(doc);
    EXPECT_EQ(doc.findAll("MSZNEV").at(0)->text, "Közép isk. csoport 1 15-18 év");
    // The row holds a bare 17; the print adds the unit, and trimming leaves the padding around it
    // out of the comparison.
    EXPECT_EQ(doc.findAll("ADAGSZAM").at(0)->text.trimmed(), "17 fő");
    EXPECT_TRUE(doc.allTexts().contains("Hőfoka °C"));
}

TEST_F(DeliveryPrints, TicketsAndSummariesFitAndSayWhatTheyAre) {
    const QString key = QStringLiteral("2024.03.04-E-00001-1");
    conn->exec(
        "INSERT INTO mszkifej_kiszal3 (kod, avkod, avnev, datum, etk_tip, etkezokod, etkezonev, osszadag, "
        "ebed, specetknev, munkaszam, avnev1) VALUES (?, '00001', 'Napsugár Tálalókonyha és Napközi', "
        "?, 'E', '00001-1', 'Kovács Erzsébet Mária', 2, 2, 'Diétás, laktózmentes', '001', "
        "'Iskola utca 12.')",
        {key, kFitDay});
    // The dish belongs to the head through the same kod, and two portions of 0.35 l give the 0.7
    // l.
    conn->exec("INSERT INTO mktet_kiszal3 (kod, nev, egyadag, egyadagme, keszlet, megyseg) VALUES "
               "(?, 'Zöldborsóleves csipetkével és petrezselyemmel', 0.35, 'l', 0.7, 'l')",
               {key});
    for (auto layout : {tk::TicketPrint::Layout::A4, tk::TicketPrint::Layout::Compact}) {
        SCOPED_TRACE(layout == tk::TicketPrint::Layout::A4 ? "A4" : "compact");
        tk::TicketPrint tickets(*conn, kFitDay, 'E', layout);
        ASSERT_TRUE(tickets.report().prepare());
        const report::Document& doc = tickets.report().document();
        expectNoFault(doc);
        EXPECT_EQ(doc.title, "Ételkisérő jegyek");
        // On a list of texts, contains compares whole entries, so a dish name cut short or split
        // in two would fail here.
        EXPECT_TRUE(doc.allTexts().contains("Zöldborsóleves csipetkével és petrezselyemmel"));
    }
    tk::SummaryPrint period(*conn, kFitDay, kFitDay, tk::PeriodKey::Place);
    ASSERT_TRUE(period.report().prepare());
    const report::Document& doc = period.report().document();
    expectNoFault(doc);
    // Here contains searches inside each text, so the English word is found even within a longer
    // line.
    for (const QString& t : doc.allTexts())
        EXPECT_FALSE(t.contains("Printed")) << t.toStdString();
    EXPECT_TRUE(doc.findAll("nyomtatva").at(0)->text.startsWith("Készült: "));
}

} // namespace
