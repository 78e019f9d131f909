#pragma once
// The database schema: every table with its columns in the program's column
// notation ("KOD S(8), KESZLET F, T1-T3 F, ...": S(n) text of n characters,
// F floating point, N(p,s) decimal of p digits, s of them decimals, SI small
// integer, I integer, LW unsigned integer, B Boolean, D date, M memo, LM memo
// of more than 16 MB). Every table gets an auto-numbered `id` key.
#include "platform/db/connection.h"

#include <QString>
#include <vector>

namespace schema {

struct TableDef {
    QString name;
    QString columns;
};

// A server index over several columns ("KOD,id"), besides the single-column
// keys every table gets on its key columns. A key that leads with such a
// column and answers its look-ups (leadsColumn) stands in for that column's
// own key: the table has one index less to keep on every write.
struct KeyDef {
    QString table;
    QString name;
    QString columns;
    bool leadsColumn = false;
};

// A key column that a table keeps no index on at all: its look-ups by that
// column are too rare to pay for an index on every write. An index an earlier
// version made on it, alone or leading, is dropped.
struct UnkeyedColumn {
    QString table;
    QString column;
};

struct ColumnDef {
    QString name;
    QString sqlType; // MySQL column type
};

// Expands the notation into columns ("T1-T3 F" gives T1, T2, T3); an "id"
// entry is dropped (the key is added by the schema). Throws std::invalid_argument.
std::vector<ColumnDef> parseColumns(const QString& notation);

// The table groups of the program; each subsystem keeps its own group in its
// own file (schema_<subsystem>.cpp).
std::vector<TableDef> shellTables();
std::vector<TableDef> dataModuleTables();
std::vector<TableDef> masterTables();
std::vector<TableDef> stockTables();
std::vector<TableDef> menusTables();
std::vector<TableDef> listsTables();
std::vector<TableDef> deliveriesTables();
std::vector<TableDef> allTables();
// The columns of one table over every group that declares it, in order.
std::vector<ColumnDef> declaredColumns(const QString& table);
// The indexes over several columns; each subsystem keeps its own.
std::vector<KeyDef> stockKeys();
std::vector<KeyDef> listsKeys();
std::vector<KeyDef> deliveriesKeys();
std::vector<KeyDef> menusKeys();
std::vector<KeyDef> allKeys();
std::vector<UnkeyedColumn> stockUnkeyedColumns();
std::vector<UnkeyedColumn> listsUnkeyedColumns();
std::vector<UnkeyedColumn> allUnkeyedColumns();

// Creates missing tables, adds missing columns and indexes, drops the keys
// that the declared ones stand in for or that lead with an unkeyed column,
// and widens a text column declared wider than it is (never drops, narrows
// or retypes existing columns). Returns the names of the tables it created.
QStringList ensureSchema(db::Connection& conn);
// What ensureSchema makes of a database, as a fingerprint: the declared
// tables and keys and the revision of the upkeep itself. The start runs the
// upkeep again only when this or a table's definition has changed.
QByteArray upkeepFingerprint();
// Fills the rows a new database needs: the settings rows, sound keys, two
// default employees and the inventory's movement kinds "125" and "225".
// Only tables that are empty are filled.
void insertDefaultRows(db::Connection& conn, const QDate& today);

} // namespace schema
