#pragma once
// A line chart as data (title, axes, series of points with their colour and
// marker) that tests read without drawing, and the widget that draws it.
#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

class QChart;
class QChartView;

namespace chart {

enum class Marker { None, Square };

struct Series {
    QString name;
    QColor color;
    Marker marker = Marker::Square;
    std::vector<QPointF> points;
    // Drawn over the series without it, with larger markers: data points
    // stay visible where a reference line runs through them.
    bool onTop = false;
};

struct Axis {
    QString title;
    double min = 0;
    double max = 0;
    bool fixedMax = false; // else the highest point (at least min + 1)
};

struct LineChart {
    QString title;
    bool legend = false;
    Axis bottom{QString(), 0, 10, true};
    Axis left;
    std::vector<Series> series;

    // The upper end of an axis as drawn: the fixed maximum, or the highest
    // point of the series with a little room above it.
    double shownMax(const Axis& axis, bool vertical) const;
};

// Draws a LineChart; setChart replaces what is shown.
class LineChartView : public QWidget {
    Q_OBJECT
  public:
    explicit LineChartView(QWidget* parent = nullptr);
    ~LineChartView() override;

    void setChart(const LineChart& chart);
    const LineChart& chart() const { return m_chart; }
    // The drawn chart (its series and axes), for checks.
    QChart* qchart() const;

  private:
    LineChart m_chart;
    QChartView* m_view;
};

} // namespace chart
