#pragma once
// The dynamic weekly menu prints: one column per weekday, the three to five
// meals the menu editor ticked as rows, and in every cell the dishes above
// a nutrient block. The plain layouts list the cell's allergens in the
// block; the layouts with allergens print each dish with its allergens in
// red after it. The fourteen layouts differ in days, rows, separators,
// fonts, owner lines, geometry and footer notice, and are declared as data
// below; the texts of a cell are made here, without a window.
#include "menuprint/cell_accumulator.h"
#include "platform/report/pagemodel.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace menuprint {

class AllergenNames;

// Where the grid's parts lie, in 1/96 inch inside the page header band.
struct DynamicGeometry {
    double periodTop = 37;
    double logoLeft = 972;
    double noticeLeft = 436;
    double columnWidth = 160;
    std::vector<double> columnLefts;               // by day column
    std::vector<double> vRules, hRules;            // hRules: between the rows
    std::vector<double> captionTops;               // by row
    std::vector<std::vector<double>> dishTops;     // [row][day column]
    std::vector<std::vector<double>> nutrientTops; // [row][day column]
    double dishHeight = 110, nutrientHeight = 50;
    double ruleBottom = 679; // where the vertical rules end
};

struct DynamicMember {
    enum class Allergens {
        CellLine, // "Allergén:" and the cell's short names as the block's last line
        PerDish   // each dish followed by its allergens in parentheses, highlighted
    };
    enum class DishSeparator {
        Return,            // a carriage return: one dish a line
        CommaBlank,        // ", ": the dishes run on
        CommaWhenCondensed // ", " when the condensed layout is asked for, else a carriage return
    };
    enum class ListSeparator {
        CommaBlankLastCut, // "G, L"
        CommaKept          // "G,L,"
    };

    QString form;    // "Tetlapnyomkulsomsz_c5"
    QString caption; // the form's caption
    Allergens allergens = Allergens::CellLine;
    int days = 7; // day columns printed, from Monday
    int rows = 3; // meal rows
    QString breakfastCaption = QStringLiteral("Reggeli");
    DishSeparator dishSeparator = DishSeparator::Return;
    ListSeparator listSeparator = ListSeparator::CommaKept;
    double nutrientSize = 7;   // pt of the nutrient block
    bool ownerAddress = false; // `tulajcim` as the third owner line
    DynamicGeometry geometry;
    QString notice; // the fixed text in the middle of the page footer

    bool perDish() const { return allergens == Allergens::PerDish; }
};

// The fourteen layouts: the seven plain ones, then the seven with allergens.
const std::vector<DynamicMember>& dynamicMembers();
// A layout by its form name; null when there is none.
const DynamicMember* dynamicMember(const QString& form);

// The caption of a meal's row (1–8; "Regelli" where a layout says so).
QString dynamicRowCaption(const DynamicMember& member, int meal);

// The nutrient block of a cell: "E:", kJ, "(Kj)", kcal, "(KCal)" and the
// other lines, each ending with a carriage return. The plain layouts add
// "Allergén:" and the cell's short names as a fifth line and print zeros
// for an empty cell; the layouts with allergens give "" when the cell's kJ
// is 0.
QString tapszerk(const menus::MenuCellAccumulator& cells, int meal, int day, const DynamicMember& member);

// A dish of a cell as the layouts with allergens print it: its name and
// the printed forms of its allergens, listed with the layout's separator.
struct DishEntry {
    QString name;
    QStringList allergens;
    DynamicMember::ListSeparator separator = DynamicMember::ListSeparator::CommaKept;
    // The allergen list without the parentheses ("" for none).
    QString list() const;
    // The list's pieces: each allergen with the separator after it.
    QStringList listPieces() const;
};

// The allergen list of one dish: the printed form of each code (the short
// name, "ism." for an unknown code, the code for an empty short name, or
// the code itself when codes are asked for), a code or printed form once,
// joined by the layout's separator.
QString dishAllergenList(const QStringList& codes, const AllergenNames& names, bool coded,
                         DynamicMember::ListSeparator separator);
std::vector<DishEntry> dishEntries(const std::vector<menus::MenuCellAccumulator::Dish>& dishes,
                                   const AllergenNames& names, bool coded,
                                   DynamicMember::ListSeparator separator);
// The dish separator of a layout.
QString dishSeparator(const DynamicMember& member, bool condensed);
// The text of a cell: each dish's name, " (" list ")" when it has one, and
// the dish separator.
QString cellText(const std::vector<DishEntry>& dishes, const QString& separator);

// The highlighted runs of a cell's text (Times New Roman): the dish names
// and separators 8 pt black bold, each dish's allergen run "(…)" 7 pt red
// regular (a bracket inside a dish name stays the name's); a closing
// line break is left out; `scale` multiplies both sizes. Given a width
// (mm), its lines break there, between the words of a dish name or
// between two allergens, never inside an allergen's name.
std::vector<report::TextRun> formazas(const std::vector<DishEntry>& dishes, const QString& separator,
                                      double scale = 1, double width = 0);

// A cell's dish text made to fit its fixed box. Allergens are never cut:
// when the text overflows, the longest dish names are cut first (ending
// "…", keeping their first eight letters); when the allergens with such
// names still overflow, the text shrinks until they fit.
struct FittedDishes {
    std::vector<report::TextRun> runs;
    bool cut = false; // dish names were cut
    double scale = 1; // the text had to shrink below its sizes
};
FittedDishes fitDishes(const std::vector<DishEntry>& dishes, const QString& separator, const QSizeF& boxMm);

// A plain text fitted to its fixed box (word wrap on), every line whole:
// the point size, at most the style's own and not below half of it (the
// smallest when it never fits), and the text as `textAt` sets it at that
// size (its lists of allergens broken between their names).
struct FittedText {
    QString text;
    double pointSize = 0;
};
FittedText fittingText(const std::function<QString(const report::TextStyle&)>& textAt,
                       const report::TextStyle& style, const QSizeF& boxMm, Qt::Alignment alignment);
// A nutrient block whose "Allergén:" line breaks only between the short
// names where it is wider than `width` (mm).
QString breakAllergenLine(const QString& block, const report::TextStyle& style, double width);

} // namespace menuprint
