// The need by day and article: the report and the two spreadsheets.
#include "listfixture.h"
#include "lists/napikiadaslistaelokalk_naponta.h"
#include "lists/rakkeszletlist_nyersanyag_excel.h"
#include "platform/sheet/workbook.h"
#include "support/scripted_modal.h"

#include <QDir>
#include <QFile>

#include <map>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

class NeedByDay : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        conn->exec("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001', 'Zöldséges Kft.')");
        article("A1", "Liszt", 0, 200, "00001", 50);
        recipe("RA", "Aa", 10);
        recipe("RB", "Bb", 10);
        recipeLine("RA", "A1", "Liszt", 1.0);
        recipeLine("RB", "A1", "Liszt", 2.0);
        recipeLine("RB", "A2", "Cukor", 0.5, 0, 0, "dkg");
        conn->exec("INSERT INTO kbtet (CIKKSZAM, KESZLET, DATUM) VALUES ('A1', 30, '2019-05-02'), "
                   "('A1', 12.5, '2019-05-20'), ('A1', 40, '2019-05-10')");
    }
};

TEST_F(NeedByDay, OneRowPerArticleAndDayNamesItsDishes) {
    menuLine("2019.06.03", "123", "3 Ebéd ", "RA", "A", 120);
    menuLine("2019.06.03", "124", "3 Ebéd ", "RB", "B", 60);
    menuLine("2019.06.04", "123", "3 Ebéd ", "RA", "C", 0);
    menuLine("2019.06.05", "123", "3 Ebéd ", "RA", "D", 10); // past the range
    Tnapikiadaslistaelokalk_naponta list(day("2019.06.03"), day("2019.06.04"), "2019.06.03", "2019.06.04");
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "recodnev"), QStringList({"A(120),B(60)", "C(0)", "B(60)"}));
    EXPECT_EQ(named(doc, "keszlet"), QStringList({"24,00", "0,00", "3,00"}));
    EXPECT_EQ(named(doc, "cikkossz"), QStringList({"24,00", "3,00"}));
    // The stock of the article master; an article it lacks prints none.
    EXPECT_EQ(named(doc, "raktarkeszlet"), QStringList({"    50,00", ""}));
    EXPECT_TRUE(doc.allTexts().contains("2019.06.03 - 2019.06.04"));
}

TEST_F(NeedByDay, LandscapeSheetHasEveryDayOfTheRangeInItsOwnColumn) {
    const QDate from = day("2019.06.03");
    const int offsets[] = {0, 7, 14, 15, 16};
    for (int k : offsets)
        menuLine(qPrintable(from.addDays(k).toString("yyyy.MM.dd")), "123", "3 Ebéd ", "RA", "A",
                 10 * (k + 1));
    recipe("RC", "Cc", 10);
    recipeLine("RC", "A2", "Cukor", 1.0, 0, 0, "dkg");
    menuLine("2019.06.05", "123", "3 Ebéd ", "RC", "C", 10);
    // Days the menu register made are keyed by a sequence number: their
    // lines count in the columns of their own dates, beside a day editor's.
    const struct {
        const char* key;
        int offset;
        double portions;
    } registerDays[] = {{"00035", 7, 30}, {"00039", 3, 20}};
    for (const auto& r : registerDays) {
        conn->exec("INSERT INTO etlapok (KOD, DATUM) VALUES (?, ?)", {r.key, from.addDays(r.offset)});
        conn->exec("INSERT INTO etlaptet (KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET) "
                   "VALUES (?, ?, '123', '3 Ebéd ', 'RA', 'R', ?)",
                   {r.key, from.addDays(r.offset), r.portions});
    }
    const std::map<int, double> perDay = {{0, 1}, {3, 2}, {7, 8 + 3}, {14, 15}, {15, 16}, {16, 17}};
    const QDate to = from.addDays(16);
    ScriptedModal modal;
    Trakkeszletlist_nyersanyag_excel_fekvo form(from, to, "2019.06.03", "2019.06.19");
    ASSERT_TRUE(form.runCreate());
    form.BitBtn1Click();
    form.BitBtn2Click();
    form.ed_excelnev->setText("excelbe/fekvo_teszt.xls");
    const QString path = form.BitBtn3Click();
    ASSERT_EQ(path, "excelbe/fekvo_teszt.xlsx");

    sheet::Workbook book(path);
    EXPECT_EQ(book.text(3, 1), "2019.06.03 - 2019.06.19");
    // The day captions are dates, shown as typed and as the short date.
    EXPECT_EQ(*book.number(4, 2), QDate(1899, 12, 30).daysTo(from));
    EXPECT_EQ(book.numberFormat(4, 2), "yyyy.mm.dd");
    EXPECT_EQ(*book.number(4, 18), QDate(1899, 12, 30).daysTo(to));
    EXPECT_EQ(book.numberFormat(4, 18), "yyyy.mm.dd.");
    EXPECT_EQ(book.text(4, 19), "Rendelendő me:");
    EXPECT_EQ(book.text(5, 1), "A1 Liszt( kg )");
    double sum = 0;
    for (int k = 0; k < 17; ++k) {
        const QString cell = book.text(5, k + 2);
        const bool planned = perDay.count(k) > 0;
        EXPECT_EQ(cell, planned ? QString::number(perDay.at(k)) : QString()) << "day " << k;
        if (planned) {
            EXPECT_EQ(book.cellType(5, k + 2), sheet::CellType::Number) << "day " << k;
        }
        sum += cell.toDouble();
    }
    // The columns add up to the total, which values the article.
    EXPECT_EQ(sum, 1 + 2 + 11 + 15 + 16 + 17);
    EXPECT_EQ(book.text(5, 19), QString::number(sum));
    EXPECT_EQ(book.text(5, 20), "50"); // the stock
    EXPECT_EQ(book.numberFormat(5, 19), "0.000");
    EXPECT_EQ(*book.number(5, 21), 200); // the last price, money to the fillér
    EXPECT_EQ(book.numberFormat(5, 21), "#,##0.00");
    EXPECT_EQ(book.text(5, 22), "Zöldséges Kft.");
    EXPECT_EQ(*book.number(5, 23), 200 * sum);
    EXPECT_EQ(book.text(5, 24), "12,50 (2019.05.20.)");
    // The article without a master row keeps its cells empty; no receipt gives 0 and "()".
    const QStringList missing = {book.text(6, 1),  book.text(6, 4),  book.text(6, 19), book.text(6, 20),
                                 book.text(6, 21), book.text(6, 22), book.text(6, 24)};
    EXPECT_EQ(missing, QStringList({"A2 Cukor( dkg )", "1", "1", "", "", "", "0,00()"}));
    EXPECT_TRUE(modal.saw(" Az excel tábla elkészült"));
}

TEST_F(NeedByDay, PortraitSheetTotalsEachArticleAndAnOverwriteIsAsked) {
    menuLine("2019.06.03", "123", "3 Ebéd ", "RA", "A", 120);
    menuLine("2019.06.04", "124", "3 Ebéd ", "RB", "B", 60);
    ScriptedModal modal;
    Trakkeszletlist_nyersanyag_excel form(day("2019.06.03"), day("2019.06.04"), "2019.06.03", "2019.06.04");
    ASSERT_TRUE(form.runCreate());
    // Without the header row the sheet stays empty.
    form.ed_excelnev->setText("excelbe/allo_teszt.xlsx");
    ASSERT_FALSE(form.BitBtn3Click().isEmpty());
    EXPECT_EQ(sheet::Workbook("excelbe/allo_teszt.xlsx").lastRow(), 0);
    QFile::remove("excelbe/allo_teszt.xlsx");

    form.BitBtn1Click();
    form.BitBtn2Click();
    form.BitBtn2Click(); // adds nothing the second time
    ASSERT_FALSE(form.BitBtn3Click().isEmpty());
    {
        sheet::Workbook book("excelbe/allo_teszt.xlsx");
        EXPECT_EQ(book.lastRow(), 6);
        const QStringList row2 = {book.text(3, 3), book.text(3, 4), book.text(3, 5), book.text(3, 6)};
        EXPECT_EQ(row2, QStringList({"Liszt", "B(60)", "12", "kg"}));
        // The day is a date and the quantities numbers, so that they sum.
        EXPECT_EQ(*book.number(3, 1), QDate(1899, 12, 30).daysTo(QDate(2019, 6, 4)));
        EXPECT_EQ(book.numberFormat(3, 1), "yyyy.mm.dd");
        EXPECT_EQ(book.cellType(3, 5), sheet::CellType::Number);
        EXPECT_EQ(book.numberFormat(3, 5), "0.000");
        EXPECT_EQ(book.text(4, 3), "Liszt összesen: ");
        EXPECT_EQ(*book.number(4, 5), *book.number(2, 5) + *book.number(3, 5));
        EXPECT_EQ(*book.number(4, 5), 24);
        EXPECT_EQ(book.text(6, 3), "Cukor összesen: ");
        EXPECT_EQ(book.text(6, 6), "dkg");
    }

    // A refused overwrite keeps the old file; a failed save names the path.
    QFile f("excelbe/allo_teszt.xlsx");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    form.BitBtn1Click(); // the header alone
    modal.answer(QMessageBox::No);
    EXPECT_TRUE(form.BitBtn3Click().isEmpty());
    EXPECT_TRUE(modal.saw("már létezik"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    form.ed_excelnev->setText("excelbe/allo_teszt.xlsx/belso.xlsx");
    EXPECT_TRUE(form.BitBtn3Click().isEmpty());
    ASSERT_FALSE(modal.messages.empty());
    EXPECT_TRUE(
        modal.messages.back().text.startsWith("A táblázat nem menthető: excelbe/allo_teszt.xlsx/belso.xlsx"));
}

} // namespace
