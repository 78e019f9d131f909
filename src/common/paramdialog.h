#pragma once
// What the parameter dialogs share: a gradient background, the year, month
// and quarter boxes, the date edits and the OK and cancel buttons. The day
// dialogs (one date, optionally a work-number or delivery-place panel) and
// the range dialogs (from and to dates, a calendar) derive from the two
// bases below. A dialog's answer is a value (DayValue, RangeValue, ...):
// callers take value() and propose one with setValue(); they never read the
// controls, which stay reachable for the dialogs built on these bases.
#include "common/dialog_values.h"
#include "components/controls/gradpan.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/form.h"
#include "platform/ui/monthcalendar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace paramdialog {

// The green of the dialogs' gradients.
inline constexpr TColor dialogGreen = 7174980;
// The gradient panel over the whole client area of a dialog of that size:
// silver at the top down to green.
TGradPan* background(ui::Form* form, const QSize& size);
// A grouping panel on a dialog: green at both edges, `end` in the middle.
TGradPan* groupPanel(QWidget* parent, const QRect& r, TColor end = clSilver);
QLabel* label(QWidget* parent, const QString& text, const QRect& r);
QComboBox* combo(QWidget* parent, const QStringList& items, const QRect& r, bool editable = false);
QPushButton* button(QWidget* parent, const QString& text, const QRect& r);
QLineEdit* edit(QWidget* parent, const QString& text, const QRect& r);
ui::DateEdit* dateEdit(QWidget* parent, const QRect& r);
// The five meal check boxes ("Reggeli" ... "Vacsora"), ticked, side by side on a panel.
void mealChecks(QWidget* panel, QCheckBox*& r, QCheckBox*& t, QCheckBox*& e, QCheckBox*& u, QCheckBox*& v);
// The meals the five boxes tick, and the boxes ticked for meals.
Meals mealsOf(const QCheckBox* r, const QCheckBox* t, const QCheckBox* e, const QCheckBox* u,
              const QCheckBox* v);
void tickMeals(const Meals& m, QCheckBox* r, QCheckBox* t, QCheckBox* e, QCheckBox* u, QCheckBox* v);

} // namespace paramdialog

// A dialog for one date: "Keresett vagy kezdő dátum".
class DayDialog : public ui::Form, public paramdialog::ValueDialog<DayValue> {
    Q_OBJECT
  public:
    TGradPan* GradPan1;
    QLabel* Label1 = nullptr; // "Év"
    QLabel* Label2 = nullptr; // "Hónapok"
    QLabel* Label3 = nullptr; // "Negyedév "
    QComboBox* ev = nullptr;  // null without the period boxes
    QComboBox* honapok = nullptr;
    QComboBox* negyedev = nullptr;
    QLabel* Label4; // caption of the date edit
    ui::DateEdit* dDatumtol;
    TGradPan* mszpanel; // the work-number (or delivery-place) panel
    QLabel* Label5;
    QPushButton* Button2; // ">"
    QLineEdit* mkorcsoport;
    QLineEdit* mkorcsoport_nev;
    QPushButton* bitbtn1; // "OK"
    QPushButton* BitBtn3; // "Mégse"

    void evEnter();
    void evExit();
    void evChange();
    void honapokChange();
    void negyedevChange();
    void Button2Click();
    void BitBtn3Click();

    DayValue value() const override;
    // The date (a null date empties it) and the work-number box with its name.
    void setValue(const DayValue& v) override;
    void confirm() override;
    // Only the date: the day the dialog shows next.
    void showDay(const QDate& day);
    // Only the work-number box and the name beside it.
    void showWorkNumber(const QString& code, const QString& name = QString());
    // The work-number box with its caption shown or hidden; its picker button apart.
    void showWorkNumberBox(bool shown);
    void showWorkNumberPicker(bool shown);

  protected:
    DayDialog(const QString& caption, bool periodBoxes, const QSize& size, QWidget* parent);
    void formActivate() override;
    bool formKeyDown(QKeyEvent& event) override;
    // ">" of the panel: the work-number picker unless a dialog picks otherwise.
    virtual void pickForPanel();
};

// A dialog for a range of dates: "Kezdő dátum: " and the end date.
class RangeDialog : public ui::Form, public paramdialog::ValueDialog<RangeValue> {
    Q_OBJECT
  public:
    TGradPan* GradPan1;
    QLabel* Label1; // "Év"
    QLabel* Label2; // "Hónapok"
    QLabel* Label3; // "Negyedév "
    QComboBox* ev;
    QComboBox* honapok;
    QComboBox* negyedev;
    QLabel* Label4; // "Kezdő dátum: "
    ui::DateEdit* Datumtol;
    QLabel* Label6; // end-date caption
    ui::DateEdit* Datumig;
    ui::MonthCalendar* MonthCalendar1;
    QFrame* Panel_munkaszam;
    QLineEdit* mkorcsoport;
    QPushButton* bitbtn1; // "OK"

    void evEnter();
    void evChange();
    void evExit();
    void honapokChange();
    void negyedevChange();
    void setRange(const QString& from, const QString& to);

    RangeValue value() const override;
    // The dates (null dates empty them) and the work-number box.
    void setValue(const RangeValue& v) override;
    void confirm() override;
    // Only the dates: the range the dialog shows next.
    void showRange(const QDate& from, const QDate& to);
    // The work-number box shown or hidden.
    void showWorkNumberBox(bool shown);

  protected:
    RangeDialog(const QString& caption, const QStringList& years, bool weeklySpelling,
                const QString& endCaption, QWidget* parent);
    // The year the box snaps back to.
    virtual QString currentYear() const = 0;
    void formActivate() override;
    bool formKeyDown(QKeyEvent& event) override;
};
