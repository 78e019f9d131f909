// The line chart widget draws its model: title, no legend, fixed bottom
// axis, left axis from 0, square markers in the series' colours.
#include "platform/chart/linechart.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

TEST(LineChart, DrawsItsModel) {
    chart::LineChart c;
    c.title = "Cím";
    c.bottom = chart::Axis{"Napok száma ", 0, 30, true};
    c.left = chart::Axis{"( g )", 0, 0, false};
    c.series = {{"a", QColor(0, 255, 0), chart::Marker::Square, {{0, 1}, {1, 40}}},
                {"b", QColor(255, 0, 0), chart::Marker::None, {{0, 5}, {1, 5}}}};
    chart::LineChartView view;
    view.setChart(c);
    QChart* q = view.qchart();
    EXPECT_EQ(q->title(), "Cím");
    EXPECT_FALSE(q->legend()->isVisible());
    auto* x = qobject_cast<QValueAxis*>(q->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(q->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->titleText(), "Napok száma ");
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 30);
    EXPECT_EQ(x->tickCount(), 7); // every fifth day
    EXPECT_EQ(y->min(), 0);
    EXPECT_GE(y->max(), 40);
    // A line per series and square markers for the first.
    ASSERT_EQ(q->series().size(), 3);
    auto* marks = qobject_cast<QScatterSeries*>(q->series().at(1));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->markerShape(), QScatterSeries::MarkerShapeRectangle);
    EXPECT_EQ(marks->color(), QColor(0, 255, 0));
    EXPECT_EQ(qobject_cast<QLineSeries*>(q->series().at(2))->color(), QColor(255, 0, 0));

    // A new model replaces the old one; an empty chart keeps a usable left axis.
    view.setChart(chart::LineChart{});
    EXPECT_TRUE(view.qchart()->series().isEmpty());
    EXPECT_EQ(view.chart().shownMax(view.chart().left, true), 1);
}

// Data points over reference lines: the series marked onTop is drawn after
// the others with larger markers, and a single point still has its marker.
TEST(LineChart, DataOnTopAndALonePointIsMarked) {
    chart::LineChart c;
    c.series = {{"days", QColor(0, 255, 0), chart::Marker::Square, {{3, 40}}, true},
                {"average", QColor(0, 128, 0), chart::Marker::Square, {{0, 40}, {10, 40}}}};
    chart::LineChartView view;
    view.setChart(c);
    const QList<QAbstractSeries*> drawn = view.qchart()->series();
    ASSERT_EQ(drawn.size(), 4);
    EXPECT_EQ(drawn.at(0)->name(), "average");
    auto* marks = qobject_cast<QScatterSeries*>(drawn.at(3));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->name(), "days");
    EXPECT_EQ(marks->count(), 1);
    EXPECT_EQ(marks->at(0), QPointF(3, 40));
    EXPECT_GT(marks->markerSize(), qobject_cast<QScatterSeries*>(drawn.at(1))->markerSize());
}
