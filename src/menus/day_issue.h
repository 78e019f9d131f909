#pragma once
// The material issue of menu cells without a window: one cell (the K button)
// or the whole day (Button1) in one posting, and the take-back of issued
// documents (the T buttons and "Kiad.b. törlés mind").
//
//   DayIssuePlan plan = menus::planDayIssue(conn, request); // reads and checks; writes nothing
//   ... show plan.error / shortageMessage(plan) ...
//   DayIssueResult r = menus::postDayIssue(conn, plan, akthonap, saves);
//
// Each cell becomes one issue document (mszkifej, mktet): the recipe's lines
// × portions ÷ ADAGSZAM (1 when 0), rounded to the article's issue unit when
// asked (a line that rounds to 0 is kept, moving nothing), priced at the
// article's unit price. Its nutrients are those of the
// portions issued: each line the recipe line's nutrients (waste applied
// once, waste_once.h) × portions ÷ the recipe's portions, the head the sum
// of its lines, so that the head ÷ ADAGSZAM is the figure of one portion
// that the saved menu line holds. The documents go through the
// issue API of the posting service (stock/issue_posting.h) in one locked
// posting with one journal row: stock, the day's summary document and the
// menu lines with the new numbers are written together or not at all. A
// save that would leave a stored line and its document saying different
// things changes the document in the same posting (documentAgreement).
// Recipes and articles are found by whole key (case and trailing blanks
// ignored), never by prefix.
#include "menus/menu_save.h"
#include "stock/issue_posting.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace menus {

// One cell to issue.
struct IssueCell {
    int cell = 0; // the cell's number: messages and the menu line it is saved to
    QString workNumber;
    QString recipeText; // its first five characters are the recipe code
    QString portions;   // as typed
    QString meal;       // meal text; its first character is the meal code
    // Where the editor shows it ("Ebéd 2. sor", menus::cellPlace), for the
    // messages; empty: the dish is named by its meal and work number.
    QString place = {};
    // A stored document of the cell's dish that this issue brings to the
    // cell's portions under its number. A document whose lines are what its
    // recipe issues for its portions today (the same articles and
    // quantities, rounded as the request asks) is issued anew from its
    // recipe, rounded once; any other has each of its own lines (quantity
    // and nutrients) multiplied by the new ÷ its portions and not rounded
    // again, its articles kept, so that a change and its reverse give it
    // back; one without portions or lines gets the recipe's lines. The head's
    // nutrients are the sums of its lines. Empty: a new document.
    QString modifies = {};
};

// A stored document whose meal follows its menu line's (nothing else of it changes).
struct MealMove {
    QString number;
    QString meal;
};

struct DayIssueRequest {
    QDate date;           // the working date
    bool rounding = true; // quantities to whole issue units (Chk_kell_kerekiteni)
    std::vector<IssueCell> cells;
    QString akthonap = {}; // the month of the waste rates ("yyyy.mm"); empty: the date's month
    // Stored documents the same posting takes back, and those whose meal it moves.
    QStringList takeBack = {};
    std::vector<MealMove> mealMoves = {};
};

struct PlannedIssue {
    IssueCell cell;
    // Head and lines as written; KOD is given by the posting. SZAMLFT holds
    // Σ quantity × unit price of the lines whose article is found.
    stock::IssueDocument document;
    QString modificationCount = {}; // UTTORES of a modified document
};

struct DayIssuePlan {
    QString error; // the refusal, naming the cell: nothing may be written
    std::vector<PlannedIssue> issues;
    std::vector<int> skippedCells; // portions without a recipe: not issued
    QStringList shortages;         // "code name" of each article a line taking more than before runs short of
    QStringList takeBack;          // as requested
    std::vector<MealMove> mealMoves;
    bool ok() const { return error.isEmpty(); }
    // Something to post besides menu lines.
    bool changesDocuments() const { return !issues.empty() || !takeBack.isEmpty() || !mealMoves.empty(); }
};

// Reads the recipes, articles and settings and builds every document in
// memory (a modified document's stored lines count as returned to the
// stock for the shortage test, so that a line carries the short mark exactly
// when a fresh issue would give it one; only a line that takes more than
// before is named among the shortages). A cell of 0 portions gets no
// document. Refused (error set, no issues): a portions text that is no whole number from 0 to kMaxPortions, a
// recipe that does not exist, an article whose VAT text is no whole number or whose waste rate of the month
// is no percentage, a date in a closed month, no document number left. A line whose article is gone stays in
// its document; the posting leaves it out and names it.
DayIssuePlan planDayIssue(db::Connection& conn, const DayIssueRequest& request);

// Why no document of the day may change (its month is closed, or an
// earlier month is examined): asked before any question; empty when they may.
QString closedDayError(db::Connection& conn, const QDate& date);

// "Valószínűleg negatív készlet fog keletkezni." with the short articles;
// empty when none.
QString shortageMessage(const DayIssuePlan& plan);
// The cells left out for want of a recipe; empty when none.
QString skippedIssueCellsMessage(const DayIssuePlan& plan);

// Which cells of the editor's grid an issue takes. A dish (recipe code and
// meal: one menu line) is issued once a day: a wanted cell is not issued
// when a cell of its dish shows a number, when the day's stored line of the
// dish carries a live document of its own (numbersBelong), when a document
// of the day and work number that no stored line carries is of its dish (the
// recipe and the meal its head keeps; the recipe alone when the head keeps
// no meal), or when an earlier wanted cell of its dish is issued. A cell
// left out shows the number of the document its dish is on: the one a cell
// of its dish shows, else the stored one (or, issued now, its earlier
// cell's new number).
struct IssueSelection {
    std::vector<CellEntry> grid; // the cells, with the numbers taken
    std::vector<int> toIssue;    // in the order wanted
    struct Issued {
        int cell = 0;
        QString number; // the document the dish is on, taken by the cell; empty: issued now
        int sameAs = 0; // number empty: the earlier wanted cell of the dish, whose new number it takes
    };
    std::vector<Issued> issuedAlready; // wanted cells left out, in the order wanted
};
// grid: the date, work number and every cell; wanted: the cells to issue
// (each with a recipe and portions and no number).
IssueSelection selectIssue(db::Connection& conn, const SaveRequest& grid, const std::vector<int>& wanted);
// The whole-day issue's grid: a cell whose number's document is not its own
// (its recipe was swapped for another, or the number is of another day or
// work number, or gone) loses the number (kept in shownNumbers), so that
// its dish is issued anew; the document a stored line carried is then asked
// about as a removed dish's. Returns the cells that lost their number.
std::vector<int> clearForeignNumbers(db::Connection& conn, SaveRequest& grid);
// What the whole-day issue ends with: "Anyagkiadás befejezödött." when every
// dish of the grid (a cell with a recipe and portions above 0) is on a
// document, that is a cell of its dish shows a number; otherwise the dishes
// that are not, each with why (saved: the menu lines as written).
QString issueEndMessage(const std::vector<CellEntry>& grid, const QDate& day,
                        const std::vector<DayPlan>& saved);

// What a K on a cell whose dish is issued already says.
QString issuedAlreadyMessage(const IssueSelection::Issued& issued, const CellEntry& cell, const QDate& day);

// What saving the day does to the live documents of its own that the day's
// stored lines of the work number carry, so that a menu line and its
// document never say different things: a line whose portions differ from
// its document's needs the document issued anew for them; a line whose
// meal differs moves the document's meal; a document that no saved line
// carries any more (its dish left the menu, or its cell lost the number)
// needs taking back.
struct DocumentAgreement {
    struct Change {
        int cell = 0;
        QString number;
        QString recipeText, meal; // the line's
        int portions = 0;         // the line's, as the cell holds them
        double storedPortions = 0;
    };
    std::vector<Change> portions;
    std::vector<MealMove> meals;
    struct Orphan {
        QString number;
        QString recipeText, meal; // of its stored line
    };
    std::vector<Orphan> orphans;
    bool empty() const { return portions.empty() && meals.empty() && orphans.empty(); }
};
DocumentAgreement documentAgreement(db::Connection& conn, const DayPlan& plan);
// The questions before the documents are changed: each dish named with its
// document (and both portions); No saves nothing.
QString portionChangeQuestion(const DocumentAgreement& agreement, const QDate& day);
QString orphanQuestion(const DocumentAgreement& agreement, const QDate& day);
// The agreement into the issue request: the changed documents issued anew
// (IssueCell::modifies), the orphans taken back, the meals moved.
void addAgreement(DayIssueRequest& request, const DocumentAgreement& agreement, const QString& workNumber);

// Menu lines written by the same posting: the cells of the request, those
// issued here (same cell number and work number) with their new number.
// wholeDay: the day's lines of the work number are rewritten (planDay);
// otherwise each line rewrites its own stored line (planCells).
struct MenuLineSave {
    SaveRequest request;
    bool wholeDay = false;
};

struct DayIssueResult {
    bool ok = false;
    QString error;                           // the user's message when not ok
    QStringList numbers;                     // per planned issue, in order
    std::vector<stock::SkippedLine> skipped; // lines whose article is gone
    QString skippedText;                     // one paragraph naming them
    std::vector<DayPlan> menuPlans;          // per save, as written
};

// Posts the plan's documents and writes the menu lines in one posting: the
// new documents, the modified ones (IssueCell::modifies, as the issue
// editor's "Javít" modifies a document: its lines taken back and posted
// anew), the take-backs and the meal moves. month: the open month
// (akthonap). more: further rows of the caller in the same posting (its
// build sees the numbers of the new and modified documents in plan order).
DayIssueResult postDayIssue(db::Connection& conn, const DayIssuePlan& plan, const QString& month,
                            const std::vector<MenuLineSave>& saves = {}, const stock::ExtraWrites& more = {});

struct TakeBackResult {
    bool ok = false;
    QString error;
    QStringList takenBack; // numbers whose documents were taken back
    QStringList missing;   // numbers with no stored document
};

// Takes issue documents back in one posting: their stock and the daily
// summary restored, heads and lines deleted, no reversing document; the
// menu lines that carried their numbers lose them. A closed document or one
// in a closed month refuses the whole call.
TakeBackResult takeBackDayIssues(db::Connection& conn, const QStringList& numbers);

// A cell's number to take back, with what its document must be: dated on
// the day, issued to the work number for the cell's recipe (numbersBelong).
struct TakeBackCell {
    int cell = 0;
    QString number;
    QString recipeCode;
    QString recipeText = {}; // for the messages
};
// Why the cells' numbers may not be taken back: a number's document is
// there but is not the cell's own (another day, work number or recipe); the
// message names the cells. Empty when they may (a number whose document is
// gone is only forgotten).
QString takeBackRefusal(db::Connection& conn, const QDate& date, const QString& workNumber,
                        const std::vector<TakeBackCell>& cells);
// The editor's take-back: refused with takeBackRefusal's message, nothing
// done; otherwise takeBackDayIssues of the numbers.
TakeBackResult takeBackCells(db::Connection& conn, const QDate& date, const QString& workNumber,
                             const std::vector<TakeBackCell>& cells);

// The question asked before a take-back.
QString takeBackQuestion(const QStringList& numbers);

} // namespace menus
