// The material matrices of a day, from the planned menus and from the issue
// documents: columns, legends, totals, the scratch table and the six layouts.
#include "listfixture.h"
#include "lists/matrix/matrix_lists.h"
#include "platform/db/dberror.h"

#include <functional>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

const QDate kMatrixDay(2019, 6, 3);

// The two article codes are chosen so that one begins with the other; a lookup by prefix would mix
// their rows. Work numbers 123 and 001 have names for the legends, while other codes used below
// have none.
class Matrices : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        article("1", "Só");
        article("10", "Liszt");
        recipe("R1", "Főzelék", 10);
        recipeLine("R1", "10", "Liszt", 2.0);
        recipeLine("R1", "1", "Só", 0.1);
        conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('123', 'Óvoda'), ('001', 'Bölcsőde')");
    }
    // An issue document with its meal text in BIZSZAM.
    void meal(const QString& kod, const char* date, const QString& bizszam, const QString& wn = "123",
              double adag = 10) {
        // Unlike issue, this leaves RECEPT unset. The AVNEV text built from the document number
        // comes back in the legends, as in "Kiadás 19-00001 (20)".
        conn->exec(
            "INSERT INTO mszkifej (KOD, DATUM, ADAGSZAM, AVKOD, AVNEV, BIZSZAM) VALUES (?, ?, ?, ?, ?, ?)",
            {kod, day(date), adag, wn, "Kiadás " + kod, bizszam});
    }
    // Column 0 means the total and columns count from 1, so column 1 reads columns[0]. The result
    // is empty both for a missing row and for an empty cell; a test that has to tell them apart
    // calls find first.
    static std::optional<double> cell(const matrix::Matrix& m, const QString& article, int column) {
        const matrix::Row* r = m.find(article);
        if (!r) return std::nullopt;
        return column == 0 ? r->total : r->columns[size_t(column - 1)];
    }
};

// Each line needs 12.5 / 10 * 2.0 = 2.5 of article 10. By line that makes two columns of 2.5, by
// work number one column of 5.0, because both lines belong to 123. The 40 portions of the next day
// must not show up in either.
TEST_F(Matrices, MenuLinesFillColumnsByLineAndByWorkNumber) {
    menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Főzelék", 12.5);
    menuLine("2019.06.03", "123", "5 Vacsora", "R1", "Főzelék", 12.5);
    menuLine("2019.06.04", "123", "3 Ebéd ", "R1", "Főzelék", 40); // another day

    const matrix::Matrix lines = matrix::byMenuLine(*conn, kMatrixDay);
    EXPECT_DOUBLE_EQ(*cell(lines, "10", 1), 2.5);
    EXPECT_DOUBLE_EQ(*cell(lines, "10", 2), 2.5);
    EXPECT_DOUBLE_EQ(*cell(lines, "10", 0), 5.0);
    // An unused column is empty, not 0, and the table and the printed lists depend on that
    // difference.
    EXPECT_FALSE(cell(lines, "10", 3));
    EXPECT_EQ(lines.legend(1), "R1 Főzelék");
    // Article "1" keeps its own row beside "10".
    ASSERT_EQ(lines.rows().size(), 2u);
    EXPECT_DOUBLE_EQ(*cell(lines, "1", 0), 0.25);

    const matrix::Matrix byWn = matrix::byWorkNumber(*conn, kMatrixDay, 10);
    EXPECT_DOUBLE_EQ(*cell(byWn, "10", 1), 5.0);
    EXPECT_FALSE(cell(byWn, "10", 2));
    // The number and name are padded to 20 characters before the dishes, and 12.5 portions print
    // as 12.
    EXPECT_EQ(byWn.legend(1), QString("123 Óvoda").leftJustified(20) + " Főzelék [12], Főzelék [12],");
    EXPECT_TRUE(byWn.legend(2).isEmpty());
}

TEST_F(Matrices, QuantitiesPastTheLastColumnCountInTheTotalOnly) {
    // Seventeen work numbers, 101 to 117, with one line of 2.0 each: one more than the sixteen
    // columns of the matrix by line, so its total is 17 * 2.0 = 34 while the last column still
    // holds just its own 2.0.
    for (int i = 0; i < 17; ++i)
        menuLine("2019.06.03", QString::number(101 + i), "3 Ebéd ", "R1", "Főzelék", 10);
    const matrix::Matrix lines = matrix::byMenuLine(*conn, kMatrixDay);
    EXPECT_DOUBLE_EQ(*cell(lines, "10", 16), 2.0);
    EXPECT_DOUBLE_EQ(*cell(lines, "10", 0), 34.0);
    EXPECT_EQ(lines.legend(16), "R1 Főzelék");

    // With ten columns, 101 to 110 get one each and add up to 20; the other seven work numbers
    // bring 14 that only the total of 34 shows.
    const matrix::Matrix byWn = matrix::byWorkNumber(*conn, kMatrixDay, 10);
    double columns = 0;
    for (int k = 1; k <= 10; ++k)
        columns += cell(byWn, "10", k).value_or(0);
    EXPECT_DOUBLE_EQ(columns, 20.0);
    EXPECT_DOUBLE_EQ(*cell(byWn, "10", 0), 34.0);
    EXPECT_TRUE(byWn.legend(10).startsWith("110"));

    // The same data fits into twenty columns: the seventeenth is filled and the eighteenth stays
    // empty.
    const matrix::Matrix wide = matrix::byWorkNumber(*conn, kMatrixDay, 20);
    EXPECT_DOUBLE_EQ(*cell(wide, "10", 17), 2.0);
    EXPECT_FALSE(cell(wide, "10", 18));
}

// The upper end also covers longer codes that begin with it: 0051 is inside a range that ends at
// 005, though a plain text comparison would put it after the end. 000 and 006 stay out, so the
// total is two lines of 2.0.
TEST_F(Matrices, RangeMatrixTakesTheWorkNumbersBetweenItsEnds) {
    for (const char* wn : {"000", "001", "0051", "006"})
        menuLine("2019.06.03", wn, "3 Ebéd ", "R1", "Főzelék", 10);
    const matrix::Matrix m =
        matrix::byWorkNumber(*conn, kMatrixDay, 20, matrix::WorkNumberRange{"001", "005"});
    EXPECT_TRUE(m.legend(1).startsWith("001 Bölcsőde"));
    EXPECT_TRUE(m.legend(2).startsWith("0051"));
    EXPECT_TRUE(m.legend(3).isEmpty());
    EXPECT_DOUBLE_EQ(*cell(m, "10", 0), 4.0);
}

TEST_F(Matrices, IssueDocumentsByWorkNumberAndByMeal) {
    meal("19-00001", "2019.06.03", "3 Ebéd ", "123", 20);
    issueLine("19-00001", "10", 2, 0, "2019.06.02"); // dated apart from its head: counts with it
    issueLine("19-00001", "1", 0.5, 0);
    // Stored with 0 portions, which the legend below expects as (1).
    meal("19-00002", "2019.06.03", "6 Ebéd B ", "123", 0);
    issueLine("19-00002", "10", 3, 0);
    issueLine("19-00002", "A9", 4, 0); // issued only for lunch B
    meal("19-00003", "2019.06.03", "1 Reggeli", "001", 5);
    issueLine("19-00003", "10", 1, 0);
    meal("19-00004", "2019.06.04", "1 Reggeli", "123", 5); // another day
    issueLine("19-00004", "10", 100, 0, "2019.06.03");

    // Columns follow the documents and not the codes, so 123 comes before 001. Article 10 gets 2 +
    // 3 = 5 in the first column, 1 in the second and 6 in total.
    const matrix::Matrix issues = matrix::byIssue(*conn, kMatrixDay, 10);
    EXPECT_EQ(issues.legend(1), "123 Óvoda,Kiadás 19-00001 (20) ,Kiadás 19-00002 (1) ");
    EXPECT_EQ(issues.legend(2), "001 Bölcsőde,Kiadás 19-00003 (5) ");
    EXPECT_DOUBLE_EQ(*cell(issues, "10", 1), 5.0);
    EXPECT_DOUBLE_EQ(*cell(issues, "10", 2), 1.0);
    EXPECT_DOUBLE_EQ(*cell(issues, "10", 0), 6.0);
    EXPECT_EQ(issues.rows().front().source, "19-00001");

    // The filter text needn't equal the work number: 0019 selects 001, which then moves up to the
    // first column.
    const matrix::Matrix one = matrix::byIssue(*conn, kMatrixDay, 10, "0019");
    EXPECT_EQ(one.legend(1), "001 Bölcsőde,Kiadás 19-00003 (5) ");
    EXPECT_DOUBLE_EQ(*cell(one, "10", 0), 1.0);

    // Lunch B counts nowhere, not even in the total.
    const matrix::Matrix meals = matrix::byMeal(*conn, kMatrixDay);
    // Lunch stands in column 3 and breakfast in column 1, as the digit that opens the meal text
    // says. The 3 issued for lunch B are missing from the total, which is 2 + 1.
    EXPECT_DOUBLE_EQ(*cell(meals, "10", 3), 2.0);
    EXPECT_DOUBLE_EQ(*cell(meals, "10", 1), 1.0);
    EXPECT_DOUBLE_EQ(*cell(meals, "10", 0), 3.0);
    // The row has to be there with an empty total. It is looked up first because cell would give
    // the same empty result for a row that doesn't exist.
    ASSERT_NE(meals.find("A9"), nullptr);
    EXPECT_FALSE(cell(meals, "A9", 0));
}

// Runs the six layouts over one small day. The menu line gives 12.5 / 10 * 2.0 = 2,500 in the
// lists made from the menu, and the issue document gives 2,000 in those made from issues.
TEST_F(Matrices, TheListsWriteTheTableAndPrintTheirLayout) {
    menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Főzelék", 12.5);
    meal("19-00001", "2019.06.03", "3 Ebéd ", "123", 20);
    issueLine("19-00001", "10", 2, 0);
    struct Case {
        const char* name;
        // A function and not a finished list, because constructing a list rewrites the table they
        // share; built in advance, they would leave only the rows of the last one to compare.
        std::function<std::unique_ptr<MaterialMatrixList>()> make;
        QStringList texts;  // printed somewhere
        QString legendName; // the first legend item, when the layout has labels
        QString legendText;
    };
    const std::vector<Case> cases{
        {"line",
         [] { return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix>(kMatrixDay, "2019.06.03"); },
         {"Napi anyagkiadások elökalkuláció alapján", "[  10  ]", "[  16  ]", "Anyag megnevezése"},
         "jelmagy9",
         " 9, "},
        {"work number",
         [] { return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_msz>(kMatrixDay, "2019.06.03"); },
         {"Élelmezési anyagkiszabat", "[ 10 ]", "Utalványozta", "Átvevő", "2,500"},
         "QRMemo1",
         "1, " + QString("123 Óvoda").leftJustified(20) + " Főzelék [12],"},
        {"range",
         [] {
             // The range has to contain 123, the only work number on the menu, or Liszt wouldn't
             // be printed.
             return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_msz16>(kMatrixDay, "2019.06.03",
                                                                                 "001", "200");
         },
         {"Munkaszám tartomány: 001 - 200", "[  11 ]", "[  20 ]"},
         "",
         ""},
        {"issue",
         [] {
             return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_utok>(kMatrixDay, "2019.06.03",
                                                                                "123");
         },
         {"Munkaszám: 123", "Összesítőn feljegyezte", "Ellenőrizte"},
         "jelmagy10",
         "10, "},
        {"issue 20",
         [] { return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_utok20>(kMatrixDay); },
         {"2019.06.03.", "[  20 ]", "2,000"},
         "jelmagy1",
         "1, 123 Óvoda,Kiadás 19-00001 (20) "},
        {"meal",
         [] {
             return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_utok_etktip>(kMatrixDay,
                                                                                       "2019.06.03", "");
         },
         {"[ Reggeli]", "[Vacsora]", "Kiadta"},
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MaterialMatrixList> list = c.make();
        // Checked before the report is prepared: the constructor alone fills the table, and rows
        // left by the case before would raise the count.
        EXPECT_EQ(num("SELECT COUNT(*) FROM napikiadas_matrix"), double(list->matrix().rows().size()));
        // Every cell as the matrix holds it, the ones past its columns empty
        // whatever the run before wrote there.
        QString cells = "CIKKSZAM";
        // Puts the columns in the order the comparison needs: the article at index 0, KESZLET1 and
        // its followers from 1, and the total last.
        for (int k = 1; k <= matrix::kMaxColumns; ++k)
            cells += QString(", KESZLET%1").arg(k);
        const db::ResultPtr stored =
            conn->select("SELECT " + cells + ", KESZLET FROM napikiadas_matrix ORDER BY id");
        // An ASSERT, since the loop uses one index for both sides. Ordering by id gives the rows
        // in the order they were written, which has to be the order of the matrix.
        ASSERT_EQ(stored->rowCount(), list->matrix().rows().size());
        for (size_t i = 0; i < stored->rowCount(); ++i) {
            const matrix::Row& row = list->matrix().rows()[i];
            EXPECT_EQ(stored->value(i, 0).toString(), row.article);
            // The last round, with k equal to kMaxColumns, compares the total. Elsewhere k counts
            // from 0 and the stored value sits one further because of the article: k = 0 compares
            // columns[0] with index 1, which is KESZLET1.
            for (int k = 0; k <= matrix::kMaxColumns; ++k) {
                const std::optional<double> want =
                    k < matrix::kMaxColumns ? row.columns[size_t(k)] : row.total;
                const QVariant got = stored->value(i, k + 1);
                // An empty cell has to be stored as NULL; a 0 in its place fails here even though
                // it adds nothing to a sum.
                EXPECT_EQ(got.isNull(), !want.has_value()) << i << " " << k;
                if (want && !got.isNull()) {
                    EXPECT_DOUBLE_EQ(got.toDouble(), *want) << i << " " << k;
                }
            }
        }
        const report::Document& doc = prepared(*list);
        const QStringList all = doc.allTexts();
        for (const QString& t : c.texts)
            EXPECT_TRUE(all.contains(t)) << t.toStdString();
        if (!c.legendName.isEmpty()) {
            EXPECT_EQ(named(doc, c.legendName).value(0), c.legendText);
        }
        EXPECT_TRUE(named(doc, "cikknev").contains("Liszt"));
        EXPECT_TRUE(named(doc, "kimaradt").isEmpty()); // every work number has its column
    }
}

// Work numbers past the last column are named under the title, once each
// in the order met, with the list that prints more of them.
TEST_F(Matrices, WorkNumbersWithoutAColumnAreNamedUnderTheTitle) {
    // 22 work numbers, entered (and their issues numbered) from the highest code down.
    for (int i = 222; i > 200; --i) {
        // Document numbers rise while the codes fall: 222 gets 19-00778 and 201 gets 19-00799.
        // Lists made from the menu and lists made from issues therefore both meet 222 first, and
        // one expected order serves both.
        const QString wn = QString::number(i), doc = QString("19-00%1").arg(1000 - i);
        conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES (?, ?)", {wn, "Konyha " + wn});
        menuLine("2019.06.03", wn, "3 Ebéd ", "R1", "Főzelék", 10);
        // A second line for the same work number, so that a note written per line would name it
        // twice.
        menuLine("2019.06.03", wn, "5 Vacsora", "R1", "Főzelék", 10);
        meal(doc, "2019.06.03", "3 Ebéd ", wn);
        issueLine(doc, "10", 1, 0);
    }
    // Builds the expected note from the highest left-out code down to 201. Ten columns take 222 to
    // 213 and leave twelve names from 212 on; twenty columns take 222 to 203 and leave 202 and
    // 201.
    auto leftOut = [](int highest) {
        QStringList names;
        for (int i = highest; i > 200; --i)
            names << QString("%1 Konyha %1").arg(i);
        return "A táblázatból kimaradt munkaszámok (mennyiségük csak az Összesen oszlopban szerepel): " +
               names.join(", ") + ".";
    };
    // Added only for the two lists of ten columns; those of twenty have no wider list to point to.
    const QString wider = " A %1 lista legfeljebb 20 munkaszámot nyomtat.";
    const struct {
        const char* name;
        std::function<std::unique_ptr<MaterialMatrixList>()> make;
        QString note;
    } cases[] = {
        {"2.8.7",
         [] { return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_msz>(kMatrixDay, "2019.06.03"); },
         leftOut(212) + wider.arg("2.8.7/a")},
        {"2.8.7/a",
         [] {
             // The range lets in all 22 work numbers, so it is the number of columns that leaves
             // two of them out.
             return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_msz16>(kMatrixDay, "2019.06.03",
                                                                                 "000", "999");
         },
         leftOut(202)},
        {"4.4.3",
         [] {
             return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_utok>(kMatrixDay, "2019.06.03", "");
         },
         leftOut(212) + wider.arg("4.4.3/B")},
        {"4.4.3/B", [] { return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_utok20>(kMatrixDay); },
         leftOut(202)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MaterialMatrixList> list = c.make();
        const report::Document& doc = prepared(*list);
        // Has to stop the test when it fails, because front is called on the same result next.
        ASSERT_EQ(doc.findAll("kimaradt").size(), 1u);
        const report::PageItem& note = *doc.findAll("kimaradt").front();
        EXPECT_EQ(note.text, c.note);
        // The note with twelve names is long, and it has to be printed whole.
        EXPECT_FALSE(note.clipped);
        // Compares addresses, not texts: the item found on page 0 must be the very one found in
        // the whole document.
        EXPECT_EQ(doc.find(0, "kimaradt"), &note); // on the first page, under the titles
        EXPECT_EQ(note.band, report::BandKind::Title);
        // What is named has no column; what has one is not named.
        for (int k = 1; k <= list->matrix().columnCount(); ++k)
            EXPECT_FALSE(c.note.contains(list->matrix().legend(k).left(3))) << k;
    }
}

TEST_F(Matrices, AFailedWriteMakesNoList) {
    menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Főzelék", 12.5);
    conn->exec("DROP TABLE napikiadas_matrix");
    // The constructor writes the table, so the error comes from there and no half-made list is
    // left for a caller to print.
    EXPECT_THROW(Tnapikiadaslistaelokalk_ciksz_matrix(kMatrixDay, "2019.06.03"), db::DbError);
}

} // namespace
