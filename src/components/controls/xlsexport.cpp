#include "components/controls/xlsexport.h"

#include "components/controls/rdbrecview.h"
#include "components/controls/xlsexportfiles.h"
#include "components/controls/xlsprint.h"
#include "components/liberror.h"
#include "components/rdlg.h"
#include "platform/base/huformat.h"
#include "platform/db/dataset.h"
#include "platform/db/table.h"
#include "platform/report/formatter.h"
#include "platform/report/preview.h"
#include "platform/sheet/cellref.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/streamwriter.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/modal.h"
#include "platform/ui/shellopen.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace {

using sheet::dateSerial;
using xlsfiles::excelbeTarget;
using xlsfiles::kAppError;
using xlsfiles::kExportError;
using xlsfiles::kProgressText;
using xlsfiles::readableBase;
using xlsfiles::xlsxName;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

const char* const kSumLabel = "Sum:";

QString yesNo(bool on) {
    return on ? QStringLiteral("Igen") : QStringLiteral("Nem");
}

} // namespace

// ---------------------------------------------------------------- columns and sources

struct TrXLSExport::Column {
    enum Kind { Text, Number, Boolean, Date, DateTime };
    QString name, title;
    Kind kind = Text;
    bool isFloat = false;
    bool quoted = true; // text, dates and blobs: the sum row's label goes under the first of them
    bool memo = false;
    bool picture = false; // a picture field: its cell gets the picture
    QString displayFormat;
    int index = -1;                    // field of the dataset, or column of the model
    const db::FieldDef* def = nullptr; // the field, when the rows come from a dataset
};

class TrXLSExport::Source {
  public:
    virtual ~Source() = default;
    virtual bool isOpen() const = 0;
    // isPicture (when given) names the fields exported as pictures; other
    // blob fields are left out.
    using PictureTest = std::function<bool(const db::FieldDef&)>;
    virtual std::vector<Column> columns(bool onlyVisible, bool realNames, const PictureTest& isPicture) = 0;
    virtual int recordCount() = 0;
    // Visits the records from the first with their 1-based index; f returns false to stop.
    virtual void scan(bool disableControls, bool onlySelected, const std::function<bool(int)>& f) = 0;
    virtual QVariant value(const Column& c) = 0;
    virtual QString text(const Column& c) { return value(c).toString(); }
};

class DataSetSource : public TrXLSExport::Source {
  public:
    DataSetSource(db::DataSet* ds, QTableView* grid = nullptr, ui::DataSetModel* model = nullptr)
        : m_ds(ds), m_grid(grid), m_model(model) {}
    bool isOpen() const override { return m_ds && m_ds->isActive(); }

    static void describe(TrXLSExport::Column& c, const db::FieldDef& f) {
        using C = TrXLSExport::Column;
        switch (f.type) {
        case db::FieldType::Float:
            c.kind = C::Number;
            c.isFloat = true;
            break;
        case db::FieldType::Integer:
        case db::FieldType::SmallInt:
        case db::FieldType::LongWord:
            c.kind = C::Number;
            break;
        case db::FieldType::Boolean:
            c.kind = C::Boolean;
            break;
        case db::FieldType::Date:
            c.kind = C::Date;
            break;
        case db::FieldType::DateTime:
            c.kind = C::DateTime;
            break;
        case db::FieldType::Memo:
            c.memo = true;
            c.kind = C::Text;
            break;
        default:
            c.kind = C::Text;
        }
        c.quoted = c.kind != C::Number && c.kind != C::Boolean;
        c.displayFormat = f.displayFormat;
    }

    // A field as a column of the sheet; false for a blob field that is no picture.
    static bool describeField(TrXLSExport::Column& c, const db::FieldDef& f, int index,
                              const PictureTest& isPicture) {
        c.name = f.name;
        c.index = index;
        c.def = &f;
        describe(c, f);
        c.picture = isPicture && isPicture(f);
        if (c.picture) c.kind = TrXLSExport::Column::Text;
        return c.picture || f.type != db::FieldType::Blob;
    }

    std::vector<TrXLSExport::Column> columns(bool onlyVisible, bool realNames,
                                             const PictureTest& isPicture) override {
        std::vector<TrXLSExport::Column> out;
        if (m_grid && m_model) {
            // The grid's columns in the order they are shown.
            QHeaderView* header = m_grid->horizontalHeader();
            for (int visual = 0; visual < header->count(); ++visual) {
                const int col = header->logicalIndex(visual);
                const int field = m_model->fieldOf(col);
                if (field < 0) continue;
                if (onlyVisible && (m_grid->isColumnHidden(col) || m_grid->columnWidth(col) <= 0)) continue;
                TrXLSExport::Column c;
                if (!describeField(c, m_ds->fieldDefs()[size_t(field)], field, isPicture)) continue;
                c.title = realNames ? c.name : m_model->headerData(col, Qt::Horizontal).toString();
                // A grid column's mask is the number format its cells show.
                const QString& mask = m_model->columns()[size_t(col)].displayFormat;
                if (!mask.isEmpty()) c.displayFormat = mask;
                out.push_back(c);
            }
            return out;
        }
        for (int i = 0; i < m_ds->fieldCount(); ++i) {
            const db::FieldDef& f = m_ds->fieldDefs()[size_t(i)];
            if (onlyVisible && !f.visible) continue;
            TrXLSExport::Column c;
            if (!describeField(c, f, i, isPicture)) continue;
            c.title = realNames || f.displayLabel.isEmpty() ? f.name : f.displayLabel;
            out.push_back(c);
        }
        return out;
    }
    int recordCount() override { return m_ds->recordCount(); }
    void scan(bool disableControls, bool onlySelected, const std::function<bool(int)>& f) override {
        std::set<int> selected;
        if (onlySelected && m_grid && m_grid->selectionModel())
            for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
                selected.insert(i.row());
        if (m_model) {
            // A grid's rows are read by position: the cursor and its hooks stay still.
            for (m_row = 0; m_row < m_ds->recordCount(); ++m_row) {
                if (onlySelected && !selected.count(m_row)) continue;
                if (!f(m_row + 1)) break;
            }
            m_row = -1;
            return;
        }
        const quint64 mark = m_ds->isEmpty() ? 0 : m_ds->bookmark();
        if (disableControls) m_ds->disableControls();
        try {
            int index = 0;
            for (m_ds->first(); !m_ds->eof(); m_ds->next()) {
                ++index;
                if (!f(index)) break;
            }
        } catch (...) {
            if (disableControls) m_ds->enableControls();
            throw;
        }
        if (!m_ds->isEmpty()) m_ds->gotoBookmark(mark);
        if (disableControls) m_ds->enableControls();
    }
    QVariant value(const TrXLSExport::Column& c) override {
        if (m_row >= 0) return m_ds->rowValue(m_row, c.index);
        return m_ds->field(c.index).value();
    }
    QString text(const TrXLSExport::Column& c) override {
        if (m_row >= 0) {
            const QVariant v = m_ds->rowValue(m_row, c.index);
            const db::FieldDef& def = m_ds->fieldDefs()[size_t(c.index)];
            if (c.kind == TrXLSExport::Column::Boolean && def.booleanTexts.isEmpty() && !v.isNull())
                return yesNo(v.toBool());
            return m_ds->rowText(m_row, c.index);
        }
        const db::Field f = m_ds->field(c.index);
        // A yes/no field without texts of its own reads in Hungarian, not "True".
        if (c.kind == TrXLSExport::Column::Boolean && f.def().booleanTexts.isEmpty() && !f.isNull())
            return yesNo(f.asBoolean());
        return f.displayText();
    }

  private:
    db::DataSet* m_ds;
    QTableView* m_grid;
    ui::DataSetModel* m_model;
    int m_row = -1; // the row being read, -1: the current record
};

// A record view: its fields, the current record only.
class RecViewSource : public DataSetSource {
  public:
    explicit RecViewSource(TrDBRecView* view) : DataSetSource(view->DataSource()), m_view(view) {}
    bool isOpen() const override { return m_view->IsActive(); }
    std::vector<TrXLSExport::Column> columns(bool, bool realNames, const PictureTest& isPicture) override {
        std::vector<TrXLSExport::Column> out;
        QStringList names, titles;
        unsigned types = rlib::fieldlist::Simple | rlib::fieldlist::Memo;
        if (isPicture) types |= rlib::fieldlist::Graphic;
        rlib::GetFieldList(m_view, names, types);
        rlib::GetFieldList(m_view, titles, types | rlib::fieldlist::Titles);
        db::DataSet* ds = m_view->DataSource();
        for (int i = 0; i < names.size(); ++i) {
            const int field = ds->fieldIndex(names[i]);
            if (field < 0) continue;
            TrXLSExport::Column c;
            if (!describeField(c, ds->fieldDefs()[size_t(field)], field, isPicture)) continue;
            c.title = realNames ? names[i] : titles.value(i);
            out.push_back(c);
        }
        return out;
    }
    int recordCount() override { return 1; }
    void scan(bool, bool, const std::function<bool(int)>& f) override { f(1); }

  private:
    TrDBRecView* m_view;
};

// Any other table view: the model's values.
class ModelSource : public TrXLSExport::Source {
  public:
    explicit ModelSource(QTableView* view) : m_view(view) {}
    bool isOpen() const override { return m_view && m_view->model(); }
    std::vector<TrXLSExport::Column> columns(bool onlyVisible, bool, const PictureTest&) override {
        std::vector<TrXLSExport::Column> out;
        QAbstractItemModel* m = m_view->model();
        QHeaderView* header = m_view->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int col = header->logicalIndex(visual);
            if (onlyVisible && (m_view->isColumnHidden(col) || m_view->columnWidth(col) <= 0)) continue;
            TrXLSExport::Column c;
            c.title = c.name = m->headerData(col, Qt::Horizontal).toString();
            c.index = col;
            const QVariant sample = m->rowCount() ? m->data(m->index(0, col), Qt::EditRole) : QVariant();
            switch (sample.typeId()) {
            case QMetaType::Double:
                c.kind = TrXLSExport::Column::Number;
                c.isFloat = true;
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                c.kind = TrXLSExport::Column::Number;
                break;
            case QMetaType::Bool:
                c.kind = TrXLSExport::Column::Boolean;
                break;
            case QMetaType::QDate:
                c.kind = TrXLSExport::Column::Date;
                break;
            case QMetaType::QDateTime:
                c.kind = TrXLSExport::Column::DateTime;
                break;
            default:
                break;
            }
            c.quoted = c.kind != TrXLSExport::Column::Number && c.kind != TrXLSExport::Column::Boolean;
            out.push_back(c);
        }
        return out;
    }
    int recordCount() override { return m_view->model()->rowCount(); }
    void scan(bool, bool onlySelected, const std::function<bool(int)>& f) override {
        std::set<int> selected;
        if (onlySelected && m_view->selectionModel())
            for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
                selected.insert(i.row());
        for (m_row = 0; m_row < recordCount(); ++m_row) {
            if (onlySelected && !selected.count(m_row)) continue;
            if (!f(m_row + 1)) break;
        }
    }
    QVariant value(const TrXLSExport::Column& c) override {
        return m_view->model()->data(m_view->model()->index(m_row, c.index), Qt::EditRole);
    }
    QString text(const TrXLSExport::Column& c) override {
        if (c.kind == TrXLSExport::Column::Boolean) return yesNo(value(c).toBool());
        return m_view->model()->data(m_view->model()->index(m_row, c.index), Qt::DisplayRole).toString();
    }

  private:
    QTableView* m_view;
    int m_row = 0;
};

// ---------------------------------------------------------------- sinks

// Where the cells go: a streamed new workbook, or the workbook in memory.
class TrXLSExport::Sink {
  public:
    virtual ~Sink() = default;
    virtual void text(int row, int col, const QString& v, bool bold) = 0;
    virtual void number(int row, int col, double v, bool bold, const QString& format) = 0;
    virtual void boolean(int row, int col, bool v) = 0;
    virtual void formula(int row, int col, const QString& f, bool bold, const QString& format) = 0;
    virtual void width(int col, int width256) = 0;
    virtual void sheetLook(const sheet::SheetLook& look) = 0;
};

namespace {

class StreamSink : public TrXLSExport::Sink {
  public:
    explicit StreamSink(const QString& path) : w(path) {}
    void text(int row, int col, const QString& v, bool bold) override {
        w.text(row, col, v, style(bold, {}));
    }
    void number(int row, int col, double v, bool bold, const QString& format) override {
        w.number(row, col, v, style(bold, format));
    }
    void boolean(int row, int col, bool v) override { w.boolean(row, col, v); }
    void formula(int row, int col, const QString& f, bool bold, const QString& format) override {
        w.formula(row, col, f, style(bold, format));
    }
    void width(int col, int width256) override { w.setColumnWidth(col, width256); }
    void sheetLook(const sheet::SheetLook& look) override { w.setLook(look); }
    int style(bool bold, const QString& format) { return w.style({bold, format}); }
    sheet::StreamWriter w;
};

class BookSink : public TrXLSExport::Sink {
  public:
    explicit BookSink(sheet::Workbook& b) : book(b) {}
    void text(int row, int col, const QString& v, bool bold) override {
        book.setText(row, col, v);
        look(row, col, bold, {});
    }
    void number(int row, int col, double v, bool bold, const QString& format) override {
        book.setNumber(row, col, v);
        look(row, col, bold, format);
    }
    void boolean(int row, int col, bool v) override { book.setBoolean(row, col, v); }
    void formula(int row, int col, const QString& f, bool bold, const QString& format) override {
        book.setFormula(row, col, f);
        look(row, col, bold, format);
    }
    void width(int col, int width256) override { book.setColumnWidth(col, width256); }
    // A sheet of a workbook keeps what the export does not set.
    void sheetLook(const sheet::SheetLook& look) override {
        if (look.zoom) book.setWindowZoom(look.zoom);
        if (!look.page.isEmpty()) book.setPageSetup(look.page);
        if (look.frozen.rows || look.frozen.columns) book.freezePanes(look.frozen);
        if (!look.autoFilter.isEmpty()) book.setAutoFilter(look.autoFilter);
    }
    void look(int row, int col, bool bold, const QString& format) {
        if (!bold && format.isEmpty()) return;
        sheet::CellFormat f;
        if (bold) f.bold = true;
        f.numberFormat = format;
        book.format(row, col, 1, 1, f);
    }
    sheet::Workbook& book;
};

} // namespace

// ---------------------------------------------------------------- TrXLSExport

TrXLSExport::TrXLSExport(QObject* parent) : QObject(parent) {
    OpenWorkbook = [](const QString& path) { return ui::shellOpen(path); };
    PrintReport = [](report::Report& r) { return report::printReport(r); };
}

TrXLSExport::~TrXLSExport() = default;

bool TrXLSExport::ExportDBTable(QTableView* DBGrid, bool AutoCloseApp, const QString& ExportToSheetName) {
    if (!DBGrid) return false;
    const QString title = DBGrid->window() ? DBGrid->window()->windowTitle() : QString();
    m_baseName = readableBase(title, nullptr);
    // A grid over a dataset (the plain one and the library's): typed values
    // from the dataset's rows in the grid's order, not painted text.
    if (auto* model = qobject_cast<ui::DataSetModel*>(DBGrid->model()); model && model->dataSet()) {
        m_baseName = readableBase(title, model->dataSet());
        DataSetSource source(model->dataSet(), DBGrid, model);
        return DoExport(source, AutoCloseApp, ExportToSheetName);
    }
    ModelSource source(DBGrid);
    return DoExport(source, AutoCloseApp, ExportToSheetName);
}

bool TrXLSExport::ExportDBTable(TrDBRecView* rDBRecView, bool AutoCloseApp,
                                const QString& ExportToSheetName) {
    if (!rDBRecView || !rDBRecView->DataSource()) return false;
    m_baseName = readableBase(rDBRecView->window() ? rDBRecView->window()->windowTitle() : QString(),
                              rDBRecView->DataSource());
    RecViewSource source(rDBRecView);
    return DoExport(source, AutoCloseApp, ExportToSheetName);
}

bool TrXLSExport::ExportDBTable(db::DataSet* Dataset, bool AutoCloseApp, const QString& ExportToSheetName) {
    m_baseName = readableBase(QString(), Dataset);
    DataSetSource source(Dataset);
    return DoExport(source, AutoCloseApp, ExportToSheetName);
}

// One export's cells: where they go, the columns, the rows written so far
// and the widest text of each column.
struct TrXLSExport::Pass {
    TrXLSExport& x;
    Sink& sink;
    const std::vector<Column>& cols;
    const int startRow;
    const bool cellFormat;
    std::map<int, int> widest; // column → characters
    int rowIdx = 0;
    // With aaPrint: the table as it prints, and the sums of its number columns.
    TXLSPrintTable* print = nullptr;
    std::vector<double> sums = std::vector<double>(cols.size(), 0.0);

    QString numberFormat(const Column& c) const {
        if (!cellFormat) return QString();
        if (c.kind == Column::Date) return QStringLiteral("yyyy.mm.dd");
        if (c.kind == Column::DateTime) return QStringLiteral("yyyy.mm.dd hh:mm:ss");
        if (c.kind != Column::Number) return QString();
        QString mask = c.displayFormat;
        if (mask.isEmpty() && c.isFloat) mask = x.DefaultNumFormat;
        // The mask's codes pass as they are; only its literals are quoted.
        return report::spreadsheetFormat(mask);
    }
    void note(int col, const QString& s) { widest[col] = std::max(widest[col], int(s.size())); }

    void writeTitles() {
        const bool bold = x.Options & xleBoldTitles;
        for (size_t i = 0; i < cols.size(); ++i) {
            sink.text(startRow, x.m_startCol + int(i), cols[i].title, bold);
            if (!cols[i].picture) note(x.m_startCol + int(i), cols[i].title);
            if (print) print->titles << cols[i].title;
        }
        ++rowIdx;
    }

    // A picture field's cell: the picture in the workbook, or the reason
    // in the cell why none could be placed.
    void writePicture(const Column& c, const QVariant& v, int row, int col) {
        QString error;
        x.ExportPictureCell(*c.def, v, row, col, error);
        if (!error.isEmpty()) sink.text(row, col, error, false);
        if (print) print->rows.back()[&c - cols.data()] = error;
    }

    // The text a cell prints: a number in its column's mask, a date as the
    // program shows one.
    QString printedText(Source& source, const Column& c, const QVariant& v) const {
        if (v.isNull()) return QString();
        switch (c.kind) {
        case Column::Number:
            return report::formatValue(c.displayFormat, v).trimmed();
        case Column::Date:
            return hu::shortDate(v.toDate());
        case Column::DateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0)
                       ? hu::shortDate(dt.date())
                       : hu::shortDate(dt.date()) + dt.toString(QStringLiteral(" HH:mm:ss"));
        }
        case Column::Boolean:
            return source.text(c);
        default:
            return v.toString();
        }
    }

    void noteForPrint(Source& source) {
        print->rows.emplace_back();
        QStringList& line = print->rows.back();
        for (size_t i = 0; i < cols.size(); ++i) {
            const QVariant v = cols[i].picture ? QVariant() : source.value(cols[i]);
            line << printedText(source, cols[i], v);
            if (cols[i].kind == Column::Number && !v.isNull()) sums[i] += v.toDouble();
        }
    }

    // One record's cells; false when the user stopped the export.
    bool writeRecord(Source& source, int index, int count, const QString& progress) {
        const int row = startRow + rowIdx;
        if (print) noteForPrint(source);
        for (size_t i = 0; i < cols.size(); ++i) {
            const Column& c = cols[i];
            const int col = x.m_startCol + int(i);
            const QVariant v = source.value(c);
            if (c.picture) {
                writePicture(c, v, row, col);
                continue;
            }
            if (v.isNull()) continue;
            switch (c.kind) {
            case Column::Number:
                sink.number(row, col, v.toDouble(), false, numberFormat(c));
                note(col, report::formatValue(c.displayFormat, v));
                break;
            case Column::Date:
            case Column::DateTime: {
                const QDateTime dt =
                    v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                if (!dt.isValid()) break;
                sink.number(row, col, dateSerial(dt), false, numberFormat(c));
                note(col, c.kind == Column::Date ? QStringLiteral("2019.06.02.")
                                                 : QStringLiteral("2019.06.02. 00:00:00"));
                break;
            }
            case Column::Boolean:
                // A logical cell, whatever texts the grid shows for it.
                sink.boolean(row, col, v.toBool());
                note(col, QStringLiteral("FALSE"));
                break;
            default: {
                // Text is a string cell: "=A1", "+1" or "@x" never become formulas.
                const QString s = v.toString();
                if (s.isEmpty()) break;
                sink.text(row, col, s, false);
                note(col, s.section('\n', 0, 0));
            }
            }
        }
        ++rowIdx;
        ++x.m_recExported;
        const int percent = qRound(index * 100.0 / count);
        if (x.ShowProgressBar && index % 100 == 0)
            rlib::ShowProgressEx(progress, nullptr, percent, [xp = &x] { xp->m_aborted = true; });
        if (x.OnProgressEvent)
            x.OnProgressEvent(&x, TXLSProgressStage::running, percent, false, QRect(), progress);
        return !x.m_aborted;
    }

    // "Sum:" under the first text, date or blob column; a sum over the
    // records under every other column (numbers, ids, Booleans) that holds
    // no pictures.
    void writeSumRow() {
        const int row = startRow + rowIdx;
        const bool bold = x.Options & xleBoldTitles;
        bool labelled = false;
        if (print) print->sums = QStringList(qsizetype(cols.size()), QString());
        for (size_t i = 0; i < cols.size(); ++i) {
            const Column& c = cols[i];
            const int col = x.m_startCol + int(i);
            if (c.quoted) {
                if (labelled) continue;
                sink.text(row, col, QString::fromLatin1(kSumLabel), bold);
                if (print) print->sums[qsizetype(i)] = QString::fromLatin1(kSumLabel);
                labelled = true;
            } else if (!c.picture) {
                const QString r1c1 = QStringLiteral("=SUM(R[-%1]C:R[-1]C)").arg(x.m_recExported);
                sink.formula(row, col, sheet::r1c1ToA1(r1c1, row, col), bold, numberFormat(c));
                if (print && c.kind == Column::Number)
                    print->sums[qsizetype(i)] = report::formatValue(c.displayFormat, sums[i]).trimmed();
            }
        }
        ++rowIdx;
    }

    // The look of the written range in the workbook in memory.
    void formatBook() {
        sheet::CellFormat look;
        if (cellFormat) {
            look.fontName = x.SetFontName;
            look.fontSize = x.SetFontSize;
        }
        look.thinBorders = x.Options & xleSetCellBorders;
        if (x.VerticalAlignment != vaNone)
            look.vertical = x.VerticalAlignment == vaTop      ? sheet::CellFormat::VAlign::Top
                            : x.VerticalAlignment == vaCenter ? sheet::CellFormat::VAlign::Center
                                                              : sheet::CellFormat::VAlign::Bottom;
        if (!look.fontName.isEmpty() || look.fontSize > 0 || look.thinBorders ||
            look.vertical != sheet::CellFormat::VAlign::Unchanged)
            x.m_book->format(startRow, x.m_startCol, rowIdx, int(cols.size()), look);
        if (x.Options & xleWrapMemoField) {
            sheet::CellFormat wrap;
            wrap.wrap = true;
            for (size_t i = 0; i < cols.size(); ++i)
                if (cols[i].memo) x.m_book->format(startRow, x.m_startCol + int(i), rowIdx, 1, wrap);
        }
    }

    // Rows fitted to their cells, at most MaxRowHeight high; not when
    // pictures are exported, whose rows keep the heights their pictures gave.
    void fitRows() {
        if (!(x.Options & xleSetRowHeight) || (x.Options & xleExportPictures)) return;
        for (int r = startRow; r < startRow + rowIdx; ++r)
            x.RowAutoFit(r, x.MaxRowHeight);
    }

    void setWidths() {
        for (const auto& [col, chars] : widest)
            sink.width(col, std::min(chars + 2, std::max(x.MaxColWidth, 1)) * 256);
    }

    // Window zoom, print scale, frozen titles and the auto-filter over the
    // titles and the records (not the sum row, which a sort would move
    // among them). A window zoom out of range stops the export; a print
    // scale out of range is reported and left unset, as SetPageZoom does.
    sheet::SheetLook sheetLook() const {
        sheet::SheetLook look;
        if (x.Options & xleSetPageSetup) {
            if (x.WindowZoom != 0 && !xlsfiles::zoomInRange(x.WindowZoom))
                throw ELibError(xlsfiles::zoomError(x.WindowZoom));
            look.zoom = x.WindowZoom;
            if (x.PageZoom > 0 && !xlsfiles::zoomInRange(x.PageZoom))
                x.ReportError(QString::fromUtf8(kAppError), xlsfiles::zoomError(x.PageZoom));
            else if (x.PageZoom > 0)
                look.page.scale = x.PageZoom;
        }
        if ((x.Options & xleExportTitles) && (x.Options & xleFreezeTitles)) look.frozen = {startRow, 0};
        const bool titles = (x.Options & xleExportTitles) || x.ExportStructureOnly;
        const int tableRows = (titles ? 1 : 0) + x.m_recExported;
        if ((x.Options & xleSetAutoFilter) && tableRows > 0 && !cols.empty())
            look.autoFilter = {startRow, x.m_startCol, tableRows, int(cols.size())};
        return look;
    }
};

// The workbook in memory, new or read, on the sheet asked for; its rows
// cleared unless the export adds to them. False when it could not be had.
bool TrXLSExport::openBook(bool existing, const QString& target, const QString& sheetName) {
    if (!OpenFile(!existing, target, true)) return false;
    if (Options & xleAddAsNewSheet) {
        SelectSheet(true, QString(), 0);
    } else if (!sheetName.isEmpty() && !SelectSheet(false, sheetName, 0)) {
        rlib::MsgDialog(3, 0, {rlib::MsgItem::plain(QStringLiteral("Nem található: ") + sheetName)}, true);
        Disconnect();
        return false;
    }
    if (Options & xleAddToExistingRows) {
        SetStartPos(false, true);
    } else {
        // The rows go, and the pictures of an earlier export with them.
        const sheet::CellRange used = m_book->usedRange();
        m_book->clearSheet();
        m_book->removePictures(used);
    }
    return true;
}

// Where an export writes: the workbook in memory for what only it offers,
// else a new workbook streamed to disk.
bool TrXLSExport::needsBook(bool existing, const QString& sheetName) const {
    return existing || !sheetName.isEmpty() || (Options & xleAddAsNewSheet) ||
           (Options & xleAddToExistingRows) || (Options & xleSetCellBorders) ||
           (Options & xleWrapMemoField) || (Options & xleExportPictures) || VerticalAlignment != vaNone ||
           ((Options & xleSetCellFormat) && (!SetFontName.isEmpty() || SetFontSize > 0));
}

// Whether a field is written as a picture: a picture field (a blob that is
// no memo), or one GetFieldType gives an odd type.
bool TrXLSExport::isPictureField(const db::FieldDef& f) {
    if (f.type == db::FieldType::Blob) return true;
    int type = 0;
    if (GetFieldType) GetFieldType(this, f, type);
    return type & 1;
}

// Titles, records and the sum row; false when the user stopped it.
bool TrXLSExport::writeTable(Source& source, Pass& pass, const QString& progress) {
    SetDataSize(1, int(pass.cols.size()));
    if ((Options & xleExportTitles) || ExportStructureOnly) pass.writeTitles();
    if (!ExportStructureOnly) {
        const int count = std::max(1, source.recordCount());
        source.scan(UseDisableControl, Options & xleOnlySelectedRows,
                    [&](int index) { return pass.writeRecord(source, index, count, progress); });
        if (m_aborted) return false;
        if ((Options & xleAddSumRow) && m_recExported > 0) pass.writeSumRow();
    }
    m_dataRows = pass.rowIdx;
    return true;
}

// Formats, widths, heights and the sheet's view, in that order.
void TrXLSExport::finishSheet(Pass& pass, bool useBook) {
    if (useBook && !pass.cols.empty()) pass.formatBook();
    if (Options & xleSetColumnWidth) pass.setWidths();
    // A streamed sheet has one font and no wrapping: its rows fit as they are.
    if (useBook) pass.fitRows();
    pass.sink.sheetLook(pass.sheetLook());
}

bool TrXLSExport::DoExport(Source& source, bool autoClose, const QString& sheetName) {
    if (!source.isOpen()) return false;
    const QString progress = u(kProgressText);
    if (ShowProgressBar) rlib::ShowProgressCancel(progress, nullptr, [this] { m_aborted = true; });
    if (OnProgressEvent) OnProgressEvent(this, TXLSProgressStage::starting, 0, false, QRect(), progress);
    m_aborted = false;
    m_recExported = 0;
    m_picExported = 0;
    m_written.clear();
    bool ok = false;
    QString named; // the workbook this export named itself (no ExportFile given)
    {
        // Whatever way the export ends: the progress window goes, the owner
        // hears of the end, and a failed export's workbook is closed unsaved
        // (a half workbook the export named goes).
        struct CleanUp {
            std::function<void()> run;
            ~CleanUp() { run(); }
        } cleanUp{[&] {
            if (ShowProgressBar) rlib::ShowProgressEx(QString(), nullptr, -1, nullptr);
            if (OnProgressEvent)
                OnProgressEvent(this, TXLSProgressStage::ending, 100, false, QRect(), QString());
            if (ok) return;
            Disconnect();
            if (!named.isEmpty()) QFile::remove(named);
        }};
        try {
            ok = exportInto(source, autoClose, sheetName, progress, named);
        } catch (const sheet::SheetError& e) {
            ReportError(u(kAppError), e.text());
        } catch (const std::exception& e) {
            ReportError(u(kExportError), QString::fromUtf8(e.what()));
        }
    }
    // Whether or not a program showed it, the user learns where it is, once
    // the progress window is gone.
    if (ok && !named.isEmpty()) ui::showMessage(QStringLiteral("A táblázat elkészült: %1").arg(named));
    return ok;
}

// The export itself: the workbook opened or begun, the table written and
// finished, saved, then shown or printed. named receives the file the
// export chose itself (no ExportFile).
bool TrXLSExport::exportInto(Source& source, bool autoClose, const QString& sheetName,
                             const QString& progress, QString& named) {
    QString target = xlsxName(ExportFile);
    const bool existing = !target.isEmpty() && QFileInfo::exists(target);
    if (target.isEmpty()) {
        // Nothing to save to: the workbook goes into excelbe, where the user finds it.
        target = excelbeTarget(m_baseName.isEmpty() ? readableBase(QString(), nullptr) : m_baseName);
        named = target;
    }
    const bool useBook = needsBook(existing, sheetName);
    std::unique_ptr<Sink> sink;
    if (useBook) {
        if (!openBook(existing, target, sheetName)) return false;
        sink = std::make_unique<BookSink>(*m_book);
    } else {
        sink = std::make_unique<StreamSink>(target);
    }
    if (OnBeforeExport) OnBeforeExport(this);

    Source::PictureTest pictures;
    if (Options & xleExportPictures) pictures = [this](const db::FieldDef& f) { return isPictureField(f); };
    const std::vector<Column> cols =
        source.columns(Options & xleOnlyVisibleFields, Options & xleRealFieldNamesAsTitle, pictures);
    TXLSPrintTable printed;
    Pass pass{*this, *sink, cols, m_startRow, bool(Options & xleSetCellFormat), {}, 0};
    if (ActionAfter == aaPrint) pass.print = &printed;
    if (!writeTable(source, pass, progress)) {
        if (useBook) Disconnect();
        return false;
    }
    finishSheet(pass, useBook);
    if (OnAfterExport) OnAfterExport(this);

    if (useBook) {
        if (!SaveCloseFile(false, true, target)) return false;
    } else {
        static_cast<StreamSink&>(*sink).w.finish();
    }
    m_written = target;
    // The saved workbook stays open for the wrappers unless the caller closes it.
    if (autoClose) Disconnect();
    if (ActionAfter == aaPrint) {
        printed.title = m_baseName;
        for (const Column& c : cols)
            printed.rightAligned.push_back(c.kind == Column::Number);
        printTable(printed);
    }
    if (ActionAfter == aaShow && OpenWorkbook) OpenWorkbook(target);
    return true;
}

#include "moc_xlsexport.cpp"
