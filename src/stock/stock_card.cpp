/*
 * Builds the stock card of one article and works out figures from it. gatherCard has the movement
 * journal collect, sort and replay the movements, fetches the partner names in one query and turns
 * every movement except a closing into a card row. It then derives the purchase prices from those
 * rows and stores them where they differ, so gathering a card can write to cikktorzs. shownIn and
 * balanceCard need only the finished rows and rely on CardRow::raises, hence on the mozgnem set
 * while gathering.
 */
#include "stock/stock_card.h"

#include "platform/base/huformat.h"

#include <QHash>

#include <array>
#include <cmath>

namespace stock {

namespace {

// The names of the partners, in one statement over the code tables that
// the card needs (0 suppliers, 1 work numbers, 2 movement kinds): by whole
// key, the first row of a code. The tables are small; reading them whole
// costs less than binding the card's codes.
std::array<QHash<QString, QString>, 3> partnerNames(db::Connection& conn, const std::array<bool, 3>& needed) {
    // The position here is the table number used in needed and out. It is also selected as the
    // first column, so each row of the union finds its own map.
    static const char* const tables[][2] = {
        {"ugyfelek", "NEV1"}, {"munkaszamok", "NEV"}, {"belsomozgasok", "NEV"}};
    std::array<QHash<QString, QString>, 3> out;
    QStringList parts;
    for (int t = 0; t < 3; ++t)
        if (needed[size_t(t)])
            parts << QStringLiteral("SELECT %1, id, KOD, %2 FROM %3")
                         .arg(QString::number(t), QLatin1String(tables[t][1]), QLatin1String(tables[t][0]));
    if (parts.isEmpty()) return out;
    // Sorting by table number and then id puts the lowest id of a code first, which is the one the
    // contains test below keeps.
    auto r = conn.select(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2"));
    for (size_t i = 0; i < r->rowCount(); ++i) {
        auto& names = out[size_t(r->value(i, 0).toInt())];
        const QString key = articleKey(r->value(i, 2).toString());
        if (!names.contains(key)) names.insert(key, r->value(i, 3).toString());
    }
    return out;
}

} // namespace

// emaxbeszar changes only when a new highest price appears, while eutbeszar shifts with every
// counted row. Prices 10, 12, 11 give utbeszar 11, eutbeszar 12, maxbeszar 12 and emaxbeszar 10.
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
        journal.addArticle(conn, cikkszam, QDate(year, 1, 1));
        // The replay computes a running average, so the rows must be in their final order before
        // it starts.
        journal.sort();
        journal.replay();

        std::array<bool, 3> needed{}; // suppliers, work numbers, movement kinds
        for (const Movement& m : journal.rows()) {
            if (m.source == MoveSource::Receipt) needed[0] = true;
            if (m.source == MoveSource::Issue) needed[1] = true;
            if (m.source == MoveSource::Correction) needed[2] = true;
        }
        const auto names = partnerNames(conn, needed);
        // Saves building the article key again for a code that recurs. An unknown code is
        // remembered too, with an empty name.
        QHash<QString, QString> known[3]; // by the code as stored
        auto nameOf = [&](int table, const QString& code) {
            auto it = known[table].constFind(code);
            if (it == known[table].constEnd())
                it = known[table].insert(code, names[size_t(table)].value(articleKey(code)));
            return *it;
        };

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
                r.avnev = nameOf(0, m.avkod);
                r.mozgnem = QStringLiteral("111");
                r.beszar = m.price;
                break;
            case MoveSource::Issue:
                // The card shows the shortened code, but the name is looked up by the full one.
                r.avkod = m.avkod.left(5);
                r.avnev = nameOf(1, m.avkod);
                r.mozgnem = QStringLiteral("231");
                r.eladar = m.price;
                break;
            case MoveSource::Correction:
                r.avkod = m.avkod;
                r.avnev = nameOf(2, m.avkod);
                // The first character decides whether the correction raises the stock, so the
                // blanks must go before the cut.
                r.mozgnem = m.avkod.trimmed().left(3);
                r.beszar = m.price;
                break;
            case MoveSource::Closing:
                // Goes on with the next movement of the loop, so a closing never reaches
                // push_back.
                continue;
            }
            card.rows.push_back(std::move(r));
        }

        // The article's purchase prices in the journal's (full-date) order;
        // written where they differ from the stored ones.
        const PurchasePrices p = cardPurchasePrices(card.rows);
        // Each row found is compared again with hu::sameKey, and only ids that pass and hold a
        // different price are updated. A card without opening or receipt rows yields four zeros.
        auto a = conn.select(QStringLiteral("SELECT id, KOD, UTBESZAR, EUTBESZAR, MAXBESZAR, EMAXBESZAR FROM "
                                            "cikktorzs WHERE KOD = ?"),
                             {cikkszam});
        QStringList changed;
        for (size_t i = 0; i < a->rowCount(); ++i)
            if (hu::sameKey(a->value(i, 1).toString(), cikkszam) &&
                (a->value(i, 2).toDouble() != p.utbeszar || a->value(i, 3).toDouble() != p.eutbeszar ||
                 a->value(i, 4).toDouble() != p.maxbeszar || a->value(i, 5).toDouble() != p.emaxbeszar))
                changed << a->value(i, 0).toString();
        if (!changed.isEmpty())
            conn.exec(QStringLiteral("UPDATE cikktorzs SET UTBESZAR = ?, EUTBESZAR = ?, MAXBESZAR = ?, "
                                     "EMAXBESZAR = ? WHERE id IN (%1)")
                          .arg(changed.join(',')),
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

// With 10 received and 3 issued before the range, the opening is 7. A receipt of 5 and an issue of
// 4 inside it give balances 12 and 8, with in 12 and out 4. The result's rows are indexes into the
// vector passed in, so they hold only while that vector keeps its order.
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

// 0.125 becomes 12.5 and goes to the even 12, giving 0.12; 0.375 becomes 37.5 and goes to 38,
// giving 0.38. The tolerance catches halves that the multiplication by 100 misses by a tiny binary
// rest.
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
