#pragma once
// Cells as text on the clipboard, the way spreadsheets and the data grid
// copy them: one line per row ended by CR LF, cells separated by TAB; a cell
// holding a line feed, a double quote or a TAB is enclosed in double quotes
// with its quotes doubled and its CR LF written as LF (a lone CR is written
// as it is).
#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {

QString tabTextCell(const QString& text);
// The cells quoted where needed, joined by TAB, ended by CR LF.
QString tabTextLine(const QStringList& cells);
// Reads such text back into rows of cells. One trailing line end is
// dropped; lines end at CR LF or LF; a quoted cell may hold TABs, line
// breaks (each LF comes back as CR LF) and doubled quotes. A quote never
// closed, or text after a closing quote, throws SheetError.
QList<QStringList> readTabText(const QString& text);

} // namespace sheet
