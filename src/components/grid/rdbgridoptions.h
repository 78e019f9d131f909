/*
 * Models the grid's options twice: as a 32-bit set of flags and as six option objects held by
 * TOptionsEx2. ActivateOptionsEx2 tells which of the two decides, and ConvertOptionsEx carries the
 * flags over into the objects. Each object keeps a pointer to its grid so that a setter can make a
 * change visible at once. The converter, and in all groups but the cell condition the grid too,
 * may write the private members directly and so skip those effects; other code has to use the
 * setters.
 */
#pragma once
// The option objects of the filtering grid (TrDBGrid): the legacy option set
// OptionsEx and the grouped options OptionsEx2 with their defaults and the
// effects of setting them. Plain options are fields; options whose setting
// repaints or re-lays out the grid are setter pairs.
#include "components/grid/columnfilters.h"
#include "components/propsave/meminifile.h"
#include "components/tcolor.h"

#include <QFont>
#include <QString>
#include <QStringList>

// A forward declaration is enough because this header only passes the grid around as a pointer.
// The source file includes the full class, since it calls its members.
class TrDBGrid;
// Needed ahead of its definition because the friend declarations of ConvertOptionsEx below name it
// as a reference parameter.
class TOptionsEx2;

// The legacy option set, bits 0 to 31 in this order.
enum TOptionEx {
    // The position of an entry is its shift count in OptEx: dgMemo is 4, so its mask is 16.
    // Inserting or moving an entry renumbers those after it and changes the meaning of sets built
    // with the old order. The last entry is 31, which uses up the quint32; one more would shift
    // past its width.
    dgTitleExBtn,
    dgTitleBtn,
    dgFixColBtn,
    dgBool,
    dgMemo,
    dgMemoShowText,
    dgGraphic,
    dgGraphicShowImg,
    dgDateTimePicker,
    dgDrawRowFocus,
    dgDrawColoredRow,
    dgOneClickCheckbox,
    dgAutoSaveCheckBox,
    dgHideHScrollBar,
    dgNotProcDblClick,
    dgNotProcMemoDblClick,
    dgNotProcGraphicDblClick,
    dgOnlyPickListValues,
    dgAllowReadOnlyButton,
    dgNotHighlightMultiselect,
    dgStandardTabKey,
    dgDragCell,
    dgUseTitlePopup,
    dgAutoPickListWidth,
    dgUseCellParamsConditions,
    dgFilterButtons,
    dgMultiFieldFilter,
    dgFieldGroups,
    dgAlwaysUseFieldGroupColors,
    dgAllowPasteMultipleCells,
    dgRotateTitleText,
    dgBlockInsertByKey
};
using TOptionsEx = quint32;
// The 1 is made unsigned before it is shifted, so the highest entry, dgBlockInsertByKey, gives
// 0x80000000 without touching a sign bit.
constexpr TOptionsEx OptEx(TOptionEx e) {
    return TOptionsEx(1) << unsigned(e);
}
// Tests a single bit whatever else is set: a set of 0x50 holds dgMemo (0x10) and dgGraphic (0x40),
// but not dgMemoShowText (0x20).
constexpr bool HasOptEx(TOptionsEx set, TOptionEx e) {
    return (set & OptEx(e)) != 0;
}
// The declared default, and the set a new grid starts with.
inline constexpr TOptionsEx kOptionsExDefault = OptEx(dgTitleExBtn) | OptEx(dgTitleBtn) | OptEx(dgFixColBtn) |
                                                OptEx(dgBool) | OptEx(dgMemo) | OptEx(dgGraphic) |
                                                OptEx(dgUseTitlePopup) | OptEx(dgAutoPickListWidth);
// Adds bit 8 to the declared default, 0x00C0005F, which makes 0x00C0015F. Converted with a memo
// size of 0, this set gives the same values as the member initialisers of the option classes
// below, so a change to either side should be matched on the other.
inline constexpr TOptionsEx kOptionsExStart = kOptionsExDefault | OptEx(dgDateTimePicker);

// How memo and graphic cells are shown. One value replaces two legacy flags, so glyph and content
// cannot both be on.
enum TOptionsBlobType { obtNone, obtGlyph, obtContent };
enum TLookupCondition { lcNever, lcBrowse, lcNotEdit };
enum TColumnWidth {
    cwNone,
    cwDefaultWidth,
    cwSameWidth,
    cwAutoWidth,
    cwDataWidth,
    cwLabelWidth,
    cwDataLabelWidth,
    cwHideEmptyCol
};
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

// Options of the title row and the fixed columns. The fixed column count is the special case: the
// grid has a say in both reading and setting it, while the other options are simply stored here.
class TOptionsFixedCell {
  public:
    explicit TOptionsFixedCell(TrDBGrid* grid);
    void Assign(const TOptionsFixedCell& s);

    bool TitleExBtn() const { return m_titleExBtn; }
    void SetTitleExBtn(bool v);
    bool TitleExBtnSelectAll = true;
    bool TitleExBtnHintRecCount = false;
    bool TitleBtn() const { return m_titleBtn; }
    void SetTitleBtn(bool v);
    bool FixedColBtn() const { return m_fixedColBtn; }
    void SetFixedColBtn(bool v);
    bool TitlePopup = true;
    int TitleImageSpace() const { return m_titleImageSpace; }
    void SetTitleImageSpace(int v); // 0..100
    int TitleTextMinWidth() const { return m_titleTextMinWidth; }
    void SetTitleTextMinWidth(int v); // 0..200
    QString TitleTextSeparators() const { return m_separators; }
    void SetTitleTextSeparators(const QString& v);
    bool TitleTextCaseSeparator() const { return m_caseSeparator; }
    void SetTitleTextCaseSeparator(bool v);
    bool RotateTitleText() const { return m_rotate; }
    void SetRotateTitleText(bool v);
    // Reading gives the fixed data columns in force.
    int FixedCols() const;
    void SetFixedCols(int v);
    // The count kept by the last SetFixedCols, whatever the grid shows now. Assign reads this one
    // so that a copy does not depend on the state of the source's grid.
    int StoredFixedCols() const { return m_fixedCols; }
    TColor FixedColColor() const { return m_fixedColColor; }
    void SetFixedColColor(TColor v);
    const QFont& FixedColFont() const { return m_fixedColFont; }
    TColor FixedColFontColor() const { return m_fixedColFontColor; }
    void SetFixedColFont(const QFont& f, TColor color); // the parent font is then no longer used
    bool FixedColParentFont() const { return m_fixedColParentFont; }
    void SetFixedColParentFont(bool v);

    static const QString kDefaultSeparators;

  private:
    // Lets the grid change the private values without the repaint or layout request of a setter;
    // it then has to see to those itself.
    friend class TrDBGrid;
    friend void ConvertOptionsEx(TOptionsEx, int, TOptionsEx2&);
    // Not owned. It may be null, in which case the setters only store; if it is set, the grid has
    // to live as long as setters and grid-dependent getters are called.
    TrDBGrid* m_grid;
    bool m_titleExBtn = true, m_titleBtn = true, m_fixedColBtn = true;
    int m_titleImageSpace = 3, m_titleTextMinWidth = 16;
    QString m_separators = kDefaultSeparators;
    bool m_caseSeparator = true, m_rotate = false;
    int m_fixedCols = 0;
    TColor m_fixedColColor = clNone;
    QFont m_fixedColFont;
    TColor m_fixedColFontColor = clWindowText;
    // Starts out true, so the colour and font above do not count until SetFixedColFont clears it.
    bool m_fixedColParentFont = true;
};

// Options for cell editors and for the way bool, memo and graphic cells are shown.
// SetDateTimePicker stands out among the setters because it alters columns of the grid instead of
// asking for a repaint.
class TOptionsEditors {
  public:
    explicit TOptionsEditors(TrDBGrid* grid) : m_grid(grid) {}
    void Assign(const TOptionsEditors& s);

    bool BoolGlyphs() const { return m_boolGlyphs; }
    void SetBoolGlyphs(bool v);
    bool BoolOneClickChange = false;
    bool BoolAutoSave = false;
    TOptionsBlobType Memo() const { return m_memo; }
    void SetMemo(TOptionsBlobType v);
    TOptionsBlobType Graphic() const { return m_graphic; }
    void SetGraphic(TOptionsBlobType v);
    bool DateTimePicker() const { return m_dateTimePicker; }
    void SetDateTimePicker(bool v);
    int DateTimePickerMinWidth = 84;
    // Has no bit in the legacy set; ConvertOptionsEx receives it as a separate number.
    int TextAsMemoSize = 0;
    bool OnlyPickListValues = false;
    bool NotProcDblClick = false, NotProcMemoDblClick = false, NotProcGraphicDblClick = false;
    bool AllowPasteMultipleCells = false;
    bool AllowReadOnlyButton = false;
    bool AutoPickListWidth = true;
    bool BlockInsertByKey = false;

    // Shorthands for the three-state options. Of each pair at most one is true, and with obtNone
    // both are false.
    bool ShowMemoGlyph() const { return m_memo == obtGlyph; }
    bool ShowMemoContent() const { return m_memo == obtContent; }
    bool ShowGraphicGlyph() const { return m_graphic == obtGlyph; }
    bool ShowGraphicContent() const { return m_graphic == obtContent; }

  private:
    friend class TrDBGrid;
    friend void ConvertOptionsEx(TOptionsEx, int, TOptionsEx2&);
    TrDBGrid* m_grid;
    bool m_boolGlyphs = true;
    TOptionsBlobType m_memo = obtGlyph, m_graphic = obtGlyph;
    // The initial value is set without SetDateTimePicker, so constructing the object changes no
    // column's button style.
    bool m_dateTimePicker = true;
};

// Options for drawing, scrolling, dragging and column widths. The setters of the line colours and
// styles, and of DataRowInFixedColsAsTitle, come from one macro in the source file and are found
// there by the name without "Set".
class TOptionsAppearance {
  public:
    explicit TOptionsAppearance(TrDBGrid* grid) : m_grid(grid) {}
    void Assign(const TOptionsAppearance& s);

    bool SkipCellHighlight = false;
    bool DrawRowFocus() const { return m_drawRowFocus; }
    void SetDrawRowFocus(bool v);
    bool DrawColoredRow() const { return m_drawColoredRow; }
    void SetDrawColoredRow(bool v);
    bool HighlightMultiselect() const { return m_highlightMultiselect; }
    void SetHighlightMultiselect(bool v);
    bool HideHScrollBar() const { return m_hideHScrollBar; }
    void SetHideHScrollBar(bool v);
    bool StandardTabKey = false, DragCell = false, DragToScrollData = false;
    int HintMaxLength = 2000;
    int ColumnMinWidth = 40, ColumnMaxWidth = 200;
    int ColumnWidthMaxRecordsSearch = 2000;
    unsigned LookupResetDelay = 2500; // milliseconds

    TColor DataRowLineColor() const { return m_dataRowLineColor; }
    void SetDataRowLineColor(TColor v);
    TColor DataColLineColor() const { return m_dataColLineColor; }
    void SetDataColLineColor(TColor v);
    TColor TitleRowLineColor() const { return m_titleRowLineColor; }
    void SetTitleRowLineColor(TColor v);
    TColor TitleColLineColor() const { return m_titleColLineColor; }
    void SetTitleColLineColor(TColor v);
    TColor TitleColInGroupLineColor() const { return m_titleColInGroupLineColor; }
    void SetTitleColInGroupLineColor(TColor v);
    TPenStyle DataRowLineStyle() const { return m_dataRowLineStyle; }
    void SetDataRowLineStyle(TPenStyle v);
    TPenStyle DataColLineStyle() const { return m_dataColLineStyle; }
    void SetDataColLineStyle(TPenStyle v);
    TPenStyle TitleRowLineStyle() const { return m_titleRowLineStyle; }
    void SetTitleRowLineStyle(TPenStyle v);
    TPenStyle TitleColLineStyle() const { return m_titleColLineStyle; }
    void SetTitleColLineStyle(TPenStyle v);
    bool DataRowInFixedColsAsTitle() const { return m_dataRowInFixedColsAsTitle; }
    void SetDataRowInFixedColsAsTitle(bool v);

  private:
    friend class TrDBGrid;
    friend void ConvertOptionsEx(TOptionsEx, int, TOptionsEx2&);
    TrDBGrid* m_grid;
    bool m_drawRowFocus = false, m_drawColoredRow = false, m_highlightMultiselect = true;
    // Only a record of the choice. The scroll bar itself follows the Qt policy that
    // SetHideHScrollBar sets along with it.
    bool m_hideHScrollBar = false;
    TColor m_dataRowLineColor = clNone, m_dataColLineColor = clNone, m_titleRowLineColor = clNone,
           m_titleColLineColor = clNone, m_titleColInGroupLineColor = clNone;
    TPenStyle m_dataRowLineStyle = psSolid, m_dataColLineStyle = psSolid, m_titleRowLineStyle = psSolid,
              m_titleColLineStyle = psSolid;
    bool m_dataRowInFixedColsAsTitle = false;
};

enum TComboStyle { csDropDown, csSimple, csDropDownList };

// Holds two kinds of data: the filter settings, which Assign copies, and the running state of the
// text filter bar's editor, which belongs to one grid and is not copied.
class TOptionsFilters {
  public:
    explicit TOptionsFilters(TrDBGrid* grid) : m_grid(grid) {}
    void Assign(const TOptionsFilters& s);

    bool FunnelBtn() const { return m_funnelBtn; }
    void SetFunnelBtn(bool v);
    bool FunnelBtnActiveOnly = false;
    bool MultiFieldFilter = false;
    bool TextBar() const { return m_textBar; }
    void SetTextBar(bool v);
    bool TextBarTopLayout() const { return m_textBarTopLayout; }
    void SetTextBarTopLayout(bool v);
    int TextMarginX() const { return m_textMarginX; }
    // Margins are stored unscaled; the vertical one is scaled when a bar height is computed.
    void SetTextMarginX(int v); // 0..20
    int TextMarginY() const { return m_textMarginY; }
    void SetTextMarginY(int v); // 0..20
    TColor TextBkColor() const { return m_textBkColor; }
    void SetTextBkColor(TColor v);
    bool TextListAutoLoad = false;
    bool TextListAddFilter = true;
    TOptionTextFilterType TextFilterType = oftAnyPos;
    QChar TextFilterLikeChar;       // character 0: the dataset's wildcard
    QString TextFilterLikeOperator; // empty: the dataset's like operator
    TComboStyle TextComboStyle = csDropDown;
    bool UseDatePartAsRange = true, UseNumberPartAsRange = true;
    QChar NumberPartWildChar = u'*';
    // A plain field in spite of its name, not a setter: assigning it notifies nobody.
    unsigned SetFilterDelay = 1000; // milliseconds

    // State of the text filter bar's editor.
    int TextBarHeight = 21;
    int EditColumnIndex = -1; // column being edited, -1 none
    QStringList EditValues;   // field name = last text typed for it
    bool EditChanged = false;
    rlib::TMemIniFile EditValueList; // per field: the texts used, each = "1"

    // The options the bar's grammar reads.
    TTextFilterOptions TextFilterOptions() const;
    QChar GetTextFilterLikeChar() const;
    QString GetTextFilterLikeOperator() const;
    // The bar lies either above or below the data, so at most one of these two heights differs
    // from 0. Both are 0 while the bar is off, which lets a layout add them without asking for the
    // position.
    int TopTextBarHeight() const;
    int BottomTextBarHeight() const;
    db::Field EditColumnField() const;

  private:
    friend class TrDBGrid;
    friend void ConvertOptionsEx(TOptionsEx, int, TOptionsEx2&);
    TrDBGrid* m_grid;
    bool m_funnelBtn = false, m_textBar = false, m_textBarTopLayout = false;
    int m_textMarginX = 2, m_textMarginY = 1;
    TColor m_textBkColor = clWindow;
};

// Options of the field groups in the title. Active and the band height change the layout, while
// the button size and line width only need a repaint.
class TOptionsGroups {
  public:
    explicit TOptionsGroups(TrDBGrid* grid) : m_grid(grid) {}
    void Assign(const TOptionsGroups& s);

    bool Active() const { return m_active; }
    void SetActive(bool v);
    bool AlwaysUseGroupColors() const { return m_alwaysUseGroupColors; }
    void SetAlwaysUseGroupColors(bool v);
    int GroupHeightPixels() const { return m_groupHeightPixels; }
    void SetGroupHeightPixels(int v); // 0..100
    int CollapseBtnSize() const { return m_collapseBtnSize; }
    void SetCollapseBtnSize(int v); // 0..20
    int GroupLineWidth() const { return m_groupLineWidth; }
    void SetGroupLineWidth(int v); // 1..10
    // Height to reserve in the layout: scaled by the grid if there is one, and 0 while groups are
    // inactive.
    int GroupBandHeight() const;

  private:
    friend class TrDBGrid;
    friend void ConvertOptionsEx(TOptionsEx, int, TOptionsEx2&);
    TrDBGrid* m_grid;
    bool m_active = false, m_alwaysUseGroupColors = false;
    // Initialisers bypass the clamping of the setters, so a new default has to be kept within the
    // ranges noted above by hand; 12, 10 and 1 are.
    int m_groupHeightPixels = 12, m_collapseBtnSize = 10, m_groupLineWidth = 1;
};

// A single switch. The grid is no friend here, so it has to go through Active and SetActive, and
// TOptionsEx2 copies the value with the setter because there is no Assign.
class TOptionsCellCondition {
  public:
    explicit TOptionsCellCondition(TrDBGrid* grid) : m_grid(grid) {}
    bool Active() const { return m_active; }
    void SetActive(bool v);

  private:
    friend void ConvertOptionsEx(TOptionsEx, int, TOptionsEx2&);
    TrDBGrid* m_grid;
    bool m_active = false;
};

// Holds the groups by value and hands each the same grid. Use Assign to copy between grids: the
// implicit copy would carry the source's grid pointers into the target.
class TOptionsEx2 {
  public:
    explicit TOptionsEx2(TrDBGrid* grid);
    // Copies through the setters; the activation switch, the record-count
    // hint, the cell highlight skip, drag-to-scroll, the look-up delay, the
    // width scan limit, the bar's combo style and the number wildcard stay.
    void Assign(const TOptionsEx2& s);

    // False: the legacy OptionsEx decides (ConvertOptionsEx).
    bool ActivateOptionsEx2 = false;
    TOptionsFixedCell FixedCell;
    TOptionsEditors Editors;
    TOptionsAppearance Appearance;
    TOptionsFilters Filters;
    TOptionsGroups Groups;
    TOptionsCellCondition CellCondition;
};

// Writes the option objects from the legacy set directly (no setter runs).
void ConvertOptionsEx(TOptionsEx options, int textAsMemoSize, TOptionsEx2& target);
