/*
 * Runs a SELECT, keeps its result as a block of rows and works out whether those rows can be
 * written back. doOpen prepares what the other methods rely on: the base table, the id field, the
 * block pointer and, with columns on demand, one Place per row. When such a column is asked for,
 * laterRaw looks up the row's Place and has readRows fetch a window of rows by id if it is still
 * unread. Inserts, updates and deletes first pass checkUpdatable, which goes by m_baseTable alone.
 */
#include "platform/db/query.h"

#include <algorithm>
#include <numeric>

namespace db {

Query::Query(QObject* parent) : DataSet(parent) {}
Query::Query(const QString& sql, const QVariantList& params, QObject* parent)
    : DataSet(parent), m_sql(sql), m_params(params) {}

// An open set is closed first, so rows of the old statement never stand beside the new one; the
// new statement runs at the next open.
void Query::setSql(const QString& sql, const QVariantList& params) {
    if (isActive()) close();
    m_sql = sql;
    m_params = params;
}

void Query::execSql() {
    connection().exec(m_sql, m_params);
}

namespace {

// Rows whose columns on demand are read together when one of them is asked for.
const size_t kWindowRows = 64;

FieldDef fieldOf(const ColumnInfo& c) {
    FieldDef d;
    d.name = c.name;
    d.type = c.type;
    d.size = c.type == FieldType::String ? c.size : 0;
    d.autoIncrement = c.autoIncrement;
    return d;
}

} // namespace

void Query::doOpen() {
    clearRows();
    m_places.clear();
    m_read.clear();
    m_block = nullptr;
    ResultPtr r = connection().select(m_sql, m_params);
    std::vector<FieldDef> defs;
    QString base;
    bool single = true;
    for (const auto& c : r->columns()) {
        defs.push_back(fieldOf(c));
        // A column without a base table, such as a computed one, or one from a second table ends
        // single. Names differing only in case count as the same table.
        if (c.baseTable.isEmpty() || (!base.isEmpty() && c.baseTable.compare(base, Qt::CaseInsensitive) != 0))
            single = false;
        if (base.isEmpty()) base = c.baseTable;
    }
    const int own = int(defs.size());
    if (!m_onDemand.isEmpty()) {
        // readRows finds the later columns by the id held in the block, so one table and its id
        // are required here.
        if (!single || r->columnIndex(QStringLiteral("id")) < 0)
            throw DbError(
                QStringLiteral("A később olvasott oszlopokhoz a lekérdezésnek egy tábla azonosítóját "
                               "(id) kell olvasnia."));
        const std::vector<ColumnInfo>& columns = connection().columns(base);
        for (const QString& name : m_onDemand) {
            auto c = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& i) {
                return i.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (c == columns.end())
                throw DbError(QStringLiteral("A(z) %1 táblának nincs %2 oszlopa.").arg(base, name));
            defs.push_back(fieldOf(*c));
        }
    }
    setFieldDefs(std::move(defs));
    // The columns on demand were appended after the statement's own, so own is the index of the
    // first of them: with 5 own columns they start at field 5.
    if (!m_onDemand.isEmpty()) setReadLaterFrom(own);
    m_idField = fieldIndex(QStringLiteral("id"));
    // An empty m_baseTable is what marks the rows as not updatable.
    m_baseTable = (single && m_idField >= 0) ? base : QString();
    if (m_master) resolveMasterLink();
    // m_block does not own the result; the pointer and the row count are taken before r is handed
    // to addBlock.
    m_block = r.get();
    if (!m_onDemand.isEmpty()) m_places.assign(r->rowCount(), Place());
    addBlock(std::move(r));
}

void Query::doClose() {
    clearRows();
    m_places.clear();
    m_read.clear();
    m_block = nullptr;
}

const char* Query::laterRaw(const Row& r, int field, quint32& len) const {
    len = 0;
    if (r.block != m_block || r.blockRow >= m_places.size()) return nullptr;
    if (m_places[r.blockRow].result < 0) {
        // With the other rows of its window.
        const size_t from = r.blockRow / kWindowRows * kWindowRows;
        // Row 130 gives from = 128 and a window of rows 128 to 191; with 150 rows in the block, it
        // is cut to the 22 that remain.
        std::vector<size_t> window(std::min(kWindowRows, m_places.size() - from));
        std::iota(window.begin(), window.end(), from);
        readRows(window);
    }
    const Place& p = m_places[r.blockRow];
    if (p.row < 0) return nullptr;
    // Column 0 of the later result is the id, hence the + 1: with readLaterFrom() at 5, field 6 is
    // column 2.
    const int column = field - readLaterFrom() + 1;
    const Result& read = *m_read[size_t(p.result)];
    const char* data = read.raw(size_t(p.row), column);
    len = data ? read.length(size_t(p.row), column) : 0;
    return data;
}

void Query::readOnDemand(const std::vector<int>& rows) {
    std::vector<size_t> blockRows;
    for (int row : rows)
        if (const Row* r = viewRow(row); r && r->block == m_block) blockRows.push_back(r->blockRow);
    readRows(blockRows);
}

// Rows already read, or outside the block, are skipped, so repeated calls cost no second
// statement. The others are fetched in one SELECT and matched back by id, since the server may
// return them in any order.
void Query::readRows(const std::vector<size_t>& blockRows) const {
    std::vector<size_t> unread;
    QVariantList ids;
    for (size_t i : blockRows) {
        if (i >= m_places.size() || m_places[i].result >= 0) continue;
        unread.push_back(i);
        if (const char* id = m_block->raw(i, m_idField)) ids << QByteArray(id).toLongLong();
    }
    if (unread.empty()) return;
    // The index the new result will get in m_read. When no unread row has an id, nothing is pushed
    // and the index names no result yet; laterRaw stays clear of it because row is -1 and is
    // tested first.
    const int result = int(m_read.size());
    std::vector<std::pair<qint64, size_t>> byId; // the read rows in the order of their ids
    if (!ids.isEmpty()) {
        QStringList columns{QStringLiteral("`id`")};
        for (const QString& c : m_onDemand)
            columns << Connection::quoteIdent(c);
        ResultPtr read = connection().select(QStringLiteral("SELECT %1 FROM %2 WHERE `id` IN (%3)")
                                                 .arg(columns.join(QLatin1Char(',')),
                                                      Connection::quoteIdent(m_baseTable.toLower()),
                                                      Connection::placeholders(ids.size())),
                                             ids);
        byId = read->rowsByInteger(0);
        m_read.push_back(std::move(read));
    }
    for (size_t i : unread) {
        int row = -1;
        if (const char* id = m_block->raw(i, m_idField)) {
            const qint64 key = QByteArray(id).toLongLong();
            // Row 0 is the smallest partner a key can have, so the search lands on the first entry
            // with that id, or on the next larger id when it is absent.
            const auto at = std::lower_bound(byId.begin(), byId.end(), std::pair<qint64, size_t>(key, 0));
            if (at != byId.end() && at->first == key) row = int(at->second);
        }
        // Set even when the id was not found: result >= 0 with row -1 reads as NULL and keeps the
        // row from being asked for again.
        m_places[i] = Place{result, row};
    }
}

void Query::checkUpdatable() const {
    if (m_baseTable.isEmpty()) throw DbError(QStringLiteral("A lekérdezés sorai nem módosíthatók."));
}

void Query::doInsertRow(Row& row) {
    checkUpdatable();
    insertInto(connection(), m_baseTable, m_idField, row);
}

void Query::doUpdateRow(Row& row, const std::vector<bool>& changed) {
    checkUpdatable();
    updateIn(connection(), m_baseTable, m_idField, row, changed);
}

void Query::doDeleteRow(Row& row) {
    checkUpdatable();
    deleteFrom(connection(), m_baseTable, m_idField, row);
}

} // namespace db

#include "moc_query.cpp"
