#pragma once
// TrDBGrid, the library's filtering data grid: a data grid over a dataset
// with look styles, glyphs for Boolean and memo cells, a title line above the
// column titles, an indicator column, a footer row, automatic column widths,
// incremental look-up, hints and a summary menu on the titles, and the store
// of per-column filters that the filter bar and the funnel fill.
//
// A model row is a row of the dataset's own filtered and ordered view, so
// painting, summaries, scans and export see the same rows; painting reads the
// rows by position and never moves the current record. A model column is a
// position in the grid's column list: moving a title reorders the list.
//
// Set-up follows a form's stream: create the grid, add the columns, set the
// properties, then call Loaded() (a grid shown without it loads itself).
#include "components/grid/cellparamscond.h"
#include "components/grid/columnfilters.h"
#include "components/grid/rdbgridbands.h"
#include "components/grid/rdbgridoptions.h"
#include "components/grid/rdbgridsort.h"
#include "components/grid/summaries.h"
#include "components/rcustomglyphs.h"
#include "components/zelkcompconfig.h"
#include "platform/ui/dbgrid.h"

#include "components/controls/rpopupdatalist.h"

#include <QElapsedTimer>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QPainter;
class TPropSaveFile;
class TrDBGrid;
class TrDBGridModel;
class QComboBox;
class TrDBGridHeader;
class TrDBGridIndicator;
class TrDBGridFooter;

// Options of the base grid.
enum TDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize, // sizing and moving the columns
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect,
    dgTitleClick,
    dgTitleHotTrack
};
using TDBGridOptions = quint32;
constexpr TDBGridOptions GridOpt(TDBGridOption o) {
    return TDBGridOptions(1) << unsigned(o);
}
inline constexpr TDBGridOptions kDBGridOptionsDefault =
    GridOpt(dgEditing) | GridOpt(dgTitles) | GridOpt(dgIndicator) | GridOpt(dgColumnResize) |
    GridOpt(dgColLines) | GridOpt(dgRowLines) | GridOpt(dgTabs) | GridOpt(dgConfirmDelete) |
    GridOpt(dgCancelOnExit) | GridOpt(dgTitleClick) | GridOpt(dgTitleHotTrack);

enum TBorderStyle { bsNone, bsSingle };
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

struct TColumnTitle {
    QString Caption;       // empty: the field's display label, else its name
    TColor Color = clNone; // none: the grid's fixed colour
    Qt::Alignment Alignment = Qt::AlignLeft;
    std::optional<QFont> Font; // none: the grid's title font
    TColor FontColor = clNone; // none: the title font's colour
};

class TColumn {
  public:
    TColumnTitle Title;
    TColor Color = clNone;                  // none: the grid's colour
    std::optional<QFont> Font;              // none: the grid's font
    TColor FontColor = clNone;              // none: the grid's font colour
    std::optional<Qt::Alignment> Alignment; // none: the field's
    bool ReadOnly = false;
    QStringList PickList;
    // Display mask of the cells; none: the field's display text.
    std::function<QString(const QVariant&)> Format;
    // The mask as text: the cells (without Format), the footer and title-menu
    // sums, the copies and the export take it; empty: the field's display format.
    QString DisplayFormat;
    // A value of the column's field through Format, or DisplayFormat for a
    // number or a date; none when the column sets no mask.
    std::optional<QString> MaskedText(const db::Field& field, const QVariant& value) const;
    TColumnButtonStyle ButtonStyle = cbsAuto;
    int DropDownRows = 7;

    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);
    int Width() const { return m_width; }
    void SetWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    int Index() const;
    void SetIndex(int index);
    // The dataset's field (invalid when the dataset lacks it).
    db::Field Field() const;
    int DefaultWidth() const;
    QString TitleCaption() const;
    Qt::Alignment EffectiveAlignment() const;
    QFont EffectiveFont() const;
    QFont EffectiveTitleFont() const;
    TrDBGrid* Grid() const { return m_grid; }

  private:
    friend class TrDBGrid;
    TrDBGrid* m_grid = nullptr;
    QString m_fieldName;
    int m_width = 64;
    bool m_visible = true;
};

// A cell of the grid: X the column (-1 the indicator column), Y the view row
// (kTitleRow the titles, kFooterRow the footer); kNoCell outside.
struct TGridCoord {
    int X = -2;
    int Y = -3;
    bool operator==(const TGridCoord& o) const { return X == o.X && Y == o.Y; }
    bool operator!=(const TGridCoord& o) const { return !(*this == o); }
};
inline constexpr int kTitleRow = -1, kFooterRow = -2, kNoCell = -3, kIndicatorCol = -1, kNoCol = -2;

// What a data cell is painted with, after the colour chain.
struct TCellDrawParams {
    QFont Font;
    TColor FontColor = clWindowText;
    TColor Background = clWindow;
    bool Highlighted = false; // drawn in the selection colours
    bool ActiveRow = false, HotRow = false, OddRow = false, Link = false, Filtered = false;
    TDataImageDef DataImage;
};

// The text filter bar's editor and the funnel drop-down live elsewhere; the
// grid calls them through this seam (installed by FilterUiFactory).
class TrDBGridFilterUi {
  public:
    virtual ~TrDBGridFilterUi() = default;
    // Opens the bar's editor over barRect (grid coordinates) for the column.
    virtual void OpenTextFilter(TrDBGrid* grid, const QRect& barRect, int column) = 0;
    // Hides the editor (its text is not applied).
    virtual void HideTextFilter(TrDBGrid* grid) = 0;
    // Moves a visible editor onto its column's bar again.
    virtual void PlaceTextFilterEditor(TrDBGrid* grid) = 0;
    virtual void OpenFunnelFilter(TrDBGrid* grid, int column) = 0;
};

// The field group a field belongs to (FieldsGroups).
struct TGroupInfo {
    db::Field Field;
    bool IsGrouped = false; // a member of a group with an id above 0
    int GroupID = -1;
    QString GroupTitle;
    TColor TitleFontColor = clNone, GroupLineColor = clNone;
    bool IsMaster = false;
    db::Field MasterField;
    QString ContentCollapsed; // "<<FIELD>>" tokens filled from the record
    bool GroupLocked = false;
};

class TrDBGrid : public ui::DBGrid {
    Q_OBJECT
  public:
    explicit TrDBGrid(QWidget* parent = nullptr);
    ~TrDBGrid() override;

    // ------------------------------------------------------------ set-up
    TColumn* AddColumn(const QString& fieldName, const QString& caption = QString(), int width = -1);
    void ClearColumns();
    // Columns from the plain grid's declarations (width 0 = hidden).
    void setColumns(std::vector<ui::GridColumn> columns) override;
    int ColumnCount() const { return int(m_columns.size()); }
    // False while the columns are the ones built from the dataset's fields.
    bool ColumnsCustomized() const { return !m_defaultColumns; }
    TColumn* Column(int index) const;
    TColumn* ColumnByField(const QString& fieldName) const;
    // Moves a column of the list; the current cell stays on its column.
    void MoveColumn(int from, int to);
    // Ends the set-up (legacy options, title menu lines, the design column layout).
    void Loaded();
    bool IsLoaded() const { return m_loaded; }
    // Copies the settings of another grid (columns included; cell conditions
    // are copied entry by entry; sort, events and PasswordChar are not).
    void Assign(const TrDBGrid& source);

    // ------------------------------------------------------------ base grid
    void setDataSet(db::DataSet* dataSet) override;
    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    bool HasOption(TDBGridOption o) const { return (m_options & GridOpt(o)) != 0; }
    // The grid's own read-only switch (editing also needs dgEditing).
    void setReadOnly(bool on) override;
    bool ReadOnly() const { return m_gridReadOnly; }
    void setRowSelect(bool on) override;
    void setTitles(bool on) override;
    void setIndicator(bool on) override;
    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    TColor FontColor() const { return m_fontColor; }
    void SetGridFont(const QFont& font, TColor color);
    const QFont& TitleFont() const { return m_titleFont; }
    TColor TitleFontColor() const { return m_titleFontColor; }
    void SetTitleFont(const QFont& font, TColor color);
    TColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(TColor c);
    TColor GradientStartColor() const { return m_gradientStart; }
    TColor GradientEndColor() const { return m_gradientEnd; }
    void SetGradientColors(TColor start, TColor end);
    TGridDrawingStyle DrawingStyle() const { return m_drawingStyle; }
    void SetDrawingStyle(TGridDrawingStyle s);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle s);
    bool Ctl3D = true;

    // ------------------------------------------------------------ published
    TOptionsEx OptionsEx() const { return m_optionsEx; }
    void SetOptionsEx(TOptionsEx v);
    TOptionsEx2& OptionsEx2() { return m_optionsEx2; }
    const TOptionsEx2& OptionsEx2() const { return m_optionsEx2; }
    TGlyphLookStyles GlyphLookStyle() const { return m_glyphLookStyle; }
    void SetGlyphLookStyle(TGlyphLookStyles v);
    TGridLookStyles GridLookStyle() const { return m_gridLookStyle; }
    void SetGridLookStyle(TGridLookStyles v);
    TColor ColorOddRow() const { return m_colorOddRow; }
    void SetColorOddRow(TColor c);
    TColor ColorActiveRow() const { return m_colorActiveRow; }
    void SetColorActiveRow(TColor c);
    TColor ColorHotTrackRow() const { return m_colorHotTrackRow; }
    void SetColorHotTrackRow(TColor c);
    TColor FontColorFiltered() const { return m_fontColorFiltered; }
    void SetFontColorFiltered(TColor c);
    TColor FontColorLink = clHighlight;
    TColor FontColorReadOnly = clGrayText;
    QString SortFieldName() const { return m_sortFieldName; }
    void SetSortFieldName(const QString& v); // trimmed parts joined by ","
    bool SortDesc() const { return m_sortDesc; }
    void SetSortDesc(bool v);
    QString SortDirections() const { return m_sortDirections; }
    void SetSortDirections(const QString& v); // parts other than "D" read "A"
    // The automatic width mode; setting it applies it at once. The modes
    // that only act once (default, data, data and label) read back cwNone.
    TColumnWidth ColumnWidth() const { return m_columnWidth; }
    void SetColumnWidthMode(TColumnWidth v);
    TColumnWidth ColumnWidthAfterDblClick = cwDataLabelWidth;
    int TextAsMemoSize = 0;
    TLookupCondition LookupCondition = lcBrowse;
    int TitleLines() const { return m_titleLines; }
    void SetTitleLines(int v); // below 1 ignored
    int RowFixHeight() const { return m_rowFixHeight; }
    void SetRowFixHeight(int v); // below 5: 0
    int RowLines() const { return m_rowLines; }
    void SetRowLines(int v); // below 1 ignored
    TVerticalAlignment RowVerticalAlign() const { return m_rowVerticalAlign; }
    void SetRowVerticalAlign(TVerticalAlignment v);
    TTitleLineText& TitleLineText() { return m_titleLineText; }
    TFixedColText& FixedColText() { return m_fixedColText; }
    TFooterRow& FooterRow() { return m_footerRow; }
    const TTitleLineText& TitleLineText() const { return m_titleLineText; }
    const TFixedColText& FixedColText() const { return m_fixedColText; }
    const TFooterRow& FooterRow() const { return m_footerRow; }
    QChar PasswordChar = u'*';

    // Per-field lists, compared by field name without case: name lists
    // hold the name, value lists "NAME=value". Call Invalidate() after
    // changing one on a shown grid.
    QStringList FieldsAsLink;    // "user_defined", "http://" or "mailto:"
    QStringList FieldsAsBoolean; // true text ";" false text; empty = "1;0"
    QStringList FieldsAsGraphics, FieldsAsDate, FieldsAsColor, FieldsAsPassword;
    QStringList FieldsAsDataBar, FieldsAsStatusBar;
    QStringList FieldsAutoPickList, FieldsDrawDropDown;
    QStringList FieldsFilterButton;     // empty: every column that can be filtered
    QStringList FieldsFixedColumnWidth; // left alone by the width modes
    QStringList TitlePopupItems;        // the title menu's masks ("-" a separator)
    QStringList TitleHints;             // "NAME=hint", "|" a line break
    QStringList TitleImages;            // "NAME=image index"
    QList<QImage> TitleImageList;       // the title images (one width), picked by TitleImages
    // Glyphs that replace the built-in ones (before the global replacements).
    QPointer<TrCustomGlyphs> CustomGlyphs;
    QStringList DataImages; // ini text: a section per field
    QStringList FieldsGroups;
    int LookupListItemHeight = 0, LookupListItemIncreaseHeight = 2, LookupListItemIncreaseWidth = 0;
    TCellParamsCondList& CellParamsCondList() { return m_cellConds; }
    const TCellParamsCondList& CellParamsCondList() const { return m_cellConds; }

    // ------------------------------------------------------------ events
    std::function<void(TrDBGrid* g, const db::Field& field, TColumn* column, bool& canEdit)> OnCanEdit;
    std::function<void(TrDBGrid*g, db::DataSet*ds, TColumn*column, const db::Field&field,
                       const QVariant&value)>
        OnLinkClick, OnBoolClick;
    std::function<void(TrDBGrid*g)> OnTitleExClick, OnFixColClick, OnTopLeftChanged, OnDataScrolled,
        OnFilterChanged;
    std::function<void(TrDBGrid* g, int col, TColumn* column)> OnFooterCellClick;
    // The indicator cell of a row with content: text and tick may change.
    std::function<void(TrDBGrid* g, int row, bool activeRow, QFont& font, TColor& color, QString& text,
                       bool& checkBoxChecked)>
        OnGetFixedColState;
    // Every title text: text and rotation may change.
    std::function<void(TrDBGrid* g, int dataCol, TColumn* column, QFont& font, TColor& color, QString& text,
                       bool& rotateText)>
        OnGetFixedRowState;
    std::function<void(TrDBGrid* g, const QRect& rect, QString& text)> OnDrawTitleLine;
    // Cell parameters; read the cell's record with ds->rowValue(row, ...) or
    // ds->readRow(row, ...): the cursor stays where it is.
    std::function<void(TrDBGrid* g, const db::Field& field, int row, QFont& font, TColor& fontColor,
                       TColor& background, bool activeRow, bool highlight)>
        OnGetCellParams;
    std::function<void(TrDBGrid* g, const db::Field& field, int row, QFont& font, TColor& fontColor,
                       TColor& background, TDataImageDef& dataImage, bool activeRow, bool highlight)>
        OnGetCellParamsEx;
    std::function<void(TrDBGrid* g, const QRect& footerRect, QString& simpleText, bool& defaultDrawing)>
        OnDrawFooterRow;
    // A data cell's painting: its parameters once the colour chain is done
    // (font, colours may still change); its background (the painter's brush
    // holds the colour; replaces the fill); the focus frame of the active row
    // with DrawRowFocus (replaces the dotted frame); the end of the cell.
    std::function<void(TrDBGrid* g, QPainter& p, const QRect& rect, int dataCol, TColumn* column,
                       bool selected, TCellDrawParams& params)>
        OnDrawColumnCell;
    std::function<void(TrDBGrid* g, QPainter& p, int col, int row, const QRect& rect, bool selected)>
        OnDrawCellBackground;
    std::function<void(TrDBGrid*g, QPainter&p, const QRect&rect, int dataCol, TColumn*column, bool selected)>
        OnDrawActiveRowFocus, OnDrawColumnCellEnd;
    // The end of a title, indicator or top-left cell's painting (col -1: the
    // indicator column; row kTitleRow: the titles).
    std::function<void(TrDBGrid* g, QPainter& p, int col, int row, const QRect& rect, bool pressed)>
        OnDrawTitleCellEnd;
    std::function<void(TrDBGrid* g, const QRect& cellRect, int col, const db::Field& field, QString& text,
                       bool& defaultDrawing)>
        OnDrawFooterCell;
    std::function<void(TrDBGrid* g, TColumn* underMouse, bool titleRow, bool footerRow,
                       const QStringList& fieldValues, const QString& cellText, QString& hint)>
        OnGetHintStringEx;
    std::function<void(TrDBGrid* g, const db::Field& field, TSummaryResults& results)>
        OnRecalculateSummaryResult;
    TGetSummaryResult OnGetSummaryResult;
    std::function<void(TrDBGrid*g, db::DataSet*ds, int reason)> BeforeScanDataset, AfterScanDataset;
    std::function<void(TrDBGrid* g, TColumn* column, bool manualSizing)> OnColWidthChanged;
    // Replaces the built-in application of a column filter (see TColumnFilters).
    std::function<bool(TrDBGrid* g, db::DataSet* ds, const db::Field& field, const QString& filter,
                       const QString& typed)>
        OnSetColumnFilter;
    // Fills the pick list of a FieldsAutoPickList column (replaces the scan of the records).
    std::function<void(TrDBGrid* g, db::DataSet* ds, const QString& fieldName, QStringList& pickList)>
        OnLoadPickList;
    // Fills the list of the filter bar's editor for a field (replaces the texts used before).
    std::function<void(TrDBGrid* g, db::DataSet* ds, const QString& fieldName, QStringList& pickList)>
        OnLoadFilterList;
    // Fills the funnel's value list through addToList(display text, value, checked);
    // isLoaded set: the funnel reads no records itself.
    using TFunnelFilterAddToList =
        std::function<void(const QString& displayText, const QString& valueText, bool checked)>;
    std::function<void(QObject* funnel, db::DataSet* ds, const QString& fieldName,
                       const TFunnelFilterAddToList& addToList, bool& isLoaded)>
        OnLoadFunnelFilter;

    // ------------------------------------------------------------ state
    bool IsDatasetLinked() const { return dataSet() != nullptr; }
    bool IsActive() const;
    bool IsFiltered() const;
    bool IsEmpty() const;
    bool IsNotEmpty() const { return !IsEmpty(); }
    // Repaints cells, titles and the footer.
    void Invalidate();
    double ScaleRatio() const { return m_scaleRatio; }
    int ScaleValue(int v) const; // halves to even
    // A second grid under this one as its footer: its columns follow this
    // grid's (order, visibility, width; a footer column is matched by the
    // prefix + this column's field name, else an unnamed one, else a new one)
    // and both keep the same horizontal scroll position.
    void SetFooterDBGrid(TrDBGrid* footer, const QString& fieldPrefix = QString(),
                         bool showHSBarMaster = false, bool showHSBarFooter = true);
    TrDBGrid* FooterDBGrid() const { return m_footerGrid; }
    void SyncFooterGrid();
    bool FooterGridUpdating = true;
    // The first data columns stay in place while the others scroll
    // horizontally under them; they are painted over the scrolled ones, never
    // take the current cell and are not sized or moved by dragging their titles.
    int CurrentFixedCols() const;
    int ApplyFixedCols(int n);
    // The fixed data columns' width on the screen (0 without any).
    int FixedColsWidth() const;
    QModelIndex indexAt(const QPoint& pos) const override;
    QRect visualRect(const QModelIndex& index) const override;
    int TitleRow() const { return HasOption(dgTitles) ? 0 : -1; }
    int IndicatorCol() const { return HasOption(dgIndicator) ? 0 : -1; }
    // The column of the current cell, -1 none.
    int CurrentColumn() const;
    TColumn* SelectedColumn() const;
    db::Field SelectedField() const;
    // View row of the current record, -1 when empty.
    int ActiveRow() const;

    // ------------------------------------------------------------ fields
    bool IsFieldAsBoolean(const db::Field& f) const;
    // The Boolean value of the field in the row (the current record for -1).
    bool FieldAsBooleanValue(const db::Field& f, int row = -1) const;
    TrLinkType Fields_GetLinkType(const QString& fieldName) const;
    void Fields_SetLinkType(const QString& fieldName, TrLinkType type);
    QString Fields_GetBoolValues(const QString& fieldName) const;
    void Fields_SetBoolValues(const QString& fieldName, const QString& boolValues);
    int Title_GetImageIndex(const QString& fieldName) const;
    void Title_SetImageIndex(const QString& fieldName, int imageIndex);
    QString Title_GetHint(const QString& fieldName) const;
    void Title_SetHint(const QString& fieldName, const QString& hint);
    int DataImages_GetSettings(const QString& fieldName, QStringList& conditionList,
                               QString& addImageAlign) const;
    void DataImages_SetSettings(const QString& fieldName, const QStringList& conditionList,
                                const QString& addImageAlign);
    bool ShowsAsMemo(const db::Field& f, bool checkStringSize) const;
    bool ShowsMemoGlyph(const db::Field& f, bool checkStringSize) const;
    bool ShowsMemoContent(const db::Field& f, bool checkStringSize) const;
    bool ShowsAsGraphic(const db::Field& f) const;
    bool IsFieldAsDate(const db::Field& f) const;
    bool UsesDateTimePicker(const db::Field& f) const;
    bool IsFieldAsColor(const db::Field& f) const;
    bool IsFieldDrawDropDown(const db::Field& f) const;
    bool HasFixedColumnWidth(const QString& fieldName) const;
    bool IsFieldAsLink(const db::Field& f) const;
    bool IsFieldAsPassword(const db::Field& f) const;
    bool IsFieldAsDataBar(const db::Field& f) const;
    bool IsFieldAsStatusBar(const db::Field& f) const;
    // The field's title image: its TitleImages index when TitleImageList
    // holds it, else -1.
    bool GetTitleImage(const QString& fieldName, int& index) const;
    bool HasTitleImage(const QString& fieldName) const;
    int TitleImageWidth() const { return TitleImageList.isEmpty() ? 0 : TitleImageList.first().width(); }
    // A picture field's hint: "(üres)", "(sérült)" or its kind and size; the
    // HTML hint then shows the picture too ("<<HINTIMG>>" appended).
    QString GraphicHintText(const db::Field& f) const;
    // The pick lists of the FieldsAutoPickList columns: OnLoadPickList, or
    // every distinct text of the field (case ignored), sorted as dates,
    // numbers or texts. Runs when the dataset opens and at Loaded().
    void LoadAutoPickList();
    // Toggles the Boolean-like value of the selected cell (SetFalse: clears
    // it); false when the cell may not be edited.
    bool ToggleBoolValue(bool setFalse);
    // Visits the records with the dataset's scroll hooks set aside for the
    // reason (1 widths, 2 summaries, 3 look-up, 4 value lists, 5 copy); all:
    // from the first, at most maxCount + 1 (maxCount > 0); else the current
    // one. Position, hooks and controls come back on every path.
    void ScanGridDataset(int reason, int maxCount, bool all,
                         const std::function<void(db::DataSet& ds, int i)>& callback);

    // ------------------------------------------------------------ sorting
    // The grid keeps the order as texts; a sorter or a handler applies it.
    TrDBGridCustomSorter* Sorter() const { return m_sorter; }
    void SetSorter(TrDBGridCustomSorter* sorter) { m_sorter = sorter; }
    std::function<void(TrDBGrid* g, db::DataSet* ds, const QString& sortFieldName, bool sortDesc,
                       bool& accept)>
        OnChangeSort;
    std::function<void(TrDBGrid* g, db::DataSet* ds, const TSortFieldNames& names,
                       const TSortDirections& directions, bool& accept)>
        OnChangeSortEx;
    std::function<void(TrDBGrid* g, TColumn* column)> OnTitleClick;
    // 1-based position of the field in SortFieldName, 0 when absent (or empty).
    int PosInSortField(const QString& fieldName) const;
    bool GetSortDirection(const QString& fieldName) const; // true: descending
    TSortFieldNames SortFieldNamesArr() const;
    TSortDirections SortDirectionsArr() const;
    bool ChangeSort(const QString& newSortFieldName, bool newSortDesc);
    bool ChangeSortEx(const QString& newSortFieldName, const QString& newSortDirections);
    bool ReSort();
    // A click on a column's title (Shift: add the column to the order).
    virtual void TitleClick(TColumn* column, bool shift);

    // ------------------------------------------------------------ cell kinds and paste
    // Pictures of the data images (DataImages picks them by index).
    QList<QImage> DataImageList;
    // The data image of the field's value at a view row (-1: the current
    // record) from the DataImages table; false when its section sets none.
    bool DataImageLookup(const db::Field& f, int row, TDataImageDef& def) const;
    // "min;max;kind;colour from;colour to" of FieldsAsDataBar ("*text": the text itself).
    bool Fields_GetDataBarSettings(const QString& fieldName, double& minValue, double& maxValue,
                                   TrDataBarText& valueType, TColor& colorFrom, TColor& colorTo) const;
    // Both writers return the settings text; an empty field name stores nothing.
    QString Fields_SetDataBarSettings(const QString& fieldName, double minValue, double maxValue,
                                      TrDataBarText valueType, TColor colorFrom, TColor colorTo);
    // "steps;kind;colour of all;colour done" of FieldsAsStatusBar.
    bool Fields_GetStatusBarSettings(const QString& fieldName, int& steps, TrStatusBarType& barType,
                                     TColor& colorAll, TColor& colorDone) const;
    QString Fields_SetStatusBarSettings(const QString& fieldName, int steps, TrStatusBarType barType,
                                        TColor colorAll, TColor colorDone);
    // Pastes the clipboard's copy text from the selected column on: over the
    // current and following records, or as new records.
    void PasteData(bool addAsNewRecs);
    void PasteText(const QString& text, bool addAsNewRecs);
    // The centred text of a dbtPercent data bar ("40%").
    static QString DataBarPercentText(double fraction);

    // ------------------------------------------------------------ editors
    // The date picker (a QDateEdit with its calendar), made on first use.
    enum TDateTimePickerAction { dpaSetDate, dpaGetDate, dpaShow, dpaHide };
    // A handler that sets done takes the action over (and may change the date).
    std::function<void(TrDBGrid* g, TDateTimePickerAction action, QDateTime& dateTime, bool& done)>
        DateTimePickerEvent;
    std::function<void(TrDBGrid* g)> OnEditButtonClick;
    // Sets the ellipsis button's width and glyph of the selected column's
    // editor: a width of 1 or more gets a button face; below 1 no face and
    // the glyph's width + 4 (the base width without a glyph).
    std::function<void(TrDBGrid* g, int colIndex, const db::Field& field, int& buttonWidth, QImage& glyph)>
        OnGetEllipsisButtonFormat;
    // The lookup list of a lookup field whose key field may change: under the
    // editor on its drop-down button (F4); a chosen record's key goes into
    // the key field.
    bool UsesLookupList(const db::Field& f) const;
    void DropDownLookupList(QWidget* editor);
    void LookupListChosen(const QVariant& key);
    TrPopupDataList* LookupList() const { return m_lookupList; }
    std::function<void(TrDBGrid* g, const QString& keyField, const QString& resultField, int& height)>
        OnGetLookupListItemHeight;
    TGetLookupListItemProps OnGetLookupListItemProps;
    // The pick list of a column with one, or the colour table (item data: its
    // index) for a colour field, drawn with a swatch before each name.
    bool UsesPickList(const db::Field& f, const TColumn* c) const;
    void FillPickList(QComboBox* combo, const db::Field& f, const TColumn* c);
    // The drop-down's width with AutoPickListWidth, then OnPickListSetSize;
    // true when the list was sized again.
    bool AdjustDropDownList(QComboBox* combo);
    std::function<void(QWidget* list, int& width, int& height, bool& changed)> OnPickListSetSize;
    // The items of the pick list of a field listed in FieldsDrawDropDown: the
    // drawing (after a colour field's swatch; the background is filled and
    // the pen set by the item's state) and the height (after the standard one).
    std::function<void(QWidget* list, int index, QPainter& painter, const QRect& rect, QStyle::State state)>
        OnPickListDrawItem;
    std::function<void(QWidget* list, int index, int& height)> OnPickListMeasureItem;
    // The button's width from the event's width and glyph; face: a face is drawn.
    static int EllipsisButtonWidth(int width, const QImage& glyph, int baseWidth, bool& face);
    // Three black squares of width ÷ 8 (at least 1) centred, or the glyph centred.
    static QPixmap EllipsisButtonPixmap(int width, int height, const QImage& glyph);
    QWidget* DateTimePicker() const { return m_datePicker; }
    // Makes another date picker in place of the standard one: the handler
    // sets picker and calls onChange and onClose from it (its date goes
    // through DateTimePickerEvent when it is no QDateEdit).
    std::function<void(TrDBGrid* g, QWidget*& picker, const std::function<void()>& onChange,
                       const std::function<void()>& onClose)>
        DateTimePickerCreate;
    virtual QWidget* CreateDateTimePicker();
    virtual void SetDateTimePickerDate(const QDateTime& d);
    virtual QDateTime GetDateTimePickerDate();
    virtual void ShowDateTimePicker(const QRect& rect);
    // The picker's day goes into the selected field: midnight of that day,
    // or the whole-day number for a field listed in FieldsAsDate.
    void DateTimePickerChange();
    void DateTimePickerCloseUp();
    // The ellipsis button (or F4): the date picker on a date field (on today
    // for an empty date), else OnEditButtonClick.
    virtual void EditButtonClick();
    // A colour field set to the custom entry asks the colour dialog; on
    // cancel the field gets oldText back. True when a colour was chosen.
    bool EditColorValue(const db::Field& f, const QString& oldText);
    // The memo dialog: editable only when the cell may be edited; OK writes
    // the text back (a read-only dialog never writes). Its place and size,
    // the checks of its menu and the memo's font are kept in PropSaveFile
    // under "<parent>_<grid>_MemoForm".
    void ShowMemo(const db::Field& f);
    // The picture dialog: the picture control bound to the field edits it
    // itself; load, paste and clear only when the cell may be edited. Its
    // place and size and the picture's zoom are kept in PropSaveFile under
    // "<parent>_<grid>_GraphicForm".
    void ShowGraphic(const db::Field& f);
    // Where the memo and picture dialogs keep their settings (none: not kept).
    QPointer<TPropSaveFile> PropSaveFile;

    // ------------------------------------------------------------ field groups
    // FieldsGroups is ini text: a section per group named
    // "id::title::title colour::line colour::collapsed template::locked",
    // entries the member fields, the master "M", the others "0".
    int Fields_GetGroupList(QStringList& groupList, QList<int>* ids = nullptr) const;
    QString Fields_GetGroupDefinition(int groupID) const;
    static bool Fields_GetGroupSettings(const QString& definition, int& groupID, QString& groupTitle,
                                        QString& contentCollapsed, TColor& titleFontColor,
                                        TColor& groupLineColor, bool& groupLocked);
    bool Fields_GetGroupSettings(const QString& definition, int& groupID, QString& groupTitle,
                                 QString& contentCollapsed, TColor& titleFontColor, TColor& groupLineColor,
                                 bool& groupLocked, QStringList* fieldList) const;
    QString Fields_SetGroupSettings(int groupID, const QString& groupTitle, const QString& contentCollapsed,
                                    TColor titleFontColor, TColor groupLineColor, bool groupLocked,
                                    const QStringList* fieldList);
    TGroupInfo GetFieldGroupInfo(const db::Field& f) const;
    // The same while groups are off (the title painter's AlwaysUseGroupColors).
    TGroupInfo groupInfoForced(const db::Field& f) const;
    TGroupInfo ColumnGroupInfo(int column, bool skipHidden) const;
    bool IsCollapsedGroupMaster(int column) const;
    bool IsExpandedGroupMaster(int column) const;
    bool IsFieldGroupMasterVisible(const db::Field& f) const;
    bool IsFieldGroupMasterExpanded(const db::Field& f) const;
    // Puts every group's members right after their master (hidden with a
    // hidden master); restoreDefaults takes back the groups read at loading.
    void FixedGroupedCol(bool switchGroupOn, bool restoreDefaults);
    void SetGroupMembersVisible(int groupID, bool visible);
    void CollapseGroup(int groupID) { SetGroupMembersVisible(groupID, false); }
    void ExpandGroup(int groupID) { SetGroupMembersVisible(groupID, true); }
    void CollapseGroup(const db::Field& f);
    void ExpandGroup(const db::Field& f);
    void CollapseAll();
    void ExpandAll();
    // The collapsed master's template filled from the record at a view row (-1: current).
    bool GetGroupContentText(const db::Field& f, QString& text, int row = -1) const;
    QString GetTitleText(const TColumn* column) const;
    // After a column moved: a master takes its members along.
    void ColumnMoved(int fromIndex, int toIndex);
    // The collapse button of a title cell's group band (empty when groups are off).
    QRect GroupButtonRect(const QRect& cellRect, QPoint* centre = nullptr) const;
    bool IsOverGroupButton(const QRect& cellRect, const QPoint& pt, TGroupInfo& info, int column) const;

    // ------------------------------------------------------------ layout
    void RefreshLayout();
    int DataRowHeight() const { return m_dataRowHeight; }
    int TitleRowHeight() const { return m_titleRowHeight; }
    void SetColumnWidth(TColumnWidth mode, int additionalSpace);
    void SetOneColumnWidth(TColumnWidth mode, TColumn* column, int additionalSpace);
    // Brings back the design layout recorded by Loaded().
    void RestoreColumnsWidth(bool restoreVisibility, bool restorePosition);
    const std::vector<TColumnStoredProp>& ColumnStoredProps() const { return m_columnStoredProps; }
    // Keeps the current record's place on the screen across a change of the
    // rows (by record identity); with lock no cell paints until RestoreRowPos.
    void SaveRowPos(bool setExUpdateLock);
    void RestoreRowPos();
    // Scrolls the window by rows, the current record staying current;
    // returns the rows actually scrolled.
    int ScrollData(int scrollBy);
    void SaveResetDatasetEvents(int reason);
    void RestoreDatasetEvents(int reason);
    void StopUpdate(bool stop);
    int GetLeftCol() const;
    void SetLeftCol(int column);
    QRect GetActiveCellRect() const;
    int GetFieldNameColumnIndex(const QString& fieldName) const;
    int VisibleRowCount() const;
    int TopRow() const;

    // ------------------------------------------------------------ filters
    TColumnFilters& ColumnFilterStore() { return m_filters; }
    const std::vector<TColumnStoredProp>& ColumnFilters() const { return m_filters.ColumnFilters(); }
    QString FilteredFieldNames() const { return m_filters.FilteredFieldNames(); }
    bool IsFieldFiltered(const QString& fieldName) const { return m_filters.IsFieldFiltered(fieldName); }
    QString GetColumnFilterString();
    bool SetFilterForField(const db::Field& field, const QString& filterString, bool multiFieldFilter,
                           bool setFilter, bool showError);
    void RefreshFilteredFieldNames();
    // Closes the bar's editor, clears every column filter and the dataset's filter.
    void ResetFilter();
    bool CanFilterColumn(int column, bool allowLookup) const;
    bool HasFunnelButton(int column) const;
    bool FunnelFits(int width) const;
    // The bar inside a title cell's rectangle (grid coordinates), empty when off or too narrow.
    QRect TextBarRect(const QRect& cellRect, bool withMargins) const;
    bool InTextBar(const QRect& cellRect, const QPoint& pt, bool withMargins, int column) const;
    bool OnFunnelButton(const QRect& cellRect, const QPoint& pt, int column) const;
    // Title cell of a column in grid coordinates (empty when not shown).
    QRect TitleCellRect(int column) const;
    QRect TopLeftCellRect() const;
    void ShowFunnelFilter(int column = -1);
    void ShowFilterDlg(int column = -1) { ShowFunnelFilter(column); }
    void ShowTextFilter(int column = -1);
    int FilterDlgLastColIdx = -1;
    static std::function<std::unique_ptr<TrDBGridFilterUi>(TrDBGrid*)>& FilterUiFactory();
    TrDBGridFilterUi* FilterUi();

    // ------------------------------------------------------------ summaries
    void RecalculateSummaryResults(bool useCalculatedSummaryForPopup);
    TSummaryResults SummaryResults(const db::Field& field, bool recalculate);
    TSummaryResults SummaryResults(const TColumn* column, bool recalculate);
    const std::vector<TSummaryResults>& SummaryResultsArr() const { return m_summaries; }
    // The title menu of a column, ready to pop up (owned by the grid).
    QMenu* TitlePopupMenu(int column);
    QMenu* TitleExPopupMenu = nullptr;

    // ------------------------------------------------------------ copy
    // The text a copy takes of a field of the current record: a collapsed
    // group master's content, a memo's whole text, else the text shown (the
    // mask of the field's first column, or of the column given).
    QString GetCellValue(const db::Field& field) const;
    QString GetCellValue(const db::Field& field, const TColumn* column) const;
    // The selected cell's text, also put on the clipboard when asked.
    QString CopyCellData(bool copyToClipboard);
    // Copy text (tab-separated lines, each ended by CR LF, a title line
    // first when asked) onto the clipboard: the listed fields' columns over
    // every record; the selected column over every record; every column (the
    // hidden ones too when asked) of the current record or of every record.
    void CopyFieldsData(const QStringList& fieldNames, bool includeTitles);
    void CopyActiveFieldData(bool includeTitles);
    void CopyActiveRecordData(bool includeTitles, bool includeHidden);
    void CopyAllData(bool includeTitles, bool includeHidden);
    // What they share: the chosen columns are the listed fields' (fieldNames
    // may be null) and, with allColumns, every column shown (or every one
    // with includeHidden). No column chosen: text is empty, the clipboard
    // is left alone.
    void CopyData(bool toClipboard, bool allRecords, QString& text, const QStringList* fieldNames,
                  bool includeHidden, bool includeTitles, bool allColumns);

    // ------------------------------------------------------------ mouse, keys, hints
    // The cell under a point in grid coordinates (footer row kFooterRow).
    TGridCoord MouseCell(const QPoint& pt) const;
    bool IsRecordSelected(int row) const;
    bool CanEditShow() const;
    bool CanEditModify();
    bool BeginCellEdit();
    // The ellipsis button's action, or the pick list or lookup list dropped
    // down (F4, a double click on a data cell); false when nothing opened.
    bool OpenCellDropDown();
    // The current cell's in-place editor while one is open (else nullptr),
    // and closing it with what it holds written into the field.
    QWidget* GetInplaceEditor() const;
    void HideInplaceEditor();
    virtual void TitleExClick();
    virtual void FixColClick();
    // May a column dragged from origin be dropped at destination.
    virtual bool CheckColumnDrag(int origin, int destination);
    const QString& LookupText() const { return m_lookupText; }
    void EndLookup();
    // The look-up's clock in milliseconds (tests replace it).
    std::function<qint64()> Clock;
    // The hint of the cell under a point, ready for the hint window (data
    // text escaped: it is never read as tags).
    QString HintAt(const QPoint& pt);
    // The plain text of the cell's hint, with the column (BuildCellHint).
    QString BuildCellHint(const TGridCoord& c, TColumn*& column, QStringList* fieldValues = nullptr);
    bool ShowHintRecCount = false;
    int MouseOverRow() const { return m_mouseOverRow; }
    void SetMouseOverRow(int row);
    TGridCoord HotTrackCell() const { return m_hotCell; }
    // Repaints the old and the new hot-tracked cell.
    void SetHotTrackCell(const TGridCoord& c) { setHotCell(c); }
    void ResetHotTrackCell() { setHotCell(TGridCoord()); }

    // ------------------------------------------------------------ painting
    // The colour chain of a data cell.
    TCellDrawParams CellDrawParams(int row, int column, bool selected) const;
    // A cell's own parameters: its conditions, then OnGetCellParams and
    // OnGetCellParamsEx (each may change the font, the colours and the image).
    virtual void GetCellParams(const db::Field& field, int row, QFont& font, TColor& fontColor,
                               TColor& background, TDataImageDef& dataImage, bool activeRow, bool highlight);
    bool HighlightCell(bool selected) const;
    // Repaints the cells, their conditions evaluated anew.
    void RefreshCellParamsCond() { Invalidate(); }
    // A picture centred and clipped in the rectangle, not stretched.
    static void DrawBMPInCell(QPainter& p, const QRect& rect, const QImage& bitmap);
    void PaintDataCell(QPainter& p, const QRect& rect, int row, int column, bool selected);
    void PaintTitleCell(QPainter& p, const QRect& rect, int column, bool pressed);
    void PaintTitleLine(QPainter& p, const QRect& band);
    void PaintIndicatorCell(QPainter& p, const QRect& rect, int row);
    void PaintTopLeftCell(QPainter& p, const QRect& rect);
    void PaintFooter(QPainter& p, const QRect& rect);
    // A memo on one line: line breaks as " | ", cut with "..." to the column's width.
    static QString MemoCellText(const QString& text, int columnWidth, const QFontMetrics& fm);
    // The title line's text as drawn: "%d" is the record count, nothing else is replaced.
    QString TitleLineDisplayText() const;
    // Cuts the first line off a title text that fits into width.
    QString WrapTitleText(QString& text, int width, const QFontMetrics& fm) const;
    // The rectangle of the footer strip in grid coordinates (empty when hidden).
    QRect FooterRect() const;
    QRect FooterCellRect(int column) const;
    bool ExUpdateLock() const { return m_exUpdateLock; }

    TrDBGridHeader* TitleHeader() const { return m_header; }
    TrDBGridFooter* FooterWidget() const { return m_footer; }

  protected:
    void applyWidths() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Typing searches only through the grid's own incremental look-up.
    void keyboardSearch(const QString&) override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class TColumn;
    friend class TrDBGridModel;
    friend class TrDBGridDelegate;
    friend class TrDBGridHeader;
    friend class TrDBGridIndicator;
    friend class TrDBGridFooter;
    friend class TOptionsFixedCell;
    friend class TOptionsEditors;
    friend class TOptionsAppearance;
    friend class TOptionsFilters;
    friend class TOptionsGroups;
    friend class TOptionsCellCondition;
    friend class TTitleLineText;
    friend class TFixedColText;
    friend class TFooterRow;

    // The model's columns from the list; the current cell stays on keepCurrent.
    void pushColumns(TColumn* keepCurrent = nullptr);
    void buildDefaultColumns();
    void applyOptions();
    void applyPalette();
    void convertOptionsEx();
    void InitTitlePopupItems();
    void headerSectionMoved(int logical, int oldVisual, int newVisual);
    void headerSectionResized(int logical, int oldSize, int newSize);
    void dataSetRowsChanged();
    void dataSetScrolled();
    void placeFooter();
    // Fixed data columns: the count in force, the column at a viewport x
    // inside their band (-1 none), a column's left edge in the viewport, the
    // first column the current cell may take.
    int fixedCount() const;
    int fixedColumnAt(int x) const;
    int dataColumnAt(int x) const;
    int columnLeft(int column) const;
    int firstScrollableColumn() const;
    void keepCurrentOffFixed(int fixedCount);
    void paintFixedCells(QPainter& p, const QRect& area);
    void hookCornerButton();
    int footerCoveredRows() const;
    int captionWidth(TColumn* c) const;
    QString measureText(int row, const db::Field& f) const;
    void applyWidth(TColumn* c, int w);
    int clampWidth(int w) const;
    // Input steps.
    void titleMousePress(QMouseEvent* e, const QPoint& gridPt);
    void titleMouseRelease(QMouseEvent* e, const QPoint& gridPt);
    void titleMouseMove(const QPoint& gridPt);
    void cornerMousePress(QMouseEvent* e);
    void cornerMouseRelease(QMouseEvent* e);
    void footerMouseRelease(QMouseEvent* e, const QPoint& gridPt);
    void indicatorMousePress(QMouseEvent* e, const QPoint& gridPt);
    void indicatorMouseRelease(QMouseEvent* e, const QPoint& gridPt);
    void setHotCell(const TGridCoord& c);
    void cellClick(const TGridCoord& c);
    // Selects the data cell and opens the memo or the picture dialog on its field.
    void openCellEditor(const TGridCoord& c, bool memo);
    bool lookupKey(const QString& ch, bool backspace);
    bool handleGridKey(QKeyEvent* e);
    void clearSelectedCell();
    void showLookupHint();
    QString hintFor(const TGridCoord& c, const QPoint& gridPt);
    void titleContextMenu(const QPoint& gridPt, const QPoint& globalPos);
    void reportError(const QString& headline, const std::exception& e);
    bool linkAreaHit(const TGridCoord& c, const QPoint& gridPt) const;
    QRect cellRect(const TGridCoord& c) const;
    // The text a cell shows (the column's mask, else the field's display text).
    QString cellDisplayText(int row, const db::Field& f, const TColumn* column = nullptr) const;
    void drawGlyph(QPainter& p, const QRect& r, int glyphIndex, TColor fontColor, bool recolor) const;
    // The group band of a title cell: button and bracket line.
    void paintGroupBand(QPainter& p, const QRect& cellRect, int column, TColor titleFontColor) const;
    // A data image of the cell (looked up unless a handler set one); false when none.
    bool paintDataImage(QPainter& p, const QRect& rect, int row, const db::Field& f, const TColumn* c,
                        TDataImageDef& def);
    // Colour swatch, data bar and status bar of a text cell.
    void paintCellKinds(QPainter& p, const QRect& rect, QRect& textRect, int row, const db::Field& f,
                        const TColumn* c, bool& defaultText);
    void paintCellValue(QPainter& p, const QRect& rect, int row, const db::Field& f, TColumn* c,
                        TCellDrawParams& params, bool selected);
    void paintCellText(QPainter& p, const QRect& rect, QRect textRect, int row, const db::Field& f,
                       TColumn* c, Qt::Alignment align);
    void paintCellLines(QPainter& p, const QRect& rect, int column);

    TrDBGridModel* m_model = nullptr;
    TrDBGridHeader* m_header = nullptr;
    TrDBGridIndicator* m_indicator = nullptr;
    TrDBGridFooter* m_footer = nullptr;
    QPointer<QWidget> m_corner;
    std::vector<std::unique_ptr<TColumn>> m_columns;
    bool m_defaultColumns = false;
    bool m_loaded = false;
    bool m_applyingWidths = false;
    bool m_pushing = false;
    bool m_gridReadOnly = false;
    QList<QMetaObject::Connection> m_dsConnections;

    TDBGridOptions m_options = kDBGridOptionsDefault | GridOpt(dgTitleHotTrack);
    TColor m_color = clWindow, m_fontColor = clWindowText;
    QFont m_titleFont;
    TColor m_titleFontColor = clWindowText;
    TColor m_fixedColor = clBtnFace;
    TColor m_gradientStart = clWhite, m_gradientEnd = rgbColor(214, 214, 214);
    TGridDrawingStyle m_drawingStyle = gdsThemed;
    TBorderStyle m_borderStyle = bsSingle;

    TOptionsEx m_optionsEx = kOptionsExStart;
    TOptionsEx2 m_optionsEx2;
    TGlyphLookStyles m_glyphLookStyle = glsStandard;
    TGridLookStyles m_gridLookStyle = grs_Default;
    TColor m_colorOddRow = rgbColor(192, 220, 192), m_colorActiveRow = clInfoBk, m_colorHotTrackRow = clNone,
           m_fontColorFiltered = rgbColor(0, 0, 128);
    QString m_sortFieldName, m_sortDirections;
    bool m_sortDesc = false;
    QPointer<TrDBGridCustomSorter> m_sorter;
    bool m_columnMoved = false;        // a title was moved during the press
    QStringList m_fieldsGroupsDefault; // FieldsGroups as loaded
    QPointer<QWidget> m_datePicker;
    QPointer<TrPopupDataList> m_lookupList;
    QPointer<TrDBGrid> m_footerGrid;
    QPointer<TrDBGrid> m_footerMaster; // set on a footer grid: the grid it follows
    QString m_footerGridFieldPrefix;
    bool m_footerSyncing = false;
    QPointer<QWidget> m_lookupEditor;
    QPointer<QWidget> m_inplaceEditor; // the last editor the delegate made
    bool m_wasActive = false;          // the dataset was open (LoadAutoPickList on opening)
    TColumnWidth m_columnWidth = cwNone;
    int m_titleLines = 1, m_rowFixHeight = 0, m_rowLines = 1;
    TVerticalAlignment m_rowVerticalAlign = taAlignTop;
    TTitleLineText m_titleLineText;
    TFixedColText m_fixedColText;
    TFooterRow m_footerRow;
    TCellParamsCondList m_cellConds;
    TColumnFilters m_filters;
    std::unique_ptr<TrDBGridFilterUi> m_filterUi;
    std::vector<TSummaryResults> m_summaries;
    bool m_useCalculatedSummaryForPopup = false;
    QMenu* m_titlePopup = nullptr;

    double m_scaleRatio = 1.0;
    int m_dataRowHeight = 18, m_titleRowHeight = 20;
    std::vector<TColumnStoredProp> m_columnStoredProps;
    int m_lastColWidthChangedIdx = -1;
    bool m_exUpdateLock = false;
    qint64 m_oldRecordId = 0;
    int m_oldRowPos = -1;
    int m_updateLock = 0;
    int m_lastWidth = -1;

    // Mouse and keys.
    TGridCoord m_moveCoord, m_downCoord, m_hotCell;
    bool m_isPushing = false, m_isDblClick = false, m_isLink = false;
    int m_mouseOverRow = -1;
    QString m_lookupText;
    qint64 m_lastLookupKey = 0;
    bool m_inLookup = false;
    qint64 m_lookupRecordId = 0; // the record the look-up moved to
    QTimer m_lookupTimer;
    QElapsedTimer m_clockBase;
    bool m_errorPending = false;
    QStringList m_errorsShown; // painting errors already reported (each once)
};

// The grid's hot-tracked cell record: read, set (column and row) and compare.
TGridCoord HotTrackCellCoord(const TrDBGrid& grid);
void SetHotTrackCell(TrDBGrid& grid, int col, int row);
void SetHotTrackCellCoord(TrDBGrid& grid, const TGridCoord& c);
bool IsHotTrackCell(const TrDBGrid& grid, int col, int row);
bool IsHotTrackCellCoord(const TrDBGrid& grid, const TGridCoord& c);
