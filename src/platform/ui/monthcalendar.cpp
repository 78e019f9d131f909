/*
 * Fixes locale, week start, headers and grid in the constructor, so the calendar does not follow
 * the system's regional settings.
 */
#include "platform/ui/monthcalendar.h"

namespace ui {

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(true);
}

} // namespace ui

#include "moc_monthcalendar.cpp"
