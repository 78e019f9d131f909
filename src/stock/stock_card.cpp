#include "stock/stock_card.h"

#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace stock {

namespace {

// The names of the codes met, from one code table (whole keys; the first row of a code).
QHash<QString, QString> namesOf(db::Connection& conn, const char* table, const char* nameColumn,
                                const QSet<QString>& codes) {
    QHash<QString, QString> out;
    if (codes.isEmpty()) return out;
    QStringList marks;
    QVariantList params;
    for (const QString& c : codes) {
        marks << QStringLiteral("?");
        params << c;
    }
    auto r = conn.select(QStringLiteral("SELECT KOD, %1 FROM %2 WHERE KOD IN (%3) ORDER BY id")
                             .arg(QLatin1String(nameColumn), QLatin1String(table), marks.join(',')),
                         params);
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = articleKey(r->value(i, 0).toString());
        if (!out.contains(key)) out.insert(key, r->value(i, 1).toString());
    }
    return out;
}

} // namespace

PurchasePrices cardPurchasePrices(const std::vector<CardRow>& rows) {
    PurchasePrices p;
    for (const CardRow& r : rows) {
        if (r.source != MoveSource::Opening && r.source != MoveSource::Receipt) continue;
        if (r.beszar > p.maxbeszar) {
            p.emaxbeszar = p.maxbeszar;
            p.maxbeszar = r.beszar;
        }
        p.eutbeszar = p.utbeszar;
        p.utbeszar = r.beszar;
    }
    return p;
}

Card gatherCard(db::Connection& conn, const QString& cikkszam, int year) {
    Card card;
    card.cikkszam = cikkszam;
    MovementJournal journal;
    {
        db::TableLock lock(conn, {QStringLiteral("cikktorzs")},
                           {QStringLiteral("lastrk"), QStringLiteral("kbtet"), QStringLiteral("mktet"),
                            QStringLiteral("helytet"), QStringLiteral("ugyfelek"), QStringLiteral("munkaszamok"),
                            QStringLiteral("belsomozgasok")});
        journal.addArticle(conn, cikkszam, QDate(year, 1, 1));
        journal.sort();
        journal.replay();

        QSet<QString> suppliers, workNumbers, kinds;
        for (const Movement& m : journal.rows()) {
            if (m.source == MoveSource::Receipt) suppliers.insert(m.avkod);
            if (m.source == MoveSource::Issue) workNumbers.insert(m.avkod);
            if (m.source == MoveSource::Correction) kinds.insert(m.avkod);
        }
        const auto supplierNames = namesOf(conn, "ugyfelek", "NEV1", suppliers);
        const auto workNumberNames = namesOf(conn, "munkaszamok", "NEV", workNumbers);
        const auto kindNames = namesOf(conn, "belsomozgasok", "NEV", kinds);

        card.rows.reserve(journal.rows().size());
        for (const Movement& m : journal.rows()) {
            CardRow r;
            r.source = m.source;
            r.datum = m.datum;
            r.kod = m.kod;
            r.keszlet = m.keszlet;
            r.egysegar = m.egysegar;
            r.lineId = m.id;
            r.idokod = timeKey(m.source, m.datum);
            switch (m.source) {
            case MoveSource::Opening:
                r.avkod = m.avkod;
                r.avnev = QStringLiteral("Nyitókészlet 01.01");
                r.mozgnem = QStringLiteral("111");
                r.beszar = m.price;
                break;
            case MoveSource::Receipt:
                r.avkod = m.avkod;
                r.avnev = supplierNames.value(articleKey(m.avkod));
                r.mozgnem = QStringLiteral("111");
                r.beszar = m.price;
                break;
            case MoveSource::Issue:
                r.avkod = m.avkod.left(5);
                r.avnev = workNumberNames.value(articleKey(m.avkod));
                r.mozgnem = QStringLiteral("231");
                r.eladar = m.price;
                break;
            case MoveSource::Correction:
                r.avkod = m.avkod;
                r.avnev = kindNames.value(articleKey(m.avkod));
                r.mozgnem = m.avkod.trimmed().left(3);
                r.beszar = m.price;
                break;
            case MoveSource::Closing:
                continue;
            }
            card.rows.push_back(std::move(r));
        }

        // The article's purchase prices in the journal's (full-date) order.
        const PurchasePrices p = cardPurchasePrices(card.rows);
        auto ids = conn.select(QStringLiteral("SELECT id, KOD FROM cikktorzs WHERE KOD = ?"), {cikkszam});
        QStringList matching;
        for (size_t i = 0; i < ids->rowCount(); ++i)
            if (hu::sameKey(ids->value(i, 1).toString(), cikkszam)) matching << ids->value(i, 0).toString();
        if (!matching.isEmpty())
            conn.exec(QStringLiteral("UPDATE cikktorzs SET UTBESZAR = ?, EUTBESZAR = ?, MAXBESZAR = ?, "
                                     "EMAXBESZAR = ? WHERE id IN (%1)")
                          .arg(matching.join(',')),
                      {p.utbeszar, p.eutbeszar, p.maxbeszar, p.emaxbeszar});
    }
    return card;
}

bool shownIn(const CardRow& row, CardView view, const QString& partner, const CardRange& range) {
    if (!range.contains(row.datum)) return false;
    switch (view) {
    case CardView::All:
        return true;
    case CardView::In:
        return row.raises();
    case CardView::Out:
        return !row.raises();
    case CardView::Partner:
        return hu::sameKey(row.avkod, partner);
    }
    return false;
}

CardBalance balanceCard(const std::vector<CardRow>& rows, const CardRange& range) {
    CardBalance b;
    for (const CardRow& r : rows)
        if (r.datum < range.from) b.opening += r.raises() ? r.keszlet : -r.keszlet;
    double in = b.opening, out = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CardRow& r = rows[i];
        if (!range.contains(r.datum)) continue;
        (r.raises() ? in : out) += r.keszlet;
        b.rows.push_back(i);
        b.egyenleg.push_back(in - out);
    }
    b.in = in;
    b.out = out;
    return b;
}

double roundCents(double v) {
    const double s = v * 100;
    const double f = std::floor(s);
    const double d = s - f;
    double r;
    if (std::fabs(d - 0.5) < 1e-9)
        r = std::fmod(f, 2.0) == 0 ? f : f + 1;
    else
        r = std::round(s);
    return r / 100;
}

} // namespace stock
