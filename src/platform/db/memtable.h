#pragma once
// An in-memory table: work tables of the line editors and list collectors.
// Its rows live as long as the object (closing keeps them; emptyTable clears).
#include "platform/db/dataset.h"

namespace db {

class MemTable : public DataSet {
    Q_OBJECT
  public:
    explicit MemTable(QObject* parent = nullptr);

    // Declares a data field; only while closed and before rows exist.
    void addField(const QString& name, FieldType type, int size = 0);
    // Takes the data fields of another dataset.
    void copyStructure(DataSet& other);
    void emptyTable();

  protected:
    void doOpen() override;
    void doInsertRow(Row&) override {}
    void doUpdateRow(Row&, const std::vector<bool>&) override {}
    void doDeleteRow(Row&) override {}

  private:
    std::vector<FieldDef> m_dataDefs;
};

} // namespace db
