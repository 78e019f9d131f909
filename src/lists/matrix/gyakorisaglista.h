#pragma once
// "2.12": the monthly recipe frequency list. For the month of a day it
// counts the menu lines of each recipe and marks the days it was served on
// a 31-cell grid, grouped by food category. Each run of the report builds
// the work table gyakorisag again; it keeps the last month afterwards.
#include "lists/listframe.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace db {
class Query;
}

namespace frequency {

inline const QString kEmptyCell = QStringLiteral("[_]");
inline const QString kServedCell = QStringLiteral("[X]");

struct Row {
    QString recipe;   // RECEPTKOD
    QString name;     // RECEPTNEV (the table keeps its first 40 characters, the list prints it whole)
    QString category; // KATNEV; KATKOD is its first five characters
    double count = 0; // GYAKORISAG: menu lines, not days
    QString grid;     // H01
};

struct Month {
    std::vector<Row> rows; // in order of first use
    QStringList unknown;   // recipe codes without a recipe head
};

// The menu lines whose day key begins with the first eight characters of
// the date text ("2019.06."): one row per recipe (whole code).
Month collect(db::Connection& conn, const QString& dateText);
// Replaces the rows of gyakorisag in one INSERT under its lock; throws db::DbError.
void write(db::Connection& conn, const Month& month);

} // namespace frequency

class Tgyakorisaglista : public ListFrame {
  public:
    explicit Tgyakorisaglista(const QString& dateText);
    ~Tgyakorisaglista() override;
    // The month of the last run.
    const frequency::Month& month() const { return m_month; }

  protected:
    bool beforePrint() override;

  private:
    QString m_dateText;
    frequency::Month m_month;
    QHash<QString, QString> m_names; // whole dish names by recipe code
    std::unique_ptr<db::Query> m_rows;
};
