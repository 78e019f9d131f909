#include "stock/issue_summary.h"

#include "common/code_key.h"
#include "common/journal.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"
#include "stock/issue_rules.h"
#include "stock/month_check.h"
#include "stock/numbering.h"
#include "stock/stock_rules.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <cstring>
#include <map>

namespace stock::summary {

namespace {

QVariant columnValue(const Values& v, const QString& column) {
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

struct Head {
    qint64 id = 0;
    QString kod;
    QDate day;
    QString lezarva, uttores;
};

// The summary head of a number (whole key); id 0 when there is none.
Head headOf(db::Connection& conn, const QString& kod) {
    Head h;
    auto r = conn.select(
        QStringLiteral(
            "SELECT id, KOD, DATUM, cdatum, LEZARVA, UTTORES FROM mszkifej_ossz WHERE KOD = ? ORDER BY id"),
        {kod});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (!hu::sameKey(r->value(i, 1).toString(), kod)) continue;
        h.id = r->value(i, 0).toLongLong();
        h.kod = r->value(i, 1).toString();
        h.day = r->value(i, 2).toDate();
        if (!h.day.isValid()) h.day = hu::parseDate(r->value(i, 3).toString()).value_or(QDate());
        h.lezarva = r->value(i, 4).toString().trimmed();
        h.uttores = r->value(i, 5).toString().trimmed();
        break;
    }
    return h;
}

// SZAMLFT is written when it differs from the lines' sum beyond a rounding rest.
bool sameValue(const QVariant& stored, double total) {
    return !stored.isNull() && std::fabs(stored.toDouble() - total) < 1e-6;
}

QString missing(const QString& kod) {
    return QStringLiteral("A(z) %1 számú napi összesítő nem található.").arg(kod);
}

QString refusal(db::Connection& conn, const Head& h) {
    if (h.id == 0) return missing(h.kod);
    if (h.lezarva == QLatin1String("L")) return QStringLiteral("A bizonylat lezárt,nem módositható. ");
    return closedMonthError(
        h.day, conn.scalar(QStringLiteral("SELECT LEZARTHO FROM `system` ORDER BY id LIMIT 1")).toDate());
}

// The ids of the stored lines of a summary (whole key).
QList<qint64> lineIds(db::Connection& conn, const QString& kod) {
    QList<qint64> ids;
    auto r = conn.select(QStringLiteral("SELECT id, KOD FROM mktet_ossz WHERE KOD = ? ORDER BY id"), {kod});
    for (size_t i = 0; i < r->rowCount(); ++i)
        if (hu::sameKey(r->value(i, 1).toString(), kod)) ids << r->value(i, 0).toLongLong();
    return ids;
}

} // namespace

QString correctionRefusal(db::Connection& conn, const QString& kod) {
    Head h = headOf(conn, kod);
    if (h.id == 0) h.kod = kod;
    return refusal(conn, h);
}

namespace {

// codes::codeKey of a code as the server sends it. A code of ASCII without
// capitals and control blanks is its own key once its trailing blanks are
// off, read in place; any other is keyed into keep, which holds it as long
// as the key is used.
std::string_view rawKey(const char* data, quint32 len, std::deque<std::string>& keep) {
    if (!data) return {};
    while (len > 0 && data[len - 1] == ' ')
        --len;
    bool plain = true;
    for (quint32 i = 0; i < len && plain; ++i) {
        const uchar c = uchar(data[i]);
        plain = c < 0x80 && !(c >= 'A' && c <= 'Z') && !(c >= '\t' && c <= '\r');
    }
    if (plain) return std::string_view(data, len);
    keep.push_back(codes::codeKey(QString::fromUtf8(data, int(len))).toStdString());
    return keep.back();
}

// Two values as the server sent them are the same text (NULL only as NULL).
bool sameRaw(const db::Result& a, size_t ra, int ca, const db::Result& b, size_t rb, int cb) {
    const char* x = a.raw(ra, ca);
    const char* y = b.raw(rb, cb);
    if (!x || !y) return !x && !y;
    const quint32 n = a.length(ra, ca);
    return n == b.length(rb, cb) && std::memcmp(x, y, n) == 0;
}

// The day's lines of an article (whole key): the rows of its first and its
// last line, and their quantities summed.
struct DaySum {
    size_t first = 0, last = 0;
    double q = 0;
};
struct DaySums {
    std::vector<DaySum> sums;
    std::unordered_map<std::string_view, size_t> at; // key -> index into sums
};

DaySums sumDay(const db::Result& day, std::deque<std::string>& keep) {
    DaySums d;
    d.at.reserve(day.rowCount());
    for (size_t i = 0; i < day.rowCount(); ++i) {
        auto [it, added] = d.at.try_emplace(rawKey(day.raw(i, 0), day.length(i, 0), keep), d.sums.size());
        if (added) d.sums.push_back({i, i, 0});
        DaySum& s = d.sums[it->second];
        if (const char* q = day.raw(i, 1)) s.q += std::strtod(q, nullptr);
        s.last = i;
    }
    return d;
}

// What the stored lines lack against the day's: stored lines to delete
// (ids), rows to update and rows to insert (literals).
struct LineChanges {
    QStringList extra, inserts, updates;
    QList<qint64> updated; // ids of the updated lines
    bool any() const { return !extra.isEmpty() || !updates.isEmpty() || !inserts.isEmpty(); }
};

// The stored lines, compared as the server sends them.
LineChanges compareLines(db::Connection& conn, const QString& kod, const db::Result& day,
                         const db::Result& have, const DaySums& d, std::deque<std::string>& keep) {
    LineChanges c;
    std::unordered_map<std::string_view, size_t> stored;
    stored.reserve(have.rowCount());
    for (size_t i = 0; i < have.rowCount(); ++i) {
        const std::string_view key = rawKey(have.raw(i, 1), have.length(i, 1), keep);
        if (!d.at.count(key) || !stored.try_emplace(key, i).second)
            c.extra << QString::fromLatin1(have.raw(i, 0), int(have.length(i, 0)));
    }
    for (const auto& [key, index] : d.at) {
        const DaySum& s = d.sums[index];
        const double q = roundQuantity(s.q);
        auto st = stored.find(key);
        if (st != stored.end()) {
            const size_t r = st->second;
            const char* storedQ = have.raw(r, 2);
            if (storedQ && std::strtod(storedQ, nullptr) == q && sameRaw(have, r, 3, day, s.last, 2) &&
                sameRaw(have, r, 1, day, s.first, 0) && sameRaw(have, r, 4, day, s.first, 3) &&
                sameRaw(have, r, 5, day, s.first, 4))
                continue;
        }
        const QString values =
            QStringLiteral("%1,%2,%3,%4,%5")
                .arg(conn.quote(day.value(s.first, 0)), conn.quote(day.value(s.first, 3)),
                     conn.quote(day.value(s.first, 4)), conn.quote(q), conn.quote(day.value(s.last, 2)));
        if (st == stored.end())
            c.inserts << QStringLiteral("(%1,%2)").arg(conn.quote(kod), values);
        else {
            c.updates << QStringLiteral("(%1,%2)").arg(have.value(st->second, 0).toString(), values);
            c.updated << have.value(st->second, 0).toLongLong();
        }
    }
    return c;
}

// The stored lines made the day's, under the caller's lock.
void writeSummaryLines(db::Connection& conn, const LineChanges& c) {
    if (!c.extra.isEmpty())
        conn.exec(QStringLiteral("DELETE FROM mktet_ossz WHERE id IN (%1)").arg(c.extra.join(',')));
    if (!c.updates.isEmpty())
        conn.exec(QStringLiteral("INSERT INTO mktet_ossz (id, CIKKSZAM, NEV, MEGYSEG, KESZLET, EGYSEGAR) "
                                 "VALUES %1 ON DUPLICATE KEY UPDATE CIKKSZAM = VALUES(CIKKSZAM), NEV = "
                                 "VALUES(NEV), MEGYSEG = VALUES(MEGYSEG), KESZLET = VALUES(KESZLET), "
                                 "EGYSEGAR = VALUES(EGYSEGAR)")
                      .arg(c.updates.join(',')));
    if (!c.inserts.isEmpty())
        conn.exec(QStringLiteral("INSERT INTO mktet_ossz (KOD, CIKKSZAM, NEV, MEGYSEG, KESZLET, EGYSEGAR) "
                                 "VALUES ") +
                  c.inserts.join(','));
}

// The head of a day in step, read, not written: its stored lines, just read,
// already give the sum. True when the head holds that sum (or is missing).
bool headInStep(db::Connection& conn, const QString& kod, const db::Result& have) {
    double total = 0;
    for (size_t i = 0; i < have.rowCount(); ++i) {
        const char* q = have.raw(i, 2);
        const char* p = have.raw(i, 3);
        if (q && p) total += std::strtod(q, nullptr) * std::strtod(p, nullptr);
    }
    auto stored = conn.select(
        QStringLiteral("SELECT SZAMLFT FROM mszkifej_ossz WHERE KOD = ? ORDER BY id LIMIT 1"), {kod});
    // Well inside the tolerance of sameValue, so the rounding of the
    // sum here never decides a case the server's sum would not.
    return stored->rowCount() == 0 ||
           (stored->raw(0, 0) && std::fabs(stored->value(0, 0).toDouble() - total) < 1e-7);
}

// The server sums the stored lines again; the head takes the sum when it
// differs. Under the caller's lock.
void retotalHead(db::Connection& conn, const QString& kod) {
    auto head = conn.select(QStringLiteral("SELECT id, SZAMLFT, (SELECT COALESCE(SUM(KESZLET * EGYSEGAR), 0) "
                                           "FROM mktet_ossz WHERE KOD = ?) FROM mszkifej_ossz WHERE KOD = ? "
                                           "ORDER BY id"),
                            {kod, kod});
    if (head->rowCount() > 0 && !sameValue(head->value(0, 1), head->value(0, 2).toDouble()))
        conn.exec(QStringLiteral("UPDATE mszkifej_ossz SET SZAMLFT = ? WHERE id = ?"),
                  {head->value(0, 2).toDouble(), head->value(0, 0)});
}

// The lines and the head written, kept whole by the journal: a kill leaves
// the summary as it was.
void writeDay(db::Connection& conn, const QString& kod, const LineChanges& c) {
    const QStringList tables{kLines, kHeads, journal::kTable};
    db::TableLock lock(conn, tables);
    journal::Entry e;
    e.what = QStringLiteral("Napi összesítő újragyűjtése (%1)").arg(kod);
    e.during = QStringLiteral("a napi összesítő újragyűjtése");
    e.undone =
        QStringLiteral("az újragyűjtés nem történt meg, az összesítő az újragyűjtés előtti állapotában van");
    e.tables = tables;
    QList<qint64>& lines = e.changed[kLines];
    for (const QString& id : c.extra)
        lines << id.toLongLong();
    lines << c.updated;
    if (!c.inserts.isEmpty()) e.appended << kLines;
    e.changed[kHeads] = journal::idsWhere(conn, kHeads, QStringLiteral("KOD = ? ORDER BY id LIMIT 1"), {kod});
    journal::keepWhole(conn, e, [&] {
        writeSummaryLines(conn, c);
        retotalHead(conn, kod);
    });
}

} // namespace

PostResult recollect(db::Connection& conn, const QString& kod) {
    PostResult result;
    try {
        // The day's lines (the day of the summary's first head of the
        // number), documents in number order, lines in entry order.
        auto day = conn.select(
            QStringLiteral(
                "SELECT mktet.CIKKSZAM, mktet.KESZLET, mktet.EGYSEGAR, mktet.NEV, mktet.MEGYSEG FROM "
                "mszkifej JOIN mktet ON mktet.KOD = mszkifej.KOD WHERE mszkifej.DATUM = (SELECT "
                "COALESCE(DATUM, STR_TO_DATE(cdatum, '%Y.%m.%d.')) FROM mszkifej_ossz WHERE KOD = ? "
                "ORDER BY id LIMIT 1) ORDER BY mszkifej.KOD, mktet.id"),
            {kod});
        std::deque<std::string> keep;
        const DaySums sums = sumDay(*day, keep);
        // The stored lines, compared as the server sends them: a day in step
        // with its documents is read, not written.
        auto have = conn.select(QStringLiteral("SELECT id, CIKKSZAM, KESZLET, EGYSEGAR, NEV, MEGYSEG FROM "
                                               "mktet_ossz WHERE KOD = ? ORDER BY id"),
                                {kod});
        if (have->rowCount() == 0 && day->rowCount() == 0 && headOf(conn, kod).id == 0) {
            result.error = missing(kod);
            return result;
        }
        const LineChanges changes = compareLines(conn, kod, *day, *have, sums, keep);
        // The head follows its lines. A day in step is read, not written:
        // the server sums its lines again only when their sum differs from
        // the head's value.
        if (!changes.any() && headInStep(conn, kod, *have)) {
            result.ok = true;
            result.numbers << kod;
            return result;
        }
        writeDay(conn, kod, changes);
    } catch (const journal::Failure& e) {
        result.error = e.text();
        return result;
    } catch (const db::DbError& e) {
        result.error = QStringLiteral("Az újragyűjtés nem sikerült: %1\nFuttassa újra.").arg(e.text());
        return result;
    }
    result.ok = true;
    result.numbers << kod;
    return result;
}

void recompute(db::Connection& conn, const QString& kod) {
    const Head h = headOf(conn, kod);
    if (h.id == 0) return;
    db::TableLock lock(conn, {kHeads}, {kLines});
    conn.exec(
        QStringLiteral("UPDATE mszkifej_ossz SET SZAMLFT = (SELECT COALESCE(SUM(KESZLET * EGYSEGAR), 0) "
                       "FROM mktet_ossz WHERE KOD = ?) WHERE id = ?"),
        {h.kod, h.id});
}

std::vector<IssueLine> issueLinesOfDay(db::Connection& conn, const QDate& day) {
    std::vector<IssueLine> out;
    auto r = conn.select(QStringLiteral("SELECT l.id, l.KOD, l.CIKKSZAM, l.MEGYSEG, l.KESZLET, h.RECEPT, "
                                        "h.ADAGSZAM, (SELECT f.NEV FROM receptfej f WHERE f.KOD = h.RECEPT "
                                        "ORDER BY f.id LIMIT 1) FROM mktet l LEFT JOIN mszkifej h ON h.KOD = "
                                        "l.KOD WHERE l.DATUM = ? ORDER BY l.KOD, l.id"),
                         {day});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        IssueLine l;
        l.id = r->value(i, 0).toLongLong();
        l.kod = r->value(i, 1).toString();
        l.cikkszam = r->value(i, 2).toString();
        l.megyseg = r->value(i, 3).toString();
        l.keszlet = r->value(i, 4).toDouble();
        l.recept = r->value(i, 5).toString();
        l.adagszam = r->value(i, 6).toDouble();
        l.recnev = r->value(i, 7).toString();
        out.push_back(std::move(l));
    }
    return out;
}

namespace {

// The summary's new lines, by article: its stored lines go, the corrected
// ones with a quantity come. Each article's quantity into summaryQty; the
// summary's value.
double replaceSummaryLines(db::Connection& conn, const Head& h, const Correction& correction, RowWrites& w,
                           std::map<QString, double>& summaryQty) {
    for (qint64 id : lineIds(conn, h.kod))
        w.remove(kLines, id);
    double summaryValue = 0;
    for (const Values& in : correction.lines) {
        const double q = roundQuantity(columnValue(in, QStringLiteral("KESZLET")).toDouble());
        const QString code = columnValue(in, QStringLiteral("CIKKSZAM")).toString();
        summaryQty[codes::codeKey(code)] += q;
        if (q == 0) continue;
        summaryValue += q * columnValue(in, QStringLiteral("EGYSEGAR")).toDouble();
        Values line;
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            if (it.key().compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                line.insert(it.key(), it.value());
        line.insert(QStringLiteral("KOD"), h.kod);
        line.insert(QStringLiteral("AVKOD"), QStringLiteral("00000"));
        line.insert(QStringLiteral("DATUM"), h.day);
        w.insert(kLines, line);
    }
    return summaryValue;
}

// The day's issue lines with their corrected quantities; an article's lines
// that miss its summary quantity are spread to it. The lines to write (id,
// quantity); the documents whose lines change into changedDocs.
std::vector<std::pair<qint64, double>> issueLineChanges(db::Connection& conn, const Head& h,
                                                        const Correction& correction,
                                                        const std::map<QString, double>& summaryQty,
                                                        QSet<QString>& changedDocs) {
    struct Line {
        qint64 id;
        QString kod;
        double stored, now;
        QVariant beszar;
    };
    std::map<QString, std::vector<Line>> byArticle;
    QHash<qint64, double> typed;
    for (const auto& [id, q] : correction.issueLines)
        typed.insert(id, q);
    auto r = conn.select(
        QStringLiteral(
            "SELECT id, KOD, CIKKSZAM, KESZLET, BESZAR FROM mktet WHERE DATUM = ? ORDER BY KOD, id"),
        {h.day});
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const qint64 id = r->value(i, 0).toLongLong();
        const double stored = r->value(i, 3).toDouble();
        byArticle[codes::codeKey(r->value(i, 2).toString())].push_back(
            {id, r->value(i, 1).toString(), stored, roundQuantity(typed.value(id, stored)), r->value(i, 4)});
    }
    std::vector<std::pair<qint64, double>> changes;
    for (auto& [article, lines] : byArticle) {
        auto target = summaryQty.find(article);
        if (target != summaryQty.end()) {
            std::vector<double> now;
            double sum = 0;
            for (const Line& l : lines) {
                now.push_back(l.now);
                sum += l.now;
            }
            if (std::fabs(sum - target->second) > 1e-6) {
                now = issue::spreadTotal(now, sum, target->second);
                for (size_t i = 0; i < lines.size(); ++i)
                    lines[i].now = now[i];
            }
        }
        // The corrected quantity is kept in BESZAR too, as the editor leaves it.
        for (const Line& l : lines) {
            if (l.now != l.stored) changedDocs.insert(codes::codeKey(l.kod));
            if (l.now != l.stored ||
                (target != summaryQty.end() && (l.beszar.isNull() || l.beszar.toDouble() != l.now)))
                changes.push_back({l.id, l.now});
        }
    }
    return changes;
}

// The changed issue lines written; the documents of the day and those whose
// lines change get their values again. An error when a changed one is closed.
QString retotalDocuments(db::Connection& conn, const Head& h, const QSet<QString>& changedDocs,
                         const std::vector<std::pair<qint64, double>>& changes, RowWrites& w) {
    QStringList kods;
    QHash<QString, std::pair<qint64, QString>> heads; // key -> id, LEZARVA
    QStringList docMarks{QStringLiteral("''")};
    QVariantList docParams{h.day};
    for (const QString& doc : changedDocs) {
        docMarks << QStringLiteral("?");
        docParams << doc;
    }
    auto hr = conn.select(QStringLiteral("SELECT id, KOD, LEZARVA, SZAMLFT, AFA_ERTEK, DATUM FROM mszkifej "
                                         "WHERE DATUM = ? OR KOD IN (%1) ORDER BY KOD, id")
                              .arg(docMarks.join(',')),
                          docParams);
    QHash<QString, std::pair<double, double>> storedValues;
    for (size_t i = 0; i < hr->rowCount(); ++i) {
        const QString key = codes::codeKey(hr->value(i, 1).toString());
        const bool ofDay = hr->value(i, 5).toDate() == h.day;
        if (!ofDay && !changedDocs.contains(key)) continue;
        if (heads.contains(key)) continue;
        heads.insert(key, {hr->value(i, 0).toLongLong(), hr->value(i, 2).toString().trimmed()});
        storedValues.insert(key, {hr->value(i, 3).toDouble(), hr->value(i, 4).toDouble()});
        kods << hr->value(i, 1).toString();
    }
    for (const QString& doc : changedDocs)
        if (heads.value(doc).second == QLatin1String("L"))
            return QStringLiteral("A(z) %1 anyagkiadási bizonylat lezárt, a tételei nem módosíthatók.")
                .arg(doc.toUpper());
    QHash<qint64, double> newQty;
    for (const auto& [id, q] : changes) {
        newQty.insert(id, q);
        w.update(QStringLiteral("mktet"), id,
                 {{QStringLiteral("KESZLET"), q}, {QStringLiteral("BESZAR"), q}});
    }
    QHash<QString, std::pair<double, double>> values;
    if (!kods.isEmpty()) {
        QStringList marks;
        QVariantList params;
        for (const QString& k : kods) {
            marks << QStringLiteral("?");
            params << k;
        }
        auto lr =
            conn.select(QStringLiteral("SELECT id, KOD, KESZLET, EGYSEGAR, AFA FROM mktet WHERE KOD IN (%1)")
                            .arg(marks.join(',')),
                        params);
        for (size_t i = 0; i < lr->rowCount(); ++i) {
            const double q = newQty.value(lr->value(i, 0).toLongLong(), lr->value(i, 2).toDouble());
            const double v = q * lr->value(i, 3).toDouble();
            auto& sum = values[codes::codeKey(lr->value(i, 1).toString())];
            sum.first += v;
            sum.second += v / 100 * lr->value(i, 4).toDouble();
        }
    }
    for (auto it = heads.cbegin(); it != heads.cend(); ++it) {
        const auto v = values.value(it.key());
        if (v != storedValues.value(it.key()))
            w.update(QStringLiteral("mszkifej"), it.value().first,
                     {{QStringLiteral("SZAMLFT"), v.first}, {QStringLiteral("AFA_ERTEK"), v.second}});
    }
    return QString();
}

} // namespace

PostResult applyCorrection(db::Connection& conn, const QString& kod, const Correction& correction) {
    ExtraWrites extra;
    extra.what = QStringLiteral("Napi összesítő %1 (javítás)").arg(kod);
    extra.tables = {kHeads, kLines, QStringLiteral("mszkifej"), QStringLiteral("mktet")};
    extra.build = [&conn, &kod, &correction](const QStringList&, RowWrites& w) -> QString {
        const Head h = headOf(conn, kod);
        if (const QString e = refusal(conn, h); !e.isEmpty()) return e;
        std::map<QString, double> summaryQty;
        const double summaryValue = replaceSummaryLines(conn, h, correction, w, summaryQty);
        QSet<QString> changedDocs;
        const std::vector<std::pair<qint64, double>> changes =
            issueLineChanges(conn, h, correction, summaryQty, changedDocs);
        if (const QString e = retotalDocuments(conn, h, changedDocs, changes, w); !e.isEmpty()) return e;
        w.update(kHeads, h.id,
                 {{QStringLiteral("UTTORES"), nextModificationCount(h.uttores)},
                  {QStringLiteral("SZAMLFT"), summaryValue}});
        return QString();
    };
    return PostingService(conn).post({}, extra);
}

namespace {

struct StoredLine {
    qint64 id = 0;
    QString article; // key
    double quantity = 0;
    QVariant price;
};

bool hasPrice(const QVariant& p) {
    return p.isValid() && !p.isNull() && p.toDouble() != 0;
}

QString placeholders(int n) {
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The moves of a day and an article (whole key).
struct MovedLine {
    QString code, nev, megyseg;
    double delta = 0;
    QVariant posted; // the price of the line posted last
    QVariant any;    // a price of any moved line
    int linesPosted = 0, linesTakenBack = 0;
};
struct MovedDay {
    std::map<QString, MovedLine> lines;
    QStringList order; // articles in the order they were met
};

std::map<QDate, MovedDay> foldMoves(const std::vector<Move>& moves) {
    std::map<QDate, MovedDay> days;
    for (const Move& m : moves) {
        if (!m.day.isValid()) continue;
        MovedDay& d = days[m.day];
        if (m.code.trimmed().isEmpty()) continue; // the day alone: its upkeep
        const QString key = codes::codeKey(m.code);
        auto [it, added] =
            d.lines.try_emplace(key, MovedLine{m.code, m.nev, m.megyseg, 0, QVariant(), QVariant()});
        if (added) d.order << key;
        it->second.delta += m.quantity;
        if (m.lines > 0) ++it->second.linesPosted;
        if (m.lines < 0) ++it->second.linesTakenBack;
        // As the recollection prices it: the article's last issue line of the day.
        if (m.quantity > 0 && hasPrice(m.price)) it->second.posted = m.price;
        if (!hasPrice(it->second.any) && hasPrice(m.price)) it->second.any = m.price;
    }
    return days;
}

// The stored heads of the days (the first of each date text, by its key)
// and their lines (by head key).
struct StoredHead {
    qint64 id = 0;
    QString kod;
    QVariant szamlft;
};
struct StoredDays {
    std::map<QString, StoredHead> heads;
    std::map<QString, std::vector<StoredLine>> lines;
};

StoredDays readStoredDays(db::Connection& conn, const std::map<QDate, MovedDay>& days) {
    StoredDays out;
    QVariantList texts;
    for (const auto& [day, d] : days)
        texts << hu::shortDate(day);
    auto& heads = out.heads;
    auto hr =
        conn.select(QStringLiteral("SELECT id, KOD, cdatum, SZAMLFT FROM mszkifej_ossz WHERE cdatum IN (%1) "
                                   "ORDER BY id")
                        .arg(placeholders(int(texts.size()))),
                    texts);
    QVariantList kods;
    for (size_t i = 0; i < hr->rowCount(); ++i) {
        const QString text = codes::codeKey(hr->value(i, 2).toString());
        if (heads.count(text)) continue;
        heads.emplace(text,
                      StoredHead{hr->value(i, 0).toLongLong(), hr->value(i, 1).toString(), hr->value(i, 3)});
        kods << hr->value(i, 1).toString();
    }
    auto& stored = out.lines;
    if (!kods.isEmpty()) {
        auto lr = conn.select(
            QStringLiteral("SELECT id, KOD, CIKKSZAM, KESZLET, EGYSEGAR FROM mktet_ossz WHERE KOD "
                           "IN (%1) ORDER BY id")
                .arg(placeholders(int(kods.size()))),
            kods);
        for (size_t i = 0; i < lr->rowCount(); ++i)
            stored[codes::codeKey(lr->value(i, 1).toString())].push_back(
                {lr->value(i, 0).toLongLong(), codes::codeKey(lr->value(i, 2).toString()),
                 lr->value(i, 3).toDouble(), lr->value(i, 4)});
    }
    return out;
}

// A summary line's quantity after a move.
double movedQuantity(double stored, double delta) {
    return delta != 0 ? roundQuantity(stored + delta) : stored;
}

// The stored summary lines of a day (empty when it has no head).
const std::vector<StoredLine>& storedLinesOf(StoredDays& storedDays, const QDate& day) {
    static const std::vector<StoredLine> none;
    const auto h = storedDays.heads.find(codes::codeKey(hu::shortDate(day)));
    return h != storedDays.heads.end() ? storedDays.lines[codes::codeKey(h->second.kod)] : none;
}

// The issue lines that each day holds of an article (whole key) before the
// posting: read only for the lines of 0 whose article no line of the
// posting stays on (a line of 0 of the summary stays while its article has
// an issue line on the day).
using DayArticle = std::pair<QDate, QString>;
std::map<DayArticle, int> issueLinesLeft(db::Connection& conn, const std::map<QDate, MovedDay>& days,
                                         StoredDays& storedDays) {
    QSet<QDate> asked;
    QSet<QString> codes;
    auto ask = [&](const QDate& day, const QString& article, const MovedLine* moved) {
        if (moved && moved->linesPosted > 0) return;
        asked.insert(day);
        codes.insert(article);
    };
    for (const auto& [day, d] : days) {
        for (const StoredLine& l : storedLinesOf(storedDays, day)) {
            const auto m = d.lines.find(l.article);
            const MovedLine* moved = m != d.lines.end() ? &m->second : nullptr;
            if (roundQuantity(movedQuantity(l.quantity, moved ? roundQuantity(moved->delta) : 0)) == 0)
                ask(day, l.article, moved);
        }
        for (const auto& [article, moved] : d.lines)
            if (roundQuantity(moved.delta) == 0) ask(day, article, &moved);
    }
    std::map<DayArticle, int> out;
    if (asked.isEmpty()) return out;
    QVariantList params;
    for (const QDate& day : asked)
        params << day;
    for (const QString& code : codes)
        params << code;
    const auto r = conn.select(
        QStringLiteral("SELECT DATUM, CIKKSZAM, COUNT(*) FROM mktet WHERE DATUM IN (%1) AND CIKKSZAM IN (%2) "
                       "GROUP BY DATUM, CIKKSZAM")
            .arg(placeholders(int(asked.size())), placeholders(int(codes.size()))),
        params);
    for (size_t i = 0; i < r->rowCount(); ++i)
        out[{r->value(i, 0).toDate(), codes::codeKey(r->value(i, 1).toString())}] += r->value(i, 2).toInt();
    return out;
}

// Whether an issue line of the article stays on the day after the posting.
bool issueLineStays(const std::map<DayArticle, int>& left, const QDate& day, const MovedDay& d,
                    const QString& article) {
    const auto m = d.lines.find(article);
    if (m != d.lines.end() && m->second.linesPosted > 0) return true;
    const auto c = left.find({day, article});
    return (c != left.end() ? c->second : 0) - (m != d.lines.end() ? m->second.linesTakenBack : 0) > 0;
}

// The writes of one day's summary: its stored lines moved and priced, the
// new articles' lines, its head made, retotalled or gone with its last line.
// counter is the last number given out (-1 before the first). An error when
// no number is left.
QString planSummaryDay(db::Connection& conn, const QDate& day, const MovedDay& d, StoredDays& storedDays,
                       const std::map<DayArticle, int>& left, const QString& prefix, RowWrites& writes,
                       int& counter, int* lastCounter) {
    auto& heads = storedDays.heads;
    const QString text = hu::shortDate(day);
    auto h = heads.find(codes::codeKey(text));
    std::vector<StoredLine> lines = storedLinesOf(storedDays, day);
    std::vector<bool> changed(lines.size(), false);
    std::vector<const MovedLine*> added;
    for (const QString& article : d.order) {
        const MovedLine& moved = d.lines.at(article);
        const double delta = roundQuantity(moved.delta);
        size_t i = 0;
        while (i < lines.size() && lines[i].article != article)
            ++i;
        if (i == lines.size()) {
            if (delta != 0 || issueLineStays(left, day, d, article)) added.push_back(&moved);
            continue;
        }
        if (delta != 0) {
            lines[i].quantity = movedQuantity(lines[i].quantity, delta);
            changed[i] = true;
        }
        const QVariant price = hasPrice(moved.posted)     ? moved.posted
                               : hasPrice(lines[i].price) ? lines[i].price
                                                          : moved.any;
        if (hasPrice(price) && (!hasPrice(lines[i].price) || price.toDouble() != lines[i].price.toDouble())) {
            lines[i].price = price;
            changed[i] = true;
        }
    }
    if (h == heads.end() && added.empty()) return QString();

    double total = 0;
    int kept = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (roundQuantity(lines[i].quantity) == 0 && !issueLineStays(left, day, d, lines[i].article)) {
            writes.remove(kLines, lines[i].id);
            continue;
        }
        ++kept;
        total += lines[i].quantity * lines[i].price.toDouble();
        if (changed[i])
            writes.update(kLines, lines[i].id,
                          {{QStringLiteral("KESZLET"), lines[i].quantity},
                           {QStringLiteral("EGYSEGAR"), lines[i].price}});
    }
    QString kod = h != heads.end() ? h->second.kod : QString();
    if (kod.isEmpty()) {
        const NumberResult n = nextDocumentNumber(conn, kHeads, prefix, counter);
        if (!n.ok()) return n.error;
        counter = n.number.mid(prefix.size() + 1).toInt();
        if (lastCounter) *lastCounter = counter;
        kod = n.number;
    }
    for (const MovedLine* l : added) {
        const double q = roundQuantity(l->delta);
        const QVariant price = hasPrice(l->posted) ? l->posted : l->any;
        ++kept;
        total += q * price.toDouble();
        writes.insert(kLines, {{QStringLiteral("KOD"), kod},
                               {QStringLiteral("CIKKSZAM"), l->code},
                               {QStringLiteral("NEV"), l->nev},
                               {QStringLiteral("MEGYSEG"), l->megyseg},
                               {QStringLiteral("KESZLET"), q},
                               {QStringLiteral("EGYSEGAR"), price}});
    }
    if (h == heads.end()) {
        writes.insert(kHeads, {{QStringLiteral("KOD"), kod},
                               {QStringLiteral("AVKOD"), QStringLiteral("00000")},
                               {QStringLiteral("AVNEV"), QStringLiteral("Összesitett anyagkiadás")},
                               {QStringLiteral("DATUM"), day},
                               {QStringLiteral("cdatum"), text},
                               {QStringLiteral("SZAMLFT"), total}});
    } else if (kept == 0) {
        // Nothing was issued that day any more: the summary goes with its last line.
        writes.remove(kHeads, h->second.id);
    } else if (!sameValue(h->second.szamlft, total)) {
        writes.update(kHeads, h->second.id, {{QStringLiteral("SZAMLFT"), total}});
    }
    return QString();
}

} // namespace

QString planMoves(db::Connection& conn, const std::vector<Move>& moves, const QString& prefix,
                  RowWrites& writes, int* lastCounter) {
    const std::map<QDate, MovedDay> days = foldMoves(moves);
    if (days.empty()) return QString();
    StoredDays stored = readStoredDays(conn, days);
    const std::map<DayArticle, int> left = issueLinesLeft(conn, days, stored);
    int counter = -1;
    for (const auto& [day, d] : days)
        if (const QString e =
                planSummaryDay(conn, day, d, stored, left, prefix, writes, counter, lastCounter);
            !e.isEmpty())
            return e;
    return QString();
}

PostResult tidyDays(db::Connection& conn, const QList<QDate>& days) {
    ExtraWrites extra;
    QStringList texts;
    for (const QDate& d : days)
        texts << hu::shortDate(d);
    extra.what = QStringLiteral("Napi összesítő rendbetétele (%1)").arg(texts.join(QStringLiteral(", ")));
    extra.tables = {kHeads, kLines};
    extra.build = [&conn, &days](const QStringList&, RowWrites& w) -> QString {
        std::vector<Move> moves;
        for (const QDate& d : days)
            moves.push_back({d, QString(), QString(), QString(), 0, QVariant()});
        return planMoves(conn, moves, QString(), w);
    };
    extra.readTables = {QStringLiteral("mktet")};
    return PostingService(conn).post({}, extra);
}

} // namespace stock::summary
