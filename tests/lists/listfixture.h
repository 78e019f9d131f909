/*
 * Gives the list tests their shared base: a fixture that puts the data module and the session
 * texts in place, and helpers that insert one row per call. A test calls the helpers first and
 * then builds a list, since the list classes in the tests read these tables as they are
 * constructed. The list then goes to prepared, and named picks texts out of the page model that
 * comes back. The helpers check nothing, so a test can also store broken data, such as recipe
 * lines whose recipe has no head.
 */
#pragma once
// A small kitchen for the list tests, put straight into the tables:
// articles, recipes with their lines, menu days, issue documents.
#include "common/settings.h"
#include "data/adat.h"
#include "platform/report/report.h"
#include "support/testdb.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace liststest {

// Takes only the form yyyy.MM.dd, such as 2019.06.03; other text gives an invalid QDate and no
// error.
inline QDate day(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy.MM.dd"));
}

class ListDb : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        adat.set(new Tadat);
        // The holder keeps a plain pointer, so the fixture takes ownership here and TearDown can
        // delete the module before the base class does its own cleanup.
        data.reset(adat());
        session::current().tulajnev = QStringLiteral("Próba Konyha");
        session::current().lablecszoveg = QStringLiteral("Pelvar lábléc");
    }
    void TearDown() override {
        data.reset();
        session::current().tulajnev.clear();
        session::current().lablecszoveg.clear();
        SchemaTest::TearDown();
    }

    void article(const QString& kod, const QString& nev, double beszar = 0, double utbeszar = 0,
                 const QString& avkod = QString(), double keszlet = 0, const QString& megyseg = "kg") {
        conn->exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, BESZAR, UTBESZAR, AVKOD, KESZLET) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {kod, nev, megyseg, beszar, utbeszar, avkod, keszlet});
    }
    void recipe(const QString& kod, const QString& nev, int adagszam, double me1adag = 0,
                const QString& megyseg = "adag") {
        conn->exec("INSERT INTO receptfej (KOD, NEV, ADAGSZAM, ME_1ADAG, MEGYSEG) VALUES (?, ?, ?, ?, ?)",
                   {kod, nev, adagszam, me1adag, megyseg});
    }
    // The quantity is for the whole recipe, not for one portion: 2.0 in a recipe of 10 portions
    // means 2.5 for a menu line of 12.5 portions.
    void recipeLine(const QString& kod, const QString& cikkszam, const QString& nev, double keszlet,
                    double egysegar = 0, double hulladek = 0, const QString& megyseg = "kg") {
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, HULLADEK, MEGYSEG) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {kod, cikkszam, nev, keszlet, egysegar, hulladek, megyseg});
    }
    // A menu line under the day's key; the day's head is added once.
    qint64 menuLine(const char* date, const QString& wn, const QString& meal, const QString& recipe,
                    const QString& dish, double portions, double price = 0) {
        const QDate d = day(date);
        // The date text is the head's key, so a second line on the same day finds a count of 1 and
        // adds only itself.
        if (conn->scalar("SELECT COUNT(*) FROM etlapok WHERE KOD = ?", {QString::fromLatin1(date)}).toInt() ==
            0)
            conn->exec("INSERT INTO etlapok (KOD, DATUM) VALUES (?, ?)", {QString::fromLatin1(date), d});
        conn->exec(
            "INSERT INTO etlaptet (KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET, EGYSEGAR) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {QString::fromLatin1(date), d, wn, meal, recipe, dish, portions, price});
        // Read straight after the line's insert, so it is the id of the line and not of the head.
        return conn->lastInsertId();
    }
    void issue(const QString& kod, const char* date, const QString& recept, double adag,
               const QString& wn = "123") {
        conn->exec(
            "INSERT INTO mszkifej (KOD, DATUM, RECEPT, ADAGSZAM, AVKOD, AVNEV) VALUES (?, ?, ?, ?, ?, ?)",
            {kod, day(date), recept, adag, wn, "Kiadás " + kod});
    }
    // The date belongs to the line alone and may differ from its head's; tests use this to see
    // which of the two decides.
    void issueLine(const QString& kod, const QString& cikkszam, double keszlet, double egysegar,
                   const char* date = "2019.06.03") {
        conn->exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, MEGYSEG, DATUM) "
                   "VALUES (?, ?, ?, ?, ?, 'kg', ?)",
                   {kod, cikkszam, "Anyag " + cikkszam, keszlet, egysegar, day(date)});
    }
    double num(const QString& sql, const QVariantList& params = {}) {
        // A null result turns into 0 here, so a missing value can't be told from a real zero.
        return conn->scalar(sql, params).toDouble();
    }

    std::unique_ptr<Tadat> data;
};

// The texts of the named items of a prepared report.
inline QStringList named(const report::Document& doc, const QString& name) {
    QStringList out;
    for (const auto* it : doc.findAll(name))
        out << it->text;
    return out;
}

// Prepares a list's report and returns its page model.
template <class L> const report::Document& prepared(L& list) {
    // Fixed before prepare so that the print time doesn't follow the clock. The returned reference
    // points into the list's report, so the list has to outlive it.
    list.report().setPrintTime(QDateTime(QDate(2019, 6, 14), QTime(10, 0)));
    list.report().prepare();
    return list.report().document();
}

} // namespace liststest
