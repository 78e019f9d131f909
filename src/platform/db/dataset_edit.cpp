// Editing in the cursor layer: edit, insert and append, post (and the posted
// row's place in the view), cancel and delete.
#include "platform/db/dataset.h"

#include "platform/db/dataset_p.h"

#include <algorithm>

namespace db {

// Takes a row from opening to saving or undoing. edit() and startInsert() open a row and describe
// it in m_pending; post() writes it through doInsertRow or doUpdateRow, and cancel() puts the old
// state back. m_rows owns the rows while m_view holds plain pointers to those shown, so a row that
// is destroyed must leave both. Since the locate indexes store view positions, steps that shift
// the view also call invalidateIndexes(). checkBrowseMode() settles an open row before the cursor
// moves or another row is opened.
void DataSet::edit() {
    checkActive();
    if (isEditing()) return;
    if (m_view.empty()) {
        if (!m_editInsertsWhenEmpty) throw DbError(detail::kEmpty);
        insert();
        return;
    }
    // Runs before anything is set up, so an exception from the handler leaves the dataset in
    // browse state with nothing pending.
    if (beforeEdit) beforeEdit(*this);
    Row* r = current();
    m_pending = PendingRow();
    m_pending.row = r;
    // Only data fields are backed up; cancel() gets the calculated ones back by running calcRow()
    // again.
    m_pending.backup = std::make_unique<QVariant[]>(m_dataFields);
    for (int i = 0; i < m_dataFields; ++i)
        m_pending.backup[i] = rowData(*r, i);
    m_pending.changed.assign(m_dataFields, false);
    m_modified = false;
    setState(DataSetState::Edit);
    if (afterEdit) afterEdit(*this);
}

// The new row goes in front of the current one, or to the end for an append or an empty view. With
// five rows and m_cur 2, an insert takes position 2 and pushes the old row to 3, while an append
// sets m_cur to 5.
void DataSet::startInsert(bool atEnd) {
    checkActive();
    // May post or drop an open row and so move m_cur, hence it must come before current() is read.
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
        // The order of m_rows need not be that of the view, so the owner's slot is found by
        // pointer while the view uses m_cur.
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
    // The link fields are already filled here, so the handler sees them and may override them.
    if (onNewRecord) onNewRecord(*this);
    // Reset after the handler, so that defaults alone do not count as a change and
    // checkBrowseMode() can still drop the untouched row.
    m_modified = false;
    calcRow(*r);
    emitData();
    scrolled();
    if (afterInsert) afterInsert(*this);
}

void DataSet::append() {
    startInsert(true);
}
void DataSet::insert() {
    startInsert(false);
}

// The owner serves only as the key by which removePostChecks() finds the check again.
void DataSet::addPostCheck(const QObject* owner, std::function<void()> check) {
    m_postChecks.emplace_back(owner, std::move(check));
}

void DataSet::removePostChecks(const QObject* owner) {
    std::erase_if(m_postChecks, [owner](const auto& c) { return c.first == owner; });
}

// m_pending and the state are reset only after the write has returned. An exception from a check,
// beforePost, the width test or the write therefore leaves the row open, to be corrected or
// cancelled.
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
        // A size of 0 sets no limit. With size 10, a text of 13 characters is either refused or
        // cut to its first 10.
        const FieldDef& d = m_fields[i];
        if (d.type == FieldType::String && d.size > 0) {
            QVariant v = rowData(*r, i);
            if (!v.isNull() && v.toString().size() > d.size) {
                if (m_refuseLongTexts)
                    throw DbError(
                        QStringLiteral("A(z) „%1” oszlopba legfeljebb %2 karakter fér, a beírt szöveg %3 "
                                       "karakter. Semmi sem került mentésre.")
                            .arg(d.name)
                            .arg(d.size)
                            .arg(v.toString().size()));
                setRowData(*r, i, v.toString().left(d.size));
                // Without this mark the comparison below would skip the field and the cut would
                // not reach doUpdateRow().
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
            // Compared with the backup, so a field set to another value and then back again is not
            // written. The null test comes first to keep null apart from an empty text or zero.
            if (now.isNull() != before.isNull() || (!now.isNull() && now != before)) {
                changed[i] = true;
                any = true;
            }
        }
        // With no real difference nothing is written, but the rest of the post, afterPost
        // included, still runs.
        if (any) doUpdateRow(*r, changed);
        for (int i = 0; i < m_dataFields; ++i)
            if (changed[i]) {
                // Both indexes of the field go, the one that ignores case (i) and the one that
                // does not (-i - 1). Those of unchanged fields stay usable while the row keeps its
                // position.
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
    // Must come before the row is placed, since the filter and the order may use calculated
    // fields.
    calcRow(*r);
    // A row that keeps its key and stays in the view keeps its place.
    const bool stays = !wasNew && !keyMayChange && m_cur >= 0 && m_cur < int(m_view.size()) &&
                       m_view[size_t(m_cur)] == r && !m_filtered && passesMaster(*r);
    if (!stays) placeRow(r, wasNew);
    emitData();
    if (afterPost) afterPost(*this);
    scrolled();
}

// Finds the row's place in m_view and leaves m_cur on it, or on a neighbour if the row no longer
// belongs in the view.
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
        // The cursor lands on the row that slid into the gap. Of five rows, losing position 1
        // keeps m_cur at 1; losing position 4 gives m_cur 3 and sets m_eof.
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
            // post() drops single field indexes only for an edited row, so for a new one they all
            // go here.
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
    // The row must be out before the binary search, which needs the remaining view to be sorted.
    if (oldPos >= 0) m_view.erase(m_view.begin() + oldPos);
    auto it = std::lower_bound(m_view.begin(), m_view.end(), r,
                               [this](const Row* a, const Row* b) { return keyLess(a, b); });
    // Taken before the insertion, which makes the iterator invalid.
    m_cur = int(it - m_view.begin());
    m_view.insert(it, r);
    invalidateIndexes();
}

void DataSet::cancel() {
    if (!isEditing()) return;
    Row* r = m_pending.row;
    if (m_state == DataSetState::Insert) {
        auto pos = std::find(m_view.begin(), m_view.end(), r);
        // The pointer leaves the view before the row itself is destroyed with its entry in m_rows.
        if (pos != m_view.end()) m_view.erase(pos);
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; });
        if (it != m_rows.end()) m_rows.erase(it);
        rowsChanged();
        invalidateIndexes();
        // After an append to three rows m_cur is 3; it falls back to 2, the last row left.
        m_cur = std::clamp(m_cur, 0, std::max(0, int(m_view.size()) - 1));
        m_eof = m_view.empty();
    } else if (r && m_pending.backup) {
        for (int i = 0; i < m_dataFields; ++i)
            setRowData(*r, i, m_pending.backup[i]);
        calcRow(*r);
    }
    m_pending = PendingRow();
    m_modified = false;
    setState(DataSetState::Browse);
    emitData();
    if (afterCancel) afterCancel(*this);
    scrolled();
}

// An opened edit is posted even if nothing was changed. An exception from post() passes through,
// so the caller's move does not take place.
void DataSet::checkBrowseMode() {
    if (!isEditing()) return;
    if (m_state == DataSetState::Insert && !m_modified)
        cancel(); // an untouched new row is dropped
    else
        post();
}

void DataSet::deleteRecord() {
    checkActive();
    // A row not yet posted is only cancelled: neither doDeleteRow() nor the delete handlers run.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty()) throw DbError(detail::kEmpty);
    // Puts the old values back first, so that doDeleteRow() gets the row as it was before the
    // edit.
    if (m_state == DataSetState::Edit) cancel();
    if (beforeDelete) beforeDelete(*this);
    Row* r = current();
    // Called while the row is still in both lists, so an exception here leaves them untouched.
    doDeleteRow(*r);
    const int pos = m_cur;
    m_view.erase(m_view.begin() + pos);
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; });
    if (it != m_rows.end()) m_rows.erase(it);
    rowsChanged();
    invalidateIndexes();
    // Judged by the old position: deleting the last of three rows gives pos 2 against size 2, so
    // m_eof is set and m_cur becomes 1.
    m_eof = pos >= int(m_view.size());
    m_bof = m_view.empty();
    m_cur = std::clamp(pos, 0, std::max(0, int(m_view.size()) - 1));
    emitData();
    if (afterDelete) afterDelete(*this);
    scrolled();
}

} // namespace db
