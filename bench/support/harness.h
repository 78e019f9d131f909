#pragma once
// Measurement helpers of the benchmarks. Each figure is printed as one line
// "BENCH <name> ratio=<r> goal=<g>" followed by its measured values; the
// ratio is taken against a baseline measured in the same run.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}
namespace fixtures {
struct KitchenSize;
struct KitchenCounts;
} // namespace fixtures
typedef struct st_mysql MYSQL;

namespace bench {

// Median wall time in seconds of `runs` runs of f (after one warm-up run when
// warmUp); after (when given) runs untimed after every run, the warm-up's too.
double medianSeconds(const std::function<void()>& f, int runs, bool warmUp = true,
                     const std::function<void()>& after = {});

// Times in seconds of the two sides over `samples` turns, measured in turns
// so that both see the same load of the machine: those of the turn whose
// ratio is the median of the turns' ratios. After (when given) runs untimed
// after each baseline sample.
std::pair<double, double> interleavedMedians(const std::function<void()>& measured,
                                             const std::function<void()>& baseline, int samples,
                                             const std::function<void()>& after = {});

// The same after one untimed run of each side unless told; before (when
// given) runs untimed ahead of every run of either side, the warm-up's too.
std::pair<double, double> inTurns(const std::function<void()>& measured,
                                  const std::function<void()>& baseline, int samples,
                                  const std::function<void()>& before = {}, bool warmUp = true);

// The times of the turn whose ratio measured ÷ baseline is the median of the
// turns' ratios (the upper one of an even count); measured[i] and baseline[i]
// were taken in one turn. The two runs of a turn see the same state of the
// machine, so a slow spell over part of the turns moves the figure no more
// than any other turn does, where the two sides' own medians could fall on
// different sides of it. The figure's line reported with these times shows
// the ratio of the two sides' own medians beside it (sides_medians_ratio).
std::pair<double, double> middleTurn(const std::vector<double>& measured,
                                     const std::vector<double>& baseline);

// The middle value of v (the upper one of an even count).
double median(std::vector<double> v);

// A table's rows in id order without the id column, to compare two writes of the same rows.
struct TableRows {
    QStringList columns;
    std::vector<QVariantList> rows;
};
TableRows tableRows(db::Connection& conn, const QString& table);

// The baseline of a write: the rows the measured side wrote into `tables`
// (read when made), written again by batch inserts into empty copies of
// those tables ("base_<table>").
class RowCopies {
  public:
    RowCopies(db::Connection& conn, const QStringList& tables);
    const TableRows& rows(int table) const { return m_rows[size_t(table)]; }
    // Writes the rows into the copies, table by table, on the database thread.
    void insert();
    // Empties the copies.
    void empty();

  private:
    db::Connection& m_conn;
    QStringList m_tables;
    std::vector<TableRows> m_rows;
};

// Some tables' files kept aside when made and copied back by restore():
// years of deleted rows put back in the time of a file copy, the same files
// before every run, written to the disk before the next run is timed.
class TableFiles {
  public:
    TableFiles(db::Connection& conn, const QStringList& tables);
    ~TableFiles();
    void restore();

  private:
    QStringList files() const;
    db::Connection& m_conn;
    QStringList m_tables;
    QString m_data;
    QString m_keep;
};

// Prints the figure's line; values are "key=value" items.
void report(const QString& name, double measured, double baseline, double goal,
            const QStringList& values = {});

// Widget benchmarks run without a display unless one is asked for; call
// before the application object is made.
void offscreenUnlessSet();

// Starts the embedded server in the scratch directory and opens the new
// database `name` on the main connection, without tables.
db::Connection& openBareDatabase(const QString& name);
// The same with the program's tables, and their default rows for
// defaultsDay when it is valid.
db::Connection& openDatabase(const QString& name, const QDate& defaultsDay = {});

// The five-year kitchen with its planned menus and only a few issue and
// receipt lines a day: the kitchen of the menu-based lists.
fixtures::KitchenSize menuKitchen();

// generateKitchen(conn, size, seed) made once: bench/run names a folder of
// kept kitchens in PELVAR_BENCH_KITCHENS (keyed by the generator's and the
// program's build), where the first program that needs a kitchen leaves its
// table files; the next ones copy them into their database instead of
// generating again. Without that variable the kitchen is generated.
fixtures::KitchenCounts kitchen(db::Connection& conn, const fixtures::KitchenSize& size, quint32 seed);

// A plain client connection of the embedded server, the baseline of the
// cursor layer's reads; its statements run on the database thread.
class RawClient {
  public:
    explicit RawClient(const QByteArray& database);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    MYSQL* handle() const { return m_mysql; }
    void exec(const QByteArray& sql);
    // Runs the statement and reads every field of every row: the rows and
    // the bytes read.
    struct Read {
        size_t rows = 0;
        size_t bytes = 0;
    };
    Read select(const QByteArray& sql);

  private:
    MYSQL* m_mysql = nullptr;
};

// A scratch working directory for the benchmark's embedded server (removed at exit).
QString scratchDir();

// Peak resident memory of this process so far, in kilobytes (VmHWM).
long peakRssKb();

} // namespace bench
