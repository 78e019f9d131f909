/*
 * Turns article records into rows of text and writes such rows to a workbook. articleGridHeader
 * and articleGridRow yield the same 35 positions, and writeArticleSheet picks its number columns
 * by these positions before passing the rows to writeGridSheet. A change in the column order
 * therefore has to be made in the captions, the field list and the number set together.
 */
#include "master/article_export.h"

#include "platform/base/huformat.h"
#include "platform/sheet/workbook.h"

#include <QDir>
#include <QFileInfo>

namespace articles {

namespace {

constexpr int kSheetColumns = 21;

// Columns of the grid between the VAT rate and the allergen codes.
const char* const kValueFields[] = {
    "KESZLET",    "BESZAR",  "ELADAR",    "EGYSEGAR",   "MEGYSEG", "SZAMLASZAM", "FOKSZAM",  "ZSIR",
    "KOLESZTERI", "FEHERJE", "CUKOR",     "SZENHIDRAT", "KALORIA", "KALORIA_KK", "HULLADEK", "ROST",
    "PHA",        "SO",      "TELE_ZSIR", "TRAN_ZSIR",  "T1",      "T2",         "SZAM"};

} // namespace

QStringList articleGridHeader() {
    QStringList h = {QStringLiteral("Cikkszám"),  QStringLiteral("Anyagnév"),   QStringLiteral("ÁFA%"),
                     QStringLiteral("Készlet"),   QStringLiteral("Besz.ár"),    QStringLiteral("Elad.ár"),
                     QStringLiteral("Nyilv.á"),   QStringLiteral("M.egység"),   QStringLiteral("Számlaszám"),
                     QStringLiteral("Fokszám"),   QStringLiteral("Zsír"),       QStringLiteral("KOleszterin"),
                     QStringLiteral("Fehérje"),   QStringLiteral("Cukor"),      QStringLiteral("Szénhidrát"),
                     QStringLiteral("Kalora"),    QStringLiteral("Kalora KK"),  QStringLiteral("HUlladék"),
                     QStringLiteral("Rost"),      QStringLiteral("PHA"),        QStringLiteral("Só"),
                     QStringLiteral("Tele zsír"), QStringLiteral("Transzzsír"), QStringLiteral("Kálcium"),
                     QStringLiteral("Nátrium"),   QStringLiteral("1 gram súly")};
    for (int i = 1; i <= 9; ++i)
        h << QStringLiteral("Alergén %1.").arg(i);
    return h;
}

// Fifteen digits hide the rounding noise of binary fractions: 0.1 + 0.2 is shown as 0,3.
QString generalNumber(double v) {
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QStringList articleGridRow(db::DataSet& t) {
    QStringList row = {t.field(QStringLiteral("KOD")).asString(), t.field(QStringLiteral("NEV")).asString(),
                       t.field(QStringLiteral("AFA")).asString()};
    // The type of the field decides the form, not its content: string fields are copied as they
    // are, so codes keep their leading zeros.
    for (const char* f : kValueFields) {
        const db::Field field = t.field(QString::fromLatin1(f));
        row << (field.type() == db::FieldType::String ? field.asString() : generalNumber(field.asFloat()));
    }
    for (int i = 1; i <= 9; ++i)
        row << t.field(QStringLiteral("ALERG%1").arg(i)).asString();
    return row;
}

QString sheetFileName(const QString& typed) {
    QString name = typed.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Appending the letter keeps the typed case, so LIST.XLS becomes LIST.XLSx. Blanks are trimmed
    // beforehand, as one at the end would hide the extension.
    if (name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) name += QLatin1Char('x');
    return name;
}

QString writeArticleSheet(const std::vector<QStringList>& rows, const QString& fileName) {
    // The VAT rate, the stock, the prices and the nutrients are numbers; the
    // codes, names, unit and account codes stay text.
    static const std::set<int> numbers = {2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // The numbers are 0-based positions in articleGridRow. Positions 7 to 9, MEGYSEG, SZAMLASZAM
    // and FOKSZAM, are left out, since an account code stored as a number would lose leading
    // zeros. The 21 columns end with SO at position 20.
    return writeGridSheet(rows, fileName, kSheetColumns, numbers);
}

QString writeGridSheet(const std::vector<QStringList>& rows, const QString& fileName, int columns,
                       const std::set<int>& numberColumns) {
    const QString path = sheetFileName(fileName);
    QDir().mkpath(QStringLiteral("excelbe"));
    const QString folder = QFileInfo(path).path();
    if (!folder.isEmpty()) QDir().mkpath(folder);
    sheet::Workbook book;
    book.setColumnWidth(1, 3000);
    book.setColumnWidth(2, 12000);
    for (size_t r = 0; r < rows.size(); ++r) {
        const QStringList& cells = rows[r];
        // The first row with an empty first cell ends the export, even if filled rows follow it.
        if (cells.isEmpty() || cells.front().isEmpty()) break;
        for (int c = 0; c < columns && c < cells.size(); ++c) {
            // The heading row is text; a number cell that does not read as a number stays as typed.
            const std::optional<double> v =
                r > 0 && numberColumns.count(c) ? hu::parseNumber(cells[c]) : std::optional<double>();
            // Grid positions count from 0 and sheet cells from 1, so rows[1][3] goes to row 2,
            // column 4. A row shorter than columns fills only the cells it has.
            if (v)
                book.setNumber(int(r) + 1, c + 1, *v);
            else
                book.setText(int(r) + 1, c + 1, cells[c]);
        }
    }
    book.save(path);
    return path;
}

} // namespace articles
