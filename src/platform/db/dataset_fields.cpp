// Fields of the cursor layer: the Field handle, the field list and its look-up
// by name, value conversion, and the calculated and lookup fields.
#include "platform/db/dataset.h"

#include "platform/db/dataset_p.h"

namespace db {

namespace {

// Converts values between their stored types and text, finds fields by name, and fills the
// calculated and lookup fields of a row. A Field is a dataset and a position, so its readers fetch
// the value from the dataset on each call and convert it from there. m_fields holds the data
// fields first and the calculated and lookup ones after them, with m_dataFields as the border that
// calcRow() relies on. Name and list look-ups are cached by position, so a change to m_fields must
// be followed by fieldsChanged().
std::pair<qint64, qint64> integerRange(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
        return {-32768, 32767};
    case FieldType::LongWord:
        return {0, 4294967295LL};
    default:
        return {-2147483648LL, 2147483647LL};
    }
}

} // namespace

// Converts a value to the storage type of a field; throws on bad text.
QVariant detail::coerce(const FieldDef& f, const QVariant& v) {
    // Null in any form leaves as an empty QVariant, so the cases below deal with real values only.
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        // Numbers and dates take the same hu formats as in fieldValueText(), so they read alike in
        // text columns and elsewhere.
        if (v.typeId() == QMetaType::Double) return hu::number(v.toDouble());
        if (v.typeId() == QMetaType::QDate) return hu::shortDate(v.toDate());
        return v.toString();
    case FieldType::Blob:
        return v.toByteArray();
    case FieldType::Float: {
        if (v.typeId() == QMetaType::QString) {
            // Blank text means null here, not zero and not an error; the integer, boolean and date
            // cases do the same.
            if (v.toString().trimmed().isEmpty()) return QVariant();
            auto n = hu::parseNumber(v.toString());
            if (!n) throw DbError(QStringLiteral("'%1' nem érvényes szám.").arg(v.toString()));
            return *n;
        }
        return v.toDouble();
    }
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LongWord: {
        // A number that does not fit the column is refused, never cut or wrapped.
        const auto [min, max] = integerRange(f.type);
        // Serves both text and floating point input. Text that is no number and a number outside
        // the range end in the same error: for a SmallInt, "40000" parses but lies above 32767.
        auto whole = [&](std::optional<double> n) {
            const auto i = n ? hu::toInteger(*n, min, max) : std::nullopt;
            if (!i) throw DbError(QStringLiteral("'%1' nem érvényes egész szám.").arg(v.toString()));
            return *i;
        };
        if (v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty()) return QVariant();
            return whole(hu::parseNumber(v.toString()));
        }
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return whole(v.toDouble());
        return v.toLongLong();
    }
    case FieldType::Boolean: {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s.isEmpty()) return QVariant();
            // Any other text that is not blank counts as false, so "nem" and "x" both give false.
            // Unlike numbers and dates, an unknown word raises no error.
            return s == QLatin1String("true") || s == QLatin1String("igen") || s == QLatin1String("1") ||
                   s == QLatin1String("i") || s == QLatin1String("t");
        }
        return v.toBool();
    }
    case FieldType::Date: {
        // An invalid QDate is stored as null.
        if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
        const QString s = v.toString();
        if (s.trimmed().isEmpty()) return QVariant();
        auto d = hu::parseDate(s);
        if (!d) throw DbError(QStringLiteral("'%1' nem érvényes dátum.").arg(s));
        return *d;
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime) return v;
        // A date without a time becomes midnight of that day.
        if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        return v.toDateTime();
    }
    }
    return v;
}

// at() throws std::out_of_range for a bad position. The reference points into m_fields, so do not
// keep it across addCalcField(), addLookupField() or setFieldDefs().
const FieldDef& Field::def() const {
    return m_ds->m_fields.at(m_index);
}
FieldDef& Field::def() {
    return m_ds->m_fields.at(m_index);
}
QVariant Field::value() const {
    return m_ds->value(m_index);
}
// Const because only the dataset changes, not the handle.
void Field::setValue(const QVariant& v) const {
    m_ds->setValue(m_index, v);
}
bool Field::isNull() const {
    return value().isNull();
}

// Gives the plain text of a value, without the field's display settings. Null becomes an empty
// text, and a date with time always shows its seconds.
QString fieldValueText(const FieldDef& def, const QVariant& v) {
    if (v.isNull()) return QString();
    switch (def.type) {
    case FieldType::Float:
        return hu::number(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return hu::shortDate(v.toDate());
    case FieldType::DateTime:
        return hu::shortDate(v.toDateTime().date()) + ' ' +
               v.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

// booleanTexts holds the text for true, then the one for false: "Igen;Nem" shows Igen or Nem. If
// the second part is missing, value(1) yields an empty text for false.
QString fieldDisplayText(const FieldDef& def, const QVariant& v) {
    if (def.type == FieldType::Boolean && !def.booleanTexts.isEmpty()) {
        if (v.isNull()) return QString();
        const QStringList parts = def.booleanTexts.split(';');
        return v.toBool() ? parts.value(0) : parts.value(1);
    }
    return fieldValueText(def, v);
}

QString Field::asString() const {
    return fieldValueText(def(), value());
}

void Field::setAsString(const QString& s) const {
    setValue(s);
}

// Null reads as 0, so ask isNull() where the difference matters. A date becomes the number of days
// since hu::zeroDate(), the reverse of what asDate() does with a number: three days after it reads
// as 3.
double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) {
        auto n = hu::parseNumber(v.toString());
        if (!n) throw DbError(QStringLiteral("'%1' nem érvényes szám.").arg(v.toString()));
        return *n;
    }
    if (v.typeId() == QMetaType::QDate) return hu::zeroDate().daysTo(v.toDate());
    return v.toDouble();
}

// Floating point and text values go through asFloat(), so text that is no number already fails
// there. No column range is given to hu::toInteger() here, unlike in detail::coerce().
qint64 Field::asInteger() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::QString) {
        const auto i = hu::toInteger(asFloat());
        if (!i) throw DbError(QStringLiteral("'%1' nem érvényes egész szám.").arg(v.toString()));
        return *i;
    }
    return v.toLongLong();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("igen") || s == QLatin1String("1");
    }
    return v.toBool();
}

// Null comes back as hu::zeroDate(), which looks like a real date. A number is taken as days from
// that date with its fraction cut off, so 2.75 gives two days after it.
QDate Field::asDate() const {
    const QVariant v = value();
    if (v.isNull()) return hu::zeroDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        auto d = hu::parseDate(v.toString());
        if (!d) throw DbError(QStringLiteral("'%1' nem érvényes dátum.").arg(v.toString()));
        return *d;
    }
    return hu::zeroDate().addDays(qint64(v.toDouble()));
}

QString Field::displayText() const {
    return fieldDisplayText(def(), value());
}

// ---- fields

int DataSet::fieldIndex(const QString& name) const {
    // Names come back in the same spelling again and again: remembered as given.
    if (const auto it = m_nameCache.constFind(name); it != m_nameCache.constEnd()) return *it;
    // The first field whose name matches without regard to case wins.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            // The limit keeps the cache from growing without end; further spellings are still
            // found, by the loop. Names that match no field are not remembered.
            if (m_nameCache.size() < 1024) m_nameCache.insert(name, int(i));
            return int(i);
        }
    return -1;
}

// Call after any change to the names or order in m_fields. A stale cache entry would otherwise
// lead a name to the wrong field.
void DataSet::fieldsChanged() {
    m_nameCache.clear();
    m_fieldListCache.clear();
    m_updateSql.clear();
}

Field DataSet::field(const QString& name) {
    int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Nincs ilyen mező: %1").arg(name));
    return Field(this, i);
}

// For fields that may be absent: a missing one gives a default Field, where field() throws.
Field DataSet::findField(const QString& name) {
    int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

// Appended at the end and not counted in m_dataFields, which keeps the data fields in front.
void DataSet::addCalcField(const QString& name, FieldType type, int size) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.kind = FieldKind::Calculated;
    m_fields.push_back(d);
    fieldsChanged();
}

// Only records the declaration; calcRow() does the look-up. keyFields are names in this dataset
// and pair up by position with lookupKeyFields in the other one. The other dataset is held by
// plain pointer and has to outlive its use here.
void DataSet::addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                             DataSet* lookupDataSet, const QString& lookupKeyFields,
                             const QString& resultField) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.kind = FieldKind::Lookup;
    d.keyFields = keyFields;
    d.lookupDataSet = lookupDataSet;
    d.lookupKeyFields = lookupKeyFields;
    d.lookupResultField = resultField;
    m_fields.push_back(d);
    fieldsChanged();
}

void DataSet::setFieldDefs(std::vector<FieldDef> defs) {
    // Keep the calculated and lookup fields declared by the owner, after the data fields.
    std::vector<FieldDef> extra;
    for (auto& f : m_fields)
        if (f.kind != FieldKind::Data) extra.push_back(f);
    // Keep display settings of data fields that survive a reopen.
    for (auto& d : defs) {
        // Still answers from the old m_fields, so the settings must be copied before the list is
        // replaced.
        int old = fieldIndex(d.name);
        if (old >= 0 && m_fields[old].kind == FieldKind::Data) {
            const FieldDef& o = m_fields[old];
            d.displayLabel = o.displayLabel;
            d.displayWidth = o.displayWidth;
            d.visible = o.visible;
            d.readOnly = o.readOnly;
            d.displayFormat = o.displayFormat;
            d.editFormat = o.editFormat;
            d.booleanTexts = o.booleanTexts;
            d.required = o.required;
            d.alignment = o.alignment;
        }
    }
    // With five definitions and two kept fields, positions 0 to 4 are data and 5 and 6 are the
    // kept ones.
    m_dataFields = int(defs.size());
    m_laterFrom = INT_MAX;
    m_fields = std::move(defs);
    for (auto& f : extra)
        m_fields.push_back(std::move(f));
    // Must precede resolveFields(), which could otherwise return cached positions from the old
    // list.
    fieldsChanged();
    // Field positions may have moved: resolve the order and filter again.
    m_indexFields.clear();
    if (!m_indexFieldNames.trimmed().isEmpty()) {
        try {
            m_indexFields = resolveFields(m_indexFieldNames);
        } catch (const DbError&) {
            // m_indexFields was cleared above and stays empty, so after this error no order is in
            // force.
            throw DbError(QStringLiteral("Adatábla rendezési hiba."));
        }
    }
    // An expression is bound to these fields when filtering is on; one that
    // does not fit them switches filtering off rather than staying in force
    // without an expression.
    m_filterExpr.reset();
    if (m_filtered && !m_filterText.trimmed().isEmpty()) {
        try {
            m_filterExpr = parseFilter(m_filterText);
        } catch (const DbError&) {
            m_filtered = false;
            throw;
        }
    }
}

// "a; b;;" gives a and b. The test after trimming drops parts made of blanks only, which
// SkipEmptyParts lets through.
QStringList DataSet::splitFields(const QString& list) const {
    QStringList out;
    for (const QString& part : list.split(';', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// Positions come in the order of the list, which matters for sort and key fields. An unknown name
// throws before anything is cached. The cache key is the list as written, so "A;B" and "a;b" take
// an entry each.
std::vector<int> DataSet::resolveFields(const QString& list) const {
    if (const auto it = m_fieldListCache.constFind(list); it != m_fieldListCache.constEnd()) return *it;
    std::vector<int> out;
    for (const QString& name : splitFields(list)) {
        int i = fieldIndex(name);
        if (i < 0) throw DbError(QStringLiteral("Nincs ilyen mező: %1").arg(name));
        out.push_back(i);
    }
    if (m_fieldListCache.size() < 256) m_fieldListCache.insert(list, out);
    return out;
}

// ---- calculation

void DataSet::calcRow(Row& r) {
    if (m_dataFields == int(m_fields.size())) return;
    // onCalcFields receives only the dataset, so the row being calculated is passed through
    // m_calcRow. The old value is put back rather than cleared, so that a nested calculation
    // returns the outer one to its own row.
    Row* saved = m_calcRow;
    m_calcRow = &r;
    const int n = int(m_fields.size()) - m_dataFields;
    // Allocated once per row and then reused, which relies on the number of calculated and lookup
    // fields staying the same while the row lives.
    if (!r.calc) r.calc.reset(new QVariant[n]);
    // Cleared first, so a field that gets no value this time ends up null instead of keeping its
    // last result.
    for (int i = 0; i < n; ++i)
        r.calc[i] = QVariant();
    try {
        for (int i = m_dataFields; i < int(m_fields.size()); ++i) {
            const FieldDef& d = m_fields[i];
            // While its lookup dataset is closed the field stays null; lookup() works on an active
            // dataset only.
            if (d.kind != FieldKind::Lookup || !d.lookupDataSet || !d.lookupDataSet->isActive()) continue;
            QVariantList keys;
            for (int k : resolveFields(d.keyFields))
                keys << rowData(r, k);
            // calc counts from the first field after the data fields: with five data fields, field
            // 6 is stored in calc[1].
            r.calc[i - m_dataFields] = d.lookupDataSet->lookup(d.lookupKeyFields, keys, d.lookupResultField);
        }
        // Runs after the look-ups, so the handler can use their results.
        if (onCalcFields) onCalcFields(*this);
    } catch (...) {
        m_calcRow = saved;
        throw;
    }
    m_calcRow = saved;
}

void DataSet::recalcAll() {
    if (m_dataFields == int(m_fields.size())) return;
    // Covers the owned rows, not just the view, so rows hidden by the filter are up to date too.
    for (auto& r : m_rows)
        if (m_calcOnRead)
            r->calc.reset(); // calculated again when read
        else
            calcRow(*r);
}

} // namespace db
