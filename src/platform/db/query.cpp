#include "platform/db/query.h"

namespace db {

Query::Query(QObject* parent) : DataSet(parent) {}
Query::Query(const QString& sql, const QVariantList& params, QObject* parent)
    : DataSet(parent), m_sql(sql), m_params(params) {}

void Query::setSql(const QString& sql, const QVariantList& params) {
    if (isActive()) close();
    m_sql = sql;
    m_params = params;
}

void Query::execSql() {
    connection().exec(m_sql, m_params);
}

void Query::doOpen() {
    clearRows();
    ResultPtr r = connection().select(m_sql, m_params);
    std::vector<FieldDef> defs;
    QString base;
    bool single = true;
    for (const auto& c : r->columns()) {
        FieldDef d;
        d.name = c.name;
        d.type = c.type;
        d.size = c.type == FieldType::String ? c.size : 0;
        d.autoIncrement = c.autoIncrement;
        defs.push_back(d);
        if (c.baseTable.isEmpty() || (!base.isEmpty() && c.baseTable.compare(base, Qt::CaseInsensitive) != 0))
            single = false;
        if (base.isEmpty()) base = c.baseTable;
    }
    setFieldDefs(std::move(defs));
    m_idField = fieldIndex(QStringLiteral("id"));
    m_baseTable = (single && m_idField >= 0) ? base : QString();
    if (m_master) resolveMasterLink();
    addBlock(std::move(r));
}

void Query::doClose() {
    clearRows();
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
