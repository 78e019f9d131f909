#pragma once
// Data-aware memos: TrDBMemo carries a caption label bound to its field, a
// colour that shows when its text cannot be edited, and the editing menu with
// the text search; TrDBMemoEx adds highlighting, page-break columns, a format
// menu that writes RTF or HTML codes and a large editing window.
#include "components/controls/memotools.h"
#include "components/controls/rdbcomponents.h"
#include "platform/ui/dbmemo.h"

class QMenu;

class TrDBMemo : public ui::DBMemo {
    Q_OBJECT
  public:
    explicit TrDBMemo(QWidget* parent = nullptr);

    // Binds the memo to the field (remembering its own colour first).
    void SetDataSource(db::DataSet* dataSet, const QString& dataField);
    QString DataField() const { return link().fieldName(); }
    void setDataField(const QString& name);
    QString DefaultPrefix() const { return m_defaultPrefix; }
    void setDefaultPrefix(const QString& prefix);
    TColor ReadOnlyColor() const { return m_readOnlyColor; }
    void setReadOnlyColor(TColor c);
    // The memo's own read-only switch (the field's and the link's add to it).
    bool ReadOnly() const { return m_link_readOnly; }
    void setReadOnly(bool on);
    TDBBoundLabel* DBEditLabel() const { return m_label; }
    double ScaleRatio() const { return m_scaleRatio; }

    TMemoTools& Tools() { return *m_tools; }
    bool SearchText(const QString& search, bool fromStart, bool ignoreCase) {
        return m_tools->SearchText(search, fromStart, ignoreCase);
    }
    bool SearchNext() { return m_tools->SearchNext(); }

    // The text can be changed: the memo is not read only and its field may be written.
    bool CanChangeText() const;
    // Binds the label again, sets the colour and the visibility by the field.
    virtual void UpdateState();
    bool ParentFont() const { return !testAttribute(Qt::WA_SetFont); }

    ui::DataLink& link() { return ui::DBMemo::link(); }
    const ui::DataLink& link() const { return const_cast<TrDBMemo*>(this)->ui::DBMemo::link(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Leaving the memo asks the configuration's exit check first.
    void focusOutEvent(QFocusEvent* event) override;

    TMemoTools* m_tools;
    double m_scaleRatio = 1.0;

  private:
    QColor m_oldColor;
    TColor m_readOnlyColor = clBtnFace;
    TDBBoundLabel* m_label;
    QString m_defaultPrefix;
    bool m_link_readOnly = false;
};

class TrDBMemoEx : public TrDBMemo {
    Q_OBJECT
  public:
    explicit TrDBMemoEx(QWidget* parent = nullptr);

    TFormatType FormatType() const { return m_formatType; }
    void setFormatType(TFormatType type);
    QStringList StoredLines;
    bool ShowButtonFrm() const { return m_showButtonFrm; }
    void setShowButtonFrm(bool on);
    bool ShowButtonEdit() const { return m_showButtonEdit; }
    void setShowButtonEdit(bool on);
    TBoundSpeedButton* ButtonFrm() const { return m_buttonFrm; }
    TBoundSpeedButton* ButtonEdit() const { return m_buttonEdit; }
    TBoundLabel* BoundLabel() const { return m_boundLabel; }
    QMenu* FormatPopupMenu() const { return m_formatMenu; }
    // Esc closes the window the memo stands on (the editing window).
    bool CloseOnCancel = false;

    void FormatBold() { ExecuteFormat(1); }
    void FormatItalic() { ExecuteFormat(2); }
    void FormatUnderline() { ExecuteFormat(3); }
    void FormatHTMLUnnumberedList() { ExecuteFormat(11); }
    void FormatHTMLNumberedList() { ExecuteFormat(12); }
    void FormatNewPage() { ExecuteFormat(21); }
    void FormatHTMLNewLine() { ExecuteFormat(22); }
    void FormatHTMLNewLinesAuto() { ExecuteFormat(23); }
    void FormatHTMLHorLine() { ExecuteFormat(24); }
    void FormatHTMLLink() { ExecuteFormat(31); }
    void FormatClear() { ExecuteFormat(99); }
    virtual void ExecuteFormat(int command);
    virtual void ButtonClick(QObject* sender);
    // The large editing window on the same field (modal).
    void ShowEditWin();
    // Fills the format menu anew for the format type.
    void BuildFormatMenu();
    void UpdateState() override;
    // Places the buttons above the memo's right end and the bound label.
    void PlaceButtons();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void followVisibility(bool visible);

    TFormatType m_formatType = ftRTF;
    bool m_showButtonFrm = false;
    bool m_showButtonEdit = true;
    TBoundSpeedButton* m_buttonFrm;
    TBoundSpeedButton* m_buttonEdit;
    TBoundLabel* m_boundLabel;
    QMenu* m_formatMenu;
};
