/*
 * Shows the raw material need of a period in a grid and writes that grid to a workbook, in an
 * upright layout with one row per need or a wide one with a column per day. The form collects the
 * need once when it is created; the first button sizes the grid and writes the header, the second
 * adds the rows, and the third reads the grid back and saves it. The buttons therefore have to be
 * pressed from left to right. Grid cells carry their value and number format beside the shown
 * text, so numbers and dates reach the workbook as such.
 */
#include "lists/rakkeszletlist_nyersanyag_excel.h"

#include "common/dolgozom.h"
#include "common/list_support.h"
#include "master/article_export.h"
#include "master/recipe_calc.h"
#include "platform/base/huformat.h"
#include "platform/report/formatter.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/modal.h"
#include "platform/ui/shellopen.h"
#include "platform/ui/texttable.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>

namespace needsheet {

namespace {

// Quantities to the gram, money to the fillér with thousands.
const QString kQuantity = QStringLiteral("0.000");
const QString kMoney = QStringLiteral("#,##0.00");

// The value and the format stay empty, which sets a text cell apart from number and date cells.
sheet::Cell textCell(const QString& t) {
    return {t, QVariant(), QString()};
}

sheet::Cell numberCell(double v, const QString& mask) {
    return {report::formatFloat(mask, v), v, report::spreadsheetFormat(mask)};
}

// A day as the list shows it ("2019.06.01" or "2019.06.01."), stored as a date.
sheet::Cell day(const QString& shown) {
    // A day key that is no date stays in the list as plain text. Otherwise the final dot of the
    // shown text picks the format, so the workbook shows the day the same way.
    const std::optional<QDate> d = hu::parseDate(shown);
    if (!d) return textCell(shown);
    return {shown, *d,
            shown.trimmed().endsWith(QLatin1Char('.')) ? QStringLiteral("yyyy.mm.dd.")
                                                       : QStringLiteral("yyyy.mm.dd")};
}

// The rows of one article: [first, last).
template <class F> void forEachArticle(const std::vector<precalc::DayNeed>& rows, F f) {
    // Only neighbouring rows are grouped, so the rows must arrive with each article's lines
    // together; an article split in two places would get two groups. For the articles A, A, B the
    // function is called with (0, 2) and then (2, 3).
    for (size_t first = 0; first < rows.size();) {
        size_t last = first + 1;
        const QString key = recipes::codeKey(rows[first].article);
        while (last < rows.size() && recipes::codeKey(rows[last].article) == key)
            ++last;
        f(first, last);
        first = last;
    }
}

// Codes in chunks of bound parameters for "IN (...)".
template <class F> void inChunks(const QStringList& codes, F f) {
    // Limits how many parameters one statement binds: 1200 codes give calls with 500, 500 and 200.
    // Without codes there is no call, so an empty IN () cannot arise.
    const int chunk = 500;
    for (int i = 0; i < codes.size(); i += chunk) {
        const QStringList part = codes.mid(i, chunk);
        QStringList marks;
        QVariantList params;
        for (const QString& c : part) {
            marks << QStringLiteral("?");
            params << c;
        }
        f(marks.join(QLatin1Char(',')), params);
    }
}

} // namespace

// The six captions stand in the order in which portraitRows fills its cells; a change in one needs
// the same change in the other.
QStringList portraitHeader() {
    return {QStringLiteral("Dátum"),      QStringLiteral("Cikkszám"),
            QStringLiteral("Cikknév"),    QStringLiteral("Recept kódja,neve és adagszám"),
            QStringLiteral("Mennnyiség"), QStringLiteral("Megység")};
}

// Writes one row per need and a total row after each article. The name and the total's unit come
// from the article's first row, while code, unit and quantity are those of the row itself. Needs
// of 1.5 and 2 are followed by a total of 3.5; quantities are added without converting units.
Grid portraitRows(const std::vector<precalc::DayNeed>& rows) {
    Grid out;
    forEachArticle(rows, [&](size_t first, size_t last) {
        const precalc::DayNeed& a = rows[first];
        double total = 0;
        for (size_t i = first; i < last; ++i) {
            const precalc::DayNeed& r = rows[i];
            out.push_back({day(r.dayKey), textCell(r.article), textCell(a.name), textCell(r.dishes),
                           numberCell(r.quantity, kQuantity), textCell(r.unit)});
            total += r.quantity;
        }
        out.push_back({textCell(QString()), textCell(QString()),
                       textCell(a.name + QStringLiteral(" összesen: ")), textCell(QString()),
                       numberCell(total, kQuantity), textCell(a.unit)});
    });
    return out;
}

// Both end days count: the 1st to the 10th is 9 days apart and gives 10 columns. A reversed range
// or an invalid date gives no negative number but 0.
int dayColumns(const QDate& from, const QDate& to) {
    return from.isValid() && to.isValid() ? std::max(0, int(from.daysTo(to)) + 1) : 0;
}

Grid landscapeHeader(const QDate& from, const QDate& to, const QString& fromText, const QString& toText) {
    const int days = dayColumns(from, to);
    // One column for the article, one per day and six closing columns. With 10 days that is 17
    // columns: the article at 0, the days at 1 to 10 and the closing ones at 11 to 16.
    const int columns = days + 7;
    Grid g(4, std::vector<sheet::Cell>(size_t(columns)));
    g[0][0] = textCell(QStringLiteral("Nyersanyag szükséglet előkalkuláció alapján"));
    g[1][0] = textCell(QStringLiteral("Cikkszámra összesítve szállító szerint bontva"));
    g[2][0] = textCell(fromText + QStringLiteral(" - ") + toText);
    g[3][0] = textCell(QStringLiteral("Anyagkód és megnevezése"));
    // The first day column repeats the text received for the start; the later ones are counted on
    // from the date.
    for (int k = 0; k < days; ++k)
        g[3][size_t(k) + 1] = day(k == 0 ? fromText : hu::shortDate(from.addDays(k)));
    const char* tail[] = {
        "Rendelendő me:", "Készleten van", "Utolsó besz.ár:", "Beszállító:", "Értéke:", "Utolsó besz.me:"};
    // The order of these captions must match the cells that landscapeRows sets from days + 1 to
    // days + 6.
    for (int i = 0; i < 6; ++i)
        g[3][size_t(days + 1 + i)] = textCell(QString::fromUtf8(tail[i]));
    return g;
}

Grid landscapeRows(db::Connection& conn, const std::vector<precalc::DayNeed>& rows, const QDate& from,
                   const QDate& to) {
    const int days = dayColumns(from, to);
    // One code per article group, taken from its first row, so that stock, prices and receipts are
    // read in a few statements and not once per article.
    QStringList codes;
    forEachArticle(rows, [&](size_t first, size_t) { codes << rows[first].article; });

    struct ArticleData {
        double stock = 0, lastPrice = 0;
        QString supplier;
    };
    QHash<QString, ArticleData> articles;
    struct Receipt {
        double quantity = 0;
        QDate date;
    };
    QHash<QString, Receipt> receipts;
    inChunks(codes, [&](const QString& marks, const QVariantList& params) {
        const db::ResultPtr a = conn.select(
            QStringLiteral(
                "SELECT KOD, KESZLET, UTBESZAR, AVKOD FROM cikktorzs WHERE KOD IN (%1) ORDER BY id")
                .arg(marks),
            params);
        for (size_t i = 0; i < a->rowCount(); ++i) {
            const QString key = recipes::codeKey(a->value(i, 0).toString());
            // The rows come in id order, so with several records of one code the first one is
            // kept.
            if (!articles.contains(key))
                articles.insert(
                    key, {a->value(i, 1).toDouble(), a->value(i, 2).toDouble(), a->value(i, 3).toString()});
        }
        // The last receipt of each article: its latest day, the last line of that day.
        const db::ResultPtr k = conn.select(
            QStringLiteral("SELECT k.CIKKSZAM, k.KESZLET, k.DATUM FROM kbtet k WHERE k.CIKKSZAM IN (%1) AND "
                           "k.DATUM = (SELECT MAX(k2.DATUM) FROM kbtet k2 WHERE k2.CIKKSZAM = k.CIKKSZAM) "
                           "ORDER BY k.id")
                .arg(marks),
            params);
        // Here insert() replaces an earlier entry, so in id order the last receipt line of the
        // latest day remains. This is the opposite of the article look-up above.
        for (size_t i = 0; i < k->rowCount(); ++i)
            receipts.insert(recipes::codeKey(k->value(i, 0).toString()),
                            {k->value(i, 1).toDouble(), k->value(i, 2).toDate()});
    });
    QHash<QString, QString> suppliers;
    {
        // The supplier table is read whole and once, whatever number of articles is listed; the
        // first record of a code is kept.
        const db::ResultPtr u = conn.select(QStringLiteral("SELECT KOD, NEV1 FROM ugyfelek ORDER BY id"));
        for (size_t i = 0; i < u->rowCount(); ++i) {
            const QString key = recipes::codeKey(u->value(i, 0).toString());
            if (!suppliers.contains(key)) suppliers.insert(key, u->value(i, 1).toString());
        }
    }

    Grid out;
    forEachArticle(rows, [&](size_t first, size_t last) {
        const precalc::DayNeed& a = rows[first];
        // Cells not set below stay empty, such as days without a need.
        std::vector<sheet::Cell> row(size_t(days + 7));
        row[0] = textCell(a.article + QLatin1Char(' ') + a.name + QStringLiteral("( ") + a.unit.trimmed() +
                          QStringLiteral(" )"));
        // A menu line counts in the column of its own date (a register day's
        // key is no date), so the columns add up to the total.
        std::vector<std::optional<double>> perDay(size_t(std::max(days, 0)));
        double total = 0;
        for (size_t i = first; i < last; ++i) {
            const precalc::DayNeed& r = rows[i];
            total += r.quantity;
            const std::optional<QDate> d =
                r.date.isValid() ? std::optional<QDate>(r.date) : hu::parseDate(r.dayKey);
            // The offset counts from the first day: with a start on the 1st, a need on the 3rd has
            // offset 2 and goes to column 3, after the article column. A need with no readable day
            // gets -1 and counts in the total alone, as does one outside the range.
            const int offset = d ? int(from.daysTo(*d)) : -1;
            if (offset >= 0 && offset < days)
                perDay[size_t(offset)] = perDay[size_t(offset)].value_or(0) + r.quantity;
        }
        // The optional keeps a day without any need apart from a day whose needs add up to 0: the
        // first stays blank, the second prints a zero.
        for (size_t k = 0; k < perDay.size(); ++k)
            if (perDay[k]) row[k + 1] = numberCell(*perDay[k], kQuantity);
        row[size_t(days) + 1] = numberCell(total, kQuantity);
        const auto art = articles.constFind(recipes::codeKey(a.article));
        // An article missing from cikktorzs keeps its stock, price, supplier and value cells
        // blank; the needs and their total are still listed.
        if (art != articles.constEnd()) {
            row[size_t(days) + 2] = numberCell(art->stock, kQuantity);
            row[size_t(days) + 3] = numberCell(art->lastPrice, kMoney);
            if (!art->supplier.trimmed().isEmpty())
                row[size_t(days) + 4] = textCell(suppliers.value(recipes::codeKey(art->supplier)));
            // The value is that of the total need at the last purchase price, not of the stock:
            // 3.5 at 200 gives 700.
            row[size_t(days) + 5] = numberCell(art->lastPrice * total, kMoney);
        }
        // The last receipt's quantity and day share one cell: it stays text.
        const Receipt rc = receipts.value(recipes::codeKey(a.article));
        // An article without a receipt gets the default entry, that is a zero quantity followed by
        // "()".
        row[size_t(days) + 6] =
            textCell(report::formatFloat(kMoney, rc.quantity) +
                     (rc.date.isValid() ? QStringLiteral(" (") + hu::shortDate(rc.date) + QLatin1Char(')')
                                        : QStringLiteral("()")));
        out.push_back(std::move(row));
    });
    return out;
}

// Returns the path written, or an empty text when nothing was saved: no name, overwriting refused,
// folder not created, or an error from the workbook. Except after a refusal the user has already
// seen a message, so the caller need not add one.
QString writeSheet(const Grid& rows, const QString& typedName,
                   const std::vector<std::pair<int, int>>& widths) {
    const QString path = articles::sheetFileName(typedName);
    if (path.isEmpty()) {
        ui::showWarning(QStringLiteral("Adja meg a táblázat nevét."));
        return QString();
    }
    if (QFileInfo::exists(path) &&
        !ui::askYesNo(QStringLiteral("A(z) \"%1\" táblázat már létezik. Felülírja ?").arg(path)))
        return QString();
    const QString folder = QFileInfo(path).path();
    // The typed name may contain a folder, as the default "excelbe/..." does, so the folder is
    // made before saving.
    if (!folder.isEmpty() && !QDir().mkpath(folder)) {
        ui::showError(
            QStringLiteral("A táblázat nem menthető: %1\nA mappa nem hozható létre: %2").arg(path, folder));
        return QString();
    }
    try {
        sheet::Workbook book;
        for (const auto& [column, width] : widths)
            book.setColumnWidth(column, width);
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::vector<sheet::Cell>& cells = rows[r];
            // The grid has many unused rows below the data, and the first fully empty row ends the
            // sheet. A blank row put between data rows would therefore cut off what follows it.
            if (std::all_of(cells.begin(), cells.end(), [](const sheet::Cell& c) { return c.isEmpty(); }))
                break;
            // Workbook rows and columns are counted from 1 and those of the grid from 0, so the
            // cell at 0, 0 goes to 1, 1.
            for (size_t c = 0; c < cells.size(); ++c)
                if (!cells[c].isEmpty()) book.setCell(int(r) + 1, int(c) + 1, cells[c]);
        }
        book.save(path);
    } catch (const sheet::SheetError& e) {
        ui::showError(QStringLiteral("A táblázat nem menthető: %1\n%2").arg(path, e.text()));
        return QString();
    }
    return path;
}

} // namespace needsheet

// ---- the forms

NeedSheetForm::NeedSheetForm(bool landscape, const QDate& from, const QDate& to, const QString& fromText,
                             const QString& toText, QWidget* parent)
    : ui::Form(parent), m_landscape(landscape), m_from(from), m_to(to), m_fromText(fromText),
      m_toText(toText) {
    setCaption(
        landscape ? QStringLiteral("Nersanyag szükséglet összesítése cikkszám alapján ( fekvő  elrendezésű )")
                  : QStringLiteral("Nersanyag szükséglet összesítése cikkszám alapján ( álló elrendezésű )"));
    resize(900, 600);
    auto* l = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Fejsor generálás"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Adattöltés"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Ird ki excelbe"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn8 = new QPushButton(QStringLiteral("Kilépés"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn8->setToolTip(QStringLiteral("Kilépés érvényes adattal"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn8);
    l->addLayout(buttons);
    Label2 = new QLabel(
        QStringLiteral(
            "A bal feső sarokban lévő három gombot balról jobbra haladva meg kell nyomni egymás után."),
        this);
    l->addWidget(Label2);
    auto* name = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("A készítendő excel tábla neve ( nev.xls  )"), this);
    ed_excelnev = new QLineEdit(landscape ? QStringLiteral("excelbe/nyersanyag_szükseglet_fekvo.xlsx")
                                          : QStringLiteral("excelbe/nyersanyag_szükseglet.xlsx"),
                                this);
    ed_excelnev->setObjectName(QStringLiteral("ed_excelnev"));
    kell_nezni = new QCheckBox(QStringLiteral("Exel tábla megtekintése elkészítés után"), this);
    kell_nezni->setObjectName(QStringLiteral("kell_nezni"));
    name->addWidget(Label1);
    name->addWidget(ed_excelnev, 1);
    name->addWidget(kell_nezni);
    l->addLayout(name);
    // This size is provisional: BitBtn1Click sets the columns and rows that the chosen layout
    // needs.
    StringGrid1 = new ui::ItemGrid(8, 50, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setRowCount(50);
    StringGrid1->setColumnCount(8);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // An edited text would no longer agree with the value and format stored beside it in the item.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(StringGrid1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { done(Accepted); });
}

void NeedSheetForm::formCreate() {
    {
        // The inner block ends the life of the wait box before the problems are shown, so the two
        // are not on screen together. The need collected here feeds later presses of BitBtn2
        // without another collection.
        WaitBox wait;
        wait.progress(QStringLiteral("Előkészítés"));
        m_need = precalc::collectNeedByDay(db::Connection::main(), m_from, m_to);
    }
    m_need.problems.show();
}

namespace {
// The grid keeps each cell's value and format beside its text for the workbook.
constexpr int kValueRole = Qt::UserRole;
constexpr int kFormatRole = Qt::UserRole + 1;
} // namespace

void NeedSheetForm::putRows(int firstRow, const needsheet::Grid& rows) {
    // The grid grows with the rows.
    const int needed = firstRow + int(rows.size());
    if (StringGrid1->rowCount() < needed) StringGrid1->setRowCount(needed);
    // Columns past the grid's column count are dropped, although rows are added as needed. The
    // header button must have set the columns first, or a wide list loses its right side. setItem
    // takes ownership of the new item and deletes the one it replaces.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < int(rows[r].size()) && c < StringGrid1->columnCount(); ++c) {
            const sheet::Cell& cell = rows[r][size_t(c)];
            auto* item = new QTableWidgetItem(cell.text);
            item->setData(kValueRole, cell.value);
            item->setData(kFormatRole, cell.format);
            StringGrid1->setItem(firstRow + int(r), c, item);
        }
}

void NeedSheetForm::BitBtn1Click() {
    // Clears the cells but not the grid's size, which is set again below. Rows already loaded
    // disappear too, so the header comes before the data.
    StringGrid1->clear();
    if (m_landscape) {
        const int days = needsheet::dayColumns(m_from, m_to);
        StringGrid1->setColumnCount(days + 7);
        StringGrid1->setRowCount(1000);
        StringGrid1->setColumnWidth(0, 300);
        StringGrid1->setColumnWidth(days + 6, 200);
        putRows(0, needsheet::landscapeHeader(m_from, m_to, m_fromText, m_toText));
    } else {
        StringGrid1->setColumnCount(6);
        StringGrid1->setRowCount(1000);
        StringGrid1->setColumnWidth(2, 300);
        StringGrid1->setColumnWidth(3, 300);
        std::vector<sheet::Cell> header;
        for (const QString& caption : needsheet::portraitHeader())
            header.push_back({caption, QVariant(), QString()});
        putRows(0, {header});
    }
}

void NeedSheetForm::BitBtn2Click() {
    // The wide layout starts at row 4, under the four rows of landscapeHeader; the upright one
    // starts at row 1, under its single header row.
    if (m_landscape) {
        // Rewrites the same rows.
        putRows(4, needsheet::landscapeRows(db::Connection::main(), m_need.rows, m_from, m_to));
        return;
    }
    // The collection is walked once: a second press finds it at its end.
    if (m_filled) return;
    m_filled = true;
    putRows(1, needsheet::portraitRows(m_need.rows));
}

// The workbook is filled from the grid, not from the collected need, so it holds exactly what has
// been loaded into the grid. Unused rows are returned as well; writeSheet stops at the first of
// them.
needsheet::Grid NeedSheetForm::gridRows() const {
    needsheet::Grid rows;
    const int columns = m_landscape ? StringGrid1->columnCount() : 8;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        std::vector<sheet::Cell> cells;
        for (int c = 0; c < columns; ++c) {
            // The upright layout asks for 8 columns while its grid has 6 after the header press.
            // Columns beyond the grid and cells that were not set give empty cells.
            const QTableWidgetItem* item = c < StringGrid1->columnCount() ? StringGrid1->item(r, c) : nullptr;
            cells.push_back(
                item ? sheet::Cell{item->text(), item->data(kValueRole), item->data(kFormatRole).toString()}
                     : sheet::Cell());
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

QString NeedSheetForm::BitBtn3Click() {
    // These column numbers count from 1, unlike the grid's. For 10 days the wide layout sets
    // column 1 with the article, 16 with the value and 17 with the last receipt; the upright one
    // sets the code, name and recipe columns.
    std::vector<std::pair<int, int>> widths;
    if (m_landscape) {
        const int days = needsheet::dayColumns(m_from, m_to);
        widths = {{1, 12000}, {days + 6, 8000}, {days + 7, 8000}};
    } else {
        widths = {{2, 3000}, {3, 12000}, {4, 12000}};
    }
    const QString path = needsheet::writeSheet(gridRows(), ed_excelnev->text(), widths);
    // Nothing was saved, so neither the viewer nor the message about the finished table may
    // follow.
    if (path.isEmpty()) return path;
    if (kell_nezni->isChecked())
        ui::shellOpen(path);
    else
        ui::showMessage(QStringLiteral(" Az excel tábla elkészült"));
    return path;
}

// The upright layout; apart from the flag and the object name it behaves as the base form does.
Trakkeszletlist_nyersanyag_excel::Trakkeszletlist_nyersanyag_excel(const QDate& from, const QDate& to,
                                                                   const QString& fromText,
                                                                   const QString& toText, QWidget* parent)
    : NeedSheetForm(false, from, to, fromText, toText, parent) {
    setObjectName(QStringLiteral("rakkeszletlist_nyersanyag_excel"));
}

// The wide layout with a column per day, chosen by the flag passed to the base form.
Trakkeszletlist_nyersanyag_excel_fekvo::Trakkeszletlist_nyersanyag_excel_fekvo(
    const QDate& from, const QDate& to, const QString& fromText, const QString& toText, QWidget* parent)
    : NeedSheetForm(true, from, to, fromText, toText, parent) {
    setObjectName(QStringLiteral("rakkeszletlist_nyersanyag_excel_fekvo"));
}

#include "moc_rakkeszletlist_nyersanyag_excel.cpp"
