#pragma once
// Measurement helpers of the benchmarks. Each figure is printed as one line
// "BENCH <name> ratio=<r> goal=<g>" followed by its measured values; the
// ratio is taken against a baseline measured in the same run.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace bench {

// Median wall time in seconds of `runs` runs of f (after one warm-up run when warmUp).
double medianSeconds(const std::function<void()>& f, int runs, bool warmUp = true);

// Median times in seconds of the two sides over `samples` turns, measured in
// turns so that both see the same load of the machine; after (when given) runs
// untimed after each baseline sample.
std::pair<double, double> interleavedMedians(const std::function<void()>& measured,
                                             const std::function<void()>& baseline, int samples,
                                             const std::function<void()>& after = {});

// The same after one untimed run of each side.
std::pair<double, double> inTurns(const std::function<void()>& measured, const std::function<void()>& baseline,
                                  int samples);

// The middle value of v (the upper one of an even count).
double median(std::vector<double> v);

// A table's rows in id order without the id column, to compare two writes of the same rows.
struct TableRows {
    QStringList columns;
    std::vector<QVariantList> rows;
};
TableRows tableRows(db::Connection& conn, const QString& table);

// Prints the figure's line; values are "key=value" items.
void report(const QString& name, double measured, double baseline, double goal, const QStringList& values = {});

// A scratch working directory for the benchmark's embedded server (removed at exit).
QString scratchDir();

// Peak resident memory of this process so far, in kilobytes (VmHWM).
long peakRssKb();

} // namespace bench
