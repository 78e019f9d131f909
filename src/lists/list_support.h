#pragma once
// What the daily lists share beyond the list frame: the day of a dialog's
// date text, work-number names by whole code, and a column table that puts
// a caption into the page header and the field into a band.
#include "common/listframe.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

namespace lists {

inline constexpr double kRow = 4.2; // height of a printed row (mm)

// The day of a date text ("yyyy.MM.dd"); a text that is no date gives the
// message "Hibás dátum: " + the text and nullopt.
std::optional<QDate> dayOf(const QString& text);

// The days chosen in the range dialog, with the texts it showed.
struct DayRange {
    QDate from, to;
    QString fromText, toText;
};
// Shows the range dialog: nothing after "Mégse" (before anything is zeroed
// or printed), or for a date that does not convert (its message shown).
std::optional<DayRange> chosenRange();

// Names of the work numbers by whole code (case and trailing blanks
// ignored); the first row of a code wins.
class WorkNumberNames {
  public:
    explicit WorkNumberNames(db::Connection& conn);
    QString name(const QString& code) const;

  private:
    QHash<QString, QString> m_names;
};

// The wait box while a list collects its data: shown while alive.
class WaitBox {
  public:
    WaitBox();
    ~WaitBox();
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;
    void progress(const QString& text);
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
