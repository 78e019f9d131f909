/*
 * Pads numbers with leading zeros and cuts five-character pieces out of codes; the overloads that
 * return a string delegate to those that fill a result parameter.
 */
#include "common/alap.h"

void nullakkal_kiegeszites(qint64 value, int width, QString& result) {
    result = QString::number(value);
    if (width > result.size()) result.prepend(QString(width - result.size(), QChar('0')));
}

QString nullakkal_kiegeszites(qint64 value, int width) {
    QString r;
    nullakkal_kiegeszites(value, width, r);
    return r;
}

void kodresz_vagas(const QString& text, int start, int /*count*/, QString& result) {
    const QString padded = text + QString(7, QChar(' '));
    result = padded.mid(std::max(0, start - 1), 5);
    // A start near or past the end leaves fewer than five characters: "AB" from 8 yields two
    // blanks, and three more are added here.
    if (result.size() < 5) result += QString(5 - result.size(), QChar(' '));
}

QString kodresz_vagas(const QString& text, int start, int count) {
    QString r;
    kodresz_vagas(text, start, count, r);
    return r;
}
