// The menu registers as the user drives them: new day, modify, copy and
// their cancels through the detail editor, the key search, and the
// one-work-number register's modify.
#include "common/launch.h"
#include "data/schema.h"
#include "menufixture.h"
#include "menus/etlapimp.h"
#include "menus/fetlapok.h"
#include "menus/fetlapok_egymsz.h"
#include "platform/ui/dbgrid.h"
#include "support/scripted_modal.h"

#include <QLineEdit>

using namespace menutest;

namespace {

// The date of every line made by line(), and of the default rows.
const QDate kFormsDay(2019, 6, 3);

// Drives the registers through their button handlers. A handler opens the detail editor as a
// dialog, and the scripted modal runs the next queued function in its place, so each script is
// queued before the click that needs it.
class RegisterForms : public MenuDb {
  protected:
    void SetUp() override {
        MenuDb::SetUp();
        schema::insertDefaultRows(*conn, kFormsDay);
        Recipe r{"00010", "Leves", 10};
        r.energia = 500;
        r.allergens = {"1", "7"};
        addRecipe(r);
        // The recipe picker answers at once with the only recipe there is, so entering the recipe
        // column of the editor needs no second dialog.
        launch::addPicker("receptek", [](const QString&) {
            launch::PickResult p;
            p.chosen = true;
            p.row.insert("KOD", "00010");
            p.row.insert("NEV", "Leves");
            return p;
        });
    }
    void head(const QString& kod, const QDate& d, const QString& nev = "Nap") {
        conn->exec("INSERT INTO etlapok (KOD, DATUM, NEV) VALUES (?, ?, ?)", {kod, d, nev});
    }
    // The date is kFormsDay whatever the key says, so the key alone ties a line to its head here.
    // Sugar, T1, T2 and the first and last allergen are filled so that a column lost in a copy or
    // a save is noticed.
    void line(const QString& kod, const QString& munkaszam, double keszlet, const QString& bizszam = "") {
        conn->exec(
            "INSERT INTO etlaptet (KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET, ENERGIA, "
            "CUKOR, T1, T2, ALER1, ALER9, BIZSZAM) VALUES (?, ?, ?, '3 Ebéd ', '00010', 'Leves', ?, 50, "
            "2.5, 40, 300, '1', '14', ?)",
            {kod, kFormsDay, munkaszam, keszlet, bizszam});
    }
    // Covers heads and lines together: equal sums before and after mean that neither table was
    // changed.
    QString sums() { return checksum("etlapok, etlaptet"); }
    // The condition is pasted into the query, and "1" selects all lines. The id only sets the
    // order and is not in the text, so lines deleted and inserted again with the same content
    // compare as equal.
    QStringList rows(const QString& where) {
        return column(
            "SELECT CONCAT_WS('|', KOD, DATUM, MUNKASZAM, RECEPTKOD, KESZLET, ENERGIA, CUKOR, T1, T2, "
            "ALER1, ALER9, BIZSZAM) FROM etlaptet WHERE " +
            where + " ORDER BY id");
    }
    ScriptedModal modal;
};

TEST_F(RegisterForms, NewDayTakesTheNextSequenceKeyAndDeletesNothing) {
    // Both kinds of key are present. The next number must follow 00012, the highest of the
    // sequence, and not be led astray by the date key "2016.03.04".
    head("00001", QDate(2016, 1, 4));
    line("00001", "001", 10);
    head("00012", QDate(2016, 2, 4));
    head("2016.03.04", QDate(2016, 3, 4));
    line("2016.03.04", "001", 12);
    const QStringList others = rows("1");
    Tfetlapok f;
    ASSERT_TRUE(f.runCreate());
    // The register stands on an existing day when the new one is started; that day's lines must
    // come through untouched.
    f.Table1->last();

    modal.dialogs.push_back([&](QDialog& d) {
        auto& e = static_cast<Tetlapimp&>(d);
        EXPECT_EQ(e.Table1->recordCount(), Tetlapimp::kRows);
        // The date does not become the key: this day is still saved as 00013.
        e.head()->field("DATUM").setAsDate(QDate(2019, 6, 10));
        e.head()->field("NEV").setAsString("Gyártás");
        e.Table1->first();
        e.setColumn(Tetlapimp::PosReceptkod);
        e.gridEnter(); // the recipe pick fills the row with its portions and values
        EXPECT_EQ(e.Table1->field("KESZLET").asFloat(), 10);
        EXPECT_EQ(e.Table1->field("ALER2").asString(), "7");
        // The script presses the save button itself, since returning Accepted only tells the
        // register how the dialog ended.
        e.BitBtrendbenClick();
        return int(QDialog::Accepted);
    });
    f.BitBtn7Click();
    EXPECT_EQ(rows("KOD <> '00013'"), others);
    // The head's energy is 500 for a portion times 10 portions, 5000. Multiplying by 1e0 in the
    // query turns the decimal into a floating number, so no trailing zeros appear in the text.
    EXPECT_EQ(
        column("SELECT CONCAT_WS('|', KOD, DATUM, NEV, ENERGIA * 1e0) FROM etlapok WHERE KOD = '00013'"),
        QStringList{"00013|2019-06-10|Gyártás|5000"});
    EXPECT_EQ(
        column("SELECT CONCAT_WS('|', KOD, DATUM, RECEPTKOD, KESZLET * 1e0, ALER1, ALER2) FROM etlaptet "
               "WHERE KOD = '00013'"),
        QStringList{"00013|2019-06-10|00010|10|1|7"});

    // A cancelled new day leaves no head and no lines.
    const QString before = sums();
    // The same steps as before up to the recipe pick, so the editor has something to throw away
    // when it is cancelled.
    modal.dialogs.push_back([&](QDialog& d) {
        auto& e = static_cast<Tetlapimp&>(d);
        e.head()->field("DATUM").setAsDate(QDate(2019, 6, 11));
        e.Table1->first();
        e.setColumn(Tetlapimp::PosReceptkod);
        e.gridEnter();
        e.BitbmegszakitClick();
        return int(QDialog::Rejected);
    });
    f.BitBtn7Click();
    EXPECT_EQ(sums(), before);
}

TEST_F(RegisterForms, ModifyAndItsCancelKeepTheDay) {
    head("2019.06.03", kFormsDay);
    // Portions of 10, 11 and 12 make the lines distinguishable and give the day a total of 33.
    for (int n = 0; n < 3; ++n)
        line("2019.06.03", "001", 10 + n);
    Tfetlapok f;
    ASSERT_TRUE(f.runCreate());
    const QString before = sums();
    // The change is posted to the editor's own rows before cancelling, so this checks that a post
    // there does not reach the stored day.
    modal.dialogs.push_back([&](QDialog& d) {
        auto& e = static_cast<Tetlapimp&>(d);
        e.Table1->first();
        e.Table1->edit();
        e.Table1->field("KESZLET").setAsFloat(99);
        e.Table1->post();
        e.BitbmegszakitClick();
        return int(QDialog::Rejected);
    });
    f.BitBtn3Click();
    EXPECT_EQ(sums(), before);

    // The content is compared this time, not the checksum, because saving writes the day's energy
    // into the head: 50 * 33 = 1650.
    const QStringList stored = rows("1");
    modal.dialogs.push_back([&](QDialog& d) {
        static_cast<Tetlapimp&>(d).BitBtrendbenClick();
        return int(QDialog::Accepted);
    });
    f.BitBtn3Click();
    EXPECT_EQ(rows("1"), stored);
    // "Mennyi ?": the portion-weighted energy of the day.
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT ENERGIA FROM etlapok").toDouble(), 50.0 * (10 + 11 + 12));
}

TEST_F(RegisterForms, CopyOntoAnEmptyDateOnlyAndNotIssued) {
    head("2019.06.03", kFormsDay, "Hétfő");
    // Both source lines carry a document number, as issued lines do, so that the copy can be seen
    // to drop it.
    line("2019.06.03", "001", 10, "19-00001");
    line("2019.06.03", "002", 20, "19-00002");
    head("2019.06.05", QDate(2019, 6, 5));
    line("2019.06.05", "003", 5);
    Tfetlapok f;
    ASSERT_TRUE(f.runCreate());
    // The source day is looked up before each copy, as the register may stand elsewhere after the
    // previous one. The target is captured by value because the script runs later, from within the
    // click.
    auto copyTo = [&](const QDate& target) {
        ASSERT_TRUE(f.Table1->locateExact("KOD", "2019.06.03"));
        modal.dialogs.push_back([target](QDialog& d) {
            auto& e = static_cast<Tetlapimp&>(d);
            e.head()->field("DATUM").setAsDate(target);
            e.BitBtrendbenClick();
            return int(QDialog::Accepted);
        });
        f.BitBtn4Click();
    };
    const QString before = sums();
    // The target date has a head already, so the copy is refused with a message and both days stay
    // as they were.
    copyTo(QDate(2019, 6, 5));
    EXPECT_TRUE(modal.saw("már van étlap"));
    EXPECT_EQ(sums(), before);

    copyTo(QDate(2019, 6, 6));
    EXPECT_EQ(column("SELECT CONCAT_WS('|', KOD, DATUM, NEV) FROM etlapok WHERE KOD = '2019.06.06'"),
              QStringList{"2019.06.06|2019-06-06|Hétfő"});
    // The key and the date are those of the target, the values are taken over, and the last field,
    // the document number, is empty: the copied day has not been issued.
    EXPECT_EQ(rows("KOD = '2019.06.06'"),
              QStringList({"2019.06.06|2019-06-06|001|00010|10.0000|50.0000|2.5000|40.0000|300.0000|1|14|",
                           "2019.06.06|2019-06-06|002|00010|20.0000|50.0000|2.5000|40.0000|300.0000|1|14|"}));
    // The source keeps its own numbers; only the copy starts without them.
    EXPECT_EQ(
        conn->scalar("SELECT COUNT(*) FROM etlaptet WHERE KOD = '2019.06.03' AND BIZSZAM <> ''").toInt(), 2);
}

TEST_F(RegisterForms, KeySearchIsUpperCaseAndClearedOnAMissOrPastEight) {
    // All three heads share a date, so only the key can decide which one is found.
    for (const char* k : {"00001", "00012", "2016.03.04"})
        head(k, kFormsDay);
    Tfetlapok f;
    ASSERT_TRUE(f.runCreate());
    // One typed character, with the search text and the current record expected after it.
    struct Step {
        QChar typed;
        const char* text;
        const char* current;
    } steps[] = {
        {'0', "0", "00001"},
        {'0', "00", "00001"},
        {'0', "000", "00001"},
        {'1', "0001", "00012"},
        {'x', "", "00012"},
        {'2', "2", "2016.03.04"},
        {'0', "20", "2016.03.04"},
        {'1', "201", "2016.03.04"},
        {'6', "2016", "2016.03.04"},
        {'.', "2016.", "2016.03.04"},
        {'0', "2016.0", "2016.03.04"},
        {'3', "2016.03", "2016.03.04"},
        {'.', "2016.03.", "2016.03.04"},
        {'0', "", "2016.03.04"}, // nine characters
    };
    // The steps build on each other, so their order matters. "000" still fits 00001, but "0001"
    // fits only 00012. The "x" matches nothing: the text is emptied, the record stays, and the
    // next "2" begins a new search. The last "0" would still match, yet it is the ninth character
    // and clears the text as well.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        f.searchStep(s.typed);
        EXPECT_EQ(f.betuk->text(), s.text);
        EXPECT_EQ(f.Table1->field("KOD").asString(), s.current);
    }
}

TEST_F(RegisterForms, OneWorkNumberModifyRewritesOnlyItsLines) {
    head("2019.06.03", kFormsDay);
    line("2019.06.03", "001", 10);
    line("2019.06.03", "002", 20);
    // A work number belongs to the register by its first three characters, so "001-B" is among the
    // rows of "001", while "002" and the empty one are not.
    line("2019.06.03", "001-B", 30);
    line("2019.06.03", "", 40);
    const QStringList others = rows("LEFT(MUNKASZAM, 3) <> '001'");
    Tfetlapok_egymsz f;
    ASSERT_TRUE(f.runCreate());
    // Choosing the work number is what narrows the lines: two of the day's four remain in Table2.
    f.selectWorkNumber("001", "Bölcsőde");
    f.Table1->first();
    EXPECT_EQ(f.Table2->recordCount(), 2);

    modal.dialogs.push_back([&](QDialog& d) {
        auto& e = static_cast<Tetlapimp_egymsz&>(d);
        EXPECT_EQ(e.Ed_mszkod->text(), "001");
        e.Table1->first();
        // Only the first of the two rows is changed, so the other must be written back as it was.
        e.Table1->edit();
        e.Table1->field("KESZLET").setAsFloat(11);
        e.Table1->post();
        e.BitBtrendbenClick();
        return int(QDialog::Accepted);
    });
    f.BitBtn3Click();
    // The day's other lines share the same key, so a save that replaced lines by key alone would
    // wipe them out here.
    EXPECT_EQ(rows("LEFT(MUNKASZAM, 3) <> '001'"), others);
    // Ordering by id shows that the rewritten rows keep their sequence. The head's energy is then
    // 50 * (11 + 30) = 2050, without the 20 and 40 portions of the others.
    EXPECT_EQ(
        column("SELECT CONCAT(MUNKASZAM, '=', KESZLET * 1e0) FROM etlaptet WHERE LEFT(MUNKASZAM, 3) = '001' "
               "ORDER BY id"),
        QStringList({"001=11", "001-B=30"}));
    // "Mennyi ?" of this work number's rows only.
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT ENERGIA FROM etlapok").toDouble(), 50.0 * (11 + 30));
}

TEST_F(RegisterForms, EnterWalkOfTheEditorHonoursACancelledPick) {
    head("2019.06.03", kFormsDay);
    line("2019.06.03", "001", 10);
    Tfetlapok f;
    ASSERT_TRUE(f.runCreate());
    launch::addPicker("receptek", [](const QString&) { return launch::PickResult(); }); // "xxx"
    launch::addPicker("Fmunkaszamok", [](const QString&) {
        launch::PickResult p; // cancelled, but its current row counts
        p.row.insert("KOD", "005");
        return p;
    });
    modal.dialogs.push_back([&](QDialog& d) {
        auto& e = static_cast<Tetlapimp&>(d);
        // The editor opens on the name column, not on the first one.
        EXPECT_EQ(e.column(), int(Tetlapimp::PosNev));
        e.Table1->first();
        const QString before = e.Table1->field("RECEPTKOD").asString() + e.Table1->field("NEV").asString();
        e.setColumn(Tetlapimp::PosReceptkod);
        e.gridEnter();
        // A cancelled recipe pick leaves the row's recipe and name alone, but Enter still moves on
        // to the next column.
        EXPECT_EQ(e.Table1->field("RECEPTKOD").asString() + e.Table1->field("NEV").asString(), before);
        EXPECT_EQ(e.column(), int(Tetlapimp::PosNev));
        e.setColumn(Tetlapimp::PosKeszlet);
        e.gridEnter();
        // Enter on the portions leads back to the row number column.
        EXPECT_EQ(e.column(), int(Tetlapimp::PosSsz));
        e.setColumn(Tetlapimp::PosMunkaszam);
        e.gridEnter();
        // The work number picker is treated differently from the recipe one: the row it stood on
        // is taken over even though nothing was chosen, and the column stays where it is.
        EXPECT_EQ(e.Table1->field("MUNKASZAM").asString(), "005");
        EXPECT_EQ(e.column(), int(Tetlapimp::PosMunkaszam));
        e.BitBtrendbenClick();
        return int(QDialog::Accepted);
    });
    f.BitBtn3Click();
    // The number taken from the cancelled picker is also what gets saved.
    EXPECT_EQ(column("SELECT CONCAT(MUNKASZAM, '/', RECEPTKOD) FROM etlaptet"), QStringList{"005/00010"});
}

TEST_F(RegisterForms, IssueButtonsIssueOnlyWhatIsNotIssued) {
    // BIZELOSZAM gives the new documents their "19-" prefix, and the closing date lies before
    // kFormsDay, so the day is still open for issues.
    conn->exec("UPDATE `system` SET BIZELOSZAM = '19', LEZARTHO = '2019-05-31'");
    conn->exec(
        "INSERT INTO cikktorzs (KOD, NEV, AFA, KESZLET, EGYSEGAR) VALUES ('A1', 'Liszt', '27', 50, 10)");
    // The recipe is for 10 portions and needs 1 unit of A1, so 20 portions take 2 units and 30
    // take 3.
    conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET) VALUES ('00010', 'A1', 'Liszt', 1)");
    head("2019.06.03", kFormsDay);
    // This line has its document already, under another prefix, so a second issue would show both
    // in its number and in the stock.
    line("2019.06.03", "001", 10, "18-00005");
    line("2019.06.03", "002", 20);
    line("2019.06.03", "003", 30);
    Tfetlapok f;
    ASSERT_TRUE(f.runCreate());
    f.Table2->first(); // issued already: nothing happens
    const QString before = sums();
    f.Btn_anyagkiadasegyClick();
    EXPECT_EQ(sums(), before);
    // The second line has no document yet, so the same button issues it now.
    f.Table2->next();
    f.Btn_anyagkiadasegyClick();
    EXPECT_TRUE(modal.messages.empty()); // one line: no message of its own
    // Issues what is left of the day: the first line was issued beforehand and the second just
    // now, so only the third gets a new number.
    f.Button_osszesClick();
    EXPECT_TRUE(modal.saw("A kiadások elészültek."));
    EXPECT_EQ(column("SELECT BIZSZAM FROM etlaptet ORDER BY id"),
              QStringList({"18-00005", "19-00001", "19-00002"}));
    // 50 - 2 - 3 = 45. Issuing the first line again would have taken 1 more, and issuing the
    // second one twice 2 more.
    EXPECT_DOUBLE_EQ(conn->scalar("SELECT KESZLET FROM cikktorzs").toDouble(), 50 - 2 - 3);
}

} // namespace
