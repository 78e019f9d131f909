#pragma once
// Navigator buttons for a dataset: move, insert, delete (after the question
// "Törli a rekordot?"), edit, post, cancel, refresh. Buttons are enabled by the
// dataset's position and state.
#include "platform/db/dataset.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QToolButton;

namespace ui {

class DBNavigator : public QWidget {
    Q_OBJECT
  public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const { return m_ds; }
    void setButtonVisible(Button button, bool visible);
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    QToolButton* button(Button b) const { return m_buttons[b]; }
    // Runs a button's action as a click does.
    void press(Button b);

  signals:
    void pressed(ui::DBNavigator::Button button); // after the action ran

  private:
    void updateButtons();

    QPointer<db::DataSet> m_ds;
    std::array<QToolButton*, ButtonCount> m_buttons{};
    QList<QMetaObject::Connection> m_connections;
    bool m_confirmDelete = true;
};

} // namespace ui
