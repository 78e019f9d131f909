#pragma once
// The two reloads of the day menu editor: the saved menu lines of a day and
// work number, and the issue documents of that day and work number. Both
// find the day by its whole key (the menu lines by day key and date, the
// issue heads by date) and the work number by its whole code, through
// indexed queries; the recipe of each record is found by its whole code.
#include "menus/menu_values.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace menus {

// One record to be placed into a free cell.
struct ReloadRecord {
    QString recipeText; // the recipe's code and name; the record's own when the recipe is gone
    QString portions;   // general number format
    QString docNumber;
    std::optional<QString> meal;      // menu lines only
    std::optional<CellValues> values; // menu lines only
    bool recipeMissing = false;
    QString droppedNumber;    // a stored number whose document is not the line's own: not placed
    bool withoutLine = false; // an issue document that no menu line of the day carries
    // withoutLine, and another document of its dish (recipe and meal) comes
    // with a line or before it: a save keeps it beside that dish's line.
    bool secondOfDish = false;
};

// The meal an issue head keeps: its code from UIKOD (else the first
// character of BIZSZAM, the meal text), shown as the grid's item of that
// code unless the head's text is another text of it; none when the head
// names no meal from 1 to 8.
std::optional<QString> headMeal(const QString& bizszam, const QString& uikod);

// An issue document of a day as its head keeps it.
struct DayDocument {
    QString number; // KOD
    QString recipeCode;
    QString recipeText; // the recipe's code and name, as a reload shows it
    QString recipeName; // its recipe's name; empty when the recipe is gone
    bool recipeMissing = false;
    double portions = 0;
    QString bizszam;             // the meal text the head keeps
    std::optional<QString> meal; // headMeal
};
// The issue documents of the day issued to one of the work-number codes
// (whole code, case and trailing blanks ignored), in document-number order,
// each with its recipe (the first head of the code). Reads no aliased table,
// so it runs under a posting's lock too.
std::vector<DayDocument> documentsOfDay(db::Connection& conn, const QDate& date,
                                        const QStringList& workNumbers);

// Menu lines in the order meal text, then entry order.
std::vector<ReloadRecord> menuLinesOfDay(db::Connection& conn, const QDate& date, const QString& workNumber);
// Issue heads in document-number order. A document that a menu line of the
// day and work number carries takes that line's meal and values (as the
// menu-line reload shows them); one that none carries (withoutLine) takes
// its head's meal (headMeal), or none.
std::vector<ReloadRecord> issuedDishesOfDay(db::Connection& conn, const QDate& date,
                                            const QString& workNumber);

// A reload into a grid that is not empty brings no second cell of one
// document: the records whose document a cell shows already (gridNumbers),
// or an earlier record brings, are left out (shown), the others are placed.
struct ReloadSplit {
    std::vector<ReloadRecord> place;
    std::vector<ReloadRecord> shown;
};
ReloadSplit withoutShownDocuments(const std::vector<ReloadRecord>& records, const QStringList& gridNumbers);
// The records left out as their document is in the grid already; empty when none.
QString shownDocumentsMessage(const std::vector<ReloadRecord>& shown);

// "Recept hiány." and the records whose recipe is gone; empty when none.
QString missingRecipesMessage(const std::vector<ReloadRecord>& records);
// The menu lines whose stored number was not placed; empty when none.
QString droppedNumbersMessage(const std::vector<ReloadRecord>& records);
// The records that found no free cell (issue documents named by their
// number); empty when none.
QString overflowMessage(const std::vector<const ReloadRecord*>& records);
// The issue documents placed without a menu line, each with where it went
// ("Ebéd 1. sor", menus::cellPlace): under their head's meal, or (no meal
// known) in the first free cell, for the cook to move; a second document
// of a dish apart, as one that stays without a line; empty when none.
QString withoutLineMessage(const std::vector<std::pair<const ReloadRecord*, QString>>& placed);

} // namespace menus
