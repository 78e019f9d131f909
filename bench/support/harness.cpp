#include "support/harness.h"

#include "platform/db/connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

double medianSeconds(const std::function<void()>& f, int runs, bool warmUp) {
    if (warmUp) f();
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

std::pair<double, double> interleavedMedians(const std::function<void()>& measured,
                                             const std::function<void()>& baseline, int samples,
                                             const std::function<void()>& after) {
    std::vector<double> a, b;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer t;
        t.start();
        measured();
        a.push_back(t.nsecsElapsed() / 1e9);
        t.restart();
        baseline();
        b.push_back(t.nsecsElapsed() / 1e9);
        if (after) after();
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

std::pair<double, double> inTurns(const std::function<void()>& measured, const std::function<void()>& baseline,
                                  int samples) {
    measured();
    baseline();
    return interleavedMedians(measured, baseline, samples);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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

void report(const QString& name, double measured, double baseline, double goal, const QStringList& values) {
    const double ratio = baseline > 0 ? measured / baseline : 0;
    QStringList items = values;
    items.prepend(QStringLiteral("baseline_s=%1").arg(baseline, 0, 'f', 6));
    items.prepend(QStringLiteral("measured_s=%1").arg(measured, 0, 'f', 6));
    std::printf("BENCH %s ratio=%.2f goal=%g %s\n", qPrintable(name), ratio, goal, qPrintable(items.join(' ')));
    std::fflush(stdout);
}

QString scratchDir() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pelvar-bench-XXXXXX"));
    return dir.path();
}

long peakRssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace bench
