#pragma once
// Dataset and filter helpers shared by the grid, the data-aware controls and
// the export: the dataset behind a component, field classes, field lists,
// text templates filled with field values, visits of every record, and the
// filter dialect (built as text, parsed by the dataset's own filter parser).
#include "platform/db/dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace rlib {

// The dataset of a data grid (any item view over a dataset model), a data
// link or a dataset itself; none for anything else.
db::DataSet* DatasetOf(QObject* component);
// A dataset whose class is named "TClientDataset" (none of ours is).
bool IsClientDataset(const db::DataSet* ds);
bool IsDatasetEditing(QObject* component);

// Field classes; false for an invalid field.
bool IsDataField(const db::Field& f);
bool IsSimpleField(const db::Field& f);
bool IsQuotedField(const db::Field& f);
bool IsMemoField(const db::Field& f);
bool IsGraphicField(const db::Field& f);
bool IsDateTimeField(const db::Field& f);
bool IsDateField(const db::Field& f);
bool IsTimeField(const db::Field& f);
bool IsNumericField(const db::Field& f);
bool IsBooleanField(const db::Field& f);

// The Boolean field's display text for a value: its display values split at
// the first ";" (true before, false after), else "True" and "False"; empty
// for other fields.
QString BoolFieldText(const db::Field& f, bool value);
bool IsBoolTrueText(const db::Field& f, const QString& text);

// The display text of the current row's value: the field's display format
// when it has one, else its display text.
QString FieldDisplayText(const db::Field& f);

// Options of GetFieldList, one bit each (packed into a byte).
enum TFieldListOption : unsigned char {
    floTitles = 1, // titles (captions, display labels) instead of names
    floVisibleOnly = 2,
    floSimpleTypes = 4,
    floMemoTypes = 8,
    floGraphicTypes = 16,
    floAllTypes = 32,
    floDataOnly = 64
};
// Fills the list with the columns of a grid or the fields of a dataset;
// returns the count.
int GetFieldList(QObject* source, QStringList& list, unsigned char options);

// The template with every token between the delimiters replaced, in one
// pass (a value that holds a token is not expanded again): "NAME",
// "NAME:spec" (spec: optional "T" to truncate, a width, an alignment letter
// "R" or "C"), "#65" (a character), "#CRLF", "#StrPart(token,from,length)".
// An unknown field gives "?NAME?", or "<<NAME>>" with tagUnknown. Empty when
// the dataset is missing or closed.
QString ExpandFieldTemplate(const QString& tmpl, db::DataSet* ds, const QString& startDelim,
                            const QString& endDelim, bool tagUnknown, const QString& nullText);

// Visits every record from the first; the counter starts at 1. Setting abort
// stops the walk. Position, hooks (set aside with reason scanReason), controls
// and cursor are restored on every path, also when the callback throws (the
// error then passes on). True unless the callback asked to stop.
using TScanCallback = std::function<void(db::DataSet& ds, int counter, bool& abort)>;
inline constexpr int scanReason = 100;
bool ScanDataset(db::DataSet* ds, bool disableControls, bool suspendScrollEvents, bool restorePosition,
                 const TScanCallback& callback);

// One line of LoadFieldValues: a caption and an id (-1 without an id field).
struct TFieldValueLine {
    QString text;
    qint64 id = -1;
};
using TFieldValueLines = QList<TFieldValueLine>;

struct TScanObj {
    TFieldValueLines* L = nullptr;
    db::Field CaptionFld, IdFld;
    void ScanCallBack(db::DataSet& ds, int counter, bool& abort);
};
// Loads the caption field's text of every record (with the id field's
// value); returns the count.
int LoadFieldValues(const db::Field& captionField, const db::Field& idField, TFieldValueLines& list);

// The filter dialect of a dataset.
QChar FilterWildCard(const db::DataSet* ds, bool sql);
QString FilterLikeOperatorOf(const db::DataSet* ds, bool sql);
QString FilterIsOperator(const db::DataSet* ds);

// Sets the dataset's filter text and switches filtering on (an empty text
// only switches it off); the current record stays when it is still in the
// view. A refused text keeps the filter in force; with showError the reason
// is shown under "Hiba a kifejezésben.", and error (when given) receives it.
bool ApplyDatasetFilter(db::DataSet* ds, const QString& expression, bool showError, QString* error = nullptr);
void ClearDatasetFilter(QObject* component);

// One bracketed condition on the field, or empty: "(NEV = 'O''Hara')",
// "(AR = 1.5)", "(NEV =  NULL )". A numeric value is read and written
// canonically; a value that is no number gives no condition.
QString FieldFilterExpression(const db::Field& field, const QString& value, bool isNull, const QString& op);
// The name in "[" "]" when it holds a blank, a character a bare name cannot
// hold, or a reserved word.
QString QuoteFieldName(const QString& name);
// The shortest text of a finite number with "." as decimal sign.
QString FloatToFilterText(double value);
// "yyyy.MM.dd." (or the configured DateFormat); with a time that is not
// midnight, the time follows ("2019.05.10. 10:30:00").
QString DateToFilterText(const QDate& date);
QString DateToFilterText(const QDateTime& dateTime);
// "(" name " " op " " quote value quote ")".
QString FilterCondition(const QString& name, const QString& op, const QString& value, const QString& quote);
// "(name>=lower) AND (name<=upper)", values in quotes.
QString FilterRange(const QString& name, const QString& lower, const QString& upper, const QString& quote);

} // namespace rlib
