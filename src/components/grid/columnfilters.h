#pragma once
// The column filters of a filtering grid, without the grid: one expression
// per filtered field, joined with AND into the dataset's filter; the names of
// the filtered fields; and the grammar of what may be typed into a column's
// text filter bar.
#include "platform/db/dataset.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

enum TOptionTextFilterType { oftAnyPos, oftStartPos, oftExactValue };

// Stored layout and filter of one column (one entry per field).
struct TColumnStoredProp {
    QString FieldName;
    int Width = 0;
    bool Visible = true;
    QString FilterString;
};

// The settings of the text filter bar that its grammar reads.
struct TTextFilterOptions {
    TOptionTextFilterType TextFilterType = oftAnyPos;
    QChar TextFilterLikeChar;       // character 0: the dataset's wildcard
    QString TextFilterLikeOperator; // empty: the dataset's like operator
    bool UseDatePartAsRange = true;
    bool UseNumberPartAsRange = true;
    QChar NumberPartWildChar = u'*';

    QChar GetTextFilterLikeChar(const db::DataSet* ds) const;
    QString GetTextFilterLikeOperator(const db::DataSet* ds) const;
};

// The expression a text typed into a column's filter bar stands for; empty
// when it gives no condition. Dates: a whole date is that day; a year, a
// month of a year ("2019.05", "5/2019") is that period, with an operator
// ("<", ">", ">=", "<=", "<>") its first or last day. Numbers: a number, or a
// pattern ("12*": 120 up to 130). Other fields: like the text (by
// TextFilterType), or compared with the operator. A text the bar must refuse
// with a message (a year of five digits) gives no condition and the message
// in problem. In a date or a number, what a pasted text carries unseen (a
// NUL, a soft hyphen) does not count.
QString TextFilterExpression(const db::Field& field, const QString& text, const TTextFilterOptions& options,
                             QString* problem = nullptr);

class TColumnFilters {
  public:
    explicit TColumnFilters(db::DataSet* ds = nullptr) : m_ds(ds) {}
    void setDataSet(db::DataSet* ds) { m_ds = ds; }
    db::DataSet* dataSet() const { return m_ds; }

    const std::vector<TColumnStoredProp>& ColumnFilters() const { return m_filters; }
    // Names of the filtered fields, each followed by ";" ("KOD;DATUM;").
    QString FilteredFieldNames() const { return m_filteredNames; }
    void SetFilteredFieldNames(const QString& names);
    bool IsFieldFiltered(const QString& name) const;
    QString FieldFilter(const QString& fieldName) const;

    // The entry of a field (appended when missing); -1 for an empty name.
    int ColumnFilterIndex(const QString& fieldName);
    // The joined filter of all columns; rebuilds FilteredFieldNames.
    QString GetColumnFilterString();
    // Sets the field's filter (and empties the others unless multiField);
    // with setFilter applies the joined text to the dataset. A refused text
    // puts every column's previous filter back, keeps the dataset's filter,
    // leaves the reason in LastError (shown under "Hiba a kifejezésben."
    // with showError) and gives false. An empty field name removes every
    // column filter (and with setFilter the dataset's filter).
    bool SetFilterForField(const QString& fieldName, const QString& filterString, bool multiField,
                           bool setFilter, bool showError);
    // Rebuilds FilteredFieldNames from the dataset's own filter text, so that
    // a filter set by the application marks its fields too.
    void RefreshFilteredFieldNames();
    // The bar's text applied to a field (multi-field, no message); see
    // TextFilterExpression. False when the dataset refused it, or when the
    // text was refused first (the reason in LastError, nothing changed).
    bool ApplyTextFilter(const db::Field& field, const QString& text, const TTextFilterOptions& options);

    QString LastError;
    // Replaces the built-in application of a column filter when set; gets the
    // field, the expression and the typed text (empty for the funnel); returns
    // whether it was accepted.
    std::function<bool(db::DataSet* ds, const db::Field& field, const QString& filter, const QString& typed)>
        OnSetColumnFilter;
    std::function<void()> OnFilterChanged; // after every accepted change
    std::function<void()> OnRepaint;       // the filtered marks changed

  private:
    void repaint() {
        if (OnRepaint) OnRepaint();
    }
    QPointer<db::DataSet> m_ds;
    std::vector<TColumnStoredProp> m_filters;
    QString m_filteredNames;
};
