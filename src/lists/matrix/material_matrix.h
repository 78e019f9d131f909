#pragma once
// Material matrices of one day: one row per article, its quantity in
// numbered columns (a menu line, a work number or a meal each) and the row
// total. The planned-menu members take the recipe need of the expansion
// rule, the issue members the booked issue lines. A matrix is built in
// memory and then written to the scratch table napikiadas_matrix, which
// keeps the last run.
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace matrix {

inline constexpr int kMaxColumns = 20;

struct Row {
    QString article; // CIKKSZAM as first met
    QString source;  // RECEPTKOD: the recipe or issue document that made the row
    std::array<std::optional<double>, kMaxColumns> columns{};
    std::optional<double> total;
};

class Matrix {
  public:
    explicit Matrix(int columns);
    int columnCount() const { return m_columns; }

    // The row of an article (whole code, case and trailing blanks ignored),
    // appended with its source when new.
    Row& row(const QString& article, const QString& source);
    // Adds a quantity to column c (1-based; 0 = no column) and to the total.
    void add(const QString& article, const QString& source, int column, double quantity);
    const std::vector<Row>& rows() const { return m_rows; }
    const Row* find(const QString& article) const;

    // Legend texts by column (1-based); "" is a free column.
    QString legend(int column) const { return m_legend.value(column - 1); }
    void setLegend(int column, const QString& text) { m_legend[column - 1] = text; }
    void appendLegend(int column, const QString& text) { m_legend[column - 1] += text; }
    // The column whose legend begins with the first three characters of
    // the key, else the first free one; 0 when every column is taken.
    int columnFor(const QString& key) const;

    // What got no column (a work number: its code and name), once by the
    // first three characters of its key, in the order met.
    void leaveOut(const QString& key, const QString& text);
    const QStringList& leftOut() const { return m_leftOut; }

  private:
    int m_columns;
    std::vector<Row> m_rows;
    QHash<QString, size_t> m_index;
    QStringList m_legend;
    QStringList m_leftOut, m_leftOutKeys;
};

// ---- the builds

// One column per menu line of the day (at most 16), in entry order.
Matrix byMenuLine(db::Connection& conn, const QDate& day);
// One column per work number of the day's menu lines (at most `columns`,
// the first ones met; the others are left out by name); with a range, only
// the work numbers whose first three characters lie between its ends,
// compared as texts.
struct WorkNumberRange {
    QString from, to;
};
Matrix byWorkNumber(db::Connection& conn, const QDate& day, int columns,
                    const std::optional<WorkNumberRange>& range = std::nullopt);
// One column per work number of the day's issue documents (at most
// `columns`, the first ones met; the others are left out by name); a work
// number given (not blank) takes only its documents, by their first three
// characters. Each document brings all its lines.
Matrix byIssue(db::Connection& conn, const QDate& day, int columns, const QString& workNumber = QString());
// Columns 1 to 5 by the meal digit that begins the document's BIZSZAM;
// documents of other meals make rows but add nothing.
Matrix byMeal(db::Connection& conn, const QDate& day, const QString& workNumber = QString());

// Replaces the rows of napikiadas_matrix by the matrix in one INSERT under
// the table's lock; throws db::DbError when that fails.
void write(db::Connection& conn, const Matrix& m);

// "[  1  ]" ... "[  9  ]"; then "[  10  ]" on the menu-line matrix, "[ 10 ]",
// "[  11 ]" ... on the others.
QString columnHead(int column, bool menuLineStyle);

} // namespace matrix
