#pragma once
// Date edit with the program's fixed format "yyyy.MM.dd" and a calendar
// popup. An empty date reads "    .  .  ": callers test the first character
// for a blank to see whether a date was entered.
//
// Typed input that is no date (an impossible day, a half-typed date, an
// emptied edit where a date is required) is never dropped or replaced: when
// the focus leaves the edit, on Enter, and when the form is accepted, the
// user is told ("'2026.02.30' nem érvényes dátum.") and the focus comes back.
// date() meanwhile keeps the last good date.
#include <QDate>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLineEdit;
class QToolButton;

namespace ui {

class MonthCalendar;

// A year as the date edits write it and the year boxes take it: four
// digits, nothing else ("+999", "20190" and "19" are no years).
bool isFourDigitYear(const QString& text);
// The message for a text that is no such year.
QString yearProblemText(const QString& text);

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
    // Whether the date may be left empty (the default); when not, an emptied
    // edit is refused like a bad date.
    void setEmptyAllowed(bool on) { m_emptyAllowed = on; }
    bool emptyAllowed() const { return m_emptyAllowed; }

    // What is wrong with the typed text, as the message to show; empty when
    // it is a date (or an allowed empty date), or the edit is read-only.
    QString inputProblem() const;
    // Takes the typed date; when it is wrong, says so, puts the focus back
    // into the edit and returns false. While a date edit's message is up, no
    // other is shown (a check the closing click queued comes inside it).
    bool checkInput();
    // checkInput() for the date edits inside `root` that the user can reach;
    // false at the first one refused.
    static bool checkInputs(QWidget* root);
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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void refocus();

  private:
    void typed();
    void leftEdit();
    void checkAfterLeaving();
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
    bool m_emptyAllowed = true;
    bool m_waitingForRelease = false;
    QPointer<QWidget> m_watchedWindow;
    QElapsedTimer m_refocusUntil; // valid while the focus is to come back on activation
    static int s_reporting;       // a date edit's message is up
};

} // namespace ui
