#pragma once
// The range dialog: a starting and a closing date, chosen by year, month,
// quarter, calendar week or week of the year, and optionally a work number.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tdatumtolig : public RangeDialog {
    Q_OBJECT
  public:
    explicit Tdatumtolig(QWidget* parent = nullptr);
    ~Tdatumtolig() override;

    QPushButton* Button1; // "Hetek ->"
    QPushButton* Button3; // "Munkaszám ->"
    QPushButton* BitBtn3; // "Mégse"

    // The calendar's day and the week that follows it.
    void MonthCalendar1Pick();
    void Button1Click();
    void Button3Click();
    void mkorcsoportClick();
    void BitBtn3Click();

  protected:
    void formCreate() override;
    QString currentYear() const override;
};

inline const registry::FormRef<Tdatumtolig> datumtolig{"datumtolig"};
