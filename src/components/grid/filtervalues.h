#pragma once
// The logic behind a grid column's funnel and condition dialog, without the
// forms: the column's distinct values (those in view checked, those the
// filter hides unchecked), the OR filter of the checked values, the
// condition strings of the dialog's three pages, and its ready-made periods.
#include "components/grid/columnfilters.h"
#include "platform/db/dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The null (or empty) value as the funnel shows and stores it.
inline const QString kFilterEmptyValue = QStringLiteral("(üres)");
inline const QString kFilterSelectAll = QStringLiteral("(mindet kiválaszt)");

// The funnel's line of an entry: a text that reads as one of the funnel's own
// lines ("(üres)", "(mindet kiválaszt)"), or as such a line in quotes, is
// shown in quotes ("„(üres)”"), so that the blank cells' entry is the only
// "(üres)".
QString FunnelLineText(const QString& display, bool empty);

struct TFilterValueItem {
    QString Display;
    QString Value;
    bool Checked = true;
    // The stored values the entry stands for, as the filter must write them
    // to find exactly those rows: a float's every digit ("0.30000000000000004"
    // is listed as "0,3"). Empty: Value itself.
    QStringList Exact;
    // The entry of the blank cells (shown as "(üres)"); a cell holding the
    // text "(üres)" is an entry of its own.
    bool Empty = false;
};

struct TFilterValueList {
    QList<TFilterValueItem> Items; // sorted by the field's type; "(üres)" first
    bool CheckAll = true;          // every value occurs in the rows in view
    bool Aborted = false;          // the load was stopped; Items holds what was found
};

// Called every 100 records with the share done (0-100); false stops the load.
using TFilterValuesProgress = std::function<bool(int percent)>;

// The distinct values of the value field over the rows in view (checked) and
// those the filter hides (unchecked), compared as the filter's "=" compares
// them (by compareFilterText: without case, trailing blanks and characters
// without weight; a blank cell is "(üres)"); shown
// as the display field's text (the first 200 characters of a memo). Reads
// the rows by position: the current record, hooks and controls are left
// alone.
TFilterValueList LoadFilterValues(const db::Field& displayField, const db::Field& valueField,
                                  const TFilterValuesProgress& progress = {});

// The OR of the conditions of the checked values ("(üres)" gives the NULL
// test, a date value its date); empty when all are checked or none is.
// Entries are told blank by their Empty mark, not by their text.
QString BuildValueFilter(const db::Field& valueField, const QStringList& checkedValues, bool allChecked);
// The same for listed entries: each keeps exactly the rows listed under it.
QString BuildEntriesFilter(const db::Field& valueField, const QList<TFilterValueItem>& checkedItems,
                           bool allChecked);

// Operator lists of the condition dialog, by position.
inline const QStringList kCondNumberOps{QStringLiteral("egyenlő"),   QStringLiteral("nem egyenlő"),
                                        QStringLiteral("nagyobb"),   QStringLiteral("nagyobb vagy egyenlő"),
                                        QStringLiteral("kisebb"),    QStringLiteral("kisebb vagy egyenlő"),
                                        QStringLiteral("között van")};
inline const QStringList kCondTextOps{QStringLiteral("egyenlő"), QStringLiteral("nem egyenlő"),
                                      QStringLiteral("kezdődik"), QStringLiteral("tartalmaz")};
inline const QStringList kCondDateOps{QStringLiteral("egyenlő"), QStringLiteral("azelőtt"),
                                      QStringLiteral("után"), QStringLiteral("időszak")};

// The dialog's result for each page (empty for an operator out of range).
// Numbers: "(AR = 1)", the range "(AR>=1) AND (AR<=5)". Texts: =, <> or the
// like operator with the like character ("kezdődik", "tartalmaz"). Dates:
// =, <, > or the period; on a field with a time of day a day is the whole
// day ("időszak" ends before the day after the second date).
QString CondNumberFilter(const db::Field& field, int opIndex, double value1, double value2);
QString CondTextFilter(const db::Field& field, int opIndex, const QString& value,
                       const TTextFilterOptions& options);
QString CondDateFilter(const db::Field& field, int opIndex, const QDate& date1, const QDate& date2);

// The ready-made periods of the condition dialog's menu.
struct TPeriodMenuItem {
    QString Name;    // empty for a separator
    QString Caption; // "-" for a separator
    int Tag = 0;
};
struct TPeriodMenuGroup {
    QString Name;
    QString Caption;
    QList<TPeriodMenuItem> Items;
};
// The menu with its captions; the years and months are named from today.
QList<TPeriodMenuGroup> PeriodMenu(const QDate& today);
// The dates an item sets; false for a separator or an unknown item.
bool PeriodDates(const QString& itemName, int tag, const QDate& today, QDate& date1, QDate& date2);
