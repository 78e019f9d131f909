#pragma once
// What the printed article and partner lists share: their master table, the
// columns declared as data (a caption in the page header over a data text in
// the detail band), and the rows read afresh in the order the list prints.
#include "common/listframe.h"
#include "platform/db/table.h"

#include <memory>
#include <vector>

class TMasterList : public ListFrame {
  public:
    ~TMasterList() override;

    db::Table* Table1;

  protected:
    TMasterList(const QString& reportName, const QString& table);

    struct Column {
        const char* field;
        const char* caption;
        double x, w;             // mm
        const char* format = ""; // of the data text
        bool right = false;      // aligned to the right (else left)
    };
    // The captions under the page header, their rule, and the detail band's texts.
    void addColumns(const std::vector<Column>& columns);
    // Opens the table (or reads it again) in the order and goes to its first row.
    void readInOrder(const QString& order);

  private:
    std::unique_ptr<db::Table> m_table;
};
