// The postings' journal: a posting cut short is taken back from whole
// before-images, whatever a table repair left of the rows it touched; the
// start says "visszavonva" only of what it found equal, names every document
// and menu line in full, and keeps the outcome until a start has shown it. A
// table that does not read takes no posting. Work of many rows is kept whole
// by the same journal: taken back from its images (a table imaged whole, rows
// appended above the highest id), or finished from its statements.
#include "common/journal.h"
#include "data/database.h"
#include "platform/db/server.h"
#include "platform/db/tablelock.h"
#include "stockfixture.h"

#include <QDir>
#include <QFile>

using namespace stocktest;

namespace {

struct JournalStepCrash {
    int step;
};

class Journal : public StockTest {
  protected:
    // Articles with a description and their earlier purchase prices NULL: a
    // receipt turns those into values, and the rows grow. The description
    // holds what a text must keep through the journal (quotes, backslash,
    // line breaks, a control character, letters of four UTF-8 bytes), and a
    // binary column holds bytes that are no text.
    void SetUp() override {
        StockTest::SetUp();
        for (const char* a : {"A1", "A2", "A3"})
            addArticle({a, 10, 100, -1, -1, 10, 10});
        conn->exec("ALTER TABLE cikktorzs ADD KEP LONGBLOB");
        conn->exec("UPDATE cikktorzs SET EUTBESZAR = NULL, EMAXBESZAR = NULL, INFORMACIO = ?, KEP = ?",
                   {QString::fromUtf8("Hűtve \"tárolandó\"\\ 2–8 °C\n\tlásd: \x01 \xF0\x9F\xA5\x95."),
                    QByteArray("\x00\xff\"\\'x\x80", 7)});
    }
    // A table's rows as the server gives them (bytes in hex), NULL written as such.
    QStringList rows(const char* table) {
        auto r = conn->select(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i) {
            QStringList row;
            for (int c = 0; c < int(r->columns().size()); ++c)
                row << (r->raw(i, c)
                            ? QString::fromLatin1(QByteArray(r->raw(i, c), int(r->length(i, c))).toHex())
                            : QStringLiteral("NULL"));
            out << row.join('|');
        }
        return out;
    }
    QStringList postingTables() {
        return rows("kulbefej") + rows("kbtet") + rows("cikktorzs") + rows("system");
    }
    // A receipt of A1 and A2, cut after the statement that writes its articles.
    void cutReceipt() {
        stock::PostingService::afterWriteStep() = [](int step) {
            if (step == 4) throw JournalStepCrash{step};
        };
        EXPECT_THROW(post(receipt({line("A1", 5, 12), line("A2", 1, 20)})), JournalStepCrash);
        stock::PostingService::afterWriteStep() = nullptr;
    }
};

TEST_F(Journal, TheTouchedRowsComeBackWholeWhateverTheRepairLeftOfThem) {
    const QStringList before = postingTables();
    struct Case {
        const char* name;
        const char* damage; // what a kill and the table repair left
    } cases[] = {
        {"rows as the posting wrote them", nullptr},
        {"an article row the repair dropped", "DELETE FROM cikktorzs WHERE KOD = 'A2'"},
        {"an article row half written",
         "UPDATE cikktorzs SET NEV = NULL, INFORMACIO = NULL, AFA = '5' WHERE KOD = 'A1'"},
        {"a new line half written", "UPDATE kbtet SET CIKKSZAM = NULL, KOD = NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cutReceipt();
        if (c.damage) conn->exec(c.damage);
        const QStringList lines = stock::repairUnfinishedPostings(*conn);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0],
                  "Bevételezés 19-00001 (új): visszavonva, a bizonylat a könyvelés előtti állapotában van.");
        EXPECT_EQ(postingTables(), before);
        EXPECT_EQ(num("SELECT COUNT(*) FROM cikktorzs WHERE EUTBESZAR IS NULL AND EMAXBESZAR IS NULL"), 3);
        EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);
    }
    // The same receipt then posts whole.
    EXPECT_EQ(posted(receipt({line("A1", 5, 12)})), "19-00001");
    EXPECT_EQ(article("A1", "EUTBESZAR"), 10);
}

TEST_F(Journal, WhatTheUndoCannotMakeEqualIsNamedAndNotCalledTakenBack) {
    cutReceipt();
    // The repair lost a row that the posting never touched.
    conn->exec("DELETE FROM cikktorzs WHERE KOD = 'A3'");
    const QStringList lines = stock::repairUnfinishedPostings(*conn);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("cikktorzs: 2 sor van, a könyvelés előtt 3 volt"))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("előtti állapotában van")) << lines[0].toStdString();
    const QString message = stock::unfinishedPostingsMessage(lines);
    EXPECT_FALSE(message.contains("visszavonta")) << message.toStdString();
    EXPECT_TRUE(message.contains(lines[0]));
    // What the posting touched is back all the same.
    EXPECT_EQ(num("SELECT COUNT(*) FROM kbtet"), 0);
    EXPECT_EQ(article("A1", "OKESZLET"), 10);
}

TEST_F(Journal, TheOutcomeStaysRecordedUntilAStartHasShownIt) {
    const QStringList before = postingTables();
    cutReceipt();
    // A start that took the posting back and died before its message.
    const QStringList first = journal::recover(*conn);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(postingTables(), before);
    // The next start reports it, once, in one message, then forgets it.
    QStringList asked;
    auto ask = [&](const QString& text) {
        asked << text;
        return true;
    };
    EXPECT_TRUE(stock::reportUnfinishedPostings(*conn, ask));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(first[0]));
    EXPECT_TRUE(asked[0].contains("visszavonta, a bizonylatot vigye fel újra"));
    EXPECT_TRUE(asked[0].endsWith("Kéri a raktárkészlet újragenerálását?"));
    EXPECT_FALSE(stock::reportUnfinishedPostings(*conn, ask));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);
    EXPECT_EQ(postingTables(), before);
}

TEST_F(Journal, TheReportNamesEveryDocumentAndMenuLineInFull) {
    std::vector<stock::DocumentChange> issues;
    for (int i = 0; i < 6; ++i) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", "001"}, {"DATUM", kToday}, {"FIZMOD", "Készpénz"}};
        c.lines = {line("A1", 0.5, 10)};
        issues.push_back(c);
    }
    stock::ExtraWrites menu;
    menu.what = "Étlap kiírása";
    menu.tables = {"etlaptet"};
    const QStringList dishes = {"Gulyásleves", "Rakott krumpli", "Almás pite"};
    menu.build = [&](const QStringList&, stock::RowWrites& rows) {
        for (const QString& dish : dishes)
            rows.insert("etlaptet",
                        {{"DATUM", kToday}, {"ETKNAPSZAK", "3 Ebéd"}, {"MUNKASZAM", "101"}, {"NEV", dish}});
        return QString();
    };
    stock::PostingService::afterWriteStep() = [](int step) {
        if (step == 3) throw JournalStepCrash{step};
    };
    EXPECT_THROW(stock::PostingService(*conn).post(issues, menu), JournalStepCrash);
    stock::PostingService::afterWriteStep() = nullptr;
    const QStringList lines = stock::repairUnfinishedPostings(*conn);
    ASSERT_EQ(lines.size(), 1);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(lines[0].contains(QStringLiteral("Anyagkiadás 19-%1 (új)").arg(i, 5, 10, QChar('0'))))
            << lines[0].toStdString();
    for (const QString& dish : dishes)
        EXPECT_TRUE(lines[0].contains("2019.06.14. 3 Ebéd 101 " + dish)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("visszavonva, a bizonylat a könyvelés előtti állapotában van."));
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlaptet"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), 0);
}

TEST_F(Journal, ATableThatDoesNotReadTakesNoPostingUntilItReads) {
    conn->exec("FLUSH TABLES");
    const QDir dir(QDir(db::Server::dataDir()).filePath(conn->database()));
    ASSERT_TRUE(QFile::rename(dir.filePath("cikktorzs.MYD"), dir.filePath("cikktorzs.saved")));
    const QStringList notices = database::repairDamagedTables({"cikktorzs"});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("cikktorzs")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("Töltse vissza a legutóbbi adatmentést")) << notices[0].toStdString();
    EXPECT_FALSE(notices[0].contains("javítása megtörtént")) << notices[0].toStdString();

    const auto refused = post(receipt({line("A1", 5, 12)}));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("cikktorzs adattábla nem olvasható")) << refused.error.toStdString();
    EXPECT_EQ(num("SELECT COUNT(*) FROM kulbefej"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);

    // Its file back (a restored backup): postings go again.
    conn->exec("FLUSH TABLES");
    ASSERT_TRUE(QFile::rename(dir.filePath("cikktorzs.saved"), dir.filePath("cikktorzs.MYD")));
    EXPECT_EQ(posted(receipt({line("A1", 5, 12)})), "19-00001");
    EXPECT_EQ(article("A1", "OKESZLET"), 15);
}

// Work of many rows outside the postings: what a start finds of it when a
// kill cut it after its writes (its journal row and trace left).
class JournalWork : public Journal {
  protected:
    // The journal row and the writes of the work, under its lock, and no end.
    void cut(const journal::Entry& e, const QStringList& writes) {
        db::TableLock lock(*conn, e.tables);
        const std::function<void(int)> noHook;
        journal::Record record(*conn, e, noHook);
        QString failure;
        ASSERT_TRUE(record.begin(failure)) << failure.toStdString();
        ASSERT_TRUE(record.write(writes, failure)) << failure.toStdString();
    }
    QString report() {
        QString said;
        stock::reportUnfinishedPostings(*conn, [&](const QString& text) {
            said = text;
            return false;
        });
        return said;
    }
    static journal::Entry regeneration() {
        journal::Entry e;
        e.what = "Raktárkészlet újragenerálása";
        e.during = "a raktárkészlet újragenerálása";
        e.undone = "az újragenerálás nem történt meg, a cikktörzs az újragenerálás előtti állapotában van";
        e.tables = {"cikktorzs", journal::kTable};
        return e;
    }
};

TEST_F(JournalWork, WorkCutShortIsTakenBackWholeAndTheStartSaysSo) {
    const QStringList before = rows("cikktorzs");
    struct Case {
        const char* name;
        bool whole;         // the table imaged whole, or the changed rows and the rows appended
        const char* damage; // what a kill and the table repair left
    } cases[] = {
        {"imaged whole, as written", true, nullptr},
        {"imaged whole, a row the repair dropped", true, "DELETE FROM cikktorzs WHERE KOD = 'A2'"},
        {"changed rows and appended ones, a row half written", false,
         "UPDATE cikktorzs SET NEV = NULL, INFORMACIO = NULL WHERE KOD = 'A1'"},
        {"changed rows and appended ones, a row the repair dropped", false,
         "DELETE FROM cikktorzs WHERE KOD = 'A3'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal::Entry e = regeneration();
        if (c.whole) {
            e.whole = {"cikktorzs"};
        } else {
            e.changed["cikktorzs"] = journal::idsWhere(*conn, "cikktorzs", "1");
            e.appended = {"cikktorzs"};
        }
        cut(e, {"UPDATE cikktorzs SET KESZLET = 99, OKESZLET = 99, EUTBESZAR = 1",
                "INSERT INTO cikktorzs (KOD, NEV) "
                "VALUES ('UJ1', 'Új anyag')"});
        if (c.damage) conn->exec(c.damage);
        const QString said = report();
        EXPECT_TRUE(
            said.contains("A program legutóbb a raktárkészlet újragenerálása közben állt le. A félbemaradt "
                          "művelet nem történt meg; ha kell, végezze el újra:\nRaktárkészlet "
                          "újragenerálása: visszavonva, az újragenerálás nem történt meg, a cikktörzs az "
                          "újragenerálás előtti állapotában van.\n\nKéri a raktárkészlet "
                          "újragenerálását?"))
            << said.toStdString();
        EXPECT_EQ(rows("cikktorzs"), before);
        EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);
        EXPECT_TRUE(report().isEmpty());
    }
}

TEST_F(JournalWork, WorkToBeFinishedIsFinishedByTheStartOrWhenItFailsByTheNextOne) {
    conn->exec(
        "INSERT INTO kbtet (KOD, CIKKSZAM, DATUM) VALUES ('18-00001', 'A1', '2018-03-05'), ('18-00002', "
        "'A2', NULL), ('19-00001', 'A1', '2019-06-03')");
    conn->exec(
        "INSERT INTO kulbefej (KOD, DATUM) VALUES ('18-00001', '2018-03-05'), ('19-00001', '2019-06-03')");
    journal::Entry e;
    e.what = "Előző év bizonylatainak kiemelése (2018)";
    e.during = "az előző év bizonylatainak törlése";
    e.tables = {"kulbefej", "kbtet", journal::kTable};
    e.finish = {"DELETE FROM kbtet WHERE DATUM IS NULL OR DATUM <= '2018-12-31'",
                "DELETE FROM kulbefej WHERE DATUM IS NULL OR DATUM <= '2018-12-31'"};
    e.finished = "a(z) 2018. december 31-ig (és dátum nélkül) kiállított bizonylatok törlődtek";
    const QString left = "19-00001 / 19-00001";
    auto documents = [&] {
        return text("SELECT GROUP_CONCAT(KOD ORDER BY id) FROM kulbefej") + " / " +
               text("SELECT GROUP_CONCAT(KOD ORDER BY id) FROM kbtet");
    };
    // Killed after its first statement.
    cut(e, {e.finish[0]});
    QString said = report();
    EXPECT_TRUE(said.contains("A program legutóbb az előző év bizonylatainak törlése közben állt le. A "
                              "félbemaradt műveletet a program befejezte:\nElőző év bizonylatainak kiemelése "
                              "(2018): befejezve, a(z) 2018. december 31-ig (és dátum nélkül) kiállított "
                              "bizonylatok törlődtek.\n"))
        << said.toStdString();
    EXPECT_EQ(documents(), left);

    // A statement that fails leaves the row: the next start finishes.
    conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, DATUM) VALUES ('18-00003', 'A3', '2018-05-05')");
    conn->exec("INSERT INTO kulbefej (KOD, DATUM) VALUES ('18-00003', '2018-05-05')");
    try {
        db::TableLock lock(*conn, e.tables);
        journal::keepWhole(*conn, e, [&] {
            conn->exec(e.finish[0]);
            throw db::DbError("a lemez megtelt");
        });
        ADD_FAILURE() << "not refused";
    } catch (const journal::Failure& f) {
        EXPECT_EQ(f.text(),
                  "Az előző év bizonylatainak törlése nem fejeződött be: a lemez megtelt\nA program "
                  "következő indításakor befejeződik.");
    }
    EXPECT_EQ(num("SELECT COUNT(*) FROM kulbefej"), 2);
    EXPECT_TRUE(report().contains(": befejezve, "));
    EXPECT_EQ(documents(), left);
}

TEST_F(JournalWork, WorkToBeFinishedPutsBackTheRowsItRewritesBeforeFinishing) {
    conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, DATUM) VALUES ('18-00001', 'A1', '2018-03-05')");
    conn->exec("UPDATE cikktorzs SET KESZLET = 99, OKESZLET = 99");
    journal::Entry e;
    e.what = "Bizonylatok törlése (kezdő hónap: 2019.03)";
    e.during = "a bizonylatok törlése";
    e.tables = {"kbtet", "cikktorzs", journal::kTable};
    e.finish = {"DELETE FROM kbtet", "UPDATE cikktorzs SET KESZLET = 0, OKESZLET = 0"};
    e.finished = "a bizonylatok törlődtek";
    e.changed["cikktorzs"] = journal::idsWhere(*conn, "cikktorzs", "KESZLET <> 0");
    // Every row of the articles whole, zeroed as the statements leave them.
    const QStringList after = [&] {
        conn->exec("UPDATE cikktorzs SET KESZLET = 0, OKESZLET = 0");
        const QStringList r = rows("cikktorzs");
        conn->exec("UPDATE cikktorzs SET KESZLET = 99, OKESZLET = 99");
        return r;
    }();
    // Killed in the rewrite of the articles; the repair dropped a half-written one.
    cut(e, {e.finish[0]});
    conn->exec("UPDATE cikktorzs SET KESZLET = 0 WHERE KOD = 'A1'");
    conn->exec("DELETE FROM cikktorzs WHERE KOD = 'A2'");
    EXPECT_TRUE(report().contains("Bizonylatok törlése (kezdő hónap: 2019.03): befejezve, a bizonylatok "
                                  "törlődtek.\n"));
    EXPECT_EQ(rows("cikktorzs"), after);
    EXPECT_EQ(num("SELECT COUNT(*) FROM kbtet"), 0);
}

TEST_F(JournalWork, AFailedWriteOfWorkLeavesItsTablesAsBefore) {
    const QStringList before = rows("cikktorzs");
    journal::Entry e = regeneration();
    e.whole = {"cikktorzs"};
    try {
        db::TableLock lock(*conn, e.tables);
        journal::keepWhole(*conn, e, [&] {
            conn->exec("UPDATE cikktorzs SET KESZLET = 99");
            conn->exec("DELETE FROM cikktorzs WHERE KOD = 'A1'");
            throw db::DbError("a lemez megtelt");
        });
        ADD_FAILURE() << "not refused";
    } catch (const journal::Failure& f) {
        EXPECT_EQ(f.text(),
                  "A raktárkészlet újragenerálása nem sikerült, semmi sem változott: a lemez megtelt");
    }
    EXPECT_EQ(rows("cikktorzs"), before);
    EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);
    EXPECT_TRUE(report().isEmpty());
}

} // namespace
