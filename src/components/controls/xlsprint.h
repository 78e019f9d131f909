#pragma once
// The table of an exported sheet as a print on the program's own printer:
// its title row at the head of every page, its rows, its sum row at the end.
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class MemTable;
}
namespace report {
class Report;
}

struct TXLSPrintTable {
    QString title;
    QStringList titles; // empty: no title row
    std::vector<QStringList> rows;
    QStringList sums;               // empty: no sum row
    std::vector<bool> rightAligned; // per column (numbers)
};

// Lays the table out in the report over `rows`, which it fills: columns as
// wide as their texts need (landscape when portrait is too narrow, and
// narrowed to the page when even that is), the titles in the column header,
// the sums in the summary.
void BuildTablePrint(report::Report& report, db::MemTable& rows, const TXLSPrintTable& table);
