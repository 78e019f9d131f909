#pragma once
// Material-group use by age group: grams per portion (or their money value)
// of every material group, one column per age group of the eaters, from the
// planned menus or from the issue documents of a day or a period. The
// figures are summed in memory and left in the accumulator columns of
// anyagcsoportok (one write per group row), which the list prints.
#include "common/listframe.h"
#include "lists/norms/material_rules.h"

#include <QDate>

#include <array>
#include <memory>

namespace db {
class Query;
}

namespace norms {

enum class Source { Menus, Issues };
enum class Figure { Grams, Value };

struct AgeGroupRun {
    Source source = Source::Menus;
    Figure figure = Figure::Grams;
    QDate from, to;         // both included
    bool perPortion = true; // issues: divide by the head's portions
    int feedingDays = 0;    // issue values: the divisor is portions x this (0 = portions only)
};

struct AgeGroupResult {
    std::vector<std::array<double, kAgeColumns>> sums; // per row of MaterialGroups::rows()
    bool stopped = false;                              // a work number without an age token
    QString stopMessage;
    QStringList skipped; // value lines whose article has no grams per stock unit
};

// The message that stops a menu-based list at a work number without a token.
QString unparseableMessage(const QString& workNumberName);
// The heading of the skipped value lines' message.
extern const QString kSkippedValueLines;

AgeGroupResult collectAgeGroups(db::Connection& conn, const AgeGroupRun& run, const MaterialGroups& groups);
// Resets every accumulator of anyagcsoportok and writes the sums, once per
// group row, under a write lock. Throws db::DbError when a write fails.
void writeAccumulators(db::Connection& conn, const MaterialGroups& groups, const AgeGroupResult& result);

} // namespace norms

// The report forms of the family; each collects, writes the accumulators and
// prints anyagcsoportok in KOD order.
class AgeGroupList : public ListFrame {
  public:
    struct Params {
        QDate from, to;
        QString dayText;         // the day or period as printed
        QString feedingDaysText; // the dialog's feeding days, as typed (title prefix)
        bool perPortion = true;
        int feedingDays = 0;
    };
    struct Member {
        const char* form;
        norms::Source source;
        norms::Figure figure;
        bool collectOnPrint; // recomputed on every run of the report
        const char* title;
        bool titlePrefix;     // the feeding-days text before the title
        const char* subtitle; // a second title line, or nullptr
    };
    AgeGroupList(const Member& member, const Params& params);
    ~AgeGroupList() override;
    const norms::AgeGroupResult& result() const { return m_result; }

  protected:
    bool beforePrint() override;

  private:
    void collect();
    void layout();
    Member m_member;
    Params m_params;
    norms::AgeGroupResult m_result;
    std::unique_ptr<db::Query> m_groups;
};

namespace agegroup_members {
inline constexpr AgeGroupList::Member day{"Tnapianyagcsoportlista",
                                          norms::Source::Menus,
                                          norms::Figure::Grams,
                                          true,
                                          "Napi élelmiszer felhasználás",
                                          false,
                                          nullptr};
inline constexpr AgeGroupList::Member period{"Tnapianyagcsoportlista10",
                                             norms::Source::Menus,
                                             norms::Figure::Grams,
                                             false,
                                             "Napi élelmiszer felhasználás",
                                             true,
                                             nullptr};
inline constexpr AgeGroupList::Member periodValue{"Tnapianyagcsoportlista10_ertekre",
                                                  norms::Source::Menus,
                                                  norms::Figure::Value,
                                                  false,
                                                  "Napi élelmiszer felhasználás értéke",
                                                  true,
                                                  nullptr};
inline constexpr AgeGroupList::Member issueDay{"Tnapianyagcsoportlistafelh",
                                               norms::Source::Issues,
                                               norms::Figure::Grams,
                                               false,
                                               "Napi élelmiszer felhasználás",
                                               false,
                                               "kiadások alapján"};
inline constexpr AgeGroupList::Member issuePeriod{"Tnapianyagcsoportlistafelh10",
                                                  norms::Source::Issues,
                                                  norms::Figure::Grams,
                                                  false,
                                                  "Több nap összesített  napi élelmiszer felhasználása",
                                                  false,
                                                  nullptr};
inline constexpr AgeGroupList::Member issuePeriodValue{"Tnapianyagcsoportlistafelh10_ertekre",
                                                       norms::Source::Issues,
                                                       norms::Figure::Value,
                                                       false,
                                                       "Több nap összesített  napi élelmiszer felhasználás",
                                                       false,
                                                       nullptr};
} // namespace agegroup_members
