#include "components/controls/xlsexport.h"

#include "components/controls/rdbrecview.h"
#include "components/rdlg.h"
#include "platform/db/dataset.h"
#include "platform/db/table.h"
#include "platform/report/formatter.h"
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

const char* const kAppError = "MSExcel applikáció hiba.";
const char* const kExportError = "Hiba: Nem exportálható az adat.";
const char* const kProgressText = "Exportálás adata...";

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Days since 1899-12-30, the spreadsheet's date serials.
double dateSerial(const QDateTime& dt) {
    const QDate zero(1899, 12, 30);
    return double(zero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Spreadsheets are .xlsx; an old ".xls" name keeps its base name.
QString xlsxName(const QString& path) {
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return path + QLatin1Char('x');
    return path;
}

// The name a table is known by in a file name: the window's title, else
// the table's; characters a file name cannot hold become blanks.
QString readableBase(const QString& title, const db::DataSet* ds) {
    QString base = title;
    if (base.trimmed().isEmpty())
        if (const auto* t = dynamic_cast<const db::Table*>(ds)) base = t->tableName();
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral(" "));
    base = base.simplified().left(60).trimmed();
    return base.isEmpty() ? QStringLiteral("tablazat") : base;
}

// A new workbook of the export goes into excelbe under its table's name and
// the time, never over an earlier one.
QString excelbeTarget(const QString& base) {
    QDir().mkpath(QStringLiteral("excelbe"));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
    QString path = QStringLiteral("excelbe/%1 %2.xlsx").arg(base, stamp);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("excelbe/%1 %2 (%3).xlsx").arg(base, stamp).arg(n);
    return path;
}

// Row identities add up to nothing a reader wants.
bool isIdColumn(const QString& name) {
    return name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
}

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
    bool memo = false;
    QString displayFormat;
    int index = -1; // field of the dataset, or column of the model
};

class TrXLSExport::Source {
  public:
    virtual ~Source() = default;
    virtual bool isOpen() const = 0;
    virtual std::vector<Column> columns(bool onlyVisible, bool realNames) = 0;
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
        c.displayFormat = f.displayFormat;
    }

    std::vector<TrXLSExport::Column> columns(bool onlyVisible, bool realNames) override {
        std::vector<TrXLSExport::Column> out;
        if (m_grid && m_model) {
            // The grid's columns in the order they are shown.
            QHeaderView* header = m_grid->horizontalHeader();
            for (int visual = 0; visual < header->count(); ++visual) {
                const int col = header->logicalIndex(visual);
                const int field = m_model->fieldOf(col);
                if (field < 0) continue;
                if (onlyVisible && (m_grid->isColumnHidden(col) || m_grid->columnWidth(col) <= 0)) continue;
                const db::FieldDef& f = m_ds->fieldDefs()[size_t(field)];
                if (f.type == db::FieldType::Blob) continue;
                TrXLSExport::Column c;
                c.name = f.name;
                c.title = realNames ? f.name : m_model->headerData(col, Qt::Horizontal).toString();
                c.index = field;
                describe(c, f);
                // A grid column's mask is the number format its cells show.
                const QString& mask = m_model->columns()[size_t(col)].displayFormat;
                if (!mask.isEmpty()) c.displayFormat = mask;
                out.push_back(c);
            }
            return out;
        }
        for (int i = 0; i < m_ds->fieldCount(); ++i) {
            const db::FieldDef& f = m_ds->fieldDefs()[size_t(i)];
            if (f.type == db::FieldType::Blob || (onlyVisible && !f.visible)) continue;
            TrXLSExport::Column c;
            c.name = f.name;
            c.title = realNames || f.displayLabel.isEmpty() ? f.name : f.displayLabel;
            c.index = i;
            describe(c, f);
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
    std::vector<TrXLSExport::Column> columns(bool, bool realNames) override {
        std::vector<TrXLSExport::Column> out;
        QStringList names, titles;
        const unsigned types = rlib::fieldlist::Simple | rlib::fieldlist::Memo;
        rlib::GetFieldList(m_view, names, types);
        rlib::GetFieldList(m_view, titles, types | rlib::fieldlist::Titles);
        db::DataSet* ds = m_view->DataSource();
        for (int i = 0; i < names.size(); ++i) {
            const int field = ds->fieldIndex(names[i]);
            if (field < 0) continue;
            TrXLSExport::Column c;
            c.name = names[i];
            c.title = realNames ? names[i] : titles.value(i);
            c.index = field;
            describe(c, ds->fieldDefs()[size_t(field)]);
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
    std::vector<TrXLSExport::Column> columns(bool onlyVisible, bool) override {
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
    virtual void formula(int row, int col, const QString& f, bool bold, const QString& format) = 0;
    virtual void width(int col, int width256) = 0;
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
    void formula(int row, int col, const QString& f, bool bold, const QString& format) override {
        w.formula(row, col, f, style(bold, format));
    }
    void width(int col, int width256) override { w.setColumnWidth(col, width256); }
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
    void formula(int row, int col, const QString& f, bool bold, const QString& format) override {
        book.setFormula(row, col, f);
        look(row, col, bold, format);
    }
    void width(int col, int width256) override { book.setColumnWidth(col, width256); }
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
}

TrXLSExport::~TrXLSExport() = default;

void TrXLSExport::ReportError(const QString& headline, const QString& message) {
    rlib::ShowErrorDescription(headline, message, false);
}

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
            note(x.m_startCol + int(i), cols[i].title);
        }
        ++rowIdx;
    }

    // One record's cells; false when the user stopped the export.
    bool writeRecord(Source& source, int index, int count, const QString& progress) {
        const int row = startRow + rowIdx;
        for (size_t i = 0; i < cols.size(); ++i) {
            const Column& c = cols[i];
            const int col = x.m_startCol + int(i);
            const QVariant v = source.value(c);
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
            default: {
                // Text is a string cell: "=A1", "+1" or "@x" never become formulas.
                const QString s = c.kind == Column::Boolean ? source.text(c) : v.toString();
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

    void writeSumRow() {
        const int row = startRow + rowIdx;
        const bool bold = x.Options & xleBoldTitles;
        bool labelled = false;
        for (size_t i = 0; i < cols.size(); ++i) {
            const Column& c = cols[i];
            const int col = x.m_startCol + int(i);
            if (c.kind == Column::Number && !isIdColumn(c.name)) {
                const QString r1c1 = QStringLiteral("=SUM(R[-%1]C:R[-1]C)").arg(x.m_recExported);
                sink.formula(row, col, sheet::r1c1ToA1(r1c1, row, col), bold, numberFormat(c));
            } else if (c.kind != Column::Boolean && c.kind != Column::Number && !labelled) {
                // Booleans get no sum: it would always show 0.
                sink.text(row, col, QStringLiteral("Összesen:"), bold);
                labelled = true;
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

    void setWidths() {
        for (const auto& [col, chars] : widest)
            sink.width(col, std::min(chars + 2, std::max(x.MaxColWidth, 1)) * 256);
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
    if (Options & xleAddToExistingRows)
        SetStartPos(false, true);
    else
        m_book->clearSheet();
    return true;
}

bool TrXLSExport::DoExport(Source& source, bool autoClose, const QString& sheetName) {
    if (!source.isOpen()) return false;
    const QString progress = u(kProgressText);
    if (ShowProgressBar) rlib::ShowProgressCancel(progress, nullptr, [this] { m_aborted = true; });
    if (OnProgressEvent) OnProgressEvent(this, TXLSProgressStage::starting, 0, false, QRect(), progress);
    m_aborted = false;
    m_recExported = 0;
    m_written.clear();
    bool ok = false;
    QString named; // the workbook this export named itself (no ExportFile given)
    // Whatever way the export ends: the progress window goes, the owner
    // hears of the end, and a half workbook the export named goes.
    struct CleanUp {
        std::function<void()> run;
        ~CleanUp() { run(); }
    } cleanUp{[&] {
        if (ShowProgressBar) rlib::ShowProgressEx(QString(), nullptr, -1, nullptr);
        if (OnProgressEvent) OnProgressEvent(this, TXLSProgressStage::ending, 100, false, QRect(), QString());
        if (!ok && !named.isEmpty()) QFile::remove(named);
    }};
    try {
        QString target = xlsxName(ExportFile);
        const bool existing = !target.isEmpty() && QFileInfo::exists(target);
        if (target.isEmpty()) {
            // Nothing to save to: the workbook goes into excelbe, where the user finds it.
            target = excelbeTarget(m_baseName.isEmpty() ? readableBase(QString(), nullptr) : m_baseName);
            named = target;
        }
        // Features that only the workbook in memory offers decide the path.
        const bool useBook = existing || !sheetName.isEmpty() || (Options & xleAddAsNewSheet) ||
                             (Options & xleAddToExistingRows) || (Options & xleSetCellBorders) ||
                             (Options & xleWrapMemoField) || VerticalAlignment != vaNone ||
                             ((Options & xleSetCellFormat) && (!SetFontName.isEmpty() || SetFontSize > 0));
        std::unique_ptr<Sink> sink;
        int startRow = m_startRow;
        if (useBook) {
            if (!openBook(existing, target, sheetName)) return false;
            startRow = m_startRow;
            sink = std::make_unique<BookSink>(*m_book);
        } else {
            sink = std::make_unique<StreamSink>(target);
        }
        if (OnBeforeExport) OnBeforeExport(this);

        const std::vector<Column> cols =
            source.columns(Options & xleOnlyVisibleFields, Options & xleRealFieldNamesAsTitle);
        SetDataSize(1, int(cols.size()));
        const bool cellFormat = Options & xleSetCellFormat;
        Pass pass{*this, *sink, cols, startRow, cellFormat, {}, 0};

        if ((Options & xleExportTitles) || ExportStructureOnly) pass.writeTitles();
        if (!ExportStructureOnly) {
            const int count = std::max(1, source.recordCount());
            source.scan(UseDisableControl, Options & xleOnlySelectedRows,
                        [&](int index) { return pass.writeRecord(source, index, count, progress); });
            if (m_aborted) {
                if (useBook) Disconnect();
                return false;
            }
            if ((Options & xleAddSumRow) && m_recExported > 0) pass.writeSumRow();
        }
        m_dataRows = pass.rowIdx;
        if (useBook && !cols.empty()) pass.formatBook();
        if (Options & xleSetColumnWidth) pass.setWidths();
        if (OnAfterExport) OnAfterExport(this);

        if (useBook) {
            if (!SaveCloseFile(false, true, target)) return false;
        } else {
            static_cast<StreamSink&>(*sink).w.finish();
        }
        m_written = target;
        ok = true;
        // The saved workbook stays open for the wrappers unless the caller closes it.
        if (autoClose) Disconnect();
        // The workbook is the user's now; printing it is the spreadsheet program's business.
        if (ActionAfter == aaShow && OpenWorkbook) OpenWorkbook(target);
        // Whether or not a program showed it, the user learns where it is.
        if (!named.isEmpty()) ui::showMessage(QStringLiteral("A táblázat elkészült: %1").arg(named));
    } catch (const sheet::SheetError& e) {
        ReportError(u(kAppError), e.text());
    } catch (const std::exception& e) {
        ReportError(u(kExportError), QString::fromUtf8(e.what()));
    }
    return ok;
}

// ---------------------------------------------------------------- wrappers

bool TrXLSExport::OpenFile(bool NewFile, const QString& OpenFileName, bool CanReadOnly) {
    Q_UNUSED(CanReadOnly);
    try {
        if (NewFile || OpenFileName.isEmpty() || !QFileInfo::exists(OpenFileName))
            m_book = std::make_unique<sheet::Workbook>();
        else
            m_book = std::make_unique<sheet::Workbook>(OpenFileName);
    } catch (const sheet::SheetError& e) {
        m_book.reset();
        ReportError(u(kAppError), e.text());
        return false;
    }
    RememberActiveSheet();
    return true;
}

bool TrXLSExport::SaveCloseFile(bool CloseApp, bool SaveFile, const QString& SaveFileName, int FileFormat) {
    Q_UNUSED(FileFormat); // 51, 52 and -4143 all become .xlsx
    if (!m_book) return false;
    if (SaveFile) {
        const QString name = xlsxName(SaveFileName.isEmpty() ? m_book->fileName() : SaveFileName);
        try {
            if (name.isEmpty()) throw sheet::SheetError(QStringLiteral("Nincs fájlnév."));
            m_book->save(name);
        } catch (const sheet::SheetError& e) {
            ReportError(u(kAppError), e.text());
            return false;
        }
    }
    if (CloseApp) Disconnect();
    return true;
}

void TrXLSExport::Disconnect() {
    m_book.reset();
    m_range = QRect();
}

int TrXLSExport::GetSheetsCount() const {
    return m_book ? m_book->sheetCount() : 0;
}

void TrXLSExport::RememberActiveSheet() {
    m_remembered = m_book ? m_book->activeSheet() : 0;
}

void TrXLSExport::SelectRememberSheet() {
    if (m_book) m_book->setActiveSheet(m_remembered);
}

bool TrXLSExport::SelectSheet(bool NewSheet, const QString& SheetName, int SheetIndex) {
    if (!m_book) return false;
    if (NewSheet) {
        m_book->addSheet(SheetName);
        return true;
    }
    int match = -1;
    for (int i = 0; i < m_book->sheetCount(); ++i)
        if ((!SheetName.isEmpty() && m_book->sheetName(i).compare(SheetName, Qt::CaseInsensitive) == 0) ||
            i + 1 == SheetIndex)
            match = i; // the last match wins
    if (match < 0) return false;
    m_book->setActiveSheet(match);
    return true;
}

void TrXLSExport::SetCurrentRange(int Row, int Col, int RowCount, int ColCount) {
    m_range = QRect(Col, Row, ColCount, RowCount);
}

void TrXLSExport::SetStartPos(bool ClearExistingRows, bool AddToExistingRows) {
    m_startRow = 1;
    if (!m_book) return;
    if (ClearExistingRows) m_book->clearSheet();
    if (AddToExistingRows && m_book->lastRow() > 0) m_startRow = m_book->lastRow() + 1;
}

QVariant TrXLSExport::GetCellValue(int Row, int Col) const {
    if (!m_book) return QVariant();
    if (auto n = m_book->number(Row, Col)) return *n;
    const QString t = m_book->text(Row, Col);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

bool TrXLSExport::SetCellValue(int Row, int Col, const QVariant& Value, const QString& NumberFormat) {
    if (!m_book) return false;
    switch (Value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        m_book->setNumber(Row, Col, Value.toDouble());
        break;
    case QMetaType::QDate:
        m_book->setNumber(Row, Col, dateSerial(QDateTime(Value.toDate(), QTime(0, 0))));
        break;
    case QMetaType::QDateTime:
        m_book->setNumber(Row, Col, dateSerial(Value.toDateTime()));
        break;
    default:
        if (Value.isNull())
            m_book->clearCell(Row, Col);
        else
            m_book->setText(Row, Col, Value.toString());
    }
    if (!NumberFormat.isEmpty()) {
        sheet::CellFormat f;
        f.numberFormat = NumberFormat;
        m_book->format(Row, Col, 1, 1, f);
    }
    return true;
}

bool TrXLSExport::SetRangeValue(const QString& RangeName, const QVariant& Value,
                                const QString& NumberFormat) {
    QString name = RangeName;
    if (const int bang = name.indexOf('!'); bang >= 0) {
        if (!SelectSheet(false, name.left(bang).remove('\''), 0)) return false;
        name = name.mid(bang + 1);
    }
    const QStringList ends = name.remove('$').split(':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!sheet::parseCellRef(ends.value(0), &r1, &c1)) return false;
    if (ends.size() < 2 || !sheet::parseCellRef(ends.value(1), &r2, &c2)) {
        r2 = r1;
        c2 = c1;
    }
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (!SetCellValue(r, c, Value, NumberFormat)) return false;
    return true;
}

void TrXLSExport::SetDataSize(int RowCount, int ColCount) {
    m_dataRows = std::max(RowCount, 0);
    m_dataCols = std::max(ColCount, 0);
    m_data.assign(size_t(m_dataRows) * size_t(m_dataCols), QVariant());
}

QVariant& TrXLSExport::Data(int Row, int Col) {
    static QVariant outside;
    if (Row < 1 || Col < 1 || Row > m_dataRows || Col > m_dataCols) return outside = QVariant();
    return m_data[size_t(Row - 1) * size_t(m_dataCols) + size_t(Col - 1)];
}

bool TrXLSExport::CopyCellsToData() {
    if (!m_book) return false;
    for (int r = 1; r <= m_dataRows; ++r)
        for (int c = 1; c <= m_dataCols; ++c)
            Data(r, c) = GetCellValue(m_startRow + r - 1, m_startCol + c - 1);
    return true;
}

bool TrXLSExport::PasteDataToCells() {
    if (!m_book) return false;
    for (int r = 1; r <= m_dataRows; ++r)
        for (int c = 1; c <= m_dataCols; ++c)
            SetCellValue(m_startRow + r - 1, m_startCol + c - 1, Data(r, c));
    return true;
}

bool TrXLSExport::CopyUsedRangeToData() {
    if (!m_book) return false;
    m_startRow = 1;
    m_startCol = 1;
    SetDataSize(m_book->lastRow(), m_book->lastColumn());
    return CopyCellsToData();
}

void TrXLSExport::SetColumnWidth(int Index, double Size) {
    if (m_book) m_book->setColumnWidth(Index, int(Size * 256));
}

void TrXLSExport::ColumnAutoFit(int Index, int Maximum) {
    if (!m_book) return;
    int chars = 0;
    for (int r = 1; r <= m_book->lastRow(); ++r)
        chars = std::max(chars, int(m_book->text(r, Index).size()));
    if (Maximum > 0) chars = std::min(chars, Maximum);
    m_book->setColumnWidth(Index, (chars + 2) * 256);
}

void TrXLSExport::UsedRangeAutoFit(int MaxColWidth_, int MaxRowHeight_, bool SetColumnWidth_,
                                   bool SetRowHeight_) {
    Q_UNUSED(MaxRowHeight_);
    Q_UNUSED(SetRowHeight_); // rows without a set height fit their content in the spreadsheet
    if (!m_book || !SetColumnWidth_) return;
    for (int c = 1; c <= m_book->lastColumn(); ++c)
        ColumnAutoFit(c, MaxColWidth_);
}

bool TrXLSExport::FormatCells(int Row, int Col, int RowCount, int ColCount, const QString& NumberFormat,
                              const QString& FontName, int FontSize, TXLSCellFormats Frm) {
    if (!m_book) return false;
    sheet::CellFormat f;
    f.numberFormat = NumberFormat;
    f.fontName = FontName;
    f.fontSize = FontSize;
    if (!(Frm & cfNone)) {
        f.bold = bool(Frm & cfBold);
        f.italic = bool(Frm & cfItalic);
        f.underline = bool(Frm & cfUnderline);
    }
    m_book->format(Row, Col, RowCount, ColCount, f);
    return true;
}

bool TrXLSExport::BorderCells(int Row, int Col, int RowCount, int ColCount) {
    if (!m_book) return false;
    sheet::CellFormat f;
    f.thinBorders = true;
    m_book->format(Row, Col, RowCount, ColCount, f);
    return true;
}

#include "moc_xlsexport.cpp"
