#pragma once
// The daily summed issue without a window: one summary document a day
// (mszkifej_ossz, found by its date text cdatum) whose lines (mktet_ossz)
// hold per article the quantity issued that day over all issue documents.
// Its recollection from the day's issue documents, its value, and the
// correction of a day: corrected quantities written into the summary lines
// and the day's issue lines, the day's document values recomputed, all in
// one posting of the posting service (locked, journaled). The stock follows
// a correction only when it is regenerated.
#include "stock/posting.h"

#include <QDate>
#include <QString>

#include <vector>

namespace stock::summary {

inline const QString kHeads = QStringLiteral("mszkifej_ossz");
inline const QString kLines = QStringLiteral("mktet_ossz");

// Why the summary of this number may not be corrected: closed ("L") or
// dated in a closed month; "" when it may.
QString correctionRefusal(db::Connection& conn, const QString& kod);

// "Gyüjtsd ki ujra": the summary's lines rebuilt from the lines of the
// issue documents dated on its day: one line per article with the day's
// quantity, the name and unit of its first issue line and the price of its
// last (documents in number order). A closed summary is rebuilt too. A
// rebuild under a lock, not journaled: a run cut short is repaired by
// running it again.
PostResult recollect(db::Connection& conn, const QString& kod);

// "Számold át": SZAMLFT := Σ KESZLET × EGYSEGAR over the summary's lines.
void recompute(db::Connection& conn, const QString& kod);

// An issue line of the summary's day, as the correction editor shows it.
struct IssueLine {
    qint64 id = 0;
    QString kod; // the document's number
    QString cikkszam, megyseg;
    double keszlet = 0;
    QString recept, recnev; // the document's recipe and its name
    double adagszam = 0;    // the document's portions
};
// The lines of the issue documents dated on the day, in document order.
std::vector<IssueLine> issueLinesOfDay(db::Connection& conn, const QDate& day);

struct Correction {
    // The editor's summary lines: every column of the stored line, KESZLET
    // the corrected quantity ("Uj me."). Lines of 0 are dropped.
    std::vector<Values> lines;
    // The issue lines' corrected quantities, by id.
    std::vector<std::pair<qint64, double>> issueLines;
};
// Writes a correction: the summary's lines replaced by the corrected ones
// (AVKOD "00000", the summary's date), the issue lines' KESZLET and BESZAR
// set to their corrected quantities, the modification counter UTTORES
// raised and SZAMLFT and AFA_ERTEK of the day's issue documents recomputed.
// Where the issue lines of an article do not add up to its corrected
// summary line, the summary's quantity is spread over them (spreadTotal on
// their corrected quantities), so that the summary stays their sum.
PostResult applyCorrection(db::Connection& conn, const QString& kod, const Correction& correction);

} // namespace stock::summary
