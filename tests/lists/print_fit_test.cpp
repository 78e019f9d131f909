// The daily lists read on paper: whole 11-character codes, names that differ
// only at their end kept apart, legends that wrap, captions that fit their
// columns, and nothing printed over anything else.
#include "common/settings.h"
#include "listfixture.h"
#include "lists/matrix/gyakorisaglista.h"
#include "lists/matrix/matrix_lists.h"
#include "lists/norms/workgroup_lists.h"
#include "lists/nutrition/issue_intake.h"
#include "lists/nutrition/menu_intake.h"
#include "page_fit.h"
#include "support/scripted_modal.h"

#include <QMessageBox>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

const QDate kFitDay(2019, 6, 3);
// The codes differ only in the last of their 11 characters, so a column one character too narrow
// would print both alike.
const QString kCode1 = QStringLiteral("00100000281"), kCode2 = QStringLiteral("00100000282");
const QString kName1 = QStringLiteral("Darált sertéshús fagyasztott, csont nélkül 1");
const QString kName2 = QStringLiteral("Darált sertéshús fagyasztott, csont nélkül 2");

// The faults of the texts: numbers are formatted and fitted by the report
// layer, so a cut figure is not counted here (a code of digits with a
// leading zero is no figure).
std::vector<pagefit::Fault> textFaults(const report::Document& doc) {
    // Matches a text such as "1 250,50 Ft" but not "00100000281". The lookahead refuses a zero
    // followed by a digit, so a cut article code is still reported, while "0,5" counts as a
    // figure.
    static const QRegularExpression figure(QStringLiteral("^(?!0[0-9])[-+0-9 ,.%]+( ?(Ft|fő|%|,-))?$"));
    std::vector<pagefit::Fault> out;
    // Only a cut figure is dropped. Any other kind of fault is kept for figures as well, and a cut
    // text is kept whatever it holds.
    for (const pagefit::Fault& f : pagefit::faults(doc))
        if (f.what != QLatin1String("cut") || !figure.match(f.text.trimmed()).hasMatch()) out.push_back(f);
    return out;
}

// Fills one day with long names, so that the menu lists and the issue lists can be printed from
// the same data. Menu lines feed the first kind, the mszkifej heads with their mktet lines the
// second.
class PrintFit : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        // The session is shared by the whole process, so TearDown has to clear this year again;
        // otherwise it would reach the tests that run afterwards.
        session::current().aktualisev = "2019";
        article(kCode1, kName1);
        article(kCode2, kName2);
        recipe("R1", "Tejbegríz tejfölös (Közép isk.)", 10);
        // Both articles stand in the one recipe, so wherever the recipe is expanded the two
        // similar names appear near each other.
        recipeLine("R1", kCode1, kName1, 1.5);
        recipeLine("R1", kCode2, kName2, 0.75);
        conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('001', 'Közép isk. csoport 1 15-18 év'), "
                   "('002', 'Alsó tagozat napközi csoport'), ('003', 'Óvoda nagycsoport')");
        // Work number 001 has many dishes: its legend is far longer than a line.
        const char* const dishes[] = {"Tejbegríz tejfölös (Közép isk.)",
                                      "Zöldborsóleves csipetkével",
                                      "Rakott burgonya kolbásszal és tejföllel",
                                      "Vegyes gyümölcssaláta",
                                      "Kakaós csiga és tej",
                                      "Paradicsomos káposzta főtt hússal"};
        // The dishes share recipe, meal and work number and differ only in name. This lengthens
        // the legend of 001 without adding articles.
        for (const char* d : dishes)
            menuLine("2019.06.03", "001", "3 Ebéd ", "R1", QString::fromUtf8(d), 17);
        menuLine("2019.06.03", "002", "3 Ebéd ", "R1", "Tejbegríz (Alsó tag.)", 12.5);
        menuLine("2019.06.03", "003", "1 Reggeli", "R1", "Tejbegríz", 8);
        // The two heads belong to different work numbers, which gives the issue matrices more than
        // one column. Their dates are bound as parameters, one for each head.
        conn->exec(
            "INSERT INTO mszkifej (KOD, DATUM, ADAGSZAM, AVKOD, AVNEV, BIZSZAM) VALUES "
            "('19-00001', ?, 17, '001', 'Tejbegríz tejfölös (Közép isk.) és zöldborsóleves csipetkével', "
            "'3 Ebéd '), ('19-00002', ?, 12, '002', 'Tejbegríz (Alsó tag.)', '3 Ebéd ')",
            {kFitDay, kFitDay});
        // Each head gets a line of both articles, joined to it by KOD. Without them the issue
        // lists would have no codes or names to check.
        for (const char* kod : {"19-00001", "19-00002"}) {
            conn->exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, MEGYSEG, DATUM, AVKOD) "
                       "VALUES (?, ?, ?, 2.5, 100, 'kg', ?, '001')",
                       {QString::fromLatin1(kod), kCode1, kName1, kFitDay});
            conn->exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, MEGYSEG, DATUM, AVKOD) "
                       "VALUES (?, ?, ?, 1.25, 100, 'kg', ?, '001')",
                       {QString::fromLatin1(kod), kCode2, kName2, kFitDay});
        }
    }
    // The session is cleared before the base class takes its own fixture down.
    void TearDown() override {
        session::current().aktualisev.clear();
        ListDb::TearDown();
    }
};

TEST_F(PrintFit, CodesAndNamesPrintWholeAndNothingOverprints) {
    using nutrition::IssueChoice;
    using nutrition::MenuChoice;
    // The period is held twice, as dates and as printed text, and both have to name the same day.
    // The factories below capture this object and the menu choice by reference, so both must
    // outlive the loop.
    IssueChoice issues;
    issues.from = issues.to = kFitDay;
    issues.fromText = issues.toText = "2019.06.03";
    MenuChoice menus;
    menus.first = kFitDay;
    menus.dayText = "2019.06.03";
    struct Case {
        const char* name;
        // A factory instead of a finished list: each list is built inside the loop, under its own
        // trace and with the scripted answers already in place.
        std::function<std::unique_ptr<ListFrame>()> make;
        const char* codeItem; // items that hold the article codes ("" = none)
        const char* nameItem; // items that hold the article names
    };
    // The lists with item names are searched for both codes and both names. The others print no
    // such items and are checked for faults and for the print date only.
    const Case cases[] = {
        {"2.8.6",
         [] { return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix>(kFitDay, "2019.06.03"); },
         "cikkszam", "cikknev"},
        {"2.8.7",
         [] { return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_msz>(kFitDay, "2019.06.03"); },
         "cikkszam", "cikknev"},
        {"2.8.7/a",
         [] {
             return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_msz16>(kFitDay, "2019.06.03", "000",
                                                                                 "999");
         },
         "cikkszam", "cikknev"},
        {"4.4.3",
         [] {
             return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_utok>(kFitDay, "2019.06.03", "");
         },
         "cikkszam", "cikknev"},
        {"4.4.3/B", [] { return std::make_unique<Tnapikiadaslistaelokalk_ciksz_matrix_utok20>(kFitDay); },
         "cikkszam", "cikknev"},
        {"4.5.3", [&] { return std::make_unique<nutrition::Tnapienergialista>(issues); }, "cikkszam", "nev"},
        {"4.5.1", [&] { return std::make_unique<nutrition::Tnapienergialistafeladas>(issues); }, "", ""},
        {"2.4", [&] { return std::make_unique<nutrition::Tnapietlaprecept>(menus); }, "", ""},
        {"2.6.1", [&] { return std::make_unique<nutrition::Tnapienergialistarecept>(menus); }, "", ""},
        {"2.12", [] { return std::make_unique<Tgyakorisaglista>("2019.06.03"); }, "", ""},
        {"2.7.5", [] { return std::make_unique<Tnapianyagcsoportlista_uj10>(kFitDay, 10, "2019.06.03"); }, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModal modal; // 2.7.5 asks for the menu: Yes
        // The answer is queued before the list is made, since the question may come while the list
        // is being built or prepared. Each pass has its own script, so an unused answer does not
        // reach the next list.
        modal.answer(QMessageBox::Yes);
        std::unique_ptr<ListFrame> list = c.make();
        const report::Document& doc = prepared(*list);
        // Without this a list with no pages would show no faults and pass unread.
        ASSERT_GE(doc.pageCount(), 1);
        const std::vector<pagefit::Fault> faults = textFaults(doc);
        EXPECT_TRUE(faults.empty()) << pagefit::describe(faults).toStdString();
        // Looks at the first character, which is the terminator for "", so lists without such
        // items skip the check.
        if (*c.codeItem) {
            const QStringList codes = named(doc, QString::fromLatin1(c.codeItem));
            // The comparison is by whole text. A code that lost its last digit matches neither
            // constant, and finding only one of the two fails as well.
            EXPECT_TRUE(codes.contains(kCode1) && codes.contains(kCode2)) << codes.join('|').toStdString();
        }
        if (*c.nameItem) {
            // The names differ in their final character alone, so a name shortened to its column
            // would fail here even if the fault check let it pass.
            const QStringList names = named(doc, QString::fromLatin1(c.nameItem));
            EXPECT_TRUE(names.contains(kName1) && names.contains(kName2)) << names.join('|').toStdString();
        }
        // Every print says when it was made, in Hungarian.
        EXPECT_TRUE(named(doc, "nyomtatva").value(0).startsWith("Készült:"));
    }
}

TEST_F(PrintFit, TheIssueMatrixLegendWrapsLikeTheWorkNumberMatrixMemo) {
    // Work number 001's dishes of the day make a legend line far wider than the page.
    const char* const more[] = {"Zöldborsóleves csipetkével", "Rakott burgonya kolbásszal és tejföllel",
                                "Vegyes gyümölcssaláta", "Paradicsomos káposzta főtt hússal"};
    // The fixture has already used 19-00001 and 19-00002. Counting from 3 gives the four new heads
    // the numbers 19-00003 to 19-00006.
    int n = 3;
    for (const char* dish : more)
        conn->exec(
            "INSERT INTO mszkifej (KOD, DATUM, ADAGSZAM, AVKOD, AVNEV, BIZSZAM) VALUES (?, ?, 17, '001', ?, "
            "'3 Ebéd ')",
            {QStringLiteral("19-0000%1").arg(n++), kFitDay, QString::fromUtf8(dish)});
    Tnapikiadaslistaelokalk_ciksz_matrix_utok issue(kFitDay, "2019.06.03", "");
    const report::Document& doc = prepared(issue);
    // The legend is read from the matrix and not from the page, so the printed text can be
    // compared with its source.
    const QString legend = issue.matrix().legend(1);
    // The length is a precondition: a legend that fits on one line would prove nothing about
    // wrapping.
    ASSERT_GT(legend.size(), 200);
    const report::PageItem* first = doc.find(0, "jelmagy1");
    // Stops here when the item is missing, as the following checks dereference it.
    ASSERT_NE(first, nullptr);
    // The printed text must hold the whole legend after its number, so the line was wrapped and
    // not shortened.
    EXPECT_EQ(first->text, "1, " + legend);
    EXPECT_TRUE(first->wordWrap);
    // The next work number's line starts under the wrapped one.
    const report::PageItem* second = doc.find(0, "jelmagy2");
    ASSERT_NE(second, nullptr);
    // The height is measured from the text as it is set, so the second line must begin at or below
    // the real end of the first. The 0.01 allows for rounding of the coordinates.
    EXPECT_GE(second->rect.top(), first->rect.top() + report::textHeight(*first) - 0.01);
}

} // namespace
