#pragma once
// A combo box whose drop-down list shows several aligned columns per item
// (with optional pictures and separator lines), widens itself to its content,
// and whose delay timer lets the application reload the items while the user
// types (the filtering grid's filter bar drives it).
#include <QComboBox>
#include <QImage>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <vector>

class QPainter;
class TrComboBoxEx;

// The column texts of the list: line i of ListItems is item i's display text,
// its columns separated by ColumnSeparator (empty or "#9": a TAB).
class TDisplayedItems {
  public:
    explicit TDisplayedItems(TrComboBoxEx* combo) : m_combo(combo) {}

    const QStringList& ListItems() const { return m_listItems; }
    void SetListItems(const QStringList& items);
    bool AddItemAsFirstColumn() const { return m_addItemAsFirstColumn; }
    void SetAddItemAsFirstColumn(bool v);
    const QString& ColumnSeparator() const { return m_separator; }
    void SetColumnSeparator(const QString& v);
    bool DrawColumnLine() const { return m_drawColumnLine; }
    void SetDrawColumnLine(bool v);

    // The text shown for an item (empty outside the items).
    QString DisplayText(int index) const;
    // Each column's width: its widest text plus the item space.
    const std::vector<int>& ColumnWidths();
    // The list's width: the columns, 4 more per column, a scroll bar when
    // there are more items than dropDownCount; at least the combo box's width.
    int GetMaxItemWidth(int dropDownCount);
    void DrawListItem(QPainter& p, int index, QStyle::State state, const QRect& rect);
    void Invalidate() { m_computed = false; }

    static constexpr int kItemSpace = 4;

  private:
    QString separator() const;

    TrComboBoxEx* m_combo;
    QStringList m_listItems;
    bool m_addItemAsFirstColumn = false;
    QString m_separator;
    bool m_drawColumnLine = true;
    std::vector<int> m_widths;
    bool m_computed = false;
};

class TrComboBoxEx : public QComboBox {
    Q_OBJECT
  public:
    using GetListItemProps =
        std::function<void(QObject* sender, QPainter& p, int index, QStyle::State state, QRect& rect,
                           QString& text, QImage& picture, bool& separatorTop, bool& separatorBottom)>;
    using LoadItemsEvent = std::function<void(QObject* sender, const QString& curText, QString& newText)>;

    explicit TrComboBoxEx(QWidget* parent = nullptr);

    bool DropDownAutoWidth = true;
    int DropDownMaxWidth = 600;
    TDisplayedItems& DisplayedItems() { return m_displayed; }
    GetListItemProps OnGetListItemProps;
    // Delay of the reload timer in milliseconds; 0: the timer never fires.
    unsigned UpdateTimerDelay = 0;
    std::function<void(QObject* sender)> OnUpdateTimer;
    LoadItemsEvent OnUpdateLoadItems;
    int LastKeyDown() const { return m_lastKeyDown; }
    int ItemHeightEx() const { return m_itemHeightEx; }
    void SetItemHeightEx(int v);
    int ItemHeight() const { return int(m_itemHeightEx * m_scaleRatio); }
    double ScaleRatio() const { return m_scaleRatio; }
    void ChangeScale(int m, int d);

    bool OwnerDrawn() const;
    // setEditable, with the new line edit's typing followed.
    void SetEditable(bool editable);
    // Stops the timer, sets its delay, starts it when setActive; with
    // callEventNow the reload step runs at once.
    void ResetTimer(bool setActive, bool callEventNow);
    // The text (the box's own when empty), trimmed, joins the items when it
    // is longer than one character and not there yet.
    void AddTextToItems(const QString& text = QString());
    // The reload step, as when the delay has passed.
    void UpdateTimerElapsed();
    const QTimer& UpdateTimer() const { return m_timer; }

    void showPopup() override;
    void hidePopup() override;

  signals:
    // The user changed the text: typed, or chose an item of the list.
    void Changed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void userChange();
    void hookLineEdit();

    TDisplayedItems m_displayed;
    QTimer m_timer;
    int m_lastKeyDown = 0;
    int m_itemHeightEx = 16;
    double m_scaleRatio = 1.0;
    bool m_justClosed = false;
    QLineEdit* m_hookedEdit = nullptr;
};
