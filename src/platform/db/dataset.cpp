#include "platform/db/dataset.h"

#include "platform/base/huformat.h"
#include "platform/db/filterexpr.h"
#include "platform/db/filterfast.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace db {

namespace {

const QString kNotEditing = QStringLiteral("Az adattábla nincs szerkesztés vagy beszúrás módban.");
const QString kEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");
const QString kClosed = QStringLiteral("Az adattábla nincs megnyitva.");

bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

QString rtrim(const QString& s) {
    int n = s.size();
    while (n > 0 && s.at(n - 1) == ' ') --n;
    return n == s.size() ? s : s.left(n);
}

// A key comparison turned by the direction of the order's entry i.
int directed(int c, const std::vector<bool>& descending, size_t i) {
    return i < descending.size() && descending[i] ? -c : c;
}

bool onlyBlanksFrom(const QString& s, qsizetype from) {
    for (qsizetype i = from; i < s.size(); ++i)
        if (s.at(i) != ' ') return false;
    return true;
}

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

// Converts a value to the storage type of a field; throws on bad text.
QVariant coerce(const FieldDef& f, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        if (v.typeId() == QMetaType::Double) return hu::number(v.toDouble());
        if (v.typeId() == QMetaType::QDate) return hu::shortDate(v.toDate());
        return v.toString();
    case FieldType::Blob:
        return v.toByteArray();
    case FieldType::Float: {
        if (v.typeId() == QMetaType::QString) {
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
            return s == QLatin1String("true") || s == QLatin1String("igen") || s == QLatin1String("1") ||
                   s == QLatin1String("i") || s == QLatin1String("t");
        }
        return v.toBool();
    }
    case FieldType::Date: {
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
        if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        return v.toDateTime();
    }
    }
    return v;
}

// Canonical text of a value for key comparisons.
QString keyText(const QVariant& v, FieldType type, bool ci, bool trimRight) {
    if (v.isNull()) return QString();
    switch (type) {
    case FieldType::Float: return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LongWord: return QString::number(v.toLongLong());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Date: return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    default: {
        QString s = v.toString();
        if (trimRight) s = rtrim(s);
        return ci ? hu::foldCase(s) : s;
    }
    }
}

int compareKeyValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (a.typeId()) {
    case QMetaType::QString: {
        int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case QMetaType::QDate: return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    case QMetaType::QDateTime:
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    case QMetaType::Bool: return int(a.toBool()) - int(b.toBool());
    default: {
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    }
}

} // namespace

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const { return m_ds->m_fields.at(m_index); }
FieldDef& Field::def() { return m_ds->m_fields.at(m_index); }
QVariant Field::value() const { return m_ds->value(m_index); }
void Field::setValue(const QVariant& v) const { m_ds->setValue(m_index, v); }
bool Field::isNull() const { return value().isNull(); }

QString fieldValueText(const FieldDef& def, const QVariant& v) {
    if (v.isNull()) return QString();
    switch (def.type) {
    case FieldType::Float: return hu::number(v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: return hu::shortDate(v.toDate());
    case FieldType::DateTime:
        return hu::shortDate(v.toDateTime().date()) + ' ' + v.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    default: return v.toString();
    }
}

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

void Field::setAsString(const QString& s) const { setValue(s); }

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

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() {
    if (m_master) {
        disconnect(m_masterConn);
        disconnect(m_masterDestroyed);
    }
}

void DataSet::checkActive() const {
    if (m_state == DataSetState::Inactive) throw DbError(kClosed);
}

void DataSet::setState(DataSetState s) {
    if (m_state == s) return;
    m_state = s;
    if (!m_disableCount) emit stateChanged();
}

void DataSet::emitData() {
    if (m_disableCount) {
        m_pendingScrollSignal = true;
    } else {
        emit dataChanged();
        dataChangeHook();
    }
}

void DataSet::dataChangeHook() {
    if (onDataChange && m_hooksAside.empty()) onDataChange(*this);
}

bool DataSet::putHooksBack(int reason) {
    auto it = std::find(m_hooksAside.rbegin(), m_hooksAside.rend(), reason);
    if (it == m_hooksAside.rend()) return false;
    m_hooksAside.erase(std::next(it).base());
    return true;
}

void DataSet::enableControls() {
    if (m_disableCount > 0 && --m_disableCount == 0) {
        m_pendingScrollSignal = false;
        emit dataChanged();
        emit currentChanged();
        emit stateChanged();
        dataChangeHook();
    }
}

void DataSet::open() {
    if (isActive()) return;
    doOpen();
    m_state = DataSetState::Browse;
    try {
        recalcAll();
        rebuildView(false);
    } catch (...) {
        m_state = DataSetState::Inactive;
        throw;
    }
    m_cur = 0;
    m_bof = true;
    m_eof = m_view.empty();
    if (!m_disableCount) emit stateChanged();
    if (afterOpen) afterOpen(*this);
    scrolled();
    emitData();
}

void DataSet::close() {
    if (!isActive()) return;
    if (beforeClose) beforeClose(*this);
    if (isEditing()) cancel();
    m_view.clear();
    invalidateIndexes();
    doClose();
    m_cur = 0;
    m_bof = m_eof = true;
    setState(DataSetState::Inactive);
    emitData();
}

void DataSet::refresh() {
    checkActive();
    checkBrowseMode();
    // Rows are re-read, so the current row is found again by its id.
    const int idf = fieldIndex(QStringLiteral("id"));
    const QVariant idv = (idf >= 0 && current()) ? rowData(*current(), idf) : QVariant();
    const int oldRec = m_cur;
    doOpen();
    recalcAll();
    rebuildView(false);
    m_cur = std::clamp(oldRec, 0, std::max(0, int(m_view.size()) - 1));
    if (!idv.isNull()) {
        for (size_t i = 0; i < m_view.size(); ++i)
            if (rowData(*m_view[i], idf) == idv) {
                m_cur = int(i);
                break;
            }
    }
    m_bof = false;
    m_eof = m_view.empty();
    scrolled();
    emitData();
}

// ---- fields

int DataSet::fieldIndex(const QString& name) const {
    // Names come back in the same spelling again and again: remembered as given.
    if (const auto it = m_nameCache.constFind(name); it != m_nameCache.constEnd()) return *it;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            if (m_nameCache.size() < 1024) m_nameCache.insert(name, int(i));
            return int(i);
        }
    return -1;
}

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

Field DataSet::findField(const QString& name) {
    int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

void DataSet::addCalcField(const QString& name, FieldType type, int size) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.kind = FieldKind::Calculated;
    m_fields.push_back(d);
    fieldsChanged();
}

void DataSet::addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                             DataSet* lookupDataSet, const QString& lookupKeyFields, const QString& resultField) {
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
    m_dataFields = int(defs.size());
    m_fields = std::move(defs);
    for (auto& f : extra) m_fields.push_back(std::move(f));
    fieldsChanged();
    // Field positions may have moved: resolve the order and filter again.
    m_indexFields.clear();
    if (!m_indexFieldNames.trimmed().isEmpty()) {
        try {
            m_indexFields = resolveFields(m_indexFieldNames);
        } catch (const DbError&) {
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

QStringList DataSet::splitFields(const QString& list) const {
    QStringList out;
    for (const QString& part : list.split(';', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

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

// ---- writing to the database

void DataSet::insertInto(Connection& conn, const QString& table, int idField, Row& row) {
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < m_dataFields; ++i) {
        const QVariant v = rowData(row, i);
        if (i == idField && v.isNull()) continue;
        cols << Connection::quoteIdent(m_fields[i].name);
        marks << QStringLiteral("?");
        params << v;
    }
    const QString target = Connection::quoteIdent(table.toLower());
    if (cols.isEmpty())
        conn.exec(QStringLiteral("INSERT INTO %1 () VALUES ()").arg(target));
    else
        conn.execPrepared(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, cols.join(','), marks.join(',')), params);
    if (idField >= 0 && rowData(row, idField).isNull()) setRowData(row, idField, qint64(conn.lastInsertId()));
}

void DataSet::updateIn(Connection& conn, const QString& table, int idField, Row& row,
                       const std::vector<bool>& changed) {
    if (idField < 0) throw DbError(QStringLiteral("A(z) %1 táblának nincs azonosító (id) oszlopa.").arg(table));
    QVariantList params;
    // The statement's text is known by the table and the changed fields.
    QString key = table;
    key += QChar(0);
    for (int i = 0; i < m_dataFields; ++i) {
        if (!changed[i] || i == idField) continue;
        key += QChar(ushort(i + 1));
        params << rowData(row, i);
    }
    if (params.isEmpty()) return;
    auto sql = m_updateSql.constFind(key);
    if (sql == m_updateSql.constEnd()) {
        QStringList sets;
        for (int i = 0; i < m_dataFields; ++i)
            if (changed[i] && i != idField) sets << Connection::quoteIdent(m_fields[i].name) + QStringLiteral(" = ?");
        if (m_updateSql.size() >= 64) m_updateSql.clear();
        sql = m_updateSql.insert(key, QStringLiteral("UPDATE %1 SET %2 WHERE `id` = ?")
                                          .arg(Connection::quoteIdent(table.toLower()), sets.join(',')));
    }
    // The row keeps its stored id: an edit of the id column is not written.
    params << (m_pending.backup ? m_pending.backup[idField] : rowData(row, idField));
    conn.execPrepared(*sql, params);
}

void DataSet::deleteFrom(Connection& conn, const QString& table, int idField, Row& row) {
    if (idField < 0) throw DbError(QStringLiteral("A(z) %1 táblának nincs azonosító (id) oszlopa.").arg(table));
    conn.execPrepared(QStringLiteral("DELETE FROM %1 WHERE `id` = ?").arg(Connection::quoteIdent(table.toLower())),
              {rowData(row, idField)});
}

// ---- rows

void DataSet::clearRows() {
    rowsChanged();
    m_view.clear();
    m_rows.clear();
    m_blocks.clear();
    invalidateIndexes();
    m_pending = PendingRow();
}

void DataSet::addBlock(ResultPtr block) {
    rowsChanged();
    const size_t n = block->rowCount();
    m_rows.reserve(m_rows.size() + n);
    for (size_t i = 0; i < n; ++i) {
        auto r = std::make_unique<Row>();
        r->block = block.get();
        r->blockRow = i;
        r->serial = nextSerial();
        m_rows.push_back(std::move(r));
    }
    m_blocks.push_back(std::move(block));
}

DataSet::Row& DataSet::addOwnedRow(std::unique_ptr<QVariant[]> values) {
    rowsChanged();
    auto r = std::make_unique<Row>();
    r->own = std::move(values);
    r->serial = nextSerial();
    m_rows.push_back(std::move(r));
    return *m_rows.back();
}

QVariant DataSet::rowData(const Row& r, int f) const {
    if (f >= m_dataFields) return r.calc ? r.calc[f - m_dataFields] : QVariant();
    if (r.own) return r.own[f];
    if (r.block) return convertRaw(m_fields[f].type, r.block->raw(r.blockRow, f), r.block->length(r.blockRow, f));
    return QVariant();
}

void DataSet::setRowData(Row& r, int f, const QVariant& v) {
    if (f >= m_dataFields) {
        const int n = int(m_fields.size()) - m_dataFields;
        if (!r.calc) r.calc.reset(new QVariant[n]);
        r.calc[f - m_dataFields] = v;
        return;
    }
    rowsChanged();
    if (!r.own) {
        auto own = std::make_unique<QVariant[]>(m_dataFields);
        for (int i = 0; i < m_dataFields; ++i) own[i] = rowData(r, i);
        r.own = std::move(own);
    }
    r.own[f] = v;
}

DataSet::Row* DataSet::current() const {
    if (m_view.empty() || m_cur < 0 || m_cur >= int(m_view.size())) return nullptr;
    return m_view[m_cur];
}

DataSet::Row* DataSet::activeRow() const { return m_calcRow ? m_calcRow : current(); }

QVariant DataSet::value(int field) const {
    checkActive();
    const Row* r = activeRow();
    if (!r) return QVariant();
    return rowData(*r, field);
}

void DataSet::setValue(int field, const QVariant& v) {
    checkActive();
    const FieldDef& def = m_fields.at(field);
    if (m_calcRow) {
        if (def.kind == FieldKind::Data) throw DbError(kNotEditing);
        setRowData(*m_calcRow, field, coerce(def, v));
        return;
    }
    if (def.kind != FieldKind::Data) {
        // Calculated values may be set by code outside the calculation too.
        if (Row* r = current()) setRowData(*r, field, coerce(def, v));
        return;
    }
    if (!isEditing()) throw DbError(kNotEditing);
    Row* r = current();
    if (!r) throw DbError(kEmpty);
    setRowData(*r, field, coerce(def, v));
    if (field < int(m_pending.changed.size())) m_pending.changed[field] = true;
    m_modified = true;
    if (!m_disableCount) emit fieldChanged(field);
}

QVariant DataSet::rowValue(int row, int field) const {
    if (row < 0 || row >= int(m_view.size())) return QVariant();
    return rowData(*m_view[row], field);
}

QString DataSet::rowText(int row, int field) const {
    if (row < 0 || row >= int(m_view.size())) return QString();
    DataSet* self = const_cast<DataSet*>(this);
    Row* saved = self->m_calcRow;
    self->m_calcRow = m_view[row];
    QString s;
    try {
        s = Field(self, field).displayText();
    } catch (...) {
    }
    self->m_calcRow = saved;
    return s;
}

void DataSet::readRow(int row, const std::function<void()>& f) const {
    if (row < 0 || row >= int(m_view.size())) return;
    DataSet* self = const_cast<DataSet*>(this);
    Row* saved = self->m_calcRow;
    self->m_calcRow = m_view[row];
    try {
        f();
    } catch (...) {
        self->m_calcRow = saved;
        throw;
    }
    self->m_calcRow = saved;
}

// ---- calculation

void DataSet::calcRow(Row& r) {
    if (m_dataFields == int(m_fields.size())) return;
    Row* saved = m_calcRow;
    m_calcRow = &r;
    const int n = int(m_fields.size()) - m_dataFields;
    if (!r.calc) r.calc.reset(new QVariant[n]);
    for (int i = 0; i < n; ++i) r.calc[i] = QVariant();
    try {
        for (int i = m_dataFields; i < int(m_fields.size()); ++i) {
            const FieldDef& d = m_fields[i];
            if (d.kind != FieldKind::Lookup || !d.lookupDataSet || !d.lookupDataSet->isActive()) continue;
            QVariantList keys;
            for (int k : resolveFields(d.keyFields)) keys << rowData(r, k);
            r.calc[i - m_dataFields] = d.lookupDataSet->lookup(d.lookupKeyFields, keys, d.lookupResultField);
        }
        if (onCalcFields) onCalcFields(*this);
    } catch (...) {
        m_calcRow = saved;
        throw;
    }
    m_calcRow = saved;
}

void DataSet::recalcAll() {
    if (m_dataFields == int(m_fields.size())) return;
    for (auto& r : m_rows) calcRow(*r);
}

// ---- order, filter, view

void DataSet::computeKey(Row& r) const {
    r.key.clear();
    r.key.reserve(m_indexFields.size());
    for (int f : m_indexFields) {
        QVariant v = rowData(r, f);
        if (!v.isNull() && isTextType(m_fields[f].type)) v = hu::sortKey(v.toString());
        r.key.push_back(v);
    }
}

bool DataSet::keyLess(const Row* a, const Row* b) const {
    for (size_t i = 0; i < a->key.size() && i < b->key.size(); ++i) {
        int c = compareKeyValues(a->key[i], b->key[i]);
        if (c) return directed(c, m_indexDesc, i) < 0;
    }
    return a->serial < b->serial;
}

bool DataSet::passesMaster(const Row& r) const {
    if (!m_master || m_detailFieldIdx.empty()) return true;
    if (m_masterValues.isEmpty()) return false;
    for (size_t i = 0; i < m_detailFieldIdx.size(); ++i) {
        const QVariant mv = m_masterValues.value(int(i));
        const QVariant dv = rowData(r, m_detailFieldIdx[i]);
        if (mv.isNull() || dv.isNull()) return false;
        if (keyText(dv, m_fields[m_detailFieldIdx[i]].type, true, true) !=
            keyText(mv, m_fields[m_detailFieldIdx[i]].type, true, true))
            return false;
    }
    return true;
}

bool DataSet::passesFilter(Row& r) {
    if (!m_filtered) return true;
    Row* saved = m_calcRow;
    m_calcRow = &r;
    bool keep = true;
    std::optional<bool> fast;
    if (m_filterExpr) {
        if (m_fastSource != m_filterExpr) {
            m_fastSource = m_filterExpr;
            m_fast = FastFilter::compile(*m_filterExpr, [this](int f) { return m_fields.at(f).type; });
        }
        if (m_fast) {
            static const QVariant none;
            fast = m_fast->eval([&](int f) -> RawCell {
                RawCell c;
                if (f >= m_dataFields)
                    c.value = r.calc ? &r.calc[f - m_dataFields] : &none;
                else if (r.own)
                    c.value = &r.own[f];
                else if (r.block) {
                    c.data = r.block->raw(r.blockRow, f);
                    c.len = c.data ? r.block->length(r.blockRow, f) : 0;
                } else
                    c.value = &none;
                return c;
            });
        }
    }
    if (fast) {
        keep = *fast;
    } else if (m_filterExpr) {
        // Each field is read once per row, however often the expression names it.
        if (m_evalValues.size() != m_fields.size()) {
            m_evalValues.assign(m_fields.size(), QVariant());
            m_evalStamp.assign(m_fields.size(), 0);
        }
        if (++m_evalRow == 0) {
            std::fill(m_evalStamp.begin(), m_evalStamp.end(), 0);
            m_evalRow = 1;
        }
        keep = m_filterExpr->eval(
            [&](int f) -> QVariant {
                if (f < 0 || f >= int(m_evalValues.size())) return rowData(r, f);
                if (m_evalStamp[f] != m_evalRow) {
                    m_evalValues[f] = rowData(r, f);
                    m_evalStamp[f] = m_evalRow;
                }
                return m_evalValues[f];
            },
            m_filterCaseInsensitive);
    }
    if (keep && onFilterRecord) {
        try {
            keep = onFilterRecord(*this);
        } catch (...) {
            keep = true; // a failing callback keeps the row
        }
    }
    m_calcRow = saved;
    return keep;
}

bool DataSet::filterCandidates(std::vector<int>& out) {
    // Worth it only for many rows: the index costs a sort of the column.
    if (!m_filtered || !m_filterExpr || m_rows.size() < 4096) return false;
    if (m_fastSource != m_filterExpr) {
        m_fastSource = m_filterExpr;
        m_fast = FastFilter::compile(*m_filterExpr, [this](int f) { return m_fields.at(f).type; });
    }
    if (!m_fast) return false;
    const auto range = m_fast->range();
    if (!range || range->field < 0 || range->field >= m_dataFields) return false;
    const int f = range->field;
    const FieldType type = m_fields[f].type;
    RangeIndex& idx = m_rangeIndexes[f];
    if (idx.version != m_rowsVersion) {
        idx = RangeIndex();
        idx.version = m_rowsVersion;
        idx.keys.reserve(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& r = *m_rows[i];
            RawCell c;
            if (r.own)
                c.value = &r.own[f];
            else if (r.block) {
                c.data = r.block->raw(r.blockRow, f);
                c.len = c.data ? r.block->length(r.blockRow, f) : 0;
            }
            bool unsure = false;
            if (const auto key = FastFilter::rangeKey(type, c, unsure))
                idx.keys.emplace_back(*key, int(i));
            else if (unsure)
                idx.unsure.push_back(int(i));
        }
        std::sort(idx.keys.begin(), idx.keys.end());
    }
    auto from = idx.keys.begin(), to = idx.keys.end();
    if (range->hasLow) {
        const std::pair<double, int> low(range->low, range->lowIncluded ? INT_MIN : INT_MAX);
        from = std::lower_bound(idx.keys.begin(), idx.keys.end(), low);
    }
    if (range->hasHigh) {
        const std::pair<double, int> high(range->high, range->highIncluded ? INT_MAX : INT_MIN);
        to = std::upper_bound(from, idx.keys.end(), high);
    }
    // A wide range is walked faster in stored order.
    if (size_t(std::max<std::ptrdiff_t>(0, to - from)) + idx.unsure.size() > m_rows.size() / 2) return false;
    out.clear();
    out.reserve(size_t(std::max<std::ptrdiff_t>(0, to - from)) + idx.unsure.size());
    for (auto it = from; it < to; ++it)
        out.push_back(it->second);
    out.insert(out.end(), idx.unsure.begin(), idx.unsure.end());
    std::sort(out.begin(), out.end());
    return true;
}

void DataSet::rebuildView(bool keepPosition) {
    Row* cur = keepPosition ? current() : nullptr;
    m_view.clear();
    std::vector<int> candidates;
    if (filterCandidates(candidates)) {
        // Only the rows in the filter's range can pass; they are judged as usual.
        for (int i : candidates) {
            Row* r = m_rows[size_t(i)].get();
            if (passesMaster(*r) && passesFilter(*r)) m_view.push_back(r);
        }
    } else {
        m_view.reserve(m_rows.size());
        for (auto& r : m_rows)
            if (passesMaster(*r) && passesFilter(*r)) m_view.push_back(r.get());
    }
    if (!m_indexFields.empty()) {
        for (Row* r : m_view) computeKey(*r);
        std::stable_sort(m_view.begin(), m_view.end(), [this](const Row* a, const Row* b) { return keyLess(a, b); });
    }
    invalidateIndexes();
    m_cur = 0;
    if (cur) {
        auto it = std::find(m_view.begin(), m_view.end(), cur);
        if (it != m_view.end()) m_cur = int(it - m_view.begin());
    }
}

void DataSet::setIndexFieldNames(const QString& fields) {
    setIndexFieldNames(fields, {});
}

void DataSet::setIndexFieldNames(const QString& fields, const std::vector<bool>& descending) {
    std::vector<int> idx;
    if (!fields.trimmed().isEmpty() && m_dataFields > 0) {
        try {
            idx = resolveFields(fields);
        } catch (const DbError&) {
            throw DbError(QStringLiteral("Adatábla rendezési hiba."));
        }
    }
    std::vector<bool> desc = descending;
    while (!desc.empty() && !desc.back()) desc.pop_back();
    if (isActive()) checkBrowseMode();
    // The same order again changes nothing (and keeps the look-up indexes).
    if (isActive() && idx == m_indexFields && desc == m_indexDesc &&
        fields.trimmed().isEmpty() == m_indexFieldNames.trimmed().isEmpty()) {
        m_indexFieldNames = fields;
        return;
    }
    m_indexFieldNames = fields;
    m_indexFields = idx;
    m_indexDesc = std::move(desc);
    if (isActive()) {
        rebuildView(true);
        m_bof = m_eof = m_view.empty();
        emitData();
        scrolled();
    }
}

std::shared_ptr<FilterExpr> DataSet::parseFilter(const QString& text) const {
    if (m_dataFields == 0 && !text.trimmed().isEmpty()) {
        // Fields not known yet (never opened): check the syntax now, bind the
        // names when the fields come.
        int next = 0;
        FilterExpr::parse(text, [&next](const QString&) { return next++; });
        return nullptr;
    }
    auto e = FilterExpr::parse(text, [this](const QString& n) { return fieldIndex(n); });
    e->bindFieldTypes([this](int f) { return m_fields.at(f).type; });
    return e;
}

void DataSet::setFilter(const QString& expression) {
    // Parsed before anything changes: a refused text leaves the old state.
    std::shared_ptr<FilterExpr> e = parseFilter(expression);
    m_filterText = expression;
    m_filterExpr = e;
    if (isActive() && m_filtered) refilter();
}

void DataSet::setFiltered(bool on) {
    if (m_filtered == on) return;
    if (isActive()) checkBrowseMode();
    if (on && !m_filterExpr && !m_filterText.trimmed().isEmpty()) m_filterExpr = parseFilter(m_filterText);
    m_filtered = on;
    if (isActive()) refilter();
}

void DataSet::setFilterCaseInsensitive(bool on) {
    m_filterCaseInsensitive = on;
    if (isActive() && m_filtered) refilter();
}

void DataSet::refilter() {
    if (!isActive()) return;
    checkBrowseMode();
    if (m_filtered && !m_filterExpr && !m_filterText.trimmed().isEmpty())
        m_filterExpr = parseFilter(m_filterText);
    rebuildView(false);
    m_cur = 0;
    m_bof = true;
    m_eof = m_view.empty();
    emitData();
    scrolled();
}

// ---- navigation

void DataSet::scrolled() {
    if (!m_disableCount) {
        emit currentChanged();
        dataChangeHook();
    }
    if (afterScroll && isActive() && m_hooksAside.empty()) afterScroll(*this);
}

void DataSet::first() {
    checkActive();
    checkBrowseMode();
    m_cur = 0;
    m_bof = true;
    m_eof = m_view.empty();
    scrolled();
}

void DataSet::last() {
    checkActive();
    checkBrowseMode();
    m_cur = m_view.empty() ? 0 : int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    scrolled();
}

void DataSet::next() {
    checkActive();
    checkBrowseMode();
    if (m_cur + 1 < int(m_view.size())) {
        ++m_cur;
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_eof = true;
    }
}

void DataSet::prior() {
    checkActive();
    checkBrowseMode();
    if (m_cur > 0) {
        --m_cur;
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_bof = true;
    }
}

int DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return 0;
    }
    const int target = m_cur + distance;
    const int clamped = std::clamp(target, 0, int(m_view.size()) - 1);
    const int moved = clamped - m_cur;
    m_cur = clamped;
    m_bof = target < 0;
    m_eof = target >= int(m_view.size());
    if (moved) scrolled();
    return moved;
}

void DataSet::setRecNo(int recNo) {
    checkActive();
    checkBrowseMode();
    if (m_view.empty()) return;
    m_cur = std::clamp(recNo - 1, 0, int(m_view.size()) - 1);
    m_bof = m_eof = false;
    scrolled();
}

quint64 DataSet::bookmark() const {
    const Row* r = current();
    if (!r) return 0;
    return r->serial;
}

bool DataSet::gotoBookmarkQuiet(quint64 mark) {
    for (size_t i = 0; i < m_view.size(); ++i) {
        if (m_view[i]->serial == mark) {
            m_cur = int(i);
            return true;
        }
    }
    return false;
}

bool DataSet::gotoBookmark(quint64 mark) {
    checkActive();
    checkBrowseMode();
    if (!gotoBookmarkQuiet(mark)) return false;
    m_bof = m_eof = false;
    scrolled();
    return true;
}

qint64 DataSet::identityOf(const Row& r, int idf) const {
    if (idf >= 0) {
        const QVariant v = rowData(r, idf);
        if (!v.isNull()) return v.toLongLong();
    }
    return -qint64(r.serial);
}

qint64 DataSet::recordId() const {
    const Row* r = current();
    return r ? identityOf(*r, idField()) : 0;
}

qint64 DataSet::rowRecordId(int row) const {
    if (row < 0 || row >= int(m_view.size())) return 0;
    return identityOf(*m_view[row], idField());
}

int DataSet::rowOfRecordId(qint64 id) const {
    if (id == 0) return -1;
    const int idf = idField();
    if (m_cur >= 0 && m_cur < int(m_view.size()) && identityOf(*m_view[m_cur], idf) == id) return m_cur;
    for (size_t i = 0; i < m_view.size(); ++i)
        if (identityOf(*m_view[i], idf) == id) return int(i);
    return -1;
}

bool DataSet::gotoRecordId(qint64 id) {
    checkActive();
    checkBrowseMode();
    const int row = rowOfRecordId(id);
    if (row < 0) return false;
    m_cur = row;
    m_bof = m_eof = false;
    scrolled();
    return true;
}

std::vector<int> DataSet::filteredOutRows() const {
    std::vector<int> out;
    if (!isActive() || !m_filtered) return out;
    std::unordered_map<const Row*, bool> shown;
    shown.reserve(m_view.size());
    for (const Row* r : m_view)
        shown.emplace(r, true);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row* r = m_rows[i].get();
        if (!shown.count(r) && passesMaster(*r)) out.push_back(int(i));
    }
    return out;
}

QVariant DataSet::storedValue(int stored, int field) const {
    if (stored < 0 || stored >= int(m_rows.size()) || field < 0 || field >= int(m_fields.size()))
        return QVariant();
    return rowData(*m_rows[stored], field);
}

// ---- searching

const DataSet::LocateIndex& DataSet::locateIndex(int field, bool ci) {
    const int key = ci ? field : -field - 1;
    auto it = m_locateIndexes.find(key);
    if (it != m_locateIndexes.end()) return it->second;
    LocateIndex idx;
    idx.entries.reserve(m_view.size());
    const FieldType type = m_fields[field].type;
    for (size_t i = 0; i < m_view.size(); ++i)
        idx.entries.emplace_back(keyText(rowData(*m_view[i], field), type, ci, false), int(i));
    std::sort(idx.entries.begin(), idx.entries.end());
    return m_locateIndexes.emplace(key, std::move(idx)).first->second;
}

bool DataSet::rowMatches(const Row& r, const std::vector<int>& fields, const QVariantList& values,
                         LocateOptions o) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& d = m_fields[fields[i]];
        const QVariant sv = values.value(int(i));
        const QVariant rv = rowData(r, fields[i]);
        if (sv.isNull() || (sv.typeId() == QMetaType::QString && sv.toString().isEmpty() && !isTextType(d.type))) {
            if (!rv.isNull()) return false;
            continue;
        }
        if (isTextType(d.type)) {
            const QString a = keyText(rv, d.type, o.caseInsensitive, !o.partialKey);
            const QString b = keyText(sv.toString(), d.type, o.caseInsensitive, !o.partialKey);
            if (o.partialKey ? !a.startsWith(b) : a != b) return false;
        } else {
            QVariant c;
            try {
                c = coerce(d, sv);
            } catch (const DbError&) {
                return false;
            }
            if (keyText(rv, d.type, false, false) != keyText(c, d.type, false, false)) return false;
        }
    }
    return true;
}

int DataSet::findRow(const std::vector<int>& fields, const QVariantList& values, LocateOptions o) {
    if (fields.empty() || m_view.empty()) return -1;
    const int f0 = fields[0];
    const FieldDef& d0 = m_fields[f0];
    const QVariant v0 = values.value(0);
    // Without a usable first value, scan in order.
    if (v0.isNull()) {
        for (size_t i = 0; i < m_view.size(); ++i)
            if (rowMatches(*m_view[i], fields, values, o)) return int(i);
        return -1;
    }
    QString probe;
    if (isTextType(d0.type)) {
        probe = keyText(v0.toString(), d0.type, o.caseInsensitive, !o.partialKey);
    } else {
        try {
            probe = keyText(coerce(d0, v0), d0.type, false, false);
        } catch (const DbError&) {
            return -1;
        }
    }
    const LocateIndex& idx = locateIndex(f0, isTextType(d0.type) && o.caseInsensitive);
    int best = -1;
    auto it = std::lower_bound(idx.entries.begin(), idx.entries.end(), std::make_pair(probe, -1));
    // Exact keys ignore trailing blanks: the stored text may carry them, so the
    // candidates are those starting with the probe.
    const bool prefixScan = isTextType(d0.type);
    // On one field the index text decides alone: it is the row's key text,
    // whole (a prefix match) or followed by blanks only (an exact one).
    const bool single = fields.size() == 1;
    for (; it != idx.entries.end(); ++it) {
        if (prefixScan ? !it->first.startsWith(probe) : it->first != probe) break;
        if (best >= 0 && it->second >= best) continue;
        bool match;
        if (!single)
            match = rowMatches(*m_view[it->second], fields, values, o);
        else if (!prefixScan || o.partialKey)
            match = true;
        else
            match = onlyBlanksFrom(it->first, probe.size());
        if (match) {
            best = it->second;
            // Equal texts come in view order: the first is the earliest row.
            if (!prefixScan) break;
        }
    }
    return best;
}

bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions options) {
    checkActive();
    checkBrowseMode();
    const int pos = findRow(resolveFields(fields), values, options);
    if (pos < 0) return false;
    m_cur = pos;
    m_bof = m_eof = false;
    scrolled();
    return true;
}

QVariant DataSet::lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) {
    checkActive();
    const int pos = findRow(resolveFields(keyFields), values, LocateOptions{true, false});
    if (pos < 0) return QVariant();
    return rowData(*m_view[pos], field(resultField).index());
}

void DataSet::findNearest(const QVariantList& values) {
    checkActive();
    checkBrowseMode();
    if (m_indexFields.empty() || m_view.empty()) return;
    Row probe;
    probe.key.clear();
    for (size_t i = 0; i < m_indexFields.size() && i < size_t(values.size()); ++i) {
        QVariant v = coerce(m_fields[m_indexFields[i]], values[int(i)]);
        if (!v.isNull() && isTextType(m_fields[m_indexFields[i]].type)) v = hu::sortKey(v.toString());
        probe.key.push_back(v);
    }
    auto less = [&](const Row* r, const Row* p) {
        for (size_t i = 0; i < p->key.size(); ++i) {
            int c = compareKeyValues(r->key[i], p->key[i]);
            if (c) return directed(c, m_indexDesc, i) < 0;
        }
        return false;
    };
    auto it = std::lower_bound(m_view.begin(), m_view.end(), &probe, less);
    m_cur = it == m_view.end() ? int(m_view.size()) - 1 : int(it - m_view.begin());
    m_bof = false;
    m_eof = it == m_view.end();
    scrolled();
}

// ---- editing

void DataSet::edit() {
    checkActive();
    if (isEditing()) return;
    if (m_view.empty()) {
        insert();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    Row* r = current();
    m_pending = PendingRow();
    m_pending.row = r;
    m_pending.backup = std::make_unique<QVariant[]>(m_dataFields);
    for (int i = 0; i < m_dataFields; ++i) m_pending.backup[i] = rowData(*r, i);
    m_pending.changed.assign(m_dataFields, false);
    m_modified = false;
    setState(DataSetState::Edit);
    if (afterEdit) afterEdit(*this);
}

void DataSet::startInsert(bool atEnd) {
    checkActive();
    checkBrowseMode();
    if (beforeInsert) beforeInsert(*this);
    auto values = std::make_unique<QVariant[]>(m_dataFields);
    auto row = std::make_unique<Row>();
    row->own = std::move(values);
    row->serial = nextSerial();
    rowsChanged();
    Row* r = row.get();
    Row* cur = current();
    if (atEnd || !cur) {
        m_rows.push_back(std::move(row));
        m_view.push_back(r);
        m_cur = int(m_view.size()) - 1;
    } else {
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [cur](const auto& p) { return p.get() == cur; });
        m_rows.insert(it, std::move(row));
        m_view.insert(m_view.begin() + m_cur, r);
    }
    invalidateIndexes();
    m_pending = PendingRow();
    m_pending.row = r;
    m_pending.isNew = true;
    m_pending.changed.assign(m_dataFields, false);
    m_bof = m_eof = false;
    setState(DataSetState::Insert);
    // A detail row takes its link fields from the master.
    if (m_master && !m_detailFieldIdx.empty())
        for (size_t i = 0; i < m_detailFieldIdx.size(); ++i)
            setRowData(*r, m_detailFieldIdx[i], m_masterValues.value(int(i)));
    if (onNewRecord) onNewRecord(*this);
    m_modified = false;
    calcRow(*r);
    emitData();
    scrolled();
    if (afterInsert) afterInsert(*this);
}

void DataSet::append() { startInsert(true); }
void DataSet::insert() { startInsert(false); }

void DataSet::addPostCheck(const QObject* owner, std::function<void()> check) {
    m_postChecks.emplace_back(owner, std::move(check));
}

void DataSet::removePostChecks(const QObject* owner) {
    std::erase_if(m_postChecks, [owner](const auto& c) { return c.first == owner; });
}

void DataSet::post() {
    checkActive();
    if (!isEditing()) return;
    if (!m_postChecks.empty()) {
        const auto checks = m_postChecks; // a check may move the focus and so change the list
        for (const auto& c : checks)
            c.second();
    }
    if (beforePost) beforePost(*this);
    Row* r = m_pending.row;
    // Texts are cut to their column's width when posted.
    for (int i = 0; i < m_dataFields; ++i) {
        const FieldDef& d = m_fields[i];
        if (d.type == FieldType::String && d.size > 0) {
            QVariant v = rowData(*r, i);
            if (!v.isNull() && v.toString().size() > d.size) {
                setRowData(*r, i, v.toString().left(d.size));
                if (i < int(m_pending.changed.size())) m_pending.changed[size_t(i)] = true;
            }
        }
    }
    bool keyMayChange = true;
    if (m_state == DataSetState::Insert) {
        doInsertRow(*r);
    } else {
        std::vector<bool> changed(m_dataFields, false);
        bool any = false;
        for (int i = 0; i < m_dataFields; ++i) {
            // Data fields change only through setValue (or the cut above), which marks them.
            if (i < int(m_pending.changed.size()) && !m_pending.changed[size_t(i)]) continue;
            const QVariant now = rowData(*r, i);
            const QVariant& before = m_pending.backup[i];
            if (now.isNull() != before.isNull() || (!now.isNull() && now != before)) {
                changed[i] = true;
                any = true;
            }
        }
        if (any) doUpdateRow(*r, changed);
        for (int i = 0; i < m_dataFields; ++i)
            if (changed[i]) {
                m_locateIndexes.erase(i);
                m_locateIndexes.erase(-i - 1);
            }
        // The order's key moves only with a changed data field or a calculated one.
        keyMayChange = std::any_of(m_indexFields.begin(), m_indexFields.end(),
                                   [&](int f) { return f >= m_dataFields || changed[size_t(f)]; });
    }
    const bool wasNew = m_pending.isNew;
    m_pending = PendingRow();
    m_modified = false;
    setState(DataSetState::Browse);
    calcRow(*r);
    // A row that keeps its key and stays in the view keeps its place.
    const bool stays = !wasNew && !keyMayChange && m_cur >= 0 && m_cur < int(m_view.size()) &&
                       m_view[size_t(m_cur)] == r && !m_filtered && passesMaster(*r);
    if (!stays) placeRow(r, wasNew);
    emitData();
    if (afterPost) afterPost(*this);
    scrolled();
}

void DataSet::placeRow(Row* r, bool wasNew) {
    // The posted row is almost always the current one.
    auto pos = (m_cur >= 0 && m_cur < int(m_view.size()) && m_view[size_t(m_cur)] == r)
                   ? m_view.begin() + m_cur
                   : std::find(m_view.begin(), m_view.end(), r);
    const int oldPos = pos == m_view.end() ? -1 : int(pos - m_view.begin());
    const bool visible = passesMaster(*r) && passesFilter(*r);
    if (!visible) {
        if (oldPos >= 0) m_view.erase(m_view.begin() + oldPos);
        invalidateIndexes();
        m_cur = std::clamp(oldPos, 0, std::max(0, int(m_view.size()) - 1));
        m_eof = m_view.empty() || oldPos >= int(m_view.size());
        return;
    }
    if (m_indexFields.empty()) {
        if (oldPos < 0) {
            m_view.push_back(r);
            m_cur = int(m_view.size()) - 1;
            invalidateIndexes();
        } else {
            m_cur = oldPos;
            if (wasNew) invalidateIndexes();
        }
        return;
    }
    const std::vector<QVariant> oldKey = r->key;
    computeKey(*r);
    if (oldPos >= 0 && !wasNew && r->key == oldKey) {
        m_cur = oldPos;
        return;
    }
    if (oldPos >= 0) m_view.erase(m_view.begin() + oldPos);
    auto it = std::lower_bound(m_view.begin(), m_view.end(), r,
                               [this](const Row* a, const Row* b) { return keyLess(a, b); });
    m_cur = int(it - m_view.begin());
    m_view.insert(it, r);
    invalidateIndexes();
}

void DataSet::cancel() {
    if (!isEditing()) return;
    Row* r = m_pending.row;
    if (m_state == DataSetState::Insert) {
        auto pos = std::find(m_view.begin(), m_view.end(), r);
        if (pos != m_view.end()) m_view.erase(pos);
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; });
        if (it != m_rows.end()) m_rows.erase(it);
        rowsChanged();
        invalidateIndexes();
        m_cur = std::clamp(m_cur, 0, std::max(0, int(m_view.size()) - 1));
        m_eof = m_view.empty();
    } else if (r && m_pending.backup) {
        for (int i = 0; i < m_dataFields; ++i) setRowData(*r, i, m_pending.backup[i]);
        calcRow(*r);
    }
    m_pending = PendingRow();
    m_modified = false;
    setState(DataSetState::Browse);
    emitData();
    if (afterCancel) afterCancel(*this);
    scrolled();
}

void DataSet::checkBrowseMode() {
    if (!isEditing()) return;
    if (m_state == DataSetState::Insert && !m_modified)
        cancel(); // an untouched new row is dropped
    else
        post();
}

void DataSet::deleteRecord() {
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty()) throw DbError(kEmpty);
    if (m_state == DataSetState::Edit) cancel();
    if (beforeDelete) beforeDelete(*this);
    Row* r = current();
    doDeleteRow(*r);
    const int pos = m_cur;
    m_view.erase(m_view.begin() + pos);
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; });
    if (it != m_rows.end()) m_rows.erase(it);
    rowsChanged();
    invalidateIndexes();
    m_eof = pos >= int(m_view.size());
    m_bof = m_view.empty();
    m_cur = std::clamp(pos, 0, std::max(0, int(m_view.size()) - 1));
    emitData();
    if (afterDelete) afterDelete(*this);
    scrolled();
}

// ---- master-detail

void DataSet::setMasterSource(DataSet* master, const QString& masterFields, const QString& detailFields) {
    if (m_master) {
        disconnect(m_masterConn);
        disconnect(m_masterDestroyed);
    }
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields.isEmpty() ? masterFields : detailFields;
    m_masterFieldIdx.clear();
    m_detailFieldIdx.clear();
    m_masterValues.clear();
    if (!master) {
        if (isActive()) masterChanged();
        return;
    }
    auto follow = [this] {
        QVariantList vals = currentMasterValues();
        if (vals == m_masterValues && isActive()) return;
        masterChanged();
    };
    m_masterConn = connect(master, &DataSet::currentChanged, this, follow);
    connect(master, &DataSet::dataChanged, this, follow);
    m_masterDestroyed = connect(master, &QObject::destroyed, this, [this] { m_master = nullptr; });
    if (isActive()) masterChanged();
}

QVariantList DataSet::currentMasterValues() {
    QVariantList vals;
    if (!m_master || !m_master->isActive() || m_master->isEmpty()) return vals;
    for (const QString& name : splitFields(m_masterFields)) vals << m_master->field(name).value();
    return vals;
}

void DataSet::resolveMasterLink() {
    m_masterValues = currentMasterValues();
    m_detailFieldIdx = m_fields.empty() ? std::vector<int>() : resolveFields(m_detailFields);
}

void DataSet::masterChanged() {
    if (!isActive()) return;
    if (isEditing()) checkBrowseMode();
    resolveMasterLink();
    rebuildView(false);
    m_cur = 0;
    m_bof = true;
    m_eof = m_view.empty();
    emitData();
    scrolled();
}

} // namespace db

#include "moc_dataset.cpp"
