/*
 * Compares a typed password with the employees' rows, and repeats the prompt around that lookup
 * through callbacks given by the caller.
 */
#include "app/login.h"

namespace login {

std::optional<Employee> findByPassword(db::Connection& conn, const QString& password) {
    // Exact comparison in code: the column's collation ignores case.
    auto r = conn.select(QStringLiteral("SELECT KOD, NEV, JELSZO FROM dolgozok ORDER BY id"));
    // mid(2, 3) below counts from zero: a KOD of "AB123" gives "123", and one of two characters or
    // fewer gives an empty code.
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (r->value(i, 2).toString() == password)
            return Employee{r->value(i, 0).toString().mid(2, 3), r->value(i, 1).toString()};
    }
    return std::nullopt;
}

std::optional<Employee> run(db::Connection& conn, const std::function<QString()>& prompt,
                            const std::function<void(const QString&)>& message) {
    message(kNotice);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const QString entered = prompt();
        if (auto e = findByPassword(conn, entered)) return e;
        message(kWrong);
    }
    message(kGiveUp);
    return std::nullopt;
}

} // namespace login
