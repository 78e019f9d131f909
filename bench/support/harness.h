#pragma once
// Measurement helpers of the benchmarks. Each figure is printed as one line
// "BENCH <name> ratio=<r> goal=<g>" followed by its measured values; the
// ratio is taken against a baseline measured in the same run.
#include <QString>
#include <QStringList>

#include <functional>

namespace bench {

// Median wall time in seconds of `runs` runs of f (after one warm-up run when warmUp).
double medianSeconds(const std::function<void()>& f, int runs, bool warmUp = true);

// Prints the figure's line; values are "key=value" items.
void report(const QString& name, double measured, double baseline, double goal, const QStringList& values = {});

// A scratch working directory for the benchmark's embedded server (removed at exit).
QString scratchDir();

// Peak resident memory of this process so far, in kilobytes (VmHWM).
long peakRssKb();

} // namespace bench
