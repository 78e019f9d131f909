#include "stock/price_checks.h"

#include "common/journal.h"
#include "platform/base/huformat.h"
#include "platform/db/tablelock.h"
#include "stock/movement_journal.h"
#include "stock/stock_rules.h"

#include <QHash>
#include <QSet>

#include <bit>
#include <functional>
#include <cstdlib>
#include <optional>

namespace stock {

namespace {

// The first day of a "yyyy.mm" month; nullopt when the text is no month.
std::optional<QDate> monthStart(const QString& month) {
    const QString m = month.trimmed();
    if (m.size() != 7 || m[4] != QLatin1Char('.')) return std::nullopt;
    bool okYear = false, okMonth = false;
    const int y = m.left(4).toInt(&okYear), mo = m.mid(5, 2).toInt(&okMonth);
    const QDate d(y, mo, 1);
    if (!okYear || !okMonth || !d.isValid()) return std::nullopt;
    return d;
}

QDate examinedStart(const PriceCheckMonths& months) {
    const auto d = monthStart(months.examined);
    if (!d) throw db::DbError(QStringLiteral("Hibás tárgyhónap: '%1'").arg(months.examined));
    return *d;
}

void say(const StatusText& status, const QString& text) {
    if (status) status(text);
}

void step(int n) {
    if (const auto& hook = priceCheckWriteStep()) hook(n);
}

QString documentPhase(MoveSource source) {
    switch (source) {
    case MoveSource::Receipt:
        return QStringLiteral("Beszerzések feldolgozása folyamatban. ");
    case MoveSource::Issue:
        return QStringLiteral("Anyagkiadás munkaszámra a főraktárból folyamatban...");
    default:
        return QStringLiteral("Helyesbitések árellenőrzése folyamatban....");
    }
}

// The running price of each article after its last journal row.
std::vector<double> finalPrices(const MovementJournal& journal) {
    std::vector<double> p(size_t(journal.articleCount()), 0.0);
    journal.forEachArticle(
        [&](int article, size_t, size_t last) { p[size_t(article)] = journal.rows()[last - 1].egysegar; });
    return p;
}

// The names of articles by their whole code: the first article row of each code.
QHash<QString, QString> articleNames(db::Connection& conn, const QStringList& codes) {
    QHash<QString, QString> names; // article key -> name of its first row
    constexpr int kSlice = 500;
    for (int from = 0; from < codes.size(); from += kSlice) {
        const QStringList part = codes.mid(from, kSlice);
        QStringList marks;
        QVariantList params;
        QSet<QString> keys;
        for (const QString& c : part) {
            marks << QStringLiteral("?");
            params << c;
            keys.insert(articleKey(c));
        }
        auto r =
            conn.select(QStringLiteral("SELECT id, KOD, NEV FROM cikktorzs WHERE KOD IN (%1) ORDER BY id")
                            .arg(marks.join(',')),
                        params);
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const QString kod = r->value(i, 1).toString();
            const QString key = articleKey(kod);
            // The server's match also ignores accents; the whole key counts them.
            if (keys.contains(key) && !names.contains(key)) names.insert(key, r->value(i, 2).toString());
        }
    }
    return names;
}

// Whether an issue line already holds its new price, bit for bit (the
// server's text of a stored double reads back exactly): such a line is left
// unwritten, as the server would leave it.
bool holdsItsPrice(const Movement& m) {
    return !m.noPrice && std::bit_cast<quint64>(m.price) == std::bit_cast<quint64>(m.egysegar);
}

// The same for a column of a row read from the server.
bool holds(const db::Result& r, size_t row, int col, double v) {
    const char* raw = r.raw(row, col);
    return raw && std::bit_cast<quint64>(std::strtod(raw, nullptr)) == std::bit_cast<quint64>(v);
}

// Calls `each` with the "?" marks and the values of every 500 of these numbers.
void inSlices(const QSet<QString>& kods,
              const std::function<void(const QString&, const QVariantList&)>& each) {
    const QStringList list(kods.cbegin(), kods.cend());
    constexpr int kSlice = 500;
    for (int from = 0; from < list.size(); from += kSlice) {
        QVariantList params;
        for (const QString& k : list.mid(from, kSlice))
            params << k;
        each(db::Connection::placeholders(params.size()), params);
    }
}

// The ids of the issue heads of these numbers, whose totals follow their lines.
QList<qint64> issueHeadIds(db::Connection& conn, const QSet<QString>& kods) {
    QList<qint64> out;
    inSlices(kods, [&](const QString& marks, const QVariantList& params) {
        out << journal::idsWhere(conn, QStringLiteral("mszkifej"), QStringLiteral("KOD IN (%1)").arg(marks),
                                 params);
    });
    return out;
}

// The journal entry of a price command: what it was, and the rows it writes
// (the issue lines and their heads, then the caller's).
journal::Entry priceEntry(db::Connection& conn, const QString& what, const QSet<QString>& heads,
                          const QList<qint64>& lines) {
    journal::Entry e;
    e.what = what;
    e.during = QStringLiteral("az árak ellenőrzése");
    e.undone =
        QStringLiteral("az árellenőrzés nem történt meg, az árak az ellenőrzés előtti állapotukban vannak");
    e.tables = {journal::kTable};
    if (!lines.isEmpty()) e.changed[QStringLiteral("mktet")] = lines;
    if (!heads.isEmpty()) e.changed[QStringLiteral("mszkifej")] = issueHeadIds(conn, heads);
    return e;
}

// The issue heads whose lines were repriced take their lines' value and VAT
// again, so that every head stays the sum of its lines.
void retotalIssueHeads(db::Connection& conn, const QSet<QString>& kods) {
    inSlices(kods, [&](const QString& marks, const QVariantList& params) {
        // No aliases for the locked tables: a locked table is named as it was locked.
        conn.exec(QStringLiteral(
                      "UPDATE mszkifej JOIN (SELECT KOD, SUM(KESZLET * EGYSEGAR) v, "
                      "SUM(KESZLET * EGYSEGAR / 100 * AFA) t FROM mktet WHERE KOD IN (%1) GROUP BY KOD) s "
                      "ON s.KOD = mszkifej.KOD SET mszkifej.SZAMLFT = COALESCE(s.v, 0), "
                      "mszkifej.AFA_ERTEK = COALESCE(s.t, 0)")
                      .arg(marks),
                  params);
    });
}

// The issue lines of a replayed journal at their running price: every line
// counts and its head is totalled again; only the lines whose price changes
// are written.
struct IssuePrices {
    IdValues lines{{QStringLiteral("EGYSEGAR")}};
    QSet<QString> heads;
    int count = 0;

    void take(const Movement& m) {
        ++count;
        if (!holdsItsPrice(m)) lines.add(m.id, {m.egysegar});
        heads.insert(m.kod);
    }
    void fill(db::Connection& conn) const { lines.fill(conn, QStringLiteral("arell_kiadas")); }
    // After fill(): the new prices into the lines, the heads' totals again.
    void write(db::Connection& conn) const {
        IdValues::update(conn, QStringLiteral("mktet"), QStringLiteral("arell_kiadas"),
                         {QStringLiteral("EGYSEGAR")});
        retotalIssueHeads(conn, heads);
    }
    // The writes of a repricing, steps 1 to 3: the issue lines and their
    // heads, then `values` into `table` by id (through the temporary table `temp`).
    void writeWith(db::Connection& conn, const IdValues& values, const QString& temp, const QString& table,
                   const QStringList& columns) const {
        fill(conn);
        values.fill(conn, temp);
        step(1);
        write(conn);
        step(2);
        IdValues::update(conn, table, temp, columns);
        step(3);
    }
};

// The faulty articles, in the order found, with the reason of each.
struct Faults {
    QHash<int, QString> reason;
    std::vector<int> faulty;
};

// Faulty articles: a zero or negative running price first, then a negative closing stock.
Faults findFaults(const std::vector<Movement>& rows) {
    Faults out;
    QHash<int, QString>& reason = out.reason;
    std::vector<int>& faulty = out.faulty;
    for (const Movement& m : rows)
        if (m.source != MoveSource::Closing && m.egysegar <= 0 && !reason.contains(m.article)) {
            reason.insert(m.article, zeroPriceReason(sourceTag(m.source)));
            faulty.push_back(m.article);
        }
    for (const Movement& m : rows)
        if (m.source == MoveSource::Closing && m.keszlet < 0 && !reason.contains(m.article)) {
            reason.insert(m.article, negativeClosingReason());
            faulty.push_back(m.article);
        }
    return out;
}

// The rows of the error tables as literals: a head per faulty article and
// its movements as lines; every movement for the journal table.
struct ErrorRows {
    QStringList heads, lines, journalRows;
};

ErrorRows errorRows(db::Connection& conn, const MovementJournal& journal, const Faults& faults,
                    const QString& month, const StatusText& status) {
    ErrorRows out;
    const QHash<int, QString>& reason = faults.reason;
    say(status, QStringLiteral("Hibakeresés.... "));
    QStringList faultyCodes;
    for (int a : faults.faulty)
        faultyCodes << journal.code(a);
    const QHash<QString, QString> names = articleNames(conn, faultyCodes);
    auto nameOf = [&](int article) { return names.value(articleKey(journal.code(article))).left(50); };
    for (int a : faults.faulty) {
        const QString code = journal.code(a).left(11);
        out.heads << QStringLiteral("(%1,%2,%3,%4,%5)")
                         .arg(conn.quote(month), conn.quote(code), conn.quote(nameOf(a)),
                              conn.quote(reason.value(a)), conn.quote((month + code).left(18)));
    }
    say(status, QStringLiteral("Hibás tételek kigyüjtése. "));
    for (const Movement& m : journal.rows()) {
        const bool dated = m.source != MoveSource::Opening && m.source != MoveSource::Closing;
        const QString code = journal.code(m.article).left(11);
        const QString tag = sourceTag(m.source);
        const QString key = timeKey(m.source, m.datum);
        const QVariant datum = dated && m.datum.isValid() ? QVariant(m.datum) : QVariant();
        if (reason.contains(m.article))
            out.lines << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)")
                             .arg(conn.quote((month + code).left(18)), conn.quote(month), conn.quote(code),
                                  conn.quote(nameOf(m.article)), conn.quote(tag),
                                  sqlNumber(m.journalQuantity()), conn.quote(m.kod.left(8)),
                                  sqlNumber(m.egysegar), conn.quote(key), conn.quote(datum));
        out.journalRows << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)")
                               .arg(conn.quote(code), sqlNumber(m.journalQuantity()), sqlNumber(m.egysegar),
                                    conn.quote(tag), conn.quote(key), QString::number(m.id),
                                    conn.quote(datum), conn.quote(m.kod.left(8)), sqlNumber(m.gertek),
                                    sqlNumber(m.gkeszlet));
    }
    return out;
}

// A work table's rows replaced: emptied in place (its files stay; a kill
// leaves a table the start can repair) and filled with ids from 1 on, as a
// new table would number them, so that a rerun gives the same rows.
void replaceWorkRows(db::Connection& conn, const QString& table, const QStringList& columns,
                     const QStringList& rows) {
    conn.exec(QStringLiteral("DELETE FROM %1").arg(table));
    QStringList numbered;
    numbered.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        numbered << QStringLiteral("(%1,").arg(i + 1) + rows[i].mid(1);
    conn.insertLiteralRows(table, QStringList{QStringLiteral("id")} + columns, numbered);
}

// The writes of the month check: the prices, then the error tables and the journal.
void writeMonthCheck(db::Connection& conn, const IssuePrices& issues, const IdValues& closing,
                     const ErrorRows& rows) {
    issues.writeWith(conn, closing, QStringLiteral("arell_zaro"), QStringLiteral("zkeszlet"),
                     {QStringLiteral("EGYSEGAR"), QStringLiteral("ERTEK")});
    replaceWorkRows(conn, QStringLiteral("hibafej"),
                    {QStringLiteral("EVHO"), QStringLiteral("CIKKSZAM"), QStringLiteral("CIKKNEV"),
                     QStringLiteral("HIBA_OKA"), QStringLiteral("EVHOCIKK")},
                    rows.heads);
    replaceWorkRows(conn, QStringLiteral("hibatet"),
                    {QStringLiteral("EVHOCIKK"), QStringLiteral("EVHO"), QStringLiteral("CIKKSZAM"),
                     QStringLiteral("NEV"), QStringLiteral("ALLOMANY"), QStringLiteral("KESZLET"),
                     QStringLiteral("KOD"), QStringLiteral("EGYSEGAR"), QStringLiteral("IDOKOD"),
                     QStringLiteral("DATUM")},
                    rows.lines);
    step(4);
    replaceWorkRows(conn, QStringLiteral("dr_tet"),
                    {QStringLiteral("CIKKSZAM"), QStringLiteral("KESZLET"), QStringLiteral("EGYSEGAR"),
                     QStringLiteral("ALLOMANY"), QStringLiteral("IDOKOD"), QStringLiteral("mutato"),
                     QStringLiteral("DATUM"), QStringLiteral("KOD"), QStringLiteral("GERTEK"),
                     QStringLiteral("GKESZLET")},
                    rows.journalRows);
    step(5);
}

} // namespace

std::function<void(int)>& priceCheckWriteStep() {
    static std::function<void(int)> hook;
    return hook;
}

QString purchasePricesDoneText() {
    return QStringLiteral(" Az árkarbantartás befejeződött.");
}

QString priceCheckDoneText() {
    return QStringLiteral("Az árak számítása befejeződőtt. ");
}

QString zeroPriceReason(const QString& tag) {
    return (tag + QStringLiteral(" Nullás,negativ egységár")).left(30);
}

QString negativeClosingReason() {
    return QStringLiteral("zaro Negativ zárókészlet ");
}

MonthCheckResult checkMonthPrices(db::Connection& conn, const PriceCheckMonths& months,
                                  const StatusText& status) {
    const QDate from = examinedStart(months);
    const QString month = months.examined.trimmed();
    MonthCheckResult result;
    say(status, QStringLiteral("Előkészités folyamatban. "));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS arell_kiadas, arell_zaro"));
    {
        const QStringList written{QStringLiteral("mktet"),
                                  QStringLiteral("mszkifej"),
                                  QStringLiteral("zkeszlet"),
                                  QStringLiteral("hibafej"),
                                  QStringLiteral("hibatet"),
                                  QStringLiteral("dr_tet"),
                                  journal::kTable};
        db::TableLock lock(conn, written,
                           {QStringLiteral("kbtet"), QStringLiteral("helytet"), QStringLiteral("cikktorzs")});
        MovementJournal journal;
        say(status, QStringLiteral("Záró nyitó folyamatban. "));
        journal.addStockRows(conn, months.lastClosed, MoveSource::Opening, true);
        say(status, QStringLiteral("Záró beemelése folyamatban. "));
        journal.addStockRows(conn, month, MoveSource::Closing, false);
        journal.addDocuments(conn, {from, from.addMonths(1)},
                             [&](MoveSource s) { say(status, documentPhase(s)); });
        journal.sort();
        journal.replay();
        const auto& rows = journal.rows();
        result.journalRows = int(rows.size());

        // Issue lines at the running price; closing rows at the article's last price.
        IssuePrices issues;
        IdValues closing({QStringLiteral("EGYSEGAR"), QStringLiteral("ERTEK")});
        for (const Movement& m : rows) {
            if (m.source == MoveSource::Issue) issues.take(m);
            if (m.source == MoveSource::Closing)
                closing.add(m.id, {m.egysegar, roundQuantity(m.keszlet * m.egysegar)});
        }
        result.issueLines = issues.count;
        result.closingRows = closing.size();

        say(status, QStringLiteral("Zárókészlet adatkiegészítése folyamatban. "));
        const Faults faults = findFaults(rows);
        result.faultyArticles = int(faults.faulty.size());
        const ErrorRows errors = errorRows(conn, journal, faults, month, status);

        // Everything is computed: the writes, kept whole by the journal.
        journal::Entry entry = priceEntry(conn, QStringLiteral("Árak ellenőrzése (%1)").arg(month),
                                          issues.heads, issues.lines.ids());
        entry.tables = written;
        if (!closing.isEmpty()) entry.changed[QStringLiteral("zkeszlet")] = closing.ids();
        entry.whole = {QStringLiteral("hibafej"), QStringLiteral("hibatet"), QStringLiteral("dr_tet")};
        journal::keepWhole(conn, entry, [&] { writeMonthCheck(conn, issues, closing, errors); });
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS arell_kiadas, arell_zaro"));
    say(status, priceCheckDoneText());
    return result;
}

RepriceResult repriceArticles(db::Connection& conn, const PriceCheckMonths& months,
                              const StatusText& status) {
    const QDate from = examinedStart(months);
    RepriceResult result;
    say(status, QStringLiteral("Előkészités folyamatban. "));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS arell_kiadas, arell_cikk"));
    {
        const QStringList written{QStringLiteral("cikktorzs"), QStringLiteral("mktet"),
                                  QStringLiteral("mszkifej"), journal::kTable};
        db::TableLock lock(conn, written,
                           {QStringLiteral("kbtet"), QStringLiteral("helytet"), QStringLiteral("zkeszlet")});
        MovementJournal journal;
        say(status, QStringLiteral("Nyitó feldolgozása folyamatban. "));
        journal.addStockRows(conn, months.lastClosed, MoveSource::Opening, false);
        journal.addDocuments(conn, {from, QDate()}, [&](MoveSource s) { say(status, documentPhase(s)); });
        journal.sort();
        journal.replay();
        result.journalRows = int(journal.rows().size());

        IssuePrices issues;
        for (const Movement& m : journal.rows())
            if (m.source == MoveSource::Issue) issues.take(m);
        result.issueLines = issues.count;

        // Every article: its last running price, or 0 without journal rows
        // (whose purchase price then stays). Only the rows that change are written.
        const std::vector<double> last = finalPrices(journal);
        IdValues articles({QStringLiteral("BESZAR"), QStringLiteral("EGYSEGAR"), QStringLiteral("OERTEK"),
                           QStringLiteral("ERTEK")});
        auto r = conn.select(QStringLiteral(
            "SELECT id, KOD, KESZLET, OKESZLET, BESZAR, EGYSEGAR, OERTEK, ERTEK FROM cikktorzs"));
        for (size_t i = 0; i < r->rowCount(); ++i) {
            const int a = journal.findArticle(r->value(i, 1).toString());
            const double keszlet = r->value(i, 2).toDouble();
            const double okeszlet = r->value(i, 3).toDouble();
            double beszar = r->value(i, 4).toDouble(), p = 0;
            if (a >= 0) {
                p = last[size_t(a)];
                beszar = p;
                if (roundQuantity(okeszlet) == 0) p = 0;
            }
            const double oertek = roundQuantity(okeszlet * p), ertek = roundQuantity(keszlet * p);
            ++result.articles;
            if (holds(*r, i, 4, beszar) && holds(*r, i, 5, p) && holds(*r, i, 6, oertek) &&
                holds(*r, i, 7, ertek))
                continue;
            articles.add(r->value(i, 0).toLongLong(), {beszar, p, oertek, ertek});
        }

        // Everything is computed: the writes, kept whole by the journal.
        journal::Entry entry = priceEntry(
            conn, QStringLiteral("Árak ellenőrzése a(z) %1 hónaptól").arg(months.examined.trimmed()),
            issues.heads, issues.lines.ids());
        entry.tables = written;
        if (!articles.isEmpty()) entry.changed[QStringLiteral("cikktorzs")] = articles.ids();
        journal::keepWhole(conn, entry, [&] {
            issues.writeWith(conn, articles, QStringLiteral("arell_cikk"), QStringLiteral("cikktorzs"),
                             {QStringLiteral("BESZAR"), QStringLiteral("EGYSEGAR"), QStringLiteral("OERTEK"),
                              QStringLiteral("ERTEK")});
        });
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS arell_kiadas, arell_cikk"));
    say(status, priceCheckDoneText());
    return result;
}

PurchasePriceResult rebuildPurchasePrices(db::Connection& conn, const StatusText& status) {
    PurchasePriceResult result;
    say(status, QStringLiteral("Beszerzések feldolgozása folyamatban. "));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS arell_beszar"));
    {
        db::TableLock lock(conn, {QStringLiteral("cikktorzs"), journal::kTable},
                           {QStringLiteral("lastrk"), QStringLiteral("kbtet")});
        struct Prices {
            qint64 id = 0;
            double max = 0, emax = 0, ut = 0, eut = 0;
            bool priced = false;
        };
        // Every article row is reset; a code's prices go to its first row.
        std::vector<Prices> prices;
        QHash<QString, int> byKey;
        auto r = conn.select(QStringLiteral(
            "SELECT id, KOD, MAXBESZAR, EMAXBESZAR, UTBESZAR, EUTBESZAR, AFA IS NULL OR TRIM(AFA) = '' FROM "
            "cikktorzs ORDER BY id"));
        prices.reserve(r->rowCount());
        for (size_t i = 0; i < r->rowCount(); ++i) {
            Prices p;
            p.id = r->value(i, 0).toLongLong();
            prices.push_back(p);
            const QString key = articleKey(r->value(i, 1).toString());
            if (!byKey.contains(key)) byKey.insert(key, int(i));
        }
        auto apply = [&](const db::Result& rows) {
            for (size_t i = 0; i < rows.rowCount(); ++i) {
                const auto it = byKey.constFind(articleKey(rows.value(i, 0).toString()));
                if (it == byKey.constEnd()) continue; // an article missing from the master
                Prices& p = prices[size_t(*it)];
                const double x = rows.value(i, 1).toDouble();
                p.emax = p.max;
                if (p.max < x) p.max = x;
                p.eut = p.ut;
                p.ut = x;
                p.priced = true;
            }
        };
        apply(*conn.select(QStringLiteral("SELECT CIKKSZAM, EGYSEGAR FROM lastrk ORDER BY id")));
        apply(*conn.select(QStringLiteral("SELECT CIKKSZAM, EGYSEGAR FROM kbtet ORDER BY KOD, id")));

        // Only the rows that change are written.
        IdValues values({QStringLiteral("MAXBESZAR"), QStringLiteral("EMAXBESZAR"),
                         QStringLiteral("UTBESZAR"), QStringLiteral("EUTBESZAR")});
        journal::Entry entry;
        QList<qint64>& changed = entry.changed[QStringLiteral("cikktorzs")];
        for (size_t i = 0; i < prices.size(); ++i) {
            const Prices& p = prices[i];
            if (p.priced) ++result.priced;
            if (r->value(i, 6).toInt() != 0) changed << p.id; // no VAT rate: "0"
            if (holds(*r, i, 2, p.max) && holds(*r, i, 3, p.emax) && holds(*r, i, 4, p.ut) &&
                holds(*r, i, 5, p.eut))
                continue;
            values.add(p.id, {p.max, p.emax, p.ut, p.eut});
        }
        changed << values.ids();
        result.articles = int(prices.size());
        if (!changed.isEmpty()) {
            entry.what = QStringLiteral("Max és utolsó beszerzési árak pontosítása");
            entry.during = QStringLiteral("a beszerzési árak pontosítása");
            entry.undone = QStringLiteral(
                "a pontosítás nem történt meg, a beszerzési árak a pontosítás előtti állapotukban vannak");
            entry.tables = {QStringLiteral("cikktorzs"), journal::kTable};
            journal::keepWhole(conn, entry, [&] {
                values.fill(conn, QStringLiteral("arell_beszar"));
                IdValues::update(conn, QStringLiteral("cikktorzs"), QStringLiteral("arell_beszar"),
                                 {QStringLiteral("MAXBESZAR"), QStringLiteral("EMAXBESZAR"),
                                  QStringLiteral("UTBESZAR"), QStringLiteral("EUTBESZAR")});
                conn.exec(
                    QStringLiteral("UPDATE cikktorzs SET AFA = '0' WHERE AFA IS NULL OR TRIM(AFA) = ''"));
            });
        }
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS arell_beszar"));
    return result;
}

} // namespace stock
