#pragma once
// The one number formatter of lists, grids and exports, with the fixed
// Hungarian separators (decimal ",", thousands a blank).
//
// Display masks follow the classic picture rules: "0" a digit that is always
// printed, "#" a digit printed only when significant, the first "." the
// decimal point (printed only when decimals follow), any "," switches on
// thousands grouping, text in quotes and every other character is copied,
// ";" separates the sections for positive;negative;zero values. A "-"
// after the last digit placeholder marks whole forints: it prints as the
// money suffix ",-" when no decimals print and is dropped when they do, so
// no amount ends in a bare minus. So "###,###.- Ft" prints 12345.6 as
// "12 346,- Ft", "0.00-" prints -6.73 as "-6,73" and "0. adag" prints 4 as
// "4 adag". Rounding is half away from zero on the value's 15 significant
// digits, as the lists always printed.
//
// Format strings follow the classic "%[-][width][.precision]type" rules:
// d (integer, precision = least digits), f (fixed), n (fixed with thousands
// grouping), m (money, "Ft"), e, g, s (precision = most characters), x,
// and "%%"; "%9.2N" prints 1234.5 as " 1 234,50".
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace report {

// A display mask applied to a number; an empty mask gives the shortest text.
// True for a value of a number type (integers and floats), not for a text
// that reads as a number.
bool isNumeric(const QVariant& v);

QString formatFloat(const QString& mask, double value);
// The value a mask with `decimals` places prints: rounded as formatFloat
// rounds it, so a figure stored so prints as it is and a rest below the
// last place is 0.
double roundAsPrinted(double value, int decimals);
// A format string applied to arguments; a specifier without an argument, or
// of an unknown type, is copied as it stands.
QString formatText(const QString& format, const QVariantList& args);
// A value shown with a format: a format string when it holds a "%"
// specifier, else a display mask for numbers and a date pattern for dates
// ("yyyy.mm.dd", "hh:nn"); text passes unchanged. Empty format: the plain
// text (numbers shortest with ",", dates "yyyy.MM.dd.").
QString formatValue(const QString& format, const QVariant& value);
// Decimals of a floating-point number printed without a format: quantities
// to the gram, money to the fillér.
inline constexpr int kPrintDecimals = 3;
// A value as a print shows it: formatValue, except that a floating-point
// number without a format is rounded to kPrintDecimals places (trailing
// zeros dropped) instead of showing its 15 digits.
QString printText(const QString& format, const QVariant& value);

// A number read back from a printed text ("1 234,50", "-5", "11 160,-",
// "12,50 Ft", "  5,25 %"), with what its text shows of the format.
struct PrintedNumber {
    double value = 0;
    int decimals = 0;
    bool grouped = false; // thousands separated by blanks
    QString suffix;       // ",-", " Ft", ",- Ft", " %" or ""
};
std::optional<PrintedNumber> readPrintedNumber(const QString& text);
// The spreadsheet format code that shows a number as the printed text did.
QString spreadsheetFormat(const PrintedNumber& shown);

// A spreadsheet format code equivalent to a display mask (quoted literals,
// "." and "," as the spreadsheet reads them); "" when the mask has no digits.
QString spreadsheetFormat(const QString& mask);

} // namespace report
