// Shared main of the test binaries: an offscreen application, a temporary
// working directory, and the embedded server started there on first use.
#include "components/rtools.h"
#include "support/session_guard.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/pelvar-test-XXXXXX"));
    if (!work.isValid()) return 2;
    QDir::setCurrent(work.path());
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
