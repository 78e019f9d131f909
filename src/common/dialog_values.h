#pragma once
// The answers of the parameter dialogs as values: what a dialog's controls
// hold when it closes. Launchers take these values (launch.h) and hand them
// to the lists; nothing else reads a dialog's controls.
#include "platform/ui/dateedit.h"

#include <QDate>
#include <QString>

namespace paramdialog {

// A dialog whose answer is a value: value() is what its controls hold,
// setValue() puts a value into them (what a person would have typed), and
// confirm() closes the dialog as its OK button does. answer() is both: a
// dialog shown through the modal seam is answered with a value.
template <class V> class ValueDialog {
  public:
    virtual ~ValueDialog() = default;
    virtual V value() const = 0;
    virtual void setValue(const V& v) = 0;
    virtual void confirm() = 0;
    void answer(const V& v) {
        setValue(v);
        confirm();
    }
};

// The five meals of a day, ticked or not.
struct Meals {
    bool breakfast = true, snack = true, lunch = true, afternoonSnack = true, dinner = true;
    bool operator==(const Meals&) const = default;
};

} // namespace paramdialog

// What a day dialog holds: its date (the text as the edit shows it, blanks
// when empty, and the date it took) and its work-number (or delivery-place)
// box with the name beside it. The dialogs with meal boxes give the meals
// ticked (all where there are none); the delivery dialog also the place's
// work numbers and portions.
struct DayValue {
    QString dayText = ui::DateEdit::emptyText();
    QDate day;
    QString workNumber, workNumberName;
    paramdialog::Meals meals;
    QString workNumbers, portions;
    // A date was entered ("    .  .  " is none).
    bool entered() const { return !dayText.startsWith(QLatin1Char(' ')); }
    static DayValue of(const QDate& day, const QString& workNumber = QString(),
                       const QString& workNumberName = QString());
    bool operator==(const DayValue&) const = default;
};

// What a range dialog holds: the start and end dates (texts as shown, and
// the dates taken) and its work-number box.
struct RangeValue {
    QString fromText = ui::DateEdit::emptyText(), toText = ui::DateEdit::emptyText();
    QDate from, to;
    QString workNumber;
    static RangeValue of(const QDate& from, const QDate& to, const QString& workNumber = QString());
    bool operator==(const RangeValue&) const = default;
};

// What the calculation-period dialog holds: the dates (texts as shown and
// the dates taken), the day count and the feeding days as typed, the work
// number with its name, and the portion-division switch.
struct PeriodValue {
    QString fromText = ui::DateEdit::emptyText(), toText = ui::DateEdit::emptyText();
    QDate from, to;
    QString dayCount, feedingDays;
    QString workNumber, workNumberName;
    bool divide = true;
    bool operator==(const PeriodValue&) const = default;
};

// The first and last work number ("000" and "999" until changed).
struct WorkNumberRange {
    QString from, to;
    bool operator==(const WorkNumberRange&) const = default;
};

// The first and last account code, with their names.
struct AccountRange {
    QString from, fromName, to, toName;
    bool operator==(const AccountRange&) const = default;
};
