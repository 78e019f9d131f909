#pragma once
// The filter widgets of one filtering grid: the text filter bar's editor (a
// TrComboBoxEx laid over a column's bar) and the funnel drop-down. The grid
// reaches them through TrDBGridFilterUi and creates one by default.
//
// The editor applies its text SetFilterDelay milliseconds after the last
// change, at once on Enter and when it is left; Esc drops the text. A text
// that gives no condition, or whose expression the dataset refuses, leaves
// the filter in force and marks the editor ("Hiba a kifejezésben.").
#include "components/controls/rcomboboxex.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgridfilterform.h"

#include <QObject>
#include <QPointer>

class TrDBGridFilterBar : public QObject, public TrDBGridFilterUi {
    Q_OBJECT
  public:
    explicit TrDBGridFilterBar(TrDBGrid* grid);
    ~TrDBGridFilterBar() override;

    void OpenTextFilter(TrDBGrid* grid, const QRect& barRect, int column) override;
    void HideTextFilter(TrDBGrid* grid) override;
    void PlaceTextFilterEditor(TrDBGrid* grid) override;
    void OpenFunnelFilter(TrDBGrid* grid, int column) override;

    void MoveTextFilter(bool backwards);
    void CloseTextFilter(bool reset);
    void ApplyTextFilter();
    // The distinct texts of the edited column's rows in view, sorted by type.
    QStringList LoadTextFilterList();
    void TextFilterExit();
    void TextFilterChange();

    TrComboBoxEx* FilterCombo() const { return m_combo; }
    TrDBGridFilterForm* FilterDlg() const { return m_funnel; }
    // The last text applied was refused (the filter before it stays).
    bool TextFilterRefused() const { return m_refused; }

    // The EditValues entry of a field.
    static QString EditValue(const QStringList& values, const QString& fieldName);
    static void SetEditValue(QStringList& values, const QString& fieldName, const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool editorKey(QKeyEvent* e);
    void setRefused(bool refused);
    void setItems(const QStringList& items);
    QRect barRectInParent(const QRect& barRect) const;

    QPointer<TrDBGrid> m_grid;
    QPointer<TrComboBoxEx> m_combo;
    QPointer<TrDBGridFilterForm> m_funnel;
    bool m_closing = false;
    bool m_refused = false;
};

// Makes every filtering grid use TrDBGridFilterBar again (the default).
void InstallGridFilterUi();
