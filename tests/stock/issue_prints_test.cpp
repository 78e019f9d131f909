// The issue prints as page models: the document's per-portion values with
// kcal and its allergen line, the norm settlement of a work number, the
// day's summed issue note.
#include "common/settings.h"
#include "platform/db/table.h"
#include "stock/document_forms.h"
#include "stock/issue_posting.h"
#include "stock/issue_prints.h"
#include "stockfixture.h"

using namespace stocktest;

namespace {

// Posts issue documents through stock::postIssues, prints them and compares the texts of the
// prepared pages. On a QStringList, contains matches a whole text item, so "209,00" must stand
// alone in its field; only a joined list is searched for a part of a text.
class IssuePrints : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        session::current().tulajnev = "Napsugár Óvoda";
        session::current().tulajvaros = "6720 Szeged";
        session::current().lablecszoveg = "Lábléc";
        // 100 units worth 10000 make a unit price of 100 Ft, on which the sums below rest.
        addArticle({"A1", 100, 10000});
        // These give round figures: 5 units over 10 portions are 209 kJ, 209 / 4.18 = 50 kcal, and
        // 5 × 2 / 10 = 1 of fat.
        conn->exec("UPDATE cikktorzs SET KALORIA = 418, ZSIR = 2 WHERE KOD = 'A1'");
        // Code '1' stands beside '01' and '14', so a lookup by numeric value or by first
        // characters would print a wrong name.
        conn->exec("INSERT INTO alergenek (KOD, NEV, ROVIDITES) VALUES ('01', 'Glutén', 'Glutén'), "
                   "('07', 'Tej', 'Tej'), ('14', 'Puhatestűek', 'Puhat.'), ('1', 'Próba', 'Próba')");
        conn->exec(
            "INSERT INTO munkaszamok (KOD, NEV, SZAM) VALUES ('00123', 'Óvoda', 300), ('001', 'Rövid', 0)");
    }
    // A refused posting fails the test through EXPECT but does not stop it; the caller then goes
    // on with an empty number.
    QString issue(const QString& avkod, double portions, const QDate& d, double q, double norm = 300) {
        stock::IssueDocument doc;
        doc.head = {{"AVKOD", avkod}, {"DATUM", d}, {"ADAGSZAM", portions}, {"NORMA", norm}};
        doc.lines.push_back({{"CIKKSZAM", "A1"}, {"KESZLET", q}});
        const auto r = stock::postIssues(*conn, {doc}, "2019.06");
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.numbers.value(0);
    }
    QStringList printed(stock::DocumentPrint& p, const QString& headTable, const QString& lineTable,
                        const QString& kod) {
        db::Table head(headTable), lines(lineTable);
        head.setIndexFieldNames("kod");
        lines.setIndexFieldNames("kod; id");
        // The lines are limited to the KOD of the head's current row, which is why their index
        // starts with kod.
        lines.setMasterSource(&head, "KOD");
        stock::addLineValueField(lines, stock::DocKind::Issue);
        head.open();
        lines.open();
        // Moving the head selects the document for both tables, so this has to come before make.
        EXPECT_TRUE(head.locateExact("KOD", kod));
        auto r = p.make(head, lines);
        EXPECT_TRUE(r->prepare());
        return r->document().allTexts();
    }
};

TEST_F(IssuePrints, DocumentShowsOnePortionWithKcalAndItsAllergensOnce) {
    const QString kod = issue("00123", 10, kToday, 5);
    // The names come out in the order of the ALER fields, not of the codes. '99' is not in
    // alergenek and prints as "ism.", the second '07' is dropped, the empty ALER6 is skipped.
    conn->exec("UPDATE mszkifej SET ALER1 = '07', ALER2 = '01', ALER3 = '99', ALER4 = '07', ALER5 = '14', "
               "ALER6 = '', ALER7 = '1' WHERE KOD = ?",
               {kod});
    stock::Tfmunkaszamra_kianyom p;
    const QStringList t = printed(p, "mszkifej", "mktet", kod);
    EXPECT_TRUE(t.contains("209,00")) << t.join('|').toStdString(); // 5 × 418 kJ / 10 portions
    EXPECT_TRUE(t.contains("50,00"));                               // in kcal
    EXPECT_TRUE(t.contains("1,00"));                                // fat
    EXPECT_TRUE(t.contains("Óvoda"));
    EXPECT_TRUE(t.contains("Allergének: Tej,Glutén,ism.,Puhat.,Próba,")) << t.join('|').toStdString();

    // Without portions no per-portion value; without codes the line alone.
    conn->exec("UPDATE mszkifej SET ADAGSZAM = 0, ALER1 = NULL, ALER2 = NULL, ALER3 = NULL, ALER4 = NULL, "
               "ALER5 = NULL, ALER7 = NULL");
    // ALER6 still holds '' here, so an empty text counts as no code, just as NULL does.
    const QStringList bare = printed(p, "mszkifej", "mktet", kod);
    EXPECT_FALSE(bare.contains("209,00"));
    EXPECT_TRUE(bare.contains("Allergének: "));
}

TEST_F(IssuePrints, NormSettlementCountsHeadcountAndTheWorkNumbersDocumentsBySums) {
    const QDate d1(2019, 6, 10), d2(2019, 6, 11), d3(2019, 6, 12);
    issue("00123", 40, d1, 10);           // 1000 Ft
    // Its 45 portions exceed the 40 of 00123, so a leak between the two codes would show in the
    // headcount as well as in the sum.
    issue("001", 45, d1, 5, 310);         // a menu document of 001: another work number's
    issue("00123", 20, d2, 1.005);        // 100.5 Ft
    issue("00124", 99, d2, 50);           // another work number
    issue("00123", 30, d3.addDays(5), 1); // outside the period
    // On the first day the recorded 50 goes before the 40 portions of the document. The 70 belong
    // to 00124 and must not replace the 20 of the second day.
    conn->exec(
        "INSERT INTO munkaszam_letszam (MUNKASZAM, DATUM, LETSZAM) VALUES ('00123', '2019-06-10', 50), "
        "('00124', '2019-06-11', 70)");
    stock::Tfpfelhasznalasoknyom p("00123", d1, d3, "2019.06.10", "2019.06.12");
    report::Report& r = p.report();
    ASSERT_TRUE(r.prepare());
    const QStringList t = r.document().allTexts();
    const auto& days = p.days();
    // d3 lies in the period but has no document, so it gets no entry.
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[d1].headcount, 50);
    EXPECT_EQ(days[d1].norm, 300);
    EXPECT_EQ(days[d1].allowed, 15000);
    EXPECT_EQ(days[d1].actual, 1000);
    EXPECT_EQ(days[d2].headcount, 20);
    EXPECT_DOUBLE_EQ(days[d2].actual, 100.5);
    EXPECT_EQ(p.totalHeadcount(), 70);
    // Allowed are 50 × 300 + 20 × 300 = 21000, spent 1000 + 100.5.
    EXPECT_DOUBLE_EQ(p.totalAllowed() - p.totalActual(), 21000 - 1100.5);
    EXPECT_TRUE(t.contains("Normaelszámolások"));
    EXPECT_TRUE(t.contains("Vizsgált időintervallum : 2019.06.10 - 2019.06.12"));
    EXPECT_TRUE(t.contains("Vizsgált munkaszám: 00123 Óvoda"));
    EXPECT_TRUE(t.contains("300,00 Ft/fő"));
    // The document's own portions are printed even though the settlement counts 50 heads.
    EXPECT_TRUE(t.contains("40 fő"));
    EXPECT_FALSE(t.contains("45 fő"));
    EXPECT_TRUE(t.contains("50,00"));
    // The first day's 15000 - 1000 is printed without a thousands separator, the total 21000 -
    // 1100.5 below with one.
    EXPECT_TRUE(t.contains("14000,00")) << t.join('|').toStdString();
    EXPECT_TRUE(t.contains("19 899,50")) << t.join('|').toStdString();

    // Without a headcount the day's largest portions count.
    conn->exec("DELETE FROM munkaszam_letszam");
    stock::Tfpfelhasznalasoknyom q("00123", d1, d3, "2019.06.10", "2019.06.12");
    EXPECT_EQ(q.days()[d1].headcount, 40);

    // A work number counts the documents of its whole code only: not those
    // of a longer code that begins with it, nor those of its first characters.
    struct Case {
        // A trailing space does not make another code: "001 " finds the same 500 Ft (5 × 100) as
        // "001".
        const char* workNumber;
        double actual; // of the first day
        int days;
    } cases[] = {{"001", 500, 1}, {"001 ", 500, 1}, {"00123", 1000, 2}, {"0012", 0, 0}, {"00", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workNumber);
        stock::Tfpfelhasznalasoknyom one(QString::fromLatin1(c.workNumber), d1, d3, "2019.06.10",
                                         "2019.06.12");
        EXPECT_EQ(int(one.days().size()), c.days);
        // For a code without documents the map is empty, and value gives a default entry whose
        // actual is 0.
        EXPECT_DOUBLE_EQ(one.days().value(d1).actual, c.actual);
    }
}

TEST_F(IssuePrints, SummedIssueNote) {
    issue("00123", 10, kToday, 2);
    issue("00124", 10, kToday, 3);
    // Price and total are set by hand, so the print is checked apart from the summing: 2 + 3 units
    // at 100 Ft are 500.
    conn->exec("UPDATE mktet_ossz SET EGYSEGAR = 100");
    conn->exec("UPDATE mszkifej_ossz SET SZAMLFT = 500");
    stock::Tfmunkaszamra_kianyom_ossz p;
    const QStringList t = printed(p, "mszkifej_ossz", "mktet_ossz", "19-00001");
    EXPECT_TRUE(t.contains("Napi anyagkiadási  bizonylat"));
    EXPECT_TRUE(t.contains("500,00 Ft")) << t.join('|').toStdString();
    EXPECT_TRUE(t.contains("Ellenőr"));
    // Searched in the joined text because the item goes on after these words.
    EXPECT_TRUE(t.join('|').contains("Készült: "));
}

} // namespace
