#pragma once
// A dataset over a SELECT with bound "?" parameters. When every column comes
// from one table that has an id column, its rows are updatable: posts and
// deletes go to that table by id.
#include "platform/db/dataset.h"

namespace db {

class Query : public DataSet {
    Q_OBJECT
  public:
    explicit Query(QObject* parent = nullptr);
    Query(const QString& sql, const QVariantList& params, QObject* parent = nullptr);

    void setConnection(Connection* connection) { m_conn = connection; }
    Connection& connection() const { return m_conn ? *m_conn : Connection::main(); }
    void setSql(const QString& sql, const QVariantList& params = {});
    QString sql() const { return m_sql; }
    void setParams(const QVariantList& params) { m_params = params; }
    // Runs a statement that returns no rows (UPDATE, DELETE, ALTER ...).
    void execSql();
    bool updatable() const { return !m_baseTable.isEmpty(); }

  protected:
    void doOpen() override;
    void doClose() override;
    void doInsertRow(Row& row) override;
    void doUpdateRow(Row& row, const std::vector<bool>& changed) override;
    void doDeleteRow(Row& row) override;

  private:
    void checkUpdatable() const;
    Connection* m_conn = nullptr;
    QString m_sql;
    QVariantList m_params;
    QString m_baseTable;
    int m_idField = -1;
};

} // namespace db
