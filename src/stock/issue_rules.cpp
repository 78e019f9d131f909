/*
 * Works out the figures of issue lines and their documents from article and recipe rows; the
 * database is only read here. Article rows are loaded once for a set of codes and indexed by key.
 * An article found there gives its waste and nutrients to the line calculation, whose results the
 * totals then add up. The server finds candidate rows by a loose match, so the code compares whole
 * keys again and keeps the row with the lowest id. An unknown article or recipe yields null, zeros
 * or empty texts, not an error.
 */
#include "stock/issue_rules.h"

#include "common/code_key.h"
#include "common/shared_routines.h"
#include "platform/base/huformat.h"
#include "stock/stock_rules.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace stock::issue {

namespace {

// A quotient brought back onto its decimal value before rounding, so that
// 0.125 / 0.01 is the half 12.5 and not 12.4999….
double snapped(double v) {
    return std::round(v * 1e6) / 1e6;
}

} // namespace

// The order matters: entry i names the column that Articles::load reads into nutrients[i], so the
// list and kNutrients must change together.
const std::array<QString, kNutrients>& nutrientColumns() {
    static const std::array<QString, kNutrients> columns = {
        QStringLiteral("KALORIA"),    QStringLiteral("ZSIR"),       QStringLiteral("FEHERJE"),
        QStringLiteral("KOLESZTERI"), QStringLiteral("SZENHIDRAT"), QStringLiteral("CUKOR"),
        QStringLiteral("SO"),         QStringLiteral("TELE_ZSIR"),  QStringLiteral("TRAN_ZSIR"),
        QStringLiteral("T1"),         QStringLiteral("T2")};
    return columns;
}

// The sign of kiadMe is ignored. With kiadMe 2.5, a q of 7 is 2.8 units, rounds to 3 and gives
// 7.5; with 0, a q of 0.125 is 12.5 units, goes to the even 12 and gives 0.12.
double roundToIssueUnit(double q, double kiadMe) {
    const double unit = kiadMe == 0 ? 0.01 : std::fabs(kiadMe);
    return roundQuantity(hu::roundHalfEven(snapped(q / unit)) * unit);
}

double roundCents(double v) {
    return roundQuantity(hu::roundHalfEven(snapped(v * 100)) / 100);
}

double recipeFactor(double headPortions, double recipePortions) {
    return recipePortions == 0 ? 1.0 : headPortions / recipePortions;
}

double scaledFigure(double v, double to, double from) {
    if (from == 0 || v == 0) return v;
    const double r = v * to / from;
    // Zero and non-finite results leave here, because the relative comparison below means nothing
    // for them.
    if (!std::isfinite(r) || r == 0) return r;
    // The nearest decimal of ten significant digits: a figure that came
    // from one lies within rounding noise of it.
    const double d = QByteArray::number(r, 'g', 10).toDouble();
    // 0.1 taken from 3 to 7 portions is 0.2333…, too far from its ten-digit decimal, so the full
    // double is kept. Taken back from 7 to 3 it lands within noise of 0.1 and becomes exactly 0.1.
    return std::fabs(d - r) <= 2e-15 * std::fabs(r) ? d : r;
}

std::optional<int> vatPercent(const QString& text) {
    // Nine digits at most, so toInt cannot overflow. "27" passes, while "27%" and "5,5" give
    // nullopt.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,9}$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    if (!whole.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

QString vatMessage(const QString& kod, const QString& nev, const QString& afa) {
    // The VAT text goes in untrimmed between quotes, so the user sees it as stored.
    return QStringLiteral("Az anyag ÁFA kulcsa nem egész szám: %1 %2 (\"%3\").\nJavítsa a cikktörzsben; "
                          "semmi sem került könyvelésre.")
        .arg(kod.trimmed(), nev.trimmed(), afa);
}

std::vector<db::ResultPtr> articleRows(db::Connection& conn, const QString& columns,
                                       const QStringList& codes) {
    std::vector<db::ResultPtr> out;
    if (codes.isEmpty()) return out;
    // Unsorted: the server's sort of the rows cost more than finding them.
    const QString sql = QStringLiteral("SELECT %1 FROM cikktorzs").arg(columns);
    // 300 codes against 600 rows already read the whole table. The result then holds articles
    // nobody asked for, so callers must filter by key. The qint64 keeps the doubling from
    // overflowing.
    if (qint64(codes.size()) * 2 >=
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM cikktorzs")).toLongLong()) {
        out.push_back(conn.select(sql));
        return out;
    }
    constexpr int kSlice = 500;
    // 1200 codes make slices of 500, 500 and 200. Codes differing only in accents may fall into
    // different slices, so the same row can come back twice.
    for (int from = 0; from < codes.size(); from += kSlice) {
        QVariantList params;
        for (const QString& c : codes.mid(from, kSlice))
            params << c;
        out.push_back(conn.select(
            sql + QStringLiteral(" WHERE KOD IN (%1)").arg(db::Connection::placeholders(params.size())),
            params));
    }
    return out;
}

Articles Articles::load(db::Connection& conn, const QStringList& codes, const QString& month,
                        bool withNutrients) {
    Articles out;
    QStringList wanted;
    QSet<QString> keys;
    for (const QString& c : codes) {
        const QString k = codes::codeKey(c);
        // Blank codes and repeats of a key are dropped; keys later decides which returned rows are
        // wanted.
        if (k.trimmed().isEmpty() || keys.contains(k)) continue;
        keys.insert(k);
        wanted << c;
    }
    const QString wasteColumn = routines::szarkeresoColumn(month);
    QStringList cols{QStringLiteral("KOD"),      QStringLiteral("NEV"),    QStringLiteral("MEGYSEG"),
                     QStringLiteral("ITJSZTJ"),  QStringLiteral("AFA"),    QStringLiteral("KESZLET"),
                     QStringLiteral("EGYSEGAR"), QStringLiteral("KIAD_ME")};
    if (withNutrients) {
        cols << QStringLiteral("HULLADEK") << db::Connection::quoteIdent(wasteColumn);
        for (const QString& n : nutrientColumns())
            cols << n;
    }
    cols << QStringLiteral("id");
    // Values are read by position: 0-7 are the fixed columns, 8 and 9 the waste columns, 10-20 the
    // nutrients. The id comes last, at 21 with nutrients and at 8 without, so a new column shifts
    // the indexes used below.
    const int idCol = int(cols.size()) - 1;
    QHash<QString, qint64> ids; // the row kept for a key: the first by id
    for (const db::ResultPtr& r : articleRows(conn, cols.join(','), wanted)) {
        for (size_t i = 0; i < r->rowCount(); ++i) {
            Article a;
            a.kod = r->value(i, 0).toString();
            const QString k = codes::codeKey(a.kod);
            // The server's match ignores accents; the whole key counts them. The first row by id wins.
            if (!keys.contains(k)) continue;
            const qint64 id = r->value(i, idCol).toLongLong();
            const auto kept = ids.constFind(k);
            if (kept != ids.constEnd() && *kept < id) continue;
            ids.insert(k, id);
            a.nev = r->value(i, 1).toString();
            a.megyseg = r->value(i, 2).toString();
            a.itj = r->value(i, 3).toString();
            a.afa = r->value(i, 4).toString();
            a.keszlet = r->value(i, 5).toDouble();
            a.egysegar = r->value(i, 6).toDouble();
            a.kiadMe = r->value(i, 7).toDouble();
            if (withNutrients) {
                a.waste = routines::szarkeresoRate(r->value(i, 9), r->value(i, 8));
                for (int n = 0; n < kNutrients; ++n)
                    a.nutrients[size_t(n)] = r->value(i, 10 + n).toDouble();
            }
            // Rows arrive in no set order, so a lower id may come later. If id 9 comes before id
            // 4, the row of 4 overwrites the same slot and the index stays valid.
            if (const auto at = out.m_index.constFind(k); at != out.m_index.constEnd()) {
                out.m_rows[size_t(*at)] = std::move(a);
                continue;
            }
            out.m_index.insert(k, int(out.m_rows.size()));
            out.m_rows.push_back(std::move(a));
        }
    }
    return out;
}

// The pointer leads into m_rows, so it must not outlive this Articles object.
const Article* Articles::find(const QString& code) const {
    auto it = m_index.constFind(codes::codeKey(code));
    return it == m_index.constEnd() ? nullptr : &m_rows[size_t(*it)];
}

double appliedWaste(double lineWaste, const Article* article) {
    // 0 means "not given", so a line cannot set an article's waste to zero.
    if (lineWaste != 0) return lineWaste;
    return article ? article->waste : 0;
}

bool validWaste(double percent) {
    // NaN fails both comparisons and is refused as well.
    return percent >= 0 && percent < 100;
}

QString wasteMessage(const QString& kod, double percent) {
    return QStringLiteral("Hibás hulladék százalék (%1) a(z) %2 anyagnál: 0 és 100 közé kell esnie.")
        .arg(hu::number(percent), kod.trimmed());
}

Nutrients lineNutrients(const Article* article, double q, double wastePercent) {
    Nutrients n{};
    if (!article) return n;
    // The percentage is used as given, without a range check. With q 2, a value of 150 and 10
    // percent waste the result is 2 × 150 × 0.9 = 270.
    const double r = (100 - wastePercent) / 100;
    for (int i = 0; i < kNutrients; ++i)
        n[size_t(i)] = q * article->nutrients[size_t(i)] * r;
    return n;
}

void Totals::add(double q, double price, double afa, const Nutrients& n) {
    // Sums stay unrounded. With q 3, price 200 and VAT 27, value grows by 600 and vat by 162.
    value += q * price;
    vat += q * price * afa / 100;
    for (int i = 0; i < kNutrients; ++i)
        nutrients[size_t(i)] += n[size_t(i)];
}

std::array<QString, 9> recipeAllergens(db::Connection& conn, const QString& recept) {
    // A blank code has no entry in the map, so value() returns nine empty texts.
    return recipeAllergens(conn, QStringList{recept}).value(codes::codeKey(recept));
}

QHash<QString, std::array<QString, 9>> recipeAllergens(db::Connection& conn, const QStringList& recepts) {
    QHash<QString, std::array<QString, 9>> out;
    QStringList wanted; // the first code of each key
    for (const QString& r : recepts) {
        const QString key = codes::codeKey(r);
        if (r.trimmed().isEmpty() || out.contains(key)) continue;
        // The empty entry marks the key as seen and remains the answer if no recipe row is found.
        out.insert(key, {});
        wanted << r;
    }
    // An empty IN () list would be an SQL syntax error.
    if (wanted.isEmpty()) return out;
    const QVariantList params(wanted.cbegin(), wanted.cend());
    auto rows =
        conn.select(QStringLiteral("SELECT KOD, ALER1, ALER2, ALER3, ALER4, ALER5, ALER6, ALER7, ALER8, "
                                   "ALER9 FROM receptfej WHERE KOD IN (%1) ORDER BY id")
                        .arg(db::Connection::placeholders(params.size())),
                    params);
    std::vector<QString> kods(rows->rowCount());
    for (size_t i = 0; i < kods.size(); ++i)
        kods[i] = rows->text(i, 0);
    // Each code takes the first of its rows by id.
    for (const QString& r : wanted) {
        // The rows are sorted by id, so the first whole-key match has the lowest id.
        const auto first =
            std::find_if(kods.begin(), kods.end(), [&](const QString& k) { return hu::sameKey(k, r); });
        if (first == kods.end()) continue;
        const size_t i = size_t(first - kods.begin());
        std::array<QString, 9>& codes9 = out[codes::codeKey(r)];
        for (int a = 0; a < 9; ++a)
            codes9[size_t(a)] = rows->text(i, 1 + a);
    }
    return out;
}

std::vector<double> spreadTotal(const std::vector<double>& q, double a, double b, int fallback) {
    std::vector<double> out(q.size(), 0.0);
    if (q.empty()) return out;
    const double share = b / double(q.size());
    double sum = 0;
    int largest = -1;
    for (size_t i = 0; i < q.size(); ++i) {
        out[i] = roundCents(a == 0 ? share : q[i] * (b / a));
        sum += out[i];
        if (out[i] > 0 && (largest < 0 || out[i] > out[size_t(largest)])) largest = int(i);
    }
    if (largest < 0) largest = fallback >= 0 && fallback < int(q.size()) ? fallback : 0;
    const double rest = roundQuantity(sum - b);
    if (rest != 0) out[size_t(largest)] = roundQuantity(out[size_t(largest)] - rest);
    return out;
}

} // namespace stock::issue
