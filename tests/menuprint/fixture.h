/*
 * Puts rows straight into the menu tables through an open connection, then reads printed texts
 * back from a finished page model. Lines point to recipes by plain code text and nothing here
 * checks that the recipe exists, so a test can store a line with no recipe head.
 */
#pragma once
// Rows of the menu-print tests, put straight into the tables.
#include "platform/report/pagemodel.h"
#include "support/testdb.h"

#include <QDate>
#include <QStringList>

#include <initializer_list>

namespace mptest {

struct Line {
    const char* date; // "2019.06.03"
    const char* workNumber;
    const char* meal; // ETKNAPSZAK as stored
    const char* recipe;
    const char* name; // the name stored with the line
    // Energy is in kJ, salt in g and t2 is sodium in mg; a test that names none of them stores
    // zeros.
    double energia = 0, so = 0, t2 = 0, zsir = 0, szenhidrat = 0;
};

// Inserts one row at a time in list order, which tests sorting by id rely on.
inline void addLines(db::Connection& c, std::initializer_list<Line> lines) {
    for (const Line& l : lines)
        c.exec(QStringLiteral(
                   "INSERT INTO etlaptet (DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, ENERGIA, SO, T2, "
                   "ZSIR, SZENHIDRAT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {QDate::fromString(QString::fromLatin1(l.date), QStringLiteral("yyyy.MM.dd")),
                QString::fromUtf8(l.workNumber), QString::fromUtf8(l.meal), QString::fromUtf8(l.recipe),
                QString::fromUtf8(l.name), l.energia, l.so, l.t2, l.zsir, l.szenhidrat});
}

inline void addRecipe(db::Connection& c, const QString& kod, const QString& nev,
                      const QStringList& allergens = {}) {
    QVariantList p{kod, nev};
    // All nine columns are bound: value(i) gives an empty string past the end of a shorter list.
    for (int i = 0; i < 9; ++i)
        p << allergens.value(i);
    c.exec(QStringLiteral("INSERT INTO receptfej (KOD, NEV, ALER1, ALER2, ALER3, ALER4, ALER5, ALER6, ALER7, "
                          "ALER8, ALER9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           p);
}

inline void addAllergen(db::Connection& c, const QString& kod, const QString& rovidites) {
    c.exec(QStringLiteral("INSERT INTO alergenek (KOD, ROVIDITES) VALUES (?, ?)"), {kod, rovidites});
}

inline void addWorkNumber(db::Connection& c, const QString& kod, const QString& nev) {
    c.exec(QStringLiteral("INSERT INTO munkaszamok (kod, nev) VALUES (?, ?)"), {kod, nev});
}

// The texts of every printed item of that name, in page order.
inline QStringList texts(const report::Document& doc, const QString& name) {
    // Empty texts are kept, so an index still counts printed cells.
    QStringList out;
    for (const auto* it : doc.findAll(name))
        out << it->text;
    return out;
}

} // namespace mptest
