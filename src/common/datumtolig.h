#pragma once
// The range dialog: a starting and a closing date, chosen by year, month,
// quarter, calendar week or week of the year, and optionally a work number.
#include "common/dialogdates.h"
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

    // Closing without OK ("Mégse", Esc, the close box) puts back the range
    // the dialog showed when it opened, or the open month when that was no
    // range: the next list that uses the dialog starts from real dates.
    void done(int result) override;

  protected:
    void formCreate() override;
    void formShow() override;
    QString currentYear() const override;

  private:
    dialogdates::Range m_shown;
};

inline const registry::FormRef<Tdatumtolig> datumtolig{"datumtolig"};
