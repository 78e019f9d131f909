#pragma once
// Month calendar in the program's fixed Hungarian look: Hungarian month and
// day names, weeks starting on Monday, no week numbers.
#include <QCalendarWidget>

namespace ui {

class MonthCalendar : public QCalendarWidget {
    Q_OBJECT
  public:
    explicit MonthCalendar(QWidget* parent = nullptr);
};

} // namespace ui
