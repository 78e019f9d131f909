#pragma once
// The cell conditions a filtering grid owns: rules that colour a field's
// cells (or the whole row) by the record's values. The list owns its entries;
// copying a list copies every entry, so two grids never share one.
#include "components/grid/summaries.h"
#include "components/tcolor.h"

#include <QFont>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class TrDBGrid;
namespace db {
class DataSet;
}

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

    virtual ~TCellParamsCondList() = default;
    // The conditions read the grid's dataset (while its CellCondition option
    // is on), or a dataset of their own (always).
    void LinkGrid(TrDBGrid* grid) {
        m_grid = grid;
        m_ds = nullptr;
    }
    void LinkDataset(db::DataSet* dataSet) {
        m_grid = nullptr;
        m_ds = dataSet;
    }
    TrDBGrid* Grid() const { return m_grid; }

    int Count() const { return int(m_items.size()); }
    TCellParamsCond& operator[](int i) { return *m_items.at(size_t(i)); }
    const TCellParamsCond& operator[](int i) const { return *m_items.at(size_t(i)); }
    TCellParamsCond& Add(const TCellParamsCond& c = {});
    void Delete(int i);
    void Clear() { m_items.clear(); }
    // Forgets every cached result.
    void ResetCond();

    // Applies the conditions to a cell of the field at a view row (-1: the
    // current record). Results are cached by record until ResetCond (or
    // refreshCond). A condition that fails is switched off and its message
    // is shown once, after the painting is over.
    virtual void GetFieldCond(const db::Field& field, int row, QFont& font, TColor& fontColor,
                              TColor& background, TDataImageDef& dataImageDef, bool activeRow, bool highlight,
                              bool refreshCond);
    // The message box of a failed condition (tests replace it); shown from
    // the event loop, never inside a paint.
    static QString ErrorHeadline(const QString& fieldName);

  private:
    bool evaluate(TCellParamsCond& c, db::DataSet& ds, const db::Field& f, int row);
    bool summaryOf(const db::Field& f, TSummaryResults& out);
    void reportFailure(const TCellParamsCond& c);

    TrDBGrid* m_grid = nullptr;
    db::DataSet* m_ds = nullptr;
    std::vector<std::unique_ptr<TCellParamsCond>> m_items;
    std::map<int, TSummaryResults> m_summaries; // own summaries of fields the grid keeps none of
    bool m_gridRecalculated = false;
};
