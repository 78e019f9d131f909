/*
 * Times work against a baseline taken in the same run, prints the outcome as a BENCH line, and
 * supplies the databases, generated kitchens and plain client that the timings use. The timers run
 * their samples through timedRun, which obeys the environment switches for recording and counting.
 * The paired timers hand their samples to middleTurn, which leaves the ratio of the sides' own
 * medians in a shared map for report to pick up. A database has to be opened before the kitchen
 * and table-file helpers are used, because they copy files below scratchDir. A failed file copy or
 * raw client statement aborts the program.
 */
#include "support/harness.h"

#include "data/schema.h"
#include "fixtures/batch_insert.h"
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "platform/db/connection.h"
#include "platform/db/dbthread.h"
#include "platform/db/server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <mysql.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without the header this makes counted() return false, and the empty macros below let timedRun
// compile unchanged.
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(label)
#endif

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <numeric>
#include <vector>

namespace bench {

namespace {

// With PELVAR_BENCH_TIMES set, every timed run is written to stderr as
// "BLOCK <label> <start> <end>" in CLOCK_MONOTONIC seconds, so that a
// profile recorded with that clock (perf record -k CLOCK_MONOTONIC) can be
// narrowed to one side of one figure (perf report --time).
double monotonicNow() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

bool blockTimes() {
    static const bool on = qEnvironmentVariableIsSet("PELVAR_BENCH_TIMES");
    return on;
}

// Numbers run over the whole process: a first medianSeconds call gets label 1, and a paired timing
// after it gets 2-measured and 3-baseline. A block added in the middle of a program shifts the
// labels after it, and with them what PELVAR_BENCH_CALLGRIND selects.
int g_blockCall = 0; // timed blocks so far: each medianSeconds, each side of a turn

// bench/run's making pass (PELVAR_BENCH_PREPARE set): each program makes the
// kept kitchen it needs first, or meets its first timing, and ends there, so
// that no figure of the timed pass after it shares the machine with a
// kitchen being generated. The server is stopped at exit.
void endIfPreparing() {
    static const bool preparing = qEnvironmentVariableIsSet("PELVAR_BENCH_PREPARE");
    if (!preparing) return;
    // std::exit destroys static objects, which removes the scratch directory, but not locals on
    // the stack; what a caller holds in a local guard is released only by the process ending.
    std::fflush(stdout);
    std::exit(0);
}

// Under callgrind (valgrind --tool=callgrind --instr-atstart=no), with
// PELVAR_BENCH_CALLGRIND naming labels ("3-measured,4-baseline"), only the
// timed runs of those blocks are counted, each block dumped apart: the
// instruction counts of one side of one figure, on a machine without
// hardware counters or while others load it.
bool counted(const QByteArray& label) {
    // An unset variable splits into one empty entry, which equals no label, so nothing is counted.
    static const QList<QByteArray> labels = qgetenv("PELVAR_BENCH_CALLGRIND").split(',');
    return RUNNING_ON_VALGRIND && labels.contains(label);
}

// Runs f timed; the seconds it took.
double timedRun(const std::function<void()>& f, const QByteArray& label) {
    // The exit comes before f, so the making pass does no timed run; a warm-up made by the caller
    // has already run by then.
    endIfPreparing();
    const double start = blockTimes() ? monotonicNow() : 0;
    const bool count = counted(label);
    // Instrumentation is switched on before the timer starts and off after it is read, so the
    // switching is not part of the seconds returned.
    if (count) CALLGRIND_START_INSTRUMENTATION;
    QElapsedTimer timer;
    timer.start();
    f();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (count) {
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(label.constData());
    }
    // The end is read after the timer, so the printed interval encloses the timed one and is
    // slightly longer than the result.
    if (blockTimes()) std::fprintf(stderr, "BLOCK %s %.6f %.6f\n", label.constData(), start, monotonicNow());
    return seconds;
}

} // namespace

// All runs of one call share a label. The sorted times are indexed at size / 2, so runs must be at
// least 1; four runs of 1, 2, 3 and 4 s give 3 s.
double medianSeconds(const std::function<void()>& f, int runs, bool warmUp,
                     const std::function<void()>& after) {
    if (warmUp) {
        f();
        if (after) after();
    }
    const QByteArray label = QByteArray::number(++g_blockCall);
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        t.push_back(timedRun(f, label));
        if (after) after();
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

namespace {

// The two sides taking turns, each turn one run of each; before runs untimed
// ahead of every timed run, after once the baseline's run is timed.
std::pair<double, double> takeTurns(const std::function<void()>& measured,
                                    const std::function<void()>& baseline, int samples,
                                    const std::function<void()>& before, const std::function<void()>& after) {
    std::vector<double> a, b;
    const QByteArray measuredLabel = QByteArray::number(++g_blockCall) + "-measured";
    const QByteArray baselineLabel = QByteArray::number(++g_blockCall) + "-baseline";
    auto timed = [&](std::vector<double>& into, const std::function<void()>& f, const QByteArray& label) {
        // Called outside timedRun, so the state it prepares costs neither side any time.
        if (before) before();
        into.push_back(timedRun(f, label));
    };
    for (int i = 0; i < samples; ++i) {
        timed(a, measured, measuredLabel);
        timed(b, baseline, baselineLabel);
        if (after) after();
    }
    return middleTurn(a, b);
}

} // namespace

std::pair<double, double> interleavedMedians(const std::function<void()>& measured,
                                             const std::function<void()>& baseline, int samples,
                                             const std::function<void()>& after) {
    return takeTurns(measured, baseline, samples, {}, after);
}

std::pair<double, double> inTurns(const std::function<void()>& measured,
                                  const std::function<void()>& baseline, int samples,
                                  const std::function<void()>& before, bool warmUp) {
    // Each side runs once with its preparation, as in a timed turn, so that first-run costs such
    // as cold caches stay out of the first sample.
    if (warmUp)
        for (const auto* f : {&measured, &baseline}) {
            if (before) before();
            (*f)();
        }
    return takeTurns(measured, baseline, samples, before, {});
}

namespace {

// The ratio of the two sides' own medians of each middle turn given, by the
// turn's times: its figure's line shows it beside the turn's ratio.
std::map<std::pair<double, double>, double>& sidesRatios() {
    // Keyed by the exact pair of times: report finds an entry only when it gets both values just
    // as middleTurn returned them, and a scaled or rounded time misses it.
    static std::map<std::pair<double, double>, double> ratios;
    return ratios;
}

} // namespace

std::pair<double, double> middleTurn(const std::vector<double>& measured,
                                     const std::vector<double>& baseline) {
    endIfPreparing();
    // Only complete turns count; surplus samples of the longer list are ignored.
    const size_t n = std::min(measured.size(), baseline.size());
    if (n == 0) return {0, 0};
    std::vector<size_t> turns(n);
    std::iota(turns.begin(), turns.end(), size_t(0));
    // measured[i] / baseline[i] < measured[j] / baseline[j], without dividing by a time of zero.
    std::sort(turns.begin(), turns.end(),
              [&](size_t i, size_t j) { return measured[i] * baseline[j] < measured[j] * baseline[i]; });
    // With measured {2, 9, 4} and baseline {1, 3, 4} the ratios are 2, 3 and 1. The sorted turns
    // are 2, 0, 1, the middle one is turn 0, and {2, 1} is returned. The sides' own medians are 4
    // and 3, so 1.333 goes into the map.
    const size_t middle = turns[n / 2];
    const double sidesBaseline = median(std::vector<double>(baseline.begin(), baseline.begin() + long(n)));
    if (sidesBaseline > 0)
        sidesRatios()[{measured[middle], baseline[middle]}] =
            median(std::vector<double>(measured.begin(), measured.begin() + long(n))) / sidesBaseline;
    return {measured[middle], baseline[middle]};
}

// Sorts its own copy, so the caller's samples keep their order by turn. v must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The table needs an id column, which the query sorts by. That column is left out of both names
// and values, so rows[i][c] stays under columns[c], which RowCopies::insert relies on.
TableRows tableRows(db::Connection& conn, const QString& table) {
    TableRows out;
    auto r = conn.select(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
    int idCol = -1;
    for (int c = 0; c < int(r->columns().size()); ++c) {
        if (r->columns()[size_t(c)].name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            idCol = c;
        else
            out.columns << r->columns()[size_t(c)].name;
    }
    for (size_t i = 0; i < r->rowCount(); ++i) {
        QVariantList v;
        for (int c = 0; c < int(r->columns().size()); ++c)
            if (c != idCol) v << r->value(i, c);
        out.rows.push_back(v);
    }
    return out;
}

RowCopies::RowCopies(db::Connection& conn, const QStringList& tables) : m_conn(conn), m_tables(tables) {
    for (const QString& t : tables) {
        m_rows.push_back(tableRows(conn, t));
        // LIKE copies columns and indexes but no rows, so the baseline's inserts maintain the same
        // indexes as the measured write. A copy that exists already is kept with the rows it
        // holds.
        conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS base_%1 LIKE %1").arg(t));
    }
}

void RowCopies::insert() {
    // One call covers all tables, so a timing of insert contains a single hand-over to the
    // database thread. The batch object lives for one table and is destroyed before the next
    // begins.
    db::DbThread::instance().call([&] {
        for (int i = 0; i < m_tables.size(); ++i) {
            fixtures::BatchInsert b(m_conn, QStringLiteral("base_") + m_tables[i], rows(i).columns);
            for (const QVariantList& r : rows(i).rows)
                b.add(r);
        }
    });
}

void RowCopies::empty() {
    for (const QString& t : m_tables)
        m_conn.exec(QStringLiteral("DELETE FROM base_%1").arg(t));
}

void report(const QString& name, double measured, double baseline, double goal, const QStringList& values) {
    endIfPreparing();
    // A baseline of zero gives ratio 0 instead of a division by zero.
    const double ratio = baseline > 0 ? measured / baseline : 0;
    // The items are prepended last to first: the line reads measured_s, baseline_s,
    // sides_medians_ratio when there is one, then the caller's values.
    QStringList items = values;
    const auto sides = sidesRatios().find({measured, baseline});
    if (sides != sidesRatios().end())
        items.prepend(QStringLiteral("sides_medians_ratio=%1").arg(sides->second, 0, 'f', 3));
    items.prepend(QStringLiteral("baseline_s=%1").arg(baseline, 0, 'f', 6));
    items.prepend(QStringLiteral("measured_s=%1").arg(measured, 0, 'f', 6));
    std::printf("BENCH %s ratio=%.2f goal=%g %s\n", qPrintable(name), ratio, goal,
                qPrintable(items.join(' ')));
    std::fflush(stdout);
}

void offscreenUnlessSet() {
    // A variable set to an empty value counts as set and is left alone.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

db::Connection& openBareDatabase(const QString& name) {
    // databaseFolder looks for the table files under data/ in this directory, so it becomes the
    // working directory before the server starts.
    QDir::setCurrent(scratchDir());
    db::Server::start();
    db::Connection& conn = db::Connection::main();
    conn.openEmbedded(name, true);
    return conn;
}

db::Connection& openDatabase(const QString& name, const QDate& defaultsDay) {
    db::Connection& conn = openBareDatabase(name);
    schema::ensureSchema(conn);
    if (defaultsDay.isValid()) schema::insertDefaultRows(conn, defaultsDay);
    return conn;
}

namespace {

// Part of a kept kitchen's folder name. A size field that changes what is generated must appear
// here, or two sizes would share one folder and the second would get the first one's data.
QString kitchenKey(const fixtures::KitchenSize& s, quint32 seed) {
    return QStringLiteral("a%1-p%2-w%3-r%4-y%5-m%6-i%7-d%8-menus%9-rl%10-cl%11-seed%12")
        .arg(s.articles)
        .arg(s.partners)
        .arg(s.workNumbers)
        .arg(s.recipes)
        .arg(s.years)
        .arg(s.months)
        .arg(s.issueLinesPerDay)
        .arg(s.lastDay.toString(QStringLiteral("yyyyMMdd")))
        .arg(s.menus ? 1 : 0)
        .arg(s.receiptLinesPerDay)
        .arg(s.correctionLinesPerDay)
        .arg(seed);
}

const int kCountFields = 17;

// Index 16 is the nullptr that ends the loops in kitchen. The order here is the order of the
// numbers in the counts file, so moving a field changes the meaning of files already kept; a new
// field also needs kCountFields raised.
int* countField(fixtures::KitchenCounts& c, int i) {
    int* fields[kCountFields] = {
        &c.articles,        &c.partners,  &c.workNumbers, &c.recipes,     &c.recipeLines, &c.receipts,
        &c.receiptLines,    &c.issues,    &c.issueLines,  &c.menuDays,    &c.menuLines,   &c.corrections,
        &c.correctionLines, &c.summaries, &c.openingRows, &c.closingRows, nullptr};
    return fields[i];
}

// The table files of the open database, with the server's handles closed.
QDir databaseFolder(db::Connection& conn) {
    conn.exec(QStringLiteral("FLUSH TABLES"));
    return QDir(scratchDir() + QStringLiteral("/data/") + conn.database());
}

void copyFiles(const QDir& from, const QDir& to) {
    for (const QString& name : from.entryList(QDir::Files)) {
        // This file describes the kept folder and is no table file.
        if (name == QLatin1String("counts")) continue;
        // QFile::copy does not overwrite, so an older file has to go first.
        QFile::remove(to.filePath(name));
        if (!QFile::copy(from.filePath(name), to.filePath(name))) {
            std::fprintf(stderr, "bench: cannot copy %s\n", qPrintable(from.filePath(name)));
            std::abort();
        }
    }
}

// The tables and their contents before the kitchen is generated: a kept
// kitchen is used only on the same start.
QString startKey(db::Connection& conn) {
    QStringList tables = conn.tables();
    // The key must not depend on the order in which the tables are listed.
    tables.sort();
    QStringList quoted;
    for (const QString& t : tables)
        quoted << db::Connection::quoteIdent(t);
    QByteArray sums;
    if (!quoted.isEmpty()) {
        const db::ResultPtr r = conn.select(QStringLiteral("CHECKSUM TABLE ") + quoted.join(','));
        for (size_t i = 0; i < r->rowCount(); ++i) {
            // A NULL name or checksum counts as empty text.
            sums += QByteArray(r->raw(i, 0) ? r->raw(i, 0) : "") + '=';
            sums += QByteArray(r->raw(i, 1) ? r->raw(i, 1) : "") + ';';
        }
    }
    // Twelve hex digits, the first 48 bits of the hash, keep the folder name short.
    return QString::fromLatin1(QCryptographicHash::hash(sums, QCryptographicHash::Sha1).toHex().left(12));
}

} // namespace

fixtures::KitchenCounts kitchen(db::Connection& conn, const fixtures::KitchenSize& size, quint32 seed) {
    const QByteArray root = qgetenv("PELVAR_BENCH_KITCHENS");
    if (root.isEmpty()) return fixtures::generateKitchen(conn, size, seed);
    const QDir kept(QString::fromLocal8Bit(root) + QLatin1Char('/') + kitchenKey(size, seed) +
                    QLatin1Char('-') + startKey(conn));
    // bench/run starts several programs at once: the first to need a kitchen
    // generates it, the others wait for it and copy it.
    const int lock = ::open(QFile::encodeName(kept.path() + QStringLiteral(".lock")).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    // Closing the descriptor releases the lock, here on return or by the system when
    // endIfPreparing exits. The lock file stays, since deleting it could leave two programs
    // holding locks on different files.
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0) ::close(fd);
        }
    } unlock{lock};
    fixtures::KitchenCounts counts;
    QFile countsFile(kept.filePath(QStringLiteral("counts")));
    // The folder gets its final name only after counts is written, so a readable counts file
    // stands for a whole kitchen.
    if (countsFile.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> values = countsFile.readAll().split(' ');
        // A number missing from the file reads as 0.
        for (int i = 0; countField(counts, i); ++i)
            *countField(counts, i) = values.value(i).toInt();
        endIfPreparing();
        // databaseFolder closes the tables before their files are replaced; the flush after the
        // copy closes those opened since, so later statements read the copied files.
        copyFiles(kept, databaseFolder(conn));
        conn.exec(QStringLiteral("FLUSH TABLES"));
        conn.invalidateColumns();
        return counts;
    }
    counts = fixtures::generateKitchen(conn, size, seed);
    // Written under a temporary name, so that a program killed meanwhile leaves no half kitchen.
    const QString temp = kept.path() + QStringLiteral(".part");
    QDir(temp).removeRecursively();
    QDir().mkpath(temp);
    copyFiles(databaseFolder(conn), QDir(temp));
    QFile out(temp + QStringLiteral("/counts"));
    // If counts cannot be written the kitchen is not kept, but the database still holds it and the
    // counts are returned.
    if (out.open(QIODevice::WriteOnly)) {
        QStringList values;
        for (int i = 0; countField(counts, i); ++i)
            values << QString::number(*countField(counts, i));
        out.write(values.join(' ').toLatin1());
        out.close();
        // A folder without a readable counts file may be in the way, and the rename would not
        // replace it.
        QDir(kept.path()).removeRecursively();
        QDir().rename(temp, kept.path());
    }
    endIfPreparing();
    return counts;
}

// databaseFolder flushes the tables, so the files are complete when copied. The folder is named
// after the database alone, so keep one object per database at a time. Table definitions are not
// kept: columns and indexes must stay unchanged until the last restore.
TableFiles::TableFiles(db::Connection& conn, const QStringList& tables)
    : m_conn(conn), m_tables(tables), m_data(databaseFolder(conn).path()),
      m_keep(scratchDir() + QStringLiteral("/kept-") + conn.database()) {
    QDir(m_keep).removeRecursively();
    QDir().mkpath(m_keep);
    for (const QString& f : files())
        if (!QFile::copy(m_data + QLatin1Char('/') + f, m_keep + QLatin1Char('/') + f)) {
            std::fprintf(stderr, "bench: cannot keep %s\n", qPrintable(f));
            std::abort();
        }
}

TableFiles::~TableFiles() {
    QDir(m_keep).removeRecursively();
}

QStringList TableFiles::files() const {
    QStringList out;
    // A MyISAM table has its rows in .MYD and its indexes in .MYI; they are kept as a pair, since
    // an index file fits only its own rows.
    for (const QString& t : m_tables)
        out << t + QStringLiteral(".MYD") << t + QStringLiteral(".MYI");
    return out;
}

void TableFiles::restore() {
    // The server's handles closed (and its cached results of them dropped)
    // before the files change under it.
    m_conn.exec(QStringLiteral("FLUSH TABLES ") + m_tables.join(QLatin1Char(',')));
    for (const QString& f : files()) {
        QFile::remove(m_data + QLatin1Char('/') + f);
        if (!QFile::copy(m_keep + QLatin1Char('/') + f, m_data + QLatin1Char('/') + f)) {
            std::fprintf(stderr, "bench: cannot put back %s\n", qPrintable(f));
            std::abort();
        }
    }
    // Closes handles opened during the copy, so that the next statement opens the restored files.
    m_conn.exec(QStringLiteral("FLUSH TABLES ") + m_tables.join(QLatin1Char(',')));
    ::sync();
}

fixtures::KitchenSize menuKitchen() {
    fixtures::KitchenSize size = fixtures::fiveYearKitchen();
    size.issueLinesPerDay = 20;
    size.receiptLinesPerDay = 5;
    size.menus = true;
    return size;
}

RawClient::RawClient(const QByteArray& database) {
    db::DbThread::instance().call([&] {
        m_mysql = mysql_init(nullptr);
        // Must be set before connecting. It selects the embedded server, which is why host, user
        // and password are null.
        mysql_options(m_mysql, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
        if (!mysql_real_connect(m_mysql, nullptr, nullptr, nullptr, database.constData(), 0, nullptr, 0))
            std::abort();
        mysql_set_character_set(m_mysql, "utf8mb4");
        return 0;
    });
}

RawClient::~RawClient() {
    db::DbThread::instance().call([&] {
        mysql_close(m_mysql);
        return 0;
    });
}

// For statements without a result set: an unread result would make the next statement on this
// connection fail as out of sync.
void RawClient::exec(const QByteArray& sql) {
    db::DbThread::instance().call([&] {
        if (mysql_real_query(m_mysql, sql.constData(), sql.size())) std::abort();
        return 0;
    });
}

RawClient::Read RawClient::select(const QByteArray& sql) {
    return db::DbThread::instance().call([&] {
        if (mysql_real_query(m_mysql, sql.constData(), sql.size())) std::abort();
        // Buffers the whole result in the client. Null means an error or a statement that has no
        // result set, and both abort.
        MYSQL_RES* res = mysql_store_result(m_mysql);
        if (!res) std::abort();
        const unsigned fields = mysql_num_fields(res);
        Read read;
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            // The lengths belong to the row just fetched, so they are asked for anew each time. A
            // NULL field adds no bytes.
            const unsigned long* len = mysql_fetch_lengths(res);
            for (unsigned f = 0; f < fields; ++f)
                if (row[f]) read.bytes += len[f];
            ++read.rows;
        }
        mysql_free_result(res);
        return read;
    });
}

QString scratchDir() {
    // Made at the first call and removed when static objects are destroyed at exit; std::abort
    // skips that and leaves the folder behind.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pelvar-bench-XXXXXX"));
    return dir.path();
}

long peakRssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // "VmHWM:   20480 kB" loses its six-character tag, is trimmed and cut at the space, giving
    // 20480. A result of 0 means that the file or the line was not there.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace bench
