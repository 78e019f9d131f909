#include "stock/issue_summary.h"

#include "common/code_key.h"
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

QVariant valueOf(const Values& v, const QString& column) {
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
        struct Sum {
            size_t first = 0, last = 0; // rows of the first and the last line
            double q = 0;
        };
        std::vector<Sum> sums;
        std::deque<std::string> keep;
        std::unordered_map<std::string_view, size_t> at;
        at.reserve(day->rowCount());
        for (size_t i = 0; i < day->rowCount(); ++i) {
            auto [it, added] = at.try_emplace(rawKey(day->raw(i, 0), day->length(i, 0), keep), sums.size());
            if (added) sums.push_back({i, i, 0});
            Sum& s = sums[it->second];
            if (const char* q = day->raw(i, 1)) s.q += std::strtod(q, nullptr);
            s.last = i;
        }
        // The stored lines, compared as the server sends them: a day in step
        // with its documents is read, not written.
        auto have = conn.select(QStringLiteral("SELECT id, CIKKSZAM, KESZLET, EGYSEGAR, NEV, MEGYSEG FROM "
                                               "mktet_ossz WHERE KOD = ? ORDER BY id"),
                                {kod});
        if (have->rowCount() == 0 && day->rowCount() == 0 && headOf(conn, kod).id == 0) {
            result.error = missing(kod);
            return result;
        }
        std::unordered_map<std::string_view, size_t> stored;
        stored.reserve(have->rowCount());
        QStringList extra;
        for (size_t i = 0; i < have->rowCount(); ++i) {
            const std::string_view key = rawKey(have->raw(i, 1), have->length(i, 1), keep);
            if (!at.count(key) || !stored.try_emplace(key, i).second)
                extra << QString::fromLatin1(have->raw(i, 0), int(have->length(i, 0)));
        }
        QStringList inserts, updates;
        for (const auto& [key, index] : at) {
            const Sum& s = sums[index];
            const double q = roundQuantity(s.q);
            auto st = stored.find(key);
            if (st != stored.end()) {
                const size_t r = st->second;
                const char* storedQ = have->raw(r, 2);
                if (storedQ && std::strtod(storedQ, nullptr) == q && sameRaw(*have, r, 3, *day, s.last, 2) &&
                    sameRaw(*have, r, 1, *day, s.first, 0) && sameRaw(*have, r, 4, *day, s.first, 3) &&
                    sameRaw(*have, r, 5, *day, s.first, 4))
                    continue;
            }
            const QString values =
                QStringLiteral("%1,%2,%3,%4,%5")
                    .arg(conn.quote(day->value(s.first, 0)), conn.quote(day->value(s.first, 3)),
                         conn.quote(day->value(s.first, 4)), conn.quote(q),
                         conn.quote(day->value(s.last, 2)));
            if (st == stored.end())
                inserts << QStringLiteral("(%1,%2)").arg(conn.quote(kod), values);
            else
                updates << QStringLiteral("(%1,%2)").arg(have->value(st->second, 0).toString(), values);
        }
        if (!extra.isEmpty() || !updates.isEmpty() || !inserts.isEmpty()) {
            // A rebuild from the documents: a run that a crash cuts short is made whole by running it again.
            db::TableLock lock(conn, {kLines});
            if (!extra.isEmpty())
                conn.exec(QStringLiteral("DELETE FROM mktet_ossz WHERE id IN (%1)").arg(extra.join(',')));
            if (!updates.isEmpty())
                conn.exec(
                    QStringLiteral("INSERT INTO mktet_ossz (id, CIKKSZAM, NEV, MEGYSEG, KESZLET, EGYSEGAR) "
                                   "VALUES %1 ON DUPLICATE KEY UPDATE CIKKSZAM = VALUES(CIKKSZAM), NEV = "
                                   "VALUES(NEV), MEGYSEG = VALUES(MEGYSEG), KESZLET = VALUES(KESZLET), "
                                   "EGYSEGAR = VALUES(EGYSEGAR)")
                        .arg(updates.join(',')));
            if (!inserts.isEmpty())
                conn.exec(
                    QStringLiteral("INSERT INTO mktet_ossz (KOD, CIKKSZAM, NEV, MEGYSEG, KESZLET, EGYSEGAR) "
                                   "VALUES ") +
                    inserts.join(','));
        }
        // The head follows its lines. A day in step is read, not written:
        // its stored lines, just read, already give the sum, and the server
        // sums them again only when that sum differs from the head's value.
        const bool written = !extra.isEmpty() || !updates.isEmpty() || !inserts.isEmpty();
        if (!written) {
            double total = 0;
            for (size_t i = 0; i < have->rowCount(); ++i) {
                const char* q = have->raw(i, 2);
                const char* p = have->raw(i, 3);
                if (q && p) total += std::strtod(q, nullptr) * std::strtod(p, nullptr);
            }
            auto stored = conn.select(
                QStringLiteral("SELECT SZAMLFT FROM mszkifej_ossz WHERE KOD = ? ORDER BY id LIMIT 1"), {kod});
            // Well inside the tolerance of sameValue, so the rounding of the
            // sum here never decides a case the server's sum would not.
            if (stored->rowCount() == 0 ||
                (stored->raw(0, 0) && std::fabs(stored->value(0, 0).toDouble() - total) < 1e-7)) {
                result.ok = true;
                result.numbers << kod;
                return result;
            }
        }
        auto head =
            conn.select(QStringLiteral("SELECT id, SZAMLFT, (SELECT COALESCE(SUM(KESZLET * EGYSEGAR), 0) "
                                       "FROM mktet_ossz WHERE KOD = ?) FROM mszkifej_ossz WHERE KOD = ? "
                                       "ORDER BY id"),
                        {kod, kod});
        if (head->rowCount() > 0 && !sameValue(head->value(0, 1), head->value(0, 2).toDouble())) {
            db::TableLock lock(conn, {kHeads});
            conn.exec(QStringLiteral("UPDATE mszkifej_ossz SET SZAMLFT = ? WHERE id = ?"),
                      {head->value(0, 2).toDouble(), head->value(0, 0)});
        }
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

PostResult applyCorrection(db::Connection& conn, const QString& kod, const Correction& correction) {
    ExtraWrites extra;
    extra.what = QStringLiteral("Napi összesítő %1 (javítás)").arg(kod);
    extra.tables = {kHeads, kLines, QStringLiteral("mszkifej"), QStringLiteral("mktet")};
    extra.build = [&conn, &kod, &correction](const QStringList&, RowWrites& w) -> QString {
        const Head h = headOf(conn, kod);
        if (const QString e = refusal(conn, h); !e.isEmpty()) return e;

        // The summary's new lines, by article.
        for (qint64 id : lineIds(conn, h.kod))
            w.remove(kLines, id);
        std::map<QString, double> summaryQty;
        double summaryValue = 0;
        for (const Values& in : correction.lines) {
            const double q = roundQuantity(valueOf(in, QStringLiteral("KESZLET")).toDouble());
            const QString code = valueOf(in, QStringLiteral("CIKKSZAM")).toString();
            summaryQty[codes::codeKey(code)] += q;
            if (q == 0) continue;
            summaryValue += q * valueOf(in, QStringLiteral("EGYSEGAR")).toDouble();
            Values line;
            for (auto it = in.cbegin(); it != in.cend(); ++it)
                if (it.key().compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                    line.insert(it.key(), it.value());
            line.insert(QStringLiteral("KOD"), h.kod);
            line.insert(QStringLiteral("AVKOD"), QStringLiteral("00000"));
            line.insert(QStringLiteral("DATUM"), h.day);
            w.insert(kLines, line);
        }

        // The day's issue lines with their corrected quantities; an article's
        // lines that miss its summary quantity are spread to it.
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
                {id, r->value(i, 1).toString(), stored, roundQuantity(typed.value(id, stored)),
                 r->value(i, 4)});
        }
        QSet<QString> changedDocs;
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

        // The documents of the day and those whose lines change: their values again.
        QStringList kods;
        QHash<QString, std::pair<qint64, QString>> heads; // key -> id, LEZARVA
        QStringList docMarks{QStringLiteral("''")};
        QVariantList docParams{h.day};
        for (const QString& doc : changedDocs) {
            docMarks << QStringLiteral("?");
            docParams << doc;
        }
        auto hr =
            conn.select(QStringLiteral("SELECT id, KOD, LEZARVA, SZAMLFT, AFA_ERTEK, DATUM FROM mszkifej "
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
            auto lr = conn.select(
                QStringLiteral("SELECT id, KOD, KESZLET, EGYSEGAR, AFA FROM mktet WHERE KOD IN (%1)")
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

} // namespace

QString planMoves(db::Connection& conn, const std::vector<Move>& moves, const QString& prefix,
                  RowWrites& writes, int* lastCounter) {
    struct Line {
        QString code, nev, megyseg;
        double delta = 0;
        QVariant posted; // the price of the line posted last
        QVariant any;    // a price of any moved line
    };
    struct Day {
        std::map<QString, Line> lines;
        QStringList order; // articles in the order they were met
    };
    std::map<QDate, Day> days;
    for (const Move& m : moves) {
        if (!m.day.isValid()) continue;
        Day& d = days[m.day];
        if (m.code.trimmed().isEmpty()) continue; // the day alone: its upkeep
        const QString key = codes::codeKey(m.code);
        auto [it, added] =
            d.lines.try_emplace(key, Line{m.code, m.nev, m.megyseg, 0, QVariant(), QVariant()});
        if (added) d.order << key;
        it->second.delta += m.quantity;
        // As the recollection prices it: the article's last issue line of the day.
        if (m.quantity > 0 && hasPrice(m.price)) it->second.posted = m.price;
        if (!hasPrice(it->second.any) && hasPrice(m.price)) it->second.any = m.price;
    }
    if (days.empty()) return QString();

    // The stored heads of the days (the first of each date text) and their lines.
    QVariantList texts;
    for (const auto& [day, d] : days)
        texts << hu::shortDate(day);
    struct StoredHead {
        qint64 id = 0;
        QString kod;
        QVariant szamlft;
    };
    std::map<QString, StoredHead> heads;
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
    std::map<QString, std::vector<StoredLine>> stored; // by head key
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

    int counter = -1;
    for (const auto& [day, d] : days) {
        const QString text = hu::shortDate(day);
        auto h = heads.find(codes::codeKey(text));
        std::vector<StoredLine> lines =
            h != heads.end() ? stored[codes::codeKey(h->second.kod)] : std::vector<StoredLine>();
        std::vector<bool> changed(lines.size(), false);
        std::vector<const Line*> added;
        for (const QString& article : d.order) {
            const Line& moved = d.lines.at(article);
            const double delta = roundQuantity(moved.delta);
            size_t i = 0;
            while (i < lines.size() && lines[i].article != article)
                ++i;
            if (i == lines.size()) {
                if (delta != 0) added.push_back(&moved);
                continue;
            }
            if (delta != 0) {
                lines[i].quantity = roundQuantity(lines[i].quantity + delta);
                changed[i] = true;
            }
            const QVariant price = hasPrice(moved.posted)     ? moved.posted
                                   : hasPrice(lines[i].price) ? lines[i].price
                                                              : moved.any;
            if (hasPrice(price) &&
                (!hasPrice(lines[i].price) || price.toDouble() != lines[i].price.toDouble())) {
                lines[i].price = price;
                changed[i] = true;
            }
        }
        if (h == heads.end() && added.empty()) continue;

        double total = 0;
        int kept = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (roundQuantity(lines[i].quantity) == 0) {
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
        for (const Line* l : added) {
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
    }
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
    return PostingService(conn).post({}, extra);
}

} // namespace stock::summary
