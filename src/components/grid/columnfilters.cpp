/*
 * Turns text typed into a column's filter bar into a filter expression, and keeps one expression
 * per field, joined into the dataset's filter. ApplyTextFilter sends the text through
 * TextFilterExpression, which leaves dates to dateExpression and number patterns to
 * numberPatternExpression. The result goes to OnSetColumnFilter when that is set, otherwise to
 * SetFilterForField, which stores it in m_filters, has GetColumnFilterString rebuild the joined
 * text and m_filteredNames, and puts both members back if the dataset refuses. On that built-in
 * path an empty expression means no condition and so clears the field's filter.
 */
#include "components/grid/columnfilters.h"

#include "components/dbhelpers.h"
#include "components/strtools.h"
#include "platform/base/huformat.h"
#include "platform/ui/dateedit.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A whole date typed in the bar: year, month and day, "." "-" or "/" between
// them (a trailing "." allowed); two-digit years are this century's.
std::optional<QDate> typedDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{2}|\\d{4})[./-](\\d{1,2})[./-](\\d{1,2})\\.?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(1).toInt();
    if (m.capturedLength(1) == 2) year += 2000;
    const QDate d(year, m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only the number of digits, so 2019.02.30 gets this far and is refused
    // here.
    if (!d.isValid()) return std::nullopt;
    return d;
}

// What a pasted text may carry unseen: control characters other than blanks
// (a NUL) and format characters (a soft hyphen, a zero-width space).
QString withoutInvisibles(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const QChar::Category cat = c.category();
        // Tabs and line ends are control characters too, but they count as blanks and stay, for
        // the caller to trim at the ends.
        if ((cat == QChar::Other_Control && !c.isSpace()) || cat == QChar::Other_Format) continue;
        out += c;
    }
    return out;
}

QString joinAnd(const QString& c1, const QString& c2) {
    if (c1.isEmpty() || c2.isEmpty()) return c1.isEmpty() ? QString() : c1;
    return c1 + QStringLiteral(" AND ") + c2;
}

// A year the dataset's dates cannot hold: a number above 9999 ("20190").
bool yearTooLong(const QString& token) {
    QString t = token.trimmed();
    if (t.startsWith(u'+')) t.remove(0, 1);
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    // Leading zeros do not make a year long: "02019" is cut to "2019" and passes, while "20190"
    // keeps five digits. The last digit is left even if it is a zero.
    while (t.size() > 1 && t.startsWith(u'0'))
        t.remove(0, 1);
    return t.size() > 4;
}

QString dateExpression(const db::Field& field, const QString& text, const QString& op,
                       const TTextFilterOptions& options, QString* problem) {
    const bool withTime = field.type() == db::FieldType::DateTime;
    auto cond = [&](const QDate& d, const QString& o) {
        return rlib::FieldFilterExpression(field, rlib::DateToFilterText(d), false, o);
    };
    // A whole day is a half-open range, so every time of day falls inside it: 2019.05.10 gives >=
    // 2019.05.10 AND < 2019.05.11.
    if (const auto d = typedDate(text))
        return joinAnd(cond(*d, QStringLiteral(">=")), cond(d->addDays(1), QStringLiteral("<")));
    static const QRegularExpression seps(QStringLiteral("[/.,-]"));
    // A year of five digits or more would give a date the dataset refuses:
    // said at the bar, the filter in force stays.
    for (const QString& part : text.split(seps, Qt::SkipEmptyParts)) {
        if (yearTooLong(part)) {
            if (problem) *problem = ui::yearProblemText(part);
            return QString();
        }
    }
    if (!options.UseDatePartAsRange) return QString();
    bool ok = false;
    // Succeeds only when the whole text is one number, as in "2019"; "2019.05" fails and is taken
    // apart below.
    int year = text.toInt(&ok);
    if (!ok) year = 0;
    int month = 0;
    if (year == 0) {
        // Month and year in either order; empty pieces ("2019.05.") are skipped.
        const QStringList parts = text.split(seps, Qt::SkipEmptyParts);
        if (parts.size() > 2) return QString(); // three parts that make no date
        for (int i = 1; i < parts.size(); ++i) {
            month = parts[i - 1].trimmed().toInt();
            year = parts[i].trimmed().toInt();
            // The larger number is the year: "2019.05" is first read as month 2019 and year 5 and
            // swapped here, while "5/2019" is already in order.
            if (year < month) std::swap(year, month);
        }
    }
    if (year <= 0) return QString();
    QDate first, next;
    // The month is still 0 when a year was typed alone, and the period is then the whole year.
    if (month < 1 || month > 12) {
        first = QDate(year, 1, 1);
        next = QDate(year + 1, 1, 1);
    } else {
        first = QDate(year, month, 1);
        next = first.addMonths(1);
    }
    if (!first.isValid() || !next.isValid()) return QString();
    if (op.isEmpty()) return joinAnd(cond(first, QStringLiteral(">=")), cond(next, QStringLiteral("<")));
    if (op == QLatin1String(">") || op == QLatin1String("<=")) {
        // The period's last day; with a time of day, the start of the next
        // period, so that the last day's later hours fall on the right side.
        if (withTime)
            return cond(next, op == QLatin1String(">") ? QStringLiteral(">=") : QStringLiteral("<"));
        // For 2019.05 next is 2019.06.01, so a plain date field is compared with 2019.05.31.
        return cond(next.addDays(-1), op);
    }
    // The remaining operators cut at the period's first day: "<2019.05" means before 2019.05.01.
    return cond(first, op);
}

// "12*" stands for the numbers whose digits begin so: [120, 130); the step is
// one unit of the last digit typed before the wildcard ("1,2*": [1.2, 1.3));
// a negative pattern mirrors the bounds ("-12*": (-130, -120]).
QString numberPatternExpression(const db::Field& field, const QString& text, QChar wild) {
    // The wildcard needs something before it to give a range; without one, or with it in front,
    // there is no condition.
    int p = int(text.indexOf(wild));
    if (p < 1) return QString();
    // A separator right before the wildcard moves to the rest, so "12,*" has 12 as its typed
    // digits and gives [12, 13) in whole steps.
    if (text.at(p - 1) == ',' || text.at(p - 1) == '.') --p;
    const QString before = text.left(p);
    QString rest = text.mid(p);
    // Each wildcard stands for one more digit, filled with 0: "1**" runs from 100 to 200.
    rest.replace(wild, QChar('0'));
    const bool negative = before.startsWith('-');
    const QString magnitude = negative ? before.mid(1) : before;
    const auto low = hu::parseNumber(magnitude);
    if (magnitude.isEmpty() || !low || !std::isfinite(*low) || *low < 0) return QString();
    // indexOf gives -1 for a separator that is absent, so the larger result is the place of the
    // one in use.
    const int sep = int(std::max(magnitude.indexOf(','), magnitude.indexOf('.')));
    const int decimals = sep < 0 ? 0 : int(magnitude.size()) - sep - 1;
    // The upper text keeps the number of decimals typed, so that the same rest can be appended to
    // both bounds: "12*" has 12 and 13 here, which become 120 and 130.
    const QString highText = hu::fixed(*low + std::pow(10.0, -decimals), decimals);
    const auto a = hu::parseNumber(magnitude + rest);
    const auto b = hu::parseNumber(highText + rest);
    if (!a || !b || !std::isfinite(*a) || !std::isfinite(*b)) return QString();
    auto cond = [&](double v, const char* op) {
        return rlib::FieldFilterExpression(field, hu::number(v), false, QString::fromLatin1(op));
    };
    if (negative) return joinAnd(cond(-*b, ">"), cond(-*a, "<="));
    return joinAnd(cond(*a, ">="), cond(*b, "<"));
}

} // namespace

QChar TTextFilterOptions::GetTextFilterLikeChar(const db::DataSet* ds) const {
    return TextFilterLikeChar.isNull() ? rlib::FilterWildCard(ds, false) : TextFilterLikeChar;
}

QString TTextFilterOptions::GetTextFilterLikeOperator(const db::DataSet* ds) const {
    return TextFilterLikeOperator.isEmpty() ? rlib::FilterLikeOperatorOf(ds, false) : TextFilterLikeOperator;
}

QString TextFilterExpression(const db::Field& field, const QString& text, const TTextFilterOptions& options,
                             QString* problem) {
    if (problem) problem->clear();
    if (!field.isValid()) return QString();
    const bool dateOrNumber = rlib::IsDateTimeField(field) || rlib::IsNumericField(field);
    // In a text field an invisible character may be part of the value, so only dates and numbers
    // are stripped of them.
    QString t = (dateOrNumber ? withoutInvisibles(text) : text).trimmed();
    int i = 0;
    while (i < t.size() && (t.at(i) == '<' || t.at(i) == '>' || t.at(i) == '='))
        ++i;
    QString op = t.left(i);
    t = t.mid(i).trimmed();
    // A lone "=" counts as no operator, so "=12" in a number field takes the same path as "12".
    if (op == QLatin1String("=")) op.clear();
    if (t.isEmpty()) return QString();
    if (rlib::IsDateTimeField(field)) return dateExpression(field, t, op, options, problem);
    if (!op.isEmpty() || !rlib::IsNumericField(field)) {
        QString value = t;
        // With % as the wildcard, "ab" becomes "%ab%" for oftAnyPos and "ab%" for oftStartPos, and
        // stays "ab" for oftExactValue. The like operator is used in all three cases.
        if (op.isEmpty() && rlib::IsQuotedField(field)) {
            const QString like = options.GetTextFilterLikeChar(field.dataSet());
            if (options.TextFilterType == oftAnyPos) value = like + value + like;
            if (options.TextFilterType == oftStartPos) value += like;
            op = options.GetTextFilterLikeOperator(field.dataSet());
        }
        return rlib::FieldFilterExpression(field, value, false, op);
    }
    // A complete number is compared as typed; only a text that is no number is tried as a pattern.
    if (const auto n = hu::parseNumber(t); n && std::isfinite(*n))
        return rlib::FieldFilterExpression(field, t, false, QString());
    if (options.UseNumberPartAsRange && !options.NumberPartWildChar.isNull())
        return numberPatternExpression(field, t, options.NumberPartWildChar);
    return QString();
}

void TColumnFilters::SetFilteredFieldNames(const QString& names) {
    if (names != m_filteredNames) m_filteredNames = names;
    repaint();
}

bool TColumnFilters::IsFieldFiltered(const QString& name) const {
    return rlib::StrHasWord(name, m_filteredNames, QStringLiteral(";"), 0);
}

QString TColumnFilters::FieldFilter(const QString& fieldName) const {
    // Searched from the end like ColumnFilterIndex, so reading and writing meet the same entry
    // should a field occur twice.
    for (auto it = m_filters.rbegin(); it != m_filters.rend(); ++it)
        if (it->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return it->FilterString;
    return QString();
}

// Looking up an unknown field changes m_filters, and the append may move its entries, so
// references into the vector do not outlive this call.
int TColumnFilters::ColumnFilterIndex(const QString& fieldName) {
    if (fieldName.isEmpty()) return -1;
    for (int i = int(m_filters.size()) - 1; i >= 0; --i)
        if (m_filters[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    TColumnStoredProp p;
    p.FieldName = fieldName;
    m_filters.push_back(p);
    return int(m_filters.size()) - 1;
}

namespace {
// True when the text is one bracketed group: the "(" at its start closes at its end.
bool isOneGroup(const QString& s) {
    // Looking at the two ends is not enough: "(A) AND (B)" has both brackets, but its depth is
    // back to 0 after A, so the answer is false. Brackets inside quotes are skipped, and a doubled
    // quote switches the state twice and so changes nothing.
    if (!s.startsWith('(') || !s.endsWith(')')) return false;
    int depth = 0;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return i == s.size() - 1;
    }
    return false;
}
} // namespace

QString TColumnFilters::GetColumnFilterString() {
    QString result;
    m_filteredNames.clear();
    for (const TColumnStoredProp& p : m_filters) {
        const QString expr = p.FilterString.trimmed();
        if (expr.isEmpty()) continue;
        if (!result.isEmpty()) result += QStringLiteral(" AND ");
        // The brackets keep an OR inside one column's expression from mixing with the AND between
        // columns. An expression that is already one group gets no second pair.
        result += isOneGroup(expr) ? expr : '(' + expr + ')';
        m_filteredNames += p.FieldName + ';';
    }
    return result;
}

bool TColumnFilters::SetFilterForField(const QString& fieldName, const QString& filterString, bool multiField,
                                       bool setFilter, bool showError) {
    LastError.clear();
    bool result = true;
    if (!fieldName.isEmpty()) {
        // Copied before ColumnFilterIndex, which may append an entry, so that a refusal takes that
        // entry away again too.
        const auto before = m_filters;
        const QString namesBefore = m_filteredNames;
        const int idx = ColumnFilterIndex(fieldName);
        m_filters[idx].FilterString = filterString.trimmed();
        if (!multiField)
            for (int i = 0; i < int(m_filters.size()); ++i)
                if (i != idx) m_filters[i].FilterString.clear();
        // Without setFilter only the stored strings change here; m_filteredNames waits for the
        // next GetColumnFilterString.
        if (setFilter) {
            const QString text = GetColumnFilterString();
            result = rlib::ApplyDatasetFilter(m_ds, text, text.isEmpty() || showError, &LastError);
            if (!result) {
                // The dataset kept its filter; so do the columns.
                m_filters = before;
                m_filteredNames = namesBefore;
            }
        }
    } else {
        if (setFilter) rlib::ApplyDatasetFilter(m_ds, QString(), true, &LastError);
        m_filters.clear();
        // No title stays marked as filtered.
        m_filteredNames.clear();
    }
    repaint();
    if (setFilter && result && OnFilterChanged) OnFilterChanged();
    return result;
}

void TColumnFilters::RefreshFilteredFieldNames() {
    m_filteredNames.clear();
    if (m_ds && m_ds->filtered()) {
        static const QRegularExpression quoted(QStringLiteral("'[^']*'"));
        QString text = m_ds->filter();
        // Quoted values go first, so that a value spelled like a field name does not mark that
        // field. The delimiters below let KOD be found in "(KOD>=5)".
        text.remove(quoted);
        static const QString delimiters = QStringLiteral("\t\n\v\f\r ()*+-/<=>[]");
        for (const db::FieldDef& d : m_ds->fieldDefs())
            if (rlib::StrHasWord(d.name, text, delimiters, 0)) m_filteredNames += d.name + ';';
    }
    repaint();
    if (OnFilterChanged) OnFilterChanged();
}

bool TColumnFilters::ApplyTextFilter(const db::Field& field, const QString& text,
                                     const TTextFilterOptions& options) {
    if (!field.isValid()) return false;
    QString problem;
    const QString expr = TextFilterExpression(field, text, options, &problem);
    if (!problem.isEmpty()) {
        // Refused before the dataset sees it: every filter stays as it is.
        LastError = problem;
        return false;
    }
    // The handler takes over completely: m_filters and m_filteredNames are not touched here when
    // it is set.
    if (OnSetColumnFilter) return OnSetColumnFilter(m_ds, field, expr, text);
    return SetFilterForField(field.name(), expr, true, true, false);
}
