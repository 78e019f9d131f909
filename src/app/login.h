#pragma once
// The employee login: up to three password prompts; a password equal to an
// employee's (exactly, case kept) logs that employee in.
#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <optional>

namespace login {

struct Employee {
    QString kod; // the three-character code shown (characters 3-5 of KOD)
    QString nev;
};

// The first employee in the table's order whose password equals the text.
std::optional<Employee> findByPassword(db::Connection& conn, const QString& password);

inline const QString kNotice =
    QStringLiteral("Az első dolgozó (a konyhavezető) alapértelmezett jelszava: fonok\n"
                   "A második dolgozó (beosztott) alapértelmezett jelszava: dolgozo\n"
                   "Ez az alapértelmezett beállítás, a jelszavak a dolgozók adatai között módosíthatók.");
inline const QString kWrong = QStringLiteral("Hibás jelszó,ismételje meg.");
inline const QString kGiveUp = QStringLiteral("Nem ismeri a jelszót, a program nem fut tovább.");

// Runs the login: shows the notice, asks up to three times. Returns the
// logged-in employee, or nothing after the third miss (the caller ends the
// program after the final message has been shown).
std::optional<Employee> run(db::Connection& conn, const std::function<QString()>& prompt,
                            const std::function<void(const QString&)>& message);

} // namespace login
