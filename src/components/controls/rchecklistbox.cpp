/*
 * Tells the user's toggles from the program's: itemChanged becomes ClickCheck unless m_setting is
 * up, and AddItem() and SetChecked() raise that flag around their own changes. ToggleItem() leaves
 * it down, so a double click is reported too. ChangeScale() keeps the row height that the delegate
 * hands to the view.
 */
#include "components/controls/rchecklistbox.h"

#include <QMouseEvent>

TrCheckListBox::TrCheckListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new TrCheckListDelegate(this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_setting) emit ClickCheck(row(item));
    });
}

void TrCheckListBox::ChangeScale(int m, int d) {
    if (d == 0 || m <= 0) return;
    // The ratio accumulates over calls: from 1.0, m = 144 and d = 96 give 1.5 and rows of 24
    // pixels; a later 96 and 144 lead back to 1.0 and 16.
    m_scaleRatio = m * m_scaleRatio / d;
    m_itemHeight = int(16 * m_scaleRatio);
    SetCheckSize(int(std::lround(0.8 * m_itemHeight)));
    doItemsLayout();
}

void TrCheckListBox::AddItem(const QString& text, bool checked) {
    // The item is already in the list when its flags and check state are set, so these changes
    // would otherwise be reported as ClickCheck.
    m_setting = true;
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_setting = false;
}

void TrCheckListBox::SetItems(const QStringList& items) {
    clear();
    for (const QString& s : items)
        AddItem(s);
}

bool TrCheckListBox::Checked(int index) const {
    const QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void TrCheckListBox::SetChecked(int index, bool checked) {
    QListWidgetItem* it = item(index);
    if (!it) return;
    m_setting = true;
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_setting = false;
}

QString TrCheckListBox::ItemText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void TrCheckListBox::ToggleItem(int index) {
    QListWidgetItem* it = item(index);
    if (!it) return;
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TrCheckListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click toggles the item under the cursor, as a click on its box.
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid()) {
        ToggleItem(i.row());
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

QSize TrCheckListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(m_list->ItemHeight());
    return s;
}

#include "moc_rchecklistbox.cpp"
