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
#include <QList>
#include <QVariant>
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
// last (documents in number order); the head's SZAMLFT follows them. A
// closed summary is rebuilt too. Written under a lock and journaled: a run
// cut short leaves the summary as it was.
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
// raised, the summary's SZAMLFT set to its new lines, and SZAMLFT and
// AFA_ERTEK of the day's issue documents recomputed.
// Where the issue lines of an article do not add up to its corrected
// summary line, the summary's quantity is spread over them (spreadTotal on
// their corrected quantities), so that the summary stays their sum.
PostResult applyCorrection(db::Connection& conn, const QString& kod, const Correction& correction);

// One issue line's move of its day's summary: the quantity added (a posted
// line) or taken away (a line taken back, negative), with the line's name,
// unit and unit price.
struct Move {
    QDate day;
    QString code, nev, megyseg;
    double quantity = 0;
    QVariant price; // the issue line's EGYSEGAR
    // 1: a line posted (it stays on the day), -1: a stored line taken back;
    // 0: no line (the day's upkeep alone).
    int lines = 0;
};

// The writes that keep the summaries of the moved days in step, for a
// posting to make under its lock (nothing is written here): a day's head is
// found by its date text (the first one), or numbered and made when a line
// is added to a day without one; an article's line (the first one of the
// head) takes the moved quantity and, as the recollection prices it, the
// price of the issue line posted last (a new line also its name and unit;
// a line taken back leaves the price as it was); a line of 0 stays (or is
// made) only while an issue line of its article stays on the day (a line
// of quantity 0 posted keeps its article's line), else it is deleted; a
// head left without lines is deleted, and every remaining
// head's SZAMLFT is the sum of its lines' quantity × price. Returns the
// user's message when a day cannot be numbered ("" when all is planned);
// lastCounter, when given, takes the counter of the last head numbered
// (left as it is when none was).
QString planMoves(db::Connection& conn, const std::vector<Move>& moves, const QString& prefix,
                  RowWrites& writes, int* lastCounter = nullptr);

// The same upkeep of the summaries of the days, without moves: lines of 0
// whose article no issue line of the day names and empty heads deleted,
// each head's value set to its lines; one locked
// posting. For summaries changed before this upkeep was kept by every
// posting.
PostResult tidyDays(db::Connection& conn, const QList<QDate>& days);

} // namespace stock::summary
