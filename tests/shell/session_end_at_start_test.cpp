// The program ended from outside while its first start still shows a
// message (the display going away, SIGTERM): the process ends at once,
// never waiting on a database thread that is gone, and the next start finds
// no table to repair. Each case runs this test binary again as the program,
// on a display of its own.
#include "app/startup.h"
#include "platform/ui/modal.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

namespace {

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

// Shows the real dialogs, and says when the first one is up.
class Announcing : public ui::ModalHandler {
  public:
    explicit Announcing(ui::ModalHandler& real) : m_real(real) {}
    int message(const ui::MessageRequest& r) override {
        say("UP:" + QString(r.text).replace('\n', ' '));
        return m_real.message(r);
    }
    int exec(QDialog& d) override {
        say("UP:" + d.windowTitle());
        return m_real.exec(d);
    }
    QString file(const ui::FileRequest& r) override { return m_real.file(r); }
    bool printerDialog(QPrinter& p) override { return m_real.printerDialog(p); }
    QColor color(const QColor& c) override { return m_real.color(c); }

  private:
    ui::ModalHandler& m_real;
};

// "first": the program's whole life on a new working directory, its
// messages shown for real; "next": a start that reports its messages.
TEST(SessionEndAtStart, DISABLED_Program) {
    const QByteArray mode = qgetenv("PELVAR_CHILD_MODE");
    ASSERT_TRUE(QDir::setCurrent(QString::fromLocal8Bit(qgetenv("PELVAR_CHILD_DIR"))));
    if (mode == "next") {
        ScriptedModal modal;
        ASSERT_TRUE(startup::start(*qApp));
        for (const QString& t : modal.texts())
            say("MSG:" + QString(t).replace('\n', ' '));
        startup::finish();
        return;
    }
    Announcing announcing(ui::modal());
    ui::setModalHandler(&announcing);
    say(QStringLiteral("EXIT:%1").arg(startup::run(*qApp)));
}

struct Child {
    QProcess p;
    QStringList lines;
    bool waitFor(const QString& prefix, int ms) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (p.canReadLine()) {
                lines << QString::fromUtf8(p.readLine()).trimmed();
                if (lines.last().startsWith(prefix)) return true;
            }
            if (clock.elapsed() > ms || p.state() == QProcess::NotRunning) return false;
            p.waitForReadyRead(100);
        }
    }
    QStringList with(const QString& prefix) {
        while (p.canReadLine())
            lines << QString::fromUtf8(p.readLine()).trimmed();
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(prefix)) out << l.mid(prefix.size());
        return out;
    }
};

void startChild(Child& c, const char* mode, const QString& dir, const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PELVAR_CHILD_MODE", mode);
    env.insert("PELVAR_CHILD_DIR", dir);
    if (!display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
    }
    c.p.setProcessEnvironment(env);
    c.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    c.p.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=SessionEndAtStart.DISABLED_Program", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(c.p.waitForStarted());
}

// A private X display; empty when the machine has no Xvfb.
QString startDisplay(QProcess& xvfb) {
    const QString tool = QStandardPaths::findExecutable("Xvfb");
    if (tool.isEmpty()) return QString();
    for (int n = 121; n < 160; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
            QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        xvfb.start(tool, {QStringLiteral(":%1").arg(n), "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        if (!xvfb.waitForStarted()) return QString();
        for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i)
            QThread::msleep(50);
        if (xvfb.state() == QProcess::Running) return QStringLiteral(":%1").arg(n);
    }
    return QString();
}

TEST(SessionEndAtStart, TheFirstStartMessageEndsWithTheProgramAndNothingIsLeftToRepair) {
    const struct {
        const char* name;
        bool display; // the display goes away; else SIGTERM
    } cases[] = {{"display", true}, {"sigterm", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString dir = QDir::current().filePath(QStringLiteral("first-start-%1").arg(k.name));
        QDir().mkpath(dir);
        // A new working directory as the program's start makes it: its
        // login file, no data yet.
        QFile conf(QDir(dir).filePath("login_emb.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("pelvar_22x_2019\n");
        conf.close();
        QProcess xvfb;
        const QString display = startDisplay(xvfb);
        if (display.isEmpty()) {
            std::cerr << "Xvfb is not installed: the case is left out\n";
            continue;
        }
        Child c;
        startChild(c, "first", dir, display);
        // The first-start message, shown with the database open.
        ASSERT_TRUE(c.waitFor(QString::fromUtf8("UP:Az adatkönyvtár (data) nem található"), 120000))
            << c.lines.join('\n').toStdString();
        QThread::msleep(300); // the message is on the screen
        if (k.display) {
            xvfb.terminate();
            xvfb.waitForFinished(10000);
        } else {
            ::kill(pid_t(c.p.processId()), SIGTERM);
        }
        QElapsedTimer clock;
        clock.start();
        const bool ended = c.p.waitForFinished(5000);
        if (!ended) {
            c.p.kill();
            c.p.waitForFinished(10000);
        }
        EXPECT_TRUE(ended) << "still running after " << clock.elapsed() << " ms";
        EXPECT_EQ(c.p.exitStatus(), QProcess::NormalExit);
        if (!k.display) {
            EXPECT_EQ(c.with("EXIT:"), QStringList{"0"});
        }
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished(10000);
        }

        Child next;
        startChild(next, "next", dir, QString());
        next.p.waitForFinished(120000);
        ASSERT_EQ(next.p.exitCode(), 0) << next.with("").join('\n').toStdString();
        for (const QString& m : next.with("MSG:"))
            EXPECT_FALSE(m.contains(QString::fromUtf8("sérült"))) << m.toStdString();
    }
}

} // namespace
