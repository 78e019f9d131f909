// Painting of the filtering grid: the colour chain and the content of data
// cells, the title cells with the title line above them, the indicator
// column, the top-left cell and the footer strip. Rows are read by position;
// nothing here moves the current record.
#include "components/dbhelpers.h"
#include "components/glyphs.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgrid_p.h"
#include "components/pictures/rpictool.h"
#include "components/rcustomglyphs.h"
#include "platform/ui/guarded.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

// Calls back when the watched editor is resized.
class EditorResizeFilter : public QObject {
  public:
    // The filter is a child of the editor it watches, so it goes when the editor goes, and the
    // callback can hold plain pointers to the editor and its button.
    EditorResizeFilter(QObject* parent, std::function<void()> onResize)
        : QObject(parent), m_onResize(std::move(onResize)) {}
    // Returning false lets the editor still handle the event. The widget already has its new size
    // when a resize event arrives, so the callback can read width() and height() directly.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) m_onResize();
        return false;
    }

  private:
    std::function<void()> m_onResize;
};

// Left at the editor's first character (Right after its last) goes to the
// grid, which moves to the next cell: with nothing selected, or everything.
class EditorArrowFilter : public QObject {
  public:
    // Owned by the line edit. The grid is held weakly: once it is gone, eventFilter lets keys pass
    // through to the editor.
    EditorArrowFilter(QLineEdit* line, TrDBGrid* grid) : QObject(line), m_grid(grid) {}
    // With "abc" in the editor, end is 3: Left at position 0 or Right at position 3 is handed to
    // the grid, and other positions keep the key in the editor. A partial selection also keeps it.
    // A full selection is handed over when the cursor stands at the end the key points to.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !m_grid) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is ignored because arrow keys may carry it. Shift, Ctrl or Alt leaves
        // the key to the editor, for selecting text or jumping by words.
        if ((k->key() != Qt::Key_Left && k->key() != Qt::Key_Right) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The cast relies on the filter being installed on a QLineEdit, as createEditor does.
        const auto* line = static_cast<QLineEdit*>(watched);
        const int end = int(line->text().size());
        const bool all =
            line->hasSelectedText() && line->selectionStart() == 0 && line->selectionLength() == end;
        if (line->cursorPosition() != (k->key() == Qt::Key_Left ? 0 : end) ||
            (line->hasSelectedText() && !all))
            return false;
        // The grid gets an event of its own. sendEvent delivers it before returning, so an event
        // on the stack is enough.
        QKeyEvent toGrid(QEvent::KeyPress, k->key(), k->modifiers());
        QCoreApplication::sendEvent(m_grid, &toGrid);
        // Swallows the original key, or the line edit would act on it as well.
        return true;
    }

  private:
    QPointer<TrDBGrid> m_grid;
};

// Wires an editor button to F4 and to the grid's handler, guarded.
void connectEditorButton(QAction* button, const QString& name, QLineEdit* line, TrDBGrid* owner,
                         std::function<void(TrDBGrid&)> handler) {
    // The object name is what tells the button kinds apart: "EllipsisButton" and "DropDownButton".
    // The same handler serves a click and F4, since both trigger the action.
    button->setObjectName(name);
    button->setShortcut(QKeySequence(Qt::Key_F4));
    // F4 works while the widget that holds the action has the focus, so the buttons of several
    // editors do not compete for the key.
    button->setShortcutContext(Qt::WidgetShortcut);
    QPointer<TrDBGrid> grid = owner;
    // The line edit is the connection's context: when it is destroyed the connection ends, so a
    // handler may capture the line as a plain pointer. The grid is checked separately because it
    // is held weakly.
    QObject::connect(button, &QAction::triggered, line, [grid, handler] {
        if (grid) ui::guarded([&] { handler(*grid); });
    });
}

QColor qc(TColor c) {
    return toQColor(c);
}

// clNone means no colour was set. The fallback is then silver in the classic style and a light
// grey in the others.
QColor lineColor(TColor set, TGridDrawingStyle style) {
    if (set != clNone) return qc(set);
    return style == gdsClassic ? qc(clSilver) : QColor(216, 216, 216);
}

// Styles without a case of their own are drawn solid.
Qt::PenStyle penStyle(TPenStyle s) {
    switch (s) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

// Makes hint text show literally in a tooltip, where Qt would otherwise take something like a tag
// for rich text. The hint "a<b" with a second line "c" becomes "<qt>a&lt;b<br>c</qt>", while a
// hint without "<" and "&" goes out as plain text with its line breaks kept.
QString qtToolTipText(const QString& hint) {
    QString text = hint;
    // U+E03C stands in for "<" in hints. It is turned back before the test below, so that it is
    // escaped like a typed one.
    text.replace(QChar(0xE03C), u'<');
    if (!text.contains(u'<') && !text.contains(u'&')) return text;
    // Escaping comes before the line breaks are replaced, otherwise the inserted <br> tags would
    // be escaped too and shown as text.
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
           QStringLiteral("</qt>");
}

// ---------------------------------------------------------------- model

QVariant TrDBGridModel::data(const QModelIndex& index, int role) const {
    // Hints are asked from the grid for one cell, with X as the column and Y as the row. hintFor
    // is not const, hence the cast.
    if (role == Qt::ToolTipRole) {
        if (!m_grid || !index.isValid()) return QVariant();
        TGridCoord c;
        c.X = index.column();
        c.Y = index.row();
        return const_cast<TrDBGrid*>(m_grid)->hintFor(c, QPoint());
    }
    return ui::DataSetModel::data(index, role);
}

Qt::ItemFlags TrDBGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = ui::DataSetModel::flags(index);
    // A lookup field is edited through its list.
    const TColumn* c = index.isValid() ? m_grid->Column(index.column()) : nullptr;
    // Adds the editable flag even where the base model withholds it, since without it the view
    // would not open the editor that carries the list button. A read-only column keeps the base
    // flags.
    if (c && !c->ReadOnly && m_grid->UsesLookupList(c->Field())) fl |= Qt::ItemIsEditable;
    return fl;
}

// The caption comes from the grid's column at that position. Other roles, the vertical header and
// sections without a column fall back to the base model.
QVariant TrDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && m_grid) {
        if (TColumn* c = m_grid->Column(section)) return c->TitleCaption();
    }
    return ui::DataSetModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------- delegate

TrDBGridDelegate::TrDBGridDelegate(TrDBGrid* grid, QAbstractItemDelegate* editors)
    : QStyledItemDelegate(grid), m_grid(grid), m_editors(editors) {}

// The style's own item painting is bypassed. The view contributes the rectangle and the selected
// state, and PaintDataCell decides colours, content and lines.
void TrDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    m_grid->PaintDataCell(*painter, option.rect, index.row(), index.column(),
                          option.state & QStyle::State_Selected);
}

// Builds the editor in steps: a combo box for pick lists, else whatever the wrapped delegate
// creates, then the extras that need a line edit (password echo, arrow keys, ellipsis button, list
// button). The result is null when there is neither a pick list nor a wrapped delegate, and the
// casts below then skip the extras.
QWidget* TrDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = nullptr;
    TColumn* c = m_grid->Column(index.column());
    if (c && m_grid->UsesPickList(c->Field(), c)) {
        // A pick list, or the colour list of a colour field.
        auto* combo = new QComboBox(parent);
        m_grid->FillPickList(combo, c->Field(), c);
        QPointer<TrDBGrid> grid = m_grid;
        QPointer<QComboBox> guard = combo;
        // Put off until control returns to the event loop, when the view has had the chance to
        // place the combo. Grid and combo may both be gone by then, so both are checked.
        QTimer::singleShot(0, combo, [grid, guard] {
            if (grid && guard) grid->AdjustDropDownList(guard);
        });
        editor = combo;
    } else if (m_editors) {
        editor = m_editors->createEditor(parent, option, index);
    }
    // A password field is typed with the grid's password character hidden.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && c && m_grid->IsFieldAsPassword(c->Field()))
        line->setEchoMode(QLineEdit::Password);
    // This covers an editor that is itself a line edit. The inner line of an editable combo box
    // does not get the arrow filter.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->installEventFilter(new EditorArrowFilter(line, m_grid));
    // An ellipsis button (and F4) for the date picker and ellipsis columns.
    QLineEdit* line = qobject_cast<QLineEdit*>(editor);
    // lineEdit() is null for a combo box that is not editable, so such an editor gets no button
    // below.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) line = combo->lineEdit();
    if (line && c && (c->ButtonStyle == cbsEllipsis || m_grid->UsesDateTimePicker(c->Field()))) {
        // Three squares of 2 by 2 pixels at x = 1, 5 and 9, near the bottom of a transparent 12 by
        // 12 pixmap.
        QPixmap dots(12, 12);
        dots.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the pixmap before an
            // icon is made from it.
            QPainter dp(&dots);
            dp.setPen(Qt::NoPen);
            dp.setBrush(Qt::black);
            for (int i = 0; i < 3; ++i)
                dp.drawRect(1 + i * 4, 8, 2, 2);
        }
        QAction* button = nullptr;
        // With a handler the button is a separate tool button of free width. Without one, the line
        // edit's built-in trailing action is enough.
        if (m_grid->OnGetEllipsisButtonFormat) {
            // The event sets the button's width and glyph: a tool button at
            // the editor's right edge, with a face or flat.
            int width = 16;
            QImage glyph;
            m_grid->OnGetEllipsisButtonFormat(m_grid, index.column(), c->Field(), width, glyph);
            bool face = true;
            // The handler's width goes through EllipsisButtonWidth together with the glyph and the
            // default of 16. The face flag then decides whether the tool button is raised or flat.
            width = TrDBGrid::EllipsisButtonWidth(width, glyph, 16, face);
            button = new QAction(line);
            // The action belongs to the line edit itself, so that F4 works while the line has the
            // focus. The tool button merely shows the same action.
            line->addAction(button);
            auto* tool = new QToolButton(line);
            tool->setObjectName(QStringLiteral("EllipsisToolButton"));
            tool->setDefaultAction(button);
            tool->setAutoRaise(!face);
            // A click must not take the focus away from the line being edited.
            tool->setFocusPolicy(Qt::NoFocus);
            tool->setCursor(Qt::ArrowCursor);
            // The pixmap needs a height of at least one pixel even if the view passes an empty
            // rectangle.
            const int h = std::max(1, option.rect.height());
            button->setIcon(QIcon(TrDBGrid::EllipsisButtonPixmap(width, h, glyph)));
            tool->setIconSize(QSize(width, h));
            tool->setFixedWidth(width);
            // Keeps the typed text from running under the button, which lies over the line's right
            // end.
            line->setTextMargins(0, 0, width, 0);
            auto place = [tool, line] {
                tool->setGeometry(line->width() - tool->width(), 0, tool->width(), line->height());
            };
            place();
            line->installEventFilter(new EditorResizeFilter(line, place));
        } else {
            button = line->addAction(QIcon(dots), QLineEdit::TrailingPosition);
        }
        connectEditorButton(button, QStringLiteral("EllipsisButton"), line, m_grid,
                            [](TrDBGrid& grid) { grid.EditButtonClick(); });
    }
    // A lookup field is chosen from its list, not typed.
    if (line && c && m_grid->UsesLookupList(c->Field())) {
        // Typing is blocked, but the line keeps the focus, so F4 and the button can still open the
        // list.
        line->setReadOnly(true);
        QPixmap arrow(12, 12);
        arrow.fill(Qt::transparent);
        {
            QPainter ap(&arrow);
            ap.setPen(Qt::NoPen);
            ap.setBrush(Qt::black);
            ap.drawPolygon(QPolygon({QPoint(2, 4), QPoint(10, 4), QPoint(6, 8)}));
        }
        // The lambda captures the line as a plain pointer. That holds because connectEditorButton
        // makes the line the connection's context.
        connectEditorButton(line->addAction(QIcon(arrow), QLineEdit::TrailingPosition),
                            QStringLiteral("DropDownButton"), line, m_grid,
                            [line](TrDBGrid& grid) { grid.DropDownLookupList(line); });
    }
    // Remembers the editor made last. It is overwritten with null when no editor was created.
    m_grid->m_inplaceEditor = editor;
    return editor;
}

void TrDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (m_editors) m_editors->setEditorData(editor, index);
}

// Writes the editor's value through the wrapped delegate, with two special cases. A lookup field
// returns before the write, so the text shown in its line does not replace the key. A colour field
// is followed up by EditColorValue once the new value is in.
void TrDBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    TColumn* c = m_grid->Column(index.column());
    const db::Field f = c ? c->Field() : db::Field();
    const bool color = f.isValid() && m_grid->IsFieldAsColor(f);
    // Read before the write, since the field holds the new value afterwards and EditColorValue
    // needs both.
    const QString oldText = color ? f.asString() : QString();
    // A lookup field's key was set by its list.
    if (f.isValid() && m_grid->UsesLookupList(f)) return;
    if (m_editors) m_editors->setModelData(editor, model, index);
    // The custom colour entry asks the colour dialog.
    if (color) m_grid->EditColorValue(f, oldText);
}

void TrDBGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    if (m_editors) m_editors->updateEditorGeometry(editor, option, index);
}

// Tooltips are shown here instead of by the base class so that the text passes through
// qtToolTipText first. An empty text hides a tip left over from the neighbouring cell, and true is
// returned in that case too, which ends the handling.
bool TrDBGridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&,
                                 const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return false;
    const QString text = qtToolTipText(index.data(Qt::ToolTipRole).toString());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, view->viewport());
    return true;
}

// ---------------------------------------------------------------- colour chain

bool TrDBGrid::HighlightCell(bool selected) const {
    // Without dgAlwaysShowSelection the highlight disappears when the grid loses the focus.
    const bool shown = HasOption(dgAlwaysShowSelection) || hasFocus();
    // While updates are locked the highlight stays only in row select mode.
    return selected && shown && (m_updateLock == 0 || HasOption(dgRowSelect));
}

// True only for a fully selected row, so single selected cells do not count. Without multi-select,
// or for a negative row, the answer is false.
bool TrDBGrid::IsRecordSelected(int row) const {
    if (!HasOption(dgMultiSelect) || row < 0 || !selectionModel()) return false;
    return selectionModel()->isRowSelected(row, QModelIndex());
}

// Later steps override earlier ones. The background goes from the column's colour, or the grid's,
// to the fixed column's colour, the conditions and handlers, the highlight, the odd row, the
// active row and last the row under the mouse. Moving a step changes which colour wins.
TCellDrawParams TrDBGrid::CellDrawParams(int row, int column, bool selected) const {
    TCellDrawParams p;
    TColumn* c = Column(column);
    const db::Field f = c ? c->Field() : db::Field();
    p.Font = c ? c->EffectiveFont() : font();
    p.FontColor = c && c->FontColor != clNone ? c->FontColor : m_fontColor;
    const TColor columnColor = c && c->Color != clNone ? c->Color : m_color;
    TColor bg = columnColor;
    if (column < fixedCount()) {
        // A fixed data column: its own font and colour, never highlighted.
        const TOptionsFixedCell& fc = m_optionsEx2.FixedCell;
        // Fixed columns take the font and its colour as a pair, or keep both from the column.
        if (!fc.FixedColParentFont()) {
            p.Font = fc.FixedColFont();
            p.FontColor = fc.FixedColFontColor();
        }
        // columnColor is left alone on purpose of the comparison further down: a fixed column with
        // a different colour of its own no longer equals it and so gets no odd row colour.
        if (fc.FixedColColor() != clNone) bg = fc.FixedColColor();
        selected = false;
    }
    bool highlight = HighlightCell(selected);
    // This test looks at the row, not at the selected argument, so it can highlight cells that
    // HighlightCell left plain.
    if (m_optionsEx2.Appearance.HighlightMultiselect() && IsRecordSelected(row)) highlight = true;
    p.ActiveRow = IsActive() && row == ActiveRow();
    p.HotRow = IsActive() && row == m_mouseOverRow;
    // A highlighted cell starts in the selection's colours, as the plain grid paints it.
    if (highlight) p.FontColor = clHighlightText;
    // Kept to find out later whether a handler or a following step changed the font colour.
    const TColor startFontColor = p.FontColor;
    // A column without a field asks no handler (its cell stays empty).
    if (f.isValid())
        const_cast<TrDBGrid*>(this)->GetCellParams(f, row, p.Font, p.FontColor, bg, p.DataImage, p.ActiveRow,
                                                   highlight);
    // A condition or handler can ask for the highlight by setting the background to clHighlight.
    // SkipCellHighlight switches off both ways of getting it.
    p.Highlighted = !m_optionsEx2.Appearance.SkipCellHighlight && (highlight || bg == clHighlight);
    if (p.Highlighted) bg = clHighlight;
    if (IsActive()) {
        db::DataSet* ds = dataSet();
        p.Link = IsFieldAsLink(f);
        // Rows count from 0, so row 0 gives 1 and stays plain while row 1 gives 2 and is coloured.
        // The comparison with columnColor lets a background set by a handler or a fixed column win
        // over the striping.
        p.OddRow = m_optionsEx2.Appearance.DrawColoredRow() && !p.Highlighted && (row + 1) % 2 == 0 &&
                   bg == columnColor;
        // While a record is being edited, its fields that cannot be changed are marked by their
        // font colour. Links are left out because they have a colour of their own.
        if (!p.Link && p.ActiveRow && ds->isEditing() && FontColorReadOnly != clNone &&
            ((c && c->ReadOnly) || (f.isValid() && f.def().readOnly)))
            p.FontColor = FontColorReadOnly;
        // The underline stays on a highlighted link, but the link colour is dropped there, so the
        // text keeps the colour chosen for the selection.
        if (p.Link) {
            p.Font.setUnderline(true);
            if (!p.Highlighted && FontColorLink != clNone) p.FontColor = FontColorLink;
        }
        if (p.OddRow) bg = m_colorOddRow;
        if (p.ActiveRow && !p.Highlighted && m_colorActiveRow != clNone) bg = m_colorActiveRow;
        // Last in the chain, so it covers the highlight and the active row colour as well.
        if (p.HotRow && m_colorHotTrackRow != clNone) {
            bg = m_colorHotTrackRow;
            // The row under the mouse keeps a readable text over its own colour.
            if (p.Highlighted && p.FontColor == clHighlightText) p.FontColor = m_fontColor;
        }
        // The filtered colour is the weakest: it applies only if the font colour is still the
        // starting one, so colours from handlers, links and read-only fields are kept.
        p.Filtered =
            IsFiltered() && p.FontColor == startFontColor && !p.Highlighted && m_fontColorFiltered != clNone;
        if (p.Filtered) p.FontColor = m_fontColorFiltered;
    }
    p.Background = bg;
    return p;
}

// The font, the colours and the data image pass through the conditions, OnGetCellParams and
// OnGetCellParamsEx in that order, each starting from what the one before left. OnGetCellParams is
// not given the data image.
void TrDBGrid::GetCellParams(const db::Field& field, int row, QFont& font, TColor& fontColor,
                             TColor& background, TDataImageDef& dataImage, bool activeRow, bool highlight) {
    // The cell conditions first: the handlers may override their colours.
    if (m_cellConds.Count() > 0)
        m_cellConds.GetFieldCond(field, row, font, fontColor, background, dataImage, activeRow, highlight,
                                 false);
    if (OnGetCellParams) OnGetCellParams(this, field, row, font, fontColor, background, activeRow, highlight);
    if (OnGetCellParamsEx)
        OnGetCellParamsEx(this, field, row, font, fontColor, background, dataImage, activeRow, highlight);
}

// ---------------------------------------------------------------- data cells

QString TrDBGrid::cellDisplayText(int row, const db::Field& f, const TColumn* c) const {
    // The field must belong to a data set. The text is looked up by row and field index, so the
    // current record stays where it is.
    db::DataSet* ds = f.dataSet();
    // Callers may pass no column. The first column showing the same field, compared without case,
    // then supplies the mask.
    if (!c)
        for (const auto& col : m_columns)
            if (col->FieldName().compare(f.name(), Qt::CaseInsensitive) == 0) {
                c = col.get();
                break;
            }
    // A mask that yields a text wins, even an empty one. Without a result the data set's own
    // display text is used.
    if (c)
        if (const std::optional<QString> masked = c->MaskedText(f, ds->rowValue(row, f.index())))
            return *masked;
    return ds->rowText(row, f.index());
}

// Centres the glyph in the rectangle: 16 pixels in a width of 20 start 2 pixels in. A larger glyph
// gets a negative offset and is clipped evenly on both sides. A missing image draws nothing.
void TrDBGrid::drawGlyph(QPainter& p, const QRect& r, int glyphIndex, TColor fontColor, bool recolor) const {
    const QImage* img = GlobalGlyphs().BmpFromIndex(glyphIndex, m_scaleRatio, CustomGlyphs.data());
    if (!img || img->isNull()) return;
    QImage glyph = *img;
    const QColor ink = qc(fontColor);
    // With recolouring, the glyph's black pixels take the cell's font colour. For black ink that
    // would change nothing, and for white ink the glyph keeps its own colours.
    if (recolor && ink.isValid() && ink.rgb() != qRgb(0, 0, 0) && ink.rgb() != qRgb(255, 255, 255)) {
        // In this format a scan line can be read as QRgb values with plain, not premultiplied,
        // colours. The image is a copy, and scanLine() detaches it, so the shared glyph is not
        // altered.
        glyph = glyph.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < glyph.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
            // Fully transparent pixels are skipped and the others keep their alpha, so soft edges
            // stay soft.
            for (int x = 0; x < glyph.width(); ++x)
                if (qAlpha(line[x]) > 0 && (line[x] & 0xFFFFFF) == 0)
                    line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(line[x]));
        }
    }
    const QPoint at(r.left() + (r.width() - glyph.width()) / 2, r.top() + (r.height() - glyph.height()) / 2);
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawImage(at, glyph);
    p.restore();
}

// Puts a memo on one line: "a" and "b" on two lines become "a | b". If that is wider than the
// column less 4 pixels, it is cut from the end until it fits together with "...". When no
// character fits, "..." alone is returned.
QString TrDBGrid::MemoCellText(const QString& memo, int columnWidth, const QFontMetrics& fm) {
    QString text = memo;
    // Pairs go first. Replacing the single line feeds first would leave the carriage returns in
    // the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    text.replace(u'\n', QStringLiteral(" | "));
    const int room = columnWidth - 4;
    if (fm.horizontalAdvance(text) <= room) return text;
    // The longest beginning that still fits with "..." after it.
    int n = int(text.size());
    while (n > 0 && fm.horizontalAdvance(text.left(n) + QStringLiteral("...")) > room)
        --n;
    return text.left(n) + QStringLiteral("...");
}

// Works in a fixed order: parameters, OnDrawColumnCell, background, value, lines,
// OnDrawColumnCellEnd. The lines lie inside the cell's rectangle, so they have to follow the
// background. Nothing is drawn while m_exUpdateLock is set.
void TrDBGrid::PaintDataCell(QPainter& p, const QRect& rect, int row, int column, bool selected) {
    if (m_exUpdateLock) return;
    TCellDrawParams params;
    try {
        params = CellDrawParams(row, column, selected);
    } catch (const std::exception& e) {
        // If the parameters cannot be worked out, the cell is filled with the grid's colour so
        // that no old pixels stay behind. The error is reported and not passed on to Qt's painting
        // code.
        p.fillRect(rect, qc(m_color));
        reportError(QStringLiteral("Hiba a táblázat rajzolásakor"), e);
        return;
    }
    TColumn* c = Column(column);
    if (OnDrawColumnCell) OnDrawColumnCell(this, p, rect, column, c, selected, params);
    // The handler replaces the fill and finds the brush already set to the background colour.
    // Highlighted cells skip it, so the selection looks the same everywhere.
    if (OnDrawCellBackground && !params.Highlighted) {
        p.save();
        p.setBrush(qc(params.Background));
        OnDrawCellBackground(this, p, column, row, rect, selected);
        p.restore();
    } else {
        p.fillRect(rect, qc(params.Background));
    }
    const db::Field f = c ? c->Field() : db::Field();
    // A column without a field, a closed grid or an empty data set still gets its background and
    // lines, just no value.
    if (IsActive() && f.isValid() && !dataSet()->isEmpty()) {
        try {
            // An error in the value is caught here, so the lines and the closing event below still
            // run.
            paintCellValue(p, rect, row, f, c, params, selected);
        } catch (const std::exception& e) {
            reportError(QStringLiteral("Hiba a táblázat rajzolásakor"), e);
        }
    }
    paintCellLines(p, rect, column);
    if (OnDrawColumnCellEnd) OnDrawColumnCellEnd(this, p, rect, column, c, selected);
}

// The clip keeps a bitmap larger than the cell from painting over its neighbours.
void TrDBGrid::DrawBMPInCell(QPainter& p, const QRect& rect, const QImage& bitmap) {
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    rlib::DrawBitmap(p, rect, bitmap, false, false);
    p.restore();
}

// The value of a data cell: its data image, a glyph, a memo's text or the
// cell's text; the focus frame of the active row.
void TrDBGrid::paintCellValue(QPainter& p, const QRect& rect, int row, const db::Field& f, TColumn* c,
                              TCellDrawParams& params, bool selected) {
    p.setFont(params.Font);
    p.setPen(qc(params.FontColor));
    // Selected cells, and grids with multi-select, keep the glyph's own colours.
    const bool recolor = !selected && !HasOption(dgMultiSelect);
    db::DataSet* ds = dataSet();
    const int fi = f.index();
    const Qt::Alignment align = c->EffectiveAlignment();
    // Leaves 2 pixels at the left and 3 at the right, where the column line stands. A cell of 100
    // by 20 gives a text area of 95 by 16.
    QRect textRect = rect.adjusted(2, 2, -3, -2);
    // The first kind that matches draws the value, so the order of these tests matters: a data
    // image wins over a boolean, a picture or a memo, and plain text is what remains.
    if (paintDataImage(p, rect, row, f, c, params.DataImage)) {
        // The data image (and its text) stands for the value.
    } else if (IsFieldAsBoolean(f)) {
        drawGlyph(p, rect, TrGlyphsRec::CheckIndex(FieldAsBooleanValue(f, row)), params.FontColor, recolor);
    } else if (ShowsAsGraphic(f)) {
        // A picture counts as empty when its value is null. The memo test below compares the text,
        // so a memo with an empty string counts as empty as well.
        const bool empty = ds->rowValue(row, fi).isNull();
        drawGlyph(p, rect, TrGlyphsRec::PictureIndex(empty, int(m_glyphLookStyle)), params.FontColor,
                  recolor);
    } else if (ShowsMemoGlyph(f, true)) {
        const bool empty = ds->rowValue(row, fi).toString().isEmpty();
        drawGlyph(p, rect, TrGlyphsRec::MemoIndex(empty, int(m_glyphLookStyle)), params.FontColor, recolor);
    } else if (ShowsMemoContent(f, true)) {
        QString text = ds->rowValue(row, fi).toString();
        // With one line per row the memo is joined and shortened. Taller rows wrap it from the
        // top, where its beginning stays visible.
        if (m_rowLines == 1) {
            text = MemoCellText(text, rect.width(), QFontMetrics(params.Font));
            p.drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
        } else {
            p.drawText(textRect, int(align | Qt::AlignTop | Qt::TextWordWrap), text);
        }
    } else {
        paintCellText(p, rect, textRect, row, f, c, align);
    }
    // The handler replaces the dotted frame, and both depend on DrawRowFocus.
    if (params.ActiveRow && m_optionsEx2.Appearance.DrawRowFocus() && OnDrawActiveRowFocus) {
        OnDrawActiveRowFocus(this, p, rect, c->Index(), c, selected);
    } else if (params.ActiveRow && m_optionsEx2.Appearance.DrawRowFocus()) {
        p.save();
        p.setPen(QPen(qc(params.FontColor), 1, Qt::DotLine));
        // A one pixel pen draws one pixel beyond the rectangle's width and height, so the
        // rectangle is made smaller to keep the frame inside the cell.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

// A text cell: its group's text, a password's mask, the colour and bar
// kinds, else (or beside them) the display text.
void TrDBGrid::paintCellText(QPainter& p, const QRect& rect, QRect textRect, int row, const db::Field& f,
                             TColumn* c, Qt::Alignment align) {
    // Says whether the plain display text is still wanted. A group text or a password mask clears
    // it, so that the real value is not drawn over them.
    bool defaultText = true;
    QString groupText;
    if (m_optionsEx2.Groups.Active() && GetGroupContentText(f, groupText, row)) {
        p.save();
        p.setClipRect(rect);
        p.drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), groupText);
        p.restore();
        defaultText = false;
    }
    if (IsFieldAsPassword(f)) {
        QString mask;
        // Entries have the form FIELD=mask, with the name compared without case and the last match
        // winning. "PIN=##" shows ## for the field PIN, and an entry without a mask falls back to
        // three asterisks.
        for (const QString& line : FieldsAsPassword) {
            const int eq = line.indexOf(u'=');
            if (eq >= 0 && line.left(eq).compare(f.name(), Qt::CaseInsensitive) == 0) mask = line.mid(eq + 1);
        }
        if (mask.isEmpty()) mask = QStringLiteral("***");
        p.drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), mask);
        defaultText = false;
    }
    // Skipped when no field is listed as colour, data bar or status bar, which spares the work for
    // each cell of an ordinary grid.
    if (!FieldsAsColor.isEmpty() || !FieldsAsDataBar.isEmpty() || !FieldsAsStatusBar.isEmpty())
        paintCellKinds(p, rect, textRect, row, f, c, defaultText);
    if (defaultText) {
        QString text = cellDisplayText(row, f, c);
        Qt::Alignment v = Qt::AlignVCenter;
        int flags = Qt::TextSingleLine;
        if (m_rowLines == 1) {
            // In rows one line high, line breaks become the configured separator. The pairs are
            // replaced before the single line feeds, so no carriage return is left over.
            const QString eol = GlobalCfg().rDBGridCfg.CellSingleLineEOLSeparator;
            if (text.contains(u'\n')) {
                text.replace(QStringLiteral("\r\n"), eol);
                text.replace(u'\n', eol);
            }
        } else {
            flags = Qt::TextWordWrap;
        }
        // A one-line row with top alignment keeps the centred position set above. Taller rows
        // follow the grid's vertical alignment, with top as the fallback.
        if (m_rowLines != 1 || m_rowVerticalAlign != taAlignTop)
            v = m_rowVerticalAlign == taAlignBottom      ? Qt::AlignBottom
                : m_rowVerticalAlign == taVerticalCenter ? Qt::AlignVCenter
                                                         : Qt::AlignTop;
        p.save();
        p.setClipRect(rect);
        p.drawText(textRect, int(align | v | flags), text);
        p.restore();
    }
}

// The cell's row and column lines in their own colours.
void TrDBGrid::paintCellLines(QPainter& p, const QRect& rect, int column) {
    const TOptionsAppearance& ap = m_optionsEx2.Appearance;
    p.save();
    // A fixed data column takes the title's column lines (and its row lines with DataRowInFixedColsAsTitle).
    const bool fixedCol = column < fixedCount();
    const bool rowAsTitle = fixedCol && ap.DataRowInFixedColsAsTitle();
    // Both lines lie on the last pixel row and column inside the cell, so neighbouring cells do
    // not draw the same line twice.
    if (HasOption(dgRowLines)) {
        p.setPen(QPen(lineColor(rowAsTitle ? ap.TitleRowLineColor() : ap.DataRowLineColor(), m_drawingStyle),
                      1, penStyle(rowAsTitle ? ap.TitleRowLineStyle() : ap.DataRowLineStyle())));
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    if (HasOption(dgColLines)) {
        p.setPen(QPen(lineColor(fixedCol ? ap.TitleColLineColor() : ap.DataColLineColor(), m_drawingStyle), 1,
                      penStyle(fixedCol ? ap.TitleColLineStyle() : ap.DataColLineStyle())));
        p.drawLine(rect.topRight(), rect.bottomRight());
    }
    p.restore();
}

// ---------------------------------------------------------------- title cells

QString TrDBGrid::WrapTitleText(QString& text, int width, const QFontMetrics& fm) const {
    // Takes one line off the front of the text and leaves the rest in it. An unusable width
    // returns everything at once, which empties the text and ends the callers' loops.
    if (text.isEmpty() || width <= 2) {
        const QString all = text;
        text.clear();
        return all;
    }
    const QString seps = m_optionsEx2.FixedCell.TitleTextSeparators();
    const bool caseSep = m_optionsEx2.FixedCell.TitleTextCaseSeparator();
    int lastBreak = -1; // the line ends before this position
    int stop = int(text.size());
    for (int i = 0; i < int(text.size()); ++i) {
        // Measures the beginning up to and including this character. The first one that does not
        // fit ends the search, so lastBreak is the last break that still fits.
        if (fm.horizontalAdvance(text.left(i + 1)) > width) {
            stop = i;
            break;
        }
        const QChar ch = text.at(i);
        // The separator stays at the end of its line.
        if (seps.contains(ch)) lastBreak = i + 1;
        // A capital after a small letter starts a new word: "OrderDate" can break at 5, giving
        // "Order" and "Date". Only the letters A to Z are recognised.
        if (caseSep && i > 0 && ch >= u'A' && ch <= u'Z' && text.at(i - 1) >= u'a' && text.at(i - 1) <= u'z')
            lastBreak = i;
    }
    int cut = int(text.size());
    // Without a break the word is cut where it stops fitting. At least one character is taken,
    // otherwise a very narrow cell would return empty lines and the text would never get shorter.
    if (stop < int(text.size())) cut = lastBreak > 0 ? lastBreak : std::max(stop, 1);
    const QString line = text.left(cut);
    text = text.mid(cut);
    return line;
}

namespace {

// Title text in lines (wrapped or rotated); returns the leftmost x drawn.
int drawTitleText(const TrDBGrid& g, QPainter& p, const QRect& r, QString text, Qt::Alignment align,
                  bool rotate, int titleLines) {
    const QFontMetrics fm(p.font());
    const int lineH = fm.height();
    QStringList lines;
    if (rotate) {
        // Rotated text runs along the height, so the lines are wrapped to that. Nine lines are the
        // limit, and what is left after them is not drawn.
        for (int i = 0; i < 9 && !text.isEmpty(); ++i)
            lines << g.WrapTitleText(text, r.height(), fm);
    } else if (titleLines >= 2) {
        // With 3 title lines, two are wrapped and the third takes the whole rest, which the clip
        // cuts off if it is too long.
        for (int i = 0; i < titleLines - 1 && !text.isEmpty(); ++i)
            lines << g.WrapTitleText(text, r.width(), fm);
        if (!text.isEmpty()) lines << text;
    } else {
        lines << text;
    }
    // Blank lines are dropped before the layout, so they do not push the others off centre.
    QStringList kept;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) kept << l.trimmed();
    if (kept.isEmpty()) return r.left();
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    // Starts at the far right so that the minimum over the lines can replace it.
    int result = r.right();
    if (rotate) {
        // The lines stand side by side: two lines of 14 in a width of 60 start 16 pixels in. If
        // they need more than the width, they begin at the left edge and the last ones are
        // clipped.
        int x = r.left() + (r.width() - int(kept.size()) * lineH) / 2;
        if (x <= r.left()) x = r.left() + 1;
        result = x;
        for (const QString& l : kept) {
            const int w = fm.horizontalAdvance(l);
            // Rotated text reads upwards, so left alignment starts at the bottom and right
            // alignment ends at the top.
            int y = r.bottom() - 2;
            if (align & Qt::AlignRight)
                y = r.top() + w;
            else if (align & Qt::AlignHCenter)
                y = r.bottom() - (r.height() - w) / 2;
            p.save();
            // After the turn by 90 degrees the letters rise towards the left, so the baseline is
            // placed the font's ascent to the right of x.
            p.translate(x + fm.ascent(), y);
            p.rotate(-90);
            p.drawText(0, 0, l);
            p.restore();
            x += lineH;
        }
    } else {
        const int top = r.top() + (r.height() - int(kept.size()) * lineH) / 2;
        for (int i = 0; i < int(kept.size()); ++i) {
            const int w = fm.horizontalAdvance(kept[i]);
            int x = r.left() + 1;
            if (align & Qt::AlignRight)
                x = r.right() - w;
            else if (align & Qt::AlignHCenter)
                x = r.left() + (r.width() - w) / 2;
            // A line wider than the cell starts at the left edge whatever its alignment, so its
            // beginning stays readable.
            if (x <= r.left()) x = r.left() + 1;
            result = std::min(result, x);
            p.drawText(QRect(x, top + i * lineH, r.right() - x + 1, lineH),
                       int(Qt::AlignLeft | Qt::AlignVCenter), kept[i]);
        }
    }
    p.restore();
    return result;
}

// The gradient needs both a style other than the classic one and the caller's consent. The hot
// state is a translucent white laid over either kind of fill.
void fillTitleBackground(QPainter& p, const QRect& r, TColor color, TColor gStart, TColor gEnd,
                         TGridDrawingStyle style, bool hot, bool useGradient) {
    if (style == gdsClassic || !useGradient) {
        p.fillRect(r, qc(color));
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, qc(gStart));
        g.setColorAt(1, qc(gEnd));
        p.fillRect(r, g);
    }
    if (hot) p.fillRect(r, QColor(255, 255, 255, 70));
}

} // namespace

// The text "Rows: %d" over 12 records reads "Rows: 12". In a closed grid the mark stays as it is.
QString TrDBGrid::TitleLineDisplayText() const {
    QString text = m_titleLineText.Text();
    // Only the literal "%d" is the record count; any other "%" stays as typed.
    if (IsActive()) text.replace(QStringLiteral("%d"), QString::number(dataSet()->recordCount()));
    return text;
}

// In grid coordinates. An empty rectangle means there is nothing to see: a hidden header, a hidden
// column or a position out of range.
QRect TrDBGrid::TitleCellRect(int column) const {
    if (!m_header || !m_header->isVisible() || column < 0 || column >= ColumnCount() ||
        isColumnHidden(column))
        return QRect();
    const QRect hg = m_header->geometry();
    return QRect(hg.left() + columnLeft(column), hg.top(), m_header->sectionSize(column), hg.height());
}

// Takes its horizontal extent from the indicator and its vertical one from the header, so both
// have to be visible.
QRect TrDBGrid::TopLeftCellRect() const {
    if (!m_header || !m_header->isVisible() || !m_indicator || !m_indicator->isVisible()) return QRect();
    const QRect hg = m_header->geometry();
    return QRect(m_indicator->geometry().left(), hg.top(), m_indicator->width(), hg.height());
}

QRect TrDBGrid::TextBarRect(const QRect& cellRect, bool withMargins) const {
    const TOptionsFilters& fo = m_optionsEx2.Filters;
    if (!fo.TextBar() || cellRect.isEmpty()) return QRect();
    QRect r = cellRect;
    r.setTop(r.top() + m_titleLineText.SumHeight);
    // The top bar hangs below the title line. The bottom bar is measured up from the cell's last
    // pixel row: with the bottom at 59 and a height of 20 it covers 40 to 59.
    if (fo.TextBarTopLayout())
        r.setHeight(fo.TopTextBarHeight());
    else
        r.setTop(r.bottom() + 1 - fo.BottomTextBarHeight());
    if (withMargins) {
        const int mx = ScaleValue(fo.TextMarginX()), my = ScaleValue(fo.TextMarginY());
        r.adjust(mx, my, -mx, -my);
        // A column's bar too narrow to type in is not shown; the top-left
        // cell's bar (no margins) is its reset button.
        if (r.width() < 24) return QRect();
    }
    return r;
}

// A bar that is not shown has an empty rectangle, which contains no point, so no separate test is
// needed.
bool TrDBGrid::InTextBar(const QRect& cellRect, const QPoint& pt, bool withMargins, int column) const {
    if (!m_optionsEx2.Filters.TextBar() || !CanFilterColumn(column, false)) return false;
    return TextBarRect(cellRect, withMargins).contains(pt);
}

// The same condition as in PaintTitleCell, so a funnel that was not drawn cannot be clicked. With
// a minimum of 20 and a glyph of 16, a width of 38 is too narrow and 39 is enough.
bool TrDBGrid::FunnelFits(int width) const {
    return ScaleValue(m_optionsEx2.FixedCell.TitleTextMinWidth()) <
           width - GlobalGlyphs().FilterWidth(m_scaleRatio) - 2;
}

namespace {

// The caption area of a title cell: below the title line, the top bar and
// the group band, above the bottom bar.
QRect innerTitleRect(const TrDBGrid& g, const QRect& r) {
    // Used for both painting and hit testing, so a change to the title's layout here reaches both.
    const TOptionsFilters& fo = g.OptionsEx2().Filters;
    QRect out = r;
    out.setTop(out.top() + g.TitleLineText().SumHeight + fo.TopTextBarHeight() +
               g.OptionsEx2().Groups.GroupBandHeight());
    out.setBottom(out.bottom() - fo.BottomTextBarHeight());
    return out;
}

} // namespace

bool TrDBGrid::OnFunnelButton(const QRect& cellRect, const QPoint& pt, int column) const {
    QRect r = innerTitleRect(*this, cellRect).adjusted(1, 1, -1, -1);
    if (!HasFunnelButton(column) || !FunnelFits(r.width())) return false;
    // Matches the place where PaintTitleCell centres the glyph. If the caption area ends at x = 98
    // and the glyph is 16 wide, both cover 81 to 96. Change the two together.
    r.adjust(2, 2, -2, -2);
    const int w = GlobalGlyphs().FilterWidth(m_scaleRatio);
    return QRect(r.right() - w + 1, r.top(), w, r.height()).contains(pt);
}

namespace {

// A title's text filter bar with the text typed for its field.
void paintTitleTextBar(const TrDBGrid& g, QPainter& p, const QRect& bar, const QString& fieldName) {
    if (bar.isEmpty()) return;
    const TOptionsFilters& fo = g.OptionsEx2().Filters;
    p.fillRect(bar, qc(fo.TextBkColor()));
    p.save();
    p.setPen(qc(clWindowFrame));
    p.drawRect(bar.adjusted(0, 0, -1, -1));
    QString typed;
    // Entries have the form FIELD=text. The name is compared without case, the last match wins,
    // and the text may itself contain "=".
    for (const QString& line : fo.EditValues) {
        const int eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(fieldName, Qt::CaseInsensitive) == 0) typed = line.mid(eq + 1);
    }
    if (!typed.isEmpty()) {
        p.setFont(g.font());
        p.setPen(qc(g.FontColor()));
        const QRect tr = bar.adjusted(3, 1, -3, -2);
        p.drawText(tr, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                   QFontMetrics(g.font()).elidedText(typed, Qt::ElideRight, tr.width()));
    }
    p.restore();
}

} // namespace

// Room is handed out from the right: funnel first, then sort glyph, then image, each narrowing the
// caption area that the next one tests. The caption is drawn in what remains, and the glyphs
// follow in their reserved places.
void TrDBGrid::PaintTitleCell(QPainter& p, const QRect& rect, int column, bool pressed) {
    TColumn* c = Column(column);
    if (!c) return;
    const int sum = m_titleLineText.SumHeight;
    const bool hot = m_hotCell.Y == kTitleRow && m_hotCell.X == column;
    QRect bgRect = rect;
    // The strip above belongs to the title line, which the header paints across the columns
    // afterwards.
    bgRect.setTop(rect.top() + std::max(sum, 0));
    const TColor bk = c->Title.Color != clNone ? c->Title.Color : m_fixedColor;
    // A title with its own colour is filled plainly, since the gradient would hide that colour.
    fillTitleBackground(p, bgRect, bk, m_gradientStart, m_gradientEnd, m_drawingStyle,
                        hot && m_optionsEx2.FixedCell.TitleBtn(), c->Title.Color == clNone);
    QRect work = rect.adjusted(1, 1, -1, -1);
    QRect content = innerTitleRect(*this, work);
    // A pressed title moves by one pixel. Funnel, sort glyph and image are placed from this
    // rectangle and move along.
    if (pressed) content.adjust(1, 1, 1, 1);
    QFont tf = c->EffectiveTitleFont();
    TColor tfColor = c->Title.FontColor != clNone ? c->Title.FontColor : m_titleFontColor;
    p.setFont(tf);
    const double scale = m_scaleRatio;
    const int minW = ScaleValue(m_optionsEx2.FixedCell.TitleTextMinWidth());
    // Funnel, then sort glyph, each only while enough caption room is left.
    QRect funnel, sort;
    const int funnelW = GlobalGlyphs().FilterWidth(scale);
    // With a caption area from 0 to 99, a minimum of 20 and a glyph of 16, the test is 20 < 82.
    // The funnel then takes 81 to 98 and the caption area ends at 79.
    if (HasFunnelButton(column) && minW < content.width() - funnelW - 2) {
        QRect f = content.adjusted(1, 1, -1, -1);
        funnel = QRect(f.right() - funnelW - 1, f.top(), funnelW + 2, f.height());
        content.setRight(funnel.left() - 2);
    }
    const int sortPos = PosInSortField(c->FieldName());
    const int sortW = GlobalGlyphs().SortWidth(scale);
    // The position counts from 1, and smaller values mean the column is not sorted. Continuing the
    // example, 20 < 62 holds, the glyph takes 62 to 79 and the caption area ends at 60.
    if (sortPos >= 1 && minW < content.width() - sortW - 2) {
        sort = QRect(content.right() - sortW - 1, content.top(), sortW + 2, content.height());
        content.setRight(sort.left() - 2);
    }
    // The title image goes left of the caption, the first to go as the cell narrows.
    int image = -1;
    const int imageSpace = ScaleValue(m_optionsEx2.FixedCell.TitleImageSpace());
    // When the image does not fit, its index goes back to -1, which also stops the drawing further
    // down.
    if (GetTitleImage(c->FieldName(), image) && minW < content.width() - imageSpace - TitleImageWidth())
        content.setLeft(content.left() + imageSpace + TitleImageWidth());
    else
        image = -1;
    if (m_optionsEx2.Groups.Active() || m_optionsEx2.Groups.AlwaysUseGroupColors()) {
        const TGroupInfo gi = groupInfoForced(c->Field());
        if (gi.IsGrouped && gi.TitleFontColor != clNone) tfColor = gi.TitleFontColor;
    }
    if (m_optionsEx2.Groups.Active()) paintGroupBand(p, rect, column, tfColor);
    QString caption = GetTitleText(c);
    bool rotate = m_optionsEx2.FixedCell.RotateTitleText();
    // Called before the font and pen are set for the caption, so they are taken from the values as
    // they stand after the handler.
    if (OnGetFixedRowState) OnGetFixedRowState(this, column, c, tf, tfColor, caption, rotate);
    p.setFont(tf);
    p.setPen(qc(tfColor));
    const int textLeft = drawTitleText(*this, p, content, caption, c->Title.Alignment, rotate, m_titleLines);
    if (image >= 0) {
        // The image is placed against the text actually drawn, not the cell's edge, so it stays
        // beside a centred or right-aligned caption.
        const int right = textLeft - imageSpace;
        rlib::DrawBitmap(p,
                         QRect(right - TitleImageWidth(), content.top(), TitleImageWidth(), content.height()),
                         TitleImageList.at(image));
    }
    if (!sort.isEmpty()) {
        // With a sorter or OnChangeSortEx each field has a direction of its own. Otherwise one
        // flag serves the whole grid.
        const bool desc = (m_sorter || OnChangeSortEx) ? GetSortDirection(c->FieldName()) : m_sortDesc;
        drawGlyph(p, sort, TrGlyphsRec::SortIndex(desc), clBlack, false);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(qc(m_fontColor));
        const int dotTop = sort.top() + (sort.height() - sortW) / 2 - 1;
        // The dots show the column's place in a sort over several fields: none for the first, two
        // for the third, each 3 pixels further left.
        for (int i = 1; i < sortPos; ++i)
            p.drawRect(sort.right() - 2 - 1 - (i - 1) * 3, dotTop, 2, 2);
        p.restore();
    }
    if (!funnel.isEmpty()) {
        const bool active = IsFieldFiltered(c->FieldName());
        // An inactive funnel may be shown only under the mouse. Its room was reserved above all
        // the same, so the caption does not jump when it appears.
        if (active || !m_optionsEx2.Filters.FunnelBtnActiveOnly || hot)
            drawGlyph(p, funnel, TrGlyphsRec::FilterIndex(active), clBlack, false);
    }
    const TOptionsFilters& fo = m_optionsEx2.Filters;
    // The column named by EditColumnIndex gets no painted bar.
    if (fo.TextBar() && CanFilterColumn(column, false) && column != fo.EditColumnIndex)
        paintTitleTextBar(*this, p, TextBarRect(rect, true), c->FieldName());
    // Lines of the title cell.
    const TOptionsAppearance& ap = m_optionsEx2.Appearance;
    QRect outer = rect;
    outer.setTop(rect.top() + sum);
    p.save();
    // The bottom line always parts the titles from the data.
    p.setPen(QPen(lineColor(ap.TitleRowLineColor(), m_drawingStyle).darker(110), 1,
                  penStyle(ap.TitleRowLineStyle())));
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    if (HasOption(dgColLines)) {
        p.setPen(QPen(lineColor(ap.TitleColLineColor(), m_drawingStyle).darker(110), 1,
                      penStyle(ap.TitleColLineStyle())));
        p.drawLine(outer.topRight(), outer.bottomRight());
    }
    p.restore();
}

void TrDBGrid::PaintTitleLine(QPainter& p, const QRect& band) {
    const int sum = m_titleLineText.SumHeight;
    if (sum <= 0 || band.isEmpty()) return;
    p.save();
    p.fillRect(band, qc(m_titleLineText.Color()));
    QFont f = m_titleLineText.ParentFont() ? font() : m_titleLineText.Font();
    p.setFont(f);
    p.setPen(qc(m_titleLineText.ParentFont() ? m_fontColor : m_titleLineText.FontColor()));
    QString text = TitleLineDisplayText();
    // The handler runs after the background is filled and before the text is split into lines. An
    // empty text draws none, but the line below still appears.
    if (OnDrawTitleLine) OnDrawTitleLine(this, band, text);
    if (!text.isEmpty()) {
        // A "|" in the text starts a new line.
        const QStringList lines = text.split(u'|');
        const int d = int(lines.size());
        const int lh = std::max(m_titleLineText.LineHeight, 1);
        const QFontMetrics fm(f);
        for (int e = 1; e <= d; ++e) {
            const QString& l = lines[e - 1];
            // The free height is shared out evenly above, between and below the lines. Two lines
            // of 14 in a band of 50 leave 22, a gap of 7, so they start at 7 and 28.
            const int y = band.top() + e * ((band.height() - d * lh) / (d + 1)) + lh * (e - 1);
            const int w = fm.horizontalAdvance(l);
            const Qt::Alignment a = m_titleLineText.TextAlign();
            int x = band.left() + 2;
            if (a & Qt::AlignRight)
                x = band.right() - w - 2;
            else if (a & Qt::AlignHCenter)
                x = band.left() + (band.width() - w) / 2;
            p.drawText(QRect(x, y, w + 2, lh), int(Qt::AlignLeft | Qt::AlignVCenter), l);
        }
    }
    p.setPen(qc(clGray));
    p.drawLine(band.left(), band.top() + sum - 1, band.right(), band.top() + sum - 1);
    p.restore();
}

// ---------------------------------------------------------------- indicator and top-left cell

void TrDBGrid::PaintIndicatorCell(QPainter& p, const QRect& rect, int row) {
    if (m_exUpdateLock) return;
    // The classic style is passed whatever the grid's own style is, which gives the indicator
    // cells a plain fill without a gradient.
    fillTitleBackground(p, rect, m_fixedColor, m_gradientStart, m_gradientEnd, gdsClassic, false, false);
    p.save();
    p.setPen(lineColor(clNone, m_drawingStyle));
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.restore();
    // A closed grid shows just the empty cell. What follows needs the data set.
    if (!IsActive()) return;
    db::DataSet* ds = dataSet();
    QRect r = rect.adjusted(1, 1, -1, -1);
    const TFixedColText& fc = m_fixedColText;
    const bool active = row == ActiveRow();
    if (fc.HasContent() && !ds->isEmpty()) {
        QRect content = r;
        // The first 11 pixels are kept for the record indicator drawn at the end.
        if (fc.ShowIndicator()) content.setLeft(content.left() + 11);
        QString text = fc.TextMask();
        // The row number counts from 1. It is put in before the fields because it uses the same
        // marks, and the template step would otherwise take "#" for a field name.
        text.replace(QStringLiteral("<<#>>"), QString::number(row + 1));
        try {
            // Expands the fields with the values of the row being painted. If reading fails, the
            // text stays as it was and the rest of the cell is still drawn.
            ds->readRow(row, [&] {
                text = rlib::ExpandFieldTemplate(text, ds, QStringLiteral("<<"), QStringLiteral(">>"), false,
                                                 QString());
            });
        } catch (const std::exception&) {
        }
        QFont f = fc.ParentFont() ? font() : fc.Font();
        TColor color = fc.ParentFont() ? m_fontColor : fc.FontColor();
        bool ticked = IsRecordSelected(row);
        if (OnGetFixedColState) OnGetFixedColState(this, row, active, f, color, text, ticked);
        if (fc.ShowCheckbox()) {
            const QImage* glyph = GlobalGlyphs().BmpFromIndex(TrGlyphsRec::CheckIndex(ticked), m_scaleRatio,
                                                              CustomGlyphs.data());
            if (glyph && content.width() + 1 >= glyph->width()) {
                QRect g = content;
                // Beside a text the check box stands at the left. Alone, it is centred in the
                // whole area.
                if (!text.isEmpty()) g.setWidth(glyph->width());
                drawGlyph(p, g, TrGlyphsRec::CheckIndex(ticked), clBlack, false);
                content.setLeft(content.left() + glyph->width() + 3);
            }
        }
        if (!fc.TextMask().isEmpty() && content.width() > 2) {
            p.setFont(f);
            p.setPen(qc(color));
            p.drawText(content, int(fc.TextAlign() | Qt::AlignVCenter | Qt::TextSingleLine), text);
        }
    }
    if (fc.ShowIndicator()) {
        QRect ir = r;
        if (fc.HasContent()) ir.setWidth(11);
        const bool readOnly = m_gridReadOnly || !HasOption(dgEditing);
        // With check boxes the tick already shows the selection, so the indicator does not repeat
        // it.
        const bool selected = fc.ShowCheckbox() ? false : IsRecordSelected(row);
        const int glyph = TrGlyphsRec::RecordIndicatorIndex(active, selected, readOnly, ds->state());
        // A negative index means there is nothing to show for this row.
        if (glyph >= 0) drawGlyph(p, ir, glyph, clBlack, false);
    }
}

void TrDBGrid::PaintTopLeftCell(QPainter& p, const QRect& rect) {
    fillTitleBackground(p, rect, m_fixedColor, m_gradientStart, m_gradientEnd, m_drawingStyle,
                        m_hotCell.X == kIndicatorCol && m_hotCell.Y == kTitleRow, true);
    QRect content = rect.adjusted(1, 1, -1, -1);
    const TFixedColText& fc = m_fixedColText;
    if (!fc.TitleText().isEmpty()) {
        p.save();
        p.setFont(m_titleFont);
        p.setPen(qc(m_titleFontColor));
        // The caption starts 11 pixels in, which matches the width given to the button glyph
        // below.
        drawTitleText(*this, p, content.adjusted(11, 0, 0, 0), fc.TitleText(), fc.TextAlign(), false,
                      m_titleLines);
        p.restore();
    }
    if (m_optionsEx2.FixedCell.TitleExBtn()) {
        QRect g = content;
        if (!fc.TitleText().isEmpty()) g.setWidth(11);
        drawGlyph(p, g, TrGlyphsRec::TitleExIndex(IsFiltered()), clBlack, false);
    }
    if (m_optionsEx2.Filters.TextBar()) {
        QRect bar = content;
        // The same vertical layout as in TextBarRect. There the bar of this cell is the reset
        // button, so painting and clicking have to agree.
        bar.setTop(rect.top() + m_titleLineText.SumHeight);
        const TOptionsFilters& fo = m_optionsEx2.Filters;
        if (fo.TextBarTopLayout())
            bar.setHeight(fo.TopTextBarHeight());
        else
            bar.setTop(rect.bottom() + 1 - fo.BottomTextBarHeight());
        // A column of 10 pixels or less has no room for the glyph and shows a plain "X" instead.
        if (fc.FixedColWidth() > 10)
            drawGlyph(p, bar, TrGlyphsRec::FilterBarIndex(IsFiltered()), clBlack, false);
        else {
            p.setPen(qc(m_titleFontColor));
            p.drawText(bar, Qt::AlignCenter, QStringLiteral("X"));
        }
    }
    p.save();
    p.setPen(lineColor(clNone, m_drawingStyle).darker(110));
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.restore();
}

// ---------------------------------------------------------------- footer

QRect TrDBGrid::FooterRect() const {
    // The strip lies over the last h pixel rows of the viewport's area and reaches left to include
    // a visible indicator. No height means no footer.
    const int h = m_footerRow.GetHeight();
    if (h <= 0) return QRect();
    const QRect vp = viewport()->geometry();
    const int left = m_indicator->isVisible() ? m_indicator->geometry().left() : vp.left();
    return QRect(left, vp.bottom() + 1 - h, vp.right() - left + 1, h);
}

QRect TrDBGrid::FooterCellRect(int column) const {
    const QRect fr = FooterRect();
    if (fr.isEmpty()) return QRect();
    if (column == kIndicatorCol) {
        if (!m_indicator->isVisible()) return QRect();
        return QRect(fr.left(), fr.top() + 1, m_indicator->width(), fr.height() - 2);
    }
    if (column < 0 || column >= ColumnCount() || isColumnHidden(column)) return QRect();
    const int x = viewport()->geometry().left() + columnLeft(column);
    // One pixel row is left free above and below the cell, within the strip.
    const QRect r(x, fr.top() + 1, columnWidth(column), fr.height() - 2);
    // A scrolled column wholly under the fixed ones is not in view.
    const int left = viewport()->geometry().left() + (column < fixedCount() ? 0 : FixedColsWidth());
    // Scrolled columns count as visible from the right edge of the fixed ones. A partly covered
    // column keeps its full rectangle, and PaintFooter does the clipping.
    if (r.right() < left || r.left() > viewport()->geometry().right()) return QRect();
    return r;
}

// Paints in separate passes: the cells' backgrounds and lines, then the texts, then the simple
// text across the strip. A long text may run over the cells after it, so their backgrounds have to
// be finished first.
void TrDBGrid::PaintFooter(QPainter& p, const QRect& rect) {
    // rect: the footer strip in grid coordinates; p paints in them too.
    p.fillRect(rect, qc(m_color));
    QString simple = m_footerRow.SimpleText();
    bool defaultDrawing = true;
    if (OnDrawFooterRow) OnDrawFooterRow(this, rect, simple, defaultDrawing);
    // A handler that clears the flag takes over the whole footer, and just the plain background is
    // left to it.
    if (!defaultDrawing) return;
    const QColor lines = m_footerRow.CellLinesColor() != clNone ? qc(m_footerRow.CellLinesColor())
                         : m_drawingStyle == gdsClassic         ? qc(clSilver)
                                                                : QColor(240, 240, 240);
    const QColor cellColor = qc(m_footerRow.Color() != clNone ? m_footerRow.Color() : m_color);
    const QRect ind = FooterCellRect(kIndicatorCol);
    if (!ind.isEmpty()) p.fillRect(ind.adjusted(1, 1, -1, -1), qc(m_fixedColor));
    // The scrolled columns' cells are cut where the fixed columns stand.
    const int fixed = fixedCount();
    QRect scrolled = rect;
    if (fixed > 0) scrolled.setLeft(viewport()->geometry().left() + FixedColsWidth());
    const auto clipFor = [&](int column) { return column >= fixed ? scrolled : rect; };
    for (int i = 0; i < ColumnCount(); ++i) {
        const QRect r = FooterCellRect(i);
        if (r.isEmpty()) continue;
        p.setClipRect(clipFor(i));
        p.fillRect(r, cellColor);
        if (m_footerRow.ShowCellLines()) {
            p.setPen(lines);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    p.setClipRect(rect);
    // Holds where the last drawn text's cell ended, plus 3 pixels. Cells without text do not move
    // it, which lets a right-aligned text spread to the left over them.
    int prevRight = ind.isEmpty() ? rect.left() : ind.right() + 3;
    // Begins one before the first column, so the indicator's cell is handled in the same loop.
    for (int i = -1; i < ColumnCount(); ++i) {
        QRect r = FooterCellRect(i);
        if (r.isEmpty()) continue;
        p.setClipRect(i < 0 ? rect : clipFor(i));
        QFont f = m_footerRow.ParentFont() ? font() : m_footerRow.Font();
        TColor color = m_footerRow.ParentFont() ? m_fontColor : m_footerRow.FontColor();
        Qt::Alignment align = Qt::AlignLeft;
        QString text;
        db::Field field;
        if (i == kIndicatorCol) {
            // When the footer has no font of its own, this cell follows the font of the fixed
            // column's text, as the data columns' cells follow their column's font.
            if (m_footerRow.ParentFont()) f = m_fixedColText.ParentFont() ? font() : m_fixedColText.Font();
            text = m_footerRow.FixedColText();
            align = m_fixedColText.TextAlign();
        } else {
            TColumn* c = Column(i);
            field = c->Field();
            if (m_footerRow.ParentFont()) f = c->EffectiveFont();
            align = c->EffectiveAlignment();
            text = m_footerRow.GetFooterText(field);
            if (field.isValid())
                TFooterRow::UseFooterParams(m_footerRow.GetFooterParams(field.name()), align, f, color);
        }
        // Applied after the field's own font, so a bold footer stays bold in every cell.
        if (m_footerRow.BoldText()) f.setBold(true);
        bool def = true;
        if (OnDrawFooterCell) OnDrawFooterCell(this, r, i, field, text, def);
        if (text.isEmpty() || !def) continue;
        p.setFont(f);
        p.setPen(qc(color));
        const QFontMetrics fm(f);
        QRect tr = r.adjusted(3, 1, -3, -1);
        // Below two text lines of height the cell holds one line, which may spread sideways.
        // Higher cells wrap the text and break it at "|".
        if (tr.height() < 2 * fm.height()) {
            const int tw = fm.horizontalAdvance(text);
            if (i >= 0 && (align & Qt::AlignRight)) {
                // The text keeps its right edge and gains the blank room on its left, back to the
                // last cell that showed a text.
                if (tr.left() > prevRight + 3) tr.setLeft(prevRight);
            } else if (i >= 0 && tw > tr.width()) {
                // A long text runs on over the following columns that show nothing.
                for (int j = i + 1; j < ColumnCount(); ++j) {
                    TColumn* n = Column(j);
                    if (isColumnHidden(j)) continue;
                    // The run ends before the first column with a footer of its own. Hidden
                    // columns are passed over, and a column out of view ends it too.
                    if (m_footerRow.IsFooterDefined(n->Field())) break;
                    const QRect nr = FooterCellRect(j);
                    if (nr.isEmpty()) break;
                    tr.setRight(std::min(nr.right() - 3, rect.right()));
                }
                // Wipes the cell lines that the first pass drew under the widened text.
                if (m_footerRow.ShowCellLines()) p.fillRect(tr, cellColor);
            }
            p.drawText(tr, int(align | Qt::AlignVCenter | Qt::TextSingleLine),
                       fm.elidedText(text, Qt::ElideRight, tr.width()));
        } else {
            text.replace(u'|', u'\n');
            p.drawText(tr, int(align | Qt::AlignVCenter | Qt::TextWordWrap), text);
        }
        prevRight = r.right() + 3;
    }
    p.setClipRect(rect);
    // Drawn last, over the cells' texts, and starting to the right of the indicator.
    if (!simple.isEmpty()) {
        QRect sr = rect;
        if (!ind.isEmpty()) sr.setLeft(ind.right() + 1);
        sr.adjust(2, 1, -2, -1);
        QFont f = m_footerRow.ParentFont() ? font() : m_footerRow.Font();
        if (m_footerRow.BoldText()) f.setBold(true);
        p.setFont(f);
        p.setPen(qc(m_footerRow.ParentFont() ? m_fontColor : m_footerRow.FontColor()));
        p.drawText(sr, int(m_footerRow.SimpleTextAlign() | Qt::AlignVCenter | Qt::TextSingleLine),
                   QFontMetrics(f).elidedText(simple, Qt::ElideRight, sr.width()));
    }
}

// ---------------------------------------------------------------- the parts

TrDBGridHeader::TrDBGridHeader(TrDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {
    // Moves without a pressed button have to be reported too, or the title under the mouse could
    // not be followed.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setHighlightSections(false);
    setSectionsClickable(false);
    // Lets columns become as narrow as one pixel, below the style's usual minimum.
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// The width is left to Qt. The height comes from the grid, which knows the title line, the bars
// and the number of title lines.
QSize TrDBGridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(m_grid->TitleRowHeight());
    return s;
}

void TrDBGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    // Exceptions must not travel through Qt's event handling, so they are reported here. The
    // painter is restored after the catch, which covers both ways out.
    try {
        m_grid->PaintTitleCell(*painter, rect, logicalIndex, pressedSection == logicalIndex);
        if (m_grid->OnDrawTitleCellEnd)
            m_grid->OnDrawTitleCellEnd(m_grid, *painter, logicalIndex, kTitleRow, rect,
                                       pressedSection == logicalIndex);
    } catch (const std::exception& e) {
        m_grid->reportError(QStringLiteral("Hiba a táblázat rajzolásakor"), e);
    }
    painter->restore();
}

// Paints in three layers: the scrolled sections, the fixed titles over them, and last the title
// line, which runs across the sections and would be covered if it came earlier.
void TrDBGridHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    QPainter p(viewport());
    // The fixed data columns' titles over the scrolled ones.
    const int fixed = m_grid->fixedCount();
    // Without scrolling the base class has already drawn the fixed titles in their places.
    // Otherwise they are drawn again at their unscrolled positions.
    if (fixed > 0 && offset() != 0) {
        p.fillRect(QRect(0, 0, m_grid->FixedColsWidth(), height()), palette().button());
        for (int i = 0; i < fixed; ++i)
            if (!isSectionHidden(i))
                paintSection(&p, QRect(sectionPosition(i), 0, sectionSize(i), height()), i);
    }
    const int sum = m_grid->TitleLineText().SumHeight;
    if (sum <= 0 || count() == 0) return;
    // The line ends with the last column or at the window's edge, whichever comes first. A length
    // of 500 scrolled by 100 in a viewport of 600 ends at x = 399.
    const int right = std::min(length() - offset(), viewport()->width()) - 1;
    m_grid->PaintTitleLine(p, QRect(QPoint(0, 0), QPoint(right, sum - 1)));
}

TrDBGridIndicator::TrDBGridIndicator(TrDBGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid) {
    // Row heights cannot be dragged in the indicator column.
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(1);
    setHighlightSections(false);
}

QSize TrDBGridIndicator::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    const int w = m_grid->FixedColText().FixedColWidth();
    // A width that is not set falls back to 11, the same width PaintIndicatorCell keeps for the
    // record indicator.
    s.setWidth(w > 0 ? w : 11);
    return s;
}

void TrDBGridIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    try {
        // The section is the row's position, which the indicator needs for the row number and the
        // active mark.
        m_grid->PaintIndicatorCell(*painter, rect, logicalIndex);
        if (m_grid->OnDrawTitleCellEnd)
            m_grid->OnDrawTitleCellEnd(m_grid, *painter, kIndicatorCol, logicalIndex, rect, false);
    } catch (const std::exception& e) {
        m_grid->reportError(QStringLiteral("Hiba a táblázat rajzolásakor"), e);
    }
    painter->restore();
}

TrDBGridFooter::TrDBGridFooter(TrDBGrid* grid) : QWidget(grid), m_grid(grid) {
    setMouseTracking(true);
    // PaintFooter fills the whole strip itself, so a background painted by Qt would be wasted
    // work.
    setAutoFillBackground(false);
}

void TrDBGridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The grid paints in its own coordinates.
    p.translate(-pos());
    try {
        m_grid->PaintFooter(p, geometry());
    } catch (const std::exception& e) {
        m_grid->reportError(QStringLiteral("Hiba a táblázat rajzolásakor"), e);
    }
}
