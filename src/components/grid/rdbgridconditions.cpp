// Evaluation of the grid's cell conditions: each compares a field of the
// painted record with a literal, another field, today or a column summary;
// conditions chain by AND and OR, and a chain that holds sets colours, bold
// and a data image for its field or the whole row.
#include "components/grid/cellparamscond.h"

#include "components/grid/dayserial.h"
#include "components/grid/rdbgrid.h"
#include "components/rdlg.h"
#include "platform/base/huformat.h"
#include "platform/db/dataset.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

constexpr double kTolerance = 1e-15;

// A value read for comparing: its number (dates as day serials), its Boolean and its text.
struct Operand {
    double number = 0;
    bool boolean = false;
    QString text;
};

double numberOf(const db::FieldDef& def, const QVariant& v) {
    if (v.isNull()) return 0;
    if (def.isDateTime()) return DaySerial(v);
    if (def.type == db::FieldType::Boolean) return v.toBool() ? 1 : 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) return d;
    return hu::parseNumber(v.toString()).value_or(0);
}

// A literal read as a date-time: "yyyy.mm.dd." with an optional time after it.
double literalDate(const QString& text) {
    const QString t = text.trimmed();
    const int blank = t.indexOf(u' ');
    const auto d = hu::parseDate(blank > 0 ? t.left(blank) : t);
    if (!d) throw std::runtime_error(QStringLiteral("Hibás dátum: %1").arg(text).toStdString());
    double serial = double(hu::zeroDate().daysTo(*d));
    if (blank > 0) {
        QTime tm = QTime::fromString(t.mid(blank + 1).trimmed(), QStringLiteral("H:mm:ss"));
        if (!tm.isValid()) tm = QTime::fromString(t.mid(blank + 1).trimmed(), QStringLiteral("H:mm"));
        if (!tm.isValid())
            throw std::runtime_error(QStringLiteral("Hibás dátum: %1").arg(text).toStdString());
        serial += tm.msecsSinceStartOfDay() / 86400000.0;
    }
    return serial;
}

bool literalBoolean(const QString& text) {
    const QString t = text.trimmed();
    return t == QLatin1String("1") ||
           (!t.isEmpty() && QStringLiteral("Igen").startsWith(t, Qt::CaseInsensitive));
}

bool textIsNull(const db::FieldDef& def, const QVariant& v) {
    return v.isNull() || (def.isText() && v.toString().isEmpty());
}

QVariant valueAt(db::DataSet& ds, int row, int field) {
    return row < 0 ? ds.value(field) : ds.rowValue(row, field);
}

bool sameField(const db::Field& a, const db::Field& b) {
    return a.isValid() && b.isValid() && a.dataSet() == b.dataSet() && a.index() == b.index();
}

// The literal a condition compares with: a date-time field reads it as a
// date, a Boolean one as yes or no, any other as a number and a text.
Operand literalOperand(const db::FieldDef& def, const QString& value) {
    Operand cmp;
    cmp.text = value;
    if (!value.isEmpty())
        cmp.number = def.isDateTime() ? literalDate(value) : hu::parseNumber(value).value_or(0);
    if (def.type == db::FieldType::Boolean) cmp.boolean = literalBoolean(value);
    return cmp;
}

Operand todayOperand() {
    const QDate today = QDate::currentDate();
    return {double(hu::zeroDate().daysTo(today)), false, hu::shortDate(today)};
}

// The value of another field of the same record.
Operand fieldOperand(db::DataSet& ds, int row, const QString& name) {
    const db::Field rf = ds.findField(name);
    if (!rf.isValid())
        throw std::runtime_error(QStringLiteral("Nincs ilyen mező: %1").arg(name).toStdString());
    Operand cmp;
    const QVariant v = valueAt(ds, row, rf.index());
    if (!v.isNull()) {
        if (rf.def().type == db::FieldType::Boolean)
            cmp.boolean = v.toBool();
        else
            cmp.number = numberOf(rf.def(), v);
    }
    cmp.text = db::fieldValueText(rf.def(), v);
    return cmp;
}

// The summary functions a reference may name, in the order of summaryValue.
const QStringList& summaryFunctions() {
    static const QStringList functions = {"SUM", "MIN", "MAX", "AVG", "COUNTVAL", "COUNTNULL", "COUNTALL"};
    return functions;
}

double summaryValue(const TSummaryResults& r, int function) {
    const double values[] = {r.Sum,
                             r.Min,
                             r.Max,
                             r.Avg,
                             double(r.CountValues),
                             double(r.CountEmpty),
                             double(r.CountValues + r.CountEmpty)};
    return values[function];
}

// Whether the numbers compare as the operator asks; equal within the tolerance.
bool numbersHold(double x, double y, TCellParamsCondOperators op) {
    const bool eq = std::fabs(x - y) < kTolerance;
    switch (op) {
    case cpoEqual:
        return eq;
    case cpoNotEqual:
        return !eq;
    case cpoLess:
        return x < y && !eq;
    case cpoLessOrEq:
        return x < y || eq;
    case cpoGreater:
        return x > y && !eq;
    case cpoGreaterOrEq:
        return x > y || eq;
    default:
        return false;
    }
}

// Whether the texts compare as the operator asks: equality, beginning and
// containing ignore case, the order does not.
bool textsHold(const QString& text, const QString& cmp, TCellParamsCondOperators op) {
    switch (op) {
    case cpoEqual:
        return text.compare(cmp, Qt::CaseInsensitive) == 0;
    case cpoNotEqual:
        return text.compare(cmp, Qt::CaseInsensitive) != 0;
    case cpoLess:
        return text.compare(cmp) < 0;
    case cpoLessOrEq:
        return text.compare(cmp) <= 0;
    case cpoGreater:
        return text.compare(cmp) > 0;
    case cpoGreaterOrEq:
        return text.compare(cmp) >= 0;
    case cpoStart:
        return text.startsWith(cmp, Qt::CaseInsensitive);
    case cpoNotStart:
        return !text.startsWith(cmp, Qt::CaseInsensitive);
    case cpoContain:
        return text.contains(cmp, Qt::CaseInsensitive);
    case cpoNotContain:
        return !text.contains(cmp, Qt::CaseInsensitive);
    default:
        return false;
    }
}

// Whether the field's value compares with the operand as the operator asks.
// An empty side is only equal to another empty side; Booleans are equal or
// not; numbers and dates compare as numbers, anything else as text.
bool holds(const db::FieldDef& def, const QVariant& fv, const Operand& cmp, TCellParamsCondOperators op) {
    const bool isNull = textIsNull(def, fv);
    if (isNull || cmp.text.isEmpty()) {
        const bool both = isNull && cmp.text.isEmpty();
        if (op == cpoEqual) return both;
        if (op == cpoNotEqual) return !both;
        return false;
    }
    if (def.type == db::FieldType::Boolean) {
        const bool eq = fv.toBool() == cmp.boolean;
        return op == cpoEqual ? eq : !eq;
    }
    if (def.isNumber() || def.isDateTime()) return numbersHold(numberOf(def, fv), cmp.number, op);
    return textsHold(db::fieldValueText(def, fv), cmp.text, op);
}

// The value a reference ("=…") names: today ($Date), a summary function of
// a field's column (SUM(field) …), or another field of the same record.
Operand referenced(db::DataSet& ds, int row, const QString& ref,
                   const std::function<bool(const db::Field&, TSummaryResults&)>& summaryOf) {
    if (ref.compare(QLatin1String("$Date"), Qt::CaseInsensitive) == 0) return todayOperand();
    static const QRegularExpression fn(QStringLiteral("^([A-Za-z]+)\\s*\\(\\s*(.*?)\\s*\\)$"));
    const QRegularExpressionMatch m = fn.match(ref);
    const int function = m.hasMatch() && !m.captured(2).isEmpty()
                             ? int(summaryFunctions().indexOf(m.captured(1).toUpper()))
                             : -1;
    if (function < 0) return fieldOperand(ds, row, ref);
    const db::Field sf = ds.findField(m.captured(2));
    if (!sf.isValid())
        throw std::runtime_error(QStringLiteral("Nincs ilyen mező: %1").arg(m.captured(2)).toStdString());
    TSummaryResults r;
    if (!summaryOf(sf, r)) throw std::runtime_error("Összesítő érték csak táblázatban használható.");
    Operand cmp;
    cmp.number = summaryValue(r, function);
    cmp.text = QString::number(cmp.number, 'g', 15);
    return cmp;
}

} // namespace

QString TCellParamsCondList::ErrorHeadline(const QString& fieldName) {
    return QStringLiteral("Érvénytelen feltétel hiba %1. A feltétel meg lesz szüntetve.").arg(fieldName);
}

bool TCellParamsCondList::summaryOf(const db::Field& f, TSummaryResults& out) {
    if (!m_grid) return false;
    auto kept = [&] {
        for (const TSummaryResults& r : m_grid->SummaryResultsArr())
            if (sameField(r.Field, f)) {
                out = r;
                return true;
            }
        return false;
    };
    if (kept()) return true;
    // The grid keeps none for this field: its summaries are calculated once.
    if (!m_gridRecalculated) {
        m_gridRecalculated = true;
        m_grid->RecalculateSummaryResults(false);
        if (kept()) return true;
    }
    // A field without a column: summed here until the next full repaint.
    auto it = m_summaries.find(f.index());
    if (it == m_summaries.end()) {
        std::vector<TSummaryResults> one(1);
        one[0].Field = f;
        CalculateSummaries(one, *f.dataSet());
        it = m_summaries.emplace(f.index(), one[0]).first;
    }
    out = it->second;
    return true;
}

bool TCellParamsCondList::evaluate(TCellParamsCond& c, db::DataSet& ds, const db::Field& f, int row) {
    const auto summary = [this](const db::Field& sf, TSummaryResults& r) { return summaryOf(sf, r); };
    const Operand cmp = c.Value.startsWith(u'=') ? referenced(ds, row, c.Value.mid(1).trimmed(), summary)
                                                 : literalOperand(f.def(), c.Value);
    return holds(f.def(), valueAt(ds, row, f.index()), cmp, c.CondOperator);
}

void TCellParamsCondList::reportFailure(const TCellParamsCond& c) {
    // Shown once control is back in the event loop, never from inside a paint.
    const QString headline = ErrorHeadline(c.FieldName), message = c.ErrorDesc;
    QObject* context = m_grid ? static_cast<QObject*>(m_grid) : static_cast<QObject*>(qApp);
    if (!context) return;
    QTimer::singleShot(0, context,
                       [headline, message] { rlib::ShowErrorDescription(headline, message, false); });
}

void TCellParamsCondList::GetFieldCond(const db::Field& field, int row, QFont& font, TColor& fontColor,
                                       TColor& background, TDataImageDef& dataImageDef, bool, bool highlight,
                                       bool refreshCond) {
    db::DataSet* ds = m_ds;
    if (m_grid) {
        ds = m_grid->dataSet();
        if (!m_grid->OptionsEx2().CellCondition.Active()) return;
    }
    if (!ds || !ds->isActive() || m_items.empty()) return;
    TCellParamsCondActions prevAction = cpaSet;
    bool prevResult = true;
    const qint64 identity = m_grid ? (row < 0 ? ds->recordId() : ds->rowRecordId(row)) : 0;
    for (auto& item : m_items) {
        TCellParamsCond& c = *item;
        if (c.Deactive) continue;
        try {
            const db::Field f = ds->findField(c.FieldName);
            if (!f.isValid())
                throw std::runtime_error(
                    QStringLiteral("Nincs ilyen mező: %1").arg(c.FieldName).toStdString());
            bool result;
            if (c.CondOperator == cpoAllways) {
                result = true;
            } else if (!refreshCond && identity != 0 && c.LastRecordId == identity) {
                result = c.LastResult;
            } else {
                result = evaluate(c, *ds, f, row);
                c.LastRecordId = identity;
                c.LastResult = result;
            }
            if (prevAction == cpaAND)
                result = result && prevResult;
            else if (prevAction == cpaOR)
                result = result || prevResult;
            prevAction = c.Action;
            prevResult = result;
            if (c.Action == cpaSet && result) {
                if (c.WholeRow || sameField(f, field)) {
                    if (!highlight) {
                        if (c.FontColor != clNone) fontColor = c.FontColor;
                        if (c.BkColor != clNone) background = c.BkColor;
                    }
                    if (c.Bold) font.setBold(true);
                    dataImageDef = c.ImageDef;
                }
                if (c.StopIfTrue) break;
            }
        } catch (const std::exception& e) {
            c.Deactive = true;
            c.ErrorDesc = QString::fromUtf8(e.what());
            reportFailure(c);
        }
    }
}
