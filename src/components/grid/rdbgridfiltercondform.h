#pragma once
// The condition dialog behind the funnel's "Szűrő..." button: one comparison
// of a number (or a range), a text (equal, not equal, begins, contains) or a
// date (equal, before, after, or a period, with ready-made periods). Each
// field keeps its last values under its own name in the funnel's property
// file while the program runs.
#include "components/controls/rdlgbaseform.h"
#include "platform/db/dataset.h"

#include <QDate>
#include <QPointer>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TrDBGrid;
class TrEditNum;
class TrImageListEx;

class TrDBGridFilterCondForm : public TrDlgBaseForm {
    Q_OBJECT
  public:
    explicit TrDBGridFilterCondForm(QWidget* parent = nullptr);

    QStackedWidget* pc;
    QWidget* tsNum;
    QWidget* tsText;
    QWidget* tsDate;
    QListWidget* lbSignNum_nostore;
    QLabel* lblValNum1;
    QLabel* lblValNum2;
    TrEditNum* eValNum1;
    TrEditNum* eValNum2;
    QListWidget* lbSignText_nostore;
    QComboBox* cbValText1_nostore;
    QListWidget* lbSignDate_nostore;
    QLabel* lblValDate1;
    QLabel* lblValDate2;
    QDateEdit* eValDate1;
    QDateEdit* eValDate2;
    QToolBar* ToolBarPeriod;
    QToolButton* btPeriod;
    QMenu* pmPeriod;

    // The result after OK.
    QString FilterString;
    // "Today" of the ready-made periods.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // Prepares the dialog for a field: caption, the page of its type, the
    // first operator of every list, the saver's key (the field's name).
    void InitCond(TrDBGrid* grid, const db::Field& field);
    // The value combo's items (the funnel's values).
    void SetValueItems(const QStringList& items);
    void UpdateValueControls();
    void UpdateOkButton();
    // Sets the two dates from a period item of pmPeriod.
    void mnPeriodClick(const QString& itemName, int tag);
    void btOkClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void InitPeriodMenu();

    QPointer<TrDBGrid> m_grid;
    db::Field m_field;
};
