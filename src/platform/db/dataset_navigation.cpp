// Moving the cursor of the cursor layer: first, last, next, prior, record
// numbers, bookmarks and the identities of rows.
#include "platform/db/dataset.h"

#include "platform/db/dataset_p.h"

#include <algorithm>

namespace db {

// Moves the cursor m_cur over the positions of m_view and keeps m_bof and m_eof in step. The
// public moves share one order: checkActive(), then checkBrowseMode() to settle an open edit, then
// the new position, then scrolled() to tell the listeners. Bookmarks follow a row by its serial,
// and record ids by its id field, with the serial as a substitute.
void DataSet::scrolled() {
    if (!m_disableCount) {
        emit currentChanged();
        dataChangeHook();
    }
    // Not held back by m_disableCount, unlike the signal. isActive() is asked only now because a
    // receiver above may have closed the dataset.
    if (afterScroll && isActive() && m_hooksAside.empty()) afterScroll(*this);
}

void DataSet::first() {
    checkActive();
    checkBrowseMode();
    // Also 0 in an empty view, where m_bof and m_eof are both set.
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
        // The cursor stays on the last row and scrolled() is not called; a loop over the rows ends
        // on this flag.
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
    // From m_cur 3 of five rows, a distance of 4 aims at 7, stops at 4, returns 1 and sets m_eof.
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
    // Record numbers start at 1, so 1 means position 0. Numbers outside the range go to the
    // nearest end without setting m_bof or m_eof.
    m_cur = std::clamp(recNo - 1, 0, int(m_view.size()) - 1);
    m_bof = m_eof = false;
    scrolled();
}

// The serial belongs to the row, so the mark still finds it after its position has changed. 0
// means there is no current row.
quint64 DataSet::bookmark() const {
    const Row* r = current();
    if (!r) return 0;
    return r->serial;
}

// Sets only the cursor: no edit is posted, no flag changed and nobody told.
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
    // A row without an id gets its negated serial, so serial 12 gives -12 and stays clear of
    // positive ids.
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
    // Tries the current row first, which saves the search when it is the one wanted.
    if (m_cur >= 0 && m_cur < int(m_view.size()) && identityOf(*m_view[m_cur], idf) == id) return m_cur;
    for (size_t i = 0; i < m_view.size(); ++i)
        if (identityOf(*m_view[i], idf) == id) return int(i);
    return -1;
}

bool DataSet::gotoRecordId(qint64 id) {
    checkActive();
    checkBrowseMode();
    // Searched only after checkBrowseMode(), since posting can move rows.
    const int row = rowOfRecordId(id);
    if (row < 0) return false;
    m_cur = row;
    m_bof = m_eof = false;
    scrolled();
    return true;
}

} // namespace db
