#pragma once
// TrXLSExport copies the rows of a data grid, a record view or a dataset into an .xlsx
// workbook: an optional title row, one sheet row per record (Booleans as
// logical cells), an optional sum row ("Sum:" under the first text or date
// column, a sum under every other one), number formats from the fields'
// display formats and column widths; then it saves the workbook and shows
// it with the desktop's spreadsheet program.
//
// The workbook is written by our own writer instead of a spreadsheet
// application: a new workbook is streamed row by row to disk, so memory does
// not grow with the row count; an existing workbook (ExportFile that exists,
// a named or new sheet), and an export that places pictures or formats its
// cells, is opened, written and saved over. Text is always a string cell: no
// value becomes a formula. Printing the sheet (ActionAfter = aaPrint) prints
// its table through the program's own print path. The wrappers below work on
// the workbook in memory; those that the spreadsheet application's errors
// would stop report "MSExcel applikáció hiba." and answer false, the others
// throw sheet::SheetError to their caller.
#include "components/pictures/rpictool.h"
#include "components/tcolor.h"
#include "components/zelkcompconfig.h"
#include "platform/sheet/workbook.h"

#include <QFlags>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QTableView;
class TrDBRecView;
struct TXLSPrintTable;
namespace report {
class Report;
}

enum TXLSExportOption : unsigned {
    xleExportTitles = 1u << 0,
    xleRealFieldNamesAsTitle = 1u << 1,
    xleBoldTitles = 1u << 2,
    xleAddSumRow = 1u << 3,
    xleStringFieldAsText = 1u << 4,
    xleSetCellFormat = 1u << 5,
    xleSetCellBorders = 1u << 6,
    xleWrapMemoField = 1u << 7,
    xleSetColumnWidth = 1u << 8,
    xleSetRowHeight = 1u << 9,
    xleFreezeTitles = 1u << 10,
    xleSetAutoFilter = 1u << 11,
    xleSetPageSetup = 1u << 12,
    xleOnlyVisibleFields = 1u << 13,
    xleOnlySelectedRows = 1u << 14,
    xleExportPictures = 1u << 15,
    xleAddAsNewSheet = 1u << 16,
    xleAddToExistingRows = 1u << 17
};
Q_DECLARE_FLAGS(TXLSExportOptions, TXLSExportOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXLSExportOptions)

enum TXLSVerticalAlignment { vaNone, vaTop, vaCenter, vaBottom };
enum TXLSCellFormat { cfNone = 1, cfBold = 2, cfItalic = 4, cfUnderline = 8 };
using TXLSCellFormats = int; // a set of TXLSCellFormat values

enum class TXLSProgressStage { starting, running, ending };
using TXLSProgressEvent = std::function<void(QObject* sender, TXLSProgressStage stage, int percentDone,
                                             bool redrawNow, const QRect& r, const QString& msg)>;
// Supplies or changes the picture of a cell: the field, its value in the
// record being written, and the picture read from it (empty for a field
// that holds no picture).
using TXLSPreparePictureEvent =
    std::function<void(QObject* sender, int row, int column, const db::FieldDef& field, const QVariant& value,
                       TPicture& picture)>;
// An odd FieldType (lowest bit set) makes the field a picture field; it starts at 0.
using TXLSGetFieldTypeEvent = std::function<void(QObject* sender, const db::FieldDef& field, int& fieldType)>;

class TrXLSExport : public QObject {
    Q_OBJECT
  public:
    explicit TrXLSExport(QObject* parent = nullptr);
    ~TrXLSExport() override;

    // --- published
    int StartRow() const { return m_startRow; }
    int StartCol() const { return m_startCol; }
    void SetStartRow(int row) {
        if (row >= 1) m_startRow = row;
    } // values below 1 are ignored
    void SetStartCol(int col) {
        if (col >= 1) m_startCol = col;
    }
    QString ExportFile; // opened when it exists, saved to after the export; empty = a new workbook
    QString SetFontName;
    int SetFontSize = 0;
    QString DefaultDateFormat, DefaultTimeFormat; // stored settings; the export does not use them
    QString DefaultNumFormat;                     // for floating-point fields without a display format
    int MaxColWidth = 100;
    int MaxRowHeight = 30;
    TXLSVerticalAlignment VerticalAlignment = vaNone;
    int PageZoom = 0, WindowZoom = 0;                  // per cent; 0 = unchanged
    int PictureMaxWidth = 200, PictureMaxHeight = 200; // pixels a picture is shrunk into
    int PictureCellMargin = 5;                         // pixels around a picture in its cell
    bool PictureUseShadow = false;
    TXLSExportOptions Options = xleExportTitles | xleBoldTitles | xleAddSumRow | xleSetCellFormat |
                                xleSetColumnWidth | xleSetRowHeight | xleOnlyVisibleFields;
    TActionAfter ActionAfter = aaShow;
    TNotifyEvent OnBeforeExport, OnAfterExport;
    bool UseDisableControl = true;
    bool ShowProgressBar = false;
    TXLSProgressEvent OnProgressEvent;
    TXLSPreparePictureEvent OnPreparePictureEvent;
    TXLSGetFieldTypeEvent GetFieldType;

    // --- public
    bool ExportStructureOnly = false; // write only the title row
    int DataRowCount() const { return m_dataRows; }
    int DataColCount() const { return m_dataCols; }
    int RecExported() const { return m_recExported; }
    int PicExported() const { return m_picExported; }
    // Pixels per unit of column width and per point of row height, as the
    // written workbook shows them: Arial 10 (7 pixels a character) at 96
    // pixels per inch.
    double ColWidthPixelRatio = 7.0;
    double RowHeightPixelRatio = 96.0 / 72.0;
    // Whether a workbook is open; the sheet in use (from 0, -1 without a
    // workbook) and the current range.
    bool AppOpened() const { return bool(m_book); }
    int Worksheet() const { return m_book ? m_book->activeSheet() : -1; }
    sheet::CellRange Range() const { return m_range; }
    // The workbook file the last export wrote: ExportFile, or when that was
    // empty a new one in excelbe/ under the table's name and the time (and
    // the user is told where it went).
    QString WrittenFile() const { return m_written; }
    // Shows a written workbook; the desktop's shell-open by default (tests replace it).
    std::function<bool(const QString& path)> OpenWorkbook;
    // Prints the sheet's table (aaPrint); report::printReport by default (tests replace it).
    std::function<bool(report::Report& report)> PrintReport;

    // Grid overload: the grid's columns in column order, visible ones only
    // with xleOnlyVisibleFields, its selected rows only with xleOnlySelectedRows.
    bool ExportDBTable(QTableView* DBGrid, bool AutoCloseApp, const QString& ExportToSheetName = QString());
    // Record view overload: the view's fields, the current record only.
    bool ExportDBTable(TrDBRecView* rDBRecView, bool AutoCloseApp,
                       const QString& ExportToSheetName = QString());
    bool ExportDBTable(db::DataSet* Dataset, bool AutoCloseApp, const QString& ExportToSheetName = QString());

    // --- wrappers over the workbook in memory (OpenFile opens or creates it)
    bool IsAppExist() const { return true; }
    bool OpenFile(bool NewFile, const QString& OpenFileName, bool CanReadOnly);
    // FileFormat 0 picks it from the name; every workbook is written as .xlsx.
    bool SaveCloseFile(bool CloseApp, bool SaveFile, const QString& SaveFileName = QString(),
                       int FileFormat = 0);
    void Disconnect();
    // Visible: the workbook is saved (to its file, else to a new one in
    // excelbe) and shown; a shown workbook is the user's and is not hidden.
    void SetVisibility(bool Visible);
    int GetSheetsCount() const;
    void RememberActiveSheet();
    void SelectRememberSheet();
    bool SelectSheet(bool NewSheet, const QString& SheetName, int SheetIndex);
    // From the last sheet to the first: each sheet named SheetName and, with
    // AllUnselected, every sheet but the one in use; true when one went.
    bool DeleteSheet(bool AllUnselected, const QString& SheetName);
    bool SetCurrentRange(int Row, int Col, int RowCount, int ColCount);
    bool SetStartPos(bool ClearExistingRows, bool AddToExistingRows);
    QVariant GetCellValue(int Row, int Col);
    bool SetCellValue(int Row, int Col, const QVariant& Value, const QString& NumberFormat = QString());
    // "Munka2!B3": leaves "B3" in RangeName and selects the sheet; false when
    // the sheet does not exist.
    bool ActivateRangeSheet(QString& RangeName);
    bool SetRangeValue(const QString& RangeName, const QVariant& Value,
                       const QString& NumberFormat = QString());
    // The range becomes the current one; StartRow, StartCol and the value
    // array follow it.
    void SetDataSizeFromRange(const QString& RangeName);
    void SetDataSize(int RowCount, int ColCount);
    QVariant& Data(int Row, int Col); // element of the value array, from 1
    // The range at StartRow, StartCol of the value array's size: into the
    // array, or onto the clipboard as tab-separated text.
    bool CopyCellsToData();
    bool CopyCellsToClipboard();
    // The array into that range, or the clipboard's text from StartRow,
    // StartCol on; then an auto-filter over it when asked.
    bool PasteDataToCells(bool SetAutoFilter = false);
    bool PasteClipboardToCells(bool SetAutoFilter = false);
    // The used range (or the current region around StartRow, StartCol) sets
    // the start and the array's size and is copied into the array or onto
    // the clipboard.
    bool CopyUsedRangeToData();
    bool CopyUsedRangeToClipboard();
    bool CopyCurrentRegionToData();
    bool CopyCurrentRegionToClipboard();
    // Rows down to Row and columns up to Col stay in place; 0, 0 unfreezes.
    bool FreezePanes(int Row, int Col);
    void SetColumnWidth(int Index, double Size); // characters
    void SetRowHeight(int Index, double Size);   // points
    void ColumnAutoFit(int Index, int Maximum);
    // The row's height fitted to its cells (their lines at their font's
    // size), at most Maximum points when that is above 0.
    void RowAutoFit(int Index, int Maximum);
    void UsedRangeAutoFit(int MaxColWidth, int MaxRowHeight, bool SetColumnWidth, bool SetRowHeight);
    bool FormatCells(int Row, int Col, int RowCount, int ColCount, const QString& NumberFormat,
                     const QString& FontName, int FontSize, TXLSCellFormats Frm);
    // Lines on the range: Border 0 every side of every cell, else one of
    // the spreadsheet's edges (7 left, 8 top, 9 bottom, 10 right, 11 inside
    // vertical, 12 inside horizontal, 5 and 6 the diagonals); LineWidth
    // and LineStyle as the spreadsheet numbers them (2 thin, 1 continuous).
    bool BorderCells(int Row, int Col, int RowCount, int ColCount, int Border = 0, TColor LineColor = clNone,
                     int LineWidth = 2, int LineStyle = 1);
    // Print scale in per cent (10 to 400, else the error is reported and the
    // answer is false), or below 1 fitted into so many pages; Orientation 1
    // portrait, 2 landscape, 0 unchanged.
    bool SetPageZoom(int Zoom, int FitToPagesTall, int FitToPagesWide, int Orientation);
    void SetWindowZoom(int Zoom); // 0 leaves it; outside 10 to 400 throws sheet::SheetError
    sheet::Workbook* Workbook() const { return m_book.get(); }

    // A picture field's cell: the picture read from the value (or given by
    // OnPreparePictureEvent) is shrunk into PictureMaxWidth × PictureMaxHeight,
    // its column and row grown to hold it, and placed in the cell; ErrorText
    // is what the cell shows instead ("Rossz képformátum.", ...).
    virtual void ExportPictureCell(const db::FieldDef& Field, const QVariant& Value, int Row, int Col,
                                   QString& ErrorText);

    // Internal: the columns, the rows they come from, and where the cells go.
    struct Column;
    class Source;
    class Sink;
    struct Pass;

  private:
    bool DoExport(Source& source, bool autoClose, const QString& sheetName);
    bool exportInto(Source& source, bool autoClose, const QString& sheetName, const QString& progress,
                    QString& named);
    bool openBook(bool existing, const QString& target, const QString& sheetName);
    void ReportError(const QString& headline, const QString& message);
    // The workbook, or a reported error and null; book() throws instead.
    sheet::Workbook* reportedBook();
    sheet::Workbook& book();
    // Runs f on the workbook; its SheetError (or no workbook) is reported as
    // the spreadsheet's error and gives false.
    bool guarded(const std::function<bool(sheet::Workbook&)>& f);
    void takeBlock(const sheet::CellRange& range);
    bool copyToClipboard(const sheet::CellRange& range);
    bool needsBook(bool existing, const QString& sheetName) const;
    bool isPictureField(const db::FieldDef& field);
    bool writeTable(Source& source, Pass& pass, const QString& progress);
    void finishSheet(Pass& pass, bool useBook);
    bool printTable(const TXLSPrintTable& table);

    int m_startRow = 1, m_startCol = 1;
    int m_dataRows = 0, m_dataCols = 0;
    int m_recExported = 0;
    int m_picExported = 0;
    int m_remembered = 0;
    sheet::CellRange m_range;
    std::vector<QVariant> m_data;
    std::unique_ptr<sheet::Workbook> m_book;
    QString m_written;
    QString m_baseName; // the file name's part naming the table (a new workbook in excelbe)
    bool m_aborted = false;
};
