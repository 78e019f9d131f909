#pragma once
// Text routines of document, code and file-name numbering.
#include <QString>

// Decimal text of value filled with leading zeros to width ("00007"); a longer
// text stays as it is; zeros go in front of a minus sign ("00-5").
void nullakkal_kiegeszites(qint64 value, int width, QString& result);
QString nullakkal_kiegeszites(qint64 value, int width);

// Five characters of the text from the 1-based position start, padded with
// blanks ("19-00012" from 4 gives "00012"); count is not consulted.
void kodresz_vagas(const QString& text, int start, int count, QString& result);
QString kodresz_vagas(const QString& text, int start, int count = 5);
