/*
 * Converts between one-based row and column pairs and A1 text, and rewrites R1C1 formulas through
 * the same conversion. r1c1ToA1 scans a formula once, lets readOffset resolve each row and column
 * part against the cell that holds the formula, and prints the result through cellRef. No state is
 * kept between calls.
 */
#include "platform/sheet/cellref.h"

namespace sheet {

QString columnLetters(int column) {
    QString out;
    while (column > 0) {
        // The letters stand for 1 to 26 with no zero digit, so one is taken off before each
        // division: 43 leaves 16, "Q", then 42 / 26 = 1 gives "A", hence "AQ".
        const int rem = (column - 1) % 26;
        out.prepend(QChar('A' + rem));
        column = (column - 1) / 26;
    }
    return out;
}

int columnNumber(const QString& letters) {
    // Four letters reach at most 475254, so n cannot overflow. 0 can mean refusal because columns
    // start at 1.
    if (letters.isEmpty() || letters.size() > 4) return 0;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z') return 0;
        n = n * 26 + (u - 'A' + 1);
    }
    return n;
}

QString cellRef(int row, int column) {
    return columnLetters(column) + QString::number(row);
}

bool parseCellRef(const QString& ref, int* row, int* column) {
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    if (i == 0 || i == ref.size()) return false;
    const int c = columnNumber(ref.left(i));
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // The outputs are written only after every check, so a failed parse leaves the caller's values
    // alone. Either pointer may be null.
    if (!c || !ok || r < 1) return false;
    if (row) *row = r;
    if (column) *column = c;
    return true;
}

namespace {

// Reads "[n]" (relative) or "n" (absolute) after an R or C at text[pos].
// Returns the resolved index, or base when nothing follows.
bool readOffset(const QString& text, int& pos, int base, int* out) {
    if (pos < text.size() && text.at(pos) == '[') {
        const int close = text.indexOf(']', pos);
        if (close < 0) return false;
        bool ok = false;
        const int off = text.mid(pos + 1, close - pos - 1).toInt(&ok);
        if (!ok) return false;
        // pos moves only once the number has been read. "[-4]" with base 6 gives 2.
        pos = close + 1;
        *out = base + off;
        return true;
    }
    int end = pos;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    if (end > pos) {
        *out = text.mid(pos, end - pos).toInt();
        pos = end;
        return true;
    }
    *out = base;
    return true;
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '.';
}

} // namespace

QString r1c1ToA1(const QString& formula, int row, int column) {
    QString f = formula.startsWith('=') ? formula.mid(1) : formula;
    QString out;
    bool inQuote = false;
    for (int i = 0; i < f.size();) {
        const QChar ch = f.at(i);
        // A doubled quote inside a string toggles twice, so the state comes out right after it.
        if (ch == '"') inQuote = !inQuote;
        // The character before must not belong to a name, or the tail of "VAR1C1" would be taken
        // for a reference.
        const bool startsToken = !inQuote && (ch == 'R' || ch == 'r') && (i == 0 || !isNameChar(f.at(i - 1)));
        if (startsToken) {
            int pos = i + 1;
            int r = 0, c = 0;
            if (readOffset(f, pos, row, &r) && pos < f.size() && (f.at(pos) == 'C' || f.at(pos) == 'c')) {
                ++pos;
                // The token must end here as well: "R1C1x" fails this test and is copied character
                // by character.
                if (readOffset(f, pos, column, &c) && (pos == f.size() || !isNameChar(f.at(pos)))) {
                    out += (r < 1 || c < 1) ? QStringLiteral("#REF!") : cellRef(r, c);
                    i = pos;
                    continue;
                }
            }
        }
        out += ch;
        ++i;
    }
    return out;
}

} // namespace sheet
