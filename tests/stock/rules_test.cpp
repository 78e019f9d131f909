// The stock rules of receipts and corrections as the posting applies them:
// one table of document sequences and the article columns they leave.
#include "stockfixture.h"

#include <functional>

using namespace stocktest;

namespace {

// One column of cikktorzs and the value it must hold once the steps are done. article() puts the
// name into the SQL text, so it has to be an existing column.
struct Expect {
    const char* column;
    double value;
};

// Besides the columns listed in expect, the loop below checks OKESZLET in every case against the
// stored document lines.
struct RuleCase {
    const char* name;
    Article start;
    std::function<void(StockTest&)> steps;
    std::vector<Expect> expect;
};

class Rules : public StockTest {
  public:
    using StockTest::correction;
    using StockTest::line;
    using StockTest::modify;
    using StockTest::posted;
    using StockTest::receipt;
};

// The first case shows the arithmetic of a receipt: 10 pieces worth 500 plus 10 at 100 give 1500 /
// 20 = 75 as the average, while the former last price 40 and highest price 60 move to EUTBESZAR
// and EMAXBESZAR.
TEST_F(Rules, TableOfDocumentsAndTheStockTheyLeave) {
    const QString A = QStringLiteral("00000000001");
    // The start values follow the field order of Article: code, stock and value over all stores,
    // the same for the main store (-1 copies them), last price, highest price.
    const std::vector<RuleCase> cases = {
        {"receipt into stock: average of old and new value",
         {A, 10, 500, -1, -1, 40, 60},
         [&](StockTest&) { posted(receipt({line(A, 10, 100)})); },
         {{"KESZLET", 20},
          {"OKESZLET", 20},
          {"ERTEK", 1500},
          {"OERTEK", 1500},
          {"EGYSEGAR", 75},
          {"BESZAR", 75},
          {"UTBESZAR", 100},
          {"EUTBESZAR", 40},
          {"MAXBESZAR", 100},
          {"EMAXBESZAR", 60}}},
        {"cheaper receipt keeps the highest price",
         {A, 10, 500, -1, -1, 40, 60},
         [&](StockTest&) { posted(receipt({line(A, 10, 30)})); },
         {{"OKESZLET", 20}, {"OERTEK", 800}, {"UTBESZAR", 30}, {"MAXBESZAR", 60}, {"EMAXBESZAR", 60}}},
        {"two lines of one article: the second sees the first",
         {A, 0, 0},
         [&](StockTest&) {
             // 2 * 100 + 2 * 200 = 600 over 4 pieces gives 150. EUTBESZAR is 100, not the starting
             // 0, because the first line had already set the last price when the second was
             // applied.
             posted(receipt({line(A, 2, 100), line(A, 2, 200)}));
         },
         {{"OKESZLET", 4},
          {"EGYSEGAR", 150},
          {"UTBESZAR", 200},
          {"EUTBESZAR", 100},
          {"MAXBESZAR", 200},
          {"EMAXBESZAR", 100}}},
        {"reversing receipt empties the stock: average price 0",
         {A, 0, 0},
         [&](StockTest&) {
             // A negative quantity in a new receipt takes back 10 * 50 = 500, and the average
             // falls to 0. This differs from emptying by a modification, where the average is
             // kept.
             posted(receipt({line(A, 10, 50)}));
             posted(receipt({line(A, -10, 50)}));
         },
         {{"KESZLET", 0}, {"OKESZLET", 0}, {"OERTEK", 0}, {"EGYSEGAR", 0}}},
        {"modification 5 -> 8: +3 in the end, the last price is the new line's",
         {A, 10, 1000, -1, -1, 90, 90},
         [&](StockTest&) {
             // The value goes 1000 + 500 = 1500, back to 1000 as the old line is undone, then 1000
             // + 8 * 110 = 1880 for 18 pieces.
             const QString k = posted(receipt({line(A, 5, 100)}));
             posted(modify(receipt({line(A, 8, 110)}), k));
         },
         {{"KESZLET", 18}, {"OKESZLET", 18}, {"OERTEK", 1880}, {"UTBESZAR", 110}, {"MAXBESZAR", 110}}},
        {"modification undoes one step of the purchase prices",
         {A, 0, 0, -1, -1, 0, 0},
         [&](StockTest&) {
             // The second receipt moves 100 into EUTBESZAR and sets 150 as the last price; undoing
             // it brings 100 back from there, and EUTBESZAR itself stays at 100.
             posted(receipt({line(A, 1, 100)}));
             const QString k = posted(receipt({line(A, 1, 150)}));
             posted(modify(receipt({}), k)); // the second receipt emptied: its line undone
         },
         {{"OKESZLET", 1}, {"OERTEK", 100}, {"UTBESZAR", 100}, {"EUTBESZAR", 100}, {"MAXBESZAR", 100}}},
        {"emptied by a modification: the average price stays",
         {A, 0, 0},
         [&](StockTest&) {
             // 4 * 25 = 100 is booked and undone, so stock and value return to 0 but EGYSEGAR
             // keeps 25.
             const QString k = posted(receipt({line(A, 4, 25)}));
             posted(modify(receipt({}), k));
         },
         {{"OKESZLET", 0}, {"OERTEK", 0}, {"EGYSEGAR", 25}}},
        {"kind 101 raises: 5 at 20",
         {A, 10, 100},
         [&](StockTest&) { posted(correction("101", {line(A, 5, 20)})); },
         {{"KESZLET", 15}, {"OKESZLET", 15}, {"ERTEK", 200}, {"OERTEK", 200}}},
        {"kind 201 lowers: 3 at 10",
         {A, 10, 100},
         [&](StockTest&) { posted(correction("201", {line(A, 3, 10)})); },
         {{"KESZLET", 7}, {"OKESZLET", 7}, {"ERTEK", 70}, {"OERTEK", 70}, {"EGYSEGAR", 10}}},
        {"kind 301 lowers",
         {A, 10, 100},
         [&](StockTest&) { posted(correction("301", {line(A, 2, 10)})); },
         {{"OKESZLET", 8}}},
        {"negative quantity of kind 101 lowers (the signed quantity counts)",
         {A, 10, 100},
         [&](StockTest&) { posted(correction("101", {line(A, -2, 10)})); },
         {{"OKESZLET", 8}, {"OERTEK", 80}}},
        {"another store: only the all-store columns move",
         {A, 10, 100},
         [&](StockTest&) { posted(correction("101", {line(A, 5, 20)}, "00002")); },
         {{"KESZLET", 10}, {"ERTEK", 100}, {"OKESZLET", 15}, {"OERTEK", 200}}},
        {"correction 201 modified from 5 to 3: 3 lower than before",
         {A, 10, 100},
         [&](StockTest&) {
             // 10 - 5 = 5, back to 10, then 10 - 3 = 7.
             const QString k = posted(correction("201", {line(A, 5, 10)}));
             posted(modify(correction("201", {line(A, 3, 10)}), k));
         },
         {{"KESZLET", 7}, {"OKESZLET", 7}}},
        {"kind changed in a modification: old lines undone by their own kind",
         {A, 10, 100},
         [&](StockTest&) {
             // 10 - 4 = 6, undone by kind 201 to 10, then raised by kind 101 to 14. Undoing by the
             // new kind would give 6 - 4 + 4 = 6.
             const QString k = posted(correction("201", {line(A, 4, 10)}));
             posted(modify(correction("101", {line(A, 4, 10)}), k));
         },
         {{"KESZLET", 14}, {"OKESZLET", 14}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a single article in the table, so the same code can serve them
        // all.
        conn->exec("DELETE FROM cikktorzs");
        addArticle(c.start);
        c.steps(*this);
        for (const Expect& e : c.expect)
            EXPECT_NEAR(article(A, e.column), e.value, 1e-9) << e.column;
        // The stock over all stores is the start plus what the stored lines say.
        EXPECT_NEAR(article(A, "OKESZLET"), c.start.okeszlet + documentStock(A), 1e-9);
        // documentStock() sums every stored line of the article, so lines left here would count in
        // the next case. The checks above are EXPECT, not ASSERT, so a failed one still lets this
        // clean-up run.
        conn->exec("DELETE FROM kbtet");
        conn->exec("DELETE FROM kulbefej");
        conn->exec("DELETE FROM helytet");
        conn->exec("DELETE FROM helyfej");
    }
}

} // namespace
