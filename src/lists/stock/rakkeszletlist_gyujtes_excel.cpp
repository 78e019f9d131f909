/*
 * Loads the collected purchase totals into a grid and writes that grid to a workbook. The data
 * passes through the grid: the first button puts the captions in row 0, the second queries the
 * articles into the rows below, and the third reads the grid back and saves it. A cell carries its
 * shown text, its raw value and its format together all the way, so numbers reach the workbook as
 * numbers. Reading stops at the first row with an empty first cell, so the captions must be in
 * place before saving.
 */
#include "lists/stock/rakkeszletlist_gyujtes_excel.h"

#include "lists/declared_list.h"
#include "platform/report/formatter.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/modal.h"
#include "platform/ui/shellopen.h"
#include "platform/ui/texttable.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <exception>

namespace lists {

namespace {
// A relative path: the folder is created and looked up under the program's current directory.
const QString kFolder = QStringLiteral("excelbe");
// Matches the number of captions, of fields in purchaseTotalsRows and of grid columns set in the
// click handlers; a new column has to be added in all of them.
constexpr int kColumns = 8;

// The grid keeps each cell's value and format beside its text for the workbook.
constexpr int kValueRole = Qt::UserRole;
constexpr int kFormatRole = Qt::UserRole + 1;

sheet::Cell text(const QString& t) {
    return {t, QVariant(), QString()};
}

// The mask serves twice, for the shown text and, translated, as the workbook's format. The
// unrounded value travels beside them.
sheet::Cell number(double v, const QString& mask) {
    return {report::formatFloat(mask, v), v, report::spreadsheetFormat(mask)};
}

sheet::Cell money(double v) {
    return number(v, QStringLiteral("#,##0.00"));
}

// A VAT rate is a whole number; a code of another kind stays text.
sheet::Cell vatRate(const QString& code) {
    // `ok` tells a real 0 from a failed conversion, which also returns 0. "27" is stored as the
    // number 27; "27%" or an empty code stays text.
    bool ok = false;
    const int rate = code.trimmed().toInt(&ok);
    return ok ? sheet::Cell{code, rate, QStringLiteral("0")} : text(code);
}
} // namespace

SheetRow textRow(const QStringList& texts) {
    SheetRow row;
    for (const QString& t : texts)
        row.push_back(text(t));
    return row;
}

QStringList purchaseTotalsCaptions() {
    return {QStringLiteral("Cikkszám"),   QStringLiteral("Megnevezés"),  QStringLiteral("Átl.egységár"),
            QStringLiteral("Mennnyiség"), QStringLiteral("Megység"),     QStringLiteral("Értéke"),
            QStringLiteral("Áfa %"),      QStringLiteral("Bruttó érték")};
}

std::vector<SheetRow> purchaseTotalsRows(db::Connection& conn) {
    // Fields are read by position below, so the select's order must follow purchaseTotalsCaptions.
    // Rows come in the order of `id`, unlike the printed list, which goes by article code.
    auto r = conn.select(
        QStringLiteral("SELECT KOD, NEV, IF(MKESZLET <> 0, MERTEK / MKESZLET, 0), MKESZLET, MEGYSEG, "
                       "MERTEK, AFA, %1 FROM cikktorzs WHERE MKESZLET <> 0 ORDER BY id")
            .arg(sql::grossOrNull(QStringLiteral("AFA"), QStringLiteral("MERTEK"))));
    std::vector<SheetRow> rows;
    rows.reserve(r->rowCount());
    for (size_t i = 0; i < r->rowCount(); ++i)
        rows.push_back({text(r->value(i, 0).toString()), text(r->value(i, 1).toString()),
                        money(r->value(i, 2).toDouble()),
                        number(r->value(i, 3).toDouble(), QStringLiteral("0.000")),
                        text(r->value(i, 4).toString()), money(r->value(i, 5).toDouble()),
                        vatRate(r->value(i, 6).toString()), money(r->value(i, 7).toDouble())});
    return rows;
}

// Trims the name, takes off the folder, refuses what still looks like a path, then settles the
// extension. For example "excelbe\lista.xls" becomes "lista.xls" and ends as "excelbe/lista.xlsx".
QString workbookPath(const QString& typed, QString* error) {
    QString name = typed.trimmed();
    // The folder is always excelbe: a name that names it is taken as the bare name.
    for (const QString& prefix : {kFolder + QLatin1Char('\\'), kFolder + QLatin1Char('/')})
        if (name.startsWith(prefix, Qt::CaseInsensitive)) name = name.mid(prefix.size());
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return QString();
    };
    // Tested after the prefix is gone, so "excelbe/" alone counts as an empty name too.
    if (name.isEmpty()) return fail(QStringLiteral("Adja meg az excel tábla nevét."));
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return fail(QStringLiteral("Az excel tábla neve csak fájlnév lehet, mappa nélkül (például "
                                   "beszerzesek_osszesitve.xlsx): \"%1\".")
                        .arg(typed.trimmed()));
    // An old extension is extended, not doubled: "lista.xls" gives "lista.xlsx", while "lista" and
    // "lista.csv" get the whole ending added. A name already ending in ".xlsx" passes unchanged,
    // since it doesn't end in ".xls".
    if (name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        name += QLatin1Char('x');
    else if (!name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        name += QStringLiteral(".xlsx");
    return kFolder + QLatin1Char('/') + name;
}

// A refused name returns before any folder or file is touched. Later failures derived from
// std::exception are turned into a message, with `path` still telling which file was meant.
WorkbookResult writePurchaseTotals(const std::vector<SheetRow>& rows, const QString& typed) {
    WorkbookResult result;
    QString error;
    result.path = workbookPath(typed, &error);
    if (result.path.isEmpty()) {
        result.message = error;
        return result;
    }
    try {
        sheet::Workbook book;
        book.setColumnWidth(2, 40 * 256);
        for (size_t r = 0; r < rows.size(); ++r) {
            const SheetRow& cells = rows[r];
            if (cells.empty() || cells.front().text.isEmpty()) break;
            // Grid row 0 and column 0 become row 1 and column 1 of the workbook. A row shorter
            // than eight cells leaves the rest unset.
            for (int c = 0; c < kColumns && c < int(cells.size()); ++c)
                book.setCell(int(r) + 1, c + 1, cells[size_t(c)]);
        }
        // mkpath also succeeds when the folder already exists. Throwing here sends a failure
        // through the same message as a failed save.
        if (!QDir().mkpath(kFolder)) throw std::runtime_error("a mappa nem hozható létre");
        book.save(result.path);
        // Reached only when save returned without throwing.
        result.ok = true;
    } catch (const std::exception& e) {
        result.message = QStringLiteral("Az excel tábla nem készült el: %1\n%2")
                             .arg(QFileInfo(result.path).absoluteFilePath(), QString::fromUtf8(e.what()));
    }
    return result;
}

} // namespace lists

Trakkeszletlist_gyujtes_excel::Trakkeszletlist_gyujtes_excel(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("rakkeszletlist_gyujtes_excel"));
    setCaption(QStringLiteral("Beszerzések összesítése cikkszám alapján"));
    resize(760, 520);
    auto* l1 = new QLabel(QStringLiteral("A készítendő excel tábla neve ( nev.xls  )"), this);
    l1->setGeometry(10, 8, 300, 20);
    ed_excelnev = new QLineEdit(QStringLiteral("beszerzesek_osszesitve.xlsx"), this);
    ed_excelnev->setObjectName(QStringLiteral("ed_excelnev"));
    ed_excelnev->setGeometry(10, 30, 300, 24);
    auto* l2 = new QLabel(
        QStringLiteral(
            "A bal feső sarokban lévő három gombot balról jobbra haladva meg kell nyomni eegyesével."),
        this);
    l2->setGeometry(10, 60, 740, 20);
    Button1 = new QPushButton(QStringLiteral("Fejsor generálás"), this);
    Button1->setGeometry(330, 28, 100, 28);
    Button2 = new QPushButton(QStringLiteral("Adattöltés"), this);
    Button2->setGeometry(435, 28, 100, 28);
    Button3 = new QPushButton(QStringLiteral("Ird ki excelbe"), this);
    Button3->setGeometry(540, 28, 100, 28);
    Button4 = new QPushButton(QStringLiteral("Kilépés"), this);
    Button4->setGeometry(645, 28, 100, 28);
    kell_nezni = new QCheckBox(QStringLiteral("Exel tábla megtekintése elkészítés után"), this);
    kell_nezni->setObjectName(QStringLiteral("kell_nezni"));
    kell_nezni->setGeometry(10, 485, 400, 24);
    StringGrid1 = new ui::ItemGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(10, 85, 740, 390);
    // The captions are ordinary cells of row 0, so that they are saved with the data; the grid's
    // own header would only show column numbers above them.
    StringGrid1->horizontalHeader()->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    setModalResult(Button4, Rejected);
    setCancelButton(Button4);
}

Trakkeszletlist_gyujtes_excel::~Trakkeszletlist_gyujtes_excel() = default;

// The grid must already be large enough, as setItem doesn't extend it. The table takes ownership
// of the item and deletes the one it replaces, so a button can be pressed again.
void Trakkeszletlist_gyujtes_excel::putRow(int row, const lists::SheetRow& cells) {
    for (int c = 0; c < int(cells.size()); ++c) {
        auto* item = new QTableWidgetItem(cells[size_t(c)].text);
        item->setData(lists::kValueRole, cells[size_t(c)].value);
        item->setData(lists::kFormatRole, cells[size_t(c)].format);
        StringGrid1->setItem(row, c, item);
    }
}

void Trakkeszletlist_gyujtes_excel::Button1Click() {
    StringGrid1->setColumnCount(8);
    // Never shrinks the grid: after a load that needed 1501 rows, a plain 1000 would cut off the
    // last 501.
    StringGrid1->setRowCount(std::max(StringGrid1->rowCount(), 1000));
    StringGrid1->setColumnWidth(1, 300);
    putRow(0, lists::textRow(lists::purchaseTotalsCaptions()));
}

void Trakkeszletlist_gyujtes_excel::Button2Click() {
    const std::vector<lists::SheetRow> rows = lists::purchaseTotalsRows(db::Connection::main());
    // The grid grows with the articles: no row is left out.
    StringGrid1->setColumnCount(8);
    // One row more than the articles, for the captions: 1500 articles need 1501 rows, while 20
    // leave the grid at 1000 or its present larger size.
    StringGrid1->setRowCount(std::max({StringGrid1->rowCount(), 1000, int(rows.size()) + 1}));
    for (size_t r = 0; r < rows.size(); ++r)
        putRow(int(r) + 1, rows[r]);
}

// The reverse of putRow: text, value and format are put together again from the item and its two
// roles.
std::vector<lists::SheetRow> Trakkeszletlist_gyujtes_excel::gridRows() const {
    std::vector<lists::SheetRow> rows;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        lists::SheetRow cells;
        for (int c = 0; c < StringGrid1->columnCount(); ++c) {
            // A cell that was never filled has no item and is read as an empty one.
            const QTableWidgetItem* item = StringGrid1->item(r, c);
            cells.push_back(item ? sheet::Cell{item->text(), item->data(lists::kValueRole),
                                               item->data(lists::kFormatRole).toString()}
                                 : sheet::Cell());
        }
        // Ends the reading at the unused rows below the data. The test for no cells comes first
        // because front() on an empty vector is undefined, as would happen with a grid that has no
        // columns yet.
        if (cells.empty() || cells.front().text.isEmpty()) break;
        rows.push_back(cells);
    }
    return rows;
}

void Trakkeszletlist_gyujtes_excel::Button3Click() {
    // Writes what the grid holds and doesn't query again, so the data must have been loaded
    // before.
    const lists::WorkbookResult r = lists::writePurchaseTotals(gridRows(), ed_excelnev->text());
    if (!r.ok) {
        ui::showError(r.message);
        return;
    }
    if (kell_nezni->isChecked()) {
        // The workbook is already saved here, so a failed opening is reported as a plain message
        // with the path and not as an error.
        if (!ui::shellOpen(QFileInfo(r.path).absoluteFilePath()))
            ui::showMessage(QStringLiteral("Az excel tábla elkészült (%1), de nem nyitható meg.")
                                .arg(QFileInfo(r.path).absoluteFilePath()));
    } else {
        ui::showMessage(QStringLiteral(" Az excel tábla elkészült"));
    }
}

#include "moc_rakkeszletlist_gyujtes_excel.cpp"
