#pragma once
// Children of a test: this test program run again on a gtest filter, with an
// environment of its own. They are forked from a launcher process that has
// loaded the program's libraries once (started on first use), so that a
// child costs a fork instead of a program start; the kill trials run some
// 800 of them.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <vector>

namespace testsupport {

struct ChildEnd {
    int exit = 1;      // its exit code; -1: ended by a signal (a kill)
    QByteArray output; // what it wrote, stdout and stderr together
};

// Runs the tests of `filter` once under each environment, `together`
// children side by side: the next starts as soon as one ends. A child that
// has not ended after two minutes is killed and fails the test.
std::vector<ChildEnd> runChildren(const QString& filter, const std::vector<QProcessEnvironment>& envs,
                                  size_t together);

// The first step of main: in the launcher, serves the children and returns
// in each of them with the child's arguments; elsewhere does nothing.
void serveChildren(int& argc, char**& argv);

} // namespace testsupport
