/*
 * Computes column totals, limits, averages and counts over a dataset's rows, both overall and for
 * the selected rows, and puts them into texts holding tags such as %sum. Dates become day numbers
 * counted from hu::zeroDate(), so they share one path with numbers, and dateText turns them back
 * for display. CalculateSummaries starts afresh and finishes with the averages, while
 * AccumulateSummaryRow adds a single row to running results. ReplaceSummaryTags calculates no
 * averages, so they must be ready before it runs.
 */
#include "components/grid/summaries.h"

#include "platform/base/huformat.h"
#include "platform/report/formatter.h"

#include <cmath>

namespace {

enum class Kind { Number, Date, DateTime, Boolean, Other };

Kind kindOf(const db::Field& f) {
    const db::FieldDef& d = f.def();
    if (d.isNumber()) return Kind::Number;
    if (d.type == db::FieldType::Date) return Kind::Date;
    if (d.type == db::FieldType::DateTime) return Kind::DateTime;
    if (d.type == db::FieldType::Boolean) return Kind::Boolean;
    return Kind::Other;
}

// An empty string is not a null variant, so it is tested apart; a string of blanks counts as a
// value.
bool isEmptyValue(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// The time becomes a fraction of the day: 18:00 two days after the zero date gives 2.75.
double serial(const QDateTime& dt) {
    return double(hu::zeroDate().daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// count is the number of values before this one. At 0 the value seeds both limits, whatever they
// held.
void addValue(double v, double& sum, double& min, double& max, int count) {
    if (count == 0) min = max = v;
    if (v < min) min = v;
    if (v > max) max = v;
    sum += v;
}

void accumulate(TSummaryResults& e, Kind kind, const QVariant& v, bool selected) {
    if (isEmptyValue(v)) {
        ++e.CountEmpty;
        if (selected) ++e.SelCountEmpty;
        return;
    }
    double x = 0;
    bool ranged = true;
    switch (kind) {
    case Kind::Number:
        x = v.toDouble();
        break;
    case Kind::Date:
        x = double(hu::zeroDate().daysTo(v.toDate()));
        break;
    case Kind::DateTime:
        x = serial(v.toDateTime());
        break;
    case Kind::Boolean:
        ranged = false;
        if (v.toBool()) {
            e.Sum += 1;
            if (selected) e.SelSum += 1;
        }
        break;
    case Kind::Other:
        ranged = false;
        break;
    }
    // Must precede the counting below, since addValue knows the first value by a count of 0. The
    // selection passes its own count, as its first value may come many rows later.
    if (ranged) {
        addValue(x, e.Sum, e.Min, e.Max, e.CountValues);
        if (selected) addValue(x, e.SelSum, e.SelMin, e.SelMax, e.SelCountValues);
    }
    ++e.CountValues;
    if (selected) ++e.SelCountValues;
}

// Reverses serial. Flooring keeps the time part positive before the zero date too: -1.25 is day -2
// plus 0.75, or 18:00. A Date field's average can fall between days, so 10.5 is formatted as day
// 10 at 12:00.
QString dateText(const db::FieldDef& d, const QString& format, double v) {
    const double days = std::floor(v);
    const QDate date = hu::zeroDate().addDays(qint64(days));
    const int ms = int(std::llround((v - days) * 86400000.0));
    if (d.type == db::FieldType::Date && ms == 0) return report::formatValue(format, date);
    return report::formatValue(format, QDateTime(date, QTime(0, 0).addMSecs(ms)));
}

} // namespace

// Nothing is reset here, and Avg and SelAvg are not updated.
void AccumulateSummaryRow(std::vector<TSummaryResults>& results, const db::DataSet& ds, int row,
                          bool selected) {
    for (TSummaryResults& e : results) {
        if (!e.Field.isValid() || e.Field.dataSet() != &ds) continue; // a column without a field
        accumulate(e, kindOf(e.Field), ds.rowValue(row, e.Field.index()), selected);
    }
}

void CalculateSummaries(std::vector<TSummaryResults>& results, const db::DataSet& ds,
                        const std::function<bool(int row)>& isSelected) {
    // Field index and kind are worked out once per column, not per row. entry points into results,
    // which must not be resized meanwhile.
    struct Column {
        TSummaryResults* entry;
        int field;
        Kind kind;
    };
    std::vector<Column> columns;
    for (TSummaryResults& e : results) {
        const db::Field f = e.Field;
        // Drops the old figures but keeps the field, so a second run does not add to the first.
        e = TSummaryResults();
        e.Field = f;
        if (f.isValid() && f.dataSet() == &ds && f.index() < ds.fieldCount())
            columns.push_back({&e, f.index(), kindOf(f)});
    }
    if (ds.isActive()) {
        const int rows = ds.recordCount();
        for (int r = 0; r < rows; ++r) {
            const bool selected = isSelected && isSelected(r);
            for (const Column& c : columns)
                accumulate(*c.entry, c.kind, ds.rowValue(r, c.field), selected);
        }
    }
    for (TSummaryResults& e : results) {
        // Empty values stay out of the divisor: 10, empty and 20 average 15. The test avoids
        // dividing by zero. For a Boolean field the average is the share of true values.
        if (e.CountValues > 0) e.Avg = e.Sum / e.CountValues;
        if (e.SelCountValues > 0) e.SelAvg = e.SelSum / e.SelCountValues;
    }
}

QString ReplaceSummaryTags(const QString& text, const db::Field& field, bool forFooter,
                           const TSummaryResults& results, QString& values, const TGetSummaryResult& onGet,
                           const QString& displayFormat) {
    struct Tag {
        const char* name;
        int kind; // 0 number, 1 count, 2 sum
        double TSummaryResults::*number;
        int TSummaryResults::*count1;
        int TSummaryResults::*count2;
    };
    static const Tag tags[] = {
        {"SUM", 2, &TSummaryResults::Sum, nullptr, nullptr},
        {"MIN", 0, &TSummaryResults::Min, nullptr, nullptr},
        {"MAX", 0, &TSummaryResults::Max, nullptr, nullptr},
        {"AVG", 0, &TSummaryResults::Avg, nullptr, nullptr},
        {"COUNTVAL", 1, nullptr, &TSummaryResults::CountValues, nullptr},
        {"COUNTNULL", 1, nullptr, &TSummaryResults::CountEmpty, nullptr},
        {"COUNTALL", 1, nullptr, &TSummaryResults::CountValues, &TSummaryResults::CountEmpty},
        {"SELSUM", 2, &TSummaryResults::SelSum, nullptr, nullptr},
        {"SELMIN", 0, &TSummaryResults::SelMin, nullptr, nullptr},
        {"SELMAX", 0, &TSummaryResults::SelMax, nullptr, nullptr},
        {"SELAVG", 0, &TSummaryResults::SelAvg, nullptr, nullptr},
        {"SELCOUNTVAL", 1, nullptr, &TSummaryResults::SelCountValues, nullptr},
        {"SELCOUNTNULL", 1, nullptr, &TSummaryResults::SelCountEmpty, nullptr},
        {"SELCOUNTALL", 1, nullptr, &TSummaryResults::SelCountValues, &TSummaryResults::SelCountEmpty},
    };
    values.clear();
    QString out = text;
    const db::Field& rf = results.Field;
    // Taken in table order, so values lists the minimum before the maximum even for "%max %min".
    // The leading % keeps %SUM from matching inside %SELSUM.
    for (const Tag& t : tags) {
        const QString tag = '%' + QLatin1String(t.name);
        if (!out.contains(tag, Qt::CaseInsensitive)) continue;
        QString value;
        // Counts need no valid field; the other tags stay empty without one.
        if (t.kind == 1) {
            value = QString::number(results.*t.count1 + (t.count2 ? results.*t.count2 : 0));
        } else if (rf.isValid()) {
            const double v = results.*t.number;
            const db::FieldDef& d = rf.def();
            const QString& format = displayFormat.isEmpty() ? d.displayFormat : displayFormat;
            // A sum of dates has no meaning and stays empty, as do these tags for a field of
            // another type, such as text.
            if (d.isNumber())
                value = report::formatFloat(format, v);
            else if (d.isDateTime())
                value = t.kind == 2 ? QString() : dateText(d, format, v);
            else if (d.type == db::FieldType::Boolean)
                value = t.kind == 2 || v == 0 ? QString::number(qint64(std::llround(v)))
                                              : report::formatFloat(QStringLiteral("0.000"), v);
        }
        // Also called for an empty value, and before the value goes into the text and the list.
        if (onGet) onGet(field, results, tag, forFooter, value);
        // Every occurrence, any case.
        QString replaced;
        int pos = 0;
        // The search runs over out while the result grows in replaced, so a value containing the
        // tag cannot make the loop endless.
        for (;;) {
            const int hit = int(out.indexOf(tag, pos, Qt::CaseInsensitive));
            if (hit < 0) break;
            replaced += out.mid(pos, hit - pos) + value;
            pos = hit + int(tag.size());
        }
        out = replaced + out.mid(pos);
        if (!values.isEmpty()) values += QStringLiteral("; ");
        values += value;
    }
    return out;
}

// Templates for ReplaceSummaryTags, whose search ignores case; "-" holds no tag and passes through
// it unchanged.
QStringList DefaultTitlePopupItems() {
    return {QStringLiteral("Össz = %sum"),
            QStringLiteral("Min = %min"),
            QStringLiteral("Max = %max"),
            QStringLiteral("Átl = %avg"),
            QStringLiteral("-"),
            QStringLiteral("Értékek összeges = %CountVal"),
            QStringLiteral("Nulla összeg = %CountNull"),
            QStringLiteral("Összesen = %CountAll")};
}
