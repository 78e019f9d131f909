// Editing a cell of the filtering grid beyond typing: the date picker, the
// pick lists and the colour dialog behind the custom colour entry, password
// echo in the editor, and the memo and picture dialogs.
#include "components/controls/rdbimage.h"
#include "components/controls/rmemoex.h"
#include "components/dbhelpers.h"
#include "components/rdlg.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgrid_p.h"
#include "components/pictures/rpictool.h"
#include "components/propsave/propsavemain.h"
#include "components/controls/zelkcompspropsave.h"
#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QPointer>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Index of the custom entry in the rlib colour table. It is compared both with the entry number
// FillPickList stores in an item's Qt::UserRole and with the result of FindColorDefName, so it has
// to follow that table if the table is reordered.
constexpr int kCustomColorEntry = 20;

// Installed on the memo of ShowMemo; while the "Enter-t kér" action is unchecked it turns Enter
// into OK. The dialog is its parent and the pointers are plain ones, so the action and the button
// must live as long as the dialog does.
class MemoEnterFilter : public QObject {
  public:
    MemoEnterFilter(QDialog* dialog, QAction* enter, QPushButton* ok)
        : QObject(dialog), m_dialog(dialog), m_enter(enter), m_ok(ok) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !m_enter->isChecked()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter with a modifier such as Shift or Ctrl is not caught here and reaches the memo
            // as usual.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                // With OK disabled (the cell could not be edited) the key is still swallowed: it
                // neither closes the dialog nor goes on to the memo.
                if (m_ok->isEnabled()) m_dialog->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QDialog* m_dialog;
    QAction* m_enter;
    QPushButton* m_ok;
};

// The grid's date picker: Alt+Down (or F4) opens its calendar, as it does
// in a drop-down list; a plain date edit would step the date instead.
class GridDatePicker : public QDateEdit {
  public:
    using QDateEdit::QDateEdit;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Arrows on the numeric keypad carry KeypadModifier; unless it is masked out, Alt+Down
        // from there would fail the exact comparison below.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if ((e->key() == Qt::Key_Down && mods == Qt::AltModifier) ||
            (e->key() == Qt::Key_F4 && mods == Qt::NoModifier)) {
            openCalendar();
            return;
        }
        QDateEdit::keyPressEvent(e);
    }

  private:
    // The calendar opens as a press on the edit's arrow does.
    void openCalendar() {
        // The arrow's place depends on the style, so the style is asked for it with an option
        // describing an editable combo box of this size. A left press at its centre is then handed
        // straight to mousePressEvent. It works because CreateDateTimePicker turns
        // setCalendarPopup on; without that the edit has step buttons there and no calendar.
        QStyleOptionComboBox opt;
        opt.initFrom(this);
        opt.editable = true;
        opt.subControls = QStyle::SC_All;
        const QPoint arrow =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this).center();
        QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        mousePressEvent(&press);
    }
};

// Moves the grid to f's cell; names the field's dialog "<parent>_<grid>_<kind>"
// (its settings are kept under that name), titles and sizes it.
void prepareFieldDialog(TrDBGrid& grid, QDialog& dialog, const db::Field& f, const QString& kind,
                        QSize size) {
    // A field without a column, or a grid without an active row, leaves the current cell where it
    // was. The dialogs call this before BeginCellEdit, so that the edit starts on f's cell.
    const int col = grid.GetFieldNameColumnIndex(f.name());
    if (col >= 0 && grid.ActiveRow() >= 0) grid.setCurrentIndex(grid.model()->index(grid.ActiveRow(), col));
    const QWidget* parent = grid.parentWidget();
    // For a parent "Main", a grid "Grid" and the kind "MemoForm" the name is "Main_Grid_MemoForm".
    // Renaming either widget therefore detaches the dialog from its saved settings. Without a
    // parent the name begins with "_".
    dialog.setObjectName(
        QStringLiteral("%1_%2_%3").arg(parent ? parent->objectName() : QString(), grid.objectName(), kind));
    dialog.setWindowTitle(f.def().displayLabel.isEmpty() ? f.name() : f.def().displayLabel);
    dialog.resize(size);
}

} // namespace

// ---------------------------------------------------------------- date picker

QWidget* TrDBGrid::CreateDateTimePicker() {
    // Built on first use and kept, so later calls return the same widget. A DateTimePickerCreate
    // handler goes first and may supply its own control; if it leaves the pointer null, the
    // built-in date edit is made.
    if (m_datePicker) return m_datePicker;
    if (DateTimePickerCreate) {
        QWidget* own = nullptr;
        // The two callbacks are how a supplied control reports back: the first writes its date to
        // the field, the second closes it. The built-in picker reaches the same two methods
        // through its signals.
        DateTimePickerCreate(
            this, own, [this] { DateTimePickerChange(); }, [this] { DateTimePickerCloseUp(); });
        if (own) {
            // The grid becomes the parent, so it deletes the supplied control along with its other
            // children.
            own->setParent(this);
            own->setGeometry(QRect());
            own->hide();
            m_datePicker = own;
            return own;
        }
    }
    auto* picker = new GridDatePicker(this);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    picker->hide();
    connect(picker, &QDateEdit::dateChanged, this, [this] { DateTimePickerChange(); });
    // editingFinished comes on Enter as well as on loss of focus, so either one closes the picker.
    connect(picker, &QDateEdit::editingFinished, this, [this, picker] {
        // The calendar opening takes the focus from the edit: the choice goes on.
        if (const QWidget* popup = QApplication::activePopupWidget();
            popup && popup->parentWidget() == picker)
            return;
        DateTimePickerCloseUp();
    });
    m_datePicker = picker;
    return picker;
}

// Puts a date into the picker without touching the field. The handler may do the whole job and set
// done; a supplied control that is not a QDateEdit depends on this, since the cast below fails for
// it and nothing is set.
void TrDBGrid::SetDateTimePickerDate(const QDateTime& d) {
    QDateTime value = d;
    bool done = false;
    if (DateTimePickerEvent) DateTimePickerEvent(this, dpaSetDate, value, done);
    if (done) return;
    if (auto* picker = qobject_cast<QDateEdit*>(CreateDateTimePicker())) {
        // Without the blocker dateChanged would run DateTimePickerChange, and merely opening the
        // picker would write a date into an empty field.
        const QSignalBlocker block(picker);
        picker->setDate(value.date());
    }
}

// Asks the handler first, then the date edit. If neither answers, as with a supplied control of
// another class and no handler, the result is today at midnight.
QDateTime TrDBGrid::GetDateTimePickerDate() {
    QDateTime d(QDate::currentDate(), QTime(0, 0));
    bool done = false;
    if (DateTimePickerEvent) DateTimePickerEvent(this, dpaGetDate, d, done);
    if (!done)
        if (auto* picker = qobject_cast<QDateEdit*>(CreateDateTimePicker()))
            d = QDateTime(picker->date(), QTime(0, 0));
    return d;
}

void TrDBGrid::ShowDateTimePicker(const QRect& rect) {
    QWidget* picker = CreateDateTimePicker();
    if (!picker) return;
    QRect r = rect;
    // The minimum is scaled before it is compared with the cell: with a scaled minimum of 100, a
    // cell 60 wide gets a picker 100 wide that reaches over its neighbour, while a cell 140 wide
    // keeps its width.
    const int minWidth = ScaleValue(m_optionsEx2.Editors.DateTimePickerMinWidth);
    if (r.width() < minWidth) r.setWidth(minWidth);
    picker->setGeometry(r);
    QDateTime today(QDate::currentDate(), QTime(0, 0));
    bool done = false;
    // The picker already has its place when the handler is asked, so a handler that sets done has
    // only the showing left to do.
    if (DateTimePickerEvent) DateTimePickerEvent(this, dpaShow, today, done);
    if (done) return;
    // Shown and focused, its calendar opened by the drop-down key.
    try {
        picker->show();
        picker->raise();
        picker->setFocus();
        // sendEvent delivers the key at once, and GridDatePicker::keyPressEvent turns it into
        // openCalendar. A supplied control gets the same Alt+Down and may treat it in its own way.
        QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::sendEvent(picker, &altDown);
    } catch (...) {
        picker->hide();
    }
}

// Writes the picker's date into the selected field as soon as it changes, not when the picker
// closes. If the data set is not yet editing and the cell refuses to be edited, nothing is
// written.
void TrDBGrid::DateTimePickerChange() {
    try {
        const db::Field f = SelectedField();
        if (!f.isValid()) return;
        const QDate day = GetDateTimePickerDate().date();
        if (!dataSet()->isEditing() && !BeginCellEdit()) return;
        // The form stored depends on the field. One treated as a date by IsFieldAsDate gets the
        // number of days since hu::zeroDate, so the tenth day after it is stored as 10.0;
        // EditButtonClick reads it back with addDays. A DateTime field gets midnight, which drops
        // the time it had before.
        if (IsFieldAsDate(f))
            f.setValue(double(hu::zeroDate().daysTo(day)));
        else if (f.type() == db::FieldType::DateTime)
            f.setValue(QDateTime(day, QTime(0, 0)));
        else
            f.setValue(day);
    } catch (...) {
        // A value the field refuses leaves it as it was.
    }
}

// With done set the handler has dealt with the picker itself. The focus returns to the grid in
// both cases, so the keyboard works on the cells again.
void TrDBGrid::DateTimePickerCloseUp() {
    QDateTime today(QDate::currentDate(), QTime(0, 0));
    bool done = false;
    if (DateTimePickerEvent) DateTimePickerEvent(this, dpaHide, today, done);
    if (!done && m_datePicker) m_datePicker->hide();
    setFocus();
}

// Opens the date picker for fields that use one and leaves the others to OnEditButtonClick. The
// editor is committed first because the date below is read from the field, which would not yet
// hold what was just typed.
void TrDBGrid::EditButtonClick() {
    // What the editor holds goes into the field first.
    if (IsActive() && dataSet()->isEditing())
        if (QWidget* editor = GetInplaceEditor()) commitData(editor);
    const db::Field f = SelectedField();
    if (f.isValid() && UsesDateTimePicker(f)) {
        if (!BeginCellEdit()) return;
        QDate d;
        const QVariant v = f.value();
        if (!v.isNull()) {
            if (IsFieldAsDate(f)) {
                bool ok = false;
                const double n = v.toDouble(&ok);
                // Zero counts as empty, and so does text that is no number. The fraction is cut
                // off: 10.75 opens on the same day as 10.
                if (ok && n != 0) d = hu::zeroDate().addDays(qint64(n));
            } else {
                d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
                // In a real date field the zero date stands for empty as well, so it is made
                // invalid and falls through to today.
                if (d == hu::zeroDate()) d = QDate();
            }
        }
        // An empty, zero or unreadable date opens on today.
        if (!d.isValid()) d = QDate::currentDate();
        SetDateTimePickerDate(QDateTime(d, QTime(0, 0)));
        ShowDateTimePicker(GetActiveCellRect());
        return;
    }
    if (OnEditButtonClick) OnEditButtonClick(this);
}

// Null unless the view is in its editing state, even if an editor pointer is still held; callers
// test the result instead of the state.
QWidget* TrDBGrid::GetInplaceEditor() const {
    return state() == QAbstractItemView::EditingState ? m_inplaceEditor.data() : nullptr;
}

void TrDBGrid::HideInplaceEditor() {
    QWidget* editor = GetInplaceEditor();
    if (!editor) return;
    // The commit has to come first: closeEditor by itself does not write the editor's contents to
    // the model. NoHint keeps the view from opening an editor on a neighbouring cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---------------------------------------------------------------- pick lists

namespace {

// The items of a pick list the grid draws itself: a colour table entry as
// a framed swatch as high as the item, then the name; a field listed in
// FieldsDrawDropDown through the grid's OnPickListDrawItem and
// OnPickListMeasureItem (plain items while they are not set).
class PickListDelegate : public QStyledItemDelegate {
  public:
    // The combo is the parent because setItemDelegate does not take ownership. The grid and the
    // combo are held as guarded pointers and tested before use.
    PickListDelegate(TrDBGrid* grid, QComboBox* combo, bool color, bool ownDraw)
        : QStyledItemDelegate(combo), m_grid(grid), m_combo(combo), m_color(color), m_ownDraw(ownDraw) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const bool event = m_ownDraw && m_grid && m_grid->OnPickListDrawItem;
        if (!m_color && !event) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The background is filled here since the base class paint is skipped. For a field that is
        // both a colour and drawn by the grid's event, the swatch and name come first and the
        // handler paints over them.
        p->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        if (m_color) paintColor(p, option, index, selected);
        if (!event) return;
        // Font, pen and whatever the handler changes on the painter are undone by restore, so the
        // next item starts from a clean state.
        p->save();
        p->setFont(option.font);
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        m_grid->OnPickListDrawItem(m_combo ? m_combo->view() : nullptr, index.row(), *p, option.rect,
                                   option.state);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (m_color) {
            const QFontMetrics fm(option.font);
            // Room for the square swatch and a gap is added to the text. With a font 16 high, a
            // hint 80 wide becomes 100 by 18. The measure handler then starts from this height,
            // and a negative answer from it becomes 0.
            s = QSize(s.width() + fm.height() + 4, fm.height() + 2);
        }
        if (m_ownDraw && m_grid && m_grid->OnPickListMeasureItem) {
            int height = s.height();
            m_grid->OnPickListMeasureItem(m_combo ? m_combo->view() : nullptr, index.row(), height);
            s.setHeight(std::max(height, 0));
        }
        return s;
    }

  private:
    void paintColor(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index,
                    bool selected) const {
        // The table entry number travels in the item's user data, put there by FillPickList; the
        // row number would not do, as the list need not follow the table's order.
        const int entry = index.data(Qt::UserRole).toInt();
        TColor color = rlib::ColorDefColor(entry);
        // The custom entry shows the colour of the text typed as "$…".
        if (entry == kCustomColorEntry && m_combo && m_combo->currentText().startsWith(u'$'))
            color = rlib::DefNameToColor(m_combo->currentText());
        const QRect r = option.rect;
        // In an item 18 high the square is 16 by 16. A cosmetic pen draws a rectangle one pixel
        // larger than its size, hence the extra -1 for the frame; the colour then fills the 14 by
        // 14 inside it. The text starts 20 pixels from the left.
        const QRect sq = QRect(r.left(), r.top(), r.height(), r.height()).adjusted(1, 1, -1, -1);
        p->save();
        p->setPen(Qt::black);
        p->setBrush(Qt::NoBrush);
        p->drawRect(sq.adjusted(0, 0, -1, -1));
        // clNone has no colour to show, so its frame stays empty.
        if (color != clNone) p->fillRect(sq.adjusted(1, 1, -1, -1), toQColor(color));
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(r.adjusted(r.height() + 2, 1, 0, 0),
                    int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    QPointer<TrDBGrid> m_grid;
    QPointer<QComboBox> m_combo;
    bool m_color, m_ownDraw;
};

} // namespace

// Just fields stored in the record qualify; lookup fields have their own list, see UsesLookupList.
// A colour field needs no column, any other needs one with a non-empty PickList.
bool TrDBGrid::UsesPickList(const db::Field& f, const TColumn* c) const {
    if (!f.isValid() || f.def().kind != db::FieldKind::Data) return false;
    return IsFieldAsColor(f) || (c && !c->PickList.isEmpty());
}

// Prepares a combo for the field, replacing the items it had. With OnlyPickListValues the text
// cannot be typed, and so neither can a "$" colour.
void TrDBGrid::FillPickList(QComboBox* combo, const db::Field& f, const TColumn* c) {
    combo->clear();
    combo->setEditable(!m_optionsEx2.Editors.OnlyPickListValues);
    // Typed text stays the combo's current text and is not added to the list as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (c) combo->setMaxVisibleItems(std::max(1, c->DropDownRows));
    if (IsFieldAsColor(f)) {
        QStringList names;
        QList<int> indexes;
        // Fills two parallel lists: the name is shown, the table index goes into the user data
        // that PickListDelegate::paintColor reads.
        rlib::GetColorListItems(names, indexes, true, true, false);
        for (int i = 0; i < names.size(); ++i)
            combo->addItem(names[i], indexes.value(i));
    } else if (c) {
        combo->addItems(c->PickList);
    }
    // Other fields keep the combo's standard delegate, as their items need no drawing or measuring
    // of their own.
    if (IsFieldAsColor(f) || IsFieldDrawDropDown(f)) {
        combo->setItemDelegate(new PickListDelegate(this, combo, IsFieldAsColor(f), IsFieldDrawDropDown(f)));
        // Each item may have a height of its own.
        if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(false);
    }
}

// Works out the size of the drop-down list and returns whether one was imposed. The list is left
// alone while changed stays false.
bool TrDBGrid::AdjustDropDownList(QComboBox* combo) {
    QAbstractItemView* list = combo->view();
    const TColumn* c = Column(CurrentColumn());
    const db::Field f = c ? c->Field() : db::Field();
    int width = combo->width(), height = list->height();
    bool changed = false;
    if (m_optionsEx2.Editors.AutoPickListWidth) {
        const QFontMetrics fm(combo->font());
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
        // With the widest name 80, a scroll bar of 17 and a combo 20 high the width is 80 + 17 +
        // 20 + 12 = 129, whatever the width of the combo.
        if (f.isValid() && IsFieldAsColor(f)) {
            // The name, a scroll bar and the swatch as wide as the editor is high.
            width = widest + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + combo->height() + 12;
            // For plain lists the width changes just when an item is wider than the combo: 150
            // against 100 gives 162, while 90 against 100 changes nothing.
            changed = true;
        } else if (std::max(widest, width) != combo->width()) {
            width = std::max(widest, width) + 12;
            changed = true;
        }
    }
    // The handler sees the computed size and has the last word on it; a width or height it sets
    // takes effect only if changed is true afterwards.
    if (OnPickListSetSize) OnPickListSetSize(list, width, height, changed);
    if (changed) {
        list->setMinimumWidth(width);
        if (height != list->height()) list->setMinimumHeight(height);
    }
    return changed;
}

// ---------------------------------------------------------------- lookup list

bool TrDBGrid::UsesLookupList(const db::Field& f) const {
    if (!f.isValid() || f.def().kind != db::FieldKind::Lookup || !f.def().lookupDataSet) return false;
    db::DataSet* ds = f.dataSet();
    // The key is looked up as one field name. It must exist in the record and be writable, because
    // choosing an item writes the key field, not just the shown text.
    return ds->fieldIndex(f.def().keyFields) >= 0 && !ds->field(f.def().keyFields).def().readOnly;
}

// Opens the list of lookup records under the editor, or under the cell itself when editor is null.
// A call while the list is already visible does nothing.
void TrDBGrid::DropDownLookupList(QWidget* editor) {
    const db::Field f = SelectedField();
    if (!UsesLookupList(f) || (m_lookupList && m_lookupList->isVisible())) return;
    if (!m_lookupList) {
        // Made once and reused, so the connection is made once too, and everything that depends on
        // the field is set again below at each opening.
        m_lookupList = new TrPopupDataList(this);
        m_lookupList->setWindowFlags(Qt::Popup);
        connect(m_lookupList, &TrPopupDataList::chosen, this,
                [this](const QVariant& key) { ui::guarded([&] { LookupListChosen(key); }); });
    }
    TrPopupDataList* list = m_lookupList;
    // Remembered so that LookupListChosen can refresh the text shown in it.
    m_lookupEditor = editor;
    if (editor) {
        list->setFont(editor->font());
        list->setPalette(editor->palette());
    }
    const db::FieldDef& def = f.def();
    list->setListSource(def.lookupDataSet, def.lookupKeyFields, def.lookupResultField);
    // The record's present key is handed over after the source, so the list knows which item is
    // current.
    list->setKeyValue(f.dataSet()->field(def.keyFields).value());
    int height = LookupListItemHeight;
    if (OnGetLookupListItemHeight)
        OnGetLookupListItemHeight(this, def.lookupKeyFields, def.lookupResultField, height);
    // The font and the item sizes are in place before GetMaxItemWidth and RowHeight are asked for
    // further down; the geometry is computed from them.
    list->ItemHeight = height;
    list->ItemIncreaseHeight = LookupListItemIncreaseHeight;
    list->ItemIncreaseWidth = LookupListItemIncreaseWidth;
    list->GetListItemProps = OnGetLookupListItemProps;
    // As many rows as records, up to the column's drop-down rows.
    const TColumn* c = Column(CurrentColumn());
    int rows = c ? c->DropDownRows : 7;
    // Three records with DropDownRows of 7 give three rows; an empty lookup set still gets one, so
    // the list does not collapse to its frame.
    if (def.lookupDataSet->isActive() && def.lookupDataSet->recordCount() < rows)
        rows = std::max(1, def.lookupDataSet->recordCount());
    const QRect cell = GetActiveCellRect();
    int width = editor ? editor->width() : cell.width();
    if (m_optionsEx2.Editors.AutoPickListWidth) width = std::max(width, list->GetMaxItemWidth() + 4);
    const QPoint at = editor ? editor->mapToGlobal(QPoint(0, editor->height()))
                             : viewport()->mapToGlobal(cell.bottomLeft());
    // Three rows of 18 with a frame of 1 make 3 * 18 + 2 = 56 pixels.
    list->setGeometry(QRect(at, QSize(width, rows * list->RowHeight() + 2 * list->frameWidth())));
    list->show();
}

// Takes the key chosen in the list into the record. The field is fetched and tested again, since
// the selection or the read-only state may differ from what they were when the list opened.
void TrDBGrid::LookupListChosen(const QVariant& key) {
    if (m_lookupList) m_lookupList->hide();
    const db::Field f = SelectedField();
    if (!UsesLookupList(f) || ReadOnly()) return;
    db::DataSet* ds = f.dataSet();
    if (!ds->isEditing()) ds->edit();
    // edit() may leave the data set out of the editing state; nothing is written then.
    if (!ds->isEditing()) return;
    ds->field(f.def().keyFields).setValue(key);
    // The shown text follows the key before the record is posted.
    f.setValue(f.def().lookupDataSet->lookup(f.def().lookupKeyFields, {key}, f.def().lookupResultField));
    // A line editor still open would go on showing the old text, so it is given the new one.
    // Editors of other classes are left alone.
    if (auto* line = qobject_cast<QLineEdit*>(m_lookupEditor.data())) line->setText(f.asString());
}

// ---------------------------------------------------------------- ellipsis button

int TrDBGrid::EllipsisButtonWidth(int width, const QImage& glyph, int baseWidth, bool& face) {
    // A width of 1 or more is taken as set by the caller, and face reports that. Otherwise the
    // button fits its glyph, 16 becoming 20, or takes baseWidth when there is none.
    face = width >= 1;
    if (face) return width;
    return glyph.isNull() ? baseWidth : glyph.width() + 4;
}

QPixmap TrDBGrid::EllipsisButtonPixmap(int width, int height, const QImage& glyph) {
    // A zero-sized QImage is null and cannot be painted on, hence at least one pixel each way.
    QImage pm(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted; an image must not be
        // still under painting then.
        QPainter p(&pm);
        if (!glyph.isNull()) {
            p.drawImage((pm.width() - glyph.width()) / 2, (pm.height() - glyph.height()) / 2, glyph);
        } else {
            // Three square dots with gaps of the same size span five squares. For a width of 24
            // the side is 3, the span 15, and the dots start at 4, 10 and 16.
            const int sq = std::max(1, width / 8);
            const int left = (pm.width() - 5 * sq) / 2, top = (pm.height() - sq) / 2;
            for (int i = 0; i < 3; ++i)
                p.fillRect(left + i * 2 * sq, top, sq, sq, Qt::black);
        }
    }
    return QPixmap::fromImage(pm);
}

// ---------------------------------------------------------------- colours

bool TrDBGrid::EditColorValue(const db::Field& f, const QString& oldText) {
    // Called once the field holds the name picked from the list; for entries other than the custom
    // one it returns false and leaves the field unchanged.
    if (!f.isValid() || rlib::FindColorDefName(f.asString().trimmed()) != kCustomColorEntry) return false;
    // The field's own text is by now the custom entry's name, so the colour to start from comes
    // from the text it had before.
    const TColor start = rlib::DefNameToColor(oldText);
    const QColor chosen = ui::modal().color(start == clNone ? QColor() : toQColor(start));
    if (!chosen.isValid()) {
        // Cancelling puts the former text back; otherwise the entry's name would remain as the
        // value.
        f.setAsString(oldText);
        return false;
    }
    // The top byte is masked off and the rest padded to eight digits: 0x80FF is stored as
    // "$000080FF". The leading "$" is also what paintColor looks for.
    f.setAsString(
        QStringLiteral("$%1").arg(quint32(fromQColor(chosen)) & 0xFFFFFF, 8, 16, QLatin1Char('0')).toUpper());
    return true;
}

// ---------------------------------------------------------------- memo dialog

void TrDBGrid::ShowMemo(const db::Field& f) {
    if (!f.isValid()) return;
    QDialog dialog(this);
    prepareFieldDialog(*this, dialog, f, QStringLiteral("MemoForm"), QSize(395, 228));
    auto* layout = new QVBoxLayout(&dialog);
    auto* memo = new TrMemoEx(&dialog);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setPlainText(f.asString());
    layout->addWidget(memo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Comes after prepareFieldDialog has moved to f's cell. When the edit is refused the dialog
    // still opens, but for reading: memo read-only, OK disabled.
    const bool isEdit = BeginCellEdit();
    memo->setReadOnly(!isEdit);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(isEdit);
    // "Tulajdonságok": Enter and Tab kept by the memo, line wrapping; "Ablak": the font.
    auto* menu = new QMenuBar(&dialog);
    layout->setMenuBar(menu);
    QMenu* options = menu->addMenu(QStringLiteral("Tulajdonságok"));
    QAction* enter = options->addAction(QStringLiteral("Enter-t kér"));
    QAction* tab = options->addAction(QStringLiteral("Tab-ot kér"));
    QAction* wrap = options->addAction(QStringLiteral("Sortörés"));
    // The object names are what the saver's component list below refers to, so the two must be
    // changed together.
    enter->setObjectName(QStringLiteral("mnEnter"));
    tab->setObjectName(QStringLiteral("mnTab"));
    wrap->setObjectName(QStringLiteral("mnWrap"));
    for (QAction* a : {enter, tab, wrap})
        a->setCheckable(true);
    enter->setChecked(true);
    wrap->setChecked(true);
    const auto apply = [memo, tab, wrap] {
        // "Tab-ot kér" starts unchecked, so Tab moves to the next control until it is switched on.
        memo->setTabChangesFocus(!tab->isChecked());
        memo->setLineWrapMode(wrap->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(wrap->isChecked() ? Qt::ScrollBarAlwaysOff
                                                             : Qt::ScrollBarAsNeeded);
    };
    for (QAction* a : {tab, wrap})
        connect(a, &QAction::toggled, memo, apply);
    // The defaults were checked before the connections were made, so no signal has applied them
    // yet.
    apply();
    QMenu* window = menu->addMenu(QStringLiteral("Ablak"));
    connect(window->addAction(QStringLiteral("Betű...")), &QAction::triggered, memo, [memo] {
        QFont font = memo->font();
        if (rlib::SelectFontDlg(font)) memo->setFont(font);
    });
    // Without "Enter-t kér" the Enter key closes the dialog with OK.
    auto* enterFilter = new MemoEnterFilter(&dialog, enter, buttons->button(QDialogButtonBox::Ok));
    memo->installEventFilter(enterFilter);
    QTextCursor end = memo->textCursor();
    end.movePosition(QTextCursor::End);
    memo->setTextCursor(end);
    // Read when shown, saved when closed: place and size, the checks, the memo's font.
    auto* saver = new TPropSaveMain(&dialog);
    saver->setPropSaveFile(PropSaveFile);
    saver->PropSaveEvents = pseFormShowHide;
    saver->StdCtrl->Components = {QStringLiteral("mnEnter"), QStringLiteral("mnTab"),
                                  QStringLiteral("mnWrap")};
    auto* fonts = new TZelkCompsPropSave(&dialog);
    fonts->setPropSaveMain(saver);
    fonts->Components = {QStringLiteral("Memo")};
    // Comes last: the widgets have their names and defaults by now, and both savers know their
    // components.
    saver->loaded();
    // The field is written just on OK and with an edit open; closing in any other way leaves its
    // text as it was.
    if (ui::execModal(dialog) == QDialog::Accepted && isEdit) f.setAsString(memo->toPlainText());
}

// ---------------------------------------------------------------- picture dialog

void TrDBGrid::ShowGraphic(const db::Field& f) {
    // Shows the picture in a control bound to the data set and the field, so there is nothing to
    // copy back after the dialog and no OK or Cancel, just a button that closes it.
    if (!f.isValid()) return;
    try {
        QDialog dialog(this);
        prepareFieldDialog(*this, dialog, f, QStringLiteral("GraphicForm"), QSize(360, 275));
        auto* layout = new QVBoxLayout(&dialog);
        auto* tools = new QToolBar(&dialog);
        layout->addWidget(tools);
        auto* image = new TrDBImage(&dialog);
        image->setObjectName(QStringLiteral("DBImg"));
        image->setDataSource(f.dataSet());
        image->setDataField(f.name());
        layout->addWidget(image, 1);
        const bool isEdit = BeginCellEdit();
        image->ReadOnly = !isEdit;
        QAction* load = tools->addAction(QStringLiteral("Betöltés fájlból"));
        QAction* save = tools->addAction(QStringLiteral("Mentés fájlba"));
        tools->addSeparator();
        QAction* copy = tools->addAction(QStringLiteral("Másolás"));
        QAction* paste = tools->addAction(QStringLiteral("Beilleszt"));
        tools->addSeparator();
        QAction* clear = tools->addAction(QStringLiteral("Kivág"));
        // Loading, pasting and cutting change the picture and need an open edit; saving to a file
        // and copying stay available for a read-only cell.
        for (QAction* a : {load, paste, clear})
            a->setEnabled(isEdit);
        connect(load, &QAction::triggered, image, [image] {
            const QString file = rlib::OpenDialogExecute(QString(), QString(), QString());
            // An empty name means that the file dialog was cancelled.
            if (!file.isEmpty()) image->LoadFromFile(file);
        });
        connect(save, &QAction::triggered, image, [image] {
            const QString file = rlib::SaveDialogExecute(QString(), QString(), QString());
            if (!file.isEmpty()) image->SaveAsFile(file);
        });
        connect(copy, &QAction::triggered, image, [image] { image->CopyImageToClipboard(); });
        connect(paste, &QAction::triggered, image, [image] { image->PasteImageFromClipboard(); });
        connect(clear, &QAction::triggered, image, [image] { image->CutImageToClipboard(); });
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Bezár"));
        layout->addWidget(buttons);
        // The Close button has the reject role, so rejected is the signal it sends.
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // Read when shown, saved when closed: place and size, the picture's zoom.
        auto* saver = new TPropSaveMain(&dialog);
        saver->setPropSaveFile(PropSaveFile);
        saver->PropSaveEvents = pseFormShowHide;
        auto* zelk = new TZelkCompsPropSave(&dialog);
        zelk->setObjectName(QStringLiteral("ZelkCompsPropSave1"));
        zelk->setPropSaveMain(saver);
        zelk->Components = {QStringLiteral("DBImg")};
        saver->loaded();
        ui::execModal(dialog);
    } catch (const std::exception& e) {
        rlib::MsgError(QString::fromUtf8(e.what()));
    }
}
