#pragma once
// Nutrient intake lists from the issue documents: one portion of each issued
// dish (the document's totals ÷ its portions), or the issued articles of a
// day, by work number.
#include "lists/nutrition/intake_list.h"

#include <QDate>

namespace nutrition {

struct IssueChoice {
    QDate from, to; // one day: from == to
    QString fromText, toText;
    QString dayCountText; // the range's day count (title of the range list)
    QString workNumber;   // "" = every work number
    bool divide = true;   // ÷ ADAGSZAM (the range list's box)
    bool totalsOnly = false;
};

enum class IssueMember { Day, Range, Lines };

IntakeDecl issueDecl(IssueMember m, const IssueChoice& c);
IntakeSource issueSource(IssueMember m, const IssueChoice& c);

class IssueIntakeList : public IntakeList {
  public:
    IssueIntakeList(IssueMember m, const IssueChoice& c) : IntakeList(issueDecl(m, c), issueSource(m, c)) {}
};

class Tnapienergialistafeladas : public IssueIntakeList {
  public:
    explicit Tnapienergialistafeladas(const IssueChoice& c) : IssueIntakeList(IssueMember::Day, c) {}
};
class Tnapienergialistafeladas10 : public IssueIntakeList {
  public:
    explicit Tnapienergialistafeladas10(const IssueChoice& c) : IssueIntakeList(IssueMember::Range, c) {}
};
class Tnapienergialista : public IssueIntakeList {
  public:
    explicit Tnapienergialista(const IssueChoice& c) : IssueIntakeList(IssueMember::Lines, c) {}
};

} // namespace nutrition
