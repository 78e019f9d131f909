#pragma once
// Nutrient intake lists from the planned menu lines: one portion of each
// dish per line, grouped by work number (and meal), totalled against the
// work number's limits.
#include "lists/nutrition/intake_list.h"

#include <QDate>

namespace nutrition {

struct MenuChoice {
    QDate first;        // the day, or the first day of a range
    int days = 0;       // range: lines of first … first + days
    int labelDays = 1;  // range: the day count of the day label
    QString dayText;    // the dialog's date text (one-day label)
    QString workNumber; // "" = every work number; else its first three characters
    bool totalsOnly = false;
};

enum class MenuMember { OneDay, Range10, Range30, MealTypes, MealTypes10, MenuSheet };

IntakeDecl menuDecl(MenuMember m, const MenuChoice& c);
IntakeSource menuSource(MenuMember m, const MenuChoice& c);

class MenuIntakeList : public IntakeList {
  public:
    MenuIntakeList(MenuMember m, const MenuChoice& c);
};

// The members, by their form names.
class Tnapienergialistarecept : public MenuIntakeList {
  public:
    explicit Tnapienergialistarecept(const MenuChoice& c) : MenuIntakeList(MenuMember::OneDay, c) {}
};
class Tnapienergialistarecept10 : public MenuIntakeList {
  public:
    explicit Tnapienergialistarecept10(const MenuChoice& c) : MenuIntakeList(MenuMember::Range10, c) {}
};
class Tnapienergialistarecept30 : public MenuIntakeList {
  public:
    explicit Tnapienergialistarecept30(const MenuChoice& c) : MenuIntakeList(MenuMember::Range30, c) {}
};
class Tnapienergialistarecept_etktip : public MenuIntakeList {
  public:
    explicit Tnapienergialistarecept_etktip(const MenuChoice& c) : MenuIntakeList(MenuMember::MealTypes, c) {}
};
class Tnapienergialistarecept10_etktip : public MenuIntakeList {
  public:
    explicit Tnapienergialistarecept10_etktip(const MenuChoice& c)
        : MenuIntakeList(MenuMember::MealTypes10, c) {}
};
class Tnapietlaprecept : public MenuIntakeList {
  public:
    explicit Tnapietlaprecept(const MenuChoice& c) : MenuIntakeList(MenuMember::MenuSheet, c) {}
};

} // namespace nutrition
