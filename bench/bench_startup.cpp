// Program start to the shown main window, against a bare start of the
// embedded server (library init, connect, SELECT 1) in the same run. Each
// start is a fresh process, as the embedded server starts once per process.
#include "app/fooldal.h"
#include "bare/bare_start.h"
#include "app/startup.h"
#include "platform/ui/modal.h"
#include "support/harness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QDialog>
#include <QProcess>

#include <cstring>

namespace {

// Answers every question with its default so nothing waits for a person.
class AutoAnswer : public ui::ModalHandler {
  public:
    int message(const ui::MessageRequest& r) override {
        return r.defaultButton != QMessageBox::NoButton ? r.defaultButton : QMessageBox::Ok;
    }
    int exec(QDialog&) override { return QDialog::Rejected; }
    QString file(const ui::FileRequest&) override { return QString(); }
    bool printerDialog(QPrinter&) override { return false; }
    QColor color(const QColor&) override { return QColor(); }
};

int childProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    AutoAnswer answers;
    ui::setModalHandler(&answers);
    if (!startup::start(app)) return 1;
    QApplication::processEvents();
    if (!Fooldal() || !Fooldal()->isVisible()) return 2;
    // Measured up to here; the program then ends as it always does, so the
    // next start finds its tables closed properly.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    startup::finish();
    return 0;
}

int childBare() {
    return bare::start();
}

// Time from launching the child until it reports "ready".
double timeChild(const QString& mode) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    double ready = -1;
    while (ready < 0 && child.waitForReadyRead(60000))
        if (child.readAll().contains("ready")) ready = t.nsecsElapsed() / 1e9;
    child.waitForFinished(60000);
    if (ready < 0 || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %d\n", qPrintable(mode), child.exitCode());
        std::exit(1);
    }
    return ready;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child-program") == 0) return childProgram(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-bare") == 0) return childBare();

    QCoreApplication app(argc, argv);
    const QString work = bench::scratchDir();
    // The working directory of an installed program: pictures and the database name.
    const QDir assets(QStringLiteral(PELVAR_ASSETS_DIR));
    for (const QString& f : assets.entryList(QDir::Files))
        QFile::copy(assets.filePath(f), QDir(work).filePath(f));
    QDir::setCurrent(work);
    timeChild(QStringLiteral("--child-program")); // first start makes the database

    std::vector<double> prog, bare;
    for (int i = 0; i < 5; ++i) {
        prog.push_back(timeChild(QStringLiteral("--child-program")));
        bare.push_back(timeChild(QStringLiteral("--child-bare")));
    }
    std::sort(prog.begin(), prog.end());
    std::sort(bare.begin(), bare.end());
    bench::report(QStringLiteral("program_start"), prog[2], bare[2], 3);
    return 0;
}
