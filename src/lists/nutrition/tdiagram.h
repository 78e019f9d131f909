#pragma once
// The intake charts of 10 and 30 days: the work numbers with their lower and
// upper limits, the category grid, the chart of the chosen category for the
// current work number, the first day and the average over it, and the
// selected menu lines.
#include "lists/nutrition/intake_chart.h"
#include "platform/chart/linechart.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class TdiagramForm : public ui::Form {
    Q_OBJECT
  public:
    QLabel* Label1; // "Munkaszámok és tápanyag és energia minimumok"
    ui::DBGrid* DBGrid1;
    QLabel* Label2; // "Munkaszámok és tápanyag és energia maximumok"
    ui::DBGrid* DBGrid3;
    QLabel* Label3; // "Kategória kiválasztása"
    QTableWidget* StringGrid1;
    chart::LineChartView* Chart1;
    QLineEdit* kezdo_datum;
    QLineEdit* Ed_atlag;
    QLabel* Lb_megjegyzes; // the lines left out (their day has no slot)
    ui::DBGrid* DBGrid2;
    QLabel* Panel2;
    QPushButton* BitBtn7; // "OK"

    std::unique_ptr<db::Table> Table2; // munkaszamok

    nutrition::IntakeChart& data() { return m_chart; }
    // A click on a category row: limits, chart title and axis, then szamoldki.
    // Another work number chosen in a grid draws the same category for it.
    void StringGrid1Click(int row);
    // Daily values and average of a category for the current work number.
    void szamoldki(int oszlopazonosito);
    // Lines that had no day slot in the last computation.
    int unslotted() const { return m_unslotted; }

  protected:
    TdiagramForm(int span, const QDate& first, int days, QWidget* parent);
    void formCreate() override;

  private:
    int m_span;
    int m_category = 0; // the chosen row of the category grid
    nutrition::IntakeChart m_chart;
    double m_upper = 0, m_lower = 0;
    int m_unslotted = 0;
};

class Tdiagram10 : public TdiagramForm {
    Q_OBJECT
  public:
    Tdiagram10(const QDate& first, int days, QWidget* parent = nullptr)
        : TdiagramForm(10, first, days, parent) {}
};

class Tdiagram30 : public TdiagramForm {
    Q_OBJECT
  public:
    Tdiagram30(const QDate& first, int days, QWidget* parent = nullptr)
        : TdiagramForm(30, first, days, parent) {}
};
