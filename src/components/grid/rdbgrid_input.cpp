// Mouse, keys and hints of the filtering grid: which cell a point is in, the
// press-release protocol of the title, indicator and top-left cells, hot
// tracking, links, the memo and picture dialogs opened from a cell, the
// incremental look-up, the copy keys, the editing gates and the hints over
// cells, titles and the footer.
#include "components/dbhelpers.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgrid_p.h"
#include "components/html/htmllayout.h"
#include "components/html/rhtmlhint.h"
#include "components/shellopen.h"
#include "platform/ui/guarded.h"
#include "platform/ui/pasteguard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {

// Hints go to the HTML hint window when the program has one, else to Qt's tooltip.
void setWidgetHint(QWidget* w, const QString& hint) {
    if (!w) return;
    w->setToolTip(TrHTMLHint::current() ? hint : qtToolTipText(hint));
}

// Decides how lookupKey searches: a valid String field of kind Data is left to the dataset's
// locate, while other fields are compared row by row through their displayed text.
bool isStringDataField(const db::Field& f) {
    return f.isValid() && f.type() == db::FieldType::String && f.def().kind == db::FieldKind::Data;
}

} // namespace

// ---------------------------------------------------------------- cells under points

TGridCoord TrDBGrid::MouseCell(const QPoint& pt) const {
    // Takes a point in the grid widget's own coordinates, not the viewport's, and tries the areas
    // in turn: footer, top-left cell, title, indicator, data. A point that hits none of them gives
    // the default TGridCoord, the value setHotCell is also passed to clear the hot cell.
    TGridCoord c;
    const QRect vp = viewport()->geometry();
    const QRect footer = FooterRect();
    if (!footer.isEmpty() && footer.contains(pt)) {
        c.Y = kFooterRow;
        // dataColumnAt counts x from the viewport's left edge: with that edge at 30, a point at
        // 130 asks for 100. The indicator test and the loop below then correct the result by the
        // footer's own cell rectangles, and a rectangle that contains the point wins.
        c.X = dataColumnAt(pt.x() - vp.left());
        if (FooterCellRect(kIndicatorCol).contains(pt)) c.X = kIndicatorCol;
        for (int i = 0; i < ColumnCount(); ++i)
            if (FooterCellRect(i).contains(pt)) {
                c.X = i;
                break;
            }
        return c;
    }
    if (TopLeftCellRect().contains(pt)) return TGridCoord{kIndicatorCol, kTitleRow};
    if (m_header->isVisible() && m_header->geometry().contains(pt)) {
        const int x = pt.x() - m_header->geometry().left();
        c.X = dataColumnAt(x);
        // Beside the last title both parts are set to "none", so callers that test only the row do
        // not take the spot for a title.
        c.Y = c.X >= 0 ? kTitleRow : kNoCell;
        if (c.X < 0) c.X = kNoCol;
        return c;
    }
    if (m_indicator->isVisible() && m_indicator->geometry().contains(pt)) {
        // logicalIndexAt gives -1 below the last row, which falls through to the empty result.
        const int row = m_indicator->logicalIndexAt(pt.y() - m_indicator->geometry().top());
        if (row >= 0) return TGridCoord{kIndicatorCol, row};
        return c;
    }
    if (vp.contains(pt)) {
        const int col = dataColumnAt(pt.x() - vp.left());
        const int row = rowAt(pt.y() - vp.top());
        if (col >= 0 && row >= 0) return TGridCoord{col, row};
    }
    return c;
}

// The counterpart of MouseCell: a cell goes in and its rectangle comes out in grid coordinates.
// visualRect is relative to the viewport, so data cells are shifted by the viewport's corner
// before they are compared with points from MouseCell.
QRect TrDBGrid::cellRect(const TGridCoord& c) const {
    if (c.Y == kTitleRow) return c.X == kIndicatorCol ? TopLeftCellRect() : TitleCellRect(c.X);
    if (c.Y == kFooterRow) return FooterCellRect(c.X);
    if (c.Y < 0 || c.X < 0) return QRect();
    return visualRect(m_model->index(c.Y, c.X)).translated(viewport()->geometry().topLeft());
}

// ---------------------------------------------------------------- hot tracking

void TrDBGrid::SetMouseOverRow(int row) {
    // Mouse moves arrive in great numbers, so the viewport is repainted only when the row really
    // changes and a hot-track colour is set.
    if (m_colorHotTrackRow == clNone || row == m_mouseOverRow) return;
    m_mouseOverRow = row;
    viewport()->update();
}

// The hot cell can be a title or the top-left cell, so both widgets are repainted, and only on a
// change.
void TrDBGrid::setHotCell(const TGridCoord& c) {
    if (c == m_hotCell) return;
    m_hotCell = c;
    m_header->viewport()->update();
    if (m_corner) m_corner->update();
}

void TrDBGrid::titleMouseMove(const QPoint& gp) {
    const TGridCoord c = MouseCell(gp);
    // The band is the title line above the captions. With the header's top at 0 and a SumHeight of
    // 20, y = 19 is in the band and y = 20 is in the caption. A title in the band does not become
    // hot.
    const bool inBand = gp.y() - m_header->geometry().top() < m_titleLineText.SumHeight;
    const TOptionsFixedCell& fc = m_optionsEx2.FixedCell;
    if (c.Y == kTitleRow && c.X >= 0 && !inBand && fc.TitleBtn())
        setHotCell(c);
    else
        setHotCell(TGridCoord());
    // The hint is rebuilt only on entering another cell. Moves over data cells also write
    // m_moveCoord, so coming back from them to the same title builds its hint again.
    if (c != m_moveCoord) {
        m_moveCoord = c;
        setWidgetHint(m_header->viewport(), hintFor(c, gp));
    }
}

// ---------------------------------------------------------------- title cells

void TrDBGrid::titleMousePress(QMouseEvent* e, const QPoint& gp) {
    // Starts the press-release protocol of a title. The cell goes to m_downCoord, which
    // titleMouseRelease compares with its own, and m_swallowed tells the header, right after this
    // call, whether to handle the press itself.
    m_isPushing = false;
    m_downCoord = MouseCell(gp);
    const TGridCoord c = m_downCoord;
    const QRect rect = TitleCellRect(c.X);
    const bool inBand = gp.y() - m_header->geometry().top() < m_titleLineText.SumHeight;
    // A press in the title line, a filter bar or a funnel is the grid's own:
    // the header sees none of it (no moving or sizing starts).
    TGroupInfo group;
    const bool handled =
        c.Y == kTitleRow && (inBand || InTextBar(rect, gp, true, c.X) || OnFunnelButton(rect, gp, c.X) ||
                             IsOverGroupButton(rect, gp, group, c.X));
    // Nor does it see a press on a fixed column's title: it would size or
    // move the scrolled column under it.
    const int x = gp.x() - m_header->geometry().left();
    // A fixed column's title is swallowed without being handled, so it can still be pushed and
    // clicked below. With FixedColsWidth() at 120, a press at x = 119 is kept from the header and
    // one at 120 reaches it.
    m_header->m_swallowed = handled || (x >= 0 && x < FixedColsWidth());
    if (handled) {
        setFocus();
        return;
    }
    // Only a left press with title buttons switched on gives the pushed look. m_isPushing is also
    // what the release needs before it counts a title click.
    if (e->button() == Qt::LeftButton && !m_isDblClick && c.Y == kTitleRow &&
        m_optionsEx2.FixedCell.TitleBtn()) {
        m_isPushing = true;
        m_header->pressedSection = c.X;
        m_header->viewport()->update();
    }
}

void TrDBGrid::titleMouseRelease(QMouseEvent* e, const QPoint& gp) {
    const TGridCoord c = MouseCell(gp);
    bool openFunnel = false;
    bool titleClick = false;
    // A release acts only on the title where the press began. The tests below run in a fixed
    // order, and the first area hit takes the click, so a press on a funnel or filter bar does not
    // also count as a click on the title.
    if (!m_isDblClick && c == m_downCoord && c.Y == kTitleRow && c.X >= 0) {
        const QRect rect = TitleCellRect(c.X);
        TGroupInfo group;
        if (IsOverGroupButton(rect, gp, group, c.X)) {
            // The band's button collapses or expands the group.
            SetGroupMembersVisible(group.GroupID, !IsExpandedGroupMaster(c.X));
        } else if (InTextBar(rect, gp, true, c.X)) {
            ShowTextFilter(c.X);
        } else if (OnFunnelButton(rect, gp, c.X)) {
            // A second click on the funnel of the drop-down just closed only closes it.
            openFunnel = FilterDlgLastColIdx != c.X;
        } else {
            // Only a pushed title counts, and not when a column was moved by the press.
            titleClick = m_isPushing && !m_columnMoved && e;
        }
    }
    m_columnMoved = false;
    if (titleClick) TitleClick(Column(c.X), e->modifiers() & Qt::ShiftModifier);
    // With FilterDlgLastColIdx at 2, a click on the funnel of column 2 leaves openFunnel false and
    // resets the index to -1, so the following click opens the list again. Other releases forget
    // the column too.
    if (openFunnel)
        ShowFunnelFilter(c.X);
    else
        FilterDlgLastColIdx = -1;
    // A release on another cell comes here as well, so a title that was pressed and then left is
    // drawn unpressed without having been clicked.
    m_isPushing = false;
    m_header->pressedSection = -1;
    m_header->viewport()->update();
    m_isDblClick = false;
}

// The top-left cell has one menu of its own, while the titles ask TitlePopupMenu for theirs, which
// may give none. A point beside the last title is not in the title row and shows no menu.
void TrDBGrid::titleContextMenu(const QPoint& gp, const QPoint& globalPos) {
    const TGridCoord c = MouseCell(gp);
    if (c.Y != kTitleRow) return;
    if (c.X == kIndicatorCol) {
        if (TitleExPopupMenu) TitleExPopupMenu->popup(globalPos);
        return;
    }
    if (QMenu* menu = TitlePopupMenu(c.X)) menu->popup(globalPos);
}

// ---------------------------------------------------------------- top-left cell

void TrDBGrid::cornerMousePress(QMouseEvent* e) {
    m_isPushing = false;
    // The event comes from the corner widget itself, so the cell is known and needs no search.
    m_downCoord = TGridCoord{kIndicatorCol, kTitleRow};
    const QRect rect = TopLeftCellRect();
    const QPoint gp = m_corner->mapTo(this, e->pos());
    // TopLeftCellRect is in grid coordinates, so the event's point is mapped to the grid before
    // the two are compared.
    const bool inBar = m_optionsEx2.Filters.TextBar() && TextBarRect(rect, false).contains(gp);
    setFocus();
    // A press in the filter bar does not push the cell: its release resets the filter and does not
    // run TitleExClick.
    if (!inBar && e->button() == Qt::LeftButton && m_optionsEx2.FixedCell.TitleExBtn()) m_isPushing = true;
}

void TrDBGrid::cornerMouseRelease(QMouseEvent* e) {
    const QPoint gp = m_corner->mapTo(this, e->pos());
    const TGridCoord c = MouseCell(gp);
    const bool same = c == m_downCoord;
    if (same && m_optionsEx2.Filters.TextBar() && TextBarRect(TopLeftCellRect(), false).contains(gp))
        ResetFilter();
    if (m_isPushing) {
        // The flag is dropped before the click runs, so a handler that opens a window does not
        // find the cell still pushed.
        m_isPushing = false;
        if (same) TitleExClick();
    }
}

// A handler replaces the built-in action altogether. Without one, ShowHintRecCount is raised for a
// single hint: BuildCellHint writes the record count because of it and lowers it again.
void TrDBGrid::TitleExClick() {
    if (OnTitleExClick) {
        OnTitleExClick(this);
        return;
    }
    // The record count shows at once.
    ShowHintRecCount = true;
    const QPoint gp = TopLeftCellRect().center();
    const QString hint = hintFor(TGridCoord{kIndicatorCol, kTitleRow}, gp);
    setWidgetHint(m_corner, hint);
    if (!hint.isEmpty()) QToolTip::showText(QCursor::pos(), qtToolTipText(hint), this);
}

void TrDBGrid::FixColClick() {
    if (OnFixColClick) OnFixColClick(this);
}

// ---------------------------------------------------------------- indicator and footer

void TrDBGrid::indicatorMousePress(QMouseEvent* e, const QPoint& gp) {
    m_isPushing = false;
    m_downCoord = MouseCell(gp);
    // Only a left press with the option on can become a click; indicatorMouseRelease does nothing
    // unless this flag is set.
    if (e->button() == Qt::LeftButton && m_optionsEx2.FixedCell.FixedColBtn()) m_isPushing = true;
}

void TrDBGrid::indicatorMouseRelease(QMouseEvent*, const QPoint& gp) {
    if (!m_isPushing) return;
    m_isPushing = false;
    // The same row is required at press and release, so dragging along the indicator is not a
    // click.
    if (MouseCell(gp) == m_downCoord) FixColClick();
}

void TrDBGrid::footerMouseRelease(QMouseEvent*, const QPoint& gp) {
    // TrDBGridFooter::mousePressEvent has stored m_downCoord. The button is not looked at, so a
    // click with another button reports the cell too.
    const TGridCoord c = MouseCell(gp);
    if (c.Y == kFooterRow && c == m_downCoord && OnFooterCellClick) OnFooterCellClick(this, c.X, Column(c.X));
}

// ---------------------------------------------------------------- data cells

bool TrDBGrid::linkAreaHit(const TGridCoord& c, const QPoint& gp) const {
    // Only the text of a link cell is the link, not the empty space beside it, so the text's place
    // is worked out from its width and the column's alignment.
    if (c.Y < 0 || c.X < 0 || IsEmpty()) return false;
    TColumn* col = Column(c.X);
    const db::Field f = col ? col->Field() : db::Field();
    if (!IsFieldAsLink(f)) return false;
    // For a cell from x = 10 to 109 the margins leave 13 to 106. A text 40 wide then covers 13 to
    // 52 when aligned left, and starts at 66 when aligned right.
    QRect area = cellRect(c).adjusted(3, 3, -3, -3).translated(0, 2);
    const int w = QFontMetrics(col->EffectiveFont()).horizontalAdvance(cellDisplayText(c.Y, f));
    const Qt::Alignment a = col->EffectiveAlignment();
    if (a & Qt::AlignRight)
        area.setLeft(area.right() - w);
    else if (a & Qt::AlignHCenter)
        area = QRect(area.center().x() - w / 2, area.top(), w, area.height());
    else
        area.setWidth(w);
    return area.contains(gp);
}

void TrDBGrid::cellClick(const TGridCoord& c) {
    TColumn* col = Column(c.X);
    if (!col) return;
    const db::Field f = col->Field();
    // m_isLink was last set by a press or a move, so a click beside the link's text does not
    // follow it.
    if (m_isLink && IsFieldAsLink(f)) {
        const TrLinkType kind = Fields_GetLinkType(f.name());
        if (kind == ltUserDefined) {
            if (OnLinkClick) OnLinkClick(this, dataSet(), col, f, f.value());
        } else {
            // Only http, https and mailto links open; nothing is launched.
            const QString text = f.displayText();
            if (!text.isEmpty()) rlib::shellOpenLink(text);
        }
    }
    // Fixed columns are left out: a press there takes the row but does not make the clicked cell
    // current, and ToggleBoolValue is not told which cell to change.
    if (c.Y >= 0 && c.X >= fixedCount() && m_optionsEx2.Editors.BoolOneClickChange && IsFieldAsBoolean(f))
        ToggleBoolValue(false);
}

void TrDBGrid::mousePressEvent(QMouseEvent* e) {
    // Event positions are relative to the viewport, and MouseCell wants grid coordinates. The
    // other mouse handlers of the data area convert in the same way.
    const QPoint gp = e->pos() + viewport()->geometry().topLeft();
    m_downCoord = MouseCell(gp);
    m_isLink = linkAreaHit(m_downCoord, gp);
    if (m_downCoord.Y >= 0 && m_downCoord.X >= 0 && m_downCoord.X < fixedCount()) {
        // A fixed cell takes the row; the current column stays.
        setFocus(Qt::MouseFocusReason);
        // With two fixed columns and the current cell in column 4, a press on column 0 of row 7
        // makes row 7, column 4 current. If the current column is itself fixed or missing, the
        // first scrollable one is taken.
        int col = CurrentColumn();
        if (col < fixedCount()) col = firstScrollableColumn();
        if (col >= 0) setCurrentIndex(m_model->index(m_downCoord.Y, col));
        return;
    }
    ui::DBGrid::mousePressEvent(e);
}

void TrDBGrid::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint gp = e->pos() + viewport()->geometry().topLeft();
    const TGridCoord c = MouseCell(gp);
    // The base class finishes its own release first, so a link handler or a toggle runs after the
    // view has settled its selection.
    ui::DBGrid::mouseReleaseEvent(e);
    // The release that ends a double click is skipped here, otherwise a one-click boolean or a
    // link would act once more.
    if (!m_isDblClick && e->button() == Qt::LeftButton && c == m_downCoord && c.Y >= 0)
        ui::guarded([&] { cellClick(c); });
    m_isDblClick = false;
}

void TrDBGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint gp = e->pos() + viewport()->geometry().topLeft();
    const TGridCoord c = MouseCell(gp);
    m_moveCoord = c;
    // Title and footer rows have negative numbers and are all turned into -1, the value for "no
    // row".
    if (m_colorHotTrackRow != clNone) SetMouseOverRow(c.Y >= 0 ? c.Y : -1);
    m_isLink = linkAreaHit(c, gp);
    // During an incremental look-up the cursor set by lookupKey stays, and moving the mouse does
    // not replace it.
    if (m_lookupText.isEmpty()) {
        if (m_isLink)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
    ui::DBGrid::mouseMoveEvent(e);
}

void TrDBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    bool proceed = true;
    if (IsActive() && !m_optionsEx2.Editors.NotProcDblClick) {
        // Set before any action so that the release to come is not taken for a click.
        // mouseReleaseEvent clears it, or openCellEditor when a dialog has received that release.
        m_isDblClick = true;
        const QPoint gp = e->pos() + viewport()->geometry().topLeft();
        const TGridCoord c = MouseCell(gp);
        TColumn* col = Column(c.X);
        if (c.Y >= 0 && col && c.X >= fixedCount()) {
            const TOptionsEditors& ed = m_optionsEx2.Editors;
            const db::Field f = col->Field();
            if (!ed.BoolOneClickChange && IsFieldAsBoolean(f)) {
                // ToggleBoolValue gets no cell, so the one that was hit is made current first. If
                // it reports that nothing was toggled, the double click goes on to the base class.
                setCurrentIndex(m_model->index(c.Y, c.X));
                proceed = !ToggleBoolValue(false);
            } else if (ShowsAsGraphic(f)) {
                // A picture never opens as a memo, not even where blobs count as memos.
                if (!ed.NotProcGraphicDblClick) {
                    openCellEditor(c, false);
                    proceed = false;
                }
            } else if (ShowsAsMemo(f, true) && !ed.NotProcMemoDblClick) {
                openCellEditor(c, true);
                proceed = false;
            }
        }
    }
    if (!proceed) return;
    // Handlers run by the base class may delete the grid, hence the guarded pointer that is tested
    // after the call.
    QPointer<TrDBGrid> self = this;
    // The cell is worked out before the base call, which may scroll the view and put another cell
    // under the same point.
    const TGridCoord c = MouseCell(e->pos() + viewport()->geometry().topLeft());
    ui::DBGrid::mouseDoubleClickEvent(e);
    // A data cell then drops its list down or runs its ellipsis button.
    if (self && c.Y >= 0 && c.X >= fixedCount() && IsActive() && !m_optionsEx2.Editors.NotProcDblClick)
        ui::guarded([this] { OpenCellDropDown(); });
}

// Shared by the double click and the Enter key. The cell is made current first because the field
// for the dialog is read from the selection afterwards.
void TrDBGrid::openCellEditor(const TGridCoord& c, bool memo) {
    setCurrentIndex(m_model->index(c.Y, c.X));
    const db::Field f = SelectedField();
    if (!f.isValid()) return;
    ui::guarded([&] { memo ? ShowMemo(f) : ShowGraphic(f); });
    // The release of a double click that opened the dialog went to the
    // dialog; the next click of the grid is a click again.
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) m_isDblClick = false;
}

bool TrDBGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        viewport()->unsetCursor();
        // Cleared directly and not through SetMouseOverRow, which returns early when no hot-track
        // colour is set and would leave the old row marked.
        if (m_mouseOverRow >= 0) {
            m_mouseOverRow = -1;
            viewport()->update();
        }
        setHotCell(TGridCoord());
    }
    return ui::DBGrid::viewportEvent(event);
}

// FilterDlgLastColIdx lets the click that closes a funnel list not open it again. A real change of
// focus means that click is not coming, so the column is forgotten.
void TrDBGrid::focusInEvent(QFocusEvent* event) {
    // Coming back from the funnel's own window keeps its column remembered.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        FilterDlgLastColIdx = -1;
    ui::DBGrid::focusInEvent(event);
    viewport()->update();
}

void TrDBGrid::focusOutEvent(QFocusEvent* event) {
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        FilterDlgLastColIdx = -1;
    ui::DBGrid::focusOutEvent(event);
    viewport()->update();
}

// Keeps the current cell out of the fixed columns and ends a look-up when the column changes.
void TrDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current.isValid() && current.column() < fixedCount() && firstScrollableColumn() >= 0) {
        // Set by code onto a fixed column: the first column right of them instead.
        setCurrentIndex(m_model->index(current.row(), firstScrollableColumn()));
        // setCurrentIndex has already called this method again with the new cell, so the rest must
        // not run for the fixed one. With two fixed columns, a jump to row 5, column 0 ends at row
        // 5, column 2 if that is the first scrollable one.
        return;
    }
    // The typed text belongs to one column. A change of row alone keeps it, since the look-up
    // itself moves from row to row.
    if (previous.isValid() && current.column() != previous.column() && !m_lookupText.isEmpty()) EndLookup();
    ui::DBGrid::currentChanged(current, previous);
    // The fixed cells of the rows left and entered show the current row's colours.
    if (fixedCount() > 0 && current.row() != previous.row())
        viewport()->update(QRect(0, 0, FixedColsWidth(), viewport()->height()));
    if (m_indicator) m_indicator->viewport()->update();
}

void TrDBGrid::paintEvent(QPaintEvent* event) {
    // The marks of filtered fields go with the dataset's filter.
    if (!IsFiltered() && !m_filters.FilteredFieldNames().isEmpty())
        m_filters.SetFilteredFieldNames(QString());
    // The base class paints first and the fixed cells are drawn over its result; in the other
    // order the scrolled cells would cover them.
    ui::DBGrid::paintEvent(event);
    // The fixed data columns over the scrolled ones.
    if (fixedCount() > 0 && horizontalOffset() != 0 && !m_exUpdateLock) {
        // Only the part to be repainted is drawn. With fixed columns 120 wide, an update that
        // starts at x = 200 leaves an empty area and no painter is created.
        const QRect area = event->rect() & QRect(0, 0, FixedColsWidth(), viewport()->height());
        if (!area.isEmpty()) {
            QPainter p(viewport());
            paintFixedCells(p, area);
        }
    }
}

bool TrDBGrid::eventFilter(QObject* watched, QEvent* event) {
    // Paint, mouse and hint events of the top-left cell are handled here for the corner widget.
    // The second test keeps a null m_corner from matching.
    if (watched == m_corner && m_corner) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter p(m_corner);
            // An exception must not leave a Qt event handler, so one from the painting or the
            // user's handler is reported here.
            try {
                PaintTopLeftCell(p, m_corner->rect());
                if (OnDrawTitleCellEnd)
                    OnDrawTitleCellEnd(this, p, kIndicatorCol, kTitleRow, m_corner->rect(), false);
            } catch (const std::exception& e) {
                reportError(QStringLiteral("Hiba a táblázat rajzolásakor"), e);
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        // The second press of a quick pair arrives as a double click. It is treated as a press, so
        // each of two fast clicks counts.
        case QEvent::MouseButtonDblClick:
            ui::guarded([&] { cornerMousePress(static_cast<QMouseEvent*>(event)); });
            return true;
        case QEvent::MouseButtonRelease:
            ui::guarded([&] { cornerMouseRelease(static_cast<QMouseEvent*>(event)); });
            return true;
        case QEvent::MouseMove:
        case QEvent::Enter: {
            const QPoint gp = TopLeftCellRect().center();
            setHotCell(TGridCoord{kIndicatorCol, kTitleRow});
            setWidgetHint(m_corner, hintFor(TGridCoord{kIndicatorCol, kTitleRow}, gp));
            // False lets the widget go on with the event; only the hint and the hot cell are added
            // here.
            return false;
        }
        case QEvent::Leave:
            setHotCell(TGridCoord());
            return false;
        default:
            return false;
        }
    }
    return ui::DBGrid::eventFilter(watched, event);
}

// ---------------------------------------------------------------- editing gates

bool TrDBGrid::CanEditShow() const {
    // Tells whether the user may open an editor in the current cell, without changing the dataset.
    TColumn* col = SelectedColumn();
    const db::Field f = SelectedField();
    if (!f.isValid() || !IsActive()) return false;
    bool result = !isReadOnly();
    // The handler receives the grid's read-only state as its starting value and may turn it either
    // way. A yes still has to pass the checks on grid, column and field below.
    if (OnCanEdit) OnCanEdit(const_cast<TrDBGrid*>(this), f, col, result);
    // A column with an ellipsis button can open even when its data is read-only, so this leaves
    // before the read-only checks.
    if (m_optionsEx2.Editors.AllowReadOnlyButton && col->ButtonStyle == cbsEllipsis) return result;
    // Booleans, glyph memos and pictures get no inplace editor: they are changed by toggling or
    // through their dialogs.
    if (m_gridReadOnly || f.def().readOnly || col->ReadOnly ||
        (f.def().kind != db::FieldKind::Data && !UsesLookupList(f)) || IsFieldAsBoolean(f) ||
        ShowsMemoGlyph(f, true) || ShowsAsGraphic(f))
        return false;
    return result;
}

bool TrDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Fixed columns refuse an editor whatever the trigger, including one asked for by code.
    if (index.isValid() && index.column() < fixedCount()) return false;
    // The user's triggers pass the gates; code may open an editor anyway.
    if (trigger != AllEditTriggers && !CanEditShow()) return false;
    return ui::DBGrid::edit(index, trigger, event);
}

bool TrDBGrid::CanEditModify() {
    TColumn* col = SelectedColumn();
    const db::Field f = SelectedField();
    if (m_gridReadOnly || !IsActive() || !col || col->ReadOnly || !f.isValid() || f.def().readOnly ||
        f.def().kind != db::FieldKind::Data)
        return false;
    // A blob or memo can be typed into only where its content is shown in the cell, not where a
    // glyph stands for it.
    if ((f.def().isBlob() || f.def().isMemo()) && !ShowsMemoContent(f, true)) return false;
    // A yes has a side effect: the dataset is put into edit state. The state is read again
    // afterwards because edit() may not have brought it about.
    if (!dataSet()->isEditing()) dataSet()->edit();
    return dataSet()->isEditing();
}

// True means the key or click has been used up. F4 relies on this: when nothing opens, the key
// goes on to the rest of handleGridKey.
bool TrDBGrid::OpenCellDropDown() {
    TColumn* col = SelectedColumn();
    const QModelIndex current = currentIndex();
    if (!col || !current.isValid()) return false;
    // A date edited through the picker has its ellipsis button too.
    const db::Field f = SelectedField();
    if (col->ButtonStyle == cbsEllipsis || (col->ButtonStyle == cbsAuto && UsesDateTimePicker(f))) {
        // EditKeyPressed is a user's trigger, so CanEditShow decides whether the editor opens. The
        // button's action runs in either case.
        if (!GetInplaceEditor()) edit(current, EditKeyPressed, nullptr);
        EditButtonClick();
        return true;
    }
    if (col->ButtonStyle != cbsAuto) return false;
    const bool lookup = UsesLookupList(f);
    // BeginCellEdit stands last because it puts the dataset into edit state; a column with neither
    // a pick list nor a look-up list must not start an edit.
    if ((col->PickList.isEmpty() && !lookup) || !BeginCellEdit()) return false;
    if (!GetInplaceEditor()) edit(current, AllEditTriggers, nullptr);
    QWidget* editor = GetInplaceEditor();
    // An editor that is a combo box shows its own list. Another kind of editor on a look-up field
    // gets the grid's look-up list.
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->showPopup();
    else if (lookup && editor)
        DropDownLookupList(editor);
    return editor != nullptr;
}

// The gate for changes made without typing in an editor: paste, cut, delete and the drop-down
// lists. Besides the read-only checks it asks OnCanEdit, and on success it leaves the dataset in
// edit state.
bool TrDBGrid::BeginCellEdit() {
    TColumn* col = SelectedColumn();
    const db::Field f = SelectedField();
    if (m_gridReadOnly || !HasOption(dgEditing) || !IsActive() || !col || col->ReadOnly || !f.isValid() ||
        f.def().readOnly || f.def().kind != db::FieldKind::Data)
        return false;
    bool canEdit = true;
    // The handler starts from true and runs after the fixed checks, so it can refuse a change but
    // cannot allow one they forbid.
    if (OnCanEdit) OnCanEdit(this, f, col, canEdit);
    if (!canEdit) return false;
    if (!dataSet()->isEditing()) dataSet()->edit();
    return dataSet()->isEditing();
}

void TrDBGrid::clearSelectedCell() {
    if (!BeginCellEdit()) return;
    // A field that rejects being cleared throws; the exception ends here and the key press carries
    // on.
    try {
        const db::Field f = SelectedField();
        f.clear();
        if (IsFieldAsBoolean(f)) ToggleBoolValue(true);
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- keys

void TrDBGrid::keyPressEvent(QKeyEvent* e) {
    // The program's hook sees the key before the grid does and can use it up.
    if (runKeyHook(*e)) return;
    bool consumed = false;
    // If the guarded call fails the key stops here, since handleGridKey may already have done part
    // of its work and the base class should not act on the same key.
    if (!ui::guarded([&] { consumed = handleGridKey(e); })) return;
    if (!consumed) handleKey(e);
}

// Returns true when the key is used up. False passes it to handleKey, even if something was
// already done, as with Delete.
bool TrDBGrid::handleGridKey(QKeyEvent* e) {
    const int key = e->key();
    // Keys of the numeric pad carry an extra modifier. Without removing it, a plain Insert, Delete
    // or F4 test for "no modifier" would miss them.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    db::DataSet* ds = dataSet();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_optionsEx2.Appearance.StandardTabKey &&
        !(ds && ds->isEditing())) {
        focusNextPrevChild(key == Qt::Key_Tab && mods != Qt::ShiftModifier);
        return true;
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_Insert)) {
        CopyCellData(true);
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_X) {
        // The copy comes before the clearing. In a cell that may not be changed clearSelectedCell
        // does nothing, and the cut is then a plain copy.
        CopyCellData(true);
        clearSelectedCell();
        return true;
    }
    if ((mods == Qt::ControlModifier && key == Qt::Key_V) ||
        (mods == Qt::ShiftModifier && key == Qt::Key_Insert)) {
        // A clipboard without text (no owner, a picture) pastes nothing.
        std::optional<QString> clip = ui::clipboardText();
        if (!clip) return true;
        // Where the cell cannot be changed the key is not used up but goes on to handleKey.
        if (!BeginCellEdit()) return false;
        QString text = *clip;
        // Cells copied from a spreadsheet often end in a line break. Taking it off turns "abc\r\n"
        // into "abc", which then counts as one value and not as several cells.
        if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
        if (m_optionsEx2.Editors.AllowPasteMultipleCells &&
            (text.contains(u'\n') || text.contains(u'\r') || text.contains(u'\t'))) {
            PasteText(text, false);
            return true;
        }
        try {
            SelectedField().setAsString(text);
        } catch (const std::exception&) {
        }
        return true;
    }
    if (key == Qt::Key_F4 && mods == Qt::NoModifier && OpenCellDropDown()) return true;
    // Neither Delete nor Escape returns here: the cell is cleared or the look-up ended, and the
    // key continues.
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) clearSelectedCell();
    if (key == Qt::Key_Escape) EndLookup();
    if (m_optionsEx2.Editors.BlockInsertByKey && IsActive() && key == Qt::Key_Insert &&
        mods == Qt::NoModifier)
        return true;
    // Typed characters.
    const db::Field f = SelectedField();
    if (key == Qt::Key_Space && IsFieldAsBoolean(f) && ToggleBoolValue(false)) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter ends the look-up before a dialog opens, so its hint and cursor do not stay behind.
        EndLookup();
        // A picture or a memo shown as a glyph opens its editor.
        const bool graphic = ShowsAsGraphic(f), memo = !graphic && ShowsMemoGlyph(f, true);
        if (!graphic && !memo) return false;
        const QModelIndex current = currentIndex();
        // TGridCoord takes the column first and the row second.
        if (current.isValid()) openCellEditor(TGridCoord{current.column(), current.row()}, memo);
        return true;
    }
    const QString text = e->text();
    const bool backspace = key == Qt::Key_Backspace;
    // Escape carries the character 27 and is kept out, as are combinations with Ctrl or Alt, so
    // commands do not end up in the look-up text.
    const bool printable = !text.isEmpty() && text.at(0).unicode() > 27 && text.at(0).isPrint() &&
                           !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (f.isValid() && ds && (backspace || printable)) {
        // With lcBrowse the look-up runs only in a read-only grid; with lcNotEdit it runs while
        // the dataset is not being edited. Otherwise the character goes on as normal input.
        const bool browse = (LookupCondition == lcBrowse && isReadOnly()) ||
                            (LookupCondition == lcNotEdit && !ds->isEditing());
        if (browse) {
            lookupKey(text, backspace);
            return true;
        }
    }
    return false;
}

bool TrDBGrid::lookupKey(const QString& ch, bool backspace) {
    db::DataSet* ds = dataSet();
    const db::Field f = SelectedField();
    if (!ds || !f.isValid()) return false;
    // Without a Clock the time is always 0, no pause can be measured here, and with a delay above
    // 0 the timer alone ends the search.
    const qint64 now = Clock ? Clock() : 0;
    // A pause of the reset delay starts a new search (the timer may not have run yet).
    const unsigned delay = m_optionsEx2.Appearance.LookupResetDelay;
    // With a delay of 1000 and the last key at 5000, a key at 5999 extends the text and one at
    // 6000 starts afresh. This must come before the timer and cursor are set, because EndLookup
    // stops the one and resets the other.
    if (!m_lookupText.isEmpty() && now - m_lastLookupKey >= qint64(delay)) EndLookup();
    m_lastLookupKey = now;
    m_lookupTimer.start(int(delay));
    viewport()->setCursor(Qt::WhatsThisCursor);
    if (backspace) {
        // Backspace shortens the text but does not search, so the current record stays. On an
        // empty text it changes nothing.
        m_lookupText.chop(1);
        showLookupHint();
        return true;
    }
    // The longer text is only tried here. After "ab" was found, an "x" without a match beeps and
    // m_lookupText stays "ab".
    const QString text = m_lookupText + ch;
    bool found = false;
    m_inLookup = true;
    // The search may pass over many records, so bound controls and dataset events are held back.
    // Both are restored further down, and the catch makes sure a failed search gets there too.
    ds->disableControls();
    SaveResetDatasetEvents(3);
    try {
        if (isStringDataField(f)) {
            found = ds->locate(f.name(), text, db::kPrefixLookup);
            // A typed C also finds words beginning with the digraph CH.
            if (!found && (ch == QLatin1String("c") || ch == QLatin1String("C")))
                found = ds->locate(f.name(), text + u'h', db::kPrefixLookup);
        } else {
            // Other fields are compared as displayed, ignoring case, from the first row on; the
            // first match wins.
            const QString upper = text.toUpper();
            for (int row = 0; row < ds->recordCount(); ++row)
                if (cellDisplayText(row, f).toUpper().startsWith(upper)) {
                    // Rows count from 0 and records from 1, so a match in row 4 goes to record 5.
                    ds->setRecNo(row + 1);
                    found = true;
                    break;
                }
        }
    } catch (const std::exception&) {
        found = false;
    }
    RestoreDatasetEvents(3);
    // The events were off during the search, so the scroll handler is called once by hand for the
    // record finally reached. Its failure does not undo the find.
    if (found && ds->afterScroll) {
        try {
            ds->afterScroll(*ds);
        } catch (const std::exception&) {
        }
    }
    if (found) m_lookupRecordId = ds->recordId();
    // Controls are enabled while m_inLookup is still set, so code run by the refresh can tell that
    // the move came from the look-up.
    ds->enableControls();
    m_inLookup = false;
    // Only the typed character is added. When "c" was found through "ch", the text stays "c" and a
    // following "h" continues the same search.
    if (found)
        m_lookupText += ch;
    else
        QApplication::beep();
    showLookupHint();
    return found;
}

void TrDBGrid::showLookupHint() {
    if (m_lookupText.isEmpty() || !isVisible()) {
        QToolTip::hideText();
        return;
    }
    // The hint sits under the current cell, or at the grid's corner if that cell has no rectangle.
    // The typed text is escaped so that a "<" in it shows as a character.
    const QRect r = GetActiveCellRect();
    QToolTip::showText(mapToGlobal(r.isEmpty() ? QPoint(0, 0) : r.bottomLeft()),
                       qtToolTipText(rlib::htmlEscape(m_lookupText)), this);
}

// Ends the incremental look-up and may be called when none is running. The current record is left
// where the search put it.
void TrDBGrid::EndLookup() {
    m_lookupText.clear();
    m_lookupTimer.stop();
    if (isVisible()) QToolTip::hideText();
    viewport()->unsetCursor();
}

// ---------------------------------------------------------------- hints

QString TrDBGrid::BuildCellHint(const TGridCoord& c, TColumn*& column, QStringList* fieldValues) {
    // Collects the plain, unescaped text for a cell; hintFor decides whether it is shown and
    // escapes it. The column stays null where the cell has none, as on an inactive grid.
    QString text;
    column = nullptr;
    if (fieldValues) fieldValues->clear();
    if (!IsActive()) return text;
    db::DataSet* ds = dataSet();
    try {
        if (c.X == kIndicatorCol && c.Y == kTitleRow &&
            (m_optionsEx2.FixedCell.TitleExBtnHintRecCount || ShowHintRecCount)) {
            text = QStringLiteral("Rekordok száma: %1").arg(ds->recordCount());
            // The request made by TitleExClick holds for one hint only. With
            // TitleExBtnHintRecCount on, the count appears every time.
            ShowHintRecCount = false;
        }
        TColumn* col = Column(c.X);
        if (!col) return text;
        column = col;
        const db::Field f = col->Field();
        if (c.Y == kFooterRow) {
            text = m_footerRow.GetFooterText(f);
            text.replace(u'|', u'\n');
        } else if (c.Y == kTitleRow) {
            text = col->TitleCaption();
        } else if (c.Y >= 0 && c.Y < ds->recordCount() && f.isValid()) {
            // Inside the call the fields give the values of row c.Y, so everything taken from the
            // record has to be read in this block.
            ds->readRow(c.Y, [&] {
                QString group;
                if (ShowsAsGraphic(f))
                    text = GraphicHintText(f);
                else if (ShowsAsMemo(f, false))
                    text = f.asString();
                else if (m_optionsEx2.Groups.Active() && GetGroupContentText(f, group))
                    text = group;
                else
                    text = cellDisplayText(c.Y, f);
                // Reading every field costs time, so the name=value list is built only for a
                // handler that will receive it. A field that fails is left out and the others
                // still follow.
                if (OnGetHintStringEx && fieldValues) {
                    const QString eol = GlobalCfg().rDBGridCfg.CellSingleLineEOLSeparator;
                    for (int i = 0; i < ds->fieldCount(); ++i) {
                        try {
                            const db::Field each = ds->field(i);
                            QString v = rlib::IsMemoField(each) ? each.asString() : each.displayText();
                            // The pair is replaced before the single line feed, so a Windows line
                            // break becomes one separator and leaves no stray carriage return.
                            v.replace(QStringLiteral("\r\n"), eol);
                            v.replace(u'\n', eol);
                            fieldValues->append(each.name() + u'=' + v);
                        } catch (const std::exception&) {
                        }
                    }
                }
            });
        }
    } catch (const std::exception&) {
        text.clear();
    }
    const int max = m_optionsEx2.Appearance.HintMaxLength;
    // With a maximum of 10, a text of 25 characters keeps its first 10 and gains three dots, 13 in
    // all. A maximum of 0 means no limit.
    if (max > 0 && text.size() > max) text = text.left(max) + QStringLiteral("...");
    return text;
}

QString TrDBGrid::hintFor(const TGridCoord& c, const QPoint&) {
    if (!IsActive()) return QString();
    // While a look-up runs, its text takes the place of the hint in every cell.
    if (!m_lookupText.isEmpty()) return rlib::htmlEscape(m_lookupText);
    TColumn* col = nullptr;
    QStringList values;
    const QString text = BuildCellHint(c, col, OnGetHintStringEx ? &values : nullptr);
    QString hint;
    const bool titleRow = c.Y == kTitleRow, footerRow = c.Y == kFooterRow;
    if (!col) {
        hint = text;
    } else if (titleRow) {
        // A caption shows only when it is cut, unless the field has a title hint.
        const QFontMetrics fm(col->EffectiveTitleFont());
        const int width = col->Visible() ? columnWidth(col->Index()) : 0;
        // For a column 80 wide, a caption of 78 pixels fits and gives no hint, while one of 79
        // does. A hidden column counts as width 0.
        if (fm.horizontalAdvance(text) > width - 2) hint = rlib::htmlEscape(text);
        const QString own = Title_GetHint(col->FieldName());
        if (!own.isEmpty()) {
            // The field's own title hint replaces the caption even when that fits. It is not
            // escaped, so its markup takes effect.
            hint = own;
            hint.replace(u'|', u'\n');
        }
    } else {
        const db::Field f = col->Field();
        if (f.isValid()) {
            const QFontMetrics fm(col->EffectiveFont());
            const int width = col->Visible() ? columnWidth(col->Index()) : 0;
            // A memo or picture cell shows little of its content, so its hint appears whatever the
            // width. Other cells, and the footer, follow the same width rule as captions.
            const bool always = ShowsAsMemo(f, true) || ShowsAsGraphic(f);
            // Data is shown as it is: its "<" never starts a tag (a picture's mark stays).
            static const QString pictureMark = QStringLiteral("<<HINTIMG>>");
            if (ShowsAsGraphic(f) && text.endsWith(pictureMark))
                hint = rlib::htmlEscape(text.chopped(pictureMark.size())) + pictureMark;
            else if (always || fm.horizontalAdvance(text) > width - 2)
                hint = rlib::htmlEscape(text);
        }
    }
    // The handler has the last word: it is called even when the hint is empty or there is no
    // column, and gets the full text beside the hint.
    if (OnGetHintStringEx) OnGetHintStringEx(this, col, titleRow, footerRow, values, text, hint);
    return hint;
}

QString TrDBGrid::HintAt(const QPoint& pt) {
    QString hint;
    // Hints are asked for during mouse moves, so a failure gives an empty hint instead of an error
    // message.
    try {
        hint = hintFor(MouseCell(pt), pt);
    } catch (const std::exception&) {
        hint.clear();
    }
    return hint;
}

// ---------------------------------------------------------------- header, indicator and footer input

QPoint TrDBGridHeader::toGrid(const QPoint& p) const {
    // Header events are relative to its viewport, while the grid's title methods and MouseCell
    // work in the grid's coordinates.
    return viewport()->mapTo(m_grid, p);
}

void TrDBGridHeader::mousePressEvent(QMouseEvent* event) {
    // Cleared first, so that if titleMousePress fails before deciding, the header still gets its
    // normal press.
    m_swallowed = false;
    ui::guarded([&] { m_grid->titleMousePress(event, toGrid(event->pos())); });
    if (!m_swallowed) QHeaderView::mousePressEvent(event);
}

void TrDBGridHeader::mouseReleaseEvent(QMouseEvent* event) {
    // A press kept from QHeaderView keeps its release from it too, so the base class does not see
    // half a click. The grid is told of the release in both cases.
    const bool swallowed = m_swallowed;
    m_swallowed = false;
    if (!swallowed) QHeaderView::mouseReleaseEvent(event);
    ui::guarded([&] { m_grid->titleMouseRelease(event, toGrid(event->pos())); });
}

void TrDBGridHeader::mouseMoveEvent(QMouseEvent* event) {
    ui::guarded([&] { m_grid->titleMouseMove(toGrid(event->pos())); });
    // Over the fixed columns' titles no sizing handle is offered.
    const bool overFixed = event->buttons() == Qt::NoButton && event->pos().x() < m_grid->FixedColsWidth();
    if (overFixed) viewport()->unsetCursor();
    if (!m_swallowed && !overFixed) QHeaderView::mouseMoveEvent(event);
}

void TrDBGridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    // titleMouseRelease reads this flag to ignore the release that ends the double click, and then
    // clears it.
    m_grid->m_isDblClick = true;
    QHeaderView::mouseDoubleClickEvent(event);
}

void TrDBGridHeader::leaveEvent(QEvent* event) {
    m_grid->setHotCell(TGridCoord());
    QHeaderView::leaveEvent(event);
}

void TrDBGridHeader::contextMenuEvent(QContextMenuEvent* event) {
    ui::guarded([&] { m_grid->titleContextMenu(toGrid(event->pos()), event->globalPos()); });
    // Accepting the event keeps it from travelling on to the parent widget, which could open a
    // second menu.
    event->accept();
}

void TrDBGridIndicator::mousePressEvent(QMouseEvent* event) {
    ui::guarded([&] { m_grid->indicatorMousePress(event, viewport()->mapTo(m_grid, event->pos())); });
    QHeaderView::mousePressEvent(event);
}

void TrDBGridIndicator::mouseReleaseEvent(QMouseEvent* event) {
    // The base class ends its row selection before FixColClick runs, so the handler sees the
    // finished selection.
    QHeaderView::mouseReleaseEvent(event);
    ui::guarded([&] { m_grid->indicatorMouseRelease(event, viewport()->mapTo(m_grid, event->pos())); });
}

void TrDBGridFooter::mousePressEvent(QMouseEvent* event) {
    // Only notes the cell; the click is reported on release, if it is still over the same cell.
    m_grid->m_downCoord = m_grid->MouseCell(mapTo(m_grid, event->pos()));
}

void TrDBGridFooter::mouseReleaseEvent(QMouseEvent* event) {
    ui::guarded([&] { m_grid->footerMouseRelease(event, mapTo(m_grid, event->pos())); });
}

void TrDBGridFooter::mouseMoveEvent(QMouseEvent* event) {
    const QPoint gp = mapTo(m_grid, event->pos());
    // The hint is rebuilt on each move, unlike in the titles, where it changes with the cell.
    setWidgetHint(this, m_grid->HintAt(gp));
}

// ---------------------------------------------------------------- hot-track record

TGridCoord HotTrackCellCoord(const TrDBGrid& grid) {
    return grid.HotTrackCell();
}

void SetHotTrackCell(TrDBGrid& grid, int col, int row) {
    grid.SetHotTrackCell(TGridCoord{col, row});
}

void SetHotTrackCellCoord(TrDBGrid& grid, const TGridCoord& c) {
    grid.SetHotTrackCell(c);
}

bool IsHotTrackCell(const TrDBGrid& grid, int col, int row) {
    return grid.HotTrackCell() == TGridCoord{col, row};
}

bool IsHotTrackCellCoord(const TrDBGrid& grid, const TGridCoord& c) {
    return grid.HotTrackCell() == c;
}
