/*
 * Collects the distinct values of a dataset field for a filter list and turns the user's choices
 * into filter expression text. LoadFilterValues gathers one item per value, and the checked items
 * go to BuildEntriesFilter, which joins one condition per value with OR. The Cond functions build
 * a single condition from an operator index and typed operands, and return an empty string for
 * input they can't use. PeriodMenu and PeriodDates form a pair: the item names and tags made by
 * the first are what the second decodes into a first and a last day, so both must change together.
 */
#include "components/grid/filtervalues.h"

#include "components/dbhelpers.h"
#include "platform/base/huformat.h"
#include "platform/db/filterexpr.h"
#include "platform/report/formatter.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace {

// A cell that shows blank, as the filter's blank test reads it.
bool isEmptyValue(const QVariant& v) {
    // Only strings go through the blank-text test, so a zero number counts as a value of its own.
    return v.isNull() || (v.typeId() == QMetaType::QString && db::isBlankFilterText(v.toString()));
}

// A float as the filter reads it back to the same number: every digit it needs.
QString exactFloatText(double v) {
    // The 'f' format keeps the text free of an exponent, and the shortest precision still reads
    // back to the same double: 0.1 + 0.2 gives "0.30000000000000004", while 0.5 stays "0.5".
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// The display format is applied only to numbers and dates that hold a value; texts and nulls take
// the field's general display text.
QString displayText(const db::FieldDef& d, const QVariant& v) {
    if (!d.displayFormat.isEmpty() && (d.isNumber() || d.isDateTime()) && !v.isNull())
        return report::formatValue(d.displayFormat, v);
    return db::fieldDisplayText(d, v);
}

// Sort key of a listed value: numbers and dates by value, texts in Hungarian order.
struct SortKey {
    // Filled for number and date fields; text fields fill the other member instead, and one list
    // is sorted by one of the two throughout.
    double number = 0;
    QString text;
};

const char* const kMonths[12] = {"január", "február",   "március",    "április", "május",    "június",
                                 "július", "augusztus", "szeptember", "október", "november", "december"};

QDate lastOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), d.daysInMonth());
}
QDate firstOfQuarter(const QDate& d) {
    // Integer division drops the month to its quarter: August gives (8 - 1) / 3 * 3 + 1 = 7, so 1
    // July.
    return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
}
QDate firstOfHalf(const QDate& d) {
    return QDate(d.year(), d.month() <= 6 ? 1 : 7, 1);
}

} // namespace

// Keeps a real value that reads like one of the two reserved captions apart from the caption
// itself by adding a pair of quotes. The blank entry is passed through, as it is meant to show the
// caption.
QString FunnelLineText(const QString& display, bool empty) {
    if (empty) return display;
    QString inner = display.trimmed();
    // Peels off every quote layer, so a value that already is a quoted caption gets one more layer
    // and doesn't collide with the plain caption quoted here.
    while (inner.size() >= 2 && inner.startsWith(u'„') && inner.endsWith(u'”'))
        inner = inner.mid(1, inner.size() - 2).trimmed();
    if (inner != kFilterEmptyValue && inner != kFilterSelectAll) return display;
    return u'„' + display + u'”';
}

// Texts come from the display field, while filter values and the merging of duplicates come from
// the value field; two different values shown alike therefore stay two items. An invalid field, a
// closed dataset or a display field that is neither simple nor memo gives an empty list.
TFilterValueList LoadFilterValues(const db::Field& displayField, const db::Field& valueField,
                                  const TFilterValuesProgress& progress) {
    TFilterValueList out;
    if (!displayField.isValid() || !valueField.isValid()) return out;
    db::DataSet* ds = displayField.dataSet();
    if (!ds->isActive() || (!rlib::IsSimpleField(displayField) && !rlib::IsMemoField(displayField)))
        return out;
    const db::FieldDef& dd = ds->fieldDefs()[displayField.index()];
    const db::FieldDef& vd = ds->fieldDefs()[valueField.index()];
    const bool memo = rlib::IsMemoField(displayField);
    const bool exactFloat = vd.type == db::FieldType::Float;

    const int shown = ds->recordCount();
    const std::vector<int> hidden = ds->filteredOutRows();
    const int total = shown + int(hidden.size());

    QHash<QString, int> seen; // collation key of the value -> item
    int emptyItem = -1;
    std::vector<SortKey> keys;
    // Adds a row's value or merges it into the item already listed. Each append to the items is
    // matched by one key pushed at the end, so both lists share their indexes until the sort.
    auto add = [&](const QVariant& display, const QVariant& value, bool checked) {
        const bool empty = isEmptyValue(display);
        QString shownText, valueText;
        if (empty) {
            shownText = valueText = kFilterEmptyValue;
        } else {
            valueText = db::fieldValueText(vd, value);
            // A memo is cut to 200 characters for showing only; the item's value keeps the whole
            // text for the filter.
            shownText = memo ? valueText.left(200) : displayText(dd, display);
        }
        // One entry for the values the filter's "=" takes as one.
        const QString key = empty ? QString() : db::filterTextKey(valueText);
        const QString exact = exactFloat && !empty ? exactFloatText(value.toDouble()) : QString();
        // All blanks share one item, tracked by its own index because they have no key in the
        // hash.
        const int found = empty ? emptyItem : seen.value(key, -1);
        if (found >= 0) {
            // Listed once; a float shown alike may still be another number.
            QStringList& all = out.Items[found].Exact;
            // Collects the further numbers behind one listed text, each once, so that the filter
            // can later match all of them.
            if (!exact.isEmpty() && !all.contains(exact)) all << exact;
            return;
        }
        if (empty)
            emptyItem = int(out.Items.size());
        else
            seen.insert(key, int(out.Items.size()));
        out.Items.append(
            {shownText, valueText, checked, exact.isEmpty() ? QStringList() : QStringList{exact}, empty});
        // Reached only for a value first met among the filtered-out rows, which means the current
        // filter hides it completely.
        if (!checked) out.CheckAll = false;
        SortKey k;
        // Dates become days since a fixed day, with the time as a fraction: 06:00 is 21600000 /
        // 86400000 = 0.25. Null values fall to the text branch, which does no harm since blanks
        // are ordered before any key is compared.
        if (dd.isNumber() && !display.isNull())
            k.number = display.toDouble();
        else if (dd.isDateTime() && !display.isNull())
            k.number = display.typeId() == QMetaType::QDateTime
                           ? hu::zeroDate().daysTo(display.toDateTime().date()) +
                                 display.toDateTime().time().msecsSinceStartOfDay() / 86400000.0
                           : double(hu::zeroDate().daysTo(display.toDate()));
        else
            k.text = hu::sortKey(shownText);
        keys.push_back(k);
    };

    int visited = 0;
    auto tick = [&] {
        ++visited;
        // Reports a percentage on every hundredth row; a false answer from the callback stops the
        // loading. With 250 rows the first call gets 100 * 100 / 250 = 40. The 64-bit product
        // keeps large row counts from overflowing.
        if (progress && visited % 100 == 0 && !progress(total ? int(qint64(visited) * 100 / total) : 100))
            out.Aborted = true;
        return !out.Aborted;
    };
    const int df = displayField.index(), vf = valueField.index();
    // Visible rows must come first: a value found in both visible and hidden rows is then listed
    // as checked, because a later duplicate doesn't touch the check mark.
    for (int r = 0; r < shown; ++r) {
        const QVariant d = ds->rowValue(r, df);
        add(d, df == vf ? d : ds->rowValue(r, vf), true);
        if (!tick()) break;
    }
    // An aborted load skips the hidden rows, but what was gathered so far is still sorted and
    // returned with Aborted set.
    if (!out.Aborted) {
        for (int s : hidden) {
            const QVariant d = ds->storedValue(s, df);
            add(d, df == vf ? d : ds->storedValue(s, vf), false);
            if (!tick()) break;
        }
    }

    // Sorts indexes rather than items, since the keys live in a separate list and must stay
    // aligned with the items while comparing.
    std::vector<int> order(out.Items.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    const bool byNumber = dd.isNumber() || dd.isDateTime();
    // Blanks come first; the stable sort leaves items with equal keys in the order they were first
    // met.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool ea = out.Items[a].Empty, eb = out.Items[b].Empty;
        if (ea != eb) return ea;
        if (byNumber) return keys[a].number < keys[b].number;
        return keys[a].text < keys[b].text;
    });
    QList<TFilterValueItem> sorted;
    sorted.reserve(out.Items.size());
    for (int i : order)
        sorted.append(out.Items[i]);
    out.Items = sorted;
    return out;
}

// Wraps plain texts as items for BuildEntriesFilter. They carry no exact numbers, so floats are
// compared by the given text, and the blank entry is recognised by its caption alone.
QString BuildValueFilter(const db::Field& valueField, const QStringList& checkedValues, bool allChecked) {
    QList<TFilterValueItem> items;
    for (const QString& value : checkedValues)
        items.append({value, value, true, {}, value == kFilterEmptyValue});
    return BuildEntriesFilter(valueField, items, allChecked);
}

// Returns an empty string when everything is checked, and also when the field is invalid or the
// list has no items. The OR terms get no outer brackets.
QString BuildEntriesFilter(const db::Field& valueField, const QList<TFilterValueItem>& checkedItems,
                           bool allChecked) {
    if (allChecked || !valueField.isValid()) return QString();
    QStringList parts;
    for (const TFilterValueItem& item : checkedItems) {
        const bool empty = item.Empty;
        // Exact numbers are used only for float fields of the Data kind; other fields go through
        // the general expression below.
        if (!empty && !item.Exact.isEmpty() && valueField.type() == db::FieldType::Float &&
            valueField.def().kind == db::FieldKind::Data) {
            // Each number listed under the entry with every digit: the 15
            // digits of the listed text would miss "0.30000000000000004".
            const QString name = rlib::QuoteFieldName(valueField.name());
            for (const QString& exact : item.Exact)
                parts << rlib::FilterCondition(name, QStringLiteral("="), exact, QString());
            continue;
        }
        QString v = item.Value;
        // A date text that parses is rewritten in the form the filter expects; one that doesn't is
        // passed on unchanged.
        if (!empty && rlib::IsDateTimeField(valueField))
            if (const auto dt = db::parseFilterDateTime(v)) v = rlib::DateToFilterText(*dt);
        const QString part = rlib::FieldFilterExpression(valueField, v, empty, QString());
        // An empty part is left out so that no OR stands without an operand.
        if (!part.isEmpty()) parts << part;
    }
    return parts.join(QStringLiteral(" OR "));
}

QString CondNumberFilter(const db::Field& field, int opIndex, double value1, double value2) {
    static const char* const ops[] = {"=", "<>", ">", ">=", "<", "<="};
    // Index 6 is the range from value1 to value2 and has no entry in the operator table; the other
    // operators ignore value2.
    if (!field.isValid() || opIndex < 0 || opIndex > 6) return QString();
    const QString name = rlib::QuoteFieldName(field.name());
    if (opIndex == 6)
        return rlib::FilterRange(name, rlib::FloatToFilterText(value1), rlib::FloatToFilterText(value2),
                                 QString());
    return rlib::FilterCondition(name, QString::fromLatin1(ops[opIndex]), rlib::FloatToFilterText(value1),
                                 QString());
}

// The operators are 0 equal, 1 not equal, 2 begins with and 3 contains. The wildcard and the LIKE
// operator depend on the dataset, so both are asked from the options.
QString CondTextFilter(const db::Field& field, int opIndex, const QString& value,
                       const TTextFilterOptions& options) {
    if (!field.isValid() || opIndex < 0 || opIndex > 3) return QString();
    db::DataSet* ds = field.dataSet();
    QString name = rlib::QuoteFieldName(field.name());
    QString v = value;
    // Doubles the quotes inside the value, as it ends up between single quotes: O'Neil becomes
    // O''Neil. This comes before the wildcards are added.
    v.replace('\'', QStringLiteral("''"));
    const QString like = options.GetTextFilterLikeChar(ds);
    QString op;
    switch (opIndex) {
    case 0:
        op = QStringLiteral("=");
        break;
    case 1:
        op = QStringLiteral("<>");
        break;
    case 2:
        v += like;
        op = options.GetTextFilterLikeOperator(ds);
        break;
    default:
        v = like + v + like;
        op = options.GetTextFilterLikeOperator(ds);
        break;
    }
    // Memo fields of a client dataset are compared with LIKE whatever the operator; "not equal"
    // becomes NOT in front of the field name, and the equal cases get no wildcard.
    if (rlib::IsMemoField(field) && rlib::IsClientDataset(ds)) {
        if (opIndex == 1) name = QStringLiteral("NOT ") + name;
        op = QStringLiteral("LIKE");
    }
    return rlib::FilterCondition(name, op, v, QStringLiteral("'"));
}

// The operators are 0 on the day, 1 before, 2 after and 3 between, both end days included. Only
// the last one needs date2.
QString CondDateFilter(const db::Field& field, int opIndex, const QDate& date1, const QDate& date2) {
    if (!field.isValid() || opIndex < 0 || opIndex > 3 || !date1.isValid()) return QString();
    const QString name = rlib::QuoteFieldName(field.name());
    const QString q = QStringLiteral("'");
    auto text = [](const QDate& d) { return rlib::DateToFilterText(d); };
    // Upper limits are the midnight after the last day, exclusive: from 10 to 12 March becomes >=
    // 10 March and < 13 March, which keeps 12 March 23:59 in.
    if (field.type() == db::FieldType::DateTime) {
        // A day is the whole day, whatever its hours.
        switch (opIndex) {
        case 0:
            return rlib::FilterCondition(name, QStringLiteral(">="), text(date1), q) +
                   QStringLiteral(" AND ") +
                   rlib::FilterCondition(name, QStringLiteral("<"), text(date1.addDays(1)), q);
        case 1:
            return rlib::FilterCondition(name, QStringLiteral("<"), text(date1), q);
        case 2:
            return rlib::FilterCondition(name, QStringLiteral(">="), text(date1.addDays(1)), q);
        default:
            if (!date2.isValid()) return QString();
            // The four-argument arg() replaces all markers in one pass, so a percent sign in the
            // field name isn't taken for a marker.
            return QStringLiteral("(%1>=%2%3%2) AND (%1<%2%4%2)")
                .arg(name, q, text(date1), text(date2.addDays(1)));
        }
    }
    static const char* const ops[] = {"=", "<", ">"};
    // The range must be handled before the table lookup, which has entries for 0 to 2 only.
    if (opIndex == 3)
        return date2.isValid() ? rlib::FilterRange(name, text(date1), text(date2), q) : QString();
    return rlib::FilterCondition(name, QString::fromLatin1(ops[opIndex]), text(date1), q);
}

// Names starting with "r" are relative to today, with the tag as the offset; those starting with
// "a" pick a fixed part, with the tag as its number. The "rOther" items and the "aDay" and "aYear"
// ones use the tag in their own way.
QList<TPeriodMenuGroup> PeriodMenu(const QDate& today) {
    // A separator has an empty name, which PeriodDates doesn't recognise and answers with false.
    auto sep = [] { return TPeriodMenuItem{QString(), QStringLiteral("-"), 0}; };
    auto item = [](const char* name, const char* caption, int tag) {
        return TPeriodMenuItem{QString::fromLatin1(name), QString::fromUtf8(caption), tag};
    };
    QList<TPeriodMenuGroup> menu;
    menu.append({QStringLiteral("mnDay"),
                 QStringLiteral("Nap"),
                 {item("rDay1", "Tegnap", -1), item("rDay2", "Ma", 0), item("rDay3", "Holnap", 1), sep(),
                  item("aDay1", "Első nap a hónap", 1), item("aDay2", "Utolsó napja a hónap", 0)}});
    menu.append({QStringLiteral("mnWeek"),
                 QStringLiteral("Hét"),
                 {item("rWeek1", "Utolsó", -1), item("rWeek2", "Ezt", 0), item("rWeek3", "Következő", 1)}});
    TPeriodMenuGroup month{
        QStringLiteral("mnMonth"),
        QStringLiteral("Hónap"),
        {item("rMonth1", "Utolsó", -1), item("rMonth2", "Ezt", 0), item("rMonth3", "Következő", 1), sep()}};
    // The tag is the month number itself, one above its index in the name table.
    for (int m = 1; m <= 12; ++m)
        month.Items.append({QStringLiteral("aMonth%1").arg(m), QString::fromUtf8(kMonths[m - 1]), m});
    menu.append(month);
    menu.append({QStringLiteral("mnQuarter"),
                 QStringLiteral("Negyed"),
                 {item("rQuarter1", "Utolsó", -1), item("rQuarter2", "Ezt", 0),
                  item("rQuarter3", "Következő", 1), sep(), item("aQuarter1", "I.", 1),
                  item("aQuarter2", "II.", 2), item("aQuarter3", "III.", 3), item("aQuarter4", "IV.", 4)}});
    menu.append({QStringLiteral("mnHalfYear"),
                 QStringLiteral("Szemeszter"),
                 {item("rHalf1", "Last", -1), item("rHalf2", "This", 0), item("rHalf3", "Következő", 1),
                  sep(), item("aHalf1", "I.", 1), item("aHalf2", "II.", 2)}});
    TPeriodMenuGroup year{
        QStringLiteral("mnYear"),
        QStringLiteral("Év"),
        {item("rYear1", "Utolsó", -1), item("rYear2", "Ezt", 0), item("rYear3", "Következő", 1), sep()}};
    // Eleven years with the current one in the middle: i = 1 is five years back, i = 6 this year,
    // i = 11 five years ahead. The caption shows the year, the tag holds the offset.
    for (int i = 1; i <= 11; ++i)
        year.Items.append({QStringLiteral("aYear%1").arg(i), QString::number(today.year() + i - 6), i - 6});
    menu.append(year);
    // Negative tags run from the start of a period to today, positive ones from today to its end;
    // 1 to 4 stand for month, quarter, half-year and year.
    menu.append(
        {QStringLiteral("mnOther"),
         QStringLiteral("Egy másik időszakban"),
         {item("rOther1", "Mivel a hónap elején a mai napig", -1),
          item("rOther2", "Mivel az elején a negyedévben a mai napig", -2),
          item("rOther3", "Mivel az elején a félév a mai napig", -3),
          item("rOther4", "Mivel az év elején a mai napig", -4), sep(),
          item("rOther5", "Mostantól a hónap vége", 1), item("rOther6", "Mostantól a negyedév végét", 2),
          item("rOther7", "Mától vége félév", 3), item("rOther8", "Mostantól a az év vége", 4)}});
    return menu;
}

// The name's prefix chooses the kind of period and the tag the instance; the digits at the end of
// the name aren't read. The dates stay untouched for an unknown name, but may be overwritten with
// invalid ones before false is returned.
bool PeriodDates(const QString& itemName, int tag, const QDate& today, QDate& date1, QDate& date2) {
    auto is = [&](const char* prefix) { return itemName.startsWith(QLatin1String(prefix)); };
    const QDate monthStart(today.year(), today.month(), 1);
    if (is("rDay")) {
        date1 = today.addDays(tag);
        date2 = date1;
    } else if (is("aDay")) {
        date1 = tag == 1 ? monthStart : lastOfMonth(today);
        date2 = date1;
    } else if (is("rWeek")) {
        // Weeks start on Monday, day 1 in Qt. On a Wednesday with tag -1 the shift is 1 - 3 - 7 =
        // -9 days, the Monday of last week.
        date1 = today.addDays(1 - today.dayOfWeek() + 7 * tag);
        date2 = date1.addDays(6);
    } else if (is("rMonth") || is("aMonth")) {
        date1 = is("rMonth") ? monthStart.addMonths(tag) : QDate(today.year(), tag, 1);
        date2 = lastOfMonth(date1);
    } else if (is("rQuarter") || is("aQuarter")) {
        // The relative form moves in steps of three months and crosses years by itself: from
        // February, tag -1 gives 1 October of the year before. The fixed form computes the month,
        // so tag 3 gives 3 * 3 - 2 = 7, July.
        date1 =
            is("rQuarter") ? firstOfQuarter(today).addMonths(3 * tag) : QDate(today.year(), 3 * tag - 2, 1);
        date2 = lastOfMonth(date1.addMonths(2));
    } else if (is("rHalf") || is("aHalf")) {
        // For the fixed form, tag 1 gives month 1 and tag 2 gives 6 * 2 - 5 = 7; the end is the
        // last day of the sixth month.
        date1 = is("rHalf") ? firstOfHalf(today).addMonths(6 * tag) : QDate(today.year(), 6 * tag - 5, 1);
        date2 = lastOfMonth(date1.addMonths(5));
    } else if (is("rYear") || is("aYear")) {
        date1 = QDate(today.year() + tag, 1, 1);
        date2 = QDate(date1.year(), 12, 31);
    } else if (is("rOther") && tag < 0 && tag >= -4) {
        // The order must match the menu's tags: -2 picks index 1, the start of the quarter.
        const QDate starts[] = {monthStart, firstOfQuarter(today), firstOfHalf(today),
                                QDate(today.year(), 1, 1)};
        date1 = starts[-tag - 1];
        date2 = today;
    } else if (is("rOther") && tag > 0 && tag <= 4) {
        // Same order as the starts above, so tag 3 picks index 2, the end of the half-year.
        const QDate ends[] = {lastOfMonth(today), lastOfMonth(firstOfQuarter(today).addMonths(2)),
                              lastOfMonth(firstOfHalf(today).addMonths(5)), QDate(today.year(), 12, 31)};
        date1 = today;
        date2 = ends[tag - 1];
    } else {
        return false;
    }
    // Catches tags that lead to no real date, such as a month number of 13.
    return date1.isValid() && date2.isValid();
}
