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

void Query::execSql() { connection().exec(m_sql, m_params); }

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

void Query::doClose() { clearRows(); }

void Query::checkUpdatable() const {
    if (m_baseTable.isEmpty()) throw DbError(QStringLiteral("A lekérdezés sorai nem módosíthatók."));
}

void Query::doInsertRow(Row& row) {
    checkUpdatable();
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < m_dataFields; ++i) {
        const QVariant v = rowData(row, i);
        if (i == m_idField && v.isNull()) continue;
        cols << Connection::quoteIdent(m_fields[i].name);
        marks << QStringLiteral("?");
        params << v;
    }
    connection().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(Connection::quoteIdent(m_baseTable), cols.join(','), marks.join(',')),
                      params);
    if (rowData(row, m_idField).isNull()) setRowData(row, m_idField, qint64(connection().lastInsertId()));
}

void Query::doUpdateRow(Row& row, const std::vector<bool>& changed) {
    checkUpdatable();
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < m_dataFields; ++i) {
        if (!changed[i] || i == m_idField) continue;
        sets << Connection::quoteIdent(m_fields[i].name) + QStringLiteral(" = ?");
        params << rowData(row, i);
    }
    if (sets.isEmpty()) return;
    params << rowData(row, m_idField);
    connection().exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE `id` = ?").arg(Connection::quoteIdent(m_baseTable), sets.join(',')),
        params);
}

void Query::doDeleteRow(Row& row) {
    checkUpdatable();
    connection().exec(QStringLiteral("DELETE FROM %1 WHERE `id` = ?").arg(Connection::quoteIdent(m_baseTable)),
                      {rowData(row, m_idField)});
}

} // namespace db
