#pragma once
// The schema corrections of an older database: floating-point money,
// quantity and nutrient columns become fixed-point decimals, and the third
// delivery head gets its per-meal columns. Each correction is a fixed series
// of statements; the server converts the stored values.
#include "platform/db/connection.h"

#include <QString>

#include <functional>
#include <vector>

namespace schemafix {

struct Statement {
    QString sql;
    QString doneMessage; // shown after this statement; empty: none
};

struct Fix {
    QString caption; // the menu item
    QString handler; // its handler name
    std::vector<Statement> statements;
    QString finalMessage; // shown after the last statement; empty: none
};

// The four corrections in menu order.
const std::vector<Fix>& fixes();
const Fix* fixByHandler(const QString& handler);

// Stored values that a type change of the fix could not hold and the server
// would cut to the new type's limit, one line per column
// ("cikktorzs.ertek: 2 érték (pl. 12345678901234)"). Empty when every value fits.
QStringList valuesOutOfRange(db::Connection& conn, const Fix& fix);

// Checks every stored value first: when one does not fit, nothing is changed
// and db::DbError tells which columns. Then runs the statements in order
// (column names spelt as the table has them), calling message for each
// message of the fix. A statement the server refuses raises its error
// (db::DbError with the server's text); the statements after it do not run
// and the final message is not shown. The statements before it stay applied.
void run(db::Connection& conn, const Fix& fix, const std::function<void(const QString&)>& message);

} // namespace schemafix
