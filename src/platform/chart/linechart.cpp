/*
 * Draws a LineChart description with Qt Charts. Each setChart call keeps a copy of the data,
 * builds a whole new QChart with axes and series from it and swaps it into the view, so nothing of
 * the previous drawing is carried over. shownMax supplies the upper end of both axes.
 */
#include "platform/chart/linechart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace chart {

double LineChart::shownMax(const Axis& axis, bool vertical) const {
    if (axis.fixedMax) return axis.max;
    // Starting from the minimum covers an empty chart and points below the axis: both give min +
    // 1, so the axis has a length. With min 0 and a highest point of 100 the axis ends at 105.
    double top = axis.min;
    for (const Series& s : series)
        for (const QPointF& p : s.points)
            top = std::max(top, vertical ? p.y() : p.x());
    if (top <= axis.min) return axis.min + 1;
    return top + (top - axis.min) * 0.05;
}

LineChartView::LineChartView(QWidget* parent) : QWidget(parent), m_view(new QChartView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);
    // An empty chart from the start keeps chart() and qchart() in step before the first real call.
    setChart(LineChart{});
}

LineChartView::~LineChartView() = default;

QChart* LineChartView::qchart() const {
    return m_view->chart();
}

void LineChartView::setChart(const LineChart& c) {
    m_chart = c;
    auto* qc = new QChart;
    qc->setTitle(c.title);
    qc->legend()->setVisible(c.legend);
    auto* x = new QValueAxis;
    x->setTitleText(c.bottom.title);
    x->setRange(c.bottom.min, c.shownMax(c.bottom, false));
    x->setLabelFormat(QStringLiteral("%d"));
    // Whole-number ticks on a fixed bottom axis: every day up to 10, else every fifth.
    const double range = c.bottom.max - c.bottom.min;
    if (c.bottom.fixedMax && range >= 1 && range == std::floor(range)) {
        const int span = int(range);
        // A bottom axis from 1 to 31 has span 30 and step 5, so 7 ticks at 1, 6, 11 … 31; one from
        // 0 to 10 has 11 ticks.
        const int step = span <= 10 || span % 5 != 0 ? 1 : 5;
        x->setTickCount(std::min(span / step + 1, 31));
    }
    auto* y = new QValueAxis;
    y->setTitleText(c.left.title);
    y->setRange(c.left.min, c.shownMax(c.left, true));
    qc->addAxis(x, Qt::AlignBottom);
    qc->addAxis(y, Qt::AlignLeft);
    // Later series are painted over earlier ones, hence two passes; within each group the given
    // order stays.
    std::vector<const Series*> order;
    for (const Series& s : c.series)
        if (!s.onTop) order.push_back(&s);
    for (const Series& s : c.series)
        if (s.onTop) order.push_back(&s);
    for (const Series* sp : order) {
        const Series& s = *sp;
        auto* line = new QLineSeries;
        line->setName(s.name);
        line->setColor(s.color);
        for (const QPointF& p : s.points)
            line->append(p);
        // A series has to belong to the chart before axes can be attached to it.
        qc->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        if (s.marker == Marker::Square) {
            auto* marks = new QScatterSeries;
            marks->setName(s.name);
            marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            marks->setMarkerSize(s.onTop ? 10 : 7);
            marks->setColor(s.color);
            marks->setBorderColor(s.color);
            for (const QPointF& p : s.points)
                marks->append(p);
            qc->addSeries(marks);
            marks->attachAxis(x);
            marks->attachAxis(y);
        }
    }
    // Fetched before the swap, as chart() returns the new one afterwards.
    QChart* old = m_view->chart();
    m_view->setChart(qc);
    // The view owns a chart it was given; the one it had before is ours to free.
    delete old;
}

} // namespace chart

#include "moc_linechart.cpp"
