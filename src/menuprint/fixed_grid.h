#pragma once
// The fixed-grid weekly menu prints: one column per weekday, a fixed set of
// meal rows, and in each cell the dish names of one meal on one day, each
// optionally with its energy per portion. The four layouts differ in their
// days, rows, energy text, cell font, footer and geometry, and are declared
// as data below; the cells are collected here, without a window.
#include "menuprint/week_lines.h"
#include "platform/report/pagemodel.h"

#include <QString>

#include <array>
#include <vector>

namespace menuprint {

// The grid has cells for meals 1–6 only (no Utóvacsora, no Ebéd C).
inline constexpr int kFixedMeals = 6;
inline constexpr int kFixedDays = 7;

struct FixedRow {
    QString caption; // "Ebéd A menü"
    int meal = 0;
    QString memo; // suffix of the row's cell names: "1", "2", "3a", "3b", "4", "5"
    bool leftAligned = false;
};

struct FixedGridMember {
    enum class Footer {
        FooterLine, // the report footer line (`lablecszoveg`)
        ProgramLine // the program's fixed line
    };
    enum class Geometry {
        Even,   // columns and rows spread evenly over the grid
        FiveDay // the five-day layout's own positions
    };
    enum class DetailDate { FirstLine, LastLine }; // the date under the grid

    QString form;    // "Tetlapnyomkulsomsz_teu"
    QString caption; // the form's caption
    QString handler; // the main-window handler that prints it ("" = opened by the menu editor)
    int days = 7;    // day columns printed, from Monday
    int window = 6;  // lines are gathered from the first day to this many days after it
    int period = 6;  // the period under the title ends this many days after the first
    std::vector<FixedRow> rows;
    QString energyOpen, energyFormat, energyClose; // ". [", "%4.0N", "Kj] "
    report::TextStyle cellFont;
    Footer footer = Footer::FooterLine;
    Geometry geometry = Geometry::Even;
    DetailDate detailDate = DetailDate::FirstLine;

    // The row of a meal; null when the layout has none.
    const FixedRow* rowOf(int meal) const;
};

// The four layouts: the seven-day base, its two four-row variants and the
// five-day print.
const std::vector<FixedGridMember>& fixedGridMembers();
// A layout by its form name; null when there is none.
const FixedGridMember* fixedGridMember(const QString& form);

// The blanks between "[" and "]" as non-breaking blanks: a wrapped memo keeps the
// bracket on one line.
QString unbrokenBrackets(const QString& text);

// A dish line: the dish name (40 characters; the stored name when the
// recipe is missing), the energy text when asked, and a carriage return.
QString fixedDishLine(const MenuLine& line, const FixedGridMember& member, bool energy);

struct FixedGridCells {
    // [meal 1..6][day 1..7] - 1: the dish lines of a cell, in line order.
    std::array<std::array<QString, kFixedDays>, kFixedMeals> text;
    int skipped = 0; // lines of a meal the grid has no cell for

    const QString& cell(int meal, int day) const { return text[size_t(meal - 1)][size_t(day - 1)]; }
};

// Collects the lines, in their order, into the cells of their meal and
// weekday. A line whose meal is not 1–6 (Utóvacsora, Ebéd C, another code,
// a meal text not starting with a digit) never enters the grid: it is
// counted and named. A printed line whose recipe is missing is named too.
FixedGridCells collectFixedGrid(const std::vector<MenuLine>& lines, const FixedGridMember& member,
                                bool energy, GatherWarnings& warnings);

// The heading under which lines without a row are named.
QString noMealRowHeading(int count);

} // namespace menuprint
