#include "app/fdatabase_desktop.h"
#include "common/inputdlg1.h"
#include "app/maintenance.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "data/schema.h"
#include "platform/db/server.h"
#include "support/grid_cells.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QDir>

namespace {

class MaintenanceTest : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        schema::insertDefaultRows(*conn, QDate(2019, 6, 2));
    }
    int count(const QString& table, const QString& where = QStringLiteral("1")) {
        return conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    QString value(const QString& sql) { return conn->scalar(sql).toString(); }
    void article(const char* kod, const char* afa = "27", double keszlet = 0, double ertek = 0) {
        conn->exec(
            "INSERT INTO cikktorzs (KOD, NEV, AFA, MEGYSEG, KESZLET, OKESZLET, EGYSEGAR, ERTEK, OERTEK) "
            "VALUES (?, ?, ?, 'kg', ?, ?, 100, ?, ?)",
            {kod, QStringLiteral("Cikk %1").arg(kod), afa, keszlet, keszlet, ertek, ertek});
    }
    maintenance::Progress quiet() {
        maintenance::Progress p;
        p.notice = [this](const QString& t) { notices << t; };
        return p;
    }
    QStringList notices;
};

TEST_F(MaintenanceTest, DocumentDeletionAsksAndChecksTheMonthBeforeDeletingAnything) {
    for (const QString& t : maintenance::documentTables())
        conn->exec(QStringLiteral("INSERT INTO %1 (id) VALUES (NULL)").arg(t));
    article("100", "27", 5, 1234.5);
    registry::registerAll();
    inputdlg1.set(new Tinputdlg1);
    ScriptedModal modal;
    modal.answer(QMessageBox::Yes);
    modal.dialogs.push_back([](QDialog&) {
        inputdlg1()->inputdlg1->setText("2019.3"); // not yyyy.mm
        return int(QDialog::Accepted);
    });
    registry::runLauncher("N671Bizonylatoktrlse1Click");
    EXPECT_TRUE(modal.saw("Hibás kezdő év és hónap"));
    for (const QString& t : maintenance::documentTables())
        EXPECT_EQ(count(t), 1) << t.toStdString();
    EXPECT_EQ(inputdlg1()->caption(),
              QString::fromUtf8("Összesítendo napok száma")); // the dialog is left as it was

    modal.answer(QMessageBox::Yes);
    modal.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); }); // window closed
    registry::runLauncher("N671Bizonylatoktrlse1Click");
    EXPECT_TRUE(modal.saw("A törlés nem történt meg."));
    EXPECT_EQ(count("kulbefej"), 1);

    // No backup, no deletion.
    session::current().adatbazisutvonal = QDir::current().filePath("nincs_ilyen/");
    modal.answer(QMessageBox::Yes);
    modal.dialogs.push_back([](QDialog&) {
        inputdlg1()->inputdlg1->setText("2019.03");
        return int(QDialog::Accepted);
    });
    registry::runLauncher("N671Bizonylatoktrlse1Click");
    EXPECT_TRUE(modal.saw("Az adatmentés nem sikerült, ezért a bizonylatok nem törlődtek."));
    EXPECT_EQ(count("kulbefej"), 1);

    // The quick backup first, then the deletion.
    session::current().adatbazisutvonal = db::Server::dataDir() + "/" + conn->database() + "/";
    QDir(QDir::current().filePath("mentes")).removeRecursively();
    modal.answer(QMessageBox::Yes);
    modal.dialogs.push_back([](QDialog&) {
        inputdlg1()->inputdlg1->setText("2019.03");
        return int(QDialog::Accepted);
    });
    registry::runLauncher("N671Bizonylatoktrlse1Click");
    session::current().adatbazisutvonal.clear();
    EXPECT_TRUE(modal.saw("A program újraindul."));
    // The question and the closing message say that the articles' values go with their stock.
    EXPECT_TRUE(modal.texts().first().startsWith(" A bizonylatok törlése elkezdhető  ?"));
    EXPECT_TRUE(modal.texts().first().contains("ERTEK, OERTEK")) << modal.texts().first().toStdString();
    EXPECT_TRUE(modal.texts().last().contains("készletértéke (ERTEK, OERTEK) nulla"))
        << modal.texts().last().toStdString();
    EXPECT_EQ(QDir(QDir::current().filePath("mentes")).entryList({"A*.zip"}, QDir::Files).size(), 1);
    for (const QString& t : maintenance::documentTables())
        EXPECT_EQ(count(t), 0) << t.toStdString();
    EXPECT_EQ(
        count("cikktorzs", "KESZLET = 0 AND OKESZLET = 0 AND EGYSEGAR = 0 AND ERTEK = 0 AND OERTEK = 0"), 1);
    EXPECT_EQ(value("SELECT CONCAT(AKTEV, '/', AKTHO, '/', BIZELOSZAM, '/', LEZARTHO) FROM `system`"),
              "2019/03/19/2019-02-28");

    modal.answer(QMessageBox::No); // "No" leaves everything
    article("200");
    registry::runLauncher("N678Cikktrzstrlse1Click");
    EXPECT_EQ(count("cikktorzs"), 2);
    delete inputdlg1();
}

TEST_F(MaintenanceTest, DeletionItemsAskThenEmptyTheirTablesOnly) {
    const struct {
        const char* handler;
        QStringList emptied;
        const char* done;
    } items[] = {
        {"N672Kiszllitsijegyektrlse1Click",
         {"mszkifej_kiszal", "mszkifej_kiszal2", "mktet_kiszal", "mktet_kiszal2",
          "szerkesztett_kiszallitasok"},
         "A kiszállítási jegyek törlése befejeződött."},
        {"N678Cikktrzstrlse1Click", {"cikktorzs"}, "A törlés befejeződött."},
        {"N689Oszloprendszerrecepturktrlse1Click",
         {"receptfej_oszlop", "recepttet_oszlop"},
         "A törlés befejeződött."},
        {"N6810Receptratrlse1Click", {"receptfej", "recepttet"}, "A törlés befejeződött."},
        {"N6811Beszlltktrlse1Click", {"ugyfelek"}, "A törlés befejeződött."},
    };
    const QStringList all = {"mszkifej_kiszal",
                             "mszkifej_kiszal2",
                             "mktet_kiszal",
                             "mktet_kiszal2",
                             "szerkesztett_kiszallitasok",
                             "cikktorzs",
                             "receptfej_oszlop",
                             "recepttet_oszlop",
                             "receptfej",
                             "recepttet",
                             "ugyfelek",
                             "mszkifej_kiszal3"};
    conn->exec("UPDATE system_plus SET SZOVEG4 = '00042'");
    registry::registerAll();
    ScriptedModal modal;
    for (const auto& item : items) {
        SCOPED_TRACE(item.handler);
        for (const QString& t : all)
            conn->exec(QStringLiteral("INSERT INTO %1 (id) VALUES (NULL)").arg(t));
        modal.answer(QMessageBox::No); // "No" leaves everything
        registry::runLauncher(item.handler);
        registry::runLauncher(item.handler); // and so does Enter: "No" is the default
        for (const QString& t : all)
            EXPECT_GT(count(t), 0) << t.toStdString();
        modal.answer(QMessageBox::Yes);
        registry::runLauncher(item.handler);
        EXPECT_EQ(modal.texts().last(), QString::fromUtf8(item.done));
        for (const QString& t : all)
            EXPECT_EQ(count(t) == 0, item.emptied.contains(t)) << t.toStdString();
    }
    EXPECT_EQ(value("SELECT SZOVEG4 FROM system_plus"), ""); // the delivery-note counter starts again

    // A table missing from the database stops the deletion before its first row.
    const int recipes = count("receptfej");
    ASSERT_GT(recipes, 0);
    conn->exec("DROP TABLE recepttet");
    modal.answer(QMessageBox::Yes);
    registry::runLauncher("N6810Receptratrlse1Click");
    EXPECT_TRUE(modal.saw("Hiányzik az adattábla: recepttet"));
    EXPECT_EQ(count("receptfej"), recipes);
}

// The deletions of earlier years take a row by the year its key begins
// with, else by its own date; a row whose year cannot be told stays and is
// named. The current year is 2019.
TEST_F(MaintenanceTest, EarlierYearsAreJudgedByEachRowsYear) {
    const struct {
        const char* key; // nullptr: NULL
        const char* day; // nullptr: NULL
        bool deleted;
    } menus[] = {
        {"2018.05.01", "2018-05-01", true},  // a dated key of an earlier year
        {"2018.07.07", nullptr, true},       // the key tells the year without a date
        {"2019.01.02", "2019-01-02", false}, // this year
        {"2020.01.01", "2020-01-01", false}, // next year
        {"2019.02.02", "2018-01-01", false}, // the key's year holds over the date
        {"00001", "2019-03-04", false},      // a serial key dated this year ("00001" < "2019" as text)
        {"00002", "2020-01-05", false},      // a serial key dated next year
        {"00003", "2018-11-30", true},       // a serial key dated an earlier year
        {"", "2018-02-02", true},            // an empty key dated an earlier year
        {"00004", nullptr, false},           // neither tells: kept and named
        {"", nullptr, false},                // an empty key without a date: kept and named
        {nullptr, "2021-01-01", false},      // no key, dated later
    };
    auto insert = [&](const char* table, const char* key, const char* day) {
        conn->exec(
            QStringLiteral("INSERT INTO %1 (KOD, DATUM) VALUES (?, ?)").arg(table),
            {key ? QVariant(QString::fromLatin1(key)) : QVariant(QMetaType(QMetaType::QString)),
             day ? QVariant(QDate::fromString(day, Qt::ISODate)) : QVariant(QMetaType(QMetaType::QDate))});
    };
    for (const auto& m : menus)
        for (const char* table : {"etlapok", "etlaptet"})
            insert(table, m.key, m.day);
    // A line goes with its head: it stays where its head stays; where the
    // head goes, it stays only when its own year is this one or later. A
    // line without a head goes by its own year. Keys match whole (case and
    // trailing blanks aside), leading blanks count.
    const struct {
        const char* head; // nullptr: no head
        const char* headDay;
        bool headDeleted;
        const char* line;
        const char* lineDays[3]; // nullptr ends them, "-" is NULL
        bool linesDeleted[3];
    } families[] = {
        {"M0001", nullptr, false, "M0001", {"2017-05-05", "-", "2020-01-01"}, {false, false, false}},
        {"M0001", nullptr, false, "m0001 ", {"2018-05-05"}, {false}},
        {"M0002", "2018-04-04", true, "M0002", {"2018-04-04", "2019-01-03", "-"}, {true, false, true}},
        {"M0002", "2018-04-04", true, "M0002", {"2020-02-02"}, {false}},
        {"2018.03.03", nullptr, true, "2018.03.03", {"2019-03-03"}, {true}}, // the key's year holds
        {"2019.04.04", "2018-04-04", false, "2019.04.04", {"2017-04-04"}, {false}},
        {" 2018.1", nullptr, false, " 2018.1", {"2018-01-01"}, {false}}, // named with its blank
        {"2018.1", nullptr, true, "2018.1", {"-"}, {true}},
        {nullptr, nullptr, false, "X1", {"2018-01-01", "-"}, {true, false}},
    };
    for (const auto& f : families) {
        if (f.head && count("etlapok", QStringLiteral("BINARY KOD = %1").arg(conn->quote(f.head))) == 0)
            insert("etlapok", f.head, f.headDay);
        for (const char* day : f.lineDays)
            if (day) insert("etlaptet", f.line, QLatin1String(day) == "-" ? nullptr : day);
    }
    const struct {
        const char* evho;
        bool deleted;
    } closings[] = {{"2019.01", false}, {"2018.12", false}, {"2018.11", true}, {"2017.12", true},
                    {"2020.01", false}, {"", false},        {"12.2018", false}};
    for (const auto& c : closings)
        conn->exec("INSERT INTO zkeszlet (EVHO, CIKKSZAM) VALUES (?, '100')", {c.evho});
    conn->exec("INSERT INTO zkeszlet (EVHO, CIKKSZAM) VALUES (NULL, '100')");

    registry::registerAll();
    session::current().aktualisev = "2019";
    ScriptedModal modal;
    modal.answer(QMessageBox::Yes);
    registry::runLauncher("N673Korbbivekbenksztetttlapoktteleinektrlse1Click");
    for (const auto& m : menus)
        for (const char* table : {"etlapok", "etlaptet"}) {
            const QString where =
                QStringLiteral("KOD <=> %1 AND DATUM <=> %2")
                    .arg(m.key ? conn->quote(QString::fromLatin1(m.key)) : QStringLiteral("NULL"),
                         m.day ? conn->quote(QDate::fromString(m.day, Qt::ISODate)) : QStringLiteral("NULL"));
            EXPECT_EQ(count(table, where), m.deleted ? 0 : 1)
                << table << " " << (m.key ? m.key : "NULL") << " " << (m.day ? m.day : "NULL");
        }
    for (const auto& f : families) {
        if (f.head) {
            EXPECT_EQ(count("etlapok", QStringLiteral("BINARY KOD = %1").arg(conn->quote(f.head))),
                      f.headDeleted ? 0 : 1)
                << "head '" << f.head << "'";
        }
        for (int i = 0; i < 3 && f.lineDays[i]; ++i) {
            const QString day = QLatin1String(f.lineDays[i]) == "-"
                                    ? QStringLiteral("NULL")
                                    : conn->quote(QDate::fromString(f.lineDays[i], Qt::ISODate));
            EXPECT_EQ(count("etlaptet",
                            QStringLiteral("BINARY KOD = %1 AND DATUM <=> %2").arg(conn->quote(f.line), day)),
                      f.linesDeleted[i] ? 0 : 1)
                << "line '" << f.line << "' " << f.lineDays[i];
        }
    }
    const QString menuDone = modal.texts().last();
    EXPECT_TRUE(menuDone.startsWith("Elkészült.")) << menuDone.toStdString();
    // Each kept row under what it was judged by, its key as stored.
    const QString unknown = menuDone.section("\n\n", 1, 1), withHead = menuDone.section("\n\n", 2, 2),
                  ownYear = menuDone.section("\n\n", 3, 3);
    EXPECT_TRUE(unknown.startsWith("Megmaradt, mert az éve sem a kódjából, sem a dátumából"))
        << menuDone.toStdString();
    for (const char* kept : {"étlap „”: 1 sor", "étlap „00004”: 1 sor", "étlap „ 2018.1”: 1 sor",
                             "étlap „M0001”: 1 sor", "étlaptétel „X1”: 1 sor"})
        EXPECT_TRUE(unknown.contains(QString::fromUtf8(kept))) << kept << "\n" << menuDone.toStdString();
    EXPECT_TRUE(withHead.startsWith("Megmaradt, mert az étlapja")) << menuDone.toStdString();
    for (const char* kept : {"étlaptétel „00004”: 1 sor", "étlaptétel „M0001”: 2 sor",
                             "étlaptétel „m0001 ”: 1 sor", "étlaptétel „ 2018.1”: 1 sor"})
        EXPECT_TRUE(withHead.contains(QString::fromUtf8(kept))) << kept << "\n" << menuDone.toStdString();
    EXPECT_TRUE(ownYear.startsWith("Megmaradt, bár az étlapja törlődött")) << menuDone.toStdString();
    EXPECT_TRUE(ownYear.contains(QString::fromUtf8("étlaptétel „M0002”: 2 sor"))) << menuDone.toStdString();
    EXPECT_FALSE(menuDone.contains("00001"));
    EXPECT_FALSE(menuDone.contains("2019.04.04"));

    modal.answer(QMessageBox::Yes);
    registry::runLauncher("N674Nemtrgyvizrsoktrlse1Click");
    for (const auto& c : closings)
        EXPECT_EQ(count("zkeszlet", QStringLiteral("EVHO = %1").arg(conn->quote(c.evho))), c.deleted ? 0 : 1)
            << c.evho;
    EXPECT_EQ(count("zkeszlet", "EVHO IS NULL"), 1);
    const QString closingDone = modal.texts().last();
    for (const char* kept : {"hónap „12.2018”: 1 sor", "hónap „”: 2 sor"}) // "" and NULL read alike
        EXPECT_TRUE(closingDone.contains(QString::fromUtf8(kept))) << kept << "\n"
                                                                   << closingDone.toStdString();
    // A closing has no date: it was judged by its month alone.
    EXPECT_TRUE(closingDone.contains("a hónapjából (EVHO) nem állapítható meg")) << closingDone.toStdString();
    EXPECT_FALSE(closingDone.contains("dátumából"));

    // A second run deletes nothing more, telling its steps with the rows' keys;
    // no year, nothing deleted.
    QStringList told;
    maintenance::Progress progress;
    progress.step = [&](const QString& text, int, int) { told << text; };
    EXPECT_EQ(maintenance::deleteOldMenus(*conn, "2019", progress).deleted, 0);
    EXPECT_TRUE(told.contains("1/2. 2019.01.02") && told.contains("2/2. 2019.01.02"))
        << told.join('|').toStdString();
    EXPECT_EQ(maintenance::deleteOldClosings(*conn, "2019").deleted, 0);
    const int closingRows = count("zkeszlet");
    EXPECT_THROW(maintenance::deleteOldClosings(*conn, ""), db::DbError);
    EXPECT_THROW(maintenance::deleteOldMenus(*conn, "19' OR 1"), db::DbError);
    EXPECT_EQ(count("zkeszlet"), closingRows);
}

TEST_F(MaintenanceTest, ArticleCodesMatchAsWholeKeys) {
    article("123");
    article("1234");
    article("12");
    conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, AVKOD) VALUES ('19-00002', '123', 'S2'), ('19-00001', "
               "'123', 'S1'), "
               "('19-00001', '1234 ', 'S3'), ('19-00003', '', 'S9')");
    EXPECT_EQ(maintenance::lastSupplierToArticles(*conn, {}), 2);
    EXPECT_EQ(
        value("SELECT GROUP_CONCAT(CONCAT(KOD, '=', COALESCE(AVKOD, '-')) ORDER BY KOD) FROM cikktorzs"),
        "12=-,123=S2,1234=S3");

    // "12" is no article of the recipes: the prefix of "123" and "1234" does not hide it.
    conn->exec("DELETE FROM cikktorzs WHERE KOD = '12'");
    conn->exec(
        "INSERT INTO recepttet (KOD, CIKKSZAM, NEV, MEGYSEG, AFA) VALUES ('R1', '12', 'Liszt', 'kg', 5), "
        "('R2', '12', 'Liszt', 'kg', 5), ('R3', '1234', 'Cukor', 'kg', 27), ('R4', '', 'Víz', 'l', 0)");
    conn->exec("INSERT INTO recepttet_oszlop (KOD, CIKKSZAM, NEV, MEGYSEG, AFA) VALUES ('R1', '77', 'Só', "
               "'kg', 27)");
    EXPECT_EQ(maintenance::addMissingArticles(*conn, quiet()), (QStringList{"12", "77"}));
    EXPECT_EQ(notices, (QStringList{"Nincs: (normál) 12 Liszt", "Nincs: (oszlopos) 77 Só"}));
    EXPECT_EQ(value("SELECT CONCAT(NEV, '/', MEGYSEG, '/', AFA) FROM cikktorzs WHERE KOD = '12'"),
              "#TOROLT# Liszt/kg/5");

    conn->exec("UPDATE cikktorzs SET NEV = 'Kristálycukor', MEGYSEG = 'dkg' WHERE KOD = '1234'");
    EXPECT_EQ(maintenance::refreshRecipeLineNames(*conn, {}), 4); // R1, R2 and "77" get "#TOROLT#", R3
    EXPECT_EQ(value("SELECT CONCAT(NEV, '/', MEGYSEG) FROM recepttet WHERE KOD = 'R3'"), "Kristálycukor/dkg");
}

TEST_F(MaintenanceTest, TaxTransferChecksEveryRateFirstAndLeavesUnknownArticles) {
    article("1", "27");
    article("2", "x");
    conn->exec("INSERT INTO mktet (CIKKSZAM, AFA) VALUES ('1', 0), ('2', 0), ('9', 18)");
    EXPECT_THROW(maintenance::vatIntoLines(*conn, {"mktet"}, {}), db::DbError);
    EXPECT_EQ(count("mktet", "AFA = 27"), 0); // nothing written before the refusal

    conn->exec("UPDATE cikktorzs SET AFA = '5' WHERE KOD = '2'");
    EXPECT_EQ(maintenance::vatIntoLines(*conn, {"mktet"}, {}), 2);
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, '=', AFA) ORDER BY CIKKSZAM) FROM mktet"),
              "1=27,2=5,9=18");

    conn->exec("UPDATE cikktorzs SET AFA = '25' WHERE KOD = '1'");
    EXPECT_EQ(maintenance::vatTo27(*conn), 1);
    EXPECT_EQ(value("SELECT AFA FROM cikktorzs WHERE KOD = '1'"), "27");
}

TEST_F(MaintenanceTest, AgeGroupsDatesAndMealTexts) {
    conn->exec("INSERT INTO kategoriak (KOD, NEV) VALUES ('1', 'Bölcsőde'), ('11', 'Óvoda')");
    conn->exec("INSERT INTO receptfej (KOD, KORCSOPORT, DATUM) VALUES ('A', '11 régi', NULL), "
               "('B', '1', '1998-05-01'), ('C', '', '2019-01-01'), ('D', '7', '2010-01-01')");
    EXPECT_EQ(maintenance::refreshAgeGroupNames(*conn, {}), 2);
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(KOD, '=', KORCSOPORT) ORDER BY KOD) FROM receptfej"),
              "A=11 Óvoda,B=1 Bölcsőde,C=,D=7");
    EXPECT_EQ(maintenance::fillRecipeDates(*conn, QDate(2019, 6, 2)), 2);
    EXPECT_EQ(count("receptfej", "DATUM = '2019-06-02'"), 2);

    conn->exec("INSERT INTO etlaptet (ETKNAPSZAK) VALUES ('2 Tizorai'), ('2x'), ('3 Ebéd')");
    EXPECT_EQ(maintenance::fixTizorai(*conn), 2);
    EXPECT_EQ(count("etlaptet", "ETKNAPSZAK = '2 Tizórai'"), 2);
}

TEST_F(MaintenanceTest, TableBrowserChoosesTablesAndColumnsOfTheSchema) {
    EXPECT_TRUE(maintenance::tableNames(*conn).contains("cikktorzs"));
    const QStringList columns = maintenance::columnNames(*conn, "cikktorzs");
    EXPECT_TRUE(maintenance::validOrder(columns, "kod; nev"));
    EXPECT_FALSE(maintenance::validOrder(columns, "kod; nincs"));
    EXPECT_FALSE(maintenance::validOrder(columns, "kod;"));
    EXPECT_THROW(maintenance::columnNames(*conn, "cikktorzs; DROP TABLE x"), db::DbError);

    article("200");
    article("100");
    ScriptedModal modal;
    TFdatabase_desktop form;
    ASSERT_TRUE(form.runCreate());
    EXPECT_FALSE(form.cmb_tabla->isEditable()); // a table is chosen, never typed
    form.cmb_tabla->setCurrentText("cikktorzs");
    form.MegnyitasClick();
    ASSERT_TRUE(form.Table1->isActive());
    EXPECT_TRUE(form.cmb_rendezes->findText("NEV") >= 0);
    form.cmb_rendezes->setCurrentText("nincs");
    form.BeallitasClick();
    EXPECT_TRUE(modal.saw("Adatábla rendezési hiba."));
    form.cmb_rendezes->setCurrentText("KOD");
    form.BeallitasClick();
    form.Table1->first();
    EXPECT_EQ(form.Table1->field("KOD").asString(), "100");
    EXPECT_EQ(modal.texts().size(), 1);
}

// A cell typed in the table browser but not confirmed with the navigator's
// post is not lost by "Kilépés" nor by the close box: the row is posted, or,
// refused, it keeps the window open with its message.
TEST_F(MaintenanceTest, TheTableBrowserPostsAnUnconfirmedEditOnKilepesAndOnTheCloseBox) {
    const struct {
        const char* name;
        void (*close)(TFdatabase_desktop&);
    } ways[] = {
        {"Kilépés", [](TFdatabase_desktop& f) { f.Btn_kilepes->click(); }},
        {"close box", [](TFdatabase_desktop& f) { f.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        conn->exec("DELETE FROM kategoriak");
        conn->exec("INSERT INTO kategoriak (KOD, NEV) VALUES ('01', 'Bölcsi')");
        ScriptedModal modal;
        TFdatabase_desktop form;
        ASSERT_TRUE(form.runCreate());
        form.cmb_tabla->setCurrentText("kategoriak");
        form.MegnyitasClick();
        form.show();
        form.Table1->first();
        const int nev = form.DBGrid1->columnOfField("NEV");
        // Too long for its column: said, and the window stays with the row.
        ASSERT_TRUE(form.DBGrid1->editCell(nev));
        gridcells::openEditor(*form.DBGrid1)->setText("Nagyon hosszú név");
        way.close(form);
        gridcells::settleEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(modal.saw("legfeljebb 10 karakter fér"));
        EXPECT_EQ(value("SELECT NEV FROM kategoriak"), "Bölcsi");
        // A good value is posted on the way out.
        form.Table1->field("NEV").setAsString("Bölcsőde");
        way.close(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(value("SELECT NEV FROM kategoriak"), "Bölcsőde");
    }
}

// The table browser tried as a new user would: every refusal is said in
// Hungarian with its column, nothing of a refused row is written, and the
// row waits for a correction.
TEST_F(MaintenanceTest, TheTableBrowserRefusesInHungarianAndWritesNothing) {
    using Nav = ui::DBNavigator;
    conn->exec("DELETE FROM kategoriak");
    conn->exec("INSERT INTO kategoriak (id, KOD, NEV) VALUES (1, '01', 'Bölcsi')");
    ScriptedModal modal;
    TFdatabase_desktop form;
    ASSERT_TRUE(form.runCreate());
    form.cmb_tabla->setCurrentText("kategoriak");
    form.MegnyitasClick();
    ASSERT_TRUE(form.Table1->isActive());
    db::Table& t = *form.Table1;
    const auto checksum = [this] { return value("CHECKSUM TABLE kategoriak"); };
    const struct {
        const char* name;
        const char* id;
        const char* kod;
        const char* nev;
        const char* said;
    } cases[] = {
        {"doubled id", "1", "05", "Új",
         "A(z) „id” oszlopban már szerepel ez az érték: „1”. Semmi sem került mentésre."},
        {"a code the age-group form keeps unique", "", "01 ", "Más", "Ez a kód már szerepel a táblában: 01"},
        {"empty code", "", "", "Más", "A kód nem lehet üres."},
        {"text past its column", "", "07", "Nagyon hosszú név",
         "A(z) „NEV” oszlopba legfeljebb 10 karakter fér, a beírt szöveg 17 karakter. Semmi sem került "
         "mentésre."},
    };
    const QString before = checksum();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modal.messages.clear();
        form.DBNavigator1->press(Nav::Insert);
        if (*c.id) t.field("id").setAsString(c.id);
        t.field("KOD").setAsString(c.kod);
        t.field("NEV").setAsString(c.nev);
        form.DBNavigator1->press(Nav::Post);
        EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8(c.said)});
        EXPECT_EQ(t.state(), db::DataSetState::Insert); // the row waits for a correction
        form.DBNavigator1->press(Nav::Cancel);
        EXPECT_EQ(checksum(), before);
    }
    // Typed into the grid's cell, a long text reaches the row whole and is refused by its width.
    form.show();
    form.DBNavigator1->press(Nav::Insert);
    t.field("KOD").setAsString("08");
    gridcells::typeCell(*form.DBGrid1, form.DBGrid1->columnOfField("NEV"), "Nagyon hosszú név",
                        gridcells::Leave::Enter);
    modal.messages.clear();
    form.DBNavigator1->press(Nav::Post);
    EXPECT_EQ(modal.texts(), QStringList{"A(z) „NEV” oszlopba legfeljebb 10 karakter fér, a beírt szöveg 17 "
                                         "karakter. Semmi sem került mentésre."});
    form.DBNavigator1->press(Nav::Cancel);
    EXPECT_EQ(checksum(), before);
    // A value that is no number, typed into a number's cell, names its column.
    modal.messages.clear();
    t.first();
    QAbstractItemModel* grid = form.DBGrid1->model();
    EXPECT_FALSE(grid->setData(grid->index(0, form.DBGrid1->columnOfField("ENERGIA")), "sok"));
    EXPECT_EQ(modal.texts(), QStringList{"'sok' nem érvényes szám.\n(Oszlop: ENERGIA)"});
    t.cancel();
    // Changing the row's name keeps its old code; the delete asks in Hungarian.
    t.edit();
    t.field("NEV").setAsString("Bölcsőde");
    form.DBNavigator1->press(Nav::Post);
    EXPECT_EQ(value("SELECT NEV FROM kategoriak WHERE KOD = '01'"), "Bölcsőde");
    modal.messages.clear();
    modal.answer(QMessageBox::Cancel);
    form.DBNavigator1->press(Nav::Delete);
    EXPECT_EQ(modal.texts(), QStringList{"Törli a rekordot?"});
    EXPECT_EQ(count("kategoriak"), 1);
    // A good row is stored.
    form.DBNavigator1->press(Nav::Insert);
    t.field("KOD").setAsString("07");
    t.field("NEV").setAsString("Felnőtt");
    form.DBNavigator1->press(Nav::Post);
    EXPECT_EQ(count("kategoriak"), 2);
}

} // namespace
