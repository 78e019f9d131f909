// Order and filter of the cursor layer: the sort key, the filter expression
// and its fast path and range index, and the view built from them.
#include "platform/db/dataset.h"

#include "platform/db/dataset_p.h"
#include "platform/db/filterexpr.h"
#include "platform/db/filterfast.h"

#include <algorithm>
#include <climits>

namespace db {

// Fills r.key with one entry per index field, in the order of m_indexFields, so that entry i pairs
// with entry i of m_indexDesc. Text is turned into its hu::sortKey form here, once per row, and
// compareKeyValues can then use a plain string compare.
void DataSet::computeKey(Row& r) const {
    r.key.clear();
    r.key.reserve(m_indexFields.size());
    for (int f : m_indexFields) {
        QVariant v = rowData(r, f);
        // A null skips the conversion: compareKeyValues must still see it as null to rank it below
        // the values.
        if (!v.isNull() && detail::isTextType(m_fields[f].type)) v = hu::sortKey(v.toString());
        r.key.push_back(v);
    }
}

// Needs computeKey to have run for both rows. The first differing entry decides; rows with equal
// keys fall back to their serial, which stays ascending even when the key fields are descending.
bool DataSet::keyLess(const Row* a, const Row* b) const {
    for (size_t i = 0; i < a->key.size() && i < b->key.size(); ++i) {
        int c = detail::compareKeyValues(a->key[i], b->key[i]);
        // With c = -1 and entry i descending, directed gives 1 and the answer is false: b goes
        // first. Nulls therefore come last in a descending field.
        if (c) return detail::directed(c, m_indexDesc, i) < 0;
    }
    return a->serial < b->serial;
}

// Judges one row in up to three steps: the compiled fast form, the expression tree where the fast
// form gives no answer, then the callback for rows still kept.
bool DataSet::passesFilter(Row& r) {
    if (!m_filtered) return true;
    Row* saved = m_calcRow;
    // value() reads through activeRow(), which prefers m_calcRow, so the callback sees r instead
    // of the cursor's row. The old pointer is put back at the end because calls may be nested.
    m_calcRow = &r;
    bool keep = true;
    std::optional<bool> fast;
    if (m_filterExpr) {
        // Compiled once per expression object; a new object from parseFilter triggers a new
        // compile. When compile yields nothing, m_fast stays empty and the rows go to the tree.
        if (m_fastSource != m_filterExpr) {
            m_fastSource = m_filterExpr;
            m_fast = FastFilter::compile(*m_filterExpr, [this](int f) { return m_fields.at(f).type; });
        }
        if (m_fast) {
            // The cell reader below takes calculated values straight from r.calc and does not go
            // through rowData, so they have to be there before eval starts.
            if (m_calcOnRead && !r.calc) calcRow(r);
            static const QVariant none;
            fast = m_fast->eval([&](int f) -> RawCell {
                RawCell c;
                // Same precedence as rowData: calculated, owned, then block. With 5 data fields,
                // field 7 is calc[2].
                if (f >= m_dataFields)
                    c.value = r.calc ? &r.calc[f - m_dataFields] : &none;
                else if (r.own)
                    c.value = &r.own[f];
                else if (r.block)
                    c.data = blockRaw(r, f, c.len);
                else
                    c.value = &none;
                return c;
            });
        }
    }
    // An empty result means the fast form could not decide this row, which is different from
    // false.
    if (fast) {
        keep = *fast;
    } else if (m_filterExpr) {
        // Each field is read once per row, however often the expression names it.
        if (m_evalValues.size() != m_fields.size()) {
            m_evalValues.assign(m_fields.size(), QVariant());
            m_evalStamp.assign(m_fields.size(), 0);
        }
        // Raising the number makes the cached values of the previous row stale without clearing
        // them. When it wraps to 0 the stamps are reset, since an old stamp could match again, and
        // counting restarts at 1 because 0 marks a field not read yet.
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

// Returns true with the stored positions of rows that may pass, in ascending order, or false when
// the caller should walk all rows. The candidates are not final: rebuildView still runs
// passesFilter on them.
bool DataSet::filterCandidates(std::vector<int>& out) {
    // Worth it only for many rows: the index costs a sort of the column.
    if (!m_filtered || !m_filterExpr || m_rows.size() < 4096) return false;
    // This runs before passesFilter in a rebuild, so a new expression is first compiled here.
    if (m_fastSource != m_filterExpr) {
        m_fastSource = m_filterExpr;
        m_fast = FastFilter::compile(*m_filterExpr, [this](int f) { return m_fields.at(f).type; });
    }
    if (!m_fast) return false;
    const auto range = m_fast->range();
    // Calculated fields are not indexed: the keys are read from the stored cells alone.
    if (!range || range->field < 0 || range->field >= m_dataFields) return false;
    const int f = range->field;
    const FieldType type = m_fields[f].type;
    RangeIndex& idx = m_rangeIndexes[f];
    // The index of a field is reused while m_rowsVersion stays the same, so changing just the
    // filter's bounds costs no new sort.
    if (idx.version != m_rowsVersion) {
        idx = RangeIndex();
        idx.version = m_rowsVersion;
        idx.keys.reserve(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& r = *m_rows[i];
            RawCell c;
            if (r.own)
                c.value = &r.own[f];
            else if (r.block)
                c.data = blockRaw(r, f, c.len);
            bool unsure = false;
            // A cell without a key but marked unsure is added to the candidates whatever the
            // range, leaving the decision to passesFilter. A cell with neither is left out.
            if (const auto key = FastFilter::rangeKey(type, c, unsure))
                idx.keys.emplace_back(*key, int(i));
            else if (unsure)
                idx.unsure.push_back(int(i));
        }
        std::sort(idx.keys.begin(), idx.keys.end());
    }
    auto from = idx.keys.begin(), to = idx.keys.end();
    if (range->hasLow) {
        // The second member settles ties between equal keys. For a low bound of 5, (5, INT_MIN)
        // starts at the first row with key 5, while (5, INT_MAX) starts after the last one.
        const std::pair<double, int> low(range->low, range->lowIncluded ? INT_MIN : INT_MAX);
        from = std::lower_bound(idx.keys.begin(), idx.keys.end(), low);
    }
    if (range->hasHigh) {
        // The mirror image: for a high bound of 9, (9, INT_MAX) ends after the last 9 and (9,
        // INT_MIN) before the first.
        const std::pair<double, int> high(range->high, range->highIncluded ? INT_MAX : INT_MIN);
        // Searching from the low end keeps contradictory bounds harmless: low 9 with high 5 gives
        // to == from, an empty range.
        to = std::upper_bound(from, idx.keys.end(), high);
    }
    // A wide range is walked faster in stored order.
    if (size_t(std::max<std::ptrdiff_t>(0, to - from)) + idx.unsure.size() > m_rows.size() / 2) return false;
    out.clear();
    out.reserve(size_t(std::max<std::ptrdiff_t>(0, to - from)) + idx.unsure.size());
    for (auto it = from; it < to; ++it)
        out.push_back(it->second);
    out.insert(out.end(), idx.unsure.begin(), idx.unsure.end());
    // The hits are in key order with the unsure rows behind them. Sorting restores stored order,
    // which the view keeps when no index fields are set.
    std::sort(out.begin(), out.end());
    return true;
}

// Rebuilds m_view from m_rows, but leaves m_bof, m_eof and the signals to the caller.
void DataSet::rebuildView(bool keepPosition) {
    // Must be read before the view is cleared. The pointer stays good because m_rows owns the rows
    // and the view just points to them.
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
        for (Row* r : m_view)
            computeKey(*r);
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](const Row* a, const Row* b) { return keyLess(a, b); });
    }
    invalidateIndexes();
    // Stays 0 when no position is kept or when the former row is no longer in the view.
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
    // While no data fields are known the names cannot be resolved; the text is stored and the
    // index list stays empty.
    if (!fields.trimmed().isEmpty() && m_dataFields > 0) {
        try {
            idx = resolveFields(fields);
        } catch (const DbError&) {
            throw DbError(QStringLiteral("Adatábla rendezési hiba."));
        }
    }
    // Missing entries count as ascending in directed, so {true, false} and {true} are the same
    // order. Cutting the tail lets the comparison below see that.
    std::vector<bool> desc = descending;
    while (!desc.empty() && !desc.back())
        desc.pop_back();
    if (isActive()) checkBrowseMode();
    // The same order again changes nothing (and keeps the look-up indexes).
    if (isActive() && idx == m_indexFields && desc == m_indexDesc &&
        fields.trimmed().isEmpty() == m_indexFieldNames.trimmed().isEmpty()) {
        // The text may be spelled differently and still name the same columns, so the new one is
        // stored.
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
        // Any name is accepted and given the next number, so an unknown field is no error yet. The
        // tree is dropped; setFiltered or refilter parses m_filterText again later.
        FilterExpr::parse(text, [&next](const QString&) { return next++; });
        return nullptr;
    }
    auto e = FilterExpr::parse(text, [this](const QString& n) { return fieldIndex(n); });
    // Also part of the refusal: a literal that does not fit its field's type throws here.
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
    // Text without an expression was set before the fields were known. It is parsed before the
    // flag changes, so a refusal leaves the filter off.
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
    viewFromFirst();
}

void DataSet::viewFromFirst() {
    rebuildView(false);
    // The cursor and flags are settled before the signals go out, so listeners read the new state.
    m_cur = 0;
    m_bof = true;
    m_eof = m_view.empty();
    emitData();
    scrolled();
}

// Gives positions in m_rows, as storedValue takes them, of rows hidden by the filter and not by
// the master link. They are found by their absence from the view, without running the filter or
// its callback again.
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

// Takes a position in m_rows, unlike rowValue, which takes one in the view.
QVariant DataSet::storedValue(int stored, int field) const {
    if (stored < 0 || stored >= int(m_rows.size()) || field < 0 || field >= int(m_fields.size()))
        return QVariant();
    return rowData(*m_rows[stored], field);
}

} // namespace db
