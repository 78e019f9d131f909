#pragma once
// The weekly carbohydrate and calorie print (A4 landscape): for one work
// number and eight days, each day's dishes of the five main meals with
// their carbohydrate (CH) and calories (Cal), the meal totals and the day
// totals. Making the print rebuilds the work table `etlap_plus`; the report
// runs over that table. Every print is a new instance.
#include "common/listframe.h"
#include "menuprint/etlapnyomkulsomsz.h"
#include "menuprint/weekly_ch_cal.h"
#include "platform/db/table.h"

#include <memory>

class Tetlapnyom_plus : public ListFrame {
  public:
    // Gathers the eight days of the work number (its whole code), writes
    // `etlap_plus` and opens it. Throws db::DbError with a Hungarian
    // message when the menu cannot be read or the table not written.
    explicit Tetlapnyom_plus(const menuprint::DayChoice& choice);
    ~Tetlapnyom_plus() override;

    db::Table* Table1; // `etlap_plus` in day order, with ch_ossz and cal_ossz

    const std::vector<menuprint::PlusDay>& days() const { return m_days; }
    // Why the print has nothing to show (no work number, an unknown one, no
    // menu in its eight days); "" when it has days.
    QString nothingToPrint() const;
    const menuprint::GatherWarnings& warnings() const { return m_warnings; }

  private:
    void build();
    // The dish of a meal's slot (0-based) on the table's current day; null for an empty slot.
    const menuprint::PlusDish* dishOfRow(int meal, int slot) const;

    std::unique_ptr<db::Table> m_table;
    menuprint::DayChoice m_choice;
    QString m_workNumber;
    QString m_workNumberName;
    bool m_knownWorkNumber = false;
    QDate m_from;
    std::vector<menuprint::PlusDay> m_days;
    menuprint::GatherWarnings m_warnings;
};
