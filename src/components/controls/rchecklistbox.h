#pragma once
// A list of items with check boxes whose item height follows the screen
// scaling (16 pixels at 96 dpi times ScaleRatio). ClickCheck reports a check
// box the user toggled.
#include <QListWidget>
#include <QStyledItemDelegate>

class TrCheckListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit TrCheckListBox(QWidget* parent = nullptr);

    double ScaleRatio() const { return m_scaleRatio; }
    int ItemHeight() const { return m_itemHeight; }
    void ChangeScale(int m, int d);
    void SetCheckSize(int) {}

    void AddItem(const QString& text, bool checked = false);
    void SetItems(const QStringList& items);
    bool Checked(int index) const;
    // Programmatic: no ClickCheck.
    void SetChecked(int index, bool checked);
    QString ItemText(int index) const;
    // Toggles an item as a click on its check box does (ClickCheck follows).
    void ToggleItem(int index);

  signals:
    void ClickCheck(int index);

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    double m_scaleRatio = 1.0;
    int m_itemHeight = 16;
    bool m_setting = false;
};

// The item delegate of a TrCheckListBox: fixed item height; owner drawing
// derives from it.
class TrCheckListDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit TrCheckListDelegate(TrCheckListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  protected:
    TrCheckListBox* m_list;
};
