/*
 * Presents one database table as a dataset. Opening loads the field definitions, resolves the
 * master link and fetches the rows with a SELECT built from the data fields, the master's key
 * values and the range condition. When the master moves, only the link and the rows are renewed,
 * while the field definitions stay. Writes go to the table by m_idField.
 */
#include "platform/db/table.h"

namespace db {

namespace {
std::vector<FieldDef> defsFromColumns(const std::vector<ColumnInfo>& cols) {
    std::vector<FieldDef> defs;
    defs.reserve(cols.size());
    for (const auto& c : cols) {
        FieldDef d;
        d.name = c.name;
        d.type = c.type;
        d.size = (c.type == FieldType::String) ? c.size : 0;
        d.autoIncrement = c.autoIncrement;
        defs.push_back(d);
    }
    return defs;
}
} // namespace

Table::Table(QObject* parent) : DataSet(parent) {}
Table::Table(const QString& tableName, QObject* parent) : DataSet(parent), m_table(tableName) {}

void Table::setTableName(const QString& name) {
    if (isActive()) close();
    if (name.compare(m_table, Qt::CaseInsensitive) != 0) {
        // Another table: its data fields come from the new table.
        std::vector<FieldDef> extra;
        for (auto& f : m_fields)
            if (f.kind != FieldKind::Data) extra.push_back(f);
        // Fields of other kinds are kept; the data field count drops to 0 with the removed ones,
        // because fetchRows takes the first m_dataFields entries of m_fields as columns.
        m_fields = std::move(extra);
        m_dataFields = 0;
        fieldsChanged();
    }
    m_table = name;
}

// Only stored here: the rows change at the next fetch.
void Table::setRange(const QString& condition, const QVariantList& params) {
    m_range = condition;
    m_rangeParams = params;
}

void Table::loadFieldDefs() {
    if (m_table.isEmpty()) throw DbError(QStringLiteral("Nincs megadva az adattábla neve."));
    setFieldDefs(defsFromColumns(connection().columns(m_table)));
    m_idField = fieldIndex(QStringLiteral("id"));
}

void Table::doOpen() {
    loadFieldDefs();
    if (m_master) resolveMasterLink();
    clearRows();
    fetchRows();
}

void Table::fetchRows() {
    QStringList cols;
    for (int i = 0; i < m_dataFields; ++i)
        cols << Connection::quoteIdent(m_fields[i].name);
    // The embedded server runs with lower-case-table-names=1, hence the lower-case name.
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(cols.join(','), Connection::quoteIdent(m_table.toLower()));
    QStringList where;
    QVariantList params;
    if (m_master && !m_detailFieldIdx.empty()) {
        // A master without key values must give an empty detail; leaving the condition out would
        // fetch the rows of every master.
        if (m_masterValues.isEmpty()) {
            where << QStringLiteral("1 = 0");
        } else {
            for (size_t i = 0; i < m_detailFieldIdx.size(); ++i) {
                where << Connection::quoteIdent(m_fields[m_detailFieldIdx[i]].name) + QStringLiteral(" = ?");
                params << m_masterValues.value(int(i));
            }
        }
    }
    // The parentheses keep an OR within the range from escaping the master condition. Its
    // parameters follow the master values, in the order of the "?" marks: "fej = ? AND (ar > ?)"
    // takes the master's key, then the price.
    if (!m_range.isEmpty()) {
        where << '(' + m_range + ')';
        params << m_rangeParams;
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (m_idField >= 0) sql += QStringLiteral(" ORDER BY `id`");
    addBlock(connection().select(sql, params));
}

void Table::doClose() {
    clearRows();
}

void Table::doInsertRow(Row& row) {
    insertInto(connection(), m_table, m_idField, row);
}

void Table::doUpdateRow(Row& row, const std::vector<bool>& changed) {
    updateIn(connection(), m_table, m_idField, row, changed);
}

void Table::doDeleteRow(Row& row) {
    deleteFrom(connection(), m_table, m_idField, row);
}

// A closed table does nothing, as doOpen resolves the link itself. An open edit is settled before
// clearRows removes its row, and the link is resolved before fetchRows uses its values.
void Table::masterChanged() {
    if (!isActive()) return;
    if (isEditing()) checkBrowseMode();
    resolveMasterLink();
    clearRows();
    fetchRows();
    // The rows of the new master key need their calculated and lookup fields.
    recalcAll();
    DataSet::masterChanged();
}

} // namespace db

#include "moc_table.cpp"
