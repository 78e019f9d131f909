/*
 * Maps a table name to its unique code column and to a check that returns the reason a code is
 * refused. The lookup goes through the code-table specs first, then through the tables named in
 * the function itself, and yields no value when nothing matches. The check runs later, once the
 * caller has a connection, a code and the row's own id.
 */
#include "app/table_codes.h"

#include "lists/deliveries/delivery_places.h"
#include "lists/deliveries/tickets.h"
#include "master/code_rules.h"
#include "master/code_tables.h"

namespace maintenance {

namespace {

// A code that is empty or held by another row is refused, as the code-table forms refuse it.
UniqueCode wholeCode(const QString& table, const QString& column,
                     std::function<QString(db::Connection&, const QString&, const QVariant&)> further = {}) {
    // The lambda holds copies of table, column and further, because it lives on in the returned
    // UniqueCode after this call has ended.
    return {column,
            [table, column, further](db::Connection& conn, const QString& code, const QVariant& ownId) {
                QString why = coderules::codeRefusal(conn, table, column, code, ownId);
                // The extra check runs only when the first one found no reason, so its answer
                // never replaces an earlier refusal.
                if (why.isEmpty() && further) why = further(conn, code, ownId);
                return why;
            }};
}

} // namespace

std::optional<UniqueCode> uniqueCodeOf(const QString& table) {
    const auto is = [&table](const char* name) {
        return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // Each entry is a function that builds its spec when called, so the specs after the first
    // match are never built.
    for (CodeTableSpec (*spec)() :
         {codetables::cikkfej, codetables::fokszamok, codetables::korcsoportok, codetables::etelkaegoria,
          codetables::anyagcsoport, codetables::alergenek, codetables::ebetusok, codetables::Fitjsztj,
          codetables::Fvarosok, codetables::belsomozgasok, codetables::orv_etelkaegoria}) {
        const CodeTableSpec s = spec();
        // A spec with Edit::None is passed over even when its table name matches; the search then
        // goes on to the names below.
        if (s.edit != CodeTableSpec::Edit::None && is(s.table.toUtf8().constData()))
            return wholeCode(s.table, s.keyField, s.refuseCode);
    }
    if (is("munkaszamok")) return wholeCode(table, QStringLiteral("KOD"));
    if (is("cikktorzs")) return wholeCode(table, QStringLiteral("KOD"));
    if (is("kiszallitasok"))
        return UniqueCode{
            // A new row has a null id, which is handed on as 0.
            QStringLiteral("KOD"), [](db::Connection& conn, const QString& code, const QVariant& id) {
                return deliveries::placeNumberProblem(conn, code, id.isNull() ? 0 : id.toLongLong());
            }};
    if (is("kiszallitasok3"))
        return UniqueCode{
            QStringLiteral("etkezokod"), [](db::Connection& conn, const QString& code, const QVariant& id) {
                return deliveries::tickets::eaterCodeProblem(conn, code, id.isNull() ? 0 : id.toLongLong());
            }};
    return std::nullopt;
}

} // namespace maintenance
