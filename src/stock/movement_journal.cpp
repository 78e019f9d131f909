/*
 * Collects stock movements per article from opening stock, receipts, corrections, issues and
 * closing stock, puts them in order and recomputes the running quantity, value and average price.
 * The add methods register each article under a number and append rows in any order; sort() then
 * groups the rows by article and day, and replay() walks each group, sorting first if rows were
 * added since. All of them share m_rows, m_codes and the m_sorted flag, so rows added after a
 * replay need another one. IdValues is the separate way back to the database: it gathers numbers
 * by row id, loads them into a temporary table and updates the target through a join.
 */
#include "stock/movement_journal.h"

#include "platform/base/huformat.h"
#include "stock/stock_rules.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace stock {

namespace {

// Stock rows carry no document number, so opening and closing movements get these fixed ones.
const QString kOpeningKod = QStringLiteral("99-00000");
const QString kClosingKod = QStringLiteral("99-99999");

// Reads the raw texts of a fetched result without going through QVariant:
// the period queries bring hundreds of thousands of rows.
struct Raw {
    // Only a reference: the result must outlive this reader. A NULL field reads as an empty text
    // or 0, so a caller that must tell NULL from 0 has to look at r.raw() itself.
    const db::Result& r;
    QString text(size_t i, int c) const {
        const char* d = r.raw(i, c);
        return d ? QString::fromUtf8(d, int(r.length(i, c))) : QString();
    }
    double num(size_t i, int c) const {
        const char* d = r.raw(i, c);
        return d ? std::strtod(d, nullptr) : 0.0;
    }
    qint64 integer(size_t i, int c) const {
        const char* d = r.raw(i, c);
        return d ? qint64(std::strtoll(d, nullptr, 10)) : 0;
    }
    QDate date(size_t i, int c) const {
        return db::convertRaw(db::FieldType::Date, r.raw(i, c), r.length(i, c)).toDate();
    }
};

// Day as a sortable number: 2024.03.15 gives 20240315. Opening and closing ignore their date and
// take 0 and 99999999, which keeps them at the two ends of an article's rows; an undated document
// takes the key of hu::zeroDate().
int dayKey(MoveSource source, const QDate& datum) {
    if (source == MoveSource::Opening) return 0;
    if (source == MoveSource::Closing) return 99999999;
    const QDate d = datum.isValid() ? datum : hu::zeroDate();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// Last digit of the time key: on the same day issues come after receipts and corrections.
int kindDigit(MoveSource source) {
    return source == MoveSource::Issue ? 1 : 0;
}

struct SourceQuery {
    MoveSource source;
    const char* table;
};

const SourceQuery kDocumentSources[] = {
    {MoveSource::Receipt, "kbtet"}, {MoveSource::Issue, "mktet"}, {MoveSource::Correction, "helytet"}};

} // namespace

QString sourceTag(MoveSource source) {
    switch (source) {
    case MoveSource::Opening:
        return QStringLiteral("nyito");
    case MoveSource::Receipt:
        return QStringLiteral("kbtet");
    case MoveSource::Correction:
        return QStringLiteral("helytet");
    case MoveSource::Issue:
        return QStringLiteral("mktet");
    case MoveSource::Closing:
        return QStringLiteral("zaro");
    }
    return QString();
}

// Nine digits, eight for the day and one for the kind, so that comparing texts gives time order:
// an issue of 2024.03.15 is "202403151", a receipt of that day "202403150".
QString timeKey(MoveSource source, const QDate& datum) {
    if (source == MoveSource::Opening) return QStringLiteral("000000000");
    if (source == MoveSource::Closing) return QStringLiteral("999999999");
    char key[9];
    int day = dayKey(source, datum);
    // Filled from the right, the lowest digit first, which also pads short years with leading
    // zeros.
    for (int i = 7; i >= 0; --i, day /= 10)
        key[i] = char('0' + day % 10);
    key[8] = char('0' + kindDigit(source));
    return QString::fromLatin1(key, 9);
}

// Returns the article's index in m_codes and registers it when new. Spellings with the same
// articleKey share one number, and the first spelling seen is the one kept.
int MovementJournal::articleOf(const QString& code) {
    const QString key = articleKey(code);
    auto it = m_byKey.constFind(key);
    if (it != m_byKey.constEnd()) return *it;
    const int n = int(m_codes.size());
    m_codes.push_back(code);
    m_byKey.insert(key, n);
    return n;
}

// Lookup only: an unknown code gives -1 and is not registered.
int MovementJournal::findArticle(const QString& code) const {
    return m_byKey.value(articleKey(code), -1);
}

// Shortcut for bulk loading: a spelling already seen, byte for byte, skips the UTF-8 decoding and
// the key building. Different spellings of one article still get the same number, because a miss
// goes through articleOf().
int MovementJournal::articleOfRaw(const char* data, quint32 len) {
    const QByteArray bytes = QByteArray::fromRawData(data, int(len));
    auto it = m_bySpelling.constFind(bytes);
    if (it != m_bySpelling.constEnd()) return *it;
    const int n = articleOf(QString::fromUtf8(data, int(len)));
    // The stored key must be a deep copy; `bytes` only points into the result's buffer, which is
    // gone after the load.
    m_bySpelling.insert(QByteArray(data, int(len)), n);
    return n;
}

void MovementJournal::add(Movement m) {
    m_rows.push_back(std::move(m));
    m_sorted = false;
}

// Loads the whole history of one article, with lastrk as its opening stock. The article is
// registered even when no row is found; a blank code does nothing.
void MovementJournal::addArticle(db::Connection& conn, const QString& cikkszam, const QDate& openingDate) {
    if (cikkszam.trimmed().isEmpty()) return;
    const int article = articleOf(cikkszam);
    // One statement over the four sources (each read by its article index).
    auto r = conn.select(QStringLiteral("SELECT 0, id, CIKKSZAM, NULL, RAKTARSZAM, KESZLET, EGYSEGAR, NULL "
                                        "FROM lastrk WHERE CIKKSZAM = ? "
                                        "UNION ALL SELECT 1, id, CIKKSZAM, KOD, AVKOD, KESZLET, EGYSEGAR, "
                                        "DATUM FROM kbtet WHERE CIKKSZAM = ? "
                                        "UNION ALL SELECT 3, id, CIKKSZAM, KOD, AVKOD, KESZLET, EGYSEGAR, "
                                        "DATUM FROM mktet WHERE CIKKSZAM = ? "
                                        "UNION ALL SELECT 2, id, CIKKSZAM, KOD, AVKOD, KESZLET, EGYSEGAR, "
                                        "DATUM FROM helytet WHERE CIKKSZAM = ?"),
                         {cikkszam, cikkszam, cikkszam, cikkszam});
    const Raw raw{*r};
    // The server's match also ignores accents; the whole key counts them.
    QByteArray matching;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QByteArray code =
            QByteArray::fromRawData(r->raw(i, 2) ? r->raw(i, 2) : "", int(r->length(i, 2)));
        // `matching` remembers the last accepted spelling, so the full key comparison runs only
        // when the spelling changes from it.
        if (code != matching) {
            if (!hu::sameKey(QString::fromUtf8(code), cikkszam)) continue;
            matching = QByteArray(code.constData(), code.size());
        }
        Movement m;
        m.article = article;
        // The first column of each SELECT is cast straight to MoveSource, so the literals 0 to 3
        // in the SQL must stay equal to the enum's values.
        m.source = MoveSource(raw.integer(i, 0));
        m.id = raw.integer(i, 1);
        m.avkod = raw.text(i, 4);
        m.keszlet = raw.num(i, 5);
        m.price = raw.num(i, 6);
        if (m.source == MoveSource::Opening) {
            m.datum = openingDate;
            m.kod = kOpeningKod;
        } else {
            m.kod = raw.text(i, 3);
            m.datum = raw.date(i, 7);
        }
        // The sign of a correction comes from its avkod, which must therefore be filled in before
        // this.
        m.sign = m.source == MoveSource::Issue        ? -1.0
                 : m.source == MoveSource::Correction ? correctionSign(m.avkod)
                                                      : 1.0;
        add(std::move(m));
    }
}

// Adds one month's zkeszlet rows as opening or closing stock. They get no date, which is harmless
// to the order because dayKey() ignores it for these two sources.
void MovementJournal::addStockRows(db::Connection& conn, const QString& month, MoveSource as, bool skipZero) {
    if (month.trimmed().isEmpty()) return;
    auto r =
        conn.select(QStringLiteral("SELECT id, CIKKSZAM, KESZLET, EGYSEGAR, RAKTARSZAM, EVHO FROM zkeszlet "
                                   "WHERE EVHO = ? ORDER BY id"),
                    {month});
    const Raw raw{*r};
    for (size_t i = 0; i < r->rowCount(); ++i) {
        // Checks the month again on the text itself, as the server's comparison may be looser than
        // this one.
        if (raw.text(i, 5).trimmed() != month.trimmed()) continue;
        const char* code = r->raw(i, 1);
        if (!code || QByteArray::fromRawData(code, int(r->length(i, 1))).trimmed().isEmpty()) continue;
        const double q = raw.num(i, 2);
        // A quantity that is 0 at the stored scale is 0 (no phantom rows of 1e-15).
        if (skipZero && roundQuantity(q) == 0) continue;
        Movement m;
        m.article = articleOfRaw(code, r->length(i, 1));
        m.source = as;
        m.kod = as == MoveSource::Closing ? kClosingKod : kOpeningKod;
        m.avkod = raw.text(i, 4);
        m.keszlet = q;
        m.price = raw.num(i, 3);
        m.id = raw.integer(i, 0);
        add(std::move(m));
    }
}

// The period is half-open: from 2024.03.01 until 2024.04.01 takes all of March and nothing of
// April. An invalid `until` leaves the end open. Rows with a NULL date match neither way.
void MovementJournal::addDocuments(db::Connection& conn, const DocumentPeriod& period,
                                   const std::function<void(MoveSource)>& starting) {
    for (const SourceQuery& s : kDocumentSources) {
        if (starting) starting(s.source);
        QString sql = QStringLiteral("SELECT id, CIKKSZAM, KOD, AVKOD, KESZLET, EGYSEGAR, DATUM FROM %1 "
                                     "WHERE DATUM >= ?")
                          .arg(QLatin1String(s.table));
        QVariantList params{period.from};
        if (period.until.isValid()) {
            sql += QStringLiteral(" AND DATUM < ?");
            params << period.until;
        }
        auto r = conn.select(sql, params);
        const Raw raw{*r};
        const size_t n = r->rowCount();
        m_rows.reserve(m_rows.size() + n);
        for (size_t i = 0; i < n; ++i) {
            const char* code = r->raw(i, 1);
            if (!code || QByteArray::fromRawData(code, int(r->length(i, 1))).trimmed().isEmpty()) continue;
            Movement m;
            m.article = articleOfRaw(code, r->length(i, 1));
            m.source = s.source;
            m.id = raw.integer(i, 0);
            m.kod = raw.text(i, 2);
            m.keszlet = raw.num(i, 4);
            m.datum = raw.date(i, 6);
            m.avkod = raw.text(i, 3);
            m.price = raw.num(i, 5);
            // A NULL price has already been read as 0 above; this flag keeps it apart from a real
            // price of 0.
            m.noPrice = !r->raw(i, 5);
            m.sign = s.source == MoveSource::Issue        ? -1.0
                     : s.source == MoveSource::Correction ? correctionSign(m.avkod)
                                                          : 1.0;
            m_rows.push_back(std::move(m));
        }
    }
    // Rows are pushed directly rather than through add(), so the flag has to be cleared here.
    m_sorted = false;
}

void MovementJournal::sort() {
    // Articles in code order.
    std::vector<int> order(m_codes.size());
    // Keys are built once per article, not at every comparison.
    std::vector<QString> keys(m_codes.size());
    for (size_t i = 0; i < m_codes.size(); ++i) {
        order[i] = int(i);
        keys[i] = articleKey(m_codes[i]);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    // Inverts the order: rank[article] is the article's place in code order, so rows can be
    // compared by an integer instead of a text.
    std::vector<int> rank(m_codes.size());
    for (size_t i = 0; i < order.size(); ++i)
        rank[size_t(order[i])] = int(i);

    // Small sort record with the row's index, so that sorting moves these and not whole movements.
    struct Key {
        int rank, day, source;
        quint32 row;
    };
    std::vector<Key> sortKeys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Movement& m = m_rows[i];
        sortKeys[i] = {rank[size_t(m.article)], dayKey(m.source, m.datum), int(m.source), quint32(i)};
    }
    // Order within an article is day, source, document number, then id. Without the last two, rows
    // of the same day and source could change places between runs, and with them the running
    // prices. The comparison reads m_rows, so the rows may be moved only after the sort has ended.
    std::sort(sortKeys.begin(), sortKeys.end(), [this](const Key& a, const Key& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.day != b.day) return a.day < b.day;
        if (a.source != b.source) return a.source < b.source;
        const Movement& x = m_rows[a.row];
        const Movement& y = m_rows[b.row];
        if (const int c = x.kod.compare(y.kod); c != 0) return c < 0;
        return x.id < y.id;
    });
    std::vector<Movement> sorted;
    sorted.reserve(m_rows.size());
    for (const Key& k : sortKeys)
        sorted.push_back(std::move(m_rows[k.row]));
    m_rows = std::move(sorted);
    m_sorted = true;
}

// Moving average price: receipts and corrections change it, issues go out at the price in force.
// Opening 10 at 100 gives value 1000; a receipt of 10 at 200 gives 20, value 3000, price 150; an
// issue of 5 leaves 15, value 2250, price still 150.
void MovementJournal::replay() {
    // forEachArticle() groups only neighbouring rows, so on unsorted rows one article would be
    // replayed in pieces, each starting from zero.
    if (!m_sorted) sort();
    forEachArticle([this](int, size_t first, size_t last) {
        double q = 0, v = 0, p = 0;
        for (size_t i = first; i < last; ++i) {
            Movement& m = m_rows[i];
            switch (m.source) {
            case MoveSource::Opening:
            case MoveSource::Receipt:
            case MoveSource::Correction: {
                const double moved = m.sign * m.keszlet;
                q = roundQuantity(q + moved);
                v = roundQuantity(v + moved * m.price);
                // With no quantity left there is nothing to divide by, and the price falls to 0
                // until the next receipt or correction sets it.
                p = q != 0 ? v / q : 0.0;
                break;
            }
            case MoveSource::Issue:
                // Subtracts keszlet directly and does not use m.sign; the issue's own price is
                // ignored too.
                q = roundQuantity(q - m.keszlet);
                v = roundQuantity(v - m.keszlet * p);
                break;
            // A closing row moves nothing; it only receives the totals reached so far, which can
            // be compared with its own keszlet.
            case MoveSource::Closing:
                break;
            }
            m.egysegar = p;
            m.gkeszlet = q;
            m.gertek = v;
        }
    });
}

// Calls f with the article and the half-open row range [first, last). Articles without rows are
// not visited.
void MovementJournal::forEachArticle(const std::function<void(int, size_t, size_t)>& f) const {
    size_t first = 0;
    while (first < m_rows.size()) {
        const int article = m_rows[first].article;
        size_t last = first + 1;
        while (last < m_rows.size() && m_rows[last].article == article)
            ++last;
        f(article, first, last);
        first = last;
    }
}

// ---- writing by row id

QString sqlNumber(double v) {
    // SQL has no literal for NaN or infinity, so these are written as 0.
    if (!std::isfinite(v)) return QStringLiteral("0");
    char buf[32];
    // std::to_chars gives the shortest text that reads back as the same double and uses a decimal
    // point in any locale. The test for 0 turns -0 into plain 0.
    const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// Values must come in the order and number of m_columns, since the row is stored as finished SQL
// text: id 17 with 2.5 and 0 becomes "(17,2.5,0)". An id may be added once only, as it is the
// temporary table's primary key.
void IdValues::add(qint64 id, std::initializer_list<double> values) {
    m_ids << id;
    QString row = QLatin1Char('(') + QString::number(id);
    for (double v : values)
        row += QLatin1Char(',') + sqlNumber(v);
    row += QLatin1Char(')');
    m_rows << row;
}

void IdValues::fill(db::Connection& conn, const QString& temp) const {
    // A table of this name left from an earlier fill on the same connection would make the CREATE
    // fail.
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(db::Connection::quoteIdent(temp)));
    QStringList defs{QStringLiteral("id INT NOT NULL PRIMARY KEY")};
    for (const QString& c : m_columns)
        defs << db::Connection::quoteIdent(c) + QStringLiteral(" DOUBLE NOT NULL");
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2) ENGINE=MyISAM")
                  .arg(db::Connection::quoteIdent(temp), defs.join(QStringLiteral(", "))));
    // The id goes first in the column list, matching the row texts built by add().
    conn.insertLiteralRows(temp, QStringList{QStringLiteral("id")} + m_columns, m_rows, 5000);
}

// Needs fill() to have run on the same connection, because a temporary table is visible only
// there. The inner join leaves rows whose id is not in `temp` untouched, and `columns` may name
// only columns that both tables have.
void IdValues::update(db::Connection& conn, const QString& table, const QString& temp,
                      const QStringList& columns) {
    const QString t = db::Connection::quoteIdent(table);
    const QString s = db::Connection::quoteIdent(temp);
    QStringList sets;
    for (const QString& c : columns)
        sets << QStringLiteral("%1.%2 = %3.%2").arg(t, db::Connection::quoteIdent(c), s);
    conn.exec(QStringLiteral("UPDATE %1 JOIN %2 ON %2.id = %1.id SET %3")
                  .arg(t, s, sets.join(QStringLiteral(", "))));
}

} // namespace stock
