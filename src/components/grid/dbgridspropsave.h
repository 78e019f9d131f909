#pragma once
// Saver of data grids, datasets and data-aware combo boxes: a grid's line
// options, colours, fonts and each column (field, width, visibility, and with
// StoreColumnsProp its colours, font, alignments, title and field format); a
// dataset's fields; a combo box's items.
//
// Reading puts the stored columns back in their stored order; columns added
// to the design since keep their place among them. A hand-edited file loads
// what it can: counts are capped at the sections present, a stored layout
// that no longer fits the dataset is dropped.
#include "components/propsave/custompropsave.h"

#include <QStringList>

class QTableView;
class TPropSaveFile;
namespace db {
class DataSet;
}

// The columns of a grid as the saver sees them (TrDBGrid or a plain grid).
class TSavedGridColumns {
  public:
    virtual ~TSavedGridColumns() = default;
    virtual int Count() const = 0;
    virtual QString FieldName(int i) const = 0;
    virtual void Move(int from, int to) = 0;
    // Writes or reads one column's keys in its section.
    virtual void Save(TPropSaveFile& f, const QString& section, int i, bool storeProps, double scale) = 0;
    virtual void Read(TPropSaveFile& f, const QString& section, int i, bool storeProps, double scale) = 0;
    // The column's field takes its alignment (where set) and title (where not empty).
    virtual void GiveField(int i) = 0;
    // Applies what was read (a plain grid takes its new column list).
    virtual void Commit() {}
};

class TDBGridsPropSave : public TCustomPropSave {
    Q_OBJECT
  public:
    explicit TDBGridsPropSave(QObject* owner = nullptr);

    bool StoreColumns = true;
    bool StoreColumnsProp = false;
    bool EraseUnusedSection = true;
    // The field names of the stored columns, as last read.
    QStringList SavedDBColumnFieldList;

    static QString GetColumnKey(const QString& key, int idx);
    static QString GetFieldKey(const QString& key, int idx);
    // The stored column count (-1 when none), capped at the column sections
    // present; fills SavedDBColumnFieldList.
    int ReadDBColumnList(TPropSaveFile& f, const QString& key);

    void ProcessComponent(TPropSaveAction action, TPropSaveFile& file, QObject* component,
                          const QString& key) override;
    bool CanSave(QObject* component) const override;

    // A field named in the configuration's FieldList_UseNewWidth keeps its
    // designed display width (and format).
    static bool UsesNewWidth(const QString& fieldName);
    // One more than the highest index of the sections "<prefix><n>" present.
    static int SectionsPresent(TPropSaveFile& f, const QString& prefix);

  protected:
    double ScaleRatio = 1.0;
    void processGrid(TPropSaveAction action, TPropSaveFile& f, QTableView* grid, const QString& key);
    void processColumns(TPropSaveAction action, TPropSaveFile& f, TSavedGridColumns& cols,
                        const QString& key);
    void processDataSet(TPropSaveAction action, TPropSaveFile& f, db::DataSet* ds, const QString& key);
};
