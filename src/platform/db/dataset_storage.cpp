// Rows of the cursor layer: where their values live (server block or owned),
// reading and writing them, and the row writes of the table-backed datasets.
#include "platform/db/dataset.h"

#include "platform/db/dataset_p.h"
#include "platform/db/servermessages.h"

namespace db {

namespace {

// A write the server refused for a doubled key: the message names the key's
// columns, which the server's text leaves out.
template <typename Write> void keyNamed(Connection& conn, const QString& table, Write write) {
    try {
        write();
    } catch (const DbError& e) {
        // Other refusals go on unchanged, as does a duplicate whose text duplicateEntry cannot
        // take apart.
        if (e.code() != servererror::kDuplicateEntry) throw;
        const auto dup = duplicateEntry(e.serverText());
        if (!dup) throw;
        QStringList columns;
        try {
            // Sorted by SEQ_IN_INDEX so that a key over several columns is named in its own column
            // order. The table name is lowered as in the write statements.
            const ResultPtr r = conn.select(
                QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                               "DATABASE() AND TABLE_NAME = ? AND INDEX_NAME = ? ORDER BY SEQ_IN_INDEX"),
                {table.toLower(), dup->key});
            for (size_t i = 0; i < r->rowCount(); ++i)
                columns << r->value(i, 0).toString();
        } catch (const DbError&) {
            // The key's name alone, then.
        }
        // The code and the server's text are carried over, so a caller testing code() still
        // recognizes the duplicate.
        throw DbError(duplicateMessage(columns, dup->value, dup->key), e.code(), e.serverText());
    }
}

} // namespace

// ---- writing to the database

void DataSet::insertInto(Connection& conn, const QString& table, int idField, Row& row) {
    // The three lists grow together, keeping each mark paired with its value. Null fields are
    // written as well, apart from a null id.
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < m_dataFields; ++i) {
        const QVariant v = rowData(row, i);
        // A null id is left out so that the server assigns one; it is read back after the insert.
        if (i == idField && v.isNull()) continue;
        cols << Connection::quoteIdent(m_fields[i].name);
        marks << QStringLiteral("?");
        params << v;
    }
    const QString target = Connection::quoteIdent(table.toLower());
    keyNamed(conn, table, [&] {
        // Reached when there is nothing to name, for example when a null id is the sole field. The
        // empty lists make a row of column defaults.
        if (cols.isEmpty())
            conn.exec(QStringLiteral("INSERT INTO %1 () VALUES ()").arg(target));
        else
            conn.execPrepared(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(target, cols.join(','), marks.join(',')),
                              params);
    });
    // Still null means the server chose the id. An id supplied with the row is left as it is.
    if (idField >= 0 && rowData(row, idField).isNull()) setRowData(row, idField, qint64(conn.lastInsertId()));
}

// Writes the fields marked in changed, which must have an entry for each data field, to the row
// found by its id. With no marked field besides the id no statement is sent.
void DataSet::updateIn(Connection& conn, const QString& table, int idField, Row& row,
                       const std::vector<bool>& changed) {
    if (idField < 0)
        throw DbError(QStringLiteral("A(z) %1 táblának nincs azonosító (id) oszlopa.").arg(table));
    QVariantList params;
    // The statement's text is known by the table and the changed fields.
    QString key = table;
    // The zero character ends the table name, and fields are coded from 1 so that field 0 cannot
    // look like it. Fields 0 and 2 of table t give t, 0, 1, 3.
    key += QChar(0);
    for (int i = 0; i < m_dataFields; ++i) {
        if (!changed[i] || i == idField) continue;
        key += QChar(ushort(i + 1));
        params << rowData(row, i);
    }
    if (params.isEmpty()) return;
    auto sql = m_updateSql.constFind(key);
    if (sql == m_updateSql.constEnd()) {
        QStringList sets;
        // Same ascending order and same condition as the loop that filled params, so the marks and
        // values line up. The id goes in last, for the WHERE.
        for (int i = 0; i < m_dataFields; ++i)
            if (changed[i] && i != idField)
                sets << Connection::quoteIdent(m_fields[i].name) + QStringLiteral(" = ?");
        // Keeps the cache at 64 statements by emptying it whole. This has to come before the
        // insert, whose iterator is used for the write below.
        if (m_updateSql.size() >= 64) m_updateSql.clear();
        sql = m_updateSql.insert(key, QStringLiteral("UPDATE %1 SET %2 WHERE `id` = ?")
                                          .arg(Connection::quoteIdent(table.toLower()), sets.join(',')));
    }
    // The row keeps its stored id: an edit of the id column is not written.
    params << (m_pending.backup ? m_pending.backup[idField] : rowData(row, idField));
    keyNamed(conn, table, [&] { conn.execPrepared(*sql, params); });
}

// Finds the row by the id it holds now. A delete cannot double a key, so keyNamed is not needed.
void DataSet::deleteFrom(Connection& conn, const QString& table, int idField, Row& row) {
    if (idField < 0)
        throw DbError(QStringLiteral("A(z) %1 táblának nincs azonosító (id) oszlopa.").arg(table));
    conn.execPrepared(
        QStringLiteral("DELETE FROM %1 WHERE `id` = ?").arg(Connection::quoteIdent(table.toLower())),
        {rowData(row, idField)});
}

// ---- rows

void DataSet::clearRows() {
    rowsChanged();
    // Cleared from the users to the owners: the view points into m_rows, and rows point into the
    // blocks.
    m_view.clear();
    m_rows.clear();
    m_blocks.clear();
    invalidateIndexes();
    // The pending edit may point to a row that has just been destroyed.
    m_pending = PendingRow();
}

// Adds a row for each result row without copying values: a row holds a bare pointer to the block
// and its row number. The block must therefore stay in m_blocks as long as its rows live. The new
// rows are not in the view until it is rebuilt.
void DataSet::addBlock(ResultPtr block) {
    rowsChanged();
    const size_t n = block->rowCount();
    m_rows.reserve(m_rows.size() + n);
    for (size_t i = 0; i < n; ++i) {
        auto r = std::make_unique<Row>();
        r->block = block.get();
        r->blockRow = i;
        r->serial = nextSerial();
        m_rows.push_back(std::move(r));
    }
    m_blocks.push_back(std::move(block));
}

// The array must hold m_dataFields values, since rowData indexes it without a check. The returned
// reference survives later growth of m_rows, because the row itself is on the heap.
DataSet::Row& DataSet::addOwnedRow(std::unique_ptr<QVariant[]> values) {
    rowsChanged();
    auto r = std::make_unique<Row>();
    r->own = std::move(values);
    r->serial = nextSerial();
    m_rows.push_back(std::move(r));
    return *m_rows.back();
}

// Owned values go before the block: after a write the row still has its block pointer, but the
// block holds the old values.
QVariant DataSet::rowData(const Row& r, int f) const {
    if (f >= m_dataFields) {
        // Calculated on first read and kept in r.calc, hence the casts in a const method.
        if (!r.calc && m_calcOnRead) const_cast<DataSet*>(this)->calcRow(const_cast<Row&>(r));
        return r.calc ? r.calc[f - m_dataFields] : QVariant();
    }
    if (r.own) return r.own[f];
    if (r.block) {
        quint32 len = 0;
        const char* data = blockRaw(r, f, len);
        return convertRaw(m_fields[f].type, data, len);
    }
    return QVariant();
}

// Returns the cell's bytes inside the block, or a null pointer and length 0 for a NULL cell.
// Fields from m_laterFrom on are not in the block and are asked from laterRaw.
const char* DataSet::blockRaw(const Row& r, int f, quint32& len) const {
    if (f >= m_laterFrom) return laterRaw(r, f, len);
    const char* data = r.block->raw(r.blockRow, f);
    len = data ? r.block->length(r.blockRow, f) : 0;
    return data;
}

const char* DataSet::laterRaw(const Row&, int, quint32& len) const {
    len = 0;
    return nullptr;
}

void DataSet::setRowData(Row& r, int f, const QVariant& v) {
    if (f >= m_dataFields) {
        const int n = int(m_fields.size()) - m_dataFields;
        // The other calculated values are filled in first; otherwise the new array would pass for
        // a finished calculation with the rest empty.
        if (!r.calc && m_calcOnRead) calcRow(r);
        if (!r.calc) r.calc.reset(new QVariant[n]);
        r.calc[f - m_dataFields] = v;
        return;
    }
    rowsChanged();
    // The first write to a block row copies its data fields into an owned array; later writes
    // change that array in place.
    if (!r.own) {
        auto own = std::make_unique<QVariant[]>(m_dataFields);
        // The row in edit has its read values in the backup already.
        const bool backedUp = m_pending.row == &r && m_pending.backup;
        for (int i = 0; i < m_dataFields; ++i)
            own[i] = backedUp ? m_pending.backup[i] : rowData(r, i);
        // Assigned after the loop, because rowData prefers r.own and would read the unfinished
        // array.
        r.own = std::move(own);
    }
    r.own[f] = v;
}

DataSet::Row* DataSet::current() const {
    if (m_view.empty() || m_cur < 0 || m_cur >= int(m_view.size())) return nullptr;
    return m_view[m_cur];
}

// A row set in m_calcRow stands in for the cursor's row, which lets passesFilter, rowText and
// readRow work on another row without moving the cursor.
DataSet::Row* DataSet::activeRow() const {
    return m_calcRow ? m_calcRow : current();
}

QVariant DataSet::value(int field) const {
    checkActive();
    const Row* r = activeRow();
    if (!r) return QVariant();
    return rowData(*r, field);
}

void DataSet::setValue(int field, const QVariant& v) {
    checkActive();
    const FieldDef& def = m_fields.at(field);
    // While a row is being calculated or judged, data fields are refused and other fields go to
    // that row, whatever the edit state.
    if (m_calcRow) {
        if (def.kind == FieldKind::Data) throw DbError(detail::kNotEditing);
        setRowData(*m_calcRow, field, detail::coerce(def, v));
        return;
    }
    if (def.kind != FieldKind::Data) {
        // Calculated values may be set by code outside the calculation too.
        if (Row* r = current()) setRowData(*r, field, detail::coerce(def, v));
        // With no current row the value is dropped without an error. Unlike a data field, this
        // path needs no edit mode and sets neither the changed mark nor m_modified.
        return;
    }
    if (!isEditing()) throw DbError(detail::kNotEditing);
    Row* r = current();
    if (!r) throw DbError(detail::kEmpty);
    // coerce runs before the store, so text it refuses leaves the row and its changed marks as
    // they were.
    setRowData(*r, field, detail::coerce(def, v));
    if (field < int(m_pending.changed.size())) m_pending.changed[field] = true;
    m_modified = true;
    if (!m_disableCount) emit fieldChanged(field);
}

QVariant DataSet::rowValue(int row, int field) const {
    if (row < 0 || row >= int(m_view.size())) return QVariant();
    return rowData(*m_view[row], field);
}

// Formats a view row by making it the active one for a moment. An error while formatting gives an
// empty text.
QString DataSet::rowText(int row, int field) const {
    if (row < 0 || row >= int(m_view.size())) return QString();
    DataSet* self = const_cast<DataSet*>(this);
    Row* saved = self->m_calcRow;
    self->m_calcRow = m_view[row];
    QString s;
    try {
        s = Field(self, field).displayText();
    } catch (...) {
    }
    self->m_calcRow = saved;
    return s;
}

// Runs f with the given view row as the active one, so value() inside f reads that row. An
// exception from f is passed on after the old row is restored; a position outside the view means f
// is not called.
void DataSet::readRow(int row, const std::function<void()>& f) const {
    if (row < 0 || row >= int(m_view.size())) return;
    DataSet* self = const_cast<DataSet*>(this);
    Row* saved = self->m_calcRow;
    self->m_calcRow = m_view[row];
    try {
        f();
    } catch (...) {
        self->m_calcRow = saved;
        throw;
    }
    self->m_calcRow = saved;
}

} // namespace db
