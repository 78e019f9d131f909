#pragma once
// Output of a prepared report: the printer and the four save formats, all
// drawn or read from the page model.
//  - PDF: every page drawn, fonts embedded (Hungarian letters survive).
//  - HTML: one page of text, each report page a block of positioned items;
//    text is written as plain text, never as markup.
//  - xlsx: the list as a table: the first page's header in its own rows,
//    line by line, then a row per printed record, every text in the column
//    of the record text under it (page footers and repeated headers left
//    out). Numbers and dates are values with the format they printed with
//    (scale, thousands, "Ft"); other texts are string cells.
//  - CSV: the same table, "," between fields; a number with its printed
//    decimals and a decimal comma, without thousands blanks or unit.
#include "platform/report/pagemodel.h"

#include <QString>

class QPrinter;

namespace report {

enum class ExportFormat { Pdf, Html, Csv, Xlsx };

// The format a file name asks for by its extension; PDF when it names none.
ExportFormat formatOfFile(const QString& path);
// The save dialog's filter and the extension of each format.
QString exportFilter();
QString extensionOf(ExportFormat format);

// Each returns false with a reason for the user in *error.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);
bool writeHtml(const Document& doc, const QString& path, QString* error = nullptr);
bool writeCsv(const Document& doc, const QString& path, QString* error = nullptr);
bool writeXlsx(const Document& doc, const QString& path, QString* error = nullptr);
bool exportDocument(const Document& doc, const QString& path, ExportFormat format, QString* error = nullptr);

QString toHtml(const Document& doc);
QString toCsv(const Document& doc);
// Texts of each printed band, left to right, in document order.
std::vector<QStringList> bandRows(const Document& doc);

// Prints every page (or pages from..to, 1-based, 0 = all) on the printer,
// with the document's paper and orientation; the printer's own page setup
// is restored afterwards.
bool printDocument(const Document& doc, QPrinter& printer, QString* error = nullptr, int fromPage = 0,
                   int toPage = 0);

} // namespace report
