// Geometry of the filtering grid: row heights, the automatic column widths,
// the design layout's put-back, the footer strip's place and the row
// position kept across changes of the rows.
#include "components/dbhelpers.h"
#include "components/glyphs.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgrid_p.h"
#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

// Works out the data row and title heights from the fonts, hands them to the header and the
// indicator column, then has the scroll ranges and the footer strip recomputed. The bands'
// changed() ends here, as does a change of the grid's font. It does nothing until both header and
// indicator exist, so a band can be set up before them.
void TrDBGrid::RefreshLayout() {
    if (!m_header || !m_indicator) return;
    const int h = QFontMetrics(font()).height();
    // A fixed height wins over the font. Otherwise both cases come to the text height times
    // m_rowLines plus 4: 16 px text on two lines gives 36.
    m_dataRowHeight = m_rowFixHeight > 0      ? m_rowFixHeight
                      : HasOption(dgRowLines) ? 1 + h * m_rowLines + 3
                                              : h * m_rowLines + 4;
    int t = QFontMetrics(m_titleFont).height();
    // One header height serves the whole title row, so the tallest title font decides it.
    for (const auto& c : m_columns)
        if (c->Title.Font) t = std::max(t, QFontMetrics(*c->Title.Font).height());
    const QFont lineFont = m_titleLineText.ParentFont() ? font() : m_titleLineText.Font();
    m_titleLineText.LineHeight = QFontMetrics(lineFont).height();
    // A fixed height wins here too; otherwise two lines of 16 px take 2 * 16 + 1 = 33, and an
    // empty text takes no room.
    if (m_titleLineText.FixHeight() > 0)
        m_titleLineText.SumHeight = m_titleLineText.FixHeight();
    else if (!m_titleLineText.Text().isEmpty())
        m_titleLineText.SumHeight = m_titleLineText.LineCount() * m_titleLineText.LineHeight + 1;
    else
        m_titleLineText.SumHeight = 0;
    const TOptionsFilters& fo = m_optionsEx2.Filters;
    // SumHeight has to be settled before this sum. A 16 px title font on two title lines, with no
    // text line, group band or filter bars, gives 36.
    m_titleRowHeight = t * m_titleLines + m_titleLineText.SumHeight + m_optionsEx2.Groups.GroupBandHeight() +
                       fo.TopTextBarHeight() + fo.BottomTextBarHeight() + 4;
    // Without titles the header falls back to the data row height, which must therefore be known
    // by now.
    if (!HasOption(dgTitles)) m_titleRowHeight = m_dataRowHeight;
    // Lowered first, so that the header's own minimum does not hold the rows higher than
    // m_dataRowHeight.
    m_indicator->setMinimumSectionSize(1);
    m_indicator->setDefaultSectionSize(m_dataRowHeight);
    m_header->setFixedHeight(m_titleRowHeight);
    m_header->updateGeometry();
    m_indicator->updateGeometry();
    updateGeometries();
    // The number of fixed columns may differ from the last layout, so a current cell that now
    // falls inside them is moved out.
    keepCurrentOffFixed(fixedCount());
    Invalidate();
}

// ---------------------------------------------------------------- widths

int TrDBGrid::clampWidth(int w) const {
    // The limits are stored unscaled and compared after scaling. The lower one is tested first and
    // so wins if the two ever cross. Callers add their extra space after this, so a final width
    // can exceed the upper limit.
    const TOptionsAppearance& ap = m_optionsEx2.Appearance;
    const int lo = ScaleValue(ap.ColumnMinWidth), hi = ScaleValue(ap.ColumnMaxWidth);
    if (w < lo) return lo;
    if (w > hi) return hi;
    return w;
}

void TrDBGrid::applyWidth(TColumn* c, int w) {
    // An equal width returns before the index is recorded, so m_lastColWidthChangedIdx names a
    // column whose width really differed. It is set ahead of SetWidth, so code run from there
    // already sees it.
    if (!c || w == c->Width()) return;
    m_lastColWidthChangedIdx = c->Index();
    c->SetWidth(w);
}

// Measures the caption in the column's title font, then adds room for whatever shares the title
// cell with it. The result is already clamped.
int TrDBGrid::captionWidth(TColumn* c) const {
    const QFontMetrics fm(c->EffectiveTitleFont());
    double w = fm.horizontalAdvance(c->TitleCaption()) + 2;
    // A caption that may wrap needs about its share of the lines, plus a fifth because words do
    // not break evenly: 102 px over two lines becomes 61. Image and buttons are added afterwards
    // because they do not wrap.
    if (w > ScaleValue(m_optionsEx2.Appearance.ColumnMinWidth) && m_titleLines > 1)
        w = hu::roundHalfEven(w * 1.2 / m_titleLines);
    if (HasTitleImage(c->FieldName())) w += TitleImageWidth() + 4;
    const int index = c->Index();
    if (HasFunnelButton(index)) w += GlobalGlyphs().FilterWidth(m_scaleRatio) + 6;
    const db::Field f = c->Field();
    if (f.isValid() && rlib::IsSimpleField(f)) w += GlobalGlyphs().SortWidth(m_scaleRatio) + 2;
    return clampWidth(int(w));
}

// The text a column's widest cell is measured by.
QString TrDBGrid::measureText(int row, const db::Field& f) const {
    // An empty result means there is nothing to measure: no valid field, a memo not shown by
    // content, or another kind of field that is not simple. The two width methods below treat it
    // differently.
    if (!f.isValid()) return QString();
    if (rlib::IsSimpleField(f)) return cellDisplayText(row, f);
    if (m_optionsEx2.Editors.Memo() == obtContent && rlib::IsMemoField(f))
        return f.dataSet()->rowValue(row, f.index()).toString();
    return QString();
}

// Sets one column by its own content. Modes that need the whole set of columns, such as
// cwSameWidth and cwAutoWidth, fall through to the default and change nothing.
void TrDBGrid::SetOneColumnWidth(TColumnWidth mode, TColumn* column, int additionalSpace) {
    if (!column) return;
    switch (mode) {
    case cwNone:
        // The space is added to the present width, so repeated calls with a non-zero
        // additionalSpace can keep widening the column.
        applyWidth(column, additionalSpace + clampWidth(column->Width()));
        break;
    case cwDefaultWidth:
        applyWidth(column, additionalSpace + clampWidth(column->DefaultWidth()));
        break;
    case cwDataWidth:
    case cwDataLabelWidth: {
        if (!IsActive()) return;
        // The caption is the starting minimum for cwDataLabelWidth; cwDataWidth starts from zero
        // and looks at the rows alone.
        int w = mode == cwDataWidth ? 0 : captionWidth(column);
        const db::Field f = column->Field();
        const QFontMetrics fm(column->EffectiveFont());
        // The rows are read by position: at most the search limit + 1 of them.
        const int limit = m_optionsEx2.Appearance.ColumnWidthMaxRecordsSearch;
        // A limit of zero or less reads every row. A limit of 100 reads at most 101.
        const int rows = limit > 0 ? std::min(dataSet()->recordCount(), limit + 1) : dataSet()->recordCount();
        for (int r = 0; r < rows; ++r) {
            const QString text = measureText(r, f);
            // The 8 px margin counts even for an empty text, so a single row is enough to make w
            // at least 8.
            w = std::max(w, (text.isEmpty() ? 0 : fm.horizontalAdvance(text)) + 8);
        }
        // w stays 0 for cwDataWidth on an empty dataset, and the column then keeps its width.
        if (w > 0) applyWidth(column, additionalSpace + clampWidth(w));
        break;
    }
    case cwLabelWidth:
        applyWidth(column, additionalSpace + captionWidth(column));
        break;
    default:
        break;
    }
}

// Applies one mode to the whole grid. Columns for which HasFixedColumnWidth holds keep their
// width, apart from the cap of 8000, and the sharing modes divide what they leave over. These are
// not the columns that ignore horizontal scrolling, which fixedCount() counts.
void TrDBGrid::SetColumnWidth(TColumnWidth mode, int additionalSpace) {
    if (mode == cwNone || m_columns.empty()) return;
    int fixedTotal = 0, n = 0, sum = 0;
    for (const auto& c : m_columns) {
        if (!c->Visible()) continue;
        // Capped before the sums, so one huge width cannot distort the proportions of cwAutoWidth.
        if (c->Width() > 8000) c->SetWidth(8000);
        if (HasFixedColumnWidth(c->FieldName())) {
            fixedTotal += c->Width();
        } else {
            ++n;
            sum += c->Width();
        }
    }
    // The scroll bar's room is set aside whether or not it is showing, so the columns still fit
    // when it appears. A 600 px grid with a 17 px bar starts from 581.
    int available = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2;
    if (HasOption(dgIndicator)) available -= m_fixedColText.FixedColWidth();
    // One pixel for the line of each column that shares the space.
    if (HasOption(dgColLines)) available -= n;
    if (m_borderStyle == bsSingle) available -= Ctl3D ? 4 : 2;
    switch (mode) {
    case cwDefaultWidth:
    case cwLabelWidth:
        // No visibility test here: hidden columns get their width too and have it when they are
        // shown again.
        for (const auto& c : m_columns)
            if (!HasFixedColumnWidth(c->FieldName())) SetOneColumnWidth(mode, c.get(), additionalSpace);
        break;
    case cwSameWidth:
        // Guards the division below. With 555 px available, 155 of them fixed and n = 4, each
        // column gets 100. This mode and cwAutoWidth bypass clampWidth.
        if (n == 0) return;
        for (const auto& c : m_columns)
            if (c->Visible() && !HasFixedColumnWidth(c->FieldName()))
                applyWidth(c.get(), (available - fixedTotal) / n);
        break;
    case cwAutoWidth:
        // Each column keeps its proportion. Widths 100 and 200 give sum + n = 302, so 604 free
        // pixels turn them into 200 and 400. The sum was taken before the loop, so widths already
        // changed do not affect later columns.
        for (const auto& c : m_columns)
            if (c->Visible() && !HasFixedColumnWidth(c->FieldName()))
                applyWidth(c.get(), int(hu::roundHalfEven(double(c->Width()) * (available - fixedTotal) /
                                                          double(sum + n))));
        break;
    case cwDataWidth:
    case cwDataLabelWidth:
    case cwHideEmptyCol: {
        if (!IsActive()) return;
        // One measure per column, filled in a single pass over the rows. Zero means no text was
        // found, which cwHideEmptyCol relies on.
        std::vector<int> measure(m_columns.size(), 0);
        std::vector<QFontMetrics> metrics;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (mode == cwDataLabelWidth) measure[i] = captionWidth(m_columns[i].get());
            metrics.emplace_back(m_columns[i]->EffectiveFont());
        }
        const int limit = m_optionsEx2.Appearance.ColumnWidthMaxRecordsSearch;
        const int rows = limit > 0 ? std::min(dataSet()->recordCount(), limit + 1) : dataSet()->recordCount();
        for (int r = 0; r < rows; ++r)
            for (size_t i = 0; i < m_columns.size(); ++i) {
                const QString text = measureText(r, m_columns[i]->Field());
                // Unlike in SetOneColumnWidth, an empty text adds no margin, so a column of empty
                // cells stays at 0.
                if (!text.isEmpty())
                    measure[i] = std::max(measure[i], metrics[i].horizontalAdvance(text) + 8);
            }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            TColumn* c = m_columns[i].get();
            if (mode == cwHideEmptyCol) {
                // Emptiness is judged by the rows read, so with a search limit a value further
                // down does not count. Columns are hidden here but not shown again.
                if (measure[i] == 0) c->SetVisible(false);
                continue;
            }
            int w = measure[i];
            // With more than four columns, hidden ones included, none may take over a quarter of
            // the grid before the extra space: 350 px of text in an 800 px grid is cut to 200. The
            // minimum in clampWidth applies afterwards.
            if (m_columns.size() > 4) w = std::min(w, width() / 4);
            if (w == 0) w = 8;
            if (!HasFixedColumnWidth(c->FieldName())) applyWidth(c, additionalSpace + clampWidth(w));
        }
        break;
    }
    default:
        break;
    }
}

void TrDBGrid::RestoreColumnsWidth(bool restoreVisibility, bool restorePosition) {
    // Taken before the reordering. Moving the owning pointers leaves the column object where it
    // is, so this pointer stays good while the index may not.
    TColumn* current = SelectedColumn();
    for (int i = 0; i < int(m_columnStoredProps.size()); ++i) {
        const TColumnStoredProp& p = m_columnStoredProps[size_t(i)];
        int at = -1;
        for (int j = 0; j < int(m_columns.size()); ++j)
            if (m_columns[size_t(j)]->FieldName().compare(p.FieldName, Qt::CaseInsensitive) == 0) {
                at = j;
                break;
            }
        // Stored columns that no longer exist are skipped; columns without a stored entry keep
        // their settings.
        if (at < 0) continue;
        TColumn* c = m_columns[size_t(at)].get();
        // Written straight to the members, so SetWidth does not run for each column; pushColumns
        // at the end handles the whole set once.
        c->m_width = p.Width;
        if (restoreVisibility) c->m_visible = p.Visible;
        // The stored index is the target place. Going upward keeps the places already filled when
        // every stored name is found: C, A, B with stored order A, B, C becomes A, C, B and then
        // A, B, C.
        if (restorePosition && at != i && i < int(m_columns.size())) {
            auto moving = std::move(m_columns[size_t(at)]);
            m_columns.erase(m_columns.begin() + at);
            m_columns.insert(m_columns.begin() + i, std::move(moving));
        }
    }
    pushColumns(current);
}

// ---------------------------------------------------------------- row position

int TrDBGrid::TopRow() const {
    // rowAt gives -1 when no row lies at the top, as in an empty grid; callers get 0 instead.
    return std::max(rowAt(0), 0);
}

int TrDBGrid::VisibleRowCount() const {
    // Whole rows above the footer, and at least 1: 300 px with a 22 px footer and 20 px rows gives
    // 13.
    const int h = viewport()->height() - m_footerRow.GetHeight();
    return std::max(h / std::max(m_dataRowHeight, 1), 1);
}

// Remembers the current record and its distance from the top row for RestoreRowPos. With
// setExUpdateLock painting also stops, and it stays off until RestoreRowPos is called.
void TrDBGrid::SaveRowPos(bool setExUpdateLock) {
    if (IsActive() && !dataSet()->isEmpty()) {
        m_oldRecordId = dataSet()->recordId();
        m_oldRowPos = ActiveRow() - TopRow();
    } else {
        m_oldRecordId = 0;
        // The -1 tells RestoreRowPos that there is no position to go back to.
        m_oldRowPos = -1;
    }
    if (setExUpdateLock) {
        m_exUpdateLock = true;
        viewport()->setUpdatesEnabled(false);
    }
}

void TrDBGrid::RestoreRowPos() {
    // The lock is released ahead of the early returns, so painting is not left off when there is
    // nothing to restore. A pending StopUpdate still keeps it off.
    if (m_exUpdateLock) {
        m_exUpdateLock = false;
        viewport()->setUpdatesEnabled(m_updateLock == 0);
    }
    if (!IsActive() || dataSet()->isEmpty() || m_oldRowPos < 0) return;
    try {
        // Only when the same record is still current does it go back to its screen row.
        if (dataSet()->recordId() != m_oldRecordId) return;
        QScrollBar* vs = verticalScrollBar();
        // Saved with active row 42 and top row 30, the distance is 12; if the record is now row
        // 50, the grid scrolls to 38. The clamp covers a list too short for that.
        vs->setValue(std::clamp(ActiveRow() - m_oldRowPos, vs->minimum(), vs->maximum()));
    } catch (const std::exception&) {
    }
    viewport()->update();
}

int TrDBGrid::ScrollData(int scrollBy) {
    if (scrollBy == 0) return 0;
    QScrollBar* vs = verticalScrollBar();
    const int from = vs->value();
    vs->setValue(std::clamp(from + scrollBy, vs->minimum(), vs->maximum()));
    // Tells how far the grid really moved: from 95 with a maximum of 100, asking for 10 returns 5.
    return vs->value() - from;
}

// Calls nest, so each stop needs its own release; a surplus release is ignored. Painting returns
// when the count is 0 and SaveRowPos holds no lock either.
void TrDBGrid::StopUpdate(bool stop) {
    if (stop)
        ++m_updateLock;
    else if (m_updateLock > 0)
        --m_updateLock;
    viewport()->setUpdatesEnabled(m_updateLock == 0 && !m_exUpdateLock);
}

int TrDBGrid::GetLeftCol() const {
    // The first column right of the fixed ones.
    const int c = columnAt(FixedColsWidth());
    return c < 0 ? 0 : c;
}

void TrDBGrid::SetLeftCol(int column) {
    if (column < 0 || column >= ColumnCount()) return;
    // A fixed column cannot be scrolled to, so the request goes to the first one after them. A
    // column at 500 behind a 120 px band needs a scroll value of 380.
    if (column < fixedCount()) column = fixedCount();
    horizontalScrollBar()->setValue(std::max(m_header->sectionPosition(column) - FixedColsWidth(), 0));
}

// ---------------------------------------------------------------- fixed data columns

namespace {

// The first shown column from `from` on, -1 none.
int firstShownColumn(const TrDBGrid& g, int from) {
    for (int i = from; i < g.ColumnCount(); ++i)
        if (!g.isColumnHidden(i)) return i;
    return -1;
}

} // namespace

int TrDBGrid::FixedColsWidth() const {
    int w = 0;
    for (int i = 0; i < fixedCount(); ++i)
        if (!isColumnHidden(i)) w += columnWidth(i);
    return w;
}

int TrDBGrid::fixedColumnAt(int x) const {
    for (int i = 0; i < fixedCount(); ++i) {
        if (isColumnHidden(i)) continue;
        // sectionPosition leaves out the scroll offset, which is right here because fixed columns
        // stay put while x is in viewport coordinates.
        const int left = m_header->sectionPosition(i);
        if (x >= left && x < left + columnWidth(i)) return i;
    }
    return -1;
}

int TrDBGrid::dataColumnAt(int x) const {
    // The band is asked first: once scrolled, other columns lie underneath it and columnAt would
    // name one of those.
    if (x >= 0 && x < FixedColsWidth()) return fixedColumnAt(x);
    return columnAt(x);
}

int TrDBGrid::columnLeft(int column) const {
    // The fixed columns ignore the horizontal scroll.
    return column < fixedCount() ? m_header->sectionPosition(column) : columnViewportPosition(column);
}

int TrDBGrid::firstScrollableColumn() const {
    return firstShownColumn(*this, fixedCount());
}

void TrDBGrid::keepCurrentOffFixed(int count) {
    if (count <= 0 || !m_model || !IsActive()) return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || cur.column() >= count) return;
    // If every column past the fixed ones is hidden, the current cell stays where it is.
    if (const int col = firstShownColumn(*this, count); col >= 0)
        setCurrentIndex(m_model->index(cur.row(), col));
}

// Inside the band the base class would find the scrolled column underneath, so the cell is looked
// up by the fixed positions. A point below the last row gives an invalid index.
QModelIndex TrDBGrid::indexAt(const QPoint& pos) const {
    if (fixedCount() > 0 && pos.x() >= 0 && pos.x() < FixedColsWidth()) {
        const int col = fixedColumnAt(pos.x()), row = rowAt(pos.y());
        return col >= 0 && row >= 0 ? m_model->index(row, col) : QModelIndex();
    }
    return ui::DBGrid::indexAt(pos);
}

QRect TrDBGrid::visualRect(const QModelIndex& index) const {
    QRect r = ui::DBGrid::visualRect(index);
    // The base rectangle follows the scroll; only its left edge is put back, and the size stays.
    if (index.isValid() && index.column() < fixedCount())
        r.moveLeft(m_header->sectionPosition(index.column()));
    return r;
}

QModelIndex TrDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex to = ui::DBGrid::moveCursor(action, modifiers);
    const int fixed = fixedCount();
    if (fixed == 0 || !to.isValid() || to.column() >= fixed) return to;
    // The current cell never enters a fixed column: Shift+Tab goes on to
    // the previous row's last column, every other move stops before them.
    const QModelIndex cur = currentIndex();
    // With two fixed columns and the current cell at row 5, column 2, this goes to row 4. In row 0
    // there is no previous row, so the code below applies.
    if (action == MovePrevious && cur.isValid() && cur.row() > 0 && cur.column() == firstScrollableColumn()) {
        for (int i = ColumnCount() - 1; i >= fixed; --i)
            if (!isColumnHidden(i)) return m_model->index(cur.row() - 1, i);
    }
    const int col = firstScrollableColumn();
    // With no shown column to go to, the cursor stays on the current cell.
    return col < 0 ? cur : m_model->index(to.row(), col);
}

void TrDBGrid::paintFixedCells(QPainter& p, const QRect& area) {
    // area: the part of the fixed columns' band to paint, in viewport coordinates.
    const int fixed = fixedCount();
    p.save();
    p.setClipRect(area);
    // The scrolled cells were drawn here too, so the band is filled before the fixed cells go on
    // top.
    p.fillRect(area, toQColor(m_color));
    const int rows = m_model->rowCount();
    int first = rowAt(area.top()), last = rowAt(area.bottom());
    if (first < 0) first = 0;
    // rowAt gives -1 below the last row, and the loop then runs to the end. With no rows this
    // leaves last at -1, and just the background is painted.
    if (last < 0) last = rows - 1;
    for (int r = first; r <= last && r < rows; ++r) {
        if (isRowHidden(r)) continue;
        const int y = rowViewportPosition(r), h = rowHeight(r);
        for (int c = 0; c < fixed; ++c) {
            if (isColumnHidden(c)) continue;
            const QRect cell(m_header->sectionPosition(c), y, columnWidth(c), h);
            if (!cell.intersects(area)) continue;
            // Saved for each cell, so pen, font or clip changes made in PaintDataCell do not carry
            // over to the next one.
            p.save();
            // A fixed cell is never drawn selected.
            PaintDataCell(p, cell, r, c, false);
            p.restore();
        }
    }
    p.restore();
}

QRect TrDBGrid::GetActiveCellRect() const {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return QRect();
    // visualRect is in viewport coordinates; the shift makes them the grid's own, past the header
    // and the indicator.
    return visualRect(i).translated(viewport()->geometry().topLeft());
}

// ---------------------------------------------------------------- Qt geometry

int TrDBGrid::footerCoveredRows() const {
    const int h = m_footerRow.GetHeight();
    if (h <= 0) return 0;
    // Rounded up, since a partly covered row counts as covered: a 22 px footer over 20 px rows
    // covers 2.
    return (h + m_dataRowHeight - 1) / std::max(m_dataRowHeight, 1);
}

void TrDBGrid::updateGeometries() {
    // Has to run first: it sets range and page step afresh, and the covered rows are taken off
    // that. For 100 rows, a page of 15 and 2 covered rows, the page becomes 13 and the maximum 87.
    ui::DBGrid::updateGeometries();
    if (!m_footer) return;
    // The footer covers the bottom of the data area: the rows under it can
    // still be scrolled into view.
    const int covered = footerCoveredRows();
    if (covered > 0 && m_model) {
        QScrollBar* vs = verticalScrollBar();
        const int page = std::max(vs->pageStep() - covered, 1);
        vs->setRange(0, std::max(m_model->rowCount() - page, 0));
        vs->setPageStep(page);
    }
    placeFooter();
}

void TrDBGrid::placeFooter() {
    if (!m_footer) return;
    const QRect r = FooterRect();
    if (r.isEmpty()) {
        m_footer->hide();
        return;
    }
    m_footer->setGeometry(r);
    m_footer->show();
    // Raised so the strip stays above the viewport whose bottom it covers.
    m_footer->raise();
    m_footer->update();
}

void TrDBGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QScrollBar* hs = horizontalScrollBar();
    // Kept because the base class may scroll sideways to reach a fixed column that is already in
    // view.
    const int hBefore = hs->value();
    ui::DBGrid::scrollTo(index, hint);
    const int fixed = fixedCount();
    if (fixed > 0 && index.isValid()) {
        if (index.column() < fixed) {
            hs->setValue(hBefore); // a fixed column is always in view
        } else {
            // A column is only in view right of the fixed ones.
            const int left = columnViewportPosition(index.column()), band = FixedColsWidth();
            // The base class is content with a column under the band. At 60 with a band of 100,
            // the view scrolls back by 40.
            if (left < band) hs->setValue(std::max(hs->value() - (band - left), 0));
        }
    }
    const int footer = m_footerRow.GetHeight();
    if (footer <= 0 || !index.isValid()) return;
    const QRect r = visualRect(index);
    const int limit = viewport()->height() - footer;
    // A row under the footer counts as hidden. With limit 278 and a bottom of 299, 20 px rows need
    // 21 / 20 + 1 = 2 more steps.
    if (r.bottom() >= limit) {
        QScrollBar* vs = verticalScrollBar();
        const int rows = (r.bottom() - limit) / std::max(m_dataRowHeight, 1) + 1;
        vs->setValue(std::min(vs->value() + rows, vs->maximum()));
    }
}

// ---------------------------------------------------------------- footer grid

void TrDBGrid::SetFooterDBGrid(TrDBGrid* footer, const QString& fieldPrefix, bool showHSBarMaster,
                               bool showHSBarFooter) {
    // The former footer must stop driving this grid's scroll bar, so its back pointer is cleared
    // before the new one is stored. Passing null just detaches.
    if (m_footerGrid && m_footerGrid != footer) m_footerGrid->m_footerMaster = nullptr;
    m_footerGrid = footer;
    m_footerGridFieldPrefix = fieldPrefix;
    setHorizontalScrollBarPolicy(showHSBarMaster ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!footer) return;
    footer->m_footerMaster = this;
    footer->setHorizontalScrollBarPolicy(showHSBarFooter ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The footer's widths are copied from this grid in SyncFooterGrid, so resizing its columns by
    // hand is switched off.
    footer->SetOptions(footer->Options() & ~GridOpt(dgColumnResize));
    SyncFooterGrid();
}

void TrDBGrid::SyncFooterGrid() {
    TrDBGrid* footer = m_footerGrid;
    // The flag stops a loop: setting the footer's scroll bar runs its scrollContentsBy, which
    // would otherwise set this grid's bar in return.
    if (!footer || m_footerSyncing) return;
    m_footerSyncing = true;
    if (FooterGridUpdating) {
        for (int i = 0; i < ColumnCount(); ++i) {
            const TColumn* c = Column(i);
            const QString wanted = m_footerGridFieldPrefix + c->FieldName();
            int found = -1, unnamed = -1;
            // Places before i are already matched, so the search starts at i. A column with the
            // prefixed field name wins; failing that, the last unnamed one is reused.
            for (int j = i; j < footer->ColumnCount(); ++j) {
                const QString name = footer->Column(j)->FieldName();
                if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
                    found = j;
                    break;
                }
                if (name.isEmpty()) unnamed = j;
            }
            if (found < 0) found = unnamed;
            if (found < 0) {
                // A new column without a field keeps the two grids aligned place by place, and a
                // later sync can reuse it as an unnamed one.
                footer->AddColumn(QString(), QString(), c->Width());
                found = footer->ColumnCount() - 1;
            }
            if (found != i) footer->MoveColumn(found, i);
            footer->Column(i)->SetVisible(c->Visible());
            footer->Column(i)->SetWidth(c->Width());
        }
    }
    footer->m_optionsEx2.FixedCell.SetFixedCols(CurrentFixedCols());
    footer->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_footerSyncing = false;
}

void TrDBGrid::scrollContentsBy(int dx, int dy) {
    ui::DBGrid::scrollContentsBy(dx, dy);
    if (dx != 0) {
        // The footer grid, or the grid this one is the footer of, keeps in step.
        if (m_footerGrid && !m_footerSyncing) {
            m_footerSyncing = true;
            m_footerGrid->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
            m_footerSyncing = false;
        }
        // The master's flag is tested, not this grid's own, because the master sets it while it is
        // moving this footer.
        if (m_footerMaster && !m_footerMaster->m_footerSyncing) {
            m_footerMaster->m_footerSyncing = true;
            m_footerMaster->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
            m_footerMaster->m_footerSyncing = false;
        }
        if (m_footer) m_footer->update();
        if (fixedCount() > 0) {
            // The scroll moved the fixed columns' pixels along: all is painted again.
            viewport()->update();
            m_header->viewport()->update();
        }
        if (m_filterUi) m_filterUi->PlaceTextFilterEditor(this);
        if (OnTopLeftChanged) ui::guarded([this] { OnTopLeftChanged(this); });
    }
    // Sideways moves have already reported above, so a diagonal scroll calls the handler once.
    if (dy != 0 && OnTopLeftChanged && dx == 0) ui::guarded([this] { OnTopLeftChanged(this); });
}

void TrDBGrid::resizeEvent(QResizeEvent* event) {
    ui::DBGrid::resizeEvent(event);
    if (event->size().width() != m_lastWidth) {
        // Stored before the widths change, so a nested resize to the same width does not start the
        // work again. A change of height alone just moves the footer.
        m_lastWidth = event->size().width();
        ui::guarded([this] { SetColumnWidth(m_columnWidth, 0); });
        if (m_filterUi) m_filterUi->PlaceTextFilterEditor(this);
    }
    placeFooter();
}

void TrDBGrid::showEvent(QShowEvent* event) {
    if (!m_loaded) Loaded();
    ui::DBGrid::showEvent(event);
    hookCornerButton();
}

void TrDBGrid::changeEvent(QEvent* event) {
    ui::DBGrid::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The bands that take the grid's font keep taking it.
        if (m_titleLineText.ParentFont()) m_titleLineText.m_font = font();
        if (m_footerRow.ParentFont()) m_footerRow.m_font = font();
        if (m_fixedColText.ParentFont()) m_fixedColText.m_font = font();
        RefreshLayout();
    }
}

void TrDBGrid::hookCornerButton() {
    if (m_corner) return;
    // Qt offers no accessor for this button, so it is found by its class name among the direct
    // children. m_corner keeps the event filter from being installed twice.
    for (QAbstractButton* b : findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (QString::fromLatin1(b->metaObject()->className()) == QLatin1String("QTableCornerButton")) {
            m_corner = b;
            b->installEventFilter(this);
            b->setMouseTracking(true);
            break;
        }
}
