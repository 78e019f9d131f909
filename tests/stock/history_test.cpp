// The movement history: the replay read through the stock card and through
// the journal of the price checks, the card's range, views and purchase
// prices, the card form and its print, and the write-back of a card row
// through the document's posting.
#include "common/datumtolig.h"
#include "common/launch.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "historyfixture.h"
#include "platform/base/huformat.h"
#include "stock/card_writeback.h"
#include "stock/forakkarton.h"
#include "stock/forakkartonnyom.h"
#include "stock/issue_posting.h"
#include "stock/movement_journal.h"
#include "stock/stock_card.h"
#include "support/scripted_modal.h"

#include <QMap>

#include <deque>

using namespace stocktest;
using stock::MoveSource;

namespace {

// One stock movement of a replay case. The quantity is written positive even when it lowers stock:
// the direction comes from the kind and, for corrections, from movementKind. Issues may leave the
// price out, since the replay values them at the running average.
struct Move {
    char kind; // 'o' opening, 'r' receipt, 'i' issue, 'c' correction
    const char* kod;
    QDate d;
    double q, p = 0;
    // Read for corrections only; the other kinds leave it empty.
    const char* movementKind = "";
};

// A movement list for one article with the results expected from it. Prices and balances follow
// the order of the replay, not that of the moves: the sixth case books the issue before the
// receipt, yet expects 10, 20, 15, with the receipt counted first.
struct ReplayCase {
    const char* name;
    std::vector<Move> moves;      // in booking order
    std::vector<double> prices;   // running price after each row, in journal order
    std::vector<double> balances; // running quantity after each row
};

class History : public HistoryTest {
  protected:
    // Stores the moves in the given order, so a case can book documents out of date order. An
    // opening takes neither number nor date from its move, and any kind letter other than o, r and
    // i is stored as a correction.
    void book(const QString& code, const std::vector<Move>& moves) {
        for (const Move& m : moves) {
            switch (m.kind) {
            case 'o':
                opening(code, m.q, m.p);
                break;
            case 'r':
                receiptLine(m.kod, code, m.d, m.q, m.p);
                break;
            case 'i':
                issueLine(m.kod, code, m.d, m.q, m.p);
                break;
            default:
                correctionLine(m.kod, code, m.d, m.movementKind, m.q, m.p);
            }
        }
    }
};

const QDate june3(2019, 6, 3), june4(2019, 6, 4), june5(2019, 6, 5);

// Replays the same bookings by two routes, the stock card of one article and the journal of all
// articles, and holds both to the same price, quantity and document order, row by row.
TEST_F(History, ReplayIsTheSameThroughTheCardAndTheJournal) {
    // The price is the running value divided by the running quantity. Receipt: (10 × 100 + 10 ×
    // 130) / 20 = 115. Kind 125: 2300 + 2 × 50 = 2400 over 22. Kind 301: 1000 - 4 × 70 = 720 over
    // 6, so taking away cheap units raises the average to 120. An issue leaves the price as it is,
    // because it takes value away at that same average.
    const ReplayCase cases[] = {
        {"opening, a dearer receipt, an issue at the average",
         {{'o', "", {}, 10, 100}, {'r', "19-00001", june3, 10, 130}, {'i', "19-00001", june4, 5}},
         {100, 115, 115},
         {10, 20, 15}},
        {"an increase of kind 125 at its own price",
         {{'o', "", {}, 10, 100}, {'r', "19-00001", june3, 10, 130}, {'c', "19-00001", june4, 2, 50, "125"}},
         {100, 115, 2400.0 / 22},
         {10, 20, 22}},
        {"a decrease of kind 301 lowers at its own price",
         {{'o', "", {}, 10, 100}, {'c', "19-00001", june3, 4, 70, "301"}, {'i', "19-00001", june4, 1}},
         {100, 120, 120},
         {10, 6, 5}},
        {"an issue before any receipt leaves at price 0",
         {{'i', "19-00001", june3, 3}, {'r', "19-00001", june5, 10, 130}},
         {0, 1300.0 / 7}, // the issue took no value away
         {-3, 7}},
        {"the quantity back to 0 resets the price",
         {{'o', "", {}, 10, 100}, {'c', "19-00001", june3, 10, 100, "201"}, {'i', "19-00001", june4, 2}},
         {100, 0, 0},
         {10, 0, -2}},
        {"a same-day receipt booked after the issue counts before it",
         {{'o', "", {}, 10, 100}, {'i', "19-00001", june3, 5}, {'r', "19-00002", june3, 10, 130}},
         {100, 115, 115},
         {10, 20, 15}},
        {"December 2019 before January 2020",
         {{'r', "20-00001", {2020, 1, 5}, 10, 200},
          {'r', "19-00001", {2019, 12, 20}, 10, 100},
          {'i', "20-00001", {2020, 1, 6}, 5}},
         {100, 150, 150},
         {10, 20, 15}},
    };
    // Every case gets its own article code, R0 onwards, in one database. Document numbers such as
    // 19-00001 recur between cases, so the article, not the number, keeps them apart.
    for (size_t n = 0; n < std::size(cases); ++n)
        book(QStringLiteral("R%1").arg(n), cases[n].moves);

    // All rows have to be in the journal before replay() runs, as the running prices and
    // quantities checked below come from it. The end of the document range is a null date; the
    // last case expects its rows of January 2020 to be taken in all the same.
    stock::MovementJournal journal;
    journal.addStockRows(*conn, "2019.05", MoveSource::Opening, true);
    journal.addDocuments(*conn, {QDate(2019, 1, 1), QDate()});
    journal.replay();
    for (size_t n = 0; n < std::size(cases); ++n) {
        const ReplayCase& c = cases[n];
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("R%1").arg(n);
        // The card is asked for by the year 2019, yet the last case expects its two rows of
        // January 2020 on it as well.
        const stock::Card card = stock::gatherCard(*conn, code, 2019);
        // The range starts on the day of the opening row and runs to the end of 2020, so no row is
        // summed into the opening and the balances have the same index as the card rows.
        const stock::CardBalance b = stock::balanceCard(card.rows, {QDate(2019, 1, 1), QDate(2020, 12, 31)});
        std::vector<const stock::Movement*> rows;
        for (const stock::Movement& m : journal.rows())
            if (journal.code(m.article) == code) rows.push_back(&m);
        // The loop below indexes the card rows and the journal rows by the expected values, so
        // differing lengths must end the test here.
        ASSERT_EQ(card.rows.size(), c.prices.size());
        ASSERT_EQ(rows.size(), c.prices.size());
        for (size_t i = 0; i < c.prices.size(); ++i) {
            // A tolerance is needed because averages such as 2400 / 22 and 1300 / 7 have no exact
            // binary value.
            EXPECT_NEAR(card.rows[i].egysegar, c.prices[i], 1e-9) << "card row " << i;
            EXPECT_NEAR(rows[i]->egysegar, c.prices[i], 1e-9) << "journal row " << i;
            EXPECT_NEAR(b.egyenleg[i], c.balances[i], 1e-9) << "balance " << i;
            EXPECT_NEAR(rows[i]->gkeszlet, c.balances[i], 1e-9) << "journal quantity " << i;
            EXPECT_EQ(card.rows[i].kod, rows[i]->kod) << "order " << i;
        }
    }
    // The value balance of the first case's last row: 15 × 115.
    const stock::Card first = stock::gatherCard(*conn, "R0", 2019);
    EXPECT_NEAR(15 * first.rows.back().egysegar, 1725, 1e-9);
    // The key is the date as yyyymmdd followed by one digit, 0 for a receipt and 1 for an issue.
    // Compared as text, it puts a receipt before an issue of the same day, and December 2019
    // before January 2020 whatever the document numbers are.
    EXPECT_EQ(stock::timeKey(MoveSource::Issue, {2019, 12, 20}), "201912201");
    EXPECT_EQ(stock::timeKey(MoveSource::Receipt, {2020, 1, 5}), "202001050");
}

// Follows one article through gathering, balancing and filtering. In date order its rows are 0
// opening, 1 receipt and 2 issue of February, 3 receipt of 5 March, 4 receipt of 10 March, 5
// correction, 6 issue; the indexes below refer to this order.
TEST_F(History, CardRangeOpeningViewsAndPurchasePrices) {
    addArticle({"V1", 0, 0});
    opening("V1", 10, 100);
    // Two receipts booked out of date order: 110 on 10 March, 120 on 5 March.
    receiptLine("19-00002", "V1", {2019, 2, 10}, 5, 100);
    issueLine("19-00001", "V1", {2019, 2, 20}, 3);
    // The partner 00002 is given on this receipt alone; the name on its card row and the partner
    // view below depend on it.
    receiptLine("19-00003", "V1", {2019, 3, 10}, 4, 110, "00002");
    receiptLine("19-00004", "V1", {2019, 3, 5}, 1, 120);
    correctionLine("19-00001", "V1", {2019, 3, 12}, "301", 2, 100);
    issueLine("19-00002", "V1", {2019, 3, 15}, 1);

    // Lower case and a trailing blank in the code must still find the movements stored under V1.
    const stock::Card card = stock::gatherCard(*conn, "v1 ", 2019);
    ASSERT_EQ(card.rows.size(), 7u);
    EXPECT_EQ(card.rows[0].avnev, "Nyitókészlet 01.01");
    EXPECT_EQ(card.rows[0].datum, QDate(2019, 1, 1));
    // On an issue row the name is that of the place it went to, on a receipt row that of the
    // partner.
    EXPECT_EQ(card.rows[2].avnev, "Óvoda");
    EXPECT_EQ(card.rows[4].avnev, "Kiss Ödön");
    EXPECT_EQ(card.rows[5].mozgnem, "301");
    EXPECT_FALSE(card.rows[5].raises()); // a kind of first digit 3 lowers, as the postings count it

    // From 1 March: January and February sum into the opening; "Bevételezve" includes it.
    const stock::CardRange range{QDate(2019, 3, 1), QDate(2019, 12, 31)};
    const stock::CardBalance b = stock::balanceCard(card.rows, range);
    // 10 + 5 - 3 = 12 from the rows before 1 March.
    EXPECT_DOUBLE_EQ(b.opening, 12);
    // The balance names its rows by their index in card.rows, and egyenleg runs parallel to that
    // list: 12 + 1 = 13, + 4 = 17, - 2 = 15, - 1 = 14.
    EXPECT_EQ(b.rows, (std::vector<size_t>{3, 4, 5, 6}));
    EXPECT_EQ(b.egyenleg, (std::vector<double>{13, 17, 15, 14}));
    // 12 of opening + 1 + 4 received. Less the 3 that went out (2 + 1), this gives the last
    // balance, 14.
    EXPECT_DOUBLE_EQ(b.in, 17);
    EXPECT_DOUBLE_EQ(b.out, 3);

    struct ViewCase {
        stock::CardView view;
        std::vector<int> rows;
    } views[] = {{stock::CardView::All, {3, 4, 5, 6}},
                 {stock::CardView::In, {3, 4}},
                 {stock::CardView::Out, {5, 6}},
                 {stock::CardView::Partner, {4}}};
    // The same partner code is passed for every view, but only the partner view may narrow by it:
    // the view of incoming rows still shows row 3. Rows 0 to 2 lie before the range and appear in
    // no view.
    for (const ViewCase& v : views) {
        std::vector<int> shown;
        for (size_t i = 0; i < card.rows.size(); ++i)
            if (stock::shownIn(card.rows[i], v.view, "00002", range)) shown.push_back(int(i));
        EXPECT_EQ(shown, v.rows) << int(v.view);
    }

    // Purchase prices in full-date order: 120 (5 March) then 110 (10 March).
    EXPECT_DOUBLE_EQ(article("V1", "UTBESZAR"), 110);
    // The price before the last one by date, although 120 was booked after 110.
    EXPECT_DOUBLE_EQ(article("V1", "EUTBESZAR"), 120);
    EXPECT_DOUBLE_EQ(article("V1", "MAXBESZAR"), 120);
    // Expected to be 100 and not 110, the second highest price: 110 came only after 120 had become
    // the highest.
    EXPECT_DOUBLE_EQ(article("V1", "EMAXBESZAR"), 100);

    // An article without movements: an empty card, its purchase prices 0.
    addArticle({"V2", 0, 0, -1, -1, 50, 60});
    // The card is gathered first because the article's purchase prices are read back after it;
    // with no movement to take them from they must end at 0.
    EXPECT_TRUE(stock::gatherCard(*conn, "V2", 2019).rows.empty());
    EXPECT_DOUBLE_EQ(article("V2", "UTBESZAR"), 0);
    EXPECT_DOUBLE_EQ(article("V2", "MAXBESZAR"), 0);
}

TEST(CardRounding, CentsHalfToEven) {
    // 0.125 and -0.125 are exact in binary, so they are true ties and go to the even cent, 12;
    // rounding half away from zero would give 13. For 0.135 the even neighbour is 14.
    const double cases[][2] = {{0.125, 0.12}, {0.135, 0.14}, {2.5, 2.5}, {-0.125, -0.12}, {1.234, 1.23}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(stock::roundCents(c[0]), c[1]) << c[0];
}

// ---- write-back

class WriteBack : public HistoryTest {
  protected:
    // Both articles start with 10 units worth 1000 in all, an average of 100, which is the price
    // the issue test expects on its lines.
    void SetUp() override {
        HistoryTest::SetUp();
        addArticle({"A1", 10, 1000});
        addArticle({"A2", 10, 1000});
    }
    // The issue line changer is one slot shared by the whole program. Tests here empty it or put
    // in a lambda that refers to their local variables, so the real function has to be back before
    // another test runs.
    void TearDown() override {
        stock::issueLineChanger() = stock::changeIssueLine;
        HistoryTest::TearDown();
    }
    // Finds a line by document and article, which is unambiguous only while the article is on the
    // document once. The table name is put into the text because SQL parameters can stand for
    // values only.
    qint64 lineId(const QString& table, const QString& kod, const QString& code) {
        return conn
            ->scalar(QStringLiteral("SELECT id FROM %1 WHERE KOD = ? AND CIKKSZAM = ?").arg(table),
                     {kod, code})
            .toLongLong();
    }
};

// A write-back changes one line of a posted document and the stock with it, or refuses and changes
// nothing. Lines get new ids on the way, so each later step takes its id from the result of the
// step before.
TEST_F(WriteBack, StockAndLineMoveTogetherAndClosedDocumentsAreRefused) {
    // A1 is on the receipt twice, so a write-back has to pick its line by id and not by article.
    // The correction of kind 201 lowers the stock of A2 by 1.
    const QString r = posted(receipt({line("A1", 2, 100), line("A2", 3, 100), line("A1", 4, 100)}));
    const QString c = posted(correction("201", {line("A2", 1, 100)}));
    const qint64 second = lineId("kbtet", r, "A2");

    // A receipt line to 5: the stock follows, the other lines are stored anew.
    const qint64 first = conn->scalar("SELECT MIN(id) FROM kbtet WHERE KOD = ?", {r}).toLongLong();
    stock::LineWriteBack w = stock::writeBackLine(*conn, MoveSource::Receipt, r, first, 5);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    // The first line goes from 2 to 5 while the other A1 line keeps its 4, on top of the starting
    // 10.
    EXPECT_DOUBLE_EQ(article("A1", "KESZLET"), 10 + 5 + 4);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM kbtet WHERE id = ?", {w.renumbered.value(first)}), 5);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM kbtet WHERE id = ?", {w.renumbered.value(second)}), 3);
    // The map from old to new ids covers all three lines of the document, not just the one
    // changed.
    EXPECT_EQ(w.renumbered.size(), 3);

    // 0 deletes the line.
    w = stock::writeBackLine(*conn, MoveSource::Receipt, r, w.renumbered.value(second), 0);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    // The 3 received are gone again; the 1 taken by the correction still counts.
    EXPECT_DOUBLE_EQ(article("A2", "KESZLET"), 10 - 1);
    EXPECT_EQ(num("SELECT COUNT(*) FROM kbtet WHERE KOD = ?", {r}), 2);

    // A correction line, through its posting.
    w = stock::writeBackLine(*conn, MoveSource::Correction, c, lineId("helytet", c, "A2"), 3);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    // The line holds 3 as a positive number and its kind makes it a decrease, so the stock falls
    // from 9 to 7.
    EXPECT_DOUBLE_EQ(article("A2", "KESZLET"), 10 - 3);

    // Refusals change nothing (issue lines: while no issue posting takes them).
    stock::issueLineChanger() = nullptr;
    // The document is closed before the checksum is taken, since the checksum covers kulbefej and
    // would otherwise differ through this update.
    conn->exec("UPDATE kulbefej SET LEZARVA = 'L' WHERE KOD = ?", {r});
    const QString before = checksum("kulbefej, kbtet, helyfej, helytet, mktet, cikktorzs");
    // One write-back that must be refused, with a part of the message expected. The message is
    // compared without regard to case because the part may stand at the start of a sentence.
    struct Refusal {
        const char* name;
        MoveSource source;
        QString kod;
        qint64 line;
        const char* message;
    } refusals[] = {
        {"closed receipt", MoveSource::Receipt, r, lineId("kbtet", r, "A1"), "lezárt,nem módosítható"},
        {"a line no longer there", MoveSource::Correction, c, 999999, "nincs meg ez a tétel"},
        {"opening stock", MoveSource::Opening, "99-00000", 1, "nyitókészlet"},
        {"an issue line without the issue posting", MoveSource::Issue, "19-00001", 1, "nem módosíthatók"},
    };
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.name);
        w = stock::writeBackLine(*conn, f.source, f.kod, f.line, 1);
        EXPECT_FALSE(w.ok);
        EXPECT_TRUE(w.error.contains(QString::fromUtf8(f.message), Qt::CaseInsensitive))
            << w.error.toStdString();
        EXPECT_EQ(checksum("kulbefej, kbtet, helyfej, helytet, mktet, cikktorzs"), before);
    }

    // Issue lines go to the issue posting once it is there.
    stock::IssueLineChange seen;
    // Records the request instead of carrying it out. The lambda keeps a reference to a local
    // variable, so it must not be called once the test has returned; TearDown replaces it.
    stock::issueLineChanger() = [&](db::Connection&, const stock::IssueLineChange& c) {
        seen = c;
        return stock::LineWriteBack{true, {}, {}, {}};
    };
    EXPECT_TRUE(stock::writeBackLine(*conn, MoveSource::Issue, "19-00007", 42, 2.5).ok);
    EXPECT_EQ(seen.kod, "19-00007");
    EXPECT_EQ(seen.lineId, 42);
    EXPECT_DOUBLE_EQ(seen.quantity, 2.5);
}

// The issue posting derives prices, nutrients, head totals and the daily summary from the lines,
// so changing one quantity has to carry through all of them.
TEST_F(WriteBack, IssueLineThroughTheIssuePosting) {
    // A1: 200 kJ a unit, 20 % waste in the document's month (June), 10 % in July.
    conn->exec("UPDATE cikktorzs SET KALORIA = 200, SZAR06 = 20, SZAR07 = 10 WHERE KOD = 'A1'");
    // Builds an issue from article and quantity alone. The lines carry no price; the posting takes
    // it from the stock.
    auto doc = [](std::vector<std::pair<QString, double>> rows) {
        stock::IssueDocument d;
        d.head = {{"AVKOD", "001"}, {"DATUM", kToday}, {"ADAGSZAM", 10}};
        for (const auto& [code, q] : rows)
            d.lines.push_back({{"CIKKSZAM", code}, {"KESZLET", q}});
        return d;
    };
    // A2's line of 0 (a recipe line that rounded to nothing) stays through every write-back.
    const stock::PostResult p =
        stock::postIssues(*conn, {doc({{"A1", 3}, {"A2", 2}, {"A2", 0}}), doc({{"A1", 1}})}, "2019.06");
    // Two documents of the same day are posted together, so the summary holds 3 + 1 of A1. The
    // numbers come back in the order of the documents, and the first is the one changed below.
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    const QString kod = p.numbers.value(0);
    // Reads the article's quantity over the day's summary, which covers both documents. The day is
    // matched through cdatum, a date kept as text.
    auto summary = [&](const QString& code) {
        return num("SELECT SUM(l.KESZLET) FROM mszkifej_ossz h JOIN mktet_ossz l ON l.KOD = h.KOD WHERE "
                   "h.cdatum = ? AND l.CIKKSZAM = ?",
                   {hu::shortDate(kToday), code});
    };
    auto head = [&](const char* column) {
        return num(QStringLiteral("SELECT %1 FROM mszkifej WHERE KOD = ?").arg(QLatin1String(column)), {kod});
    };

    // 3 -> 5: stock, line, nutrients, head totals and the day's summary move together.
    const qint64 a1 = lineId("mktet", kod, "A1");
    stock::LineWriteBack w = stock::writeBackLine(*conn, MoveSource::Issue, kod, a1, 5);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    const qint64 now = w.renumbered.value(a1);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM mktet WHERE id = ?", {now}), 5);
    // 20 % of waste leaves 0.8 of the quantity: 5 × 200 × 0.8 = 800. July's rate of 10 % would
    // give 900, so this also shows that the document's month chooses the rate.
    EXPECT_DOUBLE_EQ(num("SELECT KALORIA FROM mktet WHERE id = ?", {now}), 5 * 200 * 0.8);
    EXPECT_DOUBLE_EQ(article("A1", "KESZLET"), 10 - 5 - 1);
    EXPECT_DOUBLE_EQ(article("A1", "KESZLET"),
                     10 - num("SELECT SUM(KESZLET) FROM mktet WHERE CIKKSZAM = 'A1'"));
    EXPECT_DOUBLE_EQ(article("A2", "KESZLET"), 10 - 2);
    // 5 from the changed document and 1 from the other.
    EXPECT_DOUBLE_EQ(summary("A1"), 6);
    EXPECT_DOUBLE_EQ(summary("A2"), 2);
    EXPECT_DOUBLE_EQ(head("SZAMLFT"), 5 * 100 + 2 * 100);
    // 27 % of the head value of 700 is 189.
    EXPECT_DOUBLE_EQ(head("AFA_ERTEK"), 700 * 0.27);
    EXPECT_DOUBLE_EQ(head("KALORIA"), 800);

    // 0 deletes the line; the other document's line of the same day stays in the summary.
    w = stock::writeBackLine(*conn, MoveSource::Issue, kod, now, 0);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    // Ordering by id shows that the remaining lines kept their order when they were stored anew,
    // and that the line of 0 was not taken for a deleted one.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CIKKSZAM, '=', KESZLET ORDER BY id) FROM mktet WHERE KOD = ?", {kod}),
              "A2=2,A2=0");
    EXPECT_DOUBLE_EQ(article("A1", "KESZLET"), 9);
    EXPECT_DOUBLE_EQ(article("A1", "KESZLET"),
                     10 - num("SELECT SUM(KESZLET) FROM mktet WHERE CIKKSZAM = 'A1'"));
    EXPECT_DOUBLE_EQ(summary("A1"), 1);
    EXPECT_DOUBLE_EQ(head("SZAMLFT"), 200);
    EXPECT_DOUBLE_EQ(head("KALORIA"), 0);

    // A closed document, an out-of-range waste rate: refused, nothing written.
    const QString tables = "mszkifej, mktet, mszkifej_ossz, mktet_ossz, cikktorzs";
    const qint64 a2 = lineId("mktet", kod, "A2");
    // A waste rate of 100 % would leave nothing of the quantity, and the write-back must refuse
    // it. The checksum is taken after this update because cikktorzs is among its tables.
    conn->exec("UPDATE cikktorzs SET SZAR06 = 100 WHERE KOD = 'A2'");
    QString before = checksum(tables);
    w = stock::writeBackLine(*conn, MoveSource::Issue, kod, a2, 1);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.error.contains("hulladék")) << w.error.toStdString();
    EXPECT_EQ(checksum(tables), before);
    // The rate is made valid again so that the next refusal can come only from the closed
    // document.
    conn->exec("UPDATE cikktorzs SET SZAR06 = 0 WHERE KOD = 'A2'");
    conn->exec("UPDATE mszkifej SET LEZARVA = 'L' WHERE KOD = ?", {kod});
    before = checksum(tables);
    w = stock::writeBackLine(*conn, MoveSource::Issue, kod, a2, 1);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.error.contains("lezárt")) << w.error.toStdString();
    EXPECT_EQ(checksum(tables), before);
}

// ---- the card form, its print and its launcher

QMap<QString, std::deque<launch::PickResult>>& historyPicks() {
    // One set of queues for the whole program, keyed by picker name. The pickers registered in
    // SetUp read from here and hold no pointer to a test object, so they stay usable after the
    // test that added them.
    static QMap<QString, std::deque<launch::PickResult>> p;
    return p;
}

// Lines up one answer for a picker; it must be called before the click that opens the picker.
// Field names are stored in upper case.
void queueHistoryPick(const QString& picker, const QVariantMap& row) {
    launch::PickResult r;
    r.chosen = true;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        r.row.insert(it.key().toUpper(), it.value());
    historyPicks()[picker].push_back(r);
}

// Opens the card form on article K1 with pickers and dialogs answered by script. The session
// values and the issue line changer are shared by the program, so SetUp sets what the form reads
// and TearDown puts back what the tests switch.
class CardForm : public HistoryTest {
  protected:
    void SetUp() override {
        HistoryTest::SetUp();
        // Answers left over from an earlier test would be taken as this test's picks.
        historyPicks().clear();
        for (const char* name : {"fforaktar", "fugyfelek"})
            launch::addPicker(QString::fromLatin1(name), [name](const QString&) {
                // Answers are used up from the front. With none left the picker returns an empty
                // result, which counts as a cancelled pick, so a test cancels by queuing nothing.
                auto& q = historyPicks()[QString::fromLatin1(name)];
                if (q.empty()) return launch::PickResult();
                launch::PickResult r = q.front();
                q.pop_front();
                return r;
            });
        session::current().aktualisev = "2019";
        session::current().akthonap = "2019.06";
        session::current().progmod = false;
        addArticle({"K1", 0, 0});
        // The card of K1 runs 10, 15, 19, 18. After the second receipt its value is 1500 + 4 × 130
        // = 2020.
        opening("K1", 10, 100);
        // Numbers of another prefix: the postings of a test number their documents from 19-00001.
        receiptLine("18-00001", "K1", {2019, 2, 10}, 5, 100);
        receiptLine("18-00002", "K1", {2019, 3, 10}, 4, 130, "00002");
        issueLine("18-00001", "K1", {2019, 3, 15}, 1);
    }
    void TearDown() override {
        session::current().progmod = false;
        stock::issueLineChanger() = stock::changeIssueLine;
        HistoryTest::TearDown();
    }
    // Passes the range both as dates and as the text shown for them, and runs the form's creation
    // step before showing it.
    std::unique_ptr<TForakkarton> open(const QDate& from, const QDate& to) {
        TForakkarton::Request r{"K1", "Anyag K1", from, to, hu::editDate(from), hu::editDate(to), 2019};
        auto f = std::make_unique<TForakkarton>(r);
        EXPECT_TRUE(f->runCreate());
        f->show();
        return f;
    }
    // Answers the dialogs from a queue and records the messages, so no test waits for a user.
    ScriptedModal modal;
};

TEST_F(CardForm, ShowsTheRangeItsViewsAndPrintsAsShown) {
    auto f = open({2019, 3, 1}, {2019, 12, 31});
    // The opening at 1 March is 10 + 5. The received total of 19 includes it, and 19 less the 1
    // issued gives 18.
    EXPECT_EQ(f->nyitokeszlet->text(), "15");
    EXPECT_EQ(f->bevetelezve->text(), "19");
    EXPECT_EQ(f->kiadva->text(), "1");
    EXPECT_EQ(f->szamitott->text(), "18");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->DBGrid3);
    EXPECT_EQ(f->forg100->recordCount(), 2);
    // The form opens with the cursor on the last row, so the first row is sought before its values
    // are read.
    EXPECT_EQ(f->forg100->recNo(), 2);
    f->forg100->first();
    EXPECT_EQ(f->forg100->field("ssz").asInteger(), 1);
    EXPECT_DOUBLE_EQ(f->forg100->field("egyenleg").asFloat(), 19);
    // The value balance is the quantity times the unrounded average, 19 × 2020 / 19 = 2020.
    EXPECT_DOUBLE_EQ(f->forg100->field("ertekegyenleg").asFloat(), 19 * (1500 + 520) / 19.0);

    f->BitBtn2Click();
    EXPECT_EQ(f->forg100->recordCount(), 1);
    EXPECT_TRUE(f->raktarbox->isHidden());
    EXPECT_EQ(f->forg100->field("mozgnem").asString(), "231");
    // The row keeps the number it had among all rows of the range; it is not counted anew in the
    // filtered view.
    EXPECT_DOUBLE_EQ(f->forg100->field("ssz").asFloat(), 2); // numbered in the range view

    f->BitBtn3Click(); // cancelled: the view stays
    EXPECT_EQ(f->forgszuro, "ki_keszlet");
    queueHistoryPick("fugyfelek", {{"KOD", "00002"}, {"NEV1", "Kiss Ödön"}});
    f->BitBtn3Click();
    EXPECT_EQ(f->forgszuro, "egyugyfel");
    // Only the March receipt belongs to partner 00002, so one of the two rows is left.
    EXPECT_EQ(f->forg100->recordCount(), 1);

    // Goes back to all rows of the range. The print below works on the form's own data set, so it
    // shows whatever view is set here.
    f->BitBtn4Click();
    EXPECT_FALSE(f->raktarbox->isHidden());
    CardPrintInfo info{"K1",         "Anyag K1", "2019.03.01", "2019.12.31",
                       f->forgszuro, "",         "",           f->nyitokeszlet->text()};
    Tforakkartonnyom print(*f->forg100, info);
    // The pages are laid out by prepare(); the document must not be read before it.
    ASSERT_TRUE(print.report().prepare());
    const report::Document& doc = print.report().document();
    const QStringList t = doc.allTexts();
    EXPECT_TRUE(t.contains("Anyagkarton"));
    EXPECT_TRUE(t.contains("( 2019.03.01 - 2019.12.31 )"));
    EXPECT_TRUE(t.contains("K1 Anyag K1"));
    EXPECT_TRUE(t.join('|').contains("A nyitókészlet  2019.03.01 napig ősszesítve:   15"));
    EXPECT_EQ(doc.find(0, "zarokeszlet")->text, "18,000");
    // Unlike the total on the form, the printed one leaves out the opening: 4 and not 19.
    EXPECT_EQ(doc.find(0, "be_osszesen")->text, "4,000");
    // The receipt row is grey and shows its price; the issue row shows none.
    int grey = 0;
    for (const auto& it : doc.pages[0].items)
        if (it.kind == report::ItemKind::Rect && it.fill == QColor(232, 232, 232)) ++grey;
    EXPECT_EQ(grey, 1);
    const auto prices = doc.findAll("beszar");
    // The issue row has a price item too, with an empty text, so two are expected before they are
    // indexed.
    ASSERT_EQ(prices.size(), 2u);
    EXPECT_EQ(prices[0]->text, "130,00");
    EXPECT_EQ(prices[1]->text, "");
    EXPECT_EQ(Tforakkartonnyom::subtitle(
                  {"", "", "2019.01.01", "2019.12.31", "egyugyfel", "00002", "Kiss Ödön", ""}),
              "00002 Kiss Ödönbeszállitó/vevő forgalma ( 2019.01.01 - 2019.12.31 )");
}

// In program mode the card can be edited and a row written into its document. The data set has to
// follow the new line ids, since each write-back stores the document's lines anew.
TEST_F(CardForm, ProgramModeWritesTheRowIntoItsDocument) {
    const QString r = posted(receipt({line("K1", 2, 100), line("K1", 3, 100)}));
    // Set before the form is opened, because the form must already show its maintenance controls
    // when it appears.
    session::current().progmod = true;
    auto f = open({2019, 1, 1}, {2019, 12, 31});
    EXPECT_FALSE(f->karbantartas->isHidden());
    // The document number alone would match both of its lines, so the quantity is part of the
    // search.
    ASSERT_TRUE(f->forg100->locate("kod;keszlet", {r, 2.0}));
    const double stock = article("K1", "KESZLET");
    f->forg100->edit();
    f->forg100->field("keszlet").setAsFloat(6);
    const int at = f->forg100->recNo();
    f->BizonylatbaClick();
    EXPECT_TRUE(modal.messages.empty());
    // After a successful write the cursor goes on to the next row, here the second line of the
    // same receipt. The next edit relies on that.
    EXPECT_EQ(f->forg100->recNo(), at + 1);
    EXPECT_DOUBLE_EQ(article("K1", "KESZLET"), stock + 4);
    // The next row (the document's second line) follows the line's new id.
    f->forg100->edit();
    f->forg100->field("keszlet").setAsFloat(0);
    f->BizonylatbaClick();
    EXPECT_EQ(num("SELECT COUNT(*) FROM kbtet WHERE KOD = ?", {r}), 1);
    // 2 became 6, which adds 4, and the deleted line takes 3 away.
    EXPECT_DOUBLE_EQ(article("K1", "KESZLET"), stock + 1);

    // A closed document: refused, and the row shows the stored quantity again.
    conn->exec("UPDATE kulbefej SET LEZARVA = 'L' WHERE KOD = ?", {r});
    ASSERT_TRUE(f->forg100->locate("kod", r));
    f->forg100->edit();
    f->forg100->field("keszlet").setAsFloat(9);
    f->BizonylatbaClick();
    EXPECT_TRUE(modal.saw("lezárt"));
    // The typed 9 is dropped in favour of the 6 the document holds.
    EXPECT_DOUBLE_EQ(f->forg100->field("keszlet").asFloat(), 6);

    // The month's issues wait for the issue posting while there is none: nothing changes.
    stock::issueLineChanger() = nullptr;
    const QString before = checksum("mktet, cikktorzs");
    f->HonapnullazoClick();
    EXPECT_TRUE(modal.saw("nem módosíthatók"));
    EXPECT_EQ(checksum("mktet, cikktorzs"), before);
    stock::issueLineChanger() = stock::changeIssueLine;

    // With it, June's issue lines go to 0 through their documents; March's line stays.
    stock::IssueDocument doc;
    doc.head = {{"AVKOD", "001"}, {"DATUM", kToday}, {"ADAGSZAM", 10}};
    doc.lines = {{{"CIKKSZAM", "K1"}, {"KESZLET", 2}}};
    // The same document is posted twice, giving two issues of 2 in June, so the clearing has to go
    // through more than one document.
    const stock::PostResult p = stock::postIssues(*conn, {doc, doc}, "2019.06");
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    const double held = article("K1", "KESZLET");
    // A new form is opened because the first one gathered its rows before these issues were
    // posted.
    auto g = open({2019, 1, 1}, {2019, 12, 31});
    g->HonapnullazoClick();
    EXPECT_TRUE(modal.saw("A hónap kiadásainak nullázása megtörtént"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet WHERE KOD IN (?, ?)", {p.numbers[0], p.numbers[1]}), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet WHERE KOD = '18-00001'"), 1);
    // Both quantities of 2 come back into stock.
    EXPECT_DOUBLE_EQ(article("K1", "KESZLET"), held + 4);
    EXPECT_DOUBLE_EQ(num("SELECT KESZLET FROM mktet_ossz WHERE CIKKSZAM = 'K1'"), 0);
}

// Runs the menu command from start to end: article pick, range dialog, card. Each step must stop
// the rest when it is cancelled or refused, which shows in the number of dialogs opened.
TEST_F(CardForm, LauncherStopsOnACancelledPickAndAReversedRange) {
    registry::registerAll();
    // The launcher uses the range form through the global datumtolig. This one is a local
    // variable, so the pointer is cleared before the test ends.
    Tdatumtolig range;
    datumtolig.set(&range);
    // Cancelled article pick: no dialog at all.
    ASSERT_TRUE(registry::runLauncher("Anyagkartonmegtekntse1Click"));
    EXPECT_EQ(modal.dialogCount, 0);
    // A reversed range: a message and no card.
    queueHistoryPick("fforaktar", {{"KOD", "K1"}, {"NEV", "Anyag K1"}});
    modal.dialogs.push_back([&](QDialog&) {
        range.setRange("2019.12.31", "2019.01.01");
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(registry::runLauncher("Anyagkartonmegtekntse1Click"));
    // Only the range dialog was opened; the card would have been the second.
    EXPECT_EQ(modal.dialogCount, 1);
    EXPECT_TRUE(modal.saw("későbbi"));
    // A good range: the card of the year.
    queueHistoryPick("fforaktar", {{"KOD", "K1"}, {"NEV", "Anyag K1"}});
    QString caption;
    int rows = -1;
    // Accepts the range as offered. The step before left a reversed one in the form, so a good
    // range has to be set anew for each run.
    modal.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
    // The second dialog is the card, and the cast relies on this order. Its values are copied out
    // while it is open.
    modal.dialogs.push_back([&](QDialog& d) {
        caption = d.windowTitle();
        rows = static_cast<TForakkarton&>(d).forg100->recordCount();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(registry::runLauncher("Anyagkartonmegtekntse1Click"));
    datumtolig.set(nullptr);
    EXPECT_EQ(caption, "Anyagkarton");
    // The opening, two receipts and one issue booked in SetUp. The start value of -1 would show
    // that the card never opened.
    EXPECT_EQ(rows, 4);
}

} // namespace
