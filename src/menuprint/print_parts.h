#pragma once
// Small pieces the weekly menu prints share when they declare their reports.
#include "platform/report/report.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <utility>

namespace menuprint {

// A text style of the prints ("Times New Roman", 18 pt, bold).
inline report::TextStyle textStyle(const char* family, double size, bool bold = false, bool italic = false) {
    report::TextStyle s;
    s.family = QString::fromLatin1(family);
    s.pointSize = size;
    s.bold = bold;
    s.italic = italic;
    return s;
}

// A label whose text is taken when it prints.
inline void bindText(report::Element& e, std::function<QString()> text) {
    e.onPrint = [text = std::move(text)](report::PrintEvent& ev) { ev.text = text(); };
}

// Layouts drawn in 1/96 inch: a box of them in millimetres.
inline constexpr double kDrawingUnit = 25.4 / 96;
inline QRectF units(double x, double y, double w, double h) {
    return {x * kDrawingUnit, y * kDrawingUnit, w * kDrawingUnit, h * kDrawingUnit};
}

} // namespace menuprint
