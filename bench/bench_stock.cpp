// Stock keeping at the size of a five-year kitchen: the stock regeneration
// (every article rewritten, journaled) against one GROUP BY over a UNION ALL
// of the same document lines; a day's
// receipts posted through the posting service against a multi-row INSERT of
// the same heads and lines plus one UPDATE ... JOIN of the articles; a day's
// issues through the issue API against multi-row INSERTs of the same heads
// and lines plus set-based updates of the articles and the daily summary;
// and the recollection of a day's summary against one SELECT ... GROUP BY
// of that day and the read of the summary's stored lines, in the same run.
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "platform/base/huformat.h"
#include "platform/db/server.h"
#include "stock/issue_posting.h"
#include "stock/issue_rules.h"
#include "stock/issue_summary.h"
#include "stock/posting.h"
#include "stock/regeneration.h"
#include "support/harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

namespace {

constexpr int kReceiptsPerDay = 30;
constexpr int kLinesPerReceipt = 30;

struct DayLine {
    QString cikkszam, nev;
    double q, p;
};

std::vector<std::vector<DayLine>> dayOfReceipts(db::Connection& conn, quint32 seed) {
    auto codes = conn.select("SELECT KOD, NEV FROM cikktorzs ORDER BY id");
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    std::vector<std::vector<DayLine>> day(kReceiptsPerDay);
    for (auto& doc : day)
        for (int i = 0; i < kLinesPerReceipt; ++i) {
            const size_t a = size_t(pick(int(codes->rowCount())));
            doc.push_back({codes->value(a, 0).toString(), codes->value(a, 1).toString(), 1 + pick(400) / 10.0,
                           80 + pick(4000) / 3.0});
        }
    return day;
}

std::vector<stock::DocumentChange> changesOf(const std::vector<std::vector<DayLine>>& day,
                                             const QDate& date) {
    std::vector<stock::DocumentChange> out;
    for (const auto& doc : day) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Receipt;
        c.head = {{"AVKOD", "00001"}, {"DATUM", date},        {"TELJ_DAT", date},
                  {"FIZ_HAT", date},  {"FIZMOD", "Átutalás"}, {"AVNEV", "Beszállító"}};
        for (const DayLine& l : doc)
            c.lines.push_back({{"CIKKSZAM", l.cikkszam},
                               {"NEV", l.nev},
                               {"KESZLET", l.q},
                               {"EGYSEGAR", l.p},
                               {"AFA", 18.0},
                               {"MEGYSEG", "kg"}});
        out.push_back(std::move(c));
    }
    return out;
}

// The baseline: the same heads and lines in two multi-row INSERTs and the
// articles moved by one UPDATE joined to the day's sums.
void rawDay(db::Connection& conn, const std::vector<std::vector<DayLine>>& day, const QDate& date,
            int& counter) {
    QStringList heads, lines, docs;
    for (const auto& doc : day) {
        const QString kod = QStringLiteral("90-%1").arg(++counter, 5, 10, QChar('0'));
        docs << conn.quote(kod);
        double total = 0;
        for (const DayLine& l : doc) {
            total += l.q * l.p;
            lines << QStringLiteral("(%1,%2,%3,%4,%5,18,%6,'00001','kg',0)")
                         .arg(conn.quote(kod), conn.quote(l.cikkszam), conn.quote(l.nev), conn.quote(l.q),
                              conn.quote(l.p), conn.quote(date));
        }
        heads << QStringLiteral("(%1,'00001',%2,%2,%2,'Átutalás',%3,'Beszállító')")
                     .arg(conn.quote(kod), conn.quote(date), conn.quote(total));
    }
    conn.exec("INSERT INTO kulbefej (KOD, AVKOD, DATUM, TELJ_DAT, FIZ_HAT, FIZMOD, SZAMLFT, AVNEV) VALUES " +
              heads.join(','));
    conn.exec("INSERT INTO kbtet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, DATUM, AVKOD, MEGYSEG, SZURO) "
              "VALUES " +
              lines.join(','));
    conn.exec(
        "UPDATE cikktorzs a JOIN (SELECT CIKKSZAM, SUM(KESZLET) q, SUM(KESZLET * EGYSEGAR) v FROM kbtet "
        "WHERE KOD IN (" +
        docs.join(',') +
        ") GROUP BY CIKKSZAM) s ON s.CIKKSZAM = a.KOD "
        "SET a.KESZLET = a.KESZLET + s.q, a.OKESZLET = a.OKESZLET + s.q, a.ERTEK = a.ERTEK + s.v, "
        "a.OERTEK = a.OERTEK + s.v, a.EGYSEGAR = IF(a.OKESZLET = 0, 0, a.OERTEK / a.OKESZLET)");
}

constexpr int kIssuesPerDay = 150;

struct IssueRow {
    QString cikkszam;
    double q;
};
struct IssueDoc {
    QString workNumber, recipe;
    int portions;
    std::vector<IssueRow> rows;
};

// A day of menu issues: 150 documents, about 2,000 lines.
std::vector<IssueDoc> dayOfIssues(db::Connection& conn, quint32 seed) {
    static std::vector<QString> codes, recipes;
    if (codes.empty()) {
        auto a = conn.select("SELECT KOD FROM cikktorzs ORDER BY id");
        for (size_t i = 0; i < a->rowCount(); ++i)
            codes.push_back(a->value(i, 0).toString());
        auto r = conn.select("SELECT KOD FROM receptfej ORDER BY id LIMIT 60");
        for (size_t i = 0; i < r->rowCount(); ++i)
            recipes.push_back(r->value(i, 0).toString());
        if (recipes.empty()) recipes.push_back(QString());
    }
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    std::vector<IssueDoc> day(kIssuesPerDay);
    for (size_t d = 0; d < day.size(); ++d) {
        IssueDoc& doc = day[d];
        doc.workNumber = QStringLiteral("%1").arg(1 + int(d % 10), 3, 10, QChar('0'));
        doc.recipe = recipes[size_t(pick(int(recipes.size())))];
        doc.portions = 20 + pick(80);
        for (int i = 7 + pick(13); i > 0; --i)
            doc.rows.push_back({codes[size_t(pick(int(codes.size())))], 0.01 * (1 + pick(800))});
    }
    return day;
}

std::vector<stock::IssueDocument> issueDocuments(const std::vector<IssueDoc>& day, const QDate& date) {
    std::vector<stock::IssueDocument> out;
    for (const IssueDoc& d : day) {
        stock::IssueDocument doc;
        doc.head = {{"AVKOD", d.workNumber}, {"DATUM", date},       {"ADAGSZAM", d.portions},
                    {"RECEPT", d.recipe},    {"BIZSZAM", "3 Ebéd"}, {"UIKOD", "3"}};
        for (const IssueRow& r : d.rows)
            doc.lines.push_back({{"CIKKSZAM", r.cikkszam}, {"KESZLET", r.q}});
        out.push_back(std::move(doc));
    }
    return out;
}

// The baseline: the same heads and lines in multi-row INSERTs (prices,
// VAT and nutrients from one read of the articles), the articles moved by
// one UPDATE ... JOIN, the day's summary head and lines written at once.
void rawIssueDay(db::Connection& conn, const std::vector<IssueDoc>& day, const QDate& date, int& counter) {
    QStringList codes;
    for (const IssueDoc& d : day)
        for (const IssueRow& r : d.rows)
            codes << r.cikkszam;
    const stock::issue::Articles articles = stock::issue::Articles::load(conn, codes, "2019.06");
    QStringList heads, lines, docs;
    QHash<QString, double> sums;
    for (const IssueDoc& d : day) {
        const QString kod = QStringLiteral("90-%1").arg(++counter, 5, 10, QChar('0'));
        docs << conn.quote(kod);
        double total = 0;
        for (const IssueRow& r : d.rows) {
            const stock::issue::Article* a = articles.find(r.cikkszam);
            total += r.q * a->egysegar;
            sums[a->kod] += r.q;
            QStringList nutrients;
            for (double n : stock::issue::lineNutrients(a, r.q, a->waste))
                nutrients << conn.quote(n);
            lines << QStringLiteral("(%1,%2,%3,%4,%5,27,%6,%7,'kg',%8)")
                         .arg(conn.quote(kod), conn.quote(a->kod), conn.quote(a->nev), conn.quote(r.q),
                              conn.quote(a->egysegar), conn.quote(date), conn.quote(d.workNumber),
                              nutrients.join(','));
        }
        heads << QStringLiteral("(%1,%2,%3,%3,%3,%3,'Készpénz',%4,%5,%6,'3 Ebéd','3')")
                     .arg(conn.quote(kod), conn.quote(d.workNumber), conn.quote(date), conn.quote(total),
                          conn.quote(d.portions), conn.quote(d.recipe));
    }
    QStringList cols;
    for (const QString& n : stock::issue::nutrientColumns())
        cols << n;
    conn.exec(
        "INSERT INTO mszkifej (KOD, AVKOD, DATUM, FIZ_HAT, TELJ_DAT, TELJESITVE, FIZMOD, SZAMLFT, ADAGSZAM, "
        "RECEPT, BIZSZAM, UIKOD) VALUES " +
        heads.join(','));
    conn.exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, DATUM, AVKOD, MEGYSEG, " +
              cols.join(',') + ") VALUES " + lines.join(','));
    conn.exec("UPDATE cikktorzs a JOIN (SELECT CIKKSZAM, SUM(KESZLET) q FROM mktet WHERE KOD IN (" +
              docs.join(',') +
              ") GROUP BY CIKKSZAM) s ON s.CIKKSZAM = a.KOD SET a.KESZLET = a.KESZLET - s.q, "
              "a.OKESZLET = a.OKESZLET - s.q, a.OERTEK = a.OERTEK - s.q * a.EGYSEGAR");
    const QString summary = QStringLiteral("90-%1").arg(++counter, 5, 10, QChar('0'));
    conn.exec("INSERT INTO mszkifej_ossz (KOD, AVKOD, AVNEV, DATUM, cdatum) VALUES (?, '00000', "
              "'Összesitett anyagkiadás', ?, ?)",
              {summary, date, hu::shortDate(date)});
    QStringList summaryLines;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        summaryLines << QStringLiteral("(%1,%2,%3)")
                            .arg(conn.quote(summary), conn.quote(it.key()), conn.quote(it.value()));
    conn.exec("INSERT INTO mktet_ossz (KOD, CIKKSZAM, KESZLET) VALUES " + summaryLines.join(','));
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_stock"), QDate(2019, 6, 28));

    QElapsedTimer made;
    made.start();
    const fixtures::KitchenSize size = fixtures::fiveYearKitchen();
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 17);
    const double generated = made.nsecsElapsed() / 1e9;

    // Regeneration over every document line of the five years.
    const QString unionSql = QStringLiteral(
        "SELECT SQL_NO_CACHE k, SUM(q) FROM ("
        "SELECT CIKKSZAM k, KESZLET q FROM lastrk UNION ALL "
        "SELECT CIKKSZAM, KESZLET FROM kbtet WHERE KOD <> '00000' UNION ALL "
        "SELECT CIKKSZAM, -KESZLET FROM mktet UNION ALL "
        "SELECT CIKKSZAM, IF(LEFT(AVKOD, 1) = '1', KESZLET, -KESZLET) FROM helytet) u GROUP BY k");
    // Each run starts from stock set to 0, so that it rewrites every article
    // (its rows grow) and keeps their before-images in the journal first;
    // the last run leaves the stock regenerated.
    auto zeroStock = [&] { conn.exec("UPDATE cikktorzs SET KESZLET = 0, OKESZLET = 0"); };
    zeroStock();
    const double regen = bench::medianSeconds([&] { stock::regenerateStock(conn); }, 3, true, zeroStock);
    stock::regenerateStock(conn);
    const double grouped = bench::medianSeconds([&] { conn.select(unionSql); }, 3);
    bench::report("stock_regeneration", regen, grouped, 2,
                  {QStringLiteral("articles=%1").arg(counts.articles),
                   QStringLiteral("receipt_lines=%1").arg(counts.receiptLines),
                   QStringLiteral("issue_lines=%1").arg(counts.issueLines),
                   QStringLiteral("correction_lines=%1").arg(counts.correctionLines),
                   QStringLiteral("generated_s=%1").arg(generated, 0, 'f', 1)});

    // A day's receipts through the service: in one posting (one lock, one
    // journal row), and, for the record, each receipt posted by itself as
    // the browser posts it.
    conn.exec("UPDATE `system` SET BIZELOSZAM = '19', LEZARTHO = '2019-05-31'");
    const QDate day(2019, 6, 28);
    quint32 seed = 1;
    int counter = 0;
    stock::PostingService service(conn);
    // The three roads take turns, so that a busy machine slows each alike.
    std::vector<double> batchTimes, postingTimes, rawTimes;
    auto timed = [](std::vector<double>& into, const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        into.push_back(t.nsecsElapsed() / 1e9);
    };
    for (int run = 0; run < 10; ++run) {
        const auto a = dayOfReceipts(conn, seed++), b = dayOfReceipts(conn, seed++),
                   c = dayOfReceipts(conn, seed++);
        timed(batchTimes, [&] {
            if (!service.post(changesOf(a, day)).ok) std::abort();
        });
        timed(postingTimes, [&] {
            for (const auto& change : changesOf(b, day))
                if (!service.post(change).ok) std::abort();
        });
        timed(rawTimes, [&] { rawDay(conn, c, day, counter); });
    }
    // The first turn warms up.
    auto warm = [](const std::vector<double>& v) { return std::vector<double>(v.begin() + 1, v.end()); };
    auto median = [&](const std::vector<double>& v) { return bench::median(warm(v)); };
    auto middleTurn = [&](const std::vector<double>& a, const std::vector<double>& b) {
        return bench::middleTurn(warm(a), warm(b));
    };
    const auto [batch, raw] = middleTurn(batchTimes, rawTimes);
    const double posting = median(postingTimes);
    bench::report("stock_day_receipts", batch, raw, 3,
                  {QStringLiteral("receipts=%1").arg(kReceiptsPerDay),
                   QStringLiteral("lines=%1").arg(kReceiptsPerDay * kLinesPerReceipt),
                   QStringLiteral("one_posting_per_receipt_s=%1").arg(posting, 0, 'f', 6)});

    // A day's issues of the menus: one call of the issue API (one lock, one
    // journal row), against the raw writes; each run on a day of its own.
    std::vector<double> apiTimes, rawIssueTimes;
    int issueCounter = 0;
    QDate issueDay(2019, 6, 1);
    for (int run = 0; run < 8; ++run) {
        const auto a = dayOfIssues(conn, seed++), b = dayOfIssues(conn, seed++);
        const QDate apiDay = issueDay, rawDay = issueDay.addDays(1);
        issueDay = issueDay.addDays(2);
        timed(apiTimes, [&] {
            const stock::PostResult r = stock::postIssues(conn, issueDocuments(a, apiDay), "2019.06");
            if (!r.ok) {
                std::fprintf(stderr, "%s\n", qPrintable(r.error));
                std::abort();
            }
        });
        timed(rawIssueTimes, [&] { rawIssueDay(conn, b, rawDay, issueCounter); });
    }
    size_t issueLines = 0;
    for (const IssueDoc& d : dayOfIssues(conn, 1))
        issueLines += d.rows.size();
    const auto [api, rawIssue] = middleTurn(apiTimes, rawIssueTimes);
    bench::report(
        "stock_day_issue", api, rawIssue, 3,
        {QStringLiteral("documents=%1").arg(kIssuesPerDay), QStringLiteral("lines=%1").arg(issueLines)});

    // Recollecting a day of the five years' summary against the least work
    // that yields the same result: the day's lines summed per article by one
    // GROUP BY, and the summary's stored lines read (a day in step is left
    // as it is, which only reading its lines can tell). The GROUP BY alone
    // is printed for the record.
    const QVariant lastDay = conn.scalar("SELECT MAX(DATUM) FROM mszkifej_ossz WHERE DATUM < '2019-06-01'");
    const QString summaryKod =
        conn.scalar("SELECT KOD FROM mszkifej_ossz WHERE DATUM = ? ORDER BY id LIMIT 1", {lastDay})
            .toString();
    const QString groupSql = QStringLiteral("SELECT SQL_NO_CACHE l.CIKKSZAM, SUM(l.KESZLET), MAX(l.EGYSEGAR) "
                                            "FROM mszkifej h JOIN mktet l ON l.KOD = "
                                            "h.KOD WHERE h.DATUM = ? GROUP BY l.CIKKSZAM");
    const QString storedSql =
        QStringLiteral("SELECT SQL_NO_CACHE id, CIKKSZAM, KESZLET, EGYSEGAR, NEV, MEGYSEG "
                       "FROM mktet_ossz WHERE KOD = ?");
    std::vector<double> recollectTimes, baseTimes, groupTimes;
    for (int run = 0; run < 8; ++run) {
        timed(recollectTimes, [&] {
            if (!stock::summary::recollect(conn, summaryKod).ok) std::abort();
        });
        timed(baseTimes, [&] {
            conn.select(groupSql, {lastDay});
            conn.select(storedSql, {summaryKod});
        });
        timed(groupTimes, [&] { conn.select(groupSql, {lastDay}); });
    }
    const double dayLines =
        conn.scalar("SELECT COUNT(*) FROM mktet_ossz WHERE KOD = ?", {summaryKod}).toDouble();
    const auto [recollected, read] = middleTurn(recollectTimes, baseTimes);
    bench::report("stock_summary_recollect", recollected, read, 2,
                  {QStringLiteral("day=%1").arg(lastDay.toDate().toString("yyyy-MM-dd")),
                   QStringLiteral("summary_lines=%1").arg(dayLines),
                   QStringLiteral("group_s=%1").arg(median(groupTimes), 0, 'f', 6)});

    conn.close();
    db::Server::stop();
    return 0;
}
