// Workbook: the blocks of cells a sheet holds, its view (frozen panes,
// zoom), print setup, auto-filter, row heights, defined names, and deleting
// a sheet.
#include "platform/sheet/workbook.h"
#include "platform/sheet/workbookimpl.h"

#include <initializer_list>

namespace sheet {

namespace {

// The sheet view a sheet's settings go into; made when the sheet has none.
pugi::xml_node firstSheetView(pugi::xml_node ws) {
    // The readers frozenPanes() and windowZoom() also take the first sheetView, so they see what
    // the setters wrote through here.
    pugi::xml_node views = ws.child("sheetViews");
    if (!views) views = insertWorksheetChild(ws, "sheetViews");
    pugi::xml_node view = views.child("sheetView");
    if (!view) {
        view = views.append_child("sheetView");
        // A sheetView has to name the workbook view it belongs to; 0 is the first.
        view.append_attribute("workbookViewId").set_value("0");
    }
    return view;
}

// The workbook's defined names, made after the elements that precede them.
pugi::xml_node definedNames(pugi::xml_node wb, bool create) {
    // Without create the result may be a null node; callers can loop over its children all the
    // same, as it has none.
    pugi::xml_node names = wb.child("definedNames");
    if (names || !create) return names;
    // The workbook's children have a fixed order. The place moves on from sheets to functionGroups
    // and then to externalReferences where these exist, so the names follow the last one present.
    pugi::xml_node after = wb.child("sheets");
    for (const char* n : {"functionGroups", "externalReferences"})
        if (wb.child(n)) after = wb.child(n);
    return after ? wb.insert_child_after("definedNames", after) : wb.append_child("definedNames");
}

// The default of -1 keeps a global name, which has no localSheetId, from matching tab 0.
bool isFilterName(pugi::xml_node n, int tab) {
    return std::string(n.attribute("name").value()) == "_xlnm._FilterDatabase" &&
           n.attribute("localSheetId").as_int(-1) == tab;
}

void removeAttributes(pugi::xml_node n, std::initializer_list<const char*> names) {
    for (const char* name : names)
        n.remove_attribute(name);
}

} // namespace

CellRange Workbook::usedRange() const {
    d->index(m_active);
    CellRange r;
    int firstCol = 0, lastCol = 0, firstRow = 0, last = 0;
    // Relies on the rows coming in ascending order: the first one with a cell gives the top, the
    // last one seen gives the bottom. A row element without cells, such as one that only sets a
    // height, does not count.
    for (const auto& [row, node] : d->sheets[size_t(m_active)].rows) {
        if (!node.child("c")) continue;
        if (!firstRow) firstRow = row;
        last = row;
        // Holds the column of the cell before, so that a cell that does not state its own can be
        // placed right after it; from 0, the first such cell of a row falls in column 1.
        int implied = 0;
        for (pugi::xml_node c = node.child("c"); c; c = c.next_sibling("c")) {
            implied = cellColumn(c, implied + 1);
            firstCol = firstCol ? std::min(firstCol, implied) : implied;
            lastCol = std::max(lastCol, implied);
        }
    }
    if (!firstRow) return r;
    r.row = firstRow;
    r.column = firstCol;
    // Both ends are included: rows 2 to 5 give 4 rows.
    r.rows = last - firstRow + 1;
    r.columns = lastCol - firstCol + 1;
    return r;
}

// A string cell with no characters is not filled, while a formula, boolean or error cell is,
// whatever its text.
bool Workbook::isFilled(int row, int column) const {
    const CellType t = cellType(row, column);
    return t != CellType::Empty && (t != CellType::Text || !text(row, column).isEmpty());
}

// The start cell belongs to the region even when it is empty, so the result is never smaller than
// 1 by 1. With only A1 and B2 filled, a start at A1 finds B2 in the row below, then in the column
// to the right, and gives A1:B2.
CellRange Workbook::currentRegion(int row, int column) const {
    CellRange r{row, column, 1, 1};
    // Grows by every side that has a filled cell next to the block
    // (diagonal neighbours too) until no side has one.
    auto rowHas = [&](int rr, int c1, int c2) {
        // c1 is 0 when the block touches column A, hence the lower bound of 1.
        for (int c = std::max(c1, 1); c <= c2; ++c)
            if (isFilled(rr, c)) return true;
        return false;
    };
    auto columnHas = [&](int cc, int r1, int r2) {
        for (int rr = std::max(r1, 1); rr <= r2; ++rr)
            if (isFilled(rr, cc)) return true;
        return false;
    };
    for (bool grew = true; grew;) {
        grew = false;
        // One column wider than the block on both sides, which is what brings in the diagonal
        // neighbours.
        const int c1 = r.column - 1, c2 = r.lastColumn() + 1;
        if (r.row > 1 && rowHas(r.row - 1, c1, c2)) {
            --r.row;
            ++r.rows;
            grew = true;
        }
        if (rowHas(r.lastRow() + 1, c1, c2)) {
            ++r.rows;
            grew = true;
        }
        // The row limits are read from r again here, so rows gained earlier in this pass already
        // count.
        if (r.column > 1 && columnHas(r.column - 1, r.row - 1, r.lastRow() + 1)) {
            --r.column;
            ++r.columns;
            grew = true;
        }
        if (columnHas(r.lastColumn() + 1, r.row - 1, r.lastRow() + 1)) {
            ++r.columns;
            grew = true;
        }
    }
    return r;
}

bool Workbook::resolveRange(const QString& name, int* sheet, CellRange* range) const {
    // A block of a sheet named in front of it, or of the active one.
    auto block = [&](const QString& text) {
        QString ref = text.trimmed(), sheetName;
        // Splits at the last "!", since a quoted sheet name may contain one itself.
        if (const qsizetype bang = ref.lastIndexOf('!'); bang >= 0) {
            sheetName = ref.left(bang);
            // Inside quotes an apostrophe is written twice: 'A''B'!C1 names the sheet A'B.
            if (sheetName.size() >= 2 && sheetName.startsWith('\'') && sheetName.endsWith('\''))
                sheetName =
                    sheetName.mid(1, sheetName.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            ref = ref.mid(bang + 1);
        }
        const int target = sheetName.isEmpty() ? m_active : findSheet(sheetName);
        if (target < 0 || !parseRangeRef(ref, range)) return false;
        *sheet = target;
        return true;
    };
    // A text that reads as a block wins over a defined name. With a "!" in it the block's answer
    // is final; only a text without one goes on to the names.
    if (block(name) || name.contains('!')) return block(name);
    // A name of the workbook: one local to the active sheet first, then a global one.
    pugi::xml_node names = definedNames(d->doc(d->workbookPart).child("workbook"), false);
    // localSheetId counts the entries of the workbook's sheets element, which is what tab holds;
    // the index in d->sheets is not used for it.
    const int tab = d->sheets[size_t(m_active)].tab;
    for (int pass = 0; pass < 2; ++pass)
        for (pugi::xml_node n : names.children("definedName")) {
            const bool local = n.attribute("localSheetId");
            // The first pass lets through only names local to this tab, the second only global
            // ones, so a local name hides a global one wherever they stand in the list.
            if ((pass == 0) != local || (local && n.attribute("localSheetId").as_int(-1) != tab)) continue;
            if (qs(n.attribute("name").value()).compare(name.trimmed(), Qt::CaseInsensitive) != 0) continue;
            // A block of one sheet; a formula, a list of blocks or another name is none.
            return block(qs(n.text().get()));
        }
    return false;
}

// Both refusals come before the first edit. After that the workbook's entry, relationship, part,
// local names and stored tab numbers all have to change together, as they refer to one another.
void Workbook::deleteSheet(int index) {
    if (index < 0 || index >= sheetCount()) throw SheetError(QStringLiteral("Nincs ilyen munkalap."));
    if (sheetCount() == 1) throw SheetError(QStringLiteral("A munkafüzet utolsó munkalapja nem törölhető."));
    // A copy, because the tab is still needed after the sheet is erased from d->sheets.
    const Impl::Sheet gone = d->sheets[size_t(index)];
    pugi::xml_node wb = d->edit(d->workbookPart).child("workbook");
    pugi::xml_node entry = nthChild(wb.child("sheets"), "sheet", gone.tab);
    // Read before the entry is removed, as the id is the link to the relationship that has to go
    // too.
    const QString rid = qs(entry.attribute("r:id").value());
    wb.child("sheets").remove_child(entry);
    d->removeRelationship(d->workbookPart, rid);
    d->removePartWithRelations(gone.part);
    // Names of the sheet go; those of later sheets follow their sheet.
    if (pugi::xml_node names = definedNames(wb, false)) {
        for (pugi::xml_node n = names.first_child(); n;) {
            pugi::xml_node next = n.next_sibling();
            // With tab 1 deleted, a name with localSheetId 1 goes, 2 becomes 1 and 0 stays. Names
            // without the attribute are global and are left alone.
            if (pugi::xml_attribute local = n.attribute("localSheetId")) {
                if (local.as_int() == gone.tab)
                    names.remove_child(n);
                else if (local.as_int() > gone.tab)
                    local.set_value(local.as_int() - 1);
            }
            n = next;
        }
        if (!names.first_child()) wb.remove_child(names);
    }
    // activeTab and firstSheet count tabs from 0 as well, so values past the removed tab move down
    // by one.
    if (pugi::xml_node view = wb.child("bookViews").child("workbookView"))
        for (const char* a : {"activeTab", "firstSheet"})
            if (pugi::xml_attribute at = view.attribute(a); at && at.as_int() > gone.tab)
                at.set_value(at.as_int() - 1);
    d->sheets.erase(d->sheets.begin() + index);
    // The erase closes the gap in the vector, but tab is a stored number and must be lowered to
    // keep matching the workbook's entries and localSheetId.
    for (Impl::Sheet& s : d->sheets)
        if (s.tab > gone.tab) --s.tab;
    // The count here is the one after the erase. Of three sheets with index 2 active, deleting 0
    // gives 1, the same sheet; deleting 2 gives 1, the one before it. With 1 active, deleting 1
    // keeps 1, now the sheet that followed.
    setActiveSheet(index < m_active ? m_active - 1 : std::min(m_active, sheetCount() - 1));
}

void Workbook::freezePanes(const FrozenPanes& frozen) {
    pugi::xml_node view = firstSheetView(d->edit(d->sheets[size_t(m_active)].part).child("worksheet"));
    // Selections belong to a pane of the view, so the old ones go with the old pane; otherwise
    // they could name panes the new layout does not have.
    while (view.child("pane"))
        view.remove_child("pane");
    while (view.child("selection"))
        view.remove_child("selection");
    const QByteArray xml = parts::paneXml(frozen);
    // Nothing to insert means no frozen panes, and the removal above has already done that.
    if (xml.isEmpty()) return;
    pugi::xml_document fragment;
    fragment.load_buffer(xml.constData(), size_t(xml.size()));
    // The pane and its selections open the view, before anything else in it.
    pugi::xml_node before = view.first_child();
    for (pugi::xml_node n : fragment.children())
        before ? view.insert_copy_before(n, before) : view.append_copy(n);
}

FrozenPanes Workbook::frozenPanes() const {
    pugi::xml_node ws = d->doc(d->sheets[size_t(m_active)].part).child("worksheet");
    pugi::xml_node pane = ws.child("sheetViews").child("sheetView").child("pane");
    const std::string state = pane.attribute("state").value();
    // Only in a frozen pane do xSplit and ySplit count columns and rows; in a plain split they are
    // distances, so that one is reported as not frozen.
    if (!pane || (state != "frozen" && state != "frozenSplit")) return {};
    return {int(pane.attribute("ySplit").as_double()), int(pane.attribute("xSplit").as_double())};
}

void Workbook::setWindowZoom(int percent) {
    pugi::xml_node view = firstSheetView(d->edit(d->sheets[size_t(m_active)].part).child("worksheet"));
    if (percent <= 0) {
        removeAttributes(view, {"zoomScale", "zoomScaleNormal"});
        return;
    }
    // Out of range values are pulled to the nearest limit: 5 gives 10, 500 gives 400.
    const std::string zoom = std::to_string(std::clamp(percent, 10, 400));
    setAttr(view, "zoomScale", zoom);
    setAttr(view, "zoomScaleNormal", zoom);
}

int Workbook::windowZoom() const {
    pugi::xml_node ws = d->doc(d->sheets[size_t(m_active)].part).child("worksheet");
    // Reads without creating anything: a sheet with no view gives a null node at some step and so
    // 0.
    return ws.child("sheetViews").child("sheetView").attribute("zoomScale").as_int(0);
}

void Workbook::setPageSetup(const PageSetup& page) {
    pugi::xml_node ws = d->edit(d->sheets[size_t(m_active)].part).child("worksheet");
    pugi::xml_node setup = ws.child("pageSetup");
    if (!setup) setup = insertWorksheetChild(ws, "pageSetup");
    // A scale and a fit to pages are alternatives, so both are cleared first and no value of an
    // earlier setup survives beside the new one.
    removeAttributes(setup, {"scale", "fitToWidth", "fitToHeight"});
    if (page.scale > 0) setAttr(setup, "scale", std::to_string(std::clamp(page.scale, 10, 400)));
    pugi::xml_node sheetPr = ws.child("sheetPr");
    if (page.fitsToPages()) {
        // 0 means as many pages as it takes in that direction; a negative count is turned into 0.
        setAttr(setup, "fitToWidth", std::to_string(std::max(page.fitWide, 0)));
        setAttr(setup, "fitToHeight", std::to_string(std::max(page.fitTall, 0)));
        if (!sheetPr) sheetPr = insertWorksheetChild(ws, "sheetPr");
        pugi::xml_node pr = sheetPr.child("pageSetUpPr");
        // pageSetUpPr follows tabColor and outlinePr.
        if (!pr) pr = sheetPr.append_child("pageSetUpPr");
        // This flag makes the spreadsheet use the page counts instead of the scale; pageSetup()
        // decides by it too.
        setAttr(pr, "fitToPage", "1");
    } else if (pugi::xml_node pr = sheetPr.child("pageSetUpPr")) {
        // If it stayed, the sheet would still be fitted to pages and pageSetup() would not read
        // the scale just written.
        pr.remove_attribute("fitToPage");
    }
    if (page.orientation != PageSetup::Orientation::Unchanged)
        setAttr(setup, "orientation",
                page.orientation == PageSetup::Orientation::Landscape ? "landscape" : "portrait");
}

PageSetup Workbook::pageSetup() const {
    pugi::xml_node ws = d->doc(d->sheets[size_t(m_active)].part).child("worksheet");
    pugi::xml_node setup = ws.child("pageSetup");
    PageSetup page;
    const bool fit = ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool();
    if (fit) {
        // An absent count means 1 page, the format's default, while 0 is a value of its own.
        page.fitWide = setup.attribute("fitToWidth").as_int(1);
        page.fitTall = setup.attribute("fitToHeight").as_int(1);
    } else {
        page.scale = setup.attribute("scale").as_int(0);
    }
    const std::string o = setup.attribute("orientation").value();
    if (o == "landscape") page.orientation = PageSetup::Orientation::Landscape;
    if (o == "portrait") page.orientation = PageSetup::Orientation::Portrait;
    return page;
}

// The filter lives in two places, the sheet's autoFilter element and a hidden name in the
// workbook. The old entries of both are removed first, so setting a filter again replaces it.
void Workbook::setAutoFilter(const CellRange& range) {
    const Impl::Sheet& sh = d->sheets[size_t(m_active)];
    pugi::xml_node ws = d->edit(sh.part).child("worksheet");
    ws.remove_child("autoFilter");
    pugi::xml_node wb = d->edit(d->workbookPart).child("workbook");
    // The element for names is created only when there is a range to record; removing a filter
    // must not leave a new empty one.
    pugi::xml_node names = definedNames(wb, !range.isEmpty());
    for (pugi::xml_node n = names.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        // Other sheets may have a filter name of their own, so the tab has to match too.
        if (isFilterName(n, sh.tab)) names.remove_child(n);
        n = next;
    }
    if (range.isEmpty()) {
        if (names && !names.first_child()) wb.remove_child(names);
        return;
    }
    setAttr(insertWorksheetChild(ws, "autoFilter"), "ref", u8(range.ref()));
    // The spreadsheet keeps the filter's range in a hidden name of the sheet.
    pugi::xml_node n = names.append_child("definedName");
    n.append_attribute("name").set_value("_xlnm._FilterDatabase");
    n.append_attribute("localSheetId").set_value(sh.tab);
    n.append_attribute("hidden").set_value("1");
    n.text().set(u8(parts::absoluteRef(sh.name, range)).c_str());
}

CellRange Workbook::autoFilter() const {
    pugi::xml_node ws = d->doc(d->sheets[size_t(m_active)].part).child("worksheet");
    CellRange r;
    // Only the sheet's element is read; the hidden name is not consulted.
    if (pugi::xml_node f = ws.child("autoFilter")) parseRangeRef(qs(f.attribute("ref").value()), &r);
    return r;
}

std::optional<double> Workbook::rowHeight(int row) const {
    pugi::xml_node r = d->row(m_active, row, false);
    // A row may exist just for its cells; without ht it has the default height, reported as none
    // and not as 0.
    if (!r || !r.attribute("ht")) return std::nullopt;
    return r.attribute("ht").as_double();
}

} // namespace sheet
