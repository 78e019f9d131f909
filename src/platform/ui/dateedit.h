#pragma once
// Date edit with the program's fixed format "yyyy.MM.dd" and a calendar
// popup. An empty date reads "    .  .  ": callers test the first character
// for a blank to see whether a date was entered.
#include <QDate>
#include <QWidget>

class QFrame;
class QLineEdit;
class QToolButton;

namespace ui {

class MonthCalendar;

class DateEdit : public QWidget {
    Q_OBJECT
  public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The text of an empty date: "    .  .  ".
    static QString emptyText();

    QString text() const;
    // Reads "yyyy.MM.dd" (a trailing "." allowed); any other text empties the date.
    void setText(const QString& text);
    QDate date() const { return m_date; } // null when empty
    void setDate(const QDate& date);      // a null date empties the edit
    bool isEmpty() const { return m_date.isNull(); }
    void clear() { setDate(QDate()); }

    void setReadOnly(bool on);
    bool isReadOnly() const;
    QLineEdit* lineEdit() const { return m_edit; }

    // Opens the calendar popup on the current date (today when empty).
    void showCalendar();
    MonthCalendar* calendar();

  signals:
    // A complete date was typed, picked or set, or the edit was emptied.
    void dateChanged(const QDate& date);
    // The user changed the date by typing or picking (not by setDate).
    void dateEdited(const QDate& date);
    void editingFinished();

  private:
    void typed();
    void finishEditing();
    void picked(const QDate& date);
    void store(const QDate& date, bool byUser);
    // The complete date in the edit's text, or null; blanks give empty = true.
    QDate parseShown(bool* empty) const;

    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QFrame* m_popup = nullptr;
    MonthCalendar* m_calendar = nullptr;
    QDate m_date;
};

} // namespace ui
