#include "stock/issue_summary.h"

#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"
#include "stock/issue_rules.h"
#include "stock/month_check.h"
#include "stock/stock_rules.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>

namespace stock::summary {

namespace {

QString keyOf(const QString& code) {
    QString s = code;
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return hu::foldCase(s);
}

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
        QStringLiteral("SELECT id, KOD, DATUM, cdatum, LEZARVA, UTTORES FROM mszkifej_ossz WHERE KOD = ? ORDER BY id"),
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

QString missing(const QString& kod) {
    return QStringLiteral("A(z) %1 számú napi összesítő nem található.").arg(kod);
}

QString refusal(db::Connection& conn, const Head& h) {
    if (h.id == 0) return missing(h.kod);
    if (h.lezarva == QLatin1String("L")) return QStringLiteral("A bizonylat lezárt,nem módositható. ");
    return closedMonthError(h.day, conn.scalar(QStringLiteral("SELECT LEZARTHO FROM `system` ORDER BY id LIMIT 1"))
                                       .toDate());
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

PostResult recollect(db::Connection& conn, const QString& kod) {
    ExtraWrites extra;
    extra.what = QStringLiteral("Napi összesítő %1 (újragyűjtés)").arg(kod);
    extra.tables = {kLines};
    extra.readTables = {kHeads, QStringLiteral("mszkifej"), QStringLiteral("mktet")};
    extra.build = [&conn, &kod](const QStringList&, RowWrites& w) -> QString {
        const Head h = headOf(conn, kod);
        if (h.id == 0) return missing(kod);
        for (qint64 id : lineIds(conn, h.kod))
            w.remove(kLines, id);
        // The day's lines, documents in number order, lines in entry order.
        // (No aliases: the lock names the tables.)
        auto r = conn.select(QStringLiteral("SELECT mktet.CIKKSZAM, mktet.NEV, mktet.MEGYSEG, mktet.KESZLET, "
                                            "mktet.EGYSEGAR FROM mszkifej JOIN mktet ON mktet.KOD = mszkifej.KOD "
                                            "WHERE mszkifej.DATUM = ? ORDER BY mszkifej.KOD, mktet.id"),
                             {h.day});
        struct Sum {
            QString code, nev, megyseg;
            double q = 0;
            QVariant price;
        };
        std::vector<Sum> sums;
        QHash<QString, int> at;
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const QString code = r->value(i, 0).toString();
            const QString key = keyOf(code);
            auto it = at.find(key);
            if (it == at.end()) {
                it = at.insert(key, int(sums.size()));
                sums.push_back({code, r->value(i, 1).toString(), r->value(i, 2).toString(), 0, {}});
            }
            Sum& s = sums[size_t(*it)];
            s.q += r->value(i, 3).toDouble();
            s.price = r->value(i, 4);
        }
        for (const Sum& s : sums)
            w.insert(kLines, {{QStringLiteral("KOD"), h.kod},
                              {QStringLiteral("CIKKSZAM"), s.code},
                              {QStringLiteral("NEV"), s.nev},
                              {QStringLiteral("MEGYSEG"), s.megyseg},
                              {QStringLiteral("KESZLET"), roundQuantity(s.q)},
                              {QStringLiteral("EGYSEGAR"), s.price}});
        return QString();
    };
    return PostingService(conn).post({}, extra);
}

void recompute(db::Connection& conn, const QString& kod) {
    const Head h = headOf(conn, kod);
    if (h.id == 0) return;
    db::TableLock lock(conn, {kHeads}, {kLines});
    conn.exec(QStringLiteral("UPDATE mszkifej_ossz SET SZAMLFT = (SELECT COALESCE(SUM(KESZLET * EGYSEGAR), 0) "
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
        for (const Values& in : correction.lines) {
            const double q = roundQuantity(valueOf(in, QStringLiteral("KESZLET")).toDouble());
            const QString code = valueOf(in, QStringLiteral("CIKKSZAM")).toString();
            summaryQty[keyOf(code)] += q;
            if (q == 0) continue;
            Values line;
            for (auto it = in.cbegin(); it != in.cend(); ++it)
                if (it.key().compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) line.insert(it.key(), it.value());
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
            QStringLiteral("SELECT id, KOD, CIKKSZAM, KESZLET, BESZAR FROM mktet WHERE DATUM = ? ORDER BY KOD, id"),
            {h.day});
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const qint64 id = r->value(i, 0).toLongLong();
            const double stored = r->value(i, 3).toDouble();
            byArticle[keyOf(r->value(i, 2).toString())].push_back(
                {id, r->value(i, 1).toString(), stored, roundQuantity(typed.value(id, stored)), r->value(i, 4)});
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
                if (l.now != l.stored) changedDocs.insert(keyOf(l.kod));
                if (l.now != l.stored || (target != summaryQty.end() && (l.beszar.isNull() || l.beszar.toDouble() != l.now)))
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
        auto hr = conn.select(QStringLiteral("SELECT id, KOD, LEZARVA, SZAMLFT, AFA_ERTEK, DATUM FROM mszkifej "
                                             "WHERE DATUM = ? OR KOD IN (%1) ORDER BY KOD, id")
                                  .arg(docMarks.join(',')),
                              docParams);
        QHash<QString, std::pair<double, double>> storedValues;
        for (size_t i = 0; i < hr->rowCount(); ++i) {
            const QString key = keyOf(hr->value(i, 1).toString());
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
            w.update(QStringLiteral("mktet"), id, {{QStringLiteral("KESZLET"), q}, {QStringLiteral("BESZAR"), q}});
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
                QStringLiteral("SELECT id, KOD, KESZLET, EGYSEGAR, AFA FROM mktet WHERE KOD IN (%1)").arg(marks.join(',')),
                params);
            for (size_t i = 0; i < lr->rowCount(); ++i) {
                const double q = newQty.value(lr->value(i, 0).toLongLong(), lr->value(i, 2).toDouble());
                const double v = q * lr->value(i, 3).toDouble();
                auto& sum = values[keyOf(lr->value(i, 1).toString())];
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
                 {{QStringLiteral("UTTORES"), h.uttores.isEmpty() ? QStringLiteral("1")
                                                                 : QString::number(h.uttores.toInt() + 1)}});
        return QString();
    };
    return PostingService(conn).post({}, extra);
}

} // namespace stock::summary
