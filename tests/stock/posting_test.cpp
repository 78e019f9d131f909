// The posting service: what it refuses (nothing written), what it skips,
// how a failed write and a cut posting are taken back, and random
// sequences after which the stock equals the documents' sums.
#include "common/journal.h"
#include "stock/regeneration.h"
#include "stockfixture.h"

#include <random>

using namespace stocktest;

namespace {

// Fixture for the posting tests. A test takes checksums() once its own setup is stored and again
// after a posting that must write nothing; equal strings mean no listed table changed.
class Posting : public StockTest {
  protected:
    // Every table a posting may touch, by CHECKSUM TABLE.
    QString checksums() {
        // CHECKSUM TABLE answers with one row per named table, the name first and the checksum
        // second, which is why column 1 is read below. A table added to what postings write has to
        // be added here too, or a stray write to it goes unnoticed.
        auto r =
            conn->select("CHECKSUM TABLE kulbefej, kbtet, helyfej, helytet, cikktorzs, `system`, konyvnaplo");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    }
};

// Thrown from the afterWriteStep hook to cut a posting short. It does not derive from
// std::exception, so a handler for that type lets it through, and EXPECT_THROW can tell it from a
// real database error.
struct PostingStepCrash {
    int step;
};

// Stores the documents the refused changes refer to, then posts each bad change and compares the
// tables with one checksum taken before the loop. A write that slips through therefore fails its
// own case and the later ones as well.
TEST_F(Posting, RefusalsWriteNothing) {
    addArticle({"A1", 10, 100});
    const QString stored = posted(receipt({line("A1", 2, 10)}));
    const QString closed = posted(correction("201", {line("A1", 1, 10)}));
    // The correction is closed directly in its head row, after it was posted normally, so that the
    // later modification finds a stored but closed document.
    conn->exec("UPDATE helyfej SET LEZARVA = 'L' WHERE KOD = ?", {closed});
    const QString reversed = posted(receipt({line("A1", 1, 10)}));
    // This reversal is posted once here and succeeds. The same change stands again as the last
    // case, where it must be refused because the receipt already has its reversal.
    auto storno = receipt({line("A1", -1, 10)});
    storno.head.insert("STORNO", reversed);
    posted(storno);
    conn->exec("UPDATE `system` SET OSTERMKOD = '00006'");

    // The change is taken by value, so the lambda edits a copy and returns it. An invalid QDate()
    // serves as the missing date.
    auto withDate = [](stock::DocumentChange c, const QDate& d) {
        c.head.insert("DATUM", d);
        return c;
    };
    auto withKind = [](stock::DocumentChange c, const QVariant& kind) {
        c.head.insert("AVKOD", kind);
        return c;
    };
    auto producer = receipt({line("A1", 1, 10), line("", 2, 10)});
    producer.producerYear = "2019";
    struct Case {
        const char* name;
        stock::DocumentChange change;
        const char* message;
    } cases[] = {
        {"new document in a closed month", withDate(receipt({line("A1", 1, 10)}), QDate(2019, 5, 31)),
         "lezárt hónapra"},
        {"new document without a date", withDate(receipt({line("A1", 1, 10)}), QDate()), "nincs dátuma"},
        {"modification moved into a closed month",
         withDate(modify(receipt({line("A1", 1, 10)}), stored), QDate(2019, 4, 2)), "lezárt hónapra"},
        {"closed correction", modify(correction("201", {line("A1", 2, 10)}), closed),
         "A helyesbitő bizonylat lezárt,nem módosítható. "},
        {"unknown document", modify(receipt({}), "19-00099"), "nem található"},
        {"correction without a kind", withKind(correction("", {line("A1", 1, 10)}), QVariant()), "jogcíme"},
        {"correction of an unknown kind", correction("999", {line("A1", 1, 10)}),
         "Nincs ilyen mozgásnem: 999"},
        {"a line without article code (nor producer number drawn)", producer, "2. sorának nincs anyagkódja"},
        {"a receipt reversed twice", storno, "már sztornózták"},
    };
    // Taken only now because the postings and updates above write to these same tables.
    const QString before = checksums();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = post(c.change);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << r.error.toStdString();
        EXPECT_TRUE(r.numbers.isEmpty());
        EXPECT_EQ(checksums(), before);
    }
}

// Four lines meet four rules: "a1 " matches A1 despite case and trailing space, "A" and "B7" match
// no article and are reported, and A12 with quantity 0 is dropped without a report. Only the first
// moves stock, from 10 to 12.
TEST_F(Posting, LinesOfMissingArticlesAreSkippedAndNamedStoredHeadFieldsFollow) {
    addArticle({"A1", 10, 100});
    addArticle({"A12", 10, 100});
    auto c = receipt({line("a1 ", 2, 10), line("A", 5, 10), line("B7", 1, 10), line("A12", 0, 10)});
    c.head.insert("BIZSZAM", QString(40, 'x')); // wider than its column
    c.producerYear = "2019";
    conn->exec("UPDATE `system` SET OSTERMKOD = '00006'");
    const auto r = post(c);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.producerNumbers, QStringList{"2019-00007"});
    EXPECT_EQ(text("SELECT OSTERMKOD FROM `system`"), "00007");
    // Whole keys: "a1 " is A1, "A" is no article (and not A1 or A12).
    ASSERT_EQ(r.skipped.size(), 2u);
    EXPECT_EQ(r.skipped[0].cikkszam, "A");
    EXPECT_EQ(r.skipped[1].cikkszam, "B7");
    // The text for the user gives the document number, then the code and name from the line, as
    // there is no article to take a name from.
    EXPECT_TRUE(r.skippedText().contains("19-00001  B7 Anyag B7"));
    EXPECT_EQ(article("A1", "OKESZLET"), 12);
    EXPECT_EQ(article("A12", "OKESZLET"), 10);
    EXPECT_EQ(num("SELECT COUNT(*) FROM kbtet"), 1); // neither skipped nor zero lines are stored
    EXPECT_EQ(text("SELECT CONCAT(KOD, '/', AVKOD, '/', DATUM) FROM kbtet"), "19-00001/00001/2019-06-14");
    // The 40 characters given are cut to the 30 the column holds; the posting is not refused for
    // it.
    EXPECT_EQ(text("SELECT BIZSZAM FROM kulbefej").size(), 30);
    EXPECT_EQ(text("SELECT DCSEKKSZAM FROM kulbefej"), "2019-00007");

    // A modification changes the head fields given, keeps the others and the number.
    auto m = modify(receipt({line("A1", 3, 10)}), "19-00001");
    // The head is replaced whole, so it carries no date, kind or producer number. A new document
    // without a date is refused, but a modification takes the missing fields from the stored head,
    // as the checks below show.
    m.head = {{"BIZSZAM", "SZ-2"}, {"UTTORES", "10"}};
    ASSERT_TRUE(post(m).ok);
    EXPECT_EQ(text("SELECT CONCAT(BIZSZAM, '/', UTTORES, '/', AVKOD, '/', DCSEKKSZAM) FROM kulbefej"),
              "SZ-2/10/00001/2019-00007");
    // The old line is taken back before the new one counts: 12 - 2 + 3 = 13. Adding without taking
    // back would give 15.
    EXPECT_EQ(article("A1", "OKESZLET"), 13);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(DATUM) FROM kbtet"), "2019-06-14");
}

TEST_F(Posting, LinesLeftUnderAFreeNumberAreRemoved) {
    addArticle({"A1", 10, 100});
    conn->exec("INSERT INTO helyfej (KOD) VALUES ('19-00012')");
    // The highest head is 19-00012, so the next number is 19-00013, and this line without a head
    // already lies under it. Were it kept, the new document would hold 4 + 1 = 5 pieces instead of
    // 1.
    conn->exec("INSERT INTO helytet (KOD, CIKKSZAM, KESZLET) VALUES ('19-00013', 'A1', 4)");
    EXPECT_EQ(posted(correction("101", {line("A1", 1, 10)})), "19-00013");
    EXPECT_EQ(num("SELECT SUM(KESZLET) FROM helytet WHERE KOD = '19-00013'"), 1);
    EXPECT_EQ(article("A1", "OKESZLET"), 11);
}

// Two ways to fail: a statement the database rejects, which the posting itself takes back and
// reports, and a cut by an exception at a step, which repairUnfinishedPostings has to settle
// afterwards.
TEST_F(Posting, AFailedWriteIsTakenBackAndACutPostingCompleted) {
    addArticle({"A1", 10, 100});
    const QString k = posted(receipt({line("A1", 5, 10)}));
    // The line table loses a column after the head is written: the lines' statement fails.
    stock::PostingService::afterWriteStep() = [&](int step) {
        // Dropping the column at step 2 lets the head go in first, so there is already something
        // to take back when the insert of the lines fails.
        if (step == 2) conn->exec("ALTER TABLE kbtet DROP COLUMN MEGYSEG");
    };
    const auto failed = post(receipt({line("A1", 1, 10)}));
    // The hook is reached through a static function and outlives this posting. Left set, it would
    // run again in the next one.
    stock::PostingService::afterWriteStep() = nullptr;
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains("semmi sem változott")) << failed.error.toStdString();
    conn->exec("ALTER TABLE kbtet ADD COLUMN MEGYSEG VARCHAR(5) NULL AFTER DATUM");
    conn->invalidateColumns();
    // Only the first receipt's head is left, the stock is still 10 + 5 = 15, and the empty
    // konyvnaplo shows that nothing is waiting for repair.
    EXPECT_EQ(num("SELECT COUNT(*) FROM kulbefej"), 1);
    EXPECT_EQ(article("A1", "OKESZLET"), 15);
    EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);

    // A posting cut after each of its steps is wholly old, or (after its last step) wholly new.
    for (int cut = 1; cut <= 6; ++cut) {
        SCOPED_TRACE(cut);
        const QString articleBefore = conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1).toString();
        stock::PostingService::afterWriteStep() = [cut](int step) {
            if (step == cut) throw PostingStepCrash{step};
        };
        EXPECT_THROW(post(modify(receipt({line("A1", 7, 10), line("A1", 1, 20)}), k)), PostingStepCrash);
        stock::PostingService::afterWriteStep() = nullptr;
        // Returns one text for each posting it took back; konyvnaplo must be empty afterwards
        // whichever way the posting ended.
        const QStringList repaired = stock::repairUnfinishedPostings(*conn);
        EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);
        if (cut < 6) {
            ASSERT_EQ(repaired.size(), 1);
            EXPECT_TRUE(repaired[0].contains("Bevételezés 19-00001 (módosítás): visszavonva"))
                << repaired[0].toStdString();
            EXPECT_EQ(text("SELECT GROUP_CONCAT(KESZLET) FROM kbtet"), "5");
            // The checksum covers whole article rows, so prices and other fields must return to
            // their old values as well as the stock.
            EXPECT_EQ(conn->select("CHECKSUM TABLE cikktorzs")->value(0, 1).toString(), articleBefore);
        } else {
            // After step 6 the posting counts as complete although post() never returned, so the
            // repair has nothing to do. Stock is 15 - 5 + 7 + 1 = 18, and the last purchase price
            // is 20, that of the second line.
            EXPECT_TRUE(repaired.isEmpty());
            EXPECT_EQ(num("SELECT SUM(KESZLET) FROM kbtet"), 8);
            EXPECT_EQ(article("A1", "OKESZLET"), 18);
            EXPECT_EQ(article("A1", "UTBESZAR"), 20);
        }
    }
}

// Posts up to 120 random receipts, corrections, modifications and reversals, then compares each
// article's stock with the sum of its documents, first as the postings left it and then as
// regenerateStock computes it anew.
TEST_F(Posting, RandomDocumentsLeaveTheStockTheDocumentsSay) {
    const QStringList codes = {"A1", "A2", "A3", "A10", "B1"};
    for (const QString& c : codes)
        addArticle({c, 20, 2000});
    // The 20 pieces each article starts with come from no document, so they are recorded as
    // opening stock too.
    conn->exec("INSERT INTO lastrk (CIKKSZAM, KESZLET) SELECT KOD, OKESZLET FROM cikktorzs");
    // A fixed seed repeats the same sequence on the same toolchain, so a failure can be reproduced
    // from the step number in the trace.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // Gives one to four lines. Quantities run from -1.25 to 8.75 in quarters, so negative and zero
    // lines occur, and prices from 10 to about 52.7 with fractions that do not end. Quarters are
    // exact in binary; the prices are not.
    auto lines = [&] {
        std::vector<stock::Values> out;
        for (int i = pick(4); i >= 0; --i)
            out.push_back(line(codes[pick(codes.size())], (pick(41) - 5) / 4.0, 10 + pick(300) / 7.0));
        return out;
    };
    QStringList receipts, corrections;
    const char* kinds[] = {"101", "201", "301", "125"};
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        const int what = pick(6);
        stock::PostResult r;
        // Until a receipt exists any choice becomes a receipt, and until a correction exists any
        // choice but 0 becomes a correction. This keeps pick() from being called with 0, whose
        // range would be invalid.
        if (what == 0 || receipts.isEmpty()) {
            r = post(receipt(lines()));
            if (r.ok) receipts << r.numbers[0];
        } else if (what == 1 || corrections.isEmpty()) {
            r = post(correction(kinds[pick(4)], lines(), pick(3) ? "00001" : "00002"));
            if (r.ok) corrections << r.numbers[0];
        } else if (what == 2) {
            r = post(modify(receipt(lines()), receipts[pick(receipts.size())]));
        } else if (what == 3) {
            r = post(modify(correction(kinds[pick(4)], lines(), pick(2) ? "00001" : "00002"),
                            corrections[pick(corrections.size())]));
        } else if (what == 4) {
            // A reversing receipt: the lines of a stored one, negated.
            const QString k = receipts[pick(receipts.size())];
            auto rows =
                conn->select("SELECT CIKKSZAM, KESZLET, EGYSEGAR FROM kbtet WHERE KOD = ? ORDER BY id", {k});
            std::vector<stock::Values> neg;
            for (size_t i = 0; i < rows->rowCount(); ++i)
                neg.push_back(line(rows->value(i, 0).toString(), -rows->value(i, 1).toDouble(),
                                   rows->value(i, 2).toDouble()));
            auto s = receipt(neg);
            s.head.insert("STORNO", k);
            r = post(s);
            // The reversal joins the list, so later steps may modify it or reverse it in turn.
            if (r.ok) receipts << r.numbers[0];
        } else {
            continue; // a cancelled editor posts nothing
        }
        // The one refusal allowed is that of a document already reversed, which the random choice
        // cannot avoid. Any other error ends the test.
        ASSERT_TRUE(r.ok || r.error.contains("sztornózták")) << r.error.toStdString();
    }
    // Main-store stock differs where corrections named another store; over all stores it is the sum.
    for (const QString& c : codes)
        EXPECT_NEAR(article(c, "OKESZLET"), documentStock(c), 1e-6) << c.toStdString();
    // Overwriting both stock fields with -1 makes sure that regeneration computes them and does
    // not just leave the correct values of the postings standing.
    conn->exec("UPDATE cikktorzs SET KESZLET = -1, OKESZLET = -1");
    const auto regen = stock::regenerateStock(*conn);
    EXPECT_EQ(regen.articles, 5);
    for (const QString& c : codes) {
        EXPECT_NEAR(article(c, "OKESZLET"), documentStock(c), 1e-6) << c.toStdString();
        // Regeneration puts the sum over the stores into KESZLET as well, so here both fields are
        // compared with the same figure, unlike after the postings.
        EXPECT_NEAR(article(c, "KESZLET"), documentStock(c), 1e-6) << c.toStdString();
    }
}

// Rewrites of stored rows end as the writes say, whatever columns keep their
// value: a change of case alone is a change, and a row written twice ends
// as the later write sets it back. A posting cut after its first statement
// takes every row back whole.
TEST_F(Posting, RewrittenRowsEndAsWrittenAndACutOneComesBackWhole) {
    // One row for each kind of rewrite: the first gets a name changed only in case, the second is
    // written twice, and the third is written with the values it already has, a NULL among them.
    conn->exec("INSERT INTO etlaptet (DATUM, ETKNAPSZAK, MUNKASZAM, NEV, KESZLET, BIZSZAM) VALUES "
               "('2019-06-14', '3 Ebéd', '101', 'gulyásleves', 10, '19-00001'), "
               "('2019-06-14', '3 Ebéd', '101', 'Rakott krumpli', 20, '19-00002'), "
               "('2019-06-14', '3 Ebéd', '101', 'Almás pite', 30, NULL)");
    // Renders each row as text in id order, with NULL spelled out so that it cannot pass for an
    // empty string.
    auto stored = [&] {
        auto r = conn->select("SELECT id, NEV, KESZLET, BIZSZAM, MUNKASZAM FROM etlaptet ORDER BY id");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r->value(i, 1).toString())
                       .arg(r->value(i, 2).toDouble())
                       .arg(r->value(i, 3).isNull() ? QStringLiteral("NULL") : r->value(i, 3).toString(),
                            r->value(i, 4).toString());
        return out;
    };
    QList<qint64> ids;
    auto r = conn->select("SELECT id FROM etlaptet ORDER BY id");
    for (size_t i = 0; i < r->rowCount(); ++i)
        ids << r->value(i, 0).toLongLong();
    const QStringList before = stored();
    stock::ExtraWrites menu;
    menu.what = "Étlap kiírása";
    menu.tables = {"etlaptet"};
    // Runs inside the posting and collects the row changes. post() gets an empty document list
    // below, so these are the only writes and the numbers passed in are not needed.
    menu.build = [&](const QStringList&, stock::RowWrites& rows) {
        // NEV differs from the stored name only in its first letter. A comparison that ignores
        // case would take it for unchanged and leave the old spelling.
        rows.update("etlaptet", ids[0],
                    {{"NEV", "Gulyásleves"}, {"KESZLET", 10}, {"BIZSZAM", "19-00001"}, {"MUNKASZAM", "102"}});
        rows.update(
            "etlaptet", ids[1],
            {{"NEV", "Rakott krumpli"}, {"KESZLET", 25}, {"BIZSZAM", QVariant()}, {"MUNKASZAM", "101"}});
        // Puts back the stored 20 and 19-00002 after the write above set 25 and NULL. If columns
        // equal to the stored row were simply left out, the earlier values would win and the row
        // would end as 25 and NULL.
        rows.update(
            "etlaptet", ids[1],
            {{"NEV", "Rakott krumpli"}, {"KESZLET", 20}, {"BIZSZAM", "19-00002"}, {"MUNKASZAM", "101"}});
        rows.update("etlaptet", ids[2],
                    {{"NEV", "Almás pite"}, {"KESZLET", 30}, {"BIZSZAM", QVariant()}, {"MUNKASZAM", "101"}});
        return QString();
    };
    // The cut pass comes first because it must end in the original rows, from which the whole pass
    // then starts with the same changes.
    for (bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "whole");
        if (cut)
            stock::PostingService::afterWriteStep() = [](int step) {
                if (step == 1) throw PostingStepCrash{step};
            };
        if (cut) {
            EXPECT_THROW(stock::PostingService(*conn).post({}, menu), PostingStepCrash);
            stock::PostingService::afterWriteStep() = nullptr;
            stock::repairUnfinishedPostings(*conn);
            EXPECT_EQ(stored(), before);
        } else {
            EXPECT_TRUE(stock::PostingService(*conn).post({}, menu).ok);
            EXPECT_EQ(stored(), QStringList({"Gulyásleves|10|19-00001|102", "Rakott krumpli|20|19-00002|101",
                                             "Almás pite|30|NULL|101"}));
        }
    }
}

} // namespace
