#pragma once
// The printed partner lists: portrait, and landscape with the bank columns.
// Both print in the partner form's order (code or name), which their title
// names. Each print uses a new instance.
#include "master/master_list.h"

class Tpugyfelek : public TMasterList {
  public:
    // byCode: the partner form is ordered by code; otherwise by name.
    explicit Tpugyfelek(bool byCode = true, bool landscape = false);
    ~Tpugyfelek() override;

  protected:
    bool beforePrint() override;

  private:
    bool m_byCode;
};

class Tpugyfelek_fekvo : public Tpugyfelek {
  public:
    explicit Tpugyfelek_fekvo(bool byCode = true) : Tpugyfelek(byCode, true) {}
};
