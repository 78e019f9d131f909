#pragma once
// Work columns of master tables that the need lists sum into
// (cikktorzs.SZAM1, cikktorzs.RAKMIN, receptfej.FKOD): the sums are made in
// memory by code; then the column of every row is set, the first row of a
// code to the code's sum and every other row to 0, writing each changed row
// once with the table locked. The values stay after the run, as the lists
// leave them.
#include "platform/db/connection.h"

#include <QHash>
#include <QStringList>

#include <utility>
#include <vector>

namespace precalc {

// Sums by whole code (case and trailing blanks ignored), in the order the
// codes were first added; each code as it was first written.
class CodeSums {
  public:
    void add(const QString& code, double value);
    const std::vector<std::pair<QString, double>>& rows() const { return m_rows; }
    double value(const QString& code) const;
    bool isEmpty() const { return m_rows.empty(); }
    // The same by a code's key (codes::codeKey), and the key of rows()[i].
    double valueOfKey(const QString& key) const;
    const QString& key(size_t i) const { return m_keys[i]; }

  private:
    std::vector<std::pair<QString, double>> m_rows;
    std::vector<QString> m_keys;
    QHash<QString, size_t> m_index;
};

// Sets `column` of every row of `table`: the sum of the row's KOD in the
// code's first row (by id), 0 in every other row (an empty value stays: it
// reads as 0). Returns the codes that no
// row has (their sums went nowhere). Throws db::DbError when a statement
// fails (the caller then prints nothing).
QStringList writeWorkColumn(db::Connection& conn, const QString& table, const QString& column,
                            const CodeSums& sums);

} // namespace precalc
