#pragma once
// Work columns of master tables that the need lists sum into
// (cikktorzs.SZAM1, cikktorzs.RAKMIN, receptfej.FKOD): the sums are made in
// memory, then the column is set to 0 in every row by one statement and
// each sum is written into its row once, with the table locked. The values
// stay after the run, as the lists leave them.
#include "platform/db/connection.h"

#include <QHash>

#include <utility>
#include <vector>

namespace precalc {

// Sums by row id, in the order the rows were first added to.
class RowSums {
  public:
    void add(qint64 rowId, double value);
    const std::vector<std::pair<qint64, double>>& rows() const { return m_rows; }
    double value(qint64 rowId) const;
    bool isEmpty() const { return m_rows.empty(); }

  private:
    std::vector<std::pair<qint64, double>> m_rows;
    QHash<qint64, size_t> m_index;
};

// Resets `column` of `table` and writes the sums. Throws db::DbError when a
// statement fails (the column may then hold zeros: the caller prints nothing).
void writeWorkColumn(db::Connection& conn, const QString& table, const QString& column, const RowSums& sums);

} // namespace precalc
