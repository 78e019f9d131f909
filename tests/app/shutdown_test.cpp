// The program ended from outside while a form is in the middle of editing:
// SIGTERM, SIGHUP, the session manager's quit and the display going away
// each close it as its own closing does, so the next start finds no table
// marked as crashed and the unposted row is not in the table. After a real
// crash (SIGKILL) the next start repairs the tables left open and names them
// in one message, as left open (their statements had all ended); a program
// killed while idle after its start leaves no table open and the next start
// says nothing. Each case runs this test binary again as the program's process.
#include "app/fooldal.h"
#include "app/startup.h"
#include "platform/db/connection.h"
#include "platform/db/server.h"
#include "platform/db/table.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/form.h"
#include "platform/ui/sessionend.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

const char* const kDatabase = "pelvar_22x_2019";

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

// ---------------------------------------------------------------- the child

// "prepare": a first start that makes the database; "open": a start that
// reports its messages and the rows; "edit": a start that posts one article,
// then keeps a second one typed but unposted in a form and waits for its end;
// "idle": a start that waits for its end.
TEST(ShutdownChild, DISABLED_Program) {
    const QByteArray mode = qgetenv("PELVAR_CHILD_MODE");
    ASSERT_TRUE(QDir::setCurrent(QString::fromLocal8Bit(qgetenv("PELVAR_CHILD_DIR"))));
    ScriptedModal modal;
    if (mode == "prepare" || mode == "open") {
        ASSERT_TRUE(startup::start(*qApp));
        for (const QString& t : modal.texts())
            say("MSG:" + QString(t).replace('\n', "\\n"));
        db::Connection& c = db::Connection::main();
        auto count = [&](const char* kod) {
            return c.scalar("SELECT COUNT(*) FROM cikktorzs WHERE KOD = ?", {QString(kod)}).toInt();
        };
        say(QStringLiteral("ROWS:%1,%2").arg(count("SHUT1")).arg(count("SHUT2")));
        startup::finish();
        return;
    }
    db::Table* typed = nullptr;
    modal.onDialog = [&](QDialog& d) {
        QEventLoop loop;
        QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
        say("READY");
        if (mode == "session")
            QTimer::singleShot(200, [] {
                // What the session manager's close request and its quit do.
                ui::SessionEnd::request();
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(qApp, &quit);
            });
        loop.exec();
        return d.result();
    };
    // Once the main window is up (the start itself runs the event loop for its splash).
    QTimer ready;
    ready.setInterval(20);
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!Fooldal() || !Fooldal()->isVisible()) return;
        ready.stop();
        if (mode == "idle") {
            say("READY");
            return;
        }
        db::Table posted("cikktorzs");
        posted.open();
        posted.append();
        posted.field("KOD").setAsString("SHUT1");
        posted.field("NEV").setAsString("Elmentett");
        posted.post();
        typed = new db::Table("cikktorzs", qApp);
        typed->open();
        typed->append();
        typed->field("KOD").setAsString("SHUT2");
        ui::Form form;
        auto* name = new ui::DBEdit(typed, "NEV", &form);
        (new QVBoxLayout(&form))->addWidget(name);
        name->setText("Félbehagyott");
        form.showModal();
    });
    ready.start();
    say(QStringLiteral("EXIT:%1").arg(startup::run(*qApp)));
}

// ---------------------------------------------------------------- the parent

struct Child {
    QProcess p;
    QStringList lines;
    bool waitFor(const QString& prefix, int ms) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (p.canReadLine()) {
                const QString line = QString::fromUtf8(p.readLine()).trimmed();
                lines << line;
                if (line.startsWith(prefix)) return true;
            }
            if (clock.elapsed() > ms || p.state() == QProcess::NotRunning) return false;
            p.waitForReadyRead(200);
        }
    }
    void finish() {
        p.waitForFinished(120000);
        while (p.canReadLine())
            lines << QString::fromUtf8(p.readLine()).trimmed();
    }
    QStringList with(const QString& prefix) const {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(prefix)) out << l.mid(prefix.size());
        return out;
    }
};

void startChild(Child& c, const QString& mode, const QString& dir, const QString& display = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PELVAR_CHILD_MODE", mode);
    env.insert("PELVAR_CHILD_DIR", dir);
    if (!display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        // Qt ends the process with exit() when its display goes away, the
        // forms still alive: a sanitized build checks no leaks then.
        const QString asan = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "detect_leaks=0");
    }
    c.p.setProcessEnvironment(env);
    c.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    c.p.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=ShutdownChild.DISABLED_Program", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(c.p.waitForStarted());
}

QStringList tablesToRepair(const QString& dir) {
    QStringList out;
    const QDir db(QDir(dir).filePath(QStringLiteral("data/") + kDatabase));
    for (const QString& f : db.entryList({"*.MYI"}, QDir::Files, QDir::Name))
        if (db::myisamNeedsRepair(db.filePath(f))) out << f.chopped(4);
    return out;
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(e.fileName());
        if (e.isDir())
            copyTree(e.filePath(), target);
        else
            QFile::copy(e.filePath(), target);
    }
}

// A private X display for the case of the display going away; empty when the
// machine has no Xvfb.
QString startDisplay(QProcess& xvfb) {
    const QString tool = QStandardPaths::findExecutable("Xvfb");
    if (tool.isEmpty()) return QString();
    for (int n = 91; n < 120; ++n) {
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

TEST(CleanShutdown, EndedFromOutsideWhileEditingLeavesNoTableToRepair) {
    const QString base = QDir::current().filePath("shutdown-base");
    QDir().mkpath(base);
    {
        Child c;
        startChild(c, "prepare", base);
        c.finish();
        ASSERT_EQ(c.p.exitCode(), 0) << c.lines.join('\n').toStdString();
        ASSERT_TRUE(tablesToRepair(base).isEmpty());
    }
    const struct {
        const char* mode;
        int signal; // sent by this test; 0: the child ends itself, -1: the display goes away
        bool crash; // tables are left open
    } cases[] = {
        {"sigterm", SIGTERM, false}, {"sighup", SIGHUP, false}, {"session", 0, false},
        {"display", -1, false},      {"crash", SIGKILL, true},  {"idle", SIGKILL, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode);
        const QString dir = QDir::current().filePath(QStringLiteral("shutdown-%1").arg(k.mode));
        copyTree(base, dir);
        QProcess xvfb;
        QString display;
        if (k.signal == -1) {
            display = startDisplay(xvfb);
            if (display.isEmpty()) {
                std::cerr << "Xvfb is not installed: the display case is left out\n";
                continue;
            }
        }
        Child c;
        const std::string mode = k.mode;
        startChild(c, mode == "session" || mode == "idle" ? k.mode : "edit", dir, display);
        ASSERT_TRUE(c.waitFor("READY", 120000)) << c.lines.join('\n').toStdString();
        if (k.signal > 0) ::kill(pid_t(c.p.processId()), k.signal);
        if (k.signal == -1) {
            xvfb.terminate();
            xvfb.waitForFinished(10000);
        }
        c.finish();
        ASSERT_EQ(c.p.state(), QProcess::NotRunning);
        const QStringList left = tablesToRepair(dir);
        if (!k.crash) {
            if (k.signal != SIGKILL) {
                EXPECT_EQ(c.p.exitStatus(), QProcess::NormalExit);
            }
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        } else {
            EXPECT_FALSE(left.isEmpty());
        }
        // The next start.
        Child next;
        startChild(next, "open", dir);
        next.finish();
        ASSERT_EQ(next.p.exitCode(), 0) << next.lines.join('\n').toStdString();
        QStringList repairs;
        for (const QString& m : next.with("MSG:"))
            if (m.contains("nem záródott le rendesen")) repairs << m;
        if (!k.crash) {
            EXPECT_TRUE(repairs.isEmpty()) << repairs.join('\n').toStdString();
        } else {
            ASSERT_EQ(repairs.size(), 1) << repairs.join('\n').toStdString();
            for (const QString& t : left)
                EXPECT_TRUE(repairs[0].contains(t, Qt::CaseInsensitive)) << t.toStdString();
            // Every statement had ended: nothing was damaged, only left open.
            EXPECT_TRUE(repairs[0].contains("nyitva maradt")) << repairs[0].toStdString();
            EXPECT_FALSE(repairs[0].contains("sérült")) << repairs[0].toStdString();
        }
        // The posted article is there, the one left typed is not.
        EXPECT_EQ(next.with("ROWS:"), QStringList{mode == "idle" ? "0,0" : "1,0"});
        EXPECT_TRUE(tablesToRepair(dir).isEmpty());
    }
}

} // namespace
