/*
 * Builds grid columns from C strings, either plain or with a number mask, captions being read as
 * UTF-8 so that accented letters survive.
 */
#include "common/grid_columns.h"

#include "platform/report/formatter.h"

namespace gridcolumns {

ui::GridColumn maskedColumn(const char* field, const char* caption, const char* mask, int width,
                            bool readOnly) {
    ui::GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), width, readOnly);
    const QString m = QString::fromUtf8(mask);
    c.format = [m](const QVariant& v) {
        return v.isNull() ? QString() : report::formatFloat(m, v.toDouble());
    };
    c.displayFormat = m;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

ui::GridColumn plainColumn(const char* field, const char* caption, int width, bool readOnly) {
    return ui::GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width, readOnly);
}

} // namespace gridcolumns
