/*
 * Gives the delivery tests short helpers that insert rows by direct SQL, without going through the
 * saving code under test. DeliveryDb holds the row makers and the readers num, str and checksums,
 * all working on the inherited connection. DeliveryFormsDb adds what the forms need around them,
 * set up after the base class and taken down before it.
 */
#pragma once
// A small kitchen for the delivery tests: places, recipes, work numbers,
// menu lines and documents put straight into the tables.
#include "common/datumtolig.h"
#include "lists/deliveries/delivery_docs.h"
#include "lists/deliveries/register_deliveries.h"
#include "support/testdb.h"

#include <QDate>

namespace deliverytest {

class DeliveryDb : public SchemaTest {
  protected:
    // Name and address are derived from the code when no name is given: 00001 becomes "Hely
    // 00001".
    void place(const QString& kod, const QString& nev = QString(), const QString& msznev = QString()) {
        conn->exec("INSERT INTO kiszallitasok (KOD, NEV, CIM, msznev) VALUES (?, ?, ?, ?)",
                   {kod, nev.isEmpty() ? "Hely " + kod : nev, "Fő utca " + kod, msznev});
    }
    void recipe(const QString& kod, const QString& nev, double me1adag, double valto = 1,
                const QString& megyseg = "dl", const QString& kiszMegys = "l") {
        conn->exec("INSERT INTO receptfej (KOD, NEV, ME_1ADAG, MEGYSEG, KISZ_VALTO, KISZ_MEGYS) VALUES (?, "
                   "?, ?, ?, ?, ?)",
                   {kod, nev, me1adag, megyseg, valto, kiszMegys});
    }
    void workNumber(const QString& kod, const QString& nev) {
        conn->exec("INSERT INTO munkaszamok (KOD, NEV, SZURO) VALUES (?, ?, 0)", {kod, nev});
    }
    void menuLine(const QString& dayKey, const QString& wn, const QString& meal, const QString& recipe,
                  const QString& dish, double portions) {
        // The day's head is inserted only with its first line, so several lines can share one
        // dayKey without doubling the head.
        if (conn->scalar("SELECT COUNT(*) FROM etlapok WHERE KOD = ?", {dayKey}).toInt() == 0)
            conn->exec("INSERT INTO etlapok (KOD) VALUES (?)", {dayKey});
        conn->exec("INSERT INTO etlaptet (KOD, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET) VALUES (?, ?, "
                   "?, ?, ?, ?)",
                   {dayKey, wn, meal, recipe, dish, portions});
    }
    // Inserts a second-version head and returns its id, which the document functions take. With
    // the defaults it has no closing number. The short key is the part before the first hyphen:
    // 19.06.0300001E-1000 gives 19.06.0300001E.
    qint64 headV2(const QString& kod, const QString& avkod = "00001", const QString& sorszam = QString(),
                  const QString& lezarva = QString()) {
        conn->exec("INSERT INTO mszkifej_kiszal2 (KOD, KOD_ROVID, AVKOD, SORSZAM, LEZARVA, DATUM, TELJ_DAT, "
                   "ETK_TIP) "
                   "VALUES (?, ?, ?, ?, ?, '2019-06-03', '2019-06-03', 'E')",
                   {kod, kod.section('-', 0, 0), avkod, sorszam, lezarva});
        return qint64(conn->lastInsertId());
    }
    // Sets neither the short key nor the total, so a test that finds them filled knows the saving
    // code wrote them.
    void lineV2(const QString& kod, const QString& cikkszam, double adag) {
        conn->exec("INSERT INTO mktet_kiszal2 (KOD, CIKKSZAM, NEV, ADAGSZAM) VALUES (?, ?, ?, ?)",
                   {kod, cikkszam, "Étel " + cikkszam, adag});
    }
    // A NULL reads as 0 here, so num cannot tell the two apart.
    double num(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toDouble();
    }
    QString str(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toString();
    }
    // Checksums of the delivery tables: equal before and after means nothing changed.
    QString checksums() {
        QStringList out;
        // system_plus is among them because it holds the counter for closing numbers, so a number
        // used up in vain shows as well.
        for (const char* t : {"mszkifej_kiszal2", "mktet_kiszal2", "mszkifej_kiszal", "mktet_kiszal",
                              "szerkesztett_kiszallitasok", "system_plus"}) {
            // A table name cannot be bound as a parameter, so it is put into the text. Column 0 of
            // the answer is the table name, column 1 the checksum.
            auto r = conn->select(QStringLiteral("CHECKSUM TABLE %1").arg(QLatin1String(t)));
            out << r->value(0, 1).toString();
        }
        return out.join(',');
    }
};

// The delivery forms as the menu runs them: their launchers registered, the
// range dialog made, and the kitchen's own day in the settings row.
class DeliveryFormsDb : public DeliveryDb {
  protected:
    void SetUp() override {
        DeliveryDb::SetUp();
        datumtolig.set(new Tdatumtolig);
        // SetUp runs before each test, but the launchers are registered once in the process.
        static bool registered = false;
        if (!registered) {
            registerDeliveriesForms();
            registered = true;
        }
        // The row is made only when missing, so the UPDATE after it finds one to change in either
        // case.
        if (num("SELECT COUNT(*) FROM system") == 0) conn->exec("INSERT INTO system (BDENEV) VALUES ('')");
        conn->exec("UPDATE system SET BDENEV = '2024.03.04.'");
    }
    void TearDown() override {
        delete datumtolig();
        DeliveryDb::TearDown();
    }
};

} // namespace deliverytest
