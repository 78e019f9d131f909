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
    // Columns of the statement's one table that are read by id only for the
    // rows asked for, a slice of rows at a time (a grid reads the rows it
    // shows). They follow the statement's own columns; the statement selects
    // the table's id. Set before opening.
    void setColumnsOnDemand(const QStringList& columns) { m_onDemand = columns; }
    // Reads the columns on demand of these rows (positions in the view) that
    // are not read yet, in one statement.
    void readOnDemand(const std::vector<int>& rows);

  protected:
    void doOpen() override;
    void doClose() override;
    void doInsertRow(Row& row) override;
    void doUpdateRow(Row& row, const std::vector<bool>& changed) override;
    void doDeleteRow(Row& row) override;

    const char* laterRaw(const Row& r, int field, quint32& len) const override;

  private:
    void checkUpdatable() const;
    // Reads the columns on demand of the block's rows not read yet among these.
    void readRows(const std::vector<size_t>& blockRows) const;
    Connection* m_conn = nullptr;
    QString m_sql;
    QVariantList m_params;
    QString m_baseTable;
    int m_idField = -1;
    QStringList m_onDemand;
    const Result* m_block = nullptr;
    // Where the columns on demand of each row of the block were read: the
    // result and its row (result -1: not read yet; row -1: the row is no
    // longer in the table).
    struct Place {
        int result = -1;
        int row = -1;
    };
    mutable std::vector<Place> m_places;
    mutable std::vector<ResultPtr> m_read;
};

} // namespace db
