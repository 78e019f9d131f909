/*
 * Shows one record of a data set as a two-column table, a caption and a value per field, and lets
 * the values be edited in place. SetRows chooses the fields from the linked grid or the data set,
 * the model serves their texts, and the delegate hands painting to DrawCell and builds the
 * editors. Typed text is not written at once: SetEditText keeps a single pending edit, which
 * WritePendingEdit stores on Enter, on a change of row, when the focus leaves the view or just
 * before the record is posted. RefreshData drops that pending edit, so code that must keep it has
 * to write it first. Changes pass through CanEditField, which can also put the data set into edit
 * mode.
 */
#include "components/controls/rdbrecview.h"

#include "components/glyphs.h"
#include "components/pictures/rpictool.h"
#include "components/rcustomglyphs.h"
#include "components/rtools.h"
#include "components/shellopen.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/guarded.h"
#include "platform/ui/pasteguard.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTimer>
#include <QToolTip>

namespace rlib {

// These types get a one-line editor and count as "simple" for the view's field filter; memo and
// blob fields are left out because they are drawn and measured differently.
bool IsSimpleFieldType(db::FieldType t) {
    using F = db::FieldType;
    return t == F::String || t == F::Float || t == F::Integer || t == F::SmallInt || t == F::LongWord ||
           t == F::Boolean || t == F::Date || t == F::DateTime;
}

bool IsMemoFieldType(db::FieldType t) {
    return t == db::FieldType::Memo;
}

bool IsGraphicFieldType(db::FieldType t) {
    return t == db::FieldType::Blob;
}

// Lists the view's rows in their shown order and returns the count; a null view gives an empty
// list and 0. All overrides Simple, Memo and Graphic, but DataOnly is tested before it, so All
// together with DataOnly still leaves out fields of other kinds. Titles puts captions in the list
// instead of field names.
int GetFieldList(const TrDBRecView* view, QStringList& list, unsigned options) {
    using namespace fieldlist;
    list.clear();
    if (!view) return 0;
    for (int row = 0; row < view->GetFieldCount(); ++row) {
        const db::Field f = view->GetField(row);
        if (!f.isValid()) continue;
        if ((options & DataOnly) && f.def().kind != db::FieldKind::Data) continue;
        const db::FieldType t = f.type();
        const bool take = (options & All) || ((options & Simple) && IsSimpleFieldType(t)) ||
                          ((options & Memo) && IsMemoFieldType(t)) ||
                          ((options & Graphic) && IsGraphicFieldType(t));
        if (!take) continue;
        list << ((options & Titles) ? view->GetCaption(row) : f.name());
    }
    return int(list.size());
}

} // namespace rlib

namespace {

// Rich text shown as plain text: control words and groups dropped, paragraph marks kept.
QString rtfToPlainText(const QString& rtf) {
    // Text that does not begin as RTF comes back untouched, with its outer blanks kept.
    if (!rtf.trimmed().startsWith(QStringLiteral("{\\rtf"))) return rtf;
    QString s = rtf;
    // Paragraph marks must become line breaks before the general removal of control words below,
    // which would swallow them. The word boundary keeps longer control words that merely begin
    // with "par" from matching. For example "{\rtf1 a\par b}" becomes "{\rtf1 a", a line break and
    // "b}", and ends as "a" and "b" on two lines.
    s.replace(QRegularExpression(QStringLiteral("\\\\par[d]?\\b ?")), QStringLiteral("\n"));
    s.remove(QRegularExpression(QStringLiteral("\\{\\\\\\*[^{}]*\\}")));
    s.remove(QRegularExpression(QStringLiteral("\\{\\\\(fonttbl|colortbl|stylesheet)[^}]*(\\}[^}]*)*\\}")));
    s.remove(QRegularExpression(QStringLiteral("\\\\[a-zA-Z]+-?\\d* ?")));
    s.remove(u'{');
    s.remove(u'}');
    return s.trimmed();
}

// The settings lists hold lines of the form "Name=value"; this gives the trimmed part before the
// first "=", or the whole line when there is none, so "City = Town" and "City" both name City.
QString nameOf(const QString& line) {
    const int eq = int(line.indexOf(u'='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

} // namespace

// --- model and delegate

class TrDBRecView::Model : public QAbstractTableModel {
  public:
    explicit Model(TrDBRecView* view) : QAbstractTableModel(view), m_view(view) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // One row remains even when no field is shown, so that changed() has a valid last index to
        // report. GetField answers an invalid field for that row, and it is drawn empty.
        return parent.isValid() ? 0 : std::max(1, m_view->GetFieldCount());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
        if (index.column() == 0) return m_view->GetCaption(index.row());
        // Captions are given even while the data set is closed; values are then empty.
        return m_view->IsActive() ? m_view->GetValue(index.row()) : QString();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled;
        // Only the value column can be selected or edited; the caption column is merely enabled.
        if (index.column() == 1) f |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
        return f;
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void changed() { emit dataChanged(index(0, 0), index(rowCount() - 1, 1)); }

  private:
    TrDBRecView* m_view;
};

// Joins the table to the view: cells are painted by the view's DrawCell, and the editors report
// typed text to SetEditText directly, bypassing the model. Its event filter handles Enter, Esc and
// the incremental search before Qt's own editor handling sees the key.
class RecViewDelegate : public QStyledItemDelegate {
  public:
    explicit RecViewDelegate(TrDBRecView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool focused = index == m_view->currentIndex() && m_view->hasFocus();
        m_view->DrawCell(*p, option.rect, index.column(), index.row(), option.state & QStyle::State_Selected,
                         focused);
    }

    // Chooses among three editors: a combo box when EditStyle finds a pick list, a multi-line
    // editor for memo fields, and otherwise a line edit inside a box that has room for the date
    // button. The pick list is tested first, so a memo field with a list gets the combo box.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const int row = index.row();
        const db::Field f = m_view->GetField(row);
        QFont font;
        TColor color = clNone;
        m_view->GetFontStyle(row, font, color, false);
        // EditStyle also refills GridPickList for this row, so it has to run before the combo box
        // takes its items from there.
        const TRecViewEditStyle style = m_view->EditStyle(row);
        QWidget* editor = nullptr;
        if (style == esPickList) {
            auto* combo = new QComboBox(parent);
            combo->setMaxVisibleItems(12);
            const bool onlyList = m_view->OptionsEx() & goOnlyPickListValues;
            combo->setEditable(!onlyList);
            combo->addItems(m_view->GridPickList);
            if (combo->lineEdit()) {
                // In an editable combo box the keys arrive at its inner line edit, so the filter
                // has to sit there; without a line edit the combo box itself is watched.
                combo->lineEdit()->installEventFilter(const_cast<RecViewDelegate*>(this));
                connect(combo->lineEdit(), &QLineEdit::textEdited, m_view,
                        [v = m_view, row](const QString& t) { v->SetEditText(row, t); });
            } else {
                combo->installEventFilter(const_cast<RecViewDelegate*>(this));
            }
            connect(combo, &QComboBox::textActivated, m_view,
                    [v = m_view, row](const QString& t) { v->SetEditText(row, t); });
            editor = combo;
        } else if (f.isValid() && rlib::IsMemoFieldType(f.type())) {
            auto* memo = new QPlainTextEdit(parent);
            memo->installEventFilter(const_cast<RecViewDelegate*>(this));
            connect(memo, &QPlainTextEdit::textChanged, m_view,
                    [v = m_view, memo, row] { v->SetEditText(row, memo->toPlainText()); });
            editor = memo;
        } else {
            auto* box = new QWidget(parent);
            auto* layout = new QHBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto* line = new QLineEdit(box);
            line->setFrame(false);
            // The display width limits the length when it is set, otherwise the field's size does:
            // width 0 and size 30 allow 30 characters. A result of 0 sets no limit.
            const int limit = f.isValid() ? (f.def().displayWidth > 0 ? f.def().displayWidth : f.size()) : 0;
            if (limit > 0) line->setMaxLength(limit);
            line->installEventFilter(const_cast<RecViewDelegate*>(this));
            // textEdited reports only the user's typing, so the text loaded by setEditorData does
            // not become a pending edit.
            connect(line, &QLineEdit::textEdited, m_view,
                    [v = m_view, row](const QString& t) { v->SetEditText(row, t); });
            layout->addWidget(line);
            if (style == esEllipsis) {
                auto* dots = new QToolButton(box);
                dots->setText(QStringLiteral("…"));
                // The button must not take the focus: the line edit would lose it, and the base
                // event filter closes an editor on focus loss.
                dots->setFocusPolicy(Qt::NoFocus);
                connect(dots, &QToolButton::clicked, m_view, [v = m_view] { v->OpenDatePicker(); });
                layout->addWidget(dots);
            }
            // Qt gives the focus to the editor widget, which here is the box; the proxy passes it
            // on to the line edit.
            box->setFocusProxy(line);
            editor = box;
        }
        editor->setFont(font);
        // eventFilter and editorOf recognise the outer editor widget by this name, so it must be
        // set on whichever of the three was built and must match the text used there.
        editor->setObjectName(QStringLiteral("InplaceEdit"));
        return editor;
    }

    // Loads the field's own string, not the display text that the cell shows, so that editing
    // begins from the stored value. A field that is neither simple nor memo starts empty.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const db::Field f = m_view->GetField(index.row());
        const QString text =
            f.isValid() && (rlib::IsSimpleFieldType(f.type()) || rlib::IsMemoFieldType(f.type()))
                ? f.asString()
                : QString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(combo->findText(text));
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            // The memo editor reports through textChanged, which also fires for text set by code;
            // unblocked, merely opening the editor would create a pending edit.
            const QSignalBlocker block(memo);
            memo->setPlainText(text);
        } else if (auto* line = editor->findChild<QLineEdit*>()) {
            line->setText(text);
            // With everything selected the first typed character replaces the old value.
            line->selectAll();
        }
    }

    // Typed text stays a pending edit; nothing is written here.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

  protected:
    // Returning true swallows the key. The order matters: the pick list's search sees a key first,
    // then Esc and Enter are handled, and what remains goes to the base class only for the outer
    // editor.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (auto* line = qobject_cast<QLineEdit*>(object);
                line && qobject_cast<QComboBox*>(line->parentWidget())) {
                if (m_view->IncrementalKey(line, key)) return true;
            } else if (auto* combo = qobject_cast<QComboBox*>(object); combo && !combo->isEditable()) {
                // Only the list's values: typing changes nothing.
                if (!key->text().isEmpty() && key->text().at(0).isPrint()) return true;
            }
            // The pending edit is dropped before the editor closes, so that no later change of row
            // or focus can still write it.
            if (key->key() == Qt::Key_Escape) {
                m_view->m_lastEditedField = db::Field();
                m_view->m_lastEditedValue.clear();
                emit const_cast<RecViewDelegate*>(this)->closeEditor(editorOf(object), NoHint);
                m_view->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                auto* memo = qobject_cast<QPlainTextEdit*>(object);
                // With this option Enter puts a line break into a memo and the editor stays open;
                // otherwise Enter writes and closes in a memo as in the other editors.
                if (memo && (m_view->OptionsEx() & goEnterNewLineMemo)) {
                    memo->textCursor().insertText(QStringLiteral("\n"));
                    return true;
                }
                ui::guarded([this] { m_view->WritePendingEdit(); });
                emit const_cast<RecViewDelegate*>(this)->closeEditor(editorOf(object), NoHint);
                m_view->setFocus();
                return true;
            }
        }
        // Only the editor itself goes to the base handling (focus loss, Tab):
        // its inner edits would be taken for editors of their own.
        if (object->objectName() != QLatin1String("InplaceEdit")) return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    // Climbs from an inner widget to the outer editor, for instance from the line edit to its box,
    // because closeEditor needs the widget that createEditor returned. If no parent bears the
    // name, the object itself is used.
    QWidget* editorOf(QObject* o) const {
        QWidget* w = qobject_cast<QWidget*>(o);
        while (w && w->objectName() != QLatin1String("InplaceEdit"))
            w = w->parentWidget();
        return w ? w : qobject_cast<QWidget*>(o);
    }
    TrDBRecView* m_view;
};

// --- the view

TrDBRecView::TrDBRecView(QWidget* parent) : QTableView(parent) {
    m_model = new Model(this);
    // The model has to be set before the column width below: the header ignores a width for a
    // column it does not have yet.
    setModel(m_model);
    setItemDelegate(new RecViewDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar is kept permanently, which lets SetCols subtract its width without asking
    // whether it is shown.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Without tracking, mouse moves arrive only while a button is held, and the hand cursor over
    // links would not follow the mouse.
    setMouseTracking(true);
    setWordWrap(true);
    setColumnWidth(0, 90);
    m_specFont = font();
    // The first callback rebuilds the rows because the set of fields may differ; the other two
    // only refresh the values.
    m_link = new TrDataLink(
        [this](QObject*) {
            SetRows();
            RefreshData();
        },
        [this](QObject*) { RefreshData(); }, [this](QObject*) { dataSetChanged(); }, this);
    // The pending edit is written just before the record is posted.
    m_link->setPostCheck([this] { WritePendingEdit(); });
    // One picker serves all date fields: it stays hidden until OpenDatePicker lays it over the
    // current value cell. As a child of the viewport it shares the coordinates of visualRect.
    m_datePicker = new QDateEdit(viewport());
    m_datePicker->setObjectName(QStringLiteral("DateTimePicker"));
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    m_datePicker->setGeometry(0, 0, 0, 0);
    m_datePicker->hide();
    connect(m_datePicker, &QDateEdit::dateChanged, this, [this] {
        // Only changes made while the picker is shown are taken as the user's choice.
        if (m_datePicker->isVisible()) datePicked();
    });
    // Gives the focus back to the view and then, if a cell editor is still open, to that editor
    // with its text selected, so that typing can go on there.
    auto closePicker = [this] {
        m_datePicker->hide();
        setFocus();
        if (QWidget* e = currentEditor()) {
            e->setFocus();
            if (auto* line = e->findChild<QLineEdit*>()) line->selectAll();
        }
    };
    connect(m_datePicker, &QDateEdit::editingFinished, this, closePicker);
    // A day chosen in the calendar closes the picker.
    if (QCalendarWidget* calendar = m_datePicker->calendarWidget())
        connect(calendar, &QCalendarWidget::clicked, this,
                [closePicker, this] { QTimer::singleShot(0, this, closePicker); });
    // Leaving the view writes the pending edit; a refused value takes the focus back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The editors and the date picker are descendants of the view, so moving the focus among
        // them does not count as leaving.
        auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (inside(old) && !inside(now) && HasPendingEdit()) {
            if (!ui::guarded([this] { WritePendingEdit(); })) setFocus();
        }
    });
}

TrDBRecView::~TrDBRecView() = default;

// Qt's indexWidget also answers for an open editor, so this is null when the current cell is not
// being edited.
QWidget* TrDBRecView::currentEditor() const {
    return indexWidget(currentIndex());
}

// The old data set's signals are cut first, or it would go on repainting this view after the
// change. A null data set is allowed and leaves the view without fields.
void TrDBRecView::setDataSource(db::DataSet* dataSet) {
    if (m_link->dataSet()) disconnect(m_link->dataSet(), nullptr, this, nullptr);
    m_link->setDataSet(dataSet);
    if (dataSet) connect(dataSet, &db::DataSet::fieldChanged, this, [this] { viewport()->update(); });
    SetCols();
    SetRows();
    RefreshData();
}

void TrDBRecView::setDBGrid(ui::DBGrid* grid) {
    // The grid is stored before setDataSource runs, because SetRows, called from there, takes its
    // columns from the grid. A null grid makes the rows follow the data set's own field list
    // again.
    m_grid = grid;
    if (grid && grid->dataSet()) setDataSource(grid->dataSet());
    SetRows();
}

void TrDBRecView::setCustomGlyphs(TrCustomGlyphs* glyphs) {
    m_customGlyphs = glyphs;
    viewport()->update();
}

void TrDBRecView::setOnlyVisibleField(bool on) {
    m_onlyVisible = on;
    SetRows();
    RefreshData();
}

void TrDBRecView::setOnlySimpleField(bool on) {
    m_onlySimple = on;
    SetRows();
    RefreshData();
}

void TrDBRecView::setFields(const QStringList& fields) {
    m_fields = fields;
    SetRows();
    RefreshData();
}

void TrDBRecView::setTitleAlignment(TAlignment a) {
    m_titleAlignment = a;
    RefreshData();
}

void TrDBRecView::setBooleanFields(const QStringList& lines) {
    m_booleanFields = lines;
    RefreshData();
}

void TrDBRecView::setSpecFields(const QStringList& lines) {
    m_specFields = lines;
    RefreshData();
}

void TrDBRecView::setSpecFont(const QFont& font) {
    m_specFont = font;
    RefreshData();
}

void TrDBRecView::setOptionsEx(TGridOptionsEx options) {
    m_optionsEx = options;
    RefreshData();
}

void TrDBRecView::Loaded() {
    SetCols();
    SetRows();
    RefreshData();
}

// The ratio accumulates over calls: 3/2 after 1.0 gives 1.5, and a later 2/3 brings it back to
// 1.0. DrawCell uses it to choose the glyph size. A font sized in pixels reports no point size and
// is left as it is; a zero divisor changes nothing.
void TrDBRecView::ChangeScale(int m, int d) {
    if (d == 0) return;
    m_scaleRatio = m_scaleRatio * m / d;
    if (m_specFont.pointSizeF() > 0) m_specFont.setPointSizeF(m_specFont.pointSizeF() * m / d);
    RefreshData();
}

// The value column takes what the caption column, the lines and the scroll bar leave: a view 400
// wide with a caption of 90 and a bar of 17 gives 400 - 90 - 3 - 17 - 3 = 287. It does not go
// below 20.
void TrDBRecView::SetCols() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setColumnWidth(1, std::max(20, width() - columnWidth(0) - 3 * 1 - bar - 3));
}

void TrDBRecView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    SetCols();
    // Wrapped text needs another height when the value column's width changes, so this must follow
    // SetCols.
    updateAutoHeights();
}

// Builds the row list in three steps: candidate names from the grid's columns or else the data
// set's fields, then a filter by existence and type, then the choice and order given by m_fields.
// It must run again whenever one of these sources changes.
void TrDBRecView::SetRows() {
    m_fldList.clear();
    db::DataSet* ds = DataSource();
    QStringList names;
    if (m_grid && m_grid->dataModel()) {
        const auto& cols = m_grid->dataModel()->columns();
        for (int c = 0; c < int(cols.size()); ++c) {
            // With a grid, "visible" means what the grid shows: a column of width 0 or a hidden
            // one is left out, whatever the field's own flag says.
            if (m_onlyVisible && (cols[size_t(c)].width == 0 || m_grid->isColumnHidden(c))) continue;
            names << cols[size_t(c)].field;
        }
    } else if (ds) {
        for (const db::FieldDef& f : ds->fieldDefs())
            if (!m_onlyVisible || f.visible) names << f.name;
    }
    QStringList typed;
    for (const QString& n : names) {
        const db::Field f = ds ? ds->findField(n) : db::Field();
        // Names without a field in the data set are dropped; without a data set that is all of
        // them, and the list stays empty.
        if (!f.isValid()) continue;
        if (m_onlySimple && !rlib::IsSimpleFieldType(f.type())) continue;
        typed << f.name();
    }
    if (!m_fields.isEmpty()) {
        // The lines of m_fields decide both choice and order: with fields A, B and C, the lines
        // "c=Title" and "a" give the rows C, A. A name already filtered out gives no row, and a
        // name written twice gives two.
        for (const QString& line : m_fields) {
            const QString n = nameOf(line);
            for (const QString& t : typed)
                if (t.compare(n, Qt::CaseInsensitive) == 0) {
                    m_fldList << t;
                    break;
                }
        }
    } else {
        m_fldList = typed;
    }
    // Heights can be set only after the reset, when the header has a section for each new row.
    m_model->reset();
    for (int row = 0; row < GetRowCount(); ++row) {
        QFont font;
        TColor color;
        GetFontStyle(row, font, color, false);
        const int th = QFontMetrics(font).height();
        // Memos get four text lines and pictures six: with a font height of 15 that is 64 and 94
        // pixels, while other fields get at least 19 or the default height, whichever is larger.
        int h = std::max(th + 4, DefaultRowHeight);
        const db::Field f = GetField(row);
        if (f.isValid() && rlib::IsMemoFieldType(f.type())) h = 4 * th + 4;
        if (f.isValid() && rlib::IsGraphicFieldType(f.type())) h = 6 * th + 4;
        setRowHeight(row, h);
    }
    updateAutoHeights();
    viewport()->update();
}

// Brings the shown values up to date without rebuilding the rows. An open editor is closed unless
// the data set is being edited, but the pending edit is dropped in both cases; clearField and
// pasteField write it beforehand for this reason.
void TrDBRecView::RefreshData() {
    // Closing an editor can set off events that lead back here; the flag turns such a nested call
    // into nothing.
    if (m_refreshing) return;
    m_refreshing = true;
    if (!(DataSource() && DataSource()->isEditing()))
        if (QWidget* e = currentEditor()) closeEditor(e, QAbstractItemDelegate::NoHint);
    m_lastEditedField = db::Field();
    m_lastEditedValue.clear();
    // Reporting changed data instead of a reset keeps the current cell and an editor that is still
    // open.
    m_model->changed();
    updateAutoHeights();
    viewport()->update();
    m_refreshing = false;
}

void TrDBRecView::dataSetChanged() {
    // A row moved or re-read: the shown values follow, a pending edit is dropped.
    RefreshData();
}

// With goAutoHeight each row is made as tall as its content, replacing the fixed heights of
// SetRows. It needs an active data set because it measures the values of the record shown.
void TrDBRecView::updateAutoHeights() {
    if (!(m_optionsEx & goAutoHeight) || !IsActive()) return;
    for (int row = 0; row < GetFieldCount(); ++row) {
        const db::Field f = GetField(row);
        if (!f.isValid()) continue;
        int h = DefaultRowHeight;
        if (rlib::IsGraphicFieldType(f.type())) {
            QImage bmp;
            // A picture that cannot be loaded leaves the row at its default height.
            if (rlib::GraphicTypeValid(rlib::LoadBitmapFromField(f, bmp))) h = std::max(h, bmp.height());
        } else {
            QFont font;
            TColor color;
            GetFontStyle(row, font, color, false);
            // Measures the text wrapped to the column less 4 pixels, the margins of 2 on either
            // side that DrawCell leaves. The huge height only keeps the measurement unlimited:
            // three lines of 15 give 45, and 49 with the margins.
            const QRect r = QFontMetrics(font).boundingRect(
                QRect(0, 0, std::max(1, columnWidth(1) - 4), 100000), Qt::TextWordWrap, GetValue(row));
            h = std::max(h, r.height() + 4);
        }
        setRowHeight(row, h);
    }
}

// A row outside the list, such as the -1 used when there is no current cell, or a missing data set
// gives an invalid field; the other methods rely on this and test isValid() instead of the row.
// The field is looked up by name at each call, so none is kept from an earlier state of the data
// set.
db::Field TrDBRecView::GetField(int row) const {
    if (row < 0 || row >= m_fldList.size() || !DataSource()) return db::Field();
    return DataSource()->findField(m_fldList[row]);
}

// Finds the first line for the name, ignoring case, and returns what follows its first "=".
// "listed" tells a line without a value from no line at all: for "Active" the result is empty with
// listed true, for a missing name it is empty with listed false.
QString TrDBRecView::valueOf(const QStringList& lines, const QString& name, bool* listed) const {
    if (listed) *listed = false;
    for (const QString& line : lines)
        if (nameOf(line).compare(name, Qt::CaseInsensitive) == 0) {
            if (listed) *listed = true;
            const int eq = int(line.indexOf(u'='));
            return eq < 0 ? QString() : line.mid(eq + 1);
        }
    return QString();
}

QString TrDBRecView::GetCaption(int row) const {
    const db::Field f = GetField(row);
    if (!f.isValid()) return QString();
    // A title from m_fields goes first, then the field's display label, then its name.
    const QString own = valueOf(m_fields, f.name()).trimmed();
    if (!own.isEmpty()) return own;
    return f.def().displayLabel.isEmpty() ? f.name() : f.def().displayLabel;
}

QString TrDBRecView::GetValue(int row) const {
    const db::Field f = GetField(row);
    if (!f.isValid()) return QString();
    // Memos show their stored text, as plain text when the option asks for it; other fields show
    // their formatted display text.
    if (rlib::IsMemoFieldType(f.type())) {
        const QString text = f.asString();
        return (m_optionsEx & goRTFToPlainText) ? rtfToPlainText(text) : text;
    }
    return f.displayText();
}

// The font is both input and output: its old family and size count only with keepFontNameSize,
// otherwise it is replaced by the view's font. A field listed in m_specFields starts from
// m_specFont, even when no code follows its name, and the codes then apply from left to right.
void TrDBRecView::GetFontStyle(int row, QFont& font, TColor& color, bool keepFontNameSize) const {
    const QFont base = font;
    font = this->font();
    color = clNone;
    const db::Field f = GetField(row);
    bool listed = false;
    const QString codes = f.isValid() ? valueOf(m_specFields, f.name(), &listed) : QString();
    if (listed) {
        font = m_specFont;
        for (const QString& raw : codes.split(u';', Qt::SkipEmptyParts)) {
            const QString code = raw.trimmed().toUpper();
            // SF goes back to the view's own font and drops the colour collected so far, so codes
            // written after it build on the normal font.
            if (code == u"SF") {
                font = this->font();
                color = clNone;
            } else {
                rlib::SetFontFromCode(font, color, code);
            }
        }
    }
    if (keepFontNameSize) {
        font.setFamily(base.family());
        if (base.pointSizeF() > 0) font.setPointSizeF(base.pointSizeF());
    }
}

// The result is the number DrawCell's text drawing takes: 2 for right, 0 for left. goDataRight
// applies to any field, goNumberRight to the numeric types only.
int TrDBRecView::GetDataAlignment(int row) const {
    if (m_optionsEx & goDataRight) return 2;
    const db::Field f = GetField(row);
    if ((m_optionsEx & goNumberRight) && f.isValid()) {
        using F = db::FieldType;
        const F t = f.type();
        if (t == F::Float || t == F::Integer || t == F::SmallInt || t == F::LongWord) return 2;
    }
    return 0;
}

// --- editing

bool TrDBRecView::CanEditField(int row, bool start) {
    const db::Field f = GetField(row);
    // An invalid field also covers a missing data set, so the pointer fetched next can be used
    // without a test.
    if (!f.isValid() || f.def().readOnly || f.def().kind == db::FieldKind::Calculated) return false;
    db::DataSet* ds = DataSource();
    if (ds->isEditing()) return true;
    if (!AutoEdit) return false;
    // With start false this only asks whether editing would be possible. With start true it puts
    // the data set into edit mode and checks the state again, since edit() can be refused.
    if (!start) return true;
    return ui::guarded([ds] { ds->edit(); }) && ds->isEditing();
}

// Returns the kind of editor and, as a side effect, refills GridPickList, which createEditor and
// IncrementalKey read afterwards. The order is the precedence: a lookup field is settled at once,
// the grid's list serves fields that are not dates, and a list in PickLists overrides both the
// grid's list and the date button.
TRecViewEditStyle TrDBRecView::EditStyle(int row) {
    GridPickList.clear();
    const db::Field f = GetField(row);
    if (!f.isValid()) return esSimple;
    TRecViewEditStyle style = esSimple;
    const db::FieldDef& d = f.def();
    if (d.kind == db::FieldKind::Lookup) {
        // If the lookup data set is closed, the field still gets a combo box, but an empty one.
        if (d.lookupDataSet && d.lookupDataSet->isActive()) {
            const int idx = d.lookupDataSet->fieldIndex(d.lookupResultField);
            if (idx >= 0)
                for (int r = 0; r < d.lookupDataSet->recordCount(); ++r)
                    GridPickList << d.lookupDataSet->rowText(r, idx);
        }
        return esPickList;
    }
    if (f.type() == db::FieldType::Date || f.type() == db::FieldType::DateTime) style = esEllipsis;
    if (style == esSimple && (m_optionsEx & goUseGridPickList) && m_grid && m_grid->dataModel())
        for (const ui::GridColumn& c : m_grid->dataModel()->columns())
            if (c.field.compare(f.name(), Qt::CaseInsensitive) == 0 && !c.pickList.isEmpty()) {
                GridPickList = c.pickList;
                style = esPickList;
                break;
            }
    const QMap<QString, QStringList> lists = parsedPickLists();
    if (lists.contains(f.name().toUpper())) {
        GridPickList = lists.value(f.name().toUpper());
        style = esPickList;
    }
    return style;
}

// Reads sections in the manner of an ini file: "[Colour]", "red", "blue" gives COLOUR with two
// items. Names are kept in upper case to match the search in EditStyle. Lines before the first
// section are ignored, and a section that occurs again replaces the earlier one.
QMap<QString, QStringList> TrDBRecView::parsedPickLists() const {
    QMap<QString, QStringList> out;
    QString section;
    for (const QString& raw : PickLists) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            out.insert(section, {});
        } else if (!section.isEmpty() && !line.isEmpty()) {
            out[section] << raw;
        }
    }
    return out;
}

void TrDBRecView::SetEditText(int row, const QString& text) {
    db::DataSet* ds = DataSource();
    // Text is accepted only in edit mode, which edit() has brought about through CanEditField
    // before an editor opens.
    if (!ds || !ds->isEditing()) return;
    const db::Field f = GetField(row);
    if (!f.isValid()) return;
    const db::FieldDef& d = f.def();
    if (d.kind == db::FieldKind::Lookup) {
        // The key of the lookup row whose result equals the text.
        if (d.lookupDataSet && d.lookupDataSet->isActive()) {
            const QVariant key = d.lookupDataSet->lookup(d.lookupResultField, {text}, d.lookupKeyFields);
            // The key is written at once and not kept pending. Text that matches no lookup row
            // leaves the old key in place.
            if (key.isValid() && !d.keyFields.isEmpty())
                ui::guarded([&] { ds->field(d.keyFields).setValue(key); });
        }
        return;
    }
    // There is room for one pending edit only, so text of another field would replace it;
    // currentChanged therefore writes it when the row changes.
    m_lastEditedField = f;
    m_lastEditedValue = text;
}

// Writes the pending edit, if there is one and the data set is in edit mode. An exception from the
// field reaches the caller, which is why the calls made from events here are wrapped in
// ui::guarded.
void TrDBRecView::WritePendingEdit() {
    if (!m_lastEditedField.isValid()) return;
    db::DataSet* ds = DataSource();
    if (!ds || !ds->isEditing()) return;
    const db::Field f = m_lastEditedField;
    const QString text = m_lastEditedValue;
    // Cleared before the write, so that anything the write sets off finds nothing pending and a
    // refused value is not tried a second time.
    m_lastEditedField = db::Field();
    m_lastEditedValue.clear();
    // Equal text is not written, so opening a cell and retyping the same value does not touch the
    // field.
    if (f.asString() != text) f.setAsString(text);
}

// A field counts as yes/no by its type or by being listed in m_booleanFields, which lets text or
// number fields be shown as check marks.
bool TrDBRecView::IsBooleanField(int row) const {
    const db::Field f = GetField(row);
    if (!f.isValid()) return false;
    bool listed = false;
    valueOf(m_booleanFields, f.name(), &listed);
    return f.type() == db::FieldType::Boolean || listed;
}

namespace {
// Splits "Y;N" into the texts for yes and no. An empty setting means "1" and "0"; "Y" alone gives
// an empty text for no.
std::pair<QString, QString> booleanTexts(const QString& value) {
    if (value.trimmed().isEmpty()) return {QStringLiteral("1"), QStringLiteral("0")};
    return {value.section(u';', 0, 0).trimmed(), value.section(u';', 1).trimmed()};
}
} // namespace

bool TrDBRecView::IsChecked(int row) const {
    const db::Field f = GetField(row);
    if (!f.isValid()) return false;
    if (f.type() == db::FieldType::Boolean) return f.asBoolean();
    const auto [yes, no] = booleanTexts(valueOf(m_booleanFields, f.name()));
    // Whatever differs from the yes text, an empty value included, counts as unchecked.
    return f.asString().compare(yes, Qt::CaseInsensitive) == 0;
}

void TrDBRecView::ToggleBoolean(int row) {
    // CanEditField stands last because it can start edit mode, which must not happen for a field
    // that will not be toggled.
    if (!GridEditing || RowSelect || !IsBooleanField(row) || !CanEditField(row, true)) return;
    const db::Field f = GetField(row);
    ui::guarded([&] {
        if (f.type() == db::FieldType::Boolean) {
            f.setAsBoolean(!f.asBoolean());
        } else {
            // Only the yes text turns into no; any other value becomes yes. With "Y;N", Y gives N,
            // while N and an empty value give Y.
            const auto [yes, no] = booleanTexts(valueOf(m_booleanFields, f.name()));
            f.setAsString(f.asString().compare(yes, Qt::CaseInsensitive) == 0 ? no : yes);
        }
    });
    if (QWidget* e = currentEditor()) closeEditor(e, QAbstractItemDelegate::NoHint);
    RefreshData();
}

// Lays the picker over the current value cell and opens its calendar straight away. The cell
// editor beneath stays open and gets the chosen date from datePicked.
void TrDBRecView::OpenDatePicker() {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    const db::Field f = GetField(row);
    if (!f.isValid()) return;
    const QRect cell = visualRect(model()->index(row, 1));
    QDate date = f.isNull() ? QDate() : f.asDate();
    // An empty field, or a date up to 30 December 1899, offers today instead.
    if (!date.isValid() || date <= QDate(1899, 12, 30)) date = QDate::currentDate();
    {
        // The picker may still be shown from an earlier cell, and then the visibility test in the
        // dateChanged handler would let this change through and write it to the field.
        const QSignalBlocker block(m_datePicker);
        m_datePicker->setDate(date);
    }
    m_datePicker->setGeometry(cell);
    m_datePicker->show();
    m_datePicker->raise();
    m_datePicker->setFocus();
    // F4 opens the calendar; where the style does not take it, a press on the drop-down arrow does.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(m_datePicker, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(m_datePicker, &release);
    // No popup means that the key did not open the calendar, so a press is sent to a point 6
    // pixels from the right edge, halfway down.
    if (!QApplication::activePopupWidget()) {
        const QPointF arrow(m_datePicker->width() - 6, m_datePicker->height() / 2.0);
        QMouseEvent down(QEvent::MouseButtonPress, arrow, m_datePicker->mapToGlobal(arrow), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_datePicker, &down);
    }
}

void TrDBRecView::datePicked() {
    const int row = currentIndex().row();
    const db::Field f = GetField(row);
    if (!f.isValid() || !CanEditField(row, true)) return;
    try {
        // The day only: midnight of the chosen date.
        const QDate d = m_datePicker->date();
        if (f.type() == db::FieldType::DateTime)
            f.setValue(QDateTime(d, QTime(0, 0)));
        else
            f.setAsDate(d);
        // Text set by code does not raise textEdited, so the open editor is updated here and the
        // pending edit just below.
        if (QWidget* e = currentEditor())
            if (auto* line = e->findChild<QLineEdit*>()) line->setText(f.asString());
        // This replaces anything typed earlier for the field with the picked date's text.
        // WritePendingEdit then finds it equal to the field and only clears it, so old typing
        // cannot overwrite the chosen day.
        SetEditText(row, f.asString());
        WritePendingEdit();
    } catch (const std::exception&) {
    }
    viewport()->update();
}

// Completes the typed text from the pick list and returns true if it has dealt with the key.
// m_lookupText holds what was really typed; the completed rest is selected, so the next key
// replaces it. With "Red" and "Green" in the list, "g" shows "Green" with "reen" selected, and a
// following "r" searches for "gr".
bool TrDBRecView::IncrementalKey(QLineEdit* editor, QKeyEvent* event) {
    const int row = currentIndex().row();
    const QString typed = event->text();
    const bool backspace = event->key() == Qt::Key_Backspace;
    if (m_optionsEx & goOnlyPickListValues) return !typed.isEmpty() || backspace;
    // Enter (13) and Esc (27) lie below 28 and so go back to the event filter, which handles them
    // itself. Characters above 255 are left to ordinary typing.
    if (!backspace && (typed.isEmpty() || typed.at(0).unicode() < 28 || typed.at(0).unicode() > 255))
        return false;
    if (!CanEditField(row, true)) return false;
    // As long as the user only types, the caret or the start of the selection stands right behind
    // the typed part. Any other place means that the text was edited by hand, so the search is
    // forgotten and the key works as usual.
    const int caret = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    if (caret != m_lookupText.size()) {
        m_lookupText.clear();
        return false;
    }
    const db::Field f = GetField(row);
    const bool lookup = f.isValid() && f.def().kind == db::FieldKind::Lookup;
    if (backspace) {
        // Backspace shortens the typed part. A plain list then shows just that part, while a
        // lookup field keeps its text and only the selection grows.
        m_lookupText.chop(1);
        if (!lookup) editor->setText(m_lookupText);
    } else {
        const QString candidate = m_lookupText + typed.at(0);
        if (lookup) {
            const db::FieldDef& d = f.def();
            db::DataSet* list = d.lookupDataSet;
            // locate moves the lookup data set to the row found, and the result and the key read
            // below come from that row.
            if (list && list->isActive() && list->locate(d.lookupResultField, candidate, db::kPrefixLookup)) {
                m_lookupText = candidate;
                editor->setText(list->field(d.lookupResultField).asString());
                ui::guarded([&] {
                    DataSource()->field(d.keyFields).setValue(list->field(d.lookupKeyFields).value());
                });
            } else {
                // A lookup field accepts only existing results: the character is refused and the
                // typed part stays as it was.
                QApplication::beep();
            }
        } else {
            // If no item begins with the typed text, that text itself is shown, so a plain list
            // also takes values it does not contain.
            QString shown = candidate;
            for (const QString& item : GridPickList)
                if (item.startsWith(candidate, Qt::CaseInsensitive)) {
                    shown = item;
                    break;
                }
            m_lookupText = candidate;
            editor->setText(shown);
        }
    }
    editor->setSelection(int(m_lookupText.size()), int(editor->text().size() - m_lookupText.size()));
    // setText does not raise textEdited, so the pending edit is set here; it holds the whole
    // completed text, not just the typed part. Lookup fields have already written their key.
    if (!lookup) SetEditText(row, editor->text());
    return true;
}

void TrDBRecView::copyField(int row) {
    const db::Field f = GetField(row);
    const bool text = f.isValid() && (rlib::IsSimpleFieldType(f.type()) || rlib::IsMemoFieldType(f.type()));
    // Copies the stored text and not the formatted one. For a picture or an invalid field it puts
    // empty text on the clipboard.
    if (QClipboard* c = QApplication::clipboard()) c->setText(text ? f.asString() : QString());
}

// Yes/no fields are not cleared, and so Ctrl+X on them only copies.
void TrDBRecView::clearField(int row) {
    if (IsBooleanField(row) || !CanEditField(row, true)) return;
    ui::guarded([&] {
        // RefreshData below would drop text still pending in another field, so it is stored first.
        // If that fails, the guarded block ends and the field is not cleared.
        WritePendingEdit();
        GetField(row).clear();
    });
    RefreshData();
}

void TrDBRecView::pasteField(int row) {
    if (!CanEditField(row, true)) return;
    // A clipboard without text (no owner, a picture) pastes nothing.
    const std::optional<QString> text = ui::clipboardText();
    if (!text) return;
    ui::guarded([&] {
        WritePendingEdit();
        GetField(row).setAsString(*text);
    });
    RefreshData();
}

// Handles keys while the view itself has the focus; keys typed in an editor go through the
// delegate's filter. Cases that return keep the key from the base class, where a printable key
// would open the editor.
void TrDBRecView::keyPressEvent(QKeyEvent* e) {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    const bool ctrl = e->modifiers() & Qt::ControlModifier, shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (QWidget* ed = currentEditor()) closeEditor(ed, QAbstractItemDelegate::NoHint);
        m_lastEditedField = db::Field();
        m_lastEditedValue.clear();
        return;
    // On a yes/no field Space toggles; elsewhere it goes on to the base class and can start
    // editing.
    case Qt::Key_Space:
        if (IsBooleanField(row)) {
            ToggleBoolean(row);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (!IsBooleanField(row)) {
            clearField(row);
            return;
        }
        break;
    case Qt::Key_C:
        if (ctrl) {
            copyField(row);
            return;
        }
        break;
    case Qt::Key_X:
        if (ctrl) {
            copyField(row);
            clearField(row);
            return;
        }
        break;
    case Qt::Key_V:
        if (ctrl) {
            pasteField(row);
            return;
        }
        break;
    case Qt::Key_Insert:
        if (ctrl) {
            copyField(row);
            return;
        }
        if (shift) {
            pasteField(row);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter stores the pending edit and stops here; it does not post the record.
        ui::guarded([this] { WritePendingEdit(); });
        return;
    default:
        break;
    }
    QTableView::keyPressEvent(e);
}

bool TrDBRecView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid() || index.column() != 1) return false;
    // These triggers come with plain clicks and moves and are not among the enabled ones, so the
    // base class opens no editor for them. They must pass before the test below, whose
    // CanEditField would put the data set into edit mode on a mere click.
    if (trigger == QAbstractItemView::NoEditTriggers || trigger == QAbstractItemView::CurrentChanged ||
        trigger == QAbstractItemView::SelectedClicked)
        return QTableView::edit(index, trigger, event);
    const int row = index.row();
    const db::Field f = GetField(row);
    // Shown only for simple and memo fields that may be edited, never for yes/no fields.
    if (!GridEditing || RowSelect || !f.isValid() || IsBooleanField(row) ||
        !(rlib::IsSimpleFieldType(f.type()) || rlib::IsMemoFieldType(f.type()) ||
          f.def().kind == db::FieldKind::Lookup) ||
        !CanEditField(row, true))
        return false;
    // The incremental search starts afresh with each editor; otherwise letters typed in the
    // previous cell would count as part of the new text.
    m_lookupText.clear();
    return QTableView::edit(index, trigger, event);
}

void TrDBRecView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Leaving a cell writes what was typed there.
    if (previous.isValid() && current.row() != previous.row()) ui::guarded([this] { WritePendingEdit(); });
    // The caption column cannot hold the current cell, so the value beside it is made current;
    // that call comes back here with column 1 and does the rest.
    if (current.isValid() && current.column() == 0) {
        setCurrentIndex(model()->index(current.row(), 1));
        return;
    }
    QTableView::currentChanged(current, previous);
}

void TrDBRecView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
}

void TrDBRecView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
}

// --- links and hints

bool TrDBRecView::IsLinkField(int row) const {
    const db::Field f = GetField(row);
    bool listed = false;
    // A field is a link if FieldsAsLink has a line for it, with or without a prefix after the "=".
    if (f.isValid()) valueOf(FieldsAsLink, f.name(), &listed);
    return listed;
}

QString TrDBRecView::LinkPrefix(int row) const {
    const db::Field f = GetField(row);
    return f.isValid() ? valueOf(FieldsAsLink, f.name()).trimmed() : QString();
}

// The clickable area is only as wide as the text, not the whole cell. With 200 pixels free and a
// text of 80, it is the first 80, or the last 80 when the value is right-aligned. For a field that
// is no link the rectangle is empty and contains no point.
QRect TrDBRecView::LinkRect(int row) const {
    if (!IsActive() || !IsLinkField(row)) return QRect();
    QRect r = visualRect(model()->index(row, 1)).adjusted(3, 3, -3, -3).translated(0, 2);
    QFont font;
    TColor color;
    GetFontStyle(row, font, color, false);
    const int w = std::min(r.width(), QFontMetrics(font).horizontalAdvance(GetValue(row)));
    if (GetDataAlignment(row) == 2)
        r.setLeft(r.right() - w + 1);
    else
        r.setWidth(w);
    return r;
}

void TrDBRecView::LinkClick(int row) {
    const db::Field f = GetField(row);
    if (!f.isValid()) return;
    QString text = f.displayText().trimmed();
    // One pair of matching quotes around the value is removed, so a quoted address works like a
    // bare one.
    if (text.size() >= 2 &&
        ((text.startsWith(u'"') && text.endsWith(u'"')) || (text.startsWith(u'\'') && text.endsWith(u'\''))))
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.isEmpty()) return;
    const QString prefix = LinkPrefix(row);
    const QString lower = prefix.toLower();
    // Only these three prefixes open a link directly; any other, or none, leaves the click to
    // OnLinkClick if it is set.
    if (lower == u"http://" || lower == u"https://" || lower == u"mailto:") {
        // The prefix must start the value; otherwise it is put in front. Only
        // web and mail links open.
        const QString target = text.startsWith(prefix, Qt::CaseInsensitive) ? text : prefix + text;
        rlib::shellOpenLink(target);
    } else if (OnLinkClick) {
        OnLinkClick(this, DataSource(), f, f.value());
    }
}

QString TrDBRecView::HintText(int col, int row) const {
    const db::Field f = GetField(row);
    if (!IsActive() || !f.isValid()) return QString();
    QString text;
    if (col == 0)
        text = GetCaption(row);
    else if (!rlib::IsGraphicFieldType(f.type()))
        text = GetValue(row);
    if (text.isEmpty()) return QString();
    QFont font;
    TColor color;
    GetFontStyle(row, font, color, false);
    // A hint appears only for text that does not fit: in a column of 90 a text of 85 pixels gives
    // one (85 + 5 reaches 90), a text of 84 does not.
    return QFontMetrics(font).horizontalAdvance(text) + 5 >= columnWidth(col) ? text : QString();
}

bool TrDBRecView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex i = indexAt(help->pos());
        const QString hint = i.isValid() ? HintText(i.column(), i.row()) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport());
        // The event ends here even without a hint, so the base class shows no tooltip of its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TrDBRecView::mouseMoveEvent(QMouseEvent* event) {
    QTableView::mouseMoveEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    const QPoint coord = i.isValid() ? QPoint(i.column(), i.row()) : QPoint(-1, -1);
    // The hint belongs to one cell and is hidden as soon as the mouse enters another or leaves the
    // cells.
    if (coord != m_moveCoord) {
        m_moveCoord = coord;
        QToolTip::hideText();
    }
    m_isLink = i.isValid() && i.column() == 1 && LinkRect(i.row()).contains(event->position().toPoint());
    viewport()->setCursor(m_isLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TrDBRecView::leaveEvent(QEvent* event) {
    QTableView::leaveEvent(event);
    m_isLink = false;
    viewport()->setCursor(Qt::ArrowCursor);
}

void TrDBRecView::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so the clicked cell becomes current and the previous row's
    // pending edit is written before a link opens.
    QTableView::mousePressEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && i.column() == 1 && event->button() == Qt::LeftButton &&
        LinkRect(i.row()).contains(event->position().toPoint()))
        LinkClick(i.row());
}

void TrDBRecView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex i = indexAt(event->position().toPoint());
    // A double click toggles a yes/no field on its caption as well as on its value, and no editor
    // opens.
    if (i.isValid() && IsBooleanField(i.row())) {
        ToggleBoolean(i.row());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
    if (!i.isValid()) return;
    // The base class has opened the editor by now; the same double click also drops down the list
    // or opens the calendar.
    if (QWidget* e = currentEditor()) {
        if (auto* combo = qobject_cast<QComboBox*>(e))
            combo->showPopup();
        else if (EditStyle(i.row()) == esEllipsis)
            OpenDatePicker();
    }
}

// --- drawing

void TrDBRecView::GetCellParams(int col, int row, QFont& font, TColor& background, bool& highlight) {
    // The handler can change the font, the background and the highlight of a cell; without one the
    // defaults from DrawCell stand.
    if (OnGetCellParams) OnGetCellParams(this, col, row, font, background, highlight);
}

// Draws one whole cell: background, focus frame, content, then the lines. The painter's state is
// saved and restored, so fonts and pens set here do not leak into the next cell.
void TrDBRecView::DrawCell(QPainter& p, const QRect& rect, int col, int row, bool selected, bool focused) {
    p.save();
    const db::Field f = GetField(row);
    QFont font = this->font();
    TColor textColor = clNone;
    if (col > 0 && f.isValid()) {
        GetFontStyle(row, font, textColor, false);
        // The focused cell is drawn without link colours, so that its highlight stays readable.
        if (!focused && IsLinkField(row)) {
            font.setUnderline(true);
            textColor = clHighlight;
        }
    }
    bool highlight = selected && focused;
    TColor background = col == 0 ? clBtnFace : clWindow;
    // Called after the defaults are set and before anything is painted, so the handler's changes
    // take effect. If highlight remains on, the selection colours replace its background.
    GetCellParams(col, row, font, background, highlight);
    if (highlight) {
        p.fillRect(rect, palette().color(QPalette::Highlight));
        textColor = clHighlightText;
    } else {
        p.fillRect(rect, toQColor(background));
    }
    if (focused) {
        p.setPen(toQColor(clWindow));
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (f.isValid()) {
        const QRect r = rect.adjusted(2, 2, -2, -2);
        p.setFont(font);
        p.setPen(textColor == clNone ? palette().color(QPalette::Text) : toQColor(textColor));
        // Rows taller than the default wrap their text; the others show one line, shortened with
        // dots when it is too long.
        const bool tall = rect.height() > DefaultRowHeight;
        auto drawText = [&](const QString& text, int align) {
            const Qt::Alignment h = align == 2   ? Qt::AlignRight
                                    : align == 1 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
            if (tall) {
                p.drawText(r, h | Qt::AlignVCenter | Qt::TextWordWrap, text);
            } else {
                const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width());
                p.drawText(r, h | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            }
        };
        if (col == 0) {
            QString caption = GetCaption(row);
            if (m_optionsEx & goAddColon) caption += u':';
            drawText(caption, m_titleAlignment == taRightJustify ? 2 : m_titleAlignment == taCenter ? 1 : 0);
        } else if (IsActive()) {
            if (rlib::IsMemoFieldType(f.type())) {
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, GetValue(row));
            } else if (IsBooleanField(row)) {
                TrGlyphsRec& glyphs = GlobalGlyphs();
                // The shared glyphs are loaded the first time a check mark is drawn.
                if (glyphs.BmpArray.empty()) glyphs.LoadGlyphs();
                if (const QImage* g = glyphs.BmpFromIndex(TrGlyphsRec::CheckIndex(IsChecked(row)),
                                                          m_scaleRatio, m_customGlyphs))
                    rlib::DrawBitmapCentered(
                        p, QRect(rect.left(), rect.top(), rect.height() + 4, rect.height()), *g, false);
            } else if (rlib::IsGraphicFieldType(f.type())) {
                QImage bmp;
                const TrGraphicType kind = rlib::LoadBitmapFromField(f, bmp);
                // A picture that cannot be read shows a short notice in the middle of the cell.
                if (kind == TrGraphicType::gtError) {
                    drawText(QString::fromUtf8("(sérült)"), 1);
                } else if (!bmp.isNull()) {
                    if (bmp.height() >= rect.height() || bmp.width() >= rect.width()) {
                        // Fitted keeping the proportions, centred.
                        int w, h;
                        // The side with the smaller ratio limits the size. A picture of 200 by 100
                        // in a cell of 100 by 20 has ratios 0.5 across and 0.2 down, so the height
                        // becomes 20 and the width 40, with 30 pixels free on either side.
                        if (double(rect.height()) / bmp.height() >= double(rect.width()) / bmp.width()) {
                            w = rect.width();
                            h = rlib::RoundEven(double(bmp.height()) * rect.width() / bmp.width());
                        } else {
                            h = rect.height();
                            w = rlib::RoundEven(double(bmp.width()) * rect.height() / bmp.height());
                        }
                        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                        p.drawImage(QRect(rect.left() + (rect.width() - w) / 2,
                                          rect.top() + (rect.height() - h) / 2, w, h),
                                    bmp);
                    } else {
                        rlib::DrawBitmap(p, rect, bmp, false, false);
                    }
                }
            } else {
                drawText(GetValue(row), GetDataAlignment(row));
            }
        }
    }
    // The grid's lines: below every row, right of the caption column.
    p.setPen(palette().color(QPalette::Mid));
    // Drawn last so that no background or picture covers the lines.
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (col == 0) p.drawLine(rect.topRight(), rect.bottomRight());
    p.restore();
}

#include "moc_rdbrecview.cpp"
