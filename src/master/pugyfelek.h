#pragma once
// The printed partner lists: portrait, and landscape with the bank columns.
// Both print in the partner form's order (code or name), which their title
// names. Each print uses a new instance.
#include "common/listframe.h"
#include "platform/db/table.h"

class Tpugyfelek : public ListFrame {
  public:
    // byCode: the partner form is ordered by code; otherwise by name.
    explicit Tpugyfelek(bool byCode = true, bool landscape = false);
    ~Tpugyfelek() override;

    db::Table* Table1;

  protected:
    bool beforePrint() override;

  private:
    std::unique_ptr<db::Table> m_table;
    bool m_byCode;
};

class Tpugyfelek_fekvo : public Tpugyfelek {
  public:
    explicit Tpugyfelek_fekvo(bool byCode = true) : Tpugyfelek(byCode, true) {}
};
