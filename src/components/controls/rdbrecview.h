#pragma once
// A two-column grid showing the current record of a dataset: one caption per
// field on the left, the field's value on the right. Values are edited in
// place (text, pick lists, incremental lookup, a date picker, check boxes,
// clipboard keys); typed text is kept as a pending edit and written when the
// cell is left, Enter is pressed or the record is posted. Memo, picture and
// yes/no values are drawn; chosen fields are links.
#include "components/controls/rdbcomponents.h"
#include "components/rcustomglyphs.h"
#include "components/tcolor.h"
#include "components/vcltypes.h"
#include "platform/ui/dbgrid.h"

#include <QFont>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>

class QDateEdit;
class QKeyEvent;
class QLineEdit;

enum TGridOptionEx : unsigned {
    goDataRight = 1u << 0,
    goNumberRight = 1u << 1,
    goAddColon = 1u << 2,
    goAutoHeight = 1u << 3,
    goUseGridPickList = 1u << 4,
    goOnlyPickListValues = 1u << 5,
    goRTFToPlainText = 1u << 6,
    goEnterNewLineMemo = 1u << 7
};
using TGridOptionsEx = unsigned;

enum TGridDlgVisibleTab : unsigned {
    vtFieldsSetup = 1u << 0,
    vtSpecFields = 1u << 1,
    vtFieldsAsLink = 1u << 2,
    vtPickLists = 1u << 3
};

enum TRecViewEditStyle { esSimple, esEllipsis, esPickList };

using TLinkClickEvent =
    std::function<void(QObject* sender, db::DataSet* dataSet, const db::Field& field, const QVariant& value)>;
using TGetCellParamsEvent =
    std::function<void(QObject* sender, int col, int row, QFont& font, TColor& background, bool& highlight)>;

class TrDBRecView : public QTableView {
    Q_OBJECT
  public:
    explicit TrDBRecView(QWidget* parent = nullptr);
    ~TrDBRecView() override;

    // --- source
    void setDataSource(db::DataSet* dataSet);
    db::DataSet* DataSource() const { return m_link->dataSet(); }
    // A grid whose columns give the field list and pick lists; its dataset
    // becomes the view's source.
    void setDBGrid(ui::DBGrid* grid);
    ui::DBGrid* DBGrid() const { return m_grid; }
    TrCustomGlyphs* CustomGlyphs() const { return m_customGlyphs; }
    void setCustomGlyphs(TrCustomGlyphs* glyphs);

    // --- settings
    bool OnlyVisibleField() const { return m_onlyVisible; }
    void setOnlyVisibleField(bool on);
    bool OnlySimpleField() const { return m_onlySimple; }
    void setOnlySimpleField(bool on);
    TAlignment TitleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(TAlignment a);
    TGridOptionsEx OptionsEx() const { return m_optionsEx; }
    void setOptionsEx(TGridOptionsEx options);
    // Rows shown, in order: "NAME" or "NAME=Caption".
    const QStringList& Fields() const { return m_fields; }
    void setFields(const QStringList& fields);
    // "NAME=codes;codes" (font codes applied to SpecFont).
    const QStringList& SpecFields() const { return m_specFields; }
    void setSpecFields(const QStringList& lines);
    // "NAME" or "NAME=true text;false text".
    const QStringList& BooleanFields() const { return m_booleanFields; }
    void setBooleanFields(const QStringList& lines);
    QFont SpecFont() const { return m_specFont; }
    void setSpecFont(const QFont& font);
    // "NAME" or "NAME=prefix".
    QStringList FieldsAsLink;
    // Pick lists in ini form: "[NAME]" and one item per line.
    QStringList PickLists;
    unsigned GridDlgVisibleTabs = vtFieldsSetup | vtSpecFields | vtFieldsAsLink | vtPickLists;
    // The grid's editing option (editing in place) and its row selection.
    bool GridEditing = false;
    bool RowSelect = false;
    // Stands for the data source's automatic edit mode.
    bool AutoEdit = true;
    int DefaultRowHeight = 16;
    TLinkClickEvent OnLinkClick;
    TGetCellParamsEvent OnGetCellParams;
    double ScaleRatio() const { return m_scaleRatio; }
    QDateEdit* DateTimePicker() const { return m_datePicker; }

    // --- public operations
    bool IsDatasetLinked() const { return DataSource() != nullptr; }
    bool IsActive() const { return IsDatasetLinked() && DataSource()->isActive(); }
    void SetCols();
    void SetRows();
    void RefreshData();
    void Loaded();
    void ChangeScale(int m, int d);
    int GetFieldCount() const { return int(m_fldList.size()); }
    int GetRowCount() const { return model() ? model()->rowCount() : 0; }
    const QStringList& FieldList() const { return m_fldList; }
    db::Field GetField(int row) const;
    QString GetCaption(int row) const;
    QString GetValue(int row) const;
    // The field's font (the view's, or SpecFont with the field's codes) and text colour.
    void GetFontStyle(int row, QFont& font, TColor& color, bool keepFontNameSize) const;
    int GetDataAlignment(int row) const; // 2 right, 0 left

    // --- editing
    using QTableView::edit;
    bool CanEditField(int row, bool start);
    // The editor kind of a row; fills GridPickList.
    TRecViewEditStyle EditStyle(int row);
    QStringList GridPickList;
    // Typed text: kept as the pending edit (a lookup field writes its key at once).
    void SetEditText(int row, const QString& text);
    // Writes the pending edit into its field (when the dataset is editing).
    void WritePendingEdit();
    bool HasPendingEdit() const { return m_lastEditedField.isValid(); }
    QString PendingText() const { return m_lastEditedValue; }
    bool IsBooleanField(int row) const;
    bool IsChecked(int row) const;
    void ToggleBoolean(int row);
    // Places the date picker over the current cell and opens it.
    void OpenDatePicker();
    // The incremental search of a drop-down editor; true when the key was used.
    bool IncrementalKey(QLineEdit* editor, QKeyEvent* event);
    QString LookupText() const { return m_lookupText; }

    // --- links and hints
    bool IsLinkField(int row) const;
    QString LinkPrefix(int row) const;
    // The area of the link text in the value cell (viewport coordinates).
    QRect LinkRect(int row) const;
    // Follows the link of a row: web and mail links open, others go to OnLinkClick.
    void LinkClick(int row);
    // The hint of a cell, empty when its text fits.
    QString HintText(int col, int row) const;

    // Draws one cell (the delegate calls it).
    void DrawCell(QPainter& painter, const QRect& rect, int col, int row, bool selected, bool focused);
    virtual void GetCellParams(int col, int row, QFont& font, TColor& background, bool& highlight);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    friend class RecViewDelegate;
    class Model;
    void dataSetChanged();
    void updateAutoHeights();
    QMap<QString, QStringList> parsedPickLists() const;
    QString valueOf(const QStringList& lines, const QString& name, bool* listed = nullptr) const;
    void clearField(int row);
    void pasteField(int row);
    void copyField(int row);
    void datePicked();
    QWidget* currentEditor() const;

    Model* m_model;
    TrDataLink* m_link;
    QPointer<ui::DBGrid> m_grid;
    QPointer<TrCustomGlyphs> m_customGlyphs;
    QStringList m_fldList;
    bool m_onlyVisible = false;
    bool m_onlySimple = false;
    TAlignment m_titleAlignment = taLeftJustify;
    TGridOptionsEx m_optionsEx = 0;
    QStringList m_fields, m_specFields, m_booleanFields;
    QFont m_specFont;
    double m_scaleRatio = 1.0;
    QDateEdit* m_datePicker = nullptr;
    db::Field m_lastEditedField;
    QString m_lastEditedValue;
    QString m_lookupText;
    QPoint m_moveCoord{-1, -1};
    bool m_isLink = false;
    bool m_refreshing = false;
};

namespace rlib {

// The field-list option byte: titles instead of names, visible fields only,
// simple, memo, graphic and all types, data fields only.
namespace fieldlist {
inline constexpr unsigned Titles = 1, VisibleOnly = 2, Simple = 4, Memo = 8, Graphic = 16, All = 32,
                          DataOnly = 64;
}
bool IsSimpleFieldType(db::FieldType type);
bool IsMemoFieldType(db::FieldType type);
bool IsGraphicFieldType(db::FieldType type);
// The record view's fields (its captions with Titles), by the type switches.
int GetFieldList(const TrDBRecView* view, QStringList& list, unsigned options);

} // namespace rlib
