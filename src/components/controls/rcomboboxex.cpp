/*
 * Draws the drop-down rows of a combo box as aligned columns and runs a delayed reload of its
 * items. The delegate passes rows to DrawListItem() while OwnerDrawn() holds, and ColumnWidths()
 * measures the columns on demand and caches them until a setter or Invalidate() drops the result.
 * Typing or choosing an item reaches userChange(), which emits Changed and may start the
 * single-shot timer; its end runs UpdateTimerElapsed() and the reload callback.
 */
#include "components/controls/rcomboboxex.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

class ComboDelegate : public QStyledItemDelegate {
  public:
    explicit ComboDelegate(TrComboBoxEx* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!m_combo->OwnerDrawn()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // DrawListItem() and the application's callback change the pen and perhaps more; save and
        // restore keep that from the next row.
        p->save();
        m_combo->DisplayedItems().DrawListItem(*p, index.row(), option.state, option.rect);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // At least one pixel, so a small height or scale that truncates to 0 does not make the
        // rows vanish.
        s.setHeight(std::max(m_combo->ItemHeight(), 1));
        return s;
    }

  private:
    TrComboBoxEx* m_combo;
};

} // namespace

// ---------------------------------------------------------------- TDisplayedItems

void TDisplayedItems::SetListItems(const QStringList& items) {
    m_listItems = items;
    m_computed = false;
}

void TDisplayedItems::SetAddItemAsFirstColumn(bool v) {
    m_addItemAsFirstColumn = v;
    m_computed = false;
}

void TDisplayedItems::SetColumnSeparator(const QString& v) {
    m_separator = v;
    m_computed = false;
}

void TDisplayedItems::SetDrawColumnLine(bool v) {
    m_drawColumnLine = v;
    m_computed = false;
}

QString TDisplayedItems::separator() const {
    // Splitting at an empty string would cut a text into single characters, so an unset separator
    // must become a TAB before use.
    if (m_separator.isEmpty() || m_separator == QLatin1String("#9")) return QStringLiteral("\t");
    return m_separator;
}

QString TDisplayedItems::DisplayText(int index) const {
    if (index < 0 || index >= m_combo->count()) return QString();
    // Items beyond the end of the list lines fall back to their own text. With the first-column
    // option, item "A" and line "B" give "A", the separator, then "B".
    if (index < m_listItems.size()) {
        if (m_addItemAsFirstColumn) return m_combo->itemText(index) + separator() + m_listItems[index];
        return m_listItems[index];
    }
    return m_combo->itemText(index);
}

const std::vector<int>& TDisplayedItems::ColumnWidths() {
    // Adding items to the combo box does not reset m_computed; whoever does so must call
    // Invalidate() to have the new texts measured.
    if (m_computed) return m_widths;
    m_separator = separator();
    m_widths.clear();
    const QFontMetrics fm = m_combo->fontMetrics();
    for (int i = 0; i < m_combo->count(); ++i) {
        const QStringList cols = DisplayText(i).split(m_separator);
        for (int j = 0; j < cols.size(); ++j) {
            const int w = fm.horizontalAdvance(cols[j]) + kItemSpace;
            if (j >= int(m_widths.size()))
                m_widths.push_back(w);
            else
                m_widths[size_t(j)] = std::max(m_widths[size_t(j)], w);
        }
    }
    m_computed = true;
    return m_widths;
}

int TDisplayedItems::GetMaxItemWidth(int dropDownCount) {
    // DrawListItem() advances by the stored width plus kItemSpace, and the sum follows it: texts
    // 50 and 30 wide are stored as 54 and 34 and give 58 + 38 = 96.
    int w = 0;
    for (int c : ColumnWidths())
        w += c + kItemSpace;
    if (m_combo->count() > dropDownCount)
        w += m_combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_combo);
    return std::max(w, m_combo->width());
}

void TDisplayedItems::DrawListItem(QPainter& p, int index, QStyle::State state, const QRect& itemRect) {
    // A copy, so it stays valid if the callback below changes the displayed items and the cache is
    // rebuilt.
    const std::vector<int> widths = ColumnWidths();
    bool sepTop = false, sepBottom = false;
    QString text = DisplayText(index);
    QImage picture;
    QRect rect = itemRect;
    const QPalette& pal = m_combo->palette();
    p.setPen(Qt::gray);
    if (m_combo->OnGetListItemProps)
        m_combo->OnGetListItemProps(m_combo, p, index, state, rect, text, picture, sepTop, sepBottom);
    const bool selected = state & QStyle::State_Selected;
    // A callback that empties the text turns off the standard background and columns for this row;
    // the picture and the separator lines are still drawn.
    if (!text.isEmpty() || !m_combo->OnGetListItemProps) {
        p.fillRect(rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        int x = itemRect.left() + 2;
        if (!picture.isNull()) x += picture.width() + 2;
        const QStringList cols = text.split(separator());
        const QColor textColor = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
        for (int j = 0; j < cols.size(); ++j) {
            p.setPen(textColor);
            // The very wide rectangle keeps a text from being clipped at its column's edge; x
            // alone places it.
            p.drawText(QRect(x, rect.top(), 10000, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, cols[j]);
            // A callback's text may have more columns than were measured; those advance by
            // kItemSpace only.
            x += j < int(widths.size()) ? widths[size_t(j)] : 0;
            if (m_drawColumnLine && j < cols.size() - 1) {
                p.setPen(Qt::gray);
                p.drawLine(x, rect.top(), x, rect.bottom());
            }
            x += kItemSpace;
        }
    }
    if (!picture.isNull())
        p.drawImage(QRect(2 + itemRect.left(), rect.top(), picture.width(), rect.height()), picture,
                    QRect(0, 0, picture.width(), std::min(picture.height(), rect.height())));
    p.setPen(Qt::gray);
    if (sepTop) p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    if (sepBottom) p.drawLine(rect.left(), rect.bottom() - 2, rect.right(), rect.bottom() - 2);
}

// ---------------------------------------------------------------- TrComboBoxEx

TrComboBoxEx::TrComboBoxEx(QWidget* parent) : QComboBox(parent), m_displayed(this) {
    // Enter does not add the typed text to the items (AddTextToItems does).
    setInsertPolicy(QComboBox::NoInsert);
    view()->setItemDelegate(new ComboDelegate(this));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TrComboBoxEx::UpdateTimerElapsed);
    // Qt emits activated only for a choice made by the user, so setting the index from code does
    // not count as a change.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) { userChange(); });
    hookLineEdit();
}

void TrComboBoxEx::SetEditable(bool editable) {
    setEditable(editable);
    hookLineEdit();
}

void TrComboBoxEx::hookLineEdit() {
    // A line edit already hooked is left alone, since a second connection would report each
    // keystroke twice. Making the box editable can create a new line edit, which is why several
    // methods call this.
    if (!lineEdit() || lineEdit() == m_hookedEdit) return;
    m_hookedEdit = lineEdit();
    m_hookedEdit->installEventFilter(this);
    connect(m_hookedEdit, &QLineEdit::textEdited, this, [this] { userChange(); });
}

bool TrComboBoxEx::eventFilter(QObject* watched, QEvent* event) {
    // Keys typed into the line edit arrive there first, so they are recorded here as well as in
    // keyPressEvent(); userChange() needs the latest one.
    if (watched == m_hookedEdit && event->type() == QEvent::KeyPress)
        m_lastKeyDown = static_cast<QKeyEvent*>(event)->key();
    return QComboBox::eventFilter(watched, event);
}

void TrComboBoxEx::keyPressEvent(QKeyEvent* event) {
    m_lastKeyDown = event->key();
    hookLineEdit();
    QComboBox::keyPressEvent(event);
}

void TrComboBoxEx::SetItemHeightEx(int v) {
    if (v == m_itemHeightEx) return;
    m_itemHeightEx = v;
    view()->doItemsLayout();
}

void TrComboBoxEx::ChangeScale(int m, int d) {
    if (d == 0 || m <= 0) return;
    m_scaleRatio = m * m_scaleRatio / d;
    view()->doItemsLayout();
}

bool TrComboBoxEx::OwnerDrawn() const {
    return bool(OnGetListItemProps) || !m_displayed.ListItems().isEmpty();
}

void TrComboBoxEx::ResetTimer(bool setActive, bool callEventNow) {
    m_timer.stop();
    m_timer.setInterval(int(UpdateTimerDelay));
    if (setActive && UpdateTimerDelay > 0) m_timer.start();
    if (callEventNow) UpdateTimerElapsed();
}

void TrComboBoxEx::AddTextToItems(const QString& text) {
    const QString t = (text.isEmpty() ? currentText() : text).trimmed();
    if (t.size() > 1 && findText(t, Qt::MatchExactly) < 0) addItem(t);
}

void TrComboBoxEx::UpdateTimerElapsed() {
    m_timer.stop();
    if (OnUpdateTimer) OnUpdateTimer(this);
    if (OnUpdateLoadItems) {
        const QString whole = currentText();
        QString cur = whole;
        // Text before a selection counts as typed and the selection as a completion: "Budapest"
        // with "dapest" selected gives "Bu". A selection starting at 0 leaves the whole text.
        if (QLineEdit* e = lineEdit(); e && e->hasSelectedText() && e->selectionStart() > 0)
            cur = whole.left(e->selectionStart());
        QString newText;
        {
            // Replacing items and text must not look like a change to those listening to the combo
            // box.
            const QSignalBlocker block(this);
            OnUpdateLoadItems(this, cur, newText);
            // Refilling the items can alter the edit text, so the earlier text is put back unless
            // the callback supplied one.
            setEditText(newText.isEmpty() ? whole : newText);
        }
        m_displayed.Invalidate();
        // The typed part stays, the rest is selected.
        if (QLineEdit* e = lineEdit()) e->setSelection(int(cur.size()), int(e->text().size() - cur.size()));
    }
    // Stops a timer the callbacks may have started and takes over a changed delay. Passing true as
    // the second argument would call this method again without end.
    ResetTimer(false, false);
}

void TrComboBoxEx::userChange() {
    hookLineEdit();
    emit Changed();
    // Enter starts no reload. The first change after the list was closed reloads at once; other
    // changes wait for the delay.
    if (m_lastKeyDown != Qt::Key_Return && m_lastKeyDown != Qt::Key_Enter) ResetTimer(true, m_justClosed);
    m_justClosed = false;
}

void TrComboBoxEx::showPopup() {
    if (DropDownAutoWidth) {
        // The box's own width wins over DropDownMaxWidth: content of 750 with a limit of 600 gives
        // 600, but 700 if the box is 700 wide.
        const int w =
            std::max(width(), std::min(DropDownMaxWidth, m_displayed.GetMaxItemWidth(maxVisibleItems())));
        view()->setMinimumWidth(w);
    }
    QComboBox::showPopup();
    // A list that would run off the desktop's right edge lines up with the box's right edge.
    QWidget* popup = view()->window();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (popup && popup != window() && screen) {
        const QRect desk = screen->availableGeometry();
        // The position can be corrected only now, after the base class has placed the popup.
        QRect g = popup->geometry();
        if (g.right() > desk.right()) {
            g.moveRight(mapToGlobal(QPoint(width() - 1, 0)).x());
            popup->move(g.topLeft());
        }
    }
}

void TrComboBoxEx::hidePopup() {
    // Read before the base class hides the list, because afterwards the view is no longer visible
    // and m_justClosed would stay down.
    const bool open = view()->isVisible();
    QComboBox::hidePopup();
    if (open) m_justClosed = true;
}

#include "moc_rcomboboxex.cpp"
