#pragma once
// The cell conditions a filtering grid owns: rules that colour a field's
// cells (or the whole row) by the record's values. The list owns its entries;
// copying a list copies every entry, so two grids never share one.
#include "components/tcolor.h"

#include <QString>

#include <memory>
#include <vector>

class TrDBGrid;

// A picture from the grid's data image list beside or instead of a value.
struct TDataImageDef {
    bool UseDataImage = false;
    int ImageIndex = -1;
    QString ImageAlignment; // first character "L", "R" or "A"
    QString ShowText;       // "+": the display text; a leading apostrophe: literal text
};

enum TCellParamsCondOperators {
    cpoEqual,
    cpoLess,
    cpoLessOrEq,
    cpoGreater,
    cpoGreaterOrEq,
    cpoNotEqual,
    cpoStart,
    cpoNotStart,
    cpoContain,
    cpoNotContain,
    cpoAllways
};
enum TCellParamsCondActions { cpaSet, cpaAND, cpaOR };

struct TCellParamsCond {
    QString FieldName;
    TCellParamsCondOperators CondOperator = cpoEqual;
    QString Value;
    TCellParamsCondActions Action = cpaSet;
    TColor FontColor = clNone;
    TColor BkColor = clNone;
    bool Bold = false;
    bool WholeRow = false;
    TDataImageDef ImageDef;
    bool StopIfTrue = false;
    bool Deactive = false;
    QString ErrorDesc;
    long long LastRecordId = 0; // record of the cached result, 0 none
    bool LastResult = false;
};

class TCellParamsCondList {
  public:
    TCellParamsCondList() = default;
    TCellParamsCondList(const TCellParamsCondList& other) { *this = other; }
    TCellParamsCondList& operator=(const TCellParamsCondList& other);

    void LinkGrid(TrDBGrid* grid) { m_grid = grid; }
    TrDBGrid* Grid() const { return m_grid; }

    int Count() const { return int(m_items.size()); }
    TCellParamsCond& operator[](int i) { return *m_items.at(size_t(i)); }
    const TCellParamsCond& operator[](int i) const { return *m_items.at(size_t(i)); }
    TCellParamsCond& Add(const TCellParamsCond& c = {});
    void Delete(int i);
    void Clear() { m_items.clear(); }
    // Forgets every cached result.
    void ResetCond();

  private:
    TrDBGrid* m_grid = nullptr;
    std::vector<std::unique_ptr<TCellParamsCond>> m_items;
};
