// Delivery places and documents: numbering, the editor's rules, saving that
// replaces lines, closing and deleting, the first version's import, the note.
#include "app/maintenance.h"
#include "common/settings.h"
#include "data/schema.h"
#include "deliveryfixture.h"
#include "lists/deliveries/delivery_note.h"
#include "lists/deliveries/delivery_places.h"
#include "lists/deliveries/row_writer.h"

#include <gtest/gtest.h>

using namespace deliverytest;
using namespace deliveries;

namespace {

// Second-version documents have their heads in mszkifej_kiszal2 and their lines in mktet_kiszal2,
// first-version ones in the same names without the 2. Lines belong to a head by KOD.
class Documents : public DeliveryDb {};

TEST_F(Documents, NumbersOfPlacesAndBothVersionsFollowTheHighestCounter) {
    // Places: the highest number + 1, codes that are no number passed over.
    EXPECT_EQ(proposedPlaceNumber(*conn), "00001");
    // Places 00001 to 00007, then a code of letters, which must neither break the search for the
    // highest number nor count in it: the proposal is 00008.
    for (int i = 1; i <= 7; ++i)
        place(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
    place("ABCDE");
    EXPECT_EQ(proposedPlaceNumber(*conn), "00008");
    EXPECT_TRUE(placeNumberProblem(*conn, "00004", 0).contains("már létezik"));
    // The last argument is the id of the place being edited, so its own code is no clash with
    // itself. With 0, as for a new place, the same code is refused.
    const qint64 own = conn->scalar("SELECT id FROM kiszallitasok WHERE KOD = '00004'").toLongLong();
    EXPECT_EQ(placeNumberProblem(*conn, "00004", own), "");
    EXPECT_EQ(placeNumberProblem(*conn, "00008", 0), "");
    EXPECT_TRUE(placeNumberProblem(*conn, "12a", 0).contains("csak szám"));

    // First version: per prefix, never past five digits.
    struct Case {
        const char* name;
        QStringList existing;
        QString prefix, expected;
    } cases[] = {
        {"empty", {}, "19", "19-00001"},
        {"after 19-00012", {"19-00003", "19-00012", "19-00007"}, "19", "19-00013"},
        {"new prefix", {"19-00345"}, "20", "20-00001"},
        {"bad counter passed over", {"19-00002", "19-0000X"}, "19", "19-00003"},
        {"full", {"19-99999"}, "19", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must see only its own numbers.
        conn->exec("DELETE FROM mszkifej_kiszal");
        for (const QString& k : c.existing)
            conn->exec("INSERT INTO mszkifej_kiszal (KOD) VALUES (?)", {k});
        QString why;
        const auto n = nextFirstNumber(*conn, c.prefix, &why);
        // No value and an empty expectation both read as an empty string here, which is how the
        // full case is checked: 19-99999 has no five-digit successor.
        EXPECT_EQ(n.value_or(QString()), c.expected);
        // A reason is given exactly when there is no number.
        EXPECT_EQ(why.isEmpty(), !c.expected.isEmpty());
    }

    // The save counter wraps from "9" to "1".
    QString u;
    QStringList seen;
    // Each result is fed back in. The first call gets an empty string, as for a document never
    // saved, and gives 1.
    for (int i = 0; i < 10; ++i)
        seen << (u = nextUttores(u));
    EXPECT_EQ(seen.join(','), "1,2,3,4,5,6,7,8,9,1");
}

TEST_F(Documents, ClosingNumbersRunOnTheCounterAndStartAgainAfterThePurge) {
    // The counter lives in this row. Empty counts as nothing used yet, so the first number is
    // 00001.
    conn->exec("INSERT INTO system_plus (SZOVEG4) VALUES ('')");
    const qint64 a = headV2("19.06.0300001E-1000"), b = headV2("19.06.0300002E-1000");
    EXPECT_EQ(closeDocument(*conn, a, "2019").number, "2019-00001");
    EXPECT_EQ(closeDocument(*conn, b, "2019").number, "2019-00002");
    // A closed document stays as it is.
    const Result again = closeDocument(*conn, a, "2019");
    // Closing a numbered document again succeeds without a message and does not move the counter,
    // which still stands at 00002 after two real closings.
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(str("SELECT SZOVEG4 FROM system_plus"), "00002");
    // Neither corrected nor deleted once numbered.
    EXPECT_EQ(saveDocument(*conn, Version::Second, a, {}, {}).message,
              "A bizonylat lezárt,nem módosítható. ");
    // The message names the closing number as the reason, so it is the number that blocks
    // deletion.
    EXPECT_TRUE(deleteDocument(*conn, b).message.contains("sorszámmal rendelkezik"));

    maintenance::deleteDeliveryNotes(*conn);
    // The purge took the earlier documents, so a new head is needed to see the counter begin at
    // 00001 again.
    const qint64 c = headV2("19.06.0400001E-1000");
    EXPECT_EQ(closeDocument(*conn, c, "2019").number, "2019-00001");

    // A counter that is no number, or is full: a message and nothing written.
    for (const char* bad : {"12a", "99999"}) {
        SCOPED_TRACE(bad);
        const qint64 d = headV2(QStringLiteral("19.06.05%1E-1000").arg(QLatin1String(bad)));
        // Set before the checksums are taken: system_plus is part of them, and the comparison must
        // catch only what closeDocument writes.
        conn->exec("UPDATE system_plus SET SZOVEG4 = ?", {QString::fromLatin1(bad)});
        const QString before = checksums();
        const Result r = closeDocument(*conn, d, "2019");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains("számláló")) << r.message.toStdString();
        EXPECT_EQ(checksums(), before);
    }
}

TEST_F(Documents, EditorRowsTakeRecipesByWholeCodeAndSavingReplacesTheLines) {
    recipe("1", "Leves", 0.25, 1, "l", "l");
    recipe("10", "Főzelék", 0.3, 2);
    // "1" is taken whole, never as "10"; an unknown code finds nothing.
    ASSERT_TRUE(recipeByCode(*conn, "1 ").has_value());
    EXPECT_EQ(recipeByCode(*conn, "1")->nev, "Leves");
    EXPECT_FALSE(recipeByCode(*conn, "100").has_value());

    const qint64 id = headV2("19.06.0300001E-1000");
    lineV2("19.06.0300001E-1000", "10", 5);
    lineV2("19.06.0300001E-1000", "1", 7);
    std::vector<Row> rows = linesOf(*conn, Version::Second, "19.06.0300001E-1000");
    // Fills the two stored lines up to the editor's 40 rows. The blank rows start at index 2.
    padRows(rows, "19.06.0300001E-1000", "00001");
    ASSERT_EQ(rows.size(), 40u);
    // 40 portions × 0.25 × 1 = 10.
    rows[2].insert("ADAGSZAM", 40.0);
    applyRecipe(rows[2], *recipeByCode(*conn, "1"), Version::Second);
    EXPECT_DOUBLE_EQ(rows[2].value("KESZLET").toDouble(), 10);
    // A row whose portions are 0 disappears, also when it names a recipe.
    rows[0].insert("ADAGSZAM", 0.0);
    applyRecipe(rows[3], *recipeByCode(*conn, "10"), Version::Second);

    Row head;
    head.insert("AVNEV1", "Megjegyzés");
    head.insert("TELJ_DAT", QDate(2019, 6, 4));
    const Result r = saveDocument(*conn, Version::Second, id, head, rows);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Of the four rows touched, two remain. Row 0 has its portions set to 0 and row 3 has a recipe
    // but no portions, so both go; row 1 is an old line left alone and row 2 is the new one.
    EXPECT_EQ(r.lines, 2);
    EXPECT_TRUE(r.message.contains("2 tétel"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal2"), 2);
    // The portions are in the condition because a stored line of recipe 1 with 7 portions may
    // stand beside the new one.
    EXPECT_EQ(num("SELECT KESZLET FROM mktet_kiszal2 WHERE CIKKSZAM = '1' AND ADAGSZAM = 40"), 10);
    // The fixture's lines had no short key, so finding it here shows that the lines were written
    // anew by the save.
    EXPECT_EQ(str("SELECT KOD_ROVID FROM mktet_kiszal2 LIMIT 1"), "19.06.0300001E");
    EXPECT_EQ(str("SELECT UTTORES FROM mszkifej_kiszal2"), "1");
    EXPECT_EQ(conn->scalar("SELECT TELJESITVE FROM mszkifej_kiszal2").toDate(), QDate(2019, 6, 4));

    // Bad portions and a write failing midway leave the stored lines as they were.
    rows = linesOf(*conn, Version::Second, "19.06.0300001E-1000");
    std::vector<Row> negative = rows;
    // Both kinds of bad portions are refused with the same message.
    negative[0].insert("ADAGSZAM", -3.0);
    std::vector<Row> text = rows;
    text[0].insert("ADAGSZAM", "sok");
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const char* message;
        bool failWrite;
    } cases[] = {
        {"negative portions", negative, "0 vagy pozitív", false},
        {"portions no number", text, "0 vagy pozitív", false},
        {"a write failing midway", rows, "nem sikerült", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = checksums();
        if (c.failWrite)
            afterWriteStep() = [](int step) {
                if (step == 1) throw std::runtime_error("lemez megtelt");
            };
        const Result bad = saveDocument(*conn, Version::Second, id, {}, c.rows);
        // The hook is shared by all saves and outlasts this call, so it is taken off before the
        // next case.
        afterWriteStep() = nullptr;
        EXPECT_FALSE(bad.ok);
        EXPECT_TRUE(bad.message.contains(c.message)) << bad.message.toStdString();
        EXPECT_EQ(checksums(), before);
    }
    // This document was never closed, so deleting it is allowed and takes the head together with
    // its lines.
    EXPECT_TRUE(deleteDocument(*conn, id).ok);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal2") + num("SELECT COUNT(*) FROM mszkifej_kiszal2"), 0);
}

TEST_F(Documents, FirstVersionImportsTheChosenMealAndAppendsPastTheEditorsRows) {
    recipe("00001", "Rakott krumpli", 0.3, 1, "kg", "kg");
    workNumber("001", "Óvoda");
    workNumber("002", "Iskola");
    // Three lines that differ in one point each from the wanted choice: the right meal and work
    // number, another meal, another work number. Only the first may be imported. The trailing
    // space belongs to the meal key.
    menuLine("2019.06.03", "001", "3 Ebéd ", "00001", "Rakott krumpli", 50);
    menuLine("2019.06.03", "001", "6 Ebéd B ", "00001", "Rakott krumpli", 9);
    menuLine("2019.06.03", "002", "3 Ebéd ", "00001", "Rakott krumpli", 8);
    setWorkNumberSelected(*conn, "001", true);
    EXPECT_EQ(selectedWorkNumbers(*conn), QStringList{"001"});

    const auto taken =
        importFromMenus(*conn, "2019.06.03", "3 Ebéd ", selectedWorkNumbers(*conn), "19-00001");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].value("ADAGSZAM").toDouble(), 50);
    // 50 portions × 0.3 × 1 = 15.
    EXPECT_DOUBLE_EQ(taken[0].value("KESZLET").toDouble(), 15);
    EXPECT_EQ(taken[0].value("MSZNEV").toString(), "Óvoda");

    // 45 menu lines fill 45 rows of a 40-row editor.
    for (int i = 0; i < 44; ++i)
        menuLine("2019.06.03", "001", "3 Ebéd ", "00001", "Rakott krumpli", i + 1);
    const auto many = importFromMenus(*conn, "2019.06.03", "3 Ebéd ", {"001"}, "19-00001");
    ASSERT_EQ(many.size(), 45u);
    std::vector<Row> editor;
    padRows(editor, "19-00001", "00001");
    placeImported(editor, many, "19-00001", "00001");
    ASSERT_EQ(editor.size(), 45u);
    // Rows 39 and 44 lie on either side of the editor's 40-row limit: the imported rows run on
    // past it without a gap or a change of order.
    EXPECT_EQ(editor[44].value("ADAGSZAM").toDouble(), 44);
    EXPECT_EQ(editor[39].value("ADAGSZAM").toDouble(), 39);

    // With no work number selected the filled rows are blanked and nothing taken.
    clearWorkNumberSelection(*conn);
    // An empty import still blanks what the earlier one put in, so rows of a former choice cannot
    // be saved by mistake.
    placeImported(editor,
                  importFromMenus(*conn, "2019.06.03", "3 Ebéd ", selectedWorkNumbers(*conn), "19-00001"),
                  "19-00001", "00001");
    EXPECT_TRUE(keptRows(editor, Version::First).empty());

    // A new document is numbered when it is written; lines without a total are left out.
    std::vector<Row> rows = many;
    // Only the total is set to 0 and the 50 portions stay, so for the first version it is the
    // total that decides. Of 45 rows 44 are stored.
    rows[0].insert("KESZLET", 0.0);
    Row head;
    head.insert("AVKOD", "00001");
    const Result r = createFirstDocument(*conn, "19", QDate(2019, 6, 3), head, rows);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.number, "19-00001");
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal WHERE KOD = '19-00001'"), 44);
    EXPECT_EQ(str("SELECT FIZMOD FROM mszkifej_kiszal"), "Készpénz");
    // The rows still carry 19-00001 from the import, yet the second document gets the next free
    // number.
    EXPECT_EQ(createFirstDocument(*conn, "19", QDate(2019, 6, 3), head, rows).number, "19-00002");
}

TEST_F(Documents, TheNotePrintsTheNumberLineOfItsVersionAndEveryLine) {
    // The session is shared by the whole process, so the name set here is cleared again at the
    // end.
    session::current().tulajnev = "Próba Konyha";
    place("00001", "Napsugár Óvoda");
    Row head;
    head.insert("KOD", "19-00012");
    head.insert("AVKOD", "00001");
    head.insert("FOGYASZTH", "3 h ");
    Row line;
    line.insert("NEV", "Gulyásleves");
    line.insert("ADAGSZAM", 40.0);
    line.insert("EGYADAG", 0.25);
    line.insert("KESZLET", 10.0);
    // A line without portions still prints, with the unit but no number in front of it.
    Row empty = line;
    empty.insert("ADAGSZAM", 0.0);
    struct Case {
        const char* name;
        Version version;
        QString sorszam, numberLine;
    } cases[] = {
        {"first version", Version::First, "", "Sorszáma: 2019-00012"},
        {"second version, open", Version::Second, "", "Sorszáma: "},
        {"second version, closed", Version::Second, "2019-00007", "Sorszáma: 2019-00007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first version makes its printed number from KOD, with 19-00012 becoming 2019-00012.
        // The second prints SORSZAM, which stays empty until the document is closed.
        head.insert("SORSZAM", c.sorszam);
        // headWithPlace looks up the place by AVKOD, and that is where the printed name comes
        // from.
        DeliveryNote note(c.version, headWithPlace(*conn, head), {line, empty});
        // The document is filled by prepare, so its items can be searched only afterwards.
        note.report().prepare();
        const report::Document& doc = note.report().document();
        const auto number = doc.findAll("QRLabel17");
        ASSERT_EQ(number.size(), 1u);
        EXPECT_EQ(number[0]->text, c.numberLine);
        QStringList portions;
        for (const auto* it : doc.findAll("ADAGSZAM"))
            portions << it->text;
        EXPECT_EQ(portions, QStringList({"40 fő", " fő"}));
        EXPECT_TRUE(doc.allTexts().contains("Napsugár Óvoda"));
        EXPECT_TRUE(doc.allTexts().contains("+ 1 adag ételminta ( 10 dkg )"));
        EXPECT_EQ(doc.findAll("EGYADAG")[0]->text, "0,25");
    }
    session::current().tulajnev.clear();
}

TEST_F(Documents, WideningTheKeysKeepsTheRowsOfAnOlderDatabase) {
    // Puts the two key columns back to narrower widths, 21 and 16 characters, as the starting
    // point for the upgrade.
    conn->exec("ALTER TABLE mszkifej_kiszal2 MODIFY KOD VARCHAR(21) NULL, MODIFY KOD_ROVID VARCHAR(16) NULL");
    // The ALTER went past whatever column data the connection holds, so that is dropped before
    // ensureSchema compares.
    conn->invalidateColumns();
    headV2("18.01.08001E-1402");
    schema::ensureSchema(*conn);
    EXPECT_EQ(
        num("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
            "AND TABLE_NAME = 'mszkifej_kiszal2' AND COLUMN_NAME = 'KOD'"),
        30);
    EXPECT_EQ(str("SELECT KOD FROM mszkifej_kiszal2"), "18.01.08001E-1402");
    EXPECT_EQ(str("SELECT KOD_ROVID FROM mszkifej_kiszal2"), "18.01.08001E");
}

// Old rows go by their ids, whether they run on one after another or not,
// listed in any order and more than once; the others stay.
TEST_F(Documents, DeletingByIdsTakesExactlyTheRowsNamed) {
    deliveries::RowBatch batch;
    batch.table = "mktet_kiszal2";
    batch.columns = {"KOD", "NEV"};
    for (int i = 0; i < 2600; ++i)
        batch.rows.push_back({QStringLiteral("K%1").arg(i), QStringLiteral("Sor %1").arg(i)});
    const std::vector<qint64> ids = deliveries::insertRows(*conn, batch);
    // One id for each row, in the order of the batch, so index i below means the same row in both.
    ASSERT_EQ(ids.size(), batch.rows.size());
    std::vector<qint64> gone;
    QSet<qint64> kept;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Runs of several lengths, single rows between kept ones, and the last row.
        if ((i % 7 < 3 || i % 11 == 0 || i == ids.size() - 1) && i % 500 != 1)
            gone.push_back(ids[i]);
        else
            kept.insert(ids[i]);
    }
    // The ids are asked for from the highest down, and the first 40 are then named a second time.
    std::vector<qint64> asked(gone.rbegin(), gone.rend());
    asked.insert(asked.end(), gone.begin(), gone.begin() + 40);
    deliveries::deleteIds(*conn, "mktet_kiszal2", asked);
    const db::ResultPtr left = conn->select("SELECT id FROM mktet_kiszal2");
    QSet<qint64> still;
    for (size_t r = 0; r < left->rowCount(); ++r)
        still.insert(left->value(r, 0).toLongLong());
    // Comparing whole sets catches a row deleted too many as well as one left behind.
    EXPECT_EQ(still, kept);
    // An empty list must delete nothing, not fall back to the whole table.
    deliveries::deleteIds(*conn, "mktet_kiszal2", {});
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM mktet_kiszal2").toInt(), kept.size());
}

} // namespace
