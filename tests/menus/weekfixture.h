/*
 * Fills the menu tables with parameterised INSERTs on the connection the caller passes, so the
 * schema has to exist before the first call. The helpers are independent: none looks up whether a
 * line's recipe or work number has a row of its own, which lets a test store a dish whose recipe
 * is missing. Rows are added without clearing earlier ones, and the template helper works on the
 * disk alone.
 */
#pragma once
// Menu lines, recipes and allergens of the weekly menu outputs' tests, put
// straight into the tables; the templates written into a fresh excelbe/.
#include "menus/sheet_templates.h"
#include "platform/sheet/workbook.h"
#include "support/testdb.h"

#include <QDate>
#include <QDir>
#include <QStringList>

#include <initializer_list>

namespace weektest {

// Filled by position in the tests' brace lists, so a member put in the middle shifts the figures
// of existing lines. Figures left off the end are stored as 0, not NULL.
struct Line {
    // Stored twice: as text in KOD and parsed into DATUM, so another format would give an invalid
    // date.
    const char* day; // "2019.06.03"
    const char* workNumber;
    const char* meal; // ETKNAPSZAK as stored
    const char* recipe;
    const char* name;
    double energia = 0, feherje = 0, zsir = 0, szenhidrat = 0, cukor = 0, so = 0, t2 = 0, t1 = 0,
           koleszteri = 0, teleZsir = 0;
};

inline void addLines(db::Connection& c, std::initializer_list<Line> lines) {
    for (const Line& l : lines)
        c.exec(QStringLiteral(
                   "INSERT INTO etlaptet (KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, ENERGIA, "
                   "FEHERJE, ZSIR, SZENHIDRAT, CUKOR, SO, T2, T1, KOLESZTERI, TELE_ZSIR) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {QString::fromLatin1(l.day),
                QDate::fromString(QString::fromLatin1(l.day), QStringLiteral("yyyy.MM.dd")),
                QString::fromUtf8(l.workNumber), QString::fromUtf8(l.meal), QString::fromUtf8(l.recipe),
                QString::fromUtf8(l.name), l.energia, l.feherje, l.zsir, l.szenhidrat, l.cukor, l.so, l.t2,
                l.t1, l.koleszteri, l.teleZsir});
}

// A recipe head with its nine allergen places as given ("" leaves a gap).
inline void addRecipe(db::Connection& c, const QString& kod, const QString& nev,
                      const QStringList& allergens = {}, double me1adag = 0,
                      const QString& megyseg = QString()) {
    QVariantList p{kod, nev, me1adag, megyseg};
    // value() gives an empty string past the end of the list, so 4 + 9 values match the thirteen
    // placeholders. {"1", "7", "", "99"} fills ALER1, ALER2 and ALER4.
    for (int i = 0; i < 9; ++i)
        p << allergens.value(i);
    c.exec(QStringLiteral(
               "INSERT INTO receptfej (KOD, NEV, ME_1ADAG, MEGYSEG, ALER1, ALER2, ALER3, ALER4, ALER5, "
               "ALER6, ALER7, ALER8, ALER9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           p);
}

// Allergens 1 … 14 with their usual short names.
inline void addAllergens(db::Connection& c) {
    const char* names[] = {"Glutén", "Rák",        "Tojás",       "Hal",      "Földimogyoró",
                           "Szója",  "Tej",        "Dió",         "Zeller",   "Mustár",
                           "Szezám", "Kén-dioxid", "Csillagfürt", "Puhatestű"};
    // The code is the place in the array plus one, stored as text: "Tej" at index 6 becomes "7".
    for (int i = 0; i < 14; ++i)
        c.exec(QStringLiteral("INSERT INTO alergenek (KOD, ROVIDITES) VALUES (?, ?)"),
               {QString::number(i + 1), QString::fromUtf8(names[i])});
}

inline void addWorkNumber(db::Connection& c, const QString& kod, const QString& nev) {
    c.exec(QStringLiteral("INSERT INTO munkaszamok (kod, nev) VALUES (?, ?)"), {kod, nev});
}

// A fresh template folder under the working directory.
inline QString freshTemplates(const QString& folder = QStringLiteral("excelbe")) {
    // Deletes whatever the folder holds, earlier outputs included, so pass a disposable one.
    QDir(folder).removeRecursively();
    menus::writeAllTemplates(folder);
    return folder;
}

} // namespace weektest
