/*
 * Gives the option groups their behaviour: setting, copying, conversion and the heights derived
 * from them. A setter stores its value, clamped where the option has a range, then asks the grid
 * to repaint, or to lay itself out again when the layout depends on the value. Without a grid it
 * only stores. Copying goes through the same setters, so the target's grid reacts as if the
 * options had been set one by one, while the conversion from the legacy bit set writes the fields
 * directly. The groups of one TOptionsEx2 share the grid pointer handed over at construction.
 */
#include "components/grid/rdbgridoptions.h"

#include "components/dbhelpers.h"
#include "components/grid/rdbgrid.h"

#include <algorithm>

// Initial value of m_separators in every TOptionsFixedCell. It is built at static initialisation
// time, so an option object that is itself static in another source file has no guarantee of
// finding it ready.
const QString TOptionsFixedCell::kDefaultSeparators = QStringLiteral(" ._-/\\@#$&|");

namespace {

// Asks for a repaint only, for setters whose option needs no new layout. A null grid is accepted,
// which lets an option object hold values without being attached to anything.
template <class G> void invalidate(G* g) {
    if (g) g->Invalidate();
}
// Counterpart of invalidate for options that feed the layout, such as TextBar or
// GroupHeightPixels, from which band heights are computed. A null grid is accepted here too.
template <class G> void refresh(G* g) {
    if (g) g->RefreshLayout();
}

} // namespace

// ---------------------------------------------------------------- fixed cells

TOptionsFixedCell::TOptionsFixedCell(TrDBGrid* grid) : m_grid(grid) {}

void TOptionsFixedCell::SetTitleExBtn(bool v) {
    m_titleExBtn = v;
    invalidate(m_grid);
}

void TOptionsFixedCell::SetTitleBtn(bool v) {
    m_titleBtn = v;
    invalidate(m_grid);
}

void TOptionsFixedCell::SetFixedColBtn(bool v) {
    m_fixedColBtn = v;
    invalidate(m_grid);
}

void TOptionsFixedCell::SetTitleImageSpace(int v) {
    // Input outside the range is pulled to the nearer bound instead of being rejected: -5 is
    // stored as 0 and 250 as 100. The other clamped setters work the same way with their own
    // bounds.
    m_titleImageSpace = std::clamp(v, 0, 100);
    invalidate(m_grid);
}

void TOptionsFixedCell::SetTitleTextMinWidth(int v) {
    m_titleTextMinWidth = std::clamp(v, 0, 200);
    invalidate(m_grid);
}

void TOptionsFixedCell::SetTitleTextSeparators(const QString& v) {
    // An empty string is stored as given; it does not bring back kDefaultSeparators.
    m_separators = v;
    invalidate(m_grid);
}

void TOptionsFixedCell::SetTitleTextCaseSeparator(bool v) {
    m_caseSeparator = v;
    invalidate(m_grid);
}

void TOptionsFixedCell::SetRotateTitleText(bool v) {
    m_rotate = v;
    invalidate(m_grid);
}

// The count in force in the grid wins over m_fixedCols, so the value read can differ from the one
// last stored.
int TOptionsFixedCell::FixedCols() const {
    return m_grid ? m_grid->CurrentFixedCols() : m_fixedCols;
}

void TOptionsFixedCell::SetFixedCols(int v) {
    // With a grid, ApplyFixedCols decides on the count and its result is what gets stored, not the
    // argument. Without one only negative input is corrected, so -2 becomes 0.
    m_fixedCols = m_grid ? m_grid->ApplyFixedCols(v) : std::max(v, 0);
}

void TOptionsFixedCell::SetFixedColColor(TColor v) {
    m_fixedColColor = v;
    invalidate(m_grid);
}

// Font and colour are set together. Clearing the parent-font flag is a side effect that Assign has
// to allow for in its order of calls.
void TOptionsFixedCell::SetFixedColFont(const QFont& f, TColor color) {
    m_fixedColFont = f;
    m_fixedColFontColor = color;
    m_fixedColParentFont = false;
    refresh(m_grid);
}

void TOptionsFixedCell::SetFixedColParentFont(bool v) {
    // Only the flag changes. A font and colour set earlier stay stored and are still there when
    // the flag is cleared again.
    m_fixedColParentFont = v;
    refresh(m_grid);
}

// Copies the values but leaves m_grid alone. A plain copy assignment would also take over the
// source's grid pointer, and later setters would then repaint the wrong grid.
void TOptionsFixedCell::Assign(const TOptionsFixedCell& s) {
    SetTitleExBtn(s.TitleExBtn());
    TitleExBtnSelectAll = s.TitleExBtnSelectAll;
    SetTitleBtn(s.TitleBtn());
    SetFixedColBtn(s.FixedColBtn());
    TitlePopup = s.TitlePopup;
    SetTitleImageSpace(s.TitleImageSpace());
    SetTitleTextMinWidth(s.TitleTextMinWidth());
    SetTitleTextSeparators(s.TitleTextSeparators());
    SetTitleTextCaseSeparator(s.TitleTextCaseSeparator());
    SetRotateTitleText(s.RotateTitleText());
    // Reads the stored count because FixedCols() would give the count in force in the source's
    // grid. The target's grid then works out its own through ApplyFixedCols.
    SetFixedCols(s.StoredFixedCols());
    SetFixedColColor(s.FixedColColor());
    SetFixedColFont(s.FixedColFont(), s.FixedColFontColor());
    // Has to come after SetFixedColFont, which clears this flag. In the reverse order a source
    // that uses the parent font would arrive here with the flag off.
    SetFixedColParentFont(s.FixedColParentFont());
}

// ---------------------------------------------------------------- editors

void TOptionsEditors::SetBoolGlyphs(bool v) {
    m_boolGlyphs = v;
    invalidate(m_grid);
}

void TOptionsEditors::SetMemo(TOptionsBlobType v) {
    m_memo = v;
    invalidate(m_grid);
}

void TOptionsEditors::SetGraphic(TOptionsBlobType v) {
    m_graphic = v;
    invalidate(m_grid);
}

// Apart from storing the switch, this rewrites the button style of the date columns that exist at
// the time of the call. Columns added later are not touched until the setter runs again.
void TOptionsEditors::SetDateTimePicker(bool v) {
    m_dateTimePicker = v;
    if (!m_grid) return;
    // Date columns get the ellipsis button while the picker is on.
    for (int i = 0; i < m_grid->ColumnCount(); ++i) {
        TColumn* c = m_grid->Column(i);
        const db::Field f = c->Field();
        // A column without a valid field cannot be judged to be a date column and keeps its style.
        if (!f.isValid()) continue;
        // Either test is enough: the grid may treat a field as a date although its own type is not
        // one. The previous style is overwritten, and switching off gives cbsAuto, not the style
        // the column had before the picker was switched on.
        if (m_grid->IsFieldAsDate(f) || rlib::IsDateField(f)) c->ButtonStyle = v ? cbsEllipsis : cbsAuto;
    }
}

void TOptionsEditors::Assign(const TOptionsEditors& s) {
    SetBoolGlyphs(s.BoolGlyphs());
    BoolOneClickChange = s.BoolOneClickChange;
    BoolAutoSave = s.BoolAutoSave;
    SetMemo(s.Memo());
    SetGraphic(s.Graphic());
    // Runs the column loop even if the value stays the same, so a copy also resets the button
    // styles of the target's date columns.
    SetDateTimePicker(s.DateTimePicker());
    DateTimePickerMinWidth = s.DateTimePickerMinWidth;
    TextAsMemoSize = s.TextAsMemoSize;
    OnlyPickListValues = s.OnlyPickListValues;
    NotProcDblClick = s.NotProcDblClick;
    NotProcMemoDblClick = s.NotProcMemoDblClick;
    NotProcGraphicDblClick = s.NotProcGraphicDblClick;
    AllowPasteMultipleCells = s.AllowPasteMultipleCells;
    AllowReadOnlyButton = s.AllowReadOnlyButton;
    AutoPickListWidth = s.AutoPickListWidth;
    BlockInsertByKey = s.BlockInsertByKey;
}

// ---------------------------------------------------------------- appearance

void TOptionsAppearance::SetDrawRowFocus(bool v) {
    m_drawRowFocus = v;
    invalidate(m_grid);
}

void TOptionsAppearance::SetDrawColoredRow(bool v) {
    m_drawColoredRow = v;
    invalidate(m_grid);
}

void TOptionsAppearance::SetHighlightMultiselect(bool v) {
    m_highlightMultiselect = v;
    invalidate(m_grid);
}

void TOptionsAppearance::SetHideHScrollBar(bool v) {
    m_hideHScrollBar = v;
    // True hides the bar even when the columns are wider than the view; false lets Qt show it when
    // they are. The stored flag alone would not change the scroll bar.
    if (m_grid) m_grid->setHorizontalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    invalidate(m_grid);
}

// Defines setters that just store and repaint. Name is pasted after "Set" and has to match the
// declaration in the header: DataRowLineColor becomes SetDataRowLineColor. An option that needs
// clamping or a new layout needs a setter written by hand.
#define LINE_SETTER(Name, member, Type)                                                                      \
    void TOptionsAppearance::Set##Name(Type v) {                                                             \
        member = v;                                                                                          \
        invalidate(m_grid);                                                                                  \
    }
LINE_SETTER(DataRowLineColor, m_dataRowLineColor, TColor)
LINE_SETTER(DataColLineColor, m_dataColLineColor, TColor)
LINE_SETTER(TitleRowLineColor, m_titleRowLineColor, TColor)
LINE_SETTER(TitleColLineColor, m_titleColLineColor, TColor)
LINE_SETTER(TitleColInGroupLineColor, m_titleColInGroupLineColor, TColor)
LINE_SETTER(DataRowLineStyle, m_dataRowLineStyle, TPenStyle)
LINE_SETTER(DataColLineStyle, m_dataColLineStyle, TPenStyle)
LINE_SETTER(TitleRowLineStyle, m_titleRowLineStyle, TPenStyle)
LINE_SETTER(TitleColLineStyle, m_titleColLineStyle, TPenStyle)
LINE_SETTER(DataRowInFixedColsAsTitle, m_dataRowInFixedColsAsTitle, bool)
#undef LINE_SETTER

void TOptionsAppearance::Assign(const TOptionsAppearance& s) {
    SetDrawRowFocus(s.DrawRowFocus());
    SetDrawColoredRow(s.DrawColoredRow());
    SetHighlightMultiselect(s.HighlightMultiselect());
    SetHideHScrollBar(s.HideHScrollBar());
    StandardTabKey = s.StandardTabKey;
    DragCell = s.DragCell;
    HintMaxLength = s.HintMaxLength;
    ColumnMinWidth = s.ColumnMinWidth;
    ColumnMaxWidth = s.ColumnMaxWidth;
    SetDataRowLineColor(s.DataRowLineColor());
    SetDataColLineColor(s.DataColLineColor());
    SetTitleRowLineColor(s.TitleRowLineColor());
    SetTitleColLineColor(s.TitleColLineColor());
    SetTitleColInGroupLineColor(s.TitleColInGroupLineColor());
    SetDataRowLineStyle(s.DataRowLineStyle());
    SetDataColLineStyle(s.DataColLineStyle());
    SetTitleRowLineStyle(s.TitleRowLineStyle());
    SetTitleColLineStyle(s.TitleColLineStyle());
    SetDataRowInFixedColsAsTitle(s.DataRowInFixedColsAsTitle());
}

// ---------------------------------------------------------------- filters

void TOptionsFilters::SetFunnelBtn(bool v) {
    m_funnelBtn = v;
    invalidate(m_grid);
}

void TOptionsFilters::SetTextBar(bool v) {
    m_textBar = v;
    refresh(m_grid);
}

void TOptionsFilters::SetTextBarTopLayout(bool v) {
    // Moves the bar's height from BottomTextBarHeight to TopTextBarHeight or back, hence the new
    // layout.
    m_textBarTopLayout = v;
    refresh(m_grid);
}

void TOptionsFilters::SetTextMarginX(int v) {
    m_textMarginX = std::clamp(v, 0, 20);
    refresh(m_grid);
}

void TOptionsFilters::SetTextMarginY(int v) {
    m_textMarginY = std::clamp(v, 0, 20);
    refresh(m_grid);
}

void TOptionsFilters::SetTextBkColor(TColor v) {
    m_textBkColor = v;
    invalidate(m_grid);
}

// Builds a new value object on each call, so a copy already taken does not follow later changes of
// these fields.
TTextFilterOptions TOptionsFilters::TextFilterOptions() const {
    TTextFilterOptions o;
    o.TextFilterType = TextFilterType;
    o.TextFilterLikeChar = TextFilterLikeChar;
    o.TextFilterLikeOperator = TextFilterLikeOperator;
    o.UseDatePartAsRange = UseDatePartAsRange;
    o.UseNumberPartAsRange = UseNumberPartAsRange;
    o.NumberPartWildChar = NumberPartWildChar;
    return o;
}

QChar TOptionsFilters::GetTextFilterLikeChar() const {
    // The dataset goes along because an unset character stands for the dataset's own wildcard.
    // Without a grid null is passed.
    return TextFilterOptions().GetTextFilterLikeChar(m_grid ? m_grid->dataSet() : nullptr);
}

QString TOptionsFilters::GetTextFilterLikeOperator() const {
    return TextFilterOptions().GetTextFilterLikeOperator(m_grid ? m_grid->dataSet() : nullptr);
}

int TOptionsFilters::TopTextBarHeight() const {
    if (!m_textBar || !m_textBarTopLayout) return 0;
    // The vertical margin counts twice, above and below the editor, and only this part goes
    // through ScaleValue. With the defaults and no grid the result is 1 * 2 + 21 = 23.
    return (m_grid ? m_grid->ScaleValue(m_textMarginY * 2) : m_textMarginY * 2) + TextBarHeight;
}

int TOptionsFilters::BottomTextBarHeight() const {
    if (!m_textBar || m_textBarTopLayout) return 0;
    return (m_grid ? m_grid->ScaleValue(m_textMarginY * 2) : m_textMarginY * 2) + TextBarHeight;
}

db::Field TOptionsFilters::EditColumnField() const {
    // No grid, no column in edit (-1) and a null column all end in a default-constructed field, so
    // the caller has to check the result before using it.
    if (!m_grid || EditColumnIndex < 0) return db::Field();
    TColumn* c = m_grid->Column(EditColumnIndex);
    return c ? c->Field() : db::Field();
}

// Copies settings, not the state of the bar's editor: EditColumnIndex, EditValues, EditChanged,
// EditValueList and TextBarHeight stay as they are in the target.
void TOptionsFilters::Assign(const TOptionsFilters& s) {
    SetFunnelBtn(s.FunnelBtn());
    FunnelBtnActiveOnly = s.FunnelBtnActiveOnly;
    MultiFieldFilter = s.MultiFieldFilter;
    SetTextBar(s.TextBar());
    SetTextBarTopLayout(s.TextBarTopLayout());
    SetTextMarginX(s.TextMarginX());
    SetTextMarginY(s.TextMarginY());
    SetTextBkColor(s.TextBkColor());
    TextListAutoLoad = s.TextListAutoLoad;
    TextListAddFilter = s.TextListAddFilter;
    SetFilterDelay = s.SetFilterDelay;
    TextFilterType = s.TextFilterType;
    TextFilterLikeChar = s.TextFilterLikeChar;
    TextFilterLikeOperator = s.TextFilterLikeOperator;
    UseDatePartAsRange = s.UseDatePartAsRange;
    UseNumberPartAsRange = s.UseNumberPartAsRange;
}

// ---------------------------------------------------------------- groups

void TOptionsGroups::SetActive(bool v) {
    m_active = v;
    refresh(m_grid);
}

void TOptionsGroups::SetAlwaysUseGroupColors(bool v) {
    m_alwaysUseGroupColors = v;
    refresh(m_grid);
}

void TOptionsGroups::SetGroupHeightPixels(int v) {
    m_groupHeightPixels = std::clamp(v, 0, 100);
    refresh(m_grid);
}

void TOptionsGroups::SetCollapseBtnSize(int v) {
    m_collapseBtnSize = std::clamp(v, 0, 20);
    invalidate(m_grid);
}

void TOptionsGroups::SetGroupLineWidth(int v) {
    // The lower bound is 1, not 0 as for the other sizes, so a group line cannot be made to vanish
    // by its width.
    m_groupLineWidth = std::clamp(v, 1, 10);
    invalidate(m_grid);
}

int TOptionsGroups::GroupBandHeight() const {
    // The stored height survives while groups are off and counts again once they are active.
    if (!m_active) return 0;
    return m_grid ? m_grid->ScaleValue(m_groupHeightPixels) : m_groupHeightPixels;
}

void TOptionsGroups::Assign(const TOptionsGroups& s) {
    SetActive(s.Active());
    SetAlwaysUseGroupColors(s.AlwaysUseGroupColors());
    SetGroupHeightPixels(s.GroupHeightPixels());
    SetCollapseBtnSize(s.CollapseBtnSize());
    SetGroupLineWidth(s.GroupLineWidth());
}

void TOptionsCellCondition::SetActive(bool v) {
    m_active = v;
    invalidate(m_grid);
}

// ---------------------------------------------------------------- the whole

TOptionsEx2::TOptionsEx2(TrDBGrid* grid)
    : FixedCell(grid), Editors(grid), Appearance(grid), Filters(grid), Groups(grid), CellCondition(grid) {}

// Many of the setters notify the grid, so one copy sends it a whole series of repaint and layout
// requests.
void TOptionsEx2::Assign(const TOptionsEx2& s) {
    FixedCell.Assign(s.FixedCell);
    Editors.Assign(s.Editors);
    Appearance.Assign(s.Appearance);
    Filters.Assign(s.Filters);
    Groups.Assign(s.Groups);
    CellCondition.SetActive(s.CellCondition.Active());
}

// What the setters would trigger is left to the caller: no repaint is requested, and neither the
// scroll bar policy nor the date columns' button style follows the new values here. Options
// without a legacy bit, such as the line colours and the fixed column count, keep what the target
// held.
void ConvertOptionsEx(TOptionsEx o, int textAsMemoSize, TOptionsEx2& t) {
    auto bit = [o](TOptionEx e) { return HasOptEx(o, e); };
    TOptionsFixedCell& fc = t.FixedCell;
    fc.m_titleExBtn = bit(dgTitleExBtn);
    fc.m_titleBtn = bit(dgTitleBtn);
    fc.m_fixedColBtn = bit(dgFixColBtn);
    fc.TitlePopup = bit(dgUseTitlePopup);
    fc.m_rotate = bit(dgRotateTitleText);
    TOptionsEditors& ed = t.Editors;
    ed.m_boolGlyphs = bit(dgBool);
    ed.BoolOneClickChange = bit(dgOneClickCheckbox);
    ed.BoolAutoSave = bit(dgAutoSaveCheckBox);
    // Two legacy bits become one of three states, and the content bit wins: dgMemo with
    // dgMemoShowText gives obtContent, dgMemo alone obtGlyph, neither obtNone. The graphic pair
    // below follows the same rule.
    ed.m_memo = bit(dgMemoShowText) ? obtContent : bit(dgMemo) ? obtGlyph : obtNone;
    ed.m_graphic = bit(dgGraphicShowImg) ? obtContent : bit(dgGraphic) ? obtGlyph : obtNone;
    ed.m_dateTimePicker = bit(dgDateTimePicker);
    ed.OnlyPickListValues = bit(dgOnlyPickListValues);
    ed.TextAsMemoSize = textAsMemoSize;
    ed.NotProcDblClick = bit(dgNotProcDblClick);
    ed.NotProcMemoDblClick = bit(dgNotProcMemoDblClick);
    ed.NotProcGraphicDblClick = bit(dgNotProcGraphicDblClick);
    ed.AllowPasteMultipleCells = bit(dgAllowPasteMultipleCells);
    ed.AllowReadOnlyButton = bit(dgAllowReadOnlyButton);
    ed.AutoPickListWidth = bit(dgAutoPickListWidth);
    ed.BlockInsertByKey = bit(dgBlockInsertByKey);
    TOptionsAppearance& ap = t.Appearance;
    ap.m_drawRowFocus = bit(dgDrawRowFocus);
    ap.m_drawColoredRow = bit(dgDrawColoredRow);
    // The one bit that is stored inverted. An empty legacy set therefore switches multiselect
    // highlighting on while it switches the other flags off.
    ap.m_highlightMultiselect = !bit(dgNotHighlightMultiselect);
    ap.m_hideHScrollBar = bit(dgHideHScrollBar);
    ap.StandardTabKey = bit(dgStandardTabKey);
    ap.DragCell = bit(dgDragCell);
    t.Filters.m_funnelBtn = bit(dgFilterButtons);
    t.Filters.MultiFieldFilter = bit(dgMultiFieldFilter);
    t.Groups.m_active = bit(dgFieldGroups);
    t.Groups.m_alwaysUseGroupColors = bit(dgAlwaysUseFieldGroupColors);
    t.CellCondition.m_active = bit(dgUseCellParamsConditions);
}
