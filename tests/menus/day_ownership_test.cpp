// The day menu editor never moves or wipes another day's work: issue
// numbers belong to their day, work number and recipe; the age-group swap
// keeps what it cannot swap; the whole-day issue of an issued or an empty
// grid; take-backs leave no trace in the numbering or the daily summary.
#include "common/launch.h"
#include "data/schema.h"
#include "menufixture.h"
#include "menus/day_issue.h"
#include "menus/menu_cells.h"
#include "menus/etlapkiadas.h"
#include "menus/menu_save.h"
#include "platform/ui/dateedit.h"
#include "stock/issue_posting.h"
#include "stock/regeneration.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>

#include <deque>
#include <functional>

using namespace menutest;

namespace {

const QDate kOwnedDay(2019, 6, 3);

std::deque<launch::PickResult>& weekPicks() {
    static std::deque<launch::PickResult> q;
    return q;
}

class DayOwnership : public MenuDb {
  protected:
    void SetUp() override {
        MenuDb::SetUp();
        schema::insertDefaultRows(*conn, kOwnedDay);
        conn->exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
        conn->exec(
            "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, ERTEK, OERTEK, EGYSEGAR) "
            "VALUES ('A1', 'Burgonya', 'kg', '27', 100, 100, 1000, 1000, 10)");
        addRecipe({"00001", "Rakott krumpli", 10, "01 Bölcsőde", 0, 100});
        addRecipeLine("00001", "A1", 1000);
        addRecipe({"00002", "Tejbegríz", 10, "01 Bölcsőde", 0, 50});
        addRecipeLine("00002", "A1", 500);
        addWorkNumber("101", "Bölcsőde 1", 350);
        weekPicks().clear();
        launch::addPicker("hetek", [](const QString&) {
            if (weekPicks().empty()) return launch::PickResult();
            launch::PickResult r = weekPicks().front();
            weekPicks().pop_front();
            return r;
        });
        form = new Tetlapkiadas;
        etlapkiadas.set(form);
        ASSERT_TRUE(form->runCreate());
        form->aktdatum->setDate(kOwnedDay);
        form->chooseWorkNumber("101", "Bölcsőde 1");
    }
    void TearDown() override {
        delete form;
        etlapkiadas.set(nullptr);
        session::current().receptkorcsoport.clear();
        MenuDb::TearDown();
    }
    void fill(int n, const QString& recept, const QString& portions) {
        form->cell(n).edit->setText(recept);
        form->cell(n).adag->setText(portions);
    }
    QString number(int n) { return form->cell(n).kod->text(); }
    // The day's stored lines and documents, as text.
    QStringList lines(const QDate& d) {
        return column(
            "SELECT CONCAT_WS('|', RECEPTKOD, ETKNAPSZAK, KESZLET, IFNULL(BIZSZAM, '')) FROM etlaptet "
            "WHERE DATUM = ? ORDER BY id",
            {d});
    }
    QStringList documents(const QDate& d) {
        return column("SELECT CONCAT_WS('|', KOD, RECEPT, ADAGSZAM, KALORIA) FROM mszkifej WHERE DATUM = ? "
                      "ORDER BY KOD",
                      {d});
    }
    QStringList documentLines(const QDate& d) {
        return column("SELECT CONCAT_WS('|', KOD, CIKKSZAM, KESZLET) FROM mktet WHERE DATUM = ? ORDER BY id",
                      {d});
    }
    // The tables a save and an issue of the day write.
    const QString tables = "mszkifej, mktet, mszkifej_ossz, mktet_ossz, cikktorzs, etlapok, etlaptet";
    double stock() { return num("SELECT KESZLET FROM cikktorzs WHERE KOD = 'A1'"); }
    // The stored lines that disagree with their documents, and the documents
    // without a line or without lines of their own.
    QStringList disagreements() {
        return column(
            "SELECT CONCAT_WS('|', l.RECEPTKOD, l.BIZSZAM, l.KESZLET, m.ADAGSZAM, l.ETKNAPSZAK, m.BIZSZAM) "
            "FROM etlaptet l LEFT JOIN mszkifej m ON m.KOD = l.BIZSZAM WHERE l.BIZSZAM <> '' AND (m.KOD IS "
            "NULL "
            "OR m.DATUM <> l.DATUM OR m.AVKOD <> l.MUNKASZAM OR m.RECEPT <> l.RECEPTKOD OR m.ADAGSZAM <> "
            "l.KESZLET OR m.BIZSZAM <> l.ETKNAPSZAK OR m.UIKOD <> LEFT(l.ETKNAPSZAK, 1)) "
            "UNION ALL SELECT CONCAT('nincs menüsora: ', m.KOD) FROM mszkifej m "
            "WHERE NOT EXISTS (SELECT 1 FROM etlaptet l WHERE l.BIZSZAM = m.KOD) "
            "UNION ALL SELECT CONCAT('nincs tétele: ', m.KOD) FROM mszkifej m "
            "WHERE NOT EXISTS (SELECT 1 FROM mktet t WHERE t.KOD = m.KOD)");
    }
    QStringList docLines() {
        return column("SELECT CONCAT_WS('|', KOD, CIKKSZAM, KESZLET) FROM mktet ORDER BY KOD, id");
    }
    // What the stock regeneration changes.
    double regenerated() {
        const double now = stock();
        stock::regenerateStock(*conn);
        return now - stock();
    }
    void openingStock() {
        conn->exec(
            "INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES ('A1', '00001', "
            "100, 10, 1000)");
    }
    // The day's summary lines that differ from what the documents of the day
    // hold, article by article (either way).
    QStringList summaryDisagreements() {
        return column(
            "SELECT CONCAT_WS('|', t.DATUM, t.CIKKSZAM, t.q, IFNULL(o.KESZLET, 'nincs')) FROM (SELECT DATUM, "
            "CIKKSZAM, SUM(KESZLET) q FROM mktet GROUP BY DATUM, CIKKSZAM) t LEFT JOIN mszkifej_ossz h ON "
            "h.DATUM = t.DATUM LEFT JOIN mktet_ossz o ON o.KOD = h.KOD AND o.CIKKSZAM = t.CIKKSZAM "
            "WHERE o.KESZLET IS NULL OR ABS(o.KESZLET - t.q) > 1e-6 "
            "UNION ALL SELECT CONCAT_WS('|', h.DATUM, o.CIKKSZAM, 'nincs', o.KESZLET) FROM mktet_ossz o "
            "JOIN mszkifej_ossz h ON h.KOD = o.KOD WHERE o.KESZLET <> 0 AND NOT EXISTS (SELECT 1 FROM mktet "
            "t "
            "WHERE t.DATUM = h.DATUM AND t.CIKKSZAM = o.CIKKSZAM)");
    }
    // The articles whose stock the regeneration changes ("code|before|after").
    QStringList regeneratedArticles() {
        const QString sql = "SELECT CONCAT_WS('|', KOD, KESZLET + 0) FROM cikktorzs ORDER BY KOD";
        const QStringList before = column(sql);
        stock::regenerateStock(*conn);
        const QStringList after = column(sql);
        QStringList out;
        for (qsizetype i = 0; i < before.size(); ++i)
            if (before[i] != after.value(i)) out << before[i] + "|" + after.value(i);
        return out;
    }
    // A document of the day issued outside the menu (its lines typed by
    // hand) for recipe 00001's Ebéd: no menu line carries it.
    QString issueByHand(const QDate& d, int portions, const QList<QPair<QString, double>>& lines) {
        stock::IssueDocument doc;
        doc.head = {
            {"AVKOD", "101"},       {"ADAGSZAM", portions}, {"RECEPT", "00001"}, {"AVNEV", "Rakott krumpli"},
            {"BIZSZAM", "3 Ebéd "}, {"UIKOD", "3"},         {"DATUM", d}};
        for (const auto& [code, q] : lines)
            doc.lines.push_back({{"CIKKSZAM", code}, {"KESZLET", q}});
        const stock::PostResult r = stock::postIssues(*conn, {doc}, "2019.06");
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.numbers.value(0);
    }
    // The cell that shows the number; 0 when none.
    int cellOf(const QString& number) {
        for (int n : menus::cellOrder())
            if (form->cell(n).kod->text() == number) return n;
        return 0;
    }
    // The questions asked (Yes/No message boxes), in order.
    QStringList questions() {
        QStringList out;
        for (const auto& m : modal.messages)
            if (m.buttons.testFlag(QMessageBox::Yes)) out << m.text;
        return out;
    }
    // The grid cleared and the day of kOwnedDay read back from its menu lines.
    void reloadFirstDay() {
        form->aktdatum->setDate(kOwnedDay);
        form->tablatorlesClick();
        form->Button2Click();
    }
    Tetlapkiadas* form = nullptr;
    ScriptedModal modal;
};

TEST_F(DayOwnership, ADayMovedAfterAReloadCarriesNoForeignNumbers) {
    fill(11, "00001 Rakott krumpli", "20");
    fill(31, "00002 Tejbegríz", "10");
    form->Button1Click();
    ASSERT_EQ(number(11), "19-00001");
    const QStringList firstLines = lines(kOwnedDay), firstDocs = documents(kOwnedDay),
                      firstDocLines = documentLines(kOwnedDay);
    const QString first = checksum("mszkifej, mktet");

    struct Case {
        const char* how;
        QDate to;
        std::function<void()> change;
    } cases[] = {
        {"the date field", QDate(2019, 6, 10), [&] { form->aktdatum->setDate(QDate(2019, 6, 10)); }},
        {"the week search", QDate(2019, 6, 17),
         [&] {
             launch::PickResult week;
             week.chosen = true;
             week.row = {{"KOD", "25 hét"}, {"CDATUMTOL", "2019.06.17."}};
             weekPicks().push_back(week);
             form->BitBtn_hetekeresesClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        reloadFirstDay();
        ASSERT_EQ(number(11), "19-00001");
        ASSERT_FALSE(form->cell(11).but->isEnabled());
        c.change();
        ASSERT_EQ(form->aktdatum->date(), c.to);
        for (int n : {11, 12}) {
            EXPECT_EQ(number(n), "") << n;
            EXPECT_TRUE(form->cell(n).but->isEnabled()) << n; // the cell may be issued on its new day
        }
        form->Button3Click(); // Alt+E
        EXPECT_EQ(lines(c.to), (QStringList{"00001|1 Reggeli|20.0000|", "00002|3 Ebéd |10.0000|"}));
        EXPECT_EQ(lines(kOwnedDay), firstLines);
        EXPECT_EQ(checksum("mszkifej, mktet"), first);
    }

    // Issued and taken back on its new day: only its own document comes and goes.
    const double before = stock();
    form->ButClick(11);
    ASSERT_EQ(number(11), "19-00003");
    EXPECT_EQ(documents(QDate(2019, 6, 17)).size(), 1);
    modal.answer(QMessageBox::Yes);
    form->TClick(11);
    EXPECT_EQ(number(11), "");
    EXPECT_TRUE(form->cell(11).but->isEnabled());
    EXPECT_DOUBLE_EQ(stock(), before);
    EXPECT_EQ(documents(kOwnedDay), firstDocs);
    EXPECT_EQ(documentLines(kOwnedDay), firstDocLines);
    EXPECT_EQ(lines(kOwnedDay), firstLines);
    EXPECT_TRUE(documents(QDate(2019, 6, 17)).isEmpty());
}

TEST_F(DayOwnership, ANumberOfAnotherDayIsNeitherPlacedSavedNorTakenBack) {
    fill(11, "00001 Rakott krumpli", "20");
    form->Button1Click();
    ASSERT_EQ(number(11), "19-00001");
    const QString issued = checksum("mszkifej, mktet, mszkifej_ossz, mktet_ossz, cikktorzs");
    // A later day whose stored line names that document (as an earlier version could save it).
    const QDate later(2019, 6, 10);
    addLine(later, "101", "1 Reggeli", "00001", 20);
    conn->exec("UPDATE etlaptet SET BIZSZAM = '19-00001' WHERE DATUM = ?", {later});

    form->aktdatum->setDate(later);
    form->tablatorlesClick();
    modal.messages.clear();
    form->Button2Click();
    EXPECT_EQ(form->cell(11).edit->text(), "00001 Rakott krumpli");
    EXPECT_EQ(number(11), "");
    EXPECT_TRUE(form->cell(11).but->isEnabled());
    EXPECT_TRUE(modal.saw("19-00001")) << modal.texts().join('|').toStdString();

    // Put into a cell all the same: T refuses it, saving leaves it out.
    form->cell(11).kod->setText("19-00001");
    modal.messages.clear();
    form->TClick(11);
    EXPECT_TRUE(modal.saw("Reggeli 1. sor: 00001 Rakott krumpli – 19-00001"))
        << modal.texts().join('|').toStdString();
    EXPECT_FALSE(modal.saw("Visszaveszi"));
    EXPECT_EQ(number(11), "19-00001");
    form->Button37Click();
    EXPECT_EQ(checksum("mszkifej, mktet, mszkifej_ossz, mktet_ossz, cikktorzs"), issued);

    modal.answer(QMessageBox::Yes); // the day has its line: replaced
    form->Button3Click();
    EXPECT_EQ(lines(later), QStringList{"00001|1 Reggeli|20.0000|"});
    EXPECT_TRUE(modal.saw("2019.06.10. Reggeli 1. sor: 00001 Rakott krumpli – 19-00001"));
    EXPECT_EQ(number(11), "");
    EXPECT_EQ(lines(kOwnedDay), QStringList{"00001|1 Reggeli|20.0000|19-00001"});
}

TEST_F(DayOwnership, ASwapWithoutAMatchChangesNothing) {
    addRecipe({"00009", "Rakott krumpli", 10, "02 Óvoda", 0, 150});
    fill(11, "00001 Rakott krumpli", "20");
    fill(12, "00009 Rakott krumpli", "5");
    fill(13, "00002 Tejbegríz", "10");
    form->Button3Click();
    const QStringList saved = lines(kOwnedDay);

    session::current().receptkorcsoport = "03"; // no recipe of either name
    form->BitBtn1Click();
    EXPECT_EQ(form->cell(11).edit->text(), "00001 Rakott krumpli");
    EXPECT_EQ(form->cell(13).edit->text(), "00002 Tejbegríz");
    EXPECT_TRUE(modal.saw("Egyik cellának sincs megfelelő receptje"));
    EXPECT_TRUE(modal.saw("Nincs megfelelő recept a korcsoportban (változatlan):\n"
                          "  Reggeli 1. sor: 00001 Rakott krumpli\n  Reggeli 2. sor: 00009 Rakott krumpli\n"
                          "  Reggeli 3. sor: 00002 Tejbegríz"));
    EXPECT_FALSE(modal.saw("Ahol lehetett"));
    modal.answer(QMessageBox::Yes);
    form->Button3Click();
    EXPECT_EQ(lines(kOwnedDay), saved);

    // Where one matches: it is swapped, the others keep their recipe and the message names them all.
    session::current().receptkorcsoport = "02";
    modal.messages.clear();
    form->BitBtn1Click();
    EXPECT_EQ(form->cell(11).edit->text(), "00009 Rakott krumpli");
    EXPECT_EQ(form->cell(12).edit->text(), "00009 Rakott krumpli");
    EXPECT_EQ(form->cell(13).edit->text(), "00002 Tejbegríz");
    EXPECT_EQ(modal.texts().value(0), "Ahol lehetett, a receptek lecserélése megtörtént.\nLecserélve:\n"
                                      "  Reggeli 1. sor: 00001 Rakott krumpli\n"
                                      "Már a választott korcsoport receptje (változatlan):\n"
                                      "  Reggeli 2. sor: 00009 Rakott krumpli\n"
                                      "Nincs megfelelő recept a korcsoportban (változatlan):\n"
                                      "  Reggeli 3. sor: 00002 Tejbegríz");
}

TEST_F(DayOwnership, TheWholeDayIssueOfAnIssuedDayIssuesNoSecondDocument) {
    fill(11, "00001 Rakott krumpli", "20");
    fill(31, "00002 Tejbegríz", "10");
    form->Button1Click();
    const QStringList docs = documents(kOwnedDay);
    const double left = stock();
    ASSERT_EQ(docs.size(), 2);

    // The issued cells' portions and meal change; Alt+K again: no second document. The
    // document follows its line after a yes; No writes nothing.
    form->cell(11).adag->setText("25");
    form->cell(11).etk->setEditText("2 Tizórai");
    const QString before = checksum("mszkifej, mktet, cikktorzs, etlaptet");
    modal.messages.clear();
    form->Button1Click(); // no answer given: the default button, No
    EXPECT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.saw("a(z) 19-00001 számú bizonylat 20 adagról szól, a cella 25 adag"));
    EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(checksum("mszkifej, mktet, cikktorzs, etlaptet"), before);
    modal.answer(QMessageBox::Yes);
    modal.messages.clear();
    form->Button1Click();
    EXPECT_EQ(modal.texts().mid(1),
              (QStringList{"Étlap kiirása befejezödött.", "Anyagkiadás befejezödött."}));
    EXPECT_EQ(documents(kOwnedDay).size(), docs.size());
    EXPECT_EQ(
        text("SELECT CONCAT_WS('|', ADAGSZAM, BIZSZAM, UIKOD, UTTORES) FROM mszkifej WHERE KOD = '19-00001'"),
        "25|2 Tizórai|2|1");
    EXPECT_DOUBLE_EQ(stock(), left - 0.5);
    EXPECT_EQ(lines(kOwnedDay),
              (QStringList{"00001|2 Tizórai|25.0000|19-00001", "00002|3 Ebéd |10.0000|19-00002"}));
}

TEST_F(DayOwnership, TheWholeDayIssueOfAnEmptyGridAsksBeforeDeletingTheDay) {
    fill(11, "00001 Rakott krumpli", "10");
    form->Button3Click();
    const QStringList saved = lines(kOwnedDay);
    form->tablatorlesClick();

    modal.messages.clear();
    form->Button1Click(); // no answer given: the default button, No
    ASSERT_FALSE(modal.messages.empty());
    EXPECT_EQ(modal.messages[0].text, "A munkatábla üres; törli a nap mentett étlapját?");
    EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(lines(kOwnedDay), saved);

    modal.answer(QMessageBox::Yes);
    form->Button1Click();
    EXPECT_TRUE(lines(kOwnedDay).isEmpty());

    // A day without lines is not asked about.
    modal.messages.clear();
    form->Button1Click();
    EXPECT_FALSE(modal.saw("A munkatábla üres"));
}

TEST_F(DayOwnership, BadCellsAreNamedAndNothingElseIsLost) {
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {"K with portions that are no number", [&] { form->ButClick(12); },
         "2019.06.03. Reggeli 2. sor: 00002 Tejbegríz\nAz adagszám („2,5”) nem 0 és 999999 közötti egész "
         "szám.\nSemmi sem került kiadásra."},
        {"Alt+K with portions that are no number", [&] { form->Button1Click(); },
         "2019.06.03. Reggeli 2. sor: 00002 Tejbegríz\nAz adagszám („2,5”) nem 0 és 999999 közötti egész "
         "szám.\nSemmi sem került kiadásra."},
        {"Alt+E with portions that are no number", [&] { form->Button3Click(); },
         "2019.06.03. Reggeli 2. sor: 00002 Tejbegríz\nAz adagszám („2,5”) nem 0 és 999999 közötti egész "
         "szám.\nSemmi sem került mentésre."},
    };
    fill(11, "00001 Rakott krumpli", "10");
    fill(12, "00002 Tejbegríz", "2,5");
    const QString before = checksum("mszkifej, mktet, cikktorzs, etlapok, etlaptet");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modal.messages.clear();
        c.run();
        EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(checksum("mszkifej, mktet, cikktorzs, etlapok, etlaptet"), before);
    }

    // A recipe that does not exist: that cell is left out and named, the others saved.
    fill(12, "99999 Nincs ilyen recept", "5");
    modal.messages.clear();
    form->Button3Click();
    EXPECT_EQ(lines(kOwnedDay), QStringList{"00001|1 Reggeli|10.0000|"});
    // Named by its code, as the whole-day issue names it.
    EXPECT_TRUE(modal.saw("2019.06.03. Reggeli 2. sor: a(z) 99999 kódú recept nincs a receptek között; a "
                          "fogás nem került mentésre."));
    EXPECT_EQ(modal.texts().last(), "Étlap kiírása befejezödött.");
}

TEST_F(DayOwnership, ADayIsIssuedOnce) {
    fill(31, "00001 Rakott krumpli", "25");
    fill(32, "00002 Tejbegríz", "80");
    form->Button1Click();
    ASSERT_EQ(number(31), "19-00001");
    ASSERT_EQ(number(32), "19-00002");
    const QString issued = checksum(tables);
    const QStringList issuedLines = lines(kOwnedDay);
    auto filled = [&] {
        QStringList out;
        for (int n : menus::cellOrder())
            if (!form->cell(n).edit->text().isEmpty())
                out << form->cell(n).edit->text().left(5) + '=' + number(n);
        return out;
    };
    auto awayAndBack = [&] {
        form->aktdatum->setDate(kOwnedDay.addDays(6));
        form->aktdatum->setDate(kOwnedDay);
    };
    auto enterAgain = [&](std::initializer_list<int> cells) {
        form->tablatorlesClick();
        for (int n : cells)
            fill(n, n % 10 == 2 ? "00002 Tejbegríz" : "00001 Rakott krumpli", n % 10 == 2 ? "80" : "25");
    };
    struct Case {
        const char* what;
        std::function<void()> steps;
        bool wholeDay;    // Alt+K, else K of each cell
        QStringList grid; // the filled cells afterwards: recipe = number
    } cases[] = {
        {"the menu lines reloaded into the filled grid, the date away and back",
         [&] {
             form->Button2Click();
             EXPECT_EQ(filled(), (QStringList{"00001=19-00001", "00002=19-00002"})); // no second cell
             EXPECT_TRUE(modal.saw("már a munkatáblában vannak"));
             awayAndBack();
         },
         true,
         {"00001=19-00001", "00002=19-00002"}},
        {"the issue documents reloaded into the filled grid, the date away and back",
         [&] {
             form->BujraolvasClick();
             EXPECT_EQ(filled().size(), 2);
             awayAndBack();
         },
         true,
         {"00001=19-00001", "00002=19-00002"}},
        {"the grid cleared and the dishes entered again",
         [&] {
             enterAgain({31, 32});
         },
         true,
         {"00001=19-00001", "00002=19-00002"}},
        {"the dishes entered again, one of them twice in its meal: refused, then the repeat emptied",
         [&] {
             enterAgain({31, 32, 33});
             form->Button1Click();
             EXPECT_TRUE(modal.saw("2019.06.03. Ebéd 3. sor: 00001 Rakott krumpli\nEz a fogás ebben az "
                                   "étkezésben már szerepel: Ebéd 1. sor."))
                 << modal.texts().join('|').toStdString();
             EXPECT_EQ(checksum(tables), issued);
             fill(33, "", "");
         },
         true,
         {"00001=19-00001", "00002=19-00002"}},
        {"K on the dishes entered again",
         [&] {
             enterAgain({31, 32});
         },
         false,
         {"00001=19-00001", "00002=19-00002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reloadFirstDay();
        modal.messages.clear();
        c.steps();
        if (c.wholeDay) {
            form->Button1Click();
            EXPECT_EQ(modal.texts().mid(modal.texts().size() - 2),
                      (QStringList{"Étlap kiirása befejezödött.", "Anyagkiadás befejezödött."}));
        } else {
            for (int n : {31, 32})
                form->ButClick(n);
            EXPECT_TRUE(
                modal.saw("2019.06.03. Ebéd 1. sor: 00001 Rakott krumpli\nEz a fogás ezen a napon már ki "
                          "van adva a(z) 19-00001 számú bizonylaton; nem került újra kiadásra."))
                << modal.texts().join('|').toStdString();
        }
        EXPECT_EQ(filled(), c.grid);
        EXPECT_EQ(checksum(tables), issued);
        EXPECT_EQ(lines(kOwnedDay), issuedLines);
    }

    // Two stored lines naming one document (as an earlier version could leave them): one cell.
    addLine(kOwnedDay, "101", "2 Tizórai", "00001", 25);
    conn->exec("UPDATE etlaptet SET BIZSZAM = '19-00001' WHERE ETKNAPSZAK = '2 Tizórai'");
    reloadFirstDay();
    EXPECT_EQ(filled(), (QStringList{"00001=19-00001", "00002=19-00002"}));
}

TEST_F(DayOwnership, ATakeBackLeavesNoSummaryAndItsNumbersAreNotGivenAgain) {
    fill(11, "00001 Rakott krumpli", "20");
    fill(31, "00002 Tejbegríz", "10");
    form->Button1Click();
    ASSERT_EQ(number(31), "19-00002");
    ASSERT_EQ(text("SELECT KOD FROM mszkifej_ossz"), "19-00001");
    modal.answer(QMessageBox::Yes);
    form->Button37Click(); // the whole day back
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_ossz"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_ossz"), 0);
    EXPECT_TRUE(form->cell(11).but->isEnabled());
    EXPECT_TRUE(form->cell(31).but->isEnabled());

    // Issued again: new numbers, for the documents and for the day's summary.
    form->ButClick(31);
    EXPECT_EQ(number(31), "19-00003");
    EXPECT_EQ(text("SELECT KOD FROM mszkifej_ossz"), "19-00002");
    modal.answer(QMessageBox::Yes);
    form->TClick(31);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_ossz WHERE KESZLET = 0"), 0);
    form->Button1Click();
    EXPECT_EQ(number(11), "19-00004");
    EXPECT_EQ(number(31), "19-00005");
    EXPECT_EQ(text("SELECT KOD FROM mszkifej_ossz"), "19-00003");
}

TEST_F(DayOwnership, TheWholeDayIssueNeverDropsSavedLinesItDoesNotShowWithoutAYes) {
    fill(11, "00001 Rakott krumpli", "10");
    fill(31, "00002 Tejbegríz", "20");
    form->Button3Click(); // saved, not issued
    const QStringList saved = lines(kOwnedDay);
    const QString before = checksum(tables);

    // The day comes up empty, one dish is typed: the saved lines it does not show would go.
    form->tablatorlesClick();
    fill(12, "00002 Tejbegríz", "5");
    modal.messages.clear();
    form->Button1Click(); // no answer given: the default button, No
    EXPECT_EQ(modal.texts(), QStringList{menus::overwriteQuestion()});
    EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(checksum(tables), before);
    EXPECT_EQ(number(12), "");

    // Read back first, the dish added: every line stays and is issued, nothing asked.
    form->tablatorlesClick();
    form->Button2Click();
    fill(13, "00002 Tejbegríz", "5");
    modal.messages.clear();
    form->Button1Click();
    EXPECT_EQ(modal.texts(), (QStringList{"Étlap kiirása befejezödött.", "Anyagkiadás befejezödött."}));
    EXPECT_EQ(lines(kOwnedDay),
              (QStringList{"00001|1 Reggeli|10.0000|19-00001", "00002|3 Ebéd |20.0000|19-00002",
                           "00002|1 Reggeli|5.0000|19-00003"}));
}

TEST_F(DayOwnership, TheIssueReloadPutsEachDocumentUnderItsLinesMeal) {
    fill(21, "00001 Rakott krumpli", "20");
    fill(22, "00002 Tejbegríz", "30");
    fill(31, "00001 Rakott krumpli", "40");
    fill(61, "00002 Tejbegríz", "50");
    form->Button1Click();
    ASSERT_EQ(number(61), "19-00004");
    auto sortedLines = [&] {
        QStringList out = lines(kOwnedDay);
        out.sort();
        return out;
    };
    const QStringList issued = sortedLines();
    // Issues made outside the menu: of the day and work number, of another work number, of another day.
    conn->exec("INSERT INTO mszkifej (KOD, DATUM, AVKOD, RECEPT, ADAGSZAM, AVNEV, BIZSZAM) VALUES "
               "('19-00090', '2019-06-03', '101', '00002', 7, 'Tejbegríz', '8 Ebéd C'), "
               "('19-00091', '2019-06-03', '1015', '00001', 8, 'Rakott krumpli', ''), "
               "('19-00092', '2019-06-04', '101', '00001', 9, 'Rakott krumpli', ''), "
               "('19-00093', '2019-06-03', '101', '00001', 3, 'Rakott krumpli', '')");
    form->tablatorlesClick();
    form->Button2Click();
    const menus::CellValues lunchValues = form->cellValues(13); // the "3 Ebéd " line, as the menu shows it
    ASSERT_EQ(form->cell(13).etk->currentText(), "3 Ebéd ");

    // The clearing gives every meal box its row's meal again.
    form->tablatorlesClick();
    for (int n : menus::cellOrder())
        ASSERT_EQ(form->cell(n).etk->currentText(), menus::rowMeal(n)) << n;
    modal.messages.clear();
    form->BujraolvasClick();
    auto shown = [&](int n) {
        return QStringLiteral("%1|%2|%3|%4")
            .arg(form->cell(n).etk->currentText(), form->cell(n).edit->text().left(5),
                 form->cell(n).adag->text(), number(n));
    };
    EXPECT_EQ(shown(21), "2 Tizórai|00001|20|19-00001");
    EXPECT_EQ(shown(22), "2 Tizórai|00002|30|19-00002");
    EXPECT_EQ(shown(31), "3 Ebéd |00001|40|19-00003");
    EXPECT_EQ(shown(61), "6 Ebéd B |00002|50|19-00004");
    EXPECT_EQ(form->cellValues(31), lunchValues);
    // Without a menu line: under its head's meal; without a meal either, the
    // first free cell. Both named with where they went.
    EXPECT_EQ(shown(81), "8 Ebéd C|00002|7|19-00090");
    EXPECT_EQ(shown(11), "1 Reggeli|00001|3|19-00093");
    EXPECT_EQ(modal.texts(),
              QStringList{"Ezekhez az anyagkiadásokhoz nincs menüsor; a bizonylatuk étkezéséhez kerültek, "
                          "mentéskor menüsort kapnak:\n19-00090 00002 Tejbegríz – Ebéd C 1. sor\n\n"
                          "Ezekhez az anyagkiadásokhoz nincs menüsor, az étkezésük nem ismert. Ide "
                          "kerültek; mentés előtt tegye át őket a saját étkezésükhöz:\n"
                          "19-00093 00001 Rakott krumpli – Reggeli 1. sor"});
    int filled = 0;
    for (int n : menus::cellOrder())
        filled += form->cell(n).edit->text().isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 6);

    // Saved: no stored meal changes (the head's meal code, missing, is filled in);
    // the document without a meal takes its cell's.
    modal.messages.clear();
    form->Button1Click();
    EXPECT_EQ(modal.texts(), (QStringList{"Étlap kiirása befejezödött.", "Anyagkiadás befejezödött."}));
    QStringList withMoved =
        issued + QStringList{"00002|8 Ebéd C|7.0000|19-00090", "00001|1 Reggeli|3.0000|19-00093"};
    withMoved.sort();
    EXPECT_EQ(sortedLines(), withMoved);
    EXPECT_EQ(text("SELECT CONCAT(BIZSZAM, '|', UIKOD) FROM mszkifej WHERE KOD = '19-00090'"), "8 Ebéd C|8");
    EXPECT_EQ(text("SELECT CONCAT(BIZSZAM, '|', UIKOD) FROM mszkifej WHERE KOD = '19-00093'"), "1 Reggeli|1");

    // A meal with no free cell: its documents are left out and named.
    form->tablatorlesClick();
    for (int n = 21; n <= 25; ++n)
        fill(n, "00002 Tejbegríz", "1");
    modal.messages.clear();
    form->BujraolvasClick();
    EXPECT_EQ(shown(31), "3 Ebéd |00001|40|19-00003");
    EXPECT_TRUE(
        modal.saw("Nincs több üres cella, ezek nem kerültek a táblába:\n2 Tizórai: 00001 Rakott krumpli – "
                  "19-00001\n2 Tizórai: 00002 Tejbegríz – 19-00002"))
        << modal.texts().join('|').toStdString();
}

// A menu line and its issue document say the same after every save: the
// portions of an issued dish changed, or the dish taken off the menu, are
// either carried to its document through the posting (after a yes) or
// nothing is written; the stock is what the regeneration makes of the documents.
TEST_F(DayOwnership, AnIssuedDishsLineAndDocumentNeverDisagree) {
    openingStock();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> save;
        std::deque<int> answers;
        const char* question; // the last one asked; "" none
        QStringList lines;    // afterwards; empty: as before
        QStringList documentLines;
    } cases[] = {
        {"portions changed, Alt+K, yes: the document is issued anew for them",
         [&] { form->cell(11).adag->setText("25"); },
         [&] { form->Button1Click(); },
         {QMessageBox::Yes},
         "2019.06.03. Reggeli 1. sor: 00001 Rakott krumpli – a(z) 19-00001 számú bizonylat 20 adagról szól, "
         "a "
         "cella 25 adag",
         {"00001|1 Reggeli|25.0000|19-00001", "00002|3 Ebéd |10.0000|19-00002"},
         {"19-00001|A1|2.5", "19-00002|A1|1"}},
        {"portions changed, Alt+E, no: nothing changes",
         [&] { form->cell(12).adag->setText("30"); },
         [&] { form->Button3Click(); },
         {QMessageBox::Yes, QMessageBox::No},
         "Ebéd 2. sor: 00002 Tejbegríz – a(z) 19-00002 számú bizonylat 10 adagról szól, a cella 30 adag",
         {},
         {}},
        {"portions changed, Alt+E, yes",
         [&] { form->cell(12).adag->setText("30"); },
         [&] { form->Button3Click(); },
         {QMessageBox::Yes, QMessageBox::Yes},
         "a cella 30 adag",
         {"00001|1 Reggeli|25.0000|19-00001", "00002|3 Ebéd |30.0000|19-00002"},
         {"19-00001|A1|2.5", "19-00002|A1|3"}},
        {"the meal moved: the document's meal follows, nothing asked",
         [&] { form->cell(11).etk->setEditText("2 Tizórai"); },
         [&] { form->Button1Click(); },
         {},
         "",
         {"00001|2 Tizórai|25.0000|19-00001", "00002|3 Ebéd |30.0000|19-00002"},
         {"19-00001|A1|2.5", "19-00002|A1|3"}},
        {"the dish's name cleared, Alt+K, no: nothing changes",
         [&] { form->cell(11).edit->setText(""); },
         [&] { form->Button1Click(); },
         {QMessageBox::Yes, QMessageBox::No},
         "Ezek a kiadott fogások lekerülnek az étlapról, de a kiadási bizonylatuk érvényes:\n2019.06.03. 2 "
         "Tizórai: 00001 Rakott krumpli – 19-00001",
         {},
         {}},
        {"the dish's name cleared, Alt+E, yes: its issue is taken back",
         [&] { form->cell(11).edit->setText(""); },
         [&] { form->Button3Click(); },
         {QMessageBox::Yes, QMessageBox::Yes},
         "Visszaveszi az anyagkiadásukat?",
         {"00002|3 Ebéd |30.0000|19-00002"},
         {"19-00002|A1|3"}},
    };
    fill(11, "00001 Rakott krumpli", "20");
    fill(31, "00002 Tejbegríz", "10");
    form->Button1Click();
    ASSERT_EQ(number(31), "19-00002");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reloadFirstDay();
        const QString before = checksum(tables);
        const QStringList linesBefore = lines(kOwnedDay), documentLinesBefore = docLines();
        c.change();
        modal.messages.clear();
        modal.answers = c.answers;
        c.save();
        EXPECT_TRUE(modal.answers.empty());
        if (*c.question) {
            EXPECT_TRUE(
                modal.texts().size() >= qsizetype(c.answers.size()) &&
                modal.texts()[qsizetype(c.answers.size()) - 1].contains(QString::fromUtf8(c.question)))
                << modal.texts().join('|').toStdString();
        }
        if (c.lines.isEmpty()) {
            EXPECT_EQ(checksum(tables), before);
            EXPECT_EQ(lines(kOwnedDay), linesBefore);
            EXPECT_EQ(docLines(), documentLinesBefore);
        } else {
            EXPECT_TRUE(modal.saw("Étlap kiirása befejezödött.") || modal.saw("Étlap kiírása befejezödött."));
            EXPECT_EQ(lines(kOwnedDay), c.lines);
            EXPECT_EQ(docLines(), c.documentLines);
        }
        EXPECT_EQ(disagreements(), QStringList());
        EXPECT_NEAR(regenerated(), 0, 1e-9);
    }
    // The emptied cell is named where it stands, by its meal box.
    EXPECT_TRUE(
        modal.saw("Adag recept nélkül, ezek a sorok nem kerültek mentésre (2019.06.03.): Tizórai 1. sor"))
        << modal.texts().join('|').toStdString();
    // The daily summary holds what the documents hold.
    EXPECT_EQ(num("SELECT SUM(KESZLET) FROM mktet_ossz"), 3);
    EXPECT_EQ(number(11), ""); // the number taken back left its cell
}

// A dish cancelled (0 portions) or swapped for another recipe, and a
// document without a menu line read back and saved: each dish ends on its
// own document or on none, no document is left without lines, no
// document's meal changes unless its dish was moved, and the stock is what
// the regeneration makes of the documents.
TEST_F(DayOwnership, EveryDishEndsOnItsOwnDocumentOrNone) {
    openingStock();
    addRecipe({"00003", "Zöldségleves", 10, "01 Bölcsőde", 0, 80});
    addRecipeLine("00003", "A1", 300);
    auto meals = [&] {
        QMap<QString, QString> out;
        const auto r = conn->select("SELECT KOD, CONCAT_WS('|', BIZSZAM, UIKOD) FROM mszkifej");
        for (size_t i = 0; i < r->rowCount(); ++i)
            out.insert(r->value(i, 0).toString(), r->value(i, 1).toString());
        return out;
    };
    const QString takeBack = "Visszaveszi az anyagkiadásukat?";
    struct Case {
        const char* what;
        std::function<void()> change, save;
        std::deque<int> answers;
        QString asked;     // in the last question; empty: none asked
        QStringList lines; // afterwards; empty: nothing changed
        QStringList documentLines;
        QString end; // the last message
    } cases[] = {
        {"a recipe swapped, Alt+K, yes: the old document back, the new dish issued at once",
         [&] { form->cell(12).edit->setText("00003 Zöldségleves"); },
         [&] { form->Button1Click(); },
         {QMessageBox::Yes},
         "2019.06.03. 3 Ebéd: 00002 Tejbegríz – 19-00002",
         {"00001|1 Reggeli|20.0000|19-00001", "00003|3 Ebéd |10.0000|19-00003"},
         {"19-00001|A1|2", "19-00003|A1|1"},
         "Anyagkiadás befejezödött."},
        {"0 portions, Alt+K, no: nothing changes",
         [&] { form->cell(11).adag->setText("0"); },
         [&] { form->Button1Click(); },
         {QMessageBox::No},
         "2019.06.03. 1 Reggeli: 00001 Rakott krumpli – 19-00001",
         {},
         {},
         ""},
        {"0 portions, Alt+K, yes: the document back whole",
         [&] { form->cell(11).adag->setText("0"); },
         [&] { form->Button1Click(); },
         {QMessageBox::Yes},
         takeBack,
         {"00003|3 Ebéd |10.0000|19-00003"},
         {"19-00003|A1|1"},
         "Anyagkiadás befejezödött."},
        {"the cancelled dish at 0 again, K and Alt+K: nothing issued, nothing asked",
         [&] { fill(12, "00001 Rakott krumpli", "0"); },
         [&] {
             form->ButClick(12);
             EXPECT_EQ(modal.texts().value(0),
                       "2019.06.03. Reggeli 2. sor: 00001 Rakott krumpli\nAz adagszáma 0: nincs mit kiadni.");
             form->Button1Click();
             EXPECT_TRUE(modal.saw("Ezeknek a fogásoknak 0 az adagszáma: nem kerültek az étlapra, és nem "
                                   "kerültek kiadásra:\n2019.06.03. Reggeli 2. sor: 00001 Rakott krumpli"))
                 << modal.texts().join('|').toStdString();
         },
         {},
         "",
         {"00003|3 Ebéd |10.0000|19-00003"},
         {"19-00003|A1|1"},
         "Anyagkiadás befejezödött."},
        {"a document without a menu line read back: under its head's meal, kept by the save",
         [&] {
             fill(51, "00002 Tejbegríz", "7");
             form->ButClick(51);
             ASSERT_EQ(number(51), "19-00004");
             conn->exec("DELETE FROM etlaptet WHERE BIZSZAM = '19-00004'"); // as if issued outside the menu
             form->tablatorlesClick();
             modal.messages.clear();
             form->BujraolvasClick();
             EXPECT_EQ(number(31), "19-00003");
             EXPECT_EQ(number(51), "19-00004");
             EXPECT_EQ(form->cell(51).etk->currentText(), "5 Vacsora");
             EXPECT_EQ(modal.texts(),
                       QStringList{"Ezekhez az anyagkiadásokhoz nincs menüsor; a bizonylatuk "
                                   "étkezéséhez kerültek, mentéskor menüsort kapnak:\n19-00004 "
                                   "00002 Tejbegríz – Vacsora 1. sor"});
         },
         [&] { form->Button1Click(); },
         {},
         "",
         {"00003|3 Ebéd |10.0000|19-00003", "00002|5 Vacsora|7.0000|19-00004"},
         {"19-00003|A1|1", "19-00004|A1|0.7"},
         "Anyagkiadás befejezödött."},
    };
    fill(11, "00001 Rakott krumpli", "20");
    fill(31, "00002 Tejbegríz", "10");
    form->Button1Click();
    ASSERT_EQ(number(31), "19-00002");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reloadFirstDay();
        const QString before = checksum(tables);
        c.change();
        const QMap<QString, QString> mealsBefore = meals();
        modal.messages.clear();
        modal.answers = c.answers;
        c.save();
        EXPECT_TRUE(modal.answers.empty());
        const QStringList asked = [&] {
            QStringList out;
            for (const auto& m : modal.messages)
                if (m.buttons.testFlag(QMessageBox::Yes)) out << m.text;
            return out;
        }();
        if (c.asked.isEmpty())
            EXPECT_EQ(asked, QStringList());
        else
            EXPECT_TRUE(asked.size() == qsizetype(c.answers.size()) && asked.last().contains(c.asked))
                << asked.join('|').toStdString();
        if (c.lines.isEmpty()) {
            EXPECT_EQ(checksum(tables), before);
        } else {
            EXPECT_EQ(lines(kOwnedDay), c.lines);
            EXPECT_EQ(docLines(), c.documentLines);
            EXPECT_EQ(modal.texts().last(), c.end);
        }
        const QMap<QString, QString> mealsAfter = meals();
        for (auto it = mealsBefore.begin(); it != mealsBefore.end(); ++it) {
            if (!mealsAfter.contains(it.key())) continue; // taken back
            EXPECT_EQ(mealsAfter.value(it.key()), it.value()) << it.key().toStdString();
        }
        EXPECT_EQ(disagreements(), QStringList());
        EXPECT_NEAR(regenerated(), 0, 1e-9);
    }
    // The cancelled dish stays off the menu: read back, nothing of it comes.
    reloadFirstDay();
    EXPECT_EQ(form->cell(11).edit->text(), "00003 Zöldségleves");
    EXPECT_EQ(form->cell(12).edit->text(), "00002 Tejbegríz");
    EXPECT_EQ(form->cell(13).edit->text(), "");
    EXPECT_DOUBLE_EQ(num("SELECT SUM(KESZLET) FROM mktet_ossz"), 1.7);
}

// A document without a menu line that the grid shows is its cell's issued
// dish: cancelled, swapped or emptied, it is asked about and taken back as
// a dish with a line is; its portions changed, it is issued anew; typed
// again, or typed while the grid does not show it, it is not issued twice.
TEST_F(DayOwnership, ADocumentWithoutALineIsItsCellsIssuedDish) {
    openingStock();
    addRecipe({"00003", "Zöldségleves", 10, "01 Bölcsőde", 0, 80});
    addRecipeLine("00003", "A1", 300);
    const QString takeBack = "Visszaveszi az anyagkiadásukat?";
    struct Case {
        const char* what;
        bool documentsRead; // the cleared grid read back from the documents, else from the menu lines
        std::function<void()> change, save;
        std::deque<int> answers;
        QString asked;         // in the last question, which names the unlined document; empty: none asked
        QStringList documents; // the day's afterwards (recipe|portions); empty: nothing changed
        QString end = {};      // the last message
    } cases[] = {
        // clang-format off
        {"0 portions, Alt+K, no", true, [&] { form->cell(11).adag->setText("0"); },
         [&] { form->Button1Click(); }, {QMessageBox::No}, takeBack, {}},
        {"0 portions, Alt+K, yes: taken back whole", true, [&] { form->cell(11).adag->setText("0"); },
         [&] { form->Button1Click(); }, {QMessageBox::Yes}, takeBack, {"00002|10"}, "Anyagkiadás befejezödött."},
        {"swapped, Alt+K, no", true, [&] { form->cell(11).edit->setText("00003 Zöldségleves"); },
         [&] { form->Button1Click(); }, {QMessageBox::No}, takeBack, {}},
        {"swapped, Alt+K, yes: the old one back, the new one issued", true,
         [&] { form->cell(11).edit->setText("00003 Zöldségleves"); }, [&] { form->Button1Click(); },
         {QMessageBox::Yes}, takeBack, {"00002|10", "00003|20"}, "Anyagkiadás befejezödött."},
        {"emptied, Alt+E: the overwrite question, then the take-back", true,
         [&] { form->cell(11).edit->setText(""); }, [&] { form->Button3Click(); },
         {QMessageBox::Yes, QMessageBox::Yes}, takeBack, {"00002|10"}, "Étlap kiírása befejezödött."},
        {"emptied, Alt+K", true, [&] { form->cell(11).edit->setText(""); }, [&] { form->Button1Click(); },
         {QMessageBox::Yes}, takeBack, {"00002|10"}, "Anyagkiadás befejezödött."},
        {"portions changed, Alt+K, yes: issued anew for them", true, [&] { form->cell(11).adag->setText("25"); },
         [&] { form->Button1Click(); }, {QMessageBox::Yes}, "megváltozott az adagszáma", {"00001|25", "00002|10"},
         "Anyagkiadás befejezödött."},
        {"the same dish typed into another cell of its meal, Alt+K: refused as a repeat", true,
         [&] { fill(12, "00001 Rakott krumpli", "20"); }, [&] { form->Button1Click(); }, {}, "", {}},
        {"not shown, the dish typed, K: recognised as issued", false,
         [&] { fill(13, "00001 Rakott krumpli", "20"); }, [&] { form->ButClick(13); }, {}, "", {}},
        {"not shown, the dish typed, Alt+K: the cell takes its document", false,
         [&] { fill(13, "00001 Rakott krumpli", "20"); }, [&] { form->Button1Click(); }, {}, "",
         {"00001|20", "00002|10"}, "Anyagkiadás befejezödött."},
        // clang-format on
    };
    // The documents of a day as recipe|portions, and whether each agrees with the grid.
    auto dayDocuments = [&](const QDate& d) {
        return column(
            "SELECT CONCAT_WS('|', RECEPT, ADAGSZAM + 0) FROM mszkifej WHERE DATUM = ? ORDER BY RECEPT", {d});
    };
    auto notShown = [&](const QDate& d) {
        QStringList out;
        const auto r = conn->select("SELECT KOD, RECEPT, ADAGSZAM FROM mszkifej WHERE DATUM = ?", {d});
        for (size_t i = 0; i < r->rowCount(); ++i) {
            bool shown = false;
            for (int n : menus::cellOrder())
                shown = shown || (number(n) == r->value(i, 0).toString() &&
                                  form->cell(n).edit->text().left(5) == r->value(i, 1).toString() &&
                                  form->cell(n).adag->text().toDouble() == r->value(i, 2).toDouble());
            if (!shown) out << r->value(i, 0).toString();
        }
        return out;
    };
    QDate day = kOwnedDay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        day = day.addDays(1);
        form->aktdatum->setDate(day);
        form->tablatorlesClick();
        fill(11, "00001 Rakott krumpli", "20");
        fill(31, "00002 Tejbegríz", "10");
        form->Button1Click();
        const QString unlined = number(11);
        ASSERT_FALSE(unlined.isEmpty());
        conn->exec("DELETE FROM etlaptet WHERE BIZSZAM = ?", {unlined}); // as if issued outside the menu
        form->tablatorlesClick();
        if (c.documentsRead) {
            form->BujraolvasClick();
            ASSERT_EQ(number(11), unlined);
            ASSERT_FALSE(number(31).isEmpty());
        } else {
            form->Button2Click();
            ASSERT_EQ(form->cell(11).edit->text(), "00002 Tejbegríz");
        }
        const QString before = checksum(tables);
        c.change();
        modal.messages.clear();
        modal.answers = c.answers;
        c.save();
        EXPECT_TRUE(modal.answers.empty());
        QStringList asked;
        for (const auto& m : modal.messages)
            if (m.buttons.testFlag(QMessageBox::Yes)) asked << m.text;
        if (c.asked.isEmpty())
            EXPECT_EQ(asked, QStringList());
        else
            EXPECT_TRUE(!asked.isEmpty() && asked.last().contains(c.asked) && asked.last().contains(unlined))
                << asked.join('|').toStdString();
        if (c.documents.isEmpty()) {
            EXPECT_EQ(checksum(tables), before);
        } else {
            EXPECT_EQ(dayDocuments(day), c.documents);
            EXPECT_EQ(modal.texts().last(), c.end);
            EXPECT_EQ(notShown(day), QStringList());
            EXPECT_EQ(disagreements(), QStringList());
            // A second save changes nothing and asks nothing.
            const QString saved = checksum(tables);
            modal.messages.clear();
            c.save();
            EXPECT_EQ(checksum(tables), saved);
            EXPECT_TRUE(modal.answers.empty());
        }
        EXPECT_NEAR(regenerated(), 0, 1e-9);
        if (QString(c.what).contains("a repeat")) {
            EXPECT_TRUE(modal.saw("Ez a fogás ebben az étkezésben már szerepel: Reggeli 1. sor (a(z) " +
                                  unlined + " számú bizonylaton)."))
                << modal.texts().join('|').toStdString();
        }
        // What the K and the whole-day issue say of a dish issued without a line.
        if (QString(c.what).startsWith("not shown, the dish typed, K")) {
            EXPECT_TRUE(
                modal.saw("Ez a fogás ezen a napon már ki van adva a(z) " + unlined + " számú bizonylaton"))
                << modal.texts().join('|').toStdString();
        }
        // The document left as it was is taken back for the next day's whole-database checks.
        if (c.documents.isEmpty()) {
            ASSERT_TRUE(menus::takeBackDayIssues(*conn, {unlined}).ok);
        }
    }
}

// A portion change brings a document that is not what its recipe issues
// (typed by hand, the recipe changed since) to the new portions from its
// own lines: each line scaled and not rounded again, its articles kept, the
// stock and the daily summary moved by the difference only; lined or not.
TEST_F(DayOwnership, APortionChangeScalesTheDocumentsOwnLines) {
    openingStock();
    conn->exec(
        "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, ERTEK, OERTEK, EGYSEGAR, KIAD_ME) "
        "VALUES ('A2', 'Hagyma', 'kg', '27', 1, 1, 20, 20, 20, 0.5), "
        "('A3', 'Répa', 'kg', '27', 50, 50, 250, 250, 5, 0)");
    conn->exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES "
               "('A2', '00001', 1, 20, 20), ('A3', '00001', 50, 5, 250)");
    struct Case {
        const char* what;
        bool lined; // a menu line carries the document
        int from, portions;
        QStringList lines; // article|quantity afterwards
        double value;      // SZAMLFT
        QString shortage;  // the warning; empty: none
    } cases[] = {
        {"lined, 69 → 75",
         true,
         69,
         75,
         {"A1|7.5", "A2|2.391304"},
         122.83,
         "Valószínűleg negatív készlet fog keletkezni.\rA2 Hagyma  .\rA megnevezésben a [#] jellel jelölve."},
        {"lined, 69 → 60", true, 69, 60, {"A1|6", "A2|1.913043"}, 98.26, ""},
        {"unlined, 69 → 75",
         false,
         69,
         75,
         {"A1|7.5", "A2|2.391304"},
         122.83,
         "Valószínűleg negatív készlet fog keletkezni.\rA2 Hagyma  .\rA megnevezésben a [#] jellel jelölve."},
        {"unlined, 69 → 60", false, 69, 60, {"A1|6", "A2|1.913043"}, 98.26, ""},
        // Nothing to scale: the recipe's lines as they are now.
        {"unlined, 0 → 75", false, 0, 75, {"A1|22.5", "A3|7.5"}, 262.5, ""},
    };
    auto stockOf = [&](const QString& kod) {
        return num("SELECT KESZLET FROM cikktorzs WHERE KOD = ?", {kod});
    };
    QDate day = kOwnedDay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        day = day.addDays(1);
        // Typed by hand: 2.2 of A2, which the recipe does not hold. The recipe changed since.
        const QList<QPair<QString, double>> typed = {{"A1", 6.9}, {"A2", 2.2}};
        const QString doc = issueByHand(day, c.from, typed);
        conn->exec("UPDATE recepttet SET KESZLET = 3 WHERE KOD = '00001'");
        addRecipeLine("00001", "A3", 100);
        form->aktdatum->setDate(day);
        form->tablatorlesClick();
        if (c.lined) {
            addLine(day, "101", "3 Ebéd ", "00001", c.from);
            conn->exec("UPDATE etlaptet SET BIZSZAM = ? WHERE DATUM = ?", {doc, day});
            form->Button2Click();
        } else {
            form->BujraolvasClick();
        }
        const int n = cellOf(doc);
        ASSERT_NE(n, 0);
        // What each article's stock moves by: the difference between the lines after and before.
        QMap<QString, double> moves, before;
        for (const auto& [code, q] : typed)
            moves[code] -= q;
        for (const QString& l : c.lines)
            moves[l.section('|', 0, 0)] += l.section('|', 1).toDouble();
        for (const char* code : {"A1", "A2", "A3"})
            before[code] = stockOf(code);
        form->cell(n).adag->setText(QString::number(c.portions));
        modal.messages.clear();
        modal.answer(QMessageBox::Yes);
        form->Button1Click();
        EXPECT_TRUE(modal.answers.empty());
        EXPECT_EQ(questions().size(), 1);
        EXPECT_TRUE(
            questions().value(0).contains(QString("a(z) %1 számú bizonylat %2 adagról szól, a cella %3 adag")
                                              .arg(doc)
                                              .arg(c.from)
                                              .arg(c.portions)))
            << questions().join('|').toStdString();
        // Only what runs short of the difference is named: A2's stock is below 0 before
        // and after, but fewer portions take nothing more of it.
        EXPECT_EQ(modal.saw("Valószínűleg negatív készlet"), !c.shortage.isEmpty());
        EXPECT_TRUE(c.shortage.isEmpty() || modal.texts().contains(c.shortage));
        EXPECT_EQ(modal.texts().last(), "Anyagkiadás befejezödött.");
        EXPECT_EQ(column("SELECT CONCAT_WS('|', CIKKSZAM, ROUND(KESZLET, 6) * 1e0) FROM mktet WHERE KOD = ? "
                         "ORDER BY id",
                         {doc}),
                  c.lines);
        EXPECT_EQ(text("SELECT CONCAT_WS('|', ADAGSZAM + 0, ROUND(SZAMLFT, 2) + 0, RECEPT, TRIM(BIZSZAM)) "
                       "FROM mszkifej WHERE KOD = ?",
                       {doc}),
                  QString("%1|%2|00001|3 Ebéd").arg(c.portions).arg(c.value, 0, 'f', 2));
        // A2 is short either way (1 in stock for 1.9 or 2.4): the line is marked, named only going up.
        if (c.from != 0) {
            EXPECT_EQ(text("SELECT NEV FROM mktet WHERE KOD = ? AND CIKKSZAM = 'A2'", {doc}), "[#] Hagyma");
        }
        // The stock by the difference only (the lines above to millionths).
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_NEAR(it.value() - stockOf(it.key()), moves.value(it.key()), 2e-6)
                << it.key().toStdString();
        EXPECT_EQ(number(n), doc);
        EXPECT_EQ(lines(day), QStringList{QString("00001|3 Ebéd |%1.0000|%2").arg(c.portions).arg(doc)});
        EXPECT_EQ(summaryDisagreements(), QStringList());
        EXPECT_EQ(disagreements(), QStringList());
        EXPECT_EQ(regeneratedArticles(), QStringList());
        // Saved again: nothing asked, nothing changed.
        const QString saved = checksum(tables);
        modal.messages.clear();
        form->Button1Click();
        EXPECT_EQ(questions(), QStringList());
        EXPECT_EQ(checksum(tables), saved);
        // Taken back, so that every case starts from the same stock.
        ASSERT_TRUE(menus::takeBackDayIssues(*conn, {doc}).ok);
        conn->exec("DELETE FROM recepttet WHERE KOD = '00001' AND CIKKSZAM = 'A3'");
        conn->exec("UPDATE recepttet SET KESZLET = 1 WHERE KOD = '00001'");
    }
}

// A cook who types 1 for 70, saves and corrects it gets every document
// back, line by line: one that is what its recipe issues is issued anew
// from the recipe (rounded once; a line that rounds to 0 is kept, so none
// is lost), one whose lines were typed by hand has its own lines scaled and
// not rounded again. After every change the head holds the sums of its
// lines, and a line is marked short exactly when the stock without the
// document is below what it takes, whichever way the portions went; only
// more portions name a shortage.
TEST_F(DayOwnership, APortionChangeAndItsReverseGiveEveryDocumentBack) {
    openingStock();
    conn->exec("UPDATE cikktorzs SET KALORIA = 320, FEHERJE = 20 WHERE KOD = 'A1'");
    // A3's name fills its column: the mark cuts its end off.
    const QString longName = "Sárgarépa mosott, hámozott, kockázott, fagyasztott";
    conn->exec(
        "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, KESZLET, OKESZLET, ERTEK, OERTEK, EGYSEGAR, KIAD_ME, "
        "KALORIA) VALUES ('A2', 'Hagyma', 'kg', '27', 50, 50, 1000, 1000, 20, 0.5, 160), "
        "('A3', ?, 'kg', '27', 0.1, 0.1, 0.5, 0.5, 5, 1, 300), "
        "('A4', 'Bors', 'kg', '27', 0.1, 0.1, 1, 1, 10, 0, 0)",
        {longName});
    conn->exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES "
               "('A2', '00001', 50, 20, 1000), ('A3', '00001', 0.1, 5, 0.5), ('A4', '00001', 0.1, 10, 1)");
    // 10 portions; at 1 portion A2 (unit 0.5) and A3 (unit 1) round to 0. A3's stock (0.1) is
    // short of 70 portions' and 140 portions' A3, not of 1 portion's. A4's stock is exactly what
    // the hand-typed document takes at 70 portions: not short, also after 1 portion and back,
    // where the stock (kept to millionths) and what is given back add up to a hair less.
    addRecipe({"00003", "Gulyás", 10, "01 Bölcsőde", 0, 500});
    conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET, ENERGIA, FEHERJE, T3) VALUES "
               "('00003', 'A1', 'Burgonya', 1.234, 400, 9, 3), ('00003', 'A2', 'Hagyma', 0.77, 120, 2, 1), "
               "('00003', 'A3', 'Répa', 0.4428, 130, 1, 2)");
    struct Case {
        const char* what;
        std::function<QString(const QDate&)> issue; // the document, shown in a cell of the day
        QStringList atOne;                          // article|quantity|name at 1 portion
        QStringList markedUp;                       // the lines marked short at 140 portions
    } cases[] = {
        {"issued from its recipe",
         [&](const QDate&) {
             fill(31, "00003 Gulyás", "70");
             form->Button1Click();
             return number(31);
         },
         {"A1|0.12|Burgonya", "A2|0|Hagyma", "A3|0|Répa"},
         {"A3"}},
        {"its lines typed by hand, the head of an older program, the short line marked as issued",
         [&](const QDate& day) {
             const QString doc = issueByHand(day, 70, {{"A1", 6.93}, {"A2", 2.2}, {"A3", 0.35}, {"A4", 0.1}});
             conn->exec("UPDATE mszkifej SET KALORIA = KALORIA + 1000 WHERE KOD = ?", {doc});
             conn->exec(
                 "UPDATE mktet SET NEV = LEFT(CONCAT('[#] ', NEV), 50) WHERE KOD = ? AND CIKKSZAM = 'A3'",
                 {doc});
             addLine(day, "101", "3 Ebéd ", "00001", 70);
             conn->exec("UPDATE etlaptet SET BIZSZAM = ? WHERE DATUM = ?", {doc, day});
             form->Button2Click();
             return doc;
         },
         {"A1|0.099|" + text("SELECT NEV FROM cikktorzs WHERE KOD = 'A1'"), "A2|0.031429|Hagyma",
          "A3|0.005|" + longName, "A4|0.001429|Bors"},
         {"A3", "A4"}},
    };
    // Every figure of the lines, as stored, and the name with its mark.
    auto stored = [&](const QString& doc) {
        return column(
            "SELECT CONCAT_WS('|', CIKKSZAM, KESZLET, KALORIA, FEHERJE, T1, T3, EGYSEGAR, NEV) FROM mktet "
            "WHERE KOD = ? ORDER BY id",
            {doc});
    };
    // The head's figures that are not the sums of its lines.
    auto headApart = [&](const QString& doc) {
        return column("SELECT CONCAT_WS('|', h.KALORIA, l.k, h.FEHERJE, l.f, h.T1, l.t, h.SZAMLFT, l.v) FROM "
                      "mszkifej h JOIN (SELECT KOD, SUM(KALORIA) k, SUM(FEHERJE) f, SUM(T1) t, SUM(KESZLET * "
                      "EGYSEGAR) v FROM mktet GROUP BY KOD) l ON l.KOD = h.KOD WHERE h.KOD = ? AND "
                      "(ABS(h.KALORIA - l.k) > 1e-6 OR ABS(h.FEHERJE - l.f) > 1e-6 OR ABS(h.T1 - l.t) > 1e-6 "
                      "OR ABS(h.SZAMLFT - l.v) > 1e-6)",
                      {doc});
    };
    auto marked = [&](const QString& doc) {
        return column("SELECT CIKKSZAM FROM mktet WHERE KOD = ? AND NEV LIKE '[#] %' ORDER BY id", {doc});
    };
    const QString stockSql = "SELECT CONCAT_WS('|', KOD, KESZLET) FROM cikktorzs ORDER BY KOD";
    QDate day = kOwnedDay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        day = day.addDays(1);
        form->aktdatum->setDate(day);
        form->tablatorlesClick();
        const QString doc = c.issue(day);
        const int n = cellOf(doc);
        ASSERT_NE(n, 0);
        const QStringList issued = stored(doc);
        EXPECT_EQ(marked(doc), QStringList{"A3"});
        const QStringList stock = column(stockSql);
        int was = 70;
        // Down and back, then up and back.
        for (int portions : {1, 70, 140, 70}) {
            SCOPED_TRACE(portions);
            form->cell(n).adag->setText(QString::number(portions));
            modal.messages.clear();
            modal.answer(QMessageBox::Yes);
            form->Button1Click();
            EXPECT_TRUE(modal.answers.empty());
            EXPECT_EQ(modal.texts().last(), "Anyagkiadás befejezödött.");
            EXPECT_EQ(number(n), doc);
            EXPECT_EQ(headApart(doc), QStringList());
            EXPECT_EQ(summaryDisagreements(), QStringList());
            EXPECT_EQ(disagreements(), QStringList());
            // A3 is short but at 1 portion, A4 at 140; only more portions name them.
            EXPECT_EQ(marked(doc), portions == 1     ? QStringList()
                                   : portions == 140 ? c.markedUp
                                                     : QStringList{"A3"});
            EXPECT_EQ(modal.saw("Valószínűleg negatív készlet"), portions > was);
            if (portions == 1) {
                EXPECT_EQ(column("SELECT CONCAT_WS('|', CIKKSZAM, ROUND(KESZLET, 6) * 1e0, NEV) FROM mktet "
                                 "WHERE KOD = ? ORDER BY id",
                                 {doc}),
                          c.atOne);
            }
            if (portions == 70) {
                EXPECT_EQ(stored(doc), issued);
            }
            was = portions;
        }
        EXPECT_EQ(column(stockSql), stock);
        EXPECT_EQ(regeneratedArticles(), QStringList());
        // Taken back, so that every case starts from the same stock.
        ASSERT_TRUE(menus::takeBackDayIssues(*conn, {doc}).ok);
    }
}

// A meal holds a dish once: a dish typed again in another cell of its meal
// is refused before any question, naming both cells, with the focus on the
// typed cell; nothing is saved, issued or scaled. Another meal may hold it.
TEST_F(DayOwnership, ADishTypedTwiceInOneMealIsRefused) {
    openingStock();
    fill(31, "00001 Rakott krumpli", "45");
    form->Button1Click();
    ASSERT_EQ(number(31), "19-00001");
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* nothing;
    } cases[] = {
        {"Alt+E", [&] { form->Button3Click(); }, "mentésre"},
        {"Alt+K", [&] { form->Button1Click(); }, "kiadásra"},
        {"K", [&] { form->ButClick(33); }, "kiadásra"},
    };
    // The day read back from its documents: each under its meal.
    auto readBack = [&] {
        form->tablatorlesClick();
        form->BujraolvasClick();
        ASSERT_EQ(number(31), "19-00001");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        readBack();
        fill(33, "00001 Rakott krumpli", "10");
        form->cell(11).adag->setFocus();
        const QString before = checksum(tables);
        modal.messages.clear();
        c.run();
        ASSERT_EQ(modal.messages.size(), 1u) << modal.texts().join('|').toStdString();
        EXPECT_EQ(questions(), QStringList());
        EXPECT_EQ(
            modal.texts()[0],
            QString("2019.06.03. Ebéd 3. sor: 00001 Rakott krumpli\nEz a fogás ebben az étkezésben már "
                    "szerepel: Ebéd 1. sor (a(z) 19-00001 számú bizonylaton).\nEgy étkezésben egy fogás "
                    "csak egyszer szerepelhet; törölje vagy javítsa ezt a cellát.\nSemmi sem került %1.")
                .arg(c.nothing));
        EXPECT_TRUE(form->cell(33).edit->hasFocus());
        EXPECT_EQ(checksum(tables), before);
        EXPECT_EQ(number(31), "19-00001");
        EXPECT_EQ(number(33), "");
    }
    // In another meal the dish is a dish of its own.
    readBack();
    fill(11, "00001 Rakott krumpli", "10");
    modal.messages.clear();
    form->Button1Click();
    EXPECT_EQ(modal.texts().last(), "Anyagkiadás befejezödött.");
    EXPECT_EQ(number(11), "19-00002");
}

// A dish issued, its number forgotten and issued again leaves two
// documents of one dish: shown both, each in its cell, a save keeps them
// both (one carried by the dish's line, the other beside it, named); a
// third cell of the dish shows the document it is on.
TEST_F(DayOwnership, TwoDocumentsOfOneDishShownBothStay) {
    openingStock();
    fill(31, "00001 Rakott krumpli", "20");
    form->Button1Click();
    const QString lined = number(31);
    ASSERT_EQ(lined, "19-00001");
    const QString copy = issueByHand(kOwnedDay, 20, {{"A1", 2}});
    ASSERT_EQ(copy, "19-00002");
    const QString beside = "00001 Rakott krumpli – 19-00002 (a menüsoré: 19-00001)";
    struct Case {
        const char* what;
        std::function<void()> change, save;
        std::deque<int> answers;
        QStringList documentLines; // afterwards; empty: every table as it was
        QString end;               // the last message
    } cases[] = {
        {"unchanged, Alt+K", [] {}, [&] { form->Button1Click(); }, {}, {}, "Anyagkiadás befejezödött."},
        {"unchanged, Alt+E: only the overwrite question",
         [] {},
         [&] { form->Button3Click(); },
         {QMessageBox::Yes},
         {},
         "Étlap kiírása befejezödött."},
        {"the two numbers in each other's cell, Alt+K: the line keeps its document",
         [&] {
             form->cell(31).kod->setText(copy);
             form->cell(32).kod->setText(lined);
         },
         [&] { form->Button1Click(); },
         {},
         {},
         "Anyagkiadás befejezödött."},
        {"a third cell of the dish, K: refused as a repeat of its meal's dish; emptied, Alt+K",
         [&] { fill(33, "00001 Rakott krumpli", "20"); },
         [&] {
             form->ButClick(33);
             EXPECT_TRUE(modal.saw("Ez a fogás ebben az étkezésben már szerepel: Ebéd 1. sor (a(z) 19-00001 "
                                   "számú bizonylaton)."));
             EXPECT_EQ(number(33), "");
             fill(33, "", "");
             form->Button1Click();
         },
         {},
         {},
         "Anyagkiadás befejezödött."},
        {"the second document's portions changed, Alt+K, yes: it alone is scaled",
         [&] { form->cell(32).adag->setText("30"); },
         [&] { form->Button1Click(); },
         {QMessageBox::Yes},
         {"19-00001|A1|2", "19-00002|A1|3"},
         "Anyagkiadás befejezödött."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->tablatorlesClick();
        modal.messages.clear();
        form->BujraolvasClick();
        ASSERT_EQ(number(31), lined);
        ASSERT_EQ(number(32), copy);
        EXPECT_TRUE(
            modal.saw("Ezek a fogások ezen a napon egy másik bizonylaton is ki vannak adva; ezek a "
                      "bizonylatok a bizonylatuk étkezéséhez kerültek, és menüsor nélkül, a cellájukkal "
                      "együtt megmaradnak:\n19-00002 00001 Rakott krumpli – Ebéd 2. sor"))
            << modal.texts().join('|').toStdString();
        const QString before = checksum(tables);
        const QStringList documentLinesBefore = docLines();
        c.change();
        const QString first = number(31), second = number(32);
        modal.messages.clear();
        modal.answers = c.answers;
        c.save();
        EXPECT_TRUE(modal.answers.empty());
        // Never the take-back question: both documents are shown.
        EXPECT_EQ(questions().filter("Visszaveszi"), QStringList()) << questions().join('|').toStdString();
        EXPECT_TRUE(modal.saw(beside)) << modal.texts().join('|').toStdString();
        EXPECT_EQ(modal.texts().last(), c.end);
        EXPECT_EQ(number(31), first);
        EXPECT_EQ(number(32), second);
        if (c.documentLines.isEmpty()) {
            EXPECT_EQ(checksum(tables), before);
            EXPECT_EQ(docLines(), documentLinesBefore);
        } else {
            EXPECT_EQ(docLines(), c.documentLines);
        }
        EXPECT_EQ(lines(kOwnedDay), QStringList{"00001|3 Ebéd |20.0000|19-00001"});
        EXPECT_EQ(disagreements(), QStringList{"nincs menüsora: 19-00002"});
        EXPECT_EQ(summaryDisagreements(), QStringList());
        EXPECT_EQ(regeneratedArticles(), QStringList());
    }

    // The third cell's T takes its document back, and every cell that showed it forgets it
    // (two cells of one document, as an older grid could show them).
    form->tablatorlesClick();
    form->BujraolvasClick();
    fill(33, "00001 Rakott krumpli", "30");
    form->cell(33).kod->setText(copy);
    modal.messages.clear();
    modal.answer(QMessageBox::Yes);
    form->TClick(33);
    EXPECT_EQ(questions(), QStringList{menus::takeBackQuestion({copy})});
    EXPECT_EQ(number(32), "");
    EXPECT_EQ(number(33), "");
    EXPECT_EQ(number(31), lined);
    // Two cells showing one document: "Kiad.b. törlés mind" asks for it once.
    fill(32, "00001 Rakott krumpli", "20");
    form->cell(32).kod->setText(lined);
    modal.messages.clear();
    modal.answer(QMessageBox::Yes);
    form->Button37Click();
    EXPECT_EQ(questions(), QStringList{menus::takeBackQuestion({lined})});
    EXPECT_TRUE(documents(kOwnedDay).isEmpty());
    EXPECT_EQ(summaryDisagreements(), QStringList());
    EXPECT_EQ(regeneratedArticles(), QStringList());
}

// A day of a closed month changes no document: refused before anything is asked.
TEST_F(DayOwnership, AClosedMonthsDayIsRefusedBeforeAnyQuestion) {
    fill(11, "00001 Rakott krumpli", "20");
    fill(31, "00002 Tejbegríz", "10");
    form->Button1Click();
    ASSERT_EQ(number(31), "19-00002");
    conn->exec("UPDATE `system` SET LEZARTHO = '2019-06-30'");
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* nothing;
    } cases[] = {
        {"the grid emptied, Alt+K",
         [&] {
             form->tablatorlesClick();
             form->Button1Click();
         },
         "kiadásra"},
        {"a dish at 0 portions, Alt+E",
         [&] {
             form->cell(11).adag->setText("0");
             form->Button3Click();
         },
         "mentésre"},
        {"portions changed, Alt+K",
         [&] {
             form->cell(31).adag->setText("15");
             form->Button1Click();
         },
         "kiadásra"},
        {"T", [&] { form->TClick(11); }, "visszavételre"},
        {"K on a new dish",
         [&] {
             fill(13, "00002 Tejbegríz", "5");
             form->ButClick(13);
         },
         "kiadásra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reloadFirstDay();
        const QString before = checksum(tables);
        modal.messages.clear();
        c.run();
        ASSERT_EQ(modal.messages.size(), 1u) << modal.texts().join('|').toStdString();
        EXPECT_EQ(questions(), QStringList());
        EXPECT_TRUE(modal.texts()[0].contains("lezárt hónapra esik")) << modal.texts()[0].toStdString();
        EXPECT_TRUE(modal.texts()[0].endsWith(QString("Semmi sem került %1.").arg(c.nothing)));
        EXPECT_EQ(checksum(tables), before);
    }
    // A save that changes no document still saves the menu.
    reloadFirstDay();
    form->cell(13).edit->setText("00002 Tejbegríz");
    form->cell(13).adag->setText("5");
    modal.messages.clear();
    modal.answer(QMessageBox::Yes);
    form->Button3Click();
    EXPECT_EQ(modal.texts().last(), "Étlap kiírása befejezödött.");
    EXPECT_EQ(lines(kOwnedDay).size(), 3);
}

} // namespace
