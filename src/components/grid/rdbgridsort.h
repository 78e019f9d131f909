#pragma once
// Sorting of the filtering grid: the sorter components that turn a grid's
// order (field names with a direction each) into the texts a dataset kind
// understands and apply it. The base sorter builds the texts and leaves the
// ordering to ApplySortOrder; TrDBGridDataSetSorter orders our cursor.
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class TrDBGrid;
namespace db {
class DataSet;
}

using TSortFieldNames = QStringList;
using TSortDirections = std::vector<bool>; // true: descending

class TrDBGridCustomSorter : public QObject {
    Q_OBJECT
  public:
    explicit TrDBGridCustomSorter(QObject* parent = nullptr);

    bool GoToFirstAfterSort = false;
    bool GoToFirstAfterRefresh = false;
    QString SortFieldSeparator = QStringLiteral("; ");
    QString SortStringSeparator = QStringLiteral(", ");
    QString DescendingString = QStringLiteral("DESC");

    // A name with a blank goes between "[" and "]".
    virtual void QuoteSortFieldName(QString& fieldName);
    // Orders the dataset; the base class orders nothing and refuses.
    virtual bool ApplySortOrder(db::DataSet* dataSet, const QString& sortString, const QString& fieldList,
                                const QString& descFieldList);
    virtual void ReopenDataSet(db::DataSet* dataSet);
    // Builds the texts and applies them, keeping the current record (or going
    // to the first with GoToFirstAfterSort). Refused (false) unless the
    // dataset is open and browsing and every field can be sorted on.
    virtual bool DoSort(TrDBGrid* sender, db::DataSet* dataSet, const TSortFieldNames& sortFieldNames,
                        const TSortDirections& sortDirections);
    // Reopens the dataset keeping the position.
    virtual void DoRefresh(TrDBGrid* sender, db::DataSet* dataSet);

    // The texts DoSort built last (also when ApplySortOrder refused them).
    QString LastSortString, LastFieldList, LastDescFieldList;
};

// Orders our cursor by its index fields with a direction per field.
class TrDBGridDataSetSorter : public TrDBGridCustomSorter {
    Q_OBJECT
  public:
    using TrDBGridCustomSorter::TrDBGridCustomSorter;
    bool ApplySortOrder(db::DataSet* dataSet, const QString& sortString, const QString& fieldList,
                        const QString& descFieldList) override;
};

namespace rdbgridsort {
// A comma list split into its raw pieces ("" gives one empty piece).
QStringList SplitList(const QString& text);
// The directions after a title click: Name's entry (at 1-based pos, 0 when
// absent) flipped in the list, then fitted to count entries of "A" or "D".
QString ClickDirections(const QString& directions, int pos, bool nowDescending, int count);
// The field list after a title click on name (upper-cased) with or without Shift.
QString ClickFieldList(const QString& sortFieldName, const QString& name, bool shift, bool inOrder);
} // namespace rdbgridsort
