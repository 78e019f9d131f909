// The per-article collections against direct sums, and the purchase totals workbook.
#include "lists/stock/collections.h"
#include "lists/stock/rakkeszletlist_gyujtes_excel.h"
#include "stock_listsfixture.h"
#include "platform/sheet/workbook.h"
#include "support/scripted_modal.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using stocklisttest::StockListsTest;

namespace {

// The two figures that a collection leaves on an article: MKESZLET as the quantity and MERTEK as
// the value.
struct Scratch {
    double quantity, value;
};

} // namespace

// Reads back the work columns of cikktorzs, which is where the collections put their sums. The
// columns are shared by all kinds of collection, so a figure belongs to whichever ran last.
class StockCollectionsTest : public StockListsTest {
  protected:
    Scratch scratch(const QString& kod) {
        auto r = conn->select("SELECT MKESZLET, MERTEK FROM cikktorzs WHERE KOD = ?", {kod});
        return {r->value(0, 0).toDouble(), r->value(0, 1).toDouble()};
    }
    // Absolute values, so that a positive and a negative leftover cannot cancel out and look like
    // an empty column.
    double scratchTotal() { return num("SELECT SUM(ABS(MKESZLET)) + SUM(ABS(MERTEK)) FROM cikktorzs"); }
};

TEST_F(StockCollectionsTest, PeriodSupplierAndPriceLimit) {
    using lists::Collection;
    const QDate june1(2019, 6, 1), june30(2019, 6, 30), july1(2019, 7, 1);
    // The quantity and value are those of article A011 alone; the sum over all articles is checked
    // separately in the loop. The receipt of 1 July is 1 unit worth 50, the difference between the
    // first two cases.
    struct Case {
        const char* name;
        Collection kind;
        QDate to;
        QString supplier;
        double quantity, value; // of A011
    } cases[] = {
        // The receipt of the end day counts, the next day's does not.
        {"purchases to the 30th", Collection::Purchases, june30, "", 2, 200},
        {"purchases to the 1st of July", Collection::Purchases, july1, "", 3, 250},
        // The head's supplier (00001) against the line's own (00002).
        {"head supplier 00001", Collection::Purchases, july1, "00001", 2, 200},
        {"head supplier 00002", Collection::Purchases, july1, "00002", 1, 50},
        {"line supplier 00001", Collection::PurchasesByLines, july1, "00001", 0, 0},
        {"line supplier 00002", Collection::PurchasesByLines, july1, "00002", 3, 250},
        // Usage: every line of the code, "a011 " included.
        {"usage", Collection::Usage, june30, "", 9, 120},
        {"usage by lines", Collection::UsageByLines, june30, "", 9, 120},
    };
    // Nothing is cleared between the cases, so each collection has to replace the figures of the
    // one before. "line supplier 00001" expects 0 right after a case that left 1 and 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const lists::CollectionResult r = lists::collect(*conn, c.kind, june1, c.to, c.supplier);
        EXPECT_DOUBLE_EQ(scratch("A011").quantity, c.quantity);
        EXPECT_DOUBLE_EQ(scratch("A011").value, c.value);
        // The article master's sums equal the lines' sums of the same period.
        const bool usage = c.kind == Collection::Usage || c.kind == Collection::UsageByLines;
        // The direct sum knows no supplier, so it can be compared only where the collection was
        // not limited to one.
        if (c.supplier.isEmpty()) {
            // Usage is summed from mktet and purchases from kbtet. The price limit of 1000000
            // applies to the usage by lines alone; for the others 1e99 stands in its place and
            // shuts nothing out.
            const double direct = num(
                QStringLiteral("SELECT SUM(KESZLET * EGYSEGAR) FROM %1 WHERE DATUM BETWEEN ? AND ? "
                               "AND EGYSEGAR < %2")
                    .arg(usage ? "mktet" : "kbtet", c.kind == Collection::UsageByLines ? "1000000" : "1e99"),
                {june1, c.to});
            // A tolerance is needed because the two totals add the same amounts in a different
            // order and grouping.
            EXPECT_NEAR(num("SELECT SUM(MERTEK) FROM cikktorzs"), direct, 1e-6);
        }
        if (c.kind == Collection::UsageByLines) {
            // 1,000,000 is left out and named; 999,999.99 is collected.
            EXPECT_EQ(scratch("A012").quantity, 0);
            // The limit is strict: a price of 999,999.99 still counts, while one of exactly
            // 1,000,000 does not.
            EXPECT_DOUBLE_EQ(scratch("B001").value, 999999.99);
            ASSERT_EQ(r.skipped.size(), 1);
            // The skipped line is named by voucher number, article name and date, so it can be
            // found again.
            EXPECT_EQ(r.skipped.front(), "19-00012 Marhahús 2019.06.12.");
        } else if (c.kind == Collection::Usage) {
            // The plain usage has no limit: the same line of A012 is collected in full and nothing
            // is reported.
            EXPECT_DOUBLE_EQ(scratch("A012").value, 1000000);
            EXPECT_TRUE(r.skipped.isEmpty());
        }
    }
    EXPECT_TRUE(lists::keepsFigures(Collection::Purchases));
    EXPECT_FALSE(lists::keepsFigures(Collection::PurchasesByLines));
    lists::clearCollection(*conn);
    // Clearing empties both columns for every article, not just for those collected last.
    EXPECT_EQ(scratchTotal(), 0);
}

TEST_F(StockCollectionsTest, AFailedCollectionLeavesTheEarlierFigures) {
    lists::collect(*conn, lists::Collection::Purchases, QDate(2019, 6, 1), QDate(2019, 6, 30));
    // Renaming the price column makes reading the usage fail. The purchases come from kbtet, so
    // the figures collected above are not touched by the change.
    conn->exec("ALTER TABLE mktet CHANGE EGYSEGAR EGYSEGAR_X DOUBLE");
    EXPECT_THROW(lists::collect(*conn, lists::Collection::Usage, QDate(2019, 6, 1), QDate(2019, 6, 30)),
                 db::DbError);
    // Nothing was written: the purchases' figures stand, no partial usage sum.
    EXPECT_DOUBLE_EQ(scratch("A011").value, 200);
}

TEST_F(StockCollectionsTest, PurchaseTotalsWorkbook) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The workbook goes to a folder relative to the current one, so the test moves into a
    // temporary folder to keep its files out of the working tree.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // The destructor moves back even when an ASSERT leaves the test early. It is declared after
    // the temporary folder and so runs before that folder is deleted.
    struct Restore {
        QString path;
        ~Restore() { QDir::setCurrent(path); }
    } restore{cwd};

    // 1,500 articles with a purchase: every one reaches the workbook.
    conn->exec("DELETE FROM cikktorzs");
    QStringList values;
    // The number is padded to five digits, giving K00001 to K01500, so the text order of the codes
    // is also their numeric order. Article i has quantity i and value 10 x i, which makes every
    // unit price 10.
    for (int i = 1; i <= 1500; ++i)
        values << QStringLiteral("('K%1', 'Anyag %1', 'kg', '27', %2, %3)")
                      .arg(i, 5, 10, QLatin1Char('0'))
                      .arg(i)
                      .arg(i * 10);
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, MKESZLET, MERTEK) VALUES " + values.join(','));
    // The captions travel as the first row of the data, which is why 1,501 rows are expected for
    // 1,500 articles.
    std::vector<lists::SheetRow> rows{lists::textRow(lists::purchaseTotalsCaptions())};
    for (lists::SheetRow& r : lists::purchaseTotalsRows(*conn))
        rows.push_back(r);
    ASSERT_EQ(rows.size(), 1501u);
    // The name is given with .xls, but the file is written as .xlsx, and the result reports the
    // path really used.
    const lists::WorkbookResult w = lists::writePurchaseTotals(rows, "beszerzesek_osszesitve.xls");
    ASSERT_TRUE(w.ok) << w.message.toStdString();
    EXPECT_EQ(w.path, "excelbe/beszerzesek_osszesitve.xlsx");
    sheet::Workbook book(w.path);
    EXPECT_EQ(book.text(1, 1), "Cikkszám");
    EXPECT_EQ(book.text(1, 8), "Bruttó érték");
    // Codes, names and units are text; prices, quantities, values and VAT numbers.
    const QStringList first = {"K00001", "Anyag 00001", "10", "1", "kg", "10", "27", "12.7"};
    const QStringList last = {"K01500", "Anyag 01500", "10", "1500", "kg", "15000", "27", "19050"};
    const char* formats[] = {"General", "General",  "#,##0.00", "0.000",
                             "General", "#,##0.00", "0",        "#,##0.00"};
    double valueSum = 0;
    // The arrays count from 0 and the sheet from 1. Row 1 holds the captions, so the first article
    // is in row 2 and the last in row 1501.
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(book.text(2, c + 1), first[c]);
        EXPECT_EQ(book.text(1501, c + 1), last[c]);
        // A format beginning with G, for "General", marks a text column; the other formats belong
        // to numbers.
        EXPECT_EQ(book.cellType(1501, c + 1),
                  formats[c][0] != 'G' ? sheet::CellType::Number : sheet::CellType::Text);
        EXPECT_EQ(book.numberFormat(1501, c + 1), QString::fromLatin1(formats[c]));
    }
    // Column 6 is the value. Adding up each row also shows that no cell between the first and the
    // last article is empty or text.
    for (int r = 2; r <= 1501; ++r)
        valueSum += *book.number(r, 6);
    // 10 x (1 + 2 + ... + 1500) = 11,257,500. The factor 10.0 keeps the product in floating point.
    EXPECT_DOUBLE_EQ(valueSum, 10.0 * 1500 * 1501 / 2); // the value column sums
    EXPECT_EQ(book.text(1502, 1), "");

    // A name with folders is refused; nothing is written.
    for (const char* bad : {"../x.xlsx", "/tmp/x.xlsx", "sub\\x.xlsx", ""}) {
        SCOPED_TRACE(bad);
        const lists::WorkbookResult r = lists::writePurchaseTotals(rows, bad);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.message.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists("x.xlsx"));

    // Through the form: the message names the failure, and success says so.
    ScriptedModal modal;
    Trakkeszletlist_gyujtes_excel form;
    // The order of the buttons matters: the first two must have filled the grid before the third
    // can write it out.
    form.Button1Click();
    form.Button2Click();
    EXPECT_GE(form.StringGrid1->rowCount(), 1501);
    form.ed_excelnev->setText("beszerzesek_osszesitve.xlsx");
    form.kell_nezni->setChecked(false);
    form.Button3Click();
    EXPECT_TRUE(modal.saw("Az excel tábla elkészült"));
    // A path with a drive is refused through the form too, with a message that only a file name
    // may be given.
    form.ed_excelnev->setText("c:/x.xlsx");
    form.Button3Click();
    EXPECT_TRUE(modal.saw("csak fájlnév lehet"));
    // An excelbe that cannot be written: the message names the path; nothing is reported as done.
    QFile::remove(w.path);
    QFile::setPermissions("excelbe", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const lists::WorkbookResult ro = lists::writePurchaseTotals(rows, "beszerzesek_osszesitve.xlsx");
    // The rights are given back at once, before any check, because the folder has to be deleted
    // further down.
    QFile::setPermissions("excelbe",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Made absolute while the temporary folder is still the current one; both failure messages are
    // searched for this path.
    const QString expected = QFileInfo("excelbe/beszerzesek_osszesitve.xlsx").absoluteFilePath();
    if (!QFileInfo::exists(w.path)) { // a user without rights over read-only folders
        EXPECT_FALSE(ro.ok);
        EXPECT_TRUE(ro.message.contains(expected));
    }
    // A file where the folder should be fails for every user.
    ASSERT_TRUE(QDir("excelbe").removeRecursively());
    // An ordinary file takes the folder's name. Opening it for writing creates it, and closing it
    // leaves it in place, so no workbook can be put under that path.
    QFile blocker("excelbe");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const lists::WorkbookResult blocked = lists::writePurchaseTotals(rows, "beszerzesek_osszesitve.xlsx");
    EXPECT_FALSE(blocked.ok);
    EXPECT_TRUE(blocked.message.contains(expected)) << blocked.message.toStdString();
}
