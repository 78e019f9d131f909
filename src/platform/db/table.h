#pragma once
// A cursor over one table of the database, named at run time. Opening reads
// the rows (all, or those of the master's current key, or of a range);
// posts and deletes write back by the row id.
#include "platform/db/dataset.h"

namespace db {

class Table : public DataSet {
    Q_OBJECT
  public:
    explicit Table(QObject* parent = nullptr);
    Table(const QString& tableName, QObject* parent = nullptr);

    void setConnection(Connection* connection) { m_conn = connection; }
    Connection& connection() const { return m_conn ? *m_conn : Connection::main(); }
    void setTableName(const QString& name);
    QString tableName() const { return m_table; }
    // Server-side restriction for large tables: a WHERE condition with "?"
    // placeholders over the table's own columns. Takes effect at the next open/refresh.
    void setRange(const QString& condition, const QVariantList& params = {});
    // Loads the field definitions without opening (a missing table raises).
    void loadFieldDefs();

  protected:
    void doOpen() override;
    void doClose() override;
    void doInsertRow(Row& row) override;
    void doUpdateRow(Row& row, const std::vector<bool>& changed) override;
    void doDeleteRow(Row& row) override;
    void masterChanged() override;

  private:
    void fetchRows();
    Connection* m_conn = nullptr;
    QString m_table;
    QString m_range;
    QVariantList m_rangeParams;
    int m_idField = -1;
};

} // namespace db
