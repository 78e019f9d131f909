// The start as a person sees it: from the program's process starting to its
// main window shown (on the display, offscreen where there is none), against
// a process that only starts the embedded server on the same data, connects
// and runs SELECT 1 (pelvar_bare_engine), in turns. Once on a new database
// and once on the five-year kitchen. The program writes the time of each
// step of its start (PELVAR_START_LOG); the medians of the steps, from the
// process's start, are printed with the figure. After each start the program
// is ended as a session end ends it (SIGTERM), untimed, so that the next one
// finds its tables closed properly. PELVAR_BENCH_PROGRAM names another build
// of the program to measure (a comparison).
#include "data/database.h"
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "platform/db/connection.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

namespace {

const QString kDatabase = database::kDefaultName;

qint64 monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "bench_process_start: %s\n", qPrintable(text));
    std::exit(1);
}

// A working directory as the program's: its pictures and the database name.
QString workDir(const QString& name) {
    const QString dir = bench::scratchDir() + QLatin1Char('/') + name;
    QDir().mkpath(dir + QStringLiteral("/data"));
    const QDir assets(QStringLiteral(PELVAR_ASSETS_DIR));
    for (const QString& f : assets.entryList(QDir::Files))
        QFile::copy(assets.filePath(f), QDir(dir).filePath(f));
    return dir;
}

// One start of the program: seconds from the process's start to each step
// of its start, in their order, the last "shown".
std::vector<std::pair<QString, double>> programStart(const QString& dir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELVAR_START_LOG"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.setStandardErrorFile(QProcess::nullDevice());
    // Another build of the program to compare with, when given.
    const QString program = qEnvironmentVariable("PELVAR_BENCH_PROGRAM", QStringLiteral(PELVAR_PROGRAM));
    const qint64 spawned = monotonicNs();
    p.start(program, {});
    std::vector<std::pair<QString, double>> steps;
    QByteArray pending;
    while (steps.empty() || steps.back().first != QLatin1String("shown")) {
        if (!p.waitForReadyRead(60000))
            fail(QStringLiteral("the program did not show its main window in %1").arg(dir));
        pending += p.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (!line.startsWith("pelvar-start ")) continue;
            const qsizetype space = line.lastIndexOf(' ');
            const QString step = QString::fromUtf8(line.mid(13, space - 13)).replace(QLatin1Char(' '), '_');
            steps.emplace_back(step, (line.mid(space + 1).toLongLong() - spawned) / 1e9);
        }
    }
    p.terminate();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("the program did not end cleanly in %1").arg(dir));
    return steps;
}

// One start of the bare engine on the same data: seconds to "ready".
double bareStart(const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 spawned = monotonicNs();
    p.start(QStringLiteral(PELVAR_BARE_ENGINE), {});
    double ready = -1;
    while (ready < 0 && p.waitForReadyRead(60000))
        if (p.readAllStandardOutput().contains("ready")) ready = (monotonicNs() - spawned) / 1e9;
    p.waitForFinished(60000);
    if (ready < 0 || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("the bare engine did not start in %1").arg(dir));
    return ready;
}

void measure(const QString& name, const QString& dir) {
    // The first start of each: the schema's upkeep of a database new to the
    // program, the day's backup when it ends.
    programStart(dir);
    bareStart(dir);
    QStringList order;
    std::map<QString, std::vector<double>> steps;
    std::vector<double> program, bare;
    for (int turn = 0; turn < 5; ++turn) {
        for (const auto& [step, at] : programStart(dir)) {
            if (!order.contains(step)) order << step;
            steps[step].push_back(at);
        }
        program.push_back(steps[QStringLiteral("shown")].back());
        bare.push_back(bareStart(dir));
    }
    QStringList values;
    for (const QString& step : order)
        if (step != QLatin1String("shown"))
            values << QStringLiteral("%1_s=%2").arg(step).arg(bench::median(steps[step]), 0, 'f', 3);
    const auto [started, bareStarted] = bench::middleTurn(program, bare);
    bench::report(name, started, bareStarted, 3, values);
}

} // namespace

int main(int argc, char** argv) {
    // A database as the program's first start makes it, in the given working directory.
    if (argc > 2 && std::strcmp(argv[1], "--child-create") == 0) {
        QCoreApplication app(argc, argv);
        QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
        const auto opened = database::openProgramDatabase(kDatabase, QDate::currentDate());
        db::Connection::main().close();
        db::Server::stop();
        return opened.ok() ? 0 : 1;
    }
    bench::offscreenUnlessSet();
    QCoreApplication app(argc, argv);

    const QString fresh = workDir(QStringLiteral("new"));
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--child-create"), fresh}) != 0)
        fail(QStringLiteral("no new database"));

    // The five-year kitchen, made (or taken from the kept ones) in this
    // process's own server, then copied into the program's working directory.
    const QString kitchen = workDir(QStringLiteral("kitchen"));
    {
        db::Connection& conn = bench::openDatabase(QStringLiteral("process_start"), QDate(2019, 6, 28));
        bench::kitchen(conn, fixtures::fiveYearKitchen(), 23);
        conn.exec(QStringLiteral("FLUSH TABLES"));
        const QDir from(QDir(db::Server::dataDir()).filePath(conn.database()));
        const QDir to(kitchen + QStringLiteral("/data/") + kDatabase);
        QDir().mkpath(to.path());
        for (const QString& f : from.entryList(
                 {QStringLiteral("*.frm"), QStringLiteral("*.MYD"), QStringLiteral("*.MYI")}, QDir::Files))
            if (!QFile::copy(from.filePath(f), to.filePath(f))) fail(QStringLiteral("cannot copy %1").arg(f));
        conn.close();
        db::Server::stop();
    }

    measure(QStringLiteral("process_start_new"), fresh);
    measure(QStringLiteral("process_start_kitchen"), kitchen);
    return 0;
}
