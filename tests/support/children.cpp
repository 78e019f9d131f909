/*
 * Runs gtest cases in child processes, forked from a copy of the program that has already loaded
 * its libraries. runChildren() starts that launcher when needed and writes requests to its
 * standard input; serveChildren(), running in the launcher, forks a child for each and answers
 * with a line of id and exit code. A child's output goes to a file named by its id, which the
 * parent reads after the answer. serveChildren() has to be called before threads or Qt objects
 * exist, because a child carries on from the fork.
 */
#include "support/children.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

const char* kLauncherVar = "PELVAR_TEST_LAUNCHER";
constexpr int kChildSeconds = 120;
// Negative, so it cannot be mistaken for an exit status (0 to 255) or for the -1 that reports a
// death by signal.
constexpr int kHung = -2; // the launcher's exit for a child it killed as hung

// A request to the launcher: its fields, each ended by a NUL byte: the id,
// the gtest filter, the file for the output, the environment's entries, and
// an empty field.
QByteArray request(int id, const QString& filter, const QString& output, const QProcessEnvironment& env) {
    // Id 7, filter F and output O with one entry X=1 become 7, F, O, X=1, each followed by a NUL,
    // and one more NUL as the end.
    QByteArray r;
    for (const QString& field : QStringList{QString::number(id), filter, output} + env.toStringList())
        r += field.toLocal8Bit() + '\0';
    return r + '\0';
}

// The fields of the first whole request in `pending`, which loses it; none
// while it is not whole.
std::vector<std::string> takeRequest(std::string& pending) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t end = pending.find('\0', at);
        // Nothing has been erased yet, so an incomplete request is read again from its start when
        // more bytes arrive.
        if (end == std::string::npos) return {};
        // An empty field ends the request only after the first three, since the filter itself may
        // be empty.
        if (end == at && fields.size() >= 3) break;
        fields.push_back(pending.substr(at, end - at));
        at = end + 1;
    }
    pending.erase(0, at + 1);
    return fields;
}

// Written straight to the descriptor: buffered text would be copied into every forked child.
void say(int id, int exit) {
    const std::string line = std::to_string(id) + ' ' + std::to_string(exit) + '\n';
    if (::write(1, line.data(), line.size()) < 0) std::_Exit(3);
}

// Monotonic, so setting the system clock cannot make a child look hung.
long now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec;
}

// By default SIGCHLD is ignored and would not interrupt ppoll; a handler, even an empty one, does.
void noAction(int) {}

// The launcher has loaded the libraries and run nothing else: no thread,
// no Qt object, no output buffered. A child gets the signal handling the
// launcher found, its own output file, environment and arguments.
void becomeChild(const std::vector<std::string>& r, const sigset_t& mask, const struct sigaction& action,
                 int& argc, char**& argv) {
    ::sigaction(SIGCHLD, &action, nullptr);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    // The child must not read from the launcher's input, where the next requests arrive.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(r[2].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) std::_Exit(4);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::close(in);
    ::close(out);
    ::clearenv();
    // putenv keeps the strings themselves: they live as long as the process.
    static std::vector<std::string> environment;
    // Filled completely before the first putenv, because growing the vector later could move the
    // strings the environment points to.
    environment.assign(r.begin() + 3, r.end());
    for (std::string& entry : environment)
        ::putenv(entry.data());
    // Static because argv still points to them after this function has returned.
    static std::string filter;
    static char* args[3];
    filter = "--gtest_filter=" + r[1];
    args[0] = argv[0];
    args[1] = filter.data();
    args[2] = nullptr;
    argc = 2;
    argv = args;
}

// The parent's side: one launcher for the process, ended with the application.
class Launcher {
  public:
    static Launcher& get() {
        static Launcher* launcher = nullptr;
        if (!launcher) {
            launcher = new Launcher;
            // Runs when the application object is destroyed, so the QProcess ends before Qt does.
            // Clearing the pointer lets a later get() make a new launcher.
            qAddPostRoutine([] {
                delete launcher;
                launcher = nullptr;
            });
        }
        return *launcher;
    }

    // Starts the launcher on first use and again if it has ended. Its standard error is forwarded,
    // while its standard output stays readable for the answers.
    QProcess& process() {
        if (m_process.state() == QProcess::NotRunning) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kLauncherVar, "1");
            m_process.setProcessEnvironment(env);
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_process.start(QCoreApplication::applicationFilePath(), {});
            m_process.waitForStarted();
        }
        return m_process;
    }

    int nextId() { return ++m_id; }

  private:
    ~Launcher() {
        // Without requests it ends once its children have.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) m_process.kill();
    }

    QProcess m_process;
    int m_id = 0;
};

} // namespace

std::vector<ChildEnd> runChildren(const QString& filter, const std::vector<QProcessEnvironment>& envs,
                                  size_t together) {
    std::vector<ChildEnd> ends(envs.size());
    Launcher& launcher = Launcher::get();
    QProcess& process = launcher.process();
    const QDir outputs(
        QDir(qEnvironmentVariable("PELVAR_TEST_TMP", QDir::currentPath())).filePath("children"));
    QDir().mkpath(outputs.path());
    std::map<int, size_t> running; // id -> index
    size_t next = 0;
    auto output = [&](int id) { return outputs.filePath(QStringLiteral("%1.out").arg(id)); };
    auto startMore = [&] {
        // With five environments and together 2, two children start at once and each answer makes
        // room for the next.
        for (; running.size() < together && next < envs.size(); ++next) {
            const int id = launcher.nextId();
            running[id] = next;
            process.write(request(id, filter, output(id), envs[next]));
        }
    };
    QEventLoop loop;
    // The process outlives this call, but the lambdas use its locals; destroying context on return
    // cuts the connections.
    QObject context;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &context, [&] {
        while (process.canReadLine()) {
            const QList<QByteArray> said = process.readLine().trimmed().split(' ');
            const auto it = running.find(said.value(0).toInt());
            if (said.size() != 2 || it == running.end()) continue;
            ChildEnd& end = ends[it->second];
            end.exit = said[1].toInt();
            // The launcher answers only after waitpid has collected the child, so what the child
            // itself wrote is already in the file.
            QFile file(output(it->first));
            if (file.open(QIODevice::ReadOnly)) end.output = file.readAll();
            file.remove();
            if (end.exit == kHung) {
                ADD_FAILURE() << filter.toStdString() << " did not end in " << kChildSeconds << " s:\n"
                              << end.output.toStdString();
                end.exit = 1;
            }
            running.erase(it);
        }
        // Started before the test for empty, so the loop ends only when no request is left either.
        startMore();
        if (running.empty()) loop.quit();
    });
    // Without this the loop would wait forever for answers that cannot come.
    QObject::connect(&process, &QProcess::finished, &context, [&] {
        ADD_FAILURE() << "the launcher of the children ended";
        loop.quit();
    });
    if (process.state() != QProcess::Running) {
        ADD_FAILURE() << "the launcher of the children did not start: "
                      << process.errorString().toStdString();
        return ends;
    }
    startMore();
    // With no environments nothing is running, and no answer would ever end the loop.
    if (!running.empty()) loop.exec();
    return ends;
}

// Returns at once in an ordinary process, and in each forked child with argc and argv replaced;
// the launcher itself leaves only through _Exit.
void serveChildren(int& argc, char**& argv) {
    if (!std::getenv(kLauncherVar)) return;
    // SIGCHLD only wakes the wait for input, so that no child's end is missed.
    sigset_t chld, mask;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &chld, &mask);
    struct sigaction wake {
    }, action{};
    wake.sa_handler = noAction;
    ::sigaction(SIGCHLD, &wake, &action);
    struct Child {
        int id;
        long started;
        bool hung;
    };
    std::map<pid_t, Child> children;
    std::string pending;
    bool open = true;
    for (;;) {
        for (auto r = takeRequest(pending); !r.empty(); r = takeRequest(pending)) {
            const pid_t pid = ::fork();
            if (pid == 0) return becomeChild(r, mask, action, argc, argv);
            if (pid < 0)
                say(std::atoi(r[0].c_str()), 5);
            else
                children[pid] = {std::atoi(r[0].c_str()), now(), false};
        }
        int status = 0;
        // Several children may end behind a single SIGCHLD, so all that have ended are collected.
        for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;) {
            const auto it = children.find(pid);
            if (it == children.end()) continue;
            // The hung flag is tested first, since a child killed for hanging also counts as ended
            // by a signal.
            say(it->second.id, it->second.hung ? kHung : WIFSIGNALED(status) ? -1 : WEXITSTATUS(status));
            children.erase(it);
        }
        for (auto& [pid, child] : children)
            if (!child.hung && now() - child.started > kChildSeconds) {
                // Only marked and killed here; a later round collects it and sends the answer.
                child.hung = true;
                ::kill(pid, SIGKILL);
            }
        if (!open && children.empty()) std::_Exit(0);
        pollfd in{0, POLLIN, 0};
        // Waking at least every second keeps the time limit checked when nothing else happens.
        const timespec wait{1, 0};
        sigset_t none;
        sigemptyset(&none);
        // SIGCHLD is unblocked only during this wait, so one that came after waitpid is still
        // pending and ends the wait immediately. After the end of input no descriptor is watched,
        // as a closed one would wake it constantly.
        if (::ppoll(&in, open ? 1 : 0, &wait, &none) > 0) {
            char buffer[65536];
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n <= 0)
                open = false;
            else
                pending.append(buffer, size_t(n));
        }
    }
}

} // namespace testsupport
