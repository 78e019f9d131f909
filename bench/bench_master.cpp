// The article master and the partner table as the user meets them: opening
// the article browser over 5,000 articles, type-ahead searches in it, and
// opening the partner form over 2,000 partners, each against a raw SELECT of
// the same rows through the C API in the same run. The windows are built
// beforehand, as the program builds them at start.
#include "fixtures/generator.h"
#include "master/fforaktar.h"
#include "master/fugyfelek.h"
#include "platform/db/dbthread.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QApplication>

#include <mysql.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

const int kArticles = 5000;
const int kPartners = 2000;
const int kSearches = 100;
const int kTyped = 4; // characters typed per search

// The plain client of the baselines.
std::optional<bench::RawClient> g_raw;

// Runs the statement and reads every field of every row, as a cursor's open
// would. The query cache is bypassed: the figure is the cost of reading.
size_t rawSelect(const QByteArray& sql) {
    return g_raw->select(sql).bytes;
}

QByteArray escaped(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() * 2 + 1, '\0');
    const unsigned long n = db::DbThread::instance().call(
        [&] { return mysql_real_escape_string(g_raw->handle(), out.data(), utf8.constData(), utf8.size()); });
    out.truncate(int(n));
    // A typed text is a prefix: its own LIKE wildcards are literal.
    out.replace("%", "\\%").replace("_", "\\_");
    return out;
}

// Median times of a start-set form's creation step (its table opened and
// bound to its grids) over forms built beforehand, and of the baseline, in
// turns so that both sides meet the same load of the machine. Each form is
// closed again untimed after its open, as the raw read frees its rows:
// every open then meets the same memory state as the baseline's read.
template <class Form> std::pair<double, double> openForms(int rows, const std::function<void()>& baseline) {
    constexpr int kRuns = 9;
    std::vector<std::unique_ptr<Form>> forms; // the warm-up's and each run's
    for (int i = 0; i <= kRuns; ++i)
        forms.push_back(std::make_unique<Form>());
    size_t next = 0;
    bool opened = false;
    return bench::inTurns(
        [&] {
            Form& form = *forms[next];
            if (!form.runCreate() || form.Table1->recordCount() != rows) std::abort();
            opened = true;
        },
        baseline, kRuns,
        [&] {
            if (!opened) return;
            forms[next++].reset();
            opened = false;
        });
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_master"));
    fixtures::KitchenSize size;
    size.articles = kArticles;
    size.partners = kPartners;
    size.recipes = 0;
    bench::kitchen(conn, size, 7);
    g_raw.emplace("bench_master");

    // Opening the article browser: its table read and seven grids bound. The
    // window itself is built once at program start, so it is built beforehand.
    const auto [openLayer, openRaw] = openForms<Tfforaktar>(
        kArticles, [] { rawSelect("SELECT SQL_NO_CACHE * FROM cikktorzs ORDER BY id"); });
    bench::report("master_article_open", openLayer, openRaw, 2,
                  {QStringLiteral("articles=%1").arg(kArticles)});

    // Type-ahead: the first characters of article names typed one by one
    // into the browser's grid; the baseline asks the server for the first
    // code, then the first name, beginning with the same texts.
    QStringList names;
    {
        auto rows = conn.select("SELECT NEV FROM cikktorzs ORDER BY id");
        std::mt19937 rng(3);
        for (int i = 0; i < kSearches; ++i)
            names << rows->value(size_t(std::uniform_int_distribution<int>(0, kArticles - 1)(rng)), 0)
                         .toString()
                         .left(kTyped);
    }
    Tfforaktar browser;
    browser.runCreate();
    const auto [searchLayer, searchRaw] = bench::inTurns(
        [&] {
            for (const QString& name : names) {
                browser.betuk->clear();
                for (QChar c : name)
                    browser.typeAhead(c);
            }
        },
        [&] {
            for (const QString& name : names)
                for (int n = 1; n <= name.size(); ++n) {
                    const QByteArray prefix = escaped(name.left(n));
                    rawSelect("SELECT SQL_NO_CACHE * FROM cikktorzs WHERE KOD LIKE '" + prefix +
                              "%' ORDER BY KOD LIMIT 1");
                    rawSelect("SELECT SQL_NO_CACHE * FROM cikktorzs WHERE NEV LIKE '" + prefix +
                              "%' ORDER BY NEV LIMIT 1");
                }
        },
        3);
    bench::report(
        "master_article_typeahead", searchLayer, searchRaw, 2,
        {QStringLiteral("steps=%1").arg(kSearches * kTyped),
         QStringLiteral("per_step_us=%1").arg(searchLayer / (kSearches * kTyped) * 1e6, 0, 'f', 1)});

    // Opening the partner form.
    const auto [partnerLayer, partnerRaw] = openForms<Tfugyfelek>(
        kPartners, [] { rawSelect("SELECT SQL_NO_CACHE * FROM ugyfelek ORDER BY id"); });
    bench::report("master_partner_open", partnerLayer, partnerRaw, 2,
                  {QStringLiteral("partners=%1").arg(kPartners)});

    g_raw.reset();
    conn.close();
    db::Server::stop();
    return 0;
}
