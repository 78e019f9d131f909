/*
 * Loads the article master into memory for lookups by code, and converts between month texts and
 * dates. The rows are filled first and the hash then maps each key to a position among them, so
 * find hands out pointers into the index that are valid only while it lives.
 */
#include "stock/article_index.h"

#include "stock/movement_journal.h"

#include <QDate>

namespace stock {

ArticleIndex ArticleIndex::read(db::Connection& conn) {
    ArticleIndex index;
    auto r =
        conn.select(QStringLiteral("SELECT id, KOD, NEV, AFA, SZAMLASZAM, MEGYSEG, HELYSEG, POLC, SORSZAMA, "
                                   "KESZLET, OKESZLET, EGYSEGAR FROM cikktorzs ORDER BY id"));
    index.m_rows.reserve(r->rowCount());
    for (size_t i = 0; i < r->rowCount(); ++i) {
        ArticleInfo a;
        a.id = r->value(i, 0).toLongLong();
        a.kod = r->value(i, 1).toString();
        a.nev = r->value(i, 2).toString();
        a.afa = r->value(i, 3).toString();
        a.szamlaszam = r->value(i, 4).toString();
        a.megyseg = r->value(i, 5).toString();
        a.helyseg = r->value(i, 6).toString();
        a.polc = r->value(i, 7).toString();
        a.sorszama = r->value(i, 8).toString();
        a.keszlet = r->value(i, 9).toDouble();
        a.okeszlet = r->value(i, 10).toDouble();
        a.egysegar = r->value(i, 11).toDouble();
        index.m_rows.push_back(std::move(a));
    }
    // With ids 3 and 8 sharing a code, the key stays with row 3. A row whose key is empty is still
    // in rows() but cannot be found.
    for (int i = 0; i < int(index.m_rows.size()); ++i) {
        const QString key = articleKey(index.m_rows[size_t(i)].kod);
        if (!key.isEmpty() && !index.m_byKey.contains(key)) index.m_byKey.insert(key, i);
    }
    return index;
}

const ArticleInfo* ArticleIndex::find(const QString& code) const {
    const auto it = m_byKey.constFind(articleKey(code));
    return it == m_byKey.constEnd() ? nullptr : &m_rows[size_t(*it)];
}

QDate monthFirstDay(const QString& month) {
    const QString m = month.trimmed();
    if (m.size() != 7 || m[4] != QLatin1Char('.')) return QDate();
    bool okYear = false, okMonth = false;
    const int y = m.left(4).toInt(&okYear), mo = m.mid(5, 2).toInt(&okMonth);
    if (!okYear || !okMonth) return QDate();
    // "2024.13" passes the checks above, yet QDate makes it an invalid date, the same answer as
    // for malformed text.
    return QDate(y, mo, 1);
}

QString monthText(const QDate& day) {
    return QStringLiteral("%1.%2")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'));
}

QString previousMonth(const QString& month) {
    const QDate d = monthFirstDay(month);
    // "2024.01" gives "2023.12"; a text that is no month gives an empty string.
    return d.isValid() ? monthText(d.addMonths(-1)) : QString();
}

} // namespace stock
