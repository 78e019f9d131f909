#pragma once
// The grid's copy text, as a spreadsheet reads and writes it: one line per
// record ended by CR LF, cells separated by TAB; a cell holding a line feed,
// a double quote or a TAB is enclosed in double quotes with its quotes
// doubled and its CR LF written as LF.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

QString CopyTextCell(const QString& text);
// The cells quoted where needed, joined by TAB, ended by CR LF.
QString CopyTextLine(const QStringList& cells);

// Reads copy text back into lines of cells. One trailing line end is
// dropped; lines end at CR LF or LF; a quoted cell may hold TABs, line
// breaks (each LF comes back as CR LF; a CR stays as it is, so the copy of
// any text without a lone LF reads back exactly) and doubled quotes. A quote that is never
// closed, or text after a closing quote, throws ELibError with the reason.
QList<QStringList> ReadCopyText(const QString& text);

// A pasted number as the field reads it: blanks and no-break spaces between
// the digit groups removed.
QString PastedNumberText(const QString& cell);

// A pasted date-time as the grid's copy gives it ("yyyy.MM.dd. HH:mm:ss"),
// also without the seconds or the time of day, or with "-" and "T"; an
// empty text is a null value (an invalid QDateTime). False when it is no date.
bool PastedDateTime(const QString& cell, QDateTime& value);
