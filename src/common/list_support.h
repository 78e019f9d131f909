#pragma once
// What the daily lists share beyond the list frame: the day of a dialog's
// date text, work-number names by whole code, and a column table that puts
// a caption into the page header and the field into a band.
#include "common/dialog_values.h"
#include "common/dolgozom.h"
#include "common/listframe.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace lists {

// The wait box while a list collects its data.
using ::WaitBox;

inline constexpr double kRow = 4.2; // height of a printed row (mm)

// Width in mm that a text needs on one line in a style, measured as the
// prints lay their texts out (design metrics, no hinting).
double textWidth(const QString& text, const report::TextStyle& style);
// Width in mm of the widest text (a multi-line text by its widest line).
double widestText(const QStringList& texts, const report::TextStyle& style);
// Width in mm of a code field of `chars` digits: a code column at least this
// wide prints every code of the field whole.
double codeFieldWidth(const report::TextStyle& style, int chars = 11);

// A detail row whose texts wrap: each of `wrapped` wraps inside its column
// and the row grows to the tallest of them; the band's vertical rules reach
// its bottom, and `bottomRule` (a horizontal rule at the row's foot, or
// null) moves down with it. Called after the band's own beforePrint is set
// (it runs that first); an element of a sub-detail names its dataset.
void growingRow(report::Band& band, const std::vector<report::Element*>& wrapped,
                report::Element* bottomRule = nullptr);
// Sets an element to print a text of one row whole in its box's width: the
// largest size from `designSize` down to `smallest` (half points) on one line,
// else wrapped at `smallest`. Returns the height (mm) the text then needs.
// For layouts whose boxes cannot move apart: called before the row prints.
double fitText(report::Element& e, const QString& text, double designSize, double smallest = 6);
// Every fixed label of a band that is wider than its box prints smaller
// (down to `smallest`), so that none is cut; labels that wrap or whose text
// comes when they print are left alone.
void fitLabels(report::Band& band, double smallest = 6);
// A piece of text that no line breaks inside (a word, an allergen's name
// with its separator): its runs.
using Piece = std::vector<report::TextRun>;
// Pieces set on lines of at most `width` (mm): a line breaks only between
// two pieces, where the next one would pass the width (the blanks at a
// line's end do not count and are dropped); a piece wider than the width
// keeps a line of its own, and a line break inside a piece stays. Gives the
// runs with "\n" where a line breaks, neighbours of one style joined; a
// width of 0 breaks no line.
std::vector<report::TextRun> breakBetween(const std::vector<Piece>& pieces, double width);
// A list text ("A:=(Tej,Halak,)") broken into lines only after `separator`
// where it is wider than `width` (a separator followed by a blank belongs to
// its item): a name never breaks inside; a single item wider than the width
// keeps a line of its own.
QString breakAfter(const QString& text, QChar separator, const report::TextStyle& style, double width);
// Height in mm that a text needs wrapped at a width in a style.
double wrappedHeight(const QString& text, const report::TextStyle& style, double width);

// The day of a date text ("yyyy.MM.dd"); a text that is no date gives the
// message "Hibás dátum: " + the text and nullopt.
std::optional<QDate> dayOf(const QString& text);

// The days chosen in the range dialog, with the texts it showed.
struct DayRange {
    QDate from, to;
    QString fromText, toText;
};
// Shows the range dialog (its work-number box hidden for this time unless
// asked): nothing after "Mégse" (before anything is zeroed or printed), or
// for a date that does not convert (its message shown).
std::optional<DayRange> chosenRange(bool workNumberBox = true);

// The day a day dialog answered, with the text it showed and its work
// number; nothing when it gave none, or for a text that is no date (its
// message shown).
struct ChosenDay {
    QDate date;
    QString text;
    QString workNumber;
};
std::optional<ChosenDay> chosenDay(const std::optional<DayValue>& v);

// A work number typed as its code: the first row of the work-number table
// with that whole code (case and trailing blanks ignored), as the picker
// would have chosen it; nullopt when there is none.
struct WorkNumber {
    QString kod, nev;
};
std::optional<WorkNumber> findWorkNumber(db::Connection& conn, const QString& code);

// Names of the work numbers by whole code (case and trailing blanks
// ignored); the first row of a code wins.
class WorkNumberNames {
  public:
    explicit WorkNumberNames(db::Connection& conn);
    QString name(const QString& code) const;

  private:
    QHash<QString, QString> m_names;
};

// One column of a list: its caption in the page header and its value in a band.
struct Column {
    const char* caption;
    const char* field;
    double x, width;
    const char* format = "";
    bool right = false;
};

// Adds the caption of each column at height y of the page header.
void captions(ListFrame& frame, std::initializer_list<Column> columns, double y);
// Adds the field of each column to the band (named after the field in lower case).
void fields(report::Band& band, std::initializer_list<Column> columns);

} // namespace lists
