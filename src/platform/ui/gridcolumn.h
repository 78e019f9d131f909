#pragma once
// One column of a data grid, declared by the form.
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

namespace ui {

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString fieldName, QString caption = {}, int pixels = -1, bool readOnlyColumn = false)
        : field(std::move(fieldName)), title(std::move(caption)), width(pixels), readOnly(readOnlyColumn) {}

    QString field;
    QString title;  // empty: the field's display label, else its name
    int width = -1; // pixels; 0 hides the column; -1 takes the field's display width
    bool readOnly = false;
    QStringList pickList;         // offered by the in-place editor (free text stays possible)
    Qt::Alignment alignment = {}; // none: numbers right, the rest left
    // Display mask: the text shown for a value; empty = the field's display text.
    std::function<QString(const QVariant&)> format;
    // The same mask as text (report::formatValue), for what sums, copies or
    // exports the column; empty = the field's display format.
    QString displayFormat;
};

} // namespace ui
