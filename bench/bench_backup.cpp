// The zip backup of a generated kitchen with five years of documents
// (staging under the table lock, then the archive) against `zip -6 -j` of the
// same table files, and the restore (check, extract and sync) against `unzip`
// and `sync -d` of the extracted files and their folder.
#include "common/backuppending.h"
#include "common/zipbackup.h"
#include "data/schema.h"
#include "fixtures/generator.h"
#include "platform/db/connection.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

// Starts the program directly, without a shell, and blocks until it ends. The child's error output
// goes straight to this process's own, so its message appears beside the line printed here.
void run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    // The -1 waits without a time limit, since an archive run may outlast the default wait. A
    // program that cannot be started makes the wait return false. The exit status is tested before
    // the exit code because the code means nothing after a crash.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString work = bench::scratchDir();
    QDir::setCurrent(work);
    db::Server::start();
    db::Connection& conn = db::Connection::main();
    conn.openEmbedded(QStringLiteral("bench_backup"), true);
    schema::ensureSchema(conn);
    fixtures::KitchenSize size;
    size.years = 5;
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 11);
    // zip reads the table files directly, outside the server, so the server must close its tables
    // and write out what it still holds before the files are measured and packed.
    conn.exec(QStringLiteral("FLUSH TABLES"));

    zipbackup::Site site;
    site.workDir = work;
    site.databaseDir = db::Server::dataDir() + QStringLiteral("/bench_backup");
    QStringList files;
    qint64 bytes = 0;
    // Full paths go on zip's command line. The length of this list is also the count that each
    // restore must return.
    for (const QString& f : zipbackup::tableFiles(site.databaseDir)) {
        files << site.databaseDir + QLatin1Char('/') + f;
        bytes += QFileInfo(files.last()).size();
    }
    const QString ours = work + QStringLiteral("/mentes/m.zip");
    const QString theirs = work + QStringLiteral("/zip6.zip");

    const double backup = bench::medianSeconds(
        [&] {
            const auto o = zipbackup::writeBackup(conn, site, site.backupDir(), QStringLiteral("m.zip"));
            if (o.status != zipbackup::Outcome::Written) std::abort();
        },
        3);
    const double zip6 = bench::medianSeconds(
        [&] {
            // zip updates an archive that already exists, so the old one is removed to make every
            // run build it from nothing.
            QFile::remove(theirs);
            run(QStringLiteral("zip"),
                QStringList{QStringLiteral("-6"), QStringLiteral("-j"), QStringLiteral("-q"), theirs} +
                    files);
        },
        3);
    // Sizes are in millions of bytes with one decimal: 52,400,000 bytes is shown as 52.4.
    bench::report(QStringLiteral("backup"), backup, zip6, 1.2,
                  {QStringLiteral("files=%1").arg(files.size()),
                   QStringLiteral("issue_lines=%1").arg(counts.issueLines),
                   QStringLiteral("mb=%1").arg(bytes / 1e6, 0, 'f', 1),
                   QStringLiteral("zip_mb=%1").arg(QFileInfo(ours).size() / 1e6, 0, 'f', 1)});

    const QString unzipDir = work + QStringLiteral("/unzipped");
    const double restore = bench::medianSeconds(
        [&] {
            // Reads the archive left by the backup runs above, so those must come first.
            if (zipbackup::stageRestore(ours, work, QStringLiteral("bench_restore")) != files.size())
                std::abort();
        },
        3);
    const double unzip = bench::medianSeconds(
        [&] {
            QDir(unzipDir).removeRecursively();
            run(QStringLiteral("unzip"),
                {QStringLiteral("-q"), QStringLiteral("-o"), theirs, QStringLiteral("-d"), unzipDir});
            // The restore puts its files and their folder on the disk before
            // they count; the baseline pays for the same durability.
            QStringList synced{QStringLiteral("-d")};
            // The listing gives bare names, so the folder is put before each; the folder itself is
            // added last, in the call below.
            for (const QString& f : QDir(unzipDir).entryList(QDir::Files))
                synced << unzipDir + QLatin1Char('/') + f;
            run(QStringLiteral("sync"), synced << unzipDir);
        },
        3);
    backuppending::discardStaging(work);
    bench::report(QStringLiteral("restore"), restore, unzip, 1.2);

    conn.close();
    db::Server::stop();
    return 0;
}
