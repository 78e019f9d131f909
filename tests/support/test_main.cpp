// Shared main of the test binaries: an offscreen application, a temporary
// working directory, and the embedded server started there on first use.
#include "components/rtools.h"
#include "support/children.h"
#include "support/session_guard.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Where the temporary working directory goes: PELVAR_TEST_TMP when set (a
// test's child gets its parent's), else a memory file system with room to
// spare (the server's writes and syncs cost nothing there), else the
// system's temporary folder.
QString testRoot() {
    const QString set = qEnvironmentVariable("PELVAR_TEST_TMP");
    if (!set.isEmpty()) return set;
    const char* memory = "/dev/shm";
    struct statvfs fs {};
    constexpr unsigned long long kRoom = 1ull << 30; // a whole run of ctest -j2 holds some 250 MB
    if (::access(memory, W_OK | X_OK) == 0 && ::statvfs(memory, &fs) == 0 &&
        (unsigned long long)fs.f_bavail * fs.f_frsize >= kRoom)
        return QString::fromLatin1(memory);
    return QDir::tempPath();
}

} // namespace

int main(int argc, char** argv) {
    // The embedded server turns transparent huge pages off for its process
    // once its caches are made, and a child would inherit that: a test's
    // children start as the program does, with them on.
    ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    testsupport::serveChildren(argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir work(testRoot() + QStringLiteral("/pelvar-test-XXXXXX"));
    if (!work.isValid()) return 2;
    QDir::setCurrent(work.path());
    // The children a test starts make their folders inside this one, so that
    // a killed child's goes with it; the server's and Qt's temporary files
    // go here too, unless TMPDIR names a folder (the kill trials give each
    // child its trial's).
    setenv("PELVAR_TEST_TMP", work.path().toLocal8Bit().constData(), 1);
    QDir().mkpath(QStringLiteral("tmp"));
    if (!std::getenv("TMPDIR"))
        setenv("TMPDIR", work.filePath(QStringLiteral("tmp")).toLocal8Bit().constData(), 1);
    // Files the program keeps beside its executable (the property file) go
    // to the temporary folder too, never into the build tree.
    rlib::SetExeFilePathOverride(work.filePath(QFileInfo(app.applicationFilePath()).fileName()));
    // The server must read no option file of the machine: one that it would
    // read with an option it does not know stops it from starting.
    QDir().mkpath(QStringLiteral("optionfile"));
    QFile cnf(QStringLiteral("optionfile/my.cnf"));
    if (cnf.open(QIODevice::WriteOnly)) cnf.write("[embedded]\nno-such-option-of-the-server=1\n");
    cnf.close();
    setenv("MYSQL_HOME", QDir(QStringLiteral("optionfile")).absolutePath().toLocal8Bit().constData(), 1);
    testing::InitGoogleTest(&argc, argv);
    testsupport::installSessionGuard();
    const int rc = RUN_ALL_TESTS();
    testdb::shutdown();
    return rc;
}
