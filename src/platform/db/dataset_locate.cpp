// Searching in the cursor layer: locate and lookup through a sorted index of
// the first key field per view, and the nearest match in the order.
#include "platform/db/dataset.h"

#include "platform/db/dataset_p.h"

#include <algorithm>

namespace db {

namespace {

// Finds rows by field values. findRow() narrows the candidates by binary search in a sorted index
// of the first key field, which locateIndex() builds on first use, and rowMatches() tests them
// when there are more fields. locate() moves the cursor to the result, while lookup() only reads
// from it. The index entries hold view positions, so they must be dropped whenever rows enter,
// leave or move in the view. findNearest() needs no such index, as it searches the sorted view
// itself.
bool onlyBlanksFrom(const QString& s, qsizetype from) {
    for (qsizetype i = from; i < s.size(); ++i)
        if (s.at(i) != ' ') return false;
    return true;
}

} // namespace

// Each field can have two indexes in one map: field 3 uses key 3 when case is ignored and -4 when
// it is not. The extra -1 keeps the two apart for field 0, as 0 and -1. post() erases by the same
// two keys.
const DataSet::LocateIndex& DataSet::locateIndex(int field, bool ci) {
    const int key = ci ? field : -field - 1;
    auto it = m_locateIndexes.find(key);
    if (it != m_locateIndexes.end()) return it->second;
    LocateIndex idx;
    idx.entries.reserve(m_view.size());
    const FieldType type = m_fields[field].type;
    for (size_t i = 0; i < m_view.size(); ++i)
        idx.entries.emplace_back(detail::keyText(rowData(*m_view[i], field), type, ci, false), int(i));
    // Pairs sort by text and then by position, which puts equal texts in view order.
    std::sort(idx.entries.begin(), idx.entries.end());
    return m_locateIndexes.emplace(key, std::move(idx)).first->second;
}

bool DataSet::rowMatches(const Row& r, const std::vector<int>& fields, const QVariantList& values,
                         LocateOptions o) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& d = m_fields[fields[i]];
        // value() gives an empty QVariant past the end, so a missing search value counts as null.
        const QVariant sv = values.value(int(i));
        const QVariant rv = rowData(r, fields[i]);
        // Null matches only null. An empty text means the same for a field that is not text, but
        // is a real value for one that is.
        if (sv.isNull() ||
            (sv.typeId() == QMetaType::QString && sv.toString().isEmpty() && !detail::isTextType(d.type))) {
            if (!rv.isNull()) return false;
            continue;
        }
        if (detail::isTextType(d.type)) {
            const QString a = detail::keyText(rv, d.type, o.caseInsensitive, !o.partialKey);
            const QString b = detail::keyText(sv.toString(), d.type, o.caseInsensitive, !o.partialKey);
            // With partialKey every text field in the list may match by its beginning, not only
            // the last one.
            if (o.partialKey ? !a.startsWith(b) : a != b) return false;
        } else {
            QVariant c;
            try {
                // A value that cannot be converted is simply no match: "abc" finds nothing in an
                // integer field and raises no error.
                c = detail::coerce(d, sv);
            } catch (const DbError&) {
                return false;
            }
            if (detail::keyText(rv, d.type, false, false) != detail::keyText(c, d.type, false, false))
                return false;
        }
    }
    return true;
}

// Returns the position in the view of the earliest matching row, or -1. The cursor is not touched.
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
    if (detail::isTextType(d0.type)) {
        probe = detail::keyText(v0.toString(), d0.type, o.caseInsensitive, !o.partialKey);
    } else {
        try {
            probe = detail::keyText(detail::coerce(d0, v0), d0.type, false, false);
        } catch (const DbError&) {
            return -1;
        }
    }
    const LocateIndex& idx = locateIndex(f0, detail::isTextType(d0.type) && o.caseInsensitive);
    int best = -1;
    // -1 is below any real position, so the search stops at the first entry with this text, even
    // one for row 0.
    auto it = std::lower_bound(idx.entries.begin(), idx.entries.end(), std::make_pair(probe, -1));
    // Exact keys ignore trailing blanks: the stored text may carry them, so the
    // candidates are those starting with the probe.
    const bool prefixScan = detail::isTextType(d0.type);
    // On one field the index text decides alone: it is the row's key text,
    // whole (a prefix match) or followed by blanks only (an exact one).
    const bool single = fields.size() == 1;
    for (; it != idx.entries.end(); ++it) {
        // Texts with the same beginning stand together in the sorted index, so the first one that
        // differs ends the search.
        if (prefixScan ? !it->first.startsWith(probe) : it->first != probe) break;
        // Candidates come in the order of their texts, not of the view. If "ab" is at row 7 and
        // "abc" at row 2, a partial search for "ab" first takes 7 and then improves to 2.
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

// On failure the cursor stays on its row, but an open edit has already been posted or dropped.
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

// Leaves the cursor and any open edit alone, so calcRow() can use it on another dataset. Null can
// mean that no row was found or that the found row holds null.
QVariant DataSet::lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) {
    checkActive();
    const int pos = findRow(resolveFields(keyFields), values, LocateOptions{true, false});
    if (pos < 0) return QVariant();
    return rowData(*m_view[pos], field(resultField).index());
}

// Goes to the first row that does not come before the given values in the current order. Without
// an order or rows it does nothing.
void DataSet::findNearest(const QVariantList& values) {
    checkActive();
    checkBrowseMode();
    if (m_indexFields.empty() || m_view.empty()) return;
    // A temporary row that carries only a key and never enters m_rows.
    Row probe;
    probe.key.clear();
    for (size_t i = 0; i < m_indexFields.size() && i < size_t(values.size()); ++i) {
        QVariant v = detail::coerce(m_fields[m_indexFields[i]], values[int(i)]);
        // The same form as the keys of the rows is needed, or the comparison would not follow
        // their order.
        if (!v.isNull() && detail::isTextType(m_fields[m_indexFields[i]].type)) v = hu::sortKey(v.toString());
        probe.key.push_back(v);
    }
    auto less = [&](const Row* r, const Row* p) {
        // Only the given values are compared. In an order on three fields with one value given,
        // all rows equal in the first field tie, and the search stops at the first of them.
        for (size_t i = 0; i < p->key.size(); ++i) {
            int c = detail::compareKeyValues(r->key[i], p->key[i]);
            if (c) return detail::directed(c, m_indexDesc, i) < 0;
        }
        return false;
    };
    auto it = std::lower_bound(m_view.begin(), m_view.end(), &probe, less);
    // If all rows come before the values, the cursor rests on the last one and m_eof is set.
    m_cur = it == m_view.end() ? int(m_view.size()) - 1 : int(it - m_view.begin());
    m_bof = false;
    m_eof = it == m_view.end();
    scrolled();
}

} // namespace db
