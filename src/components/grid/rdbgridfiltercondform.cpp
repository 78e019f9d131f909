/*
 * Builds one filter expression from a comparison chosen in a dialog. InitCond ties it to a field
 * and shows the number, text or date page that suits the type; the caller can then load saved
 * values and value items before running it. Changes in the operator lists and most edits keep the
 * second value and the OK button in step. btOkClick passes the operator's row and the entered
 * values to the matching Cond...Filter function, stores the result in FilterString and accepts. A
 * row number is the operator's only identity, so the order of the items matters.
 */
#include "components/grid/rdbgridfiltercondform.h"

#include "components/controls/rbutton.h"
#include "components/controls/reditnum.h"
#include "components/controls/rimagelistex.h"
#include "components/dbhelpers.h"
#include "components/grid/filtervalues.h"
#include "components/grid/rdbgrid.h"
#include "components/propsave/propsavemain.h"
#include "platform/ui/guarded.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Rows in the operator lists that need special treatment. They must follow the order of
// kCondNumberOps, kCondTextOps and kCondDateOps. kTextContains and kDatePeriod are both 3 but
// refer to different lists.
enum { kNumRange = 6, kTextStarts = 2, kTextContains = 3, kDatePeriod = 3 };

// The object name matters beyond looks: the saver's component list in the constructor refers to
// the controls by these names. The page owns both the caption and the list.
QListWidget* operatorList(QWidget* page, const QString& name, const QStringList& items) {
    auto* caption = new QLabel(QStringLiteral("Összehasonlítás típusa:"), page);
    caption->setGeometry(8, 6, 160, 16);
    auto* list = new QListWidget(page);
    list->setObjectName(name);
    list->addItems(items);
    list->setGeometry(8, 24, 160, 122);
    return list;
}

QLabel* valueLabel(QWidget* page, const QString& name, int y) {
    auto* l = new QLabel(QStringLiteral("Érték:"), page);
    l->setObjectName(name);
    l->setGeometry(180, y, 160, 16);
    return l;
}

TrEditNum* numberEdit(QWidget* page, const QString& name, int y) {
    auto* e = new TrEditNum(page);
    e->setObjectName(name);
    e->SetStyle(enFloat);
    e->StepValue = 1;
    e->setGeometry(180, y, 160, 22);
    return e;
}

QDateEdit* dateEdit(QWidget* page, const QString& name, int y) {
    auto* e = new QDateEdit(page);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    e->setCalendarPopup(true);
    e->setDate(QDate::currentDate());
    e->setGeometry(180, y, 160, 22);
    return e;
}

} // namespace

TrDBGridFilterCondForm::TrDBGridFilterCondForm(QWidget* parent) : TrDlgBaseForm(parent) {
    setObjectName(QStringLiteral("rDBGridFilterCondForm"));
    resize(355, 196);
    pc = new QStackedWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    pc->setGeometry(0, 0, 355, 155);

    tsNum = new QWidget(pc);
    tsNum->setObjectName(QStringLiteral("tsNum"));
    lbSignNum_nostore = operatorList(tsNum, QStringLiteral("lbSignNum_nostore"), kCondNumberOps);
    lblValNum1 = valueLabel(tsNum, QStringLiteral("lblValNum1"), 6);
    eValNum1 = numberEdit(tsNum, QStringLiteral("eValNum1"), 24);
    lblValNum2 = valueLabel(tsNum, QStringLiteral("lblValNum2"), 54);
    eValNum2 = numberEdit(tsNum, QStringLiteral("eValNum2"), 72);
    pc->addWidget(tsNum);

    tsText = new QWidget(pc);
    tsText->setObjectName(QStringLiteral("tsText"));
    lbSignText_nostore = operatorList(tsText, QStringLiteral("lbSignText_nostore"), kCondTextOps);
    valueLabel(tsText, QStringLiteral("lblValText1"), 6);
    cbValText1_nostore = new QComboBox(tsText);
    cbValText1_nostore->setObjectName(QStringLiteral("cbValText1_nostore"));
    cbValText1_nostore->setEditable(true);
    cbValText1_nostore->setInsertPolicy(QComboBox::NoInsert);
    cbValText1_nostore->setGeometry(180, 24, 165, 22);
    pc->addWidget(tsText);

    tsDate = new QWidget(pc);
    tsDate->setObjectName(QStringLiteral("tsDate"));
    lbSignDate_nostore = operatorList(tsDate, QStringLiteral("lbSignDate_nostore"), kCondDateOps);
    lblValDate1 = valueLabel(tsDate, QStringLiteral("lblValDate1"), 6);
    eValDate1 = dateEdit(tsDate, QStringLiteral("eValDate1"), 24);
    lblValDate2 = valueLabel(tsDate, QStringLiteral("lblValDate2"), 54);
    eValDate2 = dateEdit(tsDate, QStringLiteral("eValDate2"), 72);
    ToolBarPeriod = new QToolBar(tsDate);
    ToolBarPeriod->setObjectName(QStringLiteral("ToolBarPeriod"));
    ToolBarPeriod->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBarPeriod->setGeometry(180, 102, 170, 28);
    btPeriod = new QToolButton(ToolBarPeriod);
    btPeriod->setObjectName(QStringLiteral("btPeriod"));
    btPeriod->setText(QStringLiteral("Lenyugszik időszak"));
    btPeriod->setIcon(ImgDlgEna->Icon(8));
    btPeriod->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btPeriod->setPopupMode(QToolButton::InstantPopup);
    ToolBarPeriod->addWidget(btPeriod);
    pmPeriod = new QMenu(this);
    pmPeriod->setObjectName(QStringLiteral("pmPeriod"));
    btPeriod->setMenu(pmPeriod);
    pc->addWidget(tsDate);

    // The saver keeps no position and hooks no form event: the funnel reads
    // and saves it around each use, under the field's name.
    DlgPropSave->FormSavePos = false;
    DlgPropSave->PropSaveEvents = pseNone;
    // These strings repeat the object names given above, so renaming a control means changing both
    // places.
    DlgPropSave->StdCtrl->Components = {
        QStringLiteral("cbValText1_nostore"), QStringLiteral("eValDate1"),
        QStringLiteral("eValDate2"),          QStringLiteral("eValNum1"),
        QStringLiteral("eValNum2"),           QStringLiteral("lbSignDate_nostore"),
        QStringLiteral("lbSignNum_nostore"),  QStringLiteral("lbSignText_nostore")};

    // The base form's direct accept is removed because btOkClick has to fill FilterString first
    // and may refuse to close. Left connected, it would close the dialog even with a half-typed
    // number.
    disconnect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btOk, &QPushButton::clicked, this, [this] { ui::guarded([this] { btOkClick(); }); });
    connect(lbSignNum_nostore, &QListWidget::currentRowChanged, this, [this] {
        UpdateValueControls();
        UpdateOkButton();
    });
    // No separate call for the OK button is needed here, as UpdateValueControls ends with it.
    connect(lbSignDate_nostore, &QListWidget::currentRowChanged, this, [this] { UpdateValueControls(); });
    connect(lbSignText_nostore, &QListWidget::currentRowChanged, this, [this] { UpdateOkButton(); });
    connect(cbValText1_nostore, &QComboBox::currentTextChanged, this, [this] { UpdateOkButton(); });
    connect(eValNum1, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(eValNum2, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    InitPeriodMenu();
}

// Rebuilds the period menu from Today(). InitCond calls it again for each field, so captions and
// items follow the current day, or a Today replaced after construction.
void TrDBGridFilterCondForm::InitPeriodMenu() {
    pmPeriod->clear();
    for (const TPeriodMenuGroup& g : PeriodMenu(Today())) {
        QMenu* sub = pmPeriod->addMenu(g.Caption);
        sub->setObjectName(g.Name);
        for (const TPeriodMenuItem& item : g.Items) {
            // An item without a name stands for a separator.
            if (item.Name.isEmpty()) {
                sub->addSeparator();
                continue;
            }
            QAction* a = sub->addAction(item.Caption);
            a->setObjectName(item.Name);
            a->setData(item.Tag);
            // Name and tag travel on the action itself and are read when it is clicked, so one
            // handler serves all the items.
            connect(a, &QAction::triggered, this,
                    [this, a] { mnPeriodClick(a->objectName(), a->data().toInt()); });
        }
    }
}

void TrDBGridFilterCondForm::InitCond(TrDBGrid* grid, const db::Field& field) {
    m_grid = grid;
    m_field = field;
    const QString label = field.isValid() ? field.def().displayLabel : QString();
    // The display label is the caption; a field without one shows its name.
    setWindowTitle(label.isEmpty() && field.isValid() ? field.name() : label);
    // Each field keeps its own last values.
    DlgPropSave->FormKey = field.isValid() ? field.name() : QString();
    // Cleared so that the expression of an earlier field cannot be taken for this one's result.
    FilterString.clear();
    for (QListWidget* l : {lbSignNum_nostore, lbSignText_nostore, lbSignDate_nostore})
        l->setCurrentRow(0);
    // The text page is also the fallback for an invalid field and for types that are neither
    // numeric nor dates.
    if (field.isValid() && rlib::IsNumericField(field))
        pc->setCurrentWidget(tsNum);
    else if (field.isValid() && rlib::IsDateTimeField(field))
        pc->setCurrentWidget(tsDate);
    else
        pc->setCurrentWidget(tsText);
    InitPeriodMenu();
    // Called directly because setCurrentRow(0) sends no signal when row 0 is already current,
    // while the page may have changed.
    UpdateValueControls();
}

// clear() empties the edit as well, so the text is saved and put back. A value that the saver has
// just read therefore survives the new items.
void TrDBGridFilterCondForm::SetValueItems(const QStringList& items) {
    const QString text = cbValText1_nostore->currentText();
    cbValText1_nostore->clear();
    cbValText1_nostore->addItems(items);
    cbValText1_nostore->setCurrentText(text);
}

void TrDBGridFilterCondForm::UpdateValueControls() {
    const bool range = lbSignNum_nostore->currentRow() == kNumRange;
    lblValNum2->setVisible(range);
    eValNum2->setVisible(range);
    const bool period = lbSignDate_nostore->currentRow() == kDatePeriod;
    lblValDate2->setVisible(period);
    eValDate2->setVisible(period);
    ToolBarPeriod->setVisible(period);
    // Comes after the visibility changes, because the check on the number page asks whether
    // eValNum2 is hidden.
    UpdateOkButton();
}

// Decides only whether something has been entered. An empty text is accepted for the operators
// other than "starts" and "contains", and the date page is always ready. Whether a number is
// complete is checked later, in btOkClick.
void TrDBGridFilterCondForm::UpdateOkButton() {
    bool enabled = true;
    if (pc->currentWidget() == tsText) {
        const int op = lbSignText_nostore->currentRow();
        enabled =
            !((op == kTextStarts || op == kTextContains) && cbValText1_nostore->currentText().isEmpty());
    } else if (pc->currentWidget() == tsNum) {
        // isHidden gives the state set by UpdateValueControls even before the dialog is on screen,
        // when isVisible would be false for both edits.
        enabled = !eValNum1->text().trimmed().isEmpty() &&
                  (eValNum2->isHidden() || !eValNum2->text().trimmed().isEmpty());
    }
    btOk->setEnabled(enabled);
}

void TrDBGridFilterCondForm::showEvent(QShowEvent* event) {
    TrDlgBaseForm::showEvent(event);
    // The saver may have changed the operator rows since InitCond, so the controls are brought in
    // line once more.
    UpdateValueControls();
    if (pc->currentWidget() == tsNum)
        eValNum1->setFocus();
    else if (pc->currentWidget() == tsText)
        cbValText1_nostore->setFocus();
    else
        eValDate1->setFocus();
}

void TrDBGridFilterCondForm::mnPeriodClick(const QString& itemName, int tag) {
    QDate d1, d2;
    // When PeriodDates returns false, both dates stay as they are.
    if (!PeriodDates(itemName, tag, Today(), d1, d2)) return;
    eValDate1->setDate(d1);
    eValDate2->setDate(d2);
}

void TrDBGridFilterCondForm::btOkClick() {
    // Covers calls that do not come from a click, since a disabled button sends none.
    if (!btOk->isEnabled()) return;
    if (pc->currentWidget() == tsNum) {
        // A half-typed number filters nothing: the dialog stays, on the edit that holds it.
        for (TrEditNum* e : {eValNum1, eValNum2})
            if (e->isVisibleTo(this) && !e->Validate()) {
                e->setFocus();
                return;
            }
        FilterString =
            CondNumberFilter(m_field, lbSignNum_nostore->currentRow(), eValNum1->Value(), eValNum2->Value());
    } else if (pc->currentWidget() == tsText) {
        TTextFilterOptions options;
        // The grid may be gone by now; default options are used then.
        if (m_grid) options = m_grid->OptionsEx2().Filters.TextFilterOptions();
        FilterString = CondTextFilter(m_field, lbSignText_nostore->currentRow(),
                                      cbValText1_nostore->currentText(), options);
    } else {
        FilterString =
            CondDateFilter(m_field, lbSignDate_nostore->currentRow(), eValDate1->date(), eValDate2->date());
    }
    // Last, because the caller reads FilterString as soon as the dialog has been accepted.
    accept();
}

#include "moc_rdbgridfiltercondform.cpp"
