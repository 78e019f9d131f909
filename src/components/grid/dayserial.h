#pragma once
// Dates and date-times as day serials counted from hu::zeroDate(), the time
// of day as the fraction.
#include "platform/base/huformat.h"

#include <QDateTime>
#include <QVariant>

inline double DaySerial(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return double(hu::zeroDate().daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    return double(hu::zeroDate().daysTo(v.toDate()));
}
