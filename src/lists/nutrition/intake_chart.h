#pragma once
// The intake charts' data: the planned menu lines of a range with their
// derived values, and per category and work number the value of each day
// slot, the running total, the average over the days of the range and the
// chart drawn from them (daily values, upper and lower limit, average).
#include "lists/nutrition/nutrients.h"
#include "platform/chart/linechart.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace nutrition {

// A row of the category grid.
struct Category {
    QString name;  // column 0
    QString unit;  // column 1
    QString upper; // limit field of munkaszamok
    QString lower;
    QString title;       // chart title of the 10-day chart ("10 napi ...")
    QString title30;     // of the 30-day chart
    QString axisTitle;   // left axis
    QString averageUnit; // after the average
};
// Rows 1 to 8 (index 0 is the grid's caption row).
const std::vector<Category>& categories();

struct ChartLine {
    int row = 0; // in the lines
    int day = 0; // days from the first day
    QString munkaszam;
    bool valued = false; // the values below are read
    double energiaKcal = 0, cso = 0, cukor = 0, t1 = 0;
    double szenergia = 0, feherjeenergia = 0, zsirenergia = 0, szenhidratenergia = 0, cukorenergia = 0;
};

struct DayValues {
    std::vector<double> values; // one per slot (span + 1)
    std::vector<bool> served;   // the slot's day has lines of the work number
    int servedDays = 0;
    double total = 0;
    double average = 0;  // over the served days: a day without a menu is no day of intake
    QString averageText; // rounded half to even, with the unit
    int unslotted = 0;   // taken lines whose day has no slot
};

class IntakeChart {
  public:
    // span: 10 or 30 (slots 0 … span); lines of first … first + days.
    IntakeChart(int span, const QDate& first, int days);
    ~IntakeChart();

    int span() const { return m_span; }
    QDate first() const { return m_first; }
    // The selected menu lines with their derived values (the chart variant).
    db::Query& lines() { return *m_lines; }
    // The lines' fields in the grid's order, the calculated ones last.
    QStringList gridFields() const;
    // Reads the range's lines; their nutrients are read for the work numbers
    // a chart is computed for.
    void load();
    bool isEmpty() const { return m_data.empty(); }
    // The work numbers of the lines, in their order (by code).
    QStringList workNumbers() const;

    // Values of a category (1 to 8) for the work numbers that share the
    // first three characters of `workNumber`.
    DayValues compute(int category, const QString& workNumber) const;
    // The chart of a category: title and axes, the limits, and the value of
    // every day of the range as a marked point (0 on a day without lines).
    chart::LineChart draw(int category, const DayValues& v, double upper, double lower) const;
    // The number of days the range covers, at most the slots.
    int rangeDays() const;

  private:
    int m_span;
    QDate m_first;
    int m_days;
    void value(ChartLine& l) const; // reads a line's nutrients once

    std::unique_ptr<db::Query> m_lines;
    mutable std::vector<ChartLine> m_data;
    struct NutrientFields {
        int energia = -1, feherje = -1, zsir = -1, szenhidrat = -1, cukor = -1, so = -1, t1 = -1, t2 = -1;
    } m_fields; // in the lines
};

} // namespace nutrition
