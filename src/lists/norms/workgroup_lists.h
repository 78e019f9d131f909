#pragma once
// Material-group use per work number: the grams per portion of the groups
// "01" to "30" in the A menu (meals 1 to 5) or the B menu (lunch B) of every
// work number served on a day or in a period; the period list sets them
// against the statutory recommendation of the work number (groups "01" to
// "22") with the deviation in per cent.
#include "common/listframe.h"
#include "platform/db/connection.h"
#include "platform/db/memtable.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <vector>

namespace norms {

inline constexpr int kGroupColumns = 30;      // N01 ... N30
inline constexpr int kRecommendedGroups = 22; // AG01 ... AG22

enum class Menu { A, B };

// Whether a menu line of that meal text belongs to the menu: its first
// character "1" to "5" (A) or "6" (B).
bool inMenu(Menu menu, const QString& etknapszak);
// The column (1 to 30) of a material-group code: a one-digit code gets a
// leading "0"; anything that is not "01" to "30" as two digits gives 0.
int groupColumn(const QString& fokszam);
// figure / recommendation x 100 - 100; 0 without a recommendation.
double deviation(double figure, double recommendation);

struct WorkRow {
    QString kod, nev;
    std::array<double, kGroupColumns> n{};
    int days = 0;                                // days with menu lines of the work number
    bool recommended = false;                    // a recommendation row was found
    std::array<double, kRecommendedGroups> ag{}; // AG01 ... AG22 of that row
    std::array<double, kGroupColumns> e{};       // deviations (01 ... 22)
};

struct WorkGroupRun {
    QDate from, to; // both included
    Menu menu = Menu::A;
};

// One row per work number, in code order.
std::vector<WorkRow> collectWorkGroups(db::Connection& conn, const WorkGroupRun& run);
// The recommendation is a day's quantity for one eater: the period's grams
// per portion become the average of the days the work number was served.
void perServedDay(std::vector<WorkRow>& rows);
// Each row's recommendation row (by whole work-number code, the first in
// MUNKASZAM order) and its deviations; the codes without one are returned.
QStringList applyRecommendations(db::Connection& conn, std::vector<WorkRow>& rows);
// The message naming the work numbers without a recommendation row.
QString missingRecommendationMessage(const QStringList& codes);

} // namespace norms

// "2.7.4" (one day) and "2.7.5" (a period, against the recommendation).
class WorkGroupList : public ListFrame {
  public:
    // period: the days after the start (the end is start + days).
    WorkGroupList(bool period, const QDate& from, int days, const QString& dayText);
    ~WorkGroupList() override;
    db::MemTable& mszwork() { return m_mszwork; }

  protected:
    bool beforePrint() override;

  private:
    void layout();
    bool m_period;
    QDate m_from, m_to;
    db::MemTable m_mszwork;
    QHash<QString, QString> m_groupNames; // by the two-digit code
};

class Tnapianyagcsoportlista_uj : public WorkGroupList {
  public:
    Tnapianyagcsoportlista_uj(const QDate& day, const QString& dayText)
        : WorkGroupList(false, day, 0, dayText) {}
};

class Tnapianyagcsoportlista_uj10 : public WorkGroupList {
  public:
    Tnapianyagcsoportlista_uj10(const QDate& from, int days, const QString& dayText)
        : WorkGroupList(true, from, days, dayText) {}
};
