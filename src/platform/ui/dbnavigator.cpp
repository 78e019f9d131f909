/*
 * Ten tool buttons drive one dataset. A click goes through press(), which runs the matching
 * dataset call under guarded(), and updateButtons() then enables each button from the dataset's
 * position and state. The dataset's own signals run the same update, so changes made elsewhere
 * show here too.
 */
#include "platform/ui/dbnavigator.h"

#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

namespace {
struct ButtonText {
    const char* glyph;
    const char* hint;
};
// Rows follow the order of DBNavigator::Button, since the constructor picks glyph and hint by
// index.
const ButtonText kTexts[DBNavigator::ButtonCount] = {
    {"|◀", "Első"},  {"◀", "Előző"},       {"▶", "Következő"}, {"▶|", "Utolsó"}, {"+", "Beszúrás"},
    {"−", "Törlés"}, {"▲", "Szerkesztés"}, {"✔", "Rögzítés"},  {"✖", "Elvetés"}, {"↻", "Frissítés"}};
} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(kTexts[i].glyph));
        b->setToolTip(QString::fromUtf8(kTexts[i].hint));
        // The focused editor keeps the focus on a click, so nothing is committed by leaving it;
        // inside a ui::Form its event filter commits the typed text on the mouse press.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { press(Button(i)); });
        row->addWidget(b);
        m_buttons[i] = b;
    }
    updateButtons();
}

void DBNavigator::setDataSet(db::DataSet* ds) {
    // Without this the previous dataset would go on updating the buttons, and setting the same one
    // twice would double the calls.
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_ds = ds;
    if (ds) {
        for (auto signal :
             {&db::DataSet::dataChanged, &db::DataSet::currentChanged, &db::DataSet::stateChanged})
            m_connections << connect(ds, signal, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::setButtonVisible(Button b, bool visible) {
    m_buttons[b]->setVisible(visible);
}

void DBNavigator::press(Button b) {
    db::DataSet* ds = m_ds;
    // The QPointer reads as null once the dataset is deleted, so a late press does nothing.
    if (!ds || !ds->isActive()) return;
    const bool ok = guarded([&] {
        switch (b) {
        case First:
            ds->first();
            break;
        case Prior:
            ds->prior();
            break;
        case Next:
            ds->next();
            break;
        case Last:
            ds->last();
            break;
        case Insert:
            ds->insert();
            break;
        case Delete:
            if (!m_confirmDelete || askOkCancel(kDeleteRecordQuestion)) ds->deleteRecord();
            break;
        case Edit:
            ds->edit();
            break;
        case Post:
            ds->post();
            break;
        case Cancel:
            ds->cancel();
            break;
        case Refresh:
            ds->refresh();
            break;
        case ButtonCount:
            break;
        }
    });
    // Runs after a failed action too, as the state may have changed; only the signal is held back.
    updateButtons();
    if (ok) emit pressed(b);
}

void DBNavigator::updateButtons() {
    const bool active = m_ds && m_ds->isActive();
    const bool editing = active && m_ds->isEditing();
    const bool browse = active && !editing;
    const bool empty = !active || m_ds->isEmpty();
    const int rec = active ? m_ds->recNo() : 0;
    const int count = active ? m_ds->recordCount() : 0;
    // Record 1 of 5 leaves only the forward pair enabled, 5 of 5 only the backward pair; 1 of 1,
    // or 0 of 0 when empty, disables all four.
    const bool atFirst = rec <= 1, atLast = rec >= count;
    // Moving while editing posts the row, as any scroll does.
    m_buttons[First]->setEnabled(active && !atFirst);
    m_buttons[Prior]->setEnabled(active && !atFirst);
    m_buttons[Next]->setEnabled(active && !atLast);
    m_buttons[Last]->setEnabled(active && !atLast);
    m_buttons[Insert]->setEnabled(browse);
    m_buttons[Delete]->setEnabled(browse && !empty);
    m_buttons[Edit]->setEnabled(browse && !empty);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(browse);
}

} // namespace ui

#include "moc_dbnavigator.cpp"
