/*
 * Builds and upgrades the database's tables from declarations written in a short column notation,
 * and gives empty tables their first rows. ensureSchema reads what the server holds, creates or
 * widens the tables in the order allTables lists them, and leaves the indexes over several columns
 * to ensureKeys at the end. parseColumns turns each notation into names and SQL types through
 * sqlTypeOf, for tables being created and for those being compared alike. upkeepFingerprint hashes
 * the same declarations, so it changes whenever they do. insertDefaultRows counts rows in tables
 * from several groups, so it can run only once ensureSchema has made them.
 */
#include "data/schema.h"
#include "data/schema_recipes.h"

#include "platform/base/huformat.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <stdexcept>

namespace schema {

namespace {

// Translates one type code, matched exactly and with its case: "S(50)" gives VARCHAR(50) and
// "N(14,4)" gives DECIMAL(14,4). The spelling of the results matters, because ensureSchema
// compares them with MEDIUMTEXT and LONGTEXT and reads the width back out of VARCHAR(n). A new
// code must be added to the pattern in parseColumns as well, which refuses an unknown one before
// it gets here.
QString sqlTypeOf(const QString& code) {
    static const QRegularExpression text(QStringLiteral("^S\\((\\d+)\\)$"));
    const auto m = text.match(code);
    if (m.hasMatch()) return QStringLiteral("VARCHAR(%1)").arg(m.captured(1));
    static const QRegularExpression decimal(QStringLiteral("^N\\((\\d+),(\\d+)\\)$"));
    const auto d = decimal.match(code);
    if (d.hasMatch()) return QStringLiteral("DECIMAL(%1,%2)").arg(d.captured(1), d.captured(2));
    if (code == QLatin1String("F")) return QStringLiteral("DOUBLE");
    if (code == QLatin1String("SI")) return QStringLiteral("SMALLINT");
    if (code == QLatin1String("I")) return QStringLiteral("INT");
    if (code == QLatin1String("LW")) return QStringLiteral("INT UNSIGNED");
    if (code == QLatin1String("B")) return QStringLiteral("TINYINT(1)");
    if (code == QLatin1String("D")) return QStringLiteral("DATE");
    if (code == QLatin1String("M")) return QStringLiteral("MEDIUMTEXT");
    if (code == QLatin1String("LM")) return QStringLiteral("LONGTEXT");
    throw std::invalid_argument("unknown column type " + code.toStdString());
}

// Columns that get a server index: the keys that documents and lines are
// looked up and joined by.
bool indexed(const QString& column) {
    // The entries must be lower case, since the name asked for is lowered before the look-up.
    static const QSet<QString> keys = {QStringLiteral("kod"), QStringLiteral("cikkszam"),
                                       QStringLiteral("datum"), QStringLiteral("evho")};
    return keys.contains(column.toLower());
}

// The items of a notation: split at the commas outside parentheses ("N(14,4)").
QStringList notationItems(const QString& notation) {
    QStringList items;
    QString current;
    int depth = 0;
    for (const QChar ch : notation) {
        if (ch == '(') ++depth;
        if (ch == ')') --depth;
        // Only a comma at depth 0 ends an item: "A N(14,4), B F" gives "A N(14,4)" and " B F",
        // while the comma inside the parentheses stays with its type. The leading space is left
        // for parseColumns to trim.
        if (ch == ',' && depth == 0) {
            items << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    items << current;
    // Blank items go, so a comma at the end or an empty notation adds no column instead of making
    // parseColumns throw.
    items.removeIf([](const QString& s) { return s.trimmed().isEmpty(); });
    return items;
}

// "table.column" (lower case) of the key columns whose look-ups a key over
// several columns answers: they get no single-column key.
QSet<QString> ledColumns(const std::vector<KeyDef>& keys) {
    QSet<QString> led;
    for (const KeyDef& k : keys) {
        const QString first = k.columns.section(',', 0, 0).trimmed().toLower();
        // A key named after its own first column is not counted. With a single column it would
        // otherwise be added in one run, taken for a superseded key and dropped in the next, then
        // added again.
        if (k.leadsColumn && k.name.compare(first, Qt::CaseInsensitive) != 0)
            led.insert(k.table.toLower() + '.' + first);
    }
    return led;
}

// "table.column" (lower case) of the columns kept without any key.
QSet<QString> unkeyedColumns() {
    QSet<QString> out;
    for (const UnkeyedColumn& u : allUnkeyedColumns())
        out.insert(u.table.toLower() + '.' + u.column.toLower());
    return out;
}

// Adds the indexes over several columns that a table lacks, and drops the
// single-column keys that they stand in for and every key that leads with a
// column kept without keys (an earlier version made them).
void ensureKeys(db::Connection& conn, const std::vector<KeyDef>& keys, const QSet<QString>& led,
                const QSet<QString>& unkeyed) {
    QHash<QString, QStringList> have; // "table.index" -> its columns in order
    // One row comes back for each column of an index, and SEQ_IN_INDEX puts them in key order. The
    // first entry of each list is therefore the leading column, which the check against the
    // unkeyed columns relies on.
    auto rows = conn.select(
        QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS "
                       "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"));
    for (size_t i = 0; i < rows->rowCount(); ++i)
        have[rows->value(i, 0).toString().toLower() + '.' + rows->value(i, 1).toString().toLower()]
            << rows->value(i, 2).toString().toLower();
    // Changes are gathered by table so that each table is altered by one statement, however many
    // keys come and go. The order list keeps the tables in the sequence of their first change, as
    // a QHash has no fixed order of its own.
    QHash<QString, QStringList> changes;
    QStringList order;
    auto change = [&](const QString& table, const QString& what) {
        if (!changes.contains(table)) order << table;
        changes[table] << what;
    };
    for (const KeyDef& k : keys) {
        const QString table = k.table.toLower();
        // A key counts as present by its name alone; its columns are not compared. Declaring other
        // columns under the same name changes nothing in a database that already has the key, so
        // such a change needs a new key name.
        if (have.contains(table + '.' + k.name.toLower())) continue;
        QStringList cols;
        for (const QString& c : k.columns.split(',', Qt::SkipEmptyParts))
            cols << db::Connection::quoteIdent(c.trimmed());
        change(table,
               QStringLiteral("ADD KEY %1 (%2)").arg(db::Connection::quoteIdent(k.name), cols.join(',')));
    }
    // The single-column keys bear the name of their column, so "table.column" also serves as
    // "table.index" here. An index of that name is dropped only when the column is all it covers;
    // one that spans more columns stays.
    for (const QString& column : led) {
        const auto old = have.constFind(column);
        if (old == have.constEnd() || *old != QStringList{column.section('.', 1)}) continue;
        change(column.section('.', 0, 0),
               QStringLiteral("DROP KEY %1").arg(db::Connection::quoteIdent(column.section('.', 1))));
    }
    // Looks at the indexes as they were read above, without the keys being added in this run. A
    // declared key must therefore not lead with an unkeyed column: it would be added in one run
    // and dropped in the next. Nor may a column be both led and unkeyed, or its key would be
    // dropped twice in one statement. The primary key is exempt.
    for (auto it = have.cbegin(); it != have.cend(); ++it) {
        const QString table = it.key().section('.', 0, 0), index = it.key().section('.', 1);
        if (index != QLatin1String("primary") && unkeyed.contains(table + '.' + it.value().value(0)))
            change(table, QStringLiteral("DROP KEY %1").arg(db::Connection::quoteIdent(index)));
    }
    for (const QString& table : order)
        conn.exec(QStringLiteral("ALTER TABLE %1 %2")
                      .arg(db::Connection::quoteIdent(table), changes[table].join(", ")));
}

} // namespace

// Gives the columns in the order of the notation, with ranges written out. Anything that is not a
// name, white space and a known type code throws std::invalid_argument, so a slip in a declaration
// stops the caller instead of losing a column.
std::vector<ColumnDef> parseColumns(const QString& notation) {
    static const QRegularExpression item(
        QStringLiteral("^(\\S+)\\s+(S\\(\\d+\\)|N\\(\\d+,\\d+\\)|F|SI|I|LW|B|D|LM|M)$"));
    // The prefix is matched lazily so that the second group takes all the digits at the end:
    // "LOGIKA01" splits into "LOGIKA" and "01". A greedy prefix would leave it only the last
    // digit.
    static const QRegularExpression numbered(QStringLiteral("^(.*?)(\\d+)$"));
    std::vector<ColumnDef> out;
    for (const QString& raw : notationItems(notation)) {
        QString part = raw.trimmed();
        // An en dash is turned into a hyphen, so a range may be written with either.
        part.replace(QChar(0x2013), '-');
        const auto m = item.match(part);
        if (!m.hasMatch()) throw std::invalid_argument("bad column " + part.toStdString());
        const QString names = m.captured(1);
        const QString type = sqlTypeOf(m.captured(2));
        // A hyphen in the name part means a range, so no column name can contain one itself.
        const int dash = names.indexOf('-');
        if (dash < 0) {
            // A declared id is passed over because ensureSchema adds that column to each table on
            // its own; naming it twice would make the CREATE TABLE fail.
            if (names.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) out.push_back({names, type});
            continue;
        }
        const auto a = numbered.match(names.left(dash));
        const auto b = numbered.match(names.mid(dash + 1));
        // Both ends need a number and the same prefix, compared with case.
        if (!a.hasMatch() || !b.hasMatch() || a.captured(1) != b.captured(1))
            throw std::invalid_argument("bad range " + names.toStdString());
        // The digits of the first name set the padding: "X08-X11" gives X08, X09, X10 and X11,
        // while "X1-X12" runs from X1 to X12 without zeros. A range whose end is below its start
        // yields no columns.
        const int width = a.captured(2).size();
        for (int n = a.captured(2).toInt(); n <= b.captured(2).toInt(); ++n)
            out.push_back({a.captured(1) + QStringLiteral("%1").arg(n, width, 10, QChar('0')), type});
    }
    return out;
}

std::vector<TableDef> shellTables() {
    // The adjacent string pieces join into one notation, so a piece that is followed by another
    // must end with a comma. Without it two columns run together and parseColumns throws.
    return {
        // The kitchen's one settings row: owner, open month, printers, meals.
        {"system",
         "AKTEV S(4), AKTHO S(2), TULAJDONOS S(50), ADOSZAM S(11), CIM S(40), BANK S(40), SZAMLASZAM S(5), "
         "VAROS S(20), IRSZAM S(4), BDENEV S(20), BDEUTVONAL S(40), ALAIRAS S(40), KELLLOGO B, IDOKOD S(5), "
         "KELLSOUND B, KELLJELSZO B, KELLKESES B, KELLSZOVEG B, SZ_SZOVEG M, K_SZOVEG M, JELSZO S(8), "
         "RAKTARSZAM S(5), LEZARTHO D, TEXTPRINT S(4), INKPRINT S(4), BIZPLSZAM SI, BIZELOSZAM S(2), "
         "OSTERMKOD S(5), RENDSZOVEG M, ETLAPSZVG M, ETLAPASZVG M, ETLAPBSZVG M, SZINKOD S(2), OP_NEV S(20), "
         "PRG_VER S(20), KONYHA_UTV S(160), REGGELI B, TIZORAI B, EBED B, UZSONNA B, VACSORA B, EBEDB B, "
         "UTOVACS B, EBEDC B, TC1 S(160), TC2 S(160), TC3 S(160), adatbazis_utvonal S(160), "
         // The continuation of the owner's name has a column of its own.
         "TULAJDONOS2 S(50)"},
        // Further switches and texts of the settings, one row.
        {"system_plus",
         "LOGIKA01 B, LOGIKA02 B, LOGIKA03 B, LOGIKA04 B, SZOVEG1 S(80), SZOVEG2 S(80), SZOVEG3 S(80), "
         "SZOVEG4 S(80)"},
        // The sounds the program plays, by code.
        {"hang", "KOD S(8), NEV S(40), HANGFILE S(60), HANGERO F"},
        // The colour schemes of the controls, by code.
        {"system_color",
         "KOD S(2), NEV S(40), TEDITSZIN S(20), TEDITBETU S(20), TMEMOSZIN S(20), TMEMOBETU S(20), "
         "TDBGRIDSZI S(20), TDBGRIDBET S(20), TRADBTNSZI S(20), TRADBTNBET S(20), TDBEDITSZI S(20), "
         "TDBEDITBET S(20), TFORMSZIN S(20), TFORMBETU S(20), TPANELSZIN S(20), TPANELBET S(20), "
         "TBITBTNSZI S(20), TBITBTNBET S(20), TPGCTLBE S(20), TLABELSZIN S(20), TLABELBET S(20), "
         "TPGCTLSZI S(20), TJPEGSZIN S(20), TJPEGBETU S(20), BETUTIPUS S(40), BETUMERET SI"},
    };
}

std::vector<TableDef> allTables() {
    std::vector<TableDef> all = shellTables();
    // recipeTables adds columns to tables that dataModuleTables declares, so it follows them.
    for (auto group : {dataModuleTables, masterTables, recipeTables, stockTables, menusTables, listsTables,
                       deliveriesTables})
        for (auto& t : group())
            all.push_back(std::move(t));
    return all;
}

// Gathers the columns from each entry of that name, since a table may be declared in more than one
// group. The name is compared without case, and an unknown table gives an empty list.
std::vector<ColumnDef> declaredColumns(const QString& table) {
    std::vector<ColumnDef> out;
    for (const TableDef& t : allTables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            for (auto& c : parseColumns(t.columns))
                out.push_back(std::move(c));
    return out;
}

// The order of the groups shows in the order keys are added and in upkeepFingerprint, so
// rearranging them changes the fingerprint although the keys stay the same.
std::vector<KeyDef> allKeys() {
    std::vector<KeyDef> keys = stockKeys();
    for (KeyDef& k : listsKeys())
        keys.push_back(std::move(k));
    for (KeyDef& k : deliveriesKeys())
        keys.push_back(std::move(k));
    for (KeyDef& k : menusKeys())
        keys.push_back(std::move(k));
    return keys;
}

std::vector<UnkeyedColumn> allUnkeyedColumns() {
    std::vector<UnkeyedColumn> columns = stockUnkeyedColumns();
    for (UnkeyedColumn& u : listsUnkeyedColumns())
        columns.push_back(std::move(u));
    return columns;
}

// The hash covers the text of the declarations in their order, as 40 hex digits. Equal values mean
// the same declarations and revision; a different one can also come from a mere rearrangement or a
// changed space in a notation.
QByteArray upkeepFingerprint() {
    // Raised when ensureSchema starts to change more than the declarations say.
    constexpr int kUpkeepRevision = 1;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(kUpkeepRevision));
    for (const TableDef& t : allTables())
        hash.addData(QStringLiteral("\n%1:%2").arg(t.name, t.columns).toUtf8());
    // leadsColumn goes in too, because it decides which single-column keys are left out or dropped
    // even when the key itself is unchanged.
    for (const KeyDef& k : allKeys())
        hash.addData(
            QStringLiteral("\n%1.%2(%3)%4").arg(k.table, k.name, k.columns).arg(k.leadsColumn).toUtf8());
    for (const UnkeyedColumn& u : allUnkeyedColumns())
        hash.addData(QStringLiteral("\n%1.%2 unkeyed").arg(u.table, u.column).toUtf8());
    return hash.result().toHex();
}

// Returns the lower-case names of the tables created in this run; tables that were only altered
// are not reported. Nothing is ever removed from a table except keys: columns the declarations do
// not know stay as they are.
QStringList ensureSchema(db::Connection& conn) {
    QStringList created;
    const std::vector<KeyDef> keys = allKeys();
    const QSet<QString> led = ledColumns(keys), unkeyed = unkeyedColumns();
    // The columns of every table in one read: opening each table to learn
    // its columns would cost the start-up dearly.
    QHash<QString, QSet<QString>> columnsOf;
    QHash<QString, qint64> textWidth; // "table.column" -> declared characters of a text column
    QHash<QString, QString> dataType; // "table.column" -> the server's data type
    auto info =
        conn.select(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH "
                                   "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"));
    for (size_t i = 0; i < info->rowCount(); ++i) {
        const QString table = info->value(i, 0).toString().toLower(),
                      column = info->value(i, 1).toString().toLower();
        columnsOf[table].insert(column);
        dataType.insert(table + '.' + column, info->value(i, 2).toString().toLower());
        // Only varchar columns are entered, so a column held as some other text type has no width
        // here and the width check below leaves it alone.
        if (info->value(i, 2).toString().compare(QLatin1String("varchar"), Qt::CaseInsensitive) == 0)
            textWidth.insert(table + '.' + column, info->value(i, 3).toLongLong());
    }
    QSet<QString> have;
    for (auto it = columnsOf.cbegin(); it != columnsOf.cend(); ++it)
        have.insert(it.key());
    for (const TableDef& t : allTables()) {
        const QString name = t.name.toLower();
        const auto cols = parseColumns(t.columns);
        if (!have.contains(name)) {
            // The id comes first and is made by the server; the declared columns all allow NULL,
            // so a row may be inserted with just some of them.
            QStringList defs{QStringLiteral("`id` INT AUTO_INCREMENT PRIMARY KEY")};
            QStringList columnKeys;
            for (const auto& c : cols) {
                defs << db::Connection::quoteIdent(c.name) + ' ' + c.sqlType + QStringLiteral(" NULL");
                const QString column = name + '.' + c.name.toLower();
                // These keys are made only here, together with the table, and take the name of
                // their column, by which ensureKeys finds them later. A column with a KeyDef in
                // its place, or one kept without keys, gets none. For MEDIUMTEXT the key covers
                // the first 20 characters, because the server refuses to index such a column
                // without a length.
                if (indexed(c.name) && !led.contains(column) && !unkeyed.contains(column))
                    columnKeys << QStringLiteral("KEY %1 (%1%2)")
                                      .arg(db::Connection::quoteIdent(c.name),
                                           c.sqlType == QLatin1String("MEDIUMTEXT") ? QStringLiteral("(20)")
                                                                                    : QString());
            }
            defs << columnKeys;
            conn.exec(QStringLiteral("CREATE TABLE %1 (%2) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4")
                          .arg(db::Connection::quoteIdent(name), defs.join(QStringLiteral(", "))));
            have.insert(name);
            created << name;
            // A later group may add columns to this table in the same run.
            QSet<QString>& present = columnsOf[name];
            // Without this record a later entry for the same table would try to add columns that
            // the CREATE TABLE has just made.
            present.insert(QStringLiteral("id"));
            for (const auto& c : cols)
                present.insert(c.name.toLower());
            continue;
        }
        // An older database: add what is missing, keep what is there.
        QSet<QString>& present = columnsOf[name];
        QStringList adds;
        // The server numbers the rows already in the table when it adds the AUTO_INCREMENT column.
        if (!present.contains(QStringLiteral("id")))
            adds << QStringLiteral("ADD COLUMN `id` INT AUTO_INCREMENT PRIMARY KEY FIRST");
        static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
        // What is missing or too narrow is collected first and sent as one ALTER TABLE. The set of
        // present columns is brought up to date only after the loop, so a name may appear just
        // once within one notation.
        for (const auto& c : cols) {
            const QString lower = c.name.toLower();
            if (!present.contains(lower)) {
                adds << QStringLiteral("ADD COLUMN %1 %2 NULL")
                            .arg(db::Connection::quoteIdent(c.name), c.sqlType);
                continue;
            }
            // A counter that outgrew its text (a modification count of 10) gets the declared width.
            const auto m = varchar.match(c.sqlType);
            // A text column an earlier version held as a number becomes text (numbers keep their digits).
            static const QSet<QString> numbers = {QStringLiteral("double"),   QStringLiteral("float"),
                                                  QStringLiteral("decimal"),  QStringLiteral("int"),
                                                  QStringLiteral("smallint"), QStringLiteral("bigint")};
            // The types were read before any change, so a column added earlier in this run has no
            // entry; the look-up then gives an empty string, which matches no number type. This
            // test stands before the width check because a number column has no entry in
            // textWidth.
            if (m.hasMatch() && numbers.contains(dataType.value(name + '.' + lower))) {
                adds << QStringLiteral("MODIFY COLUMN %1 %2 NULL")
                            .arg(db::Connection::quoteIdent(c.name), c.sqlType);
                continue;
            }
            // A memo that outgrew its 16 MB becomes long.
            if (c.sqlType == QLatin1String("LONGTEXT") &&
                dataType.value(name + '.' + lower) == QLatin1String("mediumtext")) {
                adds << QStringLiteral("MODIFY COLUMN %1 %2 NULL")
                            .arg(db::Connection::quoteIdent(c.name), c.sqlType);
                continue;
            }
            // Here the name have stands for the column's held width, not for the set of tables
            // outside the loop. Widths only grow: a column held at 4 and declared S(8) is
            // modified, while one held at 80 and declared S(50) keeps its 80, so no stored text is
            // cut.
            const auto have = textWidth.constFind(name + '.' + lower);
            if (m.hasMatch() && have != textWidth.constEnd() && *have < m.captured(1).toLongLong())
                adds << QStringLiteral("MODIFY COLUMN %1 %2 NULL")
                            .arg(db::Connection::quoteIdent(c.name), c.sqlType);
        }
        present.insert(QStringLiteral("id"));
        for (const auto& c : cols)
            present.insert(c.name.toLower());
        if (!adds.isEmpty()) {
            conn.exec(
                QStringLiteral("ALTER TABLE %1 %2").arg(db::Connection::quoteIdent(name), adds.join(", ")));
            conn.invalidateColumns(name);
        }
    }
    // The keys come last because they may name columns that the loop has only just added.
    // ensureKeys reads the indexes afresh and so also sees those made with the new tables.
    ensureKeys(conn, keys, led, unkeyed);
    return created;
}

// Each table is judged on its own and filled only when it has no rows at all. Rows the user has
// changed are thus left alone, and a single deleted row does not come back, but a table emptied
// completely gets its defaults again at the next call.
void insertDefaultRows(db::Connection& conn, const QDate& today) {
    // The table name goes into the statement unquoted, so it must be a plain fixed name.
    auto empty = [&](const char* table) {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                   .toLongLong() == 0;
    };
    if (empty("system")) {
        // The last closed day is the end of the month before today's: today's month is open.
        const QDate closed = QDate(today.year(), today.month(), 1).addDays(-1);
        // The values follow the question marks, not the column list: six for the first columns,
        // the seventh for JELSZO after three zeros, the last for TC3. For 15 March 2024 they hold
        // AKTEV "2024", AKTHO "03", LEZARTHO 29 February 2024 and BIZELOSZAM "24"; in January the
        // closed day falls in the year before. SZINKOD '00' equals the KOD of the row that
        // system_color gets below. Columns not listed stay NULL.
        conn.exec(QStringLiteral(
                      "INSERT INTO `system` (AKTEV, AKTHO, TULAJDONOS, RAKTARSZAM, LEZARTHO, BIZELOSZAM, "
                      "KELLJELSZO, KELLSOUND, KELLLOGO, JELSZO, IDOKOD, OSTERMKOD, BIZPLSZAM, SZINKOD, "
                      "REGGELI, TIZORAI, EBED, UZSONNA, VACSORA, EBEDB, UTOVACS, EBEDC, TC3) "
                      "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, ?, '00000', '00000', 1, '00', 1, 1, 1, 1, 1, 0, 0, "
                      "0, ?)"),
                  {QString::number(today.year()), QStringLiteral("%1").arg(today.month(), 2, 10, QChar('0')),
                   QStringLiteral("Konyha"), QStringLiteral("00001"), closed,
                   QString::number(today.year() % 100).rightJustified(2, '0'), QStringLiteral("qorvemta"),
                   QStringLiteral("1 Elszámolói ár")});
    }
    if (empty("system_plus")) {
        conn.exec(QStringLiteral("INSERT INTO system_plus (LOGIKA01, LOGIKA02, LOGIKA03, LOGIKA04, SZOVEG1, "
                                 "SZOVEG2, SZOVEG3, SZOVEG4) VALUES (1, 0, 0, 0, 'mentes', '', ?, '00000')"),
                  {QStringLiteral("ELS Elszámolói egységár")});
    }
    if (empty("hang")) {
        const char* rows[][3] = {
            {"bezar", "Ablak bezárása", "hangok/bezar.wav"},
            {"nincs", "Nincs találat", "hangok/nincs.wav"},
            {"üdv", "Üdvözlés induláskor", "hangok/udv.wav"},
            {"vége", "Kilépés a programból", "hangok/vege.wav"},
            {"uzenet", "Üzenet a műveletsorban", "hangok/uzenet.wav"},
            {"enter", "Hangok bekapcsolása", "hangok/enter.wav"},
        };
        // The texts hold accented letters, even in the codes, so they are decoded as UTF-8; read
        // as Latin-1 they would be stored garbled and a look-up by code would miss them.
        for (const auto& r : rows)
            conn.exec(QStringLiteral("INSERT INTO hang (KOD, NEV, HANGFILE, HANGERO) VALUES (?, ?, ?, 100)"),
                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    }
    if (empty("dolgozok")) {
        conn.exec(QStringLiteral("INSERT INTO dolgozok (KOD, NEV, ANEV, FONOK, JELSZO, SZURO) VALUES "
                                 "('00001', 'Konyhavezető', '', 1, 'fonok', 1), "
                                 "('00002', 'Konyhai dolgozó', '', 0, 'dolgozo', 1)"));
    }
    if (empty("belsomozgasok")) {
        // The inventory books its differences under these two kinds.
        conn.exec(QStringLiteral(
            "INSERT INTO belsomozgasok (KOD, NEV, SZURO) VALUES ('125', 'Leltári többlet', 0), "
            "('225', 'Leltári hiány', 0)"));
    }
    if (empty("system_color")) {
        // TPGCTLSZI, TJPEGSZIN, TJPEGBETU, BETUTIPUS and BETUMERET are not given and stay NULL, so
        // code that reads this row must cope with missing values there.
        conn.exec(QStringLiteral(
            "INSERT INTO system_color (KOD, NEV, TEDITSZIN, TEDITBETU, TMEMOSZIN, TMEMOBETU, "
            "TDBGRIDSZI, TDBGRIDBET, TRADBTNSZI, TRADBTNBET, TDBEDITSZI, TDBEDITBET, TFORMSZIN, "
            "TFORMBETU, TPANELSZIN, TPANELBET, TBITBTNSZI, TBITBTNBET, TPGCTLBE, TLABELSZIN, "
            "TLABELBET) VALUES ('00', 'Gyári beállítás', 'clWindow', 'clWindowText', "
            "'clWindow', 'clWindowText', 'clWindow', 'clWindowText', 'clBtnFace', "
            "'clWindowText', 'clWindow', 'clWindowText', 'clBtnFace', 'clWindowText', "
            "'clBtnFace', 'clWindowText', 'clBtnFace', 'clWindowText', 'clWindowText', "
            "'clWindowText', 'clWindowText')"));
    }
}

} // namespace schema
