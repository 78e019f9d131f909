#pragma once
// Prints of the delivery tickets: the food accompanying tickets of one meal
// of a day (A4, three per page, or compact and continuous), the day's
// orders of the recipients, and the stored tickets of a period summed by
// place or by eater.
#include "lists/deliveries/delivery_docs.h"
#include "common/listframe.h"
#include "platform/db/memtable.h"
#include "platform/report/report.h"

#include <QDate>

#include <array>

class QWidget;

namespace deliveries::tickets {

// Stored ticket heads of the day and meal with portions, in key order.
std::vector<Row> printedHeads(db::Connection& conn, const QDate& day, QChar meal);

class TicketPrint {
  public:
    enum class Layout { A4, Compact };
    TicketPrint(db::Connection& conn, const QDate& day, QChar meal, Layout layout);
    ~TicketPrint();
    TicketPrint(const TicketPrint&) = delete;
    TicketPrint& operator=(const TicketPrint&) = delete;

    report::Report& report() { return m_report; }
    int tickets() const { return int(m_headRows.size()); }
    bool preview(QWidget* parent = nullptr);

  private:
    void buildA4();
    void buildCompact();
    void addLineBand(bool a4);
    void datesAndMeal(report::Band& d, const report::TextStyle& bold, double datesY, double mealY);
    void fillLines();
    QChar m_meal;
    std::vector<Row> m_headRows;
    std::vector<std::vector<Row>> m_lineRows;
    db::MemTable m_heads, m_lines;
    report::Report m_report;
    int m_onPage = 0; // tickets on the current page (A4)
};

// One line of a summary.
struct SummaryRow {
    QString kod, nev, etkezokod, etkezonev;
    std::array<qint64, 5> portions{}; // R, T, E, U, V
};

enum class PeriodKey { Place, Eater };
// Stored ticket heads with `from` <= `datum` <= `to`, summed per place code
// or eater code (whole code); each head adds only the portions of its own
// meal. Ordered by eater code.
std::vector<SummaryRow> periodRows(db::Connection& conn, const QDate& from, const QDate& to, PeriodKey key);

class SummaryPrint : public ListFrame {
  public:
    // The day's orders: the recipient rows as the form holds them.
    SummaryPrint(const std::vector<SummaryRow>& rows, const QString& dayText);
    // Stored tickets of a period.
    SummaryPrint(db::Connection& conn, const QDate& from, const QDate& to, PeriodKey key);

    const std::array<qint64, 5>& totals() const { return m_totals; }
    int rowCount() const { return int(m_rows.size()); }

  private:
    void build(bool daily, bool eaterFirst);
    std::vector<SummaryRow> m_rows;
    std::array<qint64, 5> m_totals{};
    db::MemTable m_data;
};

} // namespace deliveries::tickets
