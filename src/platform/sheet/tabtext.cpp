/*
 * Converts rows of cells to tab-separated clipboard text and back. Writing quotes just the cells
 * that need it. Reading walks the text once with an index that quotedCell moves past a quoted
 * cell, after which only a tab, a line end or the end of the text may follow. A quote opens a
 * quoted cell only as its first character; further in it is ordinary text.
 */
#include "platform/sheet/tabtext.h"

#include "platform/sheet/sheeterror.h"

namespace sheet {

namespace {

bool lineEndsAt(const QString& t, int i) {
    return t.at(i) == '\n' || (t.at(i) == '\r' && i + 1 < t.size() && t.at(i + 1) == '\n');
}

// A quoted cell from the quote at i; i ends after the closing quote.
QString quotedCell(const QString& t, int& i, int line) {
    // The start is kept for the error message, which shows 20 characters from the opening quote
    // on.
    const int start = i++;
    QString cell;
    for (;;) {
        if (i >= t.size())
            throw SheetError(
                QStringLiteral("Hibás beillesztett szöveg: a %1. sor idézőjele nincs lezárva.").arg(line));
        const QChar c = t.at(i++);
        if (c == '"') {
            // Two quotes in a row stand for one in the cell, so the closing quote is the first one
            // without a second behind it.
            if (i < t.size() && t.at(i) == '"') {
                cell += '"';
                ++i;
                continue;
            }
            break;
        }
        // The copy wrote each CR LF as LF: every LF is one again.
        if (c == '\n') cell += '\r';
        cell += c;
    }
    if (i < t.size() && t.at(i) != '\t' && !lineEndsAt(t, i))
        throw SheetError(
            QStringLiteral("Hibás beillesztett szöveg: a %1. sorban szöveg áll a záró idézőjel után (%2).")
                .arg(line)
                .arg(t.mid(start, 20)));
    return cell;
}

} // namespace

QString tabTextCell(const QString& text) {
    // A lone CR is no line end to a reader: only a line feed needs the quotes.
    if (!text.contains('\n') && !text.contains('"') && !text.contains('\t')) return text;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('"', QStringLiteral("\"\""));
    return '"' + t + '"';
}

QString tabTextLine(const QStringList& cells) {
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& c : cells)
        quoted << tabTextCell(c);
    return quoted.join('\t') + QStringLiteral("\r\n");
}

QList<QStringList> readTabText(const QString& text) {
    QString t = text;
    // Just one line end goes: "a" with two line ends gives a second row holding one empty cell,
    // while a line end alone gives no rows.
    if (t.endsWith(QLatin1String("\r\n")))
        t.chop(2);
    else if (t.endsWith('\n'))
        t.chop(1);
    QList<QStringList> lines;
    if (t.isEmpty()) return lines;
    QStringList line;
    int i = 0;
    for (;;) {
        QString cell;
        if (i < t.size() && t.at(i) == '"') {
            cell = quotedCell(t, i, int(lines.size()) + 1);
        } else {
            while (i < t.size() && t.at(i) != '\t' && !lineEndsAt(t, i))
                cell += t.at(i++);
        }
        // Also reached with nothing left after a tab, so "a" and a tab give two cells, the second
        // one empty.
        line << cell;
        if (i >= t.size()) break;
        if (t.at(i) == '\t') {
            ++i;
            continue;
        }
        // A CR seen here has its LF behind it, as lineEndsAt has checked, so both are skipped.
        i += t.at(i) == '\r' ? 2 : 1;
        lines << line;
        line.clear();
    }
    lines << line;
    return lines;
}

} // namespace sheet
