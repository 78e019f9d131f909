#pragma once
// Saver of the library's own grids: besides what TDBGridsPropSave keeps, a
// TrDBGrid's look style, sort, width mode, row and title lines, filter
// switches, fixed column, cell conditions, field groups, footer row and
// per-field design lists; a TrDBRecView's fonts, field lists and pick lists.
#include "components/grid/dbgridspropsave.h"

#include <functional>

class TCellParamsCondList;
class TrDBGrid;

class TrDBGridsPropSave : public TDBGridsPropSave {
    Q_OBJECT
  public:
    explicit TrDBGridsPropSave(QObject* owner = nullptr);

    bool StoreFieldsGroup = false;
    bool StoreFooterRow = false;
    bool StoreDesignSetting = false;
    // After the grid's own values were read, saved or deleted.
    std::function<void(TrDBGrid* g, TPropSaveAction action, TPropSaveFile* file)> OnReadSaveProps;

    static QString GetCellParamKey(const QString& key, int idx);
    void SaveCellParamsCondList(TPropSaveFile& f, const QString& key, const TCellParamsCondList& list);
    // A stored count of 0 keeps the designed conditions; a count beyond the
    // sections present reads only those.
    void ReadCellParamsCondList(TPropSaveFile& f, const QString& key, TCellParamsCondList& list);

    void ProcessComponent(TPropSaveAction action, TPropSaveFile& file, QObject* component,
                          const QString& key) override;
    bool CanSave(QObject* component) const override;

  private:
    void saveGridKeys(TPropSaveFile& f, TrDBGrid* g, const QString& key);
    void readGridKeys(TPropSaveFile& f, TrDBGrid* g, const QString& key);
};
