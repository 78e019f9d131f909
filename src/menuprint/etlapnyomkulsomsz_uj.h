#pragma once
// The new-style weekly menu prints: one block per meal, one column per day,
// each dish with its energy and allergens, and the block's nutrient sums per
// day under it (A4 landscape). The nine layouts differ only in their days,
// their blocks and the dish font, and are declared as data below; one
// report class prints them all. The print gathers everything when it is
// made, and is previewed once and freed.
#include "menuprint/week_blocks.h"
#include "platform/db/memtable.h"
#include "platform/report/report.h"

#include <QString>

#include <vector>

class QWidget;

namespace menuprint {

struct NewStyleMember {
    enum class End {
        WeekEnd,   // the window and the period end with `hetdatumig`
        FourDaysOn // … with `hetdatumtol` + 4 days
    };
    QString form;    // the layout's form name ("Tetlapnyomkulsomsz_uj5")
    QString handler; // the main-window handler that prints it
    int days = 7;    // columns printed, from Monday
    End end = End::WeekEnd;
    std::vector<int> blocks; // meal codes, in print order
    report::TextStyle dishFont;
};

// The nine layouts, in menu order.
const std::vector<NewStyleMember>& newStyleMembers();
// A layout by its form name; null when there is none.
const NewStyleMember* newStyleMember(const QString& form);

// The week a print is for, as the week picker gave it: the first and last
// day texts (`hetdatumtol`, `hetdatumig`) and its work-number box.
struct WeekChoice {
    QString hetdatumtol, hetdatumig, workNumberBox;
};

} // namespace menuprint

class Tetlapnyomkulsomsz_uj {
  public:
    // Gathers the week's lines and builds the block table (the wait box is
    // shown meanwhile); unknown meals, recipes and allergen codes are named
    // in one warning. Throws db::DbError when the menu cannot be read.
    Tetlapnyomkulsomsz_uj(const menuprint::NewStyleMember& member, const menuprint::WeekChoice& week);
    Tetlapnyomkulsomsz_uj(const Tetlapnyomkulsomsz_uj&) = delete;
    Tetlapnyomkulsomsz_uj& operator=(const Tetlapnyomkulsomsz_uj&) = delete;

    report::Report szamlanyomtatas;
    db::MemTable Table1; // the block rows

    const menuprint::NewStyleMember& member() const { return m_member; }
    const menuprint::GatherWarnings& warnings() const { return m_warnings; }
    // The last printed day's text, and the work number's name in the title.
    QString lastDayText() const { return m_lastDay; }
    QString workNumberName() const { return m_workNumberName; }

    bool preview(QWidget* parent = nullptr);
    bool print();

  private:
    void gather();
    void build();
    double dayLeft(int column) const;
    double dayWidth() const;

    const menuprint::NewStyleMember& m_member;
    menuprint::WeekChoice m_week;
    QDate m_from;
    QString m_lastDay;
    QString m_workNumberName;
    menuprint::GatherWarnings m_warnings;
};
