/*
 * Builds a fixed list of ALTER TABLE statements, grouped into fixes, and applies one fix on
 * request. The list is made once, on first use, and is found by menu handler name. Before changing
 * anything, run reads the target types back out of the SQL text with regular expressions and
 * counts the stored values that would not fit. The patterns and the text made by alter must
 * therefore keep matching: a MODIFY clause written in another form would go to the server
 * unchecked.
 */
#include "app/schemafix.h"

#include "data/schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace schemafix {

namespace {

// DECIMAL(p,s) keeps s digits after the point and p - s before it: kMoney reaches 9999999999.99,
// kNutrient 9999999999.9999 and kWaste 999.99.
const QString kMoney = QStringLiteral("DECIMAL(12,2)");
const QString kNutrient = QStringLiteral("DECIMAL(14,4)");
const QString kWaste = QStringLiteral("DECIMAL(5,2)");

// A run of columns sharing one type. With noDefault set, the clause ends after the type, without
// DEFAULT NULL.
struct Col {
    QString names; // blank-separated column names of one type
    QString type;
    bool noDefault = false;
};

// "ALTER TABLE t MODIFY COLUMN `a` TYPE DEFAULT NULL, ..." over the columns in order.
QString alter(const QString& table, const std::vector<Col>& cols) {
    QStringList clauses;
    for (const Col& c : cols)
        for (const QString& name : c.names.split(' ', Qt::SkipEmptyParts))
            clauses << QStringLiteral("MODIFY COLUMN `%1` %2%3")
                           .arg(name, c.type, c.noDefault ? QString() : QStringLiteral(" DEFAULT NULL"));
    return QStringLiteral("ALTER TABLE %1 %2").arg(table, clauses.join(QStringLiteral(", ")));
}

// Gives blank-separated names for Col::names, the number padded with zeros to width: ("szar", 1,
// 12, 2) yields "szar01 szar02 ... szar12", while width 1 yields "keszlet1" to "keszlet5".
QString numbered(const QString& prefix, int from, int to, int width) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QStringLiteral("%1").arg(i, width, 10, QChar('0'));
    return names.join(' ');
}

// The decimal columns that the schema declares for a table, as one statement.
QString declaredDecimals(const QString& table) {
    std::vector<Col> cols;
    for (const schema::ColumnDef& c : schema::declaredColumns(table))
        if (c.sqlType.startsWith(QLatin1String("DECIMAL"))) cols.push_back({c.name.toLower(), c.sqlType});
    // The names are lower case here whatever the schema uses; run puts back the spelling of the
    // stored table before executing.
    return alter(table, cols);
}

// Each statement is a pair of SQL and its own message. Where that message is empty, the user hears
// only the fix's final one.
std::vector<Fix> build() {
    std::vector<Fix> out;
    out.push_back(
        {QStringLiteral("Cikktörzs float -> decimal"),
         QStringLiteral("Cikktrzsfloatdecimal1Click"),
         {{alter(QStringLiteral("cikktorzs"), {{QStringLiteral("keszlet okeszlet ertek oertek"), kMoney}}),
           {}},
          {alter(QStringLiteral("cikktorzs"),
                 {{QStringLiteral("kartonszam"), QStringLiteral("DECIMAL(6)")},
                  {QStringLiteral("zsir koleszteri feherje szenhidrat kaloria"), kNutrient},
                  {QStringLiteral("hulladek"), kWaste},
                  {QStringLiteral("kaloria_kk"), kNutrient}}),
           {}},
          {alter(QStringLiteral("cikktorzs"),
                 {{numbered(QStringLiteral("szar"), 1, 12, 2), QStringLiteral("DECIMAL(6,2)")}}),
           {}},
          {alter(QStringLiteral("cikktorzs"),
                 {{QStringLiteral("vitamin_a"), kNutrient, true},
                  {QStringLiteral("vitamin_b vitamin_c vitamin_d vitamin_e vitamin_k rost"), kNutrient}}),
           {}},
          {alter(
               QStringLiteral("cikktorzs"),
               {{QStringLiteral("kiad_me szam1 szam2 szam3 ") + numbered(QStringLiteral("keszlet"), 1, 5, 1) +
                     QStringLiteral(" megysegar mkeszlet mertek pha"),
                 kMoney},
                {QStringLiteral("cukor so t1 t2 t3 tele_zsir tran_zsir"), kNutrient}}),
           {}},
          {alter(QStringLiteral("dr_tet"), {{QStringLiteral("egysegar"), kMoney},
                                            {QStringLiteral("mutato"), QStringLiteral("INTEGER(6) UNSIGNED")},
                                            {QStringLiteral("ertek beszar eladar gertek gkeszlet"), kMoney}}),
           {}}},
         QStringLiteral("Cikktörzs struktúra javítása kész.")});
    out.push_back(
        {QStringLiteral("Receptura elemek -> decimal"),
         QStringLiteral("Recepturaelemekdecimal1Click"),
         {{alter(QStringLiteral("receptfej"),
                 {{QStringLiteral("egysegar"), kMoney},
                  {QStringLiteral(
                       "energia koleszteri zsir feherje szenhidrat cukor me_1adag vitamin_a vitamin_b "
                       "vitamin_c vitamin_d vitamin_e vitamin_k rost pha so t1 t2 t3 tele_zsir tran_zsir "
                       "kisz_valto"),
                   kNutrient}}),
           {}},
          {alter(QStringLiteral("recepttet"),
                 {{QStringLiteral("keszlet"), kNutrient},
                  {QStringLiteral("beszar egysegar afa ertek"), kMoney},
                  {QStringLiteral("zsir"), kNutrient, true},
                  {QStringLiteral("koleszteri energia feherje szenhidrat cukor so t1 t2 t3 tele_zsir"),
                   kNutrient},
                  {QStringLiteral("hulladek"), kWaste},
                  {QStringLiteral("tran_zsir"), kNutrient}}),
           {}}},
         QStringLiteral("Receptúra struktúra javítása kész.")});
    // The menu tables' types are declared once, in the schema, which gives them to a new database.
    out.push_back({QStringLiteral("Étlapok -> decimal"),
                   QStringLiteral("tlapokdecimal1Click"),
                   {{declaredDecimals(QStringLiteral("etlapok")), {}},
                    {declaredDecimals(QStringLiteral("etlaptet")), {}}},
                   QStringLiteral("Étlapok struktúra javítása kész.")});
    // The first statement can be repeated, but the second adds columns and is refused with error
    // 1060 when they exist. Both have their own message, so the final one is empty. ADD COLUMN
    // clauses do not match modifyClause and are not checked for values, since new columns hold
    // none.
    out.push_back(
        {QStringLiteral("Kiszálítások3 (+5 mező reggeli.. vacsora)"),
         QStringLiteral("Kiszltsok35mezreggelivacsora1Click"),
         {{QStringLiteral(" ALTER TABLE mszkifej MODIFY COLUMN `szamlft` DECIMAL(12,2) DEFAULT NULL;"),
           QStringLiteral("Mszkifej érték d12,2 javítása kész.")},
          {QStringLiteral("ALTER TABLE mszkifej_kiszal3 ADD COLUMN `reggeli` INTEGER UNSIGNED AFTER "
                          "`specetknev`, ADD COLUMN `tizorai` INTEGER UNSIGNED AFTER `reggeli`, ADD COLUMN "
                          "`ebed` INTEGER UNSIGNED AFTER `tizorai`, ADD COLUMN `uzsonna` INTEGER UNSIGNED "
                          "AFTER `ebed`, ADD COLUMN `vacsora` INTEGER UNSIGNED AFTER `uzsonna`"),
           QStringLiteral("Kiszállításfej3 struktúra javítása kész.")}},
         QString()});
    return out;
}

} // namespace

// The vector is never changed after it is built, so references and pointers into it, such as those
// from fixByHandler, stay valid while the program runs.
const std::vector<Fix>& fixes() {
    static const std::vector<Fix> all = build();
    return all;
}

// Compares the name exactly, case included, and returns null when no fix has it.
const Fix* fixByHandler(const QString& handler) {
    for (const Fix& f : fixes())
        if (f.handler == handler) return &f;
    return nullptr;
}

namespace {

const QRegularExpression& tableOf() {
    static const QRegularExpression re(QStringLiteral("ALTER TABLE (\\w+)"));
    return re;
}

// One MODIFY clause: its column and new type.
const QRegularExpression& modifyClause() {
    // Group 1 is the column, 2 the precision, 3 the scale (empty for a type such as DECIMAL(6))
    // and 4 is filled only for the unsigned integer, whose display width is not captured because
    // it does not limit the value.
    static const QRegularExpression re(QStringLiteral(
        "MODIFY COLUMN `(\\w+)` (?:DECIMAL\\((\\d+)(?:,(\\d+))?\\)|INTEGER\\(\\d+\\) (UNSIGNED))"));
    return re;
}

// The columns of a table by folded name, spelt as stored; empty when the table is missing.
QHash<QString, QString> storedNames(db::Connection& conn, const QString& table) {
    QHash<QString, QString> names;
    if (!conn.tableExists(table)) return names;
    for (const db::ColumnInfo& c : conn.columns(table))
        names.insert(c.name.toLower(), c.name);
    return names;
}

// The condition under which a stored value would not fit the new type.
QString outOfRange(const QString& column, const QRegularExpressionMatch& m) {
    // Builds an SQL condition that is true for a value the new type cannot hold. DECIMAL(12,2)
    // gives ROUND(ABS(c), 2) > 9999999999.99. Rounding comes first because storing rounds to the
    // scale too: 9999999999.994 still fits, while 9999999999.996 becomes 10000000000.00 and does
    // not. The unsigned integer refuses negatives and anything above the 32-bit maximum.
    const QString c = db::Connection::quoteIdent(column);
    if (!m.captured(4).isEmpty()) return QStringLiteral("(%1 < 0 OR ROUND(%1) > 4294967295)").arg(c);
    const int precision = m.captured(2).toInt();
    const int scale = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // One nine for each digit before the point, or a single 0 when the scale takes up the whole
    // precision.
    QString max = precision > scale ? QString(precision - scale, '9') : QStringLiteral("0");
    if (scale > 0) max += '.' + QString(scale, '9');
    return QStringLiteral("ROUND(ABS(%1), %2) > %3").arg(c).arg(scale).arg(max);
}

} // namespace

// Sends at most one SELECT per statement, covering all its modified columns, so each table is
// scanned once per statement however many columns change.
QStringList valuesOutOfRange(db::Connection& conn, const Fix& fix) {
    QStringList out;
    for (const Statement& s : fix.statements) {
        const QString table = tableOf().match(s.sql).captured(1);
        const auto names = storedNames(conn, table);
        if (names.isEmpty()) continue; // the server's own refusal says it
        QStringList checks;
        QStringList columns;
        for (auto it = modifyClause().globalMatch(s.sql); it.hasNext();) {
            const auto m = it.next();
            const QString column = names.value(m.captured(1).toLower());
            // A column the table lacks is left out of the check; naming it would make the whole
            // SELECT fail.
            if (column.isEmpty()) continue;
            const QString cond = outOfRange(column, m);
            // Two result fields per column: the number of values that do not fit, since SUM counts
            // a true condition as 1, and the smallest of them as an example.
            checks << QStringLiteral("SUM(%1), MIN(CASE WHEN %1 THEN %2 END)")
                          .arg(cond, db::Connection::quoteIdent(column));
            columns << column;
        }
        // A statement with only ADD COLUMN clauses ends here, as it has nothing to select.
        if (checks.isEmpty()) continue;
        auto r = conn.select(
            QStringLiteral("SELECT %1 FROM %2").arg(checks.join(", "), db::Connection::quoteIdent(table)));
        for (int i = 0; i < columns.size(); ++i) {
            // Column i has its count in field 2 * i and its example in the next one, so the third
            // column (i = 2) reads fields 4 and 5. This holds because checks and columns grow
            // together in the loop above.
            const int count = r->value(0, 2 * i).toInt();
            if (count > 0)
                out << QStringLiteral("%1.%2: %3 érték (pl. %4)")
                           .arg(table, columns[i])
                           .arg(count)
                           .arg(r->value(0, 2 * i + 1).toString());
        }
    }
    return out;
}

void run(db::Connection& conn, const Fix& fix, const std::function<void(const QString&)>& message) {
    // The server would cut such values to the type's limit without a word.
    if (const QStringList bad = valuesOutOfRange(conn, fix); !bad.isEmpty())
        throw db::DbError(
            QStringLiteral("A struktúra javítás nem történt meg, mert ezek a tárolt értékek nem "
                           "férnek el az új mezőtípusban:\n") +
            bad.join('\n'));
    // Column types change: cursors opened later must see the new ones, also after a refusal.
    struct Invalidate {
        db::Connection& conn;
        // Being a destructor, this runs on normal return and also when a statement throws. The
        // object is created after the value check, so a fix stopped by that check invalidates
        // nothing.
        ~Invalidate() { conn.invalidateColumns(); }
    } invalidate{conn};
    for (const Statement& s : fix.statements) {
        // MODIFY names the column anew: keep the spelling the table has.
        const auto names = storedNames(conn, tableOf().match(s.sql).captured(1));
        QString sql = s.sql;
        static const QRegularExpression modified(QStringLiteral("MODIFY COLUMN `(\\w+)`"));
        // Matches are taken from the untouched s.sql while the replacements go into the copy, so
        // the iterator never sees changed text. The stored name differs from the matched one only
        // in letter case, as with `zsir` and `ZSIR`, which keeps later positions right.
        for (auto it = modified.globalMatch(s.sql); it.hasNext();) {
            const auto m = it.next();
            const QString stored = names.value(m.captured(1).toLower());
            if (!stored.isEmpty())
                sql.replace(m.capturedStart(1), m.capturedLength(1), stored); // same length, same places
        }
        try {
            conn.exec(sql);
        } catch (const db::DbError& e) {
            // Any other error goes on unchanged and ends the fix. For 1060 the user gets an
            // explanation instead, with the server's text in brackets, and the new error keeps the
            // code for callers that look at it.
            if (e.code() != 1060) throw; // duplicate column name
            throw db::DbError(QStringLiteral("A mezők már megvannak, ez a javítás korábban már lefutott; "
                                             "az adatok nem változtak.\n(%1)")
                                  .arg(e.text()),
                              e.code());
        }
        if (!s.doneMessage.isEmpty() && message) message(s.doneMessage);
    }
    // Reached only when every statement has succeeded. An empty message function is allowed here
    // and above; the fix then runs silently.
    if (!fix.finalMessage.isEmpty() && message) message(fix.finalMessage);
}

} // namespace schemafix
