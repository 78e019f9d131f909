#pragma once
// Column summaries of a filtering grid, without the grid: sum, minimum,
// maximum, average and the counts of values and empty cells, each also over
// the selected records, and the masks with summary tags ("Össz = %sum") that
// the footer and the title menu show.
#include "platform/db/dataset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TSummaryResults {
    db::Field Field; // invalid: a column without a field
    double Sum = 0, Min = 0, Max = 0, Avg = 0;
    int CountValues = 0, CountEmpty = 0;
    double SelSum = 0, SelMin = 0, SelMax = 0, SelAvg = 0;
    int SelCountValues = 0, SelCountEmpty = 0;
};

// Adds one row of the dataset's view to every entry (an entry without a
// field is skipped). Numbers and dates (as day serials) add to sum, minimum
// and maximum, a true Boolean adds 1 to the sum; NULL and empty text count
// as empty.
void AccumulateSummaryRow(std::vector<TSummaryResults>& results, const db::DataSet& ds, int row,
                          bool selected);
// Clears the entries' numbers and accumulates every row of the view (read by
// position, so the current record and the hooks are left alone); then the
// averages. isSelected may be empty (no row selected).
void CalculateSummaries(std::vector<TSummaryResults>& results, const db::DataSet& ds,
                        const std::function<bool(int row)>& isSelected = {});

// Lets the application reword a value: (field, results, "%TAG", forFooter, text).
using TGetSummaryResult = std::function<void(const db::Field& field, const TSummaryResults& results,
                                             const QString& tag, bool forFooter, QString& text)>;

// Replaces the summary tags of the text (any case: %SUM, %MIN, %MAX, %AVG,
// %COUNTVAL, %COUNTNULL, %COUNTALL and their %SEL... forms) by the values
// formatted for the field (its display format; dates as dates, no date sum;
// a Boolean's sum as a whole number and other values with three decimals).
// displayFormat, when not empty, stands for the field's display format (the
// mask of the grid's column). values receives the values used, joined by "; ".
QString ReplaceSummaryTags(const QString& text, const db::Field& field, bool forFooter,
                           const TSummaryResults& results, QString& values,
                           const TGetSummaryResult& onGet = {}, const QString& displayFormat = QString());

// The title menu's lines when the grid sets none.
QStringList DefaultTitlePopupItems();
