// The kitchen command's program: writes a generated kitchen into a working
// directory, as the database a first start makes and filled by the dataset
// generator, so that the program opens it there (./run uses work/).
#include "data/database.h"
#include "fixtures/kitchen.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>

namespace {

void say(const QString& text) {
    std::printf("%s\n", qPrintable(text));
    // Redirected output is buffered in blocks; the flush shows each progress line at once.
    std::fflush(stdout);
}

// Returns the code so that main can report and leave in one statement: 2 for bad arguments or a
// refused overwrite, 1 for work that failed.
int fail(const QString& text, int code = 1) {
    std::fprintf(stderr, "kitchen: %s\n", qPrintable(text));
    return code;
}

} // namespace

// Goes through the arguments, the directory, the configuration file and then the server, and
// leaves at the first that fails. The arguments are all checked before anything is made on disk,
// so a mistyped option changes nothing.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kitchen"));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Writes a generated kitchen into a working directory (default: work), with the settings rows a "
        "first start makes, so that the program opens it there."));
    cli.addHelpOption();
    const QCommandLineOption small(QStringLiteral("small"),
                                   QStringLiteral("A small kitchen: a month of documents (default)."));
    const QCommandLineOption full(QStringLiteral("full"),
                                  QStringLiteral("A full kitchen: five years of documents."));
    const QCommandLineOption date(QStringLiteral("date"),
                                  QStringLiteral("The day it is opened on (default: today)."),
                                  QStringLiteral("yyyy.mm.dd"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the generator (default: 1)."), QStringLiteral("n"),
                                  QStringLiteral("1"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("Drop a database of that name in the directory first."));
    cli.addOptions({small, full, date, seed, replace});
    cli.addPositionalArgument(QStringLiteral("directory"),
                              QStringLiteral("The working directory (default: work)."));
    // Ends the program itself on --help or an unknown option.
    cli.process(app);

    if (cli.isSet(small) && cli.isSet(full))
        return fail(QStringLiteral("choose --small or --full, not both"), 2);
    if (cli.positionalArguments().size() > 1) return fail(QStringLiteral("one directory at most"), 2);
    QDate today = QDate::currentDate();
    if (cli.isSet(date)) {
        // MM is the month; mm would mean minutes. A day that does not exist, such as 2024.02.30,
        // gives an invalid date and is refused below.
        today = QDate::fromString(cli.value(date), QStringLiteral("yyyy.MM.dd"));
        if (!today.isValid()) return fail(QStringLiteral("--date wants a day as yyyy.mm.dd"), 2);
    }
    bool seedOk = false;
    // Text, a negative number or one above 4294967295 clears seedOk.
    const quint32 seedValue = cli.value(seed).toUInt(&seedOk);
    if (!seedOk) return fail(QStringLiteral("--seed wants a whole number"), 2);
    // Small is also what no option gives; --small itself is read only for the conflict check
    // above.
    const auto scale = cli.isSet(full) ? fixtures::KitchenScale::Full : fixtures::KitchenScale::Small;
    const fixtures::KitchenPlan plan = fixtures::kitchenPlan(scale, today, seedValue);

    // Made absolute before the current directory changes: afterwards a relative "work" would mean
    // work/work.
    const QString dir = QDir(cli.positionalArguments().value(0, QStringLiteral("work"))).absolutePath();
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir)) return fail(QStringLiteral("cannot use %1").arg(dir));
    // The database's name is the first line of login_emb.conf, as the program reads it.
    if (!QFile::exists(QStringLiteral("login_emb.conf"))) {
        QFile conf(QStringLiteral("login_emb.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Text))
            return fail(QStringLiteral("cannot write login_emb.conf"));
        // The temporary stream writes its buffer out at the end of this statement and conf closes
        // with the block, so the name is in the file before it is read back below.
        QTextStream(&conf) << database::kDefaultName << '\n';
    }
    const database::ConfName conf = database::readLoginEmbConf(dir);
    // A file that was already there is kept as it is, so its name may be unusable; that ends the
    // run before the server starts.
    if (!conf.usable) return fail(conf.notice);

    QElapsedTimer clock;
    clock.start();
    db::Connection& conn = db::Connection::main();
    // The tables are closed and the server shut down on every way out.
    const auto shutDown = qScopeGuard([&conn] {
        // Runs also when starting or opening threw, hence both checks. The connection closes
        // first, while its server is still up.
        if (conn.isOpen()) conn.close();
        if (db::Server::running()) db::Server::stop();
    });
    try {
        db::Server::start();
        conn.openEmbedded(QString());
        if (conn.databaseExists(conf.name)) {
            // Without --replace an existing database is left alone; the return still passes
            // through the guard, which stops the server.
            if (!cli.isSet(replace))
                return fail(
                    QStringLiteral("%1 already holds the database %2; nothing was changed. Add --replace to "
                                   "write a new kitchen over it.")
                        .arg(dir, conf.name),
                    2);
            // The drop cannot be undone: if the generation fails later, the old kitchen is gone.
            // The name comes from a file, so it is quoted.
            conn.exec(QStringLiteral("DROP DATABASE %1").arg(db::Connection::quoteIdent(conf.name)));
        }
        // One arg() call fills all four places together, so a directory name that contains %1 is
        // not filled in itself.
        say(QStringLiteral("%1 kitchen for %2 in %3/data/%4")
                .arg(scale == fixtures::KitchenScale::Full ? QStringLiteral("Full") : QStringLiteral("Small"),
                     today.toString(QStringLiteral("yyyy.MM.dd")), dir, conf.name));
        fixtures::createKitchen(conf.name, plan,
                                [](const QString& what) { say(QStringLiteral("  ") + what); });
        // The names carry no database prefix, so the counts rely on the new kitchen being the
        // connection's current database.
        for (const char* table :
             {"cikktorzs", "ugyfelek", "munkaszamok", "receptfej", "recepttet", "kulbefej", "kbtet",
              "mszkifej", "mktet", "mszkifej_ossz", "mktet_ossz", "helyfej", "helytet", "etlapok", "etlaptet",
              "kiszallitasok3", "mszkifej_kiszal3"})
            say(QStringLiteral("  %1: %2 rows")
                    .arg(QLatin1String(table))
                    .arg(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                             .toLongLong()));
        // Closes the server's open tables, so their changes are written out before the guard shuts
        // it down.
        conn.exec(QStringLiteral("FLUSH TABLES"));
    } catch (const db::DbError& e) {
        return fail(e.text());
    }
    // Milliseconds to seconds with one decimal: 12340 prints as 12.3. The time includes starting
    // the server and counting the rows, but not the shutdown.
    say(QStringLiteral("Done in %1 s.").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}
