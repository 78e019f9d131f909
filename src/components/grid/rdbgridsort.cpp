// Sorting of the filtering grid: the sort texts, the grid's sort operations
// and title clicks, the base sorter and the sorter of our cursor.
#include "components/grid/rdbgridsort.h"

#include "components/dbhelpers.h"
#include "components/grid/rdbgrid.h"
#include "components/rdlg.h"
#include "components/rtools.h"
#include "platform/db/dataset.h"

#include <exception>

namespace rdbgridsort {

// Keeps empty entries, so an empty text gives a list with one empty entry, not an empty list.
// Callers that need a true count have to handle that case themselves.
QStringList SplitList(const QString& text) {
    return text.split(u',');
}

// Computes the direction list after a title click. pos is the 1-based place of the clicked field
// in the old order, 0 if it was not there. From "A,D" with pos 2, descending and count 2 comes
// "A,A"; from "D" with pos 0 and count 2 comes "D,A".
QString ClickDirections(const QString& directions, int pos, bool nowDescending, int count) {
    QStringList parts = directions.isEmpty() ? QStringList() : SplitList(directions);
    // The clicked field's own entry is flipped (a missing one was ascending).
    if (pos >= 1) {
        // The list may be shorter than the field list. For "D" and pos 3 it grows to "D,A,A"
        // before the third entry is flipped.
        while (parts.size() < pos)
            parts << QStringLiteral("A");
        parts[pos - 1] = nowDescending ? QStringLiteral("A") : QStringLiteral("D");
    }
    // The result has exactly count entries: surplus ones are cut off, missing ones and anything
    // other than D become A.
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << (i < parts.size() && parts[i].trimmed() == QLatin1String("D") ? QStringLiteral("D")
                                                                             : QStringLiteral("A"));
    return out.join(u',');
}

// Without shift the clicked field replaces the whole order. With shift it is appended, unless it
// is already there, when only its direction is to change: "NAME" and CITY give "NAME,CITY".
QString ClickFieldList(const QString& sortFieldName, const QString& name, bool shift, bool inOrder) {
    if (!shift) return name;
    if (inOrder) return sortFieldName;
    QStringList out;
    for (const QString& part : SplitList(sortFieldName + u',' + name))
        if (!part.trimmed().isEmpty()) out << part.trimmed();
    return out.join(u',');
}

} // namespace rdbgridsort

// ---------------------------------------------------------------- grid

int TrDBGrid::PosInSortField(const QString& fieldName) const {
    const QString name = fieldName.trimmed();
    // An empty name is in no order (an empty list is not one empty field).
    if (name.isEmpty()) return 0;
    const QStringList parts = rdbgridsort::SplitList(m_sortFieldName);
    // The loop does not stop at the first match, so for a field listed twice the last place
    // counts. The result is 1-based, with 0 for not found.
    int pos = 0;
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].trimmed().compare(name, Qt::CaseInsensitive) == 0) pos = i + 1;
    return pos;
}

bool TrDBGrid::GetSortDirection(const QString& fieldName) const {
    const int pos = PosInSortField(fieldName);
    // A field outside the order reports the grid's single direction; one in the order but beyond
    // the direction list counts as ascending.
    if (pos == 0) return m_sortDesc;
    const QStringList dirs = rdbgridsort::SplitList(m_sortDirections);
    return pos <= dirs.size() && dirs[pos - 1] == QLatin1String("D");
}

TSortFieldNames TrDBGrid::SortFieldNamesArr() const {
    return rdbgridsort::SplitList(m_sortFieldName);
}

namespace {

// Only an exact "D" means descending; case and blanks are not evened out here. An empty text gives
// one ascending entry.
TSortDirections directionsOf(const QString& text) {
    TSortDirections out;
    for (const QString& d : rdbgridsort::SplitList(text))
        out.push_back(d == QLatin1String("D"));
    return out;
}

} // namespace

TSortDirections TrDBGrid::SortDirectionsArr() const {
    return directionsOf(m_sortDirections);
}

// Sorts with one direction for the whole call. The stored order changes only after success, so a
// refused or failed sort leaves the old one in place.
bool TrDBGrid::ChangeSort(const QString& newSortFieldName, bool newSortDesc) {
    const QString dir = newSortDesc ? QStringLiteral("D") : QStringLiteral("A");
    // Without a linked dataset, ChangeSortEx returns false at once; without a sorter or
    // OnChangeSort, it still gets a chance through OnChangeSortEx.
    if (!(IsDatasetLinked() && (m_sorter || OnChangeSort))) return ChangeSortEx(newSortFieldName, dir);
    bool result = false;
    try {
        if (m_sorter) {
            result = m_sorter->DoSort(this, dataSet(), rdbgridsort::SplitList(newSortFieldName),
                                      directionsOf(dir));
        } else {
            // Starts out true, so a handler that does not touch it accepts the sort.
            bool accept = true;
            OnChangeSort(this, dataSet(), newSortFieldName, newSortDesc, accept);
            result = accept;
        }
    } catch (...) {
        // An exception from the sorter or the handler counts as a refusal and goes no further.
        result = false;
    }
    if (result) {
        SetSortDesc(newSortDesc);
        SetSortFieldName(newSortFieldName);
    }
    return result;
}

// Like ChangeSort, but with a direction for each field. The sorter takes precedence over the
// event.
bool TrDBGrid::ChangeSortEx(const QString& newSortFieldName, const QString& newSortDirections) {
    if (!(IsDatasetLinked() && (m_sorter || OnChangeSortEx))) return false;
    bool result = false;
    try {
        const TSortFieldNames names = rdbgridsort::SplitList(newSortFieldName);
        const TSortDirections dirs = directionsOf(newSortDirections);
        if (m_sorter) {
            result = m_sorter->DoSort(this, dataSet(), names, dirs);
        } else {
            bool accept = true;
            OnChangeSortEx(this, dataSet(), names, dirs, accept);
            result = accept;
        }
    } catch (...) {
        result = false;
    }
    if (result) {
        SetSortDirections(newSortDirections);
        SetSortFieldName(newSortFieldName);
    }
    return result;
}

// Repeats the stored order. A sorter is called directly, so the stored texts are not written
// again; without one the richer event is preferred to the simple one.
bool TrDBGrid::ReSort() {
    if (m_sorter) {
        if (!IsDatasetLinked()) return false;
        try {
            return m_sorter->DoSort(this, dataSet(), SortFieldNamesArr(), SortDirectionsArr());
        } catch (...) {
            return false;
        }
    }
    if (OnChangeSortEx) return ChangeSortEx(m_sortFieldName, m_sortDirections);
    return ChangeSort(m_sortFieldName, m_sortDesc);
}

void TrDBGrid::TitleClick(TColumn* column, bool shift) {
    if (!column) return;
    // Comes before the check for an active dataset, so the event also fires when no sorting can
    // follow.
    if (OnTitleClick && HasOption(dgTitleClick)) OnTitleClick(this, column);
    if (!IsActive()) return;
    const QString name = column->FieldName().toUpper();
    const int pos = PosInSortField(name);
    const bool inOrder = pos > 0;
    const QString fields = rdbgridsort::ClickFieldList(m_sortFieldName, name, shift, inOrder);
    if (m_sorter || OnChangeSortEx) {
        // SplitList would count an empty field list as one entry, hence the explicit 0 in the call
        // below.
        const int count = int(rdbgridsort::SplitList(fields).size());
        const QString dirs = rdbgridsort::ClickDirections(
            m_sortDirections, pos, inOrder && GetSortDirection(name), fields.isEmpty() ? 0 : count);
        ChangeSortEx(fields, dirs);
    } else {
        // A single direction is all there is here: a click on a field in the order flips it, a
        // click on another field keeps it.
        ChangeSort(fields, inOrder ? !m_sortDesc : m_sortDesc);
    }
}

// ---------------------------------------------------------------- base sorter

TrDBGridCustomSorter::TrDBGridCustomSorter(QObject* parent) : QObject(parent) {}

// Brackets are added only for names with a blank. A lookup's key list is quoted as a whole, as in
// "[A ID;B ID]", and unquoted takes off the pair again.
void TrDBGridCustomSorter::QuoteSortFieldName(QString& fieldName) {
    if (fieldName.contains(u' ')) fieldName = u'[' + fieldName + u']';
}

// The base class only prepares the texts; a derived sorter has to override this for DoSort to
// succeed.
bool TrDBGridCustomSorter::ApplySortOrder(db::DataSet*, const QString&, const QString&, const QString&) {
    return false;
}

void TrDBGridCustomSorter::ReopenDataSet(db::DataSet* dataSet) {
    dataSet->close();
    dataSet->open();
}

namespace {

// Puts the screen cursor back on every path.
struct WaitCursor {
    // The initialiser runs on construction: it switches the cursor and remembers the one to
    // restore.
    int previous = rlib::SetSQLWaitCursor();
    ~WaitCursor() { rlib::SetScreenCursor(previous); }
};

} // namespace

bool TrDBGridCustomSorter::DoSort(TrDBGrid*, db::DataSet* dataSet, const TSortFieldNames& sortFieldNames,
                                  const TSortDirections& sortDirections) {
    // A dataset in edit state is refused, so sorting does not move away from a record with pending
    // changes.
    if (!dataSet || !dataSet->isActive() || dataSet->isEditing()) return false;
    WaitCursor wait;
    try {
        QString sortString, fieldList, descList;
        for (int i = 0; i < sortFieldNames.size(); ++i) {
            const db::Field f = dataSet->findField(sortFieldNames[i].trimmed());
            // One unsuitable field rejects the whole order. This happens before the Last texts are
            // written, so they keep their previous values.
            if (!f.isValid() || !rlib::IsSimpleField(f) || f.def().kind == db::FieldKind::Calculated)
                return false;
            // A lookup field is replaced by its key fields, so the order follows the keys, not the
            // text shown.
            QString name = f.def().kind == db::FieldKind::Lookup ? f.def().keyFields : f.name();
            QuoteSortFieldName(name);
            // There may be fewer directions than names, as when ChangeSort passes a single one;
            // the rest are ascending.
            const bool desc = size_t(i) < sortDirections.size() && sortDirections[size_t(i)];
            if (i > 0) {
                sortString += SortStringSeparator;
                fieldList += SortFieldSeparator;
            }
            sortString += name;
            fieldList += name;
            if (desc) {
                sortString += u' ' + DescendingString;
                if (!descList.isEmpty()) descList += SortFieldSeparator;
                descList += name;
            }
        }
        LastSortString = sortString;
        LastFieldList = fieldList;
        LastDescFieldList = descList;
        // Taken before the sort and restored even if ApplySortOrder returns false, since that call
        // may have moved the record.
        const quint64 mark = dataSet->bookmark();
        const bool result = ApplySortOrder(dataSet, sortString, fieldList, descList);
        if (GoToFirstAfterSort)
            dataSet->first();
        else if (mark)
            dataSet->gotoBookmark(mark);
        return result;
    } catch (const std::exception& e) {
        rlib::ShowErrorDescription(QString(), e, false);
        return false;
    }
}

void TrDBGridCustomSorter::DoRefresh(TrDBGrid*, db::DataSet* dataSet) {
    if (!dataSet || !dataSet->isActive()) return;
    WaitCursor wait;
    // Has to be read before the reopen. If it is 0 or the record is gone afterwards, the last
    // record becomes current.
    const qint64 id = dataSet->recordId();
    ReopenDataSet(dataSet);
    // A bookmark does not outlive a reopen: the record's identity does.
    if (GoToFirstAfterRefresh)
        dataSet->first();
    else if (!id || !dataSet->gotoRecordId(id))
        dataSet->last();
}

// ---------------------------------------------------------------- sorter of our cursor

namespace {

QString unquoted(QString name) {
    name = name.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

bool TrDBGridDataSetSorter::ApplySortOrder(db::DataSet* dataSet, const QString&, const QString& fieldList,
                                           const QString& descFieldList) {
    // Splitting by the bare separator copes with blanks around it; a separator made only of blanks
    // is used as it is.
    const QString sep =
        SortFieldSeparator.trimmed().isEmpty() ? SortFieldSeparator : SortFieldSeparator.trimmed();
    QStringList descNames;
    for (const QString& d : descFieldList.split(sep, Qt::SkipEmptyParts))
        descNames << unquoted(d);
    QStringList names;
    std::vector<bool> desc;
    for (const QString& entry : fieldList.split(sep, Qt::SkipEmptyParts)) {
        const QString name = unquoted(entry);
        // Directions are matched by name, not by position, and a key list is compared as a whole
        // before it is split.
        const bool d = descNames.contains(name, Qt::CaseInsensitive);
        // A lookup field's key list stands for several fields, all in its direction.
        for (const QString& part : name.split(u';', Qt::SkipEmptyParts)) {
            // Both lists grow together, so each part has its flag: a descending "[A ID;B ID]"
            // gives the names A ID and B ID with two true entries.
            names << part.trimmed();
            desc.push_back(d);
        }
    }
    dataSet->setIndexFieldNames(names.join(QStringLiteral(";")), desc);
    return true;
}

#include "moc_rdbgridsort.cpp"
