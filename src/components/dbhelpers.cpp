/*
 * Helpers over data sets and fields: they classify fields, expand text templates, walk through
 * records and build or apply filters. Most questions about a field go through defOf, whose null
 * for an unusable field turns into false or an empty text. A template runs from
 * ExpandFieldTemplate through tokenText to fieldTokenText or strPart. FieldFilterExpression quotes
 * the name, writes the value in filter form and joins them in FilterCondition; ApplyDatasetFilter
 * sets such an expression on a data set. Quote signs, wildcards and operators come from the global
 * configuration.
 */
#include "components/dbhelpers.h"

#include "components/rdlg.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"
#include "platform/base/huformat.h"
#include "platform/report/formatter.h"
#include "platform/ui/datalink.h"
#include "platform/ui/datasetmodel.h"

#include <QAbstractItemView>
#include <QTableView>

#include <cmath>

namespace rlib {

namespace {

const QString kExpressionError = QStringLiteral("Hiba a kifejezésben.");

// The index is checked against the present field count, as a field may be held longer than the
// definitions it was taken from. The result points into the data set's own list, so use it at once
// and don't keep it.
const db::FieldDef* defOf(const db::Field& f) {
    if (!f.isValid() || f.index() < 0 || f.index() >= f.dataSet()->fieldCount()) return nullptr;
    return &f.dataSet()->fieldDefs()[f.index()];
}

// Restores the cursor of the screen when it goes out of scope.
struct CursorGuard {
    // The cursor that SetScreenCursor gave back when the new one was set; nested guards thus
    // unwind step by step.
    int previous;
    explicit CursorGuard(int cursor) : previous(SetScreenCursor(cursor)) {}
    ~CursorGuard() { SetScreenCursor(previous); }
};

// Fits a text to a width in characters. A width of 0 or less returns the text as it is, even with
// truncate set, and a letter other than R or C aligns left.
QString pad(const QString& text, int width, QChar align, bool truncate) {
    if (width <= 0) return text;
    QString t = text;
    if (truncate && t.size() > width) t.truncate(width);
    const int missing = width - int(t.size());
    if (missing <= 0) return t;
    if (align == 'R') return QString(missing, ' ') + t;
    if (align == 'C') {
        // An odd blank goes to the right: "abc" in 8 places gets 2 blanks before and 3 after.
        const int left = missing / 2;
        return QString(left, ' ') + t + QString(missing - left, ' ');
    }
    return t + QString(missing, ' ');
}

// Text of a field token ("NAME" or "NAME:spec"); unknown fields give nullopt.
std::optional<QString> fieldTokenText(db::DataSet& ds, const QString& token, const QString& nullText) {
    const int colon = token.indexOf(':');
    const QString name = colon < 0 ? token : token.left(colon);
    db::Field f = ds.findField(name.trimmed());
    if (!f.isValid()) return std::nullopt;
    QString text;
    // While the first record is being inserted the data set may still count as empty, yet its
    // fields hold values; hence the test for editing.
    if (!ds.isEmpty() || ds.isEditing()) {
        if (f.isNull() && !nullText.isEmpty())
            text = nullText;
        else if (IsMemoField(f))
            text = f.asString();
        else
            text = FieldDisplayText(f);
    } else if (!nullText.isEmpty()) {
        text = nullText;
    }
    if (colon < 0) return text;
    QString spec = token.mid(colon + 1).trimmed();
    bool truncate = false;
    // The spec is an optional T (cut to the width), then a width with an alignment letter before
    // or after it: "TR10" cuts or right-aligns to 10 places, "10C" centres without cutting. T is
    // looked for only at the front.
    if (!spec.isEmpty() && spec.at(0).toUpper() == 'T') {
        truncate = true;
        spec.remove(0, 1);
    }
    QChar align = 'L';
    if (!spec.isEmpty() && spec.at(0) > '9') {
        align = spec.at(0).toUpper();
        spec.remove(0, 1);
    } else if (!spec.isEmpty() && spec.back() > '9') {
        align = spec.back().toUpper();
        spec.chop(1);
    }
    // A width that is not a number counts as 0, and pad then leaves the text alone.
    return pad(text, spec.toInt(), align, truncate);
}

// "#StrPart(token,from,length)": the value cut; from and length are numbers
// or texts (the position of a text, the distance to the next occurrence).
QString strPart(db::DataSet& ds, const QString& args, const QString& nullText, bool tagUnknown) {
    // Split from the right: the last two commas separate the arguments, so the texts for from and
    // length can't hold a comma themselves.
    const int c2 = args.lastIndexOf(',');
    const int c1 = c2 > 0 ? args.lastIndexOf(',', c2 - 1) : -1;
    if (c1 < 0) return QStringLiteral("?#StrPart(%1)?").arg(args);
    const QString token = args.left(c1);
    const auto value = fieldTokenText(ds, token, nullText);
    if (!value) {
        const QString name = token.section(':', 0, 0).trimmed();
        return tagUnknown ? QStringLiteral("<<%1>>").arg(name) : QStringLiteral("?%1?").arg(name);
    }
    const QString fromText = args.mid(c1 + 1, c2 - c1 - 1);
    const QString lenText = args.mid(c2 + 1);
    // Positions count from 1. With the value "AB-1234/5", from "-" and length "/", the "-" gives
    // from = 3, the "/" is found at index 7, and length = 7 + 1 - 3 = 5, so the result is "-1234":
    // the first text is included, the second is not.
    bool ok = false;
    int from = fromText.trimmed().toInt(&ok);
    if (!ok) from = int(value->indexOf(fromText)) + 1;
    int length = lenText.trimmed().toInt(&ok);
    if (!ok) {
        const int next = from > 0 ? int(value->indexOf(lenText, from - 1)) : -1;
        length = next < 0 ? 0 : next + 1 - from;
    }
    // A text that wasn't found leaves from or length at 0, and the whole value is returned instead
    // of an empty one.
    if (from > 0 && length > 0) return value->mid(from - 1, length);
    return *value;
}

// A token without "#" names a field; with it, the token is a character code, CRLF or StrPart. What
// can't be resolved stays visible in the output, between question marks or, for a field with
// tagUnknown, as <<NAME>>.
QString tokenText(db::DataSet& ds, const QString& token, bool tagUnknown, const QString& nullText) {
    if (!token.startsWith('#')) {
        if (auto t = fieldTokenText(ds, token, nullText)) return *t;
        const QString name = token.section(':', 0, 0).trimmed();
        return tagUnknown ? QStringLiteral("<<%1>>").arg(name) : QStringLiteral("?%1?").arg(name);
    }
    const QString body = token.mid(1);
    bool ok = false;
    const int code = body.toInt(&ok);
    // "#65" gives "A". The limit is what one QChar holds; a code outside it falls through to the
    // question marks.
    if (ok && code > 0 && code <= 0xFFFF) return QString(QChar(code));
    if (body.compare(QLatin1String("CRLF"), Qt::CaseInsensitive) == 0) return QStringLiteral("\r\n");
    // "StrPart(" has 8 characters; size - 9 leaves out these and the closing parenthesis.
    if (body.startsWith(QLatin1String("StrPart("), Qt::CaseInsensitive) && body.endsWith(')'))
        return strPart(ds, body.mid(8, body.size() - 9), nullText, tagUnknown);
    return QStringLiteral("?%1?").arg(token);
}

// Writes v only on success, so the caller's value survives a text that is no finite number.
bool validNumber(const QString& text, double& v) {
    const auto n = hu::parseNumber(text);
    if (!n || !std::isfinite(*n)) return false;
    v = *n;
    return true;
}

} // namespace

// ---------------------------------------------------------------- datasets

db::DataSet* DatasetOf(QObject* component) {
    // Takes the data set itself, a data link, a view or a model, and gives null for anything else.
    if (!component) return nullptr;
    if (auto* ds = qobject_cast<db::DataSet*>(component)) return ds;
    if (auto* link = qobject_cast<ui::DataLink*>(component)) return link->dataSet();
    // A view on another kind of model, such as a proxy, is not followed to its source.
    if (auto* view = qobject_cast<QAbstractItemView*>(component))
        if (auto* model = qobject_cast<ui::DataSetModel*>(view->model())) return model->dataSet();
    if (auto* model = qobject_cast<ui::DataSetModel*>(component)) return model->dataSet();
    return nullptr;
}

bool IsClientDataset(const db::DataSet* ds) {
    // Compared by the name of the object's actual class, so a descendant with a meta-object of its
    // own doesn't count.
    return ds && QString::fromLatin1(ds->metaObject()->className())
                         .compare(QLatin1String("TClientDataset"), Qt::CaseInsensitive) == 0;
}

bool IsDatasetEditing(QObject* component) {
    const db::DataSet* ds = DatasetOf(component);
    return ds && ds->isEditing();
}

bool IsDataField(const db::Field& f) {
    const auto* d = defOf(f);
    return d && d->kind == db::FieldKind::Data;
}

bool IsSimpleField(const db::Field& f) {
    const auto* d = defOf(f);
    return d && d->isSimple();
}

bool IsQuotedField(const db::Field& f) {
    const auto* d = defOf(f);
    return d && d->isQuoted();
}

bool IsMemoField(const db::Field& f) {
    const auto* d = defOf(f);
    if (!d) return false;
    // The setting moves plain blobs to the memos; IsGraphicField excludes memos, so a field is
    // never both.
    return d->isMemo() || (d->isBlob() && GlobalCfg().rDBToolCfg.BlobField_ftBlobAsMemo);
}

bool IsGraphicField(const db::Field& f) {
    const auto* d = defOf(f);
    return d && d->isBlob() && !IsMemoField(f);
}

bool IsDateTimeField(const db::Field& f) {
    const auto* d = defOf(f);
    return d && d->isDateTime();
}

bool IsDateField(const db::Field& f) {
    return IsDateTimeField(f);
} // no time-only fields here

bool IsTimeField(const db::Field&) {
    return false;
}

bool IsNumericField(const db::Field& f) {
    const auto* d = defOf(f);
    return d && d->isNumber();
}

bool IsBooleanField(const db::Field& f) {
    const auto* d = defOf(f);
    return d && d->type == db::FieldType::Boolean;
}

QString BoolFieldText(const db::Field& f, bool value) {
    const auto* d = defOf(f);
    if (!d || d->type != db::FieldType::Boolean) return QString();
    if (d->booleanTexts.isEmpty()) return value ? QStringLiteral("True") : QStringLiteral("False");
    // The texts are held as "true;false": with "Igen;Nem", true gives "Igen" and false "Nem".
    // Without a semicolon the whole text stands for true and false is empty.
    const int semi = d->booleanTexts.indexOf(';');
    const QString t = value ? d->booleanTexts.left(semi < 0 ? d->booleanTexts.size() : semi)
                            : (semi < 0 ? QString() : d->booleanTexts.mid(semi + 1));
    return t.left(255);
}

bool IsBoolTrueText(const db::Field& f, const QString& text) {
    return text.compare(BoolFieldText(f, true), Qt::CaseInsensitive) == 0;
}

QString FieldDisplayText(const db::Field& f) {
    const auto* d = defOf(f);
    if (!d) return QString();
    // The format is applied here only to numbers and dates; a null among them gives an empty text
    // rather than a formatted zero.
    if (!d->displayFormat.isEmpty() && (d->isNumber() || d->isDateTime())) {
        const QVariant v = f.value();
        return v.isNull() ? QString() : report::formatValue(d->displayFormat, v);
    }
    return f.displayText();
}

int GetFieldList(QObject* source, QStringList& list, unsigned char options) {
    list.clear();
    db::DataSet* ds = DatasetOf(source);
    auto takes = [&](const db::Field& f) {
        // Tested before floAllTypes, so floDataOnly narrows the list even when all types are asked
        // for.
        if ((options & floDataOnly) && !IsDataField(f)) return false;
        if (options & floAllTypes) return true;
        return ((options & floSimpleTypes) && IsSimpleField(f)) ||
               ((options & floMemoTypes) && IsMemoField(f)) ||
               ((options & floGraphicTypes) && IsGraphicField(f));
    };
    // A view on a data set model is listed by its columns, in the model's order; other sources are
    // listed by the data set's fields.
    auto* view = qobject_cast<QAbstractItemView*>(source);
    auto* model = view ? qobject_cast<ui::DataSetModel*>(view->model()) : nullptr;
    if (model) {
        auto* table = qobject_cast<QTableView*>(view);
        const auto& columns = model->columns();
        for (int i = 0; i < int(columns.size()); ++i) {
            // A column counts as hidden by zero width in any view, or by the table's own flag.
            const bool hidden = columns[i].width == 0 || (table && table->isColumnHidden(i));
            if ((options & floVisibleOnly) && hidden) continue;
            const int fi = model->fieldOf(i);
            const db::Field f = ds && fi >= 0 ? ds->field(fi) : db::Field();
            // A column without a field has no type to test, so only floAllTypes lets it in.
            if (!f.isValid() && !(options & floAllTypes)) continue;
            if (f.isValid() && !takes(f)) continue;
            if (options & floTitles)
                list << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            else
                list << columns[i].field;
        }
        return int(list.size());
    }
    // Checked only here, because a view's columns can be listed even without a data set.
    if (!ds) return 0;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::FieldDef& d = ds->fieldDefs()[i];
        if ((options & floVisibleOnly) && !d.visible) continue;
        if (!takes(ds->field(i))) continue;
        list << ((options & floTitles) && !d.displayLabel.isEmpty() ? d.displayLabel : d.name);
    }
    return int(list.size());
}

QString ExpandFieldTemplate(const QString& tmpl, db::DataSet* ds, const QString& startDelim,
                            const QString& endDelim, bool tagUnknown, const QString& nullText) {
    // An empty delimiter would match at every position, so it gives an empty result, as does a
    // closed data set.
    if (!ds || !ds->isActive() || startDelim.isEmpty() || endDelim.isEmpty()) return QString();
    QString out;
    int pos = 0;
    while (pos < tmpl.size()) {
        const int start = int(tmpl.indexOf(startDelim, pos, Qt::CaseInsensitive));
        const int end =
            start < 0 ? -1 : int(tmpl.indexOf(endDelim, start + startDelim.size(), Qt::CaseInsensitive));
        // A start without an end is no token; the rest, from pos on, is copied unchanged below.
        if (end < 0) break;
        out += tmpl.mid(pos, start - pos);
        const QString token = tmpl.mid(start + startDelim.size(), end - start - startDelim.size());
        out += tokenText(*ds, token, tagUnknown, nullText);
        // In "Hello <NAME>!" the token lies between 6 and 11, so the search goes on at 12.
        // Inserted text is not searched again, so delimiters inside a field's value do no more
        // than print.
        pos = end + int(endDelim.size());
    }
    out += tmpl.mid(pos);
    return out;
}

bool ScanDataset(db::DataSet* ds, bool disableControls, bool suspendScrollEvents, bool restorePosition,
                 const TScanCallback& callback) {
    // Nothing to scan counts as a full scan: the callback isn't called and the result is true,
    // since false means that the callback aborted.
    if (!ds || !ds->isActive()) return true;
    const qint64 saved = ds->recordId();
    CursorGuard cursor(crHourGlass);
    bool abort = false;
    if (disableControls) ds->disableControls();
    if (suspendScrollEvents) ds->setHooksAside(scanReason);
    // Runs on both ways out. The position is restored first, while hooks and controls are still
    // off, so the jump back doesn't show. A failed jump, for instance to a record the callback
    // deleted, is swallowed so that hooks and controls still come back.
    auto restore = [&] {
        if (restorePosition && saved != 0) {
            try {
                ds->gotoRecordId(saved);
            } catch (...) {
            }
        }
        if (suspendScrollEvents) ds->putHooksBack(scanReason);
        if (disableControls) ds->enableControls();
    };
    try {
        ds->first();
        for (int counter = 1; !ds->eof() && !ds->isEmpty(); ++counter) {
            // The counter starts at 1. The step to the next record follows from wherever the
            // callback leaves the data set, so a callback that moves it changes the scan.
            callback(*ds, counter, abort);
            if (abort) break;
            ds->next();
        }
    } catch (...) {
        // Without this an exception from the callback would leave the controls disabled and the
        // hooks aside.
        restore();
        throw;
    }
    restore();
    return !abort;
}

void TScanObj::ScanCallBack(db::DataSet&, int, bool&) {
    // Reads the two fields at the record the scan stands on, so both should belong to the scanned
    // data set. A missing id field is marked by -1.
    if (!L) return;
    TFieldValueLine line;
    line.text = CaptionFld.isValid() ? FieldDisplayText(CaptionFld) : QString();
    line.id = IdFld.isValid() ? IdFld.asInteger() : -1;
    L->append(line);
}

int LoadFieldValues(const db::Field& captionField, const db::Field& idField, TFieldValueLines& list) {
    list.clear();
    if (!captionField.isValid()) return 0;
    TScanObj obj;
    obj.L = &list;
    obj.CaptionFld = captionField;
    obj.IdFld = idField;
    // The scan ends before this function returns, so the callback may hold the local object by
    // reference.
    ScanDataset(captionField.dataSet(), true, true, true,
                [&obj](db::DataSet& ds, int counter, bool& abort) { obj.ScanCallBack(ds, counter, abort); });
    return int(list.size());
}

// ---------------------------------------------------------------- filters

QChar FilterWildCard(const db::DataSet* ds, bool sql) {
    const TrDBFilterCfg& cfg = GlobalCfg().rDBFilterCfg;
    // SQL text takes the configured SQL sign whatever the data set; only a filter on the data set
    // itself asks for its class. FilterLikeOperatorOf chooses in the same order.
    if (sql) return cfg.SQLWildCardChar;
    if (IsClientDataset(ds)) return '%';
    return cfg.FilterWildCardChar;
}

QString FilterLikeOperatorOf(const db::DataSet* ds, bool sql) {
    const TrDBFilterCfg& cfg = GlobalCfg().rDBFilterCfg;
    if (sql) return cfg.SQLLikeOperator;
    if (IsClientDataset(ds)) return QStringLiteral("LIKE");
    return cfg.FilterLikeOperator;
}

QString FilterIsOperator(const db::DataSet* ds) {
    if (IsClientDataset(ds)) return QStringLiteral("IS");
    return GlobalCfg().rDBFilterCfg.NullEqualStr;
}

bool ApplyDatasetFilter(db::DataSet* ds, const QString& expression, bool showError, QString* error) {
    if (!ds) return false;
    CursorGuard cursor(crSQLWait);
    // Taken before the filter changes, because filtering may move the data set; 0 stands for no
    // record to return to.
    const qint64 saved = ds->isActive() ? ds->recordId() : 0;
    ds->disableControls();
    bool ok = false;
    QString message;
    try {
        const QString text = expression.trimmed();
        // An empty expression only switches filtering off; the earlier filter text stays in the
        // data set.
        if (!text.isEmpty()) ds->setFilter(text);
        ds->setFiltered(!text.isEmpty());
        ok = true;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    if (ok && ds->isActive() && !ds->isEmpty()) {
        try {
            // The record may have been filtered out; then the first remaining one becomes current.
            if (saved == 0 || !ds->gotoRecordId(saved)) ds->first();
        } catch (...) {
        }
    }
    ds->enableControls();
    if (!ok) {
        // Reported after the controls are enabled again, so the screen is live behind the message.
        // The error text is written only on failure.
        if (error) *error = message;
        if (showError) ShowErrorDescription(kExpressionError, message, false);
    }
    return ok;
}

void ClearDatasetFilter(QObject* component) {
    // An object without a data set ends in a quiet false, with no message.
    ApplyDatasetFilter(DatasetOf(component), QString(), true);
}

QString FieldFilterExpression(const db::Field& field, const QString& value, bool isNull, const QString& op) {
    try {
        if (!field.isValid() || !field.dataSet()->isActive()) return QString();
        db::DataSet* ds = field.dataSet();
        db::Field f = field;
        // A lookup field isn't stored in the record, so the condition is put on its key field, and
        // the value has to be the key's. keyFields is looked up as one name.
        if (f.def().kind == db::FieldKind::Lookup) {
            f = ds->findField(f.def().keyFields.trimmed());
            if (!f.isValid()) return QString();
        }
        if (!IsSimpleField(f) && !IsMemoField(f)) return QString();
        const TrDBFilterCfg& cfg = GlobalCfg().rDBFilterCfg;
        QString quote = IsQuotedField(f) ? QStringLiteral("'") : QString();
        QString v = value;
        if (IsBooleanField(f)) {
            // True is the field's own true text, the configured one or "1"; any other text counts
            // as false.
            const bool isTrue = IsBoolTrueText(f, value) ||
                                value.compare(cfg.BooleanString[1], Qt::CaseInsensitive) == 0 ||
                                value == QLatin1String("1");
            v = cfg.BooleanString[isTrue ? 1 : 0];
        } else if (IsNumericField(f) && !isNull) {
            // Written canonically, never as typed: a value is a number or no condition.
            double n = 0;
            if (!validNumber(value, n)) return QString();
            v = FloatToFilterText(n);
        }
        // Doubling keeps an apostrophe inside the quotes: d'or becomes 'd''or'.
        if (!quote.isEmpty()) v.replace('\'', QStringLiteral("''"));
        QString o = op.trimmed();
        if (o.isEmpty())
            o = IsMemoField(f) && IsClientDataset(ds) ? QStringLiteral("LIKE") : QStringLiteral("=");
        // Null replaces the operator passed in, and blanks take the place of quotes: with IS the
        // result is "(NAME IS  NULL )".
        if (isNull) {
            quote = QStringLiteral(" ");
            v = QStringLiteral("NULL");
            o = FilterIsOperator(ds);
        }
        return FilterCondition(QuoteFieldName(f.name()), o, v, quote);
    } catch (...) {
        // Any failure gives an empty text, meaning no condition. Passed on alone to
        // ApplyDatasetFilter, it would switch filtering off, so callers should check for it.
        return QString();
    }
}

QString QuoteFieldName(const QString& name) {
    const TrDBFilterCfg& cfg = GlobalCfg().rDBFilterCfg;
    // A name stays bare when it starts with a letter or underscore and goes on with letters,
    // digits or underscores. Accented letters pass, a blank or a leading digit brings quotes, and
    // so does a reserved word.
    bool bare = !name.isEmpty() && (name.at(0).isLetter() || name.at(0) == '_');
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != '_') bare = false;
    if (!bare || GlobalCfg().rDBToolCfg.IsReservedKeyword(name))
        return QString(cfg.FieldQuoteStart) + name + QString(cfg.FieldQuoteStop);
    return name;
}

QString FloatToFilterText(double value) {
    // Infinity and NaN have no form in a filter, so they are written as 0.
    if (!std::isfinite(value)) return QStringLiteral("0");
    QString s = hu::number(value);
    // A decimal comma would break the expression, so 12,5 is written as 12.5.
    s.replace(',', '.');
    return s;
}

QString DateToFilterText(const QDate& date) {
    const QString& fmt = GlobalCfg().rDBFilterCfg.DateFormat;
    if (!fmt.isEmpty()) return report::formatValue(fmt, date);
    return hu::shortDate(date);
}

QString DateToFilterText(const QDateTime& dateTime) {
    QString s = DateToFilterText(dateTime.date());
    // Midnight is written as the date alone, the same text a value without a time gets.
    if (dateTime.time() != QTime(0, 0)) s += ' ' + dateTime.time().toString(QStringLiteral("HH:mm:ss"));
    return s;
}

QString FilterCondition(const QString& name, const QString& op, const QString& value, const QString& quote) {
    // The four texts go in with one arg() call, so a "%1" inside a value is not replaced. The
    // value must come with its quotes already doubled.
    return QStringLiteral("(%1 %2 %3%4%3)").arg(name, op, quote, value);
}

QString FilterRange(const QString& name, const QString& lower, const QString& upper, const QString& quote) {
    // Both ends belong to the range: A, 1 and 5 without quotes give "(A>=1) AND (A<=5)". There is
    // no outer pair of parentheses, so a NOT put before it would cover only the first half.
    return QStringLiteral("(%1>=%2%3%2) AND (%1<=%2%4%2)").arg(name, quote, lower, upper);
}

} // namespace rlib
