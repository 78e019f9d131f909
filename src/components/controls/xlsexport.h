#pragma once
// TrXLSExport copies the rows of a data grid, a record view or a dataset into an .xlsx
// workbook: an optional title row, one sheet row per record, an optional
// sum row of formulas (none under an id column), number formats and column
// widths; then it saves the workbook and shows it with the desktop's
// spreadsheet program.
//
// The workbook is written by our own writer instead of a spreadsheet
// application: a new workbook is streamed row by row to disk, so memory does
// not grow with the row count; an existing workbook (ExportFile that exists,
// a named or new sheet) is opened, written and saved over. Text is always a
// string cell: no value becomes a formula. The wrappers below work on the
// workbook in memory the way the export itself needs them.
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
    int PageZoom = 0, WindowZoom = 0;
    TXLSExportOptions Options = xleExportTitles | xleBoldTitles | xleAddSumRow | xleSetCellFormat |
                                xleSetColumnWidth | xleSetRowHeight | xleOnlyVisibleFields;
    TActionAfter ActionAfter = aaShow;
    TNotifyEvent OnBeforeExport, OnAfterExport;
    bool UseDisableControl = true;
    bool ShowProgressBar = false;
    TXLSProgressEvent OnProgressEvent;

    // --- public
    bool ExportStructureOnly = false; // write only the title row
    int DataRowCount() const { return m_dataRows; }
    int DataColCount() const { return m_dataCols; }
    int RecExported() const { return m_recExported; }
    // The workbook file the last export wrote: ExportFile, or when that was
    // empty a new one in excelbe/ under the table's name and the time (and
    // the user is told where it went).
    QString WrittenFile() const { return m_written; }
    // Shows a written workbook; the desktop's shell-open by default (tests replace it).
    std::function<bool(const QString& path)> OpenWorkbook;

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
    int GetSheetsCount() const;
    void RememberActiveSheet();
    void SelectRememberSheet();
    bool SelectSheet(bool NewSheet, const QString& SheetName, int SheetIndex);
    void SetCurrentRange(int Row, int Col, int RowCount, int ColCount);
    void SetStartPos(bool ClearExistingRows, bool AddToExistingRows);
    QVariant GetCellValue(int Row, int Col) const;
    bool SetCellValue(int Row, int Col, const QVariant& Value, const QString& NumberFormat = QString());
    bool SetRangeValue(const QString& RangeName, const QVariant& Value,
                       const QString& NumberFormat = QString());
    void SetDataSize(int RowCount, int ColCount);
    QVariant& Data(int Row, int Col); // element of the value array, from 1
    bool CopyCellsToData();
    bool PasteDataToCells();
    bool CopyUsedRangeToData();
    void SetColumnWidth(int Index, double Size); // characters
    void ColumnAutoFit(int Index, int Maximum);
    void UsedRangeAutoFit(int MaxColWidth, int MaxRowHeight, bool SetColumnWidth, bool SetRowHeight);
    bool FormatCells(int Row, int Col, int RowCount, int ColCount, const QString& NumberFormat,
                     const QString& FontName, int FontSize, TXLSCellFormats Frm);
    bool BorderCells(int Row, int Col, int RowCount, int ColCount);
    sheet::Workbook* Workbook() const { return m_book.get(); }

    // Internal: the columns, the rows they come from, and where the cells go.
    struct Column;
    class Source;
    class Sink;
    struct Pass;

  private:
    bool DoExport(Source& source, bool autoClose, const QString& sheetName);
    bool openBook(bool existing, const QString& target, const QString& sheetName);
    void ReportError(const QString& headline, const QString& message);

    int m_startRow = 1, m_startCol = 1;
    int m_dataRows = 0, m_dataCols = 0;
    int m_recExported = 0;
    int m_remembered = 0;
    QRect m_range; // the current range: row, column and size
    std::vector<QVariant> m_data;
    std::unique_ptr<sheet::Workbook> m_book;
    QString m_written;
    QString m_baseName; // the file name's part naming the table (a new workbook in excelbe)
    bool m_aborted = false;
};
