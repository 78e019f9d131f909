// The cursor layer: opening, closing and re-reading a dataset, its state and
// the signals and hooks that report it.
#include "platform/db/dataset.h"

#include "platform/db/dataset_p.h"
#include "platform/db/filterfast.h"

#include <algorithm>

namespace db {

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() {
    if (m_master) {
        disconnect(m_masterConn);
        disconnect(m_masterDestroyed);
    }
}

void DataSet::checkActive() const {
    if (m_state == DataSetState::Inactive) throw DbError(detail::kClosed);
}

// The new state is stored even while controls are disabled; only the signal is held back, and
// enableControls() emits stateChanged itself at the end.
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
    // The search runs from the back, so the latest entry of the reason goes: {1, 2, 1} with reason
    // 1 leaves {1, 2}. A reverse iterator's base() points one element further on, hence the
    // std::next.
    m_hooksAside.erase(std::next(it).base());
    return true;
}

void DataSet::enableControls() {
    // Calls nest: after two disableControls() only the second enable signals, and a surplus enable
    // does nothing.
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
    // Set directly rather than through setState(), so that stateChanged goes out only once the
    // view and cursor are ready.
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
    // A pending edit is discarded here, whereas refresh() posts it.
    if (isEditing()) cancel();
    // The view holds bare pointers to the rows, so it is emptied before doClose() can release
    // them.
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
    // Read before doOpen() replaces the rows that current() points into.
    const QVariant idv = (idf >= 0 && current()) ? rowData(*current(), idf) : QVariant();
    const int oldRec = m_cur;
    doOpen();
    recalcAll();
    rebuildView(false);
    // The fallback when the id is missing or no longer found: the old position, limited to the
    // view. Position 9 of a view now 5 rows long becomes 4; an empty view gives 0.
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

} // namespace db

#include "moc_dataset.cpp"
