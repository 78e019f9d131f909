/*
 * Keeps a data grid's own list of columns and its settings, and feeds them into the plain grid
 * beneath it. The column list is the master copy: a change of its members or their order goes
 * through pushColumns to the plain grid, and a drag or resize on the header is turned back into a
 * change of the list. Loaded, which acts once, puts settings stored before it into effect. Filters
 * are handed to m_filters and to a filter interface built on first use. Copying moves the
 * dataset's real cursor through ScanGridDataset, which sets hooks and controls aside and then
 * returns to the starting record, whereas the built-in summaries read rows by position.
 */
#include "components/grid/rdbgrid.h"

#include "components/dbhelpers.h"
#include "components/grid/copytext.h"
#include "components/grid/rdbgrid_p.h"
#include "components/grid/rdbgridfilterbar.h"
#include "components/gridlookstyles.h"
#include "components/rdlg.h"
#include "components/rtools.h"
#include "platform/ui/guarded.h"
#include "platform/base/huformat.h"
#include "platform/report/formatter.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

// Blank parts are dropped, so "NAME, , CITY " gives NAME and CITY.
QStringList splitTrimmed(const QString& s) {
    QStringList out;
    for (const QString& part : s.split(u','))
        if (!part.trimmed().isEmpty()) out << part.trimmed();
    return out;
}

} // namespace

// ---------------------------------------------------------------- columns

void TColumn::SetFieldName(const QString& name) {
    // The new field may bring another caption, alignment and width, so the whole list is pushed
    // again. A column not yet in a grid just remembers the name.
    m_fieldName = name;
    if (m_grid) m_grid->pushColumns();
}

void TColumn::SetWidth(int width) {
    // A negative width is the list's own mark for "not resolved yet" (-1), so a caller's negative
    // value is turned into 0 and cannot bring that mark back.
    if (width < 0) width = 0;
    m_width = width;
    if (!m_grid) return;
    const int i = Index();
    // A hidden column only remembers its width; SetVisible lays it on the header when the column
    // is shown again. The index is checked against the model too, because the list can already
    // hold a column the model has not been given yet.
    if (m_visible && i >= 0 && i < m_grid->m_model->columnCount())
        m_grid->QTableView::setColumnWidth(i, width);
    m_grid->SyncFooterGrid();
}

void TColumn::SetVisible(bool visible) {
    m_visible = visible;
    if (!m_grid) return;
    const int i = Index();
    // The wish is stored above even when the model does not have the column yet; applyWidths hides
    // or shows it by that flag later.
    if (i < 0 || i >= m_grid->m_model->columnCount()) return;
    m_grid->setColumnHidden(i, !visible);
    if (visible) m_grid->QTableView::setColumnWidth(i, Width());
    m_grid->SyncFooterGrid();
}

// The position is searched for by address on each call rather than stored, so it stays right after
// moves. The answer is -1 for a column that has no grid or is not in its grid's list.
int TColumn::Index() const {
    if (!m_grid) return -1;
    for (int i = 0; i < int(m_grid->m_columns.size()); ++i)
        if (m_grid->m_columns[size_t(i)].get() == this) return i;
    return -1;
}

void TColumn::SetIndex(int index) {
    if (m_grid) m_grid->MoveColumn(Index(), index);
}

// Looked up by name on each call, so the column follows a change of dataset without being told. An
// invalid field comes back when there is no grid, dataset, name or match, and callers test
// isValid.
db::Field TColumn::Field() const {
    db::DataSet* ds = m_grid ? m_grid->dataSet() : nullptr;
    if (!ds || m_fieldName.isEmpty()) return db::Field();
    const int f = ds->fieldIndex(m_fieldName);
    return f < 0 ? db::Field() : ds->field(f);
}

int TColumn::DefaultWidth() const {
    const QFontMetrics fm(EffectiveFont());
    const db::Field f = Field();
    // With an average character 7 pixels wide, a display width of 10 gives 10 * 7 + 4 = 74.
    // Without a display width the field's size is used but capped at 30 characters, so a size of
    // 200 gives 214 and not 1404. A column with neither keeps 64.
    int w = 64;
    if (f.isValid() && f.def().displayWidth > 0)
        w = f.def().displayWidth * fm.averageCharWidth() + 4;
    else if (f.isValid() && f.size() > 0)
        w = std::min(f.size(), 30) * fm.averageCharWidth() + 4;
    // The title can only widen the column: a caption of 90 pixels lifts a width of 74 to 94, while
    // a short one changes nothing.
    if (m_grid && m_grid->HasOption(dgTitles))
        w = std::max(w, QFontMetrics(EffectiveTitleFont()).horizontalAdvance(TitleCaption()) + 4);
    return w;
}

// The column's own caption wins, then the field's display label, then the bare field name, so a
// title has text even while the dataset has no such field.
QString TColumn::TitleCaption() const {
    if (!Title.Caption.isEmpty()) return Title.Caption;
    const db::Field f = Field();
    if (f.isValid() && !f.def().displayLabel.isEmpty()) return f.def().displayLabel;
    return m_fieldName;
}

// No value and an empty text mean different things here. No value says the column has no mask and
// GetCellValue must go on to the field's own text; an empty text is the finished result for a
// null. A Format function comes first and is called for nulls and for any field type, while
// DisplayFormat counts for number and date fields only.
std::optional<QString> TColumn::MaskedText(const db::Field& field, const QVariant& value) const {
    if (Format) return Format(value);
    if (DisplayFormat.isEmpty() || !field.isValid() || !(field.def().isNumber() || field.def().isDateTime()))
        return std::nullopt;
    return value.isNull() ? QString() : report::formatValue(DisplayFormat, value);
}

Qt::Alignment TColumn::EffectiveAlignment() const {
    // Only the horizontal part is handed on; an alignment set on the column overrides the one the
    // field asks for.
    if (Alignment) return *Alignment & Qt::AlignHorizontal_Mask;
    const db::Field f = Field();
    if (!f.isValid()) return Qt::AlignLeft;
    switch (f.def().effectiveAlignment()) {
    case db::FieldAlignment::Right:
        return Qt::AlignRight;
    case db::FieldAlignment::Center:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QFont TColumn::EffectiveFont() const {
    if (Font) return *Font;
    return m_grid ? m_grid->font() : QFont();
}

QFont TColumn::EffectiveTitleFont() const {
    if (Title.Font) return *Title.Font;
    return m_grid ? m_grid->TitleFont() : QFont();
}

// ---------------------------------------------------------------- construction

namespace {
// The model must exist before the grid does, since it is an argument of the base constructor. It
// therefore starts without a grid, and the constructor body links the two.
TrDBGridModel* newModel() {
    return new TrDBGridModel(nullptr);
}
} // namespace

TrDBGrid::TrDBGrid(QWidget* parent)
    : ui::DBGrid(newModel(), parent), m_optionsEx2(this), m_titleLineText(this), m_fixedColText(this),
      m_footerRow(this) {
    const TrDBGridCfg& cfg = GlobalCfg().rDBGridCfg;
    // The cast holds because the base was given the object from newModel(). Until the next line
    // has run, the model has no grid to ask.
    m_model = static_cast<TrDBGridModel*>(dataModel());
    m_model->m_grid = this;
    m_glyphLookStyle = cfg.DefaultGlyphLookStyle;
    m_gridLookStyle = cfg.DefaultGridLookStyle;
    m_drawingStyle = cfg.DefaultDrawingStyle;
    m_cellConds.LinkGrid(this);
    m_titleFont = font();
    m_titleLineText.m_font = m_fixedColText.m_font = m_footerRow.m_font = font();

    m_header = new TrDBGridHeader(this);
    setHorizontalHeader(m_header);
    // A double click on a title's border applies ColumnWidthAfterDblClick instead.
    disconnect(m_header, SIGNAL(sectionHandleDoubleClicked(int)), this, SLOT(resizeColumnToContents(int)));
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int logical) {
        ui::guarded([&] { SetOneColumnWidth(ColumnWidthAfterDblClick, Column(logical), 0); });
    });
    connect(m_header, &QHeaderView::sectionMoved, this, &TrDBGrid::headerSectionMoved);
    connect(m_header, &QHeaderView::sectionResized, this, &TrDBGrid::headerSectionResized);
    m_indicator = new TrDBGridIndicator(this);
    setVerticalHeader(m_indicator);
    // The new headers' own reset clears the shared selection after the plain
    // grid has put the current cell back: it is put back once more.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showCurrentRow(); });
    // The plain grid's delegate is passed into the new one, so it has to be read before
    // setItemDelegate replaces it.
    setItemDelegate(new TrDBGridDelegate(this, itemDelegate()));
    setShowGrid(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setCornerButtonEnabled(false);
    viewport()->setMouseTracking(true);
    m_footer = new TrDBGridFooter(this);
    m_footer->hide();

    m_clockBase.start();
    Clock = [this] { return m_clockBase.elapsed(); };
    m_lookupTimer.setSingleShot(true);
    connect(&m_lookupTimer, &QTimer::timeout, this, [this] { EndLookup(); });

    m_filters.OnRepaint = [this] { Invalidate(); };
    // The handler is looked up when the event comes, not now, so one assigned after construction
    // is still called.
    m_filters.OnFilterChanged = [this] {
        if (OnFilterChanged) OnFilterChanged(this);
    };
    m_filters.OnSetColumnFilter = [this](db::DataSet* ds, const db::Field& field, const QString& filter,
                                         const QString& typed) {
        // A handler takes over completely: its result is returned and the filter is not set here.
        // The typed text reaches the handler only; without one, just the finished filter string is
        // used.
        if (OnSetColumnFilter) return OnSetColumnFilter(this, ds, field, filter, typed);
        return m_filters.SetFilterForField(field.name(), filter, true, true, false);
    };
    // Must come after the header and indicator are built, because applyOptions uses both without
    // testing them.
    applyOptions();
    applyPalette();
    RefreshLayout();
}

// The dataset can outlive the grid, so its signals are cut first and none can reach a
// half-destroyed grid. The filter interface was built with a pointer to the grid and goes while
// the members are still there.
TrDBGrid::~TrDBGrid() {
    for (const auto& c : m_dsConnections)
        disconnect(c);
    m_filterUi.reset();
}

// Old connections go first, otherwise the former dataset would keep driving the grid. Default
// columns are rebuilt from the new fields, while columns set by the program stay and are pushed
// again so that their open widths can be resolved.
void TrDBGrid::setDataSet(db::DataSet* ds) {
    for (const auto& c : m_dsConnections)
        disconnect(c);
    m_dsConnections.clear();
    m_filters.setDataSet(ds);
    m_summaries.clear();
    if (ds) {
        m_dsConnections << connect(ds, &db::DataSet::currentChanged, this, &TrDBGrid::dataSetScrolled)
                        << connect(ds, &db::DataSet::dataChanged, this, &TrDBGrid::dataSetRowsChanged)
                        << connect(ds, &db::DataSet::stateChanged, this, [this, ds] {
                               // The link becomes active: the automatic pick lists load.
                               const bool active = ds->isActive();
                               // Only the step from closed to open loads the lists. Other state
                               // changes of an open dataset, such as entering edit, find
                               // m_wasActive already true.
                               if (active && !m_wasActive && m_loaded)
                                   ui::guarded([this] { LoadAutoPickList(); });
                               m_wasActive = active;
                           });
    }
    // Taken from the present state, so a dataset that arrives open does not count as just opened
    // at its next state change. Its pick lists are loaded by the call at the end of this method.
    m_wasActive = ds && ds->isActive();
    ui::DBGrid::setDataSet(ds);
    if (m_columns.empty() || m_defaultColumns)
        buildDefaultColumns();
    else
        pushColumns();
    RefreshLayout();
    if (m_loaded) LoadAutoPickList();
}

void TrDBGrid::buildDefaultColumns() {
    m_columns.clear();
    // Set even when no column results. A dataset without field definitions yet leaves an empty
    // list with this flag on, which is what dataSetRowsChanged looks for to build the columns
    // later.
    m_defaultColumns = true;
    db::DataSet* ds = dataSet();
    if (ds)
        for (const db::FieldDef& d : ds->fieldDefs()) {
            if (!d.visible) continue;
            auto c = std::make_unique<TColumn>();
            c->m_grid = this;
            c->m_fieldName = d.name;
            // Left open here; pushColumns fixes the width once the dataset is active.
            c->m_width = -1;
            m_columns.push_back(std::move(c));
        }
    pushColumns();
}

void TrDBGrid::dataSetRowsChanged() {
    // The rows changed under the grid: default columns follow the fields.
    if (m_defaultColumns && m_columns.empty() && dataSet() && dataSet()->fieldCount() > 0)
        QTimer::singleShot(0, this, [this] {
            // Tested again because columns may have been added between the signal and this later
            // call, and building the defaults would wipe them out.
            if (m_defaultColumns && m_columns.empty()) buildDefaultColumns();
        });
    m_cellConds.ResetCond();
    // An error already reported may be shown again once the rows have changed, because it may now
    // concern other data.
    m_errorsShown.clear();
}

void TrDBGrid::dataSetScrolled() {
    // A move of the look-up's own (its signal may come late) keeps the typed text.
    db::DataSet* ds = dataSet();
    if (!m_inLookup && !m_lookupText.isEmpty() && !(ds && ds->recordId() == m_lookupRecordId)) EndLookup();
    m_indicator->viewport()->update();
    if (fixedCount() > 0) viewport()->update(QRect(0, 0, FixedColsWidth(), viewport()->height()));
    if (OnDataScrolled) ui::guarded([this] { OnDataScrolled(this); });
}

// The first column added by the program throws away the automatic ones. The returned pointer
// belongs to the grid; it stays valid while more columns are added or moved, but not after
// ClearColumns, setColumns or Assign.
TColumn* TrDBGrid::AddColumn(const QString& fieldName, const QString& caption, int width) {
    if (m_defaultColumns) {
        m_columns.clear();
        m_defaultColumns = false;
    }
    auto c = std::make_unique<TColumn>();
    c->m_grid = this;
    c->m_fieldName = fieldName;
    c->Title.Caption = caption;
    // Any negative width means "use the default"; 0 is kept as a real width.
    c->m_width = width < 0 ? -1 : width;
    TColumn* out = c.get();
    m_columns.push_back(std::move(c));
    pushColumns();
    return out;
}

// Turning the default flag off keeps the grid empty when rows change. A later setDataSet still
// fills an empty list with default columns.
void TrDBGrid::ClearColumns() {
    m_columns.clear();
    m_defaultColumns = false;
    pushColumns();
}

void TrDBGrid::setColumns(std::vector<ui::GridColumn> columns) {
    m_columns.clear();
    // An empty list asks for the automatic columns, unlike ClearColumns, which leaves none.
    m_defaultColumns = columns.empty();
    if (columns.empty()) {
        buildDefaultColumns();
        return;
    }
    for (const ui::GridColumn& g : columns) {
        auto c = std::make_unique<TColumn>();
        c->m_grid = this;
        c->m_fieldName = g.field;
        c->Title.Caption = g.title;
        // The plain grid's width carries two facts that are split here. 120 gives a visible column
        // of 120, -1 a visible one with its default width, and 0 a hidden one whose width stays
        // open until the dataset can tell it.
        c->m_width = g.width > 0 ? g.width : -1;
        c->m_visible = g.width != 0;
        c->ReadOnly = g.readOnly;
        c->PickList = g.pickList;
        if (g.alignment & Qt::AlignHorizontal_Mask) c->Alignment = g.alignment & Qt::AlignHorizontal_Mask;
        c->Format = g.format;
        c->DisplayFormat = g.displayFormat;
        m_columns.push_back(std::move(c));
    }
    pushColumns();
}

TColumn* TrDBGrid::Column(int index) const {
    return index >= 0 && index < int(m_columns.size()) ? m_columns[size_t(index)].get() : nullptr;
}

TColumn* TrDBGrid::ColumnByField(const QString& fieldName) const {
    const int i = GetFieldNameColumnIndex(fieldName);
    return Column(i);
}

int TrDBGrid::GetFieldNameColumnIndex(const QString& fieldName) const {
    // The first match counts, so when two columns show the same field, the later one is not found
    // by name.
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_columns[size_t(i)]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Hands the list to the plain grid and puts the current cell back on the same column. A caller
// that has already reordered the list must pass keepCurrent, because the current index would then
// point at a different column.
void TrDBGrid::pushColumns(TColumn* keepCurrent) {
    // Unresolved default widths are fixed once the dataset can tell them.
    for (auto& c : m_columns)
        if (c->m_width < 0 && dataSet() && dataSet()->isActive()) c->m_width = c->DefaultWidth();
    std::vector<ui::GridColumn> cols;
    cols.reserve(m_columns.size());
    for (const auto& c : m_columns) {
        // The width goes over as -1 on purpose: real widths stay in this list, and applyWidths
        // lays them on the header.
        ui::GridColumn g(c->FieldName(), c->Title.Caption, -1, c->ReadOnly);
        g.pickList = c->PickList;
        if (c->Alignment) g.alignment = *c->Alignment;
        g.format = c->Format;
        g.displayFormat = c->DisplayFormat;
        cols.push_back(std::move(g));
    }
    // Has to be read before setColumns, which replaces the columns the current index refers to.
    TColumn* currentCol = keepCurrent ? keepCurrent : Column(CurrentColumn());
    // While this is set, headerSectionResized ignores size changes, so widths the header takes
    // during the rebuild do not overwrite the stored ones.
    m_pushing = true;
    ui::DBGrid::setColumns(std::move(cols));
    m_pushing = false;
    if (currentCol) {
        const int to = currentCol->Index();
        const int row = ActiveRow();
        // NoUpdate moves the current cell without touching the selection, so selected rows survive
        // a column change.
        if (to >= 0 && row >= 0 && to != CurrentColumn())
            selectionModel()->setCurrentIndex(m_model->index(row, to), QItemSelectionModel::NoUpdate);
    }
    RefreshLayout();
}

void TrDBGrid::applyWidths() {
    // Setting a width makes the header report a resize. The flag keeps those reports from being
    // stored as if the user had made them and from reaching OnColWidthChanged.
    m_applyingWidths = true;
    for (int i = 0; i < int(m_columns.size()) && i < m_model->columnCount(); ++i) {
        TColumn* c = m_columns[size_t(i)].get();
        if (c->m_width < 0 && dataSet() && dataSet()->isActive()) c->m_width = c->DefaultWidth();
        setColumnHidden(i, !c->m_visible);
        // With the dataset closed, an open width is shown at its default but stays -1 in the list,
        // so it can still be worked out from the real field later.
        if (c->m_visible) QTableView::setColumnWidth(i, c->Width() < 0 ? c->DefaultWidth() : c->Width());
    }
    m_applyingWidths = false;
}

// A target past the end means the last place, while a negative one is refused. The target is the
// position after removal: in A B C D, moving 0 to 2 first leaves B C D and then gives B C A D.
void TrDBGrid::MoveColumn(int from, int to) {
    const int n = int(m_columns.size());
    if (from < 0 || from >= n || to < 0 || from == to) return;
    if (to >= n) to = n - 1;
    // Fetched before the list changes, since it is found through the current index and the old
    // order.
    TColumn* current = SelectedColumn();
    auto moving = std::move(m_columns[size_t(from)]);
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, std::move(moving));
    pushColumns(current);
    SyncFooterGrid();
}

void TrDBGrid::headerSectionMoved(int, int oldVisual, int newVisual) {
    // The header stays in model order: the move is undone there and made in
    // the column list instead, once the header's own mouse handling is over.
    {
        // Without the block, moving the section back would emit sectionMoved and enter this method
        // again.
        const QSignalBlocker block(m_header);
        m_header->moveSection(newVisual, oldVisual);
    }
    m_columnMoved = true;
    // Because the header is always put back, visual and list positions are the same, and the two
    // numbers can be used directly as indexes into the column list.
    QTimer::singleShot(0, this, [this, oldVisual, newVisual] {
        ui::guarded([&] {
            // The fixed data columns are never dragged, nor is a column dragged among them.
            if (oldVisual < fixedCount() || newVisual < fixedCount()) return;
            // CheckColumnDrag can refuse the move; the header already shows the old order then, so
            // nothing needs undoing.
            if (CheckColumnDrag(oldVisual, newVisual)) {
                MoveColumn(oldVisual, newVisual);
                ColumnMoved(oldVisual, newVisual);
            }
        });
    });
}

void TrDBGrid::headerSectionResized(int logical, int, int newSize) {
    // Hiding a section is reported as a resize to 0. Dropping that keeps the stored width, which
    // SetVisible needs to show the column again as it was.
    if (m_applyingWidths || m_pushing || newSize <= 0) return;
    TColumn* c = Column(logical);
    if (!c) return;
    c->m_width = newSize;
    // Holds the column's index only while the handler below runs and is back to -1 afterwards.
    m_lastColWidthChangedIdx = logical;
    if (OnColWidthChanged && c->Visible()) {
        // A resize counts as done by hand when the left button is down at this moment; widths set
        // from code normally report false.
        const bool manual = QApplication::mouseButtons() & Qt::LeftButton;
        ui::guarded([&] { OnColWidthChanged(this, c, manual); });
    }
    m_lastColWidthChangedIdx = -1;
    placeFooter();
    SyncFooterGrid();
}

// Ends the set-up phase and acts only once. Until then SetOptionsEx merely stores its value,
// SetGridLookStyle is ignored and no pick lists are loaded.
void TrDBGrid::Loaded() {
    if (m_loaded) return;
    m_loaded = true;
    m_fieldsGroupsDefault = FieldsGroups;
    if (!m_optionsEx2.ActivateOptionsEx2) convertOptionsEx();
    // Comes after the conversion so that at load the application-wide switch has the last word on
    // this setting.
    if (GlobalCfg().rDBGridCfg.FilterMultiFieldForcedOn) m_optionsEx2.Filters.MultiFieldFilter = true;
    InitTitlePopupItems();
    pushColumns();
    // A snapshot of the columns as set up, taken after pushColumns so that widths already
    // resolvable are stored as real numbers rather than -1.
    m_columnStoredProps.clear();
    for (const auto& c : m_columns) {
        TColumnStoredProp p;
        p.FieldName = c->FieldName();
        p.Width = c->Width();
        p.Visible = c->Visible();
        m_columnStoredProps.push_back(p);
    }
    m_filters.SetFilterForField(QString(), QString(), true, false, false);
    RefreshLayout();
    LoadAutoPickList();
}

void TrDBGrid::InitTitlePopupItems() {
    if (TitlePopupItems.isEmpty()) TitlePopupItems = DefaultTitlePopupItems();
}

void TrDBGrid::convertOptionsEx() {
    ConvertOptionsEx(m_optionsEx, TextAsMemoSize, m_optionsEx2);
    setHorizontalScrollBarPolicy(m_optionsEx2.Appearance.HideHScrollBar() ? Qt::ScrollBarAlwaysOff
                                                                          : Qt::ScrollBarAsNeeded);
    RefreshLayout();
}

// ---------------------------------------------------------------- base grid options

void TrDBGrid::SetOptions(TDBGridOptions options) {
    m_options = options;
    applyOptions();
}

// Puts the whole option set into effect at once. The option setters go through here, so the set
// stays the one source for titles, indicator, row select, editing and selection mode.
void TrDBGrid::applyOptions() {
    m_header->setVisible(HasOption(dgTitles));
    m_indicator->setVisible(HasOption(dgIndicator));
    const bool resize = HasOption(dgColumnResize);
    m_header->setSectionResizeMode(resize ? QHeaderView::Interactive : QHeaderView::Fixed);
    // One option rules both resizing and dragging of columns.
    m_header->setSectionsMovable(resize);
    ui::DBGrid::setRowSelect(HasOption(dgRowSelect));
    // Two separate conditions make the grid read-only. Keeping m_gridReadOnly apart means that
    // switching dgEditing on does not cancel an earlier setReadOnly(true).
    ui::DBGrid::setReadOnly(m_gridReadOnly || !HasOption(dgEditing));
    setSelectionMode(HasOption(dgMultiSelect) ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    hookCornerButton();
    RefreshLayout();
    Invalidate();
}

void TrDBGrid::setReadOnly(bool on) {
    m_gridReadOnly = on;
    ui::DBGrid::setReadOnly(on || !HasOption(dgEditing));
}

void TrDBGrid::setRowSelect(bool on) {
    // Goes through the option set instead of calling the plain grid directly; otherwise the next
    // applyOptions would put the old state back.
    SetOptions(on ? m_options | GridOpt(dgRowSelect) : m_options & ~GridOpt(dgRowSelect));
}

void TrDBGrid::setTitles(bool on) {
    SetOptions(on ? m_options | GridOpt(dgTitles) : m_options & ~GridOpt(dgTitles));
}

void TrDBGrid::setIndicator(bool on) {
    SetOptions(on ? m_options | GridOpt(dgIndicator) : m_options & ~GridOpt(dgIndicator));
}

void TrDBGrid::SetColor(TColor c) {
    m_color = c;
    applyPalette();
    Invalidate();
}

void TrDBGrid::SetGridFont(const QFont& f, TColor color) {
    m_fontColor = color;
    setFont(f); // the bands that take the grid's font follow in changeEvent
    applyPalette();
}

void TrDBGrid::SetTitleFont(const QFont& f, TColor color) {
    m_titleFont = f;
    m_titleFontColor = color;
    RefreshLayout();
    Invalidate();
}

void TrDBGrid::SetFixedColor(TColor c) {
    m_fixedColor = c;
    Invalidate();
}

void TrDBGrid::SetGradientColors(TColor start, TColor end) {
    m_gradientStart = start;
    m_gradientEnd = end;
    Invalidate();
}

void TrDBGrid::SetDrawingStyle(TGridDrawingStyle s) {
    m_drawingStyle = s;
    Invalidate();
}

void TrDBGrid::SetBorderStyle(TBorderStyle s) {
    m_borderStyle = s;
    setFrameShape(s == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TrDBGrid::applyPalette() {
    // Only the viewport's palette is changed, so the headers and scroll bars are not coloured by
    // it.
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, toQColor(m_color));
    pal.setColor(QPalette::Window, toQColor(m_color));
    pal.setColor(QPalette::Text, toQColor(m_fontColor));
    viewport()->setPalette(pal);
}

// ---------------------------------------------------------------- published properties

void TrDBGrid::SetOptionsEx(TOptionsEx v) {
    m_optionsEx = v;
    // Before loading the value is just stored and Loaded converts it. With ActivateOptionsEx2 on,
    // the newer options rule and the old set is kept without effect on them.
    if (!m_optionsEx2.ActivateOptionsEx2 && m_loaded) convertOptionsEx();
    RefreshLayout();
}

void TrDBGrid::SetGlyphLookStyle(TGlyphLookStyles v) {
    m_glyphLookStyle = v;
    Invalidate();
}

void TrDBGrid::SetGridLookStyle(TGridLookStyles v) {
    // A style set while the grid is set up is not applied (as read from a form).
    if (v == m_gridLookStyle || !m_loaded) return;
    m_gridLookStyle = v;
    // Styles outside 0 to 13 are remembered but leave the present colours alone.
    if (v >= 0 && v <= 13) {
        SaveRowPos(true);
        const TGridLookStyleDef& d = GridLookStyleDefs()[size_t(v)];
        // In the style table clNone means "no colour given" and is replaced by the fallback named
        // beside it.
        auto orDefault = [](TColor c, TColor def) { return c == clNone ? def : c; };
        m_gradientStart = orDefault(d.GradientStartColor, clWhite);
        m_gradientEnd = orDefault(d.GradientEndColor, rgbColor(214, 214, 214));
        m_titleFontColor = orDefault(d.TitleFontColor, clWindowText);
        m_fontColor = orDefault(d.TextFontColor, clWindowText);
        m_color = orDefault(d.TextBkColor, clWindow);
        m_colorActiveRow = orDefault(d.TextBkColorActiveRow, clInfoBk);
        m_colorOddRow = orDefault(d.TextBkColorOddRow, rgbColor(192, 220, 192));
        // Row colouring follows the table entry itself, not the fallback: with clNone there,
        // m_colorOddRow still gets a usable colour, but the colouring is switched off.
        m_optionsEx2.Appearance.m_drawColoredRow = d.TextBkColorOddRow != clNone;
        m_titleLineText.m_bkColor = m_gradientStart;
        m_titleLineText.m_color = m_titleFontColor;
        applyPalette();
        RestoreRowPos();
    }
    Invalidate();
}

void TrDBGrid::SetColorOddRow(TColor c) {
    m_colorOddRow = c;
    Invalidate();
}

void TrDBGrid::SetColorActiveRow(TColor c) {
    m_colorActiveRow = c;
    Invalidate();
}

void TrDBGrid::SetColorHotTrackRow(TColor c) {
    m_colorHotTrackRow = c;
    Invalidate();
}

void TrDBGrid::SetFontColorFiltered(TColor c) {
    m_fontColorFiltered = c;
    Invalidate();
}

void TrDBGrid::SetSortFieldName(const QString& v) {
    m_sortFieldName = splitTrimmed(v).join(u',');
    Invalidate();
}

void TrDBGrid::SetSortDesc(bool v) {
    m_sortDesc = v;
    Invalidate();
}

void TrDBGrid::SetSortDirections(const QString& v) {
    QStringList parts = splitTrimmed(v);
    // Anything but a capital D becomes A, so "D, x,d" is stored as "D,A,A".
    for (QString& p : parts)
        if (p != QLatin1String("D")) p = QStringLiteral("A");
    m_sortDirections = parts.join(u',');
    Invalidate();
}

void TrDBGrid::SetColumnWidthMode(TColumnWidth v) {
    SetColumnWidth(v, 0);
    // The default, data and data-label modes are one-time commands: the widths are set above and
    // cwNone is stored. Other modes are kept as the grid's lasting mode.
    m_columnWidth = (v == cwDefaultWidth || v == cwDataWidth || v == cwDataLabelWidth) ? cwNone : v;
}

void TrDBGrid::SetTitleLines(int v) {
    if (v < 1) return;
    m_titleLines = v;
    RefreshLayout();
}

void TrDBGrid::SetRowFixHeight(int v) {
    // Values under 5, negative ones included, count as 0. This comes before the comparison, so
    // passing 3 while 0 is in force causes no new layout.
    if (v < 5) v = 0;
    if (v == m_rowFixHeight) return;
    m_rowFixHeight = v;
    RefreshLayout();
}

void TrDBGrid::SetRowLines(int v) {
    if (v < 1) return;
    m_rowLines = v;
    RefreshLayout();
}

void TrDBGrid::SetRowVerticalAlign(TVerticalAlignment v) {
    if (v == m_rowVerticalAlign) return;
    m_rowVerticalAlign = v;
    RefreshLayout();
}

// ---------------------------------------------------------------- copying a grid

void TrDBGrid::Assign(const TrDBGrid& s) {
    if (&s == this) return;
    // The plain grid's part.
    m_color = s.m_color;
    m_fontColor = s.m_fontColor;
    m_fixedColor = s.m_fixedColor;
    m_gradientStart = s.m_gradientStart;
    m_gradientEnd = s.m_gradientEnd;
    m_drawingStyle = s.m_drawingStyle;
    m_titleFont = s.m_titleFont;
    m_titleFontColor = s.m_titleFontColor;
    setFont(s.font());
    m_gridReadOnly = s.m_gridReadOnly;
    // Must precede the copying of columns, because setDataSet may build default columns into the
    // list that is cleared next.
    if (s.dataSet() != dataSet()) setDataSet(s.dataSet());
    m_columns.clear();
    for (const auto& c : s.m_columns) {
        auto copy = std::make_unique<TColumn>(*c);
        // The copied column still points at the source grid; without this its Index, Field and
        // fonts would be taken from there.
        copy->m_grid = this;
        m_columns.push_back(std::move(copy));
    }
    m_defaultColumns = s.m_defaultColumns;
    SetOptions(s.m_options);
    pushColumns();
    // The library grid's part, in the order the settings depend on each other.
    m_colorActiveRow = s.m_colorActiveRow;
    m_colorHotTrackRow = s.m_colorHotTrackRow;
    m_colorOddRow = s.m_colorOddRow;
    SetColumnWidthMode(s.m_columnWidth);
    ColumnWidthAfterDblClick = s.ColumnWidthAfterDblClick;
    DataImages = s.DataImages;
    FieldsAsBoolean = s.FieldsAsBoolean;
    FieldsAsColor = s.FieldsAsColor;
    FieldsAsDate = s.FieldsAsDate;
    FieldsAsGraphics = s.FieldsAsGraphics;
    FieldsAsLink = s.FieldsAsLink;
    FieldsAsPassword = s.FieldsAsPassword;
    FieldsAsDataBar = s.FieldsAsDataBar;
    FieldsAsStatusBar = s.FieldsAsStatusBar;
    FieldsFixedColumnWidth = s.FieldsFixedColumnWidth;
    FieldsAutoPickList = s.FieldsAutoPickList;
    FieldsDrawDropDown = s.FieldsDrawDropDown;
    FieldsFilterButton = s.FieldsFilterButton;
    FieldsGroups = s.FieldsGroups;
    m_fixedColText.Assign(s.m_fixedColText);
    m_fontColorFiltered = s.m_fontColorFiltered;
    FontColorLink = s.FontColorLink;
    FontColorReadOnly = s.FontColorReadOnly;
    m_footerRow.Assign(s.m_footerRow);
    m_glyphLookStyle = s.m_glyphLookStyle;
    const bool loaded = m_loaded;
    // SetGridLookStyle does nothing on a grid that is not loaded, so the flag is raised for this
    // one call and then put back.
    m_loaded = true;
    SetGridLookStyle(s.m_gridLookStyle);
    m_loaded = loaded;
    LookupCondition = s.LookupCondition;
    LookupListItemHeight = s.LookupListItemHeight;
    LookupListItemIncreaseHeight = s.LookupListItemIncreaseHeight;
    LookupListItemIncreaseWidth = s.LookupListItemIncreaseWidth;
    SetOptionsEx(s.m_optionsEx);
    // Follows SetOptionsEx, which may convert the old options into these; the source's actual
    // values then replace the result.
    m_optionsEx2.Assign(s.m_optionsEx2);
    PropSaveFile = s.PropSaveFile;
    SetTitleLines(s.m_titleLines);
    SetRowFixHeight(s.m_rowFixHeight);
    SetRowLines(s.m_rowLines);
    SetRowVerticalAlign(s.m_rowVerticalAlign);
    TitleExPopupMenu = s.TitleExPopupMenu;
    TitleHints = s.TitleHints;
    TitleImages = s.TitleImages;
    m_titleLineText.Assign(s.m_titleLineText);
    TitlePopupItems = s.TitlePopupItems;
    m_cellConds = s.m_cellConds; // entry by entry: each grid owns its conditions
    applyPalette();
    RefreshLayout();
    Invalidate();
}

// ---------------------------------------------------------------- state

bool TrDBGrid::IsActive() const {
    return dataSet() && dataSet()->isActive();
}

bool TrDBGrid::IsFiltered() const {
    // A filter text that is switched off, or one switched on but blank, does not count as
    // filtering.
    return IsActive() && dataSet()->filtered() && !dataSet()->filter().trimmed().isEmpty();
}

bool TrDBGrid::IsEmpty() const {
    return !IsActive() || dataSet()->isEmpty();
}

void TrDBGrid::Invalidate() {
    // Results worked out for the cell conditions are dropped first, so the repaint uses the
    // settings now in force. Parts that do not exist yet are passed over below.
    m_cellConds.ResetCond();
    if (!m_model) return;
    viewport()->update();
    if (m_header) m_header->viewport()->update();
    if (m_indicator) m_indicator->viewport()->update();
    if (m_footer) m_footer->update();
    if (m_corner) m_corner->update();
}

int TrDBGrid::ScaleValue(int v) const {
    return int(hu::roundHalfEven(v * m_scaleRatio));
}

int TrDBGrid::CurrentFixedCols() const {
    // With the dataset closed the wished number is reported, while fixedCount gives 0 because
    // nothing is fixed then.
    return IsActive() ? fixedCount() : m_optionsEx2.FixedCell.m_fixedCols;
}

int TrDBGrid::fixedCount() const {
    // At least one column is left to scroll and to take the current cell.
    if (!IsActive() || ColumnCount() < 2) return 0;
    // The setting itself is not altered: a wish of 5 with 4 columns fixes 3, and fixes 5 again
    // once there are enough columns.
    return std::clamp(m_optionsEx2.FixedCell.m_fixedCols, 0, ColumnCount() - 1);
}

// Returns the number that can be used. The upper limit is applied only with an open dataset and at
// least two columns; before that a larger wish passes through, and fixedCount limits it when it is
// used.
int TrDBGrid::ApplyFixedCols(int n) {
    int c = std::max(n, 0);
    if (IsActive() && ColumnCount() > 1) {
        c = std::min(c, ColumnCount() - 1);
        keepCurrentOffFixed(c);
        Invalidate();
    }
    // A footer grid fixes as many columns, so that both stay aligned.
    if (m_footerGrid) m_footerGrid->m_optionsEx2.FixedCell.SetFixedCols(c);
    return c;
}

int TrDBGrid::CurrentColumn() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

TColumn* TrDBGrid::SelectedColumn() const {
    return Column(CurrentColumn());
}

db::Field TrDBGrid::SelectedField() const {
    TColumn* c = SelectedColumn();
    return c ? c->Field() : db::Field();
}

int TrDBGrid::ActiveRow() const {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return -1;
    // Record numbers start at 1 and grid rows at 0, so record 1 is row 0. A closed or empty
    // dataset gives -1.
    return ds->recNo() - 1;
}

// ---------------------------------------------------------------- filters

QString TrDBGrid::GetColumnFilterString() {
    return m_filters.GetColumnFilterString();
}

bool TrDBGrid::SetFilterForField(const db::Field& field, const QString& filterString, bool multiFieldFilter,
                                 bool setFilter, bool showError) {
    // An invalid field is passed on as an empty name; ResetFilter relies on this, together with an
    // empty filter text, to clear the filter.
    const bool ok = m_filters.SetFilterForField(field.isValid() ? field.name() : QString(), filterString,
                                                multiFieldFilter, setFilter, showError);
    FilterDlgLastColIdx = -1;
    Invalidate();
    return ok;
}

void TrDBGrid::RefreshFilteredFieldNames() {
    FilterDlgLastColIdx = -1;
    m_filters.RefreshFilteredFieldNames();
}

void TrDBGrid::ResetFilter() {
    TOptionsFilters& f = m_optionsEx2.Filters;
    // The open text filter is hidden before the typed texts and its edit state are cleared beneath
    // it.
    if (m_filterUi) m_filterUi->HideTextFilter(this);
    f.EditValues.clear();
    SetFilterForField(db::Field(), QString(), true, true, true);
    m_header->viewport()->update();
    f.EditColumnIndex = -1;
    f.EditChanged = false;
}

bool TrDBGrid::CanFilterColumn(int column, bool allowLookup) const {
    TColumn* c = Column(column);
    // -999 is the one number accepted without a column behind it; other unknown positions are
    // refused.
    if (!c) return column == -999;
    const db::Field f = c->Field();
    if (!f.isValid()) return false;
    const db::FieldKind kind = f.def().kind;
    if (kind == db::FieldKind::Calculated) return false;
    // Lookup fields depend on the caller: the funnel allows them, the text filter does not.
    // Calculated fields are refused for both.
    if (kind == db::FieldKind::Lookup && !allowLookup) return false;
    if (!rlib::IsSimpleField(f) && !rlib::IsMemoField(f)) return false;
    // An empty list permits each column that got this far; a filled one permits only the fields
    // named in it, compared without case.
    if (FieldsFilterButton.isEmpty()) return true;
    for (const QString& name : FieldsFilterButton)
        if (name.compare(f.name(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool TrDBGrid::HasFunnelButton(int column) const {
    return m_optionsEx2.Filters.FunnelBtn() && CanFilterColumn(column, true);
}

// Returned by reference and shared by all grids, so a replacement applies to grids that have not
// built their filter interface yet. One already built stays in use.
std::function<std::unique_ptr<TrDBGridFilterUi>(TrDBGrid*)>& TrDBGrid::FilterUiFactory() {
    // The grid's own filter bar, unless a test puts another in its place.
    static std::function<std::unique_ptr<TrDBGridFilterUi>(TrDBGrid*)> factory = [](TrDBGrid* g) {
        return std::make_unique<TrDBGridFilterBar>(g);
    };
    return factory;
}

TrDBGridFilterUi* TrDBGrid::FilterUi() {
    if (!m_filterUi && FilterUiFactory()) m_filterUi = FilterUiFactory()(this);
    return m_filterUi.get();
}

void TrDBGrid::ShowFunnelFilter(int column) {
    // A negative number means the current column. If there is none, the number stays -1 and the
    // test below ends the call.
    if (column < 0) column = CurrentColumn();
    if (!HasFunnelButton(column) || !IsActive()) return;
    FilterDlgLastColIdx = column;
    if (TrDBGridFilterUi* ui = FilterUi()) {
        // An exception from the filter interface ends here as a message and does not travel on
        // into the event loop.
        try {
            ui->OpenFunnelFilter(this, column);
        } catch (const std::exception& e) {
            rlib::ShowErrorDescription(QStringLiteral("Eza funkció nem támogatott."), e, false);
        }
    }
}

void TrDBGrid::ShowTextFilter(int column) {
    if (column < 0) column = CurrentColumn();
    if (!m_optionsEx2.Filters.TextBar() || !CanFilterColumn(column, false)) return;
    const QRect bar = TextBarRect(TitleCellRect(column), true);
    // No visible bar in the title means there is no place for the editor, so nothing opens.
    if (bar.isEmpty()) return;
    setFocus();
    if (TrDBGridFilterUi* ui = FilterUi()) ui::guarded([&] { ui->OpenTextFilter(this, bar, column); });
}

// ---------------------------------------------------------------- summaries

void TrDBGrid::RecalculateSummaryResults(bool useCalculatedSummaryForPopup) {
    m_useCalculatedSummaryForPopup = useCalculatedSummaryForPopup;
    // One entry per column, in the same order, so the loop below can pair them by index.
    m_summaries.assign(m_columns.size(), TSummaryResults());
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_summaries[i].Field = m_columns[i]->Field();
    // A handler replaces the built-in calculation entirely and is asked once for each column, even
    // when the dataset is closed.
    if (OnRecalculateSummaryResult) {
        for (TSummaryResults& r : m_summaries)
            OnRecalculateSummaryResult(this, r.Field, r);
    } else if (IsActive()) {
        // Read by position: the current record and the hooks stay untouched.
        std::function<bool(int)> selected;
        // Left empty without multi-select, so the calculation gets no selection to go by.
        if (HasOption(dgMultiSelect)) selected = [this](int row) { return IsRecordSelected(row); };
        CalculateSummaries(m_summaries, *dataSet(), selected);
    }
    if (m_footer) m_footer->update();
}

TSummaryResults TrDBGrid::SummaryResults(const db::Field& field, bool recalculate) {
    if (recalculate) RecalculateSummaryResults(false);
    for (const TSummaryResults& r : m_summaries)
        if (r.Field.isValid() && field.isValid() && r.Field.dataSet() == field.dataSet() &&
            r.Field.index() == field.index())
            return r;
    return TSummaryResults();
}

TSummaryResults TrDBGrid::SummaryResults(const TColumn* column, bool recalculate) {
    return SummaryResults(column ? column->Field() : db::Field(), recalculate);
}

// Builds the menu anew on each call inside one QMenu that the grid owns, so the result must not be
// deleted and its actions last only until the next call. Null means that there is nothing to show:
// no such column, the option is off, or the lines are all blank.
QMenu* TrDBGrid::TitlePopupMenu(int column) {
    TColumn* c = Column(column);
    if (!c) return nullptr;
    if (!m_titlePopup) m_titlePopup = new QMenu(this);
    m_titlePopup->clear();
    InitTitlePopupItems();
    bool blank = true;
    for (const QString& line : TitlePopupItems)
        if (!line.trimmed().isEmpty()) blank = false;
    if (!m_optionsEx2.FixedCell.TitlePopup || blank) return nullptr;
    const db::Field f = c->Field();
    // Results are recalculated for each popup unless the last RecalculateSummaryResults was called
    // with true; then those stored results are used again.
    const TSummaryResults results = SummaryResults(f, !m_useCalculatedSummaryForPopup);
    QAction* caption = m_titlePopup->addAction(c->TitleCaption() + u':');
    caption->setEnabled(false);
    caption->setData(1);
    m_titlePopup->addSeparator();
    for (const QString& line : TitlePopupItems) {
        if (line.trimmed() == QLatin1String("-")) {
            m_titlePopup->addSeparator();
            continue;
        }
        QString values;
        const QString text = ReplaceSummaryTags(line.trimmed(), f, false, results, values, OnGetSummaryResult,
                                                c->DisplayFormat);
        QAction* a = m_titlePopup->addAction(text);
        a->setData(2);
        a->setToolTip(values);
        // The values are captured by copy because the local string is gone by the time the entry
        // is clicked.
        connect(a, &QAction::triggered, this, [values] { QApplication::clipboard()->setText(values); });
    }
    return m_titlePopup;
}

// ---------------------------------------------------------------- copy

QString TrDBGrid::GetCellValue(const db::Field& field) const {
    return field.isValid() ? GetCellValue(field, ColumnByField(field.name())) : QString();
}

QString TrDBGrid::GetCellValue(const db::Field& field, const TColumn* column) const {
    if (!field.isValid()) return QString();
    QString text;
    // The order decides which text wins: the group's text, then a graphic's display text, then a
    // memo's full text, then the column's mask, and last the field's plain display text. A mask is
    // therefore never applied to memo or graphic fields.
    if (m_optionsEx2.Groups.Active() && GetGroupContentText(field, text)) return text;
    if (rlib::IsGraphicField(field)) return field.displayText();
    if (rlib::IsMemoField(field)) return field.asString();
    if (column)
        if (const std::optional<QString> masked = column->MaskedText(field, field.value())) return *masked;
    return rlib::FieldDisplayText(field);
}

QString TrDBGrid::CopyCellData(bool copyToClipboard) {
    QString text;
    try {
        // If reading the cell fails, the clipboard keeps what it had and an empty string is
        // returned.
        text = GetCellValue(SelectedField(), SelectedColumn());
        if (copyToClipboard) QApplication::clipboard()->setText(text);
    } catch (const std::exception&) {
    }
    return text;
}

void TrDBGrid::CopyData(bool toClipboard, bool allRecords, QString& text, const QStringList* fieldNames,
                        bool includeHidden, bool includeTitles, bool allColumns) {
    text.clear();
    std::vector<const TColumn*> chosen;
    // Columns come out in grid order, not in the order of fieldNames. A column asked for by name
    // is taken even when hidden; includeHidden matters only together with allColumns.
    for (const auto& c : m_columns)
        if ((allColumns && (includeHidden || c->Visible())) ||
            (fieldNames && fieldNames->contains(c->FieldName(), Qt::CaseInsensitive)))
            chosen.push_back(c.get());
    // Nothing chosen leaves the text empty and the clipboard untouched.
    if (chosen.empty()) return;
    if (includeTitles) {
        QStringList titles;
        for (const TColumn* c : chosen)
            titles << c->TitleCaption();
        text += CopyTextLine(titles);
    }
    // The field is read while the scan stands on each record, so the cells belong to that row.
    // With allRecords false the current record alone is copied.
    ScanGridDataset(5, 0, allRecords, [&](db::DataSet&, int) {
        QStringList cells;
        for (const TColumn* c : chosen)
            cells << GetCellValue(c->Field(), c);
        text += CopyTextLine(cells);
    });
    if (toClipboard) QApplication::clipboard()->setText(text);
}

void TrDBGrid::CopyFieldsData(const QStringList& fieldNames, bool includeTitles) {
    QString text;
    CopyData(true, true, text, &fieldNames, true, includeTitles, false);
}

void TrDBGrid::CopyActiveFieldData(bool includeTitles) {
    const db::Field f = SelectedField();
    const QStringList names = f.isValid() ? QStringList{f.name()} : QStringList();
    QString text;
    // Without a selected field the name list is null and allColumns is false, so no column is
    // chosen and nothing is copied.
    CopyData(true, true, text, f.isValid() ? &names : nullptr, true, includeTitles, false);
}

void TrDBGrid::CopyActiveRecordData(bool includeTitles, bool includeHidden) {
    QString text;
    CopyData(true, false, text, nullptr, includeHidden, includeTitles, true);
}

void TrDBGrid::CopyAllData(bool includeTitles, bool includeHidden) {
    QString text;
    CopyData(true, true, text, nullptr, includeHidden, includeTitles, true);
}

// ---------------------------------------------------------------- record scans

void TrDBGrid::SaveResetDatasetEvents(int reason) {
    db::DataSet* ds = dataSet();
    if (!ds) return;
    if (BeforeScanDataset) BeforeScanDataset(this, ds, reason);
    ds->setHooksAside(reason);
}

void TrDBGrid::RestoreDatasetEvents(int reason) {
    db::DataSet* ds = dataSet();
    if (!ds) return;
    ds->putHooksBack(reason);
    if (AfterScanDataset) AfterScanDataset(this, ds, reason);
}

// Walks the dataset's real cursor and calls back on each record, or just once on the current one
// when all is false. Controls and hooks are off meanwhile, so the moves trigger neither repaints
// nor the program's own handlers. A closed or empty dataset gives no callback.
void TrDBGrid::ScanGridDataset(int reason, int maxCount, bool all,
                               const std::function<void(db::DataSet& ds, int i)>& callback) {
    db::DataSet* ds = dataSet();
    if (!ds || !ds->isActive()) return;
    const int cursor = rlib::SetHourGlassCursor();
    const qint64 mark = ds->recordId();
    ds->disableControls();
    SaveResetDatasetEvents(reason);
    auto restore = [&] {
        // A record that can no longer be reached must not stop the steps below; otherwise the
        // hooks would stay aside, the controls disabled and the wait cursor on.
        try {
            if (mark != 0) ds->gotoRecordId(mark);
        } catch (...) {
        }
        RestoreDatasetEvents(reason);
        ds->enableControls();
        rlib::SetScreenCursor(cursor);
    };
    try {
        if (all) ds->first();
        int i = 0;
        while (!ds->eof() && !ds->isEmpty()) {
            callback(*ds, i);
            ++i;
            if ((maxCount > 0 && i > maxCount) || !all) break;
            ds->next();
        }
    } catch (...) {
        // An error in the callback is passed on to the caller, but only after the dataset and
        // cursor are back in order.
        restore();
        throw;
    }
    restore();
}

void TrDBGrid::reportError(const QString& headline, const std::exception& e) {
    // Shown once control is back in the event loop, never from inside a
    // paint; the same error of every later paint is not shown again.
    const QString message = QString::fromUtf8(e.what());
    // A different error that arrives while one is waiting is dropped without being recorded, so a
    // later paint can still report it.
    if (m_errorPending || m_errorsShown.contains(message)) return;
    m_errorPending = true;
    m_errorsShown << message;
    QTimer::singleShot(0, this, [this, headline, message] {
        m_errorPending = false;
        rlib::ShowErrorDescription(headline, message, false);
    });
}

#include "moc_rdbgrid.cpp"
#include "moc_rdbgrid_p.cpp"
