/*
 * Runs the text filter bar of one grid and opens its funnel drop-down. A single combo is laid over
 * the bar of the column in EditColumnIndex. Typing sets EditChanged, and the combo's timer, Enter
 * or leaving the editor then leads to ApplyTextFilter, which passes the text to the grid's column
 * filter store. The edited column, the change flag and the text of each field live in the grid's
 * OptionsEx2().Filters, not here. TextFilterExit has to run before EditColumnIndex moves on,
 * because the pending text belongs to the column stored there.
 */
#include "components/grid/rdbgridfilterbar.h"

#include "components/controls/rchecklistbox.h"
#include "components/controls/rcomboboxex.h"
#include "components/dbhelpers.h"
#include "components/grid/columnfilters.h"
#include "components/grid/rdbgridfilterform.h"
#include "components/grid/rdbgrid_p.h"
#include "components/rtools.h"
#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QSet>

#include <algorithm>

namespace {

const QColor kRefusedColor(255, 214, 214);

// Compares the keys from hu::sortKey, not the raw strings. std::sort is not stable, so texts with
// equal keys may come out in either order.
void sortTexts(QStringList& list) {
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return hu::sortKey(a) < hu::sortKey(b); });
}

} // namespace

// Replaces the factory held by TrDBGrid. The bar it makes is handed over as a unique_ptr, so the
// receiver owns it.
void InstallGridFilterUi() {
    TrDBGrid::FilterUiFactory() = [](TrDBGrid* g) { return std::make_unique<TrDBGridFilterBar>(g); };
}

// Splits at the first '=', so a text may hold further ones: from "City=a=b" the field "city" gets
// "a=b". A missing entry and an entry without text both come back as an empty string.
QString TrDBGridFilterBar::EditValue(const QStringList& values, const QString& fieldName) {
    for (const QString& line : values) {
        const int eq = int(line.indexOf(u'='));
        if (eq >= 0 && line.left(eq).compare(fieldName, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

// Rewrites the first matching line in place, which keeps the order and adds no second entry for a
// field. An empty text leaves "name=" in the list; the line is not removed.
void TrDBGridFilterBar::SetEditValue(QStringList& values, const QString& fieldName, const QString& text) {
    for (QString& line : values) {
        const int eq = int(line.indexOf(u'='));
        if (eq >= 0 && line.left(eq).compare(fieldName, Qt::CaseInsensitive) == 0) {
            line = fieldName + u'=' + text;
            return;
        }
    }
    values << fieldName + u'=' + text;
}

// The combo becomes a sibling of the grid, or its child when the grid has no parent.
// barRectInParent relies on this choice when it converts coordinates.
TrDBGridFilterBar::TrDBGridFilterBar(TrDBGrid* grid) : m_grid(grid) {
    QWidget* parent = grid->parentWidget() ? grid->parentWidget() : grid;
    m_combo = new TrComboBoxEx(parent);
    m_combo->setObjectName(QStringLiteral("FFilterCombo"));
    const TComboStyle style = grid->OptionsEx2().Filters.TextComboStyle;
    m_combo->SetEditable(style != csDropDownList);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is what filters: no completion from the texts used before.
    m_combo->setCompleter(nullptr);
    m_combo->hide();
    // The callback holds this, so the combo must not outlive the bar; the destructor deletes it
    // for that reason.
    m_combo->OnUpdateTimer = [this](QObject*) { ui::guarded([this] { ApplyTextFilter(); }); };
    connect(m_combo, &TrComboBoxEx::Changed, this, &TrDBGridFilterBar::TextFilterChange);
    m_combo->installEventFilter(this);
    // The line edit of an editable combo is a widget of its own and needs its own filter for its
    // key events to be seen here. A plain drop-down list has none.
    if (m_combo->lineEdit()) m_combo->lineEdit()->installEventFilter(this);
    grid->installEventFilter(this);
}

TrDBGridFilterBar::~TrDBGridFilterBar() {
    if (m_grid) m_grid->removeEventFilter(this);
    // Events sent while the combo is destroyed must not reach the filter,
    // which would take the half-destroyed widget for the combo.
    if (m_combo) {
        m_combo->removeEventFilter(this);
        if (m_combo->lineEdit()) m_combo->lineEdit()->removeEventFilter(this);
    }
    // Either widget may already be gone with its parent; the QPointer is then null and the delete
    // does nothing.
    delete m_combo.data();
    delete m_funnel.data();
}

// Bar rectangles arrive in grid coordinates. With the grid at (10, 20) in the shared parent, a bar
// at (50, 0) is placed at (60, 20); the size is unchanged.
QRect TrDBGridFilterBar::barRectInParent(const QRect& barRect) const {
    QWidget* parent = m_combo->parentWidget();
    if (parent == m_grid) return barRect;
    return QRect(m_grid->mapTo(parent, barRect.topLeft()), barRect.size());
}

void TrDBGridFilterBar::setRefused(bool refused) {
    // Stored before the null check, so that TextFilterRefused and TextFilterExit see the right
    // state even when there is nothing to colour.
    m_refused = refused;
    if (!m_combo || !m_grid) return;
    QPalette pal = m_combo->palette();
    const QColor base = refused ? kRefusedColor : toQColor(m_grid->OptionsEx2().Filters.TextBkColor());
    pal.setColor(QPalette::Base, base);
    m_combo->setPalette(pal);
    m_combo->setToolTip(refused ? QStringLiteral("Hiba a kifejezésben.") : QString());
}

// Swaps the drop-down's items while the user may still be typing. Clearing the combo also empties
// its edit, so text and caret are put back, and the signals are blocked so that this does not
// count as a change of the text.
void TrDBGridFilterBar::setItems(const QStringList& items) {
    const QSignalBlocker block(m_combo);
    const QString text = m_combo->currentText();
    const int caret = m_combo->lineEdit() ? m_combo->lineEdit()->cursorPosition() : 0;
    m_combo->clear();
    m_combo->addItems(items);
    m_combo->setEditText(text);
    if (m_combo->lineEdit()) m_combo->lineEdit()->setCursorPosition(caret);
    m_combo->DisplayedItems().Invalidate();
}

void TrDBGridFilterBar::OpenTextFilter(TrDBGrid* grid, const QRect& barRect, int column) {
    if (grid != m_grid || !m_combo) return;
    TOptionsFilters& f = grid->OptionsEx2().Filters;
    // The bar being edited is left first: its pending text is applied.
    if (f.EditColumnIndex >= 0) TextFilterExit();
    // EditColumnIndex is negative at this point, so a focus loss of the combo that reaches
    // TextFilterExit returns there without doing anything.
    grid->setFocus();
    TColumn* c = grid->Column(column);
    const db::Field field = c ? c->Field() : db::Field();
    if (!field.isValid()) return;
    // Stored before the list is built, because LoadTextFilterList asks EditColumnField which
    // column is meant.
    f.EditColumnIndex = column;
    f.EditChanged = false;
    m_combo->setGeometry(barRectInParent(barRect));
    setRefused(false);
    m_combo->UpdateTimerDelay = f.SetFilterDelay;
    QStringList list;
    // The grid's handler has priority, then the values in the dataset, then the texts remembered
    // for the field. LoadTextFilterList sorts by field type itself, so its result is not sorted
    // again as text.
    if (grid->OnLoadFilterList) {
        grid->OnLoadFilterList(grid, grid->dataSet(), field.name(), list);
        sortTexts(list);
    } else if (f.TextListAutoLoad) {
        list = LoadTextFilterList();
    } else {
        list = f.EditValueList.ReadSectionKeys(field.name());
        sortTexts(list);
    }
    {
        // With signals on, filling the combo would reach TextFilterChange and mark the column as
        // edited before the user has typed anything.
        const QSignalBlocker block(m_combo);
        m_combo->clear();
        m_combo->addItems(list);
        m_combo->setEditText(EditValue(f.EditValues, field.name()));
    }
    m_combo->show();
    m_combo->raise();
    m_combo->setFocus();
    if (m_combo->lineEdit()) m_combo->lineEdit()->selectAll();
    // The bar takes the height the combo really has; the grid is laid out again only when the two
    // differ.
    if (f.TextBarHeight != m_combo->height()) {
        f.TextBarHeight = m_combo->height();
        grid->RefreshLayout();
    }
    grid->Invalidate();
}

// Hiding a focused widget sends it a focus-out event, which would lead back into TextFilterExit;
// m_closing makes that call return. EditColumnIndex is left alone here, and CloseTextFilter resets
// it.
void TrDBGridFilterBar::HideTextFilter(TrDBGrid*) {
    if (!m_combo) return;
    m_closing = true;
    m_combo->ResetTimer(false, false);
    m_combo->hide();
    m_closing = false;
    setRefused(false);
}

void TrDBGridFilterBar::PlaceTextFilterEditor(TrDBGrid* grid) {
    // isHidden tells whether the combo itself was hidden, so an open editor is still moved while
    // its window is not on screen.
    if (grid != m_grid || !m_combo || m_combo->isHidden()) return;
    const TOptionsFilters& f = grid->OptionsEx2().Filters;
    if (f.EditColumnIndex < 0 || !grid->HasOption(dgTitles)) return;
    QRect bar = grid->TextBarRect(grid->TitleCellRect(f.EditColumnIndex), true);
    // Only the part within the header counts. A bar 80 wide that starts 60 to the left of the
    // header keeps 20, which is below the limit of 24, so the editor closes.
    if (grid->TitleHeader()) bar &= grid->TitleHeader()->geometry();
    if (bar.width() < 24) {
        // The column left the view: its text is applied and the editor closes.
        TextFilterExit();
        return;
    }
    m_combo->setGeometry(barRectInParent(bar));
}

// Looks for the next visible, filterable column and wraps at both ends. With 5 columns, backwards
// from 0 gives (0 + 4) % 5 = 4, and forwards from 4 gives 5 % 5 = 0. When the search comes back to
// the start, the editor stays open where it is.
void TrDBGridFilterBar::MoveTextFilter(bool backwards) {
    TrDBGrid* g = m_grid;
    if (!g) return;
    const int start = g->OptionsEx2().Filters.EditColumnIndex;
    const int n = g->ColumnCount();
    if (start < 0 || n == 0) return;
    int i = start;
    for (;;) {
        i = (i + (backwards ? n - 1 : 1)) % n;
        if (i == start) return;
        TColumn* c = g->Column(i);
        if (c && c->Visible() && g->CanFilterColumn(i, false)) break;
    }
    TextFilterExit();
    // Scrolls only when the target's title is missing, too narrow or centred outside the header.
    // The limit of 24 is the one in PlaceTextFilterEditor, below which the editor would close
    // again. Without a current row the row is -1, so row 0 is used.
    if (g->TitleCellRect(i).isEmpty() || g->TextBarRect(g->TitleCellRect(i), true).width() < 24 ||
        !g->TitleHeader()->geometry().contains(g->TitleCellRect(i).center()))
        static_cast<QAbstractItemView*>(g)->scrollTo(
            g->model()->index(std::max(g->currentIndex().row(), 0), i));
    g->ShowTextFilter(i);
}

// With reset the whole job goes to the grid's ResetFilter. Without it the editor closes and
// pending text is dropped, so a caller that wants the text applied must do that first, as
// TextFilterExit does. An index of -1 means that no column is being edited.
void TrDBGridFilterBar::CloseTextFilter(bool reset) {
    TrDBGrid* g = m_grid;
    if (!g) return;
    if (reset) {
        g->ResetFilter();
        return;
    }
    HideTextFilter(g);
    TOptionsFilters& f = g->OptionsEx2().Filters;
    f.EditColumnIndex = -1;
    f.EditChanged = false;
    g->Invalidate();
}

void TrDBGridFilterBar::TextFilterChange() {
    if (m_grid) m_grid->OptionsEx2().Filters.EditChanged = true;
}

void TrDBGridFilterBar::ApplyTextFilter() {
    TrDBGrid* g = m_grid;
    if (!g || !m_combo) return;
    TOptionsFilters& f = g->OptionsEx2().Filters;
    if (!f.EditChanged || f.EditColumnIndex < 0) return;
    // Cleared before the work, so a call that arrives while the warning is shown does not apply
    // the same text again. It also means that a refused text is not tried again until it changes.
    f.EditChanged = false;
    const db::Field field = f.EditColumnField();
    if (!field.isValid()) return;
    const QString text = m_combo->currentText();
    const TTextFilterOptions options = f.TextFilterOptions();
    QString problem;
    // This expression only shows whether the text stands for a condition; the store below receives
    // the text itself. A blank text passes the check and goes to the store too.
    const QString expr = TextFilterExpression(field, text, options, &problem);
    // A text that stands for no condition is a typing mistake, not a wish to
    // see every row: the filter in force stays.
    if (!text.trimmed().isEmpty() && expr.isEmpty()) {
        setRefused(true);
        if (!problem.isEmpty()) ui::showWarning(problem);
        return;
    }
    const bool result = g->ColumnFilterStore().ApplyTextFilter(field, text, options);
    g->FilterDlgLastColIdx = -1;
    setRefused(!result);
    // After a refusal the EditValues entry is left as it was, so it still holds the text that
    // belongs to the filter in force.
    if (!result) return;
    SetEditValue(f.EditValues, field.name(), text);
    // Only texts longer than two characters are remembered: "ab" is not, "abc" is. The text is
    // written as a key, since the list is read back with ReadSectionKeys; the "1" is never read
    // here.
    if (!expr.isEmpty() && f.TextListAddFilter && !f.TextListAutoLoad && text.size() > 2 &&
        !f.EditValueList.ValueExists(field.name(), text)) {
        f.EditValueList.WriteString(field.name(), text, QStringLiteral("1"));
        QStringList list = f.EditValueList.ReadSectionKeys(field.name());
        sortTexts(list);
        setItems(list);
    }
}

QStringList TrDBGridFilterBar::LoadTextFilterList() {
    QStringList list;
    TrDBGrid* g = m_grid;
    if (!g || !g->IsActive()) return list;
    const db::Field field = g->OptionsEx2().Filters.EditColumnField();
    if (!field.isValid()) return list;
    db::DataSet* ds = g->dataSet();
    const db::FieldDef& def = ds->fieldDefs()[size_t(field.index())];
    QSet<QString> seen;
    // Read by position: the current record and the dataset's hooks stay untouched.
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QString text = db::fieldValueText(def, ds->rowValue(r, field.index()));
        // Texts with the same folded form count as one, and the spelling met first is the one
        // kept.
        const QString folded = hu::foldCase(text);
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        list << text;
    }
    // Dates and numbers are compared by value, so 9 comes before 10; as plain text 10 would come
    // first.
    if (rlib::IsDateTimeField(field))
        std::sort(list.begin(), list.end(),
                  [](const QString& a, const QString& b) { return rlib::CompareItemsAsDates(a, b) < 0; });
    else if (rlib::IsNumericField(field))
        std::sort(list.begin(), list.end(),
                  [](const QString& a, const QString& b) { return rlib::CompareItemsAsNumbers(a, b) < 0; });
    else
        sortTexts(list);
    return list;
}

// Applies pending text, records it and closes the bar. Closing must be last, because it resets
// both EditColumnIndex and m_refused, which the steps before it read.
void TrDBGridFilterBar::TextFilterExit() {
    TrDBGrid* g = m_grid;
    if (!g || !m_combo || m_closing) return;
    TOptionsFilters& f = g->OptionsEx2().Filters;
    if (f.EditColumnIndex < 0) return;
    if (f.EditChanged) ApplyTextFilter();
    const db::Field field = f.EditColumnField();
    // A refused text is not kept: the bar opens again with the text in force.
    if (field.isValid() && !m_refused) SetEditValue(f.EditValues, field.name(), m_combo->currentText());
    CloseTextFilter(false);
}

// Returns true for a key that is used up here; anything else goes on to the combo. While the list
// is dropped down, Enter, Esc and the plain arrows belong to it.
bool TrDBGridFilterBar::editorKey(QKeyEvent* e) {
    TrDBGrid* g = m_grid;
    if (!g) return false;
    TOptionsFilters& f = g->OptionsEx2().Filters;
    const bool popup = m_combo->view() && m_combo->view()->isVisible();
    // Keys of the numeric pad carry this modifier and would otherwise fail the exact comparisons
    // below.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (popup) return false;
        m_combo->ResetTimer(false, false);
        ui::guarded([this] { ApplyTextFilter(); });
        return true;
    case Qt::Key_Escape:
        if (popup) return false;
        // The flag is dropped first, so nothing that follows the closing can still apply the
        // abandoned text.
        f.EditChanged = false;
        CloseTextFilter(false);
        m_combo->ResetTimer(false, false);
        g->setFocus();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (popup || mods != Qt::NoModifier) return false;
        // Up and Down leave for the grid only if the combo has no use for them, that is when it is
        // csSimple or has no items.
        if (f.TextComboStyle != csSimple && m_combo->count() > 0) return false;
        ui::guarded([this] { TextFilterExit(); });
        g->setFocus();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(mods & Qt::ControlModifier)) return false;
        // Shift+Tab usually arrives as Key_Backtab, so both the key and the Shift modifier are
        // tested.
        ui::guarded([&] { MoveTextFilter(e->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier)); });
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (mods != Qt::AltModifier) return false;
        ui::guarded([&] { MoveTextFilter(e->key() == Qt::Key_Left); });
        return true;
    default:
        return false;
    }
}

// Grid events are only watched, never consumed. Focus-out events are passed on as well, so the
// combo still does its own handling.
bool TrDBGridFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) PlaceTextFilterEditor(m_grid);
        return false;
    }
    const bool editor = m_combo && (watched == m_combo || watched == m_combo->lineEdit());
    if (!editor) return false;
    if (event->type() == QEvent::KeyPress) return editorKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup opening or another window becoming active does not count as leaving the bar; the
        // editor stays open.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        QWidget* now = QApplication::focusWidget();
        if (now && (now == m_combo || m_combo->isAncestorOf(now))) return false;
        if (m_combo->view() && m_combo->view()->isVisible()) return false;
        ui::guarded([this] { TextFilterExit(); });
    }
    return false;
}

void TrDBGridFilterBar::OpenFunnelFilter(TrDBGrid* grid, int column) {
    if (grid != m_grid || !grid->IsActive()) return;
    grid->FilterDlgLastColIdx = column;
    // Created at the first use and kept as a child of the grid; LoadList fills it anew at each
    // opening.
    if (!m_funnel) m_funnel = new TrDBGridFilterForm(grid);
    TrDBGridFilterForm* form = m_funnel;
    const QRect cell = grid->TitleCellRect(column);
    if (cell.isEmpty()) return;
    // The cell of the first row below the titles, in screen coordinates.
    const int cellTop = cell.bottom() + 1;
    const QPoint topLeft = grid->mapToGlobal(QPoint(cell.left(), cellTop));
    // Reaches down to 8 pixels above the grid's lower edge. A grid 400 high with cellTop 20 gives
    // 372; a low grid gives the form's minimum height.
    const int h = std::max(grid->height() - cellTop - 8, form->minimumHeight());
    int left = topLeft.x();
    int w = std::max(cell.width(), form->minimumWidth());
    const int gridRight = grid->mapToGlobal(QPoint(grid->width() - 1, 0)).x();
    // A form that would pass the grid's right edge is moved left and loses the column's extra
    // width. With gridRight 500, left 420 and a cell 100 wide, w is 128 and would end at 547; so
    // right becomes 498, left 370 and w 129.
    if (left + w - 1 > gridRight - 2) {
        const int right = gridRight - 2;
        left = right - form->minimumWidth();
        w = right - left + 1;
    }
    form->setGeometry(left, topLeft.y(), w, h);
    form->LoadList(grid, column);
    // Must come before the size hint is read, since a hidden check box takes no room in the
    // layout.
    form->chAnd->setVisible(grid->OptionsEx2().Filters.MultiFieldFilter);
    // Shorter when the values need less: the other parts at their natural
    // heights, and the list as high as its lines.
    TrCheckListBox* list = form->CheckBoxList;
    const int others = form->layout()->sizeHint().height() - list->sizeHint().height();
    // With 90 for the other parts, 5 lines of 16 and a frame of 1, this gives 90 + 80 + 2 + 4 =
    // 176. The form is only ever made lower here, never higher.
    const int need = others + list->count() * list->ItemHeight() + 2 * list->frameWidth() + 4;
    if (need < form->height()) form->resize(form->width(), std::max(need, form->minimumHeight()));
    form->show();
    form->activateWindow();
    // The grid keeps the drop-down's column while the focus is in it.
    form->CheckBoxList->setFocus(Qt::PopupFocusReason);
}

#include "moc_rdbgridfilterbar.cpp"
