#pragma once
// The funnel drop-down of a filtering grid's column: a borderless check list
// of the column's distinct values (the rows in view checked, those the filter
// hides unchecked), "Rendben" and "Mégsem", the condition dialog behind
// "Szűrő..." and, with the grid's MultiFieldFilter, "Add to act. filter".
// Not modal: it closes when it loses the focus. One per grid, reused for
// every column.
#include "components/grid/rdbgrid.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class QToolBar;
class QAction;
class TrButton;
class TrCheckListBox;
class TrImageList;
class TPropSaveFile;
class TrDBGridFilterCondForm;

class TrDBGridFilterForm : public QWidget {
    Q_OBJECT
  public:
    explicit TrDBGridFilterForm(QWidget* parent = nullptr);
    ~TrDBGridFilterForm() override;

    QFrame* pClient;
    QWidget* pBtn;
    TrButton* btOk;
    TrButton* btCancel;
    TrCheckListBox* CheckBoxList;
    QToolBar* tbTop;
    QAction* tbEnter;
    QAction* tbClear;
    TrImageList* ImgList;
    // Keeps the condition dialog's last values per field while the program
    // runs: read from "rDBGridFilterForm" beside the executable when it
    // exists, never written.
    TPropSaveFile* PropSaveFile1;
    QCheckBox* chAnd;

    // Fills the list with the column's values; the progress window with its
    // cancel link shows while more than 1000 records are read.
    void LoadList(TrDBGrid* grid, int column);
    void AddToList(const QString& displayText, const QString& valueText, bool checked);
    // The grid column whose values are listed (-1 none).
    int GridColumn() const { return m_gridCol; }
    bool Aborted() const { return m_aborted; }
    void AbortLoading() { m_aborted = true; }
    int MaxTextWidth() const { return m_maxw; }
    // The value of a list line (the first line is "(mindet kiválaszt)").
    QString ValueOfLine(int line) const;

    // The expression of the checked values (empty when all are checked).
    QString BuildValueFilter() const;
    void ApplyValueFilter(const QString& expression);

    void btOkClick();
    void btCancelClick();
    void tbClearClick();
    // Opens the condition dialog for the column (modal).
    void tbEnterClick();
    void CheckBoxListClickCheck(int index);

    // The condition dialog while it is shown (tests answer it).
    static TrDBGridFilterCondForm* CondDialog();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct DisplayLine {
        QString text;
        int value;
    };
    struct ValueEntry {
        QString text;
        bool checked;
        QStringList exact; // the stored values listed under it, when they differ from text
        bool empty;        // the blank cells' entry
    };
    void fillCheckList();
    bool progressTick(int percent);

    QPointer<TrDBGrid> m_grid;
    int m_gridCol = -1;
    db::Field m_displayField, m_valueField;
    bool m_aborted = false;
    bool m_checkAll = true;
    bool m_useProgress = false;
    qint64 m_lastSlice = -1;
    QElapsedTimer m_clock;
    int m_maxw = 0;
    std::vector<DisplayLine> m_display;
    std::vector<ValueEntry> m_values;
};
